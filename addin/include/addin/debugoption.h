// The execution server's debugger option sheet ("RunCtl.DebugOption"):
// add-ins hand it their pages while it is being built.
#pragma once

#include <cstdint>

#include "addin/interfaces.h"

namespace zaddin {

// Hands a page to the sheet being built at the given position (-1
// appends).  The page travels as a handle-table token in the 32-bit
// argument.  S_FALSE when the host has no option sheet; the call's failure
// (an exception's own code) otherwise.
HRESULT InsertDebugOptionPage(IApplication* app, std::uint32_t pageToken, SHORT position = -1);

}  // namespace zaddin
