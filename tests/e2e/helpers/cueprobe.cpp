// A test add-in that binds the script host's service when it connects, as
// the debugger's windows do, and refuses to connect without it.  At the end
// of start-up it runs the script ZELT_E2E_SCRIPT (when set) through the
// service, pumps until the run has ended, and writes the lines of the
// output window's script tab to ZELT_E2E_DUMP.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "addin/addin.h"
#include "addin/hostobject.h"
#include "cuehost/service.h"
#include "logpane/service.h"
#include "oleaut/bstr.h"
#include "ui/queue.h"

namespace cueprobe {
namespace {

// CConnect and CCommand share two function-local statics, the bound service and an end flag.
// Connecting fills the first; the start-up notification then runs the script inside Notify, where
// a message loop holds that call until a further Notify call sets the flag. So the service has to
// be bound before start-up ends.
constexpr LONG kNotifyStartupDone = 4108;

// Owns one reference between connecting and disconnecting, and is null otherwise or when binding
// failed.
cuehost::IService*& Script() {
  static cuehost::IService* script = nullptr;
  return script;
}

bool& Ended() {
  static bool ended = false;
  return ended;
}

// Returns only once Notify has set the flag; there is no time limit.
void PumpUntilEnded() {
  while (!Ended()) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // Waits for input or 20 ms, so the flag is read again even if no message came with it. The
    // test skips the wait when the messages just dispatched ended the run.
    if (!Ended()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

void DumpScriptTab(const char* dump) {
  logpane::IService* output = zaddin::BindHostObject<logpane::IService>("LogPane.Service", logpane::IID_IService);
  FILE* file = std::fopen(dump, "w");
  // The service was bound before the file was opened, so this way out must release it too.
  if (!file) {
    if (output) output->Release();
    return;
  }
  if (!output) {
    // The marker tells a missing service from an empty tab, which gives an empty file.
    std::fprintf(file, "<no output window>\n");
  } else {
    BSTR tab = zo::BstrFromAnsi("Script");
    LONG count = 0;
    output->GetLineCount(tab, &count);
    for (LONG i = 0; i < count; ++i) {
      BSTR text = nullptr;
      output->GetLineText(tab, i, &text);
      std::fprintf(file, "%s\n", zo::AnsiFromBstr(text).c_str());
      SysFreeString(text);
    }
    SysFreeString(tab);
    output->Release();
  }
  std::fclose(file);
}

void RunProbeScript() {
  const char* script = std::getenv("ZELT_E2E_SCRIPT");
  const char* dump = std::getenv("ZELT_E2E_DUMP");
  if (!script || !dump || !Script()) return;
  BSTR path = zo::BstrFromAnsi(script);
  // Cleared before the call, because the end may be notified while RunScriptFile still runs;
  // clearing it afterwards would lose that and leave the pump waiting.
  Ended() = false;
  const HRESULT hr = Script()->RunScriptFile(path);
  SysFreeString(path);
  std::printf("probe: RunScriptFile -> 0x%08X\n", static_cast<unsigned>(hr));
  // Only S_OK is followed by a wait; the tab is written after any result.
  if (hr == S_OK) PumpUntilEnded();
  DumpScriptTab(dump);
}

class CConnect : public zc::ComClass<CConnect, zaddin::ConnectBase> {
 protected:
  const char* ServerType() const override { return "ADDIN"; }
  HRESULT ConnectAddin(zaddin::IApplication*, bool, LONG) override {
    Script() = zaddin::BindHostObject<cuehost::IService>(cuehost::kServiceObjectName, cuehost::IID_IService);
    return Script() ? S_OK : S_FALSE;
  }
  void DisconnectAddin() override {
    if (Script()) Script()->Release();
    // Null again, so that a second disconnect releases nothing and RunProbeScript returns early.
    Script() = nullptr;
  }
};

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 protected:
  HRESULT Notify(LONG id, const VARIANT&, const VARIANT&) override {
    if (id == cuehost::kNotifyScriptEnd) Ended() = true;
    if (id == kNotifyStartupDone) RunProbeScript();
    return S_OK;
  }
};

const zc::ClassEntry kClasses[] = {
    zc::ClassOf<CConnect>(zc::MakeGuid("{5E1C7A20-3B6D-4C82-A1F4-2C9D8E7B6A01}"), "Connect").Threading("Both"),
    zc::ClassOf<CCommand>(zc::MakeGuid("{5E1C7A20-3B6D-4C82-A1F4-2C9D8E7B6A02}"), "Command").Threading("Both"),
    zc::ClassOf<zaddin::CVersion>(zc::MakeGuid("{5E1C7A20-3B6D-4C82-A1F4-2C9D8E7B6A03}"), "Version").Threading("Both"),
};

}  // namespace
}  // namespace cueprobe

namespace {
const zc::ServerInfo kServer = zc::MakeServerInfo("CueProbe", zc::MakeGuid("{5E1C7A20-3B6D-4C82-A1F4-2C9D8E7B6A00}"),
                                                  cueprobe::kClasses, "CueProbe Type Library");
}  // namespace
ZELT_ADDIN_MODULE(kServer)
