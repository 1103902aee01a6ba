// Service forms that the emulator and local target objects share:
// register information and values, map areas, fills and copies in pieces.
#pragma once

#include "mfc/coll.h"
#include "tether/tetherman.h"
#include "tetherif/CTetherParameter.h"
#include "tetherif/records.h"

namespace tethercommon {

// Product-code groups: the Vorn controllers and the Quor ones.
bool IsVorn(int code);
bool IsQuor(int code);

// CTetherInfo::GetCpuInfo: kind 0 reads the CPU information into cpu; 1
// gives the product code; 8, 9, 10 CPU items 0, 4, 6; others nothing.
int CpuInfoValue(TetherMan& man, PRCpuinf& cpu, int product, int kind, ULONG* value);

// The register table of the manager into info (the caller deletes the
// entries); renameLo: the Quor pods' "L0" is "LO".
int RegisterInfoInto(TetherMan& man, CTetherRegInfo* info, bool renameLo);
// Appends one new value per register read.
int ReadRegistersInto(RelayMan& relay, int bank, int count, const int* ids, CPtrArray& values);
int WriteRegistersFrom(RelayMan& relay, int bank, int count, const int* ids, CPtrArray& values);

// A map area's values as the caller receives them; the attribute is named
// by name, the options as a decimal text.
void FillMapObject(CMapObject& map, unsigned long start, int size, int options, const CString& name);
// The attribute name of a map code: the first key of the settings file's
// "MapAttribute" section with that number.
CString MapAttributeName(const CString& settings, int code);
// Appends one new map object per area the companion reports.
int MapAllInto(RelayMan& relay, CPtrArray& maps, const CString& settings);
// The values of map.area as the companion reports them into map.
int MapInto(RelayMan& relay, CMapObject& map, const CString& settings);

// A fill or copy cut into pieces of at most piece bytes; a fill goes on
// with the pattern where the previous piece stopped.  Stops at the first
// failure and answers the last result.
int FillInPieces(RelayMan& relay, unsigned long address, int length, int patternLength, const unsigned char* pattern,
                 int piece);
int CopyInPieces(RelayMan& relay, unsigned long source, int length, unsigned long destination, int piece);

}  // namespace tethercommon
