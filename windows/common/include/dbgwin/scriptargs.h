// How the windows' script objects read integer arguments.
#pragma once

#include "oleaut/variant.h"

namespace dbgwin {

// The VARIANT an argument refers to (VT_BYREF | VT_VARIANT), else the
// argument itself.
inline const VARIANT& Referred(const VARIANT& v) {
  return v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal ? *v.pvarVal : v;
}

// An integer type (VT_I1 to VT_UINT, also by reference); VT_BOOL counts
// too with withBool.
bool IsIntegerArgument(const VARIANT& v, bool withBool = true);
// An integer argument (IsIntegerArgument) as 32 bits; false (value
// untouched) for other types or when it cannot be converted.
bool IntegerArgument(const VARIANT& v, LONG& value, bool withBool = true);

}  // namespace dbgwin
