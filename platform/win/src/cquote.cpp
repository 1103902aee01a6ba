/*
 * Appends a string to a buffer as a double-quoted C literal, escaping quotes, backslashes and
 * control characters in the form the caller chose.
 */
#include "win/cquote.h"

namespace zw {

void AppendCQuoted(std::string& out, std::string_view s, CQuoteForm form) {
  const char* hex = form.lowerHex ? "0123456789abcdef" : "0123456789ABCDEF";
  out += '"';
  // The unsigned type keeps bytes from 0x80 up out of the control range and the table index within
  // 0 to 15; they are copied unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0:
        if (form.nulAsZero) {
          out += "\\0";
          break;
        }
        [[fallthrough]];
      default:
        // Two digits, high half first: 0x1B becomes \x1B, or \x1b in lower case.
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace zw
