#include "fxcommon/bytearray.h"

#include "addin/scriptargs.h"
#include "oleaut/safearray.h"

namespace fxc {

std::vector<std::uint8_t> BytesOfVariant(const VARIANT& value) {
  const VARIANT& v = zaddin::Deref(value);
  if (!(v.vt & VT_ARRAY)) return {};
  return ArrayElements<std::uint8_t>(v.parray);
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
