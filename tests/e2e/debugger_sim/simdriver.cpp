// The road test's driver add-in: when start-up is done it waits for the
// workspace, then plays a user's debugging session through what the user's
// commands reach (command ids sent to the main frame, the debugger server's
// command objects and the symbol store by name) and writes a transcript to
// ZELT_E2E_DUMP, one "key: value" line per observation.  At the end it
// answers the host's closing questions and closes the main frame.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "simdriver.h"

#include "addin/addin.h"
#include "addin/hostobject.h"
#include "mfc/app.h"
#include "mfc/cmdtarget.h"
#include "mfc/ctlbar.h"
#include "mfc/wnd.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "ui/snapshot.h"
#include "win/clock.h"
#include "win/kernel.h"

namespace simdriver {

constexpr LONG kNotifyStartupDone = 4108;

struct State {
  FILE* dump = nullptr;
  std::vector<std::string> notes;  // notifications since the last Take
  std::vector<std::string> keys;   // key messages pumped, to the focus or elsewhere
  std::size_t notesSeen = 0;       // notifications since the start
  bool started = false;
};

State& S() {
  static State s;
  return s;
}

void Line(const char* format, ...) {
  if (!S().dump) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(S().dump, format, args);
  va_end(args);
  std::fputc('\n', S().dump);
  std::fflush(S().dump);
}

std::string Hex(LONG value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

std::string ValueText(const VARIANT& v) {
  CComVariant copy;
  if (v.vt == VT_EMPTY) return "-";
  if (FAILED(VariantChangeType(&copy, &v, 0, VT_BSTR)) || copy.vt != VT_BSTR) return "?";
  return zo::AnsiFromBstr(copy.bstrVal);
}

// Notifications seen since the last call, space-separated.
bool Noted(const char* id) {
  for (const std::string& n : S().notes)
    if (n.rfind(id, 0) == 0) return true;
  return false;
}

bool StopNoted() { return Noted("0x2011"); }

std::size_t NotesSeen() { return S().notesSeen; }

LONG EnvNumber(const char* name) {
  const char* text = std::getenv(name);
  return text ? static_cast<LONG>(std::strtoul(text, nullptr, 0)) : 0;
}

std::string TakeNotes() {
  std::string text;
  for (const std::string& n : S().notes) text += (text.empty() ? "" : " ") + n;
  S().notes.clear();
  return text;
}

void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR)
        S().keys.push_back(std::string(msg.message == WM_KEYDOWN ? "WM_KEYDOWN" : "WM_CHAR") + "(" +
                           Hex(static_cast<LONG>(msg.wParam)) + (msg.hwnd == GetFocus() ? ")" : ") elsewhere"));
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount() - start < milliseconds);
}

HWND MainWindow() {
  CWnd* main = AfxGetMainWnd();
  return main ? main->GetSafeHwnd() : HWND{};
}

// The state the host's command routing reports for a command, in the
// add-ins' QueryCmdUI bits.
class FlagsCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on = TRUE) override { flags |= on ? 0x01 : 0; }
  void SetCheck(int check) override { flags |= check ? 0x02 : 0x04; }
  void SetRadio(BOOL on) override { flags |= on ? 0x08 : 0x10; }
  void SetText(LPCSTR value) override {
    flags |= 0x20;
    text = value ? value : "";
  }
  LONG flags = 0;
  std::string text;
};

LONG CommandFlags(LONG id, std::string* text = nullptr) {
  CWnd* main = AfxGetMainWnd();
  if (!main) return -1;
  FlagsCmdUI state;
  state.m_nID = static_cast<UINT>(id);
  main->OnCmdMsg(static_cast<UINT>(id), CN_UPDATE_COMMAND_UI, &state, nullptr);
  if (text) *text = state.text;
  return state.flags;
}

void SendCommand(LONG id) { SendMessageA(MainWindow(), WM_COMMAND, static_cast<WPARAM>(id), 0); }

// The object as the host hands it out: a command object's own dual
// interface is its dispatch interface.
IDispatch* HostObject(const char* name) {
  zaddin::IApplication* app = zaddin::State().app;
  IDispatch* object = nullptr;
  if (!app) return nullptr;
  BSTR text = zo::BstrFromAnsi(name);
  if (FAILED(app->get_Object(text, &object))) object = nullptr;
  SysFreeString(text);
  return object;
}

