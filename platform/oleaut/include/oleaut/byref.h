// Out parameters of late-bound calls: a VT_BYREF VARIANT pointing at the
// caller's value, its type from the value's C++ type.
//
//   LONG line = 0;
//   zo::Invoke(source, "GetLineOfAddress", DISPATCH_METHOD, {address, zo::ByRef(&line)});
#pragma once

#include "oleaut/variant.h"

namespace zo {

template <class T>
inline constexpr VARTYPE kByRefType = VT_EMPTY;
template <>
inline constexpr VARTYPE kByRefType<LONG> = VT_I4;
template <>
inline constexpr VARTYPE kByRefType<SHORT> = VT_I2;
template <>
inline constexpr VARTYPE kByRefType<DOUBLE> = VT_R8;
template <>
inline constexpr VARTYPE kByRefType<BSTR> = VT_BSTR;
template <>
inline constexpr VARTYPE kByRefType<VARIANT> = VT_VARIANT;
template <>
inline constexpr VARTYPE kByRefType<IUnknown*> = VT_UNKNOWN;
template <>
inline constexpr VARTYPE kByRefType<IDispatch*> = VT_DISPATCH;

template <class T>
VARIANT ByRef(T* p) {
  static_assert(kByRefType<T> != VT_EMPTY, "no VARIANT type for this out parameter");
  VARIANT v;
  v.vt = VT_BYREF | kByRefType<T>;
  v.byref = p;
  return v;
}

}  // namespace zo
