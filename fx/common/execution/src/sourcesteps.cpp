// Source-line steps: Step runs into calls until another line is reached;
// Next runs over them, on a worker thread when called on the owner thread.
// Plain instructions are counted up and stepped in one request; calls,
// jumps and returns are stepped one by one.
#include <chrono>

#include "com/objbase.h"
#include "dbgfunc/commands.h"
#include "dbgfunc/targetkind.h"
#include "dbglock/debuggerlock.h"
#include "fxexecution/executionvorn.h"
#include "internal.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "symstore/omfplace.h"
#include "tetherif/CTetherExecution.h"
#include "ui/queue.h"

namespace fxexec {

namespace {

constexpr HRESULT kLineStepRefused = dbgfunc::kNotCarriedOut;

enum InstructionKind { kPlain, kCall, kJump, kReturn };

zc::ComPtr<IDispatch> NewSource() {
  zc::ComPtr<IDispatch> source;
  CoCreateInstance(symstore::CLSID_OmfSource, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                   reinterpret_cast<void**>(source.GetAddressOf()));
  return source;
}

// The line and column of a statement starting at the address (by
// statement) or of the statement holding it (by line).
bool LineAt(IDispatch* source, LONG address, bool statement, LONG* line, LONG* column) {
  IDispatch* other = nullptr;
  *line = 0;
  *column = -1;
  const HRESULT hr = zo::Invoke(source, statement ? "GetLineAndColumnEx" : "GetLineAndColumn", DISPATCH_METHOD,
                                {CComVariant(address), zo::ByRef(line), zo::ByRef(column), zo::ByRef(&other)});
  if (other) other->Release();
  return hr == S_OK;
}

}  // namespace

struct CExecutionFunctionVorn::LineStep {
  bool over = false;
  zc::ComPtr<IDispatch> source;  // attached at the start address
  LONG line = 0, column = -1;
  LONG nextLine = -1;  // Step only
  SHORT bank = 0;
  LONG batchStart = 0, pending = 0;
  LONG address = 0;
  bool transferDone = false;
  LONG count = 0, limit = 100;
  HRESULT result = S_OK;
};

bool CExecutionFunctionVorn::AttachLine(LineStep& step, LONG pc) {
  step.source = NewSource();
  return step.source && zo::Invoke(step.source.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(pc)}) == S_OK;
}

// The line of the program counter and the address block of it that holds
// the program counter; false when there is none.
bool CExecutionFunctionVorn::FindLineBlock(LineStep& step, LONG pc) {
  IDispatch* source = step.source.Get();
  if (!LineAt(source, pc, false, &step.line, &step.column)) return false;
  LONG size = 0;
  if (zo::Invoke(source, "HasCodeAtLine", DISPATCH_METHOD, {CComVariant(step.line)}) != S_OK) {
    zo::Invoke(source, "GetStatementLength", DISPATCH_METHOD,
               {CComVariant(step.line), CComVariant(LONG(0)), zo::ByRef(&size)});
    return size > 0;
  }
  for (LONG j = 0;; ++j) {
    LONG start = -1;
    size = 0;
    if (zo::Invoke(source, "GetLineAddress", DISPATCH_METHOD,
                   {CComVariant(step.line), CComVariant(j), zo::ByRef(&start)}) != S_OK)
      return false;
    zo::Invoke(source, "GetStatementLength", DISPATCH_METHOD,
               {CComVariant(step.line), CComVariant(j), zo::ByRef(&size)});
    if (size <= 0) return false;
    if (pc >= start && pc < start + size) return true;
  }
}

