// Input section binding: every input section into one output section, by
// the SECTIONS selectors, a default output section named after it, or an
// output section of its own at its fixed address.
#pragma once

#include <cstdint>

namespace qrbind {

class LinkRun;
struct InputSection;
struct OutputSection;

void bindInputSections(LinkRun& run);
// Same-named sections of an M or E output section moved together, in the
// order of their first appearance; selectors that took nothing removed.
void groupSharedSections(OutputSection* o);
// The alignment a section of this content gets by default (CODE, DATA or
// ROMDATA of the link processor).
std::uint32_t defaultAlignment(const LinkRun& run, std::uint16_t typeFlags);

}  // namespace qrbind
