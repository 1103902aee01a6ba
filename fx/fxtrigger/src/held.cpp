// The three held event points kept by name apart from the lists, the
// temporary break, and enabling or disabling an event point or connection
// by giving it the break trigger or none.
#include <memory>

#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "win/handles.h"

namespace fxtrigger {

namespace {

// The failure answer of EnableEvent.
HRESULT EnableFailure(HRESULT code) {
  // Success codes and kEventTriggerNotUsable reach the caller unchanged; every other failure is
  // turned into a kEventTriggerInUse code through WithLowByte.
  if (SUCCEEDED(code) || code == kEventTriggerNotUsable) return code;
  return WithLowByte(kEventTriggerInUse, code);
}

}  // namespace

zc::ComPtr<pilothub::IEventInfo>* CEventFunctionCommon::HeldSlot(int position) {
  switch (position) {
    case 1:
      return std::addressof(m_pHeldEvent1);
    case 2:
      return std::addressof(m_pHeldEvent2);
    case 3:
      return std::addressof(m_pHeldEvent3);
    default:
      return nullptr;
  }
}

// A null or empty name means the first held event, so it gives 1 when that slot is filled and 0
// otherwise. Other names are compared with case, and 0 says that none matches.
int CEventFunctionCommon::HeldPositionOf(BSTR name) {
  const std::string wanted = name ? CComBSTR(name).ToAnsi() : std::string();
  if (wanted.empty()) return m_pHeldEvent1 ? 1 : 0;
  for (int position = 1; position <= 3; ++position) {
    pilothub::IEventInfo* held = HeldSlot(position)->Get();
    if (held && NameOf(held) == wanted) return position;
  }
  return 0;
}

HRESULT CEventFunctionCommon::SetHeldEvent(ULONG info) {
  if (m_pResourceManager->GetExtraEvents() == 0) return kFailed;
  auto* object = (info == 0 || info == 0xFFFFFFFF) ? nullptr : ObjectOfToken(info);
  zc::ComPtr<pilothub::IEventInfo> event;
  if (!object || FAILED(object->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&event))) || !event)
    return E_INVALIDARG;
  const std::string name = NameOf(event.Get());
  int position = 0;
  // The search ends at the first slot that is free or holds the same name. With "A" in slot 1 and
  // the others free, a new "B" gets 2, while another "A" unregisters the old one and takes 1
  // again. Three other names leave position 0, and the call fails.
  for (int candidate = 1; candidate <= 3 && position == 0; ++candidate) {
    zc::ComPtr<pilothub::IEventInfo>& slot = *HeldSlot(candidate);
    if (!slot) {
      position = candidate;
    } else if (NameOf(slot.Get()) == name) {
      const HRESULT hr = slot->Unregister();
      if (FAILED(hr)) return hr;
      slot = nullptr;
      position = candidate;
    }
  }
  if (position == 0) return kFailed;
  if (FAILED(event->ResolveAddress(0))) return kFailed;
  event->put_Kind(kEvent);
  event->put_EventType(kEvent);
  event->put_EventIndex(-1);
  // The slot position becomes the event id and has to be in place before Register is called.
  event->put_EventId(static_cast<SHORT>(position));
  HRESULT hr = event->Register();
  if (FAILED(hr)) return hr;
  // The slot gets a separate object filled by CopyFrom, and only after Register succeeded, so a
  // filled slot stands for an event that was registered.
  zc::ComPtr<pilothub::IEventInfo> copy;
  hr = CreateDataObject(pilothub::CLSID_EventInfo, copy);
  if (FAILED(hr)) return hr;
  copy->CopyFrom(event.Get());
  *HeldSlot(position) = copy;
  return S_OK;
}

HRESULT CEventFunctionCommon::GetHeldEvent(BSTR name, IUnknown** result) {
  if (!result) return E_INVALIDARG;
  *result = nullptr;
  if (m_pResourceManager->GetExtraEvents() == 0) return kFailed;
  const int position = HeldPositionOf(name);
  if (position == 0) return kFailed;
  // The held object itself is not handed out. The caller gets a copy, whose reference passes to it
  // through Detach and is its own to release.
  zc::ComPtr<pilothub::IEventInfo> copy;
  const HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, copy);
  if (FAILED(hr)) return hr;
  copy->CopyFrom(HeldSlot(position)->Get());
  *result = copy.Detach();
  return S_OK;
}

