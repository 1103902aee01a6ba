// Menus, popup tracking and accelerator tables.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "menu_track.h"
#include "nonclient.h"
#include "ui_internal.h"
#include "win/text.h"

namespace zui::detail {

namespace {

struct MenuItem {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU sub;
  std::string text;
  ULONG_PTR data = 0;
  HBITMAP checkedBmp;
  HBITMAP uncheckedBmp;
  HBITMAP bmp;
};

struct Menu : zw::HandleObject {
  std::vector<MenuItem> items;
  bool popup = false;
  DWORD helpId = 0;
};

std::shared_ptr<Menu> GetMenuObj(HMENU h) {
  if (!h) return nullptr;
  return zw::HandleTable::instance().getAs<Menu>(static_cast<std::uint32_t>(h), zw::Kind::Menu);
}

std::shared_ptr<Menu> MenuOrError(HMENU h) {
  auto m = GetMenuObj(h);
  if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return m;
}

HMENU NewMenu(bool popup) {
  auto m = std::make_shared<Menu>();
  m->popup = popup;
  return HMENU(zw::HandleTable::instance().add(m, zw::Kind::Menu));
}

// The item named by position or (searching sub-menus) by command.
MenuItem* Find(HMENU menu, UINT item, UINT flags, HMENU* holder = nullptr, int* index = nullptr, int depth = 0) {
  auto m = GetMenuObj(menu);
  if (!m || depth > 32) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (holder) *holder = menu;
    if (index) *index = static_cast<int>(item);
    return &m->items[item];
  }
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (it.sub) {
      if (MenuItem* found = Find(it.sub, item, flags, holder, index, depth + 1)) return found;
    }
    if (it.id == item && !(it.type & MFT_SEPARATOR)) {
      if (holder) *holder = menu;
      if (index) *index = static_cast<int>(i);
      return &it;
    }
  }
  return nullptr;
}

bool FromLegacy(UINT flags, UINT_PTR idNewItem, LPCSTR newItem, MenuItem& it) {
  it.type = flags & (MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY | MFT_RADIOCHECK | MF_OWNERDRAW | MF_BITMAP |
                     MF_SEPARATOR);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  if (flags & MF_POPUP) {
    HMENU sub(static_cast<std::uint32_t>(idNewItem));
    if (!GetMenuObj(sub)) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
    GetMenuObj(sub)->popup = true;
    it.sub = sub;
  } else {
    it.sub = HMENU();
  }
  it.id = static_cast<UINT>(idNewItem);
  it.text.clear();
  if (flags & MF_SEPARATOR) {
    it.id = 0;
  } else if (flags & MF_BITMAP) {
    it.bmp = HBITMAP(static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(newItem)));
  } else if (flags & MF_OWNERDRAW) {
    it.data = reinterpret_cast<ULONG_PTR>(newItem);
  } else if (newItem) {
    it.text = newItem;
  }
  return true;
}

bool ApplyInfo(MenuItem& it, const MENUITEMINFOA& mi) {
  if (mi.fMask & MIIM_TYPE) {
    it.type = mi.fType;
    if (mi.fType & MFT_BITMAP)
      it.bmp = HBITMAP(static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(mi.dwTypeData)));
    else if (!(mi.fType & (MFT_SEPARATOR | MFT_OWNERDRAW)))
      it.text = mi.dwTypeData ? mi.dwTypeData : "";
  }
  if (mi.fMask & MIIM_FTYPE) it.type = mi.fType;
  if (mi.fMask & MIIM_STRING) it.text = mi.dwTypeData ? mi.dwTypeData : "";
  if (mi.fMask & MIIM_STATE) it.state = mi.fState;
  if (mi.fMask & MIIM_ID) it.id = mi.wID;
  if (mi.fMask & MIIM_SUBMENU) {
    if (mi.hSubMenu && !GetMenuObj(mi.hSubMenu)) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
    it.sub = mi.hSubMenu;
    if (auto s = GetMenuObj(it.sub)) s->popup = true;
  }
  if (mi.fMask & MIIM_DATA) it.data = mi.dwItemData;
  if (mi.fMask & MIIM_CHECKMARKS) {
    it.checkedBmp = mi.hbmpChecked;
    it.uncheckedBmp = mi.hbmpUnchecked;
  }
  if (mi.fMask & MIIM_BITMAP) it.bmp = mi.hbmpItem;
  return true;
}

