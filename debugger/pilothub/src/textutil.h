// Text helpers the manager's parts share.
#pragma once

#include <strings.h>

#include <string>
#include <string_view>

#include "com/base.h"
#include "oleaut/bstr.h"

namespace pilothub {

inline bool NoCaseEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

inline std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

inline std::string TextOf(BSTR text) { return text ? zo::AnsiFromBstr(text) : std::string(); }

// A new BSTR of the text into *out; E_POINTER without a place,
// E_OUTOFMEMORY when it cannot be made.
inline HRESULT ReturnBstr(BSTR* out, const std::string& text) {
  if (!out) return E_POINTER;
  *out = zo::BstrFromAnsi(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace pilothub
