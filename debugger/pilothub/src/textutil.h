// Text helpers the manager's parts share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "com/base.h"
#include "oleaut/bstr.h"
#include "oleaut/safearray.h"

namespace pilothub {

inline std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

inline std::string TextOf(BSTR text) { return zo::AnsiFromBstr(text); }

// A new BSTR of the text into *out; E_POINTER without a place,
// E_OUTOFMEMORY when it cannot be made.
inline HRESULT ReturnBstr(BSTR* out, const std::string& text) {
  if (!out) return E_POINTER;
  *out = zo::BstrFromAnsi(text);
  return *out ? S_OK : E_OUTOFMEMORY;
}

// The texts as a VARIANT holding a one-dimensional array of BSTRs (lower
// bound 0) into *out.
inline HRESULT ReturnTextArray(VARIANT* out, const std::vector<std::string>& texts) {
  if (!out) return E_POINTER;
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
    BSTR text = zo::BstrFromAnsi(texts[static_cast<std::size_t>(i)]);
    SafeArrayPutElement(array, &i, text);
    SysFreeString(text);
  }
  VariantClear(out);
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = array;
  return S_OK;
}

}  // namespace pilothub
