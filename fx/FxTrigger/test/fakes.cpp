#include "fakes.h"

#include <strings.h>

#include <cstdio>

#include "oleaut/byref.h"
#include "oleaut/safearray.h"
#include "win/handles.h"

namespace fxtest {

std::vector<std::string>& DataLog() {
  static std::vector<std::string> log;
  return log;
}

namespace {

std::string Ansi(BSTR text) { return zo::AnsiFromBstr(text); }

std::string Join(const char* what, long a, long b) {
  char line[96];
  std::snprintf(line, sizeof line, "%s %ld %ld", what, a, b);
  return line;
}

// The interface pointers of a VT_ARRAY | VT_UNKNOWN VARIANT.
HRESULT UnknownsOf(const VARIANT& list, std::vector<IUnknown*>& out) {
  if (list.vt != (VT_ARRAY | VT_UNKNOWN) || !list.parray) return E_INVALIDARG;
  LONG low = 0, high = -1;
  SafeArrayGetLBound(list.parray, 1, &low);
  SafeArrayGetUBound(list.parray, 1, &high);
  for (LONG i = low; i <= high; ++i) {
    IUnknown* element = nullptr;
    SafeArrayGetElement(list.parray, &i, &element);
    out.push_back(element);
    if (element) element->Release();
  }
  return out.empty() ? E_INVALIDARG : S_OK;
}

template <class Fake, class I>
Fake* FakeOf(IUnknown* source) {
  zc::ComPtr<I> typed;
  if (!source || FAILED(source->QueryInterface(zc::IidOf<I>(), reinterpret_cast<void**>(&typed)))) return nullptr;
  return dynamic_cast<Fake*>(typed.Get());
}

template <class Fake>
class Factory : public zc::ComClass<Factory<Fake>, IClassFactory> {
 public:
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    HRESULT& fail = DataObjectClasses::FailNext();
    if (FAILED(fail)) {
      const HRESULT hr = fail;
      fail = S_OK;
      return hr;
    }
    const HRESULT hr = Fake::CreateComObject(outer, riid, ppv);
    if (SUCCEEDED(hr)) DataObjectClasses::Created().emplace_back(static_cast<IUnknown*>(*ppv));
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

}  // namespace

// --- event info ---

HRESULT FakeEventInfo::SetDefault() {
  d = EventData{};
  d.PassCountText = "1";
  DataLog().push_back("SetDefault");
  return S_OK;
}

HRESULT FakeEventInfo::get_Connection(LONG* token) {
  *token = d.Connection;
  return S_OK;
}

HRESULT FakeEventInfo::put_Connection(IUnknown* owner) {
  if (d.Connection) zw::ReleasePointerToken(static_cast<std::uint32_t>(d.Connection));
  d.Connection = 0;
  d.ConnectionKind = 0;
  if (!owner) return S_OK;
  zc::ComPtr<IUnknown> probe;
  if (SUCCEEDED(owner->QueryInterface(pilothub::IID_IEventConnectInfo, reinterpret_cast<void**>(&probe))))
    d.ConnectionKind = 1;
  else if (SUCCEEDED(owner->QueryInterface(pilothub::IID_ISeqClearInfo, reinterpret_cast<void**>(&probe))))
    d.ConnectionKind = 2;
  else
    return E_INVALIDARG;
  d.Connection = static_cast<LONG>(zw::TokenFromPointer(owner));
  return S_OK;
}

HRESULT FakeEventInfo::Register() {
  DataLog().push_back(Join("Register", d.EventType, d.EventId));
  return S_OK;
}

HRESULT FakeEventInfo::Unregister() {
  DataLog().push_back(Join("Unregister", d.EventType, d.EventId) + (d.Resolved == 1 ? " resolved" : ""));
  return unregisterResult;
}

HRESULT FakeEventInfo::CopyFrom(IUnknown* source) {
  FakeEventInfo* other = FakeOf<FakeEventInfo, pilothub::IEventInfo>(source);
  if (!other) return E_INVALIDARG;
  const LONG connection = d.Connection;
  d = other->d;
  d.Connection = connection;
  DataLog().push_back("CopyFrom");
  return S_OK;
}

HRESULT FakeEventInfo::ReleaseResource(LONG kind) {
  DataLog().push_back(Join("ReleaseResource", kind, d.EventId));
  return S_OK;
}

void FakeEventInfo::FinalRelease() {
  if (d.Connection) zw::ReleasePointerToken(static_cast<std::uint32_t>(d.Connection));
}

// --- connection ---

HRESULT FakeEventConnectInfo::Clear() {
  number = 0, id = -1, trigger = -1, connectType = 5, registered = 0;
  events.clear();
  return S_OK;
}

HRESULT FakeEventConnectInfo::SetList(VARIANT list, SHORT trig, SHORT ident, LONG reg, LONG type) {
  std::vector<IUnknown*> members;
  if (FAILED(UnknownsOf(list, members))) return E_INVALIDARG;
  events = members;
  trigger = trig, id = ident, registered = reg, connectType = type;
  return S_OK;
}

HRESULT FakeEventConnectInfo::SetEventList(VARIANT list, SHORT trig, SHORT ident, LONG reg) {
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
  if (events.size() < 2) return static_cast<HRESULT>(0x80049100);
  events.push_back(event);
  return S_OK;
}

HRESULT FakeEventConnectInfo::get_EventCount(SHORT* count) {
  *count = static_cast<SHORT>(events.size());
  return S_OK;
}

HRESULT FakeEventConnectInfo::get_ConnectType(LONG* value) {
  *value = connectType;
  return S_OK;
}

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
  *token = 0;
  return S_OK;
}

HRESULT FakeEventConnectInfo::CopyFrom(IUnknown* source) {
  FakeEventConnectInfo* other = FakeOf<FakeEventConnectInfo, pilothub::IEventConnectInfo>(source);
  if (!other) return E_INVALIDARG;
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

std::vector<zc::ComPtr<IUnknown>>& DataObjectClasses::Created() {
  static std::vector<zc::ComPtr<IUnknown>> created;
  return created;
}

DataObjectClasses::DataObjectClasses() {
  FailNext() = S_OK;
  Created().clear();
  auto add = [this](REFCLSID clsid, IClassFactory* factory) {
    DWORD cookie = 0;
    if (SUCCEEDED(CoRegisterClassObject(clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
      cookies_.push_back(cookie);
  };
  add(pilothub::CLSID_EventInfo, zc::MakeObject<Factory<FakeEventInfo>>().Get());
  add(pilothub::CLSID_EventConnectInfo, zc::MakeObject<Factory<FakeEventConnectInfo>>().Get());
  add(pilothub::CLSID_SeqClearInfo, zc::MakeObject<Factory<FakeSeqClearInfo>>().Get());
}

DataObjectClasses::~DataObjectClasses() {
  for (DWORD cookie : cookies_) CoRevokeClassObject(cookie);
  Created().clear();
}

// --- manager ---

namespace {

std::string Key(BSTR section, BSTR key) { return Ansi(section) + "/" + Ansi(key); }

constexpr LONG kMaskConnectId = 7;

}  // namespace

HRESULT FakeManager::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  ++calls["GetConfigInt"];
  auto it = configInts.find(Key(section, key));
  *value = it == configInts.end() ? fallback : it->second;
  return S_OK;
}

HRESULT FakeManager::GetConfigString(BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  ++calls["GetConfigString"];
  auto it = configStrings.find(Key(section, key));
  *value = it == configStrings.end() ? SysAllocString(fallback) : zo::BstrFromAnsi(it->second);
  return S_OK;
}

HRESULT FakeManager::GetProfileInt(BSTR, BSTR section, BSTR key, LONG fallback, LONG* value) {
  ++calls["GetProfileInt"];
  auto it = profileInts.find(Key(section, key));
  *value = it == profileInts.end() ? fallback : it->second;
  return S_OK;
}

HRESULT FakeManager::WriteProfileInt(BSTR, BSTR section, BSTR key, LONG value) {
  ++calls["WriteProfileInt"];
  profileInts[Key(section, key)] = value;
  return S_OK;
}

HRESULT FakeManager::IsStopped() {
  ++calls["IsStopped"];
  return running ? S_OK : S_FALSE;
}

HRESULT FakeManager::IsNotConnected() {
  ++calls["IsNotConnected"];
  return connected ? S_OK : S_FALSE;
}

HRESULT FakeManager::FormatAddress(LONG address, BSTR* text) {
  char buffer[16];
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
  loadPending = value == -1;
  loadPendingPuts.push_back(loadPending);
  return S_OK;
}

HRESULT FakeManager::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == pilothub::IID_IDebugCommon) {
    *ppv = static_cast<pilothub::IDebugCommon*>(&common_);
    AddRef();
    return S_OK;
  }
  if (riid == pilothub::IID_IManager || riid == pilothub::IID_ITargetCommand) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT FakeManager::GetFunctionIdByName(BSTR name, LONG* id) {
  if (strcasecmp(Ansi(name).c_str(), "GetMaskConnectStatus") != 0) return static_cast<HRESULT>(0x8004FF00);
  *id = kMaskConnectId;
  return S_OK;
}

HRESULT FakeManager::CallFunction(LONG id, VARIANT, VARIANT* out) {
  if (id != kMaskConnectId) return static_cast<HRESULT>(0x8004FE00);
  VariantClear(out);
  out->vt = VT_I4;
  out->lVal = maskConnected ? 1 : 0;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeManager*) {
  using F = FakeManager;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefI2 = VT_I2 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetConfigInt"),
          zo::Method<&F::GetConfigString, VT_BSTR, VT_BSTR, VT_BSTR, kRefBstr>("GetConfigString"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetProfileInt"),
          zo::Method<&F::WriteProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>("WriteProfileInt"),
          zo::Method<&F::IsStopped>("IsStopped"),
          zo::Method<&F::IsNotConnected>("IsNotConnected"),
          zo::Method<&F::FormatAddress, VT_I4, kRefBstr>("FormatAddress"),
          zo::Method<&F::GetTargetInfoItem1, kRefI2>("GetTargetInfoItem1"),
          zo::PropGet<&F::get_LoadPending, kRefI2>("LoadPending"),
          zo::PropPut<&F::put_LoadPending, VT_I2>("LoadPending"),
      });
  return table;
}

// --- application ---

HRESULT FakeApplication::CallNotify(LONG id, VARIANT first, VARIANT second, LONG mode, LONG* result) {
  notifications.push_back({id, CComVariant(first), CComVariant(second), mode});
  if (result) *result = 1;
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(FakeApplication*) {
  using F = FakeApplication;
  static constexpr IID kApplicationId = zc::MakeGuid("{CE06F9B6-70ED-11D3-91A1-080090000177}");
  static const zo::DispatchTable table(
      "IApplication", kApplicationId,
      {zo::Method<&F::CallNotify, VT_I4, VT_VARIANT, VT_VARIANT, VT_I4, VT_I4 | VT_BYREF>("CallNotify")});
  return table;
}

// --- target ---

CTetherCommand* FakeTether::GetInterface(int kind) {
  switch (kind) {
    case kTetherStatus: return static_cast<CTetherStatus*>(this);
    case kTetherBreakMap: return static_cast<CTetherBreakMap*>(this);
    case kTetherEvent: return static_cast<CTetherEvent*>(this);
    case kTetherOption: return static_cast<CTetherOption*>(this);
    case kTetherKavelC1BrixCommand: return static_cast<CTetherKavelC1BrixCommand*>(this);
    case kTetherCommonTetherCommand: return static_cast<CTetherCommonTetherCommand*>(this);
    default: return nullptr;
  }
}

int FakeTether::SetBreakMap(int area, ULONG*, LONG*, int) {
  log.push_back(Join("SetBreakMap", area, 0));
  return 0;
}

int FakeTether::SetEvent(CTetherEventObject* event) {
  log.push_back(Join("SetEvent", event->kind, event->number));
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
  return 0;
}

int FakeTether::SetCommonParameter(int kind, const LONG*) {
  log.push_back(Join("SetCommonParameter", kind, 0));
  return 0;
}

}  // namespace fxtest
