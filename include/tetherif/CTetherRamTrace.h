// The service interface of RAM trace and RAM monitor.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "tetherif/records.h"

class ZELT_TETHERIF_API CTetherRamTrace : public CTetherCommand {
 public:
  virtual int SetRamTrace(CWordArray& addresses, CPtrArray& values, int mode) = 0;
  virtual int ReadRamTrace(CWordArray& addresses, CByteArray results[4]) = 0;
  virtual int SetRamMonitorMap(CTetherRamMonitorMap* area) = 0;
  virtual int ReadRamMonitor(ULONG* start, int count, CByteArray results[4]) = 0;
  virtual int GetRamTraceSize() = 0;
  virtual int GetRamTraceRatio() = 0;
  virtual int ClearRamMonitorMap(int area) = 0;
  virtual int SetRamTraceStop(int stop, void* reserved) = 0;
  virtual ~CTetherRamTrace() = default;
};
