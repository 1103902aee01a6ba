#include "debuggerfakes/faketrace.h"

#include <cstdio>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"

namespace dbgfake {
namespace {

std::string TraceKey(BSTR section, BSTR key) { return zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key); }

std::string ArgumentText(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR:
      return zo::AnsiFromBstr(v.bstrVal);
    case VT_I4:
    case VT_UI4:
      return std::to_string(v.lVal);
    case VT_I2:
      return std::to_string(v.iVal);
    case VT_UI2:
      return std::to_string(v.uiVal);
    case VT_BOOL:
      return v.boolVal ? "True" : "False";
    case VT_ARRAY | VT_UI4: {
      std::string out;
      LONG lower = 0, upper = -1;
      if (v.parray) {
        SafeArrayGetLBound(v.parray, 1, &lower);
        SafeArrayGetUBound(v.parray, 1, &upper);
      }
      for (LONG i = lower; i <= upper; ++i) {
        ULONG value = 0;
        SafeArrayGetElement(v.parray, &i, &value);
        out += (i > lower ? "," : "") + std::to_string(static_cast<LONG>(value));
      }
      return out;
    }
    case VT_EMPTY:
      return "";
    default:
      return "?";
  }
}

constexpr HRESULT kUnknownName = static_cast<HRESULT>(0x8004FF00);

}  // namespace

HRESULT FakeTraceCommonOwner::QueryInterface(REFIID riid, void** ppv) {
  return trace.GetControllingUnknown()->QueryInterface(riid, ppv);
}
ULONG FakeTraceCommonOwner::AddRef() { return trace.GetControllingUnknown()->AddRef(); }
ULONG FakeTraceCommonOwner::Release() { return trace.GetControllingUnknown()->Release(); }
HRESULT FakeTraceCommonOwner::GetFunctionIdByName(BSTR name, LONG* id) { return trace.GetFunctionIdByName(name, id); }
HRESULT FakeTraceCommonOwner::CallFunction(LONG id, VARIANT in, VARIANT* out) {
  return trace.CallFunction(id, in, out);
}

int FakeTraceCommand::Calls(const std::string& member) const {
  auto it = calls.find(member);
  return it == calls.end() ? 0 : it->second;
}

int FakeTraceCommand::TextCalls() const {
  return Calls("GetRecordText") + Calls("GetRecordBusText") + Calls("GetRecordSourceText");
}

void FakeTraceCommand::Fill(LONG from, LONG to, const std::function<FakeTraceRecord(LONG)>& make) {
  for (LONG i = from; i <= to; ++i) records[i] = make(i);
}

HRESULT FakeTraceCommand::Enter(const char* member) {
  ++calls[member];
  if (onEnter) onEnter(member);
  auto it = failures.find(member);
  return it == failures.end() ? S_OK : it->second;
}

HRESULT FakeTraceCommand::GetTypeInfoCount(UINT* n) {
  if (!n) return E_POINTER;
  *n = 0;
  return S_OK;
}

HRESULT FakeTraceCommand::IsTraceAvailable(LONG* available) {
  const HRESULT hr = Enter("IsTraceAvailable");
  if (available) *available = uploading;
  return hr;
}

HRESULT FakeTraceCommand::GetTraceRecording(LONG* on) {
  const HRESULT hr = Enter("GetTraceRecording");
  if (on) *on = recording;
  return hr;
}

HRESULT FakeTraceCommand::SetTraceRecording(LONG on) {
  const HRESULT hr = Enter("SetTraceRecording");
  if (SUCCEEDED(hr)) recording = on;
  return hr;
}

HRESULT FakeTraceCommand::GetTraceFrameCount(LONG* value) {
  const HRESULT hr = Enter("GetTraceFrameCount");
  if (value) *value = capacity;
  return hr;
}

HRESULT FakeTraceCommand::LoadTraceFormat(LONG owner) {
  const HRESULT hr = Enter("LoadTraceFormat");
  if (SUCCEEDED(hr)) uploadOwners.push_back(owner);
  return hr;
}

HRESULT FakeTraceCommand::AbortTraceRead() {
  const HRESULT hr = Enter("AbortTraceRead");
  if (SUCCEEDED(hr)) uploading = 0;
  return hr;
}

