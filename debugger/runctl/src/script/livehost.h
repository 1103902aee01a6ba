// The script objects' partners in the running add-in: the script host, the
// shell's flags, the host's message loop and the debugger server.
#pragma once

#include "addin/interfaces.h"
#include "cuehost/service.h"
#include "script/debuggerauto.h"

namespace runctl {
class HostPartners;
class Shell;
}  // namespace runctl

namespace runctl::script {

// The address of an expression through the script host: its "EvalAddress"
// member when it has one, else its value conversion.
HRESULT EvaluateAddressWith(IDispatch* scriptHost, const VARIANT& expression, ULONG& address);

class LiveDebuggerHost : public DebuggerHost {
 public:
  LiveDebuggerHost(zaddin::IApplication* app, HostPartners& partners, Shell& shell)
      : app_(app), partners_(partners), shell_(shell) {}

  void AddMessage(const GUID& source, const std::string& object, const std::string* text, LONG code) override;
  std::string ErrorText(LONG code) override;
  std::string Text(UINT id) override;
  bool TargetBusy() override;
  bool StepOverPending() override;
  bool ScriptStopRequested() override;
  void ClearScriptStopRequested() override;
  bool TargetExecuting() override;
  bool OnIdle(LONG count) override;
  void DispatchMessages() override;
  void CallNotify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
  bool ResetGoEnabled() override;
  HRESULT GetInterrupt(LONG& value) override;
  HRESULT SetInterrupt(LONG value) override;
  HRESULT GetStepInterrupt(LONG& value) override;
  HRESULT SetStepInterrupt(LONG value) override;
  HRESULT EvaluateAddress(const VARIANT& expression, ULONG& address) override;
  HRESULT OpenLogFile(const std::string& file, std::string& path) override;
  HRESULT SaveDebugOutput(const std::string& path) override;
  void ClearLog() override;
  std::string ProfileList() override;
  // The position of the named profile in the workspace's profile list, as
  // the debugger tree lists it, or -1.
  LONG FindProfile(const std::string& name);
  bool TargetRunning() override;
  bool IsTargetOptionSet() override;
  void ShowSuspendModeDialog(LONG mode) override;
  // The script host's value conversion and its script output.
  HRESULT ConvertValue(const VARIANT& value, LONG& number);
  void Output(const std::string& text);
  // A host object by name, queried for iid (counted; null when missing).
  IDispatch* Object(const char* name, const IID& iid);
  // A file name resolved by the script host's resolve (its log or its
  // script folder); E_NOINTERFACE without the script host.
  HRESULT ScriptHostPath(HRESULT (cuehost::IService::*resolve)(BSTR, BSTR*), const std::string& file,
                         std::string& path);

 private:
  zaddin::IApplication* app_;
  HostPartners& partners_;
  Shell& shell_;
};

}  // namespace runctl::script
