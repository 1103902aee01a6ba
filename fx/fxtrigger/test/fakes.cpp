/*
 * Stands in for the event data objects, the manager, the application, the object-file manager and
 * the target, so that event code can run without hardware or a host. Tests set public fields to
 * choose answers and then read back logs of the calls made. The data objects are created through
 * COM class factories, which DataObjectClasses registers while it lives and which can be told to
 * fail. Data objects write to one shared log, while the target keeps its own.
 */
#include "fakes.h"

#include <strings.h>

#include <cstdio>

#include "oleaut/byref.h"
#include "profiletable.h"
#include "oleaut/safearray.h"
#include "win/handles.h"

namespace fxtest {

namespace {
// The query and the dispatch table of FakeOmf both use this id and have to agree on it.
constexpr IID kOmfInterface = zc::MakeGuid("{23F4BA33-E819-11D3-A11F-080090000179}");
}  // namespace

// One log serves all fake data objects in the process. Nothing in the fakes empties it, so a test
// that asserts the absence of a line clears it first.
std::vector<std::string>& DataLog() {
  static std::vector<std::string> log;
  return log;
}

namespace {

// Gives lines such as "Register 1 3". The tests compare these texts, so a change of format breaks
// them; longer text is cut at the buffer size.
std::string Join(const char* what, long a, long b) {
  char line[96];
  std::snprintf(line, sizeof line, "%s %ld %ld", what, a, b);
  return line;
}

// The interface pointers of a VT_ARRAY | VT_UNKNOWN VARIANT.
HRESULT UnknownsOf(const VARIANT& list, std::vector<IUnknown*>& out) {
  if (list.vt != (VT_ARRAY | VT_UNKNOWN) || !list.parray) return E_INVALIDARG;
  // With -1 as the upper bound, a failed bound query gives no loop passes, and the empty result is
  // then refused.
  LONG low = 0, high = -1;
  SafeArrayGetLBound(list.parray, 1, &low);
  SafeArrayGetUBound(list.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    IUnknown* element = nullptr;
    SafeArrayGetElement(list.parray, &i, &element);
    out.push_back(element);
    // SafeArrayGetElement adds a reference to the interface it copies out. Dropping it at once
    // leaves borrowed pointers in the result, valid only as long as someone else holds the
    // objects.
    if (element) element->Release();
  }
  // A list with no elements counts as an error, so callers never store an empty member list
  // through this path.
  return out.empty() ? E_INVALIDARG : S_OK;
}

// Asks for the public interface first and then casts down to the fake, so a null pointer or a
// foreign object gives null. The reference from the query ends on return; the result is valid only
// while the caller's source is.
template <class Fake, class I>
Fake* FakeOf(IUnknown* source) {
  zc::ComPtr<I> typed;
  if (!source || FAILED(source->QueryInterface(zc::IidOf<I>(), reinterpret_cast<void**>(&typed)))) return nullptr;
  return dynamic_cast<Fake*>(typed.Get());
}

// Creates fakes for the code under test and can fail on request. With a failure set and a count of
// 2, two creations succeed, the third returns the failure, and the fourth succeeds again.
template <class Fake>
class Factory : public zc::ComClass<Factory<Fake>, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    HRESULT& fail = DataObjectClasses::FailNext();
    int& before = DataObjectClasses::CreationsBeforeFailure();
    // The count runs down only while a failure is set, and it is shared by the factories of all
    // three classes.
    if (FAILED(fail) && before > 0) {
      --before;
    } else if (FAILED(fail)) {
      const HRESULT hr = fail;
      // Resetting before returning makes the failure happen once.
      fail = S_OK;
      return hr;
    }
    const HRESULT hr = Fake::CreateComObject(outer, riid, ppv);
    // Keeps each new object reachable for the tests, even if the code under test lets go of it.
    // The cast from void* holds because every COM interface begins with IUnknown.
    if (SUCCEEDED(hr)) DataObjectClasses::Created().emplace_back(static_cast<IUnknown*>(*ppv));
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

// --- event info ---

HRESULT FakeEventInfo::SetDefault() {
  d = EventData{};
  // Set after the reset, since assigning a fresh EventData replaces every field.
  d.PassCountText = "1";
  DataLog().push_back("SetDefault");
  return S_OK;
}

HRESULT FakeEventInfo::get_Connection(LONG* token) {
  *token = d.Connection;
  return S_OK;
}

// An event holds one token for its owner, either a connection or a sequence clear. The old token
// is released before anything else, so passing null simply detaches the event.
HRESULT FakeEventInfo::put_Connection(IUnknown* owner) {
  if (d.Connection) zw::ReleasePointerToken(static_cast<std::uint32_t>(d.Connection));
  // Zeroed before the new owner is examined, so an owner of neither kind is refused and leaves the
  // event detached, not pointing at a released token.
  d.Connection = 0;
  d.ConnectionKind = 0;
  if (!owner) return S_OK;
  // Used only to find out which interface the owner has; its reference is dropped on return. Kind
  // 1 is a connection, kind 2 a sequence clear.
  zc::ComPtr<IUnknown> probe;
  if (SUCCEEDED(owner->QueryInterface(pilothub::IID_IEventConnectInfo, reinterpret_cast<void**>(&probe))))
    d.ConnectionKind = 1;
  else if (SUCCEEDED(owner->QueryInterface(pilothub::IID_ISeqClearInfo, reinterpret_cast<void**>(&probe))))
    d.ConnectionKind = 2;
  else
    return E_INVALIDARG;
  // The event now has this token to give back, either at the next put_Connection or in
  // FinalRelease.
  d.Connection = static_cast<LONG>(zw::TokenFromPointer(owner));
  return S_OK;
}

HRESULT FakeEventInfo::Register() {
  // Logged before the result is known, so refused attempts show up as well.
  DataLog().push_back(Join("Register", d.EventType, d.EventId));
  // A refused registration leaves the set state alone; tests rely on that to see whether a break
  // really got set.
  if (SUCCEEDED(registerResult)) d.Enabled = 1;
  return registerResult;
}

// "ev:<name>|<numbers>|<source file>": enough of the setting for lists,
// texts and target calls to come back the same.
HRESULT FakeEventInfo::Serialize(BSTR* text) {
  // The thirteen numbers are written in a fixed order that Deserialize reads back by position. A
  // field added here must be added there at the same place, and the expected count changed.
  std::string numbers;
  for (LONG v :
       {d.Kind, d.EventType, d.AddressSValue, d.AddressEValue, LONG{d.AddressCondition}, LONG{d.Resolved}, d.Enabled,
        LONG{d.Trigger}, d.StatusValue, d.DataSValue, d.DataMaskValue, LONG{d.DataCondition}, d.LineS})
    numbers += (numbers.empty() ? "" : ",") + std::to_string(v);
  *text = zo::BstrFromAnsi("ev:" + zo::AnsiFromBstr(d.Name) + "|" + numbers + "|" + zo::AnsiFromBstr(d.SourceFile));
  return S_OK;
}

HRESULT FakeEventInfo::Deserialize(BSTR text) {
  const std::string all = zo::AnsiFromBstr(text);
  // The first and the last bar enclose the numbers, so neither the name nor the source file may
  // contain one.
  const std::size_t bar1 = all.find('|'), bar2 = all.rfind('|');
  if (all.rfind("ev:", 0) != 0 || bar1 == std::string::npos || bar2 == bar1) return E_INVALIDARG;
  std::vector<LONG> v;
  // The added comma ends the last number like the others: "1,2" becomes "1,2," and the loop below
  // cuts it into 1 and 2.
  std::string numbers = all.substr(bar1 + 1, bar2 - bar1 - 1) + ",";
  for (std::size_t at = 0, comma; (comma = numbers.find(',', at)) != std::string::npos; at = comma + 1)
    v.push_back(std::strtol(numbers.substr(at, comma - at).c_str(), nullptr, 10));
  // Checked before the event is touched, so a malformed text leaves the old setting in place.
  if (v.size() != 13) return E_INVALIDARG;
  // Fields that the text does not carry fall back to their defaults.
  d = EventData();
  // Attach takes over the new string without copying it. The name starts at 3, behind "ev:".
  d.Name.Attach(zo::BstrFromAnsi(all.substr(3, bar1 - 3)));
  d.SourceFile.Attach(zo::BstrFromAnsi(all.substr(bar2 + 1)));
  d.Kind = v[0];
  d.EventType = v[1];
  d.AddressSValue = v[2];
  d.AddressEValue = v[3];
  d.AddressCondition = static_cast<SHORT>(v[4]);
  d.Resolved = static_cast<SHORT>(v[5]);
  d.Enabled = v[6];
  d.Trigger = static_cast<SHORT>(v[7]);
  d.StatusValue = v[8];
  d.DataSValue = v[9];
  d.DataMaskValue = v[10];
  d.DataCondition = static_cast<SHORT>(v[11]);
  d.LineS = v[12];
  return S_OK;
}

HRESULT FakeEventInfo::Unregister() {
  // The suffix shows whether the event was resolved at the time of the call, as in "Unregister 1 5
  // resolved". The set state is not changed here.
  DataLog().push_back(Join("Unregister", d.EventType, d.EventId) + (d.Resolved == 1 ? " resolved" : ""));
  return unregisterResult;
}

HRESULT FakeEventInfo::CopyFrom(IUnknown* source) {
  FakeEventInfo* other = FakeOf<FakeEventInfo, pilothub::IEventInfo>(source);
  if (!other) return E_INVALIDARG;
  // The token in Connection is owned by this event. Taking over the source's number would have two
  // events releasing one token, so the own value is kept across the copy.
  const LONG connection = d.Connection;
  d = other->d;
  d.Connection = connection;
  DataLog().push_back("CopyFrom");
  return S_OK;
}

HRESULT FakeEventInfo::ReleaseResource(LONG kind) {
  // Only logs; the resource counts are not touched.
  DataLog().push_back(Join("ReleaseResource", kind, d.EventId));
  return S_OK;
}

// Gives back the token taken in put_Connection when the last reference to the event goes.
void FakeEventInfo::FinalRelease() {
  if (d.Connection) zw::ReleasePointerToken(static_cast<std::uint32_t>(d.Connection));
}

// --- connection ---

HRESULT FakeEventConnectInfo::Clear() {
  number = 0, id = -1, trigger = -1, connectType = 5, registered = 0;
  // The members are plain pointers without references, so nothing is released here.
  events.clear();
  return S_OK;
}

HRESULT FakeEventConnectInfo::SetList(VARIANT list, SHORT trig, SHORT ident, LONG reg, LONG type) {
  // Read into a local list first, so a bad VARIANT leaves members, trigger and type as they were.
  std::vector<IUnknown*> members;
  if (FAILED(UnknownsOf(list, members))) return E_INVALIDARG;
  events = members;
  trigger = trig, id = ident, registered = reg, connectType = type;
  return S_OK;
}

HRESULT FakeEventConnectInfo::SetEventList(VARIANT list, SHORT trig, SHORT ident, LONG reg) {
  // The three public forms differ in the connection type they record: 4 here, 5 for the extended
  // form and 6 for a sequence, which also takes a name.
  return SetList(list, trig, ident, reg, 4);
}

HRESULT FakeEventConnectInfo::SetEventListEx(VARIANT list, SHORT trig, SHORT ident, LONG reg) {
  return SetList(list, trig, ident, reg, 5);
}

HRESULT FakeEventConnectInfo::SetSequenceList(VARIANT list, SHORT trig, SHORT ident, BSTR text, LONG reg) {
  name = text;
  return SetList(list, trig, ident, reg, 6);
}

HRESULT FakeEventConnectInfo::AddEvent(IUnknown* event) {
  // Only a connection that already has two members can grow; the first two must come in through
  // one of the list calls.
  if (events.size() < 2) return static_cast<HRESULT>(0x80049100);
  events.push_back(event);
  return S_OK;
}

HRESULT FakeEventConnectInfo::RemoveEvent(IUnknown* event) {
  for (auto it = events.begin(); it != events.end(); ++it) {
    // Members are compared by pointer value, so the caller must pass the same interface pointer
    // that was put in the list.
    if (*it != event) continue;
    events.erase(it);
    // Returns at once because erasing has invalidated the iterator.
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT FakeEventConnectInfo::get_EventCount(SHORT* count) {
  *count = static_cast<SHORT>(events.size());
  return S_OK;
}

HRESULT FakeEventConnectInfo::get_ConnectType(LONG* value) {
  *value = connectType;
  return S_OK;
}

// The pointer is handed out without an added reference, so it lasts only as long as the member
// itself does.
HRESULT FakeEventConnectInfo::GetEvent(SHORT index, IUnknown** event) {
  if (index < 0 || static_cast<std::size_t>(index) >= events.size()) return E_INVALIDARG;
  *event = events[static_cast<std::size_t>(index)];
  return S_OK;
}

HRESULT FakeEventConnectInfo::get_Trigger(SHORT* value) {
  *value = trigger;
  return S_OK;
}

HRESULT FakeEventConnectInfo::get_SeqClearInfo(LONG* token) {
  *token = seqClearToken;
  return S_OK;
}

HRESULT FakeEventConnectInfo::CopyFrom(IUnknown* source) {
  FakeEventConnectInfo* other = FakeOf<FakeEventConnectInfo, pilothub::IEventConnectInfo>(source);
  if (!other) return E_INVALIDARG;
  // The connection type is not copied: the target keeps the one from its last list call or from
  // Clear, where it is 5.
  id = other->id, number = other->number, trigger = other->trigger, registered = other->registered;
  events = other->events;
  return S_OK;
}

// --- sequence clear ---

HRESULT FakeSeqClearInfo::Clear() {
  number = 0, id = -1, registered = 0;
  clearEvents.clear();
  connections.clear();
  return S_OK;
}

// Both lists are read before either is stored, so a fault in one leaves the object unchanged. An
// empty list on either side is refused too, since UnknownsOf treats it as an error.
HRESULT FakeSeqClearInfo::SetEventLists(VARIANT events, VARIANT sequences, SHORT value, LONG reg) {
  std::vector<IUnknown*> clearing, cleared;
  if (FAILED(UnknownsOf(events, clearing)) || FAILED(UnknownsOf(sequences, cleared))) return E_INVALIDARG;
  clearEvents = clearing;
  connections = cleared;
  number = value;
  registered = reg;
  return S_OK;
}

HRESULT FakeSeqClearInfo::RemoveItem(LONG side, IUnknown* object) {
  // A nonzero side means the events that clear, and 0 the connections being cleared. GetItemCount
  // and GetItem use the same rule.
  auto& list = side ? clearEvents : connections;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it != object) continue;
    list.erase(it);
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT FakeSeqClearInfo::GetItemCount(LONG side, SHORT* count) {
  *count = static_cast<SHORT>((side ? clearEvents : connections).size());
  return S_OK;
}

HRESULT FakeSeqClearInfo::GetItem(LONG side, SHORT index, IUnknown** object) {
  const auto& list = side ? clearEvents : connections;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return E_INVALIDARG;
  *object = list[static_cast<std::size_t>(index)];
  return S_OK;
}

HRESULT FakeSeqClearInfo::CopyFrom(IUnknown* source) {
  FakeSeqClearInfo* other = FakeOf<FakeSeqClearInfo, pilothub::ISeqClearInfo>(source);
  if (!other) return E_INVALIDARG;
  id = other->id, number = other->number, registered = other->registered;
  clearEvents = other->clearEvents;
  connections = other->connections;
  return S_OK;
}

// --- class registration ---

HRESULT& DataObjectClasses::FailNext() {
  static HRESULT fail = S_OK;
  return fail;
}

int& DataObjectClasses::CreationsBeforeFailure() {
  static int before = 0;
  return before;
}

// Holds a reference to every object made by the factories, until the next DataObjectClasses is
// built or the current one is destroyed.
std::vector<zc::ComPtr<IUnknown>>& DataObjectClasses::Created() {
  static std::vector<zc::ComPtr<IUnknown>> created;
  return created;
}

DataObjectClasses::DataObjectClasses() {
  // These values outlive a single test, so a failure that was set but never used would otherwise
  // hit the next one.
  FailNext() = S_OK;
  CreationsBeforeFailure() = 0;
  Created().clear();
  auto add = [this](REFCLSID clsid, IClassFactory* factory) {
    DWORD cookie = 0;
    // Only successful registrations leave a cookie, so the destructor revokes exactly what was
    // registered. COM holds its own reference to the factory, which is why the temporary passed in
    // may go.
    if (SUCCEEDED(CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
      cookies_.push_back(cookie);
  };
  add(pilothub::CLSID_EventInfo, zc::MakeObject<Factory<FakeEventInfo>>().Get());
  add(pilothub::CLSID_EventConnectInfo, zc::MakeObject<Factory<FakeEventConnectInfo>>().Get());
  add(pilothub::CLSID_SeqClearInfo, zc::MakeObject<Factory<FakeSeqClearInfo>>().Get());
}

DataObjectClasses::~DataObjectClasses() {
  // Revoking comes first, so no further object can be made while the recorded ones are let go.
  for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
  Created().clear();
}

// --- manager ---

namespace {

// Builds names such as "Event/Restriction", the form in which tests fill the configuration maps.
std::string Key(BSTR section, BSTR key) { return zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key); }

// Given out by GetFunctionIdByName and expected back by CallFunction.
constexpr LONG kMaskConnectId = 7;

}  // namespace

HRESULT FakeManager::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  ++calls["GetConfigInt"];
  // A missing key gives the caller's fallback and still S_OK, so tests list only the settings they
  // change.
  auto it = configInts.find(Key(section, key));
  *value = it == configInts.end() ? fallback : it->second;
  return S_OK;
}

HRESULT FakeManager::GetConfigString(BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  ++calls["GetConfigString"];
  // Either way the caller receives a newly allocated string that it has to free.
  auto it = configStrings.find(Key(section, key));
  *value = it == configStrings.end() ? SysAllocString(fallback) : zo::BstrFromAnsi(it->second);
  return S_OK;
}

HRESULT FakeManager::GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) {
  ++calls["GetProfileInt"];
  // When a profile table is attached it replaces the maps for reading, writing and deleting alike,
  // so a test works with one store or the other.
  if (profileTable) {
    *value = profileTable->ReadInt(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key), fallback);
    return S_OK;
  }
  auto it = profileInts.find(Key(section, key));
  *value = it == profileInts.end() ? fallback : it->second;
  return S_OK;
}

HRESULT FakeManager::GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  ++calls["GetProfileString"];
  if (profileTable) {
    *value = zo::BstrFromAnsi(
        profileTable->ReadString(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key), zo::AnsiFromBstr(fallback).c_str()));
    return S_OK;
  }
  auto it = profileStrings.find(Key(section, key));
  *value = it == profileStrings.end() ? SysAllocString(fallback) : zo::BstrFromAnsi(it->second);
  return S_OK;
}

