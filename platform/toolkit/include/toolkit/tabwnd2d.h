// SEC2DTabWnd: the two-dimensional tab window.  One row of labelled tabs
// along the bottom, one pane window per tab (only the selected one is
// shown), and, as the style asks (TWS_TAB_VSCROLL, TWS_TAB_HSCROLL), one
// vertical and one horizontal scroll bar shared by all panes: those bits
// name the shared bars, the window itself has no scroll bars of its own.  A click on a label sends the window its
// selection message (WM_TABSELECT, WPARAM = tab index), whose default handling selects the tab; derived windows hook
// the message to act on user selections.  The shared bars' scroll messages go to the selected pane.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfc/gdi.h"
#include "mfc/wnd.h"

// Tab-row bits of the window style and per-tab styles.
#define TWS_TABS_ON_BOTTOM 0x0002L
#define TWS_DYNAMIC_ARRANGE_TABS 0x0010L
#define TWS_TAB_HSCROLL 0x00100000L
#define TWS_TAB_VSCROLL 0x00200000L

// The selection message: WPARAM is the tab index, the result is TRUE when
// the tab was selected.
constexpr UINT WM_TABSELECT = WM_USER + 1000;

// Control ids of the shared scroll bars.
constexpr UINT kTabVScrollId = 0xECFF;
constexpr UINT kTabHScrollId = 0xEC00;

class SEC2DTabWnd : public CWnd {
  DECLARE_DYNAMIC(SEC2DTabWnd)
 public:
  SEC2DTabWnd();
  ~SEC2DTabWnd() override;

  // Creates the window and the shared scroll bars its style asks for.
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, const RECT& rect = CRect(0, 0, 0, 0));

  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  // Inserts a tab before nIndex (appends past the end).  The pane must be
  // a child of this window; it is hidden until its tab is selected.  The
  // first tab of an empty window becomes the selected one.
  void InsertTab(CWnd* pPane, int nIndex, LPCSTR lpszLabel);
  void AddTab(CWnd* pPane, LPCSTR lpszLabel) { InsertTab(pPane, GetTabCount(), lpszLabel); }
  // Removes a tab (the pane window is not destroyed).  A removed selected
  // tab passes the selection to the tab now at its place, else the last.
  BOOL DeleteTab(int nIndex);
  BOOL FindTab(const CWnd* pPane, int& nIndex) const;
  BOOL GetTabInfo(int nIndex, std::string& label, CWnd*& pPane) const;
  BOOL SetTabLabel(int nIndex, LPCSTR lpszLabel);
  BOOL SetTabStyle(int nIndex, DWORD dwStyle);
  DWORD GetTabStyle(int nIndex) const;
  // The selected tab; FALSE when there is none.
  BOOL GetActiveTab(int& nIndex) const;
  CWnd* GetActiveView() const;
  // Selects a tab directly (no selection message).
  virtual BOOL ActivateTab(int nIndex);
  // Selects the tab as a click on its label does: through WM_TABSELECT.
  void ClickTab(int nIndex);
  // The label under a point of the client area, -1 for none.
  int TabHitTest(CPoint point) const;
  // Makes the label of a tab visible in the tab row.
  void ScrollToTab(int nIndex);
  int GetFirstVisibleTab() const { return m_nFirstVisible; }

  // The shared bars: SB_VERT or SB_HORZ (null when the style has none).
  CScrollBar* GetScrollBarCtrl(int nBar) const override;
  // Label fonts: 0 normal, 1 selected, 2 the active (focused) tab.  The
  // window keeps its own copy of each font.
  void SetTabFont(int nWhich, CFont* pFont);
  BOOL GetTabFont(int nWhich, LOGFONTA& lf) const;
  // Width of the label area at the left of the bottom row.
  int GetTabAreaWidth() const { return m_nTabAreaWidth; }
  void SetTabAreaWidth(int nWidth);
  // Places the labels, the scroll bars and the panes in the client area.
  virtual void RecalcLayout();
  // Rectangles of the last layout.
  CRect GetPaneRect() const { return m_rcPanes; }
  CRect GetTabRect(int nIndex) const;
  // Every label's rectangle (empty for those not in the row) in one pass.
  std::vector<CRect> GetTabRects() const;

  static constexpr int kTabRowHeight = 18;
  // A label is as wide as its text in the normal label font with a margin
  // on each side, and at least kLabelWidth.
  static constexpr int kLabelWidth = 80;
  static constexpr int kLabelMargin = 8;
  int LabelWidth(int nIndex) const;
  // The width of a label's text in the normal label font.
  int TextWidth(int nIndex) const;
  // Labels wider together than the label area share it instead of leaving
  // the row: each gives up its margin first, then the rest of its room in
  // proportion (off by default).
  void SetFitLabels(BOOL bFit);
  static constexpr int kScrollBarSize = 16;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  // The tab row: the selected label raised against the pane, the others
  // behind it, each in its font.
  afx_msg void OnPaint();
  // Draws the tab row (a window that paints itself calls it after its own).
  void DrawTabRow(HDC dc);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnTabSelect(WPARAM wParam, LPARAM lParam);
  // The shared bars scroll the selected pane.
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  DECLARE_MESSAGE_MAP()

 private:
  struct Tab {
    std::string label;
    CWnd* pane = nullptr;
    DWORD style = 0;
  };
  void ShowOnly(int nIndex);
  // The widths the labels from the first visible one take in the row.
  std::vector<int> RowWidths() const;
  // The widths of the labels' texts from the first visible one, measured
  // with one device context.
  std::vector<int> TextWidths() const;
  BOOL m_bFitLabels = FALSE;
  void InvalidateTabRow();
  DWORD m_dwTabStyle = 0;  // the TWS_TAB_* bits the window was made with
  std::vector<Tab> m_tabs;
  int m_nActive = -1;
  int m_nFirstVisible = 0;
  int m_nTabAreaWidth = 200;
  std::unique_ptr<CScrollBar> m_vScroll;
  std::unique_ptr<CScrollBar> m_hScroll;
  LOGFONTA m_fonts[3] = {};
  BOOL m_hasFont[3] = {};
  CRect m_rcPanes;
};
