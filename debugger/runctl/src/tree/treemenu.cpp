#include "tree/treemenu.h"

#include <cstdio>
#include <string>

namespace runctl {
namespace {

constexpr UINT kGroupCommands[3] = {39327, 39322, 39323};
constexpr UINT kGroupDialogs[3] = {10382, 10383, 10384};
constexpr UINT kGroupAddBase[3] = {39366, 39374, 39382};
constexpr UINT kPopupCaption[3] = {17313, 17317, 17321};
constexpr UINT kMemberCaption[3] = {17315, 17319, 17323};
constexpr UINT kSeveralPopupCaption[3] = {17314, 17318, 17322};
constexpr UINT kSeveralMemberCaption[3] = {17316, 17320, 17324};

bool HasKind(LONG connect, int kind) {
  const LONG low = connect & 0xF;
  if (kind == 4) return low == 1;
  if (kind == 5) return low != 0 && connect != 3;
  return low != 0;
}

int PositionOf(HMENU menu, UINT id) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (!GetSubMenu(menu, i) && GetMenuItemID(menu, i) == id) return i;
  return -1;
}

void Remove(HMENU menu, UINT id) {
  const int pos = PositionOf(menu, id);
  if (pos >= 0) DeleteMenu(menu, static_cast<UINT>(pos), MF_BYPOSITION);
}

void AppendCopy(HMENU to, HMENU from) {
  const int count = GetMenuItemCount(from);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    GetMenuStringA(from, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    const UINT id = GetMenuItemID(from, i);
    if (id == 0)
      AppendMenuA(to, MF_SEPARATOR, 0, nullptr);
    else if (!GetSubMenu(from, i))
      AppendMenuA(to, MF_STRING, id, text);
  }
}

std::string Formatted(const std::string& pattern, const std::string& word) {
  char text[512];
  std::snprintf(text, sizeof text, pattern.find("%s") != std::string::npos ? pattern.c_str() : "%s", word.c_str());
  return pattern.find("%s") != std::string::npos ? std::string(text) : pattern;
}

}  // namespace

bool MenuHolds(HMENU menu, UINT id) {
  if (!menu) return false;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (MenuHolds(sub, id)) return true;
    } else if (GetMenuItemID(menu, i) == id) {
      return true;
    }
  }
  return false;
}

TreeMenu::~TreeMenu() { Reset(); }

void TreeMenu::Reset() {
  if (menu_) DestroyMenu(menu_);  // the pop-ups go with it
  menu_ = HMENU();
  for (HMENU& popup : popups_) popup = HMENU();
}

HMENU TreeMenu::BuildGroupSubmenu(int kind) {
  if (!HasKind(partners_.ConfigInt("Event", "Connect", 0), kind)) return HMENU();
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, kGroupDialogs[kind - 4], partners_.String(17258).c_str());
  HTREEITEM selected = view_.GetFirstSelectedItem();
  HTREEITEM folder = selected ? view_.TopFolderOf(selected) : HTREEITEM();
  if (!folder) return popup;
  std::vector<HTREEITEM> connections;
  for (HTREEITEM child = view_.GetChildItem(folder); child; child = view_.GetNextSiblingItem(child))
    if (partners_.GetEventKind(static_cast<ULONG>(view_.GetItemData(child))) == kind) connections.push_back(child);
  if (connections.empty()) return popup;
  AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
  for (std::size_t i = 0; i < connections.size() && i < 8; ++i)
    AppendMenuA(popup, MF_STRING, kGroupAddBase[kind - 4] + static_cast<UINT>(i),
                std::string(view_.GetItemText(connections[i])).c_str());
  return popup;
}

