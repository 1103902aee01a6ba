// CSplitterWnd as state: rows, columns, panes (views or other windows with
// ids AFX_IDW_PANE_FIRST + 16 * row + column), pane sizes, the scroll
// style, and for dynamic splitters splitting and unsplitting.  Pane
// rectangles follow from the sizes, with a split bar between two rows or
// columns.  Panes that scroll through the splitter's bars (see
// GetPaneScrollBar) share a vertical bar per row at the right and a
// horizontal one per column at the bottom, as the scroll style asks; a
// dynamic splitter that may split further then shows its split boxes at
// the top of the first vertical bar (rows) and the left end of the first
// horizontal one (columns), and nowhere else.  Without such panes the
// boxes run along the top and left edges.  A drag on a bar sizes the
// panes against each other (past a pane's minimum a dynamic splitter
// removes that pane's row or column); a drag from a box splits there.
#pragma once

#include <memory>
#include <vector>

#include "mfc/wnd.h"

class CView;

#define SPLS_DYNAMIC_SPLIT 0x0100
#define SPLS_INVERT_TRACKER 0x0200

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  CSplitterWnd();
  ~CSplitterWnd() override;

  // A dynamic splitter starts with one pane made from pContext's view
  // class and may split up to nMaxRows x nMaxCols.
  BOOL Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT,
              UINT nID = AFX_IDW_PANE_FIRST);
  // A static splitter has nRows x nCols panes that the caller creates.
  BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                    UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetMaxRowCount() const { return m_nMaxRows; }
  int GetMaxColumnCount() const { return m_nMaxCols; }
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);
  DWORD GetScrollStyle() const { return m_dwScrollStyle; }
  void SetScrollStyle(DWORD dwStyle) { m_dwScrollStyle = dwStyle & (WS_HSCROLL | WS_VSCROLL); }
  CWnd* GetPane(int row, int col) const;
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  virtual void RecalcLayout();
  virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
  virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
  // Activates the pane after the active one (before it with bPrev), row by
  // row, wrapping round; the first pane when none is active.
  virtual void ActivateNext(BOOL bPrev = FALSE);

  // Dynamic splitters: a new row (column) of views at the given size, and
  // removing one.
  virtual BOOL SplitRow(int cyBefore);
  virtual BOOL SplitColumn(int cxBefore);
  virtual void DeleteRow(int rowDelete);
  virtual void DeleteColumn(int colDelete);
  virtual void DeleteView(int row, int col);
  // The end of a drag on a bar or box: bAccept when the button was let go
  // (the drag is taken), FALSE when another window took the pointer.  A
  // pane left below its minimum goes with its row or column either way.
  virtual void StopTracking(BOOL bAccept);

  // Scrolling shared by the panes: a pane's vertical scroll moves every
  // scroll view of its row, a horizontal one every scroll view of its
  // column.  DoScroll passes scroll codes (low byte horizontal, high byte
  // vertical) to the view, which scrolls through DoScrollBy; TRUE when
  // the view scrolled (or, without bDoScroll, could).
  virtual BOOL DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll);
  virtual BOOL DoScrollBy(CView* pViewFrom, CSize sizeScroll, BOOL bDoScroll);

  int m_nRecalcLayoutCount = 0;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);

  // The bar of pane pWnd's row (SB_VERT) or column (SB_HORZ), hidden when
  // the scroll style leaves it out; null for a window that is no pane.
  // The first request gives every row and column its bar and makes room
  // for them; the bars' scroll messages go to every pane of their row or
  // column.
  CScrollBar* GetPaneScrollBar(CWnd* pWnd, int nBar);

  // Where the bars and boxes lie (client coordinates; empty when absent):
  // the bar below row `row` (after column `col`), the split boxes.
  CRect GetRowBarRect(int row) const;
  CRect GetColumnBarRect(int col) const;
  CRect GetRowBoxRect() const;
  CRect GetColumnBoxRect() const;
  // The scroll bar's rectangle of row `row` (SB_VERT) or column `col`.
  CRect GetScrollBarRect(int nBar, int index) const;

 protected:
  struct RowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
  };
  int m_nMaxRows = 1, m_nMaxCols = 1;
  int m_nRows = 0, m_nCols = 0;
  BOOL m_bHasHScroll = FALSE, m_bHasVScroll = FALSE;
  DWORD m_dwScrollStyle = 0;
  std::vector<RowColInfo> m_rows, m_cols;
  // The shared bars (by row, by column); empty until a pane asks.
  std::vector<std::unique_ptr<CScrollBar>> m_vBars, m_hBars;
  CRuntimeClass* m_pDynamicViewClass = nullptr;
  CSize m_sizeMin;
  DECLARE_MESSAGE_MAP()

 private:
  // A row (rows) or a column of views after the last ones, the one before
  // it sized before; FALSE, adding nothing, when a view cannot be made.
  BOOL AddLine(bool rows, int before);
  // The area the panes share: the client area less the split boxes (or
  // the shared bars).
  CRect PaneArea() const;
  // The widths of the shared vertical and horizontal bars (0 when absent).
  int SharedBarWidth() const;
  int SharedBarHeight() const;
  void PlaceScrollBars();
  // A shared bar's scroll message (WM_HSCROLL or WM_VSCROLL) sent on to
  // the panes of its column or row.
  void PassScroll(UINT message, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // Where line `index` of the rows (columns) begins.
  int LineStart(bool rows, int index) const;
  // A press on a bar or box: what it drags, and from where.
  enum class Drag { None, RowBar, ColumnBar, RowBox, ColumnBox };
  Drag m_drag = Drag::None;
  int m_dragLine = 0;
  void DragTo(CPoint point);
  void EndDrag();
};
