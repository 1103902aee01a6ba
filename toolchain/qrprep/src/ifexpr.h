// The expression of #if and #elif, already macro-expanded: 32-bit signed
// values, the C operators without "!", "&&", "||", "?:" and "defined".
#pragma once

#include <string_view>

#include "messages.h"

namespace qrprep {

// The value of the expression; 0 after an error (which is reported).
bool EvaluateCondition(std::string_view text, Reporter& reporter, bool doubleByte);

}  // namespace qrprep