HRESULT FakeTraceCommand::ClearTraceMemory() {
  const HRESULT hr = Enter("ClearTraceMemory");
  if (SUCCEEDED(hr)) {
    records.clear();
    hasTrace = false;
    first = last = -1;
  }
  return hr;
}

HRESULT FakeTraceCommand::GetTraceKind(SHORT* kind) {
  const HRESULT hr = Enter("GetTraceKind");
  if (kind) *kind = mode;
  return hr;
}

HRESULT FakeTraceCommand::SetTraceMode(SHORT value) {
  const HRESULT hr = Enter("SetTraceMode");
  if (SUCCEEDED(hr)) mode = value;
  return hr;
}

HRESULT FakeTraceCommand::GetTraceMode(SHORT* position, LONG* delay) {
  HRESULT hr = Enter("GetTraceMode");
  if (FAILED(hr)) return hr;
  if (position) *position = triggerPosition;
  if (delay) *delay = triggerDelay;
  return mode == 1 ? S_OK : S_FALSE;
}

HRESULT FakeTraceCommand::SetTraceModeAndSize(LONG position, LONG delay) {
  const HRESULT hr = Enter("SetTraceModeAndSize");
  if (SUCCEEDED(hr)) {
    triggerPosition = static_cast<SHORT>(position);
    triggerDelay = delay;
  }
  return hr;
}

HRESULT FakeTraceCommand::GetTraceModeAndSize(SHORT* position, LONG* length) {
  HRESULT hr = Enter("GetTraceModeAndSize");
  if (FAILED(hr)) return hr;
  if (position) *position = samplingPosition;
  if (length) *length = samplingLength;
  return mode == 2 ? S_OK : S_FALSE;
}

HRESULT FakeTraceCommand::SetTraceTrigger(LONG position, LONG length) {
  const HRESULT hr = Enter("SetTraceTrigger");
  if (SUCCEEDED(hr)) {
    samplingPosition = static_cast<SHORT>(position);
    samplingLength = length;
  }
  return hr;
}

HRESULT FakeTraceCommand::GetRecordMode(SHORT* value) {
  const HRESULT hr = Enter("GetRecordMode");
  if (value) *value = stopMode;
  return hr;
}

HRESULT FakeTraceCommand::SetRecordMode(SHORT value) {
  const HRESULT hr = Enter("SetRecordMode");
  if (SUCCEEDED(hr)) stopMode = value;
  return hr;
}

HRESULT FakeTraceCommand::GetHeaderText(BSTR* text) {
  const HRESULT hr = Enter("GetHeaderText");
  if (text) *text = SUCCEEDED(hr) ? zo::BstrFromAnsi(header) : nullptr;
  return hr;
}

bool FakeTraceCommand::Find(LONG index, FakeTraceRecord& record) const {
  auto it = records.find(index);
  if (it != records.end()) {
    record = it->second;
    return true;
  }
  if (!make || index < first || index > last) return false;
  record = make(index);
  return true;
}

HRESULT FakeTraceCommand::Text(const char* member, LONG index, const std::string FakeTraceRecord::*field, BSTR* text) {
  HRESULT hr = Enter(member);
  if (!text) return E_POINTER;
  *text = nullptr;
  if (FAILED(hr)) return hr;
  FakeTraceRecord record;
  if (!Find(index, record)) return E_FAIL;
  *text = zo::BstrFromAnsi(record.*field);
  return S_OK;
}

HRESULT FakeTraceCommand::GetRecordText(LONG index, BSTR* text) {
  return Text("GetRecordText", index, &FakeTraceRecord::text, text);
}
HRESULT FakeTraceCommand::GetRecordBusText(LONG index, BSTR* text) {
  return Text("GetRecordBusText", index, &FakeTraceRecord::disasm, text);
}
HRESULT FakeTraceCommand::GetRecordSourceText(LONG index, BSTR* text) {
  return Text("GetRecordSourceText", index, &FakeTraceRecord::source, text);
}

HRESULT FakeTraceCommand::CheckRecordIndex(LONG index) {
  Enter("CheckRecordIndex");
  if (onRecordMark) onRecordMark(index);
  FakeTraceRecord record;
  return Find(index, record) && record.nonCode ? 1 : 0;
}

HRESULT FakeTraceCommand::HasRecordSource(LONG index) {
  Enter("HasRecordSource");
  FakeTraceRecord record;
  return Find(index, record) && record.noSource ? 1 : 0;
}

