// Recording execution, target, memory and Kavel commands and execution
// service for the program file, moving-control and interrupt pages.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "conn/pagepartners.h"
#include "conn_flash_fake.h"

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
  std::map<std::string, LONG> levels;           // absent: the read fails
  std::map<std::string, LONG> memoryFunctions;  // absent: unknown name
  HRESULT setLevelResult = S_OK;
  HRESULT setInterruptResult = S_OK;
  SHORT memoryVerify = 0;
  HRESULT memoryVerifyResult = S_OK;
  LONG connectionType = 1;
  std::map<runctl::conn::KavelSetting, SHORT> kavel;  // absent: the read fails
  HRESULT setKavelResult = S_OK;
  // Interrupt settings; a missing entry fails the read.
  std::map<std::string, LONG> interrupt;
  SHORT breakLevel = 0;
  HRESULT breakResult = S_OK, setResetResult = S_OK, enableAllResult = S_OK;
  SHORT resetControl = 0, calder = 0;
  bool notConnected = true;
  ULONG iff = 0;
  LONG iffWidth = 3;
  HRESULT iffResult = S_OK;
  std::vector<ULONG> events;
  // Kavel target settings by number; absent: the read fails.
  std::map<int, LONG> targetSettings;
  std::map<int, HRESULT> setTargetResults;
  SHORT ioFlag = 0;
  std::string ioRegister;
  LONG operationAnswer = 0;
  std::vector<ULONG> enabledEvents;
  HRESULT eventListResult = S_OK;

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
  HRESULT SetSourcePath(const std::string& path) override { return Record("SetSourcePath(" + path + ")"); }
  HRESULT GetEnableSetInterruptLevel(LONG& on) override { return Get("EnableSetInterruptLevel", on); }
  HRESULT GetEnableSetInterrupt(LONG& on) override { return Get("EnableSetInterrupt", on); }
  HRESULT GetInterrupt(LONG& on) override { return Get("Interrupt", on); }
  HRESULT SetInterrupt(LONG on) override {
    return Record("SetInterrupt(" + std::to_string(on) + ")", setInterruptResult);
  }
  HRESULT GetStepInterrupt(LONG& on) override { return Get("StepInterrupt", on); }
  HRESULT SetStepInterrupt(LONG on) override { return Record("SetStepInterrupt(" + std::to_string(on) + ")"); }
  HRESULT GetInterruptBreak(LONG& on, SHORT& level) override {
    if (FAILED(breakResult)) return breakResult;
    level = breakLevel;
    return Get("InterruptBreak", on);
  }
  HRESULT SetInterruptBreak(LONG on, SHORT level) override {
    return Record("SetInterruptBreak(" + std::to_string(on) + "," + std::to_string(level) + ")");
  }
  HRESULT GetTargetResetDisable(LONG& disable) override { return Get("TargetResetDisable", disable); }
  HRESULT SetResetDisable(LONG disable) override {
    return Record("SetResetDisable(" + std::to_string(disable) + ")", setResetResult);
  }
  HRESULT GetResetControl(SHORT& flags) override { return flags = resetControl, S_OK; }
  HRESULT IsCalderDevice(SHORT& flag) override { return flag = calder, S_OK; }
  bool IsNotConnected() override { return notConnected; }
  HRESULT GetRegisterValue(const std::string&, ULONG& value) override { return value = iff, iffResult; }
  HRESULT GetRegisterWidth(const std::string&, LONG& bits) override { return bits = iffWidth, iffResult; }
  HRESULT GetEventList(std::vector<ULONG>& handles) override { return handles = events, eventListResult; }
  HRESULT IsEventEnabled(ULONG handle) override {
    return std::find(enabledEvents.begin(), enabledEvents.end(), handle) != enabledEvents.end() ? S_OK : S_FALSE;
  }
  HRESULT EnableEvents(ULONG handle, LONG enable) override {
    if (!enable)
      enabledEvents.erase(std::remove(enabledEvents.begin(), enabledEvents.end(), handle), enabledEvents.end());
    return Record("EnableEvents(" + std::to_string(handle) + "," + std::to_string(enable) + ")");
  }
  HRESULT EnableAllEvents(LONG enable) override {
    if (!enable && SUCCEEDED(enableAllResult)) enabledEvents.clear();
    return Record("EnableAllEvents(" + std::to_string(enable) + ")", enableAllResult);
  }
  HRESULT GetKavelTargetSetting(int n, LONG& value) override {
    auto it = targetSettings.find(n);
    if (it == targetSettings.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT SetKavelTargetSetting(int n, LONG value) override {
    auto it = setTargetResults.find(n);
    const HRESULT result = it == setTargetResults.end() ? S_OK : it->second;
    if (SUCCEEDED(result)) targetSettings[n] = value;
    return Record("SetTargetSetting" + std::to_string(n) + "(" + std::to_string(value) + ")", result);
  }
  HRESULT GetIoRegister(SHORT& flag, std::string& name) override {
    flag = ioFlag;
    name = ioRegister;
    return S_OK;
  }
  HRESULT SetIoData(SHORT value) override { return Record("SetIoData(" + std::to_string(value) + ")"); }
  HRESULT ApplyKavelTargetSettings() override { return Record("ApplyTargetSettings"); }
  HRESULT RunTargetOperation(LONG operation, LONG argument, LONG& answer) override {
    answer = operationAnswer;
    return Record("RunTargetOperation(" + std::to_string(operation) + "," + std::to_string(argument) + ")");
  }
  HRESULT LoadEventProfile() override { return Record("LoadProfile"); }
  HRESULT SaveEventProfile() override { return Record("SaveProfile"); }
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
    static const char* const names[] = {"SetRomCorrection", "SetBootRomAccess", "SetSecurityProgram", "SetPoweronReset",
                                        "SetPeripheralCircuits"};
    return Record(std::string(names[static_cast<int>(which)]) + "(" + std::to_string(value) + ")", setKavelResult);
  }
  HRESULT GetExternalFlashList(VARIANT& list) override { return flash.List(list); }
  HRESULT FlashOperation(const VARIANT& operation, const VARIANT& first, const VARIANT& second,
                         VARIANT& result) override {
    return flash.Operation(operation, first, second, result);
  }
  HRESULT NewExternalFlashDevice(pilothub::IExternalFlashInfo** device) override {
    if (!canMakeDevices) return E_OUTOFMEMORY;
    auto d = zc::MakeObject<FakeFlashDevice>();
    return d->QueryInterface(pilothub::IID_IExternalFlashInfo, reinterpret_cast<void**>(device));
  }
  std::string RomBurnIniFile() override { return romBurnIni; }
  HRESULT EraseFlashBlocks(const VARIANT& area, const VARIANT& which, const VARIANT& device) override {
    std::string call = "EraseFlashBlocks(" + (area.vt == VT_I4 ? std::to_string(area.lVal) : std::string("-")) + "," +
                       std::to_string(which.vt == VT_I4 ? which.lVal : 0);
    if (device.vt == (VT_ARRAY | VT_VARIANT) && device.parray) {
      for (LONG i = 0; i < 2; ++i) {
        VARIANT item;
        VariantInit(&item);
        SafeArrayGetElement(device.parray, &i, &item);
        call += "," + (item.vt == VT_BSTR ? zo::AnsiFromBstr(item.bstrVal)
                       : item.vt == VT_I4 ? std::to_string(item.lVal)
                                          : std::string("?"));
        VariantClear(&item);
      }
    }
    return Record(call + ")", eraseResult);
  }
  HRESULT GetModelName(std::string& name) override { return name = modelName, S_OK; }

  FakeFlashModule flash;
  HRESULT eraseResult = S_OK;
  std::string modelName = "Calder20";
  bool canMakeDevices = true;
  std::string romBurnIni = RUNCTL_ROMBURN_INI;

 private:
  HRESULT Get(const std::string& key, LONG& value) {
    auto it = interrupt.find(key);
    if (it == interrupt.end()) return E_FAIL;
    value = it->second;
    return S_OK;
  }
  HRESULT Record(const std::string& call, HRESULT result = S_OK) {
    calls.push_back(call);
    return result;
  }
};

}  // namespace conntest
