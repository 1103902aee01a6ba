// Run control and instruction steps: Go, Stop, the resets, GoToAddress,
// SetProgramCounter, Skipi, Skip, Stepi, Nexti and Finish, and the building
// blocks the source steps share with them.
#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/datainfo.h"
#include "dbgfunc/targetkind.h"
#include "fxexecution/executionvorn.h"
#include "internal.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "pilothub/results.h"
#include "symstore/omfplace.h"
#include "tetherif/CTetherExecution.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/clock.h"

namespace fxexec {

namespace {
constexpr HRESULT kRunRefused = dbgfunc::kNotCarriedOut;
constexpr DWORD kTraceWaitMs = 500;

void PumpThreadMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
}  // namespace

// --- building blocks ---

bool CExecutionFunctionVorn::TraceStillUpdating() {
  zc::ComPtr<IDispatch> trace = partners_.Command(pilothub::IID_ITraceCommand);
  if (!trace) return false;
  zc::ComPtr<pilothub::IDebugCommon> common;
  if (FAILED(trace->QueryInterface(pilothub::IID_IDebugCommon, reinterpret_cast<void**>(common.GetAddressOf()))) ||
      !common)
    return false;
  LONG id = 0;
  BSTR name = fxc::NewBstr("get_OneStepUpdating");
  const HRESULT found = common->GetFunctionIdByName(name, &id);
  SysFreeString(name);
  if (FAILED(found)) return false;
  const std::uint64_t start = zw::Clock().monotonicMs();
  for (;;) {
    CComVariant out;
    CComVariant in;
    if (FAILED(common->CallFunction(id, in, &out)) || out.vt != VT_UI4 || out.ulVal == 0) return false;
    if (zw::Clock().monotonicMs() - start >= kTraceWaitMs) return true;
    PumpThreadMessages();
  }
}

void CExecutionFunctionVorn::PrepareTrace() {
  const SHORT mode = StepModeInEffect();
  if (mode == 1) {
    Command(pilothub::IID_ITraceCommand, "SetTraceRecording", {CComVariant(LONG(1))});
  } else if (mode == 0) {
    LONG recording = 1;
    if (FAILED(Command(pilothub::IID_ITraceCommand, "GetTraceRecording", {zo::ByRef(&recording)})) || recording) return;
    CComVariant text;
    BSTR raw = nullptr;
    std::string question;
    if (SUCCEEDED(partners_.Call("LoadResourceString", {CComVariant(kTextTraceRecordingOff), zo::ByRef(&raw)})))
      question = fxc::TextOf(raw);
    SysFreeString(raw);
    if (MessageBoxA(nullptr, question.c_str(), nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES)
      Command(pilothub::IID_ITraceCommand, "SetTraceRecording", {CComVariant(LONG(1))});
  }
}

void CExecutionFunctionVorn::SetEventEnabled(ULONG event, LONG enable) {
  LONG active = 0;
  if (pauseAroundEventChange_) Command(pilothub::IID_IEventCommand, "GetBreakMapUpdate", {zo::ByRef(&active)});
  if (active) Command(pilothub::IID_IEventCommand, "SetBreakMapUpdate", {CComVariant(LONG(0))});
  const SHORT pending = partners_.LoadPending();
  partners_.PutLoadPending(-1);
  Command(pilothub::IID_IEventCommand, "SetEventsEnabled", {CComVariant(event, VT_UI4), CComVariant(enable)});
  partners_.PutLoadPending(pending);
  if (active) Command(pilothub::IID_IEventCommand, "SetBreakMapUpdate", {CComVariant(LONG(1))});
}

void CExecutionFunctionVorn::LiftEventAt(LONG address) {
  ULONG event = 0;
  if (Command(pilothub::IID_IEventCommand, "FindBreakAtAddress", {CComVariant(address), UlongRef(&event)}) != S_OK ||
      event == 0)
    return;
  const CComVariant item(event, VT_UI4);
  auto holds = [&](const char* test) { return Command(pilothub::IID_IEventCommand, test, {item}) == S_OK; };
  const bool lift = (liftSoft_ && (holds("IsSoftBreak") || holds("IsRSoftBreak"))) ||
                    (liftHard_ && holds("IsHardBreak")) || holds("IsEventPoint");
  if (!lift) return;
  SetEventEnabled(event, 0);
  liftedEvent_ = static_cast<LONG>(event);
}

void CExecutionFunctionVorn::RestoreLiftedEvent() {
  if (!liftedEvent_) return;
  SetEventEnabled(static_cast<ULONG>(liftedEvent_), 1);
  liftedEvent_ = 0;
}

void CExecutionFunctionVorn::SwitchInterruptForStep() {
  if (stepInterrupt_ == interrupt_) return;
  if (CTetherExecution* execution = Execution()) execution->ControlInterrupt(stepInterrupt_);
  interruptSwitched_ = 1;
}

void CExecutionFunctionVorn::SwitchInterruptBack() {
  if (!interruptSwitched_) return;
  if (CTetherExecution* execution = Execution()) execution->ControlInterrupt(interrupt_);
  interruptSwitched_ = 0;
}

int CExecutionFunctionVorn::StepRequest(int count, LONG start) {
  CTetherExecution* execution = Execution();
  if (!execution) return -1;
  ULONG from = static_cast<ULONG>(TargetPc(start));
  return execution->Step(count, &from, stepInterrupt_);
}

int CExecutionFunctionVorn::StepOnce(LONG address) { return StepRequest(1, address); }

HRESULT CExecutionFunctionVorn::RefreshPC(LONG* value) {
  *value = -1;
  const HRESULT hr = Command(pilothub::IID_IRegisterCommand, "ReadPCRegister", {zo::ByRef(value)});
  if (hr == S_OK) *value = ProgramCounterRead(*value);
  return hr;
}

// Runs the target from the program counter; a failure processes the stop.
HRESULT CExecutionFunctionVorn::RunFrom(LONG programCounter) {
  CTetherExecution* execution = Execution();
  const int r = execution ? execution->Go(0, TargetPc(programCounter)) : -1;
  if (r < 0) {
    DoCheckStopped(1);
    return fxc::TargetFailure(r);
  }
  return S_OK;
}

// One instruction from the program counter with the event there lifted and
// the step interrupt applied; a run it starts is marked and reported.
HRESULT CExecutionFunctionVorn::StepOffBreak(LONG pc, bool* running) {
  LiftEventAt(pc);
  SwitchInterruptForStep();
  const int r = StepOnce(pc);
  if (TargetRuns()) {
    MarkRunStarted(pc);
    *running = true;
    return S_OK;
  }
  SwitchInterruptBack();
  RestoreLiftedEvent();
  return r < 0 ? fxc::TargetFailure(r) : S_OK;
}

HRESULT CExecutionFunctionVorn::ReadCodeAt(LONG address, VARIANT* code) {
  return Command(pilothub::IID_IMemoryCommand, "ReadMemoryArrayEx",
                 {CComVariant(address), CComVariant(LONG(8)), CComVariant(LONG(0)), zo::ByRef(code)});
}

// --- operations ---

HRESULT CExecutionFunctionVorn::DoGo() {
  if (!Connected() || DoIsStopped() == 0) return kRunRefused;
  PrepareTrace();
  LONG pc = 0;
  HRESULT hr = DoGetProgramCounter(&pc);
  if (hr != S_OK) return hr;
  SHORT word0 = 0, item1 = 0;
  partners_.Call("GetTargetInfoWord0", {zo::ByRef(&word0)});
  partners_.Call("GetTargetInfoItem1", {zo::ByRef(&item1)});
  LONG newPc = pc;
  if (word0 == 0x13 || (word0 == dbgfunc::kTargetInCircuitEmulator && (item1 & 0xFFFF) == 0x700)) {
    SwitchInterruptForStep();
    StepOnce(pc);
    if (TargetRuns()) {
      MarkRunStarted(pc);
      return S_OK;
    }
    SwitchInterruptBack();
    RefreshPC(&newPc);
    if (IsBreakStop(pc) || ActiveBreakAt(newPc) || newPc == runTo_) {
      DoCheckStopped(1);
      return S_OK;
    }
  } else {
    // A failed first step still puts the lifted event and the interrupt back.
    bool running = false;
    hr = StepOffBreak(pc, &running);
    if (running || hr != S_OK) return hr;
    RefreshPC(&newPc);
  }
  hr = RunFrom(newPc);
  if (hr != S_OK) return hr;
  MarkRunStarted(newPc);
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoStop() {
  CTetherExecution* execution = Execution();
  if (!execution) return kRunRefused;
  const int r = execution->Stop();
  if (r < 0) return fxc::TargetFailure(r);
  DoCheckStopped(0);
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoResetTarget() {
  if (!Connected()) return kRunRefused;
  if (resetByTarget_) {
    CTetherExecution* execution = Execution();
    const int r = execution ? execution->Reset(1) : -1;
    if (r < 0) return fxc::TargetFailure(r);
    return DoCheckStopped(1);
  }
  if (DoIsStopped() == 0) return kRunRefused;
  LONG start = -1;
  if (FindStartupAddress(&start) != S_OK) return pilothub::kNoStartupAddress;
  return Command(pilothub::IID_IRegisterCommand, "SetPCRegister", {CComVariant(TargetAddress(start))});
}

HRESULT CExecutionFunctionVorn::DoReset() {
  resetFlag_ = 1;
  const HRESULT hr = DoResetTarget();
  resetFlag_ = 0;
  if (hr != S_OK) return hr;
  Notify(kNotifyReset, CComVariant(), CComVariant());
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoResetGo() {
  if (!Connected() || !resetGo_ || (DoIsStopped() == 0 && !resetGoRun_)) return kRunRefused;
  PrepareTrace();
  Notify(kNotifyReset, CComVariant(), CComVariant());
  LONG pc = 0;
  const HRESULT hr = RefreshPC(&pc);
  if (hr != S_OK) return hr;
  CTetherExecution* execution = Execution();
  const int r = execution ? execution->Go(1, TargetPc(pc)) : -1;
  if (r < 0) return fxc::TargetFailure(r);
  MarkRunStarted(pc);
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoGoToAddress(LONG address) {
  if (!Connected() || DoIsStopped() == 0 || ResetDisableRefusesRuns()) return kRunRefused;
  const HRESULT set = Command(pilothub::IID_IEventCommand, "SetTemporaryBreak", {CComVariant(TargetAddress(address))});
  if (FAILED(set)) return WithoutLowByte(set);
  runTo_ = address;
  goToTarget_ = address;
  const HRESULT hr = DoGo();
  runTo_ = -1;
  if (FAILED(hr)) goToTarget_ = -1;
  if (hr == S_OK && !OnOwnerThread()) return WaitForStop();
  return hr;
}

HRESULT CExecutionFunctionVorn::DoSetProgramCounter(LONG address) {
  if (!Connected() || DoIsStopped() == 0) return kRunRefused;
  return Command(pilothub::IID_IRegisterCommand, "SetPCRegister", {CComVariant(TargetAddress(address))});
}

HRESULT CExecutionFunctionVorn::DoSkipi() {
  if (!Connected() || DoIsStopped() == 0) return kRunRefused;
  LONG pc = 0;
  SHORT bank = 0;
  HRESULT hr = ReadPcAndBank(&pc, &bank);
  if (hr != S_OK) return hr;
  CComVariant code;
  hr = ReadCodeAt(pc, &code);
  if (hr != S_OK) return hr;
  SHORT length = 0;
  hr = InstructionLength(bank, code, &length);
  if (hr != S_OK) return hr;
  stepFlag_ = 1;
  return DoSetProgramCounter(pc + length);
}

HRESULT CExecutionFunctionVorn::DoSkip() {
  if (!Connected() || DoIsStopped() == 0) return kRunRefused;
  LONG pc = 0;
  const HRESULT hr = DoGetProgramCounter(&pc);
  if (hr != S_OK) return hr;
  zc::ComPtr<IDispatch> source;
  CoCreateInstance(symstore::CLSID_OmfSource, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                   reinterpret_cast<void**>(source.GetAddressOf()));
  if (!source) return kRunRefused;
  zo::Invoke(source.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(pc)});
  LONG next = -1;
  if (zo::Invoke(source.Get(), "GetNextStatementAddress", DISPATCH_METHOD, {CComVariant(pc), zo::ByRef(&next)}) != S_OK)
    return DoSkipi();
  return DoSetProgramCounter(next);
}

HRESULT CExecutionFunctionVorn::DoStepi() {
  if (!Connected() || DoIsStopped() == 0 || TraceStillUpdating()) return kRunRefused;
  PrepareTrace();
  LONG pc = 0;
  const HRESULT hr = DoGetProgramCounter(&pc);
  if (hr != S_OK) return hr;
  return StepiFrom(pc);
}

// One instruction from the program counter once the trace is prepared.
HRESULT CExecutionFunctionVorn::StepiFrom(LONG pc) {
  LiftEventAt(pc);
  SwitchInterruptForStep();
  const int r = StepOnce(pc);
  if (TargetRuns()) {
    stepFlag_ = 1;
    MarkRunStarted(pc);
    return S_OK;
  }
  if (r < 0) return fxc::TargetFailure(r);
  SwitchInterruptBack();
  RestoreLiftedEvent();
  stepFlag_ = 1;
  DoCheckStopped(1);
  return S_OK;
}

HRESULT CExecutionFunctionVorn::DoNexti() {
  if (!Connected() || DoIsStopped() == 0 || TraceStillUpdating() || ResetDisableRefusesRuns()) return kRunRefused;
  if (TargetRuns()) return kRunRefused;
  PrepareTrace();
  LONG pc = 0;
  SHORT bank = 0;
  HRESULT hr = ReadPcAndBank(&pc, &bank);
  if (hr != S_OK) return hr;
  return NextiFrom(pc, bank);
}

// The instruction step over a call from the program counter once the trace
// is prepared.
HRESULT CExecutionFunctionVorn::NextiFrom(LONG pc, SHORT bank) {
  bool running = false;
  HRESULT hr = StepOffBreak(pc, &running);
  if (running || hr != S_OK) return hr;
  CComVariant code;
  const HRESULT read = ReadCodeAt(pc, &code);
  if (read != S_OK ||
      Command(pilothub::IID_IMemoryCommand, "IsCallInstruction", {CComVariant(bank), CComVariant(pc), code}) != S_OK) {
    stepFlag_ = 1;
    DoCheckStopped(1);
    return S_OK;
  }
  LONG newPc = 0;
  hr = RefreshPC(&newPc);
  if (hr != S_OK) {
    DoCheckStopped(1);
    return hr;
  }
  if (ActiveBreakAt(newPc)) {
    DoCheckStopped(1);
    return S_OK;
  }
  SHORT length = 0;
  InstructionLength(bank, code, &length);
  const HRESULT set = Command(pilothub::IID_IEventCommand, "SetTemporaryBreak",
                              {CComVariant(TargetAddress(CallReturnAddress(pc, length)))});
  if (FAILED(set)) {
    DoCheckStopped(1);
    return WithoutLowByte(set);
  }
  hr = RunFrom(newPc);
  if (hr != S_OK) return hr;
  stepFlag_ = 1;
  MarkRunStarted(newPc);
  return WaitForStop();
}

HRESULT CExecutionFunctionVorn::DoFinish() {
  if (!Connected() || DoIsStopped() == 0 || ResetDisableRefusesRuns() || frames_.size() < 2) return kRunRefused;
  LONG pc = 0;
  HRESULT hr = BeginFinish(pc);
  if (hr != S_OK) return hr;
  bool running = false;
  hr = StepOffBreak(pc, &running);
  if (running || hr != S_OK) return hr;
  const LONG returnAddress = CallerReturnAddress();
  LONG newPc = 0;
  RefreshPC(&newPc);
  if (CodeAddress(newPc) == CodeAddress(returnAddress) || ActiveBreakAt(newPc)) {
    DoCheckStopped(1);
    return S_OK;
  }
  const HRESULT set = Command(pilothub::IID_IEventCommand, "SetTemporaryBreak", {CComVariant(returnAddress)});
  if (FAILED(set)) {
    DoCheckStopped(1);
    return WithoutLowByte(set);
  }
  hr = RunFrom(newPc);
  if (hr != S_OK) return hr;
  MarkRunStarted(newPc);
  return WaitForStop();
}

}  // namespace fxexec
