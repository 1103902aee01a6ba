// Building and changing AND, OR and sequence connections of event points:
// members become event points, leave what they belonged to, take an event
// resource and give their trigger to the connection.
#include <algorithm>

#include "eventfunction.h"
#include "eventprops.h"
#include "managercalls.h"
#include "oleaut/safearray.h"
#include "win/handles.h"

namespace fxtrigger {

namespace {

// Connection kinds of the arguments: 0 AND, 1 OR, 2 sequence.
constexpr SHORT kArgAnd = 0;
// Also the upper limit in the range checks on type, so a further kind has to move it.
constexpr SHORT kArgSequence = 2;

}  // namespace

// Packs the members, in their order, into a variant for the connection's setters. If the array
// cannot be created, value stays VT_EMPTY.
MemberArray::MemberArray(const std::vector<IUnknown*>& members) {
  VariantInit(&value);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(members.size()));
  if (!array) return;
  // SafeArrayPutElement takes the interface pointer itself for VT_UNKNOWN and adds a reference, so
  // the array holds its members independently of the caller.
  for (LONG i = 0; i < static_cast<LONG>(members.size()); ++i)
    SafeArrayPutElement(array, &i, members[static_cast<std::size_t>(i)]);
  value.vt = VT_ARRAY | VT_UNKNOWN;
  value.parray = array;
}

// Clearing the variant destroys the array and releases the references it took.
MemberArray::~MemberArray() { VariantClear(&value); }

// Replaces a break or other event by an event point with the same settings but no trigger. An
// unknown item or one that is already an event point succeeds unchanged, so callers can run it
// over a whole list.
HRESULT CEventFunctionCommon::ConvertToEventPoint(ULONG item) {
  pilothub::IEventInfo* event = FindEvent(item);
  if (!event || TypeOf(event) == kEvent) return S_OK;
  zc::ComPtr<pilothub::IEventInfo> copy;
  HRESULT hr = CreateDataObject(pilothub::CLSID_EventInfo, copy);
  if (FAILED(hr)) return hr;
  copy->CopyFrom(event);
  // Trigger and kind are written after CopyFrom, which would otherwise bring back the values of
  // the source.
  copy->put_Trigger(-1);
  copy->put_Kind(kEvent);
  // The setting travels as a token for the copy. It must stay valid until ApplyEventSetting
  // returns and is released on success and failure alike.
  const ULONG setting = zw::TokenFromPointer(copy.Get());
  m_ConnectionsChanged = TRUE;
  NotifyLock lock;
  hr = ApplyEventSetting(item, setting);
  lock.Restore();
  zw::ReleasePointerToken(setting);
  return hr;
}

// Takes an event out of its connection by disabling it; an event without a connection is left as
// it is. This can dissolve the connection, so callers that go on using that connection hold their
// own reference.
HRESULT CEventFunctionCommon::DetachMember(ULONG item) {
  pilothub::IEventInfo* event = FindEvent(item);
  if (!event || Prop(event, &pilothub::IEventInfo::get_Connection, LONG{0}) == 0) return S_OK;
  NotifyLock lock;
  const HRESULT hr = EnableEvent(item, FALSE);
  lock.Restore();
  return hr;
}

HRESULT CEventFunctionCommon::JoinWithResource(pilothub::IEventInfo* event, int subKind) {
  CEventResourceManager& manager = *m_pResourceManager;
  // Availability is tested before the event is touched. m_ShortageKind records what ran out next
  // to the error code.
  if (!manager.IsFree(kEvent, subKind)) {
    m_ShortageKind = kEvent;
    return kEventNoResource;
  }
  event->put_Trigger(-1);
  const HRESULT hr = event->put_Enabled(1);
  if (FAILED(hr)) return hr;
  // Counted after enabling has succeeded, so a failed put_Enabled leaves the resource count
  // unchanged.
  manager.Use(kEvent, subKind);
  return S_OK;
}

