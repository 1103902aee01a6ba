// Records of a module's debug part, called by the module reader's dispatch.
#pragma once

#include <cstdint>

#include "qrbind/records.h"

namespace qrbind {

class LinkRun;

void readBlockBegin(LinkRun& run);                               // BB
void readBlockEnd(LinkRun& run);                                 // BE
void readDebugName(LinkRun& run);                                // NN in the debug part; its index is read
void readTypeRecord(LinkRun& run);                               // TY
void readNameValue(LinkRun& run);                                // ASN
void markLocalAttribute(LinkRun& run, std::uint32_t nameIndex);  // ATN attribute 3
void readLocalNameAttribute(LinkRun& run, std::uint32_t nameIndex, std::uint32_t typeIndex);  // ATN 19

// base and value from the expression just read: "section, offset, +", a
// record alone, or a number alone (pending then becomes 0).
void takeExpressionValue(LinkRun& run, BaseRef& base, std::uint32_t& value, std::uint16_t* pending);

}  // namespace qrbind
