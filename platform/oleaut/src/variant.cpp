// VariantInit, VariantClear, VariantCopy, VariantCopyInd.
#include <cstring>

#include "internal.h"
#include "oleaut/dispatch.h"
#include "oleaut/safearray.h"

namespace zo::detail {

size_t ValueSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_I8:
    case VT_UI8:
      return 8;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

bool IsValueType(VARTYPE vt) { return vt == VT_EMPTY || vt == VT_NULL || (vt != VT_VARIANT && ValueSize(vt) != 0); }

bool IsArrayElementType(VARTYPE vt) { return ValueSize(vt) != 0; }

bool IsValidVariantType(VARTYPE vt) {
  if (vt & (VT_VECTOR | VT_RESERVED)) return false;
  const VARTYPE base = vt & VT_TYPEMASK;
  if (vt & VT_ARRAY) return IsArrayElementType(base);
  if (vt & VT_BYREF) return base == VT_VARIANT || (base != VT_EMPTY && base != VT_NULL && IsValueType(base));
  return IsValueType(base);
}

BSTR DuplicateBstr(BSTR s, bool& ok) {
  ok = true;
  if (!s) return nullptr;
  BSTR copy = SysAllocStringByteLen(reinterpret_cast<const char*>(s), SysStringByteLen(s));
  if (!copy) ok = false;
  return copy;
}

}  // namespace zo::detail

using namespace zo::detail;

void VariantInit(VARIANTARG* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
  v->llVal = 0;
}

HRESULT VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  if (!IsValidVariantType(v->vt)) return DISP_E_BADVARTYPE;
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      if (v->parray) {
        HRESULT hr = SafeArrayDestroy(v->parray);
        if (FAILED(hr)) return hr;
      }
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) {
      if (v->punkVal) v->punkVal->Release();
    }
  }
  v->vt = VT_EMPTY;
  v->llVal = 0;
  return S_OK;
}

// A deep copy of src into out (uninitialised); a VT_BYREF source is copied
// as its pointer.
static HRESULT CopyValue(VARIANT* out, const VARIANT* src) {
  VARIANT v = *src;
  if (!(v.vt & VT_BYREF)) {
    if (v.vt & VT_ARRAY) {
      if (v.parray) {
        SAFEARRAY* copy = nullptr;
        HRESULT hr = SafeArrayCopy(src->parray, &copy);
        if (FAILED(hr)) return hr;
        v.parray = copy;
      }
    } else if (v.vt == VT_BSTR) {
      bool ok;
      v.bstrVal = DuplicateBstr(src->bstrVal, ok);
      if (!ok) return E_OUTOFMEMORY;
    } else if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) {
      if (v.punkVal) v.punkVal->AddRef();
    }
  }
  *out = v;
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (dest == src) return S_OK;
  if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
  VARIANT copy;
  HRESULT hr = CopyValue(&copy, src);
  if (FAILED(hr)) return hr;
  return ReplaceValue(dest, copy);
}

namespace zo::detail {
HRESULT ReplaceValue(VARIANT* dest, VARIANT& value) {
  HRESULT hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&value);
    return hr;
  }
  *dest = value;
  return S_OK;
}

// The value a VT_BYREF VARIANT points at, as a VARIANT that owns nothing.
HRESULT Dereference(const VARIANT* src, VARIANT* out) {
  VARIANT v = *src;
  for (int depth = 0; v.vt & VT_BYREF; ++depth) {
    if (!IsValidVariantType(v.vt)) return DISP_E_BADVARTYPE;
    if (!v.byref) return E_INVALIDARG;
    const VARTYPE base = v.vt & ~VT_BYREF;
    if (base == VT_VARIANT) {
      const VARIANT* inner = v.pvarVal;
      if (inner->vt == (VT_BYREF | VT_VARIANT) || depth > 0) return E_INVALIDARG;
      v = *inner;
      continue;
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = base;
    if (base & VT_ARRAY)
      value.parray = *v.pparray;
    else
      std::memcpy(&value.llVal, v.byref, ValueSize(base));
    v = value;
  }
  if (!IsValidVariantType(v.vt)) return DISP_E_BADVARTYPE;
  *out = v;
  return S_OK;
}
}  // namespace zo::detail

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* src) {
  if (!dest || !src) return E_INVALIDARG;
  if (!(src->vt & VT_BYREF)) return VariantCopy(dest, src);
  VARIANT value;
  HRESULT hr = Dereference(src, &value);
  if (FAILED(hr)) return hr;
  VARIANT copy;
  hr = CopyValue(&copy, &value);
  if (FAILED(hr)) return hr;
  return ReplaceValue(dest, copy);
}