HMENU TreeMenu::Build() {
  Reset();
  HMENU resource = partners_.LoadTreeMenu();
  if (!resource) return HMENU();
  const bool debug = partners_.DebugMode();
  std::vector<HTREEITEM> items;
  for (HTREEITEM item = view_.GetFirstSelectedItem(); item; item = view_.GetNextSelectedItem(item))
    items.push_back(item);

  int sub = 1;
  bool cutFromThree = false;
  bool dropLastTwo = false;
  std::vector<UINT> removals;
  // Group entries: 0 none, 1 single plain item, 2 member of a connection,
  // 3 several items of one parent, 4 several parents.
  int groups = 0;
  int memberKind = 0;
  DWORD_PTR folderKind = 0;

  auto enableRemovals = [&](bool anyEnabled, UINT enableId, UINT disableId) {
    removals.push_back(anyEnabled ? enableId : disableId);
  };
  auto isEnabled = [&](HTREEITEM item) {
    return partners_.IsEventEnabled(static_cast<ULONG>(view_.GetItemData(item))) != 1;
  };
  auto folderRemovals = [&](HTREEITEM folder, UINT newId, UINT disableAll, UINT enableAll) {
    if (!debug) removals.push_back(newId);
    bool anyEnabled = false;
    for (HTREEITEM child = view_.GetChildItem(folder); child; child = view_.GetNextSiblingItem(child))
      anyEnabled = anyEnabled || isEnabled(child);
    removals.push_back(anyEnabled ? enableAll : disableAll);
  };

  if (items.empty()) {
    if (!view_.GetRootItem()) {
      sub = 2;
      cutFromThree = true;
    }
  } else {
    HTREEITEM top = view_.TopFolderOf(items[0]);
    bool oneTop = true;
    for (HTREEITEM item : items) oneTop = oneTop && view_.TopFolderOf(item) == top;
    folderKind = top ? view_.GetItemData(top) : 0;
    const bool breakFolder = folderKind == kBreakFolder;
    if (items.size() == 1) {
      HTREEITEM item = items[0];
      HTREEITEM parent = view_.GetParentItem(item);
      const DWORD_PTR data = view_.GetItemData(item);
      const int image = view_.ImageOf(item);
      if (!parent && data == kActiveProfileItem) {
        sub = 10;
        dropLastTwo = true;
      } else if (item == top) {
        if (data == kBreakFolder) {
          sub = 8;
          folderRemovals(item, 39444, 39447, 39446);
        } else if (data == kEventFolder) {
          sub = 6;
          folderRemovals(item, 39454, 39457, 39456);
        } else if (data == kTimerFolder) {
          sub = debug ? 4 : 1;
        } else if (data == kProfileFolder) {
          sub = 2;
          dropLastTwo = true;
        }
      } else if (folderKind == kProfileFolder) {
        sub = 3;
        dropLastTwo = true;
      } else if (folderKind == kTimerFolder || image == kMainTimerImage || image == kLapTimerImage) {
        sub = debug ? 5 : 1;
      } else if (folderKind == kBreakFolder || folderKind == kEventFolder) {
        const LONG kind = partners_.GetEventKind(static_cast<ULONG>(data));
        const bool enabled = isEnabled(item);
        if (parent == top && kind >= 4 && kind <= 6) {
          sub = 11 + (kind - 4);
          static const UINT kEnable[3] = {39478, 39480, 39481};
          static const UINT kDisable[3] = {39505, 39506, 39507};
          static const UINT kEdit[3][2] = {{39477, 39464}, {39479, 39465}, {39332, 39466}};
          removals.push_back(enabled ? kEnable[kind - 4] : kDisable[kind - 4]);
          if (!debug) {
            removals.push_back(kEdit[kind - 4][0]);
            removals.push_back(kEdit[kind - 4][1]);
          }
        } else {
          sub = breakFolder ? 9 : 7;
          enableRemovals(enabled, breakFolder ? 39450 : 39460, breakFolder ? 39451 : 39461);
          if (!debug) {
            removals.push_back(breakFolder ? 39444 : 39454);
            removals.push_back(breakFolder ? 39449 : 39459);
          }
          if (parent == top) {
            groups = 1;
          } else {
            groups = 2;
            memberKind = static_cast<int>(partners_.GetEventKind(static_cast<ULONG>(view_.GetItemData(parent))));
          }
        }
      }
    } else if (oneTop && top) {
      bool folderAmong = false;
      bool anyEnabled = false;
      HTREEITEM parent = view_.GetParentItem(items[0]);
      bool oneParent = true;
      for (HTREEITEM item : items) {
        folderAmong = folderAmong || item == top;
        if (item != top) anyEnabled = anyEnabled || isEnabled(item);
        oneParent = oneParent && view_.GetParentItem(item) == parent;
      }
      if (folderKind == kBreakFolder || folderKind == kEventFolder) {
        sub = breakFolder ? (folderAmong ? 8 : 9) : (folderAmong ? 6 : 7);
        if (folderAmong)
          enableRemovals(anyEnabled, breakFolder ? 39446 : 39456, breakFolder ? 39447 : 39457);
        else
          enableRemovals(anyEnabled, breakFolder ? 39450 : 39460, breakFolder ? 39451 : 39461);
        if (!folderAmong) groups = oneParent ? 3 : 4;
      } else if (folderKind == kTimerFolder) {
        sub = debug ? (folderAmong ? 4 : 5) : 1;
      } else if (folderKind == kProfileFolder) {
        sub = 2;
      }
    }
  }

  HMENU common = GetSubMenu(resource, 1);
  menu_ = CreatePopupMenu();
  AppendCopy(menu_, GetSubMenu(resource, sub));
  if (cutFromThree)
    while (GetMenuItemCount(menu_) > 3) DeleteMenu(menu_, 3, MF_BYPOSITION);
  for (UINT id : removals) Remove(menu_, id);

  if (sub == 7 || sub == 9) {
    const std::string word = partners_.String(folderKind == kBreakFolder ? 11164 : 11163);
    const bool wanted = debug && (groups != 1 || partners_.GetEventSensitive() != 0) && groups != 0;
    if (!wanted) {
      for (UINT id : kGroupCommands) Remove(menu_, id);
    } else if (groups == 4) {
      const int pos = PositionOf(menu_, kGroupCommands[0]);
      if (pos >= 0)
        while (GetMenuItemCount(menu_) > pos) DeleteMenu(menu_, static_cast<UINT>(pos), MF_BYPOSITION);
    } else {
      bool connectionAmong = false;
      bool inKind[3] = {false, false, false};
      if (groups == 3) {
        for (HTREEITEM item = view_.GetFirstSelectedItem(); item; item = view_.GetNextSelectedItem(item)) {
          const ULONG event = static_cast<ULONG>(view_.GetItemData(item));
          const LONG kind = partners_.GetEventKind(event);
          if (kind >= 4 && kind <= 6) connectionAmong = true;
          ULONG connection = 0;
          if (SUCCEEDED(partners_.GetEventConnection(event, connection)) && connection) {
            const LONG held = partners_.GetEventKind(connection);
            if (held >= 4 && held <= 6) inKind[held - 4] = true;
          }
        }
      }
      if (connectionAmong) {
        for (UINT id : {folderKind == kBreakFolder ? 39449u : 39459u, 39453u}) Remove(menu_, id);
        for (UINT id : kGroupCommands) Remove(menu_, id);
      } else {
        for (int k = 0; k < 3; ++k) {
          const int pos = PositionOf(menu_, kGroupCommands[k]);
          if (pos < 0) continue;
          const bool keepCommand = groups == 2 ? memberKind == k + 4 : groups == 3 && inKind[k];
          if (keepCommand) {
            const UINT caption = groups == 2 ? kMemberCaption[k] : kSeveralMemberCaption[k];
            ModifyMenuA(menu_, static_cast<UINT>(pos), MF_BYPOSITION | MF_STRING, kGroupCommands[k],
                        Formatted(partners_.String(caption), word).c_str());
            continue;
          }
          HMENU popup = BuildGroupSubmenu(k + 4);
          if (!popup) {
            DeleteMenu(menu_, static_cast<UINT>(pos), MF_BYPOSITION);
            continue;
          }
          const UINT caption = groups == 3 ? kSeveralPopupCaption[k] : kPopupCaption[k];
          ModifyMenuA(menu_, static_cast<UINT>(pos), MF_BYPOSITION | MF_POPUP,
                      static_cast<UINT_PTR>(static_cast<DWORD>(popup)),
                      Formatted(partners_.String(caption), word).c_str());
          popups_[k] = popup;
        }
      }
    }
  }

  if (sub != 1) {
    const int count = GetMenuItemCount(menu_);
    if (count > 0 && !GetSubMenu(menu_, count - 1)) AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
    AppendCopy(menu_, common);
  }
  if (dropLastTwo)
    for (int i = 0; i < 2 && GetMenuItemCount(menu_) > 0; ++i)
      DeleteMenu(menu_, static_cast<UINT>(GetMenuItemCount(menu_) - 1), MF_BYPOSITION);
  DestroyMenu(resource);
  return menu_;
}

