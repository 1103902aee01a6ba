// The Vorn family's execution function object: interrupt, step-mode and
// reset-disable settings, run control and instruction steps, and the stop
// processing that brings the debugger's view up to date once per stop.
// The other families' objects derive from it: every operation and the
// hooks below are virtual, so a family object holds only what differs.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "com/comptr.h"
#include "dbgfunc/dbgfunction.h"
#include "fxcommon/partners.h"
#include "fxcommon/slots.h"

class CTetherExecution;

namespace fxexec {

// Notification ids this object sends and handles.
inline constexpr LONG kNotifyUnloading = 0x2003;
inline constexpr LONG kNotifyRunStart = 0x2010;
inline constexpr LONG kNotifyStopped = 0x2011;
inline constexpr LONG kNotifyReset = 0x2013;
inline constexpr LONG kNotifyBackgroundStep = 0x2016;
inline constexpr LONG kNotifyResetDisableOff = 0x2014;
inline constexpr LONG kNotifyPoll = 0x2200;
inline constexpr LONG kNotifyMode = 0x2400;
inline constexpr LONG kNotifySubmode = 0x2403;
inline constexpr LONG kNotifyLoadEnd = 0x2801;

// The messages shown through the manager.
inline constexpr ULONG kMessageStepInterruptOff = 0xE1023100u;
inline constexpr ULONG kMessageInterruptOn = 0xE1023000u;
// The debugger server's text asking to switch trace recording on.
inline constexpr LONG kTextTraceRecordingOff = 11336;

// The stop signal: an auto-reset event (one waiter per stop) beside a
// cancel flag that frees every waiter until it is cleared.
class StopSignal {
 public:
  void Set();
  void Reset();
  void Cancel();
  void ClearCancel();
  // true for a stop, false when cancelled.
  bool Wait();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
  bool cancelled_ = false;
};

class CExecutionFunctionVorn : public CExecutionFunction {
 public:
  explicit CExecutionFunctionVorn(fxc::Partners& partners);
  // The families derive from it and are deleted through it.
  virtual ~CExecutionFunctionVorn();

  HRESULT Initialize() override;
  HRESULT Terminate() override;
  HRESULT SaveProfile() override;
  HRESULT LoadProfile() override;
  HRESULT GetExtendedFunctionID(BSTR name, LONG* id) override;
  HRESULT ReservedFunction(LONG id, VARIANT* params) override;
  HRESULT ExecuteExtendedFunction(LONG id, VARIANT in, VARIANT* out) override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  ZELT_EXECUTION_SLOTS(FXC_SHIELDED_SLOT)

  // The disconnection of the target: forgets it, frees waiters and waits for
  // the step worker to end.
  void OnTargetDisconnected();

  // State seen by tests.
  LONG RunPending() const { return __atomic_load_n(&runPending_, __ATOMIC_ACQUIRE); }
  LONG Detached() const { return detached_; }
  bool StepWorkerRunning() const { return !workerDone_; }
  LONG LiftedEvent() const { return liftedEvent_; }
  std::size_t FrameCount() const { return frames_.size(); }

 protected:
  ZELT_EXECUTION_SLOTS(FXC_VIRTUAL_DO_SLOT)

  // --- hooks of the family objects ---
  // The address the target is given for a program address (the Quor
  // instruction-set bit added).
  virtual LONG TargetAddress(LONG address) { return address; }
  // A program counter as the register command reads it, turned into the
  // code address the object works with (the Quor instruction-set bit kept
  // aside); TargetPc gives the target the last one read back in its form.
  virtual LONG ProgramCounterRead(LONG value) { return value; }
  virtual LONG TargetPc(LONG pc) { return pc; }
  // The instruction's address of a code address.
  virtual LONG CodeAddress(LONG address) { return address; }
  // One step request of count instructions from start.
  virtual int StepRequest(int count, LONG start);
  // The return address of the call at pc of the given length.
  virtual LONG CallReturnAddress(LONG pc, LONG length) { return pc + length; }
  // The most instructions and transfers one source step classifies.
  virtual LONG LineStepLimit(SHORT word0);
  // The command object of an interface the object's calls go to.
  virtual zc::ComPtr<IDispatch> CommandObject(REFIID iid) const;
  // The return address of the innermost frame while its function has not
  // stored it yet (at its entry); false where the stack holds it.
  virtual bool EntryReturnAddress(LONG* address) {
    (void)address;
    return false;
  }
  // The address a frame of the call stack starts its lookups with.
  virtual LONG FrameAddress(LONG pc) { return pc; }
  // Runs inside the stop guard before the stop processing.
  virtual void BeforeStopProcessing() {}
  // The run-start marking once the target is under the debugger's control
  // again (NOTIFY_TARGET_MODE 7).
  virtual void MarkReattached() { MarkRunStarted(-1); }
  // Whether the reset-disable state refuses GoToAddress, Nexti and Finish.
  virtual bool ResetDisableRefusesRuns() const { return resetDisable_ == 0; }
  // The start address after a load.
  virtual HRESULT PlaceStartAddress();
  // The code bytes at an address, as the instruction tests take them.
  virtual HRESULT ReadCodeAt(LONG address, VARIANT* code);
  // Whether LoadProfile announces a reset disable that is off.
  bool announceResetDisableOff_ = true;
  // Whether the event command's break-map updates pause while an event at
  // the program counter is switched off or on again.
  bool pauseAroundEventChange_ = true;
  // Whether a source step switches the step interrupt around each of its
  // step requests (else once for the whole step).
  bool interruptPerStepRequest_ = false;
  // Whether Next waits for the trace's one-step update first.
  bool nextWaitsForTrace_ = true;

