// One break or event point: its settings, setting and clearing it on the
// target, its list image, its text form and the comparison of two points.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dataobject.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/eventinfo.h"
#include "dbgfunc/targetkind.h"
#include "eventlinks.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/commandobjects.h"
#include "pilothub/dataobjects.h"
#include "pilothub/eventresource.h"
#include "pilothub/manager.h"
#include "pilothub/results.h"
#include "pilothub/session.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/CTetherInfo.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherTrace.h"
#include "textutil.h"
#include "win/text.h"

namespace pilothub {

IDispatch* HostObject(const char* name);

namespace evinfo {

struct AccessKind {
  const char* text;
  LONG code;
};
constexpr AccessKind kAccessKinds[] = {
    {"All", 0x0},       {"Execute", 0x40},   {"Fetch", 0x80},           {"Read", 0x1},
    {"Write", 0x2},     {"Read/Write", 0x3}, {"Register", 0x200},       {"Interrupt", 0x4},
    {"DMA Read", 0x11}, {"DMA Write", 0x12}, {"External in", 0x800000}, {"Stack Write", 0x40000},
};
constexpr int kLastAccessKind = 11;

LONG CodeOfStatus(const std::string& text) {
  for (int i = kLastAccessKind; i >= 1; --i)
    if (zw::EqualNoCase(text, kAccessKinds[i].text)) return kAccessKinds[i].code;
  return 0;
}

const char* StatusOfCode(LONG code) {
  for (int i = kLastAccessKind; i >= 1; --i)
    if (kAccessKinds[i].code == code) return kAccessKinds[i].text;
  return "All";
}

CComVariant AnsiArg(const std::string& s) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(s);
  return v;
}

// The trigger groups of equivalent actions (ids 0 to 55).
const std::vector<std::vector<int>>& TriggerGroups() {
  static const std::vector<std::vector<int>> groups = {
      {0},
      {1, 2, 3, 10},
      {4, 5, 6},
      {7, 8, 9},
      {11, 12},
      {13},
      {14},
      {15, 16, 51},
      {17, 18, 52},
      {19, 20, 53},
      {21, 22, 54},
      {23, 27, 31, 43},
      {24, 28, 32, 44},
      {25, 29, 33, 45},
      {26, 30, 34, 46},
      {35, 39, 47},
      {36, 40, 48},
      {37, 41, 49},
      {38, 42, 50},
      {55},
  };
  return groups;
}

bool TriggersEquivalent(int t, int u) {
  if (t == u) return true;
  if (t < 0 || t > 55) return false;
  for (const auto& group : TriggerGroups()) {
    bool hasT = false, hasU = false;
    for (int id : group) {
      hasT |= id == t;
      hasU |= id == u;
    }
    if (hasT) return hasU;
  }
  return false;
}

// An evaluator's code 0x4FF21 to 0x4FF2B (in the low 20 bits) as the
// address failure of its number.
HRESULT EvaluationAnswer(HRESULT code) {
  const ULONG low = static_cast<ULONG>(code) & 0xFFFFF;
  if ((low & 0xFFF00) == 0x4FF00)
    if (const HRESULT failure = AddressFailureOf(low & 0xFF)) return failure;
  return kEventGeneralFailure;
}

// One image pair (enabled, disabled) by trigger id; 0 for none.
LONG ImageOfTrigger(int t, bool e) {
  auto pick = [e](LONG on, LONG off) { return e ? on : off; };
  struct Fixed {
    int id;
    LONG on, off;
  };
  static constexpr Fixed kFixed[] = {
      {1, 7, 8},      {2, 9, 10},     {3, 5, 6},      {4, 13, 14},    {5, 15, 16},  {6, 11, 12},  {7, 19, 20},
      {8, 21, 22},    {9, 17, 18},    {10, 3, 4},     {11, 57, 58},   {12, 59, 60}, {13, 61, 62}, {14, 63, 64},
      {31, 202, 203}, {32, 204, 205}, {33, 206, 207}, {34, 208, 209}, {55, 73, 74},
  };
  for (const auto& f : kFixed)
    if (f.id == t) return pick(f.on, f.off);
  struct Range {
    int low, high;
    LONG on, off;
  };
  static constexpr Range kRanges[] = {
      {15, 22, 80, 88},   {23, 26, 120, 128}, {27, 30, 136, 144}, {35, 38, 124, 132},
      {39, 42, 140, 148}, {43, 50, 152, 160}, {51, 54, 96, 100},
  };
  for (const auto& r : kRanges)
    if (t >= r.low && t <= r.high) return pick(r.on + t - r.low, r.off + t - r.low);
  if (t >= 100) return pick(55, 56);
  return 0;
}

// Text form: a field that holds "," or a quote is quoted, inner quotes doubled.
void AppendField(std::string& line, const std::string& field, bool first = false) {
  if (!first) line.push_back(',');
  if (field.find_first_of(",\"") == std::string::npos) {
    line += field;
    return;
  }
  line.push_back('"');
  for (char c : field) {
    if (c == '"') line.push_back('"');
    line.push_back(c);
  }
  line.push_back('"');
}

// Reads fields of a line one at a time.
class FieldReader {
 public:
  explicit FieldReader(std::string line) : line_(std::move(line)) {}
  // The next field; false when no comma follows it (the field is then
  // the rest of the line, unquoted when it is one quoted text).
  bool Next(std::string& field) {
    field.clear();
    if (pos_ < line_.size() && line_[pos_] == '"') {
      size_t p = pos_ + 1;
      std::string text;
      bool closed = false;
      while (p < line_.size()) {
        if (line_[p] == '"') {
          if (p + 1 < line_.size() && line_[p + 1] == '"') {
            text.push_back('"');
            p += 2;
            continue;
          }
          closed = true;
          ++p;
          break;
        }
        text.push_back(line_[p++]);
      }
      if (closed && (p == line_.size() || line_[p] == ',')) {
        field = text;
        if (p == line_.size()) {
          pos_ = p;
          return false;
        }
        pos_ = p + 1;
        return true;
      }
    }
    size_t comma = line_.find(',', pos_);
    if (comma == std::string::npos) {
      field = line_.substr(std::min(pos_, line_.size()));
      pos_ = line_.size();
      return false;
    }
    field = line_.substr(pos_, comma - pos_);
    pos_ = comma + 1;
    return true;
  }
  std::string Rest() const { return line_.substr(std::min(pos_, line_.size())); }

 private:
  std::string line_;
  size_t pos_ = 0;
};

ULONG FieldNumber(const std::string& field) { return static_cast<ULONG>(std::strtoul(field.c_str(), nullptr, 0)); }

std::string Decimal(ULONG value) { return std::to_string(value); }
std::string Signed(LONG value) { return std::to_string(value); }

}  // namespace evinfo

ManagerLink::ManagerLink() {
  if (IDispatch* object = HostObject(kManagerObjectName)) {
    object->QueryInterface(IID_IManager, reinterpret_cast<void**>(&manager_));
    object->Release();
  }
}

std::string ManagerLink::ConfigString(const char* section, const char* key, const std::string& fallback) {
  CComVariant value;
  if (!manager_ ||
      FAILED(CallByName(manager_.Get(), "GetConfigString",
                        {evinfo::AnsiArg(section), evinfo::AnsiArg(key), evinfo::AnsiArg(fallback)}, &value)) ||
      value.vt != VT_BSTR)
    return fallback;
  return TextOf(value.bstrVal);
}

