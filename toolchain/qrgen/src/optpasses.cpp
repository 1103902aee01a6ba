// Passes of the flow optimiser and the post-allocation clean-up that are
// not built yet: each is called where the driver runs it and changes
// nothing.
#include "optpasses.h"

namespace qrgen {

bool MemOptGlobal(Gen&) { return false; }

}  // namespace qrgen
