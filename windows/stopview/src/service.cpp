// The window service (StopView.Service): the breakpoint dialog, the
// release and warning dialogs, the entry of a shared debug item as a
// breakpoint or event, and the two break options.
#include <functional>

#include "addin.h"
#include "breakpointdlg.h"
#include "com/objbase.h"
#include "dbgfunc/eventinfo.h"
#include "dbgwin/debugobject.h"
#include "events.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "options.h"
#include "pilothub/results.h"
#include "triggerview/service.h"
#include "ui/input.h"
#include "win/handles.h"

namespace stopview {

namespace {

LONG Prop(IDispatch* item, const char* name) { return dbgwin::ItemInt(item, name); }

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The event kind the keys held at the call choose; 255 the server's own.
LONG KindFromKeys() {
  const bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
  if (shift && ctrl) return 1;
  if (shift) return TargetStopped() ? 0 : 3;
  if (ctrl) {
    SHORT word0 = 0, item1 = 0;
    if (Manager()) {
      Manager()->GetTargetInfoWord0(&word0);
      Manager()->GetTargetInfoItem1(&item1);
    }
    if (word0 == 1 && static_cast<unsigned short>(item1) == 4096) return 255;
    return 2;
  }
  return 255;
}

// A debug item for a variable or trace data: an event object made by the
// event window, opened in the variable entry dialog (flag 1) or the event
// setting dialog (flag 0) in break mode.
HRESULT EnterVariableItem(IDispatch* item, bool variableDialog) {
  zc::ComPtr<triggerview::IService> events;
  if (!dbgwin::LookupObject(Addin().app, triggerview::kServiceObjectName, triggerview::IID_IService,
                            reinterpret_cast<void**>(events.GetAddressOf())))
    return E_NOINTERFACE;
  zc::ComPtr<IDispatch> made;
  const HRESULT hr = events->CreateEventByPilotAgent(item, made.GetAddressOf());
  if (FAILED(hr)) return hr;
  zc::ComPtr<pilothub::IEventInfo> info;
  if (!made || FAILED(made->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(info.GetAddressOf()))))
    return E_NOINTERFACE;
  info->put_Trigger(0);
  if (variableDialog) info->put_AddressType(0);
  if (Addin().eventDialog) Addin().eventDialog->OpenEventDetailDialog(0, info.Get(), 1);
  return S_OK;
}

// A function item: a new event at the function's address.
HRESULT AddFunctionEvent(IDispatch* item, LONG kind) {
  std::string text = dbgwin::ItemText(item, "ModuleName");
  const std::string function = dbgwin::ItemText(item, "FunctionName");
  text = text.empty() ? function : text + ":" + function;
  const LONG address = Prop(item, "Address");
  zc::ComPtr<pilothub::IEventInfo> info;
  HRESULT hr = CoCreateInstance(pilothub::CLSID_EventInfo, nullptr, CLSCTX_INPROC_SERVER, pilothub::IID_IEventInfo,
                                reinterpret_cast<void**>(info.GetAddressOf()));
  if (FAILED(hr) || !info) return FAILED(hr) ? hr : E_FAIL;
  info->SetDefault();
  info->put_Kind(kind);
  info->put_Trigger(0);
  CComBSTR start(text.c_str());
  info->put_AddressS(start);
  info->put_AddressSValue(address);
  info->put_AddressCondition(1);
  const std::uint32_t token = zw::TokenFromPointer(static_cast<IUnknown*>(info.Get()));
  hr = Events()->AddEventInfo(token);
  zw::ReleasePointerToken(token);
  return hr;
}

}  // namespace

HRESULT CService::OpenWindow() {
  CBreakPointDlg dialog(nullptr);
  RunModal(dialog);
  return S_OK;
}

HRESULT CService::CloseWindow() { return S_OK; }

HRESULT CService::OpenBreakReleaseDialog(VARIANT* result) {
  if (!result) return E_POINTER;
  VariantClear(result);
  result->vt = VT_UI4;
  result->ulVal = 0;
  if (Events() && Events()->IsNoShortagePending() == S_OK && RunEventRelease(nullptr, {}, 2) == IDOK) result->ulVal = 1;
  return S_OK;
}

