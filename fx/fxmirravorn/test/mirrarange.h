// The range request of the coverage tests: VT_ARRAY | VT_I4 {start, length}.
#pragma once

#include "oleaut/safearray.h"

namespace fxmirra {

inline VARIANT MirraRange(LONG start, LONG length) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_I4;
  v.parray = SafeArrayCreateVector(VT_I4, 0, 2);
  LONG at = 0;
  SafeArrayPutElement(v.parray, &at, &start);
  at = 1;
  SafeArrayPutElement(v.parray, &at, &length);
  return v;
}

}  // namespace fxmirra
