#include "simmanager.h"

#include <sstream>

#include "dbgfunc/commands.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "pilothub/services.h"
#include "simprogram.h"
#include "tetherif/CTetherEvent.h"
#include "tetherif/records.h"
#include "vorncode/decode.h"
#include "vorncode/tables.h"

namespace simrun {

namespace {

constexpr int kPcId = 0, kSpId = 6, kFpId = 3;  // rows of PC, XSP and XIZ
constexpr LONG kTemporaryNumber = 200;

std::string SimKey(BSTR section, BSTR key) {
  return (section ? zo::AnsiFromBstr(section) : "") + "/" + (key ? zo::AnsiFromBstr(key) : "");
}

std::string SimHex(LONG value) {
  std::ostringstream out;
  out << "0x" << std::hex << static_cast<ULONG>(value);
  return out.str();
}

// The instruction bytes a code VARIANT carries (8 at most).
void CodeBytes(const VARIANT& data, unsigned char (&bytes)[8]) {
  for (unsigned char& b : bytes) b = 0;
  if (data.vt != (VT_ARRAY | VT_UI1) || !data.parray) return;
  for (LONG i = 0; i < 8; ++i) SafeArrayGetElement(data.parray, &i, &bytes[i]);
}

}  // namespace

LONG SimRunManager::Register(int id) { return static_cast<LONG>(fxfake::ReadTargetRegister(target, id)); }

void SimRunManager::SetTrap(LONG number, LONG address, bool on) {
  auto* events = static_cast<CTetherEvent*>(target->GetInterface(kTetherEvent));
  CTetherEventObject event;
  event.number = number;
  event.kind = 0;
  event.passCount = 1;
  event.status = CTetherEventStatus(0, "");
  event.addressCondition = 1;
  event.address = static_cast<ULONG>(address);
  if (on) EXPECT_EQ(0, events->SetEvent(&event)) << std::hex << address;
  else events->ClearEvent(&event);
}

void SimRunManager::AddBreak(LONG address) {
  const ULONG number = static_cast<ULONG>(breaks_.size() + 1);
  breaks_[address] = number;
  SetTrap(static_cast<LONG>(number), address, true);
}

void SimRunManager::RemoveBreaks() {
  for (const auto& [address, number] : breaks_) SetTrap(static_cast<LONG>(number), address, false);
  breaks_.clear();
}

HRESULT SimRunManager::GetConfigInt(BSTR section, BSTR key, LONG fallback, LONG* value) {
  auto at = config.find(SimKey(section, key));
  *value = at == config.end() ? fallback : at->second;
  return S_OK;
}

HRESULT SimRunManager::GetConfigString(BSTR, BSTR, VARIANT fallback, BSTR* value) {
  *value = fallback.vt == VT_BSTR && fallback.bstrVal ? SysAllocString(fallback.bstrVal) : zo::BstrFromAnsi("");
  return S_OK;
}

HRESULT SimRunManager::GetProfileInt(BSTR, BSTR, BSTR, LONG fallback, LONG* value) {
  *value = fallback;
  return S_OK;
}

HRESULT SimRunManager::WriteProfileInt(BSTR, BSTR, BSTR, LONG) { return S_OK; }
HRESULT SimRunManager::SetProfileModified(SHORT) { return S_OK; }
HRESULT SimRunManager::IsNotConnected() { return S_OK; }

HRESULT SimRunManager::ShowErrorMessage(LONG code, BSTR) {
  messages.push_back(static_cast<ULONG>(code));
  return S_OK;
}

HRESULT SimRunManager::get_LoadPending(SHORT* value) {
  *value = loadPending;
  return S_OK;
}

HRESULT SimRunManager::put_LoadPending(SHORT value) {
  loadPending = value;
  return S_OK;
}

HRESULT SimRunManager::LoadResourceString(LONG, BSTR* text) {
  *text = zo::BstrFromAnsi("");
  return S_OK;
}

HRESULT SimRunManager::GetTargetInfoWord0(SHORT* value) {
  *value = 2;  // the simulator
  return S_OK;
}

HRESULT SimRunManager::GetTargetInfoItem1(SHORT* value) {
  *value = 0;
  return S_OK;
}

HRESULT SimRunManager::GetPCRegister(LONG* value, LONG* bytes) {
  *value = Register(kPcId);
  *bytes = 4;
  return S_OK;
}

HRESULT SimRunManager::GetSPRegister(LONG* value, LONG* bytes) {
  *value = Register(kSpId);
  *bytes = 4;
  return S_OK;
}

HRESULT SimRunManager::GetFPRegister(LONG* value, LONG* bytes) {
  *value = Register(kFpId);
  *bytes = 4;
  return S_OK;
}

HRESULT SimRunManager::ReadPCRegister(LONG* value) {
  *value = Register(kPcId);
  return S_OK;
}

HRESULT SimRunManager::RefreshRegisters() { return S_OK; }

HRESULT SimRunManager::SetPCRegister(LONG value) {
  fxfake::WriteTargetRegister(target, kPcId, value);
  return S_OK;
}

HRESULT SimRunManager::GetCurrentMode(SHORT* bank) {
  *bank = 0;
  return S_OK;
}

HRESULT SimRunManager::FindBreakAtAddress(LONG address, ULONG* event) {
  auto at = breaks_.find(address);
  if (at == breaks_.end()) return S_FALSE;
  *event = at->second;
  return S_OK;
}

HRESULT SimRunManager::IsSoftBreak(ULONG) { return S_OK; }
HRESULT SimRunManager::IsOther(ULONG) { return S_FALSE; }

HRESULT SimRunManager::GetBreakMapUpdate(LONG* active) {
  *active = 0;
  return S_OK;
}

HRESULT SimRunManager::SetBreakMapUpdate(LONG) { return S_OK; }

HRESULT SimRunManager::SetEventsEnabled(VARIANT list, LONG enable) {
  if (list.vt != VT_UI4) return E_INVALIDARG;
  calls.push_back("SetEventsEnabled " + std::to_string(list.ulVal) + " " + std::to_string(enable));
  for (const auto& [address, number] : breaks_)
    if (number == list.ulVal) SetTrap(static_cast<LONG>(number), address, enable != 0);
  return S_OK;
}

HRESULT SimRunManager::SetTemporaryBreak(LONG address) {
  calls.push_back("SetTemporaryBreak " + SimHex(address));
  if (temporary_ != -1) SetTrap(kTemporaryNumber, temporary_, false);
  temporary_ = address;
  SetTrap(kTemporaryNumber, address, true);
  return S_OK;
}

HRESULT SimRunManager::ResetEvents() {
  if (temporary_ != -1) SetTrap(kTemporaryNumber, temporary_, false);
  temporary_ = -1;
  return S_OK;
}

HRESULT SimRunManager::GetTraceSensitive(LONG* size) {
  *size = 0;
  return S_OK;
}

HRESULT SimRunManager::ReadMemoryArrayEx(LONG address, LONG count, LONG, VARIANT* data) {
  const std::vector<unsigned char> bytes = fxfake::ReadTargetMemory(target, static_cast<ULONG>(address), count);
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i) {
    unsigned char b = bytes[static_cast<std::size_t>(i)];
    SafeArrayPutElement(array, &i, &b);
  }
  VariantClear(data);
  data->vt = VT_ARRAY | VT_UI1;
  data->parray = array;
  return S_OK;
}

