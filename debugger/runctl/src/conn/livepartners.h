// The connection pages' and target-setting commands' partners in the
// running add-in: the debugger server's command objects, the object-file
// manager, the host application and the execution service.
#pragma once

#include <functional>
#include <string>

#include "addin/interfaces.h"
#include "conn/liveobjects.h"
#include "conn/pagepartners.h"
#include "conn/settingcmds.h"

namespace runctl::conn {

class LivePagePartners : public PagePartners, private LiveObjectSet {
 public:
  // What the execution service and the file view answer.
  struct Service {
    // CService::SetLoadFile with the time stamp.
    std::function<void(const std::string& path, bool follow)> setLoadFile;
    std::function<std::string()> outputFile;
    // The profile's load settings to the object-file manager (toManager)
    // or back.
    std::function<void(const std::string& profile, int kind, bool toManager)> loadSettings;
    std::function<bool()> maskConnected;
  };
  LivePagePartners(const LiveObjects& objects, Service service);

  HRESULT GetLoadFile(std::string& path) override;
  HRESULT SetLoadFile(const std::string& path) override;
  HRESULT GetLoadFileSyncBuilder(LONG& on) override;
  HRESULT SetLoadFileSyncBuilder(LONG on) override;
  HRESULT GetLoadScriptFile(LONG selector, std::string& path) override;
  HRESULT SetLoadScriptFile(LONG selector, const std::string& path) override;
  HRESULT GetReloadScript(LONG selector, LONG& on) override;
  HRESULT SetReloadScript(LONG selector, LONG on) override;
  HRESULT GetStartupLabel(std::string& label) override;
  HRESULT SetStartupLabel(const std::string& label) override;
  HRESULT SetSourcePath(const std::string& path) override;
  HRESULT GetEnableSetInterruptLevel(LONG& on) override;
  HRESULT GetEnableSetInterrupt(LONG& on) override;
  HRESULT GetInterrupt(LONG& on) override;
  HRESULT SetInterrupt(LONG on) override;
  HRESULT GetStepInterrupt(LONG& on) override;
  HRESULT SetStepInterrupt(LONG on) override;
  HRESULT GetInterruptBreak(LONG& on, SHORT& level) override;
  HRESULT SetInterruptBreak(LONG on, SHORT level) override;
  HRESULT GetTargetResetDisable(LONG& disable) override;
  HRESULT SetResetDisable(LONG disable) override;
  HRESULT GetResetControl(SHORT& flags) override;
  void ServiceSetLoadFile(const std::string& path, bool follow) override;
  std::string ProjectOutputFile() override;
  void GetLoadFileSettings(const std::string& profile, int kind) override;
  void SetLoadFileSettings(const std::string& profile, int kind) override;
  LONG ShowLoadSettingsDialog(HWND parent, const std::string& file) override;
  bool IsMaskConnected() override;
  HRESULT GetDebugLevel(const std::string& name, LONG& value) override;
  HRESULT SetDebugLevel(const std::string& name, LONG value) override;
  HRESULT GetMemoryVerify(SHORT& value) override;
  HRESULT SetMemoryVerify(SHORT value) override;
  HRESULT GetConnectionType(LONG selector, LONG& value) override;
  HRESULT IsCalderDevice(SHORT& flag) override;
  bool IsNotConnected() override;
  HRESULT GetRegisterValue(const std::string& name, ULONG& value) override;
  HRESULT GetRegisterWidth(const std::string& name, LONG& bits) override;
  HRESULT GetEventList(std::vector<ULONG>& handles) override;
  HRESULT IsEventEnabled(ULONG handle) override;
  HRESULT EnableEvents(ULONG handle, LONG enable) override;
  HRESULT EnableAllEvents(LONG enable) override;
  HRESULT LoadEventProfile() override;
  HRESULT SaveEventProfile() override;
  HRESULT CallMemoryFunction(const std::string& name, const LONG* argument, LONG& value) override;
  HRESULT GetKavelSetting(KavelSetting which, SHORT& value) override;
  HRESULT SetKavelSetting(KavelSetting which, SHORT value) override;
  HRESULT GetKavelTargetSetting(int n, LONG& value) override;
  HRESULT SetKavelTargetSetting(int n, LONG value) override;
  HRESULT ApplyKavelTargetSettings() override;
  HRESULT GetIoRegister(SHORT& flag, std::string& name) override;
  HRESULT SetIoData(SHORT value) override;
  HRESULT RunTargetOperation(LONG operation, LONG argument, LONG& answer) override;
  HRESULT GetExternalFlashList(VARIANT& list) override;
  HRESULT FlashOperation(const VARIANT& operation, const VARIANT& first, const VARIANT& second,
                         VARIANT& result) override;
  HRESULT NewExternalFlashDevice(pilothub::IExternalFlashInfo** device) override;
  std::string RomBurnIniFile() override;
  HRESULT EraseFlashBlocks(const VARIANT& area, const VARIANT& which, const VARIANT& device) override;
  HRESULT GetModelName(std::string& name) override;

 private:
  Service service_;
};

class LiveCommandHost : public CommandHost, private LiveObjectSet {
 public:
  // debugMode switches the execution service's debug mode.
  LiveCommandHost(zaddin::IApplication* app, LONG cookie, const LiveObjects& objects,
                  std::function<HRESULT(bool)> debugMode);

  bool HasApplication() override { return app_ != nullptr; }
  HRESULT AddCommand(const std::string& text, LONG id) override;
  HRESULT SetCommandCategory(const std::string& text, const std::vector<LONG>& ids) override;
  HRESULT InsertMenu(const std::string& path, LONG before, LONG flags, LONG id) override;
  HRESULT EntrySystemToolButton(LONG bar, const std::string& caption, LONG index, LONG style, LONG command) override;
  HRESULT CreateSystemToolButton(LONG index) override;
  HRESULT ShowToolBar(const std::string& caption, BOOL show) override;
  HRESULT RemoveCommand(LONG id) override;
  HRESULT DeleteSystemToolButton(LONG bar) override;
  bool CallNotify(LONG event, VARIANT& value) override;
  HRESULT HasRomCorrection(SHORT& value) override;
  HRESULT IsStandAloneMode(SHORT& value) override;
  HRESULT SetStealClockType(LONG type) override;
  HRESULT SwitchDebugModeOff() override;
  HRESULT SwitchDebugModeOn() override;

 private:
  zaddin::IApplication* app_;
  LONG cookie_;
  std::function<HRESULT(bool)> debugMode_;
};

}  // namespace runctl::conn
