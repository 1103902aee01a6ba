// Character boundaries, ASCII case and the string functions of 8-bit text.
#include <cstdint>
#include <cstring>

#include "text_internal.h"
#include "win/text.h"

using zw::text::CharLen;

namespace {

const unsigned char* u(const char* p) { return reinterpret_cast<const unsigned char*>(p); }
UINT acp() { return zw::ActiveCodePage(); }

// The start of the character before current, walking from start.
const unsigned char* prevChar(UINT cp, const unsigned char* start, const unsigned char* current) {
  const unsigned char* q = start;
  for (;;) {
    const unsigned char* next = q + CharLen(cp, q, SIZE_MAX);
    if (next >= current) return q;
    q = next;
  }
}

// Where the character containing offset pos starts, walking from s; false
// when a NUL comes before pos.
bool charStartOf(UINT cp, const unsigned char* s, std::size_t pos, std::size_t& startOut) {
  std::size_t i = 0;
  while (i < pos) {
    if (s[i] == 0) return false;
    std::size_t n = CharLen(cp, s + i, SIZE_MAX);
    if (i + n > pos) break;
    i += n;
  }
  startOut = i;
  return true;
}

}  // namespace

namespace zw::text {

int CompareNoCase(const char* a, const char* b, std::size_t n) {
  UINT cp = acp();
  std::size_t i = 0, raw = 0;  // raw: bytes left of a double-byte character
  while (i < n) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (raw) {
      --raw;
    } else {
      std::size_t na = CharLen(cp, u(a) + i, SIZE_MAX), nb = CharLen(cp, u(b) + i, SIZE_MAX);
      if (na == 1) ca = LowerAscii(ca);
      if (nb == 1) cb = LowerAscii(cb);
      raw = (na < nb ? na : nb) - 1;
    }
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
    if (ca == 0) return 0;
    ++i;
  }
  return 0;
}

std::size_t FoldCase(char* s, std::size_t n, bool upper, bool stopAtNul) {
  UINT cp = acp();
  std::size_t i = 0;
  while (i < n) {
    if (stopAtNul && s[i] == 0) break;
    std::size_t len = CharLen(cp, u(s) + i, n - i);
    if (len == 1) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      s[i] = static_cast<char>(upper ? UpperAscii(c) : LowerAscii(c));
    }
    i += len;
  }
  return i;
}

}  // namespace zw::text

// Boundaries.

BOOL IsDBCSLeadByteEx(UINT cp, BYTE b) { return zw::text::IsLead(zw::ResolveCodePage(cp), b) ? TRUE : FALSE; }
BOOL IsDBCSLeadByte(BYTE b) { return IsDBCSLeadByteEx(CP_ACP, b); }

LPSTR CharNextExA(WORD cp, LPCSTR p, DWORD) {
  if (!p || !*p) return const_cast<LPSTR>(p);
  return const_cast<LPSTR>(p + CharLen(zw::ResolveCodePage(cp), u(p), SIZE_MAX));
}

LPSTR CharNextA(LPCSTR p) { return CharNextExA(CP_ACP, p, 0); }

LPSTR CharPrevExA(WORD cp, LPCSTR start, LPCSTR current, DWORD) {
  if (!start || !current || current <= start) return const_cast<LPSTR>(start);
  return const_cast<LPSTR>(reinterpret_cast<const char*>(prevChar(zw::ResolveCodePage(cp), u(start), u(current))));
}

LPSTR CharPrevA(LPCSTR start, LPCSTR current) { return CharPrevExA(CP_ACP, start, current, 0); }

int _ismbblead(unsigned int c) { return c <= 0xFF && zw::text::IsLead(acp(), static_cast<unsigned char>(c)); }
int _ismbbtrail(unsigned int c) { return c <= 0xFF && zw::text::IsTrail(acp(), static_cast<unsigned char>(c)); }

