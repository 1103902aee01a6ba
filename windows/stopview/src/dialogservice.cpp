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
#include "pilothub/results.h"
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
  if (!events || !ReadHandles(*events, members)) return pilothub::kNotCarriedOut;
  RunAndOrFlow(nullptr, handle, members, trigger, breakMode != 0, type == 0);
  return S_OK;
}

HRESULT CEventDialogService::OpenSeqSetDialog(ULONG handle, VARIANT* events, VARIANT* clearEvents, SHORT trigger,
                                              SHORT openClear, SHORT breakMode) {
  HandleList members, clear;
  if (!events || !ReadHandles(*events, members)) return pilothub::kNotCarriedOut;
  if (clearEvents && !ReadHandles(*clearEvents, clear)) clear.clear();
  std::string name;
  if (handle != 0 && Events()) {
    BSTR text = nullptr;
    Events()->GetConnectionName(handle, &text);
    name = zo::AnsiFromBstr(text);
    SysFreeString(text);
  }
  RunSequenceFlow(nullptr, handle, members, clear, trigger, openClear != 0, breakMode != 0, name);
  return S_OK;
}

HRESULT CEventDialogService::OpenTriggerSetDialog(VARIANT* trigger) {
  if (!trigger) return E_POINTER;
  bool breakMode = false;
  int timerAction = 0, externalAction = 0;
  if (trigger->vt == VT_I2) {
    switch (trigger->iVal) {
      case 4:
      case 5:
      case 6:
        timerAction = trigger->iVal == 6 ? 3 : trigger->iVal - 3;
        break;
      case 7:
      case 8:
        externalAction = trigger->iVal - 6;
        break;
      case 9:
        externalAction = 4;
        break;
      case 31:
        externalAction = 3;
        break;
      default:
        break;
    }
    if (timerAction && ActionTriggerNames(true, timerAction).size() < 2) return S_OK;
    if (externalAction && ActionTriggerNames(false, externalAction).size() < 2) return S_OK;
  } else {
    breakMode = (EventCapability("Connect") & 0x10) != 0;
  }
  VariantClear(trigger);
  trigger->vt = VT_UI4;
  trigger->ulVal = 0xFFFFFFFFu;
  CEventTriggerSet dialog;
  dialog.m_breakMode = breakMode;
  dialog.m_timerAction = timerAction;
  dialog.m_externalAction = externalAction;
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
