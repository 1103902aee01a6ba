// Address and register templates come from definition files that users
// may edit and are used as printf formats with one integer argument.  A
// template is used only when it holds exactly one integer conversion
// (flags "-+ #0", a width, an optional "l", then one of "diouxX") in
// literal text ("%%" counts as text); anything else would read arguments
// that are not there.
#pragma once

#include <cctype>
#include <cstring>
#include <string_view>

namespace dbgfunc {

inline bool IsFormatCharIn(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

inline bool IsSingleIntegerFormat(std::string_view format) {
  int conversions = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() && IsFormatCharIn("-+ #0", format[i])) ++i;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i;
    if (i < format.size() && format[i] == 'l') ++i;
    if (i >= format.size() || !IsFormatCharIn("diouxX", format[i])) return false;
    ++conversions;
  }
  return conversions == 1;
}

}  // namespace dbgfunc