// A MENUITEMINFOA of a size this layer reads; ERROR_INVALID_PARAMETER
// otherwise.
bool InfoOk(const MENUITEMINFOA* info) {
  if (info && (info->cbSize == sizeof(MENUITEMINFOA) || info->cbSize == offsetof(MENUITEMINFOA, hbmpItem))) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

// The item a Get/SetMenuItemInfoA call names, with the UI lock held; null,
// with the error set, for an info of a size not read, an unknown menu or item.
MenuItem* InfoItem(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info) {
  if (!InfoOk(info) || !MenuOrError(menu)) return nullptr;
  MenuItem* it = Find(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
  return it;
}

// Puts `it` into menu `m` before the item at `position` (past the end
// appends), or before the item with that command id in `m` or one of its
// submenus; ERROR_MENU_ITEM_NOT_FOUND for an unknown id. UI lock held.
bool InsertItem(Menu& m, HMENU menu, UINT position, bool byPosition, const MenuItem& it) {
  if (byPosition) {
    std::size_t at = position >= m.items.size() ? m.items.size() : position;
    m.items.insert(m.items.begin() + static_cast<std::ptrdiff_t>(at), it);
    return true;
  }
  HMENU holder;
  int index = 0;
  // A command the menu does not hold (0xFFFFFFFF among them): the item is
  // appended, as the system's menus do.
  if (!Find(menu, position, MF_BYCOMMAND, &holder, &index)) {
    m.items.push_back(it);
    return true;
  }
  auto h = GetMenuObj(holder);
  h->items.insert(h->items.begin() + index, it);
  return true;
}

}  // namespace

void DestroyMenuTree(HMENU menu) {
  auto m = GetMenuObj(menu);
  if (!m) return;
  auto items = m->items;
  zw::HandleTable::instance().remove(static_cast<std::uint32_t>(menu));
  for (const auto& it : items)
    if (it.sub) DestroyMenuTree(it.sub);
}

HMENU CopySystemMenu() {
  HMENU m = NewMenu(true);
  AppendMenuA(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenuA(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenuA(m, MF_STRING, SC_SIZE, "&Size");
  AppendMenuA(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenuA(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  return m;
}

bool FindMenuCommand(HMENU menu, UINT id, HMENU* holder, int* pos) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  return Find(menu, id, MF_BYCOMMAND, holder, pos) != nullptr;
}

bool MenuItemDisabled(HMENU menu, UINT id, bool* found) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = Find(menu, id, MF_BYCOMMAND);
  if (found) *found = it != nullptr;
  return it && (it->state & (MF_GRAYED | MF_DISABLED));
}

}  // namespace zui::detail

using namespace zui::detail;

HMENU CreateMenu() {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  return NewMenu(false);
}

HMENU CreatePopupMenu() {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  return NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  if (!MenuOrError(menu)) return FALSE;
  DestroyMenuTree(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  return GetMenuObj(menu) ? TRUE : FALSE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto m = MenuOrError(menu);
  if (!m) return FALSE;
  MenuItem it;
  if (!FromLegacy(flags, idNewItem, newItem, it)) return FALSE;
  return InsertItem(*m, menu, position, (flags & MF_BYPOSITION) != 0, it) ? TRUE : FALSE;
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  return InsertMenuA(menu, 0xFFFFFFFFu, (flags & ~MF_BYCOMMAND) | MF_BYPOSITION, idNewItem, newItem);
}

BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  if (!InfoOk(info)) return FALSE;
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto m = MenuOrError(menu);
  if (!m) return FALSE;
  MenuItem it;
  if (!ApplyInfo(it, *info)) return FALSE;
  return InsertItem(*m, menu, item, byPosition != FALSE, it) ? TRUE : FALSE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  if (!MenuOrError(menu)) return FALSE;
  MenuItem* it = Find(menu, position, flags & MF_BYPOSITION);
  if (!it) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  MenuItem replacement = *it;
  if (!FromLegacy(flags, idNewItem, newItem, replacement)) return FALSE;
  HMENU oldSub = it->sub;
  *it = replacement;
  if (oldSub && oldSub != replacement.sub) DestroyMenuTree(oldSub);
  return TRUE;
}

namespace {

BOOL Remove(HMENU menu, UINT position, UINT flags, bool destroy) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  if (!MenuOrError(menu)) return FALSE;
  HMENU holder;
  int index = 0;
  if (!Find(menu, position, flags & MF_BYPOSITION, &holder, &index)) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  auto h = GetMenuObj(holder);
  HMENU sub = h->items[static_cast<std::size_t>(index)].sub;
  h->items.erase(h->items.begin() + index);
  if (destroy && sub) DestroyMenuTree(sub);
  return TRUE;
}

}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return Remove(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto m = MenuOrError(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = pos < 0 ? nullptr : Find(menu, static_cast<UINT>(pos), MF_BYPOSITION);
  if (!it || it->sub) return 0xFFFFFFFFu;
  return it->id;
}

HMENU GetSubMenu(HMENU menu, int pos) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = pos < 0 ? nullptr : Find(menu, static_cast<UINT>(pos), MF_BYPOSITION);
  return it ? it->sub : HMENU();
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = Find(menu, item, flags & MF_BYPOSITION);
  if (!it) return 0;
  if (!buffer) return static_cast<int>(it->text.size());
  if (max <= 0) return 0;
  std::string t = it->text;
  if (t.size() > static_cast<std::size_t>(max - 1)) zw::SafeTruncate(t, static_cast<std::size_t>(max - 1));
  std::memcpy(buffer, t.data(), t.size());
  buffer[t.size()] = 0;
  return static_cast<int>(t.size());
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = Find(menu, id, flags & MF_BYPOSITION);
  if (!it) return 0xFFFFFFFFu;
  UINT r = it->state | it->type;
  if (it->sub) {
    auto s = GetMenuObj(it->sub);
    UINT n = s ? static_cast<UINT>(s->items.size()) : 0;
    return ((n & 0xFF) << 8) | ((r | MF_POPUP) & 0xFF);
  }
  return r;
}

BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = InfoItem(menu, item, byPosition, info);
  if (!it) return FALSE;
  bool wantsText = (info->fMask & MIIM_STRING) ||
                   ((info->fMask & MIIM_TYPE) && !(it->type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)));
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type;
  if ((info->fMask & MIIM_TYPE) && (it->type & MFT_BITMAP))
    info->dwTypeData = reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<std::uint32_t>(it->bmp)));
  if (wantsText) {
    if (!info->dwTypeData || info->cch == 0) {
      info->cch = static_cast<UINT>(it->text.size());
    } else {
      std::string t = it->text;
      if (t.size() > info->cch - 1) zw::SafeTruncate(t, info->cch - 1);
      std::memcpy(info->dwTypeData, t.data(), t.size());
      info->dwTypeData[t.size()] = 0;
      info->cch = static_cast<UINT>(t.size());
    }
  }
  if (info->fMask & MIIM_STATE) info->fState = it->state;
  if (info->fMask & MIIM_ID) info->wID = it->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
  if (info->fMask & MIIM_CHECKMARKS) {
    info->hbmpChecked = it->checkedBmp;
    info->hbmpUnchecked = it->uncheckedBmp;
  }
  if ((info->fMask & MIIM_BITMAP) && info->cbSize == sizeof(MENUITEMINFOA)) info->hbmpItem = it->bmp;
  return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = InfoItem(menu, item, byPosition, info);
  if (!it) return FALSE;
  MenuItem copy = *it;
  if (!ApplyInfo(copy, *info)) return FALSE;
  *it = copy;
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = Find(menu, id, check & MF_BYPOSITION);
  if (!it) return 0xFFFFFFFFu;
  DWORD old = it->state & MF_CHECKED;
  if (check & MF_CHECKED)
    it->state |= MF_CHECKED;
  else
    it->state &= ~MF_CHECKED;
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = Find(menu, id, enable & MF_BYPOSITION);
  if (!it) return -1;
  BOOL old = static_cast<BOOL>(it->state & (MF_GRAYED | MF_DISABLED));
  it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  HMENU h1, h2, h3;
  int p1 = 0, p2 = 0, p3 = 0;
  UINT by = flags & MF_BYPOSITION;
  if (!Find(menu, first, by, &h1, &p1) || !Find(menu, last, by, &h2, &p2) || !Find(menu, check, by, &h3, &p3) ||
      h1 != h2 || h1 != h3) {
    SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
    return FALSE;
  }
  if (p1 > p2) std::swap(p1, p2);
  if (p3 < p1 || p3 > p2) return FALSE;
  auto m = GetMenuObj(h1);
  for (int i = p1; i <= p2; ++i) {
    MenuItem& it = m->items[static_cast<std::size_t>(i)];
    if (it.type & MFT_SEPARATOR) continue;
    if (i == p3) {
      it.state |= MF_CHECKED;
      it.type |= MFT_RADIOCHECK;
    } else {
      it.state &= ~MF_CHECKED;
    }
  }
  return TRUE;
}

