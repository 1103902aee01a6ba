// The simulator logger: its settings, the logged variables in 256 slots
// (a slot's index is the variable's id in the simulator), their list in the
// debugger profile, and the logger requests sent as "SimCommand".
#include <algorithm>
#include <cstring>

#include "internal.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "win/handles.h"

namespace issoptions {
namespace {

constexpr const char* kListSection = "VariableLog";
constexpr LONG kMaxExecTrk = 0xFFFFFDB;
constexpr LONG kMaxDataTrk = 0x5555549;
constexpr LONG kMaxMsgTrk = 0x7878776;
constexpr size_t kRecordSize = 3086;
constexpr size_t kNameRoom = 1024;

// ---- late-bound calls of the object-file manager's objects

zc::ComPtr<IDispatch> ObjectOf(IDispatch* from, const char* member, const VARIANT& argument) {
  zc::ComPtr<IDispatch> object;
  if (!from) return object;
  IDispatch* raw = nullptr;
  if (zo::Invoke(from, member, DISPATCH_METHOD, {argument, zo::ByRef(&raw)}) == S_OK && raw)
    object.Attach(raw);
  else if (raw)
    raw->Release();
  return object;
}

bool NumberOf(IDispatch* from, const char* member, LONG& value) {
  value = 0;
  return from && zo::Invoke(from, member, DISPATCH_METHOD, {zo::ByRef(&value)}) == S_OK;
}

// ---- debugger profile, section "VariableLog"

LONG ListInt(pilothub::IManager* manager, const std::string& key, LONG fallback) {
  if (!manager) return fallback;
  CComBSTR section(kListSection), k(key.c_str());
  LONG value = fallback;
  return SUCCEEDED(manager->GetProfileInt(nullptr, section, k, fallback, &value)) ? value : fallback;
}

std::string ListString(pilothub::IManager* manager, const std::string& key) {
  if (!manager) return std::string();
  CComBSTR section(kListSection), k(key.c_str());
  BSTR value = nullptr;
  std::string text;
  if (SUCCEEDED(manager->GetProfileString(nullptr, section, k, nullptr, &value)) && value)
    text = zo::AnsiFromBstr(value);
  SysFreeString(value);
  return text;
}

void WriteListString(pilothub::IManager* manager, const std::string& key, const std::string& text) {
  CComBSTR section(kListSection), k(key.c_str()), value(text.c_str());
  manager->WriteProfileString(nullptr, section, k, value);
}

// The three names registration compares.
bool SameRegistration(const CVariableInfo& a, const CVariableInfo& b) {
  return a.variableName == b.variableName && a.functionName == b.functionName && a.fileName == b.fileName;
}

}  // namespace

bool TextOf(IDispatch* from, const char* member, std::string& text) {
  BSTR raw = nullptr;
  const HRESULT hr = from ? zo::Invoke(from, member, DISPATCH_METHOD, {zo::ByRef(&raw)}) : E_POINTER;
  text = zo::TakeText(raw);
  return hr == S_OK;
}

// ---------------------------------------------------------------- entries

std::unique_ptr<CVariableInfo> CVariableInfo::Parse(const std::string& text) {
  auto entry = std::make_unique<CVariableInfo>();
  entry->resolved = 0;
  entry->fullText = text;
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) {
    entry->variableName = text;
    return entry;
  }
  entry->moduleName = text.substr(0, colon);
  const std::string rest = text.substr(colon + 1);
  const size_t second = rest.find(':');
  if (second == std::string::npos) {
    entry->variableName = rest;
  } else {
    entry->functionName = rest.substr(0, second);
    entry->variableName = rest.substr(second + 1);
  }
  return entry;
}