HRESULT FakeManager::ShowErrorMessage(LONG code, BSTR) {
  // Only the code is kept; the text that comes with it is ignored.
  errorMessages.push_back(code);
  return S_OK;
}

HRESULT FakeManager::WriteProfileInt(BSTR, BSTR section, BSTR key, LONG value) {
  ++calls["WriteProfileInt"];
  if (profileTable)
    return profileTable->WriteNumber(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key), value) ? S_OK : E_FAIL;
  profileInts[Key(section, key)] = value;
  return S_OK;
}

HRESULT FakeManager::IsStopped() {
  ++calls["IsStopped"];
  // S_OK while running is true, so go by this result and not by the method's name. IsNotConnected
  // likewise answers S_OK while connected.
  return running ? S_OK : S_FALSE;
}

HRESULT FakeManager::IsNotConnected() {
  ++calls["IsNotConnected"];
  return connected ? S_OK : S_FALSE;
}

HRESULT FakeManager::FormatAddress(LONG address, BSTR* text) {
  char buffer[16];
  // Going through ULONG first stops a negative address from being sign-extended where unsigned
  // long is wider: -1 prints as 0xffffffff and fits the buffer.
  std::snprintf(buffer, sizeof buffer, "0x%08lx", static_cast<unsigned long>(static_cast<ULONG>(address)));
  *text = zo::BstrFromAnsi(buffer);
  return S_OK;
}

