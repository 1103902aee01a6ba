// What the panes' docking bars share: the tab window they own, laid over
// the bar's inside, and commands handed to the tab that has the focus.
// Needs the toolkit (ztoolkit).
#pragma once

#include "toolkit/ctlbar.h"
#include "toolkit/mdiframe.h"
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

// A docking bar that owns its tab window: made with the bar, destroyed
// with it.
template <class Tabs>
class CTabbedBar : public SECControlBar {
 public:
  CTabbedBar() : tabs_(new Tabs) {}
  ~CTabbedBar() override {
    if (tabs_->GetSafeHwnd()) tabs_->DestroyWindow();
    delete tabs_;
  }
  CTabbedBar(const CTabbedBar&) = delete;
  CTabbedBar& operator=(const CTabbedBar&) = delete;

  // The active tab's view takes the focus.
  void FocusActiveView() {
    if (CWnd* view = tabs_->GetActiveView()) view->SetFocus();
  }

 protected:
  // Creates the bar on the frame, docked in dock bar `dockBar` with a
  // share of 0.75 of its row and `size` across.
  BOOL CreateDocked(SECMDIFrameWnd* frame, const char* caption, UINT id, DWORD style, DWORD exStyle, UINT dockBar,
                    int size) {
    if (!frame || !Create(frame, caption, style, exStyle, id)) return FALSE;
    EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBarEx(this, dockBar, 0, 0, 0.75f, size);
    return TRUE;
  }

  Tabs* const tabs_;
};

}  // namespace idekit
