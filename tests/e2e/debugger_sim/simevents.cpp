// The driver's script for event points, hardware breaks, connections and
// the trace on the simulator: each is set through the event command object
// as the breakpoint and event windows set it, the program runs to its stop,
// and the transcript tells where it stopped, what the program's variables
// hold and what the run-status panes show.  The trace is read from the
// target object's trace service, frame by frame, as the family's trace
// module reads it (no trace module of the family is built, so the script
// reaches the connected target object through the debugger server).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "com/objbase.h"
#include "mfc/wnd.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "simdriver.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/CTetherTrace.h"
#include "tetherif/TraceFrame.h"
#include "toolkit/statusbar.h"
#include "win/handles.h"
#include "win/module.h"

namespace simdriver {
namespace {

constexpr LONG kGo = 39000, kReset = 39002, kStop = 39003, kStepi = 39005;
constexpr int kTraceService = 9;
constexpr std::uint32_t kExecutionFrame = 0x100C0;  // a frame's status code

// The "Stop_Factor" pane: its text (blanks kept, in brackets) and its tip.
std::string StopFactor() {
  CWnd* main = AfxGetMainWnd();
  CWnd* child = main ? main->GetDlgItem(AFX_IDW_STATUS_BAR) : nullptr;
  auto* bar = child ? dynamic_cast<SECStatusBar*>(CWnd::FromHandlePermanent(child->GetSafeHwnd())) : nullptr;
  if (!bar) return "-";
  const int share = bar->FindShare("Stop_Factor");
  const SECStatusBar::PaneSet* set = bar->GetSet(bar->GetCurrentSet());
  if (share < 0 || !set) return "-";
  const std::size_t at =
      set->panes.size() - static_cast<std::size_t>(bar->GetShareCount()) + static_cast<std::size_t>(share);
  if (at >= set->panes.size()) return "-";
  return "[" + set->panes[at].text + "]|" + set->panes[at].tip;
}

LONG LineOf(const char* name) { return EnvNumber(name); }

// A new event setting of the debugger server, from its defaults.
IDispatch* NewEvent() {
  CLSID clsid{};
  IDispatch* event = nullptr;
  if (FAILED(CLSIDFromProgID("PilotHub.EventInfo", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&event))))
    return nullptr;
  zo::Invoke(event, "SetDefault", DISPATCH_METHOD);
  return event;
}

void Put(IDispatch* event, const char* name, const VARIANT& value) {
  zo::Invoke(event, name, DISPATCH_PROPERTYPUT, {value});
}

// Records an event point with a break as its trigger; answers the result.
HRESULT AddEvent(IDispatch* event, const char* name) {
  Put(event, "Name", CComVariant(name));
  Put(event, "Trigger", CComVariant(SHORT{0}));
  const std::uint32_t token = zw::TokenFromPointer(static_cast<IUnknown*>(event));
  const HRESULT hr = Call("PilotHubLib.EventCommand", "AddEventInfo", {CComVariant(token, VT_UI4)});
  zw::ReleasePointerToken(token);
  event->Release();
  return hr;
}

// A new event point: its address given as by type, compared by condition,
// on the access kind status.
IDispatch* NewEventPoint(SHORT addressType, SHORT condition, const char* status) {
  IDispatch* event = NewEvent();
  if (!event) return nullptr;
  Put(event, "Kind", CComVariant(LONG{2}));
  Put(event, "AddressType", CComVariant(addressType));
  Put(event, "AddressCondition", CComVariant(condition));
  Put(event, "Status", CComVariant(status));
  return event;
}

// A data event point on a variable: its access kind, and a value to
// compare with (none when value is null).
HRESULT AddDataEvent(const char* name, const char* variable, const char* status, const char* value = nullptr) {
  IDispatch* event = NewEventPoint(0, 1, status);
  if (!event) return E_FAIL;
  Put(event, "Symbol", CComVariant(variable));
  if (value) {
    Put(event, "DataS", CComVariant(value));
    Put(event, "DataCondition", CComVariant(SHORT{1}));
  }
  return AddEvent(event, name);
}

// An execution event point at the first address of a line, or over a
// function's code.
HRESULT AddLineEvent(const char* name, LONG line) {
  IDispatch* event = NewEventPoint(2, 1, "Execute");
  if (!event) return E_FAIL;
  Put(event, "SourceFile", CComVariant("main.c"));
  Put(event, "LineS", CComVariant(line));
  return AddEvent(event, name);
}

HRESULT AddFunctionEvent(const char* name, const char* function) {
  IDispatch* event = NewEventPoint(1, 5, "Execute");
  if (!event) return E_FAIL;
  Put(event, "FunctionName", CComVariant(function));
  return AddEvent(event, name);
}

// The handle of the recorded event of that name; 0 when none.
ULONG EventHandle(const char* name) {
  LONG handle = 0;
  if (Call("PilotHubLib.EventCommand", "GetItemByName", {CComVariant(name), zo::ByRef(&handle)}) != S_OK) return 0;
  return static_cast<ULONG>(handle);
}

// A VT_ARRAY|VT_UI4 list of event handles (the caller clears it).
VARIANT HandleList(const std::vector<ULONG>& handles) {
  VARIANT list;
  VariantInit(&list);
  SAFEARRAYBOUND bound{static_cast<ULONG>(handles.size()), 0};
  list.vt = VT_ARRAY | VT_UI4;
  list.parray = SafeArrayCreate(VT_UI4, 1, &bound);
  for (LONG i = 0; i < static_cast<LONG>(handles.size()); ++i)
    SafeArrayPutElement(list.parray, &i, const_cast<ULONG*>(&handles[static_cast<std::size_t>(i)]));
  return list;
}

void RemoveAll() { Call("PilotHubLib.EventCommand", "RemoveAllItems", {}); }

// The connected target object, as the debugger server holds it.
CTetherTrace* TargetTrace() {
  using SessionTargetFn = CTetherObject* (*)();
  auto target = reinterpret_cast<SessionTargetFn>(
      GetProcAddress(GetModuleHandleA("PilotHub.DLL"), "_ZN8pilothub13SessionTargetEv"));
  CTetherObject* object = target ? target() : nullptr;
  return object ? static_cast<CTetherTrace*>(object->GetInterface(kTraceService)) : nullptr;
}

// Trace kind 2 (point code): 0 the executed instructions, 2 those and the
// loads and stores; recording on and the memory cleared.
void TraceOn(const std::string& key, int point) {
  CTetherTrace* trace = TargetTrace();
  if (!trace) {
    Line("%s.trace: none", key.c_str());
    return;
  }
  Line("%s.tracemode: %d %d %d", key.c_str(), trace->SetTraceMode(2, point), trace->EnableTrace(1),
       trace->ClearTrace());
}

struct Frame {
  std::uint32_t address, status, value, pc;
};

// The trace memory read into the target object, oldest frame first.
std::vector<Frame> UploadTrace(const std::string& key) {
  std::vector<Frame> frames;
  CTetherTrace* trace = TargetTrace();
  if (!trace) return frames;
  trace->ReadTrace(1);
  CTetherTraceProgress progress{};
  trace->GetTraceBuffer(&progress);
  Line("%s.progress: %d %d %d %d", key.c_str(), progress.total, progress.remaining, progress.from, progress.to);
  for (int n = progress.from; progress.total > 0 && n <= progress.to; ++n)
    if (auto* f = static_cast<const TraceFrame*>(trace->GetFrameValue(n)))
      frames.push_back({f->v[0], f->v[1], f->v[2], f->v[4]});
  return frames;
}

// A run from here to the next stop, and what the stop shows.
void GoAndLook(const std::string& key) {
  TakeNotes();
  SendCommand(kGo);
  const bool stopped = WaitForStop();
  PumpFor(200);
  const LONG pc = Pc();
  Line("%s.stopped: %d", key.c_str(), stopped ? 1 : 0);
  Line("%s.pc: %s", key.c_str(), Hex(pc).c_str());
  Line("%s.line: %d", key.c_str(), static_cast<int>(LineAt(pc)));
  Line("%s.factor: %s", key.c_str(), StopFactor().c_str());
  LONG status = -1;
  Call("PilotHubLib.ExecutionCommand", "GetCpuStatus", {zo::ByRef(&status)});
  Line("%s.cpustatus: %s", key.c_str(), Hex(status).c_str());
  for (const char* name : {"counter", "seen"}) Line("%s.%s: %s", key.c_str(), name, Evaluate(name).c_str());
}

// Reset, then a break at a line and a run to it, so that a case starts there.
void StartAt(const std::string& key, LONG line) {
  RemoveAll();
  TakeNotes();
  SendCommand(kReset);
  PumpUntil([] { return !Running(); });
  PumpFor(100);
  Line("%s.reset: %s %s", key.c_str(), Hex(Pc()).c_str(), TakeNotes().c_str());
  AddBreak(key, line);
  GoAndLook(key);
  RemoveAll();
}

void StepiAndLook(const std::string& key) {
  TakeNotes();
  SendCommand(kStepi);
  WaitForStop();
  PumpFor(100);
  Line("%s.pc: %s", key.c_str(), Hex(Pc()).c_str());
  Line("%s.factor: %s", key.c_str(), StopFactor().c_str());
}

// A store to counter after the loop's first call: the stop, and the last
// load or store the trace holds, with its instruction's length.
void StoreCase() {
  TraceOn("store", 2);
  Line("store.add: %s", Hex(AddDataEvent("store", "counter", "Write")).c_str());
  GoAndLook("store");
  Frame last{};
  bool found = false;
  for (const Frame& f : UploadTrace("store"))
    if (f.status != kExecutionFrame) last = f, found = true;
  if (found) {
    SHORT length = 0;
    Call("PilotHubLib.MemoryCommand", "GetInstructionLength",
         {CComVariant(LONG{0}), CodeBytes(static_cast<LONG>(last.pc)), zo::ByRef(&length)});
    Line("store.access: %s %s %s %s %d", Hex(static_cast<LONG>(last.status)).c_str(),
         Hex(static_cast<LONG>(last.address)).c_str(), Hex(static_cast<LONG>(last.value)).c_str(),
         Hex(static_cast<LONG>(last.pc)).c_str(), static_cast<int>(length));
  }
  RemoveAll();
}

// The sequence first then second, with restart as its clear (or without
// one), from the program's start.
void SequenceCase(const std::string& key, bool withClear) {
  StartAt(key + ".start", LineOf("ZELT_E2E_MAINLINE"));
  std::vector<ULONG> steps, clears;
  Line("%s.add: %s %s %s", key.c_str(), Hex(AddLineEvent("first", LineOf("ZELT_E2E_FIRSTLINE"))).c_str(),
       Hex(AddLineEvent("second", LineOf("ZELT_E2E_SECONDLINE"))).c_str(),
       Hex(AddLineEvent("restart", LineOf("ZELT_E2E_RESTARTLINE"))).c_str());
  steps = {EventHandle("first"), EventHandle("second")};
  if (withClear)
    clears = {EventHandle("restart")};
  else
    Call("PilotHubLib.EventCommand", "RemoveEventItems", {CComVariant(EventHandle("restart"), VT_UI4)});
  VARIANT stepList = HandleList(steps), clearList = HandleList(clears);
  Line("%s.sequence: %s", key.c_str(),
       Hex(Call("PilotHubLib.EventCommand", "CreateSequenceWithClear",
                {stepList, CComVariant(SHORT{0}), clearList, CComVariant("steps")}))
           .c_str());
  VariantClear(&stepList);
  VariantClear(&clearList);
  GoAndLook(key);
  RemoveAll();
}

// A store to seen AND an instruction of second, from the program's start.
void AndCase() {
  StartAt("and.start", LineOf("ZELT_E2E_MAINLINE"));
  Line("and.add: %s %s", Hex(AddDataEvent("seenw", "seen", "Write")).c_str(),
       Hex(AddFunctionEvent("insecond", "second")).c_str());
  VARIANT members = HandleList({EventHandle("seenw"), EventHandle("insecond")});
  Line("and.connect: %s", Hex(Call("PilotHubLib.EventCommand", "CreateEventConnection",
                                   {members, CComVariant(SHORT{0}), CComVariant(SHORT{0}), CComVariant("both")}))
                              .c_str());
  VariantClear(&members);
  GoAndLook("and");
  RemoveAll();
}

// Ten instructions stepped from a break in add, with the execution trace
// on: the PCs each step left, and the trace's frames.
void TraceCase() {
  StartAt("trace.start", LineOf("ZELT_E2E_SUMLINE"));
  TraceOn("trace", 0);
  std::string pcs = Hex(Pc());
  for (int i = 0; i < 9; ++i) {
    SendCommand(kStepi);
    WaitForStop();
    pcs += " " + Hex(Pc());
  }
  SendCommand(kStepi);
  WaitForStop();
  PumpFor(100);
  Line("trace.pcs: %s", pcs.c_str());
  std::string frames;
  for (const Frame& f : UploadTrace("trace"))
    frames += (frames.empty() ? "" : " ") + (f.status == kExecutionFrame ? Hex(static_cast<LONG>(f.address)) : "data");
  Line("trace.frames: %s", frames.c_str());
}

// Full break on: a run stops when the trace memory fills.
void TraceFullCase() {
  CTetherTrace* trace = TargetTrace();
  if (!trace) return;
  TraceOn("full", 0);
  Line("full.fullbreak: %d", trace->SetTraceFullBreak(nullptr, 1, 0));
  GoAndLook("full");
  const std::vector<Frame> frames = UploadTrace("full");
  Line("full.frames: %d", static_cast<int>(frames.size()));
  Line("full.size: %d", trace->GetTraceValue(0));
  trace->SetTraceFullBreak(nullptr, 0, 0);
  trace->EnableTrace(0);
}

}  // namespace