LONG ManagerLink::ConfigInt(const char* section, const char* key, LONG fallback) {
  CComVariant value;
  if (!manager_ ||
      FAILED(CallByName(manager_.Get(), "GetConfigInt",
                        {evinfo::AnsiArg(section), evinfo::AnsiArg(key), CComVariant(fallback)}, &value)) ||
      FAILED(VariantChangeType(&value, &value, 0, VT_I4)))
    return fallback;
  return value.lVal;
}

namespace {
LONG ManagerNumber(IDispatch* manager, const char* member, LONG fallback) {
  CComVariant value;
  if (!manager || FAILED(CallByName(manager, member, {}, &value)) ||
      FAILED(VariantChangeType(&value, &value, 0, VT_I4)))
    return fallback;
  return value.lVal;
}
}  // namespace

LONG ManagerLink::TargetWord0() { return ManagerNumber(manager_.Get(), "GetTargetInfoWord0", -1); }
LONG ManagerLink::TargetItem8() { return ManagerNumber(manager_.Get(), "GetTargetInfoItem8", 0); }

bool ManagerLink::Connected() {
  return manager_ && zo::Invoke(manager_.Get(), "IsNotConnected", DISPATCH_METHOD, {}, nullptr) == S_OK;
}

bool ManagerLink::Stopped() {
  return manager_ && zo::Invoke(manager_.Get(), "IsStopped", DISPATCH_METHOD, {}, nullptr) == S_OK;
}

std::optional<ULONG> ReadEnteredNumber(const std::string& text) {
  const std::string trimmed(TrimBlanks(text));
  if (trimmed.empty()) return std::nullopt;
  char* end = nullptr;
  const unsigned long value = std::strtoul(trimmed.c_str(), &end, 0);
  if (!end || *end) return std::nullopt;
  return static_cast<ULONG>(value);
}

CTetherEvent* TargetEventService() {
  CTetherObject* target = SessionTarget();
  return target ? static_cast<CTetherEvent*>(target->GetInterface(kTetherEvent)) : nullptr;
}

class CEventInfo : public DataObject<CEventInfo, IEventInfo, true> {
 public:
  CEventInfo() { SetDefault(); }
  ~CEventInfo() { FreeTexts(); }

  HRESULT SetDefault() override {
    FreeTexts();
    resourceNumber_ = 0;
    eventId_ = 0;
    eventIndex_ = -1;
    addressType_ = -1;
    kind_ = -1;
    eventType_ = -1;
    enabled_ = 1;
    lineS_ = lineE_ = 0;
    addressSValue_ = addressEValue_ = addressMaskValue_ = 0;
    addressCondition_ = 0;
    dataSValue_ = dataEValue_ = dataMaskValue_ = 0;
    dataCondition_ = 0;
    externalValue_ = 0;
    externalMaskValue_ = -1;
    passCountText_ = zo::BstrFromAnsi("1");
    passCount_ = 1;
    delay_ = 0;
    trigger_ = -1;
    connectionKind_ = 0;
    connection_ = nullptr;
    resolved_ = 0;
    registerIndex_ = -1;
    repeat_ = 0;
    locationLine_ = 0;

    ManagerLink manager;
    std::string status = manager.ConfigString("Event", "EventStatus", "");
    const size_t comma = status.find(',');
    status = comma == std::string::npos ? "All" : std::string(TrimBlanks(status.substr(0, comma)));
    if (manager.TargetWord0() == dbgfunc::kTargetDebugMonitor) status = "Execute";
    status_ = zo::BstrFromAnsi(status);
    statusValue_ = evinfo::CodeOfStatus(status);
    dataType_ = manager.ConfigInt("Event", "DataMaskType", 0) == 4 ? 0 : 3;
    active_ = 1;
    return S_OK;
  }

  HRESULT get_EventId(SHORT* v) override { return GiveValue(eventId_, v); }
  HRESULT put_EventId(SHORT v) override {
    if (v != 0 && eventId_ != 0) return E_INVALIDARG;
    eventId_ = v;
    return S_OK;
  }
  HRESULT get_EventIndex(SHORT* v) override { return GiveValue(eventIndex_, v); }
  HRESULT put_EventIndex(SHORT v) override {
    eventIndex_ = v;
    eventId_ = 0;
    return S_OK;
  }
  HRESULT get_AddressType(SHORT* v) override { return GiveValue(addressType_, v); }
  HRESULT put_AddressType(SHORT v) override { return StoreValue(addressType_, v); }
  HRESULT get_Symbol(BSTR* t) override { return CopyOut(symbol_, t); }
  HRESULT put_Symbol(BSTR t) override { return Replace(symbol_, t); }
  HRESULT get_Kind(LONG* v) override { return GiveValue(kind_, v); }
  HRESULT put_Kind(LONG v) override { return StoreValue(kind_, v); }
  HRESULT get_EventType(LONG* v) override { return GiveValue(eventType_, v); }
  HRESULT put_EventType(LONG v) override {
    eventType_ = v;
    if (v == 1) trigger_ = 0;
    return S_OK;
  }
  HRESULT get_SourceFile(BSTR* t) override { return CopyOut(sourceFile_, t); }
  HRESULT put_SourceFile(BSTR t) override { return Replace(sourceFile_, t); }
  HRESULT get_FunctionName(BSTR* t) override { return CopyOut(functionName_, t); }
  HRESULT put_FunctionName(BSTR t) override { return Replace(functionName_, t); }
  HRESULT get_AddressS(BSTR* t) override { return CopyOut(addressS_, t); }
  HRESULT put_AddressS(BSTR t) override { return Replace(addressS_, t); }
  HRESULT get_AddressE(BSTR* t) override { return CopyOut(addressE_, t); }
  HRESULT put_AddressE(BSTR t) override { return Replace(addressE_, t); }
  HRESULT get_LineS(LONG* v) override { return GiveValue(lineS_, v); }
  HRESULT put_LineS(LONG v) override { return StoreValue(lineS_, v); }
  HRESULT get_LineE(LONG* v) override { return GiveValue(lineE_, v); }
  HRESULT put_LineE(LONG v) override { return StoreValue(lineE_, v); }
  HRESULT get_AddressSValue(LONG* v) override { return GiveValue(addressSValue_, v); }
  HRESULT put_AddressSValue(LONG v) override { return StoreValue(addressSValue_, v); }
  HRESULT get_AddressEValue(LONG* v) override { return GiveValue(addressEValue_, v); }
  HRESULT put_AddressEValue(LONG v) override { return StoreValue(addressEValue_, v); }
  HRESULT get_AddressMask(BSTR* t) override { return CopyOut(addressMask_, t); }
  HRESULT put_AddressMask(BSTR t) override {
    HRESULT hr = Replace(addressMask_, t);
    if (SUCCEEDED(hr) && EmptyText(addressMask_)) addressMaskValue_ = 0;
    return hr;
  }
  HRESULT get_AddressMaskValue(LONG* v) override { return GiveValue(addressMaskValue_, v); }
  HRESULT put_AddressMaskValue(LONG v) override { return StoreValue(addressMaskValue_, v); }
  HRESULT get_AddressCondition(SHORT* v) override { return GiveValue(addressCondition_, v); }
  HRESULT put_AddressCondition(SHORT v) override { return StoreValue(addressCondition_, v); }
  HRESULT get_DataS(BSTR* t) override { return CopyOut(dataS_, t); }
  HRESULT put_DataS(BSTR t) override { return Replace(dataS_, t); }
  HRESULT get_DataE(BSTR* t) override { return CopyOut(dataE_, t); }
  HRESULT put_DataE(BSTR t) override { return Replace(dataE_, t); }
  HRESULT get_DataSValue(LONG* v) override { return GiveValue(dataSValue_, v); }
  HRESULT put_DataSValue(LONG v) override { return StoreValue(dataSValue_, v); }
  HRESULT get_DataEValue(LONG* v) override { return GiveValue(dataEValue_, v); }
  HRESULT put_DataEValue(LONG v) override { return StoreValue(dataEValue_, v); }
  HRESULT get_DataMask(BSTR* t) override { return CopyOut(dataMask_, t); }
  HRESULT put_DataMask(BSTR t) override {
    HRESULT hr = Replace(dataMask_, t);
    if (SUCCEEDED(hr) && EmptyText(dataMask_)) dataMaskValue_ = 0;
    return hr;
  }
  HRESULT get_DataMaskValue(LONG* v) override { return GiveValue(dataMaskValue_, v); }
  HRESULT put_DataMaskValue(LONG v) override {
    dataMaskValue_ = v;
    return Replace(dataMask_, nullptr);
  }
  HRESULT get_DataCondition(SHORT* v) override { return GiveValue(dataCondition_, v); }
  HRESULT put_DataCondition(SHORT v) override { return StoreValue(dataCondition_, v); }
  HRESULT get_External(BSTR* t) override { return CopyOut(external_, t); }
  HRESULT put_External(BSTR t) override {
    HRESULT hr = Replace(external_, t);
    if (SUCCEEDED(hr) && EmptyText(external_)) externalMaskValue_ = -1;
    return hr;
  }
  HRESULT get_ExternalValue(LONG* v) override { return GiveValue(externalValue_, v); }
  HRESULT put_ExternalValue(LONG v) override { return StoreValue(externalValue_, v); }
  HRESULT get_ExternalMask(BSTR* t) override { return CopyOut(externalMask_, t); }
  HRESULT put_ExternalMask(BSTR t) override { return Replace(externalMask_, t); }
  HRESULT get_ExternalMaskValue(LONG* v) override { return GiveValue(externalMaskValue_, v); }
  HRESULT put_ExternalMaskValue(LONG v) override { return StoreValue(externalMaskValue_, v); }
  HRESULT get_PassCountText(BSTR* t) override { return CopyOut(passCountText_, t); }
  HRESULT put_PassCountText(BSTR t) override { return Replace(passCountText_, t); }
  HRESULT get_PassCount(LONG* v) override { return GiveValue(passCount_, v); }
  HRESULT put_PassCount(LONG v) override { return StoreValue(passCount_, v); }
  HRESULT get_Status(BSTR* t) override { return CopyOut(status_, t); }
  HRESULT put_Status(BSTR t) override { return Replace(status_, t); }
  HRESULT get_StatusValue(LONG* v) override { return GiveValue(statusValue_, v); }
  HRESULT put_StatusValue(LONG v) override {
    statusValue_ = v;
    return Replace(status_, nullptr);
  }
  HRESULT get_DelayText(BSTR* t) override { return CopyOut(delayText_, t); }
  HRESULT put_DelayText(BSTR t) override { return Replace(delayText_, t); }
  HRESULT get_Delay(LONG* v) override { return GiveValue(delay_, v); }
  HRESULT put_Delay(LONG v) override { return StoreValue(delay_, v); }
  HRESULT get_Trigger(SHORT* v) override { return GiveValue(trigger_, v); }
  HRESULT put_Trigger(SHORT v) override {
    trigger_ = StoredTrigger(v);
    return S_OK;
  }

