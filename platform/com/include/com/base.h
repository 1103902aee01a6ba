// COM base: GUIDs, HRESULTs and IUnknown.
#pragma once

#include <cstring>
#include <string>
#include <type_traits>

#include "win/base.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;
using LPCLSID = CLSID*;

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
inline BOOL IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)

extern const GUID GUID_NULL;
#define IID_NULL GUID_NULL
#define CLSID_NULL GUID_NULL

// OLE text: UTF-16 code units.
using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

namespace zc {
// "{CE06F9B6-70ED-11D3-91A1-080090000177}" (braces optional on input,
// always written, upper-case hex).  Answers false for a malformed text.
bool ParseGuid(const std::string& text, GUID& out);
std::string FormatGuid(const GUID& g);

namespace detail {
constexpr int GuidHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Reads `digits` hex digits at text[pos]; false on a bad digit or the end.
constexpr bool GuidField(const char* text, int pos, int digits, unsigned long long& out) {
  out = 0;
  for (int i = 0; i < digits; ++i) {
    int v = GuidHex(text[pos + i]);
    if (v < 0) return false;
    out = out * 16 + static_cast<unsigned>(v);
  }
  return true;
}
}  // namespace detail

// A GUID from its text form, usable in constant expressions so that GUID
// constants need no dynamic initialisation (throws nothing; a bad text
// gives GUID_NULL).  Braces are optional.
constexpr GUID MakeGuid(const char* text) {
  GUID none{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  if (!text) return none;
  int len = 0;
  while (text[len] && len < 40) ++len;
  int at = 0;
  if (len == 38 && text[0] == '{' && text[37] == '}')
    at = 1;
  else if (len != 36)
    return none;
  const char* s = text + at;
  if (s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return none;
  GUID g = none;
  unsigned long long v = 0;
  if (!detail::GuidField(s, 0, 8, v)) return none;
  g.Data1 = static_cast<DWORD>(v);
  if (!detail::GuidField(s, 9, 4, v)) return none;
  g.Data2 = static_cast<WORD>(v);
  if (!detail::GuidField(s, 14, 4, v)) return none;
  g.Data3 = static_cast<WORD>(v);
  for (int i = 0; i < 8; ++i) {
    if (!detail::GuidField(s, i < 2 ? 19 + 2 * i : 24 + 2 * (i - 2), 2, v)) return none;
    g.Data4[i] = static_cast<BYTE>(v);
  }
  return g;
}
}  // namespace zc

// HRESULT
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#define HRESULT_CODE(hr) ((hr)&0xFFFF)
#define HRESULT_FACILITY(hr) (((hr) >> 16) & 0x1fff)
#define HRESULT_SEVERITY(hr) (((hr) >> 31) & 0x1)
#define MAKE_HRESULT(sev, fac, code) \
  ((HRESULT)(((unsigned long)(sev) << 31) | ((unsigned long)(fac) << 16) | ((unsigned long)(code))))
#define FACILITY_NULL 0
#define FACILITY_RPC 1
#define FACILITY_DISPATCH 2
#define FACILITY_STORAGE 3
#define FACILITY_ITF 4
#define FACILITY_WIN32 7
#define HRESULT_FROM_WIN32(x) \
  ((HRESULT)(x) <= 0 ? ((HRESULT)(x)) : ((HRESULT)(((x)&0x0000FFFF) | (FACILITY_WIN32 << 16) | 0x80000000)))

#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
#define NOERROR S_OK
#define E_UNEXPECTED ((HRESULT)0x8000FFFFL)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_HANDLE ((HRESULT)0x80070006L)
#define E_ABORT ((HRESULT)0x80004004L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_ACCESSDENIED ((HRESULT)0x80070005L)
#define E_PENDING ((HRESULT)0x8000000AL)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CO_E_ALREADYINITIALIZED ((HRESULT)0x800401F1L)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3L)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8L)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9L)
#define CO_E_OBJNOTCONNECTED ((HRESULT)0x800401FDL)
#define RPC_E_CHANGED_MODE ((HRESULT)0x80010106L)
#define RPC_E_WRONG_THREAD ((HRESULT)0x8001010EL)
#define RPC_E_SERVERFAULT ((HRESULT)0x80010105L)
#define RPC_E_DISCONNECTED ((HRESULT)0x80010108L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define CLASS_E_NOTLICENSED ((HRESULT)0x80040112L)
#define REGDB_E_READREGDB ((HRESULT)0x80040150L)
#define REGDB_E_WRITEREGDB ((HRESULT)0x80040151L)
#define REGDB_E_KEYMISSING ((HRESULT)0x80040152L)
#define REGDB_E_INVALIDVALUE ((HRESULT)0x80040153L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define REGDB_E_IIDNOTREG ((HRESULT)0x80040155L)
#define SELFREG_E_TYPELIB ((HRESULT)0x80040200L)
#define SELFREG_E_CLASS ((HRESULT)0x80040201L)
#define TYPE_E_ELEMENTNOTFOUND ((HRESULT)0x8002802BL)
#define TYPE_E_LIBNOTREGISTERED ((HRESULT)0x8002801DL)
#define TYPE_E_CANTLOADLIBRARY ((HRESULT)0x80029C4AL)
#define TYPE_E_INVALIDSTATE ((HRESULT)0x80028029L)
#define DISP_E_UNKNOWNINTERFACE ((HRESULT)0x80020001L)
#define DISP_E_MEMBERNOTFOUND ((HRESULT)0x80020003L)
#define DISP_E_PARAMNOTFOUND ((HRESULT)0x80020004L)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_UNKNOWNNAME ((HRESULT)0x80020006L)
#define DISP_E_NONAMEDARGS ((HRESULT)0x80020007L)
#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_EXCEPTION ((HRESULT)0x80020009L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)
#define DISP_E_UNKNOWNLCID ((HRESULT)0x8002000CL)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000DL)
#define DISP_E_BADPARAMCOUNT ((HRESULT)0x8002000EL)
#define DISP_E_PARAMNOTOPTIONAL ((HRESULT)0x8002000FL)
#define DISP_E_BADCALLEE ((HRESULT)0x80020010L)
#define DISP_E_NOTACOLLECTION ((HRESULT)0x80020011L)
#define DISP_E_DIVBYZERO ((HRESULT)0x80020012L)
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070L)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009L)
#define STG_E_INVALIDFLAG ((HRESULT)0x800300FFL)
#define CO_E_OBJNOTREG ((HRESULT)0x800401FBL)
#define CO_E_NOT_SUPPORTED ((HRESULT)0x80004021L)

