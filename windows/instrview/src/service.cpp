// The window service "InstrView.Service".
#include "addin.h"
#include "assemblebar.h"
#include "assembleview.h"

namespace instrview {

HRESULT CService::OpenWindow() {
  CAssembleBar* bar = GetAssembleBar();
  if (!bar) return S_OK;
  bar->ActivateBar();
  if (CAssembleView* view = View()) view->Refresh();
  return S_OK;
}

HRESULT CService::CloseWindow() {
  if (Addin().bar) dbgwin::HideBar(Addin().bar);
  return S_OK;
}

HRESULT CService::ShowWindow(SHORT nCmdShow) {
  if (Addin().bar) Addin().bar->ShowMDIChildFrame(nCmdShow);
  return S_OK;
}

HRESULT CService::MoveWindow(SHORT x, SHORT y, SHORT width, SHORT height) {
  dbgwin::MoveBar(Addin().bar, x, y, width, height);
  return S_OK;
}

HRESULT CService::get_Docking(VARIANT_BOOL* docked) {
  if (!docked) return E_POINTER;
  if (CAssembleBar* bar = GetAssembleBar()) *docked = dbgwin::Vb(dbgwin::BarDocked(bar));
  return S_OK;
}

HRESULT CService::put_Docking(VARIANT_BOOL docked) {
  dbgwin::SetBarDocked(GetAssembleBar(), docked == VARIANT_TRUE);
  return S_OK;
}

HRESULT CService::get_Visible(VARIANT_BOOL* visible) {
  if (!visible) return E_POINTER;
  GetAssembleBar();
  *visible = dbgwin::Vb(BarVisible());
  return S_OK;
}

HRESULT CService::put_Visible(VARIANT_BOOL visible) {
  CAssembleBar* bar = GetAssembleBar();
  if (!bar) return S_OK;
  if (visible == VARIANT_TRUE && !BarVisible())
    OpenWindow();
  else if (visible != VARIANT_TRUE && BarVisible())
    CloseWindow();
  return S_OK;
}

HRESULT CService::get_Zoomed(VARIANT_BOOL* zoomed) {
  if (!zoomed) return E_POINTER;
  if (CAssembleBar* bar = GetAssembleBar()) *zoomed = dbgwin::Vb(bar->IsMDIChild() && bar->IsMDIChildMaximized());
  return S_OK;
}

HRESULT CService::get_Iconic(VARIANT_BOOL* iconic) {
  if (!iconic) return E_POINTER;
  if (CAssembleBar* bar = GetAssembleBar()) *iconic = dbgwin::Vb(bar->IsMDIChild() && bar->IsMDIChildIconic());
  return S_OK;
}

HRESULT CService::get_DisplayAddress(LONG* address) {
  if (!address) return E_POINTER;
  GetAssembleBar();
  if (CAssembleView* view = View()) *address = static_cast<LONG>(view->m_displayAddress);
  return S_OK;
}

HRESULT CService::put_DisplayAddress(LONG address) {
  GetAssembleBar();
  CAssembleView* view = View();
  if (!view) return S_OK;
  auto a = static_cast<std::uint32_t>(address);
  if (TwoInstructionSets() && view->GetIsaModeAtAddress(a, 2) == 1) a |= 1u;
  view->StartListAt(a);
  return S_OK;
}

HRESULT CService::get_ViewOption(VARIANT_BOOL* option) {
  if (!option) return E_POINTER;
  GetAssembleBar();
  *option = dbgwin::Vb(viewOption_ != FALSE);
  return S_OK;
}

HRESULT CService::put_ViewOption(VARIANT_BOOL option) {
  GetAssembleBar();
  viewOption_ = option == VARIANT_TRUE;
  return S_OK;
}

}  // namespace instrview