  HRESULT get_Connection(LONG* token) override {
    return GiveValue(static_cast<LONG>(connection_ ? TokenOfDataObject(connection_) : 0), token);
  }

  HRESULT put_Connection(IUnknown* object) override {
    if (eventType_ != 2) return kEventGeneralFailure;
    if (!object) {
      if (!connection_) return E_INVALIDARG;
      connection_ = nullptr;
      if (connectionKind_ == 1) trigger_ = -1;
      connectionKind_ = 0;
      return S_OK;
    }
    zc::ComPtr<IEventConnectInfo> connect;
    zc::ComPtr<ISeqClearInfo> clear;
    if (SUCCEEDED(object->QueryInterface(IID_IEventConnectInfo, reinterpret_cast<void**>(&connect))) && connect) {
      connectionKind_ = 1;
      SHORT trigger = -1;
      connect->get_Trigger(&trigger);
      trigger_ = trigger;
      connection_ = connect.Get();
    } else if (SUCCEEDED(object->QueryInterface(IID_ISeqClearInfo, reinterpret_cast<void**>(&clear))) && clear) {
      connectionKind_ = 2;
      connection_ = clear.Get();
    } else {
      return E_INVALIDARG;
    }
    return S_OK;
  }

  HRESULT get_Enabled(LONG* v) override { return GiveValue(enabled_, v); }

  HRESULT put_Enabled(LONG value) override {
    HRESULT hr = S_OK;
    if (value) {
      if (!enabled_) {
        hr = Register();
        if (hr != S_OK && hr != S_FALSE) return SwitchFailure(hr);
      }
      enabled_ = value;
      return S_OK;
    }
    if (!enabled_) return S_OK;
    if (connection_) {
      if (connectionKind_ == 1) {
        zc::ComPtr<IEventConnectInfo> connect;
        if (SUCCEEDED(connection_->QueryInterface(IID_IEventConnectInfo, reinterpret_cast<void**>(&connect))))
          hr = connect->put_Registered(0);
      } else if (connectionKind_ == 2) {
        zc::ComPtr<ISeqClearInfo> clear;
        if (SUCCEEDED(connection_->QueryInterface(IID_ISeqClearInfo, reinterpret_cast<void**>(&clear))))
          hr = clear->put_Registered(0);
      }
      if (FAILED(hr)) return SwitchFailure(hr);
    }
    hr = Unregister();
    if (FAILED(hr)) return SwitchFailure(hr);
    enabled_ = 0;
    return S_OK;
  }

