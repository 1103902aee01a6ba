// RunCtl's execution service: debug mode on and off, the start sequence
// that builds, connects and loads before a run, the execution commands
// with their deferral while a build runs, program loading with its
// confirmations and scripts, the run-status panes and the notifications.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pilothub/results.h"
#include "runctl/partners.h"

namespace runctl {

// Answer of an execution command while the service is busy.
inline constexpr HRESULT kServiceBusy = pilothub::kNotCarriedOut;
// Debugger message shown when a step finds the trace still updating, and
// when a script is asked for while another runs.
inline constexpr LONG kTraceUpdatingMessage = static_cast<LONG>(0xE10BFF00);
inline constexpr LONG kScriptBusyMessage = static_cast<LONG>(0xE10BFF00);
inline constexpr LONG kScriptFailedMessage = static_cast<LONG>(0xE10B4100);

enum class ExecCommand {
  Go,
  ResetGo,
  Step,
  Stepi,
  Next,
  Nexti,
  Finish,
  Skip,
  Skipi,
  MoveHere,
  RunHere,
  RunTo,
  Reset,
  Stop
};

// The object-file manager's load settings.
enum class OmfValue { ObjectUpper, ObjectLower, ObjectLoadMode, MemoryStart, MemoryEnd, MemoryOffset, LoadStatus };

// Everything the service asks of the host, the debugger server, the
// object-file manager, the file view, the editor, the script host and the
// connection part, one call each.
class ServiceHost {
 public:
  virtual ~ServiceHost() = default;

  // ---- debugger manager
  // IsNotConnectedEx answered S_OK.
  virtual bool DebuggerConnected() = 0;
  virtual HRESULT ConnectActiveProfile() = 0;
  virtual void ResetSession() = 0;
  virtual void CloseSession() = 0;
  virtual bool ProfileUntitled() = 0;
  virtual void ClearDebugOutput() = 0;
  virtual void ActivateDebugOutput() = 0;
  virtual void RestoreWindowLayout() = 0;
  virtual LONG TargetInfoItem1() = 0;
  virtual LONG MaxAddress() = 0;
  virtual std::string FormatAddress(LONG address) = 0;
  virtual void SetScriptRunningFlag(bool on) = 0;
  virtual bool LoadPending() = 0;
  virtual void SetLoadPending(bool on) = 0;
  // GetProfileFileName, then DiscardProfile with it.
  virtual void DiscardActiveProfile() = 0;
  virtual HRESULT ActivateProfile(const std::string& path) = 0;
  // The active profile's keys.
  virtual LONG ProfileInt(const std::string& section, const std::string& key, LONG fallback) = 0;
  virtual std::string ProfileString(const std::string& section, const std::string& key) = 0;
  virtual void WriteProfileInt(const std::string& section, const std::string& key, LONG value) = 0;
  virtual void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) = 0;

  // ---- execution commands
  virtual HRESULT Execute(ExecCommand command, LONG address) = 0;
  // "get_OneStepUpdating" of the trace: DISP_E_UNKNOWNNAME when unknown.
  virtual HRESULT OneStepUpdating(VARIANT* value) = 0;
  // The bits of the last stop (GetExecutionCount; 0 when unknown).
  virtual LONG StopBits() = 0;
  virtual bool ReloadScriptFlag() = 0;
  // The profile's script before (true) or after the load; empty: none.
  virtual std::string LoadScriptFile(bool beforeLoad) = 0;
  virtual void SetExecLoadFile(const std::string& path) = 0;
  virtual void ClearExecSyncBuilder() = 0;

  // ---- events
  virtual std::vector<ULONG> AllEvents() = 0;
  virtual bool IsSoftBreak(ULONG event) = 0;
  // The event's start address; FALSE when its range cannot be read.
  virtual bool EventStart(ULONG event, LONG& start) = 0;
  virtual void EnableEvent(ULONG event) = 0;
  virtual void EventLoadProfile() = 0;

