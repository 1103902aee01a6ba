// The workspace window: slot table, tab window and docking bar.
#include <algorithm>

#include "idekit/dockbar.h"
#include "mfc/gdi.h"
#include "win/syscolor.h"
#include "mfc/frame.h"
#include "res/res.h"
#include "spacepane.h"

namespace spacepane {

std::string SpaceText(UINT id) {
  std::string text;
  zres::LoadText(zaddin::AddinResourceHandle(), id, text);
  return text;
}

// ---- slot table

int SlotTable::Place(LONG position, CWnd* window) {
  // A position outside the table is refused with -1 and changes nothing.
  if (position < 0 || static_cast<size_t>(position) >= slots_.size()) return -1;
  const auto at = static_cast<size_t>(position);
  // An empty slot is filled in place. A taken one pushes its window and all later ones up by one,
  // and the table grows.
  if (!slots_[at])
    slots_[at] = window;
  else
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(at), window);
  // The result is a tab index and not a slot position, because empty slots have no tab. With slots
  // A, empty, B, a window placed at 2 goes before B and gets index 1, as only A precedes it.
  int before = 0;
  for (size_t i = 0; i < at; ++i)
    if (slots_[i]) ++before;
  return before;
}

// The slot is emptied but not erased, so the windows behind it keep their positions.
void SlotTable::Clear(CWnd* window) {
  for (CWnd*& slot : slots_)
    if (slot == window) {
      slot = nullptr;
      return;
    }
}

// ---- tab window

BEGIN_MESSAGE_MAP(SEC2DTabWndExtend, SEC2DTabWnd)
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

LONG SEC2DTabWndExtend::GetTabIcon(CWnd* pane) const {
  auto it = icons_.find(pane);
  return it == icons_.end() ? -1 : it->second;
}

// The comparison is exact, including case. AddClient and RemoveClient use the label as the key of
// a tab, with -1 meaning that there is none.
int SEC2DTabWndExtend::FindLabel(const std::string& label) const {
  for (int i = 0; i < GetTabCount(); ++i) {
    std::string text;
    CWnd* pane = nullptr;
    if (GetTabInfo(i, text, pane) && text == label) return i;
  }
  return -1;
}

void SEC2DTabWndExtend::RecalcLayout() {
  // Without a window there is no client area to measure, so the base layout runs directly.
  if (GetSafeHwnd()) {
    CRect client;
    GetClientRect(&client);
    // Lays out again through here with the width in place.
    if (GetTabAreaWidth() != client.Width()) return SetTabAreaWidth(client.Width());
  }
  SEC2DTabWnd::RecalcLayout();
}

void SEC2DTabWndExtend::ActivateNextTab() {
  const int count = GetTabCount();
  if (count == 0) return;
  int active = -1;
  // With no active tab the search starts from -1, so the first tab is chosen. From the last one it
  // wraps: with 3 tabs and 2 active, 3 >= 3 gives 0.
  if (!GetActiveTab(active)) active = -1;
  ActivateTab(active + 1 >= count ? 0 : active + 1);
}

void SEC2DTabWndExtend::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // The parent's area under this window is marked for repainting too, without erasing its
  // background. The rectangle has to be mapped first because InvalidateRect expects the parent's
  // coordinates.
  if (CWnd* parent = GetParent()) {
    CRect area = client;
    MapWindowPoints(parent, &area);
    parent->InvalidateRect(&area, FALSE);
  }
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // With no tabs there is no pane to cover the client area, so it's filled here.
  if (GetTabCount() == 0) dc.FillSolidRect(&client, face);
  // A sunken border; the inner lines are left out with style bit 0x400.
  dc.Draw3dRect(&client, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  if ((GetStyle() & 0x400) == 0) {
    client.DeflateRect(1, 1);
    dc.Draw3dRect(&client, RGB(0, 0, 0), face);
  }
  if (GetTabCount() > 0) DrawTabRow(dc.GetSafeHdc());
}

// The tab window doesn't keep the keyboard focus but hands it to the active view. With no view it
// stays here.
void SEC2DTabWndExtend::OnSetFocus(CWnd*) {
  if (CWnd* view = GetActiveView()) view->SetFocus();
}

void SEC2DTabWndExtend::OnLButtonUp(UINT, CPoint) {
  if (CWnd* view = GetActiveView()) view->SetFocus();
}

// ---- docking bar

