// Records that travel through the target service interfaces.
#pragma once

#include "mfc/coll.h"
#include "mfc/templ.h"
#include "tetherif/CTetherParameter.h"
#include "win/base.h"

// One register condition of an event request.
struct ZELT_TETHERIF_API CTetherEventRegister {
  LONG value = 0;
};

// Event request records; the first member tells their type.
struct ZELT_TETHERIF_API CTetherEventRequest {
  LONG type = 0;
  LONG number = 0;
};

// An event or break (type 0).
struct ZELT_TETHERIF_API CTetherEventObject : CTetherEventRequest {
  LONG passCount = 0;
  CTetherEventStatus status;
  CTetherEventTrigger trigger;
  LONG kind = 0;  // 0 trap break, 1 hardware break, 2 event, 5 second hardware-break form
  LONG addressCondition = 0;
  LONG dataCondition = 0;
  ULONG address = 0;
  ULONG addressEnd = 0;
  ULONG addressMask = 0;
  ULONG data = 0;
  ULONG data2 = 0;
  ULONG dataMask = 0;
  ULONG external = 0;
  ULONG externalMask = 0;
  CTypedPtrList<CPtrList, CTetherEventRegister*> registers;
  CString text;
  LONG extension = 0;
  LONG dataSize = 0;  // 0 none, 1 byte, 2 16-bit, 3 32-bit
  LONG triggerExtra = 0;
  LONG kavelMode = 0;
  LONG slotPreference = 0;
};

// A connection of events (type 1): combined trigger or sequence.
struct ZELT_TETHERIF_API CTetherEventConnect : CTetherEventRequest {
  CTetherEventConnect() { type = 1; }
  CTetherEventTrigger trigger;
  LONG kind = 0;  // 0 and 1 combined trigger, 2 sequence
  CTypedPtrList<CPtrList, CTetherEventObject*> events;
};

// A group of events against a second group (type 2).
struct ZELT_TETHERIF_API CTetherEventGroup : CTetherEventRequest {
  CTetherEventGroup() { type = 2; }
  CTypedPtrList<CPtrList, CTetherEventObject*> listA;
  CTypedPtrList<CPtrList, CTetherEventObject*> listB;
};

// One status field asked for: only the low byte of each value is sent.
struct ZELT_TETHERIF_API CTpStatusRequestUDEItem {
  LONG key = 0;
  LONG byteOffset = 0;
  LONG bitOffset = 0;
  LONG bitCount = 0;
};

// Argument of CTetherStatus::SetStatusRequest.
struct ZELT_TETHERIF_API CTetherStatusRequest {
  LONG interval = 0;
  LONG flags = 0;  // 0 stops the reports
  LONG count = 0;
  CPtrArray fields;  // count CTpStatusRequestUDEItem*
  LONG userStatus = 0;
  LONG cpuStatus = 0;
  LONG emulatorStatus = 0;
};

// One register description: name, identifier, size, offset in the image.
struct ZELT_TETHERIF_API CTetherReg {
  char name[16] = {};
  LONG id = 0;
  LONG size = 0;
  LONG offset = 0;
};

// Argument of CTetherRegister::GetRegisterInfo; the caller deletes the entries.
struct ZELT_TETHERIF_API CTetherRegInfo {
  LONG count = 0;
  LONG second = 0;
  CPtrArray registers;  // count CTetherReg*
};

// One 32-bit register value of the value lists of CTetherRegister.
struct ZELT_TETHERIF_API CTetherRegisterValue {
  LONG value = 0;
};

// One address entry of the RAM trace lists.
struct ZELT_TETHERIF_API CTetherAddress {
  ULONG value = 0;
};

// Argument of CTetherTrace::GetTraceBuffer.
struct ZELT_TETHERIF_API CTetherTraceProgress {
  LONG total = 0;
  LONG remaining = 0;
  LONG from = 0;
  LONG to = 0;
  LONG mark = -1;
  LONG flag = 0;
};

// Argument of CTetherRamTrace::SetRamMonitorMap: the single entry (area,
// start, size) or the list form.
struct ZELT_TETHERIF_API CTetherRamMonitorMap {
  LONG area = 0;
  ULONG start = 0;
  LONG size = 0;
  CString text;
  LONG firstIndex = 0;
  LONG count = 0;
  CDWordArray starts;
  CWordArray lengths;
};

// Argument of CTetherPerformance::ReadPerformanceAll.
struct ZELT_TETHERIF_API CTetherPerformanceResult {
  ULONG timer[2] = {};
  ULONG values[10] = {};
};

// Argument of CTetherPerformance::ReadPointToPoint.
struct ZELT_TETHERIF_API CTetherPointToPointResult {
  LONG values[3] = {};
  CDWordArray counts;
};

// The progress function of CTetherFlashROM::ControlFlash.
using TetherFlashProgress = void (*)(int, int, void*);

// The two notification functions of a connection; data is pointer-wide
// because it carries texts.
using MessagePostFunction = long (*)(unsigned code, unsigned value, long data);
using CallbackFunction = long (*)(unsigned code, unsigned value, long data);
