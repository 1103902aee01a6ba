// Pieces of the trace window's wire and resource texts.
#pragma once

#include <string>
#include <vector>

namespace histview {

// The pieces between separators; an empty text has none and a final
// separator ends the last piece ("a;;b;" is "a", "", "b").
std::vector<std::string> SplitFields(const std::string& text, char separator);
// Without blanks and tabs at either end.
std::string TrimBlanks(const std::string& text);

}  // namespace histview
