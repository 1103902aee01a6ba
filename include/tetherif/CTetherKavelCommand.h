// The service interface of command set of the Kavel emulators.
#pragma once

#include "mfc/coll.h"
#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherKavelCommand : public CTetherCommand {
 public:
  virtual int SetTargetTimeOut(int value) = 0;
  virtual int SetStatusRequest(int interval, CWordArray& keys) = 0;
  virtual int GetStatusField(int key, int* value) = 0;
  virtual int ReadControllerRegister(ULONG* address, int* count, short size, short kind, CDWordArray& values,
                                     int* answered) = 0;
  virtual int WriteControllerRegister(ULONG* address, CDWordArray& values, short size, short kind) = 0;
  virtual ~CTetherKavelCommand() = default;
};
