#include "addin.h"

#include <strings.h>

#include <algorithm>

#include "cuehost/service.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/errors.h"
#include "dbgwin/notifyargs.h"
#include "dbgwin/output.h"
#include "dbgwin/profile.h"
#include "dbgwin/scriptargs.h"
#include "dialogs.h"
#include "mfc/app.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "win/registry.h"
#include "window.h"

namespace calibview {

namespace {

constexpr UINT kSmallBitmap = 8271, kLargeBitmap = 8272;
constexpr const char* kHistoryKey = "Software\\Vantori\\Dararezidiziz\\Zelt\\CalibView\\History";

std::string DmaDisableText() {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  zc::ComPtr<pilothub::ITargetCommand> target;
  if (!manager ||
      FAILED(manager->QueryInterface(pilothub::IID_ITargetCommand, reinterpret_cast<void**>(target.GetAddressOf()))) ||
      !target)
    return std::string();
  BSTR key = zo::BstrFromAnsi("dmadisable");
  BSTR value = nullptr;
  std::string out;
  if (SUCCEEDED(target->GetTargetProgramDefineValue(key, &value)) && value) out = zo::AnsiFromBstr(value);
  SysFreeString(key);
  SysFreeString(value);
  return out;
}

HWND MessageOwner() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : HWND();
}

}  // namespace

AddinState& Addin() {
  static AddinState state;
  return state;
}

zc::ComPtr<pilothub::IManager> Manager() { return dbgwin::ManagerOf(Addin().tuning); }

std::string FormattedAddress(LONG address) {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  BSTR text = nullptr;
  std::string out;
  if (manager && SUCCEEDED(manager->FormatAddress(address, &text)) && text) out = zo::AnsiFromBstr(text);
  SysFreeString(text);
  if (out.empty()) {
    char fallback[16];
    std::snprintf(fallback, sizeof fallback, "0x%08lX", static_cast<unsigned long>(static_cast<ULONG>(address)));
    out = fallback;
  }
  return out;
}

// --- messages ---

std::string BuildTuningMessage(LONG error, const MessageContext& context) {
  const UINT id = MessageStringOf(error);
  if (!id) return std::string();
  const std::string text = zaddin::LoadAddinString(id);
  std::string replacement = context.text;
  if (context.setting) replacement = SettingReplacement(text, FieldsOf(context.setting), &DmaDisableText);
  return ComposeMessage(text, replacement);
}

