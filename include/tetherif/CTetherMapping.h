// The service interface of memory map.
#pragma once

#include "mfc/coll.h"
#include "tetherif/CTetherCommand.h"
#include "tetherif/CTetherParameter.h"

class ZELT_TETHERIF_API CTetherMapping : public CTetherCommand {
 public:
  virtual int HasMapping() = 0;
  virtual void MappingReserved1(int) = 0;
  virtual void MappingReserved2(int) = 0;
  // Appends one new CMapObject per area; the caller deletes them.
  virtual int GetMapAll(CPtrArray& maps) = 0;
  virtual int GetMap(CMapObject* map) = 0;
  virtual int SetMap(CMapObject* map) = 0;
  virtual int ClearMap(CMapObject* map) = 0;
  virtual int GetMapAlignment() = 0;
  virtual int CanUseMapAttribute(CString* name) = 0;
  virtual ~CTetherMapping() = default;
};
