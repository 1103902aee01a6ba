// The context commands of the debug item: which are offered for the item,
// which add-in or debugger object serves each, and the breakpoint, event
// and run-to-here commands carried out through the debugger server.
#include <algorithm>
#include <cctype>

#include "calls.h"
#include "dbgfunc/commands.h"
#include "item.h"
#include "oleaut/bstr.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "win/filesys.h"

namespace pilotagent {

namespace {

constexpr HRESULT kNoEvent = static_cast<HRESULT>(0x80049300);
constexpr HRESULT kNoAddress = static_cast<HRESULT>(0x8004FF00);
constexpr IID kIidDebugCommon = zc::MakeGuid("{AF5429E5-DB60-4C91-8829-C1D3FE2D625F}");

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string ShortPath(const std::string& path) {
  char buffer[260] = {};
  const DWORD n = ::GetShortPathNameA(path.c_str(), buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer) : path;
}

LONG AskShort(IDispatch* object, const char* member, ULONG event, bool* ok) {
  SHORT value = 0;
  const HRESULT hr = Call(object, member, {Handle(event), zo::ByRef(&value)});
  if (ok) *ok = hr == S_OK;
  return value;
}

bool IsTargetConnected() {
  Obj manager = HostObject("PilotHubLib.Manager");
  return manager && Call(manager.get(), "IsNotConnected") == S_OK;
}

bool IsTargetRunning() {
  if (!IsTargetConnected()) return false;
  Obj execution = HostObject("PilotHubLib.ExecutionCommand");
  return execution && Call(execution.get(), "IsStopped") == S_OK;
}

LONG ServiceLong(const char* progId, const char* member, LONG fallback) {
  Obj service = HostObject(progId);
  CComVariant answer;
  if (!service || FAILED(Get(service.get(), member, {}, &answer)) ||
      FAILED(VariantChangeType(&answer, &answer, 0, VT_I4)))
    return fallback;
  return answer.lVal;
}

bool IsDebugMode() { return ServiceLong("RunCtl.Service", "DebugMode", 0) != 0; }

bool IsAutomationRunning() { return ServiceLong("CueHost.Service", "IsAutomation", 0) != 0; }

// A service of RunCtl called by name: its interface errors are the
// routine's result, every other failure E_FAIL.
HRESULT RunCtlCall(const char* member) {
  Obj service = HostObject("RunCtl.Service");
  if (!service) return E_FAIL;
  const HRESULT hr = Call(service.get(), member);
  if (SUCCEEDED(hr)) return S_OK;
  const auto code = static_cast<ULONG>(hr);
  return ((code >> 16) & 0x7FF) == 4 && (code & 0xFFFF) >= 0x200 ? hr : E_FAIL;
}

LONG RealLine(const std::string& path, LONG line) {
  Obj service = HostObject("TextDesk.SourceService");
  CComVariant answer;
  if (!service || FAILED(Get(service.get(), "RealLine", {Text(path), Long(line)}, &answer)) ||
      FAILED(VariantChangeType(&answer, &answer, 0, VT_I4)))
    return line;
  return answer.lVal;
}

std::string SourceFilePathName(const std::string& name) {
  Obj service = HostObject("TextDesk.SourceService");
  CComVariant answer;
  if (!service || FAILED(Get(service.get(), "SourceFilePathName", {Text(name)}, &answer)) ||
      FAILED(VariantChangeType(&answer, &answer, 0, VT_BSTR)))
    return std::string();
  return zo::AnsiFromBstr(answer.bstrVal);
}

// Whether the event function lets events be set while the target runs.
bool CanSetEventsWhileRunning(const VARIANT& argument) {
  Obj events = HostObject("PilotHubLib.EventCommand");
  if (!events) return false;
  pilothub::IDebugCommon* common = nullptr;
  if (FAILED(events.get()->QueryInterface(kIidDebugCommon, reinterpret_cast<void**>(&common))) || !common) return false;
  LONG id = 0;
  BSTR name = zo::BstrFromAnsi("IsEnableEventSetRun");
  HRESULT hr = common->GetFunctionIdByName(name, &id);
  SysFreeString(name);
  bool allowed = false;
  if (SUCCEEDED(hr)) {
    VARIANT result;
    VariantInit(&result);
    hr = common->CallFunction(id, argument, &result);
    VariantClear(&result);
    allowed = SUCCEEDED(hr);
  }
  common->Release();
  return allowed;
}

bool IsBreakCommand(LONG id) {
  switch (id) {
    case 39124:
    case 39125:
    case 39126:
    case 39127:
    case 39128:
    case 39129:
    case 39130:
    case 39131:
    case 39132:
    case 39133:
    case 39156:
    case 39162:
    case 39163:
    case 39168:
    case 39169:
    case 39114:
    case 39115:
    case 39116:
    case 39117:
    case 39118:
    case 39119:
    case 39120:
    case 39121:
    case 39122:
    case 39123:
      return true;
    default:
      return false;
  }
}

// The object that serves a command offered here ("" for none).
const char* OwnerOf(LONG id, LONG attribute) {
  if (id == 39101 || id == 39102) return "PilotHubLib.ExecutionCommand";
  if ((id == 39124 || id == 39128) && (attribute == KindVariable || attribute == KindLabel))
    return "TriggerView.Service";
  if (IsBreakCommand(id)) return "PilotHubLib.EventCommand";
  return nullptr;
}

}  // namespace

bool CDebuggerObject::IsEventCommand(LONG id) const { return IsBreakCommand(id); }

// ---- events at the item ----

HRESULT CDebuggerObject::GetEventsAtItem(std::vector<ULONG>& out) {
  out.clear();
  if (!IsOverload() && !DataOk) return S_FALSE;
  std::string path = ShortPath(SourceFile);
  LONG line = SourceLineNumber, kind = Attribute;
  if (kind == KindVariable || kind == KindFunction || kind == KindLabel) {
    kind = KindLine;
    path = ShortPath(SourceWindowFile);
    line = SourceWindowLine;
  }
  Obj events = HostObject("PilotHubLib.EventCommand");
  if (!events) return E_FAIL;
  IDispatch* ev = events.get();
  std::vector<ULONG> all;
  if (!AskList(ev, "GetEventItems", all)) return S_FALSE;
  for (ULONG e : all) {
    const bool breakOrPoint =
        Call(ev, "IsSoftBreak", {Handle(e)}) == S_OK || Call(ev, "IsRSoftBreak", {Handle(e)}) == S_OK ||
        Call(ev, "IsHardBreak", {Handle(e)}) == S_OK || Call(ev, "IsEventPoint", {Handle(e)}) == S_OK;
    bool ok = false;
    const LONG condition = AskShort(ev, "GetEventAddressCondition", e, &ok);
    if (!ok || (condition != 1 && condition != 5)) continue;
    const LONG type = AskShort(ev, "GetEventAddressType", e, &ok);
    if (!ok || type == 0 || type == 1) continue;
    if (type == 2 && kind == KindLine) {
      std::string file;
      if (!AskText(ev, "GetEventSourceFile", {Handle(e)}, file)) continue;
      const std::string full = SourceFilePathName(file);
      if (Lower(ShortPath(full.empty() ? file : full)) != Lower(path)) continue;
      LONG start = 0, end = 0;
      if (Call(ev, "GetEventSourceLines", {Handle(e), zo::ByRef(&start), zo::ByRef(&end)}) != S_OK) continue;
      start = RealLine(path, start);
      end = RealLine(path, end);
      if (condition == 1 ? start == line : start <= line && end >= EndSourceLineNumber) out.push_back(e);
    } else if (breakOrPoint) {
      LONG start = 0, end = 0;
      if (Call(ev, "GetEventAddressRange", {Handle(e), zo::ByRef(&start), zo::ByRef(&end)}) != S_OK) continue;
      start = ClearIsaBit(start);
      if (condition == 1 ? start == Address
                         : static_cast<ULONG>(start) <= static_cast<ULONG>(Address) &&
                               static_cast<ULONG>(end) >= static_cast<ULONG>(EndAddress))
        out.push_back(e);
    }
  }
  return out.empty() ? S_FALSE : S_OK;
}

HRESULT CDebuggerObject::GetBreaksAtItem(std::vector<ULONG>& out, SHORT kind) {
  std::vector<ULONG> at;
  out.clear();
  if (GetEventsAtItem(at) != S_OK) return S_FALSE;
  Obj events = HostObject("PilotHubLib.EventCommand");
  if (!events) return E_FAIL;
  IDispatch* ev = events.get();
  for (ULONG e : at) {
    LONG itemKind = 0;
    SHORT trigger = -1;
    if (Call(ev, "IsSoftBreak", {Handle(e)}) == S_OK) {
      if (kind == 0 || kind == -1) out.push_back(e);
    } else if (Call(ev, "IsHardBreak", {Handle(e)}) == S_OK) {
      if (kind == 1 || kind == -1) out.push_back(e);
    } else if (Call(ev, "IsRSoftBreak", {Handle(e)}) == S_OK) {
      if (kind == 3 || kind == -1) out.push_back(e);
    } else if (kind == -1 && Call(ev, "GetItemKind", {Handle(e), zo::ByRef(&itemKind)}) == S_OK && itemKind == 8) {
      out.push_back(e);
    } else if ((kind == 2 || kind == -1) && Call(ev, "IsEventPoint", {Handle(e)}) == S_OK &&
               Call(ev, "GetEventTrigger", {Handle(e), zo::ByRef(&trigger)}) == S_OK && trigger == 0) {
      out.push_back(e);
    }
  }
  return out.empty() ? S_FALSE : S_OK;
}

HRESULT CDebuggerObject::LineEvents(std::vector<ULONG>& out) {
  std::vector<ULONG> at;
  out.clear();
  if (GetEventsAtItem(at) != S_OK) return S_FALSE;
  Obj events = HostObject("PilotHubLib.EventCommand");
  if (!events) return E_FAIL;
  for (ULONG e : at)
    if (Call(events.get(), "IsSoftBreak", {Handle(e)}) != S_OK &&
        Call(events.get(), "IsRSoftBreak", {Handle(e)}) != S_OK &&
        Call(events.get(), "IsHardBreak", {Handle(e)}) != S_OK)
      out.push_back(e);
  return out.empty() ? S_FALSE : S_OK;
}

HRESULT CDebuggerObject::AreEventsEnabled(const std::vector<ULONG>& list, SHORT* out) {
  Obj events = HostObject("PilotHubLib.EventCommand");
  if (!events) return E_FAIL;
  int on = 0, off = 0;
  for (ULONG e : list) (Call(events.get(), "IsItemSet", {Handle(e)}) == S_OK ? on : off)++;
  if (out) *out = off <= on ? 1 : 0;
  return S_OK;
}

HRESULT CDebuggerObject::EnableEvents(const std::vector<ULONG>& list, SHORT state) {
  Obj events = HostObject("PilotHubLib.EventCommand");
  if (!events) return E_FAIL;
  for (ULONG e : list) {
    LONG enable = state == 0 ? 0 : 1;
    if (state == -1) enable = Call(events.get(), "IsItemSet", {Handle(e)}) == S_OK ? 0 : 1;
    Call(events.get(), "SetEventsEnabled", {Handle(e), Long(enable)});
  }
  return S_OK;
}

HRESULT CDebuggerObject::RemoveEvents(const std::vector<ULONG>& list) {
  Obj events = HostObject("PilotHubLib.EventCommand");
  if (!events) return E_FAIL;
  return Call(events.get(), "RemoveEventItems", {ListVariant(list)});
}

HRESULT CDebuggerObject::SetBreakAtItem(SHORT kind) {
  const bool named = Attribute == KindVariable || Attribute == KindFunction || Attribute == KindLabel;
  if (named && SourceWindowFile.empty()) return S_FALSE;
  Obj events = HostObject("PilotHubLib.EventCommand");
  if (!events) return E_FAIL;
  IDispatch* ev = events.get();
  if (kind == -1 && IsTargetConnected()) {
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0, ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (shift && ctrl)
      kind = 1;
    else if (shift)
      kind = IsTargetRunning() ? 3 : 0;
    else if (ctrl)
      kind = 2;
  }
  if (named)
    return Call(ev, "AddEventAtLine",
                {Text(SourceWindowFile), Long(SourceWindowLine), Long(kind), Short(SlipLineNumber)});
  if (Attribute == KindLine) {
    if (!IsMultiItem())
      return Call(ev, "AddEventAtLine", {Text(SourceFile), Long(SourceLineNumber), Long(kind), Short(SlipLineNumber)});
    return Call(ev, "AddEventAtLines",
                {Text(SourceFile), Long(SourceLineNumber), Long(EndSourceLineNumber), Short(0), Short(SlipLineNumber)});
  }
  const LONG a = ApplyIsaMode(Address);
  if (!IsMultiItem()) return Call(ev, "AddBreakAtAddress", {Long(a), Long(kind)});
  return Call(ev, "AddEventPointAtRange", {Long(a), Long(EndAddress), Short(0)});
}

HRESULT CDebuggerObject::ToggleBreakAtItem(SHORT kind) {
  if (!IsOverload() && !DataOk) return S_FALSE;
  std::vector<ULONG> list;
  if (GetBreaksAtItem(list, kind) == S_OK) return RemoveEvents(list);
  return SetBreakAtItem(kind);
}

HRESULT CDebuggerObject::SetBreakEnableAtItem(SHORT state) {
  if (!IsOverload() && !DataOk) return S_FALSE;
  std::vector<ULONG> list;
  if (GetBreaksAtItem(list, -1) != S_OK) return kNoEvent;
  return EnableEvents(list, state);
}

HRESULT CDebuggerObject::SetLineEventEnable(SHORT state) {
  if (!DataOk || (Attribute != KindAddress && Attribute != KindLine)) return S_FALSE;
  std::vector<ULONG> list;
  if (LineEvents(list) != S_OK) return kNoEvent;
  return EnableEvents(list, state);
}

HRESULT CDebuggerObject::HandleLineEvent(SHORT index) {
  if (!DataOk || (Attribute != KindAddress && Attribute != KindLine)) return S_FALSE;
  std::vector<ULONG> list;
  if (LineEvents(list) != S_OK) return kNoEvent;
  if (index == -1) return RemoveEvents(list);
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return S_FALSE;
  return RemoveEvents({list[static_cast<size_t>(index)]});
}

// ---- members ----

HRESULT CDebuggerObject::GetBreakSet(VARIANT* var) {
  std::vector<ULONG> list;
  const HRESULT hr = GetBreaksAtItem(list, -1);
  if (hr == S_OK && var) {
    VariantClear(var);
    CComVariant made = ListVariant(list);
    *var = made;
    made.vt = VT_EMPTY;
  }
  return hr;
}

HRESULT CDebuggerObject::GetBreakEnable(SHORT* sEnable) {
  if (!IsOverload() && !DataOk) return S_FALSE;
  std::vector<ULONG> list;
  if (GetBreaksAtItem(list, -1) != S_OK) return kNoEvent;
  return AreEventsEnabled(list, sEnable);
}

HRESULT CDebuggerObject::GetLineEvent(VARIANT* var, SHORT) {
  std::vector<ULONG> list;
  const HRESULT hr = LineEvents(list);
  if (hr == S_OK && var) {
    VariantClear(var);
    CComVariant made = ListVariant(list);
    *var = made;
    made.vt = VT_EMPTY;
  }
  return hr;
}

HRESULT CDebuggerObject::GetLineEventEnable(SHORT* sEnable) {
  if (!DataOk) return S_FALSE;
  std::vector<ULONG> list;
  if (LineEvents(list) != S_OK) return kNoEvent;
  return AreEventsEnabled(list, sEnable);
}

// The kind rule of a command: whether the item may have it at all.
bool CDebuggerObject::Qualifies(LONG id) {
  const bool placed = Attribute == KindAddress || Attribute == KindLine || Attribute == KindLabel;
  if (id == 39101 || id == 39102) return true;
  if ((id >= 39114 && id <= 39126)) return placed;
  return IsBreakCommand(id);
}

bool CDebuggerObject::FinalTest(LONG id) {
  std::vector<ULONG> list;
  switch (id) {
    case 39101:
      return GetSourceLineAddress() != -1;
    case 39102:
      return IsDebugMode() && GetSourceLineAddress() != -1;
    case 39114:
    case 39115:
    case 39116:
    case 39117:
    case 39118:
    case 39119:
    case 39120:
    case 39121:
    case 39122:
    case 39123:
    case 39124:
      return LineEvents(list) == S_OK || GetBreaksAtItem(list, -1) == S_OK;
    case 39125:
    case 39126:
      return LineEvents(list) == S_OK;
    case 39128:
    case 39131:
    case 39132:
    case 39133:
      return GetBreaksAtItem(list, -1) == S_OK;
    case 39129:
    case 39130:
    case 39169:
    case 39156:
      return GetBreaksAtItem(list, -1) != S_OK;
    case 39162:
    case 39163:
    case 39168:
      return IsDebugMode();
    default:
      return true;
  }
}

HRESULT CDebuggerObject::RunCommand(LONG id) {
  switch (id) {
    case 39101:
      if (!DataOk) return S_FALSE;
      if (GetSourceLineAddress() == -1) return kNoAddress;
      return RunCtlCall("RunHere");
    case 39102: {
      if (!DataOk) return S_FALSE;
      if (!HostObject("PilotHubLib.ExecutionCommand")) return E_FAIL;
      return RunCtlCall("MoveHere");
    }
    case 39114:
    case 39115:
      return HandleLineEvent(-1);
    case 39124: {
      const HRESULT hr = SetBreakEnableAtItem(-1);
      return hr == kNoEvent ? SetLineEventEnable(-1) : hr;
    }
    case 39125:
      return SetLineEventEnable(0);
    case 39126:
      return SetLineEventEnable(1);
    case 39127:
      return ToggleBreakAtItem(-1);
    case 39128:
      return SetBreakEnableAtItem(-1);
    case 39129:
      return SetBreakAtItem(0);
    case 39130:
      return SetBreakAtItem(1);
    case 39131:
      return S_OK;
    case 39132:
      return SetBreakEnableAtItem(0);
    case 39133:
      return SetBreakEnableAtItem(1);
    case 39156:
      return SetBreakAtItem(-1);
    case 39162:
      return ToggleBreakAtItem(1);
    case 39163:
      return ToggleBreakAtItem(0);
    case 39168:
      return ToggleBreakAtItem(3);
    case 39169:
      return SetBreakAtItem(3);
    default:
      if (id >= 39116 && id <= 39123) return HandleLineEvent(static_cast<SHORT>(id - 39116));
      return S_FALSE;
  }
}

HRESULT CDebuggerObject::QueryCommand(LONG nID, LONG* cmduif) {
  if (IsTargetRunning()) {
    // The commands offered here that may run while the target runs are
    // the event commands that the event function allows then.
    if (!IsBreakCommand(nID) || nID == 39115 || nID == 39129) return S_FALSE;
    std::vector<ULONG> list;
    CComVariant argument;
    if (nID == 39127 || nID == 39128 || (nID >= 39131 && nID <= 39133)) {
      GetBreaksAtItem(list, -1);
      argument = ListVariant(list);
    } else if (nID == 39114 || nID == 39124 || nID == 39125 || nID == 39126) {
      LineEvents(list);
      argument = ListVariant(list);
    }
    if (!CanSetEventsWhileRunning(argument)) return S_FALSE;
  }
  if (IsAutomationRunning()) return S_FALSE;
  if (cmduif) *cmduif = 0;
  const bool overload = IsOverload();
  if (!DataOk && !(RegisterData && (nID == 39134 || nID == 39138)) && !overload) return S_FALSE;
  const char* owner = OwnerOf(nID, Attribute);
  if (!owner) return S_FALSE;
  if (!Qualifies(nID)) return S_OK;
  if (cmduif) *cmduif = 1;
  if (!HostObject(owner)) {
    if (cmduif) *cmduif = 0;
    return S_OK;
  }
  if (!FinalTest(nID) && cmduif) *cmduif = 0;
  return S_OK;
}

HRESULT CDebuggerObject::QueryCommandAddin(LONG nID, LONG* addin) {
  if (!addin) return S_OK;
  const char* owner = OwnerOf(nID, Attribute);
  *addin = !owner || HostObject(owner) ? 1 : 0;
  return S_OK;
}

HRESULT CDebuggerObject::ExecCommand(LONG nID) {
  if (!IsOverload() && !DataOk && !RegisterData) return S_FALSE;
  LONG flag = 0;
  if (QueryCommand(nID, &flag) != S_OK || flag != 1) return S_FALSE;
  return RunCommand(nID);
}

}  // namespace pilotagent
