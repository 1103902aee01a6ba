// The service interface of tuning.
#pragma once

#include "mfc/coll.h"
#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherTuning : public CTetherCommand {
 public:
  virtual int SetTuneData(int a, ULONG* address, CByteArray& data, int b) = 0;
  virtual int NotifyTuning(int a, int kind) = 0;
  virtual int WriteTuneMemory(ULONG* address, short length, const unsigned char* data) = 0;
  virtual ~CTetherTuning() = default;
};
