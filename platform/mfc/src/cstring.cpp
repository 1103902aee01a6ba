#include "mfc/cstring.h"
#include "mfc/extmodule.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mfc/exception.h"
#include "mfc/globals.h"
#include "oleaut/bstr.h"
#include "win/text.h"

namespace {

std::atomic<zmfc::StringLoader> g_loader{nullptr};

// Bytes of the character at pos (at least 1, so walks always advance).
size_t CharAt(const std::string& s, size_t pos) {
  size_t n = zw::CharLengthAt(s, pos);
  return n ? n : 1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Whether the character ch (one or more bytes) is one of the characters
// of set.
bool InSet(std::string_view ch, LPCSTR set) {
  if (!set) return false;
  std::string s(set);
  for (size_t i = 0; i < s.size();) {
    size_t n = CharAt(s, i);
    if (std::string_view(s).substr(i, n) == ch) return true;
    i += n;
  }
  return false;
}

// What the trims take away: white space, one character, or any of a set.
auto Blanks() {
  return [](std::string_view c) { return c.size() == 1 && IsBlank(c[0]); };
}
auto Char(char target) {
  return [target](std::string_view c) { return c.size() == 1 && c[0] == target; };
}
auto AnyOf(LPCSTR targets) {
  return [targets](std::string_view c) { return InSet(c, targets); };
}

template <class Pred>
void TrimLeftIf(std::string& s, Pred pred) {
  size_t i = 0;
  while (i < s.size()) {
    size_t n = CharAt(s, i);
    if (!pred(std::string_view(s).substr(i, n))) break;
    i += n;
  }
  s.erase(0, i);
}

template <class Pred>
void TrimRightIf(std::string& s, Pred pred) {
  size_t keep = 0;
  for (size_t i = 0; i < s.size();) {
    size_t n = CharAt(s, i);
    if (!pred(std::string_view(s).substr(i, n))) keep = i + n;
    i += n;
  }
  s.resize(keep);
}

}  // namespace

namespace zmfc {
void SetStringLoader(StringLoader loader) { g_loader.store(loader); }
StringLoader GetStringLoader() { return g_loader.load(); }

void TraceArgs(LPCSTR lpszFormat, ...) {
  if (!lpszFormat) return;
  va_list ap;
  va_start(ap, lpszFormat);
  std::string text = zw::FormatV(lpszFormat, ap);
  va_end(ap);
  std::fputs(text.c_str(), stderr);
}
}  // namespace zmfc

CString::CString(LPCSTR lpsz) {
  if (lpsz && reinterpret_cast<std::uintptr_t>(lpsz) < 0x10000) {
    LoadString(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpsz)));
  } else if (lpsz) {
    m_str = lpsz;
  }
}

CString::CString(LPCSTR lpch, int nLength) {
  if (lpch && nLength > 0) m_str.assign(lpch, static_cast<size_t>(nLength));
}

CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

CString::CString(LPCWSTR lpsz) {
  if (lpsz) m_str = zw::FromWide(std::u16string_view(lpsz));
}

CString::CString(LPCWSTR lpsz, int nLength) {
  if (lpsz && nLength > 0) m_str = zw::FromWide(std::u16string_view(lpsz, static_cast<size_t>(nLength)));
}

CString& CString::operator=(LPCSTR lpsz) {
  if (!lpsz) {
    m_str.clear();
  } else if (reinterpret_cast<std::uintptr_t>(lpsz) < 0x10000) {
    LoadString(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(lpsz)));
  } else {
    m_str.assign(lpsz);  // may point into m_str itself
  }
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

CString& CString::operator=(LPCWSTR lpsz) {
  m_str = lpsz ? zw::FromWide(std::u16string_view(lpsz)) : std::string();
  return *this;
}

CString& CString::operator+=(LPCSTR lpsz) {
  if (lpsz) m_str.append(std::string(lpsz));  // a copy: lpsz may point into m_str
  return *this;
}

char CString::GetAt(int nIndex) const {
  if (nIndex < 0 || nIndex > GetLength()) AfxThrowInvalidArgException();
  return m_str.c_str()[nIndex];
}

void CString::SetAt(int nIndex, char ch) {
  if (nIndex < 0 || nIndex >= GetLength()) AfxThrowInvalidArgException();
  m_str[static_cast<size_t>(nIndex)] = ch;
}