// A member of a connection that is (registered) or is not set: a set
// member stays set and gives up its trigger, an unset one joins with a
// resource; without the connection on the target a set member leaves it.
HRESULT CEventFunctionCommon::JoinMember(pilothub::IEventInfo* event, BOOL connectionSet) {
  // Read before the event is changed, because the same sub kind is needed afterwards to take or
  // release the resource.
  const int subKind = m_pResourceManager->GetEventSubKind(event);
  if (connectionSet) {
    if (IsSet(event)) {
      event->ClearTrigger();
      event->put_Trigger(-1);
      return S_OK;
    }
    return JoinWithResource(event, subKind);
  }
  // The resource goes back after the event was disabled without error; if disabling fails, the
  // event still counts as its user.
  if (IsSet(event)) {
    const HRESULT hr = event->put_Enabled(0);
    if (FAILED(hr)) return hr;
    ReleaseResourceOfKind(kEvent, subKind);
  }
  return S_OK;
}

HRESULT CEventFunctionCommon::CheckConnectionTriggers(SHORT type, SHORT trigger, const std::vector<ULONG>& members,
                                                      ULONG connection) {
  // AND connections need a trigger of their own, so the members and the connection itself are
  // passed as exempt. OR and sequence connections ask IsAndTriggerUsable instead. Both ways end in
  // the trigger output test.
  if (type == kArgAnd) {
    std::vector<IUnknown*> objects;
    for (ULONG item : members) objects.push_back(FindEvent(item));
    if (pilothub::IEventConnectInfo* self = FindConnection(connection)) objects.push_back(self);
    const HRESULT hr = CheckAndConnectionTrigger(trigger, objects);
    if (FAILED(hr)) return hr;
  } else if (!IsAndTriggerUsable(trigger, connection)) {
    return kEventTriggerNotUsable;
  }
  return CheckTriggerOutUse(trigger, FindConnection(connection));
}

HRESULT CEventFunctionCommon::CallConnectionSetter(pilothub::IEventConnectInfo* connection, SHORT type,
                                                   const std::vector<ULONG>& members, SHORT trigger, SHORT id,
                                                   BSTR name, LONG registered) {
  // The array holds the events in the order of the item list. name reaches the setter for
  // sequences alone; the last call serves OR.
  std::vector<IUnknown*> events;
  for (ULONG item : members) events.push_back(FindEvent(item));
  MemberArray array(events);
  if (type == kArgAnd) return connection->SetEventList(array.value, trigger, id, registered);
  if (type == kArgSequence) return connection->SetSequenceList(array.value, trigger, id, name, registered);
  return connection->SetEventListEx(array.value, trigger, id, registered);
}

// Sequences draw from their own numbering, while AND and OR ask for a free number of their kind.
SHORT CEventFunctionCommon::NewConnectionId(SHORT type) {
  if (type == kArgSequence) return static_cast<SHORT>(NextFreeSequenceId());
  return static_cast<SHORT>(NextFreeConnectionId(type == kArgAnd ? kItemAnd : kItemOr));
}

