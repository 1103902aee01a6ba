// A document view that scrolls a drawing area given in pixels with every
// scroll position a full 32-bit value read from the bars' scroll
// information (never the 16-bit position the scroll messages carry), so a
// listing of millions of lines scrolls and drags to any line; it also
// scrolls with the mouse wheel.  One scroll unit is one pixel.
#pragma once

#include "mfc/doc.h"
#include "mfc/geometry.h"

class CTextScrollView32 : public CView {
  DECLARE_DYNAMIC(CTextScrollView32)
 public:
  CTextScrollView32();

  // A page or line size of 0 takes its default: page = total / 10, line =
  // page / 10.
  void SetScrollSizes(int totalWidth, int totalHeight, SIZE page, SIZE line);
  CPoint GetScrollPosition() const;
  // Clamped into each bar's range, set, then the client area redrawn.
  void ScrollToPosition(int x, int y);

  virtual void UpdateBars();
  // The client size with the bars that are shown added, and the bars'
  // sizes; TRUE when the client is larger than the bars.
  virtual BOOL GetTrueClientSize(CSize& size, CSize& sizeSb);
  // What is redrawn after a scroll: the client rectangle.
  virtual void GetScrollClientRect(LPRECT rect);
  // Low byte the horizontal code, high byte the vertical one (0xFF none).
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  // adjustOutside (1): the frame only, plus the bars' widths when the
  // total exceeds the rectangle; otherwise the style without the client edge.
  virtual void CalcWindowRect(LPRECT rect, UINT adjustType = 0);

  // The wheel's line count, read once until a setting changes.
  UINT WheelScrollLines();

  int m_totalWidth = 0;
  int m_totalHeight = 0;
  int m_lineWidth = 0;
  int m_lineHeight = 0;
  int m_pageWidth = 0;
  int m_pageHeight = 0;
  int m_insideUpdate = 0;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  bool BarUsable(int bar) const;
  int Position(int bar) const;
  bool m_wheelLinesRead = false;
  UINT m_wheelLines = 3;
};
