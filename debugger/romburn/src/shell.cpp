// RomBurn's add-in shell: the connection with its command, menu and tool
// bar, the objects it offers, and the debugger events it follows.
#include <cstdint>

#include "addin/addin.h"
#include "addin/menupos.h"
#include "addin/scriptargs.h"
#include "oleaut/bstr.h"
#include "service.h"
#include "shell.h"

namespace romburn {

namespace {

bool Registered(HRESULT hr, const LONG* result) { return SUCCEEDED(hr) && *result; }

template <class Class, class Interface>
bool Make(const CLSID& clsid, zc::ComPtr<Interface>& out) {
  (void)clsid;
  Interface* made = nullptr;
  if (FAILED(Class::CreateComObject(nullptr, zc::IidOf<Interface>(), reinterpret_cast<void**>(&made))) || !made)
    return false;
  out.Attach(made);
  return true;
}

void ReleasePartners() {
  BurnState& s = Burn();
  s.service.Reset();
  s.flash.Reset();
  s.external.Reset();
  s.manager.Reset();
  s.memory.Reset();
  s.script.Reset();
  FreeDefinitions();
}

// The 32-bit value a VARIANT holds or refers to.
bool ValueOf(const VARIANT& v, LONG& value) {
  const VARIANT& held = zaddin::Deref(v);
  switch (held.vt) {
    case VT_I2:
      value = held.iVal;
      return true;
    case VT_UI2:
      value = held.uiVal;
      return true;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      value = held.lVal;
      return true;
    default:
      return false;
  }
}

}  // namespace

HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie) {
  ReleasePartners();
  LONG result = FALSE;
  LONG ids[] = {kFlashCommand};
  if (first) {
    const LONG module = static_cast<LONG>(static_cast<std::uint32_t>(zaddin::AddinResourceHandle()));
    if (!Registered(app->SetBitmapInfo(module, 8276, 8275, ids, 1, cookie, &result), &result)) return S_FALSE;
  }
  CComBSTR caption(Text(17626).c_str());
  if (!Registered(app->AddCommand(caption, kFlashCommand, TRUE, cookie, &result), &result)) return S_FALSE;
  const std::string menu = Text(17628);
  const LONG p = zaddin::MenuPositionAfter(app, menu, Text(17627), 7);
  CComBSTR menuName(menu.c_str());
  app->InsertMenu(menuName, p + 1, 0x800, 0, FALSE, cookie, &result);
  app->InsertMenu(menuName, p + 2, 0x400, kFlashCommand, TRUE, cookie, &result);
  if (!Registered(app->SetCommandCategory(menuName, ids, 1, cookie, &result), &result)) return S_FALSE;

  BurnState& s = Burn();
  if (!Make<CService>(CLSID_Service, s.service) || !Make<CFlashMemoryAuto>(CLSID_FlashMemoryAuto, s.flash) ||
      !Make<CExternalFlashMemoryAuto>(CLSID_ExternalFlashMemoryAuto, s.external))
    return S_FALSE;
  zaddin::OfferObject("Service", s.service.Get());
  zaddin::OfferObject("FlashMemory", s.flash.Get());
  zaddin::OfferObject("ExternalFlashMemory", s.external.Get());

  IDispatch* object = nullptr;
  CComBSTR managerName("PilotHubLib.Manager");
  if (FAILED(app->get_Object(managerName, &object)) || !object) return S_FALSE;
  const HRESULT managerHr =
      object->QueryInterface(pilothub::IID_IManager, reinterpret_cast<void**>(s.manager.GetAddressOf()));
  object->Release();
  if (FAILED(managerHr) || !s.manager ||
      FAILED(
          s.manager->QueryInterface(pilothub::IID_IMemoryCommand, reinterpret_cast<void**>(s.memory.GetAddressOf()))))
    return S_FALSE;
  object = nullptr;
  CComBSTR scriptName(cuehost::kServiceObjectName);
  if (SUCCEEDED(app->get_Object(scriptName, &object)) && object) {
    const HRESULT hr = object->QueryInterface(cuehost::IID_IService, reinterpret_cast<void**>(s.script.GetAddressOf()));
    object->Release();
    if (FAILED(hr)) return S_FALSE;
  }
  ClearFlags();
  return S_OK;
}

void DisconnectShell() { ReleasePartners(); }

namespace {

HRESULT CommandObject(BSTR bstrProgID, IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!bstrProgID) return S_FALSE;
  return zaddin::OfferedObject(bstrProgID, pVal);
}

void RunCommand(LONG id) {
  if (id == kFlashCommand) RunFlashDialog();
}

void CommandState(LONG id, LONG& flags, std::string&) {
  if (id != kFlashCommand) {
    flags = zaddin::CMDUI_ENABLE;
    return;
  }
  // The manager's IsStopped answers S_OK while the target runs.
  BurnState& s = Burn();
  flags = s.manager && s.manager->IsStopped() != S_OK ? zaddin::CMDUI_ENABLE : 0;
}

HRESULT CommandNotify(LONG id, const VARIANT& v1, const VARIANT&) {
  BurnState& s = Burn();
  LONG value = 0;
  switch (id) {
    case 0x2003:
      FreeDefinitions();
      break;
    case 0x2024:
      if (ValueOf(v1, value) && static_cast<SHORT>(value) == 0 && !s.scriptRunning) {
        if (s.dialogInitialising)
          s.ramNoticePending = true;
        else
          ShowRamDownloadNotice();
      }
      break;
    case 0x2026:
      if (ValueOf(v1, value) && value != 2) ShowKavelC1FlashNotice();
      break;
    case 0x2400:
      // The code comes by reference.
      if (v1.vt == (VT_BYREF | VT_VARIANT) && v1.pvarVal && ValueOf(*v1.pvarVal, value)) {
        if (value == 6) s.operationsSuspended = true;
        if (value == 7) s.operationsSuspended = false;
      }
      break;
    case 0x2750: {
      const VARIANT& held = zaddin::Deref(v1);
      s.lastFlashText = held.vt == VT_BSTR ? zo::AnsiFromBstr(held.bstrVal) : std::string();
      break;
    }
    case cuehost::kNotifyScriptStart:
      s.scriptRunning = true;
      break;
    case cuehost::kNotifyScriptEnd:
      s.scriptRunning = false;
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace

const zaddin::CommandHooks kCommandHooks = {CommandObject, CommandNotify, RunCommand, CommandState};

namespace {
const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(CLSID_Connect, "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(CLSID_Command, "Command").Threading("Both"),
    zc::ClassOf<CService>(CLSID_Service, "Service").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(CLSID_Version, "Version").Threading("Apartment"),
    zc::ClassOf<CFlashMemoryAuto>(CLSID_FlashMemoryAuto, "FlashMemoryAuto").Threading("Apartment"),
    zc::ClassOf<CExternalFlashMemoryAuto>(CLSID_ExternalFlashMemoryAuto, "ExternalFlashMemoryAuto")
        .Threading("Apartment"),
};
}  // namespace

BOOL RomBurnProcessAttach(HINSTANCE self) {
  zaddin::AddinProcessAttach(self);
  // The framework falls back to the module itself.
  return zaddin::AddinResourceHandle() != self ? TRUE : FALSE;
}

const zc::ServerInfo kRomBurnServer = zc::MakeServerInfo("RomBurn", LIBID_RomBurn, kClasses, "Flash memory add-in");

}  // namespace romburn