int _ismbslead(const unsigned char* start, const unsigned char* current) {
  if (!start || !current || current < start) return 0;
  std::size_t at;
  std::size_t pos = static_cast<std::size_t>(current - start);
  if (!charStartOf(acp(), start, pos, at) || at != pos || *current == 0) return 0;
  return CharLen(acp(), current, SIZE_MAX) > 1 ? -1 : 0;
}

int _ismbstrail(const unsigned char* start, const unsigned char* current) {
  if (!start || !current || current < start) return 0;
  std::size_t at;
  std::size_t pos = static_cast<std::size_t>(current - start);
  if (!charStartOf(acp(), start, pos, at)) return 0;
  return at != pos ? -1 : 0;
}

int _mbsbtype(const unsigned char* str, size_t pos) {
  if (!str) return _MBC_ILLEGAL;
  UINT cp = acp();
  std::size_t at;
  if (!charStartOf(cp, str, pos, at)) return _MBC_ILLEGAL;
  unsigned char b = str[pos];
  if (b == 0) return _MBC_ILLEGAL;  // the terminator is no character
  if (at != pos) return zw::text::IsTrail(cp, b) ? _MBC_TRAIL : _MBC_ILLEGAL;
  if (cp == CP_UTF8 && b >= 0x80)  // a whole sequence, or a stray or invalid byte
    return CharLen(cp, str + pos, SIZE_MAX) > 1 ? _MBC_LEAD : _MBC_ILLEGAL;
  return zw::text::IsLead(cp, b) ? _MBC_LEAD : _MBC_SINGLE;
}

unsigned char* _mbsinc(const unsigned char* p) {
  if (!p) return nullptr;
  return const_cast<unsigned char*>(p + (*p ? CharLen(acp(), p, SIZE_MAX) : 1));
}

unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current) {
  if (!start || !current || current <= start) return nullptr;
  return const_cast<unsigned char*>(prevChar(acp(), start, current));
}

size_t _mbslen(const unsigned char* s) {
  if (!s) return 0;
  UINT cp = acp();
  size_t count = 0;
  while (*s) {
    s += CharLen(cp, s, SIZE_MAX);
    ++count;
  }
  return count;
}

namespace {
// The character code at p (lead << 8 | trail for two bytes, the byte for
// one); longer UTF-8 sequences never equal a code below 0x10000.
unsigned int charCode(const unsigned char* p, std::size_t len) {
  if (len == 1) return p[0];
  if (len == 2) return (static_cast<unsigned>(p[0]) << 8) | p[1];
  return 0xFFFFFFFFu;
}
}  // namespace

unsigned char* _mbschr(const unsigned char* s, unsigned int c) {
  if (!s) return nullptr;
  UINT cp = acp();
  for (;;) {
    std::size_t len = *s ? CharLen(cp, s, SIZE_MAX) : 1;
    if (charCode(s, len) == c) return const_cast<unsigned char*>(s);
    if (!*s) return nullptr;
    s += len;
  }
}

unsigned char* _mbsrchr(const unsigned char* s, unsigned int c) {
  if (!s) return nullptr;
  UINT cp = acp();
  const unsigned char* found = nullptr;
  for (;;) {
    std::size_t len = *s ? CharLen(cp, s, SIZE_MAX) : 1;
    if (charCode(s, len) == c) found = s;
    if (!*s) return const_cast<unsigned char*>(found);
    s += len;
  }
}

int _mbsicmp(const unsigned char* a, const unsigned char* b) {
  return zw::text::CompareNoCase(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), SIZE_MAX);
}

int _mbsnbicmp(const unsigned char* a, const unsigned char* b, size_t bytes) {
  return zw::text::CompareNoCase(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), bytes);
}

unsigned char* _mbsupr(unsigned char* s) {
  if (s) zw::text::FoldCase(reinterpret_cast<char*>(s), SIZE_MAX, true, true);
  return s;
}

unsigned char* _mbslwr(unsigned char* s) {
  if (s) zw::text::FoldCase(reinterpret_cast<char*>(s), SIZE_MAX, false, true);
  return s;
}

// Case.

