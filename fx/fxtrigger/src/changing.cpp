// Changing, setting, clearing and removing items already in the lists, the
// owner clean-up a member's change or removal brings, and the batch forms
// over the break items or every item.
#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "win/handles.h"

namespace fxtrigger {

namespace {

template <class I>
zc::ComPtr<I> AsInterface(IUnknown* object, REFIID iid) {
  zc::ComPtr<I> typed;
  if (object) object->QueryInterface(iid, reinterpret_cast<void**>(&typed));
  return typed;
}

pilothub::IEventInfo* MemberEvent(pilothub::IEventConnectInfo* connection, SHORT index) {
  IUnknown* member = nullptr;
  if (FAILED(connection->GetEvent(index, &member)) || !member) return nullptr;
  return AsInterface<pilothub::IEventInfo>(member, pilothub::IID_IEventInfo).Get();
}

std::vector<zc::ComPtr<pilothub::IEventInfo>> MembersOf(pilothub::IEventConnectInfo* connection) {
  std::vector<zc::ComPtr<pilothub::IEventInfo>> members;
  const SHORT count = Prop(connection, &pilothub::IEventConnectInfo::get_EventCount, SHORT{0});
  for (SHORT i = 0; i < count; ++i)
    if (pilothub::IEventInfo* member = MemberEvent(connection, i)) members.emplace_back(member);
  return members;
}

template <class I>
int PositionOfObject(const ItemList<I>& list, IUnknown* object) {
  IUnknown* wanted = Identity(object);
  for (std::size_t i = 0; i < list.Size(); ++i)
    if (list.At(i) && Identity(list.At(i)) == wanted) return static_cast<int>(i);
  return -1;
}

template <class I>
void EraseObject(ItemList<I>& list, IUnknown* object) {
  const int position = PositionOfObject(list, object);
  if (position >= 0) list.Erase(static_cast<std::size_t>(position));
}

VARIANT ArrayVariant(SAFEARRAY* array) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_ARRAY | VT_UI4;
  value.parray = array;
  return value;
}

// An operation on the list of the break items, when there are any.
template <class Operation>
HRESULT OnBreakItems(CEventFunctionCommon& fn, Operation&& operation) {
  SAFEARRAY* array = nullptr;
  VARIANT wanted;
  VariantInit(&wanted);
  wanted.vt = kItemListType;
  wanted.pparray = &array;
  const HRESULT hr = fn.GetBreakItems(wanted);
  if (FAILED(hr) || !array) return hr;
  const HRESULT result = operation(ArrayVariant(array));
  SafeArrayDestroy(array);
  return result;
}

}  // namespace

ItemArray::ItemArray(const std::vector<ULONG>& items) {
  VariantInit(&value);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(items.size()));
  if (!array) return;
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i)
    SafeArrayPutElement(array, &i, const_cast<ULONG*>(&items[static_cast<std::size_t>(i)]));
  value.vt = VT_ARRAY | VT_UI4;
  value.parray = array;
}

ItemArray::~ItemArray() { VariantClear(&value); }

HRESULT ReadItemList(const VARIANT& value, std::vector<ULONG>& items, bool single, HRESULT badForm, HRESULT nullArray) {
  items.clear();
  if (single && value.vt == VT_UI4) {
    items.push_back(value.ulVal);
    return S_OK;
  }
  if (value.vt != (VT_ARRAY | VT_UI4)) return badForm;
  if (!value.parray) return nullArray;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(value.parray, 1, &low);
  SafeArrayGetUBound(value.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    ULONG item = 0;
    const HRESULT hr = SafeArrayGetElement(value.parray, &i, &item);
    if (FAILED(hr)) return hr;
    items.push_back(item);
  }
  return S_OK;
}

HRESULT WithLowByte(HRESULT base, HRESULT code) {
  const ULONG detail = (static_cast<ULONG>(code) & 0x40000) ? (static_cast<ULONG>(code) & 0xFF) : 0;
  return static_cast<HRESULT>(static_cast<ULONG>(base) | detail);
}

// --- owner clean-up ---

