// The service interface of execution control.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "win/base.h"

class ZELT_TETHERIF_API CTetherExecution : public CTetherCommand {
 public:
  virtual int Go(int mode, int otherMode) = 0;
  virtual int Stop() = 0;
  virtual int Reset(int mode) = 0;
  virtual int ResetIfPending() = 0;
  virtual int Step(int flags, ULONG* address, int ignored) = 0;
  virtual int GetStatus(ULONG* status) = 0;
  virtual int ControlInterrupt(int enable) = 0;
  virtual int GetBreakInterruptState(int* first, int* second) = 0;
  virtual int SetBreakInterruptState(int first, int second) = 0;
  virtual int SetWaitBreak(int mode) = 0;
  virtual int ExecutionReserved1(int) = 0;
  virtual int ExecutionReserved2(int) = 0;
  virtual int SetExecutionFlag(int flag) = 0;
  virtual ~CTetherExecution() = default;
};
