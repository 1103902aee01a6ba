#include "mfc/menu.h"

#include <atomic>

#include "mfc/globals.h"
#include "mfc/handlemap.h"
#include "mfc/wnd.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

std::atomic<zmfc::MenuLoader> g_menuLoader{nullptr};
std::atomic<zmfc::AccelLoader> g_accelLoader{nullptr};

// Never destroyed: objects with static lifetime may still use it at exit.
zmfc::HandleMap& Map() {
  static zmfc::HandleMap& map = *new zmfc::HandleMap(
      [](std::uint32_t h) -> void* {
        CMenu* m = new CMenu;
        m->m_hMenu = HMENU(h);
        return m;
      },
      [](void* p) {
        CMenu* m = static_cast<CMenu*>(p);
        m->m_hMenu = HMENU();
        delete m;
      });
  return map;
}

}  // namespace

namespace zmfc {
void SetMenuLoader(MenuLoader loader) { g_menuLoader.store(loader); }
void SetAccelLoader(AccelLoader loader) { g_accelLoader.store(loader); }
AccelLoader GetAccelLoader() { return g_accelLoader.load(); }
}  // namespace zmfc

CMenu::~CMenu() {
  if (m_hMenu) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu) { return static_cast<CMenu*>(Map().FromHandle(hMenu.v)); }
CMenu* CMenu::FromHandlePermanent(HMENU hMenu) { return static_cast<CMenu*>(Map().LookupPermanent(hMenu.v)); }
void CMenu::DeleteTempMap() { Map().DeleteTemp(); }

BOOL CMenu::Attach(HMENU hMenu) {
  if (!hMenu || m_hMenu) return FALSE;
  m_hMenu = hMenu;
  Map().SetPermanent(hMenu.v, this);
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h && Map().LookupPermanent(h.v) == this) Map().RemoveHandle(h.v);
  m_hMenu = HMENU();
  return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) {
  zmfc::MenuLoader loader = g_menuLoader.load();
  if (!loader || m_hMenu) return FALSE;
  return Attach(loader(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEA(nIDResource)); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  return ::DestroyMenu(Detach());
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
  return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFOA info, BOOL fByPos) {
  return ::InsertMenuItemA(m_hMenu, uItem, fByPos, info);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }

UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  int n = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
  if (n <= 0) {
    rString.Empty();
    return 0;
  }
  ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(n), n + 1, nFlags);
  rString.ReleaseBuffer();
  return rString.GetLength();
}
BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFOA info, BOOL fByPos) {
  return ::GetMenuItemInfoA(m_hMenu, uItem, fByPos, info);
}
BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFOA info, BOOL fByPos) {
  return ::SetMenuItemInfoA(m_hMenu, uItem, fByPos, info);
}
CMenu* CMenu::GetSubMenu(int nPos) const {
  HMENU h = ::GetSubMenu(m_hMenu, nPos);
  return h ? FromHandle(h) : nullptr;
}

ULONG_PTR CMenu::GetMenuItemData(UINT uItem, BOOL fByPos) const {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  if (!::GetMenuItemInfoA(m_hMenu, uItem, fByPos, &info)) return 0;
  return info.dwItemData;
}

BOOL CMenu::SetMenuItemData(UINT uItem, ULONG_PTR data, BOOL fByPos) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  info.dwItemData = data;
  return ::SetMenuItemInfoA(m_hMenu, uItem, fByPos, &info);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : HWND(), lpRect);
}
