// The menu button of the second UI kit: a push button that drops its menu
// down below itself when pressed and sends the command of the item the
// user picks to its parent (WM_COMMAND, the item's id, no control).
#pragma once

#include "mfc/ctrl.h"

class CUiMenuButton : public CButton {
  DECLARE_DYNAMIC(CUiMenuButton)
 public:
  // The kit's create operation: caption, window style, rectangle, parent,
  // control id, the menu to drop down (not owned) and two reserved values.
  BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, HMENU hMenu,
              int nReserved1 = 0, int nReserved2 = 0);
  HMENU GetDropMenu() const { return m_hMenu; }
  // Drops the menu down below the button; the command picked (0: none),
  // which the parent has then received.
  UINT DropMenu();
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  HMENU m_hMenu{};
};