BOOL HiliteMenuItem(HWND, HMENU menu, UINT item, UINT hilite) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = Find(menu, item, hilite & MF_BYPOSITION);
  if (!it) return FALSE;
  if (hilite & MF_HILITE)
    it->state |= MF_HILITE;
  else
    it->state &= ~MF_HILITE;
  return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto m = MenuOrError(menu);
  if (!m) return 0xFFFFFFFFu;
  for (std::size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].state & MFS_DEFAULT) return byPosition ? static_cast<UINT>(i) : m->items[i].id;
  return 0xFFFFFFFFu;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto m = MenuOrError(menu);
  if (!m) return FALSE;
  MenuItem* target = item == 0xFFFFFFFFu ? nullptr : Find(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (item != 0xFFFFFFFFu && !target) return FALSE;
  for (auto& it : m->items) it.state &= ~MFS_DEFAULT;
  if (target) target->state |= MFS_DEFAULT;
  return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  MenuItem* it = Find(menu, position, flags & MF_BYPOSITION);
  if (!it) return FALSE;
  it->uncheckedBmp = unchecked;
  it->checkedBmp = checked;
  return TRUE;
}

LONG GetMenuCheckMarkDimensions() { return MAKELONG(13, 13); }

DWORD GetMenuContextHelpId(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto m = GetMenuObj(menu);
  return m ? m->helpId : 0;
}

