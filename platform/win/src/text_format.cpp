// Formatting with the Windows C run-time's rules: "l" is 32 bits (LONG),
// "I64"/"ll" 64 bits, "I" pointer-sized.  Each conversion is parsed here and
// printed by the C library with an argument of the matching width.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "win/text.h"

namespace {

enum class Size { None, HH, H, L32, L64, Ptr, LongDouble, Wide };

void appendPrintf(std::string& out, const char* spec, ...) {
  va_list ap;
  va_start(ap, spec);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, spec, ap2);
  va_end(ap2);
  if (n > 0) {
    std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, spec, ap);
    out.resize(at + static_cast<std::size_t>(n));
  }
  va_end(ap);
}

std::u16string wideArg(const char16_t* w, int precision) {
  std::u16string s;
  if (!w) return s;
  for (std::size_t i = 0; w[i] && (precision < 0 || i < static_cast<std::size_t>(precision)); ++i) s += w[i];
  return s;
}

// Pads text to width (left-justified with '-').
void appendPadded(std::string& out, std::string_view text, const std::string& flags, int width) {
  std::size_t pad = width > 0 && static_cast<std::size_t>(width) > text.size() ? width - text.size() : 0;
  bool left = flags.find('-') != std::string::npos;
  if (!left) out.append(pad, flags.find('0') != std::string::npos ? '0' : ' ');
  out.append(text);
  if (left) out.append(pad, ' ');
}

}  // namespace

namespace zw {

std::string FormatV(const char* format, va_list args) {
  std::string out;
  if (!format) return out;
  va_list ap;
  va_copy(ap, args);
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      const char* q = std::strchr(p, '%');
      if (!q) q = p + std::strlen(p);
      out.append(p, q);
      p = q;
      continue;
    }
    ++p;
    if (*p == '%') {
      out += '%';
      ++p;
      continue;
    }
    std::string flags;
    while (*p && std::strchr("-+ #0", *p)) flags += *p++;
    int width = -1, precision = -1;
    if (*p == '*') {
      width = va_arg(ap, int);
      if (width < 0) {
        flags += '-';
        width = -width;
      }
      ++p;
    } else {
      while (*p >= '0' && *p <= '9') width = (width < 0 ? 0 : width * 10) + (*p++ - '0');
    }
    if (*p == '.') {
      ++p;
      precision = 0;
      if (*p == '*') {
        precision = va_arg(ap, int);
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
      }
    }
    Size size = Size::None;
    if (p[0] == 'h' && p[1] == 'h') {
      size = Size::HH;
      p += 2;
    } else if (*p == 'h') {
      size = Size::H;
      ++p;
    } else if (p[0] == 'l' && p[1] == 'l') {
      size = Size::L64;
      p += 2;
    } else if (*p == 'l' || *p == 'w') {
      size = Size::L32;
      ++p;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      size = Size::L64;
      p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      size = Size::L32;
      p += 3;
    } else if (*p == 'I' || *p == 'z' || *p == 't' || *p == 'j') {
      size = *p == 'j' ? Size::L64 : Size::Ptr;
      ++p;
    } else if (*p == 'L') {
      size = Size::LongDouble;
      ++p;
    }
    char type = *p;
    if (!type) break;
    ++p;

    std::string spec = "%" + flags;
    if (width >= 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);

    switch (type) {
      case 'd':
      case 'i': {
        long long v;
        if (size == Size::L64)
          v = va_arg(ap, long long);
        else if (size == Size::Ptr)
          v = static_cast<long long>(va_arg(ap, std::intptr_t));
        else {
          int x = va_arg(ap, int);
          v = size == Size::H ? static_cast<short>(x) : size == Size::HH ? static_cast<signed char>(x) : x;
        }
        appendPrintf(out, (spec + "lld").c_str(), v);
        break;
      }
      case 'o':
      case 'u':
      case 'x':
      case 'X': {
        unsigned long long v;
        if (size == Size::L64)
          v = va_arg(ap, unsigned long long);
        else if (size == Size::Ptr)
          v = static_cast<unsigned long long>(va_arg(ap, std::uintptr_t));
        else {
          unsigned x = va_arg(ap, unsigned);
          v = size == Size::H ? static_cast<unsigned short>(x) : size == Size::HH ? static_cast<unsigned char>(x) : x;
        }
        appendPrintf(out, (spec + "ll" + type).c_str(), v);
        break;
      }
      case 'c':
      case 'C': {
        int c = va_arg(ap, int);
        std::string text;
        if (type == 'C' ? size != Size::H : size == Size::L32) {
          char16_t w = static_cast<char16_t>(c);
          text = FromWide(std::u16string_view(&w, 1));
        } else {
          text.assign(1, static_cast<char>(c));
        }
        appendPadded(out, text, flags, width);
        break;
      }
      case 's':
      case 'S': {
        bool wide = type == 'S' ? size != Size::H : size == Size::L32;
        std::string text;
        if (wide) {
          const char16_t* w = va_arg(ap, const char16_t*);
          text = w ? FromWide(wideArg(w, precision)) : "(null)";
        } else {
          const char* s = va_arg(ap, const char*);
          if (!s) s = "(null)";
          text = precision >= 0 ? std::string(s, strnlen(s, static_cast<std::size_t>(precision))) : s;
        }
        std::string f = flags;
        if (auto z = f.find('0'); z != std::string::npos) f.erase(z, 1);
        appendPadded(out, text, f, width);
        break;
      }
      case 'p': {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llX",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(va_arg(ap, void*))));
        appendPadded(out, buf, flags, width);
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        double v = va_arg(ap, double);
        appendPrintf(out, (spec + type).c_str(), v);
        break;
      }
      case 'n':
        (void)va_arg(ap, void*);  // never written, as the Windows run-time refuses %n
        break;
      default:
        out += type;
        break;
    }
  }
  va_end(ap);
  return out;
}

std::string Format(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string s = FormatV(format, ap);
  va_end(ap);
  return s;
}

}  // namespace zw

int wvsprintfA(LPSTR out, LPCSTR format, va_list args) {
  if (!out || !format) return 0;
  std::string s = zw::FormatV(format, args);
  if (s.size() > 1023) s.resize(1023);
  std::memcpy(out, s.c_str(), s.size() + 1);
  return static_cast<int>(s.size());
}

int wsprintfA(LPSTR out, LPCSTR format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = wvsprintfA(out, format, ap);
  va_end(ap);
  return n;
}

int _vsnprintf(char* buf, size_t count, const char* format, va_list args) {
  if (!format || (!buf && count)) return -1;
  std::string s = zw::FormatV(format, args);
  if (s.size() < count) {
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return static_cast<int>(s.size());
  }
  if (!buf) return static_cast<int>(s.size());  // buf NULL, count 0: the length needed
  std::memcpy(buf, s.data(), count);
  return s.size() == count ? static_cast<int>(count) : -1;
}

int _snprintf(char* buf, size_t count, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = _vsnprintf(buf, count, format, ap);
  va_end(ap);
  return n;
}

int _vscprintf(const char* format, va_list args) {
  if (!format) return -1;
  return static_cast<int>(zw::FormatV(format, args).size());
}

int _scprintf(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = _vscprintf(format, ap);
  va_end(ap);
  return n;
}
