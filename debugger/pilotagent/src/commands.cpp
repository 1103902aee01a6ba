// The context commands of the debug item: which are offered for the item,
// which add-in or debugger object serves each, and the breakpoint, event
// and run-to-here commands carried out through the debugger server.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "calls.h"
#include "ops.h"
#include "dbgfunc/commands.h"
#include "item.h"
#include "oleaut/bstr.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "addin/notifysend.h"
#include "addin/scriptargs.h"
#include "mfc/app.h"
#include "oleaut/safearray.h"
#include "win/filesys.h"
#include "win/handles.h"
#include "win/text.h"

namespace pilotagent {

namespace {

constexpr IID kIidDebugCommon = zc::MakeGuid("{AF5429E5-DB60-4C91-8829-C1D3FE2D625F}");

LONG EventShort(IDispatch* events, const char* member, ULONG event, bool* ok) {
  return AskShort(events, member, {Handle(event)}, 0, ok);
}

// Any failure, from a missing service to an answer that does not convert to a number, counts as
// not running, so it does not block the commands.
bool IsAutomationRunning() {
  CComVariant answer;
  if (!QueryService("CueHost.Service", "IsAutomation", {}, answer) ||
      FAILED(VariantChangeType(&answer, &answer, 0, VT_I4)))
    return false;
  return answer.lVal != 0;
}

// Whether the event function lets events be set while the target runs.
bool CanSetEventsWhileRunning(const VARIANT& argument) {
  Obj events = GetEventCommand();
  // Without an event function there is no permission, and QueryCommand then refuses the command
  // while the target runs.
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
    // Only the success of the call is the answer; the value it returns is cleared unread. The
    // argument, built in QueryCommand, tells which action or events are meant.
    hr = common->CallFunction(id, argument, &result);
    VariantClear(&result);
    allowed = SUCCEEDED(hr);
  }
  common->Release();
  return allowed;
}

// The trigger actions of the event-action commands: the name the target's
// trigger list is searched for, the rule (0 equal name, 1 timer, 2
// external) and its word.
struct EventAction {
  SHORT code;
  const char* name;
  int rule;
  const char* word;
  std::initializer_list<LONG> ids;
};
// Several ids may share a row: 39110 and 39147 both give code 0. Rows with rule 1 or 2 are matched
// by words inside the target's trigger name, so their own name is not compared.
const EventAction kEventActions[] = {
    {0, "Break", 0, "", {39110, 39147}},       {1, "Trace on", 0, "", {39104}},
    {2, "Trace off", 0, "", {39103}},          {3, "Trace assert", 0, "", {39148}},
    {4, "Timer on", 1, "on", {39106}},         {5, "Timer off", 1, "off", {39107}},
    {6, "Timer assert", 1, "assert", {39149}}, {7, "Ext. on", 2, "on", {39108}},
    {8, "Ext. off", 2, "off", {39109}},        {9, "Ext. assert", 2, "assert", {39150}},
    {10, "Trace trigger", 0, "", {39105}},     {11, "Logger on", 0, "", {39112}},
    {12, "Logger off", 0, "", {39113}},        {13, "Tuning", 0, "", {39160}},
    {14, "Tag Timer on", 0, "", {39111}},      {31, "Ext. pulse", 2, "pulse", {39161}},
    {55, "Read data", 0, "", {39166}},
};

const EventAction* ActionOf(LONG id) {
  for (const EventAction& a : kEventActions)
    for (LONG i : a.ids)
      if (i == id) return &a;
  return nullptr;
}

// Codes 4 to 9 and 31 are exactly the rows with rule 1 or 2 in kEventActions, so a new row of that
// sort needs its code here too if the dialog is to open for it.
bool NeedsTriggerDialog(SHORT code) { return (code >= 4 && code <= 9) || code == 31; }

// 39124 is left out because it acts on breaks first and on line events only if there are none, so
// CommandOwner does not ask IsEventSensitive for it.
bool IsLineEventCommand(LONG id) { return id >= 39114 && id <= 39126 && id != 39124; }

bool In(LONG id, std::initializer_list<LONG> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// QueryCommand refuses an id that is not assigned, while QueryCommandAddin answers 1 for it.
bool IsAssigned(LONG id) {
  if (id == 39566) return true;
  if (id < 39101 || id > 39169) return false;
  return !In(id, {39152, 39157, 39158, 39159, 39164, 39165});
}

// The object that serves a command ("" for none).
const char* OwnerProgId(LONG id, LONG attribute) {
  if (id == 39101 || id == 39102) return "PilotHubLib.ExecutionCommand";
  // This test has to come before the range test below, which also holds 39124 and 39128. For a
  // variable or label they belong to TriggerView, for other items to the event command.
  if ((id == 39124 || id == 39128) && (attribute == KindVariable || attribute == KindLabel))
    return "TriggerView.Service";
  if (ActionOf(id) || (id >= 39114 && id <= 39133) || In(id, {39156, 39162, 39163, 39168, 39169}))
    return "PilotHubLib.EventCommand";
  if (id == 39134) return "ExprView.Service";
  if (id == 39135) return "ExprView.EvalService";
  if (id == 39136 || id == 39151) return "TimingView.Service";
  if (In(id, {39137, 39153, 39154, 39155})) return "TriggerView.Service";
  if (id == 39138) return "DumpView.Service";
  if (id == 39139) return "ReachView.Service";
  if (In(id, {39140, 39142, 39143, 39144, 39145, 39146, 39566})) return "TextDesk.SourceService";
  if (id == 39141) return "InstrView.Service";
  if (id == 39167) return "HistView.Service";
  return "";
}

// The number of the target's event kinds that are execution events.
int CountExecutionEventKinds() {
  Obj events = GetEventCommand();
  std::vector<std::string> names;
  // A missing event function or name list gives 0, which QueryCommand treats like a target that
  // has no execution events.
  if (!events || !AskTexts(events.get(), "GetStatusNames", names)) return 0;
  int count = 0;
  for (const std::string& name : names) {
    const std::string n = Lower(name);
    // One matching word drops the name: of "Read", "Execution" and "External", only "Execution" is
    // counted, which gives 1.
    bool execution = true;
    // "interruput" is how some targets spell it; the plain spelling names the
    // same kind.
    for (const char* word : {"read", "write", "external", "register", "interruput", "interrupt"})
      if (n.find(word) != std::string::npos) execution = false;
    count += execution;
  }
  return count;
}

}  // namespace

// ---- events at the item ----

HRESULT CDebuggerObject::GetEventsAtItem(std::vector<ULONG>& out) {
  // The result is a list of event handles that GetBreaksAtItem and LineEvents both filter further.
  // S_OK promises at least one handle; S_FALSE stands for no match as well as for an item without
  // data.
  out.clear();
  if (!IsOverload() && !DataOk) return S_FALSE;
  std::string path = GetShortPath(SourceFile);
  LONG line = SourceLineNumber, kind = Attribute;
  // A named item is compared as a source line, at the place held in the source window members.
  // SetBreakAtItem sets the break of a named item at that same place, so a break set there is
  // found again.
  if (kind == KindVariable || kind == KindFunction || kind == KindLabel) {
    kind = KindLine;
    path = GetShortPath(SourceWindowFile);
    line = SourceWindowLine;
  }
  Obj events = GetEventCommand();
  if (!events) return E_FAIL;
  IDispatch* ev = events.get();
  std::vector<ULONG> all;
  if (!AskList(ev, "GetEventItems", all)) return S_FALSE;
  for (ULONG e : all) {
    const bool breakOrPoint =
        Call(ev, "IsSoftBreak", {Handle(e)}) == S_OK || Call(ev, "IsRSoftBreak", {Handle(e)}) == S_OK ||
        Call(ev, "IsHardBreak", {Handle(e)}) == S_OK || Call(ev, "IsEventPoint", {Handle(e)}) == S_OK;
    // Other events count only while they are in no group, and only by
    // source position.
    if (!breakOrPoint && Call(ev, "IsUngroupedEvent", {Handle(e)}) != S_OK) continue;
    bool ok = false;
    const LONG condition = EventShort(ev, "GetEventAddressCondition", e, &ok);
    // Condition 1 is compared as a single position and condition 5 as a range. Events with another
    // condition, or one that cannot be read, are passed over.
    if (!ok || (condition != 1 && condition != 5)) continue;
    const LONG type = EventShort(ev, "GetEventAddressType", e, &ok);
    if (!ok || type == 0 || type == 1) continue;
    // An event placed by source line is compared by line alone when the item is a line. If that
    // comparison fails, it is not tried again by address.
    if (type == 2 && kind == KindLine) {
      std::string file, full;
      if (!AskText(ev, "GetEventSourceFile", {Handle(e)}, file)) continue;
      // The event's file name is resolved to a full path and then shortened in the same way as the
      // item's, so both sides have one form before they are compared without regard to case.
      GetSourceFilePathName(file, full);
      if (!zw::EqualNoCase(GetShortPath(full), path)) continue;
      LONG start = 0, end = 0;
      if (Call(ev, "GetEventSourceLines", {Handle(e), zo::ByRef(&start), zo::ByRef(&end)}) != S_OK) continue;
      start = GetRealLine(path, start);
      end = GetRealLine(path, end);
      if (condition == 1 ? start == line : start <= line && end >= EndSourceLineNumber) out.push_back(e);
    } else if (breakOrPoint) {
      LONG start = 0, end = 0;
      if (Call(ev, "GetEventAddressRange", {Handle(e), zo::ByRef(&start), zo::ByRef(&end)}) != S_OK) continue;
      // SetBreakAtItem sends the address through ApplyIsaMode, so the bit is taken off again
      // before the comparison with the plain Address.
      start = ClearIsaBit(start);
      // Addresses are held in signed LONGs, so the range test casts them to unsigned. Otherwise
      // 0x80000010 would be negative and sort below 0x7FFFFFF0.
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
  Obj events = GetEventCommand();
  if (!events) return E_FAIL;
  IDispatch* ev = events.get();
  // Kind 0 picks soft breaks, 1 hard ones, 3 those of IsRSoftBreak, and 2 event points whose
  // trigger is 0. Kind -1 takes all of these and also items of kind 8. The tests form one chain,
  // so an event is classed by the first that fits.
  for (ULONG e : at) {
    bool typed = false;
    if (Call(ev, "IsSoftBreak", {Handle(e)}) == S_OK) {
      if (kind == 0 || kind == -1) out.push_back(e);
    } else if (Call(ev, "IsHardBreak", {Handle(e)}) == S_OK) {
      if (kind == 1 || kind == -1) out.push_back(e);
    } else if (Call(ev, "IsRSoftBreak", {Handle(e)}) == S_OK) {
      if (kind == 3 || kind == -1) out.push_back(e);
    } else if (kind == -1 && AskLong(ev, "GetItemKind", {Handle(e)}, 0, &typed) == 8 && typed) {
      out.push_back(e);
    } else if ((kind == 2 || kind == -1) && Call(ev, "IsEventPoint", {Handle(e)}) == S_OK) {
      bool ok = false;
      // Trigger 0 is the code that kEventActions gives to "Break"; event points with another
      // trigger are left to LineEvents.
      if (EventShort(ev, "GetEventTrigger", e, &ok) == 0 && ok) out.push_back(e);
    }
  }
  return out.empty() ? S_FALSE : S_OK;
}

HRESULT CDebuggerObject::LineEvents(std::vector<ULONG>& out) {
  std::vector<ULONG> at;
  out.clear();
  if (GetEventsAtItem(at) != S_OK) return S_FALSE;
  Obj events = GetEventCommand();
  if (!events) return E_FAIL;
  // Only the three break types are taken out, so an event point with trigger 0 is in this list and
  // in that of GetBreaksAtItem for kind -1.
  for (ULONG e : at)
    if (Call(events.get(), "IsSoftBreak", {Handle(e)}) != S_OK &&
        Call(events.get(), "IsRSoftBreak", {Handle(e)}) != S_OK &&
        Call(events.get(), "IsHardBreak", {Handle(e)}) != S_OK)
      out.push_back(e);
  return out.empty() ? S_FALSE : S_OK;
}

// An event counts as enabled when the event function can set it and it is
// set on the target.
HRESULT CDebuggerObject::AreEventsEnabled(const std::vector<ULONG>& list, SHORT* out) {
  Obj events = GetEventCommand();
  if (!events) return E_FAIL;
  int on = 0, off = 0;
  for (ULONG e : list) {
    const bool enabled = Call(events.get(), "IsOutsideBreakMap", {Handle(e)}) != 0 &&
                         Call(events.get(), "IsItemSet", {Handle(e)}) == S_OK;
    (enabled ? on : off)++;
  }
  // A tie counts as enabled: two events on and two off give 2 <= 2 and so 1. An empty list gives 1
  // as well, which is why the callers leave before this when they find no events.
  if (out) *out = off <= on ? 1 : 0;
  return S_OK;
}

HRESULT CDebuggerObject::RepeatWhileReleased(const std::function<HRESULT()>& request) {
  HRESULT hr = request();
  // Only a lack of event resources leads to another try. Each round asks the user through the
  // dialog, and an answer other than 1 ends the loop with kNoEventResource as the result.
  while (hr == pilothub::kNoEventResource) {
    // The answer starts at 0 in each round, so a dialog that leaves it untouched ends the loop.
    CComVariant answer(LONG{0});
    if (CallService("StopView.Service", "OpenBreakReleaseDialog", DISPATCH_METHOD, {VariantRef(&answer)}) != S_OK ||
        FAILED(VariantChangeType(&answer, &answer, 0, VT_I4)) || answer.lVal != 1)
      break;
    hr = request();
  }
  return hr;
}

HRESULT CDebuggerObject::EnableEvents(const std::vector<ULONG>& list, SHORT state) {
  Obj events = GetEventCommand();
  if (!events) return E_FAIL;
  IDispatch* ev = events.get();
  for (ULONG e : list) {
    LONG enable = state == 0 ? 0 : 1;
    // State -1 toggles each event by its own state and not the list as a whole: with one event on
    // and one off, the two change places. The test is the reverse of the one in AreEventsEnabled,
    // and the two have to stay in step.
    if (state == -1)
      enable = Call(ev, "IsOutsideBreakMap", {Handle(e)}) == 0 || Call(ev, "IsItemSet", {Handle(e)}) != S_OK ? 1 : 0;
    // The result for a single event is not kept, so the loop goes on to the rest and the method
    // answers S_OK.
    RepeatWhileReleased([&] { return Call(ev, "SetEventsEnabled", {Handle(e), Long(enable)}); });
  }
  return S_OK;
}

HRESULT CDebuggerObject::RemoveEvents(const std::vector<ULONG>& list) {
  Obj events = GetEventCommand();
  if (!events) return E_FAIL;
  // The temporary variant owns the array until the call has returned, and then frees it.
  return Call(events.get(), "RemoveEventItems", {ListVariant(list)});
}

namespace {
void ShowBreakMapWarning() { CallService("StopView.Service", "OpenBreakMapWarningDialog", DISPATCH_METHOD, {}); }
}  // namespace

HRESULT CDebuggerObject::EnterItemInStopView() {
  // S_FALSE tells the caller that nothing was entered, either because the item has no data or
  // because there is no debug session.
  if (!DataOk || !IsDebugMode()) return S_FALSE;
  return CallService("StopView.Service", "EntryByPilotAgent", DISPATCH_METHOD, {ItemArg(Self())});
}

HRESULT CDebuggerObject::SetBreakAtItem(SHORT kind) {
  const bool named = Attribute == KindVariable || Attribute == KindFunction || Attribute == KindLabel;
  // Variables and labels without a source window place leave here, before the Shift and Ctrl keys
  // are looked at. A function without one gets as far as the later test on the same member.
  if ((Attribute == KindVariable || Attribute == KindLabel) && IsDebugMode() && SourceWindowFile.empty())
    return EnterItemInStopView();
  Obj events = GetEventCommand();
  if (!events) return E_FAIL;
  IDispatch* ev = events.get();
  // Only an open kind is settled by the keys, and only with a connected target: Shift and Ctrl
  // give 1, Shift alone gives 3 while the target runs and 0 otherwise, and Ctrl alone gives 2
  // unless IsTargetItem4096 holds. With no key the kind stays -1 and is passed on like that.
  if (kind == -1 && IsTargetConnected()) {
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0, ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (shift && ctrl)
      kind = 1;
    else if (shift)
      kind = IsTargetRunning() ? 3 : 0;
    else if (ctrl && !IsTargetItem4096())
      kind = 2;
    if (kind != -1 && Call(ev, "IsKindUnusable", {Long(kind)}) != S_OK) return kKindRefused;
  }
  // The request is built first and run later, because RepeatWhileReleased may have to send it more
  // than once.
  std::function<HRESULT()> request;
  if (named) {
    if (SourceWindowFile.empty()) return EnterItemInStopView();
    request = [&] {
      return Call(ev, "AddEventAtLine",
                  {Text(SourceWindowFile), Long(SourceWindowLine), Long(kind), Short(SlipLineNumber)});
    };
  } else if (Attribute == KindLine) {
    if (!IsMultiItem())
      request = [&] {
        return Call(ev, "AddEventAtLine",
                    {Text(SourceFile), Long(SourceLineNumber), Long(kind), Short(SlipLineNumber)});
      };
    else
      request = [&] {
        // A request over several lines does not carry the kind. The first Short is the action
        // code, as in SetEventActionAtItem, and 0 is "Break".
        return Call(
            ev, "AddEventAtLines",
            {Text(SourceFile), Long(SourceLineNumber), Long(EndSourceLineNumber), Short(0), Short(SlipLineNumber)});
      };
  } else {
    const LONG a = ApplyIsaMode(Address);
    if (!IsMultiItem())
      request = [&, a] { return Call(ev, "AddBreakAtAddress", {Long(a), Long(kind)}); };
    else
      request = [&, a] { return Call(ev, "AddEventPointAtRange", {Long(a), Long(EndAddress), Short(0)}); };
  }
  const HRESULT hr = RepeatWhileReleased(request);
  // The check follows each attempt, whether or not the break was set, and the warning does not
  // change the result.
  if (Call(ev, "IsBreakMapComplete") == S_OK) ShowBreakMapWarning();
  return hr;
}

HRESULT CDebuggerObject::ToggleBreakAtItem(SHORT kind) {
  if (!IsOverload() && !DataOk) return S_FALSE;
  std::vector<ULONG> list;
  // Only breaks of the given kind are looked for. With kind 1 and a soft break at the item,
  // nothing matches, so a hard break is added and the soft one stays; with -1 any break found is
  // removed.
  if (GetBreaksAtItem(list, kind) == S_OK) return RemoveEvents(list);
  return SetBreakAtItem(kind);
}

HRESULT CDebuggerObject::SetBreakEnableAtItem(SHORT state) {
  if (!IsOverload() && !DataOk) return S_FALSE;
  std::vector<ULONG> list;
  // kNoEvent has to stay distinct from S_FALSE: command 39124 takes it as the sign to go on to the
  // line events.
  if (GetBreaksAtItem(list, -1) != S_OK) return kNoEvent;
  const HRESULT hr = EnableEvents(list, state);
  Obj events = GetEventCommand();
  if (events && Call(events.get(), "IsBreakMapComplete") == S_OK) ShowBreakMapWarning();
  return hr;
}

HRESULT CDebuggerObject::SetLineEventEnable(SHORT state) {
  if (!DataOk || (Attribute != KindAddress && Attribute != KindLine)) return S_FALSE;
  std::vector<ULONG> list;
  if (LineEvents(list) != S_OK) return kNoEvent;
  return EnableEvents(list, state);
}

// An index beyond the line's events answers kNoEvent: there is no such event.
HRESULT CDebuggerObject::HandleLineEvent(SHORT index, SHORT* trigger) {
  if (!DataOk || (Attribute != KindAddress && Attribute != KindLine)) return S_FALSE;
  std::vector<ULONG> list;
  if (LineEvents(list) != S_OK) return kNoEvent;
  Obj events = GetEventCommand();
  if (!events) return E_FAIL;
  // Index -1 means all line events of the item and removes them, even if trigger is given.
  if (index == -1) return RemoveEvents(list);
  // The index counts from 0: with two events, 0 and 1 are accepted, and 2 fails on 2 >= 2.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return kNoEvent;
  const ULONG e = list[static_cast<std::size_t>(index)];
  // A null trigger removes the event, while a pointer only reads its trigger. QueryCommand relies
  // on the reading form, so it has to pass a pointer.
  if (!trigger) return Call(events.get(), "RemoveEventItems", {Handle(e)});
  return Call(events.get(), "GetEventTrigger", {Handle(e), zo::ByRef(trigger)});
}

HRESULT CDebuggerObject::SetEventActionAtItem(SHORT code) {
  if (!DataOk || (Attribute != KindAddress && Attribute != KindLine)) return S_FALSE;
  if (NeedsTriggerDialog(code)) {
    // The dialog starts from the command's own code and may replace it. If the call fails or the
    // answer does not convert, the original code is used; -1 ends the command without an event.
    CComVariant chosen(code);
    if (SUCCEEDED(CallService("TriggerView.Service", "OpenTriggerSetDialog", DISPATCH_METHOD, {VariantRef(&chosen)})) &&
        SUCCEEDED(VariantChangeType(&chosen, &chosen, 0, VT_I2)))
      code = chosen.iVal;
    if (code == -1) return S_FALSE;
  }
  Obj events = GetEventCommand();
  if (!events) return E_FAIL;
  IDispatch* ev = events.get();
  const bool range = IsMultiItem();
  std::function<HRESULT()> request;
  if (Attribute == KindLine) {
    // A single line is sent as a range that starts and ends on the same line, so one request
    // serves both cases.
    const LONG end = range ? EndSourceLineNumber : SourceLineNumber;
    request = [&, end] {
      return Call(ev, "AddEventAtLines",
                  {Text(SourceFile), Long(SourceLineNumber), Long(end), Short(code), Short(SlipLineNumber)});
    };
  } else {
    const LONG a = ApplyIsaMode(Address);
    const LONG end = range ? EndAddress : a;
    // a and end are copied into the request because they are gone by the time it runs.
    request = [&, a, end] { return Call(ev, "AddEventPointAtRange", {Long(a), Long(end), Short(code)}); };
  }
  return RepeatWhileReleased(request);
}

int CDebuggerObject::IsEventActionAvailable(LONG id) {
  const EventAction* action = ActionOf(id);
  if (!action) return 0;
  Obj manager = GetDebuggerManager();
  // 39147 needs more than a matching trigger name: the target's AddressCompare setting has to be
  // at least 3, and without a debugger manager the command is not available.
  if (id == 39147 &&
      (!manager || AskLong(manager.get(), "GetConfigInt", {Text("Event"), Text("AddressCompare"), Long(0)}, 0) < 3))
    return 0;
  Obj events = GetEventCommand();
  std::vector<std::string> names;
  if (!events || !AskTexts(events.get(), "GetTriggerNameList", names)) return 0;
  for (const std::string& name : names) {
    // -2 is the default handed to GetConfigInt, so getting it back means that the target has no
    // setting for this trigger name, and the name is passed over. Without a manager this happens
    // for each name, and the result is 0.
    if (!manager || AskLong(manager.get(), "GetConfigInt", {Text("DefaultTrigger"), Text(name), Long(-2)}, -2) == -2)
      continue;
    const std::string n = Lower(name);
    const bool word = n.find(action->word) != std::string::npos;
    // The "tag" test keeps "Tag Timer on" from counting as the plain timer action, since it also
    // holds "timer" and "on". It is matched by its full name under rule 0.
    if (action->rule == 1 && n.find("timer") != std::string::npos && word && n.find("tag") == std::string::npos)
      return 1;
    if (action->rule == 2 && n.find("ext") != std::string::npos && word) return 1;
    if (action->rule == 0 && zw::EqualNoCase(name, action->name)) return 1;
  }
  return 0;
}

int CDebuggerObject::IsEventSensitive() {
  // During a debug session the event function decides, with 1 if it gives no value. Outside one
  // the stored profile decides, with 0 as the default.
  if (IsDebugMode()) {
    Obj events = GetEventCommand();
    return events ? AskLong(events.get(), "GetSensitive", {}, 1) : 0;
  }
  Obj manager = GetDebuggerManager();
  if (!manager) return 0;
  return AskLong(manager.get(), "GetProfileInt", {Text(""), Text("Event"), Text("Sensitive"), Long(0)}, 0);
}

// ---- members ----

HRESULT CDebuggerObject::GetBreakSet(VARIANT* var) {
  std::vector<ULONG> list;
  // The variant is cleared before the search, so a caller that gets no events is not left with an
  // old list.
  if (var) VariantClear(var);
  const HRESULT hr = GetBreaksAtItem(list, -1);
  if (hr != S_OK) return hr;
  return MakeDWordArrayVariant(list, var) == 0 ? S_OK : S_FALSE;
}

HRESULT CDebuggerObject::GetBreakEnable(SHORT* sEnable) {
  if (!IsOverload() && !DataOk) return S_FALSE;
  std::vector<ULONG> list;
  if (GetBreaksAtItem(list, -1) != S_OK) return kNoEvent;
  return AreEventsEnabled(list, sEnable);
}

HRESULT CDebuggerObject::GetLineEvent(VARIANT* var, SHORT) {
  std::vector<ULONG> list;
  if (var) VariantClear(var);
  const HRESULT hr = LineEvents(list);
  if (hr != S_OK) return hr;
  return MakeDWordArrayVariant(list, var) == 0 ? S_OK : S_FALSE;
}

HRESULT CDebuggerObject::GetLineEventEnable(SHORT* sEnable) {
  if (!DataOk) return S_FALSE;
  std::vector<ULONG> list;
  if (LineEvents(list) != S_OK) return kNoEvent;
  return AreEventsEnabled(list, sEnable);
}

// ---- the dispatch of the context commands ----

// The kind rule of a command: whether the item may have it at all.
bool CDebuggerObject::Qualifies(LONG id) {
  const LONG a = Attribute;
  const bool placed = a == KindAddress || a == KindLine || a == KindLabel;
  const bool plainFunction = a == KindFunction && RomableFunction == 0;
  // The four ids listed need an item that spans a range; the other event actions need an address,
  // a line or a label.
  if (ActionOf(id)) return In(id, {39147, 39148, 39149, 39150}) ? IsMultiItem() : placed;
  if (id >= 39114 && id <= 39126) return placed;
  if (In(id, {39134, 39135})) return RegisterData || a == KindVariable || a == KindLabel;
  if (id == 39136) return plainFunction || IsMultiItem();
  if (id == 39151) return IsMultiItem();
  if (In(id, {39137, 39138, 39139})) return a != KindFunction || plainFunction;
  if (id == 39153) return a == KindLine || a == KindAddress;
  if (id == 39154) return a == KindVariable || a == KindLabel;
  if (id == 39155) return plainFunction;
  if (In(id, {39140, 39141, 39566})) return a != KindVariable && (a != KindFunction || plainFunction);
  if (id == 39146) return a == KindFunction || a == KindLabel;
  if (id == 39167) return a == KindVariable || a == KindAddress || a == KindLabel;
  // An id without a rule above qualifies, so a new command with limits on the item kind needs its
  // own line here.
  return true;
}

bool CDebuggerObject::FinalTest(LONG id) {
  std::vector<ULONG> list;
  // An address of -1 means that the item has none; an overloaded item counts as placed all the
  // same.
  const bool placed = IsOverload() || Address != -1;
  switch (id) {
    case 39101:
      return GetSourceLineAddress() != -1;
    case 39102:
      return IsDebugMode() && GetSourceLineAddress() != -1;
    case 39125:
    case 39126:
      return LineEvents(list) == S_OK;
    case 39128:
    case 39131:
    case 39132:
    case 39133:
      return GetBreaksAtItem(list, -1) == S_OK;
    // These commands set a new break, so they need an item without one. The group above works on
    // existing breaks and needs the opposite.
    case 39129:
    case 39130:
    case 39169:
      return GetBreaksAtItem(list, -1) != S_OK;
    case 39156:
      return GetBreaksAtItem(list, -1) != S_OK && CanEnterItem(39156) == 0;
    case 39162:
    case 39163:
    case 39168:
      return IsDebugMode();
    case 39134:
    case 39135: {
      if (Attribute != KindLabel) return true;
      Obj section = NewOmf("OmfSection");
      const HRESULT hr = section ? Call(section.get(), "AttachByAddress", {Long(Address)}) : E_FAIL;
      if (FAILED(hr)) return false;
      // With a label, a failed attach gives false. If the attach answers S_OK, the section must
      // not be a program section; another successful answer such as S_FALSE gives true without
      // that question.
      return hr != S_OK || Call(section.get(), "IsProgram") != S_OK;
    }
    case 39136:
    case 39151:
      return CanEnterItem(id) == 0;
    case 39137:
      return CanEnterItem(id) == 0 && placed;
    case 39154:
      return Address != -1;
    case 39155:
    case 39141:
      return placed;
    case 39138:
      return placed || RegisterData;
    case 39139:
      return CanOpenCoverageAtItem() == 0;
    case 39143:
    case 39144:
      return Attribute != KindAddress || (!SourceFile.empty() && SourceLineNumber != 0);
    case 39145: {
      if (!IsTargetConnected()) return false;
      const std::string path = !SourceWindowFile.empty() ? SourceWindowFile : SourceFile;
      if (path.empty()) return false;
      Obj source = CreateSourceObject();
      if (!source) return false;
      bool attached = Call(source.get(), "AttachByName", {Text(path)}) == S_OK;
      // The second try uses the bare file name, and only if the file of the source window counts
      // as a source file.
      if (!attached && QueryIsSourceFile(SourceWindowFile))
        attached = Call(source.get(), "AttachByName", {Text(StripDirectory(SourceWindowFile))}) == S_OK;
      if (!attached) return false;
      // Not for an assembler source: the source object's language 2, 5 or 6.
      const LONG language = AskLong(source.get(), "GetLanguage", {}, -1);
      return language != 2 && language != 5 && language != 6;
    }
    case 39167: {
      if (CanEnterItem(id) != 0) return false;
      if (Attribute != KindAddress) return true;
      Obj section = NewOmf("OmfSection");
      return section && Call(section.get(), "AttachByAddress", {Long(Address)}) == S_OK &&
             Call(section.get(), "IsOther") == S_OK;
    }
    default:
      // 39114 to 39124 need at least one line event or break at the item. 39125 and 39126 have
      // their own case above and need a line event.
      if (id >= 39114 && id <= 39124) return LineEvents(list) == S_OK || GetBreaksAtItem(list, -1) == S_OK;
      return true;
  }
}

HRESULT CDebuggerObject::RunCommand(LONG id) {
  // The action ids lie scattered among the others, so the table is asked before the switch.
  // Nothing is tested again here: ExecCommand has already put the id through QueryCommand.
  if (const EventAction* action = ActionOf(id)) return SetEventActionAtItem(action->code);
  switch (id) {
    case 39101:
      return RunHereCommand();
    case 39102:
      return MoveHereCommand();
    case 39114:
    case 39115:
      return HandleLineEvent(-1, nullptr);
    case 39124: {
      const HRESULT hr = SetBreakEnableAtItem(-1);
      // Breaks are toggled first. Only kNoEvent leads on to the line events; another failure is
      // returned as it is.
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
    case 39134:
      return AddItemToWatch();
    case 39135:
      return OpenEvaluationWindow();
    case 39136:
    case 39151:
      return EnterItemInTimingView();
    case 39137:
    case 39153:
    case 39154:
    case 39155:
      return EnterItemInTriggerView();
    case 39138:
      return ShowItemInDumpView();
    case 39139:
      return OpenCoverageAtItem();
    case 39140:
      return OpenSourceAtItem(3);
    case 39141:
      return OpenDisassemblyAtItem();
    case 39142:
      return OpenSourceAtItem(0);
    case 39143:
      return OpenSourceAtItem(1);
    case 39144:
      return OpenSourceAtItem(4);
    case 39145:
      return OpenSourceAtItem(2);
    case 39566:
      return OpenSourceAtItem(6);
    case 39146:
      return BrowseAtItem();
    case 39156:
      return SetBreakAtItem(-1);
    case 39162:
      return ToggleBreakAtItem(1);
    case 39163:
      return ToggleBreakAtItem(0);
    case 39168:
      return ToggleBreakAtItem(3);
    case 39167:
      return EnterItemInHistView();
    case 39169:
      return SetBreakAtItem(3);
    default:
      // The id holds the index of the line event: 39118 gives 39118 - 39116 = 2, the third event.
      // The null trigger makes this a removal.
      if (id >= 39116 && id <= 39123) return HandleLineEvent(static_cast<SHORT>(id - 39116), nullptr);
      return S_FALSE;
  }
}

namespace {

// GetCommandOwner: the owner ProgID of a command ("" when its tests fail
// or it has none) and whether it is available.
bool CommandOwner(CDebuggerObject& item, LONG id, std::string& progId) {
  progId.clear();
  // progId stays empty when a sensitivity or action test fails, so IsOwnerReady answers 0 for the
  // command as well.
  if (ActionOf(id) && (!item.IsEventActionAvailable(id) || !item.IsEventSensitive())) return false;
  if (IsLineEventCommand(id) && !item.IsEventSensitive()) return false;
  progId = OwnerProgId(id, item.Attribute);
  // An id without an owner counts as available. For the rest the host has to supply the object,
  // which is released again at once because only its presence matters.
  return progId.empty() || static_cast<bool>(HostObject(progId.c_str()));
}

bool OwnerAvailable(CDebuggerObject& item, LONG id) {
  std::string progId;
  return CommandOwner(item, id, progId);
}

// Asks the owner's add-in through the host's main window whether it is
// there (event 0x2700 to the library of the ProgID); the debugger server
// always is.
int IsOwnerReady(CDebuggerObject& item, LONG id) {
  std::string progId;
  CommandOwner(item, id, progId);
  if (progId.empty()) return 0;
  // The library is the part of the ProgID before the dot: "TriggerView.Service" gives
  // "TriggerView".
  const std::string library = progId.substr(0, progId.find('.'));
  if (zw::EqualNoCase(library, "PilotHubLib")) return 1;
  CWnd* main = AfxGetMainWnd();
  if (!main) return 0;
  // The answer starts as false, so an add-in that does not reply counts as not there.
  VARIANT_BOOL answer = VARIANT_FALSE;
  // The notification carries LONG values, so the address of answer travels as a 32-bit token. Both
  // ways out give the token back before answer goes out of scope.
  const std::uint32_t token = zw::TokenFromPointer(&answer);
  const CComVariant second =
      zaddin::VariantArray({CComVariant(static_cast<LONG>(0)), CComVariant(static_cast<LONG>(token))});
  if (second.vt == VT_EMPTY) {
    zw::ReleasePointerToken(token);
    return 0;
  }
  zaddin::SendNamedNotify(main->GetSafeHwnd(), 0x2700, {library}, &second);
  zw::ReleasePointerToken(token);
  return answer == VARIANT_TRUE ? 1 : 0;
}

}  // namespace

HRESULT CDebuggerObject::QueryCommand(LONG nID, LONG* cmduif) {
  // The listed commands skip the tests for a running target. For the rest, a target for which
  // IsConnectedTargetKind2 holds lets six more through.
  if (IsTargetRunning() && !In(nID, {39134, 39139, 39142, 39143, 39144, 39146})) {
    const bool kind2Pass = IsConnectedTargetKind2() && In(nID, {39135, 39138, 39140, 39141, 39145, 39566});
    if (!kind2Pass) {
      // Commands refused while the target runs, and the event commands
      // that the event function does not allow then.
      if (In(nID, {39101, 39102, 39115, 39129, 39136, 39151, 39167, 39135, 39138, 39140, 39141, 39145, 39566}))
        return S_FALSE;
      std::vector<ULONG> list;
      CComVariant argument;
      if (const EventAction* action = ActionOf(nID)) {
        argument = CComVariant(action->code);
      } else if (In(nID, {39127, 39128, 39131, 39132, 39133})) {
        // The breaks found go to the event function as the argument. The result of the search is
        // not tested, so the list may be empty here.
        GetBreaksAtItem(list, -1);
        MakeDWordArrayVariant(list, &argument);
      } else if (In(nID, {39162, 39163, 39168})) {
        // The kinds have to match those that RunCommand toggles for the same ids: 1 for 39162, 0
        // for 39163 and 3 for 39168.
        GetBreaksAtItem(list, nID == 39162 ? 1 : nID == 39163 ? 0 : 3);
        MakeDWordArrayVariant(list, &argument);
      } else if (In(nID, {39114, 39124, 39125, 39126})) {
        LineEvents(list);
        MakeDWordArrayVariant(list, &argument);
      } else if (nID >= 39116 && nID <= 39123) {
        // -1 marks a trigger that was not read; the argument then stays empty, and the event
        // function is asked without one.
        SHORT trigger = -1;
        if (HandleLineEvent(static_cast<SHORT>(nID - 39116), &trigger) == S_OK && trigger != -1)
          argument = CComVariant(trigger);
      } else if (In(nID, {39137, 39153, 39154, 39155})) {
        argument.vt = VT_UI2;
        argument.uiVal = 2;
      }
      if (!CanSetEventsWhileRunning(argument)) return S_FALSE;
    }
  }
  if (IsAutomationRunning()) return S_FALSE;
  // The refusals above leave the caller's flag untouched, so a caller has to set it beforehand, as
  // ExecCommand does. From here on, S_FALSE and S_OK both come with a written flag if one was
  // passed.
  if (cmduif) *cmduif = 0;
  const bool overload = IsOverload();
  // An item without data is still accepted for 39134 and 39138 if it holds a register, and for any
  // command if it is an overload.
  if (!DataOk && !(RegisterData && (nID == 39134 || nID == 39138)) && !overload) return S_FALSE;
  // These commands place an event on execution. If the target has no such event kind, the answer
  // is S_OK with the flag at 0, so the command is known but not available.
  if ((ActionOf(nID) && !In(nID, {39147, 39148, 39149, 39150})) || In(nID, {39153, 39155})) {
    if (CountExecutionEventKinds() == 0) return S_OK;
  }
  if (!IsAssigned(nID)) return S_FALSE;
  if (!Qualifies(nID)) return S_OK;
  if (cmduif) *cmduif = 1;
  // For an overloaded item the owner has to reply to the notification, not just have an object at
  // the host. The flag was already set to 1, so each refusal from here on has to clear it.
  if (overload && !IsOwnerReady(*this, nID)) {
    if (cmduif) *cmduif = 0;
    return S_FALSE;
  }
  if (!OwnerAvailable(*this, nID)) {
    if (cmduif) *cmduif = 0;
    return S_OK;
  }
  // A failed final test clears the flag and keeps S_OK, so callers have to look at both the result
  // and the flag.
  if (!FinalTest(nID) && cmduif) *cmduif = 0;
  return S_OK;
}

HRESULT CDebuggerObject::QueryCommandAddin(LONG nID, LONG* addin) {
  // A null pointer is accepted and nothing is computed for it.
  if (!addin) return S_OK;
  *addin = !IsAssigned(nID) || OwnerAvailable(*this, nID) ? 1 : 0;
  return S_OK;
}

HRESULT CDebuggerObject::ExecCommand(LONG nID) {
  if (!IsOverload() && !DataOk && !RegisterData) return S_FALSE;
  // QueryCommand can return before it writes the flag, so the flag starts at 0. The command runs
  // only on S_OK together with 1, which keeps execution in line with what the query offers.
  LONG flag = 0;
  if (QueryCommand(nID, &flag) != S_OK || flag != 1) return S_FALSE;
  return RunCommand(nID);
}

}  // namespace pilotagent
