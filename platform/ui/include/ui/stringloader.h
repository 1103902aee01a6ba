// Texts of resource modules for the window system's own controls (tool tips
// whose text is a MAKEINTRESOURCE number).  The resource layer, which sits
// above the window system, installs the loader when it loads.
#pragma once

#include <string>

#include "ui/types.h"

namespace zui {

// The string id of module in the resource language; false when it has none.
using StringLoader = bool (*)(HINSTANCE module, UINT id, std::string& text);
void SetStringLoader(StringLoader loader);
StringLoader GetStringLoader();
// Through the installed loader: false (and "") without one.
bool LoadModuleString(HINSTANCE module, UINT id, std::string& text);

}  // namespace zui
