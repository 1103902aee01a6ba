// CComVariant members that are not inline.
#include "oleaut/ccomvariant.h"

#include <cstring>

#include "oleaut/safearray.h"

HRESULT CComVariant::Attach(VARIANT* src) {
  if (!src) return E_INVALIDARG;
  if (src == this) return S_OK;
  HRESULT hr = VariantClear(this);
  if (FAILED(hr)) return hr;
  static_cast<tagVARIANT&>(*this) = *src;
  src->vt = VT_EMPTY;
  return S_OK;
}

HRESULT CComVariant::Detach(VARIANT* dest) {
  if (!dest) return E_POINTER;
  if (dest == this) return S_OK;
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) return hr;
  *dest = *this;
  vt = VT_EMPTY;
  return S_OK;
}

namespace {

// v holds copy, the BSTR made of a text; E_OUTOFMEMORY as VT_ERROR when a
// text was given and no copy could be made.
void HoldCopy(VARIANT& v, bool hadText, BSTR copy) {
  if (hadText && !copy) {
    v.vt = VT_ERROR;
    v.scode = E_OUTOFMEMORY;
    return;
  }
  v.vt = VT_BSTR;
  v.bstrVal = copy;
}

}  // namespace

void CComVariant::SetText(const OLECHAR* text, bool isBstr) {
  BSTR copy = nullptr;
  if (isBstr)
    copy = text ? SysAllocStringByteLen(reinterpret_cast<const char*>(text), SysStringByteLen(const_cast<BSTR>(text)))
                : nullptr;
  else
    copy = SysAllocString(text);
  HoldCopy(*this, text != nullptr, copy);
}

void CComVariant::SetAnsi(const char* text) {
  BSTR copy = text ? zo::BstrFromAnsi(text) : nullptr;
  HoldCopy(*this, text != nullptr, copy);
}

void CComVariant::SetDispatch(IDispatch* p) {
  vt = VT_DISPATCH;
  pdispVal = p;
  if (p) p->AddRef();
}

void CComVariant::SetUnknown(IUnknown* p) {
  vt = VT_UNKNOWN;
  punkVal = p;
  if (p) p->AddRef();
}

void CComVariant::SetArray(const SAFEARRAY* psa) {
  VARTYPE type = VT_EMPTY;
  SAFEARRAY* copy = nullptr;
  SAFEARRAY* source = const_cast<SAFEARRAY*>(psa);
  if (!psa || FAILED(SafeArrayGetVartype(source, &type)) || FAILED(SafeArrayCopy(source, &copy))) {
    vt = VT_ERROR;
    scode = psa ? E_OUTOFMEMORY : E_INVALIDARG;
    return;
  }
  vt = static_cast<VARTYPE>(VT_ARRAY | type);
  parray = copy;
}

bool CComVariant::operator==(const VARIANT& o) const {
  if (vt != o.vt) return false;
  if (vt & VT_BYREF) return byref == o.byref;
  if (vt & VT_ARRAY) return parray == o.parray;
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_BSTR: {
      const UINT n = SysStringByteLen(bstrVal);
      return n == SysStringByteLen(o.bstrVal) && (n == 0 || std::memcmp(bstrVal, o.bstrVal, n) == 0);
    }
    case VT_I1:
    case VT_UI1:
      return bVal == o.bVal;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return iVal == o.iVal;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return lVal == o.lVal;
    case VT_R4:
      return fltVal == o.fltVal;
    case VT_R8:
    case VT_DATE:
      return dblVal == o.dblVal;
    default:
      return llVal == o.llVal;
  }
}
