// The trace of the trace window's benchmarks: records 0 .. count-1 made
// on demand under the header "Frame\tData\tStatus", held as the add-in's
// trace command.
#pragma once

#include <cstdio>

#include "../windows/histview/src/addin.h"
#include "debuggerfakes/faketrace.h"

namespace hvbench {

// "<index>\t<data>\t<status>", every seventh record "WR ERR".
inline dbgfake::FakeTraceRecord BenchLine(LONG i) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld\t%06lX\t%s", static_cast<long>(i), static_cast<long>(i * 3) & 0xFFFFFF,
                i % 7 == 0 ? "WR ERR" : "RD");
  dbgfake::FakeTraceRecord r;
  r.text = text;
  return r;
}

inline zc::ComPtr<zc::ComObject<dbgfake::FakeTraceCommand>> BenchTrace(LONG count) {
  auto trace = zc::MakeObject<dbgfake::FakeTraceCommand>();
  trace->capacity = count;
  trace->header = "Frame\tData\tStatus";
  trace->make = BenchLine;
  trace->hasTrace = true;
  trace->first = 0;
  trace->last = count - 1;
  histview::Addin() = histview::AddinState();
  histview::Addin().trace = trace.Get();
  return trace;
}

}  // namespace hvbench