// Works in two phases: the checks run first and return without having changed an event, then the
// members are converted, detached and joined. There is no rollback, so a failure in the second
// phase leaves the members handled so far in their new state.
HRESULT CEventFunctionCommon::CreateEventConnection(VARIANT list, SHORT type, SHORT trigger, BSTR name) {
  // While the target runs, a connection can still be built if it is not to be registered at once.
  if (TargetRunning() && m_RegisterOnAdd) return kEventSetRunRefused;
  if (list.vt != (VT_ARRAY | VT_UI4) || type < 0 || type > kArgSequence) return E_INVALIDARG;
  const std::string text = name ? CComBSTR(name).ToAnsi() : std::string();
  if (!IsConnectionNameFree(text, 0)) return kEventDuplicate;
  std::vector<ULONG> elements;
  HRESULT hr = ReadItemList(list, elements, false, E_INVALIDARG, E_INVALIDARG);
  if (FAILED(hr)) return hr;
  // A sequence may come without a trigger (-1); AND and OR may not.
  if (elements.size() < 2 || (trigger == -1 && type != kArgSequence)) return kEventNotAllowed;
  for (ULONG item : elements) {
    BOOL limited = FALSE;
    if (!IsEventConnectable(item, TRUE, &limited)) return limited ? UnsupportedCondition() : kEventNotAllowed;
  }
  // Connections in the list are replaced by their members: event A plus a connection of B and C
  // gives A, B, C. The minimum of two was tested on the list as passed in.
  std::vector<ULONG> members;
  for (ULONG item : elements) {
    if (FindEvent(item)) {
      members.push_back(item);
      continue;
    }
    pilothub::IEventConnectInfo* connection = FindConnection(item);
    if (!connection) return kEventNoItem;
    for (ULONG member : MemberItems(connection)) {
      if (!FindEvent(member)) return kEventNoItem;
      members.push_back(member);
    }
  }
  hr = CheckConnectionTriggers(type, trigger, members, 0);
  if (FAILED(hr)) return hr;

  const bool notify = !LoadPending();
  // From here on events may already have changed, so failures are announced too, with item 0.
  // While a load is pending neither outcome is announced.
  auto fail = [&](HRESULT code) {
    if (notify) NotifyEventChanged(0, 0);
    return code;
  };
  for (ULONG item : members) {
    hr = ConvertToEventPoint(item);
    if (FAILED(hr)) return fail(WithLowByte(kEventNotAllowed, hr));
  }
  for (ULONG item : members) {
    hr = DetachMember(item);
    if (FAILED(hr)) return fail(WithLowByte(kEventNotAllowed, hr));
    // Looked up after converting and detaching, as a pointer fetched earlier might no longer be
    // the stored event.
    pilothub::IEventInfo* event = FindEvent(item);
    if (m_RegisterOnAdd && !IsSet(event)) {
      hr = JoinWithResource(event, m_pResourceManager->GetEventSubKind(event));
      // The shortage code is passed on unaltered so that callers can tell it from other failures;
      // AddEventToConnection does the same.
      if (hr == kEventNoResource) return fail(hr);
      if (FAILED(hr)) return fail(WithLowByte(kEventNotAllowed, hr));
    } else {
      // The trigger now belongs to the connection, so a member that needs no new resource gives up
      // its own.
      event->ClearTrigger();
      event->put_Trigger(-1);
    }
  }
  zc::ComPtr<pilothub::IEventConnectInfo> connection;
  hr = CreateDataObject(pilothub::CLSID_EventConnectInfo, connection);
  if (FAILED(hr)) return fail(hr);
  hr = CallConnectionSetter(connection.Get(), type, members, trigger, NewConnectionId(type), name,
                            m_RegisterOnAdd ? 1 : 0);
  if (FAILED(hr)) return fail(WithLowByte(kEventNotAllowed, hr));
  // Members point to the connection once its setter has succeeded, so a failed setter leaves no
  // link to an object that is never stored.
  for (ULONG member : members) FindEvent(member)->put_Connection(connection.Get());
  const ULONG item = StoreConnection(connection.Get());
  if (notify) NotifyEventChanged(0, item);
  return S_OK;
}

// Translates the connection's member objects into item numbers by searching the event list for the
// same COM identity. Members that cannot be fetched or are not in the list are left out, so the
// result can be shorter than the event count.
std::vector<ULONG> CEventFunctionCommon::MemberItems(pilothub::IEventConnectInfo* connection) {
  std::vector<ULONG> items;
  const SHORT count = Prop(connection, &pilothub::IEventConnectInfo::get_EventCount, SHORT{0});
  for (SHORT i = 0; i < count; ++i) {
    IUnknown* member = nullptr;
    if (FAILED(connection->GetEvent(i, &member)) || !member) continue;
    IUnknown* wanted = Identity(member);
    for (std::size_t k = 0; k < m_Events.Size(); ++k)
      if (m_Events.At(k) && Identity(m_Events.At(k)) == wanted) {
        items.push_back(m_Events.TokenAt(k));
        break;
      }
  }
  return items;
}

