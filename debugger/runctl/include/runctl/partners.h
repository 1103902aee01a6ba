// RunCtl's view of its partners: the execution service that carries the
// run-control commands out, and one interface over the host, the debugger
// server, the object-file manager, the script host and the connection
// part's routines.  The add-in binds them to the real components; tests
// bind recording doubles.
#pragma once

#include <string>

#include "com/server.h"
#include "oleaut/variant.h"

namespace runctl {

// The execution service as the command object uses it.
class RunService {
 public:
  virtual ~RunService() = default;
  virtual bool DebugMode() = 0;
  virtual HRESULT SetDebugMode(bool on) = 0;
  virtual HRESULT Go() = 0;
  virtual HRESULT ResetGo() = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Stop() = 0;
  virtual HRESULT Step() = 0;
  virtual HRESULT Stepi() = 0;
  virtual HRESULT Next() = 0;
  virtual HRESULT Nexti() = 0;
  virtual HRESULT Skip() = 0;
  virtual HRESULT Skipi() = 0;
  virtual HRESULT Finish() = 0;
  virtual HRESULT RunHere() = 0;
  virtual HRESULT MoveHere() = 0;
  virtual HRESULT ReloadProgram() = 0;
  virtual HRESULT OnNotify(LONG id, const VARIANT& v1, const VARIANT& v2) = 0;
  virtual bool IsMaskConnected() = 0;
  // TRUE with the cursor's address (-1: none).
  virtual bool GetCursorAddress(LONG& address) = 0;
  virtual bool GetCursorProjectFile() = 0;
  // The shell's TargetBusy flag, kept for the service's checks.
  virtual void SetTargetBusy(bool on) = 0;
};

// Everything else the shell asks or tells.
class Partners {
 public:
  virtual ~Partners() = default;
  // Host and file view.
  virtual bool WorkspaceOpen() = 0;
  virtual bool BuildRunning() = 0;
  virtual HRESULT ShowModePane(bool create, bool debugMode) = 0;
  virtual void DeleteModePane() = 0;
  virtual void ShowOptionSheet() = 0;
  // Script host: a script is running.
  virtual bool ScriptRunning() = 0;
  // Debugger manager and execution commands.
  virtual bool TargetConnected() = 0;
  virtual bool TargetRunning() = 0;
  virtual LONG ConfigInt(const std::string& section, const std::string& key, LONG fallback) = 0;
  virtual LONG TargetInfoWord0() = 0;
  virtual bool LoadedProgramFlag() = 0;
  virtual LONG LoadState() = 0;
  virtual HRESULT GetInterrupt(LONG& value) = 0;
  virtual HRESULT SetInterrupt(LONG value) = 0;
  virtual HRESULT GetStepInterrupt(LONG& value) = 0;
  virtual HRESULT SetStepInterrupt(LONG value) = 0;
  // A named function of the target command object: DISP_E_UNKNOWNNAME
  // when no module knows the name.
  virtual HRESULT CallTargetFunction(const std::string& name, const VARIANT& argument, VARIANT* value) = 0;
  virtual void ShowErrorMessage(LONG code, LONG parameter) = 0;
  // Object-file manager.
  virtual std::string LoadedFileName() = 0;
  virtual HRESULT SetPicPidDefaults() = 0;
  // The connection part's routines.
  virtual void ShowSystemErrorMessage(HRESULT hr) = 0;
  // A reset would lose the breakpoints: stepping over calls, finishing and
  // running to the cursor are withheld.
  virtual bool AreBreakpointsBlockedByReset() = 0;
  // The target command object offers the stand-alone mode.
  virtual bool IsTargetOptionSet() = 0;
  // The memory command's "GetMemoryReadDisasmFlag"; 1 when it fails.
  virtual LONG GetMemoryReadDisasmFlag() = 0;
  // The debug level may change now (stopped, or the target allows it while
  // running); the active profile has a debug level.
  virtual bool CanChangeDebugLevel() = 0;
  virtual bool HasProfileDebugLevel() = 0;
  // The Kavel target-setting commands 39572-39574: their state (4 disabled,
  // 3 on, 5 off) and their toggle.
  virtual LONG TargetSettingState(LONG id) = 0;
  virtual HRESULT ToggleTargetSetting(LONG id) = 0;
  // The commands of the connection part at the host: 39572 when a target
  // connects, 39573 and 39574 when the profile list changes, all of them
  // and 39571 when the target goes.
  virtual void AddRomCorrectionCommand() = 0;
  virtual void AddBootSecurityCommands() = 0;
  virtual void AddStandAloneCommand() = 0;
  virtual void RemoveBootSecurityCommands() = 0;
  virtual void RemoveRomCorrectionCommand() = 0;
  virtual void RemoveStandAloneCommand() = 0;
  virtual HRESULT ShowStandAloneChangeDialog(LONG mode) = 0;
  // Another component asks for the stand-alone change: TRUE when the
  // dialog ended with OK.
  virtual bool RunStandAloneChange() = 0;
  // Target state 8: the target is back after the stand-alone mode.
  virtual void ResumeAfterStandAlone() = 0;
};

// The error display rule: a debugger error (facility 4, a value of 2 or
// more in bits 8-15) goes to the manager as message 0xE10B0000 with the
// low word; any other failure is shown with the system's text.
void ShowFailure(Partners& partners, HRESULT hr);

}  // namespace runctl