  bool Connected() const { return partners_.Target() != nullptr; }
  CTetherExecution* Execution() const;
  void MarkModified();
  // The interrupt keys of the profile applied; 0x80042100 when one failed.
  virtual HRESULT ApplyInterruptSettings();
  // The profile keys LoadProfile reads after the step mode.
  virtual void LoadFamilyKeys();
  // The profile keys SaveProfile writes after the step mode.
  virtual void SaveFamilyKeys() {}
  // A member of one of the manager's command objects, by name.
  HRESULT Command(REFIID iid, const char* name, std::initializer_list<VARIANT> args, VARIANT* result = nullptr) const;
  // A register the register command reads with its width (-1 and the width
  // left as it was when the read fails).
  HRESULT ReadRegister(const char* member, LONG* value, LONG& width) const;
  // The program counter and the current bank (mode) the register command reads.
  HRESULT ReadPcAndBank(LONG* pc, SHORT* bank);
  // The length of the instruction of the code bytes read, in a bank.
  HRESULT InstructionLength(SHORT bank, const VARIANT& code, SHORT* length) const;
  LONG TraceMemorySize() const;
  // The event command's break at an address (S_OK when there is one).
  HRESULT FindBreakAt(LONG address, ULONG* event) const;
  // A named extended function of one of the manager's command objects
  // (through its IDebugCommon); known is false when the name is unknown.
  HRESULT NamedCall(REFIID iid, const char* name, const VARIANT& in, VARIANT* out, bool* known = nullptr) const;
  SHORT StepModeInEffect() const;

  // Stops (running test, run-start marking, stop processing, break tests).
  bool TargetRuns() const;
  // from: the address the run started at (-1 when not known).
  virtual void MarkRunStarted(LONG from = -1);
  HRESULT ProcessStop(LONG force);
  virtual bool IsBreakStop(LONG address);
  // Whether an event at the address stops a step there: one set on the
  // target, inside the break map (when the family asks), passing at most
  // once, at a status value the family counts.
  bool ActiveBreakAt(LONG address);
  virtual bool AsksBreakMap() const { return true; }
  virtual bool StopsAtStatus(LONG status) const { return status == 0 || status == 64 || status == 128; }
  // Call stack.
  void RebuildCallStack();
  void ClearFrames();
  void AppendFrame(IUnknown* frame);
  HRESULT Walk();
  HRESULT ReadWord(LONG address, LONG width, LONG* value);
  HRESULT CheckFinishFunction(LONG pc);
  // What a finish does first: the program counter, checked to lie in a
  // function that can be finished, and the trace prepared.
  HRESULT BeginFinish(LONG& pc);
  // The return address of the current function (the caller's frame); -1
  // when the frame does not tell.
  LONG CallerReturnAddress() const;
  IUnknown* FrameOfToken(ULONG token) const;
  HRESULT GiveFrames(const std::vector<ULONG>& tokens, VARIANT* out);
  bool OnOwnerThread() const { return std::this_thread::get_id() == owner_; }
  // Waits for the stop on a thread other than the owner, letting the
  // debugger lock go meanwhile.
  HRESULT WaitForStop();
  // IApplication::CallNotify; off the owner thread without the debugger lock.
  LONG Notify(LONG id, const VARIANT& first, const VARIANT& second);

