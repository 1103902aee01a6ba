// The partners of the running add-in: the host's objects, the debugger
// server's manager and command objects, SymStore, the file view and the
// script host, bound when the host has started.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/interfaces.h"
#include "conn/livepartners.h"
#include "conn/partnerhost.h"
#include "runctl/partners.h"
#include "runctl/service.h"

namespace runctl {

// A partner asked from the host by name and queried for iid (counted; null
// without the host, the object or the interface).
IDispatch* BindByName(zaddin::IApplication* app, const char* name, const IID& iid);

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
  void ShowOptionSheet() override {
    if (optionSheet_) optionSheet_();
  }
  // Command 39415: the debugger option sheet.
  void SetOptionSheet(std::function<void()> show) { optionSheet_ = std::move(show); }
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
  bool AreBreakpointsBlockedByReset() override;
  bool IsTargetOptionSet() override;
  LONG GetMemoryReadDisasmFlag() override;
  bool CanChangeDebugLevel() override;
  bool HasProfileDebugLevel() override;
  LONG TargetSettingState(LONG id) override;
  HRESULT ToggleTargetSetting(LONG id) override;
  void AddRomCorrectionCommand() override;
  void AddBootSecurityCommands() override;
  void AddStandAloneCommand() override;
  void RemoveBootSecurityCommands() override;
  void RemoveRomCorrectionCommand() override;
  void RemoveStandAloneCommand() override;
  HRESULT ShowStandAloneChangeDialog(LONG mode) override;
  bool RunStandAloneChange() override;
  void ResumeAfterStandAlone() override;

  // ServiceHost
  bool DebuggerConnected() override;
  HRESULT ConnectActiveProfile() override;
  void ResetSession() override;
  void CloseSession() override;
  bool ProfileUntitled() override;
  void ClearDebugOutput() override;
  void ActivateDebugOutput() override;
  void RestoreWindowLayout() override;
  LONG TargetInfoItem1() override;
  LONG MaxAddress() override;
  std::string FormatAddress(LONG address) override;
  void SetScriptRunningFlag(bool on) override;
  bool LoadPending() override;
  void SetLoadPending(bool on) override;
  void DiscardActiveProfile() override;
  HRESULT ActivateProfile(const std::string& path) override;
  LONG ProfileInt(const std::string& section, const std::string& key, LONG fallback) override;
  std::string ProfileString(const std::string& section, const std::string& key) override;
  void WriteProfileInt(const std::string& section, const std::string& key, LONG value) override;
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override;
  HRESULT Execute(ExecCommand command, LONG address) override;
  HRESULT OneStepUpdating(VARIANT* value) override;
  LONG StopBits() override;
  bool ReloadScriptFlag() override;
  std::string LoadScriptFile(bool beforeLoad) override;
  void SetExecLoadFile(const std::string& path) override;
  void ClearExecSyncBuilder() override;
  std::vector<ULONG> AllEvents() override;
  bool IsSoftBreak(ULONG event) override;
  bool EventStart(ULONG event, LONG& start) override;
  void EnableEvent(ULONG event) override;
  void EventLoadProfile() override;
  std::string BootProgramName() override;
  HRESULT GetBootRomAccess(SHORT& value) override;
  HRESULT SetBootRomAccess(LONG value) override;
  HRESULT GetBootRomArea(LONG& start, LONG& end) override;
  HRESULT WriteMemoryWords(LONG address, const std::vector<ULONG>& words) override;
  bool ReadMemoryBytes(ULONG address, ULONG count, std::vector<BYTE>& bytes) override;
  HRESULT GetSecurityStatus(SHORT& value) override;
  HRESULT GetPasswordCheck(SHORT& value) override;
  HRESULT SetStealClock(bool on) override;
  HRESULT OmfPut(OmfValue which, ULONG value) override;
  HRESULT OmfGet(OmfValue which, ULONG& value) override;
  HRESULT OmfLoad(const std::string& path) override;
  HRESULT OmfLoadFile(const std::string& path, LONG maxAddress) override;
  HRESULT OmfFileName(std::string& path) override;
  void OmfPutFileName(const std::string& path) override;
  bool IsPicSectionAddress(LONG address) override;
  std::optional<LONG> StatementAddress(const std::string& file, LONG line) override;
  bool BuildNeeded() override;
  HRESULT BuildProject() override;
  std::vector<std::string> BuildFiles() override;
  std::string BuildOutputFile() override;
  int FindProjectFile(const std::string& file) override;
  bool SaveModifiedDocuments() override;
  bool ActiveSourceAddress(LONG& address) override;
  std::string ActiveSourceFile() override;
  LONG ActiveSourceLine() override;
  bool FileTime(const std::string& path, unsigned long long& time) override;
  bool HasScriptHost() override { return script_ != nullptr; }
  HRESULT RunScriptFile(const std::string& file) override;
  bool ScriptHostRunning() override { return ScriptRunning(); }
  DWORD Now() override;
  void PumpMessages() override;
  void FireNotify(LONG id) override;
  void ShowErrorMessage(LONG code, const std::string& parameter) override;
  int Ask(UINT text, bool yesNo) override;
  void ShowMessage(UINT text, UINT caption) override;
  int ShowLoadConfirm(bool& dontAsk) override;
  int ShowBuildConfirm(const std::string& files, bool& remember) override;
  bool ShowDebugMonitorWarning() override;
  int ShowPasswordConfirm() override;
  bool ShowSecurityRelease(bool askOnce) override;
  void ShowRunToolBar() override;
  void ActivateTab(const std::string& caption) override;
  std::string ActiveTab() override;
  std::string TreeTabCaption() override { return Text(11309); }
  void ProfileFileType(bool add) override;
  IDispatch* CreateWizardTemplate() override;
  std::string CurrentProjectName() override;
  void TriggerActions(bool reload) override;
  bool AddRunPanes() override;
  bool RemoveRunPanes() override;
  bool SetRunPanes(const std::string& cpuText, const std::string& cpuTip, const std::string& stopText,
                   const std::string& stopTip) override;
  std::string Text(UINT id) override;
  void ShowConnectFailure(LONG low, LONG high) override;
  // The connection part's dialogs and checks come with its own pieces:
  // until then they have nothing to do.
  bool Reconnecting() override;
  void ShowConnectErrorDialog(HRESULT hr) override;
  void CheckCodeStartAddress(LONG kind, LONG flag) override;
  void ClearCodeStartAnswers() override;
  void ResetBreakpointQuestion() override;
  void DisableActiveEvents() override;
  void CommunicationDisorder(LONG value) override;
  bool BoardPasswordCheck() override;
  bool FlashPasswordDialogs() override;
  void SuspendModeFlow(HRESULT code) override;
  bool ShowPodNameDialog() override;

