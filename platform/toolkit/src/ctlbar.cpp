// SECControlBar, SECToolBar, SECCustomToolBar and its window buttons.

#include "toolkit/ctlbar.h"

#include <algorithm>

#include "toolkit/mdiframe.h"
#include "toolkit/tbmgr.h"

namespace ztk {

UINT ToolBarWndNotifyMessage() {
  static const UINT message = ::RegisterWindowMessageA("WM_SECTOOLBARWNDNOTIFY");
  return message;
}

}  // namespace ztk

// ---------------------------------------------------------------------------
// SECControlBar

IMPLEMENT_DYNAMIC(SECControlBar, CControlBar)

SECControlBar::SECControlBar() = default;

SECControlBar::~SECControlBar() {
  // A child frame that hosted the bar outlives it without it.
  if (m_pMDIChild) m_pMDIChild->m_pBar = nullptr;
  m_pMDIChild = nullptr;
}

BOOL SECControlBar::Create(CWnd* pParentWnd, LPCSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                           CCreateContext*) {
  m_dwStyle = dwStyle & CBRS_ALL;
  m_dwExStyle = dwExStyle;
  return CWnd::Create(nullptr, lpszWindowName, dwStyle & ~static_cast<DWORD>(CBRS_ALL), CRect(0, 0, 0, 0),
                      pParentWnd, nID);
}

void SECControlBar::SetExBarStyle(DWORD dwExStyle, BOOL bUpdate) {
  m_dwExStyle = dwExStyle;
  if (bUpdate && m_pDockSite && m_pDockSite->m_hWnd) m_pDockSite->RecalcLayout();
}

BOOL SECControlBar::IsMDIChild() const { return m_pMDIChild != nullptr; }

SECControlBarMDIChildWnd* SECControlBar::GetMDIChildFrame() const { return m_pMDIChild; }

void SECControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
  if (IsFloating() || IsMDIChild()) return;
  rect.left += m_cxLeftBorder;
  rect.top += m_cyTopBorder;
  rect.right -= m_cxRightBorder;
  rect.bottom -= m_cyBottomBorder;
  if (m_dwExStyle & CBRS_EX_GRIPPER) {
    if (bHorz)
      rect.left += kGripperSize;
    else
      rect.top += kGripperSize;
  }
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

void SECControlBar::OnLeavePlace() {
  SECControlBarMDIChildWnd* child = m_pMDIChild;
  if (!child) return;
  child->m_pBar = nullptr;
  m_pMDIChild = nullptr;
  // Out of the child frame first, so that the bar outlives it.
  CWnd* site = m_pDockSite;
  ::SetParent(m_hWnd, site ? site->m_hWnd : HWND());
  if (child->m_hWnd) child->MDIDestroy();
}

CSize SECControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (IsFloating()) return m_szFloat;
  if (bHorz) return CSize(bStretch || m_fPctWidth >= 1.0f ? 32767 : m_szDockHorz.cx, m_szDockHorz.cy);
  return CSize(m_szDockVert.cx, bStretch || m_fPctWidth >= 1.0f ? 32767 : m_szDockVert.cy);
}

// ---------------------------------------------------------------------------
// SECToolBar

IMPLEMENT_DYNAMIC(SECToolBar, CToolBar)

SECToolBar::SECToolBar() = default;

SECToolBar::~SECToolBar() = default;

BOOL SECToolBar::CreateEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCSTR lpszTitle) {
  m_dwExStyle = dwExStyle;
  if (!CToolBar::CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID)) return FALSE;
  if (lpszTitle) SetWindowText(lpszTitle);
  return TRUE;
}

void SECToolBar::SetExBarStyle(DWORD dwExStyle, BOOL bUpdate) {
  m_dwExStyle = dwExStyle;
  if (bUpdate && m_pDockSite && m_pDockSite->m_hWnd) m_pDockSite->RecalcLayout();
}

// ---------------------------------------------------------------------------
// SECComboBtn

