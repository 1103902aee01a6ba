// Small helpers of the debugger calls that build the source tags: handles
// as VARIANTs, texts out of BSTRs and the handles of a VARIANT array.
#pragma once

#include <vector>

#include "mfc/cstring.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"

namespace textdesk::tagcalls {

inline VARIANT Handle(DWORD handle) {
  VARIANT v;
  v.vt = VT_UI4;
  v.ulVal = handle;
  return v;
}

inline VARIANT Text(const CString& text) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(static_cast<const char*>(text));
  return v;
}

// The text, and the BSTR freed.
inline CString TakeText(BSTR& text) {
  CString out(zo::AnsiFromBstr(text).c_str());
  SysFreeString(text);
  text = nullptr;
  return out;
}

// The 32-bit values of a VARIANT array (a VARIANT holding one by reference
// is followed).
inline std::vector<DWORD> NumbersOf(const VARIANT& value) {
  std::vector<DWORD> out;
  const VARIANT* list = &value;
  if (list->vt == (VT_BYREF | VT_VARIANT) && list->pvarVal) list = list->pvarVal;
  SAFEARRAY* array = nullptr;
  VARTYPE type = static_cast<VARTYPE>(list->vt & VT_TYPEMASK);
  if ((list->vt & VT_ARRAY) && (list->vt & VT_BYREF))
    array = list->pparray ? *list->pparray : nullptr;
  else if (list->vt & VT_ARRAY)
    array = list->parray;
  if (!array) return out;
  LONG low = 0, high = -1;
  if (FAILED(SafeArrayGetLBound(array, 1, &low)) || FAILED(SafeArrayGetUBound(array, 1, &high))) return out;
  for (LONG i = low; i <= high; ++i) {
    CComVariant element;
    if (type == VT_VARIANT) {
      if (FAILED(SafeArrayGetElement(array, &i, &element))) continue;
    } else {
      element.vt = type;
      if (FAILED(SafeArrayGetElement(array, &i, &element.lVal))) continue;
    }
    if (SUCCEEDED(VariantChangeType(&element, &element, 0, VT_UI4))) out.push_back(element.ulVal);
  }
  return out;
}

// The argument a debugger member fills with a list of 32-bit handles: a
// VT_BYREF | VT_ARRAY | VT_UI4 VARIANT (the event functions refuse other
// forms); the array is freed with it.
class HandleListArg {
 public:
  HandleListArg() {
    arg_.vt = VT_BYREF | VT_ARRAY | VT_UI4;
    arg_.pparray = &array_;
  }
  ~HandleListArg() {
    if (array_) SafeArrayDestroy(array_);
  }
  HandleListArg(const HandleListArg&) = delete;
  HandleListArg& operator=(const HandleListArg&) = delete;
  const VARIANT& arg() const { return arg_; }
  std::vector<DWORD> Numbers() const { return NumbersOf(arg_); }

 private:
  SAFEARRAY* array_ = nullptr;
  VARIANT arg_;
};

}  // namespace textdesk::tagcalls