  // ---- target, Kavel target and memory
  virtual std::string BootProgramName() = 0;
  virtual HRESULT GetBootRomAccess(SHORT& value) = 0;
  virtual HRESULT SetBootRomAccess(LONG value) = 0;
  virtual HRESULT GetBootRomArea(LONG& start, LONG& end) = 0;
  virtual HRESULT WriteMemoryWords(LONG address, const std::vector<ULONG>& words) = 0;
  virtual bool ReadMemoryBytes(ULONG address, ULONG count, std::vector<BYTE>& bytes) = 0;
  virtual HRESULT GetSecurityStatus(SHORT& value) = 0;
  virtual HRESULT GetPasswordCheck(SHORT& value) = 0;
  virtual HRESULT SetStealClock(bool on) = 0;

  // ---- object-file manager
  virtual HRESULT OmfPut(OmfValue which, ULONG value) = 0;
  virtual HRESULT OmfGet(OmfValue which, ULONG& value) = 0;
  virtual HRESULT OmfLoad(const std::string& path) = 0;
  virtual HRESULT OmfLoadFile(const std::string& path, LONG maxAddress) = 0;
  virtual HRESULT OmfFileName(std::string& path) = 0;
  virtual void OmfPutFileName(const std::string& path) = 0;
  virtual bool IsPicSectionAddress(LONG address) = 0;
  // A source object attached to the file: none when it cannot be made or
  // attached; else the start address of the line's statement (-1: none).
  virtual std::optional<LONG> StatementAddress(const std::string& file, LONG line) = 0;

  // ---- file view and source editor
  virtual bool BuildNeeded() = 0;
  // S_FALSE: no build was started.
  virtual HRESULT BuildProject() = 0;
  virtual std::vector<std::string> BuildFiles() = 0;
  virtual std::string BuildOutputFile() = 0;
  // 1 the file belongs to the active project, 0 not, -1 no file view.
  virtual int FindProjectFile(const std::string& file) = 0;
  // FALSE when a save failed.
  virtual bool SaveModifiedDocuments() = 0;
  // FALSE without an active source window.
  virtual bool ActiveSourceAddress(LONG& address) = 0;
  virtual std::string ActiveSourceFile() = 0;
  virtual LONG ActiveSourceLine() = 0;
  // The file's last-write time; FALSE when it cannot be read.
  virtual bool FileTime(const std::string& path, unsigned long long& time) = 0;

  // ---- script host
  virtual bool HasScriptHost() = 0;
  virtual HRESULT RunScriptFile(const std::string& file) = 0;
  // get_ScriptState reports a running script.
  virtual bool ScriptHostRunning() = 0;