HRESULT CEventFunctionCommon::RemoveHeldEvent(BSTR name) {
  if (m_pResourceManager->GetExtraEvents() == 0) return kFailed;
  const int position = HeldPositionOf(name);
  if (position == 0) return kFailed;
  zc::ComPtr<pilothub::IEventInfo>& slot = *HeldSlot(position);
  if (!slot) return S_FALSE;
  const HRESULT hr = slot->Unregister();
  if (FAILED(hr)) return hr;
  slot = nullptr;
  return S_OK;
}

HRESULT CEventFunctionCommon::RemoveHeldEvents() {
  if (m_pResourceManager->GetExtraEvents() == 0) return kFailed;
  if (!m_pHeldEvent1) return S_FALSE;
  for (int position = 1; position <= 3; ++position) {
    zc::ComPtr<pilothub::IEventInfo>& slot = *HeldSlot(position);
    if (!slot) continue;
    const HRESULT hr = slot->Unregister();
    // A failure ends the loop with the earlier slots already empty and this one and the later ones
    // unchanged.
    if (FAILED(hr)) return hr;
    slot = nullptr;
  }
  return S_OK;
}

HRESULT CEventFunctionCommon::SetTemporaryBreak(LONG address) {
  // 0xFFFF marks that no temporary break is set. An earlier one has to go first, because only a
  // single number and kind are remembered.
  if (m_TempBreakNumber != 0xFFFF) {
    const HRESULT hr = ClearTemporaryBreak();
    if (FAILED(hr)) return hr;
  }
  CEventResourceManager& manager = *m_pResourceManager;
  LONG kind = manager.m_NextBreakKind;
  if (!manager.IsNextBreakReserved()) {
    if (!manager.IsFree(kind, 0)) {
      // When the kind is not free, only kHard may go on, and only if the target's value, read as
      // unsigned, is at least 4096 and the address lies in a flash area. Area type 2 then selects
      // kSoft, other types kHard. An S_FALSE from either query refuses the break, as both tests
      // ask for exactly S_OK.
      if (kind != kHard || static_cast<USHORT>(TargetInfoItem1()) < 4096) return kEventKindNotSelectable;
      SHORT areaType = -1;
      if (MemoryAreaType(address, &areaType) != S_OK || MemoryIsFlashArea(address) != S_OK)
        return kEventKindNotSelectable;
      kind = areaType == 2 ? kSoft : kHard;
    }
    if (manager.SharesBreakEventPool()) ReregisterTargetBreak(8);
  }
  zc::ComPtr<pilothub::IEventInfo> event;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, event);
  if (FAILED(hr)) return hr;
  m_TempBreakKind = kind;
  event->put_EventType(kind);
  event->put_AddressSValue(address);
  event->put_AddressCondition(1);
  m_TempBreakNumber = static_cast<USHORT>(manager.GetNextBreakNumber(kind));
  event->put_EventId(static_cast<SHORT>(m_TempBreakNumber));
  event->put_Resolved(1);
  ResetPendingRelease();
  hr = event->Register();
  KeepPendingRelease(event.Get(), 0);
  // Going back to 0xFFFF keeps the next call from trying to clear a break that was not registered.
  if (FAILED(hr)) m_TempBreakNumber = 0xFFFF;
  return hr;
}

HRESULT CEventFunctionCommon::ApplyTrigger(pilothub::IEventInfo* event, SHORT trigger, bool asEventPoint) {
  // FindObject compares pointers, so the event has to be the very object stored in m_Events.
  const int position = m_Events.FindObject(event);
  if (position < 0) return kEventNoItem;
  zc::ComPtr<pilothub::IEventInfo> copy;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, copy);
  if (FAILED(hr)) return hr;
  copy->CopyFrom(event);
  copy->put_Trigger(trigger);
  if (asEventPoint) copy->put_Kind(kEvent);
  // ApplyEventSetting takes the new setting as a token, so the copy gets a temporary one that is
  // given back afterwards. The lock keeps the load-pending flag set during the change, and the
  // copy lives until its token is released.
  const ULONG setting = zw::TokenFromPointer(copy.Get());
  NotifyLock lock;
  hr = ApplyEventSetting(m_Events.TokenAt(static_cast<std::size_t>(position)), setting);
  lock.Restore();
  zw::ReleasePointerToken(setting);
  return hr;
}