HRESULT CEventFunctionCommon::DropSeqClear(pilothub::ISeqClearInfo* object) {
  zc::ComPtr<pilothub::ISeqClearInfo> seqClear(object);
  if (IsSet(seqClear.Get())) {
    const HRESULT hr = seqClear->put_Registered(0);
    if (FAILED(hr)) return hr;
  }
  for (IUnknown* entry : SeqClearEntries(seqClear.Get(), 1))
    if (auto event = AsInterface<pilothub::IEventInfo>(entry, pilothub::IID_IEventInfo)) event->put_Connection(nullptr);
  for (IUnknown* entry : SeqClearEntries(seqClear.Get(), 0))
    if (auto connection = AsInterface<pilothub::IEventConnectInfo>(entry, pilothub::IID_IEventConnectInfo))
      connection->put_SeqClearInfo(nullptr);
  EraseObject(m_SeqClears, seqClear.Get());
  return S_OK;
}

HRESULT CEventFunctionCommon::LeaveSeqClear(pilothub::IEventConnectInfo* connection) {
  const LONG token = Prop(connection, &pilothub::IEventConnectInfo::get_SeqClearInfo, LONG{0});
  if (!token) return S_OK;
  auto seqClear = AsInterface<pilothub::ISeqClearInfo>(ObjectOfToken(token), pilothub::IID_ISeqClearInfo);
  if (!seqClear) return S_OK;
  const HRESULT hr = LeaveSeqClearList(seqClear.Get(), 0, connection);
  if (SUCCEEDED(hr)) connection->put_SeqClearInfo(nullptr);
  return hr;
}

HRESULT CEventFunctionCommon::LeaveSeqClearList(pilothub::ISeqClearInfo* seqClear, LONG side, IUnknown* entry) {
  SHORT count = 0;
  seqClear->GetItemCount(side, &count);
  if (count <= 1) return DropSeqClear(seqClear);
  return seqClear->RemoveItem(side, entry);
}

HRESULT CEventFunctionCommon::DissolveConnection(pilothub::IEventConnectInfo* object) {
  zc::ComPtr<pilothub::IEventConnectInfo> connection(object);
  if (IsSet(connection.Get())) {
    const HRESULT hr = connection->put_Registered(0);
    if (FAILED(hr)) return hr;
  }
  for (auto& member : MembersOf(connection.Get())) member->put_Connection(nullptr);
  EraseObject(m_Connections, connection.Get());
  return S_OK;
}

HRESULT CEventFunctionCommon::CleanUpOwner(pilothub::IEventInfo* event) {
  const LONG token = Prop(event, &pilothub::IEventInfo::get_Connection, LONG{0});
  if (!token) return S_OK;
  auto* owner = ObjectOfToken(token);
  if (auto connection = AsInterface<pilothub::IEventConnectInfo>(owner, pilothub::IID_IEventConnectInfo)) {
    HRESULT hr = LeaveSeqClear(connection.Get());
    if (FAILED(hr)) return hr;
    if (Prop(connection.Get(), &pilothub::IEventConnectInfo::get_EventCount, SHORT{0}) <= 2)
      return DissolveConnection(connection.Get());
    hr = connection->RemoveEvent(event);
    if (SUCCEEDED(hr)) event->put_Connection(nullptr);
    return hr;
  }
  if (auto seqClear = AsInterface<pilothub::ISeqClearInfo>(owner, pilothub::IID_ISeqClearInfo)) {
    const HRESULT hr = LeaveSeqClearList(seqClear.Get(), 1, event);
    if (SUCCEEDED(hr)) event->put_Connection(nullptr);
    return hr;
  }
  return S_OK;
}

// --- changing a stored event ---

HRESULT CEventFunctionCommon::CheckRestrictionOfChange(pilothub::IEventInfo* event, BOOL setNow, HRESULT failedAs) {
  const HRESULT hr = CheckEventRestriction(event, setNow);
  if (SUCCEEDED(hr)) return hr;
  if (hr == kFailed || hr == kEventPassCountRefused || hr == kEventRefused) {
    m_ShortageKind = -1;
    m_ShortageDetail = -1;
    return hr == kFailed ? failedAs : hr;
  }
  m_ShortageKind = kEvent;
  m_ShortageDetail = 0;
  return hr;
}

