// The timer settings dialog on template 9198: the clock source of timer
// unit 1 and, for the simulator, its CPU clock.
#pragma once

#include "tree/treepartners.h"
#include "ui/window.h"

namespace runctl {

// The clock value of a radio index (0 to 3) and back; a clock outside
// 0 to 3 gives index 0.
LONG ClockOfIndex(int index);
int IndexOfClock(LONG clock);

// Runs the dialog modally: IDOK or IDCANCEL.
INT_PTR RunTimerSettingDialog(HINSTANCE resources, HWND parent, TreePartners& partners);

}  // namespace runctl
