// AND, OR and sequence connections of event points, and the sequence clear
// that resets connections when its events occur.  The lists hold their
// members without references; a destroyed list detaches its members.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "dataobject.h"
#include "dbgfunc/eventinfo.h"
#include "eventlinks.h"
#include "oleaut/safearray.h"
#include "pilothub/dataobjects.h"
#include "pilothub/results.h"
#include "pilothub/session.h"
#include "tetherif/CTetherEvent.h"

namespace pilothub {

namespace evconnect {

constexpr HRESULT kMembersAttached = pilothub::kRequestRefused;
constexpr HRESULT kTooFewMembers = pilothub::kSettingRefused;

// The interface pointers of a one-dimensional VT_UNKNOWN array; false for
// anything else.  empty tells an array without elements.
bool ReadObjectArray(const VARIANT& value, std::vector<IUnknown*>& out, bool& empty) {
  out.clear();
  empty = false;
  LONG low = 0, high = -1;
  SAFEARRAY* array = VectorOf(value, VT_UNKNOWN, low, high);
  if (!array) return false;
  if (high < low) {
    empty = true;
    return true;
  }
  for (LONG i = low; i <= high; ++i) {
    IUnknown* item = nullptr;
    if (FAILED(SafeArrayGetElement(array, &i, &item))) return false;
    out.push_back(item);
    if (item) item->Release();  // the list holds no reference
  }
  return true;
}

zc::ComPtr<IEventInfo> EventOf(IUnknown* object) {
  zc::ComPtr<IEventInfo> event;
  if (object) object->QueryInterface(IID_IEventInfo, reinterpret_cast<void**>(&event));
  return event;
}

SHORT EventIdOf(IUnknown* object) {
  SHORT id = 0;
  if (auto event = EventOf(object)) event->get_EventId(&id);
  return id;
}

bool Enabled(IUnknown* object) {
  LONG enabled = 0;
  if (auto event = EventOf(object)) event->get_Enabled(&enabled);
  return enabled != 0;
}

bool Resolved(IUnknown* object) {
  SHORT resolved = 0;
  if (auto event = EventOf(object)) event->get_Resolved(&resolved);
  return resolved == 1;
}

void TellEvent(IUnknown* object, IUnknown* owner) {
  if (auto event = EventOf(object)) event->put_Connection(owner);
}

CTetherEventObject* NumberRecord(LONG number) {
  auto* record = new CTetherEventObject;
  record->number = number;
  return record;
}

template <class List>
void FreeRecords(List& list) {
  while (!list.IsEmpty()) delete list.RemoveHead();
}

HRESULT ObjectOfToken(LONG token, IUnknown** object) {
  *object = nullptr;
  if (token == 0) return S_OK;
  return DataObjectFromToken(static_cast<ULONG>(token), IID_IUnknown, reinterpret_cast<void**>(object));
}

// Members that still point to the owner (its token) point nowhere; the
// members already gone are passed over.
void DetachEvents(const std::vector<IUnknown*>& members, ULONG owner) {
  for (IUnknown* e : members) {
    if (!IsLiveDataObject(e)) continue;
    auto event = EventOf(e);
    LONG token = 0;
    if (event && SUCCEEDED(event->get_Connection(&token)) && token && static_cast<ULONG>(token) == owner)
      event->put_Connection(nullptr);
  }
}

// The list's member at index (not counted).
HRESULT MemberAt(const std::vector<IUnknown*>& list, SHORT index, IUnknown** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (index < 0 || index >= static_cast<SHORT>(list.size())) return E_INVALIDARG;
  *object = list[static_cast<size_t>(index)];
  return S_OK;
}

void FreeRecordLists(CTetherEventConnect& record) { FreeRecords(record.events); }
void FreeRecordLists(CTetherEventGroup& record) {
  FreeRecords(record.listA);
  FreeRecords(record.listB);
}

// A record that fill makes, handed to the target's event service by send
// and freed after it; the target's refusal as the answer.
template <class Record, class Fill, class Send>
HRESULT SendRecord(Fill fill, Send send) {
  CTetherEvent* service = TargetEventService();
  if (!service) return kEventGeneralFailure;
  Record record;
  fill(record);
  const int answer = send(*service, record);
  FreeRecordLists(record);
  return answer < 0 ? TargetFailure(answer) : S_OK;
}

// The copy source as the interface I; null for anything else.
template <class I>
zc::ComPtr<I> SourceAs(IUnknown* source) {
  zc::ComPtr<I> from;
  if (source && FAILED(source->QueryInterface(zc::IidOf<I>(), reinterpret_cast<void**>(&from)))) from = nullptr;
  return from;
}

// What a list copies of its source first: its id, number and registration.
template <class I>
void CopyIdentity(I& from, SHORT& id, SHORT& number, LONG& registered) {
  from.get_Id(&id);
  from.get_Number(&number);
  from.get_Registered(&registered);
}

// The members 0 .. count-1 the getter answers, those it fails left out.
std::vector<IUnknown*> MembersOf(SHORT count, const std::function<HRESULT(SHORT, IUnknown**)>& get) {
  std::vector<IUnknown*> members;
  for (SHORT i = 0; i < count; ++i) {
    IUnknown* member = nullptr;
    if (SUCCEEDED(get(i, &member))) members.push_back(member);
  }
  return members;
}

// The list's owner of the token (null for 0) handed to tell.
HRESULT TellOwner(LONG token, const std::function<void(IUnknown*)>& tell) {
  zc::ComPtr<IUnknown> owner;
  const HRESULT hr = ObjectOfToken(token, &owner);
  if (FAILED(hr)) return hr;
  tell(owner.Get());
  return S_OK;
}

}  // namespace evconnect

class CEventConnectInfo : public DataObject<CEventConnectInfo, IEventConnectInfo, true> {
 public:
  CEventConnectInfo() { Clear(); }
  ~CEventConnectInfo() { SysFreeString(name_); }

