// The object, its settings and its notification handling.
#include <strings.h>

#include "dbgfunc/commands.h"
#include "fxexecution/executionvorn.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/results.h"
#include "tetherif/CTetherExecution.h"

namespace fxexec {

namespace {

constexpr const char* kExecution = "Execution";
constexpr const char* kInterrupt = "Interrupt";
constexpr HRESULT kRefused = dbgfunc::kNotCarriedOut;
constexpr HRESULT kNotMine = dbgfunc::kNotHandled;

const fxc::ExtendedFunctionEntry kExtendedFunctions[] = {{"IsDisableCallStackPropery", 0}};

// The 32-bit mode a notification's first VARIANT refers to.
LONG ReferredValue(const VARIANT& value) {
  if ((value.vt & VT_BYREF) == 0) return 0;
  if (value.vt == (VT_VARIANT | VT_BYREF)) return value.pvarVal ? fxc::Payload(*value.pvarVal) : 0;
  if (value.vt == (VT_I4 | VT_BYREF) || value.vt == (VT_UI4 | VT_BYREF)) return value.plVal ? *value.plVal : 0;
  return 0;
}

}  // namespace

// --- the stop signal ---

void StopSignal::Set() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = true;
  changed_.notify_one();
}

void StopSignal::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
}

void StopSignal::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  changed_.notify_all();
}

void StopSignal::ClearCancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = false;
}

bool StopSignal::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return signalled_ || cancelled_; });
  if (signalled_) {
    signalled_ = false;
    return true;
  }
  return false;
}

// --- the object ---

CExecutionFunctionVorn::CExecutionFunctionVorn(fxc::Partners& partners)
    : partners_(partners), owner_(std::this_thread::get_id()) {}

CExecutionFunctionVorn::~CExecutionFunctionVorn() {
  stepCancelled_ = true;
  stopSignal_.Cancel();
  JoinWorker();
  ClearFrames();
}

CTetherExecution* CExecutionFunctionVorn::Execution() const {
  return partners_.Get<CTetherExecution>(kTetherExecution);
}

void CExecutionFunctionVorn::MarkModified() {
  if (!profileLoading_) partners_.SetProfileModified();
}

zc::ComPtr<IDispatch> CExecutionFunctionVorn::CommandObject(REFIID iid) const { return partners_.Command(iid); }

HRESULT CExecutionFunctionVorn::Command(REFIID iid, const char* name, std::initializer_list<VARIANT> args,
                                        VARIANT* result) const {
  zc::ComPtr<IDispatch> command = CommandObject(iid);
  if (!command) return E_NOINTERFACE;
  return zo::Invoke(command.Get(), name, DISPATCH_METHOD, args, result);
}

HRESULT CExecutionFunctionVorn::NamedCall(REFIID iid, const char* name, const VARIANT& in, VARIANT* out,
                                          bool* known) const {
  if (known) *known = false;
  zc::ComPtr<IDispatch> command = partners_.Command(iid);
  if (!command) return dbgfunc::kNotCarriedOut;
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (FAILED(command->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(common.GetAddressOf()))) ||
      !common)
    return dbgfunc::kNotCarriedOut;
  LONG id = 0;
  BSTR text = fxc::NewBstr(name);
  const HRESULT found = common->GetFunctionIdByName(text, &id);
  SysFreeString(text);
  if (FAILED(found)) return dbgfunc::kNotCarriedOut;
  if (known) *known = true;
  VARIANT ignored;
  VariantInit(&ignored);
  const HRESULT hr = common->CallFunction(id, in, out ? out : &ignored);
  VariantClear(&ignored);
  return hr;
}

LONG CExecutionFunctionVorn::TraceMemorySize() const {
  LONG size = 0;
  if (FAILED(Command(pilothub::IID_ITraceCommand, "GetTraceSensitive", {zo::ByRef(&size)}))) return 0;
  return size;
}

void CExecutionFunctionVorn::OnTargetDisconnected() {
  partners_.SetTarget(nullptr);
  stepCancelled_ = true;
  stopSignal_.Cancel();
  JoinWorker();
}

