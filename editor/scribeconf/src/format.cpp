#include <cstdarg>
#include <cstring>

#include "scribeconf/scribeconf.h"

namespace {

// TRUE when every conversion of pattern takes the next argument of the
// kinds in order ("%%" takes none; fewer conversions than kinds is fine).
bool PatternFits(const char* pattern, const char* kinds) {
  size_t used = 0;
  const size_t available = std::strlen(kinds);
  for (const char* p = pattern; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    // One "h" or "l" at most (both keep 32 bits here), never with a text.
    int modifiers = 0;
    while (*p == 'h' || *p == 'l') {
      ++modifiers;
      ++p;
    }
    if (*p == '\0' || used >= available || modifiers > 1) return false;
    const char kind = kinds[used++];
    if (kind == 's' && (*p != 's' || modifiers != 0)) return false;
    if (kind == 'd' && std::strchr("diuxX", *p) == nullptr) return false;
  }
  return true;
}

}  // namespace

namespace scribeconf {

CString FormatMessageText(const CString& pattern, const CString& fallback, const char* kinds, ...) {
  const char* chosen = nullptr;
  if (PatternFits(pattern, kinds))
    chosen = pattern;
  else if (PatternFits(fallback, kinds))
    chosen = fallback;
  if (chosen == nullptr) return pattern;
  va_list args;
  va_start(args, kinds);
  CString text;
  text.FormatV(chosen, args);
  va_end(args);
  return text;
}

}  // namespace scribeconf