HRESULT FakeTraceCommand::GetTraceRange(LONG* data, LONG* second, LONG* firstRecord, LONG* lastRecord) {
  const HRESULT hr = Enter("GetTraceRange");
  if (FAILED(hr)) return hr;
  if (!hasTrace) return S_FALSE;
  if (data) *data = rangeData;
  if (second) *second = rangeSecond;
  if (firstRecord) *firstRecord = first;
  if (lastRecord) *lastRecord = last;
  return S_OK;
}

HRESULT FakeTraceCommand::GetDisplayRadix(SHORT* value) {
  const HRESULT hr = Enter("GetDisplayRadix");
  if (value) *value = radix;
  return hr;
}

HRESULT FakeTraceCommand::SetDisplayRadix(SHORT value) {
  const HRESULT hr = Enter("SetDisplayRadix");
  if (SUCCEEDED(hr)) radix = value;
  return hr;
}

HRESULT FakeTraceCommand::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  if (!value) return E_POINTER;
  auto it = configInts.find(TraceKey(section, key));
  *value = it == configInts.end() ? fallback : it->second;
  return S_OK;
}

HRESULT FakeTraceCommand::GetConfigString(BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  if (!value) return E_POINTER;
  auto it = configStrings.find(TraceKey(section, key));
  *value = zo::BstrFromAnsi(it == configStrings.end() ? zo::AnsiFromBstr(fallback) : it->second);
  return S_OK;
}

HRESULT FakeTraceCommand::GetTargetInfoWord0(SHORT* value) {
  if (value) *value = targetInfoWord0;
  return S_OK;
}

HRESULT FakeTraceCommand::GetTargetInfoItem1(SHORT* value) {
  if (value) *value = targetInfoItem1;
  return S_OK;
}

HRESULT FakeTraceCommand::IsStopped() { return running ? S_OK : S_FALSE; }

HRESULT FakeTraceCommand::ShowErrorMessage(LONG code, BSTR) {
  errors.push_back({static_cast<std::uint32_t>(code)});
  return S_OK;
}

HRESULT FakeTraceCommand::FormatAddress(LONG address, BSTR* text) {
  char buf[16];
  std::snprintf(buf, sizeof buf, addressFormat.c_str(), static_cast<unsigned>(address));
  if (text) *text = zo::BstrFromAnsi(buf);
  return S_OK;
}

