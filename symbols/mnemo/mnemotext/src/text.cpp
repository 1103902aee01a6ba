#include "mnemotext/text.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace mnemo {

bool ParseDigits(const char* p, int base, int maxDigits, std::uint32_t* value) {
  if (!*p) return false;
  std::uint64_t r = 0;
  int n = 0;
  for (; *p; ++p) {
    const int ch = std::toupper(std::uint8_t(*p));
    int d = -1;
    if (ch >= '0' && ch <= '9')
      d = ch - '0';
    else if (ch >= 'A' && ch <= 'F')
      d = ch - 'A' + 10;
    if (d < 0 || d >= base || ++n > maxDigits) return false;
    r = r * std::uint64_t(base) + std::uint64_t(d);
    if (r > 0xFFFFFFFFull) return false;
  }
  *value = std::uint32_t(r);
  return true;
}

bool ParseCharConstant(const char* p, int maxChars, std::uint32_t* value) {
  std::uint32_t r = 0;
  int n = 0;
  for (;;) {
    if (!*p) return false;
    if (*p == '\'') {
      if (p[1] != '\'') break;
      ++p;
    }
    if (++n > maxChars) return false;
    r = (r << 8) | std::uint8_t(*p++);
  }
  if (p[1] || n == 0) return false;
  *value = r;
  return true;
}

int Tokenize(const char* s, const char* delimiters, char quote, Token* tokens) {
  int n = 0;
  std::size_t len = 0;
  char cur[kTokenSize];
  auto flush = [&]() -> bool {
    while (len && (cur[len - 1] == ' ' || cur[len - 1] == '\t')) --len;
    std::size_t b = 0;
    while (b < len && (cur[b] == ' ' || cur[b] == '\t')) ++b;
    if (b < len) {
      if (n >= kMaxTokens) return false;
      std::memcpy(tokens[n], cur + b, len - b);
      tokens[n++][len - b] = 0;
    }
    len = 0;
    return true;
  };
  bool quoted = false;
  for (; *s; ++s) {
    if (!quoted && std::strchr(delimiters, *s)) {
      if (!flush() || n >= kMaxTokens) return -1;
      tokens[n][0] = *s;
      tokens[n++][1] = 0;
      continue;
    }
    if (quote && *s == quote) quoted = !quoted;
    if (len + 1 >= sizeof cur) return -1;
    cur[len++] = *s;
  }
  if (quoted || !flush()) return -1;
  return n;
}

void TextBuffer::Put(const char* fmt, ...) {
  if (len_ + 1 >= cap_) return;
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(out_ + len_, cap_ - len_, fmt, ap);
  va_end(ap);
  if (n > 0) len_ = len_ + std::size_t(n) < cap_ ? len_ + std::size_t(n) : cap_ - 1;
}

}  // namespace mnemo