std::vector<std::uint8_t> VariableRecord(const CVariableInfo& entry, int slot) {
  std::vector<std::uint8_t> record(kRecordSize, 0);
  auto put16 = [&](size_t at, std::uint32_t v) {
    record[at] = static_cast<std::uint8_t>(v);
    record[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&](size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  // A name keeps at most 1023 bytes and its zero; a length field keeps 255
  // at most instead of wrapping.
  auto putName = [&](size_t lengthAt, size_t textAt, const std::string& name) {
    const size_t n = std::min(name.size(), kNameRoom - 1);
    std::memcpy(record.data() + textAt, name.data(), n);
    record[lengthAt] = static_cast<std::uint8_t>(std::min<size_t>(n, 255));
  };
  put16(0, static_cast<std::uint32_t>(slot));
  putName(2, 14, entry.variableName);
  putName(3, 14 + kNameRoom, entry.functionName);
  putName(4, 14 + 2 * kNameRoom, entry.fileName);
  record[5] = static_cast<std::uint8_t>(entry.attribute);
  put32(6, entry.address);
  put32(10, entry.size);
  return record;
}

LONG LogSizeOf(LONG exec, LONG data, LONG messages) {
  std::int64_t size = 280 + 8 * std::int64_t{exec} + 24 * std::int64_t{data} + 17 * std::int64_t{messages};
  for (LONG count : {exec, data, messages})
    if (count != 0) size += 12;
  return static_cast<LONG>(std::min<std::int64_t>(size, 0x7FFFFFFF));
}

// ---------------------------------------------------------- symbol lookup

OmfWrapper& SymbolLookup() {
  static OmfWrapper lookup;
  return lookup;
}

IDispatch* OmfWrapper::GetOmf() {
  if (!omf_) omf_ = HostObject("SymStore.Omf");
  return omf_.Get();
}

std::string OmfWrapper::GetFileName() {
  std::string path;
  return TextOf(GetOmf(), "GetFileName", path) ? path : std::string();
}

std::unique_ptr<CVariableInfo> OmfWrapper::Resolve(const std::string& text) {
  IDispatch* omf = GetOmf();
  if (!omf) return nullptr;
  std::string name, functionPart;
  LONG scope = -1;
  bool namedModule = false, namedFunction = false;
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    name = text;
  } else if (colon == 0) {
    name = text.substr(1);
  } else {
    namedModule = true;
    zc::ComPtr<IDispatch> module = ObjectOf(omf, "GetModuleByName", CComVariant(text.substr(0, colon).c_str()));
    if (!module) return nullptr;
    const std::string rest = text.substr(colon + 1);
    const size_t second = rest.find(':');
    if (second == std::string::npos) {
      name = rest;
      if (!NumberOf(module.Get(), "GetStartAddress", scope)) return nullptr;
    } else {
      namedFunction = true;
      functionPart = rest.substr(0, second);
      name = rest.substr(second + 1);
      zc::ComPtr<IDispatch> function = ObjectOf(module.Get(), "GetFunctionInModule", CComVariant(functionPart.c_str()));
      if (!function || !NumberOf(function.Get(), "GetStartAddress", scope)) return nullptr;
    }
  }
  zc::ComPtr<IDispatch> symbol;
  {
    IDispatch* raw = nullptr;
    if (zo::Invoke(omf, "GetSymbolInScope", DISPATCH_METHOD,
                   {CComVariant(name.c_str()), CComVariant(scope), zo::ByRef(&raw)}) == S_OK &&
        raw)
      symbol.Attach(raw);
    else if (raw)
      raw->Release();
  }
  if (!symbol) return nullptr;
  auto entry = std::make_unique<CVariableInfo>();
  LONG address = 0, size = 0;
  NumberOf(symbol.Get(), "GetAddress", address);
  NumberOf(symbol.Get(), "GetTypeSize", size);
  entry->address = static_cast<std::uint32_t>(address);
  entry->size = static_cast<std::uint32_t>(size);
  TextOf(symbol.Get(), "GetName", entry->variableName);
  TextOf(symbol.Get(), "GetFunctionName", entry->functionName);
  TextOf(symbol.Get(), "GetModuleName", entry->moduleName);
  if (!entry->moduleName.empty()) {
    zc::ComPtr<IDispatch> module = ObjectOf(omf, "GetModuleByName", CComVariant(entry->moduleName.c_str()));
    if (!module || !TextOf(module.Get(), "GetSourcePath", entry->fileName)) return nullptr;
  } else if (namedModule) {
    return nullptr;
  }
  if (namedFunction) {
    const HRESULT isRegister = zo::Invoke(symbol.Get(), "IsRegister", DISPATCH_METHOD, {});
    if (isRegister == S_OK || entry->functionName != functionPart) return nullptr;
  }
  entry->fullText = text;
  entry->attribute = 0;
  entry->resolved = 1;
  return entry;
}

// ------------------------------------------------------------------ logger

CSimulatorLogger::~CSimulatorLogger() = default;

pilothub::ITargetCommand* CSimulatorLogger::TargetCommand() {
  if (!target_)
    target_ = HostInterface<pilothub::ITargetCommand>("PilotHubLib.TargetCommand", pilothub::IID_ITargetCommand);
  return target_.Get();
}

pilothub::IManager* CSimulatorLogger::Manager() {
  if (!manager_) manager_ = HostInterface<pilothub::IManager>("PilotHubLib.Manager", pilothub::IID_IManager);
  return manager_.Get();
}

bool CSimulatorLogger::Send(std::uint16_t code, std::uint32_t argument) {
  pilothub::ITargetCommand* target = TargetCommand();
  if (!target) return false;
  std::uint8_t request[8] = {8,
                             0,
                             static_cast<std::uint8_t>(code),
                             static_cast<std::uint8_t>(code >> 8),
                             static_cast<std::uint8_t>(argument),
                             static_cast<std::uint8_t>(argument >> 8),
                             static_cast<std::uint8_t>(argument >> 16),
                             static_cast<std::uint8_t>(argument >> 24)};
  VARIANT block;
  VariantInit(&block);
  block.vt = VT_BYREF;
  block.byref = request;
  VARIANT answer;
  VariantInit(&answer);
  answer.vt = VT_I4;
  answer.lVal = 0;
  CComBSTR name("SimCommand");
  const HRESULT hr = target->ExecuteTargetCommand(name, 0, block, &answer);
  return SUCCEEDED(hr) && !(answer.vt == VT_I4 && answer.lVal < 0);
}

// A pointer argument goes as a handle-table token for the call's length.
bool CSimulatorLogger::SendWithBlock(std::uint16_t code, void* block) {
  const std::uint32_t token = zw::TokenFromPointer(block);
  const bool ok = Send(code, token);
  zw::ReleasePointerToken(token);
  return ok;
}

int CSimulatorLogger::Register(std::unique_ptr<CVariableInfo> entry) {
  int free = -1;
  for (int i = 0; i < kSlotCount; ++i) {
    if (entries_[i]) {
      if (SameRegistration(*entries_[i], *entry)) return -1;
    } else if (free < 0) {
      free = i;
    }
  }
  if (free < 0) return -2;
  std::vector<std::uint8_t> record = VariableRecord(*entry, free);
  if (!SendWithBlock(kRequestAddVariable, record.data())) return -1;
  entries_[free] = std::move(entry);
  return free;
}

void CSimulatorLogger::DestroyAll() {
  for (auto& entry : entries_) entry.reset();
}

void CSimulatorLogger::UnregisterAll() {
  for (int i = 0; i < kSlotCount; ++i) Send(kRequestRemoveVariable, static_cast<std::uint32_t>(i));
  DestroyAll();
}

void CSimulatorLogger::RegisterSaved() {
  if (!Iss().connected) return;
  UnregisterAll();
  LoadVariableList();
  for (const std::string& text : savedTexts_) {
    std::unique_ptr<CVariableInfo> entry = SymbolLookup().Resolve(text);
    if (!entry) entry = CVariableInfo::Parse(text);
    Register(std::move(entry));
  }
}

void CSimulatorLogger::WriteSavedList(const std::vector<const CVariableInfo*>& entries) {
  pilothub::IManager* manager = Manager();
  if (!manager) return;
  LONG n = 0;
  for (const CVariableInfo* entry : entries)
    if (entry) WriteListString(manager, std::to_string(n++), entry->fullText);
  CComBSTR section(kListSection), key("MaxNum");
  manager->WriteProfileInt(nullptr, section, key, n);
  manager->SetProfileModified(1);
}

HRESULT CSimulatorLogger::AddVariable(BSTR text) {
  if (!Iss().connected) return S_FALSE;
  std::unique_ptr<CVariableInfo> entry = SymbolLookup().Resolve(zo::AnsiFromBstr(text));
  if (!entry) return S_FALSE;
  return Register(std::move(entry)) >= 0 ? S_OK : S_FALSE;
}

HRESULT CSimulatorLogger::RemoveVariable(BSTR text) {
  if (!Iss().connected) return S_FALSE;
  const std::unique_ptr<CVariableInfo> wanted = CVariableInfo::Parse(zo::AnsiFromBstr(text));
  for (int i = 0; i < kSlotCount; ++i) {
    // The text an entry was added by always finds it (a global added as
    // "a" resolves into its module, which the parsed text does not name).
    const CVariableInfo* entry = entries_[i].get();
    if (!entry) continue;
    const bool sameNames = entry->variableName == wanted->variableName && entry->functionName == wanted->functionName &&
                           entry->moduleName == wanted->moduleName;
    if (!sameNames && entry->fullText != wanted->fullText) continue;
    // The slot stays taken while the simulator still logs it.
    if (!Send(kRequestRemoveVariable, static_cast<std::uint32_t>(i))) return S_FALSE;
    entries_[i].reset();
    modified_ = true;
    SaveVariableList();
    return S_OK;
  }
  return S_FALSE;
}

HRESULT CSimulatorLogger::ProgramLoaded(BSTR path) {
  std::string text = zo::AnsiFromBstr(path);
  if (!SendWithBlock(kRequestProgramLoaded, text.data())) return S_FALSE;
  RegisterSaved();
  return S_OK;
}

HRESULT CSimulatorLogger::CountGet(const char* name, LONG* value) {
  if (!value) return E_POINTER;
  if (Iss().connected) return S_FALSE;
  *value = ConfigInt(name, 0);
  return S_OK;
}

HRESULT CSimulatorLogger::CountPut(const char* name, LONG value, LONG limit) {
  if (Iss().connected) return S_FALSE;
  if (value < 0 || value > limit) return E_FAIL;
  LONG exec = ConfigInt("maxExecTrk", 0), data = ConfigInt("maxDataTrk", 0), messages = ConfigInt("maxMsgTrk", 0);
  if (std::strcmp(name, "maxExecTrk") == 0) exec = value;
  if (std::strcmp(name, "maxDataTrk") == 0) data = value;
  if (std::strcmp(name, "maxMsgTrk") == 0) messages = value;
  WriteConfigInt(name, value);
  WriteConfigInt("logSize", LogSizeOf(exec, data, messages));
  return S_OK;
}

HRESULT CSimulatorLogger::get_MaxExecTrk(LONG* value) { return CountGet("maxExecTrk", value); }
HRESULT CSimulatorLogger::put_MaxExecTrk(LONG value) { return CountPut("maxExecTrk", value, kMaxExecTrk); }
HRESULT CSimulatorLogger::get_MaxDataTrk(LONG* value) { return CountGet("maxDataTrk", value); }
HRESULT CSimulatorLogger::put_MaxDataTrk(LONG value) { return CountPut("maxDataTrk", value, kMaxDataTrk); }
HRESULT CSimulatorLogger::get_MaxMsgTrk(LONG* value) { return CountGet("maxMsgTrk", value); }
HRESULT CSimulatorLogger::put_MaxMsgTrk(LONG value) { return CountPut("maxMsgTrk", value, kMaxMsgTrk); }
HRESULT CSimulatorLogger::get_LogSize(LONG* value) { return CountGet("logSize", value); }

HRESULT CSimulatorLogger::put_LogSize(LONG value) {
  if (Iss().connected) return S_FALSE;
  if (value < 0) return E_FAIL;
  WriteConfigInt("logSize", value);
  return S_OK;
}

HRESULT CSimulatorLogger::get_LogFileName(BSTR* text) { return ConfigTextOut("logFileName", text); }

HRESULT CSimulatorLogger::put_LogFileName(BSTR text) { return WriteConfigText("logFileName", text); }

HRESULT CSimulatorLogger::get_Tool(BSTR* text) { return ConfigTextOut("Tool", text); }

HRESULT CSimulatorLogger::put_Tool(BSTR text) { return WriteConfigText("Tool", text); }

// In-process only: the slots themselves, by reference.
HRESULT CSimulatorLogger::GetVariableList(VARIANT* list) {
  if (!list) return E_POINTER;
  VariantInit(list);
  list->vt = VT_BYREF;
  list->byref = &entries_;
  return S_OK;
}

// list refers to a vector of entry pointers (null ones are skipped).
HRESULT CSimulatorLogger::SetVariableList(VARIANT list) {
  const auto* given =
      (list.vt & VT_BYREF) ? static_cast<const std::vector<const CVariableInfo*>*>(list.byref) : nullptr;
  UnregisterAll();
  WriteSavedList(given ? *given : std::vector<const CVariableInfo*>());
  LoadVariableList();
  RegisterSaved();
  modified_ = true;
  return S_OK;
}

HRESULT CSimulatorLogger::LoadVariableList() {
  DestroyAll();
  savedTexts_.clear();
  pilothub::IManager* manager = Manager();
  const LONG n = ListInt(manager, "MaxNum", 0);
  for (int key = 0; key < kSlotCount && static_cast<LONG>(savedTexts_.size()) < n; ++key) {
    std::string text = ListString(manager, std::to_string(key));
    if (!text.empty()) savedTexts_.push_back(std::move(text));
  }
  return S_OK;
}

HRESULT CSimulatorLogger::SaveVariableList() {
  if (!modified_) return S_OK;
  std::vector<const CVariableInfo*> entries;
  for (const auto& entry : entries_)
    if (entry) entries.push_back(entry.get());
  WriteSavedList(entries);
  return S_OK;
}

HRESULT CSimulatorLogger::PrintVariableList() {
  if (!Iss().connected) return S_FALSE;
  std::string text;
  for (const auto& entry : entries_)
    if (entry) text += entry->variableName + ", " + entry->functionName + ", " + entry->fileName + "\n";
  if (zc::ComPtr<IDispatch> cue = HostObject("CueHost.Service"))
    zo::Invoke(cue.Get(), "AddLogString", DISPATCH_METHOD, {CComVariant(text.c_str())});
  return S_OK;
}

// The viewer and logging requests: nothing while unconnected.
HRESULT CSimulatorLogger::SendWhenConnected(std::uint16_t code) {
  if (!Iss().connected) return S_OK;
  return Send(code, 0) ? S_OK : S_FALSE;
}

HRESULT CSimulatorLogger::StartViewer() { return SendWhenConnected(kRequestStartViewer); }
HRESULT CSimulatorLogger::LoggingOn() { return SendWhenConnected(kRequestLoggingOn); }
HRESULT CSimulatorLogger::LoggingOff() { return SendWhenConnected(kRequestLoggingOff); }

}  // namespace issoptions
