// The service interface of trace memory.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "tetherif/records.h"

class ZELT_TETHERIF_API CTetherTrace : public CTetherCommand {
 public:
  virtual int ReadTrace(int start) = 0;
  virtual void* GetFrameValue(int frame) = 0;
  virtual int GetTraceBuffer(CTetherTraceProgress* progress) = 0;
  virtual int SetTraceMode(int kind, int value) = 0;
  virtual int SetTraceCondition(int kind, int value) = 0;
  virtual int EnableTrace(int on) = 0;
  virtual int ClearTrace() = 0;
  virtual int SetTraceFullBreak(void* reserved, int on, int) = 0;
  virtual int SetTraceAddressTable(int kind, CPtrArray& addresses) = 0;
  virtual int GetTraceValue(int kind) = 0;
  virtual int NotifyTraceFrames(int value, int) = 0;
  virtual int TraceReserved1(void* reserved, int, int, int) = 0;
  virtual int TraceReserved2(int, int, int, int) = 0;
  virtual int ClearTraceRange(int flags) = 0;
  virtual ~CTetherTrace() = default;
};
