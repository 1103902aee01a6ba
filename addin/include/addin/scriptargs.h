// Script arguments: read as automation objects take them, and an array
// of values built to pass as one.
#pragma once

#include <initializer_list>

#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "oleaut/vartypes.h"

namespace zaddin {

// The referenced VARIANT of a VT_BYREF | VT_VARIANT argument, else the
// argument itself.
inline const VARIANT& Deref(const VARIANT& v) {
  return (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? *v.pvarVal : v;
}

// The integer and Boolean types a count or flag argument may have (by
// value or by reference).
inline bool IsIntegerType(VARTYPE vt) {
  const VARTYPE base = static_cast<VARTYPE>(vt & ~VT_BYREF);
  return base == VT_BOOL || zo::IsInt32Type(base);
}

// A VT_ARRAY | VT_VARIANT holding copies of the values, the first at
// index 0; empty when the array cannot be made.
inline CComVariant VariantArray(std::initializer_list<CComVariant> values) {
  CComVariant array;
  SAFEARRAY* items = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(values.size()));
  if (!items) return array;
  LONG index = 0;
  for (const CComVariant& value : values) {
    SafeArrayPutElement(items, &index, const_cast<CComVariant*>(&value));
    ++index;
  }
  array.vt = VT_ARRAY | VT_VARIANT;
  array.parray = items;
  return array;
}

}  // namespace zaddin
