// The service interface of Kavel/C1 break divider.
#pragma once

#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherKavelC1Command : public CTetherCommand {
 public:
  virtual int SetBreakDivider(int) = 0;
  virtual ~CTetherKavelC1Command() = default;
};
