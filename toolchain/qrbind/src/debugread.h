// Records of a module's debug part, called by the module reader's dispatch.
#pragma once

#include <cstdint>
#include <string_view>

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

// The parts of those the module reader's in-place way shares: a debug
// name's records once its name is read (there must be a current block and
// module), whether an attribute 19 names a name its block has and takes
// its type, and the name its value 1 drops.
void enterDebugName(LinkRun& run, std::string_view name);
bool localNameAttributeTaken(LinkRun& run, std::uint32_t nameIndex, std::uint32_t typeIndex);
void forgetLocalName(LinkRun& run);

// base and value from the expression just read: "section, offset, +", a
// record alone, or a number alone (pending then becomes 0).
void takeExpressionValue(LinkRun& run, BaseRef& base, std::uint32_t& value, std::uint16_t* pending);

}  // namespace qrbind
