// Text in double quotes with C escapes, for listings a person or a script
// reads back.
#pragma once

#include <string>
#include <string_view>

namespace zw {

struct CQuoteForm {
  bool nulAsZero = false;  // NUL as \0 rather than \x00
  bool lowerHex = false;   // \xhh in lower-case hex
};

// `s` in double quotes: '"' and '\\' escaped with a backslash, newline,
// carriage return and tab as \n \r \t, other control bytes and DEL as \xHH
// (upper-case hex unless `form` says otherwise); every other byte as it is.
void AppendCQuoted(std::string& out, std::string_view s, CQuoteForm form = {});

}  // namespace zw
