// The service interface of steal clock.
#pragma once

#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherStealClock : public CTetherCommand {
 public:
  virtual int SetStealClock(int kind, int value) = 0;
  virtual int GetStealClock() = 0;
  virtual ~CTetherStealClock() = default;
};