// Changes an existing connection in place of building a new one. Unlike creation it refuses
// whenever the target runs, and it takes events alone: a connection in the list ends in
// kEventNoItem.
HRESULT CEventFunctionCommon::SetEventConnection(ULONG item, VARIANT list, SHORT type, SHORT trigger, BSTR name) {
  if (TargetRunning()) return kEventNotWhileRunning;
  int position = -1;
  // The reference keeps the connection alive while its members are detached, and position
  // remembers where it has to return.
  zc::ComPtr<pilothub::IEventConnectInfo> connection(FindConnection(item, &position));
  if (!connection) return kEventNoItem;
  // Read before any member is detached, since the set state decides later how the members join.
  const LONG registered = IsSet(connection.Get()) ? 1 : 0;
  if (list.vt != (VT_ARRAY | VT_UI4) || type < 0 || type > kArgSequence) return E_INVALIDARG;
  const std::string text = name ? CComBSTR(name).ToAnsi() : std::string();
  if (!IsConnectionNameFree(text, item)) return kEventDuplicate;
  if (!list.parray) return kEventBadList;
  std::vector<ULONG> members;
  HRESULT hr = ReadItemList(list, members, false, E_INVALIDARG, E_INVALIDARG);
  if (FAILED(hr)) return hr;
  if (members.size() < 2 || (trigger == -1 && type != kArgSequence)) return kEventBadList;
  for (ULONG member : members) {
    BOOL limited = FALSE;
    if (!IsEventConnectable(member, TRUE, &limited)) return limited ? UnsupportedCondition() : kEventBadList;
  }
  for (ULONG member : members)
    if (!FindEvent(member)) return kEventNoItem;
  hr = CheckConnectionTriggers(type, trigger, members, item);
  if (FAILED(hr)) return hr;

  const bool notify = !LoadPending();
  auto fail = [&](HRESULT code) {
    if (notify) NotifyEventChanged(0, 0);
    return code;
  };
  hr = PrepareNewMembers(connection.Get(), members);
  if (FAILED(hr)) return fail(hr);
  ULONG stored = 0;
  hr = RebuildConnection(connection.Get(), position, type, members, trigger, name, registered, &stored);
  if (FAILED(hr)) return fail(hr);
  // Reports the number RebuildConnection stored, which need not be item: a connection that was
  // dissolved and inserted again gets its number from that insertion.
  if (notify) NotifyEventChanged(0, stored);
  return S_OK;
}

HRESULT CEventFunctionCommon::PrepareNewMembers(pilothub::IEventConnectInfo* connection,
                                                const std::vector<ULONG>& members) {
  for (ULONG member : members) {
    // New members are enabled up front, so a shortage shows before the connection is taken apart.
    // Any failure to enable is reported as a shortage.
    if (!FindEvent(member) || IsItemSet(member) == S_OK) continue;
    if (FAILED(SetEventsEnabled(CComVariant(member), TRUE))) {
      m_ShortageKind = kEvent;
      return kEventNoResource;
    }
  }
  // Members missing from the new list leave first: going from A, B, C to B, C, D detaches A.
  // MemberItems returns a separate list, so detaching does not disturb the loop.
  for (ULONG present : MemberItems(connection)) {
    if (std::find(members.begin(), members.end(), present) != members.end()) continue;
    if (FAILED(DetachMember(present))) return kEventBadList;
  }
  return S_OK;
}

