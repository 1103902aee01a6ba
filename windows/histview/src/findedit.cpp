/*
 * Puts menu choices into an edit box as text: OpenFieldMenu loads and prunes the menu and tracks
 * it with the box as owner, so the choice comes back as a command that OnCommand passes to
 * InsertField.
 */
#include "findedit.h"

#include "addin/addin.h"
#include <algorithm>

#include "find.h"
#include "mfc/resscope.h"
#include "ui/controls.h"

namespace histview {

bool CFindStringEdit::IsInsertCommand(UINT id) {
  return (id >= 39493 && id <= 39504) || (id >= 39528 && id <= 39533) || id == 39537 || id == 39538 ||
         (id >= 39541 && id <= 39546) || id == 39558 || id == 39563;
}

void CFindStringEdit::InsertField(UINT id) {
  const std::string text = zaddin::LoadAddinString(id);
  int start = 0, end = 0;
  GetSel(start, end);
  ReplaceSel(text.c_str(), TRUE);
  SetFocus();
  // The text starts at the lower end of the old selection: with 3 to 7 selected and 5 characters
  // inserted, the caret goes to 8.
  const int caret = std::min(start, end) + static_cast<int>(text.size());
  SetSel(caret, caret);
  SendMessage(EM_SCROLLCARET);
}

BOOL CFindStringEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (lParam == 0 && IsInsertCommand(id)) {
    InsertField(id);
    return TRUE;
  }
  return CEdit::OnCommand(wParam, lParam);
}

void PruneFieldMenu(CMenu* popup, const std::vector<UINT>& available) {
  if (!popup) return;
  // Without a separator this stays -1, the second loop starts at -2 and nothing is deleted.
  int separator = -1;
  for (int i = static_cast<int>(popup->GetMenuItemCount()) - 1; i >= 0; --i)
    if (popup->GetMenuItemID(i) == 0) {
      separator = i;
      break;
    }
  // Runs from the bottom up so that a deletion does not shift the positions still to be visited.
  for (int i = separator - 1; i >= 0; --i) {
    const UINT id = popup->GetMenuItemID(i);
    if (id != 0 && std::find(available.begin(), available.end(), id) == available.end())
      popup->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
  }
}

BOOL OpenFieldMenu(CWnd* button, CFindStringEdit* box) {
  if (!button || !box) return FALSE;
  CMenu menu;
  {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    if (!menu.LoadMenu(kFieldMenuId)) return FALSE;
  }
  CMenu* popup = menu.GetSubMenu(1);
  if (!popup) return FALSE;
  std::vector<UINT> available;
  GetAvailableFields(1, available);
  PruneFieldMenu(popup, available);
  CRect rect;
  button->GetWindowRect(&rect);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, rect.right + 2, rect.top, box);
  return TRUE;
}

}  // namespace histview
