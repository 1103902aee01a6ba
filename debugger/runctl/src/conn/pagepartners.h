// What the program file, moving-control and interrupt pages ask of the
// execution command, the target and memory commands, the Kavel target
// command and the execution service, beyond the connection host.
#pragma once

#include <string>
#include <vector>

#include "oleaut/variant.h"
#include "win/base.h"

namespace pilothub {
struct IExternalFlashInfo;
}

namespace runctl::conn {

enum class KavelSetting { RomCorrection, BootRomAccess, SecurityProgram, PoweronReset, PeripheralCircuits };

class PagePartners {
 public:
  virtual ~PagePartners() = default;

  // ---- IExecutionCommand
  virtual HRESULT GetLoadFile(std::string& path) = 0;
  virtual HRESULT SetLoadFile(const std::string& path) = 0;
  virtual HRESULT GetLoadFileSyncBuilder(LONG& on) = 0;
  virtual HRESULT SetLoadFileSyncBuilder(LONG on) = 0;
  // Selector 1 the pre-load script, 0 the post-load script.
  virtual HRESULT GetLoadScriptFile(LONG selector, std::string& path) = 0;
  virtual HRESULT SetLoadScriptFile(LONG selector, const std::string& path) = 0;
  virtual HRESULT GetReloadScript(LONG selector, LONG& on) = 0;
  virtual HRESULT SetReloadScript(LONG selector, LONG on) = 0;
  virtual HRESULT GetStartupLabel(std::string& label) = 0;
  virtual HRESULT SetStartupLabel(const std::string& label) = 0;
  virtual HRESULT SetSourcePath(const std::string& path) = 0;
  virtual HRESULT GetEnableSetInterruptLevel(LONG& on) = 0;
  virtual HRESULT GetEnableSetInterrupt(LONG& on) = 0;
  virtual HRESULT GetInterrupt(LONG& on) = 0;
  virtual HRESULT SetInterrupt(LONG on) = 0;
  virtual HRESULT GetStepInterrupt(LONG& on) = 0;
  virtual HRESULT SetStepInterrupt(LONG on) = 0;
  virtual HRESULT GetInterruptBreak(LONG& on, SHORT& level) = 0;
  virtual HRESULT SetInterruptBreak(LONG on, SHORT level) = 0;
  virtual HRESULT GetTargetResetDisable(LONG& disable) = 0;
  virtual HRESULT SetResetDisable(LONG disable) = 0;
  virtual HRESULT GetResetControl(SHORT& flags) = 0;

  // ---- execution service and file view
  // Records the load file with its follow flag and time stamp.
  virtual void ServiceSetLoadFile(const std::string& path, bool follow) = 0;
  // The active project's build output file ("" without one).
  virtual std::string ProjectOutputFile() = 0;
  // The profile's load settings of the kind to the object-file manager and
  // back.
  virtual void GetLoadFileSettings(const std::string& profile, int kind) = 0;
  virtual void SetLoadFileSettings(const std::string& profile, int kind) = 0;
  // IOmf::ShowLoadSettingsDialog; 0 when the user confirmed.
  virtual LONG ShowLoadSettingsDialog(HWND parent, const std::string& file) = 0;
  virtual bool IsMaskConnected() = 0;

  // ---- ITargetCommand
  virtual HRESULT GetDebugLevel(const std::string& name, LONG& value) = 0;
  virtual HRESULT SetDebugLevel(const std::string& name, LONG value) = 0;
  virtual HRESULT GetMemoryVerify(SHORT& value) = 0;
  virtual HRESULT SetMemoryVerify(SHORT value) = 0;
  virtual HRESULT GetConnectionType(LONG selector, LONG& value) = 0;

  // ITargetCommand::IsCalderDevice.
  virtual HRESULT IsCalderDevice(SHORT& flag) = 0;
  // IManager::IsNotConnected answered non-zero.
  virtual bool IsNotConnected() = 0;

  // ---- IRegisterCommand: the value (set 0, bank -1) and the bit width.
  virtual HRESULT GetRegisterValue(const std::string& name, ULONG& value) = 0;
  virtual HRESULT GetRegisterWidth(const std::string& name, LONG& bits) = 0;

  // ---- IEventCommand
  virtual HRESULT GetEventList(std::vector<ULONG>& handles) = 0;
  // S_OK when the event is enabled.
  virtual HRESULT IsEventEnabled(ULONG handle) = 0;
  virtual HRESULT EnableEvents(ULONG handle, LONG enable) = 0;
  virtual HRESULT EnableAllEvents(LONG enable) = 0;
  // IDebugCommon::LoadProfile and SaveProfile of the event command.
  virtual HRESULT LoadEventProfile() = 0;
  virtual HRESULT SaveEventProfile() = 0;

  // ---- the memory command's named functions; argument null for none.
  virtual HRESULT CallMemoryFunction(const std::string& name, const LONG* argument, LONG& value) = 0;

  // ---- ITargetKavelCommand
  virtual HRESULT GetKavelSetting(KavelSetting which, SHORT& value) = 0;
  virtual HRESULT SetKavelSetting(KavelSetting which, SHORT value) = 0;
  // GetTargetSetting<n> / SetTargetSetting<n> (8 clock, 10 mode-0, 12
  // operation mode, 14 voltage, 48 I/O data).
  virtual HRESULT GetKavelTargetSetting(int n, LONG& value) = 0;
  virtual HRESULT SetKavelTargetSetting(int n, LONG value) = 0;
  // The settings made take effect on the pod.
  virtual HRESULT ApplyKavelTargetSettings() = 0;
  // The flag is -1 when the pod has an I/O register.
  virtual HRESULT GetIoRegister(SHORT& flag, std::string& name) = 0;
  virtual HRESULT SetIoData(SHORT value) = 0;
  virtual HRESULT RunTargetOperation(LONG operation, LONG argument, LONG& answer) = 0;

  // ---- IMemoryCommand: the flash module's external flash devices
  // S_OK with an array of device objects, S_FALSE when the module has none.
  virtual HRESULT GetExternalFlashList(VARIANT& list) = 0;
  // The list edit: operation 0 add, 1 modify, 2 delete, 3 import.
  virtual HRESULT FlashOperation(const VARIANT& operation, const VARIANT& first, const VARIANT& second,
                                 VARIANT& result) = 0;
  // A new object of the debugger server's external flash info class.
  virtual HRESULT NewExternalFlashDevice(pilothub::IExternalFlashInfo** device) = 0;
  // "RomBurn.ini" beside the running host program.
  virtual std::string RomBurnIniFile() = 0;
  // The flash request on an area's blocks (which -1: all) with the device
  // parameters.
  virtual HRESULT EraseFlashBlocks(const VARIANT& area, const VARIANT& which, const VARIANT& device) = 0;
  // ITargetCommand's processor (model) name.
  virtual HRESULT GetModelName(std::string& name) = 0;
};

}  // namespace runctl::conn
