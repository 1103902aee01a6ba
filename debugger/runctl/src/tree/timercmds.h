// The commands on the timer items of the debugger tree: clearing timers
// and copying a timer's text.
#pragma once

#include <string>

#include "tree/debugview.h"

namespace runctl {

void ClearAllTimers(CDebugView& view, TreePartners& partners);
// The selected timer (a detail line stands for its lap timer); all timers
// when the timer folder is among the selection.
void ClearSelectedTimer(CDebugView& view, TreePartners& partners);
// The text of the selected timer item, lines ending in "\r\n"; empty when
// the item is no timer item.
std::string TimerCopyText(CDebugView& view, TreePartners& partners);
// The timer settings, in debug mode with timers: true when they were
// changed (the timer folder is then refreshed).
bool TimerSettings(CDebugView& view, TreePartners& partners);
// Puts the text of the selected timer item on the clipboard.
void CopyTimerText(CDebugView& view, TreePartners& partners);

}  // namespace runctl