  // ---- host, windows and dialogs
  virtual DWORD Now() = 0;
  // Dispatches pending window messages and the idle work.
  virtual void PumpMessages() = 0;
  virtual void FireNotify(LONG id) = 0;
  // A debugger message through the manager with a text parameter.
  virtual void ShowErrorMessage(LONG code, const std::string& parameter) = 0;
  // A yes/no/cancel or (yesNo) yes/no question with a string resource.
  virtual int Ask(UINT text, bool yesNo = false) = 0;
  // A message box with the error icon; texts are string resources.
  virtual void ShowMessage(UINT text, UINT caption) = 0;
  // Dialog 9161: IDYES or IDNO; dontAsk receives its box.
  virtual int ShowLoadConfirm(bool& dontAsk) = 0;
  // Dialog 9219: IDYES, IDNO or IDCANCEL; remember starts ticked or not
  // and receives the box.
  virtual int ShowBuildConfirm(const std::string& files, bool& remember) = 0;
  // Dialog 9291: TRUE on OK.
  virtual bool ShowDebugMonitorWarning() = 0;
  // Dialog 9280: IDYES or IDNO.
  virtual int ShowPasswordConfirm() = 0;
  // Dialogs 9249 (waits) and 9250 (asks once): TRUE on OK.
  virtual bool ShowSecurityRelease(bool askOnce) = 0;
  virtual void ShowRunToolBar() = 0;
  // The workspace window's tabs by caption; the tree's tab is string 11309.
  virtual void ActivateTab(const std::string& caption) = 0;
  virtual std::string ActiveTab() = 0;
  virtual std::string TreeTabCaption() = 0;
  // The debugger profile file type in the host's open dialog.
  virtual void ProfileFileType(bool add) = 0;
  // The new-settings wizard's template (counted; null when it cannot be
  // made) and the host's current project path.
  virtual IDispatch* CreateWizardTemplate() = 0;
  virtual std::string CurrentProjectName() = 0;
  // "Trigger.TriggerAction": ReloadTriggerActions or ReleaseTriggerActions;
  // nothing when it does not exist.
  virtual void TriggerActions(bool reload) = 0;
  // The run-status panes; FALSE without the status bar.
  virtual bool AddRunPanes() = 0;
  virtual bool RemoveRunPanes() = 0;
  virtual bool SetRunPanes(const std::string& cpuText, const std::string& cpuTip, const std::string& stopText,
                           const std::string& stopTip) = 0;
  // A string resource.
  virtual std::string Text(UINT id) = 0;
  // 0x2712: string 17620 with the two numbers in a message box and on the
  // output page of string 11291.
  virtual void ShowConnectFailure(LONG low, LONG high) = 0;

  // ---- the connection part's routines
  virtual bool Reconnecting() = 0;
  virtual void ShowConnectErrorDialog(HRESULT hr) = 0;
  virtual void CheckCodeStartAddress(LONG kind, LONG flag) = 0;
  virtual void ClearCodeStartAnswers() = 0;
  virtual void ResetBreakpointQuestion() = 0;
  virtual void DisableActiveEvents() = 0;
  virtual void CommunicationDisorder(LONG value) = 0;
  virtual bool BoardPasswordCheck() = 0;
  virtual bool FlashPasswordDialogs() = 0;
  virtual void SuspendModeFlow(HRESULT code) = 0;
  // The pod-name dialog: TRUE when it ended with OK.
  virtual bool ShowPodNameDialog() = 0;
};

// A profile's "Program" keys, as the load settings read and write them.
class ProgramKeys {
 public:
  virtual ~ProgramKeys() = default;
  virtual std::string String(const std::string& key) = 0;
  virtual LONG Int(const std::string& key, LONG fallback) = 0;
  virtual void WriteString(const std::string& key, const std::string& value) = 0;
  virtual void WriteInt(const std::string& key, LONG value) = 0;
};

// The stop-factor pane text and tip (string ids joined by ",", or 17468
// with no bit) for the stop bits.
struct StopFactor {
  std::string text;
  std::vector<UINT> tips;
};
StopFactor MakeStopFactor(LONG bits);