HRESULT FakeManager::GetTargetInfoItem1(SHORT* value) {
  *value = targetInfoItem1;
  return S_OK;
}

HRESULT FakeManager::get_LoadPending(SHORT* value) {
  *value = loadPending ? -1 : 0;
  return S_OK;
}

HRESULT FakeManager::put_LoadPending(SHORT value) {
  // Only -1, the COM value for true, switches the flag on; a 1 would read as false.
  loadPending = value == -1;
  // Keeps the order of the changes, so a test can see the flag being raised and lowered again.
  loadPendingPuts.push_back(loadPending);
  return S_OK;
}

HRESULT FakeManager::QueryInterfaceExtra(REFIID riid, void** ppv) {
  // This interface lives in a member object, so the pointer comes from there while the reference
  // is counted on the manager.
  if (riid == pilothub::IID_IDebugCommon) {
    *ppv = static_cast<pilothub::IDebugCommon*>(&common_);
    AddRef();
    return S_OK;
  }
  // The manager and its command interfaces are all reached through the one dispatch interface, so
  // they share a pointer.
  if (riid == pilothub::IID_IManager || riid == pilothub::IID_ITargetCommand || riid == pilothub::IID_IMemoryCommand ||
      riid == pilothub::IID_IRamtraceCommand || riid == pilothub::IID_ITuningCommand) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT FakeManager::GetConfigKeyNames(BSTR section, VARIANT* names) {
  // The trailing slash keeps a section from matching a longer one that starts with the same
  // letters.
  const std::string prefix = zo::AnsiFromBstr(section) + "/";
  std::vector<std::string> keys;
  for (const auto& [key, value] : configStrings)
    if (key.compare(0, prefix.size(), prefix) == 0) keys.push_back(key.substr(prefix.size()));
  // Without a matching key the output is left untouched.
  if (keys.empty()) return S_FALSE;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(keys.size()));
  for (LONG i = 0; i < static_cast<LONG>(keys.size()); ++i) {
    BSTR name = zo::BstrFromAnsi(keys[static_cast<std::size_t>(i)]);
    SafeArrayPutElement(array, &i, name);
    // SafeArrayPutElement stores a copy of the string, so the local one must be freed.
    SysFreeString(name);
  }
  // Releases what the caller's VARIANT held before it is overwritten.
  VariantClear(names);
  names->vt = VT_ARRAY | VT_BSTR;
  names->parray = array;
  return S_OK;
}

