// BSTR helpers beyond allocation (com/bstr.h): conversions between BSTRs
// and 8-bit text in a code page, and CComBSTR, an owning BSTR.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "com/bstr.h"

namespace zo {

// A new BSTR from 8-bit text in the code page (CP_ACP: the active ANSI code
// page).  Invalid bytes become U+FFFD (UTF-8) or U+30FB (932).  NULL only
// when out of memory.
BSTR BstrFromAnsi(std::string_view text, UINT codePage = 0);
// The BSTR as 8-bit text in the code page; characters the code page lacks
// become "?".  A NULL BSTR is "".  Embedded NULs are kept.
std::string AnsiFromBstr(BSTR text, UINT codePage = 0);
// AnsiFromBstr of a BSTR the callee handed over, which is then freed.
std::string TakeText(BSTR text);
// The same for UTF-16 text that is not a BSTR.
std::string AnsiFromWide(const OLECHAR* text, UINT codePage = 0);
// Length of a NUL-terminated UTF-16 text.
size_t WideLength(const OLECHAR* text);

}  // namespace zo

// An owning BSTR.  A null m_str is the empty string.
class CComBSTR {
 public:
  BSTR m_str = nullptr;

  CComBSTR() = default;
  CComBSTR(std::nullptr_t) {}
  // nSize characters, zeroed.
  explicit CComBSTR(int nSize) : m_str(SysAllocStringLen(nullptr, static_cast<UINT>(nSize))) {}
  CComBSTR(int nSize, const OLECHAR* text) : m_str(SysAllocStringLen(text, static_cast<UINT>(nSize))) {}
  CComBSTR(const OLECHAR* text) : m_str(SysAllocString(text)) {}
  // 8-bit text in the active ANSI code page.
  CComBSTR(const char* text) : m_str(text ? zo::BstrFromAnsi(text) : nullptr) {}
  CComBSTR(const std::string& text) : m_str(zo::BstrFromAnsi(text)) {}
  CComBSTR(const CComBSTR& o) : m_str(o.Copy()) {}
  CComBSTR(CComBSTR&& o) noexcept : m_str(std::exchange(o.m_str, nullptr)) {}
  ~CComBSTR() { SysFreeString(m_str); }

  CComBSTR& operator=(const CComBSTR& o) {
    if (this != std::addressof(o)) Replace(o.Copy());
    return *this;
  }
  CComBSTR& operator=(CComBSTR&& o) noexcept {
    if (this != std::addressof(o)) Replace(std::exchange(o.m_str, nullptr));
    return *this;
  }
  CComBSTR& operator=(const OLECHAR* text) {
    if (text != m_str) Replace(SysAllocString(text));
    return *this;
  }
  CComBSTR& operator=(const char* text) {
    Replace(text ? zo::BstrFromAnsi(text) : nullptr);
    return *this;
  }

  operator BSTR() const { return m_str; }
  // The address for an out-parameter.  As in ATL the string held is not
  // freed: call Empty() first when reusing the object.
  BSTR* operator&() { return &m_str; }
  bool operator!() const { return m_str == nullptr; }

  UINT Length() const { return SysStringLen(m_str); }
  UINT ByteLength() const { return SysStringByteLen(m_str); }
  // A new BSTR with the same text (NULL for NULL).
  BSTR Copy() const {
    return m_str ? SysAllocStringByteLen(reinterpret_cast<const char*>(m_str), ByteLength()) : nullptr;
  }
  HRESULT CopyTo(BSTR* out) const {
    if (!out) return E_POINTER;
    *out = Copy();
    return (*out || !m_str) ? S_OK : E_OUTOFMEMORY;
  }
  void Attach(BSTR s) {
    if (s != m_str) Replace(s);
  }
  BSTR Detach() { return std::exchange(m_str, nullptr); }
  void Empty() { Replace(nullptr); }

  HRESULT Append(const OLECHAR* text, int length);
  HRESULT Append(const OLECHAR* text) { return Append(text, static_cast<int>(zo::WideLength(text))); }
  HRESULT Append(const CComBSTR& s) { return Append(s.m_str, static_cast<int>(s.Length())); }
  HRESULT Append(const char* text);
  HRESULT Append(OLECHAR ch) { return Append(&ch, 1); }
  HRESULT AppendBSTR(BSTR s) { return Append(s, static_cast<int>(SysStringLen(s))); }
  CComBSTR& operator+=(const CComBSTR& s) {
    Append(s);
    return *this;
  }
  CComBSTR& operator+=(const OLECHAR* text) {
    Append(text);
    return *this;
  }

  // ASCII letters only, as the layer's other case functions.
  HRESULT ToLower();
  HRESULT ToUpper();

  // Text comparison; a NULL string equals "".
  bool operator==(const CComBSTR& o) const;
  bool operator==(const OLECHAR* text) const;
  bool operator==(std::nullptr_t) const { return m_str == nullptr; }
  bool operator<(const CComBSTR& o) const;

  // The text in the active ANSI code page.
  std::string ToAnsi() const { return zo::AnsiFromBstr(m_str); }

 private:
  void Replace(BSTR s) {
    SysFreeString(m_str);
    m_str = s;
  }
};