// 0 an absolute object file, 1 a memory file, -1 anything else.
int GetLoadFileKind(const std::string& path);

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
  bool GetCursorProjectFile() override { return CursorProjectFile(true); }
  void SetTargetBusy(bool on) override { targetBusy = on; }
  HRESULT OpenProfile(const std::string& path);
  HRESULT CheckCodeStart(LONG resetValue);
  bool CheckBrixID();

  // ---- start sequence
  // 2 do not run, 6 a build was started, 7 go on.
  int PrepareToRun();
  // 0 done or nothing to do, 1 not done, negative: connection error.
  HRESULT ContinueDebugStart();
  bool QueryLeaveDebugMode(bool stopTarget);
  bool ConfirmStopTarget();
  void ShowError(HRESULT hr);

  // ---- program load
  void SetLoadFile(const std::string& path, bool sync, bool recordTime);
  bool LoadProgram(bool initial);
  bool ConfirmReload(bool& shown);
  // 2 cancel, 6 a build was started, 7 go on without building.
  int CheckBuildBeforeRun();
  bool RunLoadScript(bool beforeLoad);
  // Runs the stop script and waits for its end, busy meanwhile.
  void RunStopScript();
  bool ApplyLoadSettings(const std::string& path, int& kind);
  void EditLoadSettings(int kind);
  // A profile's load settings of the kind (1 a memory file, else an object
  // file) to the object-file manager, and back.
  void PutLoadSettings(int kind, ProgramKeys& keys);
  void TakeLoadSettings(int kind, ProgramKeys& keys);
  HRESULT LoadBootProgram();
  void BeginBootRomGuard();
  void EndBootRomGuard();
  bool PasswordDiffers();

  // ---- cursor, software breaks, panes
  void CaptureCursorPosition();
  LONG ResolveCursor();
  void RearmSoftBreaks();
  bool AddRunStatusPanes();
  bool RemoveRunStatusPanes();
  bool UpdateRunStatusPanes(bool running);

  bool busy = false;
  // The shell's TargetBusy.
  bool targetBusy = false;
  bool connectPending = false;
  bool connectOnActivate = false;
  // The service's own ConnectActiveProfile is running.
  bool connecting = false;
  bool lastStartOk = false;
  bool scriptRunning = false;
  bool bootLoadActive = false;
  bool bootProgramLoading = false;
  bool syncWithBuilder = false;
  bool loadConfirmRemembered = false;
  int lastLoadAnswer = 7;
  LONG buildConfirmMode = 2;
  SHORT savedBootRomAccess = -1;
  std::string loadFile;
  unsigned long long loadFileTime = 0;
  std::string stopScriptFile;
  bool hasDeferred = false;
  ExecCommand deferred = ExecCommand::Go;
  // The remembered cursor.
  struct Cursor {
    bool connected = false;
    LONG address = -1;
    std::string file;
    LONG line = 0;
  } cursor;
  // The debugger tree view exists (its rows of the notifications apply).
  bool treeView = false;
  // The workspace tab that was active when the target was connected.
  std::string tabAtConnection;
  // The debugger tree's share of every notification: its id, the first
  // value as a number, and whether a query before closing is refused
  // because a script runs in debug mode.
  std::function<void(LONG id, LONG value, bool queryRefused)> treeNotify;
  // The tree view's timer-settings command (set while the tree page is).
  std::function<void()> treeTimerSettings;
  // The tree view's adding of a profile file to the project (copied into
  // its folder, checked and converted); false when it was not added, else
  // target is the added file.
  std::function<bool(const std::string& file, std::string& target)> treeAddProfile;

 private:
  HRESULT Execute(ExecCommand command, LONG address = -1);
  // The host's execution of the command; a failure is shown and answers
  // S_FALSE.
  HRESULT HostExecute(ExecCommand command, LONG address);
  // TRUE while the trace's one-step update still runs after 500 ms.
  bool TraceStillUpdating();
  bool CursorProjectFile(bool testOnly);
  bool DebugMonitorWarningPasses(const std::string& targetType);
  std::string ProfileTargetType();
  // 1 not done, 0 go on: the new-settings wizard for an untitled profile.
  bool RunSettingsWizard();
  void ReadLoadFileFromProfile();
  // Waits for scriptRunning to clear (or the script host to end).
  void WaitForScript();
  // Runs the script file and waits for its end (busy meanwhile when
  // markBusy); false, the message shown, while another script runs or
  // when it does not start.
  bool RunScriptAndWait(const std::string& file, bool markBusy);
  HRESULT LeaveDebugMode();
  HRESULT OpenProfileFile(const VARIANT& path, const VARIANT& type);

  Partners& partners_;
  ServiceHost& host_;
  // The deferred command is being repeated.
  bool repeating_ = false;
};

}  // namespace runctl