HRESULT FakeManager::GetMappingInfoList(VARIANT list) {
  // The VARIANT is passed by value, so the result can only get out through the array pointer it
  // refers to.
  if (list.vt != (VT_BYREF | VT_ARRAY | VT_UI4) || !list.pparray) return E_INVALIDARG;
  if (FAILED(mappingListResult)) return mappingListResult;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(mapAreas.size()));
  for (LONG i = 0; i < static_cast<LONG>(mapAreas.size()); ++i) {
    // Entries count from 1: three areas give 1, 2 and 3. GetMappingInfoInterface subtracts the 1
    // again and refuses 0.
    ULONG entry = static_cast<ULONG>(i + 1);
    SafeArrayPutElement(array, &i, &entry);
  }
  *list.pparray = array;
  return S_OK;
}

HRESULT FakeManager::GetMappingInfoInterface(ULONG entry, VARIANT object) {
  if (object.vt != (VT_BYREF | VT_UNKNOWN) || !object.ppunkVal) return E_INVALIDARG;
  if (entry == 0 || entry > mapAreas.size()) return E_INVALIDARG;
  IUnknown* area = static_cast<pilothub::IMappingInfo*>(mapAreas[entry - 1].Get());
  // The caller gets a reference of its own and has to release it.
  area->AddRef();
  *object.ppunkVal = area;
  return S_OK;
}

