// Pieces of the trace window's wire and resource texts.
#pragma once

#include <string>
#include <vector>

namespace histview {

// The pieces between separators; an empty text has none and a final
// separator ends the last piece ("a;;b;" is "a", "", "b").
std::vector<std::string> SplitFields(const std::string& text, char separator);
// A complete number with base detection ("0x" hexadecimal, leading 0
// octal, else decimal); FALSE for an empty text or one with more after it.
bool ReadWholeNumber(const std::string& text, unsigned int& value);
// Without blanks and tabs at either end.
std::string TrimBlanks(const std::string& text);

}  // namespace histview
