#include "executionquor.h"

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "fxcommon/omf.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/results.h"
#include "symstore/omfplace.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherOption.h"

namespace fxrunquor {

namespace {

constexpr const char* kQuorExecution = "Execution";
constexpr const char* kQuorInterrupt = "Interrupt";
constexpr HRESULT kQuorRefused = dbgfunc::kNotCarriedOut;

}  // namespace

CExecutionFunctionQuor::CExecutionFunctionQuor(fxc::Partners& partners) : CExecutionFunctionVorn(partners) {
  announceResetDisableOff_ = false;
}

HRESULT CExecutionFunctionQuor::Initialize() {
  const HRESULT hr = CExecutionFunctionVorn::Initialize();
  if (hr != S_OK) return hr;
  return fxc::Shielded([&]() -> HRESULT {
    modeBit_ = 0;
    resetDisable_ = -1;
    resetControl_ = 0;
    breakOnResetCapability_ = partners_.ConfigInt(kQuorExecution, "AfterReset", 0);
    breakOnReset_ = breakOnResetCapability_ != 0 ? 0 : -1;
    resetPinCapability_ = partners_.ConfigInt(kQuorExecution, "ResetPinControl", 0);
    resetPin_ = resetPinCapability_ != 0 ? 0 : -1;
    oneStepGo_ = partners_.ConfigInt(kQuorExecution, "NeedOneStepGo", 0);
    clearTimer_ = partners_.ConfigInt("Timer", "ClearTimerBeforeRun", 0);
    return S_OK;
  });
}

HRESULT CExecutionFunctionQuor::SaveProfile() {
  return fxc::Shielded([&] {
    partners_.WriteProfileInt(kQuorInterrupt, "Interrupt", interrupt_ ? 1 : 0);
    partners_.WriteProfileInt(kQuorInterrupt, "StepInterrupt", stepInterrupt_ ? 1 : 0);
    partners_.WriteProfileInt(kQuorExecution, "TraceControl", stepMode_);
    if (breakOnResetCapability_ != 0) partners_.WriteProfileInt(kQuorExecution, "AfterReset", breakOnReset_);
    if (resetPin_ != -1) partners_.WriteProfileInt(kQuorExecution, "ResetPinControl", resetPin_);
    return S_OK;
  });
}

HRESULT CExecutionFunctionQuor::ApplyInterruptSettings() {
  const HRESULT a = DoSetInterrupt(partners_.ProfileInt(kQuorInterrupt, "Interrupt", 0) == 1 ? 1 : 0);
  const HRESULT b = DoSetStepInterrupt(partners_.ProfileInt(kQuorInterrupt, "StepInterrupt", 0) == 1 ? 1 : 0);
  return a == S_OK && b == S_OK ? S_OK : pilothub::kSettingsNotApplied;
}

void CExecutionFunctionQuor::LoadFamilyKeys() {
  if (breakOnResetCapability_ != 0) DoSetBreakOnReset(partners_.ProfileInt(kQuorExecution, "AfterReset", 0));
  if (resetPin_ != -1) DoSetResetPinControl(partners_.ProfileInt(kQuorExecution, "ResetPinControl", 0));
}

HRESULT CExecutionFunctionQuor::ExecuteExtendedFunction(LONG id, VARIANT, VARIANT* out) {
  if (id != 0) return dbgfunc::kNotHandled;
  if (out) {
    VariantClear(out);
    out->vt = VT_I2;
    out->iVal = -1;
  }
  return S_OK;
}

void CExecutionFunctionQuor::MarkRunAnnounced() {
  stopSignal_.Reset();
  runPending_ = 1;
  ClearFrames();
  if (!unloading_) Notify(fxexec::kNotifyRunStart, CComVariant(), CComVariant());
}

HRESULT CExecutionFunctionQuor::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) {
  switch (eventId) {
    case kNotifyConnected:
      return fxc::Shielded([&]() -> HRESULT {
        CComVariant status;
        bool known = false;
        NamedCall(pilothub::IID_ITargetCommand, "GetMaskConnectStatus", CComVariant(), &status, &known);
        if (!known || fxc::Payload(status) == 0) return S_OK;
        CComVariant enable;
        NamedCall(pilothub::IID_ITargetCommand, "GetMaskConnectResetEnable", CComVariant(), &enable, &known);
        resetByTarget_ = resetGo_ = known && fxc::Payload(enable) != 0 ? 1 : 0;
        return S_OK;
      });
    case fxexec::kNotifyPoll:
      if (!Connected()) return S_OK;
      break;
    case kNotifyInterruptsAgain:
      return fxc::Shielded([&] {
        ApplyInterruptSettings();
        return S_OK;
      });
    case kNotifyRunMarked:
      return fxc::Shielded([&] {
        MarkRunAnnounced();
        return S_OK;
      });
    default:
      break;
  }
  return CExecutionFunctionVorn::OnDebugEvent(eventId, value1, value2);
}