HRESULT FakeManager::WriteProfileString(BSTR, BSTR section, BSTR key, BSTR value) {
  if (profileTable)
    return profileTable->WriteString(zo::AnsiFromBstr(section), zo::AnsiFromBstr(key), zo::AnsiFromBstr(value))
               ? S_OK
               : E_FAIL;
  profileStrings[Key(section, key)] = zo::AnsiFromBstr(value);
  return S_OK;
}

HRESULT FakeManager::DeleteProfileSection(BSTR, BSTR section) {
  const std::string name = zo::AnsiFromBstr(section);
  // Recorded before choosing a store, so tests see the request whether a profile table is attached
  // or not.
  deletedSections.push_back(name);
  if (profileTable) {
    profileTable->DeleteSection(name);
    return S_OK;
  }
  // Going on with the iterator that erase returns keeps the loop valid while entries disappear.
  // The compared text includes the slash, so deleting "Event" leaves "Event2/x" alone.
  for (auto* map : {&profileStrings})
    for (auto it = map->begin(); it != map->end();)
      it = it->first.compare(0, name.size() + 1, name + "/") == 0 ? map->erase(it) : std::next(it);
  for (auto it = profileInts.begin(); it != profileInts.end();)
    it = it->first.compare(0, name.size() + 1, name + "/") == 0 ? profileInts.erase(it) : std::next(it);
  return S_OK;
}

