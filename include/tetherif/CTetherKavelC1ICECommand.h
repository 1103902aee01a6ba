// The service interface of Kavel/C1 emulator settings.
#pragma once

#include "mfc/coll.h"
#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherKavelC1ICECommand : public CTetherCommand {
 public:
  virtual int SetRomEmulationMode(int a, int size, int c) = 0;
  virtual int GetEmulationInfo1(int value) = 0;
  virtual int GetEmulationInfo2(int value) = 0;
  virtual int SetInterruptMask(int) = 0;
  virtual int ReadControllerInfo(int) = 0;
  virtual int WriteControllerRegisters(ULONG address, CDWordArray& values, int size) = 0;
  virtual ~CTetherKavelC1ICECommand() = default;
};
