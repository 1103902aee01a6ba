// Global memory propagation is not built yet: the driver calls it and it
// changes nothing (global available expressions reuse reads of memory
// across blocks).
#include "optpasses.h"

namespace qrgen {

bool MemOptGlobal(Gen&) { return false; }

}  // namespace qrgen
