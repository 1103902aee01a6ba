#include "script/livetarget.h"

#include "conn/objectcasts.h"
#include "dbgfunc/commands.h"
#include "hostpartners.h"
#include "oleaut/ccomvariant.h"
#include "pilothub/manager.h"
#include "runctl/service.h"
#include "runctl/shell.h"
#include "script/livehost.h"

namespace runctl::script {
namespace {

template <class T>
HRESULT Read(HRESULT hr, T value, LONG& out) {
  out = static_cast<LONG>(value);
  return hr;
}

// The settings the Kavel command reads as a SHORT and sets from a LONG.
struct KavelSetting {
  TargetSetting setting;
  HRESULT (pilothub::ITargetKavelCommand::*get)(SHORT*);
  HRESULT (pilothub::ITargetKavelCommand::*set)(LONG);
};

using pilothub::ITargetKavelCommand;
constexpr KavelSetting kKavelSettings[] = {
    {TargetSetting::RomCorrection, &ITargetKavelCommand::HasRomCorrection, &ITargetKavelCommand::SetRomCorrection},
    {TargetSetting::PeripheralCircuits, &ITargetKavelCommand::GetPeripheralCircuits,
     &ITargetKavelCommand::SetPeripheralCircuits},
    {TargetSetting::SecurityProgram, &ITargetKavelCommand::GetSecurityProgram,
     &ITargetKavelCommand::SetSecurityProgram},
    {TargetSetting::BootRomAccess, &ITargetKavelCommand::GetBootRomAccess, &ITargetKavelCommand::SetBootRomAccess},
    {TargetSetting::PoweronReset, &ITargetKavelCommand::GetPoweronReset, &ITargetKavelCommand::SetPoweronReset},
};

const KavelSetting* KavelSettingOf(TargetSetting setting) {
  for (const KavelSetting& row : kKavelSettings)
    if (row.setting == setting) return &row;
  return nullptr;
}

}  // namespace

bool LiveTargetHost::TargetBusy() { return shell_.State().targetBusy; }
bool LiveTargetHost::DebugMode() { return service_.DebugMode(); }

HRESULT LiveTargetHost::GetDebugLevel(const std::string& name, VARIANT& value) {
  IDispatch* target = partners_.Target();
  if (!target) return E_NOINTERFACE;
  CComBSTR text(name);
  return AsTarget(target)->GetTargetParameter(text.m_str, &value);
}

HRESULT LiveTargetHost::SetDebugLevel(const std::string& name, const VARIANT& value) {
  IDispatch* target = partners_.Target();
  if (!target) return E_NOINTERFACE;
  CComBSTR text(name);
  return AsTarget(target)->SetTargetParameter(text.m_str, value);
}

HRESULT LiveTargetHost::GetSetting(TargetSetting setting, LONG& value) {
  IDispatch* execution = partners_.Execution();
  IDispatch* kavel = partners_.Kavel();
  value = -1;
  SHORT s = -1;
  if (const KavelSetting* row = KavelSettingOf(setting))
    return kavel ? Read((AsKavel(kavel)->*row->get)(&s), s, value) : E_NOINTERFACE;
  switch (setting) {
    case TargetSetting::ResetDisable:
      return execution ? AsExecution(execution)->GetResetDisable(&value) : E_NOINTERFACE;
    case TargetSetting::ResetControl:
      return execution ? Read(AsExecution(execution)->GetResetControl(&s), s, value) : E_NOINTERFACE;
    case TargetSetting::BreakOnReset:
      return execution ? AsExecution(execution)->GetBreakOnReset(&value) : E_NOINTERFACE;
    case TargetSetting::ResetPinOutput:
      return execution ? AsExecution(execution)->GetResetPinControl(&value) : E_NOINTERFACE;
    default:
      return E_NOTIMPL;
  }
}

HRESULT LiveTargetHost::SetSetting(TargetSetting setting, LONG value) {
  IDispatch* execution = partners_.Execution();
  IDispatch* kavel = partners_.Kavel();
  IDispatch* target = partners_.Target();
  IDispatch* event = partners_.Event();
  const SHORT flag = value ? VARIANT_TRUE : VARIANT_FALSE;
  if (const KavelSetting* row = KavelSettingOf(setting))
    return kavel ? (AsKavel(kavel)->*row->set)(value) : E_NOINTERFACE;
  switch (setting) {
    case TargetSetting::ResetDisable:
      return execution ? AsExecution(execution)->SetResetDisable(value) : E_NOINTERFACE;
    case TargetSetting::BreakOnReset:
      return execution ? AsExecution(execution)->SetBreakOnReset(value) : E_NOINTERFACE;
    case TargetSetting::ResetPinOutput:
      return execution ? AsExecution(execution)->SetResetPinControl(value) : E_NOINTERFACE;
    case TargetSetting::EnableAllBreakpoints:
      return event ? AsEvent(event)->SetBreakItemsEnabled(value) : E_NOINTERFACE;
    case TargetSetting::MemoryVerify:
      return target ? AsTarget(target)->SetMemoryVerify(static_cast<SHORT>(value)) : E_NOINTERFACE;
    case TargetSetting::DisableFlagWait:
      return kavel ? AsKavel(kavel)->SetResetDisable(2, flag) : E_NOINTERFACE;
    case TargetSetting::DisableFlagBusRelease:
      return kavel ? AsKavel(kavel)->SetResetDisable(4, flag) : E_NOINTERFACE;
    default:
      return E_NOTIMPL;
  }
}

HRESULT LiveTargetHost::GetText(TargetText which, BSTR* text) {
  IDispatch* target = partners_.Target();
  if (!target) return E_NOINTERFACE;
  switch (which) {
    case TargetText::VersionInfo:
      return AsTarget(target)->GetVersionInfoText(text);
    case TargetText::ModelName:
      return AsTarget(target)->GetProcessorName(text);
    case TargetText::FamilyString:
      return AsTarget(target)->GetTargetFamilyString(text);
    case TargetText::ConvertedModelName:
      return AsTarget(target)->ConvertModelName(text);
    case TargetText::TargetName:
      return AsTarget(target)->GetFirmwareName(0, text);
  }
  return E_NOTIMPL;
}

HRESULT LiveTargetHost::GetConnectionType(LONG& value) {
  IDispatch* target = partners_.Target();
  return target ? AsTarget(target)->GetConnectionType(3, &value) : E_NOINTERFACE;
}

LONG LiveTargetHost::TargetInfoItem8() {
  SHORT value = 0;
  if (IDispatch* target = partners_.Target()) AsTarget(target)->GetTargetInfoItem8(&value);
  return value;
}

bool LiveTargetHost::Running() { return partners_.TargetRunning(); }
bool LiveTargetHost::CanChangeDebugLevelRunning() { return partners_.CanChangeDebugLevel(); }

LONG LiveTargetHost::ProfileInt(const std::string& section, const std::string& key, LONG fallback) {
  return partners_.ProfileInt(section, key, fallback);
}

std::string LiveTargetHost::ProfileString(const std::string& section, const std::string& key) {
  return partners_.ProfileString(section, key);
}

void LiveTargetHost::SetProfileModified() {
  if (IDispatch* manager = partners_.Manager()) static_cast<pilothub::IManager*>(manager)->SetProfileModified(1);
}

LONG LiveTargetHost::MemoryReadDisasmFlag() { return partners_.GetMemoryReadDisasmFlag(); }

HRESULT LiveTargetHost::GetControllerRegisters(LONG address, LONG count, LONG third, LONG fourth, VARIANT& values) {
  IDispatch* kavel = partners_.Kavel();
  return kavel ? AsKavel(kavel)->GetControllerRegisters(address, count, third, fourth, &values) : E_NOINTERFACE;
}

HRESULT LiveTargetHost::SetControllerRegisters(LONG address, const VARIANT& values, LONG third, LONG fourth) {
  IDispatch* kavel = partners_.Kavel();
  return kavel ? AsKavel(kavel)->SetControllerRegisters(address, values, third, fourth) : E_NOINTERFACE;
}

HRESULT LiveTargetHost::ReadTargetDebugData(LONG address, SHORT count, LONG third, LONG fourth, VARIANT* values) {
  IDispatch* target = partners_.Target();
  return target ? AsTarget(target)->ReadTargetDebugData(address, count, third, fourth, values) : E_NOINTERFACE;
}

HRESULT LiveTargetHost::WriteTargetDebugData(LONG address, LONG second, LONG third, LONG fourth,
                                             const VARIANT& values) {
  IDispatch* target = partners_.Target();
  return target ? AsTarget(target)->WriteTargetDebugData(address, second, third, fourth, values) : E_NOINTERFACE;
}

std::string LiveTargetHost::FormatAddress(LONG address) { return partners_.FormatAddress(address); }
HRESULT LiveTargetHost::ConvertValue(const VARIANT& value, LONG& number) { return script_.ConvertValue(value, number); }
void LiveTargetHost::Output(const std::string& text) { script_.Output(text); }

}  // namespace runctl::script
