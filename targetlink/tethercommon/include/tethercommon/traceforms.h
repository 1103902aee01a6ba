// Trace and RAM trace forms that the emulator and local target objects
// share.
#pragma once

#include "mfc/coll.h"
#include "tether/tetherman.h"
#include "tetherif/records.h"

namespace tethercommon {

// The trace-mode code of the Vorn and Kavel pods: kind 1 with value 3 is
// 0x302, kind 2 with value 3 is 0x204, any other kind 0x100.
int TraceModeCode(int kind, int value);

// The trace condition of the Vorn and Kavel pods through the trace
// manager's collection record (kinds 0 to 4) or trace ranges (9, 10).
// local: the local object's forms (kind 0 always sends value - 1, kind 4
// maps 1 to 2 and others to 1, no ranges).  Answers the send's result;
// kinds it does not serve answer last unchanged.
int SetClassicTraceCondition(TraceMan& trace, int kind, int value, int product, bool local, int last);

// RAM trace of the addresses into results (data, bits A, bits C, bits B);
// x2 reads the three bit arrays.  Nothing is appended after a failure.
int ReadRamTraceInto(TetherMan& man, bool x2, const CWordArray& addresses, CByteArray results[4]);
// The RAM monitor's map of the area; -1 without one.
int SetRamMonitorMapOn(TetherMan& man, const CTetherRamMonitorMap* area);
// RAM monitor of count bytes from start into results.
int ReadRamMonitorInto(TetherMan& man, unsigned long start, int count, CByteArray results[4]);

}  // namespace tethercommon
