// Macro expansion of one line (an ordinary source line or the expression
// of #if and #elif).
#pragma once

#include <string>

#include "macros.h"
#include "messages.h"

namespace qrprep {

constexpr std::size_t kMaxLine = 4096;

// Expands every macro call in line; replacement texts are scanned again
// while their macro is marked as being expanded (a call of a marked macro
// is error 213).  A line that would grow beyond 4096 characters gives 216
// and is cut.
std::string ExpandLine(std::string line, MacroTable& macros, Reporter& reporter, bool doubleByte);

}  // namespace qrprep
