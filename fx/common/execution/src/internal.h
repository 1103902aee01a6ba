// Helpers the sources of the execution object share.
#pragma once

#include "oleaut/variant.h"

namespace fxexec {

// A VT_UI4 | VT_BYREF argument for a ULONG out parameter.
inline VARIANT UlongRef(ULONG* p) {
  VARIANT v;
  v.vt = VT_UI4 | VT_BYREF;
  v.pulVal = p;
  return v;
}

}  // namespace fxexec
