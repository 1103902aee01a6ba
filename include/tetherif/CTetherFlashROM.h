// The service interface of flash memory of the target.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "tetherif/records.h"

class ZELT_TETHERIF_API CTetherFlashROM : public CTetherCommand {
 public:
  virtual int SetFlashInfo(int kind, int ignored, int n, CPtrArray& starts, CPtrArray& sizes, int* result) = 0;
  virtual int ReadFlash(int a, int b, unsigned char* buffer) = 0;
  virtual int WriteFlash(int a, int b, const unsigned char* data) = 0;
  virtual int GetFlashStatus(int a, int* status) = 0;
  virtual int GetFlashStatusEx(int a, int which, int* done) = 0;
  virtual int ControlFlash(int operation, ULONG address, CString area, TetherFlashProgress progress,
                           void* argument) = 0;
  virtual int FlashReserved(int, int) = 0;
  virtual int SetExtFlashInfo(LONG* a, LONG b, LONG* c, LONG d, short e) = 0;
  virtual ~CTetherFlashROM() = default;
};