namespace {
LPSTR changeCase(LPSTR s, bool upper) {
  auto v = reinterpret_cast<std::uintptr_t>(s);
  if (v < 0x10000) {  // a single character in the low word
    unsigned char c = static_cast<unsigned char>(v & 0xFF);
    c = upper ? zw::text::UpperAscii(c) : zw::text::LowerAscii(c);
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(c));
  }
  zw::text::FoldCase(s, SIZE_MAX, upper, true);
  return s;
}
}  // namespace

LPSTR CharUpperA(LPSTR s) { return changeCase(s, true); }
LPSTR CharLowerA(LPSTR s) { return changeCase(s, false); }

DWORD CharUpperBuffA(LPSTR s, DWORD length) {
  if (!s) return 0;
  zw::text::FoldCase(s, length, true, false);
  return length;
}

DWORD CharLowerBuffA(LPSTR s, DWORD length) {
  if (!s) return 0;
  zw::text::FoldCase(s, length, false, false);
  return length;
}

BOOL IsCharAlphaA(CHAR c) { return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) ? TRUE : FALSE; }
BOOL IsCharAlphaNumericA(CHAR c) { return (IsCharAlphaA(c) || (c >= '0' && c <= '9')) ? TRUE : FALSE; }
BOOL IsCharUpperA(CHAR c) { return (c >= 'A' && c <= 'Z') ? TRUE : FALSE; }
BOOL IsCharLowerA(CHAR c) { return (c >= 'a' && c <= 'z') ? TRUE : FALSE; }

char* _strupr(char* s) {
  if (s) zw::text::FoldCase(s, SIZE_MAX, true, true);
  return s;
}

char* _strlwr(char* s) {
  if (s) zw::text::FoldCase(s, SIZE_MAX, false, true);
  return s;
}

// Compares and copies.

int _stricmp(const char* a, const char* b) { return zw::text::CompareNoCase(a, b, SIZE_MAX); }

namespace zw {

namespace {
bool g_asciiRun = true;
}  // namespace

namespace detail {
void SetEqualNoCaseAsciiRunForTest(bool on) { g_asciiRun = on; }
}  // namespace detail

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  // A byte below 0x80 is a character of its own in every code page: the
  // run of them at the start is compared without asking for lengths.
  if (g_asciiRun) {
    for (; i < a.size() && u(a.data())[i] < 0x80; ++i)
      if (text::LowerAscii(u(a.data())[i]) != text::LowerAscii(u(b.data())[i])) return false;
    if (i == a.size()) return true;
  }
  const UINT cp = acp();
  for (; i < a.size();) {
    const std::size_t n = CharLen(cp, u(a.data()) + i, a.size() - i);
    if (n == 1) {
      if (text::LowerAscii(u(a.data())[i]) != text::LowerAscii(u(b.data())[i])) return false;
    } else if (std::memcmp(a.data() + i, b.data() + i, n) != 0) {
      return false;
    }
    i += n;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace zw
int _strnicmp(const char* a, const char* b, size_t count) { return zw::text::CompareNoCase(a, b, count); }

namespace {
int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
}  // namespace

int lstrcmpA(LPCSTR a, LPCSTR b) {
  if (!a || !b) return a == b ? 0 : a ? 1 : -1;
  return sign(std::strcmp(a, b));
}

int lstrcmpiA(LPCSTR a, LPCSTR b) {
  if (!a || !b) return a == b ? 0 : a ? 1 : -1;
  return sign(zw::text::CompareNoCase(a, b, SIZE_MAX));
}

int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

LPSTR lstrcpyA(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  std::memmove(dst, src, std::strlen(src) + 1);
  return dst;
}

LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int n) {
  if (!dst || !src) return nullptr;
  if (n == 0) return dst;
  std::size_t cap = n < 0 ? SIZE_MAX : static_cast<std::size_t>(n);
  std::size_t i = 0;
  for (; i + 1 < cap && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPSTR lstrcatA(LPSTR dst, LPCSTR src) {
  if (!dst || !src) return nullptr;
  std::memmove(dst + std::strlen(dst), src, std::strlen(src) + 1);
  return dst;
}
