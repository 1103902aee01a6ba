// Late-bound calls of the debugger's objects: arguments in natural order,
// out parameters as VT_BYREF VARIANTs pointing at the caller's values
// (zo::ByRef).
#pragma once

#include <initializer_list>

#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/values.h"

namespace textdesk::dbgcall {

template <class T>
VARIANT Ref(T* p) {
  return zo::ByRef(p);
}

// E_POINTER for an unbound object.
inline HRESULT Call(IDispatch* object, const char* member, std::initializer_list<VARIANT> args = {},
                    VARIANT* result = nullptr) {
  if (!object) return E_POINTER;
  return zo::Invoke(object, member, DISPATCH_METHOD, args, result);
}

// A VARIANT_BOOL out parameter (VARIANT_BOOL is a SHORT to the compiler,
// so Ref would pass it as VT_I2).
inline VARIANT BoolRef(VARIANT_BOOL* p) {
  VARIANT v;
  v.vt = VT_BYREF | VT_BOOL;
  v.pboolVal = p;
  return v;
}

using zo::Long;
using zo::Short;

}  // namespace textdesk::dbgcall
