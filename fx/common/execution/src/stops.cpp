// When the target counts as running or stopped, and the processing that
// brings the debugger's view up to date once per stop.
#include "dbgfunc/commands.h"
#include "dbgfunc/eventinfo.h"
#include "dbglock/debuggerlock.h"
#include "fxexecution/executionvorn.h"
#include "internal.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "tetherif/CTetherExecution.h"
#include "tetherif/CTetherStatus.h"

namespace fxexec {

namespace {
constexpr HRESULT kStopRefused = dbgfunc::kNotCarriedOut;
}  // namespace

// Only bit 0 of the run flag counts: a flag of 3 is running, 2 is not. A detached object or a
// missing status interface also answers false, so ProcessStop treats those cases like a halted
// target.
bool CExecutionFunctionVorn::TargetRuns() const {
  if (detached_) return false;
  CTetherStatus* status = partners_.Get<CTetherStatus>(kTetherStatus);
  return status && (status->GetRunFlag() & 1) != 0;
}

// The signal is reset and runPending_ set before the target is asked. A target that has already
// halted again then goes straight to DoCheckStopped(0), which would skip the stop if runPending_
// were still 0.
void CExecutionFunctionVorn::MarkRunStarted(LONG) {
  stopSignal_.Reset();
  runPending_ = 1;
  stoppedAtGoTo_ = false;
  if (runTo_ == -1) goToTarget_ = -1;  // another run than GoToAddress's
  if (TargetRuns()) {
    ClearFrames();
    if (!unloading_) Notify(kNotifyRunStart, CComVariant(), CComVariant());
  } else {
    DoCheckStopped(0);
  }
}

// Returns 1 when a stop was processed and S_OK when there was nothing to do. A nonzero force
// processes a halt without a pending run, but never a running target.
HRESULT CExecutionFunctionVorn::ProcessStop(LONG force) {
  if (TargetRuns() || (force == 0 && !runPending_)) return S_OK;
  ++stopCount_;
  if (interruptSwitched_) {
    if (!detached_) {
      if (CTetherExecution* execution = Execution()) execution->ControlInterrupt(interrupt_);
    }
    interruptSwitched_ = 0;
  }
  Command(pilothub::IID_IEventCommand, "ResetEvents", {});
  if (liftedEvent_) RestoreLiftedEvent();
  if (!detached_) Command(pilothub::IID_IRegisterCommand, "RefreshRegisters", {});
  // From here a second call with force 0 finds no pending run and returns early, which keeps the
  // processing to once per stop.
  runPending_ = 0;
  RebuildCallStack();
  stoppedAtGoTo_ = false;
  // -1 means no GoToAddress target. The target is dropped after one comparison, so a later stop at
  // the same address is not taken for its arrival.
  if (goToTarget_ != -1) {
    LONG pc = -1;
    stoppedAtGoTo_ = RefreshPC(&pc) == S_OK && pc == goToTarget_;
    goToTarget_ = -1;
  }
  // The notification carries resetFlag_ in bit 0 and stepFlag_ in bit 1, so flags of 0 and 1 give
  // 2. While a load is pending or the object unloads, both flags keep their values.
  if (!unloading_ && partners_.LoadPending() == 0) {
    if (!detached_)
      Notify(kNotifyStopped, CComVariant(static_cast<LONG>(resetFlag_ | (stepFlag_ << 1))), CComVariant());
    resetFlag_ = stepFlag_ = 0;
  }
  // Set last, so that a thread leaving WaitForStop finds the call stack rebuilt and runPending_
  // cleared.
  stopSignal_.Set();
  return 1;
}

// S_OK means a stop was processed, S_FALSE that none was due. A nested call made during the
// processing returns S_OK at once and does nothing.
HRESULT CExecutionFunctionVorn::DoCheckStopped(LONG force) {
  if (stopGuard_) return S_OK;
  stopGuard_ = 1;
  // The destructor drops the guard on every way out, exceptions included; a guard left at 1 would
  // block all later stops.
  struct Clear {
    LONG& flag;
    ~Clear() { flag = 0; }
  } clear{stopGuard_};
  BeforeStopProcessing();
  return ProcessStop(force) == 1 ? S_OK : S_FALSE;
}

// A halted target whose stop has not been processed yet still answers 0.
HRESULT CExecutionFunctionVorn::DoIsStopped() { return !TargetRuns() && !runPending_ && !backgroundStep_ ? 1 : 0; }

HRESULT CExecutionFunctionVorn::DoGetStopCount(LONG* count) { return fxc::Give(count, stopCount_); }

// The target's bits; a software break at the address a GoToAddress ran to
// is reported as that address reached (0x20 for 0x8).
HRESULT CExecutionFunctionVorn::DoGetCpuStatus(LONG* count) {
  CTetherStatus* status = partners_.Get<CTetherStatus>(kTetherStatus);
  if (!status) return kStopRefused;
  LONG bits = status->GetCpuStatus();
  // For example, 0x18 becomes 0x30, while 0x19 is left alone because bit 0 is set.
  if (stoppedAtGoTo_ && !(bits & 1) && (bits & 0x8)) bits = (bits & ~0x8) | 0x20;
  if (count) *count = bits;
  return S_OK;
}

HRESULT CExecutionFunctionVorn::FindBreakAt(LONG address, ULONG* event) const {
  return Command(pilothub::IID_IEventCommand, "FindBreakAtAddress", {CComVariant(address), UlongRef(event)});
}

// Any bit of 0x26C settles it as a break. With 0x80 alone, the answer is false only if an event is
// found at the address and IsEventPoint confirms it with S_OK.
bool CExecutionFunctionVorn::IsBreakStop(LONG address) {
  CTetherStatus* status = partners_.Get<CTetherStatus>(kTetherStatus);
  const int cpu = status ? status->GetCpuStatus() : 0;
  if (cpu & 0x26C) return true;
  if ((cpu & 0x80) == 0) return false;
  ULONG event = 0;
  if (Command(pilothub::IID_IEventCommand, "FindBreakAtAddress", {CComVariant(address), UlongRef(&event)}) != S_OK)
    return true;
  CComVariant item(event, VT_UI4);
  return Command(pilothub::IID_IEventCommand, "IsEventPoint", {item}) != S_OK;
}

// Each failed query answers false, so true needs a set event that can be copied, has a pass count
// of at most 1 and a status StopsAtStatus accepts.
bool CExecutionFunctionVorn::ActiveBreakAt(LONG address) {
  ULONG event = 0;
  if (Command(pilothub::IID_IEventCommand, "FindBreakAtAddress", {CComVariant(address), UlongRef(&event)}) != S_OK ||
      event == 0)
    return false;
  const CComVariant item(event, VT_UI4);
  // A break-map break outside every break-map area does not stop.
  if (AsksBreakMap() && Command(pilothub::IID_IEventCommand, "IsOutsideBreakMap", {item}) == S_OK) return false;
  if (Command(pilothub::IID_IEventCommand, "IsItemSet", {item}) != S_OK) return false;
  IUnknown* copy = nullptr;
  if (Command(pilothub::IID_IEventCommand, "CopyItem", {item, zo::ByRef(&copy)}) != S_OK || !copy) {
    if (copy) copy->Release();
    return false;
  }
  zc::ComPtr<pilothub::IEventInfo> info;
  copy->QueryInterface(pilothub::IID_IEventInfo, reinterpret_cast<void**>(info.GetAddressOf()));
  // The reference from CopyItem is given back here; info holds its own if the query succeeded.
  copy->Release();
  LONG passes = 0, status = -1;
  return info && info->get_PassCount(&passes) == S_OK && passes <= 1 && info->get_StatusValue(&status) == S_OK &&
         StopsAtStatus(status);
}

// The owner thread returns at once instead of blocking. Other threads give up the debugger lock
// while they wait, so that the stop can be processed under it.
HRESULT CExecutionFunctionVorn::WaitForStop() {
  if (OnOwnerThread()) return S_OK;
  zdbg::DebuggerLockReleased released;
  return stopSignal_.Wait() ? S_OK : kStopRefused;
}

// Off the owner thread the lock is released around the call, so shared state may have changed by
// the time it returns.
LONG CExecutionFunctionVorn::Notify(LONG id, const VARIANT& first, const VARIANT& second) {
  if (OnOwnerThread()) return partners_.Notify(id, first, second);
  zdbg::DebuggerLockReleased released;
  return partners_.Notify(id, first, second);
}

}  // namespace fxexec
