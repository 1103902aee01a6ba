// Recording execution, target, memory and Kavel commands and execution
// service for the program file, moving-control and interrupt pages.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "conn/pagepartners.h"

namespace conntest {

class FakePartners : public runctl::conn::PagePartners {
 public:
  // Live calls in order, as "Name(args)".
  std::vector<std::string> calls;
  std::string loadFile, preScript, postScript, startupLabel, output;
  LONG sync = 0, reload = 0;
  LONG settingsAnswer = 1;
  bool mask = false;
  // When set, the service call records whether the profile was already
  // marked modified.
  const bool* watchModified = nullptr;
  std::map<std::string, LONG> levels;          // absent: the read fails
  std::map<std::string, LONG> memoryFunctions;  // absent: unknown name
  HRESULT setLevelResult = S_OK;
  SHORT memoryVerify = 0;
  HRESULT memoryVerifyResult = S_OK;
  LONG connectionType = 1;
  std::map<runctl::conn::KavelSetting, SHORT> kavel;  // absent: the read fails
  HRESULT setKavelResult = S_OK;

  HRESULT GetLoadFile(std::string& path) override { return path = loadFile, S_OK; }
  HRESULT SetLoadFile(const std::string& path) override { return Record("SetLoadFile(" + path + ")"); }
  HRESULT GetLoadFileSyncBuilder(LONG& on) override { return on = sync, S_OK; }
  HRESULT SetLoadFileSyncBuilder(LONG on) override {
    return Record("SetLoadFileSyncBuilder(" + std::to_string(on) + ")");
  }
  HRESULT GetLoadScriptFile(LONG selector, std::string& path) override {
    return path = selector ? preScript : postScript, S_OK;
  }
  HRESULT SetLoadScriptFile(LONG selector, const std::string& path) override {
    return Record("SetLoadScriptFile(" + std::to_string(selector) + "," + path + ")");
  }
  HRESULT GetReloadScript(LONG, LONG& on) override { return on = reload, S_OK; }
  HRESULT SetReloadScript(LONG selector, LONG on) override {
    return Record("SetReloadScript(" + std::to_string(selector) + "," + std::to_string(on) + ")");
  }
  HRESULT GetStartupLabel(std::string& label) override { return label = startupLabel, S_OK; }
  HRESULT SetStartupLabel(const std::string& label) override { return Record("SetStartupLabel(" + label + ")"); }
  void ServiceSetLoadFile(const std::string& path, bool follow) override {
    Record("Service.SetLoadFile(" + path + "," + (follow ? "1" : "0") + ")" +
           (watchModified && *watchModified ? " after modified" : ""));
  }
  std::string ProjectOutputFile() override { return output; }
  void GetLoadFileSettings(const std::string&, int kind) override {
    Record("GetLoadFileSettings(" + std::to_string(kind) + ")");
  }
  void SetLoadFileSettings(const std::string&, int kind) override {
    Record("SetLoadFileSettings(" + std::to_string(kind) + ")");
  }
  LONG ShowLoadSettingsDialog(HWND, const std::string& file) override {
    Record("ShowLoadSettingsDialog(" + file + ")");
    return settingsAnswer;
  }
  bool IsMaskConnected() override { return mask; }
  HRESULT GetDebugLevel(const std::string& name, LONG& value) override {
    auto it = levels.find(name);
    if (it == levels.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT SetDebugLevel(const std::string& name, LONG value) override {
    Record("SetDebugLevel(" + name + "," + std::to_string(value) + ")");
    return setLevelResult;
  }
  HRESULT GetMemoryVerify(SHORT& value) override { return value = memoryVerify, memoryVerifyResult; }
  HRESULT SetMemoryVerify(SHORT value) override { return Record("SetMemoryVerify(" + std::to_string(value) + ")"); }
  HRESULT GetConnectionType(LONG, LONG& value) override { return value = connectionType, S_OK; }
  HRESULT CallMemoryFunction(const std::string& name, const LONG* argument, LONG& value) override {
    auto it = memoryFunctions.find(name);
    if (it == memoryFunctions.end()) return E_FAIL;
    if (argument) Record(name + "(" + std::to_string(*argument) + ")");
    value = it->second;
    return S_OK;
  }
  HRESULT GetKavelSetting(runctl::conn::KavelSetting which, SHORT& value) override {
    auto it = kavel.find(which);
    if (it == kavel.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT SetKavelSetting(runctl::conn::KavelSetting which, SHORT value) override {
    static const char* const names[] = {"SetRomCorrection", "SetBootRomAccess", "SetSecurityProgram"};
    return Record(std::string(names[static_cast<int>(which)]) + "(" + std::to_string(value) + ")", setKavelResult);
  }

 private:
  HRESULT Record(const std::string& call, HRESULT result = S_OK) {
    calls.push_back(call);
    return result;
  }
};

}  // namespace conntest