#define ZELT_FAKETRACE_SHORT(get, set, field)   \
  HRESULT FakeTraceCommand::get(SHORT* value) { \
    const HRESULT hr = Enter(#get);             \
    if (value) *value = field;                  \
    return hr;                                  \
  }                                             \
  HRESULT FakeTraceCommand::set(SHORT value) {  \
    const HRESULT hr = Enter(#set);             \
    if (SUCCEEDED(hr)) field = value;           \
    return hr;                                  \
  }
ZELT_FAKETRACE_SHORT(GetTraceSettingA, SetTraceSettingA, recordingItem)
ZELT_FAKETRACE_SHORT(GetTraceSettingB, SetTraceSettingB, tagClock)
ZELT_FAKETRACE_SHORT(GetTraceSettingC, SelectAvailableStatus, scope)
ZELT_FAKETRACE_SHORT(GetTraceType, SetTraceType, pcCompleteData)
#undef ZELT_FAKETRACE_SHORT

HRESULT FakeTraceCommand::SetProfileModified(SHORT modified) {
  profileModified = modified != 0;
  return Enter("SetProfileModified");
}

HRESULT FakeTraceCommand::GetConnectionType(LONG kind, LONG* value) {
  const HRESULT hr = Enter("GetConnectionType");
  if (FAILED(hr)) return hr;
  if (kind != 3) return static_cast<HRESULT>(0x8004FF00);
  if (value) *value = connectionType;
  return S_OK;
}

HRESULT FakeTraceCommand::GetFunctionIdByName(BSTR name, LONG* id) {
  const std::string text = zo::AnsiFromBstr(name);
  callNames_.push_back(text);
  if (!namedCalls.count(text)) return kUnknownName;
  if (id) *id = static_cast<LONG>(callNames_.size() - 1);
  return S_OK;
}

HRESULT FakeTraceCommand::CallFunction(LONG id, VARIANT in, VARIANT* out) {
  if (id < 0 || static_cast<std::size_t>(id) >= callNames_.size()) return E_INVALIDARG;
  const std::string& name = callNames_[static_cast<std::size_t>(id)];
  namedLog.push_back(name + "(" + ArgumentText(in) + ")");
  auto it = namedCalls.find(name);
  if (it == namedCalls.end()) return kUnknownName;
  VARIANT none;
  VariantInit(&none);
  return it->second(in, out ? out : &none);
}

HRESULT FakeTraceCommand::GetStatusText(LONG index, SHORT* offset, BSTR* text) {
  const HRESULT hr = Enter("GetStatusText");
  if (FAILED(hr)) return hr;
  auto it = statusTexts.find(index);
  if (it == statusTexts.end()) return S_FALSE;
  if (offset) *offset = it->second.first;
  if (text) *text = zo::BstrFromAnsi(it->second.second);
  return S_OK;
}

HRESULT FakeTraceCommand::GetProfileString(BSTR, BSTR section, BSTR key, BSTR fallback, BSTR* value) {
  Enter("GetProfileString");
  if (!value) return E_POINTER;
  auto it = profileStrings.find(zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key));
  *value = it == profileStrings.end() ? (fallback ? SysAllocString(fallback) : nullptr) : zo::BstrFromAnsi(it->second);
  return S_OK;
}

HRESULT FakeTraceCommand::WriteProfileString(BSTR, BSTR section, BSTR key, BSTR value) {
  const HRESULT hr = Enter("WriteProfileString");
  if (FAILED(hr)) return hr;
  const std::string name = zo::AnsiFromBstr(section) + "/" + zo::AnsiFromBstr(key);
  profileStrings[name] = zo::AnsiFromBstr(value);
  profileWrites.push_back(name + "=" + zo::AnsiFromBstr(value));
  return S_OK;
}

HRESULT FakeTraceCommand::GetProfileFileName(BSTR* path) {
  if (!path || profileFile.empty()) return E_FAIL;
  *path = zo::BstrFromAnsi(profileFile);
  return S_OK;
}

HRESULT FakeTraceCommand::GetTraceCapability(LONG* value) {
  const HRESULT hr = Enter("GetTraceCapability");
  if (SUCCEEDED(hr) && value) *value = capability;
  return hr;
}

HRESULT FakeTraceCommand::GetShowCodeBytes(LONG* value) {
  const HRESULT hr = Enter("GetShowCodeBytes");
  if (SUCCEEDED(hr) && value) *value = showCodeBytes;
  return hr;
}

HRESULT FakeTraceCommand::SetShowCodeBytes(LONG value) {
  const HRESULT hr = Enter("SetShowCodeBytes");
  if (SUCCEEDED(hr)) showCodeBytes = value;
  return hr;
}

HRESULT FakeTraceCommand::GetTraceData(LONG index, LONG* a, LONG* b, LONG* c, SHORT* d) {
  const HRESULT hr = Enter("GetTraceData");
  if (FAILED(hr)) return hr;
  auto it = recordData.find(index);
  if (it == recordData.end()) return S_OK;
  if (a) *a = it->second.a;
  if (b) *b = it->second.b;
  if (c) *c = it->second.c;
  if (d) *d = it->second.d;
  return it->second.hr;
}

HRESULT FakeTraceCommand::GetRecordString(LONG index, BSTR* path, LONG* line) {
  const HRESULT hr = Enter("GetRecordString");
  if (FAILED(hr)) return hr;
  auto it = recordSources.find(index);
  if (it == recordSources.end()) return E_FAIL;
  if (path) *path = zo::BstrFromAnsi(it->second.first);
  if (line) *line = it->second.second;
  return S_OK;
}

HRESULT FakeTraceCommand::InternalQueryInterface(REFIID riid, void** ppv) {
  if (eventCommand && riid == pilothub::IID_IEventCommand) return eventCommand->QueryInterface(riid, ppv);
  return ComClass::InternalQueryInterface(riid, ppv);
}

HRESULT FakeTraceCommand::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid != pilothub::IID_IDebugCommon) return E_NOINTERFACE;
  *ppv = static_cast<pilothub::IDebugCommon*>(&common_);
  GetControllingUnknown()->AddRef();
  return S_OK;
}

}  // namespace dbgfake
