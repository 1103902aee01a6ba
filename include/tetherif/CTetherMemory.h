// The service interface of target memory.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "win/base.h"

class ZELT_TETHERIF_API CTetherMemory : public CTetherCommand {
 public:
  // access: 0 byte units, 1 16-bit units, 2 32-bit units.
  virtual int ReadMemory(ULONG* address, int* length, int access, unsigned char* buffer, int* received) = 0;
  virtual int WriteMemory(ULONG* address, int* length, int access, const unsigned char* data) = 0;
  virtual int FillMemory(ULONG* address, int* length, int patternLength, const unsigned char* pattern) = 0;
  virtual int CopyMemory(ULONG* source, int* length, ULONG* destination) = 0;
  virtual int GetVerifySetting() = 0;
  virtual int SetVerify(int on) = 0;
  virtual ~CTetherMemory() = default;
};