HRESULT CExecutionFunctionVorn::ClassifyAt(LineStep& step, VARIANT* code, int* kind) {
  const HRESULT read = ReadCodeAt(step.address, code);
  if (read != S_OK) return FAILED(read) ? read : kLineStepRefused;
  const CComVariant bank(step.bank), address(step.address);
  if (Command(pilothub::IID_IMemoryCommand, "IsCallInstruction", {bank, address, *code}) == S_OK)
    *kind = kCall;
  else if (Command(pilothub::IID_IMemoryCommand, "IsJumpInstruction", {bank, address, *code}) == S_OK)
    *kind = kJump;
  else if (Command(pilothub::IID_IMemoryCommand, "IsReturnInstruction", {bank, address, *code}) == S_OK)
    *kind = kReturn;
  else
    *kind = kPlain;
  return S_OK;
}

// Whether the step goes on at a new address: code without lines and
// addresses inside a statement go on; another source or line ends it; the
// start's own statement goes on only until a transfer was made.
bool CExecutionFunctionVorn::AddressContinues(LineStep& step, LONG address) {
  if (step.count >= step.limit) return false;
  zc::ComPtr<IDispatch> here = NewSource();
  if (!here || zo::Invoke(here.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(address)}) != S_OK) return true;
  LONG line = 0, column = -1;
  if (!LineAt(here.Get(), address, true, &line, &column)) return true;
  VARIANT other;
  other.vt = VT_UNKNOWN;
  other.punkVal = here.Get();
  if (zo::Invoke(step.source.Get(), "IsSameSource", DISPATCH_METHOD, {other}) != S_OK) return false;
  if (line == step.line && column == step.column) return !step.transferDone;
  return false;
}

bool CExecutionFunctionVorn::StartsAnotherLine(LineStep& step, LONG address) {
  zc::ComPtr<IDispatch> here = NewSource();
  LONG line = 0, column = -1;
  if (!here || zo::Invoke(here.Get(), "AttachByAddress", DISPATCH_METHOD, {CComVariant(address)}) != S_OK ||
      !LineAt(here.Get(), address, true, &line, &column))
    return false;
  return line != step.line || column != step.column;
}

// Steps count instructions from the batch start in one request.
HRESULT CExecutionFunctionVorn::StepPending(LineStep& step, LONG count) {
  if (!Execution()) return kLineStepRefused;
  if (interruptPerStepRequest_) SwitchInterruptForStep();
  const int r = StepRequest(static_cast<int>(count), step.batchStart);
  if (interruptPerStepRequest_ && !TargetRuns()) SwitchInterruptBack();
  return r < 0 ? fxc::TargetFailure(r) : S_OK;
}

HRESULT CExecutionFunctionVorn::EndLineStep(LineStep& step, bool stepPending) {
  if (stepPending && step.pending > 0) {
    const HRESULT hr = StepPending(step, step.pending);
    step.pending = 0;
    if (hr != S_OK && step.result == S_OK) step.result = hr;
  }
  if (step.over) backgroundStep_ = 0;
  if (!TargetRuns()) {
    SwitchInterruptBack();
    RestoreLiftedEvent();
    if (DoCheckStopped(1) == S_OK) return step.result;
  }
  // The target runs, or reported running while the stop was to be
  // processed: the run stays pending and a poll processes its stop.
  MarkRunStarted(step.batchStart);
  return S_OK;
}

