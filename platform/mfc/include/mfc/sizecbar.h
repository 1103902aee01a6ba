// CSizingControlBar: a docking control bar that the user resizes by
// dragging its inner edge (the side facing the frame's client area, 6
// pixels wide).  It keeps one size for docking at the top or bottom, one
// for the left or right and one for floating; each starts at the size it
// was created with (200 x 200 unless given) and never drops below the
// minimum (32 x 32).
#pragma once

#include "mfc/ctlbar.h"

class CSizingControlBar : public CControlBar {
  DECLARE_DYNAMIC(CSizingControlBar)
 public:
  CSizingControlBar();
  ~CSizingControlBar() override;

  BOOL Create(LPCSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
              DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);
  BOOL Create(LPCSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  int GetDepthFor(BOOL bHorz) override { return bHorz ? m_szHorz.cy : m_szVert.cx; }
  void SetDepthFor(BOOL bHorz, int nDepth) override { (bHorz ? m_szHorz.cy : m_szVert.cx) = nDepth; }
  CSize GetFloatingSize() override { return m_szFloat; }
  void SetFloatingSize(CSize size) override { m_szFloat = size; }

  // Docked at the top or bottom / at the left or right (floating: neither).
  BOOL IsHorzDocked() const;
  BOOL IsVertDocked() const;
  // The side that can be dragged: HTTOP, HTBOTTOM, HTLEFT or HTRIGHT, or
  // HTNOWHERE while floating or not docked.
  UINT GetInnerEdge() const;
  // The inner edge's strip in client coordinates (empty when none).
  CRect GetEdgeRect() const;
  // The room the edge leaves to the bar's contents, in client coordinates.
  CRect GetInsideRect() const;
  BOOL IsTracking() const { return m_bTracking; }

  CSize m_szHorz, m_szVert, m_szFloat, m_szMin;
  int m_cxEdge = 6;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCaptureChanged(CWnd* pWnd);
  afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

 protected:
  // The tracking line moved to the point's edge: drawn halftone (xor) on
  // the frame; drawn twice to take it away.
  void DrawTrackLine();
  void EndTracking(BOOL bApply);
  BOOL m_bTracking = FALSE;
  CPoint m_ptStart, m_ptTrack;
  int m_nTrackDelta = 0;
  DECLARE_MESSAGE_MAP()
};
