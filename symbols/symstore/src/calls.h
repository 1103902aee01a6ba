// Late-bound calls of the neighbours' members: arguments in natural order,
// out parameters as VT_BYREF VARIANTs.
#pragma once

#include <initializer_list>

#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"

namespace symstore::calls {

inline VARIANT Ref(LONG* p) {
  VARIANT v;
  v.vt = VT_BYREF | VT_I4;
  v.plVal = p;
  return v;
}
inline VARIANT Ref(SHORT* p) {
  VARIANT v;
  v.vt = VT_BYREF | VT_I2;
  v.piVal = p;
  return v;
}
inline VARIANT Ref(DOUBLE* p) {
  VARIANT v;
  v.vt = VT_BYREF | VT_R8;
  v.pdblVal = p;
  return v;
}
inline VARIANT Ref(BSTR* p) {
  VARIANT v;
  v.vt = VT_BYREF | VT_BSTR;
  v.pbstrVal = p;
  return v;
}
inline VARIANT Ref(VARIANT* p) {
  VARIANT v;
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = p;
  return v;
}
inline VARIANT Ref(IUnknown** p) {
  VARIANT v;
  v.vt = VT_BYREF | VT_UNKNOWN;
  v.ppunkVal = p;
  return v;
}

inline HRESULT Call(IDispatch* object, const char* member, std::initializer_list<VARIANT> args = {},
                    VARIANT* result = nullptr) {
  return zo::Invoke(object, member, DISPATCH_METHOD, args, result);
}

}  // namespace symstore::calls
