// The driver's "cue" script: a user's Cue script file run by the script
// host ("CueHost.Service" RunScriptFile), which drives the debugger through
// its script objects.  The driver waits for the end of the run, copies the
// script's output page into the transcript (program counters the script
// printed get their source lines from the symbol store), records the
// run-status panes at the stop the script ended at, and leaves debug mode.
#include <cstdlib>
#include <string>
#include <vector>

#include "simdriver.h"

#include "mfc/app.h"
#include "mfc/wnd.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "toolkit/statusbar.h"
#include "win/module.h"

namespace simdriver {

namespace {

// A shared pane of the main frame's status bar: its text (blanks kept,
// in brackets) and its tip.
void SharedPane(const char* key, const char* name) {
  CWnd* main = AfxGetMainWnd();
  CWnd* child = main ? main->GetDlgItem(AFX_IDW_STATUS_BAR) : nullptr;
  auto* bar = child ? dynamic_cast<SECStatusBar*>(CWnd::FromHandlePermanent(child->GetSafeHwnd())) : nullptr;
  const int share = bar ? bar->FindShare(name) : -1;
  const SECStatusBar::PaneSet* set = bar ? bar->GetSet(bar->GetCurrentSet()) : nullptr;
  if (share < 0 || !set || set->panes.size() < static_cast<std::size_t>(bar->GetShareCount())) {
    Line("%s: -", key);
    return;
  }
  const SECStatusBar::PaneInfo& pane = set->panes[set->panes.size() - bar->GetShareCount() + share];
  Line("%s: [%s]", key, pane.text.c_str());
  Line("%s.tip: %s", key, pane.tip.c_str());
}

}  // namespace

void RunCueScript() {
  const char* file = std::getenv("ZELT_E2E_CUE");
  TakeNotes();
  const HRESULT hr = Call("CueHost.Service", "RunScriptFile", {CComVariant(file ? file : "")});
  Line("cue.run: %s", Hex(hr).c_str());
  const bool ended = PumpWhileNotified([] { return Noted("0x2901"); });
  PumpFor(300);
  Line("cue.ended: %d", ended ? 1 : 0);
  Line("cue.notes: %s", TakeNotes().c_str());
  for (const std::string& line : TabLines("Script")) {
    Line("%s", line.c_str());
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos && colon > 3 && line.compare(colon - 3, 3, ".pc") == 0)
      Line("%s.line: %d", line.substr(0, colon - 3).c_str(),
           static_cast<int>(LineAt(std::strtol(line.c_str() + colon + 2, nullptr, 0))));
  }
  for (const std::string& line : TabLines("Debug")) Line("cue.debug: %s", line.c_str());
  Line("cue.connect.processor: %s", ProfileText("Target", "Processor").c_str());
  Line("cue.connect.hostname: %s", ProfileText("Connection", "HostName").c_str());
  Line("cue.connect.timeout: %s", ProfileText("Connection", "Timeout").c_str());
  // The target library the factory chose for the connection record.
  for (const char* library : {"TetherHere.dll", "TetherBrix.dll", "TetherMirra.dll"})
    Line("cue.connect.library.%s: %d", library, GetModuleHandleA(library) ? 1 : 0);
  LONG status = -1;
  Call("PilotHubLib.ExecutionCommand", "GetCpuStatus", {zo::ByRef(&status)});
  Line("cue.cpustatus: %s", Hex(status).c_str());
  SharedPane("cue.stopfactor", "Stop_Factor");
  SharedPane("cue.cpu", "CPU_Status");
  StepLeave("leave", false);
}

}  // namespace simdriver