  // Members keep no pointer to a connection that is gone.
  void FinalRelease() {
    evconnect::DetachEvents(events_, TokenOfDataObject(Self()));
    DataObject::FinalRelease();
  }

  HRESULT Clear() override {
    number_ = 0;
    id_ = -1;
    connectType_ = 5;
    registered_ = 0;
    events_.clear();
    trigger_ = -1;
    seqClear_ = nullptr;
    return S_OK;
  }

  HRESULT SetEventList(VARIANT events, SHORT trigger, SHORT id, LONG registered) override {
    return SetMembers(events, trigger, id, nullptr, registered, 4);
  }
  HRESULT SetEventListEx(VARIANT events, SHORT trigger, SHORT id, LONG registered) override {
    return SetMembers(events, trigger, id, nullptr, registered, 5);
  }
  HRESULT SetSequenceList(VARIANT events, SHORT trigger, SHORT id, BSTR name, LONG registered) override {
    return SetMembers(events, trigger, id, name, registered, 6);
  }

  HRESULT AddEvent(IUnknown* event) override {
    if (events_.size() < 2) return evconnect::kTooFewMembers;
    std::vector<IUnknown*> changed = events_;
    changed.push_back(event);
    HRESULT hr = ChangeMembers(changed, false);
    if (SUCCEEDED(hr)) evconnect::TellEvent(event, Self());
    return hr;
  }

  HRESULT MoveEvent(SHORT index, IUnknown* event) override {
    if (events_.size() < 2 || index < 0 || index >= static_cast<SHORT>(events_.size())) return E_INVALIDARG;
    auto it = std::find(events_.begin(), events_.end(), event);
    if (it == events_.end()) return evconnect::kTooFewMembers;
    std::vector<IUnknown*> changed = events_;
    const size_t from = static_cast<size_t>(it - events_.begin());
    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(from));
    changed.insert(changed.begin() + index, event);
    return ChangeMembers(changed, from == 0 || index == 0);
  }

  HRESULT InsertEvent(SHORT index, IUnknown* event) override {
    if (events_.size() < 2 || index < 0 || index >= static_cast<SHORT>(events_.size())) return E_INVALIDARG;
    std::vector<IUnknown*> changed = events_;
    changed.insert(changed.begin() + index, event);
    HRESULT hr = ChangeMembers(changed, index == 0);
    if (SUCCEEDED(hr)) evconnect::TellEvent(event, Self());
    return hr;
  }