HRESULT CEventFunctionCommon::ApplyEventSetting(ULONG item, ULONG settings) {
  const BOOL forConnection = m_ConnectionsChanged;
  m_ConnectionsChanged = FALSE;
  if (TargetRunning()) return pilothub::kRefusedWhileRunning;
  zc::ComPtr<pilothub::IEventInfo> stored(FindEvent(item));
  if (!stored || settings == 0 || settings == 0xFFFFFFFF) return E_INVALIDARG;
  auto setting = AsInterface<pilothub::IEventInfo>(ObjectOfToken(settings), pilothub::IID_IEventInfo);
  if (!setting) return E_INVALIDARG;
  if (!IsEventNameFree(NameOf(setting.Get()), stored.Get())) return kEventDuplicate;

  bool unresolved = false;
  HRESULT hr = setting->ResolveAddress(0);
  if (FAILED(hr)) {
    if (IsResourceErrorCode(hr)) return hr;
    if (IsUngroupedEvent(item) == S_OK) {
      stored->CopyFrom(setting.Get());
      if (!LoadPending()) NotifyEventChanged(0, item);
      return S_OK;
    }
    unresolved = true;
  }
  LONG same = 1;
  if (SUCCEEDED(stored->IsSameSetting(setting.Get(), 0, &same)) && same == 0) return S_OK;

  CEventResourceManager& manager = *m_pResourceManager;
  const LONG oldKind = TypeOf(stored.Get());
  const int oldSubKind = oldKind == kEvent ? manager.GetEventSubKind(stored.Get()) : -1;
  const bool toBeSet = IsSet(setting.Get());
  LONG newKind = -1;
  bool fromPriorityList = false;
  SHORT areaType = -1;
  if (!unresolved) {
    newKind = Prop(setting.Get(), &pilothub::IEventInfo::get_Kind, LONG{-1});
    if (newKind == -1) {
      newKind = kEvent;
      if (!forConnection && IsPlainExecutionEvent(setting.Get())) {
        if (GroupOf(setting.Get()) == 1) {
          newKind = PreferredKindAt(Prop(setting.Get(), &pilothub::IEventInfo::get_AddressSValue, LONG{0}), &areaType);
          fromPriorityList = true;
        } else {
          newKind = HasNoSoftBreakResource() ? kHard : kSoft;
        }
      }
    }
    setting->put_EventType(newKind);

    if (toBeSet) {
      hr = CheckDuplicateEvent(setting.Get(), stored.Get());
      if (FAILED(hr)) return hr;
    }
    if (newKind == kEvent) {
      if (!IsAndTriggerUsable(Prop(setting.Get(), &pilothub::IEventInfo::get_Trigger, SHORT{-1}), item))
        return kEventTriggerNotUsable;
      hr = CheckRestrictionOfChange(setting.Get(), toBeSet);
      if (FAILED(hr)) return hr;
    } else if (newKind == kSoft || newKind == kRSoft) {
      if (!LoadPending() && !ConfirmBreakInPicSection(setting.Get())) return S_OK;
      if (!CanSetSoftBreakAt(setting.Get())) return kEventNotAllowed;
    }
  }

  if (Prop(stored.Get(), &pilothub::IEventInfo::get_Connection, LONG{0}) != 0) {
    setting->put_Trigger(Prop(stored.Get(), &pilothub::IEventInfo::get_Trigger, SHORT{-1}));
    setting->put_Connection(nullptr);
    hr = CleanUpOwner(stored.Get());
    if (FAILED(hr)) return WithLowByte(kEventBadList, hr);
    stored->put_Connection(nullptr);
  }

  auto number = [&](LONG kind) {
    if (kind == oldKind) {
      setting->put_EventIndex(Prop(stored.Get(), &pilothub::IEventInfo::get_EventIndex, SHORT{-1}));
      setting->put_EventId(Prop(stored.Get(), &pilothub::IEventInfo::get_EventId, SHORT{0}));
    } else {
      const int index = NextFreeEventIndex(kind);
      setting->put_EventIndex(static_cast<SHORT>(index));
      setting->put_EventId(static_cast<SHORT>(manager.GetEventNumber(kind, index)));
    }
  };
  if (!unresolved) number(newKind);

  const bool wasSet = IsSet(stored.Get());
  if (wasSet) {
    ResetPendingRelease();
    hr = stored->put_Enabled(0);
    KeepPendingRelease(stored.Get(), 3);
    if (FAILED(hr)) {
      if (!LoadPending()) NotifyEventChanged(0, item);
      return WithLowByte(kEventBadList, hr);
    }
    if (oldKind != -1) ReleaseResourceOfKind(oldKind, oldSubKind);
  }

  int newSubKind = -1;
  if (unresolved) {
    setting->put_EventType(-1);
  } else if (toBeSet) {
    m_ShortageKind = -1;
    m_ShortageDetail = -1;
    hr = S_OK;
    if (newKind < kSoft || newKind > kRSoft) {
      hr = kEventNotAllowed;
    } else {
      newSubKind = manager.GetEventSubKind(setting.Get());
      if (manager.GetMax(newKind, newSubKind) != 0 && !manager.IsFree(newKind, newSubKind)) {
        m_ShortageKind = newKind;
        m_ShortageDetail = newSubKind;
        if (fromPriorityList) {
          const LONG next = NextUsableKind(areaType);
          if (next != -1) {
            newKind = next;
            m_ShortageKind = -1;
            m_ShortageDetail = -1;
            setting->put_EventType(newKind);
            newSubKind = manager.GetEventSubKind(setting.Get());
          }
        }
        if (m_ShortageKind != -1) hr = pilothub::kNoEventResource;
      }
    }
    if (SUCCEEDED(hr)) {
      setting->put_EventType(newKind);
      number(newKind);
      if (newKind == kEvent && manager.SharesBreakEventPool()) ReregisterTargetBreak(7);
      ResetPendingRelease();
      hr = setting->Register();
      KeepPendingRelease(stored.Get(), 2);
    }
    if (FAILED(hr)) {
      if (wasSet && SUCCEEDED(stored->put_Enabled(1))) manager.Use(oldKind, oldSubKind);
      if (!LoadPending()) NotifyEventChanged(0, item);
      if (hr == pilothub::kNoEventResource || hr == kEventPassCountRefused || hr == kEventNotAllowed) return hr;
      return WithLowByte(kEventBadList, hr);
    }
    manager.Use(newKind, newSubKind);
  }
  if (!unresolved) PlaceBreakMap(Prop(setting.Get(), &pilothub::IEventInfo::get_AddressSValue, LONG{0}), newKind, 0);

  stored->CopyFrom(setting.Get());
  if (!LoadPending()) NotifyEventChanged(0, item);
  return S_OK;
}