HRESULT CExecutionFunctionVorn::Initialize() {
  return fxc::Shielded([&] {
    profileLoading_ = 0;
    interrupt_ = 1;
    stepInterrupt_ = 0;
    interruptSwitched_ = 0;
    stepMode_ = 0;
    liftedEvent_ = 0;
    if (CTetherExecution* execution = Execution()) execution->ControlInterrupt(1);
    spOffset_ = partners_.ConfigInt(kExecution, "SpOffset", 0);
    ClearFrames();
    resetByTarget_ = partners_.ConfigInt(kExecution, "Reset", 0);
    resetGo_ = partners_.ConfigInt(kExecution, "ResetGo", 0);
    resetGoRun_ = partners_.ConfigInt(kExecution, "ResetGoRun", 0);
    liftSoft_ = partners_.ConfigInt(kExecution, "DeleteSoftBreakBeforeStep", 0);
    liftHard_ = partners_.ConfigInt(kExecution, "DeleteHardBreakBeforeStep", 0);
    runPending_ = 0;
    stopCount_ = 1;
    pcWidth_ = spWidth_ = fpWidth_ = 0;
    resetFlag_ = stepFlag_ = 0;
    capability_ = partners_.ConfigInt(kExecution, "Interrupt", 1);
    stopSignal_.Reset();
    stopSignal_.ClearCancel();
    startupLabel_ = partners_.ConfigString(kExecution, "StartupLabel", "startup;_startup;__startup;");
    const LONG control = partners_.ConfigInt(kExecution, "ResetControl", 0);
    resetControl_ = static_cast<SHORT>(control);
    resetDisable_ = (control & 0xFFFF) != 0 ? 1 : -1;
    unloading_ = backgroundStep_ = stopGuard_ = modeEventsOff_ = detached_ = interruptLocal_ = 0;
    return S_OK;
  });
}

HRESULT CExecutionFunctionVorn::Terminate() {
  stepCancelled_ = true;
  stopSignal_.Cancel();
  JoinWorker();
  runPending_ = 0;
  ClearFrames();
  return S_OK;
}

HRESULT CExecutionFunctionVorn::SaveProfile() {
  return fxc::Shielded([&] {
    LONG canLevel = 0, canSet = 0;
    DoCanSetInterruptLevel(&canLevel);
    DoCanSetInterrupt(&canSet);
    partners_.WriteProfileInt(kInterrupt, "Interrupt", interrupt_ ? 1 : 0);
    partners_.WriteProfileInt(kInterrupt, "StepInterrupt", stepInterrupt_ ? 1 : 0);
    partners_.WriteProfileInt(kInterrupt, "InterruptBreak", interruptBreak_ ? 1 : 0);
    partners_.WriteProfileInt(kInterrupt, "InterruptLevel", interruptLevel_);
    partners_.WriteProfileInt(kInterrupt, "EnableSetInterruptLevel", canLevel);
    partners_.WriteProfileInt(kInterrupt, "EnableSetInterrupt", canSet);
    partners_.WriteProfileInt(kExecution, "TraceControl", stepMode_);
    SaveFamilyKeys();
    partners_.WriteProfileInt(kExecution, "TargetResetDisable", resetDisable_);
    return S_OK;
  });
}

HRESULT CExecutionFunctionVorn::ApplyInterruptSettings() {
  const LONG on = partners_.ProfileInt(kInterrupt, "Interrupt", 0) == 1 ? 1 : 0;
  const LONG stepOn = partners_.ProfileInt(kInterrupt, "StepInterrupt", 0) == 1 ? 1 : 0;
  const LONG breakOn = partners_.ProfileInt(kInterrupt, "InterruptBreak", 0) == 1 ? 1 : 0;
  const LONG level = partners_.ProfileInt(kInterrupt, "InterruptLevel", 0);
  const HRESULT a = DoSetInterrupt(on);
  const HRESULT b = DoSetStepInterrupt(stepOn);
  const HRESULT c = DoSetBreakInterrupt(breakOn, static_cast<SHORT>(level));
  return a == S_OK && b == S_OK && c == S_OK ? S_OK : pilothub::kSettingsNotApplied;
}