namespace {
int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }
}  // namespace

int CString::Compare(LPCSTR lpsz) const { return Sign(std::strcmp(m_str.c_str(), lpsz ? lpsz : "")); }

int CString::CompareNoCase(LPCSTR lpsz) const { return Sign(_mbsicmp(m_str.c_str(), lpsz ? lpsz : "")); }

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - (nFirst < 0 ? 0 : nFirst)); }

CString CString::Mid(int nFirst, int nCount) const {
  if (nFirst < 0) nFirst = 0;
  if (nCount < 0) nCount = 0;
  int len = GetLength();
  if (nFirst >= len) return CString();
  if (nCount > len - nFirst) nCount = len - nFirst;
  return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const {
  if (nCount < 0) nCount = 0;
  if (nCount >= GetLength()) return *this;
  return CString(m_str.substr(0, static_cast<size_t>(nCount)));
}

CString CString::Right(int nCount) const {
  if (nCount < 0) nCount = 0;
  if (nCount >= GetLength()) return *this;
  return CString(m_str.substr(m_str.size() - static_cast<size_t>(nCount)));
}

CString CString::SpanIncluding(LPCSTR lpszCharSet) const {
  size_t i = 0;
  while (i < m_str.size()) {
    size_t n = CharAt(m_str, i);
    if (!InSet(std::string_view(m_str).substr(i, n), lpszCharSet)) break;
    i += n;
  }
  return CString(m_str.substr(0, i));
}

CString CString::SpanExcluding(LPCSTR lpszCharSet) const {
  size_t i = 0;
  while (i < m_str.size()) {
    size_t n = CharAt(m_str, i);
    if (InSet(std::string_view(m_str).substr(i, n), lpszCharSet)) break;
    i += n;
  }
  return CString(m_str.substr(0, i));
}

void CString::MakeUpper() { CharUpperBuffA(m_str.data(), static_cast<DWORD>(m_str.size())); }
void CString::MakeLower() { CharLowerBuffA(m_str.data(), static_cast<DWORD>(m_str.size())); }

void CString::MakeReverse() {
  std::string out(m_str.size(), '\0');
  size_t end = m_str.size();
  for (size_t i = 0; i < m_str.size();) {
    size_t n = CharAt(m_str, i);
    if (n > m_str.size() - i) n = m_str.size() - i;
    end -= n;
    out.replace(end, n, m_str, i, n);
    i += n;
  }
  m_str.swap(out);
}

int CString::Replace(char chOld, char chNew) {
  int count = 0;
  for (size_t i = 0; i < m_str.size();) {
    size_t n = CharAt(m_str, i);
    if (n == 1 && m_str[i] == chOld) {
      m_str[i] = chNew;
      ++count;
    }
    i += n;
  }
  return count;
}

int CString::Replace(LPCSTR lpszOld, LPCSTR lpszNew) {
  if (!lpszOld || !*lpszOld) return 0;
  const std::string from(lpszOld);
  const std::string to(lpszNew ? lpszNew : "");
  std::string out;
  int count = 0;
  for (size_t i = 0; i < m_str.size();) {
    if (m_str.compare(i, from.size(), from) == 0) {
      out += to;
      i += from.size();
      ++count;
    } else {
      size_t n = CharAt(m_str, i);
      out.append(m_str, i, n);
      i += n;
    }
  }
  if (count) m_str.swap(out);
  return count;
}

int CString::Remove(char chRemove) {
  std::string out;
  int count = 0;
  for (size_t i = 0; i < m_str.size();) {
    size_t n = CharAt(m_str, i);
    if (n == 1 && m_str[i] == chRemove) {
      ++count;
    } else {
      out.append(m_str, i, n);
    }
    i += n;
  }
  if (count) m_str.swap(out);
  return count;
}

int CString::Insert(int nIndex, char ch) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetLength()) nIndex = GetLength();
  m_str.insert(static_cast<size_t>(nIndex), 1, ch);
  return GetLength();
}

int CString::Insert(int nIndex, LPCSTR psz) {
  if (nIndex < 0) nIndex = 0;
  if (nIndex > GetLength()) nIndex = GetLength();
  if (psz) m_str.insert(static_cast<size_t>(nIndex), std::string(psz));
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  if (nIndex < 0) nIndex = 0;
  int len = GetLength();
  if (nCount > 0 && nIndex < len) {
    if (nCount > len - nIndex) nCount = len - nIndex;
    m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
  }
  return GetLength();
}