SECComboBtn::SECComboBtn() = default;

SECComboBtn::~SECComboBtn() {
  if (m_wnd.m_hWnd && ::IsWindow(m_wnd.m_hWnd)) m_wnd.DestroyWindow();
}

int SECComboBtn::GetWidth(BOOL bHorz) const {
  return bHorz ? LOWORD(m_entry.m_dwWidth) : HIWORD(m_entry.m_dwWidth);
}

BOOL SECComboBtn::Create(SECCustomToolBar* pBar, int nIndex, const SECBtnMapEntry& entry) {
  m_entry = entry;
  CRect slot;
  pBar->GetItemRect(nIndex, &slot);
  DWORD style = WS_CHILD | WS_VISIBLE | entry.m_dwCtrlStyle;
  if (!m_wnd.CreateEx(0, "ComboBox", "", style, slot.left, slot.top, slot.Width(),
                      slot.Height() + entry.m_nListHeight, pBar->m_hWnd,
                      HMENU(static_cast<std::uint32_t>(entry.m_nCtrlID)), nullptr))
    return FALSE;
  CFrameWnd* pFrame = pBar->m_pDockSite;
  if (!pFrame && pBar->m_pManager) pFrame = pBar->m_pManager->GetFrameWnd();
  if (pFrame && pFrame->m_hWnd)
    ::SendMessageA(pFrame->m_hWnd, ztk::ToolBarWndNotifyMessage(), MAKELONG(entry.m_nCtrlID, SECWNDBTN_CREATED),
                   static_cast<LPARAM>(static_cast<std::uint32_t>(m_wnd.m_hWnd)));
  return TRUE;
}

// ---------------------------------------------------------------------------
// SECCustomToolBar

IMPLEMENT_DYNCREATE(SECCustomToolBar, SECToolBar)

BEGIN_MESSAGE_MAP(SECCustomToolBar, SECToolBar)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

SECCustomToolBar::SECCustomToolBar() = default;

SECCustomToolBar::~SECCustomToolBar() {
  for (SECComboBtn* p : m_wndButtons) delete p;
  m_wndButtons.clear();
  if (m_pManager) m_pManager->RemoveToolBar(this);
}

BOOL SECCustomToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  for (SECComboBtn* p : m_wndButtons) delete p;
  m_wndButtons.clear();
  m_buttons.clear();
  for (int i = 0; i < nIDCount; ++i) AddButton(-1, lpIDArray ? lpIDArray[i] : 0);
  return TRUE;
}

int SECCustomToolBar::AddButton(int nIndex, UINT nID, UINT nStyle) {
  if (nIndex < 0 || nIndex > GetCount()) nIndex = GetCount();
  const SECBtnMapEntry* entry = (m_pManager && nID) ? m_pManager->FindButtonMapEntry(nID) : nullptr;
  BOOL bHorz = (m_dwStyle & CBRS_ORIENT_VERT) == 0 || (m_dwStyle & CBRS_FLOATING);
  if (nID == 0 || (nStyle & TBBS_SEPARATOR)) {
    InsertButton(nIndex, 0, TBBS_SEPARATOR);
  } else if (entry) {
    int width = bHorz ? LOWORD(entry->m_dwWidth) : HIWORD(entry->m_dwWidth);
    InsertButton(nIndex, nID, TBBS_SEPARATOR | (entry->m_nStyle & 0xFFFF0000u), width);
  } else {
    int image = -1;
    if (m_pManager) m_pManager->GetButtonImage(nID, image);
    InsertButton(nIndex, nID, nStyle, image);
  }
  m_wndButtons.insert(m_wndButtons.begin() + nIndex, nullptr);
  if (entry && m_hWnd) {
    auto* btn = new SECComboBtn;
    if (btn->Create(this, nIndex, *entry)) {
      m_wndButtons[static_cast<size_t>(nIndex)] = btn;
    } else {
      delete btn;
    }
  }
  PlaceWindows();
  return nIndex;
}

