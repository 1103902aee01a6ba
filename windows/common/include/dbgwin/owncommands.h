// How a window routes the command ranges of its message map: the commands
// it handles itself (its own ids) it runs and updates, any other goes on
// to the frame (Go, Stop, ...).
#pragma once

#include <functional>
#include <span>

#include "mfc/cmdtarget.h"

namespace dbgwin {

// OnCommandRange: an own command runs when enabled and counts as handled;
// FALSE for any other.
BOOL RunOwnCommand(std::span<const UINT> own, UINT id, const std::function<bool(UINT)>& enabled,
                   const std::function<void(UINT)>& run);
// OnUpdateCommandRange: an own command enabled as enabled says (TRUE, the
// caller may set its check); any other routed on (FALSE).
bool UpdateOwnCommand(std::span<const UINT> own, CCmdUI* ui, const std::function<bool(UINT)>& enabled);

}  // namespace dbgwin
