// The panes of the main frame's splitter keep their scroll sizes in step.
#pragma once

#include "mfc/formview.h"

namespace timeline {

// how 1: every other scroll view of the view's splitter row takes the
// view's mapping mode and vertical total, page and line sizes (and its
// vertical position), keeping its own horizontal ones; how 0: the column
// takes the horizontal ones.  A pane changes only when something differs;
// nothing happens outside a splitter.
void SyncPaneScrollSizes(int how, CScrollView* view);

}  // namespace timeline
