// The service interface of Kavel/C settings.
#pragma once

#include "mfc/coll.h"
#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherKavelCCommand : public CTetherCommand {
 public:
  virtual int SetSystemClock(int) = 0;
  virtual int GetFlashMode(int*) = 0;
  virtual int SetPortSetting(int) = 0;
  virtual int GetPortSetting(int*) = 0;
  virtual int SetOpeMode(int) = 0;
  virtual int GetOpeMode(int*) = 0;
  virtual int SetVoltage(int, LONG) = 0;
  virtual int GetVoltage(int, LONG*) = 0;
  virtual int SetCbusRegister(int, int, CByteArray&) = 0;
  virtual int GetCbusRegister() = 0;
  virtual int CheckCbus() = 0;
  virtual int Reconnect(int on) = 0;
  virtual int SetResetDisable(int mask, int set) = 0;
  virtual ~CTetherKavelCCommand() = default;
};
