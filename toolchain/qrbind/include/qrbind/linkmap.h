// The link map: the run's command line, command files and messages, the
// input files, the placement of every section, the multiply defined and
// unresolved names, the symbol table and the verdict.
#pragma once

#include <string>

namespace qrbind {

class LinkRun;

// Writes the map to its file (replaced only when the map is complete).
void writeLinkMap(LinkRun& run);
// The map's text, as writeLinkMap writes it.
std::string linkMapText(LinkRun& run);

}  // namespace qrbind
