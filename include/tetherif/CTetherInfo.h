// The service interface of target information.
#pragma once

#include "mfc/coll.h"
#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherInfo : public CTetherCommand {
 public:
  virtual int GetCpuInfo(int kind, ULONG* value) = 0;
  virtual void GetInfoValue(int kind, int* value) = 0;
  virtual void SetProcessorName(const char* name) = 0;
  virtual int SetTargetProcessorName(CString name) = 0;
  virtual int GetTargetProcessorNames(CStringArray& names) = 0;
  virtual int GetTargetType() = 0;  // 1 emulator, 2 debug unit, 3 local simulator
  virtual ~CTetherInfo() = default;
};
