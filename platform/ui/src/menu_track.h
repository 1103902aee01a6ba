// Interactive menus: pop-up menu windows and the modal loop of a user's
// choice (only while menus answer a user: a person answers, or a test asks).
#pragma once

#include <vector>

#include "ui/inspect.h"
#include "ui/winuser.h"

namespace zui::detail {

// RunPopupMenu's answers besides a command id.
constexpr int kMenuCancel = 0;
constexpr int kMenuBack = -1;   // left out of a sub-menu
constexpr int kMenuLeft = -2;   // to the menu-bar item on the left
constexpr int kMenuRight = -3;  // to the one on the right

// Do menus wait for a user (a person answers, or SetInteractiveMenus)?
bool InteractiveMenus();
void RegisterMenuWindowClass(void (*add)(const char*, WNDPROC, int));
// A shown menu window of menu at (x, y), and its highlighted item.
HWND CreateMenuWindow(HMENU menu, int x, int y, HWND owner);
void SetMenuWindowHot(HWND window, int hot);
void DestroyMenuWindow(HWND window);
// The items of a shown menu window, for the inspection (none for another window).
void MenuWindowInspectItems(HWND window, std::vector<InspectItem>* items);
// Shows menu at (x, y) until the user chooses (the command id), cancels,
// or moves along the menu bar (fromBar).  Sub-menus open to the right, on
// a click or when the pointer rests on their item; a sub-menu (nested)
// closes when the pointer goes back to another item of parentMenu than
// opener (its item, on the screen).
int RunPopupMenu(HMENU menu, int x, int y, HWND owner, bool fromBar, bool nested, HWND parentMenu = HWND(),
                 RECT opener = RECT{0, 0, 0, 0});
// Opens the menu bar of hwnd at item index and follows the user along it;
// a chosen command is posted as WM_COMMAND.
void TrackMenuBar(HWND hwnd, int index);

}  // namespace zui::detail
