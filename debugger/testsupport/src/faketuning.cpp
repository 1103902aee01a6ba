#include "debuggerfakes/faketuning.h"

#include <algorithm>
#include <cstdlib>

#include "com/objbase.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "win/handles.h"

namespace dbgfake {

namespace {

constexpr HRESULT kTuningRefused = static_cast<HRESULT>(0x80049000);

HRESULT PutTuningText(const std::string& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = zo::BstrFromAnsi(text.c_str());
  return S_OK;
}

template <class T>
HRESULT PutTuningNumber(T value, T* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

// --- FakeTuningInfo ---

HRESULT FakeTuningInfo::get_Name(BSTR* text) { return PutTuningText(name, text); }
HRESULT FakeTuningInfo::put_Name(BSTR text) {
  name = zo::AnsiFromBstr(text);
  return S_OK;
}
HRESULT FakeTuningInfo::get_DataType(SHORT* type) { return PutTuningNumber(dataType, type); }
HRESULT FakeTuningInfo::put_DataType(SHORT type) {
  dataType = type;
  return S_OK;
}
HRESULT FakeTuningInfo::get_Value(BSTR* text) { return PutTuningText(value, text); }
HRESULT FakeTuningInfo::put_Value(BSTR text) {
  value = zo::AnsiFromBstr(text);
  return S_OK;
}
HRESULT FakeTuningInfo::get_Mode(SHORT* m) { return PutTuningNumber(mode, m); }
HRESULT FakeTuningInfo::put_Mode(SHORT m) {
  mode = m;
  return S_OK;
}
HRESULT FakeTuningInfo::get_Address(LONG* a) { return PutTuningNumber(address, a); }
HRESULT FakeTuningInfo::get_State(SHORT* s) { return PutTuningNumber(state, s); }
HRESULT FakeTuningInfo::put_State(SHORT s) {
  state = s;
  return S_OK;
}
HRESULT FakeTuningInfo::CheckSetting(SHORT* error) {
  if (error) *error = name.empty() ? 268 : 0;
  return S_OK;
}
HRESULT FakeTuningInfo::Serialize(BSTR* text) {
  return PutTuningText(std::to_string(mode) + "," + std::to_string(dataType) + "," + name + "," + value, text);
}
HRESULT FakeTuningInfo::CopyFrom(IUnknown* source) {
  zc::ComPtr<pilothub::ITuningInfo> from;
  if (!source || FAILED(source->QueryInterface(pilothub::IID_ITuningInfo, reinterpret_cast<void**>(&from))))
    return E_INVALIDARG;
  auto* other = dynamic_cast<FakeTuningInfo*>(from.Get());
  if (!other) return E_INVALIDARG;
  name = other->name;
  dataType = other->dataType;
  value = other->value;
  mode = other->mode;
  address = other->address;
  state = other->state;
  return S_OK;
}
HRESULT FakeTuningInfo::get_IsSet(SHORT* set) { return PutTuningNumber(static_cast<SHORT>(state == 1), set); }

class FakeTuningInfoClass::Factory : public zc::ComClass<Factory, IClassFactory> {
 public:
  FakeTuningInfoClass* owner = nullptr;
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!owner || owner->refuseCreation) return E_FAIL;
    auto info = zc::MakeObject<FakeTuningInfo>();
    owner->made.push_back(zc::ComPtr<FakeTuningInfo>(info.Get()));
    return info->QueryInterface(riid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

FakeTuningInfoClass::FakeTuningInfoClass() {
  CoInitialize(nullptr);
  auto factory = zc::MakeObject<Factory>();
  factory->owner = this;
  factory_ = factory;
  CoRegisterClassObject(pilothub::CLSID_TuningInfo, factory_.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
}

FakeTuningInfoClass::~FakeTuningInfoClass() {
  CoRevokeClassObject(cookie_);
  static_cast<Factory*>(factory_.Get())->owner = nullptr;
}

// --- FakeTuning ---

HRESULT FakeTuning::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid != pilothub::IID_IManager || !manager) return E_NOINTERFACE;
  manager->AddRef();
  *ppv = manager;
  return S_OK;
}

FakeTuningInfo* FakeTuning::AddPoint(const std::string& name, SHORT dataType, const std::string& value, SHORT mode,
                                     LONG address, SHORT state) {
  auto point = zc::MakeObject<FakeTuningInfo>();
  point->name = name;
  point->dataType = dataType;
  point->value = value;
  point->mode = mode;
  point->address = address;
  point->state = state;
  points.emplace_back(point.Get());
  return point.Get();
}

int FakeTuning::Count(const std::string& prefix) const {
  return static_cast<int>(
      std::count_if(log.begin(), log.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

void FakeTuning::Notify(ULONG number, IDispatch* point) {
  if (!notify) return;
  // The point travels counted, as the module hands it on.
  CComVariant change(static_cast<ULONG>(number)), setting;
  if (point) setting = CComVariant(point);
  notify(0x2060, change, setting);
}

FakeTuningInfo* FakeTuning::Find(ULONG token) const {
  auto* dispatch = static_cast<IDispatch*>(zw::PointerFromToken(token));
  if (!dispatch) return nullptr;
  zc::ComPtr<pilothub::ITuningInfo> info;
  if (FAILED(dispatch->QueryInterface(pilothub::IID_ITuningInfo, reinterpret_cast<void**>(&info)))) return nullptr;
  return dynamic_cast<FakeTuningInfo*>(info.Get());
}

bool FakeTuning::Failed(const char* member, SHORT* error) const {
  const auto it = errors.find(member);
  if (it == errors.end()) return false;
  if (error) *error = it->second;
  return true;
}

void FakeTuning::Resolve(FakeTuningInfo& point) const {
  const std::string bare = !point.name.empty() && point.name[0] == '&' ? point.name.substr(1) : point.name;
  if (const auto it = symbols.find(bare); it != symbols.end()) {
    point.address = it->second;
    point.state = unacceptedNames.count(point.name) ? -2 : 1;
    return;
  }
  char* end = nullptr;
  const unsigned long number = std::strtoul(bare.c_str(), &end, 0);
  if (!bare.empty() && end && *end == '\0') {
    point.address = static_cast<LONG>(number);
    point.state = 1;
    return;
  }
  point.state = -1;
}

HRESULT FakeTuning::GetTriggerMode(LONG* mode) { return PutTuningNumber(interval, mode); }
HRESULT FakeTuning::GetTriggerText(BSTR* text) { return PutTuningText(triggerText, text); }
HRESULT FakeTuning::GetTriggerOption(SHORT* option) { return PutTuningNumber(repetition, option); }

HRESULT FakeTuning::GetTuningInfoList(VARIANT* list) {
  if (!list) return E_POINTER;
  VariantClear(list);
  log.push_back("GetTuningInfoList");
  if (points.empty()) return S_OK;
  SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(points.size()));
  for (LONG i = 0; i < static_cast<LONG>(points.size()); ++i) {
    IDispatch* d = static_cast<IDispatch*>(points[static_cast<std::size_t>(i)].Get());
    SafeArrayPutElement(array, &i, d);
  }
  list->vt = VT_ARRAY | VT_DISPATCH;
  list->parray = array;
  return S_OK;
}

HRESULT FakeTuning::AddTuningInfo(ULONG info, SHORT* error) {
  if (error) *error = 0;
  FakeTuningInfo* point = Find(info);
  log.push_back("AddTuningInfo " + (point ? point->name : std::string("?")));
  if (!point) return E_POINTER;
  if (Failed("AddTuningInfo", error)) return kTuningRefused;
  if (point->name.empty() || invalidNames.count(point->name)) {
    if (error) *error = 268;
    return kTuningRefused;
  }
  Resolve(*point);
  if (badValues.count(point->value)) {
    point->value.clear();
    if (error) *error = 259;
  }
  points.emplace_back(point);
  Notify(0, point);
  return S_OK;
}

HRESULT FakeTuning::ReplaceTuningInfo(ULONG info, ULONG newSetting, SHORT* error) {
  if (error) *error = 0;
  FakeTuningInfo* old = Find(info);
  FakeTuningInfo* setting = Find(newSetting);
  log.push_back("ReplaceTuningInfo " + (old ? old->name : std::string("?")) + " " +
                (setting ? setting->name : std::string("?")));
  if (!old || !setting) return E_POINTER;
  if (Failed("ReplaceTuningInfo", error)) return kTuningRefused;
  if (setting->name.empty() || invalidNames.count(setting->name)) {
    if (error) *error = 268;
    return kTuningRefused;
  }
  Resolve(*setting);
  if (badValues.count(setting->value)) {
    setting->value.clear();
    if (error) *error = 259;
  }
  old->CopyFrom(static_cast<pilothub::ITuningInfo*>(setting));
  Notify(0, old);
  return S_OK;
}

HRESULT FakeTuning::UpdateTuningInfo(ULONG info, LONG mode, SHORT* error) {
  if (error) *error = 0;
  FakeTuningInfo* point = Find(info);
  log.push_back("UpdateTuningInfo " + (point ? point->name : std::string("?")) + " " + std::to_string(mode));
  if (!point) return E_POINTER;
  if (Failed("UpdateTuningInfo", error)) return kTuningRefused;
  point->mode = static_cast<SHORT>(mode == 2 ? (point->mode ? 0 : 1) : mode);
  Notify(0, point);
  return S_OK;
}

HRESULT FakeTuning::RenameTuningInfo(ULONG info, BSTR text, SHORT* error) {
  if (error) *error = 0;
  FakeTuningInfo* point = Find(info);
  const std::string value = zo::AnsiFromBstr(text);
  log.push_back("RenameTuningInfo " + (point ? point->name : std::string("?")) + " " + value);
  if (!point) return E_POINTER;
  if (Failed("RenameTuningInfo", error)) return kTuningRefused;
  if (badValues.count(value)) {
    point->value.clear();
    if (error) *error = 259;
  } else {
    point->value = value;
  }
  Notify(0, point);
  return S_OK;
}

HRESULT FakeTuning::RemoveTuningInfo(ULONG info, SHORT* error) {
  if (error) *error = 0;
  FakeTuningInfo* point = Find(info);
  log.push_back("RemoveTuningInfo " + (point ? point->name : std::string("?")));
  if (!point) return E_POINTER;
  if (Failed("RemoveTuningInfo", error)) return kTuningRefused;
  const auto it = std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.Get() == point; });
  if (it == points.end()) return E_INVALIDARG;
  zc::ComPtr<FakeTuningInfo> gone = *it;
  points.erase(it);
  Notify(1, gone.Get());
  return S_OK;
}

HRESULT FakeTuning::StartStopTuning(LONG type, SHORT* error) {
  if (error) *error = 0;
  log.push_back("StartStopTuning " + std::to_string(type));
  if (Failed("StartStopTuning", error)) return kTuningRefused;
  if (type == 2 || type == 3) {
    status = static_cast<SHORT>(status == type ? 0 : type);
    Notify(3, nullptr);
  }
  return S_OK;
}

HRESULT FakeTuning::CanStartTuning(LONG type) {
  const auto it = canStart.find(type);
  return it == canStart.end() ? S_OK : it->second;
}

HRESULT FakeTuning::GetTuningStatus(SHORT* value) { return PutTuningNumber(status, value); }

HRESULT FakeTuning::SetTrigger(LONG newInterval, BSTR text, LONG option, SHORT* error) {
  if (error) *error = 0;
  log.push_back("SetTrigger " + std::to_string(newInterval) + " " + zo::AnsiFromBstr(text) + " " +
                std::to_string(option));
  if (Failed("SetTrigger", error)) return kTuningRefused;
  interval = newInterval;
  triggerText = zo::AnsiFromBstr(text);
  repetition = static_cast<SHORT>(option);
  return S_OK;
}

HRESULT FakeTuning::GetTuningOption(SHORT* option) { return PutTuningNumber(static_cast<SHORT>(0), option); }
HRESULT FakeTuning::GetTuningPointLimit(SHORT* limit) { return PutTuningNumber(pointLimit, limit); }

}  // namespace dbgfake