// --- setting and clearing ---

HRESULT CEventFunctionCommon::SetBreakEnabled(pilothub::IEventInfo* event, LONG kind, BOOL on) {
  CEventResourceManager& manager = *m_pResourceManager;
  if (on) {
    if (!manager.IsFree(kind, -1)) {
      m_ShortageKind = kind;
      return pilothub::kNoEventResource;
    }
    if (kind != kHard) {
      if (!LoadPending() && !ConfirmBreakInPicSection(event)) return S_OK;
      if (!CanSetSoftBreakAt(event)) return kEventNotAllowed;
    }
  }
  ResetPendingRelease();
  const HRESULT hr = event->put_Enabled(on ? 1 : 0);
  KeepPendingRelease(event, on ? 1 : 3);
  if (FAILED(hr)) return hr;
  if (on) {
    manager.Use(kind, -1);
  } else {
    ReleaseResourceOfKind(kind, -1);
  }
  if (kind != kHard) PlaceBreakMap(on ? Prop(event, &pilothub::IEventInfo::get_AddressSValue, LONG{0}) : -1, kind, 0);
  return S_OK;
}

HRESULT CEventFunctionCommon::SetEventPointEnabled(pilothub::IEventInfo* event, BOOL on) {
  CEventResourceManager& manager = *m_pResourceManager;
  const int subKind = manager.GetEventSubKind(event);
  const LONG ownerToken = Prop(event, &pilothub::IEventInfo::get_Connection, LONG{0});
  const bool clearing = ownerToken && Prop(event, &pilothub::IEventInfo::get_ConnectionKind, SHORT{0}) == 2;
  const ULONG ownerItem = clearing ? TokenOfSeqClearObject(ObjectOfToken(ownerToken)) : 0;
  HRESULT hr = S_OK;
  if (on) {
    if (!manager.IsFree(kEvent, subKind)) {
      m_ShortageKind = kEvent;
      m_ShortageDetail = subKind;
      return pilothub::kNoEventResource;
    }
    hr = CheckRestrictionOfChange(event, TRUE);
    if (FAILED(hr)) return hr;
    if (manager.SharesBreakEventPool()) ReregisterTargetBreak(7);
    hr = CheckDuplicateEvent(event, event);
    if (FAILED(hr)) return hr;
    ResetPendingRelease();
    hr = event->put_Enabled(1);
    KeepPendingRelease(event, 1);
    if (FAILED(hr)) return hr;
    manager.Use(kEvent, subKind);
    if (ownerItem) hr = SetEventsEnabled(CComVariant(ownerItem), TRUE);
    return hr;
  }
  if (ownerItem) {
    hr = SetEventsEnabled(CComVariant(ownerItem), FALSE);
    if (FAILED(hr)) return hr;
  }
  ResetPendingRelease();
  hr = event->put_Enabled(0);
  KeepPendingRelease(event, 3);
  if (FAILED(hr)) return hr;
  ReleaseResourceOfKind(kEvent, subKind);
  return S_OK;
}

