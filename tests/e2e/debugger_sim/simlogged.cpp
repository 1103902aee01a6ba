// The logger's road: the simulator's logger on and counter logged, a run to
// the endless loop's line from main on, and the end of the session, which
// writes the log.
// With ZELT_E2E_TOOL the logger's "Tool" is that viewer, started after the load.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "simdriver.h"
#include "win/registry.h"

namespace simdriver {

void RunLoggedRun() {
  // The configuration is read as the connection starts.
  HKEY key{};
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Simulator\\Configuration", 0, nullptr,
                      0, KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    const DWORD on = 1;
    RegSetValueExA(key, "Logger", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
    RegCloseKey(key);
  }
  StepConnect("connect");
  const char* tool = std::getenv("ZELT_E2E_TOOL");
  if (tool && *tool) {
    Line("logged.tool: %s",
         Hex(Call("IssSettings.SimulatorLogger", "Tool", {CComVariant(tool)}, nullptr, DISPATCH_PROPERTYPUT)).c_str());
    Line("logged.viewer: %s", Hex(Call("IssSettings.SimulatorLogger", "StartViewer", {})).c_str());
    // The viewer loads the program once it is up; a run started before
    // that cancels the load (the run's data is new), so on a busy machine
    // the session waits for the viewer's line in the output it shares.
    const char* output = std::getenv("ZELT_E2E_VIEWER_OUTPUT");
    const bool loaded =
        output && PumpUntil([output] {
          std::ifstream in(output, std::ios::binary);
          const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
          return text.find("MESSAGE, Load Object file (") != std::string::npos;
        });
    Line("logged.viewer.loaded: %d", loaded ? 1 : 0);
  }
  // counter is logged from main on, past the start-up's clearing.
  TakeNotes();
  const HRESULT toMain = Call("PilotHubLib.ExecutionCommand", "GoToAddress", {CComVariant(EnvNumber("ZELT_E2E_MAIN"))});
  const bool atMain = WaitForStop();
  Line("logged.main: %s %d %s", Hex(toMain).c_str(), atMain ? 1 : 0, Hex(Pc()).c_str());
  Line("logged.add: %s", Hex(Call("IssSettings.SimulatorLogger", "AddVariable", {CComVariant("counter")})).c_str());
  Line("logged.on: %s", Hex(Call("IssSettings.SimulatorLogger", "LoggingOn", {})).c_str());
  AddBreak("break", EnvNumber("ZELT_E2E_LOGLINE"));
  GoToBreak("break1");
  Line("logged.pc: %s", Hex(Pc()).c_str());
  StepLeave("leave", false);
}

}  // namespace simdriver
