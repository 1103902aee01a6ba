// The trace view's remembered column widths as the debugger profile keeps
// them ("name:width," entries one after the other).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace histview {

using HeaderWidths = std::vector<std::pair<std::string, std::uint16_t>>;

// Parts split at commas and trimmed, empty parts skipped; the name is the
// text before the first colon, the width the rest as an unsigned number in
// C notation (0 when it does not read), kept to 16 bits.
HeaderWidths ParseHeaderWidths(const std::string& text);
std::string FormatHeaderWidths(const HeaderWidths& widths);
// Sets the width of a name (compared without case), adding it when new.
void RememberHeaderWidth(HeaderWidths& widths, const std::string& name, std::uint16_t width);
// The width of a name (no case), or fallback.
int HeaderWidthOf(const HeaderWidths& widths, const std::string& name, int fallback);
// True when some pair of current has no stored pair of the same name (no
// case) and width, or nothing is stored.
bool HeaderWidthsChanged(const HeaderWidths& current, const HeaderWidths& stored);

}  // namespace histview
