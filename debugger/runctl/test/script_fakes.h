// Recording doubles for the script objects: the script host with its
// messages, the component's flags and waits, and an execution service
// whose members log and answer as told.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cuehost/service.h"
#include "oleaut/bstr.h"
#include "runctl/iservice.h"
#include "script/debuggerauto.h"

namespace runctl_test {

// The script host's service: every member answers S_OK and writes nothing
// unless a double gives it a meaning (IDispatch and IUnknown are the
// double's).
class ScriptServiceDefaults : public cuehost::IService {
 public:
  using ZcInterface = cuehost::IService;
  HRESULT AddLogString(BSTR) override { return S_OK; }
  HRESULT get_ScriptState(SHORT*) override { return S_OK; }
  HRESULT GetLongValue(VARIANT, LONG*) override { return S_OK; }
  HRESULT ClearOutput() override { return S_OK; }
  HRESULT SaveOutput(BSTR) override { return S_OK; }
  HRESULT StopScript(LONG) override { return S_OK; }
  HRESULT Wait(ULONG) override { return S_OK; }
  HRESULT get_BeepOnEnd(SHORT*) override { return S_OK; }
  HRESULT put_BeepOnEnd(SHORT) override { return S_OK; }
  HRESULT AddMessage(const GUID*, BSTR, BSTR, BSTR, LONG, LONG, VARIANT_BOOL) override { return S_OK; }
  HRESULT RunScriptFile(BSTR) override { return S_OK; }
  HRESULT GetLogFilePath(BSTR, BSTR*) override { return S_OK; }
  HRESULT GetCueFilePath(BSTR, BSTR*) override { return S_OK; }
  HRESULT GetFullPathName(BSTR, BSTR*) override { return S_OK; }
  HRESULT GetErrorText(LONG, BSTR*) override { return S_OK; }
};

inline VARIANT I4(LONG value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

// A missing optional argument.
inline VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

struct ScriptMessage {
  std::string object;
  LONG code;
  bool hasText;
  std::string text;
};

class RecordingDebuggerHost : public runctl::script::DebuggerHost {
 public:
  std::vector<std::string> calls;
  std::vector<ScriptMessage> messages;
  std::map<LONG, std::string> errorTexts;
  bool busy = false, stepOverPending = false, stopRequested = false;
  // Polls of TargetExecuting that still answer TRUE.
  int executingPolls = 0;
  // Idle rounds that ask for more, per wait round.
  int idleRounds = 2;
  LONG interrupt = 0, stepInterrupt = 0;
  HRESULT evaluateResult = S_OK;
  ULONG evaluatedAddress = 0;
  std::string profiles;
  bool running = false, standAlone = false, resetGoEnabled = true;
  // Called on every DispatchMessages (a notification arriving in a wait).
  std::function<void()> onDispatch;

  void AddMessage(const GUID&, const std::string& object, const std::string* text, LONG code) override {
    messages.push_back({object, code, text != nullptr, text ? *text : std::string()});
  }
  std::string ErrorText(LONG code) override {
    auto it = errorTexts.find(code);
    return it == errorTexts.end() ? std::string() : it->second;
  }
  std::string Text(UINT id) override { return "text " + std::to_string(id); }
  bool TargetBusy() override { return busy; }
  bool StepOverPending() override { return stepOverPending; }
  bool ScriptStopRequested() override { return stopRequested; }
  void ClearScriptStopRequested() override { stopRequested = false; }
  bool TargetExecuting() override {
    if (executingPolls == 0) return false;
    --executingPolls;
    return true;
  }
  bool OnIdle(LONG count) override {
    calls.push_back("OnIdle(" + std::to_string(count) + ")");
    return count + 1 < idleRounds;
  }
  void DispatchMessages() override {
    calls.push_back("Dispatch");
    if (onDispatch) onDispatch();
  }
  void CallNotify(LONG id, const VARIANT& v1, const VARIANT& v2) override {
    calls.push_back("Notify(" + std::to_string(id) + "," + std::to_string(v1.vt) + ":" +
                    std::to_string(v1.vt == VT_I4 ? v1.lVal : -99) + "," + std::to_string(v2.vt) + ")");
  }
  bool ResetGoEnabled() override { return resetGoEnabled; }
  HRESULT GetInterrupt(LONG& value) override {
    value = interrupt;
    return S_OK;
  }
  HRESULT SetInterrupt(LONG value) override {
    calls.push_back("SetInterrupt(" + std::to_string(value) + ")");
    interrupt = value;
    return S_OK;
  }
  HRESULT GetStepInterrupt(LONG& value) override {
    value = stepInterrupt;
    return S_OK;
  }
  HRESULT SetStepInterrupt(LONG value) override {
    calls.push_back("SetStepInterrupt(" + std::to_string(value) + ")");
    stepInterrupt = value;
    return S_OK;
  }
  HRESULT EvaluateAddress(const VARIANT&, ULONG& address) override {
    calls.push_back("Evaluate");
    address = evaluatedAddress;
    return evaluateResult;
  }
  HRESULT OpenLogFile(const std::string& file, std::string& path) override {
    const std::size_t dot = file.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    if (ext != "txt" && ext != "csv" && ext != "prn") return E_FAIL;
    path = "/work/" + file;
    return S_OK;
  }
  HRESULT SaveDebugOutput(const std::string& path) override {
    calls.push_back("SaveDebugOutput(" + path + ")");
    return S_OK;
  }
  void ClearLog() override { calls.push_back("ClearLog"); }
  std::string ProfileList() override { return profiles; }
  bool TargetRunning() override { return running; }
  bool IsTargetOptionSet() override { return standAlone; }
  void ShowSuspendModeDialog(LONG mode) override {
    calls.push_back("ShowSuspendModeDialog(" + std::to_string(mode) + ")");
  }

  std::size_t Count(const std::string& call) const {
    std::size_t n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }
};

// An execution service whose members log by name; results by name (S_OK
// when not set); each run member lets the target execute for runPolls.
class RecordingService : public zc::ComClass<RecordingService, zo::DispatchImpl<runctl::IService>> {
 public:
  std::vector<std::string> calls;
  std::map<std::string, HRESULT> results;
  bool debugMode = true;
  LONG foundIndex = -1;
  RecordingDebuggerHost* host = nullptr;
  int runPolls = 0;

  HRESULT Go() override { return Run("Go"); }
  HRESULT Stop() override { return Run("Stop"); }
  HRESULT ResetGo() override { return Run("ResetGo"); }
  HRESULT Reset() override { return Run("Reset"); }
  HRESULT Step() override { return Run("Step"); }
  HRESULT Stepi() override { return Run("Stepi"); }
  HRESULT Next() override { return Run("Next"); }
  HRESULT Nexti() override { return Run("Nexti"); }
  HRESULT Finish() override { return Run("Finish"); }
  HRESULT Skip() override { return Run("Skip"); }
  HRESULT Skipi() override { return Run("Skipi"); }
  HRESULT MoveHere() override { return Run("MoveHere"); }
  HRESULT RunHere() override { return Run("RunHere"); }
  HRESULT get_DebugMode(VARIANT_BOOL* on) override {
    *on = debugMode ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_DebugMode(VARIANT_BOOL on) override {
    const HRESULT hr = Log(std::string("DebugMode(") + (on ? "TRUE" : "FALSE") + ")");
    if (hr == S_OK) debugMode = on != VARIANT_FALSE;
    return hr;
  }
  HRESULT OnNotify(LONG, VARIANT, VARIANT) override { return S_OK; }
  HRESULT ShowTimerSettings() override { return S_OK; }
  HRESULT RunTo(LONG address) override { return Run("RunTo(" + std::to_string(address) + ")"); }
  HRESULT OpenProfile(BSTR path) override { return Log("OpenProfile(" + zo::AnsiFromBstr(path) + ")"); }
  HRESULT FindProfile(BSTR name, LONG* index) override {
    *index = foundIndex;
    return Log("FindProfile(" + zo::AnsiFromBstr(name) + ")") == S_OK && foundIndex >= 0 ? S_OK : E_FAIL;
  }
  HRESULT ReloadProgram() override { return S_OK; }
  HRESULT get_StopScriptFile(BSTR* file) override {
    *file = zo::BstrFromAnsi(stopScriptFile);
    return S_OK;
  }
  HRESULT put_StopScriptFile(BSTR file) override {
    stopScriptFile = zo::AnsiFromBstr(file);
    return Log("StopScriptFile(" + stopScriptFile + ")");
  }
  HRESULT CheckCodeStart(VARIANT) override { return S_OK; }

  std::string stopScriptFile;

  std::size_t Count(const std::string& call) const {
    std::size_t n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }

 private:
  HRESULT Log(const std::string& call) {
    calls.push_back(call);
    const std::string name = call.substr(0, call.find('('));
    auto it = results.find(name);
    return it == results.end() ? S_OK : it->second;
  }
  HRESULT Run(const std::string& call) {
    const HRESULT hr = Log(call);
    if (host) host->executingPolls = runPolls;
    return hr;
  }
};

}  // namespace runctl_test
