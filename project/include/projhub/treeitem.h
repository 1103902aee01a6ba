// The tree control's 32-bit item handle (the window system's HTREEITEM),
// without the whole common-controls header.
#pragma once

#include "win/handles.h"

struct TreeItemTag;
using HTREEITEM = zw::Token<TreeItemTag>;