  HRESULT RemoveEvent(IUnknown* event) override {
    if (events_.size() <= 2) return evconnect::kTooFewMembers;
    auto it = std::find(events_.begin(), events_.end(), event);
    if (it == events_.end()) return E_INVALIDARG;
    const bool first = it == events_.begin();
    std::vector<IUnknown*> changed = events_;
    changed.erase(changed.begin() + (it - events_.begin()));
    HRESULT hr = ChangeMembers(changed, first);
    if (SUCCEEDED(hr)) evconnect::TellEvent(event, nullptr);
    return hr;
  }

  HRESULT get_EventCount(SHORT* count) override { return GiveValue(static_cast<SHORT>(events_.size()), count); }

  HRESULT Register() override {
    if (!SessionTarget()) return S_FALSE;
    if (events_.size() < 2) return kEventGeneralFailure;
    if (number_ == 0) number_ = connectType_ == 6 ? static_cast<SHORT>(id_ + 1) : evconnect::EventIdOf(events_[0]);
    for (IUnknown* e : events_)
      if (!evconnect::Enabled(e)) return kEventGeneralFailure;
    for (IUnknown* e : events_)
      if (!evconnect::Resolved(e)) return S_OK;
    return evconnect::SendRecord<CTetherEventConnect>(
        [this](auto& record) { FillRecord(record); },
        [](CTetherEvent& service, auto& record) { return service.SetSequence(&record); });
  }

  HRESULT Unregister() override {
    if (!SessionTarget() || events_.size() <= 1) return S_FALSE;
    for (IUnknown* e : events_)
      if (!evconnect::Resolved(e)) return S_OK;
    if (!registered_) return S_OK;
    return evconnect::SendRecord<CTetherEventConnect>(
        [this](auto& record) { FillRecord(record); },
        [](CTetherEvent& service, auto& record) { return service.ClearEvent(&record); });
  }

  HRESULT get_Registered(LONG* value) override { return GiveValue(registered_, value); }

  HRESULT put_Registered(LONG value) override {
    HRESULT hr = S_OK;
    if (value) {
      if (!registered_) {
        hr = Register();
        if (FAILED(hr)) return SwitchFailure(hr);
      }
      registered_ = value;
      return S_OK;
    }
    if (registered_) {
      hr = Unregister();
      if (FAILED(hr)) return SwitchFailure(hr);
      registered_ = 0;
    }
    return S_OK;
  }

  HRESULT get_Number(SHORT* value) override { return GiveValue(number_, value); }
  HRESULT get_Id(SHORT* value) override { return GiveValue(id_, value); }
  HRESULT get_ConnectType(LONG* value) override { return GiveValue(connectType_, value); }

  HRESULT GetEvent(SHORT index, IUnknown** event) override { return evconnect::MemberAt(events_, index, event); }

  HRESULT get_Trigger(SHORT* value) override { return GiveValue(trigger_, value); }

  HRESULT get_SeqClearInfo(LONG* token) override {
    return GiveValue(static_cast<LONG>(seqClear_ ? TokenOfDataObject(seqClear_) : 0), token);
  }

  HRESULT put_SeqClearInfo(IUnknown* object) override {
    if (!object) {
      if (!seqClear_) return E_INVALIDARG;
      seqClear_ = nullptr;
      return S_OK;
    }
    zc::ComPtr<ISeqClearInfo> clear;
    HRESULT hr = object->QueryInterface(IID_ISeqClearInfo, reinterpret_cast<void**>(&clear));
    if (FAILED(hr)) return hr;
    seqClear_ = clear.Get();
    return S_OK;
  }

  HRESULT CopyFrom(IUnknown* source) override {
    zc::ComPtr<IEventConnectInfo> from = evconnect::SourceAs<IEventConnectInfo>(source);
    if (!from) return E_INVALIDARG;
    evconnect::CopyIdentity(*from.Get(), id_, number_, registered_);
    from->get_Trigger(&trigger_);
    SHORT count = 0;
    from->get_EventCount(&count);
    events_ = evconnect::MembersOf(count, [&](SHORT i, IUnknown** event) { return from->GetEvent(i, event); });
    return S_OK;
  }

