// The window service "InstrView.Service".
#include "addin.h"
#include "assemblebar.h"
#include "assembleview.h"
#include "dbgwin/windowservice.h"

namespace instrview {

const dbgwin::BarAccess& AssembleBar() {
  static const dbgwin::BarAccess access{[] { return GetAssembleBar() != nullptr; },
                                        []() -> CAddinBar* { return Addin().bar; }};
  return access;
}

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
