#include "toolchain/names.h"

#include <cstring>

namespace tc {

namespace {
unsigned char upper(unsigned char c) { return static_cast<unsigned char>(upper_char(static_cast<char>(c))); }
}  // namespace

std::string upper_text(std::string text) {
  for (char& c : text) c = upper_char(c);
  return text;
}

std::string lower_text(std::string text) {
  for (char& c : text) c = lower_char(c);
  return text;
}

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_char(a[i]) != upper_char(b[i])) return false;
  return true;
}

bool has_illegal_file_chars(const char* name) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    unsigned char c = *p;
    // Bytes above 0x7E are the characters of the active code page (a
    // multi-byte name), not control bytes.
    if (c < 0x20 || c == 0x7F) return true;
    switch (c) {
      case '+':
      case ',':
      case ';':
      case '=':
      case '[':
      case ']':
        return true;
      default:
        break;
    }
  }
  return false;
}

unsigned name_hash(const char* name) {
  std::uint32_t h = 0;
  for (const char* p = name; *p; ++p)
    h = 4u * h + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
  return h % 1000u;
}

namespace {
std::int16_t compareWalk(const char* a, const char* b, int limit) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  int n = 0;
  while (*a && *b && upper(static_cast<unsigned char>(*a)) == upper(static_cast<unsigned char>(*b))) {
    ++a;
    ++b;
    if (limit > 0 && ++n >= limit) return 0;
  }
  if (*a && *b)
    return static_cast<std::int16_t>(static_cast<signed char>(upper(static_cast<unsigned char>(*a))) -
                                     static_cast<signed char>(upper(static_cast<unsigned char>(*b))));
  if (*a) return 1;
  return *b ? -1 : 0;
}
}  // namespace

std::int16_t compare_nocase(const char* a, const char* b) { return compareWalk(a, b, 0); }

std::int16_t compare_nocase_n(const char* a, const char* b, int count) {
  return compareWalk(a, b, count < 1 ? 1 : count);
}

const char* base_name(const char* path, char* out) {
  std::size_t len = std::strlen(path);
  if (len == 0) {
    out[0] = 0;
    return out;
  }
  const char* dot = nullptr;
  const char* start = path;
  for (const char* p = path + len - 1; p > path; --p) {
    if (*p == '/' || *p == '\\') {
      start = p + 1;
      break;
    }
    if (*p == '.' && !dot) dot = p;
  }
  if (*start == 0) {
    out[0] = 0;
    return out;
  }
  const char* stop = dot ? dot : path + len;
  std::size_t n = static_cast<std::size_t>(stop - start);
  std::memcpy(out, start, n);
  out[n] = 0;
  return stop;
}

void upper_copy(const char* text, char* out) {
  while ((*out++ = static_cast<char>(upper(static_cast<unsigned char>(*text)))) != 0) ++text;
}

void copy_bytes(void* destination, const void* source, std::size_t count) {
  if (count) std::memmove(destination, source, count);
}

int control_escape(int c) {
  static constexpr std::string_view kLetters = "abfnrtv";
  static constexpr char kCodes[] = {'\a', '\b', '\f', '\n', '\r', '\t', '\v'};
  const std::size_t at = c > 0 && c < 0x80 ? kLetters.find(static_cast<char>(c)) : std::string_view::npos;
  return at == std::string_view::npos ? -1 : kCodes[at];
}

void append_crlf(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 16);
  for (char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
}

}  // namespace tc
