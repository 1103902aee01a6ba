// The Kavel/C family's execution function object: the Vorn object on an
// emulator that handles the break at the program counter itself, reporting
// every step and run to the trace function as blocks of executed program
// counters, with break on reset and the I/O step after a reset.
#pragma once

#include <atomic>

#include "fxexecution/executionvorn.h"

namespace fxrunkavelc {

// The codes of a reported block: a run starts, a step starts, the program
// counter after a step.
inline constexpr LONG kBlockRun = 0, kBlockStep = 1, kBlockAfterStep = 2;

class CExecutionFunctionKavelC : public fxexec::CExecutionFunctionVorn {
 public:
  explicit CExecutionFunctionKavelC(fxc::Partners& partners);

  HRESULT Initialize() override;
  HRESULT OnDebugEvent(LONG eventId, VARIANT value1, VARIANT value2) override;

  // While a block update runs (the block-update event is reset).
  bool BlockUpdating() const { return blockUpdating_; }

 protected:
  HRESULT DoGetBreakOnReset(LONG* value) override;
  HRESULT DoSetBreakOnReset(LONG value) override;
  HRESULT DoGo() override;
  HRESULT DoStepi() override;
  HRESULT DoNexti() override;
  HRESULT DoFinish() override;
  HRESULT DoResetTarget() override;
  HRESULT DoReset() override;
  HRESULT DoResetGo() override;

  int StepRequest(int count, LONG start) override;
  void MarkRunStarted(LONG from) override;
  void BeforeStopProcessing() override;
  void LiftEventAt(LONG address) override;
  LONG LineStepLimit(SHORT word0) override;
  LONG FrameAddress(LONG pc) override;
  bool IsBreakStop(LONG address) override;
  // The emulator's break test asks no break map and counts execution statuses only.
  bool AsksBreakMap() const override { return false; }
  bool StopsAtStatus(LONG status) const override { return status == 64 || status == 128; }
  bool ResetDisableRefusesRuns() const override { return false; }
  HRESULT PlaceStartAddress() override;
  void LoadFamilyKeys() override;
  void SaveFamilyKeys() override;

 private:
  void ReportBlock(LONG address, LONG code);
  // The program counter after a step, reported with the event reset.
  void UpdateBlock();
  bool OperationModeIsTwo();
  // The target command's I/O register query; `present` out.
  HRESULT ReadIoRegister(SHORT* present);
  bool HasIoRegister();
  // The I/O register written again after a reset; its answer.
  HRESULT IoStep();
  int TargetResetMode() { return OperationModeIsTwo() ? 2 : 1; }

  LONG afterResetCapability_ = 0, breakOnReset_ = -1;
  std::atomic<bool> blockUpdating_{false};
  bool liftAllowed_ = false;
};

}  // namespace fxrunkavelc
