// Where an add-in inserts its menu items: behind a caption of one of the
// host's menus.
#pragma once

#include <string>

#include "addin/interfaces.h"

namespace zaddin {

// One plus the number of line breaks of the menu's captions (joined by
// "\n") before the caption, not counting the character just before it: the
// first and the second caption both give 1, the third 2.  fallback when the
// caption is empty, the menu has no captions or the caption is not there.
LONG MenuPositionAfter(IApplication* app, const std::string& menu, const std::string& caption, LONG fallback);

}  // namespace zaddin
