// A recording host of the debugger option sheet, its pages and the option
// script object.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "options/optionhost.h"

namespace runctl_test {

class RecordingOptionHost : public runctl::options::OptionHost {
 public:
  std::vector<std::string> calls;
  bool debugMode = true;
  LONG stepMode = 0, breakOnReset = 0, resetPinOutput = 0, traceSize = 0x1000, mapErrorAction = 1;
  HRESULT setBreakOnResetResult = S_OK;
  std::string stopScript;
  std::map<std::string, LONG> profileInts;
  std::set<std::string> files;
  // Called with each notification's first value.
  std::function<void(const VARIANT&)> onNotify;

  void CallNotify(LONG id, const VARIANT& v1, const VARIANT& v2) override {
    calls.push_back("Notify(" + std::to_string(id) + "," + std::to_string(v1.vt) + ":" +
                    std::to_string(v1.vt == VT_I2 ? v1.iVal : -99) + "," + std::to_string(v2.vt) + ")");
    if (onNotify) onNotify(v1);
  }
  bool DebugMode() override { return debugMode; }
  HRESULT GetStepMode(LONG& mode) override {
    mode = stepMode;
    return S_OK;
  }
  HRESULT SetStepMode(LONG mode) override { return Log("SetStepMode(" + std::to_string(mode) + ")"); }
  HRESULT GetBreakOnReset(LONG& value) override {
    value = breakOnReset;
    return S_OK;
  }
  HRESULT SetBreakOnReset(LONG value) override {
    Log("SetBreakOnReset(" + std::to_string(value) + ")");
    return setBreakOnResetResult;
  }
  HRESULT GetResetPinOutput(LONG& value) override {
    value = resetPinOutput;
    return S_OK;
  }
  HRESULT SetResetPinOutput(LONG value) override { return Log("SetResetPinOutput(" + std::to_string(value) + ")"); }
  LONG TraceMemorySize() override { return traceSize; }
  LONG GetMapErrorAction() override { return mapErrorAction; }
  HRESULT SetMapErrorAction(LONG value) override { return Log("SetMapErrorAction(" + std::to_string(value) + ")"); }
  std::string StopScriptFile() override { return stopScript; }
  void SetStopScriptFile(const std::string& path) override {
    stopScript = path;
    Log("SetStopScriptFile(" + path + ")");
  }
  LONG GetProfileInt(const std::string& section, const std::string& key, LONG fallback) override {
    auto it = profileInts.find(section + "/" + key);
    return it == profileInts.end() ? fallback : it->second;
  }
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override {
    Log("Write(" + section + "/" + key + "=" + value + ")");
  }
  void SetProfileModified() override { Log("SetProfileModified"); }
  void ShowErrorMessage(LONG code, const std::string& parameter) override {
    char text[16];
    snprintf(text, sizeof text, "%08X", static_cast<unsigned>(code));
    Log(std::string("ShowErrorMessage(") + text + "," + parameter + ")");
  }
  void ShowFailure(HRESULT hr) override {
    char text[16];
    snprintf(text, sizeof text, "%08X", static_cast<unsigned>(hr));
    Log(std::string("ShowFailure(") + text + ")");
  }
  bool FileExists(const std::string& path) override { return files.count(path) != 0; }
  void ShowHelp(const std::string& topic) override { Log("ShowHelp(" + topic + ")"); }

  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

 private:
  HRESULT Log(const std::string& call) {
    calls.push_back(call);
    return S_OK;
  }
};

}  // namespace runctl_test
