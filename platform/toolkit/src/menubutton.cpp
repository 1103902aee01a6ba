// The menu button of the second UI kit.

#include "toolkit/menubutton.h"

#include "ui/menu.h"
#include "ui/window.h"

IMPLEMENT_DYNAMIC(CUiMenuButton, CButton)

BOOL CUiMenuButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, HMENU hMenu,
                           int, int) {
  m_hMenu = hMenu;
  return CButton::Create(lpszCaption, (dwStyle & ~0xFu) | BS_PUSHBUTTON, rect, pParentWnd, nID);
}

UINT CUiMenuButton::DropMenu() {
  if (!m_hWnd || !m_hMenu) return 0;
  CWnd* parent = GetParent();
  CRect rect;
  GetWindowRect(&rect);
  // The button owns the dropped menu: its items stay as the menu has them.
  const UINT command = static_cast<UINT>(::TrackPopupMenu(m_hMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD,
                                                          rect.left, rect.bottom, 0, m_hWnd, nullptr));
  if (command && parent) parent->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return command;
}

BOOL CUiMenuButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    DropMenu();
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}
