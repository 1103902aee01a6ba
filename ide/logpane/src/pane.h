// SECEditCtrlCustom: one output tab's read-only text pane on the edit
// engine's control.  Lines carry jump tags in the engine line's user-data
// pointer; the error, warning and message colours are copied into a line's
// own colour pair; the marked (jumped-to) line and bookmarked lines carry
// line marks.
#pragma once

#include <mutex>
#include <string>

#include "engine/editview.h"

class SEC2DTabWnd;

namespace logpane {

// Line types of the tags.
enum : LONG {
  kTypePlain = 0,
  kTypeInfoPosition = 1,
  kTypeError = 16,
  kTypeWarning = 17,
  kTypeInformation = 18,
  kTypeUncoded = 0xFFFF,
};

// The tag of one line, kept by pointer in EditLine::m_reserved (freed
// with the line).  A file-line tag has module -1; a message tag has the
// index of its module name and an empty file.
struct JumpTag {
  LONG owner;
  LONG line;
  LONG type;
  LONG code;
  LONG module;
  char file[1];
};

// Commands of the pane (menus and accelerators of the resource library).
enum : UINT {
  ID_OUTPUT_JUMP = 35842,
  ID_OUTPUT_DOCK = 35843,
  ID_OUTPUT_HIDE = 35844,
  ID_OUTPUT_CLEAR = 35845,
  ID_OUTPUT_STATUS_GREY = 35846,
  ID_OUTPUT_STATUS_EMPTY = 35847,
  ID_OUTPUT_STATUS_POS = 35848,
  ID_OUTPUT_NEXT = 35849,
  ID_OUTPUT_PREVIOUS = 35850,
  ID_OUTPUT_MESSAGE_HELP = 35851,
  ID_OUTPUT_NEXT_TAB = 35852,
  ID_OUTPUT_DOCK_ALT = 43042,
  ID_OUTPUT_HIDE_ALT = 43041,
};

// Private messages: the vertical bar repaint (WM_USER, WPARAM WM_USER) and
// the output-started refresh (WM_USER + 10, WPARAM WM_USER + 10).
constexpr UINT kPaneRepaintBar = WM_USER;
constexpr UINT kPaneOutputStarted = WM_USER + 10;
// One-shot timer of OutputMessage.
constexpr UINT_PTR kOutputTimer = 2;
// Text per pane before the oldest lines are dropped.
constexpr DWORD kPaneTextLimit = 0x2000000;

class SECEditCtrlCustom : public SECEditCtrl {
 public:
  explicit SECEditCtrlCustom(std::string tabName);
  ~SECEditCtrlCustom() override;

  BOOL CreatePane(SEC2DTabWnd* tabs, UINT id);
  // The panes scroll with their tab window's shared bars.
  CScrollBar* GetScrollBarCtrl(int nBar) const override;
  const std::string& TabName() const { return m_tabName; }

  // ---- lines and tags (1-based line numbers)
  int LineCount() const { return m_nLineCount; }
  EditLine* Line(int n);
  JumpTag* Tag(int n);
  static JumpTag* TagOf(EditLine* line) { return line ? static_cast<JumpTag*>(line->m_reserved) : nullptr; }
  bool IsJumpable(int n);
  static bool IsJumpableTag(const JumpTag* tag);
  // Attaches a new tag to a line (the line's old tag goes).
  static JumpTag* AttachTag(EditLine* line, const char* file);
  // Appends one line (text up to its first CR or LF) and answers its
  // record; `counted` is the length added to the text counter.  Makes room
  // first when the counter would pass the limit.
  EditLine* AppendOutput(const std::string& text, bool withBreak, bool* dropped);
  // The line's own colour pair from its tag's type.
  void ColourLine(EditLine* line, LONG type);

  // ---- state
  void Clear();
  void ApplyFontAndColors();
  void RemoveMarkedMarks();
  void MarkLine(int n);
  void SetHighlightMarks();
  int CaretLine() const { return m_nCaretLine; }
  // Steps to the next or previous jumpable line (wrapping) and dispatches
  // its jump; FALSE when there is none.
  BOOL StepMessage(bool forward);
  // The jump command (double-click, 35842).
  void JumpCommand();
  // Help on the caret line (F1).
  void HelpOnCaretLine();
  // Caret placement of a right-click at client point (x, y).
  void PlaceCaretForMenu(int x, int y);
  // After output: repaint (at once, or with paintNow false when the thread
  // next paints), end into view and scroll bars when selected.
  void OutputArrived(bool paintNow = true);
  void SyncScrollBars(BOOL ranges);
  bool IsSelectedTab() const;
  // The text of a line without its line break.
  std::string LineText(int n);

  DWORD m_textCounter = 0;
  // Text kept before the oldest lines make room.
  DWORD m_textLimit = kPaneTextLimit;
  std::recursive_mutex m_lock;
  int m_markedLine = 0;
  BOOL m_bInternalRefresh = FALSE;
  int m_markHighlight = -1;
  int m_markMarked = -1;
  int m_markError = -1;
  int m_markMessage = -1;
  int m_markWarning = -1;
  // Lines dropped at the top since the last clear.
  bool m_dropMarker = false;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint pt);
  afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  afx_msg void OnSetFocus(CWnd* oldWnd);
  afx_msg void OnKillFocus(CWnd* newWnd);
  afx_msg void OnJump();
  afx_msg void OnUpdateJump(CCmdUI* cmd);
  afx_msg void OnMessageHelp();
  afx_msg void OnUpdateMessageHelp(CCmdUI* cmd);
  afx_msg void OnToggleDock();
  afx_msg void OnUpdateToggleDock(CCmdUI* cmd);
  afx_msg void OnHide();
  afx_msg void OnClearPane();
  afx_msg void OnUpdateClearPane(CCmdUI* cmd);
  afx_msg void OnNext();
  afx_msg void OnPrevious();
  afx_msg void OnUpdateEnabled(CCmdUI* cmd);
  afx_msg void OnUpdateDisabled(CCmdUI* cmd);
  afx_msg void OnCopy();
  afx_msg void OnUpdateCopy(CCmdUI* cmd);
  afx_msg void OnNothing();
  afx_msg void OnToggleBookmarkCmd();
  afx_msg void OnClearBookmarksCmd();
  afx_msg void OnSaveAs();
  afx_msg LRESULT OnEditJumpRequest(WPARAM code, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The status bar: the pane's indicators at creation, its position pane
  // while it has the focus.
  void RegisterIndicators();
  void ShowPosition();
  // The menu item texts end in the host's current shortcuts.
  static void RewriteShortcuts(HMENU menu);
  // Drops the oldest lines until `needed` more characters fit.
  void DropOldest(DWORD needed);
  void DropScrollStyles();
  std::string m_tabName;
};

}  // namespace logpane
