// Every new break and event point enters the event list here: the kind is
// completed, names, addresses, resources and triggers are checked, the
// event is numbered, set on the target and kept as a copy of its own.
#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/iomf.h"
#include "ui/dlgids.h"
#include "ui/msgbox.h"
#include "win/handles.h"

namespace fxtrigger {

namespace {

constexpr LONG kPicSectionQuestion = 11460;

// A failed set on the target: a pass-count refusal as it is, any other
// code folded into the general refusal.
HRESULT SetFailure(HRESULT code) {
  if (code == kEventPassCountRefused) return code;
  return WithLowByte(kEventNotAllowed, code);
}

}  // namespace

BOOL CEventFunctionCommon::ConfirmBreakInPicSection(pilothub::IEventInfo* event) {
  zc::ComPtr<IDispatch> omf = HostObject("SymStore.Omf");
  if (!omf) return TRUE;
  zc::ComPtr<IDispatch> typed;
  if (FAILED(omf->QueryInterface(symstore::IID_IOmf, reinterpret_cast<void**>(&typed))) || !typed) return TRUE;
  const LONG address = Prop(event, &pilothub::IEventInfo::get_AddressSValue, LONG{0});
  if (zo::Invoke(typed.Get(), "IsPicSectionAddress", DISPATCH_METHOD, {CComVariant(address)}) != S_OK) return TRUE;
  const std::string question = ResourceString(kPicSectionQuestion);
  return MessageBoxA(nullptr, question.c_str(), nullptr, MB_YESNO | MB_ICONEXCLAMATION) == IDNO ? FALSE : TRUE;
}

HRESULT CEventFunctionCommon::RegisterNewEvent(IUnknown* object, BOOL resolve) {
  zc::ComPtr<pilothub::IEventInfo> event;
  if (!object || FAILED(object->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&event))) || !event)
    return E_INVALIDARG;
  const bool toBeSet = IsSet(event.Get());

  if (toBeSet) {
    zc::ComPtr<pilothub::IEventInfo> probe;
    HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, probe);
    if (FAILED(hr)) return hr;
    probe->CopyFrom(event.Get());
    CComVariant what(static_cast<IDispatch*>(probe.Get()));
    CComVariant reason;
    if (FAILED(IsEnableEventSetRun(what, &reason))) {
      if (!m_RunLocked) return kEventSetRunRefused;
      event->put_Active(0);
    }
  }

  if (!IsEventNameFree(NameOf(event.Get()), nullptr)) return kEventDuplicate;

  HRESULT hr = event->ResolveAddress(resolve ? 1 : 0);
  if (FAILED(hr)) {
    if (IsResourceErrorCode(hr)) return hr;
    zc::ComPtr<pilothub::IEventInfo> stored;
    hr = CreateDataObject(pilothub::CLSID_EventInfo, stored);
    if (FAILED(hr)) return hr;
    stored->CopyFrom(event.Get());
    stored->put_Enabled(0);
    const ULONG item = StoreEvent(stored.Get());
    if (!LoadPending()) NotifyEventChanged(0, item);
    return S_OK;
  }

  LONG kind = Prop(event.Get(), &pilothub::IEventInfo::get_Kind, LONG{-1});
  bool fromPriorityList = false;
  SHORT areaType = -1;
  if (kind == -1) {
    if (GroupOf(event.Get()) == 1) {
      if (IsPlainExecutionEvent(event.Get())) {
        kind = PreferredKindAt(Prop(event.Get(), &pilothub::IEventInfo::get_AddressSValue, LONG{0}), &areaType);
        fromPriorityList = true;
      } else {
        kind = kEvent;
      }
    } else {
      kind = HasNoSoftBreakResource() ? kHard : kSoft;
    }
  }
  event->put_EventType(kind);
  m_ShortageKind = -1;
  m_ShortageDetail = -1;

  CEventResourceManager& manager = *m_pResourceManager;
  int subKind = manager.GetEventSubKind(event.Get());
  if (toBeSet) {
    if (kind < kSoft || kind > kRSoft) return kEventNotAllowed;
    HRESULT fits = S_OK;
    if (manager.GetMax(kind, subKind) == 0) {
      fits = pilothub::kNoEventResource;
    } else if (!manager.IsFree(kind, subKind)) {
      m_ShortageKind = kind;
      m_ShortageDetail = subKind;
      fits = pilothub::kNoEventResource;
    }
    if (FAILED(fits)) {
      if (!fromPriorityList) return fits;
      const LONG next = NextUsableKind(areaType);
      if (next == -1) {
        m_ShortageKind = kind;
        return pilothub::kNoEventResource;
      }
      kind = next;
      event->put_EventType(kind);
      m_ShortageKind = -1;
      subKind = manager.GetEventSubKind(event.Get());
    }
  }

  hr = CheckDuplicateEvent(event.Get(), nullptr);
  if (FAILED(hr)) return hr;

  if (kind == kEvent) {
    if (!IsAndTriggerUsable(Prop(event.Get(), &pilothub::IEventInfo::get_Trigger, SHORT{-1}), 0))
      return kEventTriggerNotUsable;
    hr = CheckRestrictionOfChange(event.Get(), toBeSet, kEventNotAllowed);
    if (FAILED(hr)) return hr;
  }

  if (kind == kSoft && !LoadPending() && !ConfirmBreakInPicSection(event.Get())) return S_OK;
  if ((kind == kSoft || kind == kRSoft) && !CanSetSoftBreakAt(event.Get())) return kEventNotAllowed;

  const int index = NextFreeEventIndex(kind);
  event->put_EventIndex(static_cast<SHORT>(index));
  event->put_EventId(static_cast<SHORT>(manager.GetEventNumber(kind, index)));

  // The copy the list keeps exists before the event goes to the target, so
  // a set event always has its entry.
  zc::ComPtr<pilothub::IEventInfo> stored;
  hr = CreateDataObject(pilothub::CLSID_EventInfo, stored);
  if (FAILED(hr)) return hr;

  if (toBeSet) {
    ResetPendingRelease();
    hr = event->Register();
    KeepPendingRelease(event.Get(), 0);
    if (FAILED(hr)) return SetFailure(hr);
  }
  hr = stored->CopyFrom(event.Get());
  if (FAILED(hr)) {
    if (toBeSet) event->Unregister();
    return hr;
  }
  const ULONG item = StoreEvent(stored.Get());
  if (toBeSet) {
    manager.Use(kind, subKind);
    if (kind == kEvent && manager.SharesBreakEventPool()) ReregisterTargetBreak(7);
  }
  PlaceBreakMap(Prop(stored.Get(), &pilothub::IEventInfo::get_AddressSValue, LONG{0}), kind, 0);
  if (!LoadPending()) NotifyEventChanged(0, item);
  return S_OK;
}

