// The window service "CpuStateView.Service".
#include <cstdlib>

#include "addin.h"
#include "dbgwin/profile.h"
#include "oleaut/bstr.h"
#include "registerbar.h"
#include "view.h"

namespace cpustateview {
namespace {

CCpuStateView* ViewOfBar(CRegisterBar* bar) { return dbgwin::LiveView(bar); }

CCpuStateView* AnyView(const VARIANT& index) { return ViewOfBar(GetRegisterWindow(WindowIndex(index), false)); }

}  // namespace

HRESULT CService::OpenWindow(SHORT index, SHORT bank) {
  if (index != -1 && (index < 0 || index >= kWindowCount)) return E_FAIL;
  CRegisterBar* bar = nullptr;
  for (int n = 0; n < kWindowCount && !bar; ++n) {
    if (index != -1 && n != index) continue;
    // A window made here is taken as a hidden one would be.
    const bool created = !Addin().bars[n] && CreateRegisterWindow(n);
    if (!Addin().bars[n]) continue;
    if (created || !WindowVisible(n)) bar = Addin().bars[n];
  }
  if (!bar) return E_FAIL;
  bar->ActivateBar();
  showStates_.Take(bar);
  CCpuStateView* view = ViewOfBar(bar);
  if (!view) return E_FAIL;
  if (bank != -2) {
    pilothub::IRegisterCommand* command = Addin().registerCommand;
    bool take;
    if (!TargetRunning() || !view->m_bRunningAccess)
      take = bank == -1 ? command && command->IsBankNameEmpty(0) == S_OK : bank >= 0;
    else
      take = bank >= 0;
    if (take && bank < BankCount(0)) {
      view->m_prop.bankIndex = bank;
      bar->SelectBankPositions();
    }
  }
  view->Refresh(TRUE, TRUE);
  view->SetAutoRefresh(view->m_bAutoRefresh);
  return S_OK;
}

HRESULT CService::CloseWindow(SHORT index) {
  dbgwin::HideBar(GetRegisterWindow(index, true));
  return S_OK;
}

HRESULT CService::MoveWindow(SHORT index, SHORT x, SHORT y, SHORT width, SHORT height) {
  CRegisterBar* bar = GetRegisterWindow(index, true);
  if (!bar) return S_FALSE;
  dbgwin::MoveBar(bar, x, y, width, height);
  return S_OK;
}

HRESULT CService::ShowWindow(SHORT index, SHORT nCmdShow) {
  if (CRegisterBar* bar = GetRegisterWindow(index, false)) bar->ShowMDIChildFrame(nCmdShow);
  return S_OK;
}

HRESULT CService::RedrawWindow(SHORT index) {
  if (CCpuStateView* view = ViewOfBar(GetRegisterWindow(index, true)))
    view->Refresh(TRUE, FALSE);
  else if (Addin().registerCommand)
    Addin().registerCommand->RefreshRegisters();
  return S_OK;
}

HRESULT CService::SaveToFile(SHORT index, SHORT tableForm, BSTR path) {
  CCpuStateView* view = ViewOfBar(GetRegisterWindow(index, true));
  if (!view) return S_OK;
  return view->SaveToFile(zo::AnsiFromBstr(path), tableForm != 0, TRUE, 0) ? S_OK : kServiceFailed;
}

HRESULT CService::GetText(SHORT index, SHORT bank, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  CRegisterBar* bar = nullptr;
  if (index < 0) {
    for (int n = 0; n < kWindowCount && !bar; ++n) bar = Addin().bars[n];
  } else {
    bar = GetRegisterWindow(index, true);
  }
  CCpuStateView* view = ViewOfBar(bar);
  if (!view) return E_FAIL;
  if (bank < 0 || bank >= BankCount(0)) bank = -1;
  *text = zo::BstrFromAnsi(view->BuildText(TRUE, FALSE, bank));
  return S_OK;
}

HRESULT CService::get_Docking(SHORT index, VARIANT_BOOL* docked) {
  return dbgwin::GetBarFlag(
      docked, [&] { return GetRegisterWindow(index, false); }, dbgwin::BarDocked);
}

HRESULT CService::put_Docking(SHORT index, VARIANT_BOOL docked) {
  dbgwin::SetBarDocked(GetRegisterWindow(index, false), docked != VARIANT_FALSE);
  return S_OK;
}

HRESULT CService::get_ToolBar(SHORT index, VARIANT_BOOL* shown) {
  return dbgwin::GetBarFlag(
      shown, [&] { return GetRegisterWindow(index, false); }, dbgwin::BarToolBarShown);
}

HRESULT CService::put_ToolBar(SHORT index, VARIANT_BOOL shown) {
  dbgwin::SetBarToolBar(GetRegisterWindow(index, false), shown != VARIANT_FALSE);
  return S_OK;
}

HRESULT CService::get_Zoomed(SHORT index, VARIANT_BOOL* zoomed) {
  return showStates_.GetShown(GetRegisterWindow(index, false), false, zoomed);
}

HRESULT CService::put_Zoomed(SHORT index, VARIANT_BOOL zoomed) {
  return showStates_.PutShown(GetRegisterWindow(index, false), false, zoomed);
}

HRESULT CService::get_Iconic(SHORT index, VARIANT_BOOL* iconic) {
  return showStates_.GetShown(GetRegisterWindow(index, false), true, iconic);
}

HRESULT CService::put_Iconic(SHORT index, VARIANT_BOOL iconic) {
  return showStates_.PutShown(GetRegisterWindow(index, false), true, iconic);
}

HRESULT CService::put_Format(VARIANT index, SHORT format) {
  if (CCpuStateView* view = AnyView(index)) view->SetFormat(format == 1 ? 1 : format == 2 ? 0 : 2);
  return S_OK;
}

HRESULT CService::get_Format(VARIANT index, SHORT* format) {
  if (!format) return E_POINTER;
  if (CCpuStateView* view = AnyView(index)) *format = view->m_prop.format == 1 ? 1 : view->m_prop.format == 0 ? 2 : 3;
  return S_OK;
}

HRESULT CService::put_ShowExtension(VARIANT index, VARIANT_BOOL on) {
  if (CCpuStateView* view = AnyView(index)) view->SetShowExtension(on != VARIANT_FALSE);
  return S_OK;
}

HRESULT CService::get_ShowExtension(VARIANT index, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (CCpuStateView* view = AnyView(index)) *on = dbgwin::Vb(view->m_prop.showExtension != 0);
  return S_OK;
}

HRESULT CService::put_AutoRefresh(VARIANT index, VARIANT_BOOL on) {
  if (CCpuStateView* view = AnyView(index)) view->SetAutoRefresh(on != VARIANT_FALSE);
  return S_OK;
}

HRESULT CService::get_AutoRefresh(VARIANT index, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (CCpuStateView* view = AnyView(index)) *on = dbgwin::Vb(view->m_bAutoRefresh != 0);
  return S_OK;
}

HRESULT CService::put_RefreshCycle(VARIANT index, FLOAT seconds) {
  // The same range as the properties dialog: 0 or less would give a 0 ms
  // or an endless timer.
  if (CCpuStateView* view = AnyView(index)) view->SetRefreshCycle(ClampCycle(seconds));
  return S_OK;
}

HRESULT CService::get_RefreshCycle(VARIANT index, FLOAT* seconds) {
  if (!seconds) return E_POINTER;
  if (CCpuStateView* view = AnyView(index))
    *seconds = static_cast<FLOAT>(std::strtod(view->m_prop.refreshCycle.c_str(), nullptr));
  return S_OK;
}

HRESULT CService::put_ShowRegisters(VARIANT index, VARIANT_BOOL on) {
  if (CCpuStateView* view = AnyView(index)) view->SetShowRegisters(on != VARIANT_FALSE);
  return S_OK;
}

HRESULT CService::get_ShowRegisters(VARIANT index, VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  if (CCpuStateView* view = AnyView(index)) *on = dbgwin::Vb(view->m_prop.showRegisters != 0);
  return S_OK;
}

HRESULT CService::get_FloatDisplay(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  for (int n = 0; n < kWindowCount; ++n) {
    if (!WindowVisible(n)) continue;
    if (CCpuStateView* view = ViewAt(n)) {
      *on = dbgwin::Vb(view->m_prop.floatDisplay != 0);
      return S_OK;
    }
  }
  RegisterWindowProperty saved;
  auto manager = Manager();
  ParseProperty(dbgwin::ProfileString(manager.Get(), "RegisterWindowProperty0"), saved);
  *on = dbgwin::Vb(saved.floatDisplay != 0);
  return S_OK;
}

}  // namespace cpustateview