  HRESULT AttachEvents(LONG token) override {
    return evconnect::TellOwner(token, [this](IUnknown* owner) {
      for (IUnknown* e : events_) evconnect::TellEvent(e, owner);
    });
  }

  HRESULT get_Name(BSTR* text) override { return CopyOut(name_, text); }
  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }

 private:
  IUnknown* Self() { return static_cast<IEventConnectInfo*>(this); }

  void FillRecord(CTetherEventConnect& record) {
    record.kind = connectType_ == 4 ? 0 : connectType_ == 5 ? 1 : 2;
    record.number = number_;
    record.trigger = CTetherEventTrigger(trigger_, "");
    for (IUnknown* e : events_) record.events.AddTail(evconnect::NumberRecord(evconnect::EventIdOf(e)));
  }

  HRESULT SetMembers(const VARIANT& events, SHORT trigger, SHORT id, BSTR name, LONG registered, LONG type) {
    for (IUnknown* e : events_) {
      LONG token = 0;
      if (auto event = evconnect::EventOf(e)) event->get_Connection(&token);
      if (token) return evconnect::kMembersAttached;
    }
    events_.clear();
    std::vector<IUnknown*> members;
    bool empty = false;
    if (!evconnect::ReadObjectArray(events, members, empty) || empty) return E_INVALIDARG;
    events_ = members;
    trigger_ = trigger;
    id_ = id;
    connectType_ = type;
    if (type == 6) {
      HRESULT hr = Replace(name_, name);
      if (FAILED(hr)) return hr;
    }
    if (registered) {
      HRESULT hr = Register();
      if (FAILED(hr)) {
        events_.clear();
        return hr;
      }
    }
    for (IUnknown* e : events_) evconnect::TellEvent(e, Self());
    registered_ = registered;
    return S_OK;
  }

  // Replaces the list; a registered connection is cleared on the target
  // first and set again after, and a failed setting restores the old list.
  HRESULT ChangeMembers(const std::vector<IUnknown*>& changed, bool firstChanged) {
    if (registered_) {
      HRESULT hr = Unregister();
      if (FAILED(hr)) return hr;
    }
    std::vector<IUnknown*> old = events_;
    const SHORT oldNumber = number_;
    events_ = changed;
    if (firstChanged) number_ = 0;
    if (registered_) {
      HRESULT hr = Register();
      if (FAILED(hr)) {
        events_ = old;
        number_ = oldNumber;
        Register();
        return hr;
      }
    }
    return S_OK;
  }

  SHORT number_ = 0;
  SHORT id_ = -1;
  LONG connectType_ = 5;
  LONG registered_ = 0;
  std::vector<IUnknown*> events_;  // no references
  BSTR name_ = nullptr;
  SHORT trigger_ = -1;
  IUnknown* seqClear_ = nullptr;  // no reference
};

class CSeqClearInfo : public DataObject<CSeqClearInfo, ISeqClearInfo, true> {
 public:
  CSeqClearInfo() { Clear(); }
  void FinalRelease() {
    const ULONG self = TokenOfDataObject(Self());
    evconnect::DetachEvents(clearEvents_, self);
    for (IUnknown* c : connections_) {
      zc::ComPtr<IEventConnectInfo> connection;
      LONG token = 0;
      if (IsLiveDataObject(c) &&
          SUCCEEDED(c->QueryInterface(IID_IEventConnectInfo, reinterpret_cast<void**>(&connection))) &&
          SUCCEEDED(connection->get_SeqClearInfo(&token)) && token && static_cast<ULONG>(token) == self)
        connection->put_SeqClearInfo(nullptr);
    }
    DataObject::FinalRelease();
  }

  HRESULT Clear() override {
    number_ = 0;
    id_ = -1;
    registered_ = 0;
    clearEvents_.clear();
    connections_.clear();
    return S_OK;
  }