  // Load settings and the start address after a load.
  zc::ComPtr<IDispatch> ObjectFileManager() const;
  std::string StartupLabel() const;
  // vectorFallback: without a label, the reset vector gives the address.
  HRESULT FindStartupAddress(LONG* address, bool vectorFallback = true);
  void ShowLoadFailure(HRESULT code);

  // Run-control building blocks.
  bool TraceStillUpdating();
  virtual void PrepareTrace();
  virtual void LiftEventAt(LONG address);
  void RestoreLiftedEvent();
  void SetEventEnabled(ULONG event, LONG enable);
  void SwitchInterruptForStep();
  void SwitchInterruptBack();
  int StepOnce(LONG address);
  HRESULT StepOffBreak(LONG pc, bool* running);
  HRESULT RefreshPC(LONG* value);
  HRESULT RunFrom(LONG programCounter);
  HRESULT StepiFrom(LONG pc);
  HRESULT NextiFrom(LONG pc, SHORT bank);

  // Source-line steps: the locals of one step and its stages.
  struct LineStep;
  bool AttachLine(LineStep& step, LONG pc);
  bool FindLineBlock(LineStep& step, LONG pc);
  HRESULT ClassifyAt(LineStep& step, VARIANT* code, int* kind);
  bool AddressContinues(LineStep& step, LONG address);
  bool StartsAnotherLine(LineStep& step, LONG address);
  HRESULT StepPending(LineStep& step, LONG count);
  HRESULT EndLineStep(LineStep& step, bool stepPending);
  HRESULT LineStepLoop(LineStep& step);
  HRESULT RunLineStep(LineStep& step, LONG pc);
  HRESULT StepOver();
  // The worker of Next on the owner thread, and the wait for its end.
  void StepWorker();
  void NotifyBackgroundStep(bool running);
  void JoinWorker();

  fxc::Partners& partners_;
  StopSignal stopSignal_;
  std::thread::id owner_;
  LONG interrupt_ = 0, stepInterrupt_ = 0;
  LONG resetByTarget_ = 0, resetGo_ = 0, resetGoRun_ = 0;
  LONG interruptSwitched_ = 0;
  LONG liftSoft_ = 0, liftHard_ = 0;
  SHORT stepMode_ = 0;
  LONG pcWidth_ = 0, spWidth_ = 0, fpWidth_ = 0;
  LONG spOffset_ = 0;
  std::vector<IUnknown*> frames_;   // one reference each
  std::vector<ULONG> frameTokens_;  // the 32-bit token of each frame
  LONG selectedFrame_ = -1;
  LONG runPending_ = 0;
  LONG stopCount_ = 1;
  LONG resetFlag_ = 0, stepFlag_ = 0;
  LONG runTo_ = -1;
  // The address of the last GoToAddress until its stop is processed, and
  // whether that stop was there (reported as "go to address reached").
  LONG goToTarget_ = -1;
  bool stoppedAtGoTo_ = false;
  LONG interruptBreak_ = 0;
  SHORT interruptLevel_ = 0;
  LONG liftedEvent_ = 0;
  std::string startupLabel_;
  LONG capability_ = 0;
  LONG resetDisable_ = -1;
  SHORT resetControl_ = 0;
  LONG unloading_ = 0;
  LONG backgroundStep_ = 0;
  LONG stopGuard_ = 0;
  LONG profileLoading_ = 0;
  LONG modeEventsOff_ = 0;
  LONG detached_ = 0;
  LONG interruptLocal_ = 0;
  std::thread worker_;
  std::atomic<bool> workerDone_{true};
  std::atomic<bool> stepCancelled_{false};
};

}  // namespace fxexec

// The five exports of an execution module over its partners and its one
// execution object; the target's disconnection frees the object's waiters.
#define ZELT_FX_EXECUTION_MODULE_EXPORTS_FULL(partners, execution, connected, disconnecting) \
  namespace {                                                                                \
  CDbgFunction* ExecutionObjectOfKind(const char* kind) {                                    \
    return fxc::IsKind(kind, "ExecutionFunction") ? &(execution) : nullptr;                  \
  }                                                                                          \
  }                                                                                          \
  ZELT_FX_MODULE_EXPORTS_FULL(partners, ExecutionObjectOfKind, connected, disconnecting,     \
                              (execution).OnTargetDisconnected())

#define ZELT_FX_EXECUTION_MODULE_EXPORTS(partners, execution) \
  ZELT_FX_EXECUTION_MODULE_EXPORTS_FULL(partners, execution, (void)0, (void)0)