HRESULT FakeManager::GetMaxAddress(LONG* value) {
  *value = maxAddress;
  return S_OK;
}

HRESULT FakeManager::GetTargetInfoWord0(SHORT* value) {
  *value = targetInfoWord0;
  return S_OK;
}

HRESULT FakeManager::LoadResourceString(LONG id, BSTR* text) {
  // An unknown id gives an empty string and S_OK, not an error.
  auto it = strings.find(id);
  *text = zo::BstrFromAnsi(it == strings.end() ? std::string() : it->second);
  return S_OK;
}

HRESULT FakeManager::get_LoadRefreshing(SHORT* value) {
  *value = loadRefreshing ? 1 : 0;
  return S_OK;
}

HRESULT FakeManager::GetAreaType(LONG address, SHORT* type) {
  // Looks up the exact address, not a range: with a type given for 0x100, 0x101 still fails.
  auto it = areaTypes.find(address);
  if (it == areaTypes.end()) return E_FAIL;
  *type = it->second;
  return S_OK;
}

HRESULT FakeManager::IsFlashArea(LONG address) {
  // Also an exact match, so each flash address a test needs must be listed.
  for (LONG flash : flashAddresses)
    if (flash == address) return S_OK;
  return S_FALSE;
}

// The field is itself the HRESULT to return, so a test can plant a failure as well as a yes or no.
HRESULT FakeManager::IsRamtraceEmpty() { return ramtraceEmpty; }