BEGIN_MESSAGE_MAP(CWorkspaceDocking, SECControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CWorkspaceDocking::CreateBar(SECMDIFrameWnd* frame, const char* caption, UINT id) {
  return CreateDocked(frame, caption, id, kBarStyle, kBarExStyle, kLeftDockBar, kDockedWidth);
}

// Creates the tab window directly in the given parent, without a bar window around it. OnSize
// therefore checks whose child the tabs are before fitting them.
BOOL CWorkspaceDocking::CreateTabsOnly(CWnd* parent) {
  return tabs_->Create(parent, kTabWindowStyle, kTabWindowId, CRect(0, 0, 200, 400));
}

int CWorkspaceDocking::OnCreate(LPCREATESTRUCT cs) {
  if (SECControlBar::OnCreate(cs) == -1) return -1;
  // Returning -1 from OnCreate makes the creation of the bar itself fail, so a bar never exists
  // without its tabs.
  return tabs_->Create(this, kTabWindowStyle, kTabWindowId) ? 0 : -1;
}

void CWorkspaceDocking::OnSize(UINT type, int cx, int cy) {
  // A size message can arrive before the tab window has been created, hence the handle check.
  if (tabs_->GetSafeHwnd() && tabs_->GetParent() == this) idekit::FitBarInside(*this, *tabs_);
  CWnd::OnSize(type, cx, cy);
}

void CWorkspaceDocking::OnSetFocus(CWnd*) { FocusActiveView(); }

void CWorkspaceDocking::OnLButtonDown(UINT, CPoint) { FocusActiveView(); }

BOOL CWorkspaceDocking::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view in the tab gets the command first, and the bar's own routing runs only if there is no
  // such view or it doesn't handle the command.
  CWnd* view = idekit::FocusedTabView(*tabs_, nID);
  if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return SECControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

HRESULT CWorkspaceDocking::AddClient(LONG position, CWnd* window, const std::string& label, LONG icon, bool create) {
  // A label that is already in use is no error: S_FALSE is returned and nothing changes. All
  // argument checks come before the window is created or moved, so a refused call has no side
  // effects.
  if (tabs_->FindLabel(label) >= 0) return S_FALSE;
  if (!window || !tabs_->GetSafeHwnd()) return E_INVALIDARG;
  if (position < 0 || static_cast<size_t>(position) >= slots_.size()) return E_INVALIDARG;
  // A window that already has a handle is not created again but only moved under the tab window if
  // it has another parent.
  if (create && !window->GetSafeHwnd()) {
    if (!window->Create(nullptr, nullptr, kClientStyle, CRect(0, 0, 0, 0), tabs_, kClientId, nullptr)) return E_FAIL;
  } else if (window->GetParent() != tabs_) {
    window->SetParent(tabs_);
  }
  // The position was checked above, so Place can't return -1 here. Its result is the index among
  // the existing tabs, which InsertTab needs.
  const int index = slots_.Place(position, window);
  tabs_->InsertTab(window, index, label.c_str());
  if (icon != -1) tabs_->SetTabIcon(window, icon);
  tabs_->ActivateTab(index);
  return S_OK;
}

HRESULT CWorkspaceDocking::RemoveClient(const std::string& label) {
  const int index = tabs_->FindLabel(label);
  // Removing an unknown label counts as success, so callers may repeat the call.
  if (index < 0) return S_OK;
  std::string text;
  CWnd* pane = nullptr;
  // The pane has to be fetched while the tab still exists, since the slot table is searched by
  // window and not by label.
  tabs_->GetTabInfo(index, text, pane);
  tabs_->DeleteTab(index);
  slots_.Clear(pane);
  return S_OK;
}

// ---- shared window members

SpaceWindow& SpaceWindow::Get() {
  static SpaceWindow window;
  return window;
}

bool SpaceWindow::Visible() const { return bar && barIsDocking && bar->IsWindowVisible(); }

// Tells a missing bar, which gives no value, from a bar that is there but hidden, which gives
// false.
std::optional<bool> SpaceWindow::Shown() const {
  if (!bar) return std::nullopt;
  return Visible();
}

void SpaceWindow::NextTab() {
  if (SEC2DTabWndExtend* tabs = Tabs()) tabs->ActivateNextTab();
}

void SpaceWindow::Open() {
  if (!bar || !barIsDocking || bar->IsWindowVisible()) return;
  if (CFrameWnd* frame = bar->m_pDockSite) frame->ShowControlBar(bar, TRUE, TRUE);
  bar->FocusActiveView();
}

void SpaceWindow::Close() {
  if (!bar || !barIsDocking) return;
  if (CFrameWnd* frame = bar->m_pDockSite) frame->ShowControlBar(bar, FALSE, TRUE);
}

void SpaceWindow::Move(LONG x, LONG y, LONG width, LONG height) {
  if (bar && barIsDocking) idekit::MoveBarWindow(*bar, FloatingFrame(), x, y, width, height);
}

// False also when there is no docking bar at all, so a false result alone doesn't mean that the
// bar is floating.
bool SpaceWindow::Docked() const { return bar && barIsDocking && !bar->IsMDIChild(); }

// Undocked, the bar lives in an MDI child frame of the main frame, which
// shows the bar's large icon.
void SpaceWindow::SetDocked(bool docked) {
  // Asking for the state the bar is already in does nothing, so it isn't docked or floated twice.
  if (!bar || !barIsDocking || docked == Docked()) return;
  auto* frame = dynamic_cast<SECMDIFrameWnd*>(bar->m_pDockSite);
  if (!frame) return;
  if (docked) {
    frame->ReDockControlBar(bar, kLeftDockBar);
  } else if (frame->FloatControlBarInMDIChild(bar, CPoint(0, 0)) && icon) {
    // The child frame exists only after the bar has been floated, so the icon can't be set any
    // earlier.
    if (CWnd* child = FloatingFrame()) child->SetIcon(icon, TRUE);
  }
}

CWnd* SpaceWindow::FloatingFrame() const {
  if (!bar || !barIsDocking || !bar->IsMDIChild()) return nullptr;
  return bar->GetMDIChildFrame();
}

}  // namespace spacepane
