// The RTOS windows' address text and number parsers.
#pragma once

#include <string>

#include "win/base.h"

namespace osmo {

// "0x%06lx" for the Vorn kernel, "0x%08lx" otherwise.
std::string FormatAddress(DWORD value, DWORD kernelKind);
// An optional sign, then "0x" hexadecimal (with at least 3 characters) or
// decimal digits, at most 0x7FFFFFFF; out is 0 when parsing starts.
BOOL ParseSignedNumber(const char* text, LONG& out);
// The same without a sign, at most 0xFFFFFFFF.
BOOL ParseUnsignedNumber(const char* text, DWORD& out);

}  // namespace osmo