HRESULT CExecutionFunctionVorn::LineStepLoop(LineStep& step) {
  for (;;) {
    if (step.pending > 0 && ActiveBreakAt(step.address)) return EndLineStep(step, true);
    CComVariant code;
    int kind = kPlain;
    HRESULT hr = ClassifyAt(step, &code, &kind);
    if (hr != S_OK) {
      step.result = hr;
      return EndLineStep(step, false);
    }
    ++step.count;
    if (kind == kPlain) {
      ++step.pending;
      SHORT length = 0;
      if (InstructionLength(step.bank, code, &length) != S_OK || length <= 0) return EndLineStep(step, true);
      const LONG next = step.address + length;
      if (!step.over && !step.transferDone && next == step.nextLine) return EndLineStep(step, true);
      if (!AddressContinues(step, next)) return EndLineStep(step, true);
      step.address = next;
      continue;
    }
    step.transferDone = true;
    hr = StepPending(step, step.pending + 1);
    if (hr != S_OK) {
      step.result = hr;
      return EndLineStep(step, false);
    }
    const LONG stepped = step.pending;
    step.pending = 0;
    if (step.over && kind == kCall) {
      if (TargetRuns()) {
        MarkRunStarted(step.batchStart);
        backgroundStep_ = 0;
        return S_OK;
      }
      SwitchInterruptBack();
      RestoreLiftedEvent();
      LONG entry = 0;
      hr = RefreshPC(&entry);
      if (hr != S_OK) {
        step.result = hr;
        return EndLineStep(step, false);
      }
      if (ActiveBreakAt(entry)) {
        backgroundStep_ = 0;
        DoCheckStopped(1);
        return S_OK;
      }
      SHORT length = 0;
      InstructionLength(step.bank, code, &length);
      const LONG returnAddress = CallReturnAddress(step.address, length);
      const HRESULT set =
          Command(pilothub::IID_IEventCommand, "SetTemporaryBreak", {CComVariant(TargetAddress(returnAddress))});
      if (FAILED(set)) {
        backgroundStep_ = 0;
        DoCheckStopped(1);
        return WithoutLowByte(set);
      }
      const bool anotherLine = StartsAnotherLine(step, returnAddress);
      // A stop inside the line is an intermediate one: no stop notification
      // for it, even when the target has stopped by the time the run is
      // marked.
      const SHORT pending = partners_.LoadPending();
      if (!anotherLine) partners_.PutLoadPending(-1);
      CTetherExecution* execution = Execution();
      const int r = execution ? execution->Go(0, TargetPc(entry)) : -1;
      if (r < 0) {
        if (!anotherLine) partners_.PutLoadPending(pending);
        backgroundStep_ = 0;
        return fxc::TargetFailure(r);
      }
      // The run starts in the called function.
      if (anotherLine) {
        // The stop at the return address ends the step.
        backgroundStep_ = 0;
        MarkRunStarted(entry);
        return WaitForStop();
      }
      MarkRunStarted(entry);
      hr = WaitForStop();
      partners_.PutLoadPending(pending);
      if (hr != S_OK) {
        backgroundStep_ = 0;
        return hr;
      }
      LONG back = 0;
      hr = RefreshPC(&back);
      if (hr != S_OK) {
        step.result = hr;
        return EndLineStep(step, false);
      }
      step.batchStart = step.address = back;
      if (ActiveBreakAt(back) || !AddressContinues(step, back)) return EndLineStep(step, false);
      continue;
    }
    LONG moved = 0;
    RefreshPC(&moved);
    if (moved == step.batchStart && moved == step.address) {
      if (stepped > 0) step.result = kLineStepRefused;
      return EndLineStep(step, false);
    }
    step.batchStart = moved;
    if (!AddressContinues(step, moved)) return EndLineStep(step, false);
    step.address = moved;
  }
}

HRESULT CExecutionFunctionVorn::DoStep() {
  if (!Connected() || DoIsStopped() == 0 || TraceStillUpdating()) return kLineStepRefused;
  LONG pc = 0;
  HRESULT hr = DoGetProgramCounter(&pc);
  if (hr != S_OK) return hr;
  LineStep step;
  if (!AttachLine(step, pc)) return DoStepi();
  PrepareTrace();
  if (!FindLineBlock(step, pc)) return StepiFrom(pc);
  if (zo::Invoke(step.source.Get(), "GetNextStatementAddress", DISPATCH_METHOD,
                 {CComVariant(pc), zo::ByRef(&step.nextLine)}) != S_OK)
    step.nextLine = -1;
  hr = Command(pilothub::IID_IRegisterCommand, "GetCurrentMode", {zo::ByRef(&step.bank)});
  if (hr != S_OK) return hr;
  return RunLineStep(step, pc);
}

