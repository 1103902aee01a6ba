// The driver's "agent" script: a real debug item of PilotAgent, filled
// with a line and a word of the road's source on the simulator, asked for
// the breaks at it before and after the road's break there, and handed to
// the watch window by its context command; then a line item's break and
// memory-window commands.
#include <cstdlib>
#include <string>

#include "oleaut/byref.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "simdriver.h"

namespace simdriver {

IDispatch* HostObject(const char* name);

namespace {

std::string AgentSource() { return std::getenv("ZELT_E2E_SOURCE") ? std::getenv("ZELT_E2E_SOURCE") : ""; }

LONG ItemNumber(IDispatch* item, const char* property) {
  CComVariant answer;
  if (FAILED(zo::Invoke(item, property, DISPATCH_PROPERTYGET, {}, &answer)) ||
      FAILED(VariantChangeType(&answer, &answer, 0, VT_I4)))
    return -999;
  return answer.lVal;
}

std::string ItemText(IDispatch* item, const char* property) {
  CComVariant answer;
  if (FAILED(zo::Invoke(item, property, DISPATCH_PROPERTYGET, {}, &answer)) || answer.vt != VT_BSTR) return "-";
  return zo::AnsiFromBstr(answer.bstrVal);
}

// The item's fields a test compares, under key.
void ItemLines(const std::string& key, IDispatch* item) {
  Line("%s.attribute: %ld", key.c_str(), static_cast<long>(ItemNumber(item, "Attribute")));
  Line("%s.address: %s", key.c_str(), Hex(ItemNumber(item, "Address")).c_str());
  Line("%s.endaddress: %s", key.c_str(), Hex(ItemNumber(item, "EndAddress")).c_str());
  Line("%s.size: %ld", key.c_str(), static_cast<long>(ItemNumber(item, "Size")));
  Line("%s.dataok: %ld", key.c_str(), static_cast<long>(ItemNumber(item, "DataOk")));
  Line("%s.sourcefile: %s", key.c_str(), ItemText(item, "SourceFile").c_str());
  Line("%s.string: %s", key.c_str(), ItemText(item, "String").c_str());
}

// GetBreakSet's answer and the number of events it lists.
void BreakSetLine(const std::string& key, IDispatch* item) {
  VARIANT list;
  VariantInit(&list);
  VARIANT ref;
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &list;
  const HRESULT hr = zo::Invoke(item, "GetBreakSet", DISPATCH_METHOD, {ref});
  LONG count = 0;
  if (list.vt == (VT_ARRAY | VT_UI4)) {
    LONG low = 0, high = -1;
    SafeArrayGetLBound(list.parray, 1, &low);
    SafeArrayGetUBound(list.parray, 1, &high);
    count = high - low + 1;
  }
  VariantClear(&list);
  Line("%s.breakset: %s %ld", key.c_str(), Hex(hr).c_str(), static_cast<long>(count));
  SHORT enabled = -1;
  const HRESULT state = zo::Invoke(item, "GetBreakEnable", DISPATCH_METHOD, {zo::ByRef(&enabled)});
  Line("%s.breakenable: %s %d", key.c_str(), Hex(state).c_str(), enabled);
}

LONG CommandState(IDispatch* item, LONG id) {
  LONG state = -1;
  const HRESULT hr = zo::Invoke(item, "QueryCommand", DISPATCH_METHOD, {CComVariant(id), zo::ByRef(&state)});
  return hr == S_OK ? state : -static_cast<LONG>(hr & 0xFF) - 10;
}

// The context commands of a line item filled as the source window fills
// it (the line under the cursor, no word): a software break set by its
// command, then the memory window opened at the line.
void RunAgentCommands(const std::string& source, LONG line) {
  IDispatch* item = HostObject("PilotAgent.DebuggerObject");
  if (!item) return;
  const HRESULT set = zo::Invoke(item, "SetSourceWindowData", DISPATCH_METHOD,
                                 {CComVariant(source.c_str()), CComVariant(line), CComVariant(""),
                                  CComVariant(SHORT{0}), CComVariant(VARIANT_FALSE, VT_BOOL), CComVariant(LONG{3})});
  Line("agent.cmd.fill: %s", Hex(set).c_str());
  Line("agent.cmd.address: %s", Hex(ItemNumber(item, "Address")).c_str());
  Line("agent.cmd.before: %ld %ld", static_cast<long>(CommandState(item, 39129)),
       static_cast<long>(CommandState(item, 39132)));
  const HRESULT soft = zo::Invoke(item, "ExecCommand", DISPATCH_METHOD, {CComVariant(LONG{39129})});
  Line("agent.cmd.softbreak: %s", Hex(soft).c_str());
  Line("agent.cmd.after: %ld %ld", static_cast<long>(CommandState(item, 39129)),
       static_cast<long>(CommandState(item, 39132)));
  BreakSetLine("agent.cmd", item);
  Line("agent.cmd.memorystate: %ld", static_cast<long>(CommandState(item, 39138)));
  const HRESULT memory = zo::Invoke(item, "ExecCommand", DISPATCH_METHOD, {CComVariant(LONG{39138})});
  PumpFor(200);
  Line("agent.cmd.memory: %s", Hex(memory).c_str());
  CComVariant text;
  Call("DumpView.Memory", "Address", {CComVariant(LONG{0})}, &text, DISPATCH_PROPERTYGET);
  Line("agent.cmd.memory.address: %s", text.vt == VT_BSTR ? zo::AnsiFromBstr(text.bstrVal).c_str() : "-");
  item->Release();
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
}

}  // namespace

void RunAgentItem() {
  StepConnect("connect");
  const LONG line = EnvNumber("ZELT_E2E_LINE");
  const std::string source = AgentSource();
  IDispatch* item = HostObject("PilotAgent.DebuggerObject");
  Line("agent.item: %d", item ? 1 : 0);
  if (!item) {
    StepLeave("leave", false);
    return;
  }
  const HRESULT filled = zo::Invoke(item, "SetLineData", DISPATCH_METHOD,
                                    {CComVariant(source.c_str()), CComVariant(line), CComVariant(LONG{3})});
  Line("agent.fill: %s", Hex(filled).c_str());
  ItemLines("agent.line", item);
  BreakSetLine("agent.before", item);

  AddBreak("break", line);
  GoToBreak("break1");
  BreakSetLine("agent.after", item);

  // The word under the cursor in the source window at the stop: the
  // evaluator calls it a variable; the context command adds it to the
  // watch window.
  IDispatch* word = HostObject("PilotAgent.DebuggerObject");
  if (word) {
    const HRESULT set = zo::Invoke(word, "SetSourceWindowData", DISPATCH_METHOD,
                                   {CComVariant(source.c_str()), CComVariant(line), CComVariant("counter"),
                                    CComVariant(SHORT{1}), CComVariant(VARIANT_FALSE, VT_BOOL), CComVariant(LONG{3})});
    Line("agent.word.fill: %s", Hex(set).c_str());
    ItemLines("agent.word", word);
    LONG state = -1;
    zo::Invoke(word, "QueryCommand", DISPATCH_METHOD, {CComVariant(LONG{39134}), zo::ByRef(&state)});
    Line("agent.word.watchstate: %ld", static_cast<long>(state));
    Call("ExprView.Service", "OpenWindow", {});
    const HRESULT ran = zo::Invoke(word, "ExecCommand", DISPATCH_METHOD, {CComVariant(LONG{39134})});
    Line("agent.word.watch: %s", Hex(ran).c_str());
    PumpFor(200);
    word->Release();
  }
  item->Release();
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  RunAgentCommands(source, line);
  StepLeave("leave", false);
}

}  // namespace simdriver