void CString::FormatV(LPCSTR lpszFormat, va_list argList) {
  if (!lpszFormat) AfxThrowInvalidArgException();
  m_str = zw::FormatV(lpszFormat, argList);
}

void CString::FormatArgs(LPCSTR lpszFormat, ...) {
  if (!lpszFormat) AfxThrowInvalidArgException();
  va_list ap;
  va_start(ap, lpszFormat);
  m_str = zw::FormatV(lpszFormat, ap);
  va_end(ap);
}

// Inserts are numbered from 1; their values are read from the argument
// list in order, each with the format its first insert names (an insert
// used again repeats the first value's text).
void CString::FormatMessageArgs(LPCSTR lpszFormat, ...) {
  if (!lpszFormat) AfxThrowInvalidArgException();
  struct Insert {
    size_t start, end;
    int number;
    std::string conv;
  };
  std::vector<Insert> inserts;
  std::vector<std::string> convOf(100);
  const std::string fmt(lpszFormat);
  int maxNumber = 0;
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%' || i + 1 >= fmt.size()) continue;
    if (fmt[i + 1] < '1' || fmt[i + 1] > '9') {
      ++i;  // "%%" and other escapes
      continue;
    }
    Insert ins{i, i + 2, fmt[i + 1] - '0', "s"};
    if (ins.end < fmt.size() && fmt[ins.end] >= '0' && fmt[ins.end] <= '9') {
      ins.number = ins.number * 10 + (fmt[ins.end] - '0');
      ++ins.end;
    }
    if (ins.end < fmt.size() && fmt[ins.end] == '!') {
      size_t close = fmt.find('!', ins.end + 1);
      if (close != std::string::npos) {
        ins.conv = fmt.substr(ins.end + 1, close - ins.end - 1);
        ins.end = close + 1;
      }
    }
    if (convOf[static_cast<size_t>(ins.number)].empty()) convOf[static_cast<size_t>(ins.number)] = ins.conv;
    if (ins.number > maxNumber) maxNumber = ins.number;
    inserts.push_back(ins);
    i = ins.end - 1;
  }
  // Values in argument order: only plain scalars and strings travel here,
  // so each is read by the type its format names.
  std::vector<std::string> values(static_cast<size_t>(maxNumber) + 1);
  va_list ap;
  va_start(ap, lpszFormat);
  for (int n = 1; n <= maxNumber; ++n) {
    std::string conv = convOf[static_cast<size_t>(n)].empty() ? "s" : convOf[static_cast<size_t>(n)];
    std::string one = "%" + conv;
    char type = conv.empty() ? 's' : conv.back();
    bool wide64 = conv.find("I64") != std::string::npos || conv.find("ll") != std::string::npos;
    switch (type) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'o':
      case 'c':
        values[static_cast<size_t>(n)] =
            wide64 ? zw::Format(one.c_str(), va_arg(ap, long long)) : zw::Format(one.c_str(), va_arg(ap, int));
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'g':
      case 'G':
        values[static_cast<size_t>(n)] = zw::Format(one.c_str(), va_arg(ap, double));
        break;
      default:
        values[static_cast<size_t>(n)] = zw::Format(one.c_str(), va_arg(ap, const char*));
        break;
    }
  }
  va_end(ap);
  std::string out;
  size_t pos = 0;
  for (const Insert& ins : inserts) {
    for (size_t i = pos; i < ins.start; ++i) {
      if (fmt[i] == '%' && i + 1 < ins.start) {
        ++i;
        out += fmt[i] == 'n' ? '\n' : fmt[i];
      } else {
        out += fmt[i];
      }
    }
    out += values[static_cast<size_t>(ins.number)];
    pos = ins.end;
  }
  for (size_t i = pos; i < fmt.size(); ++i) {
    if (fmt[i] == '%' && i + 1 < fmt.size()) {
      ++i;
      out += fmt[i] == 'n' ? '\n' : fmt[i];
    } else {
      out += fmt[i];
    }
  }
  m_str.swap(out);
}

