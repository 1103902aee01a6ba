// Texts the windows take apart: resource strings of column titles, lists
// in the profile, rows of tab-separated fields.
#pragma once

#include <string>
#include <vector>

namespace dbgwin {

// Every piece between separators, empty ones too: "a,,b," is "a", "", "b",
// ""; a text without a separator (also the empty text) is one piece.
std::vector<std::string> SplitAt(const std::string& text, char separator);

}  // namespace dbgwin