HRESULT CEventFunctionCommon::AddEventInfo(ULONG info) {
  if (info == 0 || info == 0xFFFFFFFF) return E_INVALIDARG;
  auto* object = ObjectOfToken(info);
  if (!object) return E_INVALIDARG;
  return RegisterNewEvent(object, LoadRefreshing() ? TRUE : FALSE);
}

HRESULT CEventFunctionCommon::AddEventAtLine(BSTR file, LONG line, LONG kind, SHORT resolve) {
  if (!file || SysStringLen(file) == 0) return E_INVALIDARG;
  zc::ComPtr<pilothub::IEventInfo> event;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, event);
  if (FAILED(hr)) return hr;
  event->SetDefault();
  event->put_AddressType(2);
  event->put_Kind(kind);
  event->put_SourceFile(file);
  event->put_LineS(line);
  event->put_AddressCondition(1);
  event->put_Trigger(0);
  return RegisterNewEvent(event.Get(), resolve != 0);
}

HRESULT CEventFunctionCommon::AddEventAtLines(BSTR file, LONG firstLine, LONG lastLine, SHORT trigger, SHORT resolve) {
  if (!file || SysStringLen(file) == 0) return E_INVALIDARG;
  if (firstLine != lastLine && !HasRangeCompare()) return kEventNotAllowed;
  zc::ComPtr<pilothub::IEventInfo> event;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, event);
  if (FAILED(hr)) return hr;
  event->SetDefault();
  event->put_AddressType(2);
  event->put_Kind(kEvent);
  event->put_SourceFile(file);
  event->put_LineS(firstLine);
  event->put_LineE(lastLine);
  event->put_AddressCondition(firstLine == lastLine ? 1 : 5);
  event->put_Trigger(trigger);
  return RegisterNewEvent(event.Get(), resolve != 0);
}

}  // namespace fxtrigger