void CExecutionFunctionQuor::KeepRegisterCommand() {
  registers_.Reset();
  if (partners_.Manager()) registers_ = partners_.Command(pilothub::IID_IRegisterCommand);
}

zc::ComPtr<IDispatch> CExecutionFunctionQuor::CommandObject(REFIID iid) const {
  if (iid == pilothub::IID_IRegisterCommand && registers_) return registers_;
  return CExecutionFunctionVorn::CommandObject(iid);
}

bool CExecutionFunctionQuor::MaskConnected() const {
  CComVariant status;
  bool known = false;
  NamedCall(pilothub::IID_ITargetCommand, "GetMaskConnectStatus", CComVariant(), &status, &known);
  const LONG value = known ? fxc::Payload(status) : 0;
  return value == kMaskConnectA || value == kMaskConnectB;
}

LONG CExecutionFunctionQuor::ModeBitOf(LONG address) const {
  if (address & 1) return 0;
  zc::ComPtr<IDispatch> section = fxc::NewOmfObject(symstore::CLSID_OmfSection);
  if (!section || zo::Invoke(section.Get(), "AttachByModuleAddress", DISPATCH_METHOD, {CComVariant(address)}) != S_OK)
    return 0;
  // The Quor reader gives type 1 to 16-bit code and type 2 to 32-bit code.
  return zo::Invoke(section.Get(), "IsCode32", DISPATCH_METHOD, {}) != S_OK &&
                 zo::Invoke(section.Get(), "IsCode16", DISPATCH_METHOD, {}) == S_OK
             ? 1
             : 0;
}

HRESULT CExecutionFunctionQuor::ReadCode(LONG address, VARIANT* code) const {
  CComVariant at(static_cast<ULONG>(address), VT_UI4);
  bool known = false;
  const HRESULT hr = NamedCall(pilothub::IID_IMemoryCommand, "MemoryReadDisasm", at, code, &known);
  return known ? hr : kQuorRefused;
}

HRESULT CExecutionFunctionQuor::SetOption(int kind, LONG value) {
  CTetherObject* target = partners_.Target();
  CTetherOption* option = target ? static_cast<CTetherOption*>(target->GetInterface(kTetherOption)) : nullptr;
  if (!option) return S_OK;
  CDWordArray values;
  values.Add(static_cast<DWORD>(value));
  const int r = option->SetOption(kind, values);
  return r < 0 ? fxc::TargetFailure(r) : S_OK;
}

HRESULT CExecutionFunctionQuor::DoGetLoadFlashWrite(VARIANT, LONG* value) {
  return fxc::Give(value, partners_.ProfileInt("Program", "LoadFlashWrite", 0));
}

HRESULT CExecutionFunctionQuor::DoSetLoadFlashWrite(VARIANT, LONG value) {
  partners_.WriteProfileInt("Program", "LoadFlashWrite", value);
  return S_OK;
}

HRESULT CExecutionFunctionQuor::DoCanSetInterruptLevel(LONG* running) { return fxc::Give(running, 0); }

