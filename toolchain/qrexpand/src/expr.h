// The 32-bit integer expressions of qrexpand and the way numbers are
// written back into text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qrexpand {

struct ExprResult {
  std::int32_t value = 0;
  int error = 0;  // 0, or the message number (201 202 203 204); the value is then 0
};

// Evaluates an already expanded expression text.  The text ends at its end,
// a "," or a ";".  suffixStyle selects the number forms of "-H".
ExprResult Evaluate(std::string_view text, bool suffixStyle);

// "0x%x" in C style, "0%xh" in suffix style.
std::string FormatNumber(std::int32_t value, bool suffixStyle);

// Decodes the escape whose letter stands at s[pos] (just after the
// backslash): \a \b \f \n \r \t \v, \8 and \9, up to three octal
// digits (kept below 256), any other character as itself.  pos moves past
// the escape.
unsigned char DecodeEscape(std::string_view s, std::size_t& pos);

}  // namespace qrexpand
