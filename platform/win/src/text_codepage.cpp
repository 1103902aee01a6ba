// Code pages and conversions between 8-bit text and UTF-16.
#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "text_internal.h"
#include "win/error.h"
#include "win/text.h"

namespace zw::text {

int Utf8Sequence(const unsigned char* p, std::size_t avail, char32_t* cp) {
  if (avail == 0) return -1;
  unsigned char b = p[0];
  if (b < 0x80) {
    *cp = b;
    return 1;
  }
  int len;
  char32_t v;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    v = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    v = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    v = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return -1;
  }
  for (int i = 1; i < len; ++i) {
    if (static_cast<std::size_t>(i) >= avail) return -i;
    unsigned char c = p[i];
    if (i == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) return -i;
    v = (v << 6) | (c & 0x3F);
  }
  *cp = v;
  return len;
}

bool IsLead(UINT cp, unsigned char b) {
  if (cp == 932) return Is932Lead(b);
  if (cp == CP_UTF8) return b >= 0xC2 && b <= 0xF4;
  return false;
}

bool IsTrail(UINT cp, unsigned char b) {
  if (cp == 932) return Is932Trail(b);
  if (cp == CP_UTF8) return b >= 0x80 && b <= 0xBF;
  return false;
}

std::size_t CharLen(UINT cp, const unsigned char* p, std::size_t avail) {
  if (avail == 0) return 0;
  if (cp == 932) return (Is932Lead(p[0]) && avail >= 2 && p[1] != 0) ? 2 : 1;
  if (cp == CP_UTF8 && p[0] >= 0x80) {
    char32_t c;
    int n = Utf8Sequence(p, avail, &c);
    return n > 0 ? static_cast<std::size_t>(n) : 1;
  }
  return 1;
}

}  // namespace zw::text

namespace {

using zw::text::Utf8Sequence;

std::atomic<UINT> g_acp{0};

// Windows-1252: 0x80-0x9F; the five unassigned bytes map to the C1
// controls of the same value, as Windows maps them.
const char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Shift-JIS (932) tables, built once from the C library's converter:
// bytes -> UTF-16 for every single byte and lead/trail pair, and UTF-16 ->
// bytes with the converter's choice where several byte codes give the same
// character.  0 marks "none" (U+0000 <-> 0x00 is handled apart).
struct Table932 {
  std::vector<char16_t> toWide;     // index (lead << 8) | trail, or the byte
  std::vector<std::uint16_t> toMb;  // index UTF-16 unit
  bool ok = false;
};

const Table932& table932() {
  static Table932* t = [] {
    auto* tab = new Table932();
    iconv_t in = iconv_open("UTF-16LE", "CP932");
    iconv_t out = iconv_open("CP932", "UTF-16LE");
    if (in == (iconv_t)-1 || out == (iconv_t)-1) {
      if (in != (iconv_t)-1) iconv_close(in);
      if (out != (iconv_t)-1) iconv_close(out);
      return tab;
    }
    tab->toWide.assign(0x10000, 0);
    tab->toMb.assign(0x10000, 0);
    auto convert = [](iconv_t cd, const unsigned char* src, std::size_t n, unsigned char* dst,
                      std::size_t cap) -> std::size_t {
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      char* ip = reinterpret_cast<char*>(const_cast<unsigned char*>(src));
      char* op = reinterpret_cast<char*>(dst);
      std::size_t il = n, ol = cap;
      if (iconv(cd, &ip, &il, &op, &ol) == (std::size_t)-1 || il != 0) return 0;
      return cap - ol;
    };
    for (unsigned b = 1; b < 0x80; ++b) tab->toWide[b] = static_cast<char16_t>(b);
    for (unsigned b = 0xA1; b <= 0xDF; ++b) tab->toWide[b] = static_cast<char16_t>(0xFF61 + (b - 0xA1));
    // Single bytes outside JIS that Windows still maps.
    tab->toWide[0x80] = 0x0080;
    tab->toWide[0xA0] = 0xF8F0;
    tab->toWide[0xFD] = 0xF8F1;
    tab->toWide[0xFE] = 0xF8F2;
    tab->toWide[0xFF] = 0xF8F3;
    for (unsigned b = 1; b < 0x100; ++b)
      if (char16_t w = tab->toWide[b]) tab->toMb[w] = static_cast<std::uint16_t>(b);
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!zw::text::Is932Lead(static_cast<unsigned char>(lead))) continue;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        if (!zw::text::Is932Trail(static_cast<unsigned char>(trail))) continue;
        unsigned char mb[2] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)};
        unsigned char w[8];
        if (convert(in, mb, 2, w, sizeof w) != 2) continue;
        char16_t u = static_cast<char16_t>(w[0] | (w[1] << 8));
        if (u == 0) continue;
        tab->toWide[(lead << 8) | trail] = u;
      }
    }
    for (unsigned idx = 0x8100; idx < 0x10000; ++idx) {
      char16_t u = tab->toWide[idx];
      if (!u || tab->toMb[u]) continue;
      unsigned char w[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
      unsigned char mb[4];
      std::size_t n = convert(out, w, 2, mb, sizeof mb);
      tab->toMb[u] = n == 2 ? static_cast<std::uint16_t>((mb[0] << 8) | mb[1]) : static_cast<std::uint16_t>(idx);
    }
    iconv_close(in);
    iconv_close(out);
    tab->ok = true;
    return tab;
  }();
  return *t;
}