  // The execution service, for the security-release dialogs' check.
  void SetService(Service* service) { service_ = service; }
  void SetCookie(LONG cookie) { cookie_ = cookie; }
  IDispatch* Manager() const { return manager_; }
  IDispatch* Execution() const { return execution_; }
  IDispatch* Trace() const { return trace_; }
  IDispatch* Kavel() const { return kavel_; }
  IDispatch* Target() const { return target_; }
  IDispatch* Event() const { return event_; }
  IDispatch* Memory() const { return memory_; }
  // The connection pages' and checks' view of the partners (made at first
  // use).
  conn::ConnHost& ConnectionHost();
  // The pages' command partners, the target-setting commands and their
  // host, over the bound objects (made at first use).
  conn::PagePartners& PagePartners();
  conn::TargetSettingCommands& SettingCommands();

 private:
  conn::LiveObjects Objects() const;

  zaddin::IApplication* app_;
  IDispatch* manager_ = nullptr;
  IDispatch* execution_ = nullptr;
  IDispatch* target_ = nullptr;
  IDispatch* omf_ = nullptr;
  IDispatch* space_ = nullptr;
  IDispatch* spaceColors_ = nullptr;
  IDispatch* script_ = nullptr;
  IDispatch* event_ = nullptr;
  IDispatch* memory_ = nullptr;
  IDispatch* kavel_ = nullptr;
  IDispatch* trace_ = nullptr;
  Service* service_ = nullptr;
  std::function<void()> optionSheet_;
  LONG cookie_ = -1;
  IDispatch* registers_ = nullptr;
  std::unique_ptr<conn::PartnersConnHost> conn_;
  std::unique_ptr<conn::LivePagePartners> pages_;
  std::unique_ptr<conn::LiveCommandHost> commandHost_;
  std::unique_ptr<conn::TargetSettingCommands> settings_;
};

}  // namespace runctl