HRESULT SimRunManager::ReadMemoryBlock(LONG address, LONG, LONG size, LONG* value) {
  const std::vector<unsigned char> bytes = fxfake::ReadTargetMemory(target, static_cast<ULONG>(address), size);
  ULONG v = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) v = (v << 8) | bytes[i];
  *value = static_cast<LONG>(v);
  return S_OK;
}

HRESULT SimRunManager::IsCallInstruction(LONG, LONG, VARIANT data) {
  unsigned char bytes[8];
  CodeBytes(data, bytes);
  return vorn::IsCall(bytes) ? S_OK : S_FALSE;
}

HRESULT SimRunManager::IsJumpInstruction(LONG, LONG, VARIANT data) {
  unsigned char bytes[8];
  CodeBytes(data, bytes);
  return vorn::IsJump(bytes) ? S_OK : S_FALSE;
}

HRESULT SimRunManager::IsReturnInstruction(LONG, LONG, VARIANT data) {
  unsigned char bytes[8];
  CodeBytes(data, bytes);
  return vorn::IsReturn(bytes) ? S_OK : S_FALSE;
}

HRESULT SimRunManager::GetInstructionLength(LONG, VARIANT data, SHORT* length) {
  unsigned char bytes[8];
  CodeBytes(data, bytes);
  const int n = vorn::InstructionLength(vorn::DeviceTables(0), bytes);
  *length = static_cast<SHORT>(n > 0 ? n : 0);
  return n > 0 ? S_OK : E_FAIL;
}

