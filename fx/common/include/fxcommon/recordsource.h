// The source file and line of an executed address, as the trace modules
// show them: the object-file manager's source object of the address, the
// line whose statement positions include the address, the file the source
// editor's source service finds for the source name.
#pragma once

#include <cstdint>
#include <string>

#include "fxcommon/partners.h"

namespace fxc {

// True with the path of an existing file and the line number.
bool FindSourceOfAddress(const Partners& partners, std::uint32_t pc, std::string& path, LONG& line);
// "%5d:  " and line `line` (from 1) of the file, or "(not find)" when the
// file has fewer lines; false when the file does not open.
bool SourceLineText(const std::string& path, LONG line, std::string& text);

}  // namespace fxc
