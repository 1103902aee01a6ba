// The framework's tool tips for a window's own areas: the window answers a
// tool-hit test for a point (the tool's window, id, flags and text, or a
// text callback), and the framework asks the window's owner for a
// callback text with TTN_NEEDTEXT.  Headless: the tip is a model that
// tests and the idle filter read through AfxToolTipAt.
#pragma once

#include "mfc/cstring.h"
#include "mfc/geometry.h"
#include "mfc/wnd.h"
#include "ui/commctrl.h"

// The framework's flag for a tool that is not a tool-bar button.
#ifndef TTF_NOTBUTTON
#define TTF_NOTBUTTON 0x80000000
#endif

// What a window with tool tips answers for a point of its client area:
// >= 0 with *pTI filled when a tool is there, -1 otherwise.
class CToolHitTester {
 public:
  virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) = 0;

 protected:
  ~CToolHitTester() = default;
};

// Tool tips of wnd on or off; tester answers the hit tests (wnd's object
// itself in the usual case).  FALSE for a window without a handle.
BOOL AfxEnableToolTips(CWnd* wnd, CToolHitTester* tester, BOOL bEnable = TRUE);
BOOL AfxToolTipsEnabled(CWnd* wnd);
// Hides a shown tip; the next mouse move asks again.
void AfxCancelToolTips(BOOL bKeys = FALSE);

// The tip the framework shows for a point of wnd (client coordinates):
// the hit test's tool; for a text callback the text that the tool's
// window answers to TTN_NEEDTEXT (szText, or lpszText when it points
// elsewhere).  FALSE without a tool or with tool tips off.
struct AfxToolTip {
  HWND hwnd;
  UINT_PTR id = 0;
  UINT flags = 0;
  CString text;
};
BOOL AfxToolTipAt(CWnd* wnd, CPoint point, AfxToolTip& tip);
// Whether a tip is shown (the last AfxToolTipAt found one and no cancel came since).
BOOL AfxToolTipShown();