BOOL SECCustomToolBar::RemoveButton(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  if (static_cast<size_t>(nIndex) < m_wndButtons.size()) {
    delete m_wndButtons[static_cast<size_t>(nIndex)];
    m_wndButtons.erase(m_wndButtons.begin() + nIndex);
  }
  DeleteButton(nIndex);
  PlaceWindows();
  return TRUE;
}

HIMAGELIST SECCustomToolBar::GetButtonImages() const {
  if (m_pManager && m_pManager->GetButtonImageList()) return m_pManager->GetButtonImageList();
  return SECToolBar::GetButtonImages();
}

int SECCustomToolBar::GetButtonImage(int nIndex) const {
  if (!m_pManager || !m_pManager->GetButtonImageList()) return SECToolBar::GetButtonImage(nIndex);
  const UINT id = GetItemID(nIndex);
  return (GetButtonStyle(nIndex) & TBBS_SEPARATOR) || !id ? -1 : m_pManager->GetButtonListImage(id);
}

SECComboBtn* SECCustomToolBar::GetComboBtn(int nIndex) const {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_wndButtons.size()) return nullptr;
  return m_wndButtons[static_cast<size_t>(nIndex)];
}

CWnd* SECCustomToolBar::GetButtonWnd(int nIndex) const {
  SECComboBtn* btn = GetComboBtn(nIndex);
  return btn ? &btn->m_wnd : nullptr;
}

void SECCustomToolBar::PlaceWindows() {
  LayoutButtons();
  for (size_t i = 0; i < m_wndButtons.size() && i < m_rects.size(); ++i) {
    SECComboBtn* btn = m_wndButtons[i];
    if (!btn || !btn->m_wnd.m_hWnd) continue;
    const CRect& rc = m_rects[i];
    btn->m_wnd.MoveWindow(rc.left, rc.top, rc.Width(), rc.Height() + btn->m_entry.m_nListHeight, FALSE);
  }
}

CSize SECCustomToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Window buttons take their width for the orientation.
  for (size_t i = 0; i < m_wndButtons.size() && i < m_buttons.size(); ++i) {
    if (SECComboBtn* btn = m_wndButtons[i]) m_buttons[i].iImage = btn->GetWidth(bHorz);
  }
  CSize size = SECToolBar::CalcFixedLayout(bStretch, bHorz);
  PlaceWindows();
  return size;
}

void SECCustomToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  SECToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
  // A window button's window follows the update of its control id.
  for (SECComboBtn* btn : m_wndButtons) {
    if (!btn || !btn->m_wnd.m_hWnd) continue;
    CCmdUI state;
    state.m_pOther = &btn->m_wnd;
    state.m_nID = btn->GetCtrlID();
    state.DoUpdate(pTarget, FALSE);
  }
}

BOOL SECCustomToolBar::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    for (SECComboBtn* btn : m_wndButtons) {
      if (!btn || !btn->m_wnd.m_hWnd) continue;
      if (pMsg->hwnd != btn->m_wnd.m_hWnd && !::IsChild(btn->m_wnd.m_hWnd, pMsg->hwnd)) continue;
      CFrameWnd* pFrame = m_pDockSite;
      if (!pFrame && m_pManager) pFrame = m_pManager->GetFrameWnd();
      if (pFrame && pFrame->m_hWnd)
        ::SendMessageA(pFrame->m_hWnd, ztk::ToolBarWndNotifyMessage(), MAKELONG(btn->GetCtrlID(), SECWNDBTN_ENTER),
                       static_cast<LPARAM>(static_cast<std::uint32_t>(btn->m_wnd.m_hWnd)));
      return TRUE;
    }
  }
  return SECToolBar::PreTranslateMessage(pMsg);
}

void SECCustomToolBar::OnDestroy() {
  // The button windows go with the bar's window; their objects with the bar.
  if (m_pManager) m_pManager->RemoveToolBar(this);
  m_pManager = nullptr;
  SECToolBar::OnDestroy();
}