// A member leaves the target: its trigger goes through -1 back to the
// connection's, its resource is given back.
void CEventFunctionCommon::ClearMember(pilothub::IEventInfo* member, SHORT trigger) {
  member->put_Trigger(-1);
  member->put_Enabled(0);
  member->put_Trigger(trigger);
  ReleaseResourceOfKind(kEvent, m_pResourceManager->GetEventSubKind(member));
}

HRESULT CEventFunctionCommon::SetConnectionEnabled(pilothub::IEventConnectInfo* connection, BOOL on) {
  CEventResourceManager& manager = *m_pResourceManager;
  const SHORT trigger = Prop(connection, &pilothub::IEventConnectInfo::get_Trigger, SHORT{-1});
  const auto members = MembersOf(connection);
  const LONG seqToken = Prop(connection, &pilothub::IEventConnectInfo::get_SeqClearInfo, LONG{0});
  const ULONG seqItem = seqToken ? TokenOfSeqClearObject(ObjectOfToken(seqToken)) : 0;
  if (on) {
    std::size_t done = 0;
    HRESULT hr = S_OK;
    for (; done < members.size(); ++done) {
      pilothub::IEventInfo* member = members[done].Get();
      const int subKind = manager.GetEventSubKind(member);
      if (!manager.IsFree(kEvent, subKind)) {
        m_ShortageKind = kEvent;
        hr = pilothub::kNoEventResource;
        break;
      }
      member->put_Trigger(-1);
      hr = member->put_Enabled(1);
      if (FAILED(hr)) {
        member->put_Trigger(trigger);
        break;
      }
      member->put_Trigger(trigger);
      manager.Use(kEvent, subKind);
    }
    if (SUCCEEDED(hr)) {
      hr = connection->put_Registered(1);
      if (SUCCEEDED(hr) && seqItem) hr = SetEventsEnabled(CComVariant(seqItem), TRUE);
      if (SUCCEEDED(hr)) return hr;
    }
    for (std::size_t i = 0; i < done; ++i) ClearMember(members[i].Get(), trigger);
    return hr;
  }
  if (seqItem) {
    const HRESULT hr = SetEventsEnabled(CComVariant(seqItem), FALSE);
    if (FAILED(hr)) return hr;
  }
  const HRESULT hr = connection->put_Registered(0);
  if (FAILED(hr)) return hr;
  for (const auto& member : members)
    if (IsSet(member.Get())) ClearMember(member.Get(), trigger);
  return S_OK;
}

ULONG CEventFunctionCommon::TokenOfSeqClearObject(IUnknown* object) {
  const int position = PositionOfObject(m_SeqClears, object);
  return position < 0 ? 0 : m_SeqClears.TokenAt(static_cast<std::size_t>(position));
}

ULONG CEventFunctionCommon::TokenOfConnectionObject(IUnknown* object) {
  const int position = PositionOfObject(m_Connections, object);
  return position < 0 ? 0 : m_Connections.TokenAt(static_cast<std::size_t>(position));
}

