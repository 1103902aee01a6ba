// The service interface of target options.
#pragma once

#include "mfc/coll.h"
#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherOption : public CTetherCommand {
 public:
  virtual int SetOption(int kind, CDWordArray& values) = 0;
  // Replaces the list's contents on success.
  virtual int GetOption(int kind, CDWordArray& values) = 0;
  virtual ~CTetherOption() = default;
};
