// Section allocation: ORG and ADDR addresses for every output section,
// the pieces inside them, the symbol values of the placed input sections,
// checks against the memory areas, the sorted section list and the section
// numbers.
#pragma once

namespace qrbind {

class LinkRun;

void allocateSections(LinkRun& run);

}  // namespace qrbind
