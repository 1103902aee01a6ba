// The service interface of coverage.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "win/base.h"

class ZELT_TETHERIF_API CTetherCoverage : public CTetherCommand {
 public:
  virtual int SetCoverage(int kind) = 0;
  virtual int ReadCoverage(ULONG* address, unsigned* size, unsigned char* buffer) = 0;
  virtual ~CTetherCoverage() = default;
};