void CString::TrimLeft() { TrimLeftIf(m_str, Blanks()); }
void CString::TrimLeft(char chTarget) { TrimLeftIf(m_str, Char(chTarget)); }
void CString::TrimLeft(LPCSTR lpszTargets) { TrimLeftIf(m_str, AnyOf(lpszTargets)); }
void CString::TrimRight() { TrimRightIf(m_str, Blanks()); }
void CString::TrimRight(char chTarget) { TrimRightIf(m_str, Char(chTarget)); }
void CString::TrimRight(LPCSTR lpszTargets) { TrimRightIf(m_str, AnyOf(lpszTargets)); }

int CString::Find(char ch, int nStart) const {
  if (nStart < 0 || nStart >= GetLength()) return -1;
  for (size_t i = static_cast<size_t>(nStart); i < m_str.size();) {
    size_t n = CharAt(m_str, i);
    if (n == 1 && m_str[i] == ch) return static_cast<int>(i);
    i += n;
  }
  return -1;
}

int CString::Find(LPCSTR lpszSub, int nStart) const {
  if (!lpszSub || nStart < 0 || nStart > GetLength()) return -1;
  const std::string_view sub(lpszSub);
  for (size_t i = static_cast<size_t>(nStart); i + sub.size() <= m_str.size();) {
    if (std::string_view(m_str).substr(i, sub.size()) == sub) return static_cast<int>(i);
    i += CharAt(m_str, i);
  }
  return -1;
}

int CString::ReverseFind(char ch) const {
  int found = -1;
  for (size_t i = 0; i < m_str.size();) {
    size_t n = CharAt(m_str, i);
    if (n == 1 && m_str[i] == ch) found = static_cast<int>(i);
    i += n;
  }
  return found;
}

int CString::FindOneOf(LPCSTR lpszCharSet) const {
  for (size_t i = 0; i < m_str.size();) {
    size_t n = CharAt(m_str, i);
    if (InSet(std::string_view(m_str).substr(i, n), lpszCharSet)) return static_cast<int>(i);
    i += n;
  }
  return -1;
}

LPSTR CString::GetBuffer(int nMinBufLength) {
  if (nMinBufLength < 0) AfxThrowInvalidArgException();
  if (static_cast<size_t>(nMinBufLength) > m_str.size()) m_str.resize(static_cast<size_t>(nMinBufLength));
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  if (nNewLength < 0) {
    nNewLength = static_cast<int>(std::strlen(m_str.c_str()));
  } else if (static_cast<size_t>(nNewLength) > m_str.size()) {
    AfxThrowInvalidArgException();
  }
  m_str.resize(static_cast<size_t>(nNewLength));
}

LPSTR CString::GetBufferSetLength(int nNewLength) {
  if (nNewLength < 0) AfxThrowInvalidArgException();
  m_str.resize(static_cast<size_t>(nNewLength));
  return m_str.data();
}

// The application's resources first, then those of the extension modules.
BOOL CString::LoadString(UINT nID) {
  if (LoadString(AfxGetResourceHandle(), nID)) return TRUE;
  for (HINSTANCE module : zmfc::ResourceChain())
    if (LoadString(module, nID)) return TRUE;
  return FALSE;
}

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID) {
  m_str.clear();
  zmfc::StringLoader loader = g_loader.load();
  if (!loader) return FALSE;
  std::string text;
  if (!loader(hInstance, nID, text)) return FALSE;
  m_str.swap(text);
  return TRUE;
}

BSTR CString::AllocSysString() const {
  BSTR b = zo::BstrFromAnsi(m_str);
  if (!b) AfxThrowMemoryException();
  return b;
}

BSTR CString::SetSysString(BSTR* pbstr) const {
  BSTR b = AllocSysString();
  if (pbstr) {
    SysFreeString(*pbstr);
    *pbstr = b;
  }
  return b;
}

BOOL AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int iSubString, char chSep) {
  rString.Empty();
  if (!lpszFullString) return FALSE;
  const char* p = lpszFullString;
  while (iSubString-- > 0) {
    p = _mbschr(p, static_cast<unsigned char>(chSep));
    if (!p || !*p) return FALSE;
    ++p;
  }
  const char* end = _mbschr(p, static_cast<unsigned char>(chSep));
  if (end && !*end) end = nullptr;
  rString = end ? CString(p, static_cast<int>(end - p)) : CString(p);
  return TRUE;
}
