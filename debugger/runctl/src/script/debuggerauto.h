// The script object "Debugger" ("RunCtl.Debugger"): scripts run, step and
// connect the target through it; problems become script messages.
#pragma once

#include <string>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "runctl/iservice.h"
#include "runctl/scriptobjects.h"
#include "script/scriptmsg.h"

namespace runctl::script {

const zo::DispatchTable& DispatchTableOf(IDebugger2*);

// RunCtl's messages of the object (index + 1 of their strings).
inline constexpr LONG kProfileNotOpened = static_cast<LONG>(0x410BA001);
inline constexpr LONG kAlreadyConnected = static_cast<LONG>(0x410BA002);
inline constexpr LONG kNoResetGo = static_cast<LONG>(0x410BA003);
inline constexpr LONG kNotifyNextDone = 0x2011;

// What the object reads and calls besides the execution service.
class DebuggerHost : public ScriptSink {
 public:
  // The component's flags.
  virtual bool TargetBusy() = 0;
  virtual bool StepOverPending() = 0;
  virtual bool ScriptStopRequested() = 0;
  virtual void ClearScriptStopRequested() = 0;
  // The execution command's IsStopped answers S_OK (the target executes).
  virtual bool TargetExecuting() = 0;
  // One round of the application's idle work; FALSE when it wants no more.
  virtual bool OnIdle(LONG count) = 0;
  // Takes and dispatches every waiting window message.
  virtual void DispatchMessages() = 0;
  virtual void CallNotify(LONG id, const VARIANT& v1, const VARIANT& v2) = 0;
  virtual bool ResetGoEnabled() = 0;
  virtual HRESULT GetInterrupt(LONG& value) = 0;
  virtual HRESULT SetInterrupt(LONG value) = 0;
  virtual HRESULT GetStepInterrupt(LONG& value) = 0;
  virtual HRESULT SetStepInterrupt(LONG value) = 0;
  // The script host's address of an expression; DISP_E_UNKNOWNINTERFACE
  // without a script host.
  virtual HRESULT EvaluateAddress(const VARIANT& expression, ULONG& address) = 0;
  // The script host's log file path for file; a failure when refused.
  virtual HRESULT OpenLogFile(const std::string& file, std::string& path) = 0;
  virtual HRESULT SaveDebugOutput(const std::string& path) = 0;
  virtual void ClearLog() = 0;
  // The active project's debugger profiles, separated by ";".
  virtual std::string ProfileList() = 0;
  virtual bool TargetRunning() = 0;
  virtual bool IsTargetOptionSet() = 0;
  virtual void ShowSuspendModeDialog(LONG mode) = 0;
};

// A script's count argument: 1 when missing; integer and Boolean types
// only, as a 16-bit signed value of at least 1.
bool TakeCount(const VARIANT& argument, SHORT& count);

class CDebuggerAuto : public zc::ComClass<CDebuggerAuto, zo::DispatchImpl<IDebugger2>> {
 public:
  // service: the execution service object (counted by the caller's
  // lifetime); both outlive the object.
  void Attach(DebuggerHost* host, IService* service) {
    host_ = host;
    service_ = service;
  }

  HRESULT Go() override;
  HRESULT ResetGo() override;
  HRESULT GoTo(VARIANT expression) override;
  HRESULT Stop() override;
  HRESULT Step(VARIANT count) override;
  HRESULT Stepi(VARIANT count) override;
  HRESULT Next(VARIANT count) override;
  HRESULT Nexti(VARIANT count) override;
  HRESULT Skip(VARIANT count) override;
  HRESULT Skipi(VARIANT count) override;
  HRESULT Finish() override;
  HRESULT Wait() override;
  HRESULT put_Interrupt(VARIANT_BOOL on) override;
  HRESULT get_Interrupt(VARIANT_BOOL* on) override;
  HRESULT put_StepInterrupt(VARIANT_BOOL on) override;
  HRESULT get_StepInterrupt(VARIANT_BOOL* on) override;
  HRESULT SaveLog(BSTR file) override;
  HRESULT Connect(VARIANT profile) override;
  HRESULT Reset() override;
  HRESULT ClearLog() override;
  HRESULT Quit() override;
  HRESULT ChangeStandAloneMode() override;
  HRESULT get_DebugMode(VARIANT_BOOL* on) override;

  // The waits: while the target executes (and, for a step over, while
  // the step over is pending), the idle work and the window messages.
  void WaitWhileRunning();
  void WaitStepOver();

 private:
  enum class WaitKind { None, Running, StepOver };
  HRESULT StepLoop(const VARIANT& count, HRESULT (IService::*call)(), WaitKind wait, bool debugOnly, bool notify);
  void WaitLoop(bool stepOver);
  bool InDebugMode();
  // In debug mode only: the service's call (none: nothing), then the wait
  // while the target runs.  A busy target answers S_OK at once.
  HRESULT InDebugModeAndWait(HRESULT (IService::*call)());
  ScriptMessages Messages();
  bool Ready() const { return host_ && service_; }
  // A switch of the host as a script property: set from, or read into, a
  // script boolean; a failure is reported.
  HRESULT PutSwitch(HRESULT (DebuggerHost::*set)(LONG), VARIANT_BOOL on);
  HRESULT GetSwitch(HRESULT (DebuggerHost::*get)(LONG&), VARIANT_BOOL* on);

  DebuggerHost* host_ = nullptr;
  IService* service_ = nullptr;
};

}  // namespace runctl::script