#define STDMETHODCALLTYPE
#define STDMETHOD(name) virtual HRESULT STDMETHODCALLTYPE name
#define STDMETHOD_(type, name) virtual type STDMETHODCALLTYPE name
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define PURE = 0
#define STDAPI extern "C" HRESULT
#define STDAPI_(type) extern "C" type

// Interfaces are abstract classes whose vtable order is the declaration
// order, as on Windows; an interface names its IID with __uuidof-like
// traits (zc::IidOf<I>()).
struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

extern const IID IID_IUnknown;

namespace zc {
// The IID of an interface type: specialise IidTraits<I> (ZC_DECLARE_IID).
template <class I>
struct IidTraits;
template <class I>
const IID& IidOf() {
  return IidTraits<I>::iid();
}
}  // namespace zc

#define ZC_DECLARE_IID(Interface, iidVar)            \
  template <>                                        \
  struct zc::IidTraits<Interface> {                  \
    static const IID& iid() { return iidVar; }       \
    static const char* name() { return #Interface; } \
  }

// As ZC_DECLARE_IID for an interface derived from another one (IUnknown
// excepted): an object that answers Interface then also answers Base by
// the same pointer, as a dual interface answers IDispatch.
#define ZC_DECLARE_INTERFACE(Interface, BaseInterface, iidVar)                      \
  template <>                                                                       \
  struct zc::IidTraits<Interface> {                                                 \
    static_assert(std::is_base_of_v<BaseInterface, Interface>, #Interface " base"); \
    using Base = BaseInterface;                                                     \
    static const IID& iid() { return iidVar; }                                      \
    static const char* name() { return #Interface; }                                \
  }

ZC_DECLARE_IID(IUnknown, IID_IUnknown);

// IID_PPV_ARGS(&p): the IID of p's interface and p as void**.
#define IID_PPV_ARGS(pp) \
  zc::IidOf<std::remove_pointer_t<std::remove_pointer_t<decltype(pp)>>>(), reinterpret_cast<void**>(pp)