  HRESULT SetEventLists(VARIANT events, VARIANT connections, SHORT id, LONG registered) override {
    if (!clearEvents_.empty() || !connections_.empty()) return evconnect::kMembersAttached;
    std::vector<IUnknown*> eventItems, connectionItems;
    bool eventsEmpty = false, connectionsEmpty = false;
    const bool eventsOk = evconnect::ReadObjectArray(events, eventItems, eventsEmpty);
    const bool connectionsOk = evconnect::ReadObjectArray(connections, connectionItems, connectionsEmpty);
    if (!eventsOk) return E_INVALIDARG;
    if (eventsEmpty) return S_FALSE;
    for (IUnknown* e : eventItems) {
      clearEvents_.push_back(e);
      evconnect::TellEvent(e, Self());
    }
    if (!connectionsOk || connectionsEmpty) {
      DetachAll();
      clearEvents_.clear();
      return E_INVALIDARG;
    }
    for (IUnknown* c : connectionItems) {
      connections_.push_back(c);
      TellConnection(c, Self());
    }
    id_ = id;
    registered_ = registered;
    if (registered) {
      HRESULT hr = Register();
      if (FAILED(hr)) {
        DetachAll();
        clearEvents_.clear();
        connections_.clear();
        return hr;
      }
    }
    return S_OK;
  }

  HRESULT AddItem(LONG side, IUnknown* object) override { return ChangeItem(side, object, true); }
  HRESULT RemoveItem(LONG side, IUnknown* object) override { return ChangeItem(side, object, false); }

  HRESULT GetItemCount(LONG side, SHORT* count) override {
    return GiveValue(static_cast<SHORT>(List(side).size()), count);
  }

  HRESULT Register() override {
    if (!SessionTarget()) return S_FALSE;
    if (clearEvents_.empty() || connections_.empty()) return kEventGeneralFailure;
    if (number_ == 0) number_ = evconnect::EventIdOf(clearEvents_[0]);
    bool resolved = true;
    if (!Gather(resolved, true)) return kEventGeneralFailure;
    if (!resolved || !registered_) return S_OK;
    return evconnect::SendRecord<CTetherEventGroup>(
        [this](auto& record) { FillRecord(record); },
        [](CTetherEvent& service, auto& record) { return service.SetTriggerGroup(&record); });
  }

  HRESULT Unregister() override {
    if (!SessionTarget()) return S_FALSE;
    bool resolved = true;
    Gather(resolved, false);
    if (!resolved || !registered_ || clearEvents_.empty()) return S_OK;
    return evconnect::SendRecord<CTetherEventGroup>(
        [this](auto& record) { FillRecord(record); },
        [](CTetherEvent& service, auto& record) { return service.ClearEvent(&record); });
  }

  HRESULT get_Registered(LONG* value) override { return GiveValue(registered_, value); }

  HRESULT put_Registered(LONG value) override {
    if (value) {
      if (registered_) {
        registered_ = value;
        return S_OK;
      }
      registered_ = 1;
      HRESULT hr = Register();
      registered_ = FAILED(hr) ? 0 : value;
      return FAILED(hr) ? hr : S_OK;
    }
    if (registered_) {
      HRESULT hr = Unregister();
      if (FAILED(hr)) return hr;
      registered_ = 0;
    }
    return S_OK;
  }

  HRESULT get_Number(SHORT* value) override { return GiveValue(number_, value); }
  HRESULT get_Id(SHORT* value) override { return GiveValue(id_, value); }

  HRESULT GetItem(LONG side, SHORT index, IUnknown** object) override {
    return evconnect::MemberAt(List(side), index, object);
  }

  HRESULT CopyFrom(IUnknown* source) override {
    zc::ComPtr<ISeqClearInfo> from = evconnect::SourceAs<ISeqClearInfo>(source);
    if (!from) return E_INVALIDARG;
    evconnect::CopyIdentity(*from.Get(), id_, number_, registered_);
    for (LONG side : {1L, 0L}) {
      SHORT count = 0;
      from->GetItemCount(side, &count);
      List(side) = evconnect::MembersOf(count, [&](SHORT i, IUnknown** item) { return from->GetItem(side, i, item); });
    }
    return S_OK;
  }

