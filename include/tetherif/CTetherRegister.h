// The service interface of registers.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "tetherif/records.h"

class ZELT_TETHERIF_API CTetherRegister : public CTetherCommand {
 public:
  // The caller deletes the entries the record receives.
  virtual int GetRegisterInfo(CTetherRegInfo* info) = 0;
  // Appends one new 32-bit value per register read; the caller deletes them.
  virtual int ReadRegisters(int bank, int count, const int* ids, CPtrArray& values) = 0;
  virtual int WriteRegisters(int bank, int count, const int* ids, CPtrArray& values) = 0;
  virtual ~CTetherRegister() = default;
};
