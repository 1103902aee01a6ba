// The window service "InstrView.Service".
#include "addin.h"
#include "assemblebar.h"
#include "assembleview.h"
#include "dbgwin/windowservice.h"

namespace instrview {

namespace {

const dbgwin::BarAccess& Bar() {
  static const dbgwin::BarAccess access{[] { return GetAssembleBar() != nullptr; },
                                        []() -> CAddinBar* { return Addin().bar; }};
  return access;
}

}  // namespace

HRESULT CService::OpenWindow() {
  CAssembleBar* bar = GetAssembleBar();
  if (!bar) return S_OK;
  bar->ActivateBar();
  CAssembleView* view = View();
  if (!view) return S_OK;
  // An empty window opened while the target stands starts at the PC.
  auto manager = Manager();
  auto execution = Execution();
  LONG pc = 0;
  if (view->m_doc.Count() == 0 && !Addin().blocked && manager && manager->IsNotConnected() == S_OK && execution &&
      TargetStopped() && SUCCEEDED(execution->GetProgramCounter(&pc))) {
    view->StartListAt(static_cast<std::uint32_t>(pc));
    return S_OK;
  }
  view->Refresh();
  return S_OK;
}

HRESULT CService::CloseWindow() { return dbgwin::ServiceCloseWindow(Bar()); }
HRESULT CService::ShowWindow(SHORT nCmdShow) { return dbgwin::ServiceShowWindow(Bar(), nCmdShow); }
HRESULT CService::MoveWindow(SHORT x, SHORT y, SHORT width, SHORT height) {
  return dbgwin::ServiceMoveWindow(Bar(), x, y, width, height);
}
HRESULT CService::get_Docking(VARIANT_BOOL* docked) { return dbgwin::ServiceGetDocking(Bar(), docked); }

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

HRESULT CService::get_Zoomed(VARIANT_BOOL* zoomed) { return dbgwin::ServiceGetZoomed(Bar(), zoomed); }
HRESULT CService::get_Iconic(VARIANT_BOOL* iconic) { return dbgwin::ServiceGetIconic(Bar(), iconic); }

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
