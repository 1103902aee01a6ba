// The values the host's notifications carry, as the debugger windows read
// them.
#pragma once

#include <optional>

#include "oleaut/dispatch.h"

namespace dbgwin {

// A boolean given as VT_BOOL, VT_I2, VT_I4 or VT_UI4 (false for others).
bool NotifyFlag(const VARIANT& v);
// The 32-bit value a VARIANT holds or refers to (by a VARIANT reference or a
// 32-bit reference; the target status); false when it has none.
bool ReferredLong(const VARIANT& v, LONG& value);
// The link's state in a target-status notification (0x2400): code 6 (the
// link is suspended) answers true, 7 (it is back) false, any other code or
// a value without a number none.  The code is read as ReferredLong reads
// it, else converted to a number.
std::optional<bool> LinkSuspended(const VARIANT& v);
// The presence query (0x2700): v1 holds (or refers to) a SAFEARRAY of
// VARIANTs whose element 0 is the number 0 and element 1 names the answer
// variable, a VARIANT_BOOL, either as a handle-table token (VT_UI4/VT_I4)
// or by reference (VT_BYREF|VT_BOOL).  Writes VARIANT_TRUE there and
// answers true; false (nothing written) for any other form or number.
bool AnswerPresenceQuery(const VARIANT& v1);

}  // namespace dbgwin
