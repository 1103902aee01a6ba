// How a window routes the command ranges of its message map: the commands
// it handles itself (its own ids) it runs and updates, any other goes on
// to the frame (Go, Stop, ...); the file commands of a list window.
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

// Save As (57604) runs saveAs; Print (57607) and Print Preview (57609) run
// print with the source editor's member, "FilePrint" or "FilePrintPreView".
// false for any other command.
bool RunFileCommand(UINT id, const std::function<void()>& saveAs, const std::function<void(const char*)>& print);

}  // namespace dbgwin
