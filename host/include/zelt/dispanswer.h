// The answers the host's automation objects give: BOOL flags, texts and
// empty VARIANTs, and BSTR VARIANTs for notifications.
#pragma once

#include <string>

#include "oleaut/bstr.h"
#include "oleaut/variant.h"

namespace zelt::answer {

inline HRESULT Flag(SHORT* result, BOOL value) {
  if (!result) return E_POINTER;
  *result = value ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

inline HRESULT Text(BSTR* result, const std::string& text) {
  if (!result) return E_POINTER;
  *result = zo::BstrFromAnsi(text);
  return S_OK;
}

inline HRESULT EmptyAnswer(VARIANT* result) {
  if (result) VariantInit(result);
  return S_OK;
}

// A VARIANT owning a BSTR copy of the text (VariantClear frees it).
inline VARIANT BstrVariant(const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(text);
  return v;
}

}  // namespace zelt::answer