HRESULT CEventFunctionCommon::SetEventsEnabled(VARIANT list, LONG enable) {
  CComVariant reason;
  if (FAILED(IsEnableEventSetRun(list, &reason))) return pilothub::kRefusedWhileRunning;
  std::vector<ULONG> items;
  HRESULT hr = ReadItemList(list, items, true, kEventBadList, S_OK);
  if (FAILED(hr)) return hr;
  const BOOL on = enable ? TRUE : FALSE;
  hr = S_OK;
  for (ULONG item : items) {
    LONG kind = -1;
    IUnknown* object = ClassifyItem(item, &kind);
    if (!object) continue;
    if (kind < 0 || kind > kItemUngroupedEvent) {
      hr = kEventBadList;
      break;
    }
    if (pilothub::IEventInfo* event = FindEvent(item)) {
      zc::ComPtr<pilothub::IEventInfo> keep(event);
      const LONG ownerToken = Prop(event, &pilothub::IEventInfo::get_Connection, LONG{0});
      if (kind == kItemEvent && ownerToken && Prop(event, &pilothub::IEventInfo::get_ConnectionKind, SHORT{0}) == 1) {
        const ULONG owner = TokenOfConnectionObject(ObjectOfToken(ownerToken));
        if (owner) {
          NotifyLock lock;
          hr = SetEventsEnabled(CComVariant(owner), on);
          lock.Restore();
          if (FAILED(hr)) break;
          continue;
        }
      }
      if (IsSet(event) == (on != FALSE)) continue;
      if (kind == kItemSoft || kind == kItemHard || kind == kItemRSoft) {
        hr = SetBreakEnabled(event, kind, on);
      } else if (kind == kItemEvent) {
        hr = SetEventPointEnabled(event, on);
      } else {
        hr = event->put_Enabled(on ? 1 : 0);
      }
    } else if (pilothub::IEventConnectInfo* connection = FindConnection(item)) {
      zc::ComPtr<pilothub::IEventConnectInfo> keep(connection);
      if (IsSet(connection) == (on != FALSE)) continue;
      hr = SetConnectionEnabled(connection, on);
    } else if (pilothub::ISeqClearInfo* seqClear = FindSeqClear(item)) {
      if (IsSet(seqClear) == (on != FALSE)) continue;
      hr = seqClear->put_Registered(on ? 1 : 0);
    }
    if (FAILED(hr)) break;
  }
  if (!LoadPending()) Notify(kNotifyEventChanged, CComVariant(ULONG{0}), list);
  return hr;
}

// --- removing ---

HRESULT CEventFunctionCommon::RemoveStoredEvent(int position, LONG kind) {
  zc::ComPtr<pilothub::IEventInfo> event(m_Events.At(static_cast<std::size_t>(position)));
  if (kind == kItemEvent) {
    const HRESULT hr = CleanUpOwner(event.Get());
    if (FAILED(hr)) return hr;
  }
  const bool isBreak = kind == kItemSoft || kind == kItemHard || kind == kItemRSoft;
  if ((kind == kItemEvent || isBreak) && IsSet(event.Get())) {
    const int subKind = kind == kItemEvent ? m_pResourceManager->GetEventSubKind(event.Get()) : -1;
    ResetPendingRelease();
    const HRESULT hr = event->Unregister();
    KeepPendingRelease(event.Get(), 3);
    if (FAILED(hr)) return hr;
    ReleaseResourceOfKind(kind == kItemEvent ? kEvent : kind, subKind);
  }
  m_Events.Vacate(static_cast<std::size_t>(position));
  if (isBreak) PlaceBreakMap(-1, kSoft, 0);
  return S_OK;
}