  HRESULT Register() override {
    if (!SessionTarget() || resolved_ != 1) return S_FALSE;
    if (!active_) return S_OK;
    if (statusValue_ == 0x800000) {
      dataCondition_ = addressCondition_ = 0;
      for (BSTR* t : {&addressS_, &addressE_, &dataS_, &dataE_, &addressMask_, &dataMask_}) Replace(*t, nullptr);
    }
    if (eventType_ != 2) {
      passCount_ = 1;
      SetAnsi(passCountText_, "1");
    }
    ManagerLink manager;
    CTetherEventObject record;
    record.number = eventId_;
    record.passCount = passCount_;
    record.status = CTetherEventStatus(statusValue_, Text(status_).c_str());
    record.kind = TargetKind();
    if (addressCondition_ >= 0 && addressCondition_ <= 10) record.addressCondition = addressCondition_;
    if (dataCondition_ >= 0 && dataCondition_ <= 10) record.dataCondition = dataCondition_;

    LONG start = addressSValue_, end = addressEValue_;
    zc::ComPtr<ITargetKavelCommand> kavel = KavelCommand();
    if (kavel && eventType_ == 2 && (statusValue_ == 0x40 || statusValue_ == 0x80)) {
      kavel->AdjustAddress(&start, 2);
      kavel->AdjustAddress(&end, 2);
    }
    bool bootRom = false;
    if (kavel) {
      SHORT access = 0;
      LONG low = 0, high = 0;
      if (SUCCEEDED(kavel->GetBootRomAccess(&access)) && access == 1 && SUCCEEDED(kavel->GetBootRomArea(&low, &high))) {
        auto inside = [&](LONG a) {
          return static_cast<ULONG>(low) <= static_cast<ULONG>(a) && static_cast<ULONG>(a) <= static_cast<ULONG>(high);
        };
        bootRom = inside(start) || inside(end);
      }
    }
    if (bootRom && manager.ConfigInt("Event", "BootRomSet", 0) == 0)
      return trigger_ == 0 ? kRequestRefused : kEventNotSet;

    CTetherEvent* events = TargetEventService();
    if (!events) return kEventGeneralFailure;

    record.address = static_cast<ULONG>(start);
    record.addressEnd = static_cast<ULONG>(end);
    if (addressType_ != 0) {
      record.address = MarkCodeAddress(record.address);
      record.addressEnd = MarkCodeAddress(record.addressEnd);
    }
    record.addressMask = static_cast<ULONG>(addressMaskValue_);
    record.data = static_cast<ULONG>(dataSValue_);
    record.data2 = static_cast<ULONG>(dataEValue_);
    record.dataMask = static_cast<ULONG>(dataMaskValue_);
    record.external = static_cast<ULONG>(externalValue_);
    record.externalMask = static_cast<ULONG>(externalMaskValue_);
    const SHORT mapped = TargetTrigger();
    record.trigger = CTetherEventTrigger(static_cast<LONG>(mapped), "");
    auto* reg = new CTetherEventRegister;
    reg->value = registerIndex_;
    record.registers.AddTail(reg);
    if (manager.ConfigInt("Event", "DataMaskType", 0) == 4 && addressCondition_ >= 2) dataType_ = 0;
    if (dataType_ >= 0 && dataType_ <= 3) record.dataSize = dataType_;
    record.triggerExtra = TriggerOutCode();
    record.slotPreference = ResourceReserved();
    record.extension = repeat_ != 16 ? 1 : 0;
    record.kavelMode = bootRom ? 1 : 0;

    resourceNumber_ = 0;
    const int answer = events->SetEvent(&record);
    while (!record.registers.IsEmpty()) delete record.registers.RemoveHead();
    if (answer < 0) {
      resourceNumber_ = static_cast<SHORT>(record.number);
      return TargetFailure(answer);
    }
    TraceStep(manager, mapped);
    return S_OK;
  }

  HRESULT Unregister() override {
    if (!SessionTarget() || resolved_ != 1) return S_FALSE;
    if (!active_) return S_OK;
    CTetherEvent* events = TargetEventService();
    if (!events) return kEventGeneralFailure;
    ManagerLink manager;
    CTetherEventObject record;
    record.number = eventId_;
    record.kind = TargetKind();
    const SHORT mapped = TargetTrigger();
    record.trigger = CTetherEventTrigger(static_cast<LONG>(mapped), "");
    const int answer = events->ClearEvent(&record);
    if (answer < 0) return TargetFailure(answer);
    TraceStep(manager, mapped);
    return S_OK;
  }

  HRESULT ResolveAddress(LONG flag) override;

  HRESULT ClearTrigger() override {
    if (eventType_ != 2 || eventId_ == 0) return kEventGeneralFailure;
    if (enabled_ && trigger_ != -1 && SessionTarget() && resolved_ == 1) {
      CTetherEvent* events = TargetEventService();
      if (!events) return kEventGeneralFailure;
      CTetherEventObject record;
      record.number = eventId_;
      record.kind = 2;
      record.trigger = CTetherEventTrigger(static_cast<LONG>(TargetTrigger()), "");
      const int answer = events->ClearTrigger(&record);
      if (answer < 0) return TargetFailure(answer);
    }
    return S_OK;
  }

  HRESULT CopyFrom(IUnknown* source) override;
  HRESULT get_ConnectionKind(SHORT* v) override { return GiveValue(connectionKind_, v); }
  HRESULT Serialize(BSTR* text) override;
  HRESULT Deserialize(BSTR text) override;
  HRESULT get_Resolved(SHORT* v) override { return GiveValue(resolved_, v); }
  HRESULT put_Resolved(SHORT v) override { return StoreValue(resolved_, v); }
  HRESULT IsSameSetting(IUnknown* other, SHORT mode, LONG* result) override;
  HRESULT get_Name(BSTR* t) override { return CopyOut(name_, t); }
  HRESULT put_Name(BSTR t) override { return Replace(name_, t); }

  HRESULT get_ImageIndex(LONG* image) override {
    if (!image) return E_POINTER;
    const bool e = enabled_ != 0;
    if (!active_ && e) return GiveValue(static_cast<LONG>(75), image);
    LONG index = 0;
    if (trigger_ == 0) {
      LONG k = kind_;
      if (k == -1 && ManagerLink().Connected()) k = eventType_;
      switch (k) {
        case -1:
          index = e ? 53 : 54;
          break;
        case 0:
          index = e ? 51 : 52;
          break;
        case 1:
          index = e ? 49 : 50;
          break;
        case 3:
          index = e ? 76 : 77;
          break;
        default:
          index = e ? 1 : 2;
          break;
      }
    } else {
      index = evinfo::ImageOfTrigger(trigger_, e);
    }
    if (trigger_ != -1 && eventType_ == -1) index = e ? 65 : 66;
    return GiveValue(index, image);
  }

  HRESULT SetStatusByCode(LONG code) override {
    CTetherObject* target = SessionTarget();
    if (!target) return SetAnsi(status_, "");
    int word0 = 0;
    if (auto* info = static_cast<CTetherInfo*>(target->GetInterface(kTetherInfo))) info->GetInfoValue(0, &word0);
    const char* text = "All";
    for (int i = evinfo::kLastAccessKind; i >= 1; --i) {
      const auto& k = evinfo::kAccessKinds[i];
      if (word0 == dbgfunc::kTargetSimulator && k.code == 0x80) continue;
      if ((code & k.code) == k.code) {
        text = k.text;
        break;
      }
    }
    return SetAnsi(status_, text);
  }

  HRESULT get_Register(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (EmptyText(registerName_) && registerIndex_ != -1) {
      ManagerLink manager;
      if (!manager.Connected()) return ReturnBstr(name, "r" + std::to_string(registerIndex_));
      if (IDispatch* object = HostObject("PilotHubLib.RegisterCommand")) {
        zc::ComPtr<IRegisterCommand> registers;
        if (SUCCEEDED(object->QueryInterface(IID_IRegisterCommand, reinterpret_cast<void**>(&registers)))) {
          BSTR found = nullptr;
          if (SUCCEEDED(registers->GetRegisterName(registerIndex_, &found)) && found) {
            SysFreeString(registerName_);
            registerName_ = found;
          } else {
            SysFreeString(found);
          }
        }
        object->Release();
      }
    }
    return CopyOut(registerName_, name);
  }

  HRESULT put_Register(BSTR name) override {
    const std::string wanted = TextOf(name);
    const std::string list = ManagerLink().ConfigString("Event", "Register", "");
    size_t from = 0;
    while (from <= list.size()) {
      size_t comma = list.find(',', from);
      if (comma == std::string::npos) comma = list.size();
      if (zw::EqualNoCase(TrimBlanks(std::string_view(list).substr(from, comma - from)), wanted) && !wanted.empty())
        return Replace(registerName_, name);
      from = comma + 1;
    }
    return kEventGeneralFailure;
  }

