// The texts of list and combo box items.
#pragma once

#include <string>

#include "ui/types.h"

namespace zui {

// The text of item `index` of a list (lengthMessage and textMessage being
// LB_GETTEXTLEN/LB_GETTEXT or CB_GETLBTEXTLEN/CB_GETLBTEXT), up to its
// first NUL; "" when the list has no such item.
std::string ItemText(HWND list, UINT lengthMessage, UINT textMessage, WPARAM index);

}  // namespace zui
