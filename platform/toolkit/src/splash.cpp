// The splash window: headless, it only remembers that it was asked for.

#include "toolkit/splash.h"

IMPLEMENT_DYNAMIC(SECSplashWnd, CWnd)

BOOL SECSplashWnd::Create(UINT nBitmapID, UINT nTimeOut, CWnd* pParent) {
  if (nBitmapID) m_nBitmapID = nBitmapID;
  if (nTimeOut) m_nTimeOut = nTimeOut;
  if (pParent) m_pParentWnd = pParent;
  m_bShown = TRUE;
  return TRUE;
}