  HRESULT get_RegisterIndex(SHORT* v) override { return GiveValue(registerIndex_, v); }
  HRESULT put_RegisterIndex(SHORT v) override {
    registerIndex_ = v;
    return Replace(registerName_, nullptr);
  }
  HRESULT get_DataType(SHORT* v) override { return GiveValue(dataType_, v); }
  HRESULT put_DataType(SHORT v) override { return StoreValue(dataType_, v); }
  HRESULT Reserved96(LONG, LONG) override { return S_OK; }
  HRESULT Reserved97(LONG, LONG, LONG, LONG, LONG) override { return S_OK; }

  HRESULT GetDisplayAddress(BSTR* text, LONG* value) override {
    if (!text || !value) return E_POINTER;
    *text = nullptr;
    *value = 0;
    if (addressType_ == 2) {
      HRESULT hr = CopyOut(sourceFile_, text);
      if (FAILED(hr)) return hr;
      *value = lineS_;
      return EmptyText(sourceFile_) ? S_FALSE : S_OK;
    }
    HRESULT hr = CopyOut(locationText_, text);
    if (FAILED(hr)) return hr;
    *value = locationLine_;
    if (!EmptyText(locationText_)) return S_OK;
    if ((statusValue_ == 0 || statusValue_ == 0x40 || statusValue_ == 0x80) && ManagerLink().Connected()) {
      *value = addressSValue_;
      return S_OK;
    }
    return S_FALSE;
  }

  HRESULT get_Repeat(SHORT* v) override { return GiveValue(repeat_, v); }
  HRESULT put_Repeat(SHORT v) override { return StoreValue(repeat_, v); }
  HRESULT get_Active(LONG* v) override { return GiveValue(active_, v); }
  HRESULT put_Active(LONG v) override { return StoreValue(active_, v); }
  HRESULT ReleaseResource(LONG kind) override;

 private:
  static std::string Text(BSTR t) { return TextOf(t); }

  void FreeTexts() {
    pilothub::FreeTexts({&symbol_, &sourceFile_, &functionName_, &addressS_, &addressE_, &addressMask_, &dataS_,
                         &dataE_, &dataMask_, &external_, &externalMask_, &passCountText_, &status_, &name_,
                         &delayText_, &registerName_, &locationText_});
  }

  LONG TargetKind() const {
    switch (eventType_) {
      case 0:
        return 0;
      case 1:
        return 1;
      case 2:
        return 2;
      case 3:
        return 5;
      default:
        return 0;
    }
  }

  static zc::ComPtr<IEventCommand> EventCommand() {
    zc::ComPtr<IEventCommand> command;
    GetCurrentEventCommand(&command);
    return command;
  }

  static std::string TriggerName(IEventCommand* command, SHORT id) {
    BSTR name = nullptr;
    std::string text;
    if (command && SUCCEEDED(command->GetTriggerName(id, &name))) text = TextOf(name);
    SysFreeString(name);
    return text;
  }

  static bool TriggerId(IEventCommand* command, const char* name, SHORT& id) {
    if (!command) return false;
    BSTR text = zo::BstrFromAnsi(name);
    SHORT found = 0;
    const HRESULT hr = command->GetTriggerId(text, &found);
    SysFreeString(text);
    if (FAILED(hr)) return false;
    id = found;
    return true;
  }

  // "timer on"/"timer off" are kept as "timer1 on"/"timer1 off" where the
  // definition has a timer resource; the target gets the plain ones.
  SHORT MapTrigger(SHORT id, const char* from[2], const char* to[2]) {
    if (ManagerLink().ConfigInt("Timer", "Resource", 0) == 0) return id;
    zc::ComPtr<IEventCommand> command = EventCommand();
    const std::string name = TriggerName(command.Get(), id);
    for (int i = 0; i < 2; ++i) {
      SHORT mapped = id;
      if (!name.empty() && zw::EqualNoCase(name, from[i]) && TriggerId(command.Get(), to[i], mapped)) return mapped;
    }
    return id;
  }
  SHORT StoredTrigger(SHORT id) {
    const char* from[2] = {"timer on", "timer off"};
    const char* to[2] = {"timer1 on", "timer1 off"};
    return MapTrigger(id, from, to);
  }
  SHORT TargetTrigger() {
    const char* from[2] = {"timer1 on", "timer1 off"};
    const char* to[2] = {"timer on", "timer off"};
    return MapTrigger(trigger_, from, to);
  }

  static LONG TriggerOutCode() {
    zc::ComPtr<IEventCommand> command = EventCommand();
    LONG time = 0;
    if (!command || FAILED(command->GetTriggerOutTime(&time))) return 0;
    return time == 256 ? 1 : time == 4096 ? 2 : time == 65536 ? 3 : 0;
  }

  static LONG ResourceReserved() {
    zc::ComPtr<IEventCommand> command = EventCommand();
    LONG reserved = 0;
    if (!command || FAILED(command->IsNextBreakReserved(&reserved))) return 0;
    return reserved;
  }

  static zc::ComPtr<ITargetKavelCommand> KavelCommand() {
    zc::ComPtr<ITargetKavelCommand> kavel;
    if (IDispatch* object = HostObject("PilotHubLib.TargetKavelCommand")) {
      object->QueryInterface(IID_ITargetKavelCommand, reinterpret_cast<void**>(&kavel));
      object->Release();
    }
    return kavel;
  }

  static void TraceStep(ManagerLink& manager, SHORT mapped) {
    if (mapped != 1 && mapped != 2 && mapped != 3 && mapped != 10) return;
    if (!manager.Stopped() || manager.ConfigInt("Trace", "SyncEvent", 0) == 0) return;
    CTetherObject* target = SessionTarget();
    if (!target) return;
    if (auto* trace = static_cast<CTetherTrace*>(target->GetInterface(kTetherTrace))) trace->SetTraceCondition(12, 0);
  }

  // Resolution steps (ResolveAddress).
  HRESULT ResolveExpression(BSTR text, LONG& value, bool loaded, IDispatch* evaluate, bool withLocation);
  // AddressS and AddressE as expressions (or numbers when nothing is loaded).
  HRESULT ResolveAddressTexts(bool loaded, IDispatch* evaluate);
  // LocationText and LocationLine from a model object's definition.
  void TakeDefinition(IDispatch* object);
  void EmptyAddressPart();
  void EmptyDataPart();
  void EmptyRegisterPart();

  SHORT resourceNumber_ = 0;
  SHORT eventId_ = 0;
  SHORT eventIndex_ = -1;
  SHORT addressType_ = -1;
  BSTR symbol_ = nullptr;
  LONG kind_ = -1;
  LONG eventType_ = -1;
  LONG enabled_ = 1;
  BSTR sourceFile_ = nullptr;
  BSTR functionName_ = nullptr;
  BSTR addressS_ = nullptr;
  BSTR addressE_ = nullptr;
  LONG lineS_ = 0, lineE_ = 0;
  LONG addressSValue_ = 0, addressEValue_ = 0;
  BSTR addressMask_ = nullptr;
  LONG addressMaskValue_ = 0;
  SHORT addressCondition_ = 0;
  BSTR dataS_ = nullptr;
  BSTR dataE_ = nullptr;
  LONG dataSValue_ = 0, dataEValue_ = 0;
  BSTR dataMask_ = nullptr;
  LONG dataMaskValue_ = 0;
  SHORT dataCondition_ = 0;
  BSTR external_ = nullptr;
  LONG externalValue_ = 0;
  BSTR externalMask_ = nullptr;
  LONG externalMaskValue_ = -1;
  BSTR passCountText_ = nullptr;
  LONG passCount_ = 1;
  BSTR status_ = nullptr;
  LONG statusValue_ = 0;
  BSTR name_ = nullptr;
  BSTR delayText_ = nullptr;
  LONG delay_ = 0;
  SHORT trigger_ = -1;
  SHORT connectionKind_ = 0;
  IUnknown* connection_ = nullptr;  // no reference
  SHORT resolved_ = 0;
  BSTR registerName_ = nullptr;
  SHORT registerIndex_ = -1;
  SHORT dataType_ = 3;
  SHORT repeat_ = 0;
  LONG active_ = 1;
  BSTR locationText_ = nullptr;
  LONG locationLine_ = 0;
};

