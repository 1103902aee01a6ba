// The wait cursor: nested begin/end pairs; the hourglass (IDC_WAIT) shows
// while the level is above 0 and the cursor from before comes back at 0.
#pragma once

#include "win/base.h"

namespace zsh {

void BeginWaitCursor();
void EndWaitCursor();
// Shows the hourglass again while the level is above 0 (after a message
// box changed the cursor, for example).
void RestoreWaitCursor();
int WaitCursorLevel();

}  // namespace zsh
