// Helpers shared by the VARIANT, SAFEARRAY and dispatch code.
#pragma once

#include <cstddef>

#include "oleaut/variant.h"

namespace zo::detail {

// Bytes of a value of a base type (no VT_BYREF/VT_ARRAY bits) kept in a
// VARIANT or an array element; 0 for a type this layer does not keep.
size_t ValueSize(VARTYPE vt);
// A base type a VARIANT may hold by value.
bool IsValueType(VARTYPE vt);
// A type (with its VT_BYREF/VT_ARRAY bits) a VARIANT may hold.
bool IsValidVariantType(VARTYPE vt);
// An element type of a SAFEARRAY.
bool IsArrayElementType(VARTYPE vt);
// A new BSTR with the same bytes; NULL for NULL.  ok is false when out of
// memory.
BSTR DuplicateBstr(BSTR s, bool& ok);
// The value a VT_BYREF VARIANT points at (followed through one
// VT_BYREF | VT_VARIANT), as a VARIANT that owns nothing; src itself when
// it is not VT_BYREF.
HRESULT Dereference(const VARIANT* src, VARIANT* out);

}  // namespace zo::detail