void CEventInfo::EmptyAddressPart() {
  for (BSTR* t : {&symbol_, &sourceFile_, &functionName_, &addressS_, &addressE_, &addressMask_}) Replace(*t, nullptr);
  addressCondition_ = 0;
}
void CEventInfo::EmptyDataPart() {
  for (BSTR* t : {&dataS_, &dataE_, &dataMask_}) Replace(*t, nullptr);
  dataCondition_ = 0;
}
void CEventInfo::EmptyRegisterPart() {
  Replace(registerName_, nullptr);
  registerIndex_ = -1;
}

// An address or data expression: through the evaluator while a program is
// loaded, else as a number (left-over characters leave the event unresolved).
HRESULT CEventInfo::ResolveExpression(BSTR text, LONG& value, bool loaded, IDispatch* evaluate, bool withLocation) {
  if (!loaded) {
    auto number = ReadEnteredNumber(Text(text));
    if (!number) {
      resolved_ = 0;
      return S_OK;
    }
    value = static_cast<LONG>(*number);
    return S_OK;
  }
  IDispatch* evaluated = nullptr;
  HRESULT hr = EvaluatedNumber(evaluate, text, value, withLocation ? &evaluated : nullptr);
  zc::ComPtr<IDispatch> result;
  result.Attach(evaluated);
  if (hr < 0) return hr == kEventGeneralFailure ? hr : evinfo::EvaluationAnswer(hr);
  if (result) {
    BSTR file = nullptr;
    if (AskTextAndLine(result.Get(), "GetSourcePosition", file, locationLine_)) Replace(locationText_, file);
    SysFreeString(file);
    if (addressType_ == 0) addressType_ = -1;
  }
  return S_OK;
}

