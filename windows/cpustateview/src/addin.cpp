#include "addin.h"

#include <cstdlib>

#include "cuehost/service.h"
#include "dbgwin/connect.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/profile.h"
#include "dbgwin/scriptargs.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "registerbar.h"
#include "toolkit/mdiframe.h"
#include "view.h"

namespace cpustateview {
namespace {

constexpr LONG kOpenCommand = 38934;
// The window's commands besides the show command, with their texts.
const std::vector<dbgwin::WindowCommand> kCategoryCommands = {
    {38935, 17454}, {38938, 17455}, {38937, 17456}, {39511, 17457}};

}  // namespace

std::vector<zaddin::ColorItem>& ColorItems() {
  static std::vector<zaddin::ColorItem> items = {
      {11296, "Text", zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor, zaddin::kAutoColor},
      {11008, "WriteModify", RGB(255, 0, 0), zaddin::kAutoColor, RGB(255, 0, 0), zaddin::kAutoColor},
  };
  return items;
}

SHORT WindowIndex(const VARIANT& index) {
  const VARIANT* v = &dbgwin::Referred(index);
  if (v->vt == VT_ERROR || v->vt == VT_EMPTY) return 0;
  VARIANT copy;
  VariantInit(&copy);
  if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(v), 0, VT_I2))) return 0;
  return copy.iVal;
}

BOOL CreateRegisterWindow(int n) {
  if (n < 0 || n >= kWindowCount) return FALSE;
  auto* frame = dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd());
  if (!frame) return FALSE;
  DestroyRegisterWindow(n);
  auto* bar = new CRegisterBar(n);
  Addin().bars[n] = bar;
  if (!bar->CreateBar(frame, kBarBaseId + static_cast<UINT>(n))) {
    DestroyRegisterWindow(n);
    return FALSE;
  }
  return TRUE;
}

void DestroyRegisterWindow(int n) {
  if (n < 0 || n >= kWindowCount) return;
  CRegisterBar* bar = Addin().bars[n];
  if (!bar) return;
  Addin().bars[n] = nullptr;
  if (auto* service = static_cast<CService*>(Addin().service)) service->showStates().Forget(bar);
  if (bar->m_hWnd) bar->DestroyWindow();
  delete bar;
}

CCpuStateView* ViewAt(int n) {
  if (n < 0 || n >= kWindowCount || !Addin().bars[n]) return nullptr;
  CCpuStateView* view = Addin().bars[n]->GetView();
  return view && view->m_hWnd ? view : nullptr;
}

bool WindowVisible(int n) {
  return n >= 0 && n < kWindowCount && Addin().bars[n] && Addin().bars[n]->m_hWnd && Addin().bars[n]->IsWindowVisible();
}

CRegisterBar* GetRegisterWindow(int n, bool visibleOnly) {
  if (n >= 0 && n < kWindowCount && Addin().bars[n] && (!visibleOnly || WindowVisible(n))) return Addin().bars[n];
  for (int i = 0; i < kWindowCount; ++i) {
    if (Addin().bars[i]) {
      if (!visibleOnly || WindowVisible(i)) return Addin().bars[i];
      continue;
    }
    if (!visibleOnly && CreateRegisterWindow(i)) return Addin().bars[i];
  }
  return nullptr;
}

HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT&) {
  auto manager = Manager();
  if (id == 0x200D) {
    const bool save = v1.vt == VT_BOOL ? v1.boolVal != VARIANT_FALSE : (v1.vt == VT_I4 && v1.lVal != 0);
    for (int n = 0; n < kWindowCount; ++n) {
      const std::string key = dbgwin::KeyOf("Register%d", n);
      const LONG saved = dbgwin::ProfileInt(manager.Get(), key, 0);
      if (save) {
        if (Addin().bars[n] && !WindowVisible(n)) DestroyRegisterWindow(n);
        const LONG exists = Addin().bars[n] ? 1 : 0;
        if (saved != exists && dbgwin::SaveWindowState(manager.Get())) {
          dbgwin::WriteProfileInt(manager.Get(), key, exists);
          dbgwin::SetProfileModified(manager.Get());
        }
        if (CCpuStateView* view = ViewAt(n)) view->StoreProperties();
      } else if (saved != 0) {
        CreateRegisterWindow(n);
      }
    }
    return S_OK;
  }
  if (id == 0x2400)
    if (const auto down = dbgwin::LinkSuspended(v1)) Addin().linkSuspended = *down;
  for (int n = 0; n < kWindowCount; ++n) {
    CCpuStateView* view = ViewAt(n);
    if (!view) continue;
    if (id == 0x2010 || id == 0x2011) view->UpdateEnableState(id == 0x2010);
    if (!WindowVisible(n)) continue;
    switch (id) {
      case 0x2010:
        view->ReloadBankLists();
        break;
      case 0x2011:
        view->Refresh(TRUE, TRUE);
        break;
      case 0x2021:
        view->Refresh(TRUE, FALSE);
        break;
      case 0x2100:
        if (v1.vt == VT_I2 && v1.iVal == 2 && view->m_prop.floatDisplay) view->Refresh(TRUE, FALSE);
        break;
      default:
        break;
    }
  }
  return S_OK;
}

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  AddinState& state = Addin();
  if (!state.Attach(app, cookie,
                    {{"PilotHubLib.RegisterCommand", pilothub::IID_IRegisterCommand, &state.registerCommand}}))
    return S_FALSE;
  if (!dbgwin::RegisterWindowCommands(app, cookie, first, 8260, 8261, 11011, kOpenCommand, 17376, kCategoryCommands))
    return S_FALSE;
  if (!dbgwin::MakeOfferedObject<CService>("Service", IID_IService, state.service) ||
      !dbgwin::MakeOfferedFontColor({"CpuStateView", 17376, &ColorItems(),
                                     [] {
                                       for (int n = 0; n < kWindowCount; ++n)
                                         if (CCpuStateView* view = ViewAt(n)) view->ApplyFontAndColours();
                                     }},
                                    state.fontColor) ||
      !dbgwin::MakeOfferedObject<CRegisterAuto>("Register", IID_IDispatch, state.registerAuto))
    return S_FALSE;
  state.KeepVersion();
  if (!state.FindCueService()) return S_FALSE;
  state.bars.fill(nullptr);
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  for (int n = 0; n < kWindowCount; ++n) DestroyRegisterWindow(n);
  dbgwin::ReleaseObjects(state.registerCommand, state.registerAuto);
  state.ReleaseCore();
  state.linkSuspended = false;
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kOpenCommand && Addin().service) Addin().service->OpenWindow(-1, -2);
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string& text) {
  if (id != kOpenCommand) return;
  int visible = 0, next = -1;
  for (int n = 0; n < kWindowCount; ++n)
    if (WindowVisible(n))
      ++visible;
    else if (next < 0)
      next = n;
  flags = visible > 1 ? 0 : zaddin::CMDUI_ENABLE;
  // The item names the window it opens.
  flags |= zaddin::CMDUI_TEXT;
  text = zaddin::NumberedWindowText(11011, flags & zaddin::CMDUI_ENABLE ? next : -1);
}

}  // namespace cpustateview