BOOL SetMenuContextHelpId(HMENU menu, DWORD id) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto m = MenuOrError(menu);
  if (!m) return FALSE;
  m->helpId = id;
  return TRUE;
}

// ---- window menus ----

BOOL SetMenu(HWND hwnd, HMENU menu) {
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    if (!w) return FALSE;
    if ((w->style & WS_CHILD) || (menu && !MenuOrError(menu))) {
      if (w->style & WS_CHILD) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    w->menu = menu;
  }
  // The bar shows the new menu at once, as the frame is redrawn.
  PaintNonClient(hwnd);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w || (w->style & WS_CHILD)) return HMENU();
  return GetMenuObj(w->menu) ? w->menu : HMENU();
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PaintNonClient(hwnd);
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return HMENU();
  if (revert) {
    if (w->sysMenu) DestroyMenuTree(w->sysMenu);
    w->sysMenu = HMENU();
    return HMENU();
  }
  if (!GetMenuObj(w->sysMenu)) w->sysMenu = CopySystemMenu();
  return w->sysMenu;
}

// ---- popup menus ----

namespace {

zui::TrackPopupMenuHook& TrackHook() {
  static auto* h = new zui::TrackPopupMenuHook;
  return *h;
}

}  // namespace

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS) {
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool notify = !(flags & TPM_NONOTIFY);
  if (notify) {
    SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageA(owner, WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<std::uint32_t>(menu)), 0);
  }
  zui::TrackPopupMenuHook hook;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    hook = TrackHook();
  }
  UINT cmd = 0;
  if (hook) {
    cmd = hook(menu, flags, x, y, owner);
  } else if (InteractiveMenus()) {
    const int chosen = RunPopupMenu(menu, x, y, owner, false, false);
    cmd = chosen > 0 ? static_cast<UINT>(chosen) : 0;
  }
  // Only an enabled command item of the menu can be chosen.
  if (cmd) {
    bool found = false;
    if (MenuItemDisabled(menu, cmd, &found) || !found) cmd = 0;
  }
  if (notify) {
    SendMessageA(owner, WM_UNINITMENUPOPUP, static_cast<WPARAM>(static_cast<std::uint32_t>(menu)), 0);
    SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(cmd);
  if (cmd && notify) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(cmd, 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() { return TRUE; }

// ---- accelerators ----

namespace {

struct AccelTable : zw::HandleObject {
  std::vector<ACCEL> entries;
};

std::shared_ptr<AccelTable> GetAccel(HACCEL h) {
  return zw::HandleTable::instance().getAs<AccelTable>(static_cast<std::uint32_t>(h), zw::Kind::Other);
}

}  // namespace

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HACCEL();
  }
  auto t = std::make_shared<AccelTable>();
  t->entries.assign(entries, entries + count);
  return HACCEL(zw::HandleTable::instance().add(t, zw::Kind::Other));
}

int CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count) {
  auto t = GetAccel(table);
  if (!t) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  if (!entries) return static_cast<int>(t->entries.size());
  int n = std::min<int>(count, static_cast<int>(t->entries.size()));
  for (int i = 0; i < n; ++i) entries[i] = t->entries[static_cast<std::size_t>(i)];
  return n;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  if (!GetAccel(table)) return FALSE;
  return zw::HandleTable::instance().remove(static_cast<std::uint32_t>(table)) ? TRUE : FALSE;
}

