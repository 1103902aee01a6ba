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

// A text argument: the call sees it as a VARIANT and the string is freed
// at the end of the statement that passes it.
inline CComVariant Text(const CString& text) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = zo::BstrFromAnsi(static_cast<const char*>(text));
  return v;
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

// The argument a debugger member fills with a list: a VT_BYREF | VT_ARRAY
// VARIANT of the element type, VT_UI4 for handles and VT_BSTR for names
// (the event functions refuse other forms); the array is freed with it.
class HandleListArg {
 public:
  explicit HandleListArg(VARTYPE element = VT_UI4) {
    arg_.vt = static_cast<VARTYPE>(VT_BYREF | VT_ARRAY | element);
    arg_.pparray = &array_;
  }
  ~HandleListArg() {
    if (array_) SafeArrayDestroy(array_);
  }
  HandleListArg(const HandleListArg&) = delete;
  HandleListArg& operator=(const HandleListArg&) = delete;
  const VARIANT& arg() const { return arg_; }
  std::vector<DWORD> Numbers() const { return NumbersOf(arg_); }
  // The texts of a VT_BSTR list.
  std::vector<CString> Texts() const {
    std::vector<CString> out;
    LONG low = 0, high = -1;
    if ((arg_.vt & VT_TYPEMASK) != VT_BSTR || !array_ || FAILED(SafeArrayGetLBound(array_, 1, &low)) ||
        FAILED(SafeArrayGetUBound(array_, 1, &high)))
      return out;
    for (LONG i = low; i <= high; ++i) {
      BSTR text = nullptr;
      if (SUCCEEDED(SafeArrayGetElement(array_, &i, &text))) out.push_back(zo::TakeText(text));
    }
    return out;
  }

 private:
  SAFEARRAY* array_ = nullptr;
  VARIANT arg_;
};

}  // namespace textdesk::tagcalls
