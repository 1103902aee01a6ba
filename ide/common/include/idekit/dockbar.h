// What the panes' docking bars share: the tab window they own, laid over
// the bar's inside, and commands handed to the tab that has the focus.
// Needs the toolkit (ztoolkit).
#pragma once

#include <algorithm>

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

// Moves a pane's window to (x, y, width, height): nothing for a width not
// above 0 or a negative height; the size kept within the desktop's right
// and bottom edges.  A floating frame (null while the pane does not float)
// moves to the rectangle.  Otherwise only a bar floating by its own style
// moves: its floating size becomes the size and the frame two levels above
// it takes the rectangle, then, when that frame's outer size less its
// borders (12 across, 24 down) comes out different, that smaller size is
// kept and the frame placed again.  A docked bar stays where it is docked.
inline void MoveBarWindow(CControlBar& bar, CWnd* floatingFrame, LONG x, LONG y, LONG width, LONG height) {
  if (width <= 0 || height < 0) return;
  CRect desktop;
  CWnd::GetDesktopWindow()->GetWindowRect(&desktop);
  width = std::min<LONG>(width, desktop.right);
  height = std::min<LONG>(height, desktop.bottom);
  if (floatingFrame) {
    floatingFrame->MoveWindow(x, y, width, height, TRUE);
    return;
  }
  if ((bar.GetBarStyle() & CBRS_FLOATING) == 0) return;
  CWnd* parent = bar.GetParent();
  CWnd* frame = parent ? parent->GetParent() : nullptr;
  if (!frame) return;
  bar.m_sizeFloat = CSize(width, height);
  frame->MoveWindow(x, y, width, height, TRUE);
  CRect outer;
  frame->GetWindowRect(&outer);
  const CSize inner(outer.Width() - 12, outer.Height() - 24);
  if (inner != CSize(width, height)) {
    bar.m_sizeFloat = inner;
    frame->MoveWindow(x, y, width, height, TRUE);
  }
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
