// The service interface of communication time-out.
#pragma once

#include "tetherif/CTetherCommand.h"
#include "win/base.h"

class ZELT_TETHERIF_API CTetherDebugComm : public CTetherCommand {
 public:
  virtual int SetCommTimeout(LONG milliseconds) = 0;
  virtual int GetCommTimeout(LONG* milliseconds) = 0;
  virtual ~CTetherDebugComm() = default;
};
