// The event dialog service (StopView.EventDialogService): the entry of a
// registered or new event and the combination dialogs other windows open.
#include "addin.h"
#include "com/objbase.h"
#include "dbgfunc/eventinfo.h"
#include "events.h"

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

HRESULT CEventDialogService::OpenAndOrSetDialog(ULONG, VARIANT* events, SHORT, SHORT, SHORT) {
  HandleList members;
  if (!events || !ReadHandles(*events, members)) return static_cast<HRESULT>(0x8004FF00);
  // The AND/OR dialog is not part of this build.
  return E_NOTIMPL;
}

HRESULT CEventDialogService::OpenSeqSetDialog(ULONG, VARIANT* events, VARIANT*, SHORT, SHORT, SHORT) {
  HandleList members;
  if (!events || !ReadHandles(*events, members)) return static_cast<HRESULT>(0x8004FF00);
  // The sequence dialog is not part of this build.
  return E_NOTIMPL;
}

// The trigger-action and entry dialogs are not part of this build.
HRESULT CEventDialogService::OpenTriggerSetDialog(VARIANT*) { return E_NOTIMPL; }
HRESULT CEventDialogService::OpenEventDetailDialog(ULONG, IUnknown* info, SHORT) {
  zc::ComPtr<pilothub::IEventInfo> event;
  if (!info || FAILED(info->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(event.GetAddressOf()))))
    return E_NOINTERFACE;
  return E_NOTIMPL;
}

}  // namespace stopview