HRESULT CExecutionFunctionVorn::LoadProfile() {
  return fxc::Shielded([&] {
    profileLoading_ = 1;
    struct Clear {
      LONG& flag;
      ~Clear() { flag = 0; }
    } clear{profileLoading_};
    const HRESULT result = ApplyInterruptSettings();
    DoSetStepMode(partners_.ProfileInt(kExecution, "TraceControl", 0));
    LoadFamilyKeys();
    return result;
  });
}

void CExecutionFunctionVorn::LoadFamilyKeys() {
  const LONG resetDisable = partners_.ProfileInt(kExecution, "TargetResetDisable", resetDisable_);
  if (resetDisable == 0 && announceResetDisableOff_) Notify(kNotifyResetDisableOff, CComVariant(), CComVariant());
  DoSetResetDisable(resetDisable);
}

HRESULT CExecutionFunctionVorn::GetExtendedFunctionID(BSTR name, LONG* id) {
  return fxc::LookUpExtendedFunction(kExtendedFunctions, 1, name, id);
}

HRESULT CExecutionFunctionVorn::ReservedFunction(LONG, VARIANT*) { return kNotMine; }

HRESULT CExecutionFunctionVorn::ExecuteExtendedFunction(LONG id, VARIANT, VARIANT* out) {
  if (id != 0) return kNotMine;
  if (out) {
    VariantClear(out);
    out->vt = VT_I2;
    out->iVal = 0;
  }
  return S_OK;
}

HRESULT CExecutionFunctionVorn::OnDebugEvent(LONG eventId, VARIANT value1, VARIANT) {
  return fxc::Shielded([&]() -> HRESULT {
    switch (eventId) {
      case kNotifyUnloading:
        unloading_ = 1;
        stepCancelled_ = true;
        stopSignal_.Cancel();
        break;
      case kNotifyPoll:
        DoCheckStopped(0);
        break;
      case kNotifyMode: {
        if (modeEventsOff_) break;
        const LONG mode = ReferredValue(value1);
        if (mode == 6) {
          detached_ = 1;
          DoCheckStopped(1);
        } else if (mode == 7) {
          detached_ = 0;
          MarkReattached();
        }
        break;
      }
      case kNotifySubmode:
        switch (fxc::Payload(value1) & 0xFFFF) {
          case 1:
            modeEventsOff_ = 1;
            break;
          case 2:
            modeEventsOff_ = 0;
            break;
          case 3:
            interruptLocal_ = 1;
            break;
          case 4:
            interruptLocal_ = 0;
            ApplyInterruptSettings();
            break;
          default:
            break;
        }
        break;
      case kNotifyLoadEnd:
        return PlaceStartAddress();
      default:
        break;
    }
    return S_OK;
  });
}

// --- settings other families fill ---

HRESULT CExecutionFunctionVorn::DoGetLoadFlashWrite(VARIANT, LONG*) { return kNotMine; }
HRESULT CExecutionFunctionVorn::DoSetLoadFlashWrite(VARIANT, LONG) { return kNotMine; }
HRESULT CExecutionFunctionVorn::DoSetBreakOnReset(LONG) { return kRefused; }
HRESULT CExecutionFunctionVorn::DoSetResetPinControl(LONG) { return kRefused; }
HRESULT CExecutionFunctionVorn::DoGetBreakOnReset(LONG* value) { return fxc::Give(value, -1); }
HRESULT CExecutionFunctionVorn::DoGetResetPinControl(LONG* value) { return DoGetBreakOnReset(value); }

// --- interrupts ---

