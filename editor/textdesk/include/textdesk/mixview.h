// CMixView: the view of the mixed source/disassembly window.  On top of the
// source view it expands the source lines coming into sight, pages the
// address block when the caret or the scroll position leaves it, switches
// between mixed and disassembly display and between the ISA display modes,
// and fills debug items with addresses where a line has no source.
#pragma once

#include "textdesk/lineassemble.h"
#include "textdesk/sourceview.h"

class CMixDocument;

class CMixView : public CSourceView {
  DECLARE_DYNCREATE(CMixView)
 public:
  CMixView();
  ~CMixView() override;

  CMixDocument* GetMixDocument() const;

  void OnInitialUpdate() override;
  int GetLineNumberDisplay() override;
  void SetFrameIcons(CString path, CFrameWnd* frame) override;
  BOOL GetSourcePosition(CString& path, LONG& line) override;
  void GoToViewLine(LONG line, DWORD flags) override;
  BOOL GoToSourceLine(LONG line, DWORD flags) override;
  BOOL CanJumpToLine() override;
  BOOL GoToAddress(DWORD address, DWORD flags) override;
  BOOL CanJumpToAddress() override { return TRUE; }
  BOOL GoToNextCode(DWORD flags) override;
  BOOL GoToPreviousCode(DWORD flags) override;
  LONG SavePosition() override;
  void RestorePosition() override;
  HRESULT GetItemAddress(LONG* address) override;
  BOOL FillDebugItem(const DebugRange& range, IDispatch* item) override;
  void OnColoursChanged() override;

  // The source line of the view line or, for an inserted line, of the
  // nearest source line above it; 1 when none.
  LONG SourceLineAtOrAbove(LONG line);
  // Shows the next or the previous address block with the caret on the
  // address the document returns; FALSE when there is none.
  BOOL PageBlock(BOOL previous);

  // The mixed/disassembly toggle: whether it is possible now, and the
  // address (mixed mode) or source position (address mode) it goes to.
  BOOL CanToggleMixed();
  BOOL GetToggleTarget(LONG& address, CString& path, LONG& line);
  void OnToggleMixed();
  void OnUpdateToggleMixed(CCmdUI* cmd);
  void OnCycleIsaMode();
  void OnIsaMode(UINT id);
  void OnUpdateIsaMode(CCmdUI* cmd);
  void OnUpdateAlwaysDisabled(CCmdUI* cmd);
  void OnExternalEditor();
  void OnCaretCommand(UINT id);
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  BOOL OnHelpInfo(HELPINFO* info);
  LRESULT OnCheckInstruction(WPARAM wParam, LPARAM lParam);
  LRESULT OnGotoSourceLine(WPARAM wParam, LPARAM lParam);

  // Line assembly: whether the caret line can be edited now; opening the
  // edit over it; ending it (1 written, 0 nothing to do, -1 error) with
  // how it ended (1 Enter, 2 Shift+Enter or a click); hiding it.
  BOOL CanLineAssemble();
  BOOL BeginLineAssembly();
  int EndLineAssembly(int how);
  void CancelLineAssembly(BOOL resetModified);
  LRESULT OnLineAssembleNext(WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnLineAssembleKillFocus();
  void OnLineAssemble();
  void OnUpdateLineAssemble(CCmdUI* cmd);
  // 39510: the source view's 39143.
  void OnSwapSource();
  void OnUpdateSwapSource(CCmdUI* cmd);
  void OnUndoAssembly();
  void OnRedoAssembly();
  void OnUpdateUndoAssembly(CCmdUI* cmd);
  void OnUpdateRedoAssembly(CCmdUI* cmd);

  // The guard of the visible-line check.
  BOOL m_bChecking = FALSE;
  CLineAssembleEdit m_lineAssembleEdit;

 protected:
  DECLARE_MESSAGE_MAP()
};

// The view's registered messages.
UINT MixWindowCheckInstructionMessage();
UINT MixWindowGotoSourceLineMessage();
UINT MixWindowLineAssembleNextMessage();
