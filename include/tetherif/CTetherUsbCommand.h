// The service interface of USB link control.
#pragma once

#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherUsbCommand : public CTetherCommand {
 public:
  virtual int SuspendControl(int mode) = 0;
  virtual int SetStandAloneMode(int mode) = 0;
  virtual ~CTetherUsbCommand() = default;
};