HRESULT CExecutionFunctionQuor::DoGetProgramCounter(LONG* value) {
  if (value) *value = -1;
  LONG v = -1;
  const HRESULT hr = ReadRegister("GetPCRegister", &v, pcWidth_);
  if (SUCCEEDED(hr)) {
    v = ProgramCounterRead(v);
    if (value) *value = v;
  }
  return hr;
}

HRESULT CExecutionFunctionQuor::DoGetBreakOnReset(LONG* value) { return fxc::Give(value, breakOnReset_); }

HRESULT CExecutionFunctionQuor::DoSetBreakOnReset(LONG value) {
  const HRESULT hr = SetOption(kOptionBreakOnReset, value);
  if (hr != S_OK) return hr;
  breakOnReset_ = value;
  return S_OK;
}

HRESULT CExecutionFunctionQuor::DoGetResetDisable(LONG* value) { return fxc::Give(value, -1); }

HRESULT CExecutionFunctionQuor::DoGetResetControl(SHORT* available) { return fxc::Give(available, 0); }

HRESULT CExecutionFunctionQuor::DoGetResetPinControl(LONG* value) { return fxc::Give(value, resetPin_); }

HRESULT CExecutionFunctionQuor::DoSetResetPinControl(LONG value) {
  if (value != -1) {
    const HRESULT hr = SetOption(kOptionResetPin, value);
    if (hr != S_OK) return hr;
  }
  resetPin_ = value;
  return S_OK;
}

void CExecutionFunctionQuor::PrepareTrace() {
  // A debug unit of level 0 records no trace: nothing to ask about.
  CComVariant level;
  const bool noTrace = Command(pilothub::IID_ITargetCommand, "GetTargetParameter",
                               {CComVariant("BrixLevel"), zo::ByRef(static_cast<VARIANT*>(&level))}) == S_OK &&
                       level.vt == VT_I4 && level.lVal == 0;
  if (!noTrace) CExecutionFunctionVorn::PrepareTrace();
  if (clearTimer_ != 0) NamedCall(pilothub::IID_ITimerCommand, "ClearTimerBeforeRun", CComVariant(), nullptr);
}

void CExecutionFunctionQuor::LiftEventAt(LONG address) {
  ULONG event = 0;
  const LONG at = address | modeBit_;
  if (FindBreakAt(at, &event) != S_OK || event == 0) return;
  const CComVariant item(event, VT_UI4);
  auto holds = [&](const char* test) { return Command(pilothub::IID_IEventCommand, test, {item}) == S_OK; };
  if (!((liftSoft_ && holds("IsSoftBreak")) || (liftHard_ && holds("IsHardBreak")) || holds("IsEventPoint"))) return;
  SetEventEnabled(event, 0);
  liftedEvent_ = static_cast<LONG>(event);
}

bool CExecutionFunctionQuor::LinkRegister(LONG* value) {
  BSTR name = fxc::NewBstr("R31");
  const HRESULT hr = Command(pilothub::IID_IRegisterCommand, "GetRegisterValue",
                             {CComVariant(LONG(0)), CComVariant(LONG(0)), CComVariant(name), zo::ByRef(value)});
  SysFreeString(name);
  return hr == S_OK;
}

LONG CExecutionFunctionQuor::CallReturnAddress(LONG, LONG) {
  Command(pilothub::IID_IRegisterCommand, "RefreshRegisters", {});
  LONG pc = 0;
  RefreshPC(&pc);
  LONG link = -1;
  LinkRegister(&link);
  return link;
}

bool CExecutionFunctionQuor::EntryReturnAddress(LONG* address) { return LinkRegister(address); }

HRESULT CExecutionFunctionQuor::DoGo() {
  if (MaskConnected()) return S_OK;
  if (!Connected() || DoIsStopped() == 0) return kQuorRefused;
  PrepareTrace();
  LONG pc = 0;
  const HRESULT hr = DoGetProgramCounter(&pc);
  if (hr != S_OK) return hr;
  const int mode = oneStepGo_ != 0 && ActiveBreakAt(pc) ? 2 : 0;
  CTetherExecution* execution = Execution();
  const int r = execution ? execution->Go(mode, TargetPc(pc)) : -1;
  if (r < 0) {
    DoCheckStopped(1);
    return fxc::TargetFailure(r);
  }
  MarkRunStarted(pc);
  return S_OK;
}