HRESULT SimRunManager::QueryInterfaceExtra(REFIID riid, void** ppv) {
  if (riid == pilothub::IID_IManager || riid == pilothub::IID_IRegisterCommand || riid == pilothub::IID_IMemoryCommand ||
      riid == pilothub::IID_IEventCommand || riid == pilothub::IID_ITraceCommand) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

const zo::DispatchTable& DispatchTableOf(SimRunManager*) {
  using F = SimRunManager;
  constexpr unsigned kRefI4 = VT_I4 | VT_BYREF, kRefI2 = VT_I2 | VT_BYREF, kRefBstr = VT_BSTR | VT_BYREF;
  static const zo::DispatchTable table(
      "IManager", pilothub::IID_IManager,
      {
          zo::Method<&F::GetConfigInt, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetConfigInt"),
          zo::Method<&F::GetConfigString, VT_BSTR, VT_BSTR, VT_VARIANT, kRefBstr>("GetConfigString"),
          zo::Method<&F::GetProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, kRefI4>("GetProfileInt"),
          zo::Method<&F::WriteProfileInt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>("WriteProfileInt"),
          zo::Method<&F::SetProfileModified, VT_I2>("SetProfileModified"),
          zo::Method<&F::IsNotConnected>("IsNotConnected"),
          zo::Method<&F::ShowErrorMessage, VT_I4, VT_BSTR>("ShowErrorMessage"),
          zo::PropGet<&F::get_LoadPending, kRefI2>("LoadPending"),
          zo::PropPut<&F::put_LoadPending, VT_I2>("LoadPending"),
          zo::Method<&F::LoadResourceString, VT_I4, kRefBstr>("LoadResourceString"),
          zo::Method<&F::GetTargetInfoWord0, kRefI2>("GetTargetInfoWord0"),
          zo::Method<&F::GetTargetInfoItem1, kRefI2>("GetTargetInfoItem1"),
          zo::Method<&F::GetPCRegister, kRefI4, kRefI4>("GetPCRegister"),
          zo::Method<&F::GetSPRegister, kRefI4, kRefI4>("GetSPRegister"),
          zo::Method<&F::GetFPRegister, kRefI4, kRefI4>("GetFPRegister"),
          zo::Method<&F::ReadPCRegister, kRefI4>("ReadPCRegister"),
          zo::Method<&F::RefreshRegisters>("RefreshRegisters"),
          zo::Method<&F::SetPCRegister, VT_I4>("SetPCRegister"),
          zo::Method<&F::GetCurrentMode, kRefI2>("GetCurrentMode"),
          zo::Method<&F::FindBreakAtAddress, VT_I4, VT_UI4 | VT_BYREF>("FindBreakAtAddress"),
          zo::Method<&F::IsSoftBreak, VT_UI4>("IsSoftBreak"),
          zo::Method<&F::IsOther, VT_UI4>("IsRSoftBreak"),
          zo::Method<&F::IsOther, VT_UI4>("IsHardBreak"),
          zo::Method<&F::IsOther, VT_UI4>("IsEventPoint"),
          zo::Method<&F::GetBreakMapUpdate, kRefI4>("GetBreakMapUpdate"),
          zo::Method<&F::SetBreakMapUpdate, VT_I4>("SetBreakMapUpdate"),
          zo::Method<&F::SetEventsEnabled, VT_VARIANT, VT_I4>("SetEventsEnabled"),
          zo::Method<&F::SetTemporaryBreak, VT_I4>("SetTemporaryBreak"),
          zo::Method<&F::ResetEvents>("ResetEvents"),
          zo::Method<&F::GetTraceSensitive, kRefI4>("GetTraceSensitive"),
          zo::Method<&F::ReadMemoryArrayEx, VT_I4, VT_I4, VT_I4, VT_VARIANT | VT_BYREF>("ReadMemoryArrayEx"),
          zo::Method<&F::ReadMemoryBlock, VT_I4, VT_I4, VT_I4, kRefI4>("ReadMemoryBlock"),
          zo::Method<&F::IsCallInstruction, VT_I4, VT_I4, VT_VARIANT>("IsCallInstruction"),
          zo::Method<&F::IsJumpInstruction, VT_I4, VT_I4, VT_VARIANT>("IsJumpInstruction"),
          zo::Method<&F::IsReturnInstruction, VT_I4, VT_I4, VT_VARIANT>("IsReturnInstruction"),
          zo::Method<&F::GetInstructionLength, VT_I4, VT_VARIANT, kRefI2>("GetInstructionLength"),
      });
  return table;
}

}  // namespace simrun
