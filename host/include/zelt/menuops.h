// The menu side of the host's shared menus: popups found by caption along
// a line-feed separated path, items and popups that add-ins insert and
// remove, and the separator clean-up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/menu.h"

class CCmdUI;

namespace zelt {

struct MenuContext {
  HMENU bar;                    // the frame's current menu bar
  bool mdiChildActive = false;  // its system menu is item 0 of the bar
  bool mdiChildMaximized = false;
  // The text the frame supplies for an item without a caption (owner-drawn
  // toolkit items); "" when none.
  std::function<std::string(HMENU menu, int pos)> itemDataText;
};

// The caption of an item as compared and listed: the item's text (or the
// supplied text for an empty one) cleaned by the command list's rule.
std::string MenuItemCaption(const MenuContext& ctx, HMENU menu, int pos);
// The popup of menu whose caption equals caption (no case, both cleaned);
// pos receives its position.  NULL when none.
HMENU FindPopupByCaption(const MenuContext& ctx, HMENU menu, const std::string& caption, int* pos);
// Follows a path from the bar; an empty path is the bar.  parent/pos
// receive the menu holding the last popup and its position there.
HMENU ResolveMenuPath(const MenuContext& ctx, const std::string& path, HMENU* parent = nullptr, int* pos = nullptr);

// TRUE without change when the popup already holds the id.
BOOL AddMenuItem(const MenuContext& ctx, const std::string& path, UINT position, UINT flags, UINT id,
                 const std::string& text);
// Takes over popup; destroys it when the path cannot be followed.
BOOL AddPopupMenu(const MenuContext& ctx, const std::string& path, UINT position, UINT flags, HMENU popup,
                  const std::string& text);
BOOL DeletePopupMenu(const MenuContext& ctx, const std::string& path);
// Every item with the id, recursively; a popup left empty goes too.  TRUE
// when an item was deleted.
BOOL RemoveCommandItems(HMENU menu, UINT id);
// No doubled, leading or trailing separators, recursively.
void CleanMenuSeparators(HMENU menu);
// The captions of a menu, one per line; false when the path fails.
bool GetMenuCaptions(const MenuContext& ctx, const std::string& path, std::string& captions);

// A recent list in a menu, run by the update of its first id: the item at
// the update position and the list's items after it give way to
// "&<n> <entry>" items with ids firstId upwards (at most up to lastId,
// ending at the first empty entry), or to one disabled item emptyText when
// the list is empty; the update goes on after the inserted items.  A popup
// holding the list is left as it is.
void FillRecentMenu(CCmdUI* pCmdUI, UINT firstId, UINT lastId, const std::vector<std::string>& entries,
                    const std::string& emptyText);

}  // namespace zelt
