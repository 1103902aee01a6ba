#include "zelt/menuops.h"

#include <cstdio>
#include <vector>

#include "mfc/cmdtarget.h"
#include "mfc/menu.h"
#include "toolkit/cmdlist.h"
#include "ui/messages.h"
#include "zelt/hostutil.h"

namespace zelt {

namespace {

bool IsSeparator(HMENU menu, int pos) {
  if (GetSubMenu(menu, pos)) return false;
  UINT state = GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
  return (state != 0xFFFFFFFF && (state & MF_SEPARATOR)) || GetMenuItemID(menu, pos) == 0;
}

bool EmptyOrSeparatorsOnly(HMENU menu) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (!IsSeparator(menu, i)) return false;
  return true;
}

bool HoldsId(HMENU menu, UINT id) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (!GetSubMenu(menu, i) && GetMenuItemID(menu, i) == id) return true;
  return false;
}

}  // namespace

std::string MenuItemCaption(const MenuContext& ctx, HMENU menu, int pos) {
  char text[1025] = {};
  GetMenuStringA(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
  std::string caption = text;
  if (caption.empty() && !ctx.mdiChildMaximized && ctx.itemDataText) caption = ctx.itemDataText(menu, pos);
  return std::string(SECCommandList::CleanMenuText(caption.c_str()));
}

HMENU FindPopupByCaption(const MenuContext& ctx, HMENU menu, const std::string& caption, int* pos) {
  if (!menu) return HMENU();
  std::string wanted(SECCommandList::CleanMenuText(caption.c_str()));
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (IsSeparator(menu, i)) continue;
    if (!EqualNoCase(MenuItemCaption(ctx, menu, i), wanted)) continue;
    if (pos) *pos = i;
    return GetSubMenu(menu, i);
  }
  return HMENU();
}

HMENU ResolveMenuPath(const MenuContext& ctx, const std::string& path, HMENU* parent, int* pos) {
  HMENU menu = ctx.bar;
  if (parent) *parent = HMENU();
  if (pos) *pos = -1;
  if (path.empty() || !menu) return menu;
  for (const std::string& caption : SplitAt(path, '\n')) {
    int at = -1;
    HMENU sub = FindPopupByCaption(ctx, menu, caption, &at);
    if (!sub) return HMENU();
    if (parent) *parent = menu;
    if (pos) *pos = at;
    menu = sub;
  }
  return menu;
}

BOOL AddMenuItem(const MenuContext& ctx, const std::string& path, UINT position, UINT flags, UINT id,
                 const std::string& text) {
  HMENU menu = ResolveMenuPath(ctx, path);
  if (!menu) return FALSE;
  if (id != 0 && HoldsId(menu, id)) return TRUE;
  return InsertMenuA(menu, position, flags, id, id == 0 ? nullptr : text.c_str());
}

BOOL AddPopupMenu(const MenuContext& ctx, const std::string& path, UINT position, UINT flags, HMENU popup,
                  const std::string& text) {
  HMENU menu = ResolveMenuPath(ctx, path);
  if (!menu) {
    if (popup) DestroyMenu(popup);
    return FALSE;
  }
  // On the bar, the active MDI child's system menu is item 0.
  if (path.empty() && ctx.mdiChildMaximized && (flags & MF_BYPOSITION)) ++position;
  return InsertMenuA(menu, position, flags | MF_POPUP, static_cast<UINT_PTR>(static_cast<DWORD>(popup)), text.c_str());
}

BOOL DeletePopupMenu(const MenuContext& ctx, const std::string& path) {
  if (path.empty()) return FALSE;
  HMENU parent;
  int pos = -1;
  HMENU target = ResolveMenuPath(ctx, path, &parent, &pos);
  if (!target || !parent) return FALSE;
  BOOL result = DeleteMenu(parent, static_cast<UINT>(pos), MF_BYPOSITION);
  // A parent popup left empty goes too (one level only).
  if (result && parent != ctx.bar && EmptyOrSeparatorsOnly(parent)) {
    std::vector<std::string> parts = SplitAt(path, '\n');
    parts.pop_back();
    std::string parentPath;
    for (size_t i = 0; i < parts.size(); ++i) parentPath += (i ? "\n" : "") + parts[i];
    HMENU grand;
    int parentPos = -1;
    if (ResolveMenuPath(ctx, parentPath, &grand, &parentPos) && grand)
      DeleteMenu(grand, static_cast<UINT>(parentPos), MF_BYPOSITION);
  }
  return result;
}