  HRESULT AttachEvents(LONG token) override {
    return evconnect::TellOwner(token, [this](IUnknown* owner) {
      for (IUnknown* e : clearEvents_) evconnect::TellEvent(e, owner);
      for (IUnknown* c : connections_) TellConnection(c, owner);
    });
  }

  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }

 private:
  IUnknown* Self() { return static_cast<ISeqClearInfo*>(this); }
  std::vector<IUnknown*>& List(LONG side) { return side ? clearEvents_ : connections_; }

  static void TellConnection(IUnknown* object, IUnknown* owner) {
    zc::ComPtr<IEventConnectInfo> connection;
    if (object && SUCCEEDED(object->QueryInterface(IID_IEventConnectInfo, reinterpret_cast<void**>(&connection))))
      connection->put_SeqClearInfo(owner);
  }

  void DetachAll() {
    for (IUnknown* e : clearEvents_) evconnect::TellEvent(e, nullptr);
    for (IUnknown* c : connections_) TellConnection(c, nullptr);
  }

  // Checks the members; false when one may not be set.  resolved tells
  // whether everything is resolved.
  bool Gather(bool& resolved, bool strict) {
    for (IUnknown* e : clearEvents_) {
      if (strict && !evconnect::Enabled(e)) return false;
      resolved = resolved && evconnect::Resolved(e);
    }
    for (IUnknown* c : connections_) {
      zc::ComPtr<IEventConnectInfo> connection;
      if (!c || FAILED(c->QueryInterface(IID_IEventConnectInfo, reinterpret_cast<void**>(&connection)))) return false;
      LONG registered = 0;
      connection->get_Registered(&registered);
      if (strict && !registered) return false;
      SHORT count = 0;
      connection->get_EventCount(&count);
      for (SHORT i = 0; i < count; ++i) {
        IUnknown* member = nullptr;
        connection->GetEvent(i, &member);
        resolved = resolved && evconnect::Resolved(member);
      }
    }
    return true;
  }

  void FillRecord(CTetherEventGroup& record) {
    record.number = number_;
    for (IUnknown* e : clearEvents_) record.listA.AddTail(evconnect::NumberRecord(evconnect::EventIdOf(e)));
    for (IUnknown* c : connections_) {
      zc::ComPtr<IEventConnectInfo> connection;
      SHORT number = 0;
      if (c && SUCCEEDED(c->QueryInterface(IID_IEventConnectInfo, reinterpret_cast<void**>(&connection))))
        connection->get_Number(&number);
      record.listB.AddTail(evconnect::NumberRecord(number));
    }
  }

  HRESULT ChangeItem(LONG side, IUnknown* object, bool add) {
    if (clearEvents_.empty() || connections_.empty()) return evconnect::kTooFewMembers;
    auto& list = List(side);
    size_t place = list.size();
    if (!add) {
      if (list.size() <= 1) return evconnect::kTooFewMembers;
      auto it = std::find(list.begin(), list.end(), object);
      if (it == list.end()) return E_INVALIDARG;
      place = static_cast<size_t>(it - list.begin());
    }
    if (registered_) {
      HRESULT hr = Unregister();
      if (FAILED(hr)) return hr;
    }
    const SHORT oldNumber = number_;
    if (add) {
      list.push_back(object);
    } else {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(place));
      if (side && place == 0) number_ = 0;
    }
    if (registered_) {
      HRESULT hr = Register();
      if (FAILED(hr)) {
        if (add)
          list.pop_back();
        else
          list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), object);
        number_ = oldNumber;
        Register();
        return hr;
      }
    }
    IUnknown* owner = add ? Self() : nullptr;
    if (side)
      evconnect::TellEvent(object, owner);
    else
      TellConnection(object, owner);
    return S_OK;
  }

  SHORT number_ = 0;
  SHORT id_ = -1;
  LONG registered_ = 0;
  std::vector<IUnknown*> clearEvents_;  // no references
  std::vector<IUnknown*> connections_;  // no references
};

HRESULT CreateEventConnectInfo(IUnknown* outer, REFIID riid, void** ppv) {
  return CEventConnectInfo::CreateComObject(outer, riid, ppv);
}

HRESULT CreateSeqClearInfo(IUnknown* outer, REFIID riid, void** ppv) {
  return CSeqClearInfo::CreateComObject(outer, riid, ppv);
}

}  // namespace pilothub
