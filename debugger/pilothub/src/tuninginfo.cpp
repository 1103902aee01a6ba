// One tuning point: a value the running target writes into memory.  It
// resolves its name through the object-file manager's evaluator, checks
// itself against the memory map and the processor definition, hands itself
// to the target's tuning service and keeps itself as one line of text.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dataobject.h"
#include "dbgfunc/mapentry.h"
#include "dbgfunc/tuninginfo.h"
#include "eventlinks.h"
#include "manager.h"
#include "mfc/coll.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/dataobjects.h"
#include "pilothub/results.h"
#include "pilothub/services.h"
#include "pilothub/session.h"
#include "tetherif/CTetherMemory.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherTuning.h"
#include "textutil.h"
#include "tuninglinks.h"
#include "win/text.h"

namespace pilothub {

namespace tuning {

zc::ComPtr<IDispatch> HostPartner(const char* name) {
  zc::ComPtr<IDispatch> object;
  object.Attach(HostObject(name));
  return object;
}

zc::ComPtr<IDispatch> ObjectOut(IDispatch* object, const char* member) {
  IDispatch* out = nullptr;
  if (!object || FAILED(zo::Invoke(object, member, DISPATCH_METHOD, {zo::ByRef(&out)}))) out = nullptr;
  zc::ComPtr<IDispatch> held;
  held.Attach(out);
  return held;
}

zc::ComPtr<IDispatch> BaseType(zc::ComPtr<IDispatch> type) {
  for (int guard = 0; type && guard < 64; ++guard) {
    if (zo::Invoke(type.Get(), "IsTypedef", DISPATCH_METHOD, {}, nullptr) == S_OK)
      type = ObjectOut(type.Get(), "GetTypedefBaseType");
    else if (zo::Invoke(type.Get(), "IsQualified", DISPATCH_METHOD, {}, nullptr) == S_OK)
      type = ObjectOut(type.Get(), "GetQualifiedBaseType");
    else
      break;
  }
  return type;
}

std::optional<std::int64_t> ReadSignedNumber(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!*p || *p == '-' || *p == '+' || *p == ' ' || *p == '\t') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const unsigned long long magnitude = std::strtoull(p, &end, 0);
  if (errno == ERANGE || end == p || *end || magnitude > 0xFFFFFFFFull) return std::nullopt;
  const std::int64_t value = static_cast<std::int64_t>(magnitude);
  return negative ? -value : value;
}

std::optional<double> ReadFloat(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace tuning

namespace {

using tuning::HostPartner;

constexpr HRESULT kRefused = kSettingRefused;
constexpr HRESULT kNoService = pilothub::kNotCarriedOut;

LONG SizeOfType(SHORT type) {
  switch (type) {
    case 1:
      return 1;
    case 2:
      return 2;
    case 3:
    case 4:
      return 4;
    default:
      return 0;
  }
}

CTetherTuning* TuningService() {
  CTetherObject* target = SessionTarget();
  return target ? static_cast<CTetherTuning*>(target->GetInterface(kTetherTuning)) : nullptr;
}

CTetherMemory* MemoryService() {
  CTetherObject* target = SessionTarget();
  return target ? static_cast<CTetherMemory*>(target->GetInterface(kTetherMemory)) : nullptr;
}

// A member of a partner that answers S_OK and one long through its last
// parameter.
bool LongAnswer(IDispatch* object, const char* member, std::initializer_list<CComVariant> in, LONG& value) {
  CComVariant out;
  if (!object || CallByName(object, member, in, &out) != S_OK || FAILED(VariantChangeType(&out, &out, 0, VT_I4)))
    return false;
  value = out.lVal;
  return true;
}

// The map entry that covers a range, as its token; false when none does.
bool FindMapEntry(IDispatch* memory, LONG address, LONG size, ULONG* entry) {
  if (!memory) return false;
  IUnknown* found = nullptr;
  VARIANT args[3];
  for (VARIANT& a : args) VariantInit(&a);
  args[0].vt = VT_I4;
  args[0].lVal = address;
  args[1].vt = VT_I4;
  args[1].lVal = size;
  args[2].vt = VT_UNKNOWN | VT_BYREF;
  args[2].ppunkVal = &found;
  DISPID id = 0;
  const bool located = SUCCEEDED(zo::GetDispId(memory, "FindMappingInfo", &id)) &&
                       zo::Invoke(memory, id, DISPATCH_METHOD, args, 3) == S_OK && found;
  if (located && entry) *entry = MapEntryToken(found);
  return located;
}

// Whether an evaluated name may be tuned: not an 8-byte floating value,
// and not a pointer to an aggregate larger than 4 bytes.
bool TunableType(IDispatch* result) {
  zc::ComPtr<IDispatch> type = tuning::ObjectOut(result, "GetType");
  if (!type) return true;
  CComVariant text;
  if (SUCCEEDED(CallByName(type.Get(), "GetTypeText", {}, &text)) && text.vt == VT_BSTR) {
    const std::string t = TextOf(text.bstrVal);
    if (zw::EqualNoCase(t, "double*") || zw::EqualNoCase(t, "long double*")) return false;
  }
  LONG kind = 0;
  if (!LongAnswer(type.Get(), "GetKind", {}, kind) || kind != 3) return true;
  zc::ComPtr<IDispatch> base = tuning::BaseType(tuning::ObjectOut(type.Get(), "GetPointedType"));
  LONG size = 0;
  return !(base && zo::Invoke(base.Get(), "IsAggregate", DISPATCH_METHOD, {}, nullptr) == S_OK &&
           LongAnswer(base.Get(), "GetSize", {}, size) && size > 4);
}

// "low-high" in hexadecimal; false when the text is not that form.
bool ReadHexRange(const std::string& text, ULONG& low, ULONG& high) {
  const std::size_t dash = text.find('-');
  if (dash == std::string::npos) return false;
  const std::string a(TrimBlanks(std::string_view(text).substr(0, dash)));
  const std::string b(TrimBlanks(std::string_view(text).substr(dash + 1)));
  char* end = nullptr;
  if (a.empty() || b.empty()) return false;
  low = static_cast<ULONG>(std::strtoul(a.c_str(), &end, 16));
  if (*end) return false;
  high = static_cast<ULONG>(std::strtoul(b.c_str(), &end, 16));
  return !*end;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

SHORT ReadShortField(const std::string& text) {
  return static_cast<SHORT>(std::strtol(std::string(TrimBlanks(text)).c_str(), nullptr, 0));
}

}  // namespace

class CTuningInfo : public DataObject<CTuningInfo, ITuningInfo, true> {
 public:
  ~CTuningInfo() {
    SysFreeString(name_);
    SysFreeString(value_);
  }

  HRESULT Reserved1(LONG, LONG) override { return S_OK; }
  HRESULT Reserved2(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }
  HRESULT get_Name(BSTR* name) override { return CopyOut(name_, name); }
  HRESULT put_Name(BSTR name) override { return Replace(name_, name); }
  HRESULT get_DataType(SHORT* type) override { return GiveValue(dataType_, type); }
  HRESULT put_DataType(SHORT type) override { return StoreValue(dataType_, type); }
  HRESULT get_Value(BSTR* text) override { return CopyOut(value_, text); }
  HRESULT put_Value(BSTR text) override { return Replace(value_, text); }
  HRESULT get_Mode(SHORT* mode) override { return GiveValue(mode_, mode); }
  HRESULT put_Mode(SHORT mode) override { return StoreValue(mode_, mode); }
  HRESULT get_Address(LONG* address) override { return GiveValue(address_, address); }
  HRESULT get_State(SHORT* state) override { return GiveValue(state_, state); }
  HRESULT put_State(SHORT state) override { return StoreValue(state_, state); }
  HRESULT get_IsSet(SHORT* set) override { return GiveValue(static_cast<SHORT>(handle_ != -1 ? -1 : 0), set); }

  HRESULT CheckSetting(SHORT* error) override {
    SHORT number = 0;
    const HRESULT hr = Check(number);
    if (error) *error = number;
    return hr;
  }

  HRESULT CheckValue(BSTR text) override {
    const std::string t = TextOf(text);
    if (t.empty()) return S_OK;
    if (dataType_ == 4) {
      const std::optional<double> value = tuning::ReadFloat(t);
      return value && std::fabs(*value) <= static_cast<double>(FLT_MAX) ? S_OK : kRefused;
    }
    const std::optional<std::int64_t> value = tuning::ReadSignedNumber(t);
    if (!value) return kRefused;
    if (dataType_ == 1 && (*value < -128 || *value > 255)) return kRefused;
    if (dataType_ == 2 && (*value < -32768 || *value > 65535)) return kRefused;
    return S_OK;
  }

  HRESULT WriteSetting(SHORT handle) override {
    ManagerLink manager;
    if (manager.ConfigInt("Tuning", "Direct", 0) == 2) return S_OK;
    CTetherTuning* service = TuningService();
    if (!service) return kNoService;
    ULONG address = static_cast<ULONG>(address_);
    CByteArray bytes;
    for (unsigned char b : ValueBytes(manager)) bytes.Add(b);
    const int answer = service->SetTuneData(handle, &address, bytes, 1);
    if (answer < 0) return TargetFailure(answer);
    handle_ = handle;
    return S_OK;
  }

  HRESULT WriteValue(SHORT kind) override {
    ManagerLink manager;
    if (manager.ConfigInt("Tuning", "Direct", 0) != 2) {
      if (!SessionTarget()) return S_OK;
      CTetherTuning* service = TuningService();
      if (!service) return kNoService;
      const int k = kind == 1 ? 1 : kind == 2 ? 3 : kind == 3 ? 2 : kind == 4 ? 0 : kind;
      const int answer = service->NotifyTuning(handle_, k);
      if (answer < 0) return TargetFailure(answer);
      if (kind == 3 || kind == 4) handle_ = -1;
      return S_OK;
    }
    if (kind != 1) return S_OK;
    CTetherTuning* service = TuningService();
    // A target without a tuning service (the simulator) takes the value into
    // its memory, which it writes while it runs.
    CTetherMemory* memory = service ? nullptr : MemoryService();
    if (!service && !memory) return kNoService;
    const std::vector<unsigned char> bytes = ValueBytes(manager);
    zc::ComPtr<IDispatch> targetCommand = HostPartner("PilotHubLib.TargetCommand");
    const bool verifyOff = VerifyStandsInTheWay(targetCommand.Get());
    if (verifyOff) zo::Invoke(targetCommand.Get(), "SetMemoryVerify", DISPATCH_METHOD, {CComVariant(SHORT{0})});
    ULONG address = static_cast<ULONG>(address_);
    int length = static_cast<int>(SizeOfType(dataType_));
    int answer = 0;
    if (service) {
      answer = service->WriteTuneMemory(&address, static_cast<short>(length), bytes.data());
    } else {
      // The value bytes come most significant first; memory holds them in
      // the target's order.
      std::vector<unsigned char> stored = bytes;
      if (manager.TargetItem8() != 0) std::reverse(stored.begin(), stored.end());
      answer = memory->WriteMemory(&address, &length, 0, stored.data());
    }
    if (verifyOff) zo::Invoke(targetCommand.Get(), "SetMemoryVerify", DISPATCH_METHOD, {CComVariant(SHORT{1})});
    if (answer < 0) return pilothub::OrCode(pilothub::kWriteFailed, answer);
    return S_OK;
  }

  HRESULT Serialize(BSTR* text) override {
    const std::string line =
        "0," + std::to_string(mode_) + "," + TextOf(name_) + "," + std::to_string(dataType_) + "," + TextOf(value_);
    return ReturnBstr(text, line);
  }

  HRESULT Deserialize(BSTR text) override {
    const std::vector<std::string> fields = SplitCommas(TextOf(text));
    if (fields.size() > 1) mode_ = ReadShortField(fields[1]);
    if (fields.size() > 2) SetAnsi(name_, fields[2]);
    if (fields.size() > 3) dataType_ = ReadShortField(fields[3]);
    if (fields.size() > 4) SetAnsi(value_, fields[4]);
    return S_OK;
  }

  HRESULT CopyFrom(IUnknown* source) override {
    zc::ComPtr<ITuningInfo> other;
    if (!source || FAILED(source->QueryInterface(IID_ITuningInfo, reinterpret_cast<void**>(&other))) || !other)
      return E_POINTER;
    BSTR name = nullptr, value = nullptr;
    other->get_Name(&name);
    other->get_Value(&value);
    SysFreeString(name_);
    SysFreeString(value_);
    name_ = name;
    value_ = value;
    other->get_DataType(&dataType_);
    other->get_Mode(&mode_);
    other->get_Address(&address_);
    other->get_State(&state_);
    return S_OK;
  }

 private:
  // Name to Address: State -2 when found, 0 when not.  The evaluator's raw
  // form gives a variable as its address (a pointer to its type), which is
  // what a point tunes.
  void Resolve() {
    zc::ComPtr<IDispatch> result;
    const HRESULT hr = ObjectForText(HostPartner("SymStore.Evaluate").Get(), "EvaluateRaw", name_, result);
    bool found = false;
    if (FAILED(hr) || !result) {
      if (const std::optional<ULONG> number = ReadEnteredNumber(TextOf(name_))) {
        address_ = static_cast<LONG>(*number);
        found = true;
      }
    } else {
      LONG kind = 0, value = 0;
      LongAnswer(result.Get(), "GetKind", {}, kind);
      const char* member = kind == 1                ? "GetInteger"
                           : kind == 5 || kind == 6 ? "GetAddress"
                           : kind == 7              ? "GetSymbolAddress"
                                                    : nullptr;
      if (member && LongAnswer(result.Get(), member, {}, value) && TunableType(result.Get())) {
        address_ = value;
        found = true;
      }
    }
    state_ = found ? -2 : 0;
  }

  HRESULT Check(SHORT& error) {
    error = 0;
    if (state_ == -1) Resolve();
    if (state_ == 0) {
      error = 268;
      return kRefused;
    }
    if (mode_ == 0) return S_OK;
    const LONG size = SizeOfType(dataType_);
    ManagerLink manager;
    zc::ComPtr<IDispatch> memory = HostPartner("PilotHubLib.MemoryCommand");
    if (!AttributeAllowed(memory.Get(), manager, size)) {
      error = 261;
      return kRefused;
    }
    if (OverlapsDmaDisabled(size)) {
      error = 271;
      return kRefused;
    }
    if (memory && zo::Invoke(memory.Get(), "CheckMemoryAccess", DISPATCH_METHOD,
                             {CComVariant(address_), CComVariant(size), CComVariant(LONG{2})}, nullptr) == S_OK) {
      error = 262;
      return kRefused;
    }
    if (manager.ConfigInt("Tuning", "AlignCheck", 1) != 0 && size > 0 &&
        static_cast<ULONG>(address_) % static_cast<ULONG>(size) != 0) {
      error = 263;
      return kRefused;
    }
    state_ = 1;
    return S_OK;
  }

  bool AttributeAllowed(IDispatch* memory, ManagerLink& manager, LONG size) {
    ULONG entry = 0;
    if (!FindMapEntry(memory, address_, size, &entry)) return false;
    CComVariant attribute;
    if (CallByName(memory, "GetMapAreaAttribute", {CComVariant(entry)}, &attribute) != S_OK || attribute.vt != VT_BSTR)
      return false;
    const std::string text = TextOf(attribute.bstrVal);
    for (const std::string& item : SplitCommas(manager.ConfigString("Tuning", "MemoryAttribute", "")))
      if (!TrimBlanks(item).empty() && zw::EqualNoCase(TrimBlanks(item), text)) return true;
    return false;
  }

  bool OverlapsDmaDisabled(LONG size) {
    zc::ComPtr<IDispatch> target = HostPartner("PilotHubLib.TargetCommand");
    CComVariant text;
    if (!target ||
        FAILED(CallByName(target.Get(), "GetTargetProgramDefineValue", {CComVariant("dmadisable")}, &text)) ||
        text.vt != VT_BSTR)
      return false;
    ULONG low = 0, high = 0;
    if (!ReadHexRange(TextOf(text.bstrVal), low, high) || (low == 0 && high == 0)) return false;
    const std::uint64_t first = static_cast<ULONG>(address_);
    const std::uint64_t last = first + static_cast<std::uint64_t>(size > 0 ? size : 1) - 1;
    return first <= high && last >= low;
  }

  // The value as the target's bytes: the low bits of the number, or the
  // single-precision form; most significant first on a big-endian target
  // or for direct writes.
  std::vector<unsigned char> ValueBytes(ManagerLink& manager) {
    const LONG size = SizeOfType(dataType_);
    std::uint32_t bits = 0;
    const std::string text = TextOf(value_);
    if (dataType_ == 4) {
      const float value = static_cast<float>(tuning::ReadFloat(text).value_or(0.0));
      std::memcpy(&bits, &value, sizeof bits);
    } else {
      bits = static_cast<std::uint32_t>(tuning::ReadSignedNumber(text).value_or(0));
    }
    std::vector<unsigned char> bytes;
    for (LONG i = 0; i < size; ++i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
    if (manager.TargetItem8() == 0 || manager.ConfigInt("Tuning", "Direct", 0) == 2)
      std::reverse(bytes.begin(), bytes.end());
    return bytes;
  }

  // Memory verify is on and the point's byte lies in a writable map area.
  bool VerifyStandsInTheWay(IDispatch* targetCommand) {
    LONG verify = 0;
    if (!LongAnswer(targetCommand, "GetMemoryVerify", {}, verify) || verify == 0) return false;
    zc::ComPtr<IDispatch> memory = HostPartner("PilotHubLib.MemoryCommand");
    ULONG entry = 0;
    return FindMapEntry(memory.Get(), address_, 1, &entry) &&
           zo::Invoke(memory.Get(), "IsWritableArea", DISPATCH_METHOD, {CComVariant(static_cast<LONG>(entry))},
                      nullptr) == S_OK;
  }

  BSTR name_ = nullptr;
  BSTR value_ = nullptr;
  SHORT dataType_ = 1;
  SHORT mode_ = 0;
  LONG address_ = -1;
  SHORT state_ = -1;
  SHORT handle_ = -1;
};

HRESULT CreateTuningInfo(IUnknown* outer, REFIID riid, void** ppv) {
  return CTuningInfo::CreateComObject(outer, riid, ppv);
}

}  // namespace pilothub
