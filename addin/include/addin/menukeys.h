// The key texts of a context menu's items: each item, in sub-menus too,
// gets the host's text of the key bound to its command after its tab.
#pragma once

#include <functional>

#include "addin/interfaces.h"
#include "ui/menu.h"

namespace zaddin {

// keyIdOf gives the command whose key an item shows (its own id when
// empty); an item is rewritten only when its text changes.  An item
// without a key loses its tab unless keepTab is set.
void SetMenuKeyTexts(HMENU menu, IApplication* app, const std::function<UINT(UINT)>& keyIdOf = {},
                     bool keepTab = false);

}  // namespace zaddin
