/*
 * Answers what the connected target's trace can do, from configuration values, functions called by
 * name on COM objects, and direct manager or trace calls. Configuration reads go through TraceInt,
 * TraceList and BitIndexes; named calls go through CallNamed, which resolves the name to an id and
 * then calls it. Queries start from Addin().trace and cache nothing, so two calls can answer
 * differently. Some build on others: the level and lock queries depend on GetTraceMcuMode and the
 * OCDQuorAH value. Display texts come separately from an INI file located relative to the add-in's
 * module.
 */
#include "caps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "addin.h"
#include "dbgwin/profile.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/manager.h"
#include "win/module.h"
#include "win/profile.h"

namespace histview {
namespace {

constexpr const char* kTrace = "Trace";

// The holder returned by ManagerOf is a temporary that lives until the whole return expression is
// done, so the raw pointer from Get() stays valid during ConfigInt.
LONG TraceInt(const char* key, LONG fallback) {
  return dbgwin::ConfigInt(dbgwin::ManagerOf(Addin().trace).Get(), kTrace, key, fallback);
}

// Replaces list, while BitIndexes and GetTraceLevels append. The result tells whether there was
// text, default included, so a missing key with a "" fallback gives false and an empty list.
bool TraceList(const char* key, const char* fallback, NumberList& list) {
  const std::string text = dbgwin::ConfigString(dbgwin::ManagerOf(Addin().trace).Get(), kTrace, key, fallback);
  list = ParseNumberList(text);
  return !text.empty();
}

HRESULT BitIndexes(const char* key, NumberList& list) {
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  if (!manager) return E_FAIL;
  CComBSTR section(kTrace), k(key);
  LONG value = 0;
  const HRESULT hr = manager->GetConfigInt(section, k, 0, &value);
  // Turns the low four bits into bit numbers: 5 (binary 0101) appends 0 and 2. Higher bits are
  // ignored.
  for (DWORD i = 0; i < 4; ++i)
    if (value & (1 << i)) list.push_back(i);
  return hr;
}

// The command object of iid reached from the trace command's manager.
zc::ComPtr<IUnknown> ManagerCommand(REFIID iid) {
  zc::ComPtr<IUnknown> command;
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  // A failed QueryInterface leaves command null, which CallNamed answers with E_NOINTERFACE and
  // known FALSE, so callers pass the result on unchecked.
  if (manager) manager->QueryInterface(iid, reinterpret_cast<void**>(command.GetAddressOf()));
  return command;
}

// A named call on the trace command object with a long answer.
bool TraceLong(const char* name, const VARIANT& in, LONG& value, HRESULT* hr = nullptr) {
  CComVariant out;
  bool known = false;
  const HRESULT r = CallNamed(Addin().trace, name, in, &out, &known);
  if (hr) *hr = r;
  if (!known) return false;
  // The caller's preset in value survives only when the name is unknown. A known name without an
  // integer answer sets it to 0, so callers that must tell failure from zero read hr.
  if (out.vt == VT_I4 || out.vt == VT_UI4)
    value = out.lVal;
  else if (out.vt == VT_I2 || out.vt == VT_UI2)
    value = out.iVal;
  else
    value = 0;
  return true;
}

// An answer S_OK with a VT_UI4 above 1.
bool AnswersAboveOne(const char* name, const VARIANT& in) {
  CComVariant out;
  const HRESULT hr = CallNamed(Addin().trace, name, in, &out);
  // S_OK is required exactly, so S_FALSE counts as no, as do the values 0 and 1 and an answer of
  // another type such as VT_I4.
  return hr == S_OK && out.vt == VT_UI4 && out.ulVal > 1;
}

std::string Label(const char* section, LONG value) { return TraceIniLabel(TraceIniPath(), section, value); }

bool Contains(const NumberList& list, DWORD v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

NumberList ParseNumberList(const std::string& text) {
  NumberList out;
  std::size_t at = 0;
  // For "1,0x10" the first round takes "1" and sets at to 2; the second sets it to 7, past the
  // size of 6, and the loop ends. Because at may equal the size, a trailing comma adds one empty
  // piece, which strtoul reads as 0: "1," gives 1 and 0.
  while (at <= text.size() && !text.empty()) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const std::string piece = text.substr(at, comma - at);
    out.push_back(static_cast<DWORD>(std::strtoul(piece.c_str(), nullptr, 0)));
    at = comma + 1;
  }
  return out;
}

HRESULT CallNamed(IUnknown* object, const char* name, const VARIANT& in, VARIANT* out, bool* known) {
  if (known) *known = false;
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (!object ||
      FAILED(object->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(common.GetAddressOf()))))
    return E_NOINTERFACE;
  CComBSTR text(name);
  LONG id = -1;
  const HRESULT byName = common->GetFunctionIdByName(text, &id);
  if (FAILED(byName)) return byName;
  // Set as soon as the name resolves, so it stays TRUE when the call itself fails. Callers rely on
  // this to tell an unsupported function from a failing one.
  if (known) *known = true;
  // Gives CallFunction a real VARIANT when the caller wants no answer, and releases what was put
  // there. When out is given, none stays empty and clearing it does nothing.
  VARIANT none;
  VariantInit(&none);
  const HRESULT hr = common->CallFunction(id, in, out ? out : &none);
  VariantClear(&none);
  return hr;
}

LONG HasAddressMaps() { return TraceInt("AddressGroup", 0); }
bool GetRecordModes(NumberList& list) { return TraceList("RecordMode", "0,1,2,3,4,5,6", list); }
bool GetRecordingItems(NumberList& list) { return TraceList("RecordingItem", "", list); }
bool GetSamplingModes(NumberList& list) { return TraceList("Sampling", "", list); }
bool GetTagTimerClocks(NumberList& list) { return TraceList("TagTimerclock", "", list); }
bool GetScopes(NumberList& list) { return TraceList("Scope", "", list); }
bool GetTpcOutputs(NumberList& list) { return TraceList("TPCOutput", "", list); }
bool GetRecordingSizes(NumberList& list) { return TraceList("RecordingSize", "", list); }
LONG IsClearRunAllowed() { return TraceInt("ClearRun", 0); }
bool IsPcPdByScope() { return TraceInt("PCPDTrace", 0) == 4; }
bool IsOnChipDebugQuorAH() { return TraceInt("OCDQuorAH", 0) == 1; }
// Any nonzero value counts here, whereas the neighbouring queries want exactly 1 or 4.
bool HasBuiltinMcu() { return TraceInt("BuiltinMCU", 0) != 0; }
bool HasTpcTpdOut() { return TraceInt("TPCTPDOut", 0) == 1; }
HRESULT GetCpuAccessKinds(NumberList& list) { return BitIndexes("CpuAccess", list); }
HRESULT GetDmaAccessKinds(NumberList& list) { return BitIndexes("DmaAccess", list); }
LONG IsDmaSettingDisabled() { return TraceInt("DisableDMASetting", 0); }
LONG IsModeChangeSetRun() {
  // Targets whose event command knows "IsEnableEventSetRun" edit events while running unless told otherwise.
  zc::ComPtr<IUnknown> events = ManagerCommand(pilothub::IID_IEventCommand);
  CComVariant in;
  bool known = false;
  // The HRESULT is dropped on purpose of the test below: known alone decides the default, so a
  // known function that fails still gives 1.
  CallNamed(events.Get(), "IsEnableEventSetRun", in, nullptr, &known);
  return TraceInt("ModeChangeSetRun", known ? 1 : 0);
}
LONG IsTriggerDisabled() { return TraceInt("DisableTrigger", 0); }

// Without a RecordMode entry the default list 0 to 6 applies, which holds 1, so the answer is then
// true.
bool HasEndBreak() {
  NumberList modes;
  GetRecordModes(modes);
  return Contains(modes, 1);
}

LONG GetMaskTraceControl() {
  if (!IsMaskConnected()) return -1;
  return dbgwin::ConfigInt(dbgwin::ManagerOf(Addin().trace).Get(), "MaskConnect", "TraceControl", 1);
}

bool IsMaskConnected() {
  zc::ComPtr<IUnknown> target = ManagerCommand(pilothub::IID_ITargetCommand);
  CComVariant in, out;
  bool known = false;
  CallNamed(target.Get(), "GetMaskConnectStatus", in, &out, &known);
  if (!known) return false;
  return (out.vt == VT_I4 || out.vt == VT_UI4) && out.lVal != 0;
}

bool IsEventSetRunEnabled() {
  zc::ComPtr<IUnknown> events = ManagerCommand(pilothub::IID_IEventCommand);
  CComVariant in;
  // The default needs the call to succeed, not just a known name as in IsModeChangeSetRun: a known
  // function that fails gives 0 here and 1 there. A configured ModeChangeSetRun overrides either
  // default.
  const bool ok = SUCCEEDED(CallNamed(events.Get(), "IsEnableEventSetRun", in, nullptr));
  return TraceInt("ModeChangeSetRun", ok ? TRUE : FALSE) != 0;
}

bool NeedsPcTraceMessage() {
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  if (!manager) return false;
  // Both start at 0, so a read that leaves its variable untouched cannot match and the answer is
  // false.
  SHORT item1 = 0, word0 = 0;
  manager->GetTargetInfoItem1(&item1);
  manager->GetTargetInfoWord0(&word0);
  return item1 == 1680 && word0 == 4;
}

bool IsPdRecordModeTarget() {
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  if (!manager) return false;
  SHORT word0 = 0;
  manager->GetTargetInfoWord0(&word0);
  NumberList modes;
  // GetRecordModes falls back to 0 to 6, so a target without a RecordMode entry passes unless
  // word0 is 2.
  return word0 != 2 && GetRecordModes(modes) && Contains(modes, 6);
}

bool IsTriggerBefore() {
  pilothub::ITraceCommand* trace = Addin().trace;
  if (!trace) return false;
  SHORT mode = 0;
  if (FAILED(trace->GetTraceKind(&mode)) || mode != 1) return false;
  SHORT position = 0;
  LONG delay = 0;
  // Reached only when GetTraceKind answered 1. S_OK itself is required, so another success code
  // such as S_FALSE also gives false.
  if (trace->GetTraceMode(&position, &delay) != S_OK) return false;
  return position == 2;
}

LONG GetTriggerPosition() {
  CComVariant in;
  LONG value = -1;
  HRESULT hr = S_OK;
  if (!TraceLong("get_TriggerPosition", in, value, &hr)) return -1;
  // A known name whose call fails gives no position.
  return FAILED(hr) ? -1 : value;
}

// True means that a text exists, not that it was copied: a null buffer or a size of 0 still gives
// true.
bool GetHeaderColumnSize(char* buffer, int size) {
  CComVariant in, out;
  CallNamed(Addin().trace, "get_HeaderColumnSize", in, &out);
  if (out.vt != VT_BSTR) return false;
  if (buffer && size > 0) {
    const std::string text = zo::AnsiFromBstr(out.bstrVal);
    // Keeps one byte for the terminator: with size 4, "10,20" is cut to "10,".
    const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return true;
}

bool GetSpConvExpectFlag(LONG record) {
  CComVariant in;
  in.vt = VT_UI4;
  in.ulVal = static_cast<ULONG>(record);
  return AnswersAboveOne("GetSpConvExpectFlag", in);
}

bool PutPcTraceMessage(const std::string& text) {
  CComVariant in(text.c_str());
  return AnswersAboveOne("put_PCTraceMessage", in);
}

LONG GetTraceMcuMode() {
  CComVariant in;
  LONG value = 2;
  HRESULT hr = S_OK;
  // A read that fails, known name or not, gives the output mode.
  if (!TraceLong("get_TraceMCUMode", in, value, &hr) || FAILED(hr)) return 2;
  return value;
}

bool PutTraceMcuMode(LONG mode) {
  CComVariant in;
  in.vt = VT_UI4;
  in.ulVal = static_cast<ULONG>(mode);
  return SUCCEEDED(CallNamed(Addin().trace, "put_TraceMCUMode", in, nullptr));
}

bool GetTraceLevels(NumberList& list) {
  // Mode 1 on such a target has fixed levels, and get_DebugLevel is not asked. Otherwise its
  // answer is read as bits: 1 gives level 1, 2 gives level 2, and 3 gives levels 1, 2 and 3. Level
  // 3 needs the exact value 3, so 7 yields just 1 and 2.
  if (IsOnChipDebugQuorAH() && GetTraceMcuMode() == 1) {
    list.insert(list.end(), {1, 2, 3});
    return true;
  }
  CComVariant in;
  LONG v = 0;
  HRESULT hr = S_OK;
  // False means that the function is unknown. A known one whose call fails returns true with
  // nothing appended.
  if (!TraceLong("get_DebugLevel", in, v, &hr)) return false;
  if (SUCCEEDED(hr)) {
    if (v & 1) list.push_back(1);
    if (v & 2) list.push_back(2);
    if (v == 3) list.push_back(3);
  }
  return true;
}

LONG GetPcPdDistinction() {
  NumberList levels;
  // The levels themselves are not used; a target that cannot report them gets 0 without being
  // asked further.
  if (!GetTraceLevels(levels)) return 0;
  CComVariant in;
  LONG v = 0;
  HRESULT hr = S_OK;
  if (!TraceLong("get_PcPdDistinction", in, v, &hr) || FAILED(hr)) return 0;
  return v;
}

// The tests run left to right, so the target is asked for its mode only when the configuration
// value is 1.
bool IsTraceLocked() { return IsOnChipDebugQuorAH() && GetTraceMcuMode() == 1 && Addin().traceLockRequest; }

bool HasPcTraceLevel() {
  NumberList levels;
  // The result can be ignored, since an unknown function leaves the list empty and level 1 is then
  // not found.
  GetTraceLevels(levels);
  return Contains(levels, 1);
}

bool GetWholePageItems(NumberList& list) {
  if (NeedsPcTraceMessage()) return false;
  list.insert(list.end(), {0, 1, 2, 3});
  return true;
}

std::string TraceIniPath() {
  char path[MAX_PATH] = {};
  // The add-in's own module handle matters, as a null handle would name the host program's
  // executable. "C:\App\Bin\x.dll" leads to "C:\App\Bin\..\Config\Addins\Trace\Trace.ini"; the
  // folder keeps its final backslash for this.
  GetModuleFileNameA(zaddin::AddinModule(), path, sizeof path);
  std::string folder = path;
  const std::size_t slash = folder.find_last_of("\\/");
  folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
  return folder + "..\\Config\\Addins\\Trace\\Trace.ini";
}

std::string TraceIniLabel(const std::string& path, const char* section, LONG value) {
  char buffer[512] = {};
  // The decimal number is the key, so 10 looks up "10". A text longer than 511 characters is cut
  // to fit the buffer.
  const std::string key = std::to_string(value);
  GetPrivateProfileStringA(section, key.c_str(), "", buffer, sizeof buffer, path.c_str());
  return buffer;
}

std::string GetRecordModeLabel(LONG value) { return Label("RecordMode", value); }
std::string GetRecordingItemLabel(LONG value) { return Label("RecordingItem", value); }
std::string GetTagTimerClockLabel(LONG value) { return Label("TagTimerclock", value); }
std::string GetScopeLabel(LONG value) { return Label("Scope", value); }
std::string GetDataRadixLabel(LONG value) { return Label("DataRadix", value); }
std::string GetBrixTraceFunctionLabel(LONG value) { return Label("BrixTraceFunction", value); }
std::string GetTpcOutputLabel(LONG value) { return Label("TPCOutput", value); }
std::string GetAccessStateLabel(LONG value) { return Label("AccessState", value); }

}  // namespace histview
