// The state transition list and chart: the transitions between the
// functions (or sections) the logged program runs in, as a table and as a
// time chart with a row per state, message marks and two time cursors.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mfc/formview.h"
#include "mfc/splitter.h"
#include "rlapp.h"
#include "rltracker.h"

namespace recordlens {

// Messages of the chart and its frame.
inline constexpr UINT kMsgChartTimes = 1030;  // (cursor 1 time, cursor 2 time)
inline constexpr UINT kMsgChartMode = 1031;   // (time mode)
inline constexpr UINT kMsgChartNextScale = 1032;
inline constexpr UINT kMsgChartPreviousScale = 1033;
// Scale commands: the step units, then the time units.
inline constexpr UINT kCmdStepScaleFirst = 32851;
inline constexpr UINT kCmdTimeScaleFirst = 32856;

struct ChartTransition {
  DWORD time = 0;
  DWORD address = 0;
  std::string from, to;
};

// The chart without its window: transitions, rows, mode and scale,
// message marks and where things are drawn.
class STChartModel {
 public:
  std::vector<ChartTransition> transitions;
  std::vector<std::string> rows;  // the states shown, row k + 1
  bool timeMode = false;
  int stepUnit = 2, timeUnit = 1;
  DWORD base = 0;  // the time of execution record 0, less one
  int horizontal = 0;

  int unit() const { return timeMode ? timeUnit : stepUnit; }
  int count() const { return static_cast<int>(transitions.size()); }
  // 1 + the position of the state among the rows; 0 ("others") for none.
  int RowOfState(const std::string& name) const;
  // Stores a scale command's unit; true when it belongs to the current
  // mode (relayout), false when the mode has to switch to it.
  bool ScaleCommand(UINT id);
  // The current mode's command after (direction 1) or before (-1) its unit, wrapping.
  UINT NextScaleCommand(int direction) const;
  // The transition of exactly that time, else the one before it; -1
  // before all, the last after all.
  int TransitionOfTime(DWORD time) const;
  // A red line marks a reset after the start.
  static bool MarksReset(const ChartTransition& t) { return t.to == "VECTOR_RESET" && t.time > 1; }
  // x of transition i, and of a cursor on transition c (1-based).
  int TransitionX(int i) const;
  int CursorX(int c) const;
  int XOfTime(DWORD time) const { return static_cast<int>(time - base) * unit() - horizontal; }
  int ContentWidth() const;
  // The transition a cursor dragged to x snaps to.
  int SnapCursor(int x, int margin) const;

  // The cursor position (1-based) of the next (forward) or previous
  // transition after cursor c whose to-state lies in that row (0
  // "others"); backwards before the first one, 0 when the start state
  // matches; -1 when none.
  int FindStateTransition(int c, int row, bool forward) const;

  // Message marks, sorted by time, one per time (a later one replaces it).
  std::vector<std::pair<DWORD, int>> marks;
  void SetMark(DWORD time, int kind);
  int MarkAt(DWORD time) const;
};

// The transitions as a table.
class CSTListView : public CComListView {
  DECLARE_DYNCREATE(CSTListView)
 public:
  CSTListView();
  static const ColumnTable& StaticColumns();
  std::string CellText(int row, int column) override;
  int FindRowByTime(DWORD time, const ItemList& rows) override;
};

class CSTChartFuncView;

class CSTChartView : public CView {
  DECLARE_DYNCREATE(CSTChartView)
 public:
  CSTChartView();
  ~CSTChartView() override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* dc) override;
  void PostNcDestroy() override;
  // Refills the model from the log database.
  void Rebind();
  void Layout();
  // The page of horizontal scrolling: the client width, in step mode in
  // whole transitions.
  int HorizontalPage() const;
  // Scrolls a wider chart so that transition c lies in the page's middle.
  void CentreOn(int c);
  void BuildMarks();
  // Cursor 1 to the transition of that time.
  void GoToTime(DWORD time);
  void MoveCursor(CTimeTracker& cursor, int transition);
  void TellTimes();
  DWORD CursorTime(const CTimeTracker& cursor) const;
  int RowHeight() const { return rowHeight; }
  // Keeps only these states as rows; the others draw in row 0.
  void Reorder(const std::vector<std::string>& states);
  bool ApplyScale(UINT id);

  STChartModel model;
  std::vector<std::string> allStates;
  CTimeTracker cursor1, cursor2;
  int rowHeight = 16;
  int vertical = 0;
  bool synchronous = false, skipEcho = false;
  CSTChartFuncView* statePane = nullptr;

  afx_msg void OnScale(UINT id);
  afx_msg void OnUpdateScale(CCmdUI* pCmdUI);
  afx_msg void OnAll();
  afx_msg void OnTop();
  afx_msg void OnEnd();
  afx_msg void OnSynchronous();
  afx_msg void OnUpdateSynchronous(CCmdUI* pCmdUI);
  afx_msg LRESULT OnMode(WPARAM, LPARAM);
  afx_msg LRESULT OnNextScale(WPARAM, LPARAM);
  afx_msg LRESULT OnPreviousScale(WPARAM, LPARAM);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnOpenView(UINT id);
  afx_msg void OnJump();
  afx_msg void OnReorder();
  afx_msg void OnSort();
  // The states of the Reorder choice, in their chosen order.
  std::vector<std::string> reorderChoice;
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  // The chart's own pop-up: the check marks of its scale and Synchronous.
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  // The time under a point of the chart (none beyond the last transition in step mode).
  std::optional<DWORD> TimeAt(int x) const;
  void ShowTimeTip(CPoint point);
  void RemoveTimeTip();
  std::unique_ptr<CStatic> timeTip;
  // The message marks' pictures (bitmap 199), ten pixels apart.
  CImageList markPictures;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // A state pane button: cursor 1 to the next or previous transition into that row's state.
  void SearchState(int row, bool forward);

 protected:
  void DrawPicture(CDC* dc, CBitmap& picture, int x, int y);
  DECLARE_MESSAGE_MAP()
};

// The state names beside the chart: as wide as the longest name and the
// buttons, scrolling horizontally when the pane is narrower; its rows follow
// the chart's vertical scrolling.
class CSTChartFuncView : public CScrollView {
  DECLARE_DYNCREATE(CSTChartFuncView)
 public:
  CSTChartFuncView();
  void OnDraw(CDC* dc) override;
  void OnUpdate(CView*, LPARAM, CObject*) override {}
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE) override;
  // Two buttons per visible row at the right edge of the names.
  void MakeButtons();
  void SyncButtons();
  int WantedPairs() const;
  // The longest name in characters times the character width, and the
  // room of the text's indent and of the buttons.
  int ScrollWidth() const;
  // Takes the row list's width as the horizontal scroll size.
  void UpdateScrollWidth();
  // The right edge of the buttons in client coordinates.
  int ButtonsRight() const;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  CSTChartView* chart = nullptr;
  int firstRow = 0;
  std::vector<std::unique_ptr<CButton>> buttons;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CSTChartFrame : public CComListFrame {
  DECLARE_DYNCREATE(CSTChartFrame)
 public:
  CSTChartFrame();
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  CSTChartView* chart() const;
  CDialogBar bar;
  CSplitterWnd splitter;
  bool timeMode = false;
  std::string times[3];  // the texts of 1042, 1043, 1044
};

}  // namespace recordlens
