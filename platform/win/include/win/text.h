// 8-bit text in code pages: the active ANSI code page, conversions to and
// from UTF-16, character-boundary helpers, ASCII case folding, the lstr*
// family and Windows-style formatting.
//
// The active code page is 65001 (UTF-8) unless ZELT_ACP names 932
// (Shift-JIS) or 1252 when it is first used; tests switch it with
// zw::SetActiveCodePage.  The OEM code page is the same.
//
// Double-byte model: in 932 a lead byte (0x81-0x9F, 0xE0-0xFC) and the byte
// after it form one character.  In UTF-8 the first byte of a sequence of two
// or more bytes is the "lead" byte and its continuation bytes are "trail"
// bytes, so that code written for double-byte text steps over whole UTF-8
// characters.  1252 has no lead bytes.  Every boundary helper and every
// case-folding or case-insensitive function walks characters this way, so
// a trail byte is never taken for '\\' or an ASCII letter.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "win/base.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define MAX_LEADBYTES 12
#define MAX_DEFAULTCHAR 2
struct CPINFO {
  UINT MaxCharSize;
  BYTE DefaultChar[MAX_DEFAULTCHAR];
  BYTE LeadByte[MAX_LEADBYTES];
};
using LPCPINFO = CPINFO*;

UINT GetACP();
UINT GetOEMCP();
BOOL IsValidCodePage(UINT cp);
BOOL GetCPInfo(UINT cp, CPINFO* info);

// cbMultiByte/cchWideChar -1: the text is NUL-terminated and the NUL is
// converted too.  An output size of 0 asks for the size needed.  Invalid
// input becomes U+FFFD (UTF-8) or U+30FB (932) unless MB_ERR_INVALID_CHARS,
// which fails with ERROR_NO_UNICODE_TRANSLATION.
int MultiByteToWideChar(UINT cp, DWORD flags, LPCSTR mb, int cbMultiByte, LPWSTR wide, int cchWideChar);
// Characters the code page lacks become the default character ("?" unless
// given) and set *usedDefaultChar.  UTF-8 writes a lone surrogate as U+FFFD
// (failing with WC_ERR_INVALID_CHARS).  Unlike Windows, CP_UTF8 accepts
// defaultChar/usedDefaultChar instead of failing, so code written for
// CP_ACP keeps working when the active code page is UTF-8.
int WideCharToMultiByte(UINT cp, DWORD flags, LPCWSTR wide, int cchWideChar, LPSTR mb, int cbMultiByte,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// Character boundaries.
BOOL IsDBCSLeadByte(BYTE b);
BOOL IsDBCSLeadByteEx(UINT cp, BYTE b);
LPSTR CharNextA(LPCSTR p);  // never steps over the terminating NUL
LPSTR CharPrevA(LPCSTR start, LPCSTR current);
LPSTR CharNextExA(WORD cp, LPCSTR p, DWORD flags);
LPSTR CharPrevExA(WORD cp, LPCSTR start, LPCSTR current, DWORD flags);

// ASCII case only; double-byte characters are left as they are.  CharUpperA
// and CharLowerA take a single character in the low word when the pointer's
// value is below 0x10000, as on Windows.
LPSTR CharUpperA(LPSTR s);
LPSTR CharLowerA(LPSTR s);
DWORD CharUpperBuffA(LPSTR s, DWORD length);
DWORD CharLowerBuffA(LPSTR s, DWORD length);
BOOL IsCharAlphaA(CHAR c);
BOOL IsCharAlphaNumericA(CHAR c);
BOOL IsCharUpperA(CHAR c);
BOOL IsCharLowerA(CHAR c);

// lstrcmpA compares bytes and lstrcmpiA folds ASCII letters to lower case
// (Windows sorts by word-sort rules instead: hyphens and apostrophes are
// ignored and lower case precedes upper case; plain byte order is kept here
// so results are stable).  Both answer -1, 0 or 1; a NULL sorts first.
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);
int lstrlenA(LPCSTR s);
LPSTR lstrcpyA(LPSTR dst, LPCSTR src);
// Copies at most n-1 bytes and a NUL (nothing when n is 0), as Windows does:
// a double-byte character may be cut.  Use zw::SafeTruncate to avoid that.
LPSTR lstrcpynA(LPSTR dst, LPCSTR src, int n);
LPSTR lstrcatA(LPSTR dst, LPCSTR src);

// Windows formatting (see zw::FormatV): "l" is 32-bit, "I64"/"ll" 64-bit,
// "I" pointer-sized, "S"/"ls" UTF-16 text.  wsprintfA writes at most 1024
// bytes including the NUL and answers the length written.
int wsprintfA(LPSTR out, LPCSTR format, ...);
int wvsprintfA(LPSTR out, LPCSTR format, va_list args);

#define CharNext CharNextA
#define CharPrev CharPrevA
#define CharUpper CharUpperA
#define CharLower CharLowerA
#define CharUpperBuff CharUpperBuffA
#define CharLowerBuff CharLowerBuffA
#define IsCharAlpha IsCharAlphaA
#define IsCharAlphaNumeric IsCharAlphaNumericA
#define IsCharUpper IsCharUpperA
#define IsCharLower IsCharLowerA
#define lstrcmp lstrcmpA
#define lstrcmpi lstrcmpiA
#define lstrlen lstrlenA
#define lstrcpy lstrcpyA
#define lstrcpyn lstrcpynA
#define lstrcat lstrcatA
#define wsprintf wsprintfA
#define wvsprintf wvsprintfA

// C run-time names.  The case-insensitive ones fold ASCII letters to lower
// case (so '_' sorts before letters, as on Windows) and walk characters, so
// bytes of double-byte characters compare and convert as they are.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);
char* _strupr(char* s);
char* _strlwr(char* s);

