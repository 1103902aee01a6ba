// The service interface of link security.
#pragma once

#include "mfc/cstring.h"
#include "tetherif/CTetherCommand.h"

class ZELT_TETHERIF_API CTetherSecurity : public CTetherCommand {
 public:
  virtual int GetSerialNumber() = 0;
  virtual int SetSecurityNumber(CString text) = 0;
  virtual int RunSecurityTest() = 0;
  virtual ~CTetherSecurity() = default;
};
