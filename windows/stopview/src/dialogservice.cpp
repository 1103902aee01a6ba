// The event dialog service (StopView.EventDialogService): the entry of a
// registered or new event and the combination dialogs other windows open.
#include "addin.h"
#include "com/objbase.h"
#include "dbgfunc/eventinfo.h"
#include "eventdlg.h"
#include "events.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "options.h"
#include <cctype>

namespace stopview {

HRESULT CEventDialogService::OpenEntryDialog(ULONG handle, SHORT breakMode) {
  zc::ComPtr<pilothub::IEventInfo> info;
  if (handle != 0) {
    zc::ComPtr<IUnknown> copy;
    HRESULT hr = Events() ? Events()->CopyItem(handle, copy.GetAddressOf()) : E_FAIL;
    if (FAILED(hr)) return hr;
    if (!copy) return E_FAIL;
    hr = copy->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(info.GetAddressOf()));
    if (FAILED(hr)) return hr;
    SHORT trigger = 0;
    info->get_Trigger(&trigger);
    if (breakMode != 0 && trigger != 0) return E_FAIL;
  } else {
    const HRESULT hr = CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_INPROC_SERVER,
                                        pilothub::IID_IEventInfo, reinterpret_cast<void**>(info.GetAddressOf()));
    if (FAILED(hr)) return hr;
    info->put_AddressType(-1);
  }
  return OpenEventDetailDialog(handle, info.Get(), breakMode);
}

HRESULT CEventDialogService::OpenAndOrSetDialog(ULONG handle, VARIANT* events, SHORT trigger, SHORT type,
                                                SHORT breakMode) {
  HandleList members;
  if (!events || !ReadHandles(*events, members)) return static_cast<HRESULT>(0x8004FF00);
  RunAndOrFlow(nullptr, handle, members, trigger, breakMode != 0, type == 0);
  return S_OK;
}

HRESULT CEventDialogService::OpenSeqSetDialog(ULONG handle, VARIANT* events, VARIANT* clearEvents, SHORT trigger,
                                              SHORT openClear, SHORT breakMode) {
  HandleList members, clear;
  if (!events || !ReadHandles(*events, members)) return static_cast<HRESULT>(0x8004FF00);
  if (clearEvents && !ReadHandles(*clearEvents, clear)) clear.clear();
  std::string name;
  if (handle != 0 && Events()) {
    BSTR text = nullptr;
    Events()->GetConnectionName(handle, &text);
    name = text ? zo::AnsiFromBstr(text) : std::string();
    SysFreeString(text);
  }
  RunSequenceFlow(nullptr, handle, members, clear, trigger, openClear != 0, breakMode != 0, name);
  return S_OK;
}

namespace {

// The trigger names of an action: in section "DefaultTrigger", with the
// group and action words ("timer" actions without "tag").
std::vector<std::string> ActionTriggers(bool timer, const char* action) {
  std::vector<std::string> found;
  if (!Events() || !Manager()) return found;
  SAFEARRAY* array = nullptr;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_ARRAY | VT_BSTR;
  v.pparray = &array;
  if (FAILED(Events()->GetTriggerNameList(v)) || !array) return found;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(array, 1, &low);
  SafeArrayGetUBound(array, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    BSTR name = nullptr;
    SafeArrayGetElement(array, &i, &name);
    std::string text = name ? zo::AnsiFromBstr(name) : std::string();
    SysFreeString(name);
    LONG id = -2;
    CComBSTR section("DefaultTrigger"), key(text.c_str());
    Manager()->GetConfigInt(section, key, -2, &id);
    if (id == -2) continue;
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text.find(timer ? "timer" : "ext") == std::string::npos || text.find(action) == std::string::npos) continue;
    if (timer && text.find("tag") != std::string::npos) continue;
    found.push_back(text);
  }
  SafeArrayDestroy(array);
  return found;
}

}  // namespace

HRESULT CEventDialogService::OpenTriggerSetDialog(VARIANT* trigger) {
  if (!trigger) return E_POINTER;
  bool breakMode = false;
  if (trigger->vt == VT_I2) {
    const SHORT v = trigger->iVal;
    const bool timer = v >= 4 && v <= 6;
    const bool external = (v >= 7 && v <= 9) || v == 31;
    if (timer || external) {
      const char* action = (v == 4 || v == 7) ? "on" : (v == 5 || v == 8) ? "off" : v == 31 ? "pulse" : "assert";
      const std::size_t candidates = ActionTriggers(timer, action).size();
      if (candidates < 2) return S_OK;
    }
  } else {
    breakMode = (EventCapability("Connect") & 0x10) != 0;
  }
  VariantClear(trigger);
  trigger->vt = VT_UI4;
  trigger->ulVal = 0xFFFFFFFFu;
  CEventCommonDlg dialog(9144, breakMode);
  if (RunModal(dialog) != IDOK) return S_FALSE;
  trigger->ulVal = static_cast<ULONG>(static_cast<LONG>(dialog.m_chosenTrigger));
  return S_OK;
}

HRESULT CEventDialogService::OpenEventDetailDialog(ULONG handle, IUnknown* info, SHORT breakMode) {
  zc::ComPtr<pilothub::IEventInfo> event;
  if (!info || FAILED(info->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(event.GetAddressOf()))))
    return E_NOINTERFACE;
  SHORT type = -1;
  event->get_AddressType(&type);
  return RunEventDialogFor(type, handle, event.Get(), breakMode != 0, nullptr) == IDCANCEL ? S_FALSE : S_OK;
}

}  // namespace stopview