HRESULT FakeManager::GetTuningStatus(SHORT* status) {
  *status = tuningStatus;
  return S_OK;
}

HRESULT FakeManager::GetFunctionIdByName(BSTR name, LONG* id) {
  // The name is matched without regard to case, and every other name fails with a code from the
  // target's range.
  if (strcasecmp(zo::AnsiFromBstr(name).c_str(), "GetMaskConnectStatus") != 0) return static_cast<HRESULT>(0x8004FF00);
  *id = kMaskConnectId;
  return S_OK;
}

HRESULT FakeManager::CallFunction(LONG id, VARIANT, VARIANT* out) {
  if (id != kMaskConnectId) return static_cast<HRESULT>(0x8004FE00);
  // Clears the old content before the type is overwritten, so a string or object in the output is
  // not lost.
  VariantClear(out);
  out->vt = VT_I4;
  out->lVal = maskConnected ? 1 : 0;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeManager*) {
  using F = FakeManager;
  // Output parameters are described as by-reference types. Each table entry must list its types in
  // the order of the method's parameters.
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefI2 = VT_I2 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetConfigInt"),
          zo::Method<&F::GetConfigString, VT_BSTR, VT_BSTR, VT_BSTR, kRefBstr>("GetConfigString"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetProfileInt"),
          zo::Method<&F::WriteProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>("WriteProfileInt"),
          zo::Method<&F::GetProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, kRefBstr>("GetProfileString"),
          zo::Method<&F::ShowErrorMessage, VT_I4, VT_BSTR>("ShowErrorMessage"),
          zo::Method<&F::GetMappingInfoList, VT_VARIANT>("GetMappingInfoList"),
          zo::Method<&F::GetMappingInfoInterface, VT_UI4, VT_VARIANT>("GetMappingInfoInterface"),
          zo::Method<&F::IsStopped>("IsStopped"),
          zo::Method<&F::IsNotConnected>("IsNotConnected"),
          zo::Method<&F::FormatAddress, VT_I4, kRefBstr>("FormatAddress"),
          zo::Method<&F::GetTargetInfoItem1, kRefI2>("GetTargetInfoItem1"),
          zo::PropGet<&F::get_LoadPending, kRefI2>("LoadPending"),
          zo::PropPut<&F::put_LoadPending, VT_I2>("LoadPending"),
          zo::Method<&F::GetConfigKeyNames, VT_BSTR, VT_VARIANT | VT_BYREF>("GetConfigKeyNames"),
          zo::Method<&F::WriteProfileString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>("WriteProfileString"),
          zo::Method<&F::DeleteProfileSection, VT_BSTR, VT_BSTR>("DeleteProfileSection"),
          zo::Method<&F::GetMaxAddress, kRefI4>("GetMaxAddress"),
          zo::Method<&F::GetTargetInfoWord0, kRefI2>("GetTargetInfoWord0"),
          zo::Method<&F::LoadResourceString, VT_I4, kRefBstr>("LoadResourceString"),
          zo::PropGet<&F::get_LoadRefreshing, kRefI2>("LoadRefreshing"),
          zo::Method<&F::GetAreaType, VT_I4, kRefI2>("GetAreaType"),
          zo::Method<&F::IsFlashArea, VT_I4>("IsFlashArea"),
          zo::Method<&F::IsRamtraceEmpty>("IsRamtraceEmpty"),
          zo::Method<&F::GetTuningStatus, kRefI2>("GetTuningStatus"),
      });
  return table;
}

// --- application ---

HRESULT FakeApplication::CallNotify(LONG id, VARIANT first, VARIANT second, LONG mode, LONG* result) {
  // The arguments are copied into owning variants, so tests can read them after the caller has
  // freed its own.
  notifications.push_back({id, CComVariant(first), CComVariant(second), mode});
  if (result) *result = 1;
  return S_OK;
}

