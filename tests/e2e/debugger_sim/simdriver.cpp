// The road test's driver add-in: when start-up is done it waits for the
// workspace, then plays a user's debugging session through what the user's
// commands reach (command ids sent to the main frame, the debugger server's
// command objects and the symbol store by name) and writes a transcript to
// ZELT_E2E_DUMP, one "key: value" line per observation.  At the end it
// answers the host's closing questions and closes the main frame.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "addin/addin.h"
#include "addin/hostobject.h"
#include "mfc/app.h"
#include "mfc/cmdtarget.h"
#include "mfc/wnd.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/clock.h"
#include "win/kernel.h"

namespace simdriver {
namespace {

constexpr LONG kNotifyStartupDone = 4108;

struct State {
  FILE* dump = nullptr;
  std::vector<std::string> notes;  // notifications since the last Take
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
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount() - start < milliseconds);
}

template <class Done>
bool PumpUntil(Done done, DWORD limit = 20000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > limit) return false;
    PumpFor(10);
  }
  return true;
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
HRESULT Call(const char* object, const char* member, std::initializer_list<VARIANT> args, VARIANT* result = nullptr,
             WORD flags = DISPATCH_METHOD) {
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

std::vector<std::string> TabLines(const char* tab) {
  std::vector<std::string> lines;
  const LONG count = Number("LogPane.Service", "GetLineCount", {CComVariant(tab)});
  for (LONG i = 0; i < count; ++i) {
    CComVariant text;
    Call("LogPane.Service", "GetLineText", {CComVariant(tab), CComVariant(i)}, &text);
    lines.push_back(text.vt == VT_BSTR ? zo::AnsiFromBstr(text.bstrVal) : std::string());
  }
  return lines;
}

void DumpDebugPage(const char* key) {
  for (const std::string& line : TabLines("Debug")) Line("%s: %s", key, line.c_str());
}

std::string MapText(const char* member, ULONG entry) {
  BSTR text = nullptr;
  Call("PilotHubLib.MemoryCommand", member, {CComVariant(entry), zo::ByRef(&text)});
  std::string value = text ? zo::AnsiFromBstr(text) : std::string();
  SysFreeString(text);
  return value;
}

// The memory map as the memory command object lists it.
void DumpMap(const char* key) {
  SAFEARRAY* tokens = nullptr;
  VARIANT list;
  VariantInit(&list);
  list.vt = VT_ARRAY | VT_BYREF | VT_UI4;
  list.pparray = &tokens;
  const HRESULT hr = Call("PilotHubLib.MemoryCommand", "GetMappingInfoList", {list});
  Line("%s.map: %s", key, Hex(hr).c_str());
  if (!tokens) return;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(tokens, 1, &lo);
  SafeArrayGetUBound(tokens, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    ULONG entry = 0;
    SafeArrayGetElement(tokens, &i, &entry);
    Line("%s.map: %s %s %s %s", key, MapText("GetMapAreaName", entry).c_str(), MapText("GetMapAreaStart", entry).c_str(),
         MapText("GetMapAreaSize", entry).c_str(), MapText("GetMapAreaAttribute", entry).c_str());
  }
  SafeArrayDestroy(tokens);
}

void StepConnect(const char* key) {
  std::string text;
  Line("%s.cmdui39013: %s %s", key, Hex(CommandFlags(39013, &text)).c_str(), text.c_str());
  SendCommand(39013);
  const bool ok = PumpUntil([] { return Connected(); });
  PumpFor(300);
  Line("%s.connected: %d", key, ok ? 1 : 0);
  Line("%s.cmdui39013after: %s %s", key, Hex(CommandFlags(39013, &text)).c_str(), text.c_str());
  {
    CComVariant profile;
    Call("PilotHubLib.Manager", "GetProfileFileName", {}, &profile);
    Line("%s.profile: %s", key, ValueText(profile).c_str());
  }
  for (const char* tab : {"Build", "Debug", "Script", "Find"}) Line("%s.tab.%s: %d", key, tab, static_cast<int>(TabLines(tab).size()));
  Line("%s.notes: %s", key, TakeNotes().c_str());
  SHORT word0 = -1;
  Call("PilotHubLib.Manager", "GetTargetInfoWord0", {zo::ByRef(&word0)});
  Line("%s.word0: %d", key, word0);
  DumpDebugPage((std::string(key) + ".debug").c_str());
  DumpMap(key);
}

void StepLeave(const char* key) {
  SendCommand(39013);
  const bool ok = PumpUntil([] { return !Connected(); });
  PumpFor(300);
  Line("%s.disconnected: %d", key, ok ? 1 : 0);
  Line("%s.notes: %s", key, TakeNotes().c_str());
}

void RunScript() {
  const char* dump = std::getenv("ZELT_E2E_DUMP");
  S().dump = dump ? std::fopen(dump, "w") : nullptr;
  Line("start.notes: %s", TakeNotes().c_str());
  {
    CComVariant active, list;
    HRESULT h1 = Call("Zelt.Workspace", "GetActiveProfile", {CComVariant(""), CComVariant("zdp")}, &active);
    HRESULT h2 = Call("Zelt.Workspace", "GetProfileList", {CComVariant(""), CComVariant("zdp")}, &list);
    Line("probe.active: %s %s", Hex(h1).c_str(), ValueText(active).c_str());
    Line("probe.list: %s %s", Hex(h2).c_str(), ValueText(list).c_str());
    for (const char* member : {"GetCPU", "GetCPUName"}) {
      CComVariant r;
      HRESULT h = Call("TreeDesk.Service", member, {}, &r);
      Line("probe.%s: %s %s", member, Hex(h).c_str(), ValueText(r).c_str());
    }
    for (const char* name : {"PilotHubLib.Manager", "PilotHubLib.ExecutionCommand", "RunCtl.Service", "SymStore.Evaluate", "LogPane.Service"}) {
      zaddin::IApplication* app = zaddin::State().app;
      IDispatch* o = nullptr;
      HRESULT h = app ? app->get_Object(CComBSTR(name), &o) : E_FAIL;
      Line("probe.object.%s: %s %d", name, Hex(h).c_str(), o ? 1 : 0);
      if (o) o->Release();
    }
  }
  StepConnect("connect");
  StepLeave("leave");
  Line("end: 1");
  if (S().dump) std::fclose(S().dump);
  S().dump = nullptr;
  // The host's closing questions: keep the files as they are.
  for (int i = 0; i < 4; ++i) zui::QueueMessageBoxAnswer(IDNO);
  PostMessageA(MainWindow(), WM_CLOSE, 0, 0);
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