bool supported(UINT cp) {
  if (cp == CP_UTF8 || cp == 1252) return true;
  if (cp == 932) return table932().ok;
  return false;
}

bool isSurrogateHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isSurrogateLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes n bytes; false on invalid input when strict.
bool decode(UINT cp, const unsigned char* p, std::size_t n, bool strict, std::u16string& out) {
  std::size_t i = 0;
  while (i < n) {
    unsigned char b = p[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    if (cp == CP_UTF8) {
      char32_t c;
      int len = Utf8Sequence(p + i, n - i, &c);
      if (len < 0) {
        if (strict) return false;
        out.push_back(0xFFFD);
        i += static_cast<std::size_t>(-len);
        continue;
      }
      if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
      } else {
        out.push_back(static_cast<char16_t>(c));
      }
      i += static_cast<std::size_t>(len);
    } else if (cp == 1252) {
      out.push_back(b < 0xA0 ? k1252High[b - 0x80] : static_cast<char16_t>(b));
      ++i;
    } else {  // 932
      const Table932& t = table932();
      if (zw::text::Is932Lead(b)) {
        char16_t u = 0;
        if (i + 1 < n && zw::text::Is932Trail(p[i + 1])) u = t.toWide[(b << 8) | p[i + 1]];
        if (u) {
          out.push_back(u);
          i += 2;
          continue;
        }
        if (strict) return false;
        out.push_back(0x30FB);  // the code page's default character
        i += (i + 1 < n && zw::text::Is932Trail(p[i + 1])) ? 2 : 1;
        continue;
      }
      out.push_back(t.toWide[b]);
      ++i;
    }
  }
  return true;
}

// Encodes n UTF-16 units; false on a lone surrogate when strict.
bool encode(UINT cp, const char16_t* w, std::size_t n, bool strict, const std::string& defChar, std::string& out,
            bool& usedDefault) {
  for (std::size_t i = 0; i < n; ++i) {
    char16_t u = w[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    char32_t c = u;
    bool pair = false;
    if (isSurrogateHigh(u) && i + 1 < n && isSurrogateLow(w[i + 1])) {
      c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (w[i + 1] - 0xDC00);
      pair = true;
    }
    if (cp == CP_UTF8) {
      if (!pair && (isSurrogateHigh(u) || isSurrogateLow(u))) {
        if (strict) return false;
        c = 0xFFFD;
        usedDefault = true;
      }
      if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      }
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      unsigned code = 0;
      if (!pair) {
        if (cp == 1252) {
          if (u >= 0xA0 && u <= 0xFF) {
            code = u;
          } else {
            for (unsigned k = 0; k < 32; ++k)
              if (k1252High[k] == u) code = 0x80 + k;
          }
        } else {
          code = table932().toMb[u];
        }
      }
      if (!code) {
        out += defChar;
        usedDefault = true;
      } else if (code > 0xFF) {
        out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
      } else {
        out.push_back(static_cast<char>(code));
      }
    }
    if (pair) ++i;
  }
  return true;
}

}  // namespace

