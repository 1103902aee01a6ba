// CString: 8-bit text in the active ANSI code page with the framework's
// semantics.  Searches, trimming, case changes and replacements walk whole
// characters (a double-byte character of code page 932 or a UTF-8
// sequence is one character), so a trail byte is never matched, trimmed or
// case-folded; indexes and lengths are in bytes.
//
// Format and the other printf-style members take Windows formats ("%ld" is
// 32-bit, "%I64d" 64-bit) and accept CString arguments for "%s" directly.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "win/base.h"

#include "com/bstr.h"
#include "win/error.h"  // FormatMessage names the same member everywhere

[[noreturn]] void AfxThrowInvalidArgException();

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  // A pointer value below 0x10000 is a string resource id (MAKEINTRESOURCE).
  CString(LPCSTR lpsz);
  CString(LPCSTR lpch, int nLength);
  CString(const unsigned char* lpsz) : CString(reinterpret_cast<LPCSTR>(lpsz)) {}
  CString(char ch, int nRepeat = 1);
  // UTF-16 text converted to the active code page.
  CString(LPCWSTR lpsz);
  CString(LPCWSTR lpsz, int nLength);
  CString(std::string_view text) : m_str(text) {}
  CString(const std::string& text) : m_str(text) {}
  CString(std::string&& text) noexcept : m_str(std::move(text)) {}
  CString(std::nullptr_t) {}

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCSTR lpsz);
  CString& operator=(const unsigned char* lpsz) { return *this = reinterpret_cast<LPCSTR>(lpsz); }
  CString& operator=(char ch);
  CString& operator=(LPCWSTR lpsz);
  CString& operator=(const std::string& text) {
    m_str = text;
    return *this;
  }

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  // Index GetLength() reads the terminating NUL; other indexes outside
  // the text throw CInvalidArgException.
  char GetAt(int nIndex) const;
  char operator[](int nIndex) const { return GetAt(nIndex); }
  void SetAt(int nIndex, char ch);

  operator LPCSTR() const { return m_str.c_str(); }
  LPCSTR GetString() const { return m_str.c_str(); }
  const std::string& str() const { return m_str; }

  CString& operator+=(const CString& s) {
    m_str += s.m_str;
    return *this;
  }
  CString& operator+=(LPCSTR lpsz);
  CString& operator+=(char ch) {
    m_str += ch;
    return *this;
  }
  CString& operator+=(std::string_view s) {
    m_str += s;
    return *this;
  }

  // -1, 0 or 1 in byte order; CompareNoCase folds ASCII letters of single-byte
  // characters.  Collate orders as Compare (no locale rules).
  int Compare(LPCSTR lpsz) const;
  int CompareNoCase(LPCSTR lpsz) const;
  int Collate(LPCSTR lpsz) const { return Compare(lpsz); }
  int CollateNoCase(LPCSTR lpsz) const { return CompareNoCase(lpsz); }

  CString Mid(int nFirst) const;
  CString Mid(int nFirst, int nCount) const;
  CString Left(int nCount) const;
  CString Right(int nCount) const;
  // The leading characters that are (are not) in the set.
  CString SpanIncluding(LPCSTR lpszCharSet) const;
  CString SpanExcluding(LPCSTR lpszCharSet) const;

  void MakeUpper();
  void MakeLower();
  // Reverses the order of characters; a multi-byte character keeps its
  // bytes in order.
  void MakeReverse();

  // Answer the number of replacements or removals.
  int Replace(char chOld, char chNew);
  int Replace(LPCSTR lpszOld, LPCSTR lpszNew);
  int Remove(char chRemove);
  // Answer the new length.  An index past the end inserts at the end.
  int Insert(int nIndex, char ch);
  int Insert(int nIndex, LPCSTR psz);
  int Delete(int nIndex, int nCount = 1);

  template <class... Args>
  void Format(LPCSTR lpszFormat, const Args&... args);
  template <class... Args>
  void Format(UINT nFormatID, const Args&... args);
  void FormatV(LPCSTR lpszFormat, va_list argList);
  // "%1" ... "%99" inserts (a "!fmt!" after the number gives a printf
  // format for that argument, "s" by default); "%%" is "%".
  template <class... Args>
  void FormatMessage(LPCSTR lpszFormat, const Args&... args);

  // Blanks are space, tab, CR, LF, VT and FF.
  void TrimLeft();
  void TrimLeft(char chTarget);
  void TrimLeft(LPCSTR lpszTargets);
  void TrimRight();
  void TrimRight(char chTarget);
  void TrimRight(LPCSTR lpszTargets);
  void Trim() {
    TrimRight();
    TrimLeft();
  }

  // -1 when not found or when nStart lies outside the text.
  int Find(char ch) const { return Find(ch, 0); }
  int Find(LPCSTR lpszSub) const { return Find(lpszSub, 0); }
  int Find(char ch, int nStart) const;
  int Find(LPCSTR lpszSub, int nStart) const;
  int ReverseFind(char ch) const;
  int FindOneOf(LPCSTR lpszCharSet) const;

  // A buffer of at least nMinBufLength bytes plus a NUL, holding the
  // current text; ReleaseBuffer(-1) takes the length up to the first NUL.
  LPSTR GetBuffer(int nMinBufLength = 0);
  void ReleaseBuffer(int nNewLength = -1);
  LPSTR GetBufferSetLength(int nNewLength);
  void FreeExtra() { m_str.shrink_to_fit(); }
  LPSTR LockBuffer() { return m_str.data(); }
  void UnlockBuffer() {}

  // The text of a string resource (see zmfc::SetStringLoader).  FALSE and
  // an empty string when there is none.
  BOOL LoadString(UINT nID);
  BOOL LoadString(HINSTANCE hInstance, UINT nID);

  // A new BSTR with the text (the caller frees it).
  BSTR AllocSysString() const;
  BSTR SetSysString(BSTR* pbstr) const;

  void AnsiToOem() {}
  void OemToAnsi() {}

 private:
  void FormatArgs(LPCSTR lpszFormat, ...);
  void FormatMessageArgs(LPCSTR lpszFormat, ...);
  std::string m_str;
};

