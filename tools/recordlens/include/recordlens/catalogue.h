// The simulator message catalogue: the format text of a message record's
// kind by log version, its argument order, its chart category, and the one
// formatter of message lines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "rllink/rllink.h"

namespace recordlens {

// The format of a kind in the catalogue of the log version text ("2" to
// "6"); null for a kind without text or another version.
const char* GetMessageFormat(const char* version, int kind);
// Kinds whose line takes the record's time before its two arguments.
bool IsFourArgumentKind(const char* version, int kind);
// 1, 3, 5, 6 or 7 for the state chart's marks; -1 none or another version.
int GetMessageCategory(const char* version, int kind);

// Writes format with the numbers in order.  Only numeric conversions take
// a number (d, i, u, x, X, o, c with flags, width and precision); a text
// conversion (s) and a conversion left without a number show nothing.
std::string FormatNumbers(const char* format, std::initializer_list<std::uint32_t> numbers);

// The line of a message record; "" when its kind has no format.
std::string FormatMessageText(const char* version, const rllink::MessageRecord& record);

}  // namespace recordlens