BOOL RemoveCommandItems(HMENU menu, UINT id) {
  if (!menu || id == 0) return FALSE;
  BOOL removed = FALSE;
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (RemoveCommandItems(sub, id)) {
        removed = TRUE;
        if (EmptyOrSeparatorsOnly(sub)) DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
      }
    } else if (GetMenuItemID(menu, i) == id) {
      DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
      removed = TRUE;
    }
  }
  return removed;
}

void CleanMenuSeparators(HMENU menu) {
  if (!menu) return;
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (HMENU sub = GetSubMenu(menu, i)) CleanMenuSeparators(sub);
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (!IsSeparator(menu, i)) continue;
    while (i + 1 < GetMenuItemCount(menu) && IsSeparator(menu, i + 1))
      DeleteMenu(menu, static_cast<UINT>(i + 1), MF_BYPOSITION);
  }
  if (GetMenuItemCount(menu) > 0 && IsSeparator(menu, 0)) DeleteMenu(menu, 0, MF_BYPOSITION);
  int last = GetMenuItemCount(menu) - 1;
  if (last >= 0 && IsSeparator(menu, last)) DeleteMenu(menu, static_cast<UINT>(last), MF_BYPOSITION);
}

bool GetMenuCaptions(const MenuContext& ctx, const std::string& path, std::string& captions) {
  HMENU menu = ResolveMenuPath(ctx, path);
  if (!menu) return false;
  std::string out;
  int count = GetMenuItemCount(menu);
  // On the bar, skip the active MDI child's system menu.
  int first = path.empty() && ctx.mdiChildActive ? 1 : 0;
  for (int i = first; i < count; ++i) {
    if (!IsSeparator(menu, i)) out += MenuItemCaption(ctx, menu, i);
    out += "\n";
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  captions = out;
  return true;
}

void FillRecentMenu(CCmdUI* pCmdUI, UINT firstId, UINT lastId, const std::vector<std::string>& entries,
                    const std::string& emptyText) {
  CMenu* menu = pCmdUI->m_pMenu;
  // The update of a popup that holds the list (it stands for its first
  // item): the popup stays, its own opening fills the list.
  if (!menu || pCmdUI->m_pSubMenu) return;
  HMENU h = menu->GetSafeHmenu();
  if (GetMenuItemID(h, static_cast<int>(pCmdUI->m_nIndex)) == firstId) {
    for (int i = GetMenuItemCount(h) - 1; i > static_cast<int>(pCmdUI->m_nIndex); --i) {
      UINT id = GetMenuItemID(h, i);
      if (id >= firstId && id <= lastId) DeleteMenu(h, static_cast<UINT>(i), MF_BYPOSITION);
    }
  }
  DeleteMenu(h, pCmdUI->m_nIndex, MF_BYPOSITION);
  const UINT at = pCmdUI->m_nIndex;
  int inserted = 0;
  for (size_t i = 0; i < entries.size() && firstId + i <= lastId && !entries[i].empty(); ++i) {
    char text[600];
    std::snprintf(text, sizeof text, "&%d %s", static_cast<int>(i + 1), entries[i].c_str());
    InsertMenuA(h, at + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, firstId + static_cast<UINT>(i), text);
    ++inserted;
  }
  if (inserted == 0) {
    InsertMenuA(h, at, MF_BYPOSITION | MF_STRING | MF_GRAYED, firstId, emptyText.c_str());
    inserted = 1;
  }
  // The menu code goes on after the inserted items.
  pCmdUI->m_nIndex += static_cast<UINT>(inserted - 1);
  pCmdUI->m_nIndexMax = static_cast<UINT>(GetMenuItemCount(h));
  pCmdUI->m_bEnableChanged = TRUE;
}

}  // namespace zelt
