// CMenu over the window system's HMENU tree.
//
// FromHandle answers the permanent CMenu attached to a handle, else a
// temporary one that lives until the thread's next idle time
// (CWinThread::OnIdle) or DeleteTempMap.
#pragma once

#include "mfc/cstring.h"
#include "mfc/object.h"
#include "ui/menu.h"
#include "ui/types.h"

class CWnd;

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
 public:
  CMenu() = default;
  ~CMenu() override;

  HMENU m_hMenu;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }

  static CMenu* FromHandle(HMENU hMenu);
  static CMenu* FromHandlePermanent(HMENU hMenu);
  static void DeleteTempMap();
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  // Menu resources come from the resource modules (see zmfc::SetMenuLoader).
  BOOL LoadMenu(LPCSTR lpszResourceName);
  BOOL LoadMenu(UINT nIDResource);
  BOOL DestroyMenu();

  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
  BOOL InsertMenuItem(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos = FALSE);
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
  UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE);

  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos = FALSE);
  BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFOA lpMenuItemInfo, BOOL fByPos = FALSE);
  CMenu* GetSubMenu(int nPos) const;
  // Item data (dwItemData) by command or position.
  ULONG_PTR GetMenuItemData(UINT uItem, BOOL fByPos = FALSE) const;
  BOOL SetMenuItemData(UINT uItem, ULONG_PTR data, BOOL fByPos = FALSE);

  // The command chosen (TPM_RETURNCMD) or whether one was, as the window
  // system's popup-menu hook answers.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

  static BOOL DestroyMenu(HMENU hMenu) { return ::DestroyMenu(hMenu); }
};

namespace zmfc {
// Where CMenu::LoadMenu finds menu resources: a new menu for the resource,
// or NULL.  Without a loader LoadMenu answers FALSE.
using MenuLoader = HMENU (*)(HINSTANCE module, LPCSTR name);
void SetMenuLoader(MenuLoader loader);
// The same for accelerator tables (CFrameWnd::LoadAccelTable).
using AccelLoader = HACCEL (*)(HINSTANCE module, LPCSTR name);
void SetAccelLoader(AccelLoader loader);
AccelLoader GetAccelLoader();
}  // namespace zmfc