// printf-style arguments: a CString passes its text; anything else must be
// a type that can travel through "...".
namespace zmfc {
inline LPCSTR VarArg(const CString& s) { return s.GetString(); }
template <class T>
const T& VarArg(const T& v) {
  static_assert(std::is_trivially_copyable_v<T>, "only plain values and CString can be formatted");
  return v;
}

// Where CString::LoadString finds string resources.  Answers false when the
// module has no string of that number.  Without a loader LoadString
// answers FALSE.
using StringLoader = bool (*)(HINSTANCE module, UINT id, std::string& text);
void SetStringLoader(StringLoader loader);
StringLoader GetStringLoader();
}  // namespace zmfc

template <class... Args>
void CString::Format(LPCSTR lpszFormat, const Args&... args) {
  FormatArgs(lpszFormat, zmfc::VarArg(args)...);
}
template <class... Args>
void CString::Format(UINT nFormatID, const Args&... args) {
  CString fmt;
  fmt.LoadString(nFormatID);
  FormatArgs(fmt.GetString(), zmfc::VarArg(args)...);
}
template <class... Args>
void CString::FormatMessage(LPCSTR lpszFormat, const Args&... args) {
  FormatMessageArgs(lpszFormat, zmfc::VarArg(args)...);
}

namespace zmfc {
// A copy of a with b appended: every concatenation of a CString.
template <class B>
CString Joined(CString a, const B& b) {
  a += b;
  return a;
}
}  // namespace zmfc

inline CString operator+(const CString& a, const CString& b) { return zmfc::Joined(a, b); }
inline CString operator+(const CString& a, LPCSTR b) { return zmfc::Joined(a, b); }
inline CString operator+(LPCSTR a, const CString& b) { return zmfc::Joined(CString(a), b); }
inline CString operator+(const CString& a, char b) { return zmfc::Joined(a, b); }
inline CString operator+(char a, const CString& b) { return zmfc::Joined(CString(a), b); }

inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
inline bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};

// Field iSubString of a text whose fields are separated by chSep; FALSE
// (and an empty string) when there are fewer fields.
BOOL AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int iSubString, char chSep = '\n');

// Tracing: in builds with _DEBUG, TRACE prints to stderr.
namespace zmfc {
void TraceArgs(LPCSTR lpszFormat, ...);
template <class... Args>
void Trace(LPCSTR lpszFormat, const Args&... args) {
  TraceArgs(lpszFormat, VarArg(args)...);
}
}  // namespace zmfc
#ifdef _DEBUG
#define TRACE(...) ::zmfc::Trace(__VA_ARGS__)
#else
#define TRACE(...) ((void)0)
#endif
#define TRACE0(sz) TRACE(sz)
#define TRACE1(sz, p1) TRACE(sz, p1)
#define TRACE2(sz, p1, p2) TRACE(sz, p1, p2)
#define TRACE3(sz, p1, p2, p3) TRACE(sz, p1, p2, p3)
