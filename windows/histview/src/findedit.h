// The find box of the trace dialogs and its field menu: the find fields
// and operators go into the box at the caret, and the menu offers only the
// fields the current trace has.
#pragma once

#include <vector>

#include "mfc/ctrl.h"
#include "mfc/menu.h"

namespace histview {

inline constexpr UINT kFindBoxId = 10262;
inline constexpr UINT kFieldButtonId = 10263;
inline constexpr UINT kFieldMenuId = 9035;

class CFindStringEdit : public CEdit {
 public:
  // The resource string of id replaces the selection; the box takes the
  // focus with the caret after the text, scrolled into view.
  void InsertField(UINT id);
  // Whether id is one of the box's insert commands.
  static bool IsInsertCommand(UINT id);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// Deletes every item above the bottom-most separator whose id is not one
// of the available fields; the items below it stay.
void PruneFieldMenu(CMenu* popup, const std::vector<UINT>& available);
// Submenu 1 of menu 9035, pruned to the current trace's fields, tracked
// with the right button 2 pixels right of the button at its top; the
// chosen command goes to the box.  FALSE when the menu cannot be had.
BOOL OpenFieldMenu(CWnd* button, CFindStringEdit* box);

}  // namespace histview