int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg) {
  auto t = GetAccel(table);
  if (!t) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  if (!msg || !IsWindow(hwnd)) return 0;
  const UINT m = msg->message;
  const bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  const bool charMsg = m == WM_CHAR || m == WM_SYSCHAR;
  if (!keyDown && !charMsg) return 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  // F10 comes as a system key without Alt: it is Alt+F10 only with Alt down.
  const bool alt = GetKeyState(VK_MENU) < 0 || (m == WM_SYSKEYDOWN && msg->wParam != VK_F10) || m == WM_SYSCHAR;
  const ACCEL* hit = nullptr;
  for (const ACCEL& a : t->entries) {
    if (a.fVirt & FVIRTKEY) {
      if (!keyDown || a.key != static_cast<WORD>(msg->wParam)) continue;
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FALT) != 0) != alt)
        continue;
    } else {
      if (!charMsg || a.key != static_cast<WORD>(msg->wParam)) continue;
      if (((a.fVirt & FALT) != 0) != alt) continue;
    }
    hit = &a;
    break;
  }
  if (!hit) return 0;
  const UINT cmd = hit->cmd;
  HMENU menu = GetMenu(hwnd);
  HMENU holder;
  int pos = 0;
  UINT out = WM_COMMAND;
  if (menu && FindMenuCommand(menu, cmd, &holder, &pos)) {
    if (!IsIconic(hwnd)) {
      SendMessageA(hwnd, WM_INITMENU, static_cast<WPARAM>(static_cast<std::uint32_t>(menu)), 0);
      if (holder != menu) {
        // The position of the pop-up within its parent.
        int index = 0;
        int count = GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i)
          if (GetSubMenu(menu, i) == holder) index = i;
        SendMessageA(hwnd, WM_INITMENUPOPUP, static_cast<WPARAM>(static_cast<std::uint32_t>(holder)),
                     MAKELPARAM(index, 0));
      }
    }
    // A command that is off takes its key, but F10 bound to one that is off
    // (stepping outside a debug session) is the menu key again.
    if (MenuItemDisabled(menu, cmd, nullptr)) return m == WM_SYSKEYDOWN && msg->wParam == VK_F10 && !alt ? 0 : 1;
  } else {
    HMENU sys;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto w = GetWnd(hwnd);
      sys = w ? w->sysMenu : HMENU();
    }
    if (sys && FindMenuCommand(sys, cmd, &holder, &pos)) {
      if (MenuItemDisabled(sys, cmd, nullptr)) return 1;
      out = WM_SYSCOMMAND;
    }
  }
  if (out == WM_SYSCOMMAND)
    SendMessageA(hwnd, WM_SYSCOMMAND, cmd, 0);
  else
    SendMessageA(hwnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
  return 1;
}

// ---- zui services ----

namespace zui {

bool MenuNode::separator() const { return (type & MFT_SEPARATOR) != 0; }
bool MenuNode::checked() const { return (state & MFS_CHECKED) != 0; }
bool MenuNode::grayed() const { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }

void SetTrackPopupMenuHook(TrackPopupMenuHook hook) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  TrackHook() = std::move(hook);
}

namespace {

std::vector<MenuNode> Tree(HMENU menu, int depth) {
  std::vector<MenuNode> out;
  auto m = GetMenuObj(menu);
  if (!m || depth > 32) return out;
  for (const auto& it : m->items) {
    MenuNode n;
    n.text = it.text;
    n.id = it.id;
    n.type = it.type;
    n.state = it.state;
    n.data = it.data;
    n.subMenu = it.sub;
    if (it.sub) n.children = Tree(it.sub, depth + 1);
    out.push_back(std::move(n));
  }
  return out;
}

void Dump(const std::vector<MenuNode>& nodes, int depth, std::ostringstream& out) {
  for (const auto& n : nodes) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
    if (n.separator()) {
      out << "----\n";
      continue;
    }
    out << n.text;
    if (!n.subMenu) out << " [" << n.id << "]";
    if (n.grayed()) out << " grayed";
    if (n.checked()) out << " checked";
    if (n.type & MFT_RADIOCHECK) out << " radio";
    if (n.state & MFS_DEFAULT) out << " default";
    out << "\n";
    Dump(n.children, depth + 1, out);
  }
}

}  // namespace

std::vector<MenuNode> MenuTree(HMENU menu) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  return Tree(menu, 0);
}

std::string DumpMenu(HMENU menu) {
  std::ostringstream out;
  Dump(MenuTree(menu), 0, out);
  return out.str();
}

}  // namespace zui
