// The seven line styles of the chart's categories, drawn from the device
// context's current position.
#pragma once

#include "mfc/gdi.h"
#include "timeline/viewoptions.h"

namespace timeline {

// Draws from the current position to (x, y) in the style's colour; the
// current position is then (x, y).  A style outside 0-6 or a line of no
// length draws nothing and leaves the position.
void DrawStyledLine(const LineStyle& style, CDC* pDC, int x, int y);

}  // namespace timeline
