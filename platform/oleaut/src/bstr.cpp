// BSTR conversions to and from code-page text, and CComBSTR.
#include "oleaut/bstr.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "win/text.h"

namespace zo {

size_t WideLength(const OLECHAR* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

BSTR BstrFromAnsi(std::string_view text, UINT codePage) {
  if (text.empty()) return SysAllocStringLen(nullptr, 0);
  if (text.size() > INT_MAX) return nullptr;
  const int inLen = static_cast<int>(text.size());
  int n = MultiByteToWideChar(codePage, 0, text.data(), inLen, nullptr, 0);
  if (n <= 0) return SysAllocStringLen(nullptr, 0);
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(n));
  if (!out) return nullptr;
  MultiByteToWideChar(codePage, 0, text.data(), inLen, out, n);
  return out;
}

static std::string Narrow(const OLECHAR* text, size_t length, UINT codePage) {
  if (!text || length == 0 || length > INT_MAX) return std::string();
  const int inLen = static_cast<int>(length);
  int n = WideCharToMultiByte(codePage, 0, text, inLen, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text, inLen, out.data(), n, nullptr, nullptr);
  return out;
}

std::string AnsiFromBstr(BSTR text, UINT codePage) { return Narrow(text, SysStringLen(text), codePage); }

std::string TakeText(BSTR text) {
  std::string out = AnsiFromBstr(text);
  SysFreeString(text);
  return out;
}

std::string AnsiFromWide(const OLECHAR* text, UINT codePage) { return Narrow(text, WideLength(text), codePage); }

}  // namespace zo

HRESULT CComBSTR::Append(const OLECHAR* text, int length) {
  if (length < 0) return E_INVALIDARG;
  if (length == 0) {
    if (!m_str) {
      m_str = SysAllocStringLen(nullptr, 0);
      if (!m_str) return E_OUTOFMEMORY;
    }
    return S_OK;
  }
  const UINT old = Length();
  BSTR joined = SysAllocStringLen(nullptr, old + static_cast<UINT>(length));
  if (!joined) return E_OUTOFMEMORY;
  if (old) std::memcpy(joined, m_str, old * sizeof(OLECHAR));
  if (text) std::memcpy(joined + old, text, static_cast<size_t>(length) * sizeof(OLECHAR));
  Replace(joined);
  return S_OK;
}

HRESULT CComBSTR::Append(const char* text) {
  if (!text) return S_OK;
  CComBSTR wide(text);
  if (!wide.m_str) return E_OUTOFMEMORY;
  return Append(wide);
}

HRESULT CComBSTR::ToLower() {
  for (UINT i = 0, n = Length(); i < n; ++i)
    if (m_str[i] >= u'A' && m_str[i] <= u'Z') m_str[i] = static_cast<OLECHAR>(m_str[i] + (u'a' - u'A'));
  return S_OK;
}

HRESULT CComBSTR::ToUpper() {
  for (UINT i = 0, n = Length(); i < n; ++i)
    if (m_str[i] >= u'a' && m_str[i] <= u'z') m_str[i] = static_cast<OLECHAR>(m_str[i] - (u'a' - u'A'));
  return S_OK;
}

bool CComBSTR::operator==(const CComBSTR& o) const {
  const UINT n = Length();
  return n == o.Length() && (n == 0 || std::memcmp(m_str, o.m_str, n * sizeof(OLECHAR)) == 0);
}

bool CComBSTR::operator==(const OLECHAR* text) const {
  const size_t n = zo::WideLength(text);
  return n == Length() && (n == 0 || std::memcmp(m_str, text, n * sizeof(OLECHAR)) == 0);
}

bool CComBSTR::operator<(const CComBSTR& o) const {
  const UINT a = Length(), b = o.Length();
  const UINT n = std::min(a, b);
  for (UINT i = 0; i < n; ++i)
    if (m_str[i] != o.m_str[i]) return m_str[i] < o.m_str[i];
  return a < b;
}
