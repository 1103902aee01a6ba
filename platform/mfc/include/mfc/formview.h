// CScrollView and CFormView: a view with a logical size that scrolls (or
// scales to fit) inside its frame, and a view whose child controls come
// from a dialog template of the resource module.
#pragma once

#include "mfc/doc.h"

class CScrollView : public CView {
  DECLARE_DYNAMIC(CScrollView)
 public:
  CScrollView();
  // Only MM_TEXT sizes are kept; page and line default to a tenth of the
  // total and of the page.
  void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                      const SIZE& sizeLine = sizeDefault);
  // The view shows its whole total size: no scroll bars.
  void SetScaleToFitSize(SIZE sizeTotal);
  // Resizes the parent frame, without moving it, so that the view's client
  // area becomes the total size (bShrinkOnly: it never grows).
  void ResizeParentToFit(BOOL bShrinkOnly = TRUE);
  CSize GetTotalSize() const { return m_totalLog; }
  CPoint GetScrollPosition() const { return m_scrollPos; }
  void ScrollToPosition(POINT pt);
  CPoint GetDeviceScrollPosition() const { return m_scrollPos; }
  void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
  int GetMapMode() const { return m_nMapMode; }
  // Scroll codes: low byte horizontal, high byte vertical (0xFF none);
  // thumb codes take nPos.  A pane of a splitter scrolls through the
  // splitter (CSplitterWnd::DoScrollBy), so the panes of its row and
  // column follow.
  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;
  // Scrolls this view alone by the offset, within its limits.
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
  BOOL IsScaleToFit() const { return m_bScaleToFit; }

  static const SIZE sizeDefault;

 protected:
  void UpdateBars();
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  DECLARE_MESSAGE_MAP()

  int m_nMapMode = 0;
  CSize m_totalLog{0, 0};
  CSize m_pageDev{0, 0};
  CSize m_lineDev{0, 0};
  BOOL m_bScaleToFit = FALSE;
  CPoint m_scrollPos{0, 0};
};

class CFormView : public CScrollView {
  DECLARE_DYNAMIC(CFormView)
 public:
  // Creates the view from its template as a child of the parent (the
  // template's controls become the view's children), joins the context's
  // document and takes the template's size as its scroll size.
  BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
              CCreateContext* pContext = nullptr) override;
  void OnInitialUpdate() override;
  LPCSTR GetTemplateName() const { return m_lpszTemplateName; }

 protected:
  explicit CFormView(UINT nIDTemplate);
  explicit CFormView(LPCSTR lpszTemplateName);
  void OnDraw(CDC* pDC) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  DECLARE_MESSAGE_MAP()

  LPCSTR m_lpszTemplateName = nullptr;

 private:
  std::string m_strTemplateName;
};
