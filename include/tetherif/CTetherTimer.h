// The service interface of execution timers.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "win/base.h"

class ZELT_TETHERIF_API CTetherTimer : public CTetherCommand {
 public:
  virtual int SetTimer(int timer, int mode) = 0;
  virtual int ClearTimer(int timer, int mode, int kind) = 0;
  virtual int ReadTimer(int timer, int mode, ULONG values[2]) = 0;
  virtual int GetTimerProperty(int kind) = 0;
  virtual int ReadTimerEx(int timer, int mode, ULONG* single, ULONG pair1[2], ULONG pair2[2], ULONG pair3[2],
                          ULONG pair4[2], ULONG pair5[2]) = 0;
  virtual ~CTetherTimer() = default;
};
