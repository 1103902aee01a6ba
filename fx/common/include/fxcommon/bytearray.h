// Byte arrays in VARIANTs (VT_ARRAY | VT_UI1), as code bytes and memory
// travel between the modules and the debugger server.
#pragma once

#include <cstdint>
#include <vector>

#include "oleaut/safearray.h"
#include "oleaut/variant.h"

namespace fxc {

// The elements of a one-dimensional array of plain values, in index order
// (none for a null array; T{} for an element that cannot be read).
template <class T>
std::vector<T> ArrayElements(SAFEARRAY* array) {
  std::vector<T> out;
  if (!array) return out;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(array, 1, &lo);
  SafeArrayGetUBound(array, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    T value{};
    SafeArrayGetElement(array, &i, &value);
    out.push_back(value);
  }
  return out;
}

// The bytes of a VT_ARRAY VARIANT (also through VT_BYREF | VT_VARIANT);
// none for anything else.
std::vector<std::uint8_t> BytesOfVariant(const VARIANT& value);
// A new VT_ARRAY | VT_UI1 of the bytes, lower bound 0, into out (cleared
// first).
void PutByteArray(const std::vector<std::uint8_t>& bytes, VARIANT* out);

}  // namespace fxc
