// Late-bound calls of the debugger's objects: arguments in natural order,
// out parameters as VT_BYREF VARIANTs pointing at the caller's values.
#pragma once

#include <initializer_list>

#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"

namespace textdesk::dbgcall {

template <class T>
inline constexpr VARTYPE kRefType = VT_EMPTY;
template <>
inline constexpr VARTYPE kRefType<LONG> = VT_I4;
template <>
inline constexpr VARTYPE kRefType<SHORT> = VT_I2;
template <>
inline constexpr VARTYPE kRefType<BSTR> = VT_BSTR;
template <>
inline constexpr VARTYPE kRefType<VARIANT> = VT_VARIANT;
template <>
inline constexpr VARTYPE kRefType<IDispatch*> = VT_DISPATCH;

template <class T>
VARIANT Ref(T* p) {
  static_assert(kRefType<T> != VT_EMPTY, "no VARIANT type for this out parameter");
  VARIANT v;
  v.vt = VT_BYREF | kRefType<T>;
  v.byref = p;
  return v;
}

// E_POINTER for an unbound object.
inline HRESULT Call(IDispatch* object, const char* member, std::initializer_list<VARIANT> args = {},
                    VARIANT* result = nullptr) {
  if (!object) return E_POINTER;
  return zo::Invoke(object, member, DISPATCH_METHOD, args, result);
}

inline VARIANT Long(LONG value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

}  // namespace textdesk::dbgcall