HRESULT CEventInfo::ResolveAddressTexts(bool loaded, IDispatch* evaluate) {
  if (!EmptyText(addressS_)) {
    HRESULT hr = ResolveExpression(addressS_, addressSValue_, loaded, evaluate, true);
    if (FAILED(hr)) return hr;
  }
  if (!EmptyText(addressE_)) {
    HRESULT hr = ResolveExpression(addressE_, addressEValue_, loaded, evaluate, false);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

void CEventInfo::TakeDefinition(IDispatch* object) {
  std::string file;
  LONG line = 0;
  if (!object || !DefinitionOf(object, file, line)) return;
  SetAnsi(locationText_, file);
  locationLine_ = line;
}

HRESULT CEventInfo::ResolveAddress(LONG flag) {
  resolved_ = 0;
  if (!EmptyText(status_)) {
    statusValue_ = evinfo::CodeOfStatus(Text(status_));
  } else {
    HRESULT hr = SetAnsi(status_, evinfo::StatusOfCode(statusValue_));
    if (FAILED(hr)) return hr;
  }
  if (!EmptyText(passCountText_)) {
    auto number = ReadEnteredNumber(Text(passCountText_));
    if (!number) return kEventGeneralFailure;
    passCount_ = static_cast<LONG>(*number);
  }
  switch (statusValue_) {
    case 0:
    case 0x1:
    case 0x2:
    case 0x3:
    case 0x4:
    case 0x11:
    case 0x12:
    case 0x40000:
      EmptyRegisterPart();
      break;
    case 0x40:
    case 0x80:
      EmptyDataPart();
      EmptyRegisterPart();
      break;
    case 0x200:
      EmptyAddressPart();
      break;
    default:
      EmptyAddressPart();
      EmptyDataPart();
      EmptyRegisterPart();
      break;
  }
  if (!SessionTarget()) return S_FALSE;

  resolved_ = -1;
  zc::ComPtr<IDispatch> omf, evaluate;
  {
    IDispatch* o = HostObject("SymStore.Omf");
    IDispatch* e = HostObject("SymStore.Evaluate");
    omf.Attach(o);
    evaluate.Attach(e);
  }
  if (!omf || !evaluate) return E_POINTER;
  CComVariant fileName;
  const bool loaded = SUCCEEDED(CallByName(omf.Get(), "GetFileName", {}, &fileName)) && fileName.vt == VT_BSTR &&
                      SysStringLen(fileName.bstrVal) > 0;

  addressSValue_ = addressEValue_ = addressMaskValue_ = 0;
  dataSValue_ = dataEValue_ = dataMaskValue_ = 0;
  externalValue_ = 0;
  delay_ = 0;
  externalMaskValue_ = -1;
  Replace(locationText_, nullptr);
  locationLine_ = 0;

  HRESULT hr = S_OK;
  if (addressType_ == 0 || addressType_ == 1 || addressType_ == 2) {
    if (addressType_ == 2) addressSValue_ = addressEValue_ = -1;
    if (!loaded) {
      addressSValue_ = addressEValue_ = 0;
      resolved_ = 0;
    } else if (addressType_ == 2) {
      zc::ComPtr<IDispatch> source = AttachedSource(Text(sourceFile_));
      if (!source) return kEventGeneralFailure;
      if (lineS_ != 0) {
        hr = SourceLineAddress(source.Get(), flag, lineS_, addressSValue_);
        if (FAILED(hr)) return hr;
      }
      if (lineE_ != 0) {
        hr = SourceLineAddress(source.Get(), flag, lineE_, addressEValue_);
        if (FAILED(hr)) return hr;
      }
    } else if (addressType_ == 1) {
      IDispatch* attached = nullptr;
      hr = FunctionRange(Text(sourceFile_), functionName_, true, addressSValue_, addressEValue_, &attached);
      zc::ComPtr<IDispatch> function;
      function.Attach(attached);
      if (FAILED(hr)) return hr;
      TakeDefinition(function.Get());
    } else {
      zc::ComPtr<IDispatch> symbol;
      hr = SymbolRange(Text(sourceFile_), functionName_, symbol_, addressSValue_, addressEValue_, symbol);
      if (FAILED(hr)) return hr;
      if (hr == S_OK)
        TakeDefinition(symbol.Get());
      else
        hr = ResolveAddressTexts(loaded, evaluate.Get());
      if (FAILED(hr)) return hr;
    }
  } else {
    hr = ResolveAddressTexts(loaded, evaluate.Get());
    if (FAILED(hr)) return hr;
  }

  auto strictNumber = [this](BSTR text, LONG& value) -> bool {
    if (EmptyText(text)) return true;
    auto number = ReadEnteredNumber(Text(text));
    if (!number) return false;
    value = static_cast<LONG>(*number);
    return true;
  };
  if (!strictNumber(addressMask_, addressMaskValue_)) return kEventGeneralFailure;
  if (!EmptyText(dataS_)) {
    hr = ResolveExpression(dataS_, dataSValue_, loaded, evaluate.Get(), false);
    if (FAILED(hr)) return hr;
  }
  if (!EmptyText(dataE_)) {
    hr = ResolveExpression(dataE_, dataEValue_, loaded, evaluate.Get(), false);
    if (FAILED(hr)) return hr;
  }
  if (!strictNumber(dataMask_, dataMaskValue_)) return kEventGeneralFailure;
  ManagerLink manager;
  if (!strictNumber(external_, externalValue_)) return kEventGeneralFailure;
  const LONG externalMode = manager.ConfigInt("Event", "External", 0);
  if (!EmptyText(external_) && externalMode == 1 && externalValue_ != 0) {
    externalValue_ = 1;
    SetAnsi(external_, "1");
  }
  if (!strictNumber(externalMask_, externalMaskValue_)) return kEventGeneralFailure;
  if (!EmptyText(externalMask_) && externalMode == 2)
    externalMaskValue_ = static_cast<LONG>(static_cast<ULONG>(externalMaskValue_) | 0xFFFF0000u);

  if (statusValue_ == 0x200 && !EmptyText(registerName_)) {
    LONG index = -1;
    bool found = false;
    if (IDispatch* object = HostObject("PilotHubLib.RegisterCommand")) {
      zc::ComPtr<IRegisterCommand> registers;
      if (SUCCEEDED(object->QueryInterface(IID_IRegisterCommand, reinterpret_cast<void**>(&registers))))
        found = SUCCEEDED(registers->GetRegisterIndex(registerName_, -1, &index));
      object->Release();
    }
    if (!found) return kEventGeneralFailure;
    registerIndex_ = static_cast<SHORT>(index);
  }
  if (resolved_ != 0) resolved_ = 1;
  return S_OK;
}

HRESULT CEventInfo::IsSameSetting(IUnknown* otherObject, SHORT mode, LONG* result) {
  if (!result) return E_POINTER;
  *result = 1;
  zc::ComPtr<IEventInfo> other;
  if (!otherObject || FAILED(otherObject->QueryInterface(IID_IEventInfo, reinterpret_cast<void**>(&other))) || !other)
    return S_OK;
  LONG otherType = 0;
  other->get_EventType(&otherType);
  if (eventType_ != 2 || otherType != 2) return S_OK;
  auto getShort = [&](HRESULT (IEventInfo::*get)(SHORT*)) {
    SHORT v = 0;
    (other.Get()->*get)(&v);
    return v;
  };
  auto getLong = [&](HRESULT (IEventInfo::*get)(LONG*)) {
    LONG v = 0;
    (other.Get()->*get)(&v);
    return v;
  };
  auto getText = [&](HRESULT (IEventInfo::*get)(BSTR*)) {
    BSTR v = nullptr;
    (other.Get()->*get)(&v);
    std::string s = zo::TakeText(v);
    return s;
  };
  if (resolved_ != 1) {
    if (addressType_ == 2 && getShort(&IEventInfo::get_AddressType) == 2 &&
        zw::EqualNoCase(Text(sourceFile_), getText(&IEventInfo::get_SourceFile)) &&
        lineS_ == getLong(&IEventInfo::get_LineS) && lineE_ == getLong(&IEventInfo::get_LineE) &&
        trigger_ == getShort(&IEventInfo::get_Trigger))
      *result = 0;
    return S_OK;
  }
  if (getShort(&IEventInfo::get_Resolved) != 1) return S_OK;
  if (mode != 0 && connectionKind_ != getShort(&IEventInfo::get_ConnectionKind)) return S_OK;

  const SHORT c = getShort(&IEventInfo::get_AddressCondition);
  bool same = true;
  if (c == 0) {
    same = addressCondition_ == 0;
  } else {
    same = c == addressCondition_ && addressSValue_ == getLong(&IEventInfo::get_AddressSValue);
    if (c >= 5) same = same && addressEValue_ == getLong(&IEventInfo::get_AddressEValue);
  }
  ManagerLink manager;
  if (same && manager.ConfigInt("Event", "DataMaskType", 0) != 0)
    same = dataType_ == getShort(&IEventInfo::get_DataType);
  if (same) {
    const SHORT d = getShort(&IEventInfo::get_DataCondition);
    same = dataMaskValue_ == getLong(&IEventInfo::get_DataMaskValue);
    if (d == 0) {
      same = same && dataCondition_ == 0;
    } else {
      same = same && d == dataCondition_ && dataSValue_ == getLong(&IEventInfo::get_DataSValue);
      if (d >= 5) same = same && dataEValue_ == getLong(&IEventInfo::get_DataEValue);
    }
  }
  if (!same || statusValue_ != getLong(&IEventInfo::get_StatusValue)) return S_OK;
  if (manager.ConfigInt("Event", "SettingCompare", 0) == 1 && mode == 0) {
    *result = 0;
    return S_OK;
  }
  if (passCount_ != getLong(&IEventInfo::get_PassCount)) return S_OK;
  const SHORT otherTrigger = getShort(&IEventInfo::get_Trigger);
  if (mode == 1) {
    if (trigger_ != otherTrigger) return S_OK;
    if (trigger_ == 0 && kind_ != getLong(&IEventInfo::get_Kind)) return S_OK;
    if (addressMaskValue_ != getLong(&IEventInfo::get_AddressMaskValue)) return S_OK;
    if (statusValue_ == 0x200 && registerIndex_ != getShort(&IEventInfo::get_RegisterIndex)) return S_OK;
    if (Text(name_) != getText(&IEventInfo::get_Name)) return S_OK;
    if (externalValue_ != getLong(&IEventInfo::get_ExternalValue) ||
        externalMaskValue_ != getLong(&IEventInfo::get_ExternalMaskValue))
      return S_OK;
  } else if (!evinfo::TriggersEquivalent(trigger_, otherTrigger)) {
    return S_OK;
  }
  if (manager.ConfigInt("Event", "Repeat", 0) == 1 && repeat_ != getShort(&IEventInfo::get_Repeat)) return S_OK;
  *result = 0;
  return S_OK;
}

HRESULT CEventInfo::Serialize(BSTR* text) {
  if (!text) return E_POINTER;
  using evinfo::AppendField;
  using evinfo::Decimal;
  using evinfo::Signed;
  auto textOr = [](BSTR t, LONG value) { return EmptyText(t) ? Decimal(static_cast<ULONG>(value)) : TextOf(t); };
  std::string line;
  AppendField(line, Signed(addressType_), true);
  AppendField(line, Text(symbol_));
  AppendField(line, Signed(kind_));
  AppendField(line, Signed(enabled_));
  AppendField(line, Text(sourceFile_));
  AppendField(line, Text(functionName_));
  if (addressType_ == 2) {
    AppendField(line, Decimal(static_cast<ULONG>(lineS_)));
    AppendField(line, Decimal(static_cast<ULONG>(lineE_)));
  } else {
    AppendField(line, textOr(addressS_, addressSValue_));
    AppendField(line, textOr(addressE_, addressEValue_));
  }
  AppendField(line, textOr(addressMask_, addressMaskValue_));
  AppendField(line, Signed(addressCondition_));
  AppendField(line, textOr(dataS_, dataSValue_));
  AppendField(line, textOr(dataE_, dataEValue_));
  AppendField(line, textOr(dataMask_, dataMaskValue_));
  AppendField(line, Signed(dataCondition_));
  AppendField(line, textOr(external_, externalValue_));
  AppendField(line, textOr(externalMask_, externalMaskValue_));
  AppendField(line, textOr(passCountText_, passCount_));
  AppendField(line, Text(status_));
  AppendField(line, Text(delayText_));
  AppendField(line, Signed(trigger_));
  AppendField(line, Text(name_));
  AppendField(line, EmptyText(registerName_) ? Signed(registerIndex_) : Text(registerName_));
  AppendField(line, Signed(repeat_ != 0 ? repeat_ : dataType_));
  return ReturnBstr(text, line);
}

HRESULT CEventInfo::Deserialize(BSTR text) {
  SetDefault();
  evinfo::FieldReader reader(TextOf(text));
  std::string f[21];
  for (int i = 0; i < 20; ++i) {
    if (!reader.Next(f[i])) {
      SetDefault();
      return E_INVALIDARG;
    }
  }
  const bool more = reader.Next(f[20]);
  auto setText = [](BSTR& held, const std::string& value) {
    SysFreeString(held);
    held = zo::BstrFromAnsi(value);
  };
  using evinfo::FieldNumber;
  addressType_ = static_cast<SHORT>(FieldNumber(f[0]));
  setText(symbol_, f[1]);
  kind_ = static_cast<LONG>(FieldNumber(f[2]));
  if (kind_ == 3) kind_ = -1;
  enabled_ = static_cast<LONG>(FieldNumber(f[3]));
  setText(sourceFile_, f[4]);
  setText(functionName_, f[5]);
  if (addressType_ == 2) {
    lineS_ = static_cast<LONG>(FieldNumber(f[6]));
    lineE_ = static_cast<LONG>(FieldNumber(f[7]));
  } else {
    setText(addressS_, f[6]);
    setText(addressE_, f[7]);
  }
  setText(addressMask_, f[8]);
  // A condition of 0 drops the texts, one on the start alone the end.
  auto condition = [&](const std::string& field, SHORT& held, BSTR& start, BSTR& end, BSTR& mask) {
    held = static_cast<SHORT>(FieldNumber(field));
    if (held == 0) {
      for (BSTR* t : {&start, &end, &mask}) setText(*t, "");
    } else if (held >= 1 && held <= 4) {
      setText(end, "");
    }
  };
  condition(f[9], addressCondition_, addressS_, addressE_, addressMask_);
  setText(dataS_, f[10]);
  setText(dataE_, f[11]);
  setText(dataMask_, f[12]);
  condition(f[13], dataCondition_, dataS_, dataE_, dataMask_);
  setText(external_, f[14]);
  setText(externalMask_, f[15]);
  setText(passCountText_, f[16]);
  if (FieldNumber(f[15]) == 0xFFFFFFFFu) {
    setText(external_, "");
    setText(externalMask_, "");
  }
  setText(status_, f[17]);
  setText(delayText_, f[18]);
  trigger_ = static_cast<SHORT>(FieldNumber(f[19]));
  setText(name_, f[20]);
  if (!more) return S_OK;
  std::string reg;
  if (!reader.Next(reg)) {
    SetDefault();
    return E_INVALIDARG;
  }
  if (!reg.empty() && (std::isdigit(static_cast<unsigned char>(reg[0])) || reg[0] == '-'))
    registerIndex_ = static_cast<SHORT>(FieldNumber(reg));
  else
    setText(registerName_, reg);
  const SHORT last = static_cast<SHORT>(FieldNumber(reader.Rest()));
  if (last == 16 || last == 17)
    repeat_ = last;
  else
    dataType_ = last;
  return S_OK;
}

HRESULT CEventInfo::CopyFrom(IUnknown* source) {
  zc::ComPtr<IEventInfo> from;
  if (!source || FAILED(source->QueryInterface(IID_IEventInfo, reinterpret_cast<void**>(&from))) || !from)
    return E_INVALIDARG;
  IEventInfo* s = from.Get();
  auto copyText = [](BSTR& held, HRESULT (IEventInfo::*get)(BSTR*), IEventInfo* src) {
    BSTR value = nullptr;
    (src->*get)(&value);
    SysFreeString(held);
    held = value;
  };
  s->get_AddressType(&addressType_);
  copyText(symbol_, &IEventInfo::get_Symbol, s);
  s->get_Kind(&kind_);
  s->get_EventType(&eventType_);
  copyText(sourceFile_, &IEventInfo::get_SourceFile, s);
  copyText(functionName_, &IEventInfo::get_FunctionName, s);
  copyText(addressS_, &IEventInfo::get_AddressS, s);
  copyText(addressE_, &IEventInfo::get_AddressE, s);
  s->get_LineS(&lineS_);
  s->get_LineE(&lineE_);
  s->get_AddressSValue(&addressSValue_);
  s->get_AddressEValue(&addressEValue_);
  copyText(addressMask_, &IEventInfo::get_AddressMask, s);
  s->get_AddressMaskValue(&addressMaskValue_);
  s->get_AddressCondition(&addressCondition_);
  copyText(dataS_, &IEventInfo::get_DataS, s);
  copyText(dataE_, &IEventInfo::get_DataE, s);
  s->get_DataSValue(&dataSValue_);
  s->get_DataEValue(&dataEValue_);
  copyText(dataMask_, &IEventInfo::get_DataMask, s);
  s->get_DataMaskValue(&dataMaskValue_);
  s->get_DataCondition(&dataCondition_);
  copyText(external_, &IEventInfo::get_External, s);
  s->get_ExternalValue(&externalValue_);
  copyText(externalMask_, &IEventInfo::get_ExternalMask, s);
  s->get_ExternalMaskValue(&externalMaskValue_);
  copyText(passCountText_, &IEventInfo::get_PassCountText, s);
  s->get_PassCount(&passCount_);
  copyText(status_, &IEventInfo::get_Status, s);
  s->get_StatusValue(&statusValue_);
  copyText(name_, &IEventInfo::get_Name, s);
  copyText(delayText_, &IEventInfo::get_DelayText, s);
  s->get_Delay(&delay_);
  s->get_Trigger(&trigger_);
  LONG token = 0;
  s->get_Connection(&token);
  if (token) {
    zc::ComPtr<IUnknown> owner;
    if (SUCCEEDED(DataObjectFromToken(static_cast<ULONG>(token), IID_IUnknown, reinterpret_cast<void**>(&owner))))
      put_Connection(owner.Get());
  }
  s->get_Enabled(&enabled_);
  s->get_Resolved(&resolved_);
  copyText(registerName_, &IEventInfo::get_Register, s);
  s->get_RegisterIndex(&registerIndex_);
  s->get_DataType(&dataType_);
  copyText(delayText_, &IEventInfo::get_DelayText, s);
  if (addressType_ != 2) {
    BSTR location = nullptr;
    LONG line = 0;
    s->GetDisplayAddress(&location, &line);
    SysFreeString(locationText_);
    locationText_ = location;
    locationLine_ = line;
  }
  s->get_Repeat(&repeat_);
  s->get_Active(&active_);
  s->get_EventId(&eventId_);
  s->get_EventIndex(&eventIndex_);
  return S_OK;
}

HRESULT CEventInfo::ReleaseResource(LONG kind) {
  CTetherObject* target = SessionTarget();
  auto* resources = target ? static_cast<CTetherEventResource*>(target->GetInterface(kTetherEventResource)) : nullptr;
  if (!resources || kind < 0 || kind > 3) return S_OK;
  if (kind == 2 || kind == 3) {
    if (resources->IsResourceInUse(0, eventId_) == 0) {
      resources->ReleaseResource(0, eventId_);
      if (kind == 2)
        put_Enabled(1);
      else
        Register();
    }
  } else if (resourceNumber_ != 0 && resources->IsResourceInUse(1, resourceNumber_) != 0) {
    resources->ReleaseResource(1, resourceNumber_);
  }
  return S_OK;
}

HRESULT CreateEventInfo(IUnknown* outer, REFIID riid, void** ppv) {
  return CEventInfo::CreateComObject(outer, riid, ppv);
}

}  // namespace pilothub
