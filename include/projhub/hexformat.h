// The family template's "HexFormat": the printf format of every address
// and length in memory texts, for one unsigned 32-bit number.  The text
// comes from a file, so it is checked before it is used as a format.
#pragma once

#include <string>

#include "win/base.h"

namespace projhub {

inline constexpr const char* kDefaultHexFormat = "0x%08X";

// `format` when it holds exactly one conversion of a 32-bit number
// (%x %X %u %d %i %o, with flags, a width and a precision of at most two
// digits, an optional "l" or "h") besides literal text and "%%", and its
// longest result has at most 23 characters; kDefaultHexFormat otherwise.
std::string CheckHexFormat(const char* format);
// The value formatted with CheckHexFormat(format).
std::string FormatHexNumber(const char* format, DWORD value);

}  // namespace projhub