// MSVC semantics: when the output does not fit, count bytes are written
// WITHOUT a terminating NUL and the answer is -1 (exactly count bytes: the
// answer is count, also without NUL).  The format follows zw::FormatV.
int _snprintf(char* buf, size_t count, const char* format, ...);
int _vsnprintf(char* buf, size_t count, const char* format, va_list args);
int _scprintf(const char* format, ...);
int _vscprintf(const char* format, va_list args);

// Multi-byte character functions of the C run-time; the multi-byte code
// page is the active code page.
#define _MBC_SINGLE 0
#define _MBC_LEAD 1
#define _MBC_TRAIL 2
#define _MBC_ILLEGAL (-1)
int _ismbblead(unsigned int c);
int _ismbbtrail(unsigned int c);
// -1 when the byte at current starts (lead) or continues (trail) a
// multi-byte character, walking from start; 0 otherwise.
int _ismbslead(const unsigned char* start, const unsigned char* current);
int _ismbstrail(const unsigned char* start, const unsigned char* current);
// Type of the byte at str[pos], walking from str: _MBC_SINGLE, _MBC_LEAD,
// _MBC_TRAIL, or _MBC_ILLEGAL (an invalid trail byte, a byte that starts no
// valid UTF-8 sequence, or a NUL at or before pos).
int _mbsbtype(const unsigned char* str, size_t pos);
unsigned char* _mbsinc(const unsigned char* p);
unsigned char* _mbsdec(const unsigned char* start, const unsigned char* current);  // NULL at start
size_t _mbslen(const unsigned char* s);                                            // characters
unsigned char* _mbschr(const unsigned char* s, unsigned int c);
unsigned char* _mbsrchr(const unsigned char* s, unsigned int c);
int _mbsicmp(const unsigned char* a, const unsigned char* b);
int _mbsnbicmp(const unsigned char* a, const unsigned char* b, size_t bytes);
unsigned char* _mbsupr(unsigned char* s);
unsigned char* _mbslwr(unsigned char* s);
// char overloads, for code that passes plain strings.
inline char* _mbsinc(const char* p) {
  return reinterpret_cast<char*>(_mbsinc(reinterpret_cast<const unsigned char*>(p)));
}
inline char* _mbsdec(const char* s, const char* p) {
  return reinterpret_cast<char*>(
      _mbsdec(reinterpret_cast<const unsigned char*>(s), reinterpret_cast<const unsigned char*>(p)));
}
inline int _mbsbtype(const char* s, size_t pos) { return _mbsbtype(reinterpret_cast<const unsigned char*>(s), pos); }
inline size_t _mbslen(const char* s) { return _mbslen(reinterpret_cast<const unsigned char*>(s)); }
inline char* _mbschr(const char* s, unsigned int c) {
  return reinterpret_cast<char*>(_mbschr(reinterpret_cast<const unsigned char*>(s), c));
}
inline char* _mbsrchr(const char* s, unsigned int c) {
  return reinterpret_cast<char*>(_mbsrchr(reinterpret_cast<const unsigned char*>(s), c));
}
inline int _mbsicmp(const char* a, const char* b) {
  return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b));
}
inline char* _mbsupr(char* s) { return reinterpret_cast<char*>(_mbsupr(reinterpret_cast<unsigned char*>(s))); }
inline char* _mbslwr(char* s) { return reinterpret_cast<char*>(_mbslwr(reinterpret_cast<unsigned char*>(s))); }

namespace zw {

UINT ActiveCodePage();
// Answers false (and changes nothing) for a code page other than 65001,
// 932 and 1252.  0 goes back to the configured one (ZELT_ACP is read again
// at the next use).
bool SetActiveCodePage(UINT cp);
// CP_ACP/CP_OEMCP/CP_THREAD_ACP/CP_MACCP -> the active code page.
UINT ResolveCodePage(UINT cp);

// Lenient conversions (invalid input replaced, as above); a code page that
// is not supported is taken as UTF-8.
std::u16string ToWide(std::string_view text, UINT cp = CP_ACP);
std::string FromWide(std::u16string_view text, UINT cp = CP_ACP);

// Whether two texts are equal but for the case of ASCII letters (the rule
// of _stricmp): bytes of multi-byte characters of the active code page
// compare as they are, so a trail byte is never folded.  The prefix and
// suffix forms compare the first or last bytes of text.
bool EqualNoCase(std::string_view a, std::string_view b);
namespace detail {
// Off: every character's length is asked for, for tests of the run of
// single bytes EqualNoCase compares first.
void SetEqualNoCaseAsciiRunForTest(bool on);
}  // namespace detail
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);

// Bytes of the character at p in the active code page (0 at the NUL).  A
// lead byte without its trail byte counts as one byte.
size_t CharLength(const char* p);
// The same for text that need not be NUL-terminated (0 at the end).
size_t CharLengthAt(std::string_view text, size_t pos, UINT cp = CP_ACP);
// Shortens text to at most maxBytes without cutting a character.
void SafeTruncate(std::string& text, size_t maxBytes);

// Windows (MSVC) printf formatting: flags - + 0 space #, width and
// precision (also '*'), sizes h hh l (32-bit) ll I64 (64-bit) I z (pointer
// size), types c C d i o u x X e E f g G a A p s S n(ignored) and %%.  "%p"
// prints 16 upper-case hex digits as MSVC does; a NULL string prints
// "(null)".  An unknown type prints itself.
std::string FormatV(const char* format, va_list args);
std::string Format(const char* format, ...);

}  // namespace zw
