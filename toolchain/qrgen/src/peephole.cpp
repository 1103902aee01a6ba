// Peephole simplification and constant folding.
#include "flow.h"
#include "gen.h"

namespace qrgen {

void PeepOpt(Gen&, int) {}

}  // namespace qrgen