HRESULT CService::EnableEntryByPilotAgent(IDispatch* item, VARIANT_BOOL* enable) {
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (!object) {
    if (enable) *enable = VARIANT_FALSE;
    return E_NOINTERFACE;
  }
  if (!enable) return E_POINTER;
  *enable = VARIANT_FALSE;
  if (!TargetStopped() && !IsEnableEventSetRun()) return S_OK;
  const LONG attribute = Prop(object.Get(), "Attribute");
  const LONG overload = Prop(object.Get(), "OverloadFunction");
  if (attribute != 2 && overload != -1 && Prop(object.Get(), "Address") == -1) return S_OK;
  if (const LONG trace = Prop(object.Get(), "TraceData"); trace != 0) {
    *enable = VARIANT_TRUE;
    return S_OK;
  }
  bool answer = overload == -1 || Prop(object.Get(), "DataOk") != 0;
  if (answer && EventCapability("AddressCompare") <= 2) {
    if (attribute > 3) answer = Prop(object.Get(), "Address") == Prop(object.Get(), "EndAddress");
    if (attribute == 2) answer = Prop(object.Get(), "SourceLineNumber") == Prop(object.Get(), "EndSourceLineNumber");
  }
  *enable = answer ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CService::EntryByPilotAgent(IDispatch* item) {
  zc::ComPtr<IDispatch> object = dbgwin::DebuggerObjectOf(item);
  if (!object || !Events()) return E_NOINTERFACE;
  const LONG watch = Prop(object.Get(), "WatchData");
  if (Prop(object.Get(), "TraceData") != 0 || watch != 0) return EnterVariableItem(object.Get(), watch != 0);
  const LONG kind = KindFromKeys();
  if (kind != 255 && Events()->IsKindUnusable(kind) != S_OK) return pilothub::kRequestRefused;
  if (Prop(object.Get(), "OverloadFunction") == -1 && dbgwin::CallItem(object.Get(), "ShowFunctionDialog", {}) != S_OK)
    return S_OK;
  const LONG attribute = Prop(object.Get(), "Attribute");
  if (attribute == 0) return EnterVariableItem(object.Get(), true);
  if (attribute == 3) return EnterVariableItem(object.Get(), false);
  const std::function<HRESULT()> enter = [&]() -> HRESULT {
    switch (attribute) {
      case 1:
        return AddFunctionEvent(object.Get(), kind);
      case 2: {
        CComBSTR file(dbgwin::ItemText(object.Get(), "SourceFile").c_str());
        const LONG first = Prop(object.Get(), "SourceLineNumber");
        const LONG last = Prop(object.Get(), "EndSourceLineNumber");
        const auto slip = static_cast<SHORT>(Prop(object.Get(), "SlipLineNumber"));
        if (first == last) return Events()->AddEventAtLine(file, first, kind, slip);
        return Events()->AddEventAtLines(file, first, last, 0, slip);
      }
      default: {
        const LONG start = Prop(object.Get(), "Address");
        const LONG end = Prop(object.Get(), "EndAddress");
        if (EventCapability("AddressCompare") > 2 && end != start) return Events()->AddEventPointAtRange(start, end, 0);
        return Events()->AddBreakAtAddress(start, kind);
      }
    }
  };
  for (;;) {
    const HRESULT hr = enter();
    if (hr == pilothub::kNoEventResource) {
      CComVariant freed;
      OpenBreakReleaseDialog(&freed);
      if (freed.vt == VT_UI4 && freed.ulVal != 0) continue;
      return S_FALSE;
    }
    if (FAILED(hr)) {
      ReportFailure(hr);
      return S_FALSE;
    }
    return hr;
  }
}

HRESULT CService::OpenEntryDialog(LONG handle) {
  return Addin().eventDialog ? Addin().eventDialog->OpenEntryDialog(static_cast<ULONG>(handle), -1) : E_FAIL;
}

HRESULT CService::OpenAndOrSetDialog(LONG handle, VARIANT* events, SHORT trigger, SHORT type) {
  return Addin().eventDialog
             ? Addin().eventDialog->OpenAndOrSetDialog(static_cast<ULONG>(handle), events, trigger, type, -1)
             : E_FAIL;
}

HRESULT CService::OpenSeqSetDialog(LONG handle, VARIANT* events, VARIANT* clearEvents, SHORT trigger, SHORT openClear) {
  return Addin().eventDialog ? Addin().eventDialog->OpenSeqSetDialog(static_cast<ULONG>(handle), events, clearEvents,
                                                                     trigger, openClear, -1)
                             : E_FAIL;
}

HRESULT CService::OpenBreakWarningDialog(SHORT type, VARIANT* events, VARIANT* result) {
  if (result) {
    VariantClear(result);
    result->vt = VT_UI4;
    result->ulVal = 0;
  }
  // Only handles: one (VT_UI4) or an array of them, also by reference.
  HandleList handles;
  if (!events || !ReadHandles(*events, handles)) return pilothub::kNotCarriedOut;
  if (handles.empty()) return S_FALSE;
  const bool confirmed = ConfirmEventChange(handles, type);
  if (result && confirmed) result->ulVal = 1;
  return S_OK;
}

HRESULT CService::OpenBreakMapWarningDialog() {
  if (Events() && Events()->IsBreakMapComplete() == 0) ShowBreakWarning(11156);
  return S_OK;
}

HRESULT CService::put_BreakServerOptionA(VARIANT_BOOL on) {
  if (!Events() || Events()->IsNextBreakKindScarce() != 0) return S_OK;
  return Events()->ReserveNextBreak(on != VARIANT_FALSE ? 1 : 0);
}

HRESULT CService::get_BreakServerOptionA(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  LONG kind = 0;
  const bool set = Events() && Events()->IsNextBreakKindScarce() == 0 &&
                   SUCCEEDED(Events()->IsNextBreakReserved(&kind)) && kind != 0;
  *on = set ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CService::put_BreakServerOptionB(VARIANT_BOOL on) {
  return Events() ? Events()->SetResourceShortageAction(on == VARIANT_FALSE ? 1 : 0) : E_FAIL;
}

HRESULT CService::get_BreakServerOptionB(VARIANT_BOOL* on) {
  if (!on) return E_POINTER;
  LONG action = 1;
  if (Events()) Events()->GetResourceShortageAction(&action);
  *on = action == 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace stopview
