#include "ops.h"

#include <algorithm>
#include <cctype>

#include "oleaut/bstr.h"
#include "omfnames.h"
#include "win/filesys.h"

namespace pilotagent {

namespace {

HRESULT AskOut(IDispatch* object, const char* member, std::initializer_list<VARIANT> in, VARIANT out) {
  if (!object) return E_POINTER;
  std::vector<VARIANT> args(in);
  args.push_back(out);
  DISPID id = 0;
  HRESULT hr = zo::GetDispId(object, member, &id);
  if (SUCCEEDED(hr)) hr = zo::Invoke(object, id, DISPATCH_METHOD, args.data(), args.size());
  return hr;
}

bool IsInterfaceError(HRESULT hr) {
  const auto code = static_cast<ULONG>(hr);
  return FAILED(hr) && ((code >> 16) & 0x1FFF) == FACILITY_ITF && (code & 0xFFFF) >= 0x200;
}

}  // namespace

std::string StripDirectory(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetShortPath(const std::string& path) {
  char buffer[260] = {};
  const DWORD n = ::GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer) : path;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

LONG AskLong(IDispatch* object, const char* member, std::initializer_list<VARIANT> in, LONG fallback, bool* ok) {
  LONG value = fallback;
  const HRESULT hr = AskOut(object, member, in, zo::ByRef(&value));
  if (ok) *ok = hr == S_OK;
  return hr == S_OK ? value : fallback;
}

LONG AskShort(IDispatch* object, const char* member, std::initializer_list<VARIANT> in, LONG fallback, bool* ok) {
  SHORT value = static_cast<SHORT>(fallback);
  const HRESULT hr = AskOut(object, member, in, zo::ByRef(&value));
  if (ok) *ok = hr == S_OK;
  return hr == S_OK ? value : fallback;
}

Obj GetDebuggerManager() { return HostObject("PilotHubLib.Manager"); }
Obj GetExecutionCommand() { return HostObject("PilotHubLib.ExecutionCommand"); }
Obj GetEventCommand() { return HostObject("PilotHubLib.EventCommand"); }
Obj GetOmf() { return HostObject("SymStore.Omf"); }
Obj GetEvaluator() { return HostObject("SymStore.Evaluate"); }

bool IsTargetConnected() {
  Obj manager = GetDebuggerManager();
  return manager && Call(manager.get(), "IsNotConnected") == S_OK;
}

// The execution command's IsStopped answers S_OK while the target runs.
bool IsTargetRunning() {
  if (!IsTargetConnected()) return false;
  Obj execution = GetExecutionCommand();
  return execution && Call(execution.get(), "IsStopped") == S_OK;
}

bool IsTargetItem4096() {
  Obj manager = GetDebuggerManager();
  if (!manager) return false;
  const LONG item = AskShort(manager.get(), "GetTargetInfoItem1", {}, 0);
  const LONG word = AskShort(manager.get(), "GetTargetInfoWord0", {}, 0);
  return static_cast<USHORT>(item) == 4096 && static_cast<USHORT>(word) == 1;
}

bool IsConnectedTargetKind2() {
  if (!IsTargetConnected()) return false;
  Obj manager = GetDebuggerManager();
  return manager && static_cast<USHORT>(AskShort(manager.get(), "GetTargetInfoWord0", {}, 0)) == 2;
}

bool IsDebugMode() {
  CComVariant answer;
  if (!QueryService("RunCtl.Service", "DebugMode", {}, answer) || FAILED(VariantChangeType(&answer, &answer, 0, VT_I4)))
    return false;
  return answer.lVal != 0;
}

bool IsIsaModeDevice() {
  Obj manager = GetDebuggerManager();
  if (!manager) return false;
  const LONG type = AskLong(manager.get(), "GetConfigInt", {Text("Assemble"), Text("Devtype"), Long(0)}, 0);
  return (type & 3) == 3;
}

HRESULT FormatAddressText(LONG address, std::string& text) {
  Obj manager = GetDebuggerManager();
  if (!manager) return E_FAIL;
  BSTR answer = nullptr;
  const HRESULT hr = AskOut(manager.get(), "FormatAddress", {Long(address)}, zo::ByRef(&answer));
  if (SUCCEEDED(hr)) text = zo::AnsiFromBstr(answer);
  SysFreeString(answer);
  return hr;
}

bool IsProgramLoaded() {
  Obj omf = GetOmf();
  std::string name;
  return omf && AskText(omf.get(), "GetFileName", {}, name) && !name.empty();
}

Obj CreateSourceObject() { return IsProgramLoaded() ? NewOmf("OmfSource") : Obj(); }

Obj CreateSourceObjectAt(LONG address) {
  Obj source = NewOmf("OmfSource");
  if (!source || Call(source.get(), "AttachByAddress", {Long(address)}) != S_OK) return Obj();
  return source;
}

Obj AttachSourceByPath(Obj source, const std::string& path) {
  if (!source) return Obj();
  if (Call(source.get(), "AttachByName", {Text(path)}) == S_OK) return source;
  if (QueryIsSourceFile(path) && Call(source.get(), "AttachByName", {Text(StripDirectory(path))}) == S_OK)
    return source;
  return Obj();
}

Obj CreateSourceByFileName(const std::string& path) {
  if (!IsProgramLoaded()) return Obj();
  return AttachSourceByPath(NewOmf("OmfSource"), path);
}

namespace {
Obj CreateByName(const char* kind, const std::string& name) {
  Obj object = NewOmf(kind);
  if (!object || Call(object.get(), "AttachByName", {Text(name)}) != S_OK) return Obj();
  return object;
}
}  // namespace

Obj CreateModuleByName(const std::string& name) { return CreateByName("OmfModule", name); }
Obj CreateFunctionByName(const std::string& name) { return CreateByName("OmfFunction", name); }

Obj CreateOmfSection(LONG address) {
  Obj section = NewOmf("OmfSection");
  if (!section) return Obj();
  if (Call(section.get(), "AttachByModuleAddress", {Long(address)}) == S_OK) return section;
  if (Call(section.get(), "AttachByAddress", {Long(address)}) == S_OK) return section;
  return Obj();
}

// The source service answers these through an out parameter.
LONG GetRealLine(const std::string& path, LONG line) {
  Obj service = HostObject("TextDesk.SourceService");
  return service ? AskLong(service.get(), "RealLine", {Text(path), Long(line)}, line) : line;
}

bool QueryIsSourceFile(const std::string& path) {
  Obj service = HostObject("TextDesk.SourceService");
  VARIANT_BOOL found = VARIANT_FALSE;
  return service && AskOut(service.get(), "IsSourceFile", {Text(path)}, zo::ByRef(&found)) == S_OK &&
         found != VARIANT_FALSE;
}

void GetSourceFilePathName(const std::string& name, std::string& path) {
  path.clear();
  Obj service = HostObject("TextDesk.SourceService");
  if (service && !AskText(service.get(), "SourceFilePathName", {Text(name)}, path)) path.clear();
}

void GetSourceNameOfPath(const std::string& path, std::string& name) {
  Obj source = AttachSourceByPath(CreateSourceObject(), path);
  std::string found;
  if (source && NameOf(source.get(), found)) name = found;
}

HRESULT CallService(const char* progId, const char* member, WORD flags, std::initializer_list<VARIANT> args,
                    VARIANT* result) {
  Obj service = HostObject(progId);
  HRESULT hr = DISP_E_UNKNOWNINTERFACE;
  if (service) {
    EXCEPINFO excep{};
    hr = zo::Invoke(service.get(), member, flags, args, result, &excep);
    if (hr == DISP_E_EXCEPTION) hr = excep.scode ? excep.scode : E_FAIL;
    zo::ClearExcepInfo(&excep);
  }
  if (SUCCEEDED(hr)) return S_OK;
  return IsInterfaceError(hr) ? hr : E_FAIL;
}

bool QueryService(const char* progId, const char* member, std::initializer_list<VARIANT> args, VARIANT& result) {
  Obj service = HostObject(progId);
  return service && SUCCEEDED(zo::Invoke(service.get(), member, DISPATCH_PROPERTYGET, args, &result));
}

VARIANT ItemArg(IDispatch* item) {
  VARIANT v;
  v.vt = VT_DISPATCH;
  v.pdispVal = item;
  return v;
}

int MakeDWordArrayVariant(const std::vector<ULONG>& values, VARIANT* variant) {
  if (values.empty() || !variant) return 1;
  CComVariant made = ListVariant(values);
  if (made.vt == VT_EMPTY) return 1;
  VariantClear(variant);
  *variant = made;
  made.vt = VT_EMPTY;
  return 0;
}

}  // namespace pilotagent
