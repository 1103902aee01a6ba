// What the panes' docking bars share: their tab window laid over the bar's
// inside, and commands handed to the tab that has the focus.  Needs the
// toolkit (ztoolkit).
#pragma once

#include "toolkit/ctlbar.h"
#include "toolkit/tabwnd2d.h"

namespace idekit {

// Lays a child window over the bar's client area less its borders.
inline void FitBarInside(const SECControlBar& bar, CWnd& child) {
  CRect inside;
  bar.GetClientRect(&inside);
  bar.CalcInsideRect(inside, TRUE);
  child.SetWindowPos(nullptr, inside.left, inside.top, inside.Width(), inside.Height(),
                     SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
}

// The active tab's view while it has the focus, for a command that is not
// one of the bar's own (43000 to 43107); null otherwise.
inline CWnd* FocusedTabView(const SEC2DTabWnd& tabs, UINT command) {
  if (command >= 43000 && command <= 43107) return nullptr;
  CWnd* view = tabs.GetActiveView();
  return view && CWnd::GetFocus() == view ? view : nullptr;
}

}  // namespace idekit
