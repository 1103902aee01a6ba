// The script object "Target": the connected target's names and settings,
// its named parameters, the debug unit's level and the controller
// registers.
#pragma once

#include <string>

#include "com/server.h"
#include "oleaut/dispkit.h"
#include "runctl/scriptobjects.h"
#include "script/scriptmsg.h"

namespace runctl::script {

const zo::DispatchTable& DispatchTableOf(ITarget*);

// The settings the target object reads and writes, each one call of a
// debugger-server command object.
enum class TargetSetting {
  ResetDisable,           // execution
  ResetControl,           // execution, get only
  BreakOnReset,           // execution
  ResetPinOutput,         // execution
  EnableAllBreakpoints,   // event, set only
  MemoryVerify,           // target, set only
  DisableFlagWait,        // Kavel SetDisableFlag (2), set only
  DisableFlagBusRelease,  // Kavel SetDisableFlag (4), set only
  RomCorrection,          // Kavel: HasRomCorrection to get, SetRomCorrection to set
  PeripheralCircuits,     // Kavel
  SecurityProgram,        // Kavel
  BootRomAccess,          // Kavel
  PoweronReset,           // Kavel
};

enum class TargetText { VersionInfo, ModelName, FamilyString, ConvertedModelName, TargetName };

class TargetHost : public ScriptSink {
 public:
  virtual bool TargetBusy() = 0;
  virtual bool DebugMode() = 0;
  virtual HRESULT GetDebugLevel(const std::string& name, VARIANT& value) = 0;
  virtual HRESULT SetDebugLevel(const std::string& name, const VARIANT& value) = 0;
  virtual HRESULT GetSetting(TargetSetting setting, LONG& value) = 0;
  virtual HRESULT SetSetting(TargetSetting setting, LONG value) = 0;
  virtual HRESULT GetText(TargetText which, BSTR* text) = 0;
  virtual HRESULT GetConnectionType(LONG& value) = 0;
  virtual LONG TargetInfoItem8() = 0;
  // The execution command's IsStopped answers 0.
  virtual bool Running() = 0;
  virtual bool CanChangeDebugLevelRunning() = 0;
  virtual LONG ProfileInt(const std::string& section, const std::string& key, LONG fallback) = 0;
  virtual std::string ProfileString(const std::string& section, const std::string& key) = 0;
  virtual void SetProfileModified() = 0;
  // The memory command's "GetMemoryReadDisasmFlag" (1 when it fails).
  virtual LONG MemoryReadDisasmFlag() = 0;
  virtual HRESULT GetControllerRegisters(LONG address, LONG count, LONG third, LONG fourth, VARIANT& values) = 0;
  virtual HRESULT SetControllerRegisters(LONG address, const VARIANT& values, LONG third, LONG fourth) = 0;
  // The target command's debug-communication reads and writes.
  virtual HRESULT ReadTargetDebugData(LONG address, SHORT count, LONG third, LONG fourth, VARIANT* values) = 0;
  virtual HRESULT WriteTargetDebugData(LONG address, LONG second, LONG third, LONG fourth, const VARIANT& values) = 0;
  virtual std::string FormatAddress(LONG address) = 0;
  // The script host's value conversion and script output.
  virtual HRESULT ConvertValue(const VARIANT& value, LONG& number) = 0;
  virtual void Output(const std::string& text) = 0;
  // The memory-map collection (counted; null when none).
  virtual IDispatch* MemoryMaps() = 0;
};

// Nested value references are followed this deep at most.
inline constexpr int kMaxValueDepth = 8;

class CTargetAuto : public zc::ComClass<CTargetAuto, zo::DispatchImpl<ITarget>> {
 public:
  void Attach(TargetHost* host) { host_ = host; }

  HRESULT Show() override;
  HRESULT GetModelName(BSTR* name) override { return Text(TargetText::ModelName, name); }
  HRESULT GetTargetFamilyString(BSTR* text) override { return Text(TargetText::FamilyString, text); }
  HRESULT ConvertModelName(BSTR* name) override { return Text(TargetText::ConvertedModelName, name); }
  HRESULT GetTargetName(BSTR* name) override { return Text(TargetText::TargetName, name); }
  HRESULT get_TargetInfo3(VARIANT_BOOL* on) override { return ConnectionIs(3, on); }
  HRESULT get_TargetInfo1(VARIANT_BOOL* on) override { return ConnectionIs(1, on); }
  HRESULT get_TargetInfo2(VARIANT_BOOL* on) override { return ConnectionIs(2, on); }
  HRESULT get_MemoryMaps(IDispatch** maps) override;
  HRESULT SetParameter(BSTR name, VARIANT value) override;
  HRESULT get_TargetInfo4(VARIANT_BOOL* on) override { return ConnectionIs(4, on); }
  HRESULT get_BrixLevelIO(SHORT* level) override;
  HRESULT put_BrixLevel(SHORT level) override;
  HRESULT get_TargetInfo4Ex(VARIANT_BOOL* on) override { return ConnectionIs(4, on); }
  HRESULT GetControllerRegisters(VARIANT address, VARIANT count, VARIANT third, VARIANT fourth) override;
  HRESULT SetControllerRegisters(VARIANT address, VARIANT values, VARIANT third, VARIANT fourth) override;
  HRESULT ReadTargetDebugData(VARIANT address, SHORT count, LONG third, LONG fourth, VARIANT* values) override;
  HRESULT WriteTargetDebugData(VARIANT address, LONG second, LONG third, LONG fourth, VARIANT values) override;
  HRESULT get_TargetInfo3Ex(VARIANT_BOOL* on) override { return ConnectionIs(3, on); }
  HRESULT get_ConnectionName(BSTR* name) override;
  HRESULT get_Endian(BSTR* text) override;
  HRESULT get_Running(VARIANT_BOOL* on) override;

 private:
  ScriptMessages Messages();
  // The debug-mode gate: FALSE after the message.
  bool Gate(LONG code = kMemberNeedsDebugMode);
  HRESULT Text(TargetText which, BSTR* text);
  HRESULT ConnectionIs(LONG type, VARIANT_BOOL* on);
  // A numbered message of the object's table: (group, index).
  void Numbered(int group, int index);
  HRESULT ApplyParameter(const std::string& name, const VARIANT& value, bool& done, bool& silent);
  HRESULT SignalMask(LONG bit, LONG value);
  // The address through the script host's conversion (message target (0, 5)
  // when it fails), then the call; a failure of the call is its message.
  template <class Call>
  HRESULT AtAddress(const VARIANT& address, Call call);

  TargetHost* host_ = nullptr;
};

}  // namespace runctl::script
