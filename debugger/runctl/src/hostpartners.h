// The partners of the running add-in: the host's objects, the debugger
// server's manager and command objects, SymStore, the file view and the
// script host, bound when the host has started.
#pragma once

#include "addin/interfaces.h"
#include "runctl/partners.h"
#include "runctl/service.h"

namespace runctl {

class HostPartners : public Partners, public ServiceHost {
 public:
  explicit HostPartners(zaddin::IApplication* app);
  ~HostPartners() override;
  // Notification 4108: binds the partners; FALSE when the chain to the
  // script host breaks.
  bool Bind();
  void Release();

  bool WorkspaceOpen() override;
  bool BuildRunning() override;
  HRESULT ShowModePane(bool create, bool debugMode) override;
  void DeleteModePane() override;
  void ShowOptionSheet() override {}
  bool ScriptRunning() override;
  bool TargetConnected() override;
  bool TargetRunning() override;
  LONG ConfigInt(const std::string& section, const std::string& key, LONG fallback) override;
  LONG TargetInfoWord0() override;
  bool LoadedProgramFlag() override;
  LONG LoadState() override;
  HRESULT GetInterrupt(LONG& value) override;
  HRESULT SetInterrupt(LONG value) override;
  HRESULT GetStepInterrupt(LONG& value) override;
  HRESULT SetStepInterrupt(LONG value) override;
  HRESULT CallTargetFunction(const std::string& name, const VARIANT& argument, VARIANT* value) override;
  void ShowErrorMessage(LONG code, LONG parameter) override;
  std::string LoadedFileName() override;
  HRESULT SetPicPidDefaults() override;
  void ShowSystemErrorMessage(HRESULT hr) override;
  bool IsWirelessTarget() override { return false; }
  bool IsTargetFlagSet() override { return false; }
  bool IsTargetCommandEnabled(LONG) override { return false; }
  bool IsRealtimeDisplayOn() override { return false; }
  bool IsCoverageEnabled() override { return false; }
  bool IsTraceEnabled() override { return false; }
  HRESULT ToggleRealtimeDisplay() override { return S_FALSE; }
  HRESULT ToggleCoverage() override { return S_FALSE; }
  HRESULT ToggleTrace() override { return S_FALSE; }
  void AddCoverageCommand() override {}
  void AddTraceCommand() override {}
  void AddStandAloneCommand() override {}
  void RemoveTraceCommand() override {}
  void RemoveCoverageCommand() override {}
  void RemoveStandAloneCommand() override {}
  HRESULT ShowStandAloneChangeDialog(LONG) override { return S_FALSE; }
  bool RunStandAloneChange() override { return false; }
  void EndStandAloneBusy() override {}

  // ServiceHost
  bool DebuggerConnected() override;
  HRESULT Execute(ExecCommand command, LONG address) override;
  HRESULT OneStepUpdating(VARIANT* value) override;
  DWORD Now() override;
  void PumpMessages() override;
  void FireNotify(LONG id) override;
  HRESULT ConnectActiveProfile() override;
  void ResetSession() override;
  void CloseSession() override;
  bool BuildNeeded() override;
  int AskBuild() override;
  int Ask(UINT text) override;
  HRESULT BuildProject() override;
  bool LoadProgram(bool initial) override;
  bool SyncWithBuilder() override;
  LONG StopBits() override { return 0; }
  bool HasScriptHost() override { return script_ != nullptr; }
  HRESULT RunScriptFile(const std::string& file) override;
  bool ScriptHostRunning() override { return ScriptRunning(); }
  void ShowMessage(UINT text, UINT caption) override;

  IDispatch* Manager() const { return manager_; }
  IDispatch* Execution() const { return execution_; }

 private:
  zaddin::IApplication* app_;
  IDispatch* manager_ = nullptr;
  IDispatch* execution_ = nullptr;
  IDispatch* target_ = nullptr;
  IDispatch* omf_ = nullptr;
  IDispatch* space_ = nullptr;
  IDispatch* spaceColors_ = nullptr;
  IDispatch* script_ = nullptr;
};

}  // namespace runctl