void ShowTuningError(LONG error, const MessageContext& context) {
  const std::string message = BuildTuningMessage(error, context);
  if (error == 268) {
    if (Addin().addressErrorDialog) {
      CTuningAddressErrorDialog dialog(Window::View());
      dialog.m_message = message;
      if (dialog.DoModal() == IDOK && dialog.m_noMore) Addin().addressErrorDialog = false;
    }
    if (zc::ComPtr<pilothub::IManager> manager = Manager()) {
      BSTR text = zo::BstrFromAnsi(message.c_str());
      manager->ShowErrorMessage(static_cast<LONG>(0x211AA08Cu), text);
      SysFreeString(text);
    }
    return;
  }
  ::MessageBoxA(MessageOwner(), message.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

void ShowComFailure(HRESULT hr) {
  const ULONG code = static_cast<ULONG>(hr);
  if (FAILED(hr) && ((code >> 16) & 0x7F) == 4 && ((code >> 8) & 0xFF) > 1) {
    dbgwin::ReportServerError(Manager().Get(), hr, 0xE11A0000u, "");
    return;
  }
  dbgwin::ShowSystemError(hr);
}

HRESULT ScriptError(std::uint32_t code, const std::string& text) {
  return dbgwin::ScriptFailure(Addin().cueService, CLSID_Tunings, "Tunings", code, text);
}

HRESULT ScriptCollectionError(LONG error, const MessageContext& context) {
  return ScriptError(CollectionErrorCode(error), BuildTuningMessage(error, context));
}

HRESULT ScriptItemError(LONG error, const MessageContext& context) {
  return ScriptError(ItemErrorCode(error), BuildTuningMessage(error, context));
}

HRESULT ScriptOwnError(int entry) {
  return ScriptError(OwnErrorCode(entry), zaddin::LoadAddinString(OwnErrorString(entry)));
}

bool ScriptNumber(const VARIANT& value, LONG& number) {
  zc::ComPtr<IDispatch> cue;
  if (Addin().cueService)
    Addin().cueService->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(cue.GetAddressOf()));
  if (!cue) return false;
  // The host answers 0 for a number it could make of the value.
  return zo::Invoke(cue.Get(), "PutScriptValue", DISPATCH_METHOD, {value, zo::ByRef(&number)}) == S_OK;
}

// --- the address history ---

void LoadAddressHistory() {
  AddinState& state = Addin();
  state.addressHistory.clear();
  state.historyCapacity = 15;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kHistoryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD capacity = 15, size = sizeof capacity, type = 0;
  if (RegQueryValueExA(key, "MaxHistory", nullptr, &type, reinterpret_cast<BYTE*>(&capacity), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    capacity = 15;
  const LONG signedCapacity = static_cast<LONG>(capacity);
  state.historyCapacity = signedCapacity > 0 ? static_cast<std::size_t>(signedCapacity) : 0;
  for (std::size_t i = 0; i < state.historyCapacity; ++i) {
    char name[32], value[261] = {};
    std::snprintf(name, sizeof name, "History%d", static_cast<int>(i));
    DWORD length = 260;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &length) != ERROR_SUCCESS ||
        type != REG_SZ)
      break;
    value[std::min<DWORD>(length, 260)] = '\0';
    if (!value[0]) break;
    state.addressHistory.emplace_back(value);
  }
  RegCloseKey(key);
}

void AddAddressHistory(const std::string& address) {
  AddinState& state = Addin();
  if (address.empty()) return;
  PushHistory(state.addressHistory, address, state.historyCapacity);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kHistoryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  const DWORD capacity = static_cast<DWORD>(state.historyCapacity);
  RegSetValueExA(key, "MaxHistory", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&capacity), sizeof capacity);
  for (std::size_t i = 0; i < state.addressHistory.size() && !state.addressHistory[i].empty(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "History%d", static_cast<int>(i));
    const std::string& v = state.addressHistory[i];
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), static_cast<DWORD>(v.size() + 1));
  }
  RegCloseKey(key);
}

// --- notifications ---

HRESULT HandleNotify(LONG id, const VARIANT& v1, const VARIANT& v2) {
  AddinState& state = Addin();
  switch (id) {
    case 0x200D:
      Window::KeepOpen(Manager().Get(), {"Tuning"}, dbgwin::NotifyFlag(v1),
                       [](CCalibView& view) { view.SaveWindowState(); });
      break;
    case 0x2060: {
      LONG number = 0;
      dbgwin::ReferredLong(v1, number);
      const VARIANT* second = &dbgwin::Referred(v2);
      if (number == 512) {
        SHORT scriptState = 0;
        zc::ComPtr<IDispatch> cue;
        if (state.cueService)
          state.cueService->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(cue.GetAddressOf()));
        CComVariant running;
        if (cue && SUCCEEDED(zo::Invoke(cue.Get(), "ScriptState", DISPATCH_PROPERTYGET, {}, &running)) &&
            SUCCEEDED(running.ChangeType(VT_I2)))
          scriptState = running.iVal;
        VARIANT_BOOL go = VARIANT_TRUE;
        if (scriptState == 0)
          go = ::MessageBoxA(MessageOwner(), zaddin::LoadAddinString(17601).c_str(), nullptr, MB_OKCANCEL) == IDOK
                   ? VARIANT_TRUE
                   : VARIANT_FALSE;
        if (v2.vt == (VT_BYREF | VT_BOOL) && v2.pboolVal)
          *v2.pboolVal = go;
        else if (v2.vt == (VT_BYREF | VT_VARIANT) && v2.pvarVal && v2.pvarVal->vt == (VT_BYREF | VT_BOOL) &&
                 v2.pvarVal->pboolVal)
          *v2.pvarVal->pboolVal = go;
        break;
      }
      if (IsTuningError(number)) {
        Setting setting = second->vt == VT_DISPATCH ? SettingOf(second->pdispVal) : Setting();
        ShowTuningError(number, setting ? MessageContext::Of(setting.Get()) : MessageContext());
        break;
      }
      if (CCalibView* view = Window::View()) {
        if (number == 1 && second->vt == VT_DISPATCH) view->DropEditorOf(second->pdispVal);
        view->Refresh();
      }
      break;
    }
    case 0x2071:
      state.addressErrorDialog = true;
      break;
    case 0x2400:
      if (const auto down = dbgwin::LinkSuspended(v1)) state.busy = *down;
      break;
    default:
      break;
  }
  return S_OK;
}

