// The service interface of break (trap) map.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "win/base.h"

class ZELT_TETHERIF_API CTetherBreakMap : public CTetherCommand {
 public:
  // A negative area clears areas 1 to -area.
  virtual int SetBreakMap(int area, ULONG* start, LONG* size, int restore) = 0;
  virtual int GetBreakMapResult() = 0;
  virtual ~CTetherBreakMap() = default;
};