// The instruction limit, the event at the program counter lifted, the step
// interrupt applied, then the loop.
HRESULT CExecutionFunctionVorn::RunLineStep(LineStep& step, LONG pc) {
  SHORT word0 = 0;
  partners_.Call("GetTargetInfoWord0", {zo::ByRef(&word0)});
  step.limit = LineStepLimit(word0);
  LiftEventAt(pc);
  if (!interruptPerStepRequest_) SwitchInterruptForStep();
  step.batchStart = step.address = pc;
  return LineStepLoop(step);
}

LONG CExecutionFunctionVorn::LineStepLimit(SHORT word0) { return word0 == dbgfunc::kTargetSimulator ? 10000 : 100; }

// The step over calls, on the worker or on a calling thread other than the
// owner.
HRESULT CExecutionFunctionVorn::StepOver() {
  if (TargetRuns()) {
    backgroundStep_ = 0;
    return kLineStepRefused;
  }
  LONG pc = 0, bytes = 0;
  HRESULT hr = Command(pilothub::IID_IRegisterCommand, "GetPCRegister", {zo::ByRef(&pc), zo::ByRef(&bytes)});
  if (hr != S_OK) {
    backgroundStep_ = 0;
    return hr;
  }
  pc = ProgramCounterRead(pc);
  LineStep step;
  step.over = true;
  const bool lines = AttachLine(step, pc);
  PrepareTrace();
  const bool block = lines && FindLineBlock(step, pc);
  hr = Command(pilothub::IID_IRegisterCommand, "GetCurrentMode", {zo::ByRef(&step.bank)});
  if (hr != S_OK) {
    backgroundStep_ = 0;
    return hr;
  }
  if (!block) return NextiFrom(pc, step.bank);
  return RunLineStep(step, pc);
}

HRESULT CExecutionFunctionVorn::DoNext() {
  if (!Connected() || DoIsStopped() == 0 || (nextWaitsForTrace_ && TraceStillUpdating()) || ResetDisableRefusesRuns())
    return kLineStepRefused;
  if (!OnOwnerThread()) return StepOver();
  JoinWorker();  // a worker that has finished its step
  backgroundStep_ = 1;
  workerDone_ = false;
  stepCancelled_ = false;
  try {
    worker_ = std::thread([this] { StepWorker(); });
  } catch (...) {
    workerDone_ = true;
    backgroundStep_ = 0;
    return kLineStepRefused;
  }
  return S_OK;
}

// Sends 0x2016 with the manager's pending flag lowered for the call.
void CExecutionFunctionVorn::NotifyBackgroundStep(bool running) {
  const SHORT pending = partners_.LoadPending();
  if (pending) partners_.PutLoadPending(0);
  Notify(kNotifyBackgroundStep, CComVariant(running), CComVariant());
  if (pending) partners_.PutLoadPending(pending);
}

void CExecutionFunctionVorn::StepWorker() {
  {
    zdbg::DebuggerLockHeld held;
    fxc::Shielded([&] {
      NotifyBackgroundStep(true);
      const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      const HRESULT hr = StepOver();
      // A step cut short by a disconnection or unload is not shown.
      if (FAILED(hr) && !stepCancelled_) ShowLoadFailure(hr);
      if (SUCCEEDED(joined)) CoUninitialize();
      backgroundStep_ = 0;
      NotifyBackgroundStep(false);
      return S_OK;
    });
    backgroundStep_ = 0;
  }
  workerDone_ = true;
}

// Waits for the worker without the debugger lock, answering the messages it
// sends to this thread meanwhile.
void CExecutionFunctionVorn::JoinWorker() {
  if (!worker_.joinable()) return;
  if (worker_.get_id() == std::this_thread::get_id()) {
    worker_.detach();
    return;
  }
  {
    zdbg::DebuggerLockReleased released;
    while (!workerDone_) {
      MSG msg;
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  worker_.join();
}

}  // namespace fxexec