HRESULT CEventFunctionCommon::RemoveConnection(pilothub::IEventConnectInfo* object) {
  zc::ComPtr<pilothub::IEventConnectInfo> connection(object);
  HRESULT hr = LeaveSeqClear(connection.Get());
  if (FAILED(hr)) return hr;
  const auto members = MembersOf(connection.Get());
  for (const auto& member : members) member->put_Connection(nullptr);
  if (IsSet(connection.Get())) {
    hr = connection->put_Registered(0);
    if (FAILED(hr)) return hr;
  }
  EraseObject(m_Connections, connection.Get());
  for (const auto& member : members) {
    const int at = m_Events.FindObject(member.Get());
    if (at < 0) continue;
    hr = RemoveEventItems(CComVariant(m_Events.TokenAt(static_cast<std::size_t>(at))));
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CEventFunctionCommon::RemoveEventItems(VARIANT list) {
  CComVariant reason;
  if (FAILED(IsEnableEventSetRun(list, &reason))) return kEventRemoveAllWhileRunning;
  std::vector<ULONG> items;
  HRESULT hr = ReadItemList(list, items, true, kEventTriggerInUse, S_OK);
  if (FAILED(hr)) return hr;
  hr = S_OK;
  for (ULONG item : items) {
    LONG kind = -1;
    if (!ClassifyItem(item, &kind)) continue;
    if (kind < 0 || kind > kItemUngroupedEvent) {
      hr = kEventTriggerInUse;
      break;
    }
    int position = -1;
    if (FindEvent(item, &position)) {
      hr = RemoveStoredEvent(position, kind);
    } else if (pilothub::IEventConnectInfo* connection = FindConnection(item)) {
      hr = RemoveConnection(connection);
    } else if (pilothub::ISeqClearInfo* seqClear = FindSeqClear(item, &position)) {
      zc::ComPtr<pilothub::ISeqClearInfo> keep(seqClear);
      if (IsSet(seqClear)) hr = seqClear->put_Registered(0);
      if (SUCCEEDED(hr)) hr = DropSeqClear(seqClear);
    }
    if (FAILED(hr)) break;
  }
  if (!LoadPending()) NotifyEventChanged(1, 0);
  if (FAILED(hr) && hr != kEventTriggerInUse) return WithLowByte(kEventTriggerInUse, hr);
  return hr;
}

// --- the batch forms ---

HRESULT CEventFunctionCommon::SetBreakItemsEnabled(LONG enable) {
  return OnBreakItems(*this, [&](VARIANT items) { return SetEventsEnabled(items, enable); });
}

HRESULT CEventFunctionCommon::RemoveBreakItems() {
  return OnBreakItems(*this, [&](VARIANT items) { return RemoveEventItems(items); });
}

HRESULT CEventFunctionCommon::SetAllItemsEnabled(LONG enable) {
  if (TargetRunning() && !m_pResourceManager->SharesBreakEventPool()) return pilothub::kRefusedWhileRunning;
  NotifyLock lock;
  std::vector<ULONG> events, connections, seqClears;
  for (std::size_t i = 0; i < m_Events.Size(); ++i)
    if (m_Events.At(i)) events.push_back(m_Events.TokenAt(i));
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) connections.push_back(m_Connections.TokenAt(i));
  for (std::size_t i = 0; i < m_SeqClears.Size(); ++i) seqClears.push_back(m_SeqClears.TokenAt(i));
  std::vector<ULONG> order;
  if (enable) {
    order = events;
    order.insert(order.end(), connections.begin(), connections.end());
    order.insert(order.end(), seqClears.begin(), seqClears.end());
  } else {
    order = seqClears;
    order.insert(order.end(), connections.begin(), connections.end());
    order.insert(order.end(), events.begin(), events.end());
  }
  HRESULT hr = S_OK;
  for (ULONG item : order) {
    hr = SetEventsEnabled(CComVariant(item), enable);
    if (hr < 0) break;
  }
  if (lock.Restore()) NotifyEventChanged(0, 0);
  return hr;
}

HRESULT CEventFunctionCommon::RemoveAllItems() {
  if (TargetRunning()) return kEventRemoveAllWhileRunning;
  auto removeList = [this](const std::vector<ULONG>& items) {
    if (items.empty()) return;
    ItemArray array(items);
    if (array.value.vt != VT_EMPTY) RemoveEventItems(array.value);
  };
  std::vector<ULONG> items;
  for (std::size_t i = 0; i < m_SeqClears.Size(); ++i) items.push_back(m_SeqClears.TokenAt(i));
  removeList(items);
  items.clear();
  for (std::size_t i = 0; i < m_Connections.Size(); ++i) items.push_back(m_Connections.TokenAt(i));
  removeList(items);
  items.clear();
  for (std::size_t i = 0; i < m_Events.Size(); ++i) items.push_back(m_Events.TokenAt(i));
  removeList(items);
  if (!LoadPending()) NotifyEventChanged(1, 0);
  return S_OK;
}

}  // namespace fxtrigger