HRESULT CExecutionFunctionQuor::DoGoToAddress(LONG address) {
  return MaskConnected() ? S_OK : CExecutionFunctionVorn::DoGoToAddress(address);
}

HRESULT CExecutionFunctionQuor::DoSetProgramCounter(LONG address) {
  return MaskConnected() ? S_OK : CExecutionFunctionVorn::DoSetProgramCounter(address);
}

HRESULT CExecutionFunctionQuor::DoSkip() { return MaskConnected() ? S_OK : CExecutionFunctionVorn::DoSkip(); }

HRESULT CExecutionFunctionQuor::DoSkipi() {
  if (MaskConnected()) return S_OK;
  if (!Connected() || DoIsStopped() == 0) return kQuorRefused;
  LONG pc = 0, bytes = 0;
  HRESULT hr = Command(pilothub::IID_IRegisterCommand, "GetPCRegister", {zo::ByRef(&pc), zo::ByRef(&bytes)});
  if (hr != S_OK) return hr;
  const SHORT mode = static_cast<SHORT>(pc & 1);
  const LONG even = pc & ~1;
  CComVariant code;
  hr = ReadCode(even, &code);
  if (hr != S_OK) return hr;
  SHORT length = 0;
  hr = InstructionLength(mode, code, &length);
  if (hr != S_OK) return hr;
  stepFlag_ = 1;
  return CExecutionFunctionVorn::DoSetProgramCounter(even + length);
}

HRESULT CExecutionFunctionQuor::DoStepi() { return MaskConnected() ? S_OK : CExecutionFunctionVorn::DoStepi(); }
HRESULT CExecutionFunctionQuor::DoStep() { return MaskConnected() ? S_OK : CExecutionFunctionVorn::DoStep(); }
HRESULT CExecutionFunctionQuor::DoNexti() {
  if (MaskConnected()) return S_OK;
  disassemblerRead_ = true;
  const HRESULT hr = CExecutionFunctionVorn::DoNexti();
  disassemblerRead_ = false;
  return hr;
}

HRESULT CExecutionFunctionQuor::ReadCodeAt(LONG address, VARIANT* code) {
  return disassemblerRead_ ? ReadCode(address & ~1, code) : CExecutionFunctionVorn::ReadCodeAt(address, code);
}
HRESULT CExecutionFunctionQuor::DoNext() { return MaskConnected() ? S_OK : CExecutionFunctionVorn::DoNext(); }
HRESULT CExecutionFunctionQuor::DoFinish() { return MaskConnected() ? S_OK : CExecutionFunctionVorn::DoFinish(); }

HRESULT CExecutionFunctionQuor::DoResetTarget() {
  if (!Connected()) return kQuorRefused;
  if (resetByTarget_) return CExecutionFunctionVorn::DoResetTarget();
  if (DoIsStopped() == 0) return kQuorRefused;
  LONG start = -1;
  if (FindStartupAddress(&start, false) != S_OK) return pilothub::kNoStartupAddress;
  return Command(pilothub::IID_IRegisterCommand, "SetPCRegister", {CComVariant(TargetAddress(start))});
}

HRESULT CExecutionFunctionQuor::DoResetGo() {
  if (MaskConnected()) return S_OK;
  if (!Connected() || !resetGo_ || (DoIsStopped() == 0 && !resetGoRun_)) return kQuorRefused;
  PrepareTrace();
  Notify(fxexec::kNotifyReset, CComVariant(), CComVariant());
  LONG pc = 0;
  const HRESULT hr = RefreshPC(&pc);
  if (hr != S_OK) return hr;
  CTetherExecution* execution = Execution();
  const int r = execution ? execution->Go(1, TargetPc(pc)) : -1;
  if (r < 0) return fxc::TargetFailure(r);
  MarkRunStarted(pc);
  return S_OK;
}

}  // namespace fxrunquor
