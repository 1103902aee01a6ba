#include "dbgwin/barservice.h"

#include <algorithm>

#include "mfc/app.h"
#include "mfc/frame.h"
#include "toolkit/mdiframe.h"
#include "ui/window.h"

namespace dbgwin {
namespace {

CFrameWnd* DockSiteOf(CAddinBar* bar) {
  return bar->m_pDockSite ? bar->m_pDockSite : dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

}  // namespace

void MoveBar(CAddinBar* bar, SHORT x, SHORT y, SHORT width, SHORT height) {
  if (!bar || width <= 0 || height < 0) return;
  CRect desktop;
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  const int w = std::min<int>(width, desktop.right);
  const int h = std::min<int>(height, desktop.bottom);
  CWnd* parent = bar->GetParent();
  CWnd* frame = parent ? parent->GetParent() : nullptr;
  if (bar->IsMDIChild()) {
    // The bar sits in its child frame's client: that frame is the parent.
    if (parent) parent->MoveWindow(x, y, w, h, TRUE);
  } else if (bar->IsFloating() && frame) {
    bar->m_szFloat = CSize(w, h);
    frame->MoveWindow(x, y, w, h, TRUE);
    CRect outer;
    frame->GetWindowRect(&outer);
    const CSize inner(outer.Width() - 12, outer.Height() - 24);
    if (inner != CSize(w, h)) {
      bar->m_szFloat = inner;
      frame->MoveWindow(x, y, w, h, TRUE);
    }
  }
}

bool BarDocked(CAddinBar* bar) { return bar && !bar->IsMDIChild(); }

void SetBarDocked(CAddinBar* bar, bool docked) {
  if (!bar || docked == BarDocked(bar)) return;
  auto* site = dynamic_cast<SECMDIFrameWnd*>(DockSiteOf(bar));
  if (!site) return;
  if (docked)
    site->ReDockControlBar(bar, 0);
  else
    site->FloatControlBarInMDIChild(bar, CPoint(0, 0));
}

bool BarToolBarShown(CAddinBar* bar) {
  CChildToolBar* tools = bar ? bar->GetChildToolBar() : nullptr;
  return tools && tools->m_hWnd && tools->IsWindowVisible();
}

void SetBarToolBar(CAddinBar* bar, bool shown) {
  if (!bar) return;
  CChildToolBar* tools = bar->GetChildToolBar();
  const bool visible = tools && tools->m_hWnd && (tools->GetStyle() & WS_VISIBLE);
  if (!tools) {
    bar->LayoutChildren();
    return;
  }
  if (shown != visible) bar->ShowChildToolBar(shown ? TRUE : FALSE);
}

void HideBar(CAddinBar* bar) {
  if (!bar) return;
  if (CFrameWnd* site = DockSiteOf(bar)) site->ShowControlBar(bar, FALSE, FALSE);
}

int PendingShowStates::Pending(CAddinBar* bar) const {
  auto it = pending_.find(bar);
  return it == pending_.end() ? SW_SHOW : it->second;
}

void PendingShowStates::Take(CAddinBar* bar) {
  const int code = Pending(bar);
  if (bar && bar->IsMDIChild()) {
    if (CWnd* frame = bar->GetParent()) {
      if (code == SW_SHOWMINIMIZED || code == SW_SHOWMAXIMIZED)
        frame->ShowWindow(code);
      else if (code == SW_RESTORE && (frame->IsIconic() || frame->IsZoomed()))
        frame->ShowWindow(code);
    }
  }
  pending_.erase(bar);
}

bool PendingShowStates::Zoomed(CAddinBar* bar) const {
  if (!bar) return false;
  if (bar->IsMDIChild() && !bar->IsWindowVisible()) return Pending(bar) == SW_SHOWMAXIMIZED;
  return bar->IsMDIChild() && bar->IsMDIChildMaximized();
}

bool PendingShowStates::Iconic(CAddinBar* bar) const {
  if (!bar) return false;
  if (bar->IsMDIChild() && !bar->IsWindowVisible()) return Pending(bar) == SW_SHOWMINIMIZED;
  return bar->IsMDIChild() && bar->IsMDIChildIconic();
}

HRESULT PendingShowStates::PutShown(CAddinBar* bar, bool iconic, VARIANT_BOOL on) {
  Apply(bar, on ? (iconic ? SW_SHOWMINIMIZED : SW_SHOWMAXIMIZED) : SW_RESTORE, iconic);
  return S_OK;
}

HRESULT PendingShowStates::GetShown(CAddinBar* bar, bool iconic, VARIANT_BOOL* on) const {
  if (!on) return E_POINTER;
  if (bar) *on = (iconic ? Iconic(bar) : Zoomed(bar)) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

void PendingShowStates::Apply(CAddinBar* bar, int code, bool iconic) {
  if (!bar || !bar->IsMDIChild()) return;
  if (!bar->IsWindowVisible()) {
    if (code == SW_SHOW)
      pending_.erase(bar);
    else
      pending_[bar] = code;
    return;
  }
  const BOOL state = iconic ? bar->IsMDIChildIconic() : bar->IsMDIChildMaximized();
  if ((code != SW_RESTORE && !state) || (code == SW_RESTORE && state)) bar->ShowMDIChildFrame(code);
}

HRESULT GetBarFlag(VARIANT_BOOL* out, const std::function<CAddinBar*()>& find, bool (*flag)(CAddinBar*)) {
  if (!out) return E_POINTER;
  if (CAddinBar* bar = find()) *out = Vb(flag(bar));
  return S_OK;
}

}  // namespace dbgwin