HRESULT CExecutionFunctionVorn::DoGetInterrupt(LONG* value) {
  if (Connected() && capability_ == 0) interrupt_ = 1;
  if (value) *value = interrupt_;
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoGetStepInterrupt(LONG* value) {
  if (Connected() && capability_ == 0) stepInterrupt_ = 1;
  if (value) *value = stepInterrupt_;
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoSetInterrupt(LONG value) {
  if (!Connected()) {
    interrupt_ = value;
    return S_OK;
  }
  if (capability_ == 0)
    value = 1;
  else if (value != interrupt_)
    MarkModified();
  if (interruptLocal_) {  // kept for the target, not sent
    interrupt_ = value;
    return S_OK;
  }
  if (CTetherExecution* execution = Execution()) {
    const int r = execution->ControlInterrupt(value);
    if (r < 0) return fxc::TargetFailure(r);
  }
  interrupt_ = value;
  if (value == 0 && stepInterrupt_ != 0) {
    DoSetStepInterrupt(0);
    partners_.ShowErrorMessage(kMessageStepInterruptOff, nullptr);
  }
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoSetStepInterrupt(LONG value) {
  if (Connected() && capability_ == 0)
    value = 1;
  else if (value != stepInterrupt_)
    MarkModified();
  stepInterrupt_ = value;
  if (value != 0 && interrupt_ == 0) {
    const HRESULT hr = DoSetInterrupt(1);
    if (hr != S_OK) return hr;
    partners_.ShowErrorMessage(kMessageInterruptOn, nullptr);
  }
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoCanSetInterrupt(LONG* state) {
  LONG answer = 0;
  if (partners_.Manager() && partners_.IsNotConnected())
    answer = 1;
  else if (capability_ != 0)
    answer = 1;
  if (state) *state = answer;
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoCanSetInterruptLevel(LONG* running) {
  return fxc::Give(running, capability_ == 2 ? 1 : 0);
}

HRESULT CExecutionFunctionVorn::DoSetBreakInterrupt(LONG value, SHORT level) {
  const bool changed = value != interruptBreak_ || level != interruptLevel_;
  interruptBreak_ = value;
  interruptLevel_ = level;
  if (capability_ == 2 && Connected()) {
    if (changed) MarkModified();
    if (CTetherExecution* execution = Execution()) {
      const int r = execution->SetBreakInterruptState(value, level);
      if (r < 0) return fxc::TargetFailure(r);
    }
  }
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoGetBreakInterrupt(LONG* state, SHORT* cause) {
  HRESULT hr = S_OK;
  if (capability_ == 2 && Connected()) {
    if (CTetherExecution* execution = Execution()) {
      int enable = 0, level = 0;
      const int r = execution->GetBreakInterruptState(&enable, &level);
      if (r < 0)
        hr = fxc::TargetFailure(r);
      else {
        interruptBreak_ = enable;
        interruptLevel_ = static_cast<SHORT>(level);
      }
    }
  }
  if (state) *state = interruptBreak_;
  if (cause) *cause = interruptLevel_;
  return hr;
}

// --- step mode and reset disable ---

// Without trace memory every step runs in mode 2, while the profile keeps
// the mode the user chose.
SHORT CExecutionFunctionVorn::StepModeInEffect() const { return TraceMemorySize() == 0 ? SHORT{2} : stepMode_; }

HRESULT CExecutionFunctionVorn::DoGetStepMode(SHORT* mode) { return fxc::Give(mode, StepModeInEffect()); }

HRESULT CExecutionFunctionVorn::DoSetStepMode(LONG mode) {
  stepMode_ = static_cast<SHORT>(mode);
  partners_.WriteProfileInt(kExecution, "TraceControl", stepMode_);
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoSetResetDisable(LONG value) {
  if (value == -1) {
    resetDisable_ = -1;
    return S_OK;
  }
  if (value != resetDisable_) MarkModified();
  CTetherObject* target = partners_.Target();
  if (!target) return kRefused;
  LONG request = value == 1 ? 1 : 0;
  const int r = target->ExtendedCommand("SetResetDisable", 0, &request, nullptr);
  if (r < 0) return fxc::TargetFailure(r);
  resetDisable_ = value;
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoGetResetDisable(LONG* value) { return fxc::Give(value, resetDisable_); }

HRESULT CExecutionFunctionVorn::DoGetResetControl(SHORT* available) { return fxc::Give(available, resetControl_); }

}  // namespace fxexec