HRESULT FakeApplication::get_Object(BSTR name, IDispatch** object) {
  *object = nullptr;
  // An unknown name succeeds with a null object, so callers have to check the pointer and not just
  // the result.
  auto it = objects.find(zo::AnsiFromBstr(name));
  if (it == objects.end()) return S_OK;
  *object = it->second.Get();
  (*object)->AddRef();
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeApplication*) {
  using F = FakeApplication;
  static constexpr IID kApplicationId = zc::MakeGuid("{CE06F9B6-70ED-11D3-91A1-080090000177}");
  // Built on first use and shared by all instances. kRetval marks the last argument of CallNotify
  // as its return value.
  static const zo::DispatchTable table(
      "IApplication", kApplicationId,
      {zo::Method<&F::CallNotify, VT_I4, VT_VARIANT, VT_VARIANT, VT_I4, VT_I4 | VT_BYREF | zo::kRetval>("CallNotify"),
       zo::PropGet<&F::get_Object, VT_BSTR, VT_DISPATCH | VT_BYREF>("Object")});
  return table;
}

// --- object-file manager ---

HRESULT FakeOmf::IsPicSectionAddress(LONG address) {
  asked.push_back(address);
  // Both ends belong to the section, so picStart and picEnd themselves answer S_OK.
  return (address >= picStart && address <= picEnd) ? S_OK : S_FALSE;
}

HRESULT FakeOmf::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid != kOmfInterface) return E_NOINTERFACE;
  *ppv = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeOmf*) {
  static const zo::DispatchTable table("IOmf", kOmfInterface,
                                       {zo::Method<&FakeOmf::IsPicSectionAddress, VT_I4>("IsPicSectionAddress")});
  return table;
}

// --- target ---

CTetherCommand* FakeTether::GetInterface(int kind) {
  // The fake derives from several command classes, each at its own place in the object. Casting to
  // the class that matches the kind returns the right part, so that the caller can cast back down
  // to it.
  switch (kind) {
    case kTetherStatus:
      return static_cast<CTetherStatus*>(this);
    case kTetherBreakMap:
      return static_cast<CTetherBreakMap*>(this);
    case kTetherEvent:
      return static_cast<CTetherEvent*>(this);
    case kTetherOption:
      return static_cast<CTetherOption*>(this);
    case kTetherKavelC1BrixCommand:
      return static_cast<CTetherKavelC1BrixCommand*>(this);
    case kTetherCommonTetherCommand:
      return static_cast<CTetherCommonTetherCommand*>(this);
    default:
      return nullptr;
  }
}

int FakeTether::SetBreakMap(int area, ULONG* start, LONG* size, int restore) {
  char line[96];
  // A missing start or size is logged as 0x0, which keeps calls without an area, such as
  // "SetBreakMap -2 0x0 0x0 0", comparable as text.
  std::snprintf(line, sizeof line, "SetBreakMap %d 0x%lx 0x%lx %d", area,
                start ? static_cast<unsigned long>(*start) : 0ul, size ? static_cast<unsigned long>(*size) : 0ul,
                restore);
  log.push_back(line);
  return setBreakMapResult;
}

int FakeTether::SetEvent(CTetherEventObject* event) {
  log.push_back(Join("SetEvent", event->kind, event->number));
  // The log line holds only kind and number, so addresses are collected separately, in call order.
  eventAddresses.push_back(event->address);
  return 0;
}

int FakeTether::ClearEvent(CTetherEventRequest* request) {
  log.push_back(Join("ClearEvent", request->type, request->number));
  return 0;
}

int FakeTether::ClearAllEvents(int all) {
  log.push_back(Join("ClearAllEvents", all, 0));
  return clearAllResult;
}

int FakeTether::SetOption(int kind, CDWordArray& values) {
  log.push_back(Join("SetOption", kind, static_cast<long>(values.GetSize())));
  // Copied because the array belongs to the caller. The log gives only the number of values, so
  // tests read the values from options.
  std::vector<DWORD> copy;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) copy.push_back(values[i]);
  options.push_back(copy);
  return optionResult;
}

int FakeTether::SetCommonParameter(int kind, const LONG* request) {
  // Logs the second value of the request, so a request that is not null must hold at least two.
  log.push_back(Join("SetCommonParameter", kind, request ? request[1] : 0));
  return 0;
}

}  // namespace fxtest