namespace zw {

UINT ActiveCodePage() {
  UINT cp = g_acp.load(std::memory_order_acquire);
  if (cp) return cp;
  UINT want = CP_UTF8;
  if (const char* env = std::getenv("ZELT_ACP")) {
    char* end = nullptr;
    unsigned long v = std::strtoul(env, &end, 10);
    if (end != env && *end == 0 && supported(static_cast<UINT>(v))) want = static_cast<UINT>(v);
  }
  UINT expected = 0;
  g_acp.compare_exchange_strong(expected, want, std::memory_order_acq_rel);
  return g_acp.load(std::memory_order_acquire);
}

bool SetActiveCodePage(UINT cp) {
  if (cp != 0 && !supported(cp)) return false;
  g_acp.store(cp, std::memory_order_release);
  return true;
}

UINT ResolveCodePage(UINT cp) {
  if (cp == CP_ACP || cp == CP_OEMCP || cp == CP_MACCP || cp == CP_THREAD_ACP) return ActiveCodePage();
  return cp;
}

std::u16string ToWide(std::string_view text, UINT cp) {
  std::u16string out;
  cp = ResolveCodePage(cp);
  if (!supported(cp)) cp = CP_UTF8;
  decode(cp, reinterpret_cast<const unsigned char*>(text.data()), text.size(), false, out);
  return out;
}

std::string FromWide(std::u16string_view text, UINT cp) {
  std::string out;
  bool used = false;
  cp = ResolveCodePage(cp);
  if (!supported(cp)) cp = CP_UTF8;
  encode(cp, text.data(), text.size(), false, "?", out, used);
  return out;
}

size_t CharLength(const char* p) {
  if (!p || !*p) return 0;
  return text::CharLen(ActiveCodePage(), reinterpret_cast<const unsigned char*>(p), SIZE_MAX);
}

size_t CharLengthAt(std::string_view text, size_t pos, UINT cp) {
  if (pos >= text.size()) return 0;
  return text::CharLen(ResolveCodePage(cp), reinterpret_cast<const unsigned char*>(text.data()) + pos,
                       text.size() - pos);
}

void SafeTruncate(std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return;
  UINT cp = ActiveCodePage();
  size_t i = 0;
  while (i < text.size()) {
    size_t n = CharLengthAt(text, i, cp);
    if (i + n > maxBytes) break;
    i += n;
  }
  text.resize(i);
}

}  // namespace zw

UINT GetACP() { return zw::ActiveCodePage(); }
UINT GetOEMCP() { return zw::ActiveCodePage(); }
BOOL IsValidCodePage(UINT cp) { return cp != CP_ACP && supported(cp) ? TRUE : FALSE; }

BOOL GetCPInfo(UINT cp, CPINFO* info) {
  cp = zw::ResolveCodePage(cp);
  if (!info || !supported(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(info, 0, sizeof *info);
  info->DefaultChar[0] = '?';
  info->MaxCharSize = cp == CP_UTF8 ? 4 : cp == 932 ? 2 : 1;
  if (cp == 932) {
    const BYTE ranges[] = {0x81, 0x9F, 0xE0, 0xFC};
    std::memcpy(info->LeadByte, ranges, sizeof ranges);
  }
  return TRUE;
}

namespace {

// The arguments of a conversion of code page cp: a source of inLength units
// (-1: up to and with its terminator) into a separate target of outLength
// units (0: only the length is asked).  ERROR_INVALID_PARAMETER when not.
bool ConversionArgsOk(UINT cp, const void* in, int inLength, const void* out, int outLength) {
  if (in && inLength != 0 && inLength >= -1 && outLength >= 0 && (outLength == 0 || out) && (!out || out != in) &&
      supported(cp))
    return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// A conversion's result handed to the caller's buffer of `room` units (0:
// only its length is asked): its length, or 0 with ERROR_INSUFFICIENT_BUFFER
// when it does not fit (the buffer then holds what fits).
template <class Text>
int Deliver(const Text& out, void* buffer, int room) {
  if (room == 0) return static_cast<int>(out.size());
  const std::size_t fits = std::min(out.size(), static_cast<std::size_t>(room));
  std::memcpy(buffer, out.data(), fits * sizeof(typename Text::value_type));
  if (fits < out.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return static_cast<int>(out.size());
}

}  // namespace

int MultiByteToWideChar(UINT cp, DWORD flags, LPCSTR mb, int cbMultiByte, LPWSTR wide, int cchWideChar) {
  cp = zw::ResolveCodePage(cp);
  if (!ConversionArgsOk(cp, mb, cbMultiByte, wide, cchWideChar)) return 0;
  std::size_t n = cbMultiByte == -1 ? std::strlen(mb) + 1 : static_cast<std::size_t>(cbMultiByte);
  std::u16string out;
  if (!decode(cp, reinterpret_cast<const unsigned char*>(mb), n, (flags & MB_ERR_INVALID_CHARS) != 0, out)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return Deliver(out, wide, cchWideChar);
}

int WideCharToMultiByte(UINT cp, DWORD flags, LPCWSTR wide, int cchWideChar, LPSTR mb, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  cp = zw::ResolveCodePage(cp);
  if (!ConversionArgsOk(cp, wide, cchWideChar, mb, cbMultiByte)) return 0;
  std::size_t n = 0;
  if (cchWideChar == -1) {
    while (wide[n]) ++n;
    ++n;
  } else {
    n = static_cast<std::size_t>(cchWideChar);
  }
  std::string def = "?";
  if (defaultChar && *defaultChar && cp != CP_UTF8)
    def.assign(defaultChar, zw::text::CharLen(cp, reinterpret_cast<const unsigned char*>(defaultChar), SIZE_MAX));
  std::string out;
  bool used = false;
  if (!encode(cp, wide, n, (flags & WC_ERR_INVALID_CHARS) != 0, def, out, used)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
  return Deliver(out, mb, cbMultiByte);
}
