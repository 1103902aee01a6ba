// The common command set of the debug unit: steal-clock records from the
// definition, common parameters and value access by address space.
#pragma once

#include "mfc/coll.h"
#include "tetherif/CTetherCommand.h"
#include "win/base.h"

class ZELT_TETHERIF_API CTetherCommonTetherCommand : public CTetherCommand {
 public:
  virtual int SetStealClockInfo(const char* processor) = 0;
  // request: at least three words; the second and third are sent.
  virtual int SetCommonParameter(int kind, const LONG* request) = 0;
  // width: 1, 2 or 4 bytes; appends one value per unit read.
  virtual int ReadValues(ULONG* address, int* count, int width, int space, CDWordArray& values) = 0;
  virtual int WriteValues(ULONG* address, CDWordArray& values, int width, int space) = 0;
  virtual ~CTetherCommonTetherCommand() = default;
};
