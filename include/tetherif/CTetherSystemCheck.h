// The service interface of the unit's system check (debug unit only).
#pragma once

#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherSystemCheck : public CTetherCommand {
 public:
  virtual int SystemCheck(int a, int b, int c, int d) = 0;
  virtual ~CTetherSystemCheck() = default;
};