// --- CConnect ---

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  AddinState& state = Addin();
  if (!state.Attach(app, cookie, {{"PilotHubLib.TuningCommand", pilothub::IID_ITuningCommand, &state.tuning}}))
    return S_FALSE;
  if (!dbgwin::RegisterWindowCommands(
          app, cookie, first, kSmallBitmap, kLargeBitmap, 17563, kWindowCommand, 17561,
          {{39552, 17562}, {39553, 17564}, {39554, 17565}, {39555, 17566}, {39556, 17567}, {39557, 17568}})) {
    dbgwin::ReleaseObject(state.tuning);
    return S_FALSE;
  }
  if (!state.OfferWindowObjects<CService>(
          CalibFontSettings(),
          [&] { return dbgwin::MakeOfferedObject<CTuningAuto>("Tunings", IID_ITunings, state.tunings); }) ||
      !state.FindCueService())
    return S_FALSE;
  return S_OK;
}

void DisconnectShell() {
  AddinState& state = Addin();
  Window::Disconnect(state.tuning, state.tunings);
  state.busy = false;
  state.addressErrorDialog = true;
}

// --- CCommand ---

void CCommand::Command(LONG id) {
  if (id == kWindowCommand) Window::Toggle();
}

void CCommand::CommandUI(LONG id, LONG& flags, std::string&) {
  flags = id == kWindowCommand ? Window::CommandFlags() : 0;
}

// --- CService ---

HRESULT CService::EnableEntryByPilotAgent(IDispatch* item, VARIANT_BOOL* enable) {
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (enable) *enable = VARIANT_FALSE;
  if (!object) return E_NOINTERFACE;
  if (!enable) return E_POINTER;
  *enable = dbgwin::Vb(dbgwin::ItemSpansRange(object.Get()));
  return S_OK;
}

HRESULT CService::EntryByPilotAgent(IDispatch* item) {
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (!object) return E_NOINTERFACE;
  // Debug items reach the tuning window by drag and drop only.
  return E_FAIL;
}

// --- tables ---

ZO_LIST_DISPATCH_TABLE(IService, ZELT_CALIBVIEW_SERVICE_MEMBERS)
ZO_LIST_DISPATCH_TABLE(ITunings, ZELT_CALIBVIEW_TUNINGS_MEMBERS)
ZO_LIST_DISPATCH_TABLE(ITuning, ZELT_CALIBVIEW_TUNING_MEMBERS)

zaddin::FontColorConfig CalibFontSettings() { return Window::FontSettings("CalibView", 17561); }

const zc::ServerInfo kCalibViewServer = dbgwin::WindowServer<CConnect, CCommand, CService, &CalibFontSettings>(
    "CalibView", LIBID_CalibView, {CLSID_Connect, CLSID_Command, CLSID_Service, CLSID_Version, CLSID_FontColor},
    {zc::ClassOf<CTuningAuto>(CLSID_Tunings, "Tunings").Threading("Both"),
     zc::ClassOf<CTuningItemAuto>(CLSID_Tuning, "Tuning").Threading("Both")});

}  // namespace calibview