HRESULT CEventFunctionCommon::EnableEvent(ULONG item, LONG enable) {
  if (TargetRunning()) return kEventRemoveAllWhileRunning;
  LONG kind = -1;
  if (!ClassifyItem(item, &kind)) return kEventNoItem;
  // Trigger 0 enables and -1 disables.
  const SHORT trigger = enable ? 0 : -1;
  HRESULT hr = S_OK;
  if (kind == kItemEvent) {
    zc::ComPtr<pilothub::IEventInfo> event(FindEvent(item));
    const LONG ownerToken = Prop(event.Get(), &pilothub::IEventInfo::get_Connection, LONG{0});
    auto* owner = ObjectOfToken(ownerToken);
    zc::ComPtr<pilothub::IEventConnectInfo> connection;
    if (owner) owner->QueryInterface(pilothub::IID_IEventConnectInfo, reinterpret_cast<void**>(&connection));
    if (connection) {
      hr = LeaveSeqClear(connection.Get());
      if (SUCCEEDED(hr)) {
        // A connection of two is not kept with one member: it is dissolved, and the partner gets
        // the same trigger. If this event is at index 0 the partner is at 1, otherwise at 0. With
        // any other count only this event leaves.
        if (Prop(connection.Get(), &pilothub::IEventConnectInfo::get_EventCount, SHORT{0}) == 2) {
          IUnknown* first = nullptr;
          connection->GetEvent(0, &first);
          IUnknown* other = nullptr;
          connection->GetEvent(Identity(first) == Identity(event.Get()) ? 1 : 0, &other);
          zc::ComPtr<pilothub::IEventInfo> partner;
          if (other) other->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&partner));
          hr = DissolveConnection(connection.Get());
          if (SUCCEEDED(hr) && partner) hr = ApplyTrigger(partner.Get(), trigger, false);
        } else {
          hr = connection->RemoveEvent(event.Get());
        }
      }
    } else if (owner) {
      hr = CleanUpOwner(event.Get());
    }
    if (SUCCEEDED(hr)) {
      event->put_Connection(nullptr);
      hr = ApplyTrigger(event.Get(), trigger, false);
    }
  } else if (kind == kItemAnd || kind == kItemOr || kind == kItemSequence) {
    zc::ComPtr<pilothub::IEventConnectInfo> connection(FindConnection(item));
    // The members are collected before DissolveConnection because the loop after it still needs
    // them, and each typed pointer keeps its event alive until then.
    std::vector<zc::ComPtr<pilothub::IEventInfo>> members;
    const SHORT count = Prop(connection.Get(), &pilothub::IEventConnectInfo::get_EventCount, SHORT{0});
    for (SHORT i = 0; i < count; ++i) {
      IUnknown* member = nullptr;
      zc::ComPtr<pilothub::IEventInfo> typed;
      if (SUCCEEDED(connection->GetEvent(i, &member)) && member &&
          SUCCEEDED(member->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(&typed))))
        members.push_back(typed);
    }
    hr = LeaveSeqClear(connection.Get());
    if (SUCCEEDED(hr)) hr = DissolveConnection(connection.Get());
    for (std::size_t i = 0; i < members.size() && SUCCEEDED(hr); ++i)
      hr = ApplyTrigger(members[i].Get(), trigger, true);
  } else {
    return kEventTriggerInUse;
  }
  // While a load is pending nothing is announced. Otherwise the notice goes out even when hr is a
  // failure, as earlier steps may already have changed something.
  if (!LoadPending()) NotifyEventChanged(0, 0);
  return EnableFailure(hr);
}

}  // namespace fxtrigger
