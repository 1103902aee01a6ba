// The context commands on a debug item that the windows share (jump to
// its source, memory, coverage, ...) and the main commands whose key texts
// their menu items show.
#pragma once

#include "win/base.h"

namespace dbgwin {

// The main command of a shared item command; any other id answers itself.
UINT ItemKeyCommand(UINT id);

}  // namespace dbgwin
