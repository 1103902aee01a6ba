// CComVariant: a VARIANT that frees what it holds.  It is a VARIANT (same
// layout), so its address can be passed wherever a VARIANT* is expected.
#pragma once

#include <string>
#include <type_traits>

#include "oleaut/bstr.h"
#include "oleaut/dispatch.h"
#include "oleaut/variant.h"

class CComVariant : public tagVARIANT {
 public:
  CComVariant() {
    vt = VT_EMPTY;
    llVal = 0;
  }
  ~CComVariant() { VariantClear(this); }

  CComVariant(const VARIANT& src) : CComVariant() { Copy(&src); }
  CComVariant(const CComVariant& src) : CComVariant() { Copy(&src); }
  CComVariant(CComVariant&& src) noexcept : tagVARIANT(src) { src.vt = VT_EMPTY; }

  CComVariant(bool b) : CComVariant() { SetBool(b); }
  CComVariant(char c) : CComVariant() { Hold(VT_I1, &tagVARIANT::cVal, c); }
  CComVariant(BYTE b) : CComVariant() { Hold(VT_UI1, &tagVARIANT::bVal, b); }
  CComVariant(SHORT i, VARTYPE type = VT_I2) : CComVariant() {
    Hold(type == VT_BOOL ? VARTYPE(VT_BOOL) : VARTYPE(VT_I2), &tagVARIANT::iVal, i);
  }
  CComVariant(USHORT u) : CComVariant() { Hold(VT_UI2, &tagVARIANT::uiVal, u); }
  // VT_I4 by default; VT_INT or VT_ERROR when asked.
  CComVariant(LONG l, VARTYPE type = VT_I4) : CComVariant() {
    Hold((type == VT_ERROR || type == VT_INT) ? type : VARTYPE(VT_I4), &tagVARIANT::lVal, l);
  }
  CComVariant(ULONG u, VARTYPE type = VT_UI4) : CComVariant() {
    Hold(type == VT_UINT ? VARTYPE(VT_UINT) : VARTYPE(VT_UI4), &tagVARIANT::ulVal, u);
  }
  CComVariant(float f) : CComVariant() { Hold(VT_R4, &tagVARIANT::fltVal, f); }
  CComVariant(double d, VARTYPE type = VT_R8) : CComVariant() {
    Hold(type == VT_DATE ? VARTYPE(VT_DATE) : VARTYPE(VT_R8), &tagVARIANT::dblVal, d);
  }
  CComVariant(CY cy) : CComVariant() { Hold(VT_CY, &tagVARIANT::cyVal, cy); }
  // Text: a copy (UTF-16, or 8-bit text in the active ANSI code page).
  CComVariant(const OLECHAR* text) : CComVariant() { SetText(text); }
  CComVariant(const char* text) : CComVariant() { SetAnsi(text); }
  CComVariant(const std::string& text) : CComVariant() { SetAnsi(text.c_str()); }
  CComVariant(const CComBSTR& text) : CComVariant() { SetText(text.m_str, true); }
  // Interfaces get a reference.
  CComVariant(IDispatch* p) : CComVariant() { SetDispatch(p); }
  CComVariant(IUnknown* p) : CComVariant() { SetUnknown(p); }
  // A deep copy of the array (VT_ARRAY | its element type).
  CComVariant(const SAFEARRAY* psa) : CComVariant() { SetArray(psa); }

  CComVariant& operator=(const CComVariant& src) {
    if (this != &src) Copy(&src);
    return *this;
  }
  CComVariant& operator=(CComVariant&& src) noexcept {
    if (this != &src) {
      VariantClear(this);
      static_cast<tagVARIANT&>(*this) = src;
      src.vt = VT_EMPTY;
    }
    return *this;
  }
  CComVariant& operator=(const VARIANT& src) {
    if (static_cast<const VARIANT*>(this) != &src) Copy(&src);
    return *this;
  }
  template <class T>
  CComVariant& operator=(const T& value) {
    return *this = CComVariant(value);
  }

  HRESULT Clear() { return VariantClear(this); }
  HRESULT Copy(const VARIANT* src) { return VariantCopy(this, src); }
  // Takes src's contents; src becomes VT_EMPTY.
  HRESULT Attach(VARIANT* src);
  // Moves the contents into dest (cleared first); this becomes VT_EMPTY.
  HRESULT Detach(VARIANT* dest);
  // A copy into an uninitialised VARIANT.
  HRESULT CopyTo(VARIANT* dest) const {
    if (!dest) return E_POINTER;
    VariantInit(dest);
    return VariantCopy(dest, this);
  }
  // Converts in place (or from src when given).
  HRESULT ChangeType(VARTYPE type, const VARIANT* src = nullptr) {
    return VariantChangeType(this, src ? src : this, 0, type);
  }

  // Same type and value (texts compared exactly, interfaces by pointer).
  bool operator==(const VARIANT& o) const;

 private:
  // Holds value in the member m, typed t.
  template <class T>
  void Hold(VARTYPE t, T tagVARIANT::*m, std::type_identity_t<T> value) {
    vt = t;
    this->*m = value;
  }
  void SetBool(bool b) { Hold(VT_BOOL, &tagVARIANT::boolVal, VARIANT_BOOL(b ? VARIANT_TRUE : VARIANT_FALSE)); }
  void SetText(const OLECHAR* text, bool isBstr = false);
  void SetAnsi(const char* text);
  void SetDispatch(IDispatch* p);
  void SetUnknown(IUnknown* p);
  void SetArray(const SAFEARRAY* psa);
};
