#include "dbgwin/windowservice.h"

#include "addin/addin.h"
#include "mfc/app.h"

namespace dbgwin {
namespace {

// The bar, made when needed; null when there is none.
CAddinBar* Made(const BarAccess& access) { return access.make && access.make() ? access.bar() : nullptr; }

}  // namespace

bool BarShown(CAddinBar* bar) { return bar && bar->m_hWnd && bar->IsWindowVisible(); }

bool CreateChildTools(CAddinBar& bar, const ChildTools& tools) {
  CChildToolBar* toolBar = bar.GetChildToolBar();
  return toolBar->CreateEx(tools.exStyle, &bar, tools.style, tools.id) && toolBar->LoadBitmap(tools.bitmap) &&
         toolBar->SetButtons(tools.buttons, tools.count);
}

bool CreateToolBarOf(CAddinBar& bar, CFrameWnd* frame, UINT id, UINT titleId, const ChildTools& tools) {
  if (!bar.Create(frame, id)) return false;
  bar.SetWindowText(zaddin::LoadAddinString(titleId).c_str());
  return CreateChildTools(bar, tools);
}

SECMDIFrameWnd* MainMdiFrame() { return dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd()); }

HRESULT ServiceOpenWindow(const BarAccess& access) {
  if (CAddinBar* bar = Made(access)) bar->ActivateBar();
  return S_OK;
}

HRESULT ServiceCloseWindow(const BarAccess& access) {
  HideBar(access.bar());
  return S_OK;
}

HRESULT ServiceShowWindow(const BarAccess& access, SHORT nCmdShow) {
  if (CAddinBar* bar = access.bar()) bar->ShowMDIChildFrame(nCmdShow);
  return S_OK;
}

HRESULT ServiceMoveWindow(const BarAccess& access, SHORT x, SHORT y, SHORT width, SHORT height) {
  MoveBar(access.bar(), x, y, width, height);
  return S_OK;
}

HRESULT ServiceGetDocking(const BarAccess& access, VARIANT_BOOL* docked) {
  return GetBarFlag(
      docked, [&] { return Made(access); }, BarDocked);
}

HRESULT ServicePutDocking(const BarAccess& access, VARIANT_BOOL docked) {
  if (CAddinBar* bar = Made(access)) SetBarDocked(bar, docked != VARIANT_FALSE);
  return S_OK;
}

HRESULT ServiceGetVisible(const BarAccess& access, VARIANT_BOOL* visible) {
  return GetBarFlag(
      visible, [&] { return Made(access); }, BarShown);
}

HRESULT ServicePutVisible(const BarAccess& access, VARIANT_BOOL visible) {
  CAddinBar* bar = Made(access);
  if (!bar) return S_OK;
  if (visible == VARIANT_TRUE) {
    if (!BarShown(bar)) bar->ActivateBar();
  } else if (BarShown(bar)) {
    HideBar(bar);
  }
  return S_OK;
}

HRESULT ServiceGetToolBarVisible(const BarAccess& access, VARIANT_BOOL* visible) {
  if (visible) *visible = VARIANT_FALSE;
  return GetBarFlag(
      visible, [&] { return Made(access); }, BarToolBarShown);
}

HRESULT ServicePutToolBarVisible(const BarAccess& access, VARIANT_BOOL visible) {
  CAddinBar* bar = Made(access);
  if (bar && BarToolBarShown(bar) != (visible != VARIANT_FALSE)) SetBarToolBar(bar, visible != VARIANT_FALSE);
  return S_OK;
}

HRESULT ServiceGetZoomed(const BarAccess& access, VARIANT_BOOL* zoomed) {
  return GetBarFlag(
      zoomed, [&] { return Made(access); },
      [](CAddinBar* bar) { return bar->IsMDIChild() && bar->IsMDIChildMaximized(); });
}

HRESULT ServiceGetIconic(const BarAccess& access, VARIANT_BOOL* iconic) {
  return GetBarFlag(
      iconic, [&] { return Made(access); },
      [](CAddinBar* bar) { return bar->IsMDIChild() && bar->IsMDIChildIconic(); });
}

void ToggleWindow(const BarAccess& access) {
  if (BarShown(access.bar()))
    ServiceCloseWindow(access);
  else
    ServiceOpenWindow(access);
}

LONG WindowCommandFlags(CAddinBar* bar) {
  return zaddin::CMDUI_ENABLE | (BarShown(bar) ? zaddin::CMDUI_CHECK : zaddin::CMDUI_UNCHECK);
}

HRESULT ScriptOpen(const BarAccess& access, PendingShowStates& states) {
  ServiceOpenWindow(access);
  if (CAddinBar* bar = access.bar()) states.Take(bar);
  return S_OK;
}

namespace {

HRESULT PutShowState(const BarAccess& access, PendingShowStates& states, bool iconic, VARIANT_BOOL on) {
  if (CAddinBar* bar = Made(access)) states.PutShown(bar, iconic, on);
  return S_OK;
}

HRESULT GetShowState(const BarAccess& access, const PendingShowStates& states, bool iconic, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  return states.GetShown(Made(access), iconic, on);
}

}  // namespace

HRESULT ScriptPutZoomed(const BarAccess& access, PendingShowStates& states, VARIANT_BOOL on) {
  return PutShowState(access, states, false, on);
}

HRESULT ScriptGetZoomed(const BarAccess& access, const PendingShowStates& states, VARIANT_BOOL* on) {
  return GetShowState(access, states, false, on);
}

HRESULT ScriptPutIconic(const BarAccess& access, PendingShowStates& states, VARIANT_BOOL on) {
  return PutShowState(access, states, true, on);
}

HRESULT ScriptGetIconic(const BarAccess& access, const PendingShowStates& states, VARIANT_BOOL* on) {
  return GetShowState(access, states, true, on);
}

}  // namespace dbgwin