// A member called by name; result (may be NULL) receives its value.
HRESULT Call(const char* object, const char* member, std::initializer_list<VARIANT> args, VARIANT* result, WORD flags) {
  IDispatch* o = HostObject(object);
  if (!o) return E_NOINTERFACE;
  const HRESULT hr = zo::Invoke(o, member, flags, args, result);
  o->Release();
  return hr;
}

LONG Number(const char* object, const char* member, std::initializer_list<VARIANT> args = {}) {
  CComVariant r;
  if (FAILED(Call(object, member, args, &r)) || FAILED(VariantChangeType(&r, &r, 0, VT_I4))) return -1;
  return r.lVal;
}

bool Connected() { return Call("PilotHubLib.Manager", "IsNotConnected", {}) == S_OK; }  // S_OK: a target is there

// The execution server's run state: S_OK while the target runs.
bool Running() { return Call("PilotHubLib.Manager", "IsStopped", {}) == S_OK; }

std::vector<std::string> TabLines(const char* tab) {
  std::vector<std::string> lines;
  LONG count = 0;
  Call("LogPane.Service", "GetLineCount", {CComVariant(tab), zo::ByRef(&count)});
  for (LONG i = 0; i < count; ++i) {
    BSTR text = nullptr;
    Call("LogPane.Service", "GetLineText", {CComVariant(tab), CComVariant(i), zo::ByRef(&text)});
    lines.push_back(zo::AnsiFromBstr(text));
    SysFreeString(text);
  }
  return lines;
}

std::string Key(const std::string& prefix, const char* name) { return prefix + "." + name; }

