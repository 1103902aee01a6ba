// The splash window: nothing is shown headless; the calls are kept so
// that start-up code runs unchanged.
#pragma once

#include "mfc/wnd.h"

class SECSplashWnd : public CWnd {
  DECLARE_DYNAMIC(SECSplashWnd)
 public:
  SECSplashWnd() = default;
  SECSplashWnd(UINT nBitmapID, UINT nTimeOut = 0, CWnd* pParent = nullptr)
      : m_nBitmapID(nBitmapID), m_nTimeOut(nTimeOut), m_pParentWnd(pParent) {}
  BOOL Create(UINT nBitmapID = 0, UINT nTimeOut = 0, CWnd* pParent = nullptr);
  void Dismiss() { m_bShown = FALSE; }
  BOOL IsShown() const { return m_bShown; }

  UINT m_nBitmapID = 0;
  UINT m_nTimeOut = 0;
  CWnd* m_pParentWnd = nullptr;
  BOOL m_bShown = FALSE;
};
