// Families of VARIANT types.
#pragma once

#include "oleaut/variant.h"

namespace zo {

// VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT and VT_UINT: the
// integer types of at most 32 bits.
bool IsInt32Type(VARTYPE vt);

}  // namespace zo
