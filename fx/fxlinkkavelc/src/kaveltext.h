// Texts FxLinkKavelC reads from the processor definition.
#pragma once

#include <string>
#include <vector>

#include "com/base.h"

namespace fxlinkkavelc {

// The status field numbers one "Emulator Status" display line asks for:
// after the count in its third comma-separated field come that many items
// (fewer when the line ends first); an item 0x8nn gives field nn.
std::vector<USHORT> StatusFieldsOfLine(const std::string& line);

}  // namespace fxlinkkavelc