HRESULT CEventFunctionCommon::RebuildConnection(pilothub::IEventConnectInfo* connection, int position, SHORT type,
                                                const std::vector<ULONG>& members, SHORT trigger, BSTR name,
                                                LONG registered, ULONG* stored) {
  // Holds the object through the detaching below, when the connection list may drop its own
  // reference.
  zc::ComPtr<pilothub::IEventConnectInfo> keep(connection);
  HRESULT hr = S_OK;
  for (ULONG member : members) {
    hr = ConvertToEventPoint(member);
    if (FAILED(hr)) return WithLowByte(kEventNotAllowed, hr);
  }
  // Detaching the connection's own members dissolves it: it goes back to
  // its place once it has its new members.
  for (ULONG member : members) {
    hr = DetachMember(member);
    if (FAILED(hr)) return WithLowByte(kEventNotAllowed, hr);
    // Has to follow the detach, which disables the event; JoinMember then decides by the state
    // found at this point whether a resource must be taken.
    hr = JoinMember(FindEvent(member), registered);
    if (FAILED(hr)) return WithLowByte(kEventBadList, hr);
  }
  // A sequence gets the next free number, while AND and OR keep the one they had.
  const SHORT id = type == kArgSequence ? static_cast<SHORT>(NextFreeSequenceId())
                                        : Prop(connection, &pilothub::IEventConnectInfo::get_Id, SHORT{0});
  hr = CallConnectionSetter(connection, type, members, trigger, id, name, registered);
  // Searched again at this point because detaching may have removed the connection or shifted its
  // index.
  const int listed = m_Connections.FindObject(connection);
  if (FAILED(hr)) {
    // A connection whose setter failed does not stay in the list with an outdated set of members.
    if (listed >= 0) m_Connections.Erase(static_cast<std::size_t>(listed));
    return WithLowByte(kEventBadList, hr);
  }
  for (ULONG member : members) FindEvent(member)->put_Connection(connection);
  *stored = listed >= 0 ? m_Connections.TokenAt(static_cast<std::size_t>(listed)) : 0;
  if (listed < 0) {
    // A connection that stood at index 2 returns to 2 if the list still has at least two entries;
    // if it has shrunk further, the connection goes to the end.
    if (static_cast<std::size_t>(position) <= m_Connections.Size())
      *stored = m_Connections.Insert(static_cast<std::size_t>(position), connection);
    else
      *stored = m_Connections.Append(connection);
  }
  return S_OK;
}

HRESULT CEventFunctionCommon::AddEventToConnection(ULONG item, ULONG eventItem) {
  if (TargetRunning()) return kEventNotWhileRunning;
  // Own reference, needed because detaching the event can dissolve this very connection if the
  // event was already a member of it.
  zc::ComPtr<pilothub::IEventConnectInfo> connection(FindConnection(item));
  if (!connection) return kEventNoItem;
  BOOL limited = FALSE;
  if (!IsEventConnectable(eventItem, TRUE, &limited)) return limited ? UnsupportedCondition() : kEventBadList;
  if (!FindEvent(eventItem)) return kEventNoItem;
  const bool notify = !LoadPending();
  auto fail = [&](HRESULT code) {
    if (notify) NotifyEventChanged(0, 0);
    return code;
  };
  HRESULT hr = ConvertToEventPoint(eventItem);
  if (FAILED(hr)) return fail(WithLowByte(kEventBadList, hr));
  hr = DetachMember(eventItem);
  if (FAILED(hr)) return fail(WithLowByte(kEventBadList, hr));
  pilothub::IEventInfo* event = FindEvent(eventItem);
  // Both are looked up again after the detach. If the connection has left the list, the event is
  // not added to an object that is no longer stored.
  if (!FindConnection(item) || !event) return fail(kEventNoItem);
  // The event adapts to the connection: a set one needs a set member, with a resource if
  // necessary, and an unset one needs the member disabled.
  hr = JoinMember(event, IsSet(connection.Get()));
  if (hr == kEventNoResource) return fail(hr);
  if (FAILED(hr)) return fail(WithLowByte(kEventBadList, hr));
  hr = connection->AddEvent(event);
  // The link back is made after AddEvent has accepted the event. The notification follows in both
  // cases, with item 0 on failure, because the event itself has changed by now.
  if (SUCCEEDED(hr)) event->put_Connection(connection.Get());
  if (notify) NotifyEventChanged(0, SUCCEEDED(hr) ? item : 0);
  return FAILED(hr) ? WithLowByte(kEventBadList, hr) : S_OK;
}

}  // namespace fxtrigger
