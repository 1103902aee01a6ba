// Jump optimisation, the label table and tail recursion.
#include "flow.h"
#include "gen.h"

namespace qrgen {

void PreOptBranch(Gen&) {}
void LabelPass(Gen&, int) {}

}  // namespace qrgen
