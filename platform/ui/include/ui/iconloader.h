// Icons of resource modules.  LoadIconA answers the standard icons
// (IDI_* with a NULL instance) itself and asks this loader for every
// other icon of a module.
#pragma once

#include "ui/types.h"

namespace zui {

// Finds an icon by module and name (MAKEINTRESOURCE id or text); NULL when
// the module has none.  The resource layer installs one; without it
// LoadIconA finds only the standard icons.
using IconLoader = HICON (*)(HINSTANCE module, LPCSTR name);
void SetIconLoader(IconLoader loader);
IconLoader GetIconLoader();

// The same for the cursors of resource modules (LoadCursorA).
using CursorLoader = HCURSOR (*)(HINSTANCE module, LPCSTR name);
void SetCursorLoader(CursorLoader loader);
CursorLoader GetCursorLoader();

}  // namespace zui
