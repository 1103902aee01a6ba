/*
 * Passes a status request on to the trace service and refuses a null service.
 */
#include "fxtrace/tracebuffer.h"

#include "tetherif/CTetherTrace.h"

namespace fxtrace {

bool ReadTraceBuffer(CTetherTrace* trace, CTetherTraceProgress& status) {
  if (!trace) return false;
  trace->GetTraceBuffer(&status);
  return true;
}

}  // namespace fxtrace
