// The context menu of the debugger tree, built from the sub-menus of menu
// 9004 for the current selection, and the commands it offers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tree/debugview.h"
#include "ui/menu.h"

namespace runctl {

class TreeMenu {
 public:
  TreeMenu(CDebugView& view, TreePartners& partners) : view_(view), partners_(partners) {}
  ~TreeMenu();
  TreeMenu(const TreeMenu&) = delete;
  TreeMenu& operator=(const TreeMenu&) = delete;

  // Builds the menu of the selection: null when there is none.
  HMENU Build();
  HMENU Menu() const { return menu_; }
  // The AND, OR and sequence pop-ups (null where there is none).
  HMENU GroupPopup(int kind) const { return kind >= 4 && kind <= 6 ? popups_[kind - 4] : HMENU(); }

  // The first command of the list that the menu holds, 0 when none.
  UINT FindContextCommand(const std::vector<UINT>& list);
  // 10382-10384 when the pop-up of the kind holds it, else 39327, 39322
  // or 39323 when the menu holds it, else 0.
  UINT FindGroupCommand(int kind);

  // The drop menu (sub-menu 14): its texts by the folder the drag came
  // from, without the kinds the processor definition does not offer.
  HMENU BuildDropMenu(bool fromBreakFolder);

  // The pop-up of connection kind 4, 5 or 6; null when the processor
  // definition offers no such connection.
  HMENU BuildGroupSubmenu(int kind);

 private:
  void Reset();

  CDebugView& view_;
  TreePartners& partners_;
  HMENU menu_{};
  HMENU popups_[3] = {};
};

// Puts the accelerator texts behind the captions of every entry, nested
// pop-ups included: keyText gives the text for a command id (empty when
// it has none); the enable and disable commands and the group commands
// show the key of the command that re-sends them.
void AddAcceleratorTexts(HMENU menu, const std::function<std::string(UINT)>& keyText);
// The command whose key an entry shows.
UINT AcceleratorCommandOf(UINT id);

// The commands that 39174 (enable or disable) and 39175 (new entry)
// re-send: the first of each list that the menu offers.
extern const std::vector<UINT> kToggleCommands;
extern const std::vector<UINT> kNewEntryCommands;

// The command ids of menu entries, nested pop-ups included.
bool MenuHolds(HMENU menu, UINT id);

}  // namespace runctl