std::string MapText(const char* member, ULONG entry) {
  BSTR text = nullptr;
  Call("PilotHubLib.MemoryCommand", member, {CComVariant(entry), zo::ByRef(&text)});
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

// The memory command object's map entries, in its order.
std::vector<ULONG> MapEntries() {
  SAFEARRAY* tokens = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_BYREF | VT_UI4;
  list.pparray = &tokens;
  Call("PilotHubLib.MemoryCommand", "GetMappingInfoList", {list});
  std::vector<ULONG> entries;
  if (!tokens) return entries;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(tokens, 1, &lo);
  SafeArrayGetUBound(tokens, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    ULONG entry = 0;
    SafeArrayGetElement(tokens, &i, &entry);
    entries.push_back(entry);
  }
  SafeArrayDestroy(tokens);
  return entries;
}

// The memory map as the memory command object lists it.
void DumpMap(const std::string& key) {
  for (ULONG entry : MapEntries())
    Line("%s: %s %s %s", Key(key, "map").c_str(), MapText("GetMapAreaStart", entry).c_str(),
         MapText("GetMapAreaSize", entry).c_str(), MapText("GetMapAreaAttribute", entry).c_str());
}

// Bytes of target memory as hexadecimal pairs.
std::string MemoryHex(LONG address, LONG count) {
  CComVariant data;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &data;
  const HRESULT hr = Call("PilotHubLib.MemoryCommand", "ReadMemoryArray",
                          {CComVariant(address), CComVariant(count), CComVariant(LONG{0}), ref});
  if (FAILED(hr) || !(data.vt & VT_ARRAY) || !data.parray) return "error " + Hex(hr);
  std::string text;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(data.parray, 1, &lo);
  SafeArrayGetUBound(data.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    BYTE b = 0;
    SafeArrayGetElement(data.parray, &i, &b);
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", b);
    text += pair;
  }
  return text;
}

LONG Pc() {
  LONG pc = -1, bytes = 0;
  Call("PilotHubLib.RegisterCommand", "GetPCRegister", {zo::ByRef(&pc), zo::ByRef(&bytes)});
  return pc;
}

LONG Register(const char* name) {
  LONG value = -1;
  Call("PilotHubLib.RegisterCommand", "GetRegisterValue",
       {CComVariant(LONG{0}), CComVariant(LONG{-1}), CComVariant(name), zo::ByRef(&value)});
  return value;
}

// An expression's value through the symbol store, as text.
std::string Evaluate(const char* text) {
  CComVariant value;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &value;
  const HRESULT hr = Call("SymStore.Evaluate", "GetValue", {CComVariant(text), ref});
  if (FAILED(hr)) return "error " + Hex(hr);
  return ValueText(value);
}

std::string ConfigText(const char* section, const char* key) {
  BSTR text = nullptr;
  Call("PilotHubLib.Manager", "GetConfigString",
       {CComVariant(section), CComVariant(key), CComVariant("<default>"), zo::ByRef(&text)});
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

std::string ProfileText(const char* section, const char* key) {
  BSTR text = nullptr;
  Call("PilotHubLib.Manager", "GetProfileString",
       {CComVariant(""), CComVariant(section), CComVariant(key), CComVariant(""), zo::ByRef(&text)});
  std::string value = zo::AnsiFromBstr(text);
  SysFreeString(text);
  return value;
}

// The module key of the connection ("Proc%lxType%lxOpt%lx") or the family.
std::string ModuleKey() {
  SHORT item1 = 0, word0 = 0, item8 = 0;
  Call("PilotHubLib.Manager", "GetTargetInfoItem1", {zo::ByRef(&item1)});
  Call("PilotHubLib.Manager", "GetTargetInfoWord0", {zo::ByRef(&word0)});
  Call("PilotHubLib.Manager", "GetTargetInfoItem8", {zo::ByRef(&item8)});
  char text[64];
  std::snprintf(text, sizeof text, "Proc%lxType%lxOpt%lx", static_cast<unsigned long>(static_cast<LONG>(item1)),
                static_cast<unsigned long>(static_cast<LONG>(word0)), static_cast<unsigned long>(0));
  return text;
}

void Flags(const std::string& key, LONG id) {
  std::string text;
  const LONG flags = CommandFlags(id, &text);
  Line("%s: %s %s", Key(key, ("cmdui" + std::to_string(id)).c_str()).c_str(), Hex(flags).c_str(), text.c_str());
}

// The main frame's status bar panes, their texts joined by "|".
std::string StatusPanes() {
  CWnd* main = AfxGetMainWnd();
  CWnd* child = main ? main->GetDlgItem(AFX_IDW_STATUS_BAR) : nullptr;
  auto* bar = child ? dynamic_cast<CStatusBar*>(CWnd::FromHandlePermanent(child->GetSafeHwnd())) : nullptr;
  if (!bar) return "-";
  std::string text;
  for (int i = 0; i < bar->GetCount(); ++i) {
    CString pane = bar->GetPaneText(i);
    pane.Trim();
    text += std::string(i ? "|" : "") + static_cast<LPCSTR>(pane);
  }
  return text;
}

void StepConnect(const std::string& key) {
  Line("%s: %s", Key(key, "panesbefore").c_str(), StatusPanes().c_str());
  Flags(key, 39013);
  SendCommand(39013);
  const bool ok = PumpUntil([] { return Connected(); });
  // A load the connection started ends (or fails) on its worker.
  PumpUntil([] { return !Noted("0x2800") || Noted("0x2801") || Noted("0x2802") || Noted("0x2811"); });
  PumpFor(300);
  Line("%s: %d", Key(key, "connected").c_str(), ok ? 1 : 0);
  Line("%s: %s", Key(key, "notes").c_str(), TakeNotes().c_str());
  Flags(key, 39013);
  SHORT word0 = -1;
  Call("PilotHubLib.Manager", "GetTargetInfoWord0", {zo::ByRef(&word0)});
  Line("%s: %d", Key(key, "word0").c_str(), word0);
  const std::string moduleKey = ModuleKey();
  Line("%s: %s", Key(key, "modulekey").c_str(), moduleKey.c_str());
  Line("%s: %s", Key(key, "modules").c_str(), ConfigText("FunctionModule", moduleKey.c_str()).c_str());
  Line("%s: %s", Key(key, "profile.TargetType2").c_str(), ProfileText("Connection", "TargetType2").c_str());
  Line("%s: %s", Key(key, "profile.ConnectType").c_str(), ProfileText("Connection", "ConnectType").c_str());
  for (const std::string& line : TabLines("Debug")) Line("%s: %s", Key(key, "debug").c_str(), line.c_str());
  DumpMap(key);
  Line("%s: %s", Key(key, "pc").c_str(), Hex(Pc()).c_str());
}

void StepCode(const std::string& key) {
  const char* range = std::getenv("ZELT_E2E_CODE");  // "start,count"
  if (!range) return;
  const LONG start = std::strtol(range, nullptr, 0);
  const LONG count = std::strtol(std::strchr(range, ',') + 1, nullptr, 0);
  Line("%s: %s", Key(key, "code").c_str(), MemoryHex(start, count).c_str());
}

// Waits for a stop notification (0x2011) after a run command; a target
// still running after the wait is stopped (39003) so the script goes on.
bool WaitForStop(DWORD limit) {
  const bool stopped = PumpUntil(StopNoted, limit);
  if (!stopped && Running()) {
    SendCommand(39003);
    PumpUntil([] { return !Running(); });
  }
  return stopped;
}

LONG LineAt(LONG address) {
  LONG line = -1;
  Call("SymStore.Omf", "GetLineAt", {CComVariant(address), zo::ByRef(&line)});
  return line;
}

LONG AddBreakIn(const std::string& key, const char* file, LONG line) {
  const HRESULT hr = Call("PilotHubLib.EventCommand", "AddBreakAtLine",
                          {CComVariant(file), CComVariant(line), CComVariant(LONG{0}), CComVariant(SHORT{1})});
  Line("%s: %s", Key(key, "add").c_str(), Hex(hr).c_str());
  return hr;
}

LONG AddBreak(const std::string& key, LONG line) { return AddBreakIn(key, "main.c", line); }

// Go to a break: the stop, its notifications and where it is.
void GoToBreak(const std::string& key) {
  TakeNotes();
  SendCommand(39000);
  const bool stopped = WaitForStop();
  PumpFor(200);
  const LONG pc = Pc();
  Line("%s: %d", Key(key, "stopped").c_str(), stopped ? 1 : 0);
  Line("%s: %s", Key(key, "notes").c_str(), TakeNotes().c_str());
  Line("%s: %s", Key(key, "pc").c_str(), Hex(pc).c_str());
  Line("%s: %d", Key(key, "line").c_str(), static_cast<int>(LineAt(pc)));
  Line("%s: %d", Key(key, "lineBefore").c_str(), static_cast<int>(LineAt(pc - 1)));
  Line("%s: %s", Key(key, "panes").c_str(), StatusPanes().c_str());
  LONG status = -1;
  const HRESULT hr = Call("PilotHubLib.ExecutionCommand", "GetCpuStatus", {zo::ByRef(&status)});
  Line("%s: %s %s", Key(key, "cpustatus").c_str(), Hex(hr).c_str(), Hex(status).c_str());
}

// The break at line B (the loop's first statement), then three stops in
// add: the third has counter 1 and its argument b (main's i) 2.
void StepBreak(const std::string& key, LONG line, LONG addLine) {
  AddBreak(key, line);
  GoToBreak(key + "1");
  Line("%s: %s", Key(key + "1", "counter").c_str(), Evaluate("counter").c_str());
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  AddBreak(key + ".add", addLine);
  for (int stop = 1; stop <= 3; ++stop) GoToBreak(key + ".add" + std::to_string(stop));
  const std::string k = key + ".add3";
  Line("%s: %s", Key(k, "b").c_str(), Evaluate("b").c_str());
  Line("%s: %s", Key(k, "counter").c_str(), Evaluate("counter").c_str());
  const char* counter = std::getenv("ZELT_E2E_COUNTER");
  if (counter)
    Line("%s: %s", Key(k, "memory").c_str(), MemoryHex(static_cast<LONG>(std::strtol(counter, nullptr, 0)), 2).c_str());
}

void StepRegisters(const std::string& key) {
  Line("%s: %s", Key(key, "pc").c_str(), Hex(Pc()).c_str());
  Line("%s: %s", Key(key, "XSP").c_str(), Hex(Register("XSP")).c_str());
  BSTR text = nullptr;
  CComVariant format(LONG{0});
  Call("PilotHubLib.RegisterCommand", "GetRegisterPackText",
       {CComVariant(LONG{0}), CComVariant(LONG{-1}), format, zo::ByRef(&text)});
  std::string pack = zo::AnsiFromBstr(text);
  SysFreeString(text);
  for (char& c : pack)
    if (c == '\r' || c == '\n') c = '|';
  Line("%s: %s", Key(key, "pack").c_str(), pack.c_str());
}

// The code bytes at an address as the memory command reads them.
CComVariant CodeBytes(LONG address) {
  CComVariant data;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &data;
  Call("PilotHubLib.MemoryCommand", "ReadMemoryArray",
       {CComVariant(address), CComVariant(LONG{8}), CComVariant(LONG{0}), ref});
  return data;
}

std::string LastDebugLine() {
  const std::vector<std::string> lines = TabLines("Debug");
  return lines.empty() ? std::string() : lines.back();
}

void StepStepi(const std::string& key) {
  const LONG before = Pc();
  SHORT length = 0;
  Call("PilotHubLib.MemoryCommand", "GetInstructionLength",
       {CComVariant(LONG{0}), CodeBytes(before), zo::ByRef(&length)});
  TakeNotes();
  SendCommand(39005);
  const bool stopped = WaitForStop();
  PumpFor(200);
  Line("%s: %s", Key(key, "before").c_str(), Hex(before).c_str());
  Line("%s: %s", Key(key, "after").c_str(), Hex(Pc()).c_str());
  Line("%s: %d", Key(key, "length").c_str(), static_cast<int>(length));
  Line("%s: %d", Key(key, "stopped").c_str(), stopped ? 1 : 0);
  Line("%s: %s", Key(key, "notes").c_str(), TakeNotes().c_str());
}

void StepSource(const std::string& key, LONG command) {
  TakeNotes();
  const LONG before = Pc();
  const std::string lastBefore = LastDebugLine();
  SendCommand(command);
  const bool stopped = WaitForStop();
  PumpFor(200);
  const LONG after = Pc();
  Line("%s: %s", Key(key, "before").c_str(), Hex(before).c_str());
  Line("%s: %s", Key(key, "after").c_str(), Hex(after).c_str());
  Line("%s: %d", Key(key, "line").c_str(), static_cast<int>(LineAt(after)));
  Line("%s: %d", Key(key, "stopped").c_str(), stopped ? 1 : 0);
  Line("%s: %s", Key(key, "notes").c_str(), TakeNotes().c_str());
  Line("%s: %s", Key(key, "counter").c_str(), Evaluate("counter").c_str());
  const std::string last = LastDebugLine();
  Line("%s: %s", Key(key, "debug").c_str(), last == lastBefore ? "" : last.c_str());
}

void StepRunAndStop(const std::string& key) {
  const HRESULT removed = Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  Line("%s: %s", Key(key, "removed").c_str(), Hex(removed).c_str());
  TakeNotes();
  SendCommand(39000);
  PumpUntil(Running);
  PumpFor(500);  // the program's run to its spin
  Line("%s: %d", Key(key, "running").c_str(), Running() ? 1 : 0);
  Flags(key, 39000);
  SendCommand(39003);
  const bool stopped = PumpUntil([] { return !Running(); });
  PumpFor(300);
  Line("%s: %d", Key(key, "stopped").c_str(), stopped ? 1 : 0);
  Line("%s: %s", Key(key, "notes").c_str(), TakeNotes().c_str());
  Line("%s: %s", Key(key, "counter").c_str(), Evaluate("counter").c_str());
  const HRESULT changed = Call("PilotHubLib.MemoryCommand", "CompareCachedValue",
                               {CComVariant(static_cast<LONG>(std::strtol(
                                    std::getenv("ZELT_E2E_SPIN") ? std::getenv("ZELT_E2E_SPIN") : "0", nullptr, 0))),
                                CComVariant(LONG{1})});
  Line("%s: %s", Key(key, "spinchanged").c_str(), Hex(changed).c_str());
}

void StepLeave(const std::string& key, bool running) {
  if (running) {
    SendCommand(39000);
    PumpUntil(Running);
    Line("%s: %d", Key(key, "runningbefore").c_str(), Running() ? 1 : 0);
  }
  TakeNotes();
  SendCommand(39013);
  const bool ok = PumpUntil([] { return !Connected(); });
  PumpUntil([] { return Noted("0x2001"); }, 30000);
  PumpFor(300);
  Line("%s: %d", Key(key, "disconnected").c_str(), ok ? 1 : 0);
  Line("%s: %s", Key(key, "notes").c_str(), TakeNotes().c_str());
  Line("%s: %s", Key(key, "modules").c_str(), ConfigText("FunctionModule", "Vorn").c_str());
  Line("%s: %s", Key(key, "panes").c_str(), StatusPanes().c_str());
  Flags(key, 39013);
}

namespace {

// The road: connect, load, breaks, registers, steps, run and stop, leave
// and a second session.
void RunRoad() {
  const LONG lineB = std::getenv("ZELT_E2E_LINE") ? std::strtol(std::getenv("ZELT_E2E_LINE"), nullptr, 10) : 0;
  const LONG lineAdd = std::getenv("ZELT_E2E_ADDLINE") ? std::strtol(std::getenv("ZELT_E2E_ADDLINE"), nullptr, 10) : 0;
  StepConnect("connect");
  StepCode("load");
  StepBreak("break", lineB, lineAdd);
  StepRegisters("registers");
  StepStepi("stepi");
  // Step, then Next, from add's line: Step leaves add, finishes the loop's
  // turn in main and enters add again; Next then runs the rest of the loop
  // to the next line with code.
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  StepSource("step", 39004);
  StepSource("next", 39006);
  StepRunAndStop("run");
  StepLeave("leave", true);
  StepConnect("again");
  AddBreak("again.break", lineB);
  GoToBreak("again.break1");
  StepLeave("again.leave", false);
}

// The road's first stop on a display: the frame's picture as the layer draws
// it; while the driver waits the test takes the X server's picture of the
// window (and makes ZELT_E2E_SHOT_DONE), then types Escape into it; after
// leaving, the test closes the X window (the host's exit).
void RunDisplay() {
  StepConnect("connect");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  PumpFor(500);
  char caption[256] = "";
  GetWindowTextA(MainWindow(), caption, sizeof caption);
  Line("display.caption: %s", caption);
  const char* png = std::getenv("ZELT_E2E_FRAME");
  S().keys.clear();
  Line("display.png: %d", png && zui::WriteWindowPng(MainWindow(), png) ? 1 : 0);
  const char* done = std::getenv("ZELT_E2E_SHOT_DONE");
  const bool shot = done && PumpUntil([done] { return std::filesystem::exists(done); }, 60000);
  Line("display.shot: %d", shot ? 1 : 0);
  PumpUntil([] { return S().keys.size() >= 2; }, 60000);
  std::string keys;
  for (const std::string& k : S().keys) keys += (keys.empty() ? "" : " ") + k;
  Line("display.keys: %s", keys.c_str());
  StepLeave("leave", false);
}

// A property of a script object read by name, as text.
std::string PropertyText(const char* object, const char* member) {
  CComVariant value;
  const HRESULT hr = Call(object, member, {}, &value, DISPATCH_PROPERTYGET);
  return FAILED(hr) ? "error " + Hex(hr) : ValueText(value);
}

// A timer's value through "Timer".GetValue by name.
std::string TimerValue(const char* name) {
  double value = -1;
  const HRESULT hr = Call("RunCtl.Timer", "GetValue", {CComVariant(name), zo::ByRef(&value)});
  return FAILED(hr) ? "error " + Hex(hr) : std::to_string(static_cast<long long>(value));
}

// A property of an object a script object handed out, as text.
std::string Property(IDispatch* object, const char* member) {
  CComVariant value;
  const HRESULT hr = object ? zo::Invoke(object, member, DISPATCH_PROPERTYGET, {}, &value) : E_POINTER;
  return FAILED(hr) ? "error " + Hex(hr) : ValueText(value);
}

// An object handed out by a member of a script object (counted; null on failure).
IDispatch* ObjectOf(IDispatch* object, const char* member, std::initializer_list<VARIANT> args, WORD flags) {
  CComVariant value;
  if (!object || FAILED(zo::Invoke(object, member, flags, args, &value)) || value.vt != VT_DISPATCH) return nullptr;
  IDispatch* result = value.pdispVal;
  if (result) result->AddRef();
  return result;
}

// "Target".MemoryMaps lists the simulator's map; a protected range made
// through "DebuggerOptionAuto".ProtectMemoryMaps reaches the memory function
// and goes again.
void ScriptMaps() {
  IDispatch* target = HostObject("RunCtl.Target");
  IDispatch* maps = ObjectOf(target, "MemoryMaps", {}, DISPATCH_PROPERTYGET);
  Line("objects.maps.count: %s", Property(maps, "Count").c_str());
  const std::vector<ULONG> entries = MapEntries();
  const ULONG first = entries.empty() ? 0 : entries.front();
  Line("objects.maps.areas: %ld", static_cast<long>(entries.size()));
  IDispatch* area = ObjectOf(maps, "Item", {CComVariant(LONG{0})}, DISPATCH_METHOD);
  Line("objects.maps.first: %s|%s", Property(area, "Name").c_str(), MapText("GetMapAreaName", first).c_str());
  if (area) area->Release();
  if (maps) maps->Release();
  if (target) target->Release();

  IDispatch* option = HostObject("RunCtl.DebuggerOptionAuto");
  IDispatch* ranges = ObjectOf(option, "ProtectMemoryMaps", {}, DISPATCH_PROPERTYGET);
  Line("objects.protect.before: %s", Property(ranges, "Count").c_str());
  IDispatch* range = ObjectOf(ranges, "Add", {}, DISPATCH_METHOD);
  if (range) {
    DISPID put = DISPID_PROPERTYPUT;
    for (const auto& [member, value] :
         {std::pair<const char*, const char*>{"StartAddress", "0x1000"}, {"Size", "0x100"}, {"Attribute", "read"}}) {
      CComVariant arg(value);
      DISPPARAMS params{&arg, &put, 1, 1};
      CComBSTR name(member);
      LPOLESTR names[] = {name.m_str};
      DISPID id = DISPID_UNKNOWN;
      range->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
      range->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    }
    Line("objects.protect.set: %s", Hex(zo::Invoke(range, "Set", DISPATCH_METHOD)).c_str());
    Line("objects.protect.added: %s", Property(ranges, "Count").c_str());
    CComVariant line;
    zo::Invoke(range, "GetListingLine", DISPATCH_METHOD, {}, &line);
    Line("objects.protect.line: %s", ValueText(line).c_str());
    Line("objects.protect.delete: %s", Hex(zo::Invoke(range, "Delete", DISPATCH_METHOD)).c_str());
    Line("objects.protect.after: %s", Property(ranges, "Count").c_str());
    range->Release();
  }
  if (ranges) ranges->Release();
  if (option) option->Release();
}

// RunCtl's script objects as a script calls them, by name: "Debugger"
// connects by the profile's name, "Target" and "Timer" answer on the
// simulator, "Debugger" steps and leaves.
void RunScriptObjects() {
  Line("objects.unknown: %s", Hex(Call("RunCtl.Debugger", "Connect", {CComVariant("nosuch")})).c_str());
  Line("objects.unknown.debugmode: %s", PropertyText("RunCtl.Debugger", "DebugMode").c_str());
  // Without a name: the active profile.
  Line("objects.connect: %s", Hex(Call("RunCtl.Debugger", "Connect", {})).c_str());
  Line("objects.connected: %d", PumpUntil([] { return Connected(); }) ? 1 : 0);
  PumpFor(300);
  Line("objects.debugmode: %s", PropertyText("RunCtl.Debugger", "DebugMode").c_str());
  Line("objects.target.simulator: %s", PropertyText("RunCtl.Target", "TargetInfo2").c_str());
  Line("objects.target.endian: %s", PropertyText("RunCtl.Target", "Endian").c_str());
  Line("objects.target.running: %s", PropertyText("RunCtl.Target", "Running").c_str());
  Line("objects.timer.clear: %s", Hex(Call("RunCtl.Timer", "Clear", {CComVariant("Run")})).c_str());
  Line("objects.timer.before: %s", TimerValue("Run").c_str());
  const LONG pc = Pc();
  Line("objects.stepi: %s", Hex(Call("RunCtl.Debugger", "Stepi", {CComVariant(LONG{3})})).c_str());
  Line("objects.stepi.moved: %d", Pc() != pc ? 1 : 0);
  Line("objects.timer.after: %s", TimerValue("Run").c_str());
  Line("objects.timer.output: %s", Hex(Call("RunCtl.Timer", "Output", {})).c_str());
  ScriptMaps();
  Line("objects.connect.again: %s", Hex(Call("RunCtl.Debugger", "Connect", {CComVariant("main")})).c_str());
  Line("objects.quit: %s", Hex(Call("RunCtl.Debugger", "Quit", {})).c_str());
  Line("objects.disconnected: %d", PumpUntil([] { return !Connected(); }) ? 1 : 0);
  PumpFor(300);
  // A profile without a target type of its own connects and takes the
  // target's; by name it is found once its type is a known one.
  Line("objects.untyped: %s", Hex(Call("RunCtl.Debugger", "Connect", {CComVariant("main")})).c_str());
  Call("PilotHubLib.Manager", "WriteProfileString",
       {CComVariant(""), CComVariant("Target"), CComVariant("Type2"), CComVariant("Simulator")});
  LONG index = -1;
  const HRESULT found = Call("RunCtl.Service", "FindProfile", {CComVariant("MAIN"), zo::ByRef(&index)});
  Line("objects.find: %s %ld", Hex(found).c_str(), static_cast<long>(index));
  Call("PilotHubLib.Manager", "WriteProfileString",
       {CComVariant(""), CComVariant("Target"), CComVariant("Type2"), CComVariant("")});
  // The session the untyped connection opened ends before the host closes.
  Call("RunCtl.Debugger", "Quit", {});
  PumpUntil([] { return !Connected(); });
}

void RunScript() {
  const char* dump = std::getenv("ZELT_E2E_DUMP");
  S().dump = dump ? std::fopen(dump, "w") : nullptr;
  Line("start.notes: %s", TakeNotes().c_str());
  const std::string script = std::getenv("ZELT_E2E_SCRIPT") ? std::getenv("ZELT_E2E_SCRIPT") : "road";
  if (script == "road")
    RunRoad();
  else if (script == "registers")
    RunRegisterWindow();
  else if (script == "callstack")
    RunCallStackWindow();
  else if (script == "memory")
    RunMemoryWindow();
  else if (script == "currentpc")
    RunCurrentPcWindow();
  else if (script == "watch")
    RunWatchWindow();
  else if (script == "watchmonitor")
    RunWatchMonitor();
  else if (script == "memorytwo")
    RunMemoryWindows();
  else if (script == "memprofile" || script == "memrestore")
    RunMemoryProfile();
  else if (script == "scripts")
    RunSavedScripts();
  else if (script == "optionsheet")
    RunOptionSheet();
  else if (script == "display")
    RunDisplay();
  else if (script == "scriptobjects")
    RunScriptObjects();
  else if (script == "cue")
    RunCueScript();
  else if (script == "source")
    RunSourceWindow();
  else if (script == "sourcetags")
    RunSourceTags();
  else if (script == "sourcehints")
    RunSourceHints();
  else if (script == "tree")
    RunDebuggerTree();
  else if (script == "oldprofile")
    RunOldProfile();
  else if (script == "crossmodule")
    RunCrossModule();
  else if (script == "events")
    RunEventRoad();
  else if (script == "osmo")
    RunOsmoScript();
  else if (script == "osmotasks")
    RunOsmoTasksScript();
  else if (script == "trace")
    RunTraceWindow();
  else if (script == "eventwindow")
    RunEventWindowScript();
  else if (script == "agent")
    RunAgentItem();
  else if (script == "symreg")
    RunSymRegScript();
  else if (script == "logged")
    RunLoggedRun();
  // The host's closing questions: keep the files as they are.
  for (int i = 0; i < 4; ++i) zui::QueueMessageBoxAnswer(IDNO);
  Line("end: 1");
  if (S().dump) std::fclose(S().dump);
  S().dump = nullptr;
  // On a display the user closes the window.
  if (script != "display") PostMessageA(MainWindow(), WM_CLOSE, 0, 0);
}

void CALLBACK StartTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  RunScript();
}

class CConnect : public zc::ComClass<CConnect, zaddin::ConnectBase> {
 protected:
  const char* ServerType() const override { return "ADDIN"; }
  HRESULT ConnectAddin(zaddin::IApplication*, bool, LONG) override { return S_OK; }
  void DisconnectAddin() override {}
};

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 protected:
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT&) override {
    if (id == kNotifyStartupDone && !S().started) {
      S().started = true;
      // After the host has opened the workspace of its command line.
      SetTimer(nullptr, 0, 500, &StartTimer);
      return S_OK;
    }
    S().notes.push_back(Hex(id) + (v1.vt == VT_EMPTY ? std::string() : "(" + ValueText(v1) + ")"));
    ++S().notesSeen;
    return S_OK;
  }
};

const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(zc::MakeGuid("{7A3D2E10-5C4B-4E61-9B7A-3F2C1D0E9A01}"), "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(zc::MakeGuid("{7A3D2E10-5C4B-4E61-9B7A-3F2C1D0E9A02}"), "Command").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(zc::MakeGuid("{7A3D2E10-5C4B-4E61-9B7A-3F2C1D0E9A03}"), "Version").Threading("Both"),
};

}  // namespace
}  // namespace simdriver

namespace {
const zc::ServerInfo kServer = zc::MakeServerInfo("SimDriver", zc::MakeGuid("{7A3D2E10-5C4B-4E61-9B7A-3F2C1D0E9A00}"),
                                                  simdriver::kClasses, "SimDriver Type Library");
}  // namespace
ZELT_ADDIN_MODULE(kServer)
