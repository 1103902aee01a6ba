// The service interface of performance measurement.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "tetherif/records.h"

class ZELT_TETHERIF_API CTetherPerformance : public CTetherCommand {
 public:
  virtual int SetPerformanceMode(int mode) = 0;
  virtual int SetPerformanceAll(int number, int value, int kind, ULONG* a1, ULONG* a2, ULONG* a3, ULONG* a4) = 0;
  virtual int ReadPerformanceAll(int number, CTetherPerformanceResult* result) = 0;
  virtual int SetPointToPoint(CTetherParameter* start, CTetherParameter* end, int value3, int value4, ULONG* address5,
                              ULONG* address6) = 0;
  virtual int ReadPointToPoint(CTetherPointToPointResult* result) = 0;
  virtual ~CTetherPerformance() = default;
};