HMENU TreeMenu::BuildDropMenu(bool fromBreakFolder) {
  Reset();
  HMENU resource = partners_.LoadTreeMenu();
  if (!resource) return HMENU();
  menu_ = CreatePopupMenu();
  AppendCopy(menu_, GetSubMenu(resource, 14));
  DestroyMenu(resource);
  const std::string word = partners_.String(fromBreakFolder ? 11164 : 11163);
  const LONG connect = partners_.ConfigInt("Event", "Connect", 0);
  for (int k = 0; k < 3; ++k) {
    const UINT id = 39339 + static_cast<UINT>(k);
    const int pos = PositionOf(menu_, id);
    if (pos < 0) continue;
    if (!HasKind(connect, k + 4))
      DeleteMenu(menu_, static_cast<UINT>(pos), MF_BYPOSITION);
    else
      ModifyMenuA(menu_, static_cast<UINT>(pos), MF_BYPOSITION | MF_STRING, id,
                  Formatted(partners_.String(11193 + static_cast<UINT>(k)), word).c_str());
  }
  return menu_;
}

UINT AcceleratorCommandOf(UINT id) {
  switch (id) {
    case 39451:
    case 39450:
    case 39461:
    case 39460:
    case 39506:
    case 39480:
    case 39505:
    case 39478:
    case 39507:
    case 39481:
      return 39174;
    case 10382:
    case 39327:
      return 39517;
    case 10383:
    case 39322:
      return 39518;
    case 10384:
    case 39323:
      return 39519;
    case 39453:
      return 39181;
    case 39454:
      return 39175;
    default:
      return id;
  }
}

