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

// A temporary-break failure with its low 8 bits cleared.
inline HRESULT WithoutLowByte(HRESULT hr) { return static_cast<HRESULT>(static_cast<ULONG>(hr) & ~0xFFu); }

}  // namespace fxexec
