// The main frame's place and split width kept in the profile's "Settings"
// section, shared by the suite's programs.
#pragma once

#include "mfc/wnd.h"

namespace timeline {

// The saved normal place ("WindowPlacement": flags, show, left, top, right,
// bottom) put into cs; false, and cs untouched, without six numbers.
bool ApplySavedPlacement(CREATESTRUCT& cs);
// The frame's normal place written as "WindowPlacement".
void SavePlacement(CWnd& frame);
// The width of a splitter's first column written as "SplitWidth".
void SaveSplitWidth(int width);

}  // namespace timeline
