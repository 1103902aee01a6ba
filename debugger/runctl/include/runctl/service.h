// RunCtl's execution service: debug mode on and off, the start sequence
// that builds, connects and loads before a run, the execution commands
// with their deferral while a build runs, and the run-status texts.
#pragma once

#include <string>
#include <vector>

#include "runctl/partners.h"

namespace runctl {

// Answer of an execution command while the service is busy.
inline constexpr HRESULT kServiceBusy = static_cast<HRESULT>(0x8004FF00);
// Debugger message shown when a step finds the trace still updating.
inline constexpr LONG kTraceUpdatingMessage = static_cast<LONG>(0xE10BFF00);

enum class ExecCommand { Go, ResetGo, Step, Stepi, Next, Nexti, Finish, Skip, Skipi, MoveHere, RunHere, RunTo, Reset, Stop };

// What the service needs besides the partners of the shell.
class ServiceHost {
 public:
  virtual ~ServiceHost() = default;
  // The manager's IsNotConnectedEx answered S_OK.
  virtual bool DebuggerConnected() = 0;
  virtual HRESULT Execute(ExecCommand command, LONG address) = 0;
  // "get_OneStepUpdating" of the trace: DISP_E_UNKNOWNNAME when unknown.
  virtual HRESULT OneStepUpdating(VARIANT* value) = 0;
  virtual DWORD Now() = 0;
  virtual void PumpMessages() = 0;
  virtual void FireNotify(LONG id) = 0;
  virtual HRESULT ConnectActiveProfile() = 0;
  virtual void ResetSession() = 0;
  virtual void CloseSession() = 0;
  // The active project needs a build.
  virtual bool BuildNeeded() = 0;
  // The build question: IDYES, IDNO or IDCANCEL.
  virtual int AskBuild() = 0;
  // A yes/no/cancel question with the text of a string resource.
  virtual int Ask(UINT text) = 0;
  virtual HRESULT BuildProject() = 0;
  // Loads the profile's program; FALSE on failure.
  virtual bool LoadProgram(bool initial) = 0;
  // "Program"/"LoadFileSyncBuilder" of the active profile.
  virtual bool SyncWithBuilder() = 0;
  // The execution command object's bits of the last stop (0 when unknown).
  virtual LONG StopBits() = 0;
  // The script host: FALSE when it is not bound.
  virtual bool HasScriptHost() = 0;
  virtual HRESULT RunScriptFile(const std::string& file) = 0;
  // get_ScriptState reports a running script.
  virtual bool ScriptHostRunning() = 0;
  // A message box with the error icon; texts are string resources.
  virtual void ShowMessage(UINT text, UINT caption) = 0;
};

// The stop-factor pane text and tip (string ids joined by ",", or 17468
// with no bit) for the stop bits.
struct StopFactor {
  std::string text;
  std::vector<UINT> tips;
};
StopFactor MakeStopFactor(LONG bits);

class Service : public RunService {
 public:
  Service(Partners& partners, ServiceHost& host);

  bool DebugMode() override;
  HRESULT SetDebugMode(bool on) override;
  HRESULT Go() override { return Execute(ExecCommand::Go); }
  HRESULT ResetGo() override { return Execute(ExecCommand::ResetGo); }
  HRESULT Reset() override;
  HRESULT Stop() override;
  HRESULT Step() override { return Execute(ExecCommand::Step); }
  HRESULT Stepi() override { return Execute(ExecCommand::Stepi); }
  HRESULT Next() override { return Execute(ExecCommand::Next); }
  HRESULT Nexti() override { return Execute(ExecCommand::Nexti); }
  HRESULT Skip() override { return Execute(ExecCommand::Skip); }
  HRESULT Skipi() override { return Execute(ExecCommand::Skipi); }
  HRESULT Finish() override { return Execute(ExecCommand::Finish); }
  HRESULT RunHere() override { return Execute(ExecCommand::RunHere); }
  HRESULT MoveHere() override { return Execute(ExecCommand::MoveHere); }
  HRESULT RunTo(LONG address) { return Execute(ExecCommand::RunTo, address); }
  HRESULT ReloadProgram() override;
  HRESULT OnNotify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
  bool IsMaskConnected() override;
  bool GetCursorAddress(LONG& address) override;
  bool GetCursorProjectFile() override { return false; }

  // 2 do not run, 6 a build was started, 7 go on.
  int PrepareToRun();
  // 0 done or nothing to do, 1 not done, negative: connection error.
  HRESULT ContinueDebugStart();
  void ShowError(HRESULT hr);
  // Runs the stop script and waits for its end, busy meanwhile.
  void RunStopScript();

  bool busy = false;
  bool connectPending = false;
  bool lastStartOk = false;
  bool scriptRunning = false;
  LONG buildConfirmMode = 2;
  bool bootLoadActive = false;
  std::string stopScriptFile;
  bool hasDeferred = false;
  ExecCommand deferred = ExecCommand::Go;

 private:
  HRESULT Execute(ExecCommand command, LONG address = -1);
  // TRUE while the trace's one-step update still runs after 500 ms.
  bool TraceStillUpdating();
  // 6 a build was started, 2 cancelled, 7 go on.
  int CheckBuildBeforeRun();

  Partners& partners_;
  ServiceHost& host_;
};

}  // namespace runctl
