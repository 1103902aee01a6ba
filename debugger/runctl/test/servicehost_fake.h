// A recording ServiceHost: every call the service makes is logged as
// "Name(arguments)", and every answer is a field the test sets.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runctl/service.h"
#include "ui/msgbox.h"

namespace runctl_test {

inline std::string HexText(unsigned long value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%lX", value);
  return text;
}

// Notification values.
inline VARIANT EmptyValue() {
  VARIANT v;
  VariantInit(&v);
  return v;
}
inline VARIANT LongValue(LONG value) {
  VARIANT v = EmptyValue();
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}
inline VARIANT BoolValue(bool value) {
  VARIANT v = EmptyValue();
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

class FakeServiceHost : public runctl::ServiceHost {
 public:
  using OmfValue = runctl::OmfValue;
  std::vector<std::string> calls;
  std::vector<UINT> asked;

  // debugger manager
  bool connected = false;
  HRESULT connectAnswer = S_OK;
  bool untitled = false;
  LONG infoItem1 = 0;
  LONG maxAddress = 0xFFFFF;
  bool loadPending = false;
  std::map<std::string, LONG> ints;            // "Section/Key"
  std::map<std::string, std::string> strings;  // "Section/Key"
  // execution
  HRESULT executeAnswer = S_OK;
  LONG updating = 0;
  DWORD clock = 0;
  LONG stopBits = 0;
  bool reloadScript = false;
  std::string scriptBefore, scriptAfter;
  // events
  std::vector<ULONG> events;
  std::set<ULONG> softBreaks;
  std::map<ULONG, LONG> eventStarts;
  std::set<LONG> picAddresses;
  // target
  std::string bootName;
  SHORT bootAccess = 0;
  LONG bootStart = 0, bootEnd = -1;
  HRESULT setBootAnswer = S_OK, writeAnswer = S_OK, bootLoadAnswer = S_OK;
  std::map<ULONG, BYTE> memory;
  SHORT securityStatus = 0, passwordCheck = 0;
  HRESULT stealClockAnswer = S_OK;
  std::vector<ULONG> written;
  // object-file manager
  std::map<OmfValue, ULONG> omf;
  HRESULT loadAnswer = S_OK;
  std::string omfFile;
  std::map<std::string, std::map<LONG, LONG>> statements;  // file -> line -> address (-1 no statement)
  // file view and editor
  bool buildNeeded = false;
  HRESULT buildAnswer = S_OK;
  std::vector<std::string> buildFiles;
  std::string outputFile;
  int projectFile = 1;
  bool saveOk = true;
  bool activeWindow = true;
  LONG activeAddress = -1;
  std::string activeFile;
  LONG activeLine = 0;
  std::map<std::string, unsigned long long> fileTimes;
  // script host
  bool scriptHost = true;
  bool scriptHostRunning = false;
  HRESULT scriptAnswer = S_OK;
  std::function<void()> onPump;
  // Runs inside ConnectActiveProfile after the connection (the manager's
  // own notifications).
  std::function<void()> onConnect;
  // questions and dialogs
  int question = IDYES;
  int loadAnswer2 = IDYES;
  bool loadDontAsk = false;
  int buildChoice = IDYES;
  bool buildRemember = false;
  bool buildRememberShown = false;
  std::string buildList;
  bool monitorOk = true;
  int passwordAnswer = IDYES;
  bool securityOk = true;
  IDispatch* wizard = nullptr;
  std::string projectName;
  std::string activeTab = "Files";
  bool statusBar = true;

  std::size_t Count(const std::string& call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }
  bool Called(const std::string& call) const { return Count(call) != 0; }
  std::size_t IndexOf(const std::string& call) const {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
  }
  // The logged calls that start with prefix, in order.
  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  bool DebuggerConnected() override { return connected; }
  HRESULT ConnectActiveProfile() override {
    Log("ConnectActiveProfile");
    if (SUCCEEDED(connectAnswer) && connectAnswer != S_FALSE) connected = true;
    if (onConnect) onConnect();
    return connectAnswer;
  }
  void ResetSession() override { Log("ResetSession"); }
  void CloseSession() override {
    Log("CloseSession");
    connected = false;
  }
  bool ProfileUntitled() override { return untitled; }
  void ClearDebugOutput() override { Log("ClearDebugOutput"); }
  void ActivateDebugOutput() override { Log("ActivateDebugOutput"); }
  void RestoreWindowLayout() override { Log("RestoreWindowLayout"); }
  LONG TargetInfoItem1() override { return infoItem1; }
  LONG MaxAddress() override { return maxAddress; }
  std::string FormatAddress(LONG address) override { return HexText(static_cast<ULONG>(address)); }
  void SetScriptRunningFlag(bool on) override { Log(on ? "put_ScriptRunning(-1)" : "put_ScriptRunning(0)"); }
  bool LoadPending() override { return loadPending; }
  void SetLoadPending(bool on) override {
    loadPending = on;
    Log(on ? "put_LoadPending(-1)" : "put_LoadPending(0)");
  }
  void DiscardActiveProfile() override { Log("DiscardActiveProfile"); }
  HRESULT ActivateProfile(const std::string& path) override { return Log("ActivateProfile(" + path + ")"); }
  LONG ProfileInt(const std::string& section, const std::string& key, LONG fallback) override {
    auto it = ints.find(section + "/" + key);
    return it == ints.end() ? fallback : it->second;
  }
  std::string ProfileString(const std::string& section, const std::string& key) override {
    auto it = strings.find(section + "/" + key);
    return it == strings.end() ? std::string() : it->second;
  }
  void WriteProfileInt(const std::string& section, const std::string& key, LONG value) override {
    ints[section + "/" + key] = value;
    Log("WriteProfileInt(" + section + "," + key + "," + std::to_string(value) + ")");
  }
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override {
    strings[section + "/" + key] = value;
    Log("WriteProfileString(" + section + "," + key + "," + value + ")");
  }

  HRESULT Execute(runctl::ExecCommand command, LONG address) override {
    Log("Execute(" + std::to_string(static_cast<int>(command)) + (address != -1 ? "," + HexText(address) : "") + ")");
    return executeAnswer;
  }
  HRESULT OneStepUpdating(VARIANT* value) override {
    value->vt = VT_UI4;
    value->ulVal = static_cast<ULONG>(updating);
    return S_OK;
  }
  LONG StopBits() override { return stopBits; }
  bool ReloadScriptFlag() override { return reloadScript; }
  std::string LoadScriptFile(bool beforeLoad) override { return beforeLoad ? scriptBefore : scriptAfter; }
  void SetExecLoadFile(const std::string& path) override { Log("SetLoadFile(" + path + ")"); }
  void ClearExecSyncBuilder() override { Log("SetLoadFileSyncBuilder(0)"); }

  std::vector<ULONG> AllEvents() override { return events; }
  bool IsSoftBreak(ULONG event) override { return softBreaks.count(event) != 0; }
  bool EventStart(ULONG event, LONG& start) override {
    auto it = eventStarts.find(event);
    if (it == eventStarts.end()) return false;
    start = it->second;
    return true;
  }
  void EnableEvent(ULONG event) override { Log("EnableEvents(" + std::to_string(event) + ",0)"); }
  void EventLoadProfile() override { Log("LoadProfile"); }

  std::string BootProgramName() override { return bootName; }
  HRESULT GetBootRomAccess(SHORT& value) override {
    value = bootAccess;
    return S_OK;
  }
  HRESULT SetBootRomAccess(LONG value) override {
    if (SUCCEEDED(setBootAnswer)) bootAccess = static_cast<SHORT>(value);
    return Log("SetBootRomAccess(" + std::to_string(value) + ")", setBootAnswer);
  }
  HRESULT GetBootRomArea(LONG& start, LONG& end) override {
    start = bootStart;
    end = bootEnd;
    return S_OK;
  }
  HRESULT WriteMemoryWords(LONG address, const std::vector<ULONG>& words) override {
    written = words;
    return Log("WriteMemoryArray(" + HexText(static_cast<ULONG>(address)) + "," + std::to_string(words.size()) + ")",
               writeAnswer);
  }
  bool ReadMemoryBytes(ULONG address, ULONG count, std::vector<BYTE>& bytes) override {
    Log("ReadMemory(" + HexText(address) + "," + std::to_string(count) + ")");
    bytes.clear();
    for (ULONG i = 0; i < count; ++i) {
      auto it = memory.find(address + i);
      if (it == memory.end()) return false;
      bytes.push_back(it->second);
    }
    return true;
  }
  HRESULT GetSecurityStatus(SHORT& value) override {
    value = securityStatus;
    return S_OK;
  }
  HRESULT GetPasswordCheck(SHORT& value) override {
    value = passwordCheck;
    return S_OK;
  }
  HRESULT SetStealClock(bool on) override {
    return Log(on ? "SetStealClock(1)" : "SetStealClock(0)", stealClockAnswer);
  }

  HRESULT OmfPut(OmfValue which, ULONG value) override {
    omf[which] = value;
    static const char* const kNames[] = {"PutObjectUpperAddress", "PutObjectLowerAddress", "PutObjectLoadMode",
                                         "PutMemoryStartAddress", "PutMemoryEndAddress",   "PutMemoryOffset",
                                         "PutLoadStatus"};
    return Log(std::string(kNames[static_cast<int>(which)]) + "(" + HexText(value) + ")");
  }
  HRESULT OmfGet(OmfValue which, ULONG& value) override {
    auto it = omf.find(which);
    value = it == omf.end() ? 0 : it->second;
    return S_OK;
  }
  HRESULT OmfLoad(const std::string& path) override { return Log("Load(" + path + ")", loadAnswer); }
  HRESULT OmfLoadFile(const std::string& path, LONG max) override {
    return Log("LoadFile(" + path + "," + HexText(static_cast<ULONG>(max)) + ")", bootLoadAnswer);
  }
  HRESULT OmfFileName(std::string& path) override {
    path = omfFile;
    return S_OK;
  }
  void OmfPutFileName(const std::string& path) override {
    omfFile = path;
    Log("PutFileName(" + path + ")");
  }
  bool IsPicSectionAddress(LONG address) override { return picAddresses.count(address) != 0; }
  std::optional<LONG> StatementAddress(const std::string& file, LONG line) override {
    Log("Attach(" + file + ")");
    auto it = statements.find(file);
    if (it == statements.end()) return std::nullopt;
    auto at = it->second.find(line);
    return at == it->second.end() ? -1 : at->second;
  }

  bool BuildNeeded() override { return buildNeeded; }
  HRESULT BuildProject() override { return Log("BuildProject", buildAnswer); }
  std::vector<std::string> BuildFiles() override { return buildFiles; }
  std::string BuildOutputFile() override { return outputFile; }
  int FindProjectFile(const std::string&) override { return projectFile; }
  bool SaveModifiedDocuments() override {
    Log("SaveModifiedDocuments");
    return saveOk;
  }
  bool ActiveSourceAddress(LONG& address) override {
    if (!activeWindow) return false;
    address = activeAddress;
    return true;
  }
  std::string ActiveSourceFile() override { return activeWindow ? activeFile : std::string(); }
  LONG ActiveSourceLine() override { return activeWindow ? activeLine : 0; }
  bool FileTime(const std::string& path, unsigned long long& time) override {
    auto it = fileTimes.find(path);
    if (it == fileTimes.end()) return false;
    time = it->second;
    return true;
  }

  bool HasScriptHost() override { return scriptHost; }
  HRESULT RunScriptFile(const std::string& file) override { return Log("RunScriptFile(" + file + ")", scriptAnswer); }
  bool ScriptHostRunning() override { return scriptHostRunning; }

  DWORD Now() override { return clock; }
  void PumpMessages() override {
    clock += 50;
    if (onPump) onPump();
  }
  void FireNotify(LONG id) override { Log("FireNotify(" + HexText(static_cast<ULONG>(id)) + ")"); }
  void ShowErrorMessage(LONG code, const std::string& parameter) override {
    Log("ShowErrorMessage(" + HexText(static_cast<ULONG>(code)) + "," + parameter + ")");
  }
  int Ask(UINT text, bool) override {
    asked.push_back(text);
    return question;
  }
  void ShowMessage(UINT text, UINT caption) override {
    Log("ShowMessage(" + std::to_string(text) + "," + std::to_string(caption) + ")");
  }
  int ShowLoadConfirm(bool& dontAsk) override {
    Log("LoadConfirm");
    dontAsk = loadDontAsk;
    return loadAnswer2;
  }
  int ShowBuildConfirm(const std::string& files, bool& remember) override {
    Log("BuildConfirm");
    buildList = files;
    buildRememberShown = remember;
    remember = buildRemember;
    return buildChoice;
  }
  bool ShowDebugMonitorWarning() override {
    Log("DebugMonitorWarning");
    return monitorOk;
  }
  int ShowPasswordConfirm() override {
    Log("PasswordConfirm");
    return passwordAnswer;
  }
  bool ShowSecurityRelease(bool once) override {
    Log(once ? "Security2" : "Security");
    return securityOk;
  }
  void ShowRunToolBar() override { Log("ShowToolBar"); }
  void ActivateTab(const std::string& caption) override { Log("ActivateTab(" + caption + ")"); }
  std::string ActiveTab() override { return activeTab; }
  std::string TreeTabCaption() override { return "Debugger"; }
  void ProfileFileType(bool add) override { Log(add ? "AddOpenFileType" : "RemoveOpenFileType"); }
  IDispatch* CreateWizardTemplate() override {
    if (wizard) wizard->AddRef();
    return wizard;
  }
  std::string CurrentProjectName() override { return projectName; }
  void TriggerActions(bool reload) override { Log(reload ? "ReloadTriggerActions" : "ReleaseTriggerActions"); }
  bool AddRunPanes() override { return statusBar && Log("AddRunPanes") == S_OK; }
  bool RemoveRunPanes() override { return statusBar && Log("RemoveRunPanes") == S_OK; }
  bool SetRunPanes(const std::string& cpuText, const std::string& cpuTip, const std::string& stopText,
                   const std::string& stopTip) override {
    Log("SetRunPanes(" + cpuText + "|" + cpuTip + "|" + stopText + "|" + stopTip + ")");
    return statusBar;
  }
  std::string Text(UINT id) override { return "<" + std::to_string(id) + ">"; }
  void ShowConnectFailure(LONG low, LONG high) override {
    Log("ShowConnectFailure(" + std::to_string(low) + "," + std::to_string(high) + ")");
  }
  bool Reconnecting() override { return false; }
  void ShowConnectErrorDialog(HRESULT hr) override {
    Log("ConnectErrorDialog(" + HexText(static_cast<ULONG>(hr)) + ")");
  }
  void CheckCodeStartAddress(LONG kind, LONG flag) override {
    Log("CheckCodeStartAddress(" + std::to_string(kind) + "," + std::to_string(flag) + ")");
  }
  void ClearCodeStartAnswers() override { Log("ClearCodeStartAnswers"); }
  void ResetBreakpointQuestion() override { Log("ResetBreakpointQuestion"); }
  void DisableActiveEvents() override { Log("DisableActiveEvents"); }
  void CommunicationDisorder(LONG value) override { Log("CommunicationDisorder(" + std::to_string(value) + ")"); }
  bool BoardPasswordCheck() override { return true; }
  bool FlashPasswordDialogs() override {
    Log("FlashPasswordDialogs");
    return flashPasswordReset;
  }
  bool flashPasswordReset = false;
  bool podNameOk = true;
  bool ShowPodNameDialog() override {
    Log("ShowPodNameDialog");
    return podNameOk;
  }
  void SuspendModeFlow(HRESULT code) override { Log("SuspendModeFlow(" + HexText(static_cast<ULONG>(code)) + ")"); }

 private:
  HRESULT Log(const std::string& call, HRESULT answer = S_OK) {
    calls.push_back(call);
    return answer;
  }
};

}  // namespace runctl_test
