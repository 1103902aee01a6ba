// TetherMaker: target objects and definitions made by the library that fits
// them, freed again with that library, and the USB pod adapters plugged in.
// Callers load "TetherMaker.dll" and look these up by name.
#pragma once

#include "mfc/coll.h"
#include "mfc/cstring.h"
#include "tetherif/CTargetProgramDefine.h"
#include "tetherif/CTetherObject.h"
#include "tetherif/TargetConnectInfo.h"
#include "tetherif/usbids.h"

// Pod adapter kinds.
enum { kPodlinkAdapter = 1, kCypressAdapter = 2 };

extern "C" {
// TetherHere for channel kind 2, else TetherBrix for target kind 1 and
// TetherMirra for target kind 0; null for any other target kind.
ZELT_TETHERIF_API CTetherObject* GetTetherObject(TargetConnectInfo* info);
// Nonzero when the object's library was freed.
ZELT_TETHERIF_API int DeleteTetherObject(CTetherObject* object);
ZELT_TETHERIF_API CTargetProgramDefine* GetTargetProgramDefine(const void* ignored);
ZELT_TETHERIF_API int DeleteTargetProgramDefine(CTargetProgramDefine* definition);
// The index of the adapter with that product id (and name, when given):
// -1 none, -2 several and none has the name, -3 several have the name; 0
// for another kind.  An empty name receives the one adapter's serial.
ZELT_TETHERIF_API int GetUsbDeviceNumber(int productId, int kind, unsigned podId, CString* name);
// Appends the serials of the adapters with that product id; 1 when the
// list is not empty afterwards.
ZELT_TETHERIF_API int GetUsbUniqNameArray(int productId, int kind, CStringArray* names);
// The pod id of the Sabre-Vorn pod at that Cypress index; 0 when it cannot
// be read, 0xFFFFFFFF for index -1.
ZELT_TETHERIF_API unsigned GetSabreVornPodID(int index);
}
