// In parameters of late-bound calls: a VARIANT of the value's own type.
//
//   zo::Invoke(events, "GetLineEvent", DISPATCH_METHOD, {zo::Long(line), zo::Short(bank)});
#pragma once

#include "oleaut/variant.h"

namespace zo {

inline VARIANT Long(LONG value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

inline VARIANT ULong(ULONG value) {
  VARIANT v;
  v.vt = VT_UI4;
  v.ulVal = value;
  return v;
}

inline VARIANT Short(SHORT value) {
  VARIANT v;
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

}  // namespace zo