void AddAcceleratorTexts(HMENU menu, const std::function<std::string(UINT)>& keyText) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      AddAcceleratorTexts(sub, keyText);
      continue;
    }
    const UINT id = GetMenuItemID(menu, i);
    if (id == 0) continue;
    char buffer[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), buffer, sizeof buffer, MF_BYPOSITION);
    const std::string caption = buffer;
    const std::size_t tab = caption.rfind('\t');
    std::string text =
        (tab == std::string::npos ? caption + '\t' : caption.substr(0, tab + 1)) + keyText(AcceleratorCommandOf(id));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    if (text != caption) ModifyMenuA(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, id, text.c_str());
  }
}

UINT TreeMenu::FindContextCommand(const std::vector<UINT>& list) {
  if (!Build()) return 0;
  for (UINT id : list)
    if (MenuHolds(menu_, id)) return id;
  return 0;
}

const std::vector<UINT> kToggleCommands = {39451, 39450, 39461, 39460, 39506, 39480, 39505, 39478, 39507, 39481};
const std::vector<UINT> kNewEntryCommands = {39454, 10382, 10383, 10384};

UINT TreeMenu::FindGroupCommand(int kind) {
  if (kind < 4 || kind > 6 || !Build()) return 0;
  if (MenuHolds(popups_[kind - 4], kGroupDialogs[kind - 4])) return kGroupDialogs[kind - 4];
  const int pos = PositionOf(menu_, kGroupCommands[kind - 4]);
  return pos >= 0 ? kGroupCommands[kind - 4] : 0;
}

}  // namespace runctl
