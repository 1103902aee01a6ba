// The window service "InstrView.Service".
#include "addin.h"
#include "assemblebar.h"
#include "assembleview.h"
#include "dbgwin/windowservice.h"

namespace instrview {

HRESULT CService::OpenWindow() {
  CAssembleBar* bar = Window::Made();
  if (!bar) return S_OK;
  bar->ActivateBar();
  CAssembleView* view = Window::View();
  if (!view) return S_OK;
  // An empty window opened while the target stands starts at the PC.
  auto manager = Manager();
  auto execution = Execution();
  LONG pc = 0;
  // The list must be empty, so opening the window never replaces rows already there. The program
  // counter is asked for last, once the pointers are known to be set and the target state fits; if
  // that call fails, the window is just refreshed.
  if (view->m_doc.Count() == 0 && !Addin().blocked && manager && manager->IsNotConnected() == S_OK && execution &&
      TargetStopped() && SUCCEEDED(execution->GetProgramCounter(&pc))) {
    view->StartListAt(static_cast<std::uint32_t>(pc));
    return S_OK;
  }
  view->Refresh();
  return S_OK;
}

HRESULT CService::put_Docking(VARIANT_BOOL docked) {
  // VARIANT_TRUE is -1, and only that value docks; a 1 passed by a caller counts as false.
  dbgwin::SetBarDocked(Window::Made(), docked == VARIANT_TRUE);
  return S_OK;
}

HRESULT CService::get_Visible(VARIANT_BOOL* visible) {
  if (!visible) return E_POINTER;
  Window::Make();
  *visible = dbgwin::Vb(Window::Visible());
  return S_OK;
}

HRESULT CService::put_Visible(VARIANT_BOOL visible) {
  CAssembleBar* bar = Window::Made();
  if (!bar) return S_OK;
  // The present state is compared first, so setting the value the window already has does nothing.
  if (visible == VARIANT_TRUE && !Window::Visible())
    OpenWindow();
  else if (visible != VARIANT_TRUE && Window::Visible())
    CloseWindow();
  return S_OK;
}

HRESULT CService::get_DisplayAddress(LONG* address) {
  if (!address) return E_POINTER;
  Window::Make();
  if (CAssembleView* view = Window::View()) *address = static_cast<LONG>(view->m_displayAddress);
  return S_OK;
}

HRESULT CService::put_DisplayAddress(LONG address) {
  Window::Make();
  CAssembleView* view = Window::View();
  if (!view) return S_OK;
  auto a = static_cast<std::uint32_t>(address);
  // Mode 1 is ISA16, and bit 0 of the address carries it into StartListAt: 0x1000 becomes 0x1001.
  // With one instruction set the address is passed on unchanged.
  if (TwoInstructionSets() && view->GetIsaModeAtAddress(a, 2) == 1) a |= 1u;
  view->StartListAt(a);
  return S_OK;
}

HRESULT CService::get_ViewOption(VARIANT_BOOL* option) {
  if (!option) return E_POINTER;
  Window::Make();
  *option = dbgwin::Vb(viewOption_ != FALSE);
  return S_OK;
}

HRESULT CService::put_ViewOption(VARIANT_BOOL option) {
  Window::Make();
  viewOption_ = option == VARIANT_TRUE;
  return S_OK;
}

}  // namespace instrview
