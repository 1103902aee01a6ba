// The trace unit's buffer status, as every trace module reads it.
#pragma once

class CTetherTrace;
struct CTetherTraceProgress;

namespace fxtrace {

// Fills status from the unit's trace buffer; false (status left as it is)
// without a unit.
bool ReadTraceBuffer(CTetherTrace* trace, CTetherTraceProgress& status);

}  // namespace fxtrace
