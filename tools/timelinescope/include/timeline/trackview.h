// The time chart: one column per event number, the rows of the object
// tree of the same splitter row, with run states as styled lines, events
// as icons, relations as vertical connections, the grid, the marks and
// the cursor.
#pragma once

#include "mfc/formview.h"
#include "timeline/images.h"
#include "timeline/linetracker.h"
#include "timeline/printlayout.h"
#include "timeline/trackdoc.h"
#include "timeline/viewoptions.h"

namespace timeline {

class CTrackObjView;
class CScaleBar;

// The chart's mark and cursor commands.
constexpr UINT kCmdSetMark0 = 32774;
constexpr UINT kCmdGotoMark0 = 32778;
constexpr UINT kCmdClearMark0 = 32782;
constexpr UINT kCmdNextMark = 32788;
constexpr UINT kCmdPrevMark = 32789;
constexpr int kMarkCount = 4;
constexpr UINT kChartMenu = 136;  // its first submenu is the chart's context menu
// The chart's answer to the framework's context-help query.
constexpr DWORD kChartHelpContext = 0x5801E;

class CTrackView : public CScrollView {
  DECLARE_DYNCREATE(CTrackView)
 public:
  CTrackView();
  ~CTrackView() override;

  CTrackDoc* GetDocument() const { return static_cast<CTrackDoc*>(m_pDocument); }

  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnDraw(CDC* pDC) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;

  // Printing: pages of the chart with the object column and the scale.
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void SetPrintMapping(CDC* pDC, CPrintInfo* pInfo);
  void PrintHeader(CDC* pDC, CPrintInfo* pInfo);
  // The print options the next job starts from (the application's).
  PrintOptions m_printOptions;

  // Geometry.
  int X(int number) const { return (number - m_nFirst) * m_nColumnWidth + m_nMargin; }
  int NearestEvent(int x) const;
  int EventAtOrLeft(int x) const;
  void RecalcScrollSizes();
  void SyncScale();
  int GetNodeRowY(CTrackObj* node) const;
  int GetEventImage(const TrackEvent* event) const;
  static int GetObjectIcon(int kind);

  // The cursor, moved by drawing it twice with exclusive or.
  void MoveCursor(int number);
  void DrawCursor(CDC* pDC);
  void DrawMarks(CDC* pDC);

  // Marks: event numbers, -1 when not set; no two marks share a number.
  void SetMark(int index, int number);
  int GetNextMark() const;
  int GetPrevMark() const;
  // The index of the first mark at number, -1 when none.
  int MarkAt(int number) const;
  void PlaceMarkTrackers();
  void EnsureEventVisible(int number, BOOL centre);
  // The tool tip text for a point in document coordinates.
  CString GetTipText(CPoint point) const;
  // Moves the cursor as the keyboard does (without Control).
  void CursorKey(UINT key, BOOL shift);
  // Shows an event and selects its owner's row in the object tree.
  void SelectEvent(const TrackEvent* event, BOOL centre);
  // Drags the handle of mark index from point (client coordinates).
  void DragMark(int index, CPoint point);

  BOOL m_bShowGroupIcons = TRUE;
  BOOL m_bNestedGroupIcons = FALSE;
  BOOL m_bShowGroupLines = TRUE;
  BOOL m_bNestedGroupLines = FALSE;
  CString m_strTip;
  CToolTipCtrl m_toolTip;
  CTrackObjView* m_pObjView = nullptr;
  int m_nColumnWidth = 0;
  int m_nMargin = 0;
  CEventImageList m_eventImages;
  CSmallObjImageList m_objectImages;
  BOOL m_bActive = FALSE;
  int m_nCursor = 0;
  int m_nMarks[kMarkCount] = {-1, -1, -1, -1};
  CLineTracker m_markTrackers[kMarkCount];
  int m_nLast = 0;
  int m_nFirst = 0;

 protected:
  void DrawGrid(CDC* pDC, const CRect& clip, int e0, int e1);
  void DrawObjectLine(CDC* pDC, const CTrackObj* node, int y, BOOL merged);
  void DrawGroupLines(CDC* pDC, const CTrackObj* group, int y);
  void DrawStateSegment(CDC* pDC, const CTrackObj* node, int state, int x);
  void DrawObjectIcons(CDC* pDC, const CRect& clip, const CTrackObj* node, int y);
  void DrawGroupIcons(CDC* pDC, const CRect& clip, const CTrackObj* group, int y);
  void DrawRelations(CDC* pDC, int e0, int e1);
  void DrawRelation(CDC* pDC, const CTrackRelation* relation);
  void DrawSideLists(CDC* pDC, const CRect& clip);
  void DrawSideList(CDC* pDC, const CRect& clip, int y, const TrackEvent* first);
  void OnMagnificationChanged();
  void OnRangeChanged();
  void Reset();
  CScaleBar* ScaleBar() const;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdatePrint(CCmdUI* pCmdUI);
  afx_msg void OnSetMark(UINT id);
  afx_msg void OnGotoMark(UINT id);
  afx_msg void OnClearMark(UINT id);
  afx_msg void OnNextMark();
  afx_msg void OnPrevMark();
  afx_msg void OnUpdateSetMark(CCmdUI* pCmdUI);
  afx_msg void OnUpdateMarkSet(CCmdUI* pCmdUI);
  afx_msg void OnUpdateNextMark(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrevMark(CCmdUI* pCmdUI);
  afx_msg void OnUpdateEventNumber(CCmdUI* pCmdUI);
  void GotoMark(int index);
  afx_msg BOOL OnFindNextPrev(UINT id);
  afx_msg void OnUpdateFindNextPrev(CCmdUI* pCmdUI);
  afx_msg void OnEventProperty();
  afx_msg void OnUpdateEventProperty(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()
};

}  // namespace timeline