void RunEventRoad() {
  StepConnect("connect");
  // A software break, a step, a hardware break.
  StartAt("soft", LineOf("ZELT_E2E_MAINLINE"));
  StepiAndLook("stepi");
  const HRESULT hard = Call(
      "PilotHubLib.EventCommand", "AddBreakAtLine",
      {CComVariant("main.c"), CComVariant(LineOf("ZELT_E2E_FIRSTLINE")), CComVariant(LONG{1}), CComVariant(SHORT{1})});
  Line("hard.add: %s", Hex(hard).c_str());
  GoAndLook("hard");
  RemoveAll();
  // An execution event point, then a run to an address.
  Line("exec.add: %s", Hex(AddLineEvent("atrestart", LineOf("ZELT_E2E_RESTARTLINE"))).c_str());
  GoAndLook("exec");
  RemoveAll();
  LONG sum = -1;
  Call("SymStore.Omf", "GetSymbolAddress", {CComVariant("_add"), zo::ByRef(&sum)});
  TakeNotes();
  Line("goto.run: %s", Hex(Call("PilotHubLib.ExecutionCommand", "GoToAddress", {CComVariant(sum)})).c_str());
  WaitForStop();
  PumpFor(200);
  Line("goto.pc: %s %s", Hex(Pc()).c_str(), Hex(sum).c_str());
  Line("goto.factor: %s", StopFactor().c_str());
  // Loads and stores of counter in the loop.
  StartAt("loop", LineOf("ZELT_E2E_LOOPLINE"));
  StoreCase();
  Line("read.add: %s", Hex(AddDataEvent("read3", "counter", "Read", "3")).c_str());
  GoAndLook("read");
  RemoveAll();
  // A stop asked for while the program spins.
  TakeNotes();
  SendCommand(kGo);
  PumpUntil(Running);
  SendCommand(kStop);
  PumpUntil([] { return !Running(); });
  PumpFor(200);
  Line("user.factor: %s", StopFactor().c_str());
  SequenceCase("sequence", true);
  SequenceCase("noclear", false);
  AndCase();
  Line("breakmap: %s", Hex(Call("PilotHubLib.EventCommand", "HasNoBreakMap", {})).c_str());
  TraceCase();
  TraceFullCase();
  StepLeave("leave", false);
}

}  // namespace simdriver
