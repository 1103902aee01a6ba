// The values the host's notifications carry, as the debugger windows read
// them.
#pragma once

#include "oleaut/dispatch.h"

namespace dbgwin {

// A boolean given as VT_BOOL, VT_I2, VT_I4 or VT_UI4 (false for others).
bool NotifyFlag(const VARIANT& v);
// The 32-bit value a VARIANT holds or refers to (by a VARIANT reference or a
// 32-bit reference; the target status); false when it has none.
bool ReferredLong(const VARIANT& v, LONG& value);

}  // namespace dbgwin
