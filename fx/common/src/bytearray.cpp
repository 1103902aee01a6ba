#include "fxcommon/bytearray.h"

#include "addin/scriptargs.h"
#include "oleaut/safearray.h"

namespace fxc {

std::vector<std::uint8_t> BytesOfVariant(const VARIANT& value) {
  std::vector<std::uint8_t> out;
  const VARIANT& v = zaddin::Deref(value);
  if (!(v.vt & VT_ARRAY) || !v.parray) return out;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    unsigned char b = 0;
    SafeArrayGetElement(v.parray, &i, &b);
    out.push_back(b);
  }
  return out;
}

void PutByteArray(const std::vector<std::uint8_t>& bytes, VARIANT* out) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, ULONG(bytes.size()));
  for (LONG i = 0; array && i < LONG(bytes.size()); ++i) {
    unsigned char b = bytes[std::size_t(i)];
    SafeArrayPutElement(array, &i, &b);
  }
  VariantClear(out);
  out->vt = VT_ARRAY | VT_UI1;
  out->parray = array;
}

}  // namespace fxc
