// The service interface of serial link disorder events (no kind number).
#pragma once

#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherComDisorder : public CTetherCommand {
 public:
  virtual int GetDisorderEvent(int direct, int event) = 0;
  virtual int ClearDisorderEvent(int direct, int event) = 0;
  virtual ~CTetherComDisorder() = default;
};
