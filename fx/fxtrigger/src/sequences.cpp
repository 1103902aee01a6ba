// Sequence clears: clearing events that restart one or more sequences,
// made for existing sequences or with a new or changed sequence.
#include <algorithm>

#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "oleaut/safearray.h"

namespace fxtrigger {

HRESULT CEventFunctionCommon::JoinClearingEvent(pilothub::IEventInfo* event, BOOL toBeSet) {
  CEventResourceManager& manager = *m_pResourceManager;
  if (!toBeSet) {
    if (!IsSet(event)) return S_OK;
    const HRESULT hr = event->put_Enabled(0);
    if (FAILED(hr)) return hr;
    ReleaseResourceOfKind(kEvent, manager.GetEventSubKind(event));
    return S_OK;
  }
  if (IsSet(event)) {
    manager.UseForConnectedEvent(event);
    event->ClearTrigger();
    event->put_Trigger(-1);
    return S_OK;
  }
  const int subKind = manager.GetClearEventSubKind(event);
  if (!manager.IsFree(kEvent, subKind)) {
    m_ShortageKind = kEvent;
    return kEventNoResource;
  }
  event->put_Trigger(-1);
  const HRESULT hr = event->put_Enabled(1);
  if (FAILED(hr)) return WithLowByte(kEventNotAllowed, hr);
  manager.Use(kEvent, subKind);
  return S_OK;
}

HRESULT CEventFunctionCommon::StoreNewSeqClear(const std::vector<ULONG>& clearing,
                                               const std::vector<IUnknown*>& sequences, LONG registered) {
  // Without clearing events nothing clears the sequences: no object is made
  // (an empty one would outlive its removal in the sequences it names).
  if (clearing.empty()) return S_OK;
  zc::ComPtr<pilothub::ISeqClearInfo> seqClear;
  HRESULT hr = CreateDataObject(pilothub::CLSID_SeqClearInfo, seqClear);
  if (FAILED(hr)) return hr;
  std::vector<IUnknown*> events;
  for (ULONG item : clearing) events.push_back(FindEvent(item));
  MemberArray eventList(events), sequenceList(sequences);
  hr = seqClear->SetEventLists(eventList.value, sequenceList.value, static_cast<SHORT>(m_SeqClears.Size()), registered);
  if (FAILED(hr)) return hr;
  for (IUnknown* event : events) static_cast<pilothub::IEventInfo*>(event)->put_Connection(seqClear.Get());
  for (IUnknown* sequence : sequences) {
    zc::ComPtr<pilothub::IEventConnectInfo> typed;
    if (SUCCEEDED(sequence->QueryInterface(pilothub::IID_IEventConnectInfo, reinterpret_cast<void**>(&typed))))
      typed->put_SeqClearInfo(seqClear.Get());
  }
  StoreSeqClear(seqClear.Get());
  return S_OK;
}

HRESULT CEventFunctionCommon::CreateSequenceClear(VARIANT eventsList, VARIANT sequencesList) {
  if (TargetRunning() && m_RegisterOnAdd) return kEventSetRunRefused;
  std::vector<ULONG> clearing, sequences;
  HRESULT hr = ReadItemList(eventsList, clearing, false, E_INVALIDARG, S_OK);
  if (FAILED(hr)) return hr;
  hr = ReadItemList(sequencesList, sequences, false, E_INVALIDARG, S_OK);
  if (FAILED(hr)) return hr;
  if (clearing.empty() || sequences.empty()) return E_INVALIDARG;
  const bool notify = !LoadPending();
  for (ULONG item : clearing) {
    pilothub::IEventInfo* event = FindEvent(item);
    if (!event) return kEventNoItem;
    if (Prop(event, &pilothub::IEventInfo::get_Connection, LONG{0}) != 0 ||
        Prop(event, &pilothub::IEventInfo::get_ConnectionKind, SHORT{0}) != 0)
      return kFailed;
    if (IsSet(event) || !m_RegisterOnAdd) {
      event->ClearTrigger();
      event->put_Trigger(-1);
      continue;
    }
    hr = JoinWithResource(event, m_pResourceManager->GetEventSubKind(event));
    if (FAILED(hr)) {
      if (notify) NotifyEventChanged(0, 0);
      return hr == kEventNoResource ? hr : WithLowByte(kEventNotAllowed, hr);
    }
  }
  if (m_RegisterOnAdd) {
    hr = SetEventsEnabled(sequencesList, TRUE);
    if (FAILED(hr)) return hr;
  }
  std::vector<IUnknown*> objects;
  for (ULONG item : sequences) {
    LONG kind = -1;
    pilothub::IEventConnectInfo* connection = FindConnection(item);
    if (!connection || !ClassifyItem(item, &kind) || kind != kItemSequence) return kEventNoItem;
    objects.push_back(connection);
  }
  hr = StoreNewSeqClear(clearing, objects, m_RegisterOnAdd ? 1 : 0);
  if (notify) NotifyEventChanged(0, 0);
  return FAILED(hr) ? WithLowByte(kEventNotAllowed, hr) : S_OK;
}

HRESULT CEventFunctionCommon::CheckClearingEvents(const std::vector<ULONG>& clearing, HRESULT refused) {
  for (ULONG item : clearing) {
    BOOL limited = FALSE;
    if (IsEventConnectable(item, FALSE, &limited)) continue;
    if (limited) {
      m_ShortageKind = kEvent;
      return kEventNoResource;
    }
    return refused;
  }
  return S_OK;
}

HRESULT CEventFunctionCommon::CreateSequenceWithClear(VARIANT steps, SHORT trigger, VARIANT clearList, BSTR name) {
  if (TargetRunning()) return kEventSetRunRefused;
  if (steps.vt != (VT_ARRAY | VT_UI4) || clearList.vt != (VT_ARRAY | VT_UI4)) return E_INVALIDARG;
  const std::string text = name ? CComBSTR(name).ToAnsi() : std::string();
  if (!IsConnectionNameFree(text, 0)) return E_INVALIDARG;
  std::vector<ULONG> members, clearing;
  HRESULT hr = ReadItemList(steps, members, false, E_INVALIDARG, S_OK);
  if (FAILED(hr)) return hr;
  if (!clearList.parray) return E_INVALIDARG;
  hr = ReadItemList(clearList, clearing, false, E_INVALIDARG, S_OK);
  if (FAILED(hr)) return hr;
  if (members.size() < 2) return E_INVALIDARG;
  for (ULONG item : members) {
    BOOL limited = FALSE;
    if (!IsEventConnectable(item, TRUE, &limited)) return limited ? UnsupportedCondition() : kEventNotAllowed;
  }
  hr = CheckClearingEvents(clearing, kEventNotAllowed);
  if (FAILED(hr)) return hr;
  for (ULONG item : members)
    if (!FindEvent(item)) return kEventNoItem;
  for (ULONG item : clearing)
    if (!FindEvent(item)) return kEventNoItem;
  if (!IsAndTriggerUsable(trigger, 0)) return kEventTriggerNotUsable;
  hr = CheckTriggerOutUse(trigger, nullptr);
  if (FAILED(hr)) return hr;

  const bool notify = !LoadPending();
  auto fail = [&](HRESULT code) {
    if (notify) NotifyEventChanged(0, 0);
    return code;
  };
  for (const auto* list : {&members, &clearing})
    for (ULONG item : *list) {
      hr = ConvertToEventPoint(item);
      if (FAILED(hr)) return fail(WithLowByte(kEventNotAllowed, hr));
    }
  for (ULONG item : members) {
    hr = DetachMember(item);
    if (FAILED(hr)) return fail(WithLowByte(kEventNotAllowed, hr));
    hr = JoinMember(FindEvent(item), TRUE);
    if (hr == kEventNoResource) return fail(hr);
    if (FAILED(hr)) return fail(WithLowByte(kEventNotAllowed, hr));
  }
  zc::ComPtr<pilothub::IEventConnectInfo> sequence;
  hr = CreateDataObject(pilothub::CLSID_EventConnectInfo, sequence);
  if (FAILED(hr)) return fail(hr);
  hr = CallConnectionSetter(sequence.Get(), 2, members, trigger, static_cast<SHORT>(NextFreeSequenceId()), name, 1);
  if (FAILED(hr)) return fail(WithLowByte(kEventNotAllowed, hr));
  for (ULONG item : members) FindEvent(item)->put_Connection(sequence.Get());
  StoreConnection(sequence.Get());
  for (ULONG item : clearing) {
    hr = DetachMember(item);
    if (SUCCEEDED(hr)) hr = JoinClearingEvent(FindEvent(item), TRUE);
    if (FAILED(hr)) return fail(hr == kEventNoResource ? hr : WithLowByte(kEventNotAllowed, hr));
  }
  hr = StoreNewSeqClear(clearing, {sequence.Get()}, m_RegisterOnAdd ? 1 : 0);
  if (notify) NotifyEventChanged(0, 0);
  return FAILED(hr) ? WithLowByte(kEventNotAllowed, hr) : S_OK;
}

HRESULT CEventFunctionCommon::ModifySequenceWithClear(ULONG item, VARIANT steps, SHORT trigger, VARIANT clearList,
                                                      BSTR name) {
  if (TargetRunning()) return kEventNotWhileRunning;
  int position = -1;
  zc::ComPtr<pilothub::IEventConnectInfo> sequence(FindConnection(item, &position));
  if (!sequence) return kEventNoItem;
  const LONG registered = IsSet(sequence.Get()) ? 1 : 0;
  if (steps.vt != (VT_ARRAY | VT_UI4) || clearList.vt != (VT_ARRAY | VT_UI4)) return E_INVALIDARG;
  const std::string text = name ? CComBSTR(name).ToAnsi() : std::string();
  if (!IsConnectionNameFree(text, item)) return kEventDuplicate;
  std::vector<ULONG> members, clearing;
  HRESULT hr = ReadItemList(steps, members, false, E_INVALIDARG, E_INVALIDARG);
  if (FAILED(hr)) return hr;
  hr = ReadItemList(clearList, clearing, false, E_INVALIDARG, S_OK);
  if (FAILED(hr)) return hr;
  if (members.size() < 2) return E_INVALIDARG;
  for (ULONG member : members) {
    BOOL limited = FALSE;
    if (!IsEventConnectable(member, TRUE, &limited)) return limited ? UnsupportedCondition() : kEventBadList;
  }
  hr = CheckClearingEvents(clearing, kEventBadList);
  if (FAILED(hr)) return hr;

  const bool notify = !LoadPending();
  auto fail = [&](HRESULT code) {
    if (notify) NotifyEventChanged(0, 0);
    return code;
  };
  hr = PrepareNewMembers(sequence.Get(), members);
  if (FAILED(hr)) return fail(hr);
  for (const auto* list : {&members, &clearing})
    for (ULONG event : *list)
      if (!FindEvent(event)) return kEventNoItem;
  if (!IsAndTriggerUsable(trigger, item)) return kEventTriggerNotUsable;
  hr = CheckTriggerOutUse(trigger, sequence.Get());
  if (FAILED(hr)) return hr;

  ULONG stored = 0;
  hr = RebuildConnection(sequence.Get(), position, 2, members, trigger, name, registered, &stored);
  if (FAILED(hr)) return fail(hr);
  for (ULONG event : clearing) {
    hr = DetachMember(event);
    if (FAILED(hr)) return fail(WithLowByte(kEventBadList, hr));
    hr = JoinClearingEvent(FindEvent(event), registered);
    if (FAILED(hr)) return fail(hr);
  }
  hr = StoreNewSeqClear(clearing, {sequence.Get()}, registered);
  if (notify) NotifyEventChanged(0, 0);
  return FAILED(hr) ? WithLowByte(kEventBadList, hr) : S_OK;
}

}  // namespace fxtrigger
