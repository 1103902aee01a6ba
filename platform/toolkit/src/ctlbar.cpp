// SECControlBar, SECToolBar, SECCustomToolBar and its window buttons.

#include "toolkit/ctlbar.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "gdi/gdi.h"
#include "mfc/dockcontext.h"
#include "mfc/gdi.h"
#include "ui/inspect.h"
#include "win/syscolor.h"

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
  return CWnd::Create(nullptr, lpszWindowName, dwStyle & ~static_cast<DWORD>(CBRS_ALL), CRect(0, 0, 0, 0), pParentWnd,
                      nID);
}

void SECControlBar::SetExBarStyle(DWORD dwExStyle, BOOL bUpdate) {
  m_dwExStyle = dwExStyle;
  if (bUpdate && m_pDockSite && m_pDockSite->m_hWnd) m_pDockSite->RecalcLayout();
}

BOOL SECControlBar::IsMDIChild() const { return m_pMDIChild != nullptr; }

SECControlBarMDIChildWnd* SECControlBar::GetMDIChildFrame() const { return m_pMDIChild; }

namespace {

// The side a bar docked at `side` (CBRS_ALIGN_TOP..) has its sizer on;
// HTNOWHERE for none.
UINT SizerEdge(DWORD side) {
  static constexpr std::pair<DWORD, UINT> kEdges[] = {
      {CBRS_ALIGN_TOP, HTBOTTOM}, {CBRS_ALIGN_BOTTOM, HTTOP}, {CBRS_ALIGN_LEFT, HTRIGHT}, {CBRS_ALIGN_RIGHT, HTLEFT}};
  for (const auto& [align, edge] : kEdges)
    if (align == side) return edge;
  return HTNOWHERE;
}

}  // namespace

void SECControlBar::CalcInsideRect(CRect& rect, BOOL) const {
  if (IsFloating() || IsMDIChild()) return;
  zmfc::CutInnerEdge(&rect, SizerEdge(GetDockSide()), kSizerSize);
  rect.left += m_cxLeftBorder;
  rect.top += m_cyTopBorder;
  rect.right -= m_cxRightBorder;
  rect.bottom -= m_cyBottomBorder;
  // The caption lies along the top on every side.
  if ((m_dwExStyle & CBRS_EX_GRIPPER) && GetDockSide()) rect.top += kCaptionSize;
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

CRect SECControlBar::GetCaptionRect() const {
  if (!m_hWnd || !(m_dwExStyle & CBRS_EX_GRIPPER) || !GetDockSide()) return CRect(0, 0, 0, 0);
  CRect client;
  GetClientRect(&client);
  CRect inside = client;
  CalcInsideRect(inside, TRUE);
  const int bottom = std::min(inside.top, client.bottom);
  return CRect(inside.left, std::max<int>(client.top, bottom - kCaptionSize), inside.right, bottom);
}

CRect SECControlBar::GetCloseRect() const {
  const CRect cap = GetCaptionRect();
  if (cap.IsRectEmpty() || !(m_dwExStyle & CBRS_EX_GRIPPER_CLOSE) || cap.Width() < 3 * kCloseSize)
    return CRect(0, 0, 0, 0);
  const int top = cap.top + (cap.Height() - (kCloseSize - 2)) / 2;
  return CRect(cap.right - kCloseSize - 1, top, cap.right - 1, top + kCloseSize - 2);
}

void SECControlBar::SetDepthFor(BOOL bHorz, int nDepth) {
  if (bHorz)
    m_szDockHorz.cy = nDepth;
  else
    m_szDockVert.cx = nDepth;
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

CSize SECControlBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  if (IsFloating()) return m_szFloat;
  // Docked, the bar takes its row's length (shared by m_fPctWidth with the
  // row's other docking bars) and its own depth.
  if (bHorz) return CSize(32767, m_szDockHorz.cy);
  return CSize(m_szDockVert.cx, 32767);
}

DWORD SECControlBar::GetDockSide() const {
  if (IsFloating() || IsMDIChild() || !m_pDockBar || !m_pDockBar->m_hWnd) return 0;
  return m_pDockBar->m_dwStyle & CBRS_ALIGN_ANY;
}

CRect SECControlBar::GetSizerRect() const {
  const UINT edge = m_hWnd ? SizerEdge(GetDockSide()) : HTNOWHERE;
  if (edge == HTNOWHERE) return CRect(0, 0, 0, 0);
  CRect client;
  GetClientRect(&client);
  CRect inside = client;
  CRect rc = zmfc::CutInnerEdge(&inside, edge, kSizerSize);
  // No deeper than the bar.
  rc.left = std::max(rc.left, client.left);
  rc.top = std::max(rc.top, client.top);
  rc.right = std::min(rc.right, client.right);
  rc.bottom = std::min(rc.bottom, client.bottom);
  return rc;
}

int SECControlBar::GetDockDepth() const {
  const DWORD side = GetDockSide();
  if (side & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) return m_szDockVert.cx;
  return m_szDockHorz.cy;
}

void SECControlBar::SetDockDepth(int nDepth) {
  nDepth = std::max(nDepth, static_cast<int>(kMinDepth));
  const BOOL horz = (GetDockSide() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0;
  SetDepthFor(horz, nDepth);
  // The bars of its row go with it: a row is as deep as one of them.
  int row = 0;
  if (m_pDockBar && !m_pDockBar->m_bFloating && m_pDockBar->FindBar(this, &row))
    for (CControlBar* b : m_pDockBar->m_rows[static_cast<size_t>(row)])
      if (b != this && b->IsKindOf(RUNTIME_CLASS(SECControlBar))) b->SetDepthFor(horz, nDepth);
  if (m_pDockSite && m_pDockSite->m_hWnd) {
    m_pDockSite->RecalcLayout();
    // The bars' children move without drawing: the frame draws everything anew.
    ::RedrawWindow(m_pDockSite->m_hWnd, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

void SECControlBar::TrackSizer(CPoint screen) {
  const int dx = screen.x - m_ptSizeStart.x, dy = screen.y - m_ptSizeStart.y;
  int depth = m_nDepthStart;
  switch (GetDockSide()) {
    case CBRS_ALIGN_TOP:
      depth += dy;
      break;
    case CBRS_ALIGN_BOTTOM:
      depth -= dy;
      break;
    case CBRS_ALIGN_LEFT:
      depth += dx;
      break;
    case CBRS_ALIGN_RIGHT:
      depth -= dx;
      break;
    default:
      return;
  }
  depth = std::clamp(depth, static_cast<int>(kMinDepth), std::max(static_cast<int>(kMinDepth), m_nDepthMax));
  if (depth != GetDockDepth()) SetDockDepth(depth);
}

LRESULT SECControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The splitter comes before the bar's own mouse handling.
  switch (message) {
    case WM_SETCURSOR:
      if (static_cast<std::uint32_t>(wParam) == static_cast<std::uint32_t>(m_hWnd) && LOWORD(lParam) == HTCLIENT) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        if (m_bSizing || GetSizerRect().PtInRect(pt)) {
          const BOOL across = (GetDockSide() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0;
          ::SetCursor(::LoadCursorA(HINSTANCE(), across ? IDC_SIZEWE : IDC_SIZENS));
          return TRUE;
        }
      }
      break;
    case WM_LBUTTONDBLCLK: {
      // A double click on the caption floats the bar (or docks it back).
      const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      if (!GetCaptionRect().PtInRect(pt) || GetCloseRect().PtInRect(pt)) break;
      if (m_pDockContext) m_pDockContext->ToggleDocking();
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      if (GetCloseRect().PtInRect(pt)) {
        TrackClose();
        return 0;
      }
      if (GetCaptionRect().PtInRect(pt) && m_pDockContext) {
        // Activation as for a click inside, then the drag.
        CPoint screen = pt;
        ClientToScreen(&screen);
        m_pDockContext->StartDrag(screen);
        return 0;
      }
      if (!GetSizerRect().PtInRect(pt)) break;
      const DWORD at = ::GetMessagePos();
      m_ptSizeStart = CPoint(static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at)));
      m_nDepthStart = GetDockDepth();
      // Room to grow: what the frame leaves for its middle, less a little.
      m_nDepthMax = m_nDepthStart;
      if (m_pDockSite && m_pDockSite->m_hWnd) {
        CRect rest;
        m_pDockSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rest);
        const BOOL across = (GetDockSide() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0;
        m_nDepthMax += std::max(0, (across ? rest.Width() : rest.Height()) - kMinDepth);
      }
      m_bSizing = TRUE;
      SetCapture();
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_bSizing) {
        const DWORD at = ::GetMessagePos();
        TrackSizer(CPoint(static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))));
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (m_bSizing) {
        const DWORD at = ::GetMessagePos();
        TrackSizer(CPoint(static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))));
        m_bSizing = FALSE;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      m_bSizing = FALSE;
      break;
    default:
      break;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

void SECControlBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  CRect sizer = GetSizerRect();
  if (!sizer.IsRectEmpty()) {
    RECT r = sizer;
    DrawEdge(pDC->GetSafeHdc(), &r, EDGE_RAISED, BF_RECT);
  }
  DrawCaption(pDC);
}

void SECControlBar::DrawCaption(CDC* pDC) {
  const CRect cap = GetCaptionRect();
  if (cap.IsRectEmpty()) return;
  HDC dc = pDC->GetSafeHdc();
  RECT face = cap;
  FillRect(dc, &face, GetSysColorBrush(COLOR_3DFACE));
  // The title, then the gripper's two lines up to the close box.
  CString title;
  GetWindowText(title);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT text{cap.left + 4, cap.top, cap.right - kCloseSize - 4, cap.bottom};
  RECT measured = text;
  DrawTextA(dc, title, -1, &measured, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_CALCRECT);
  DrawTextA(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, oldFont);
  const CRect close = GetCloseRect();
  const int gripLeft = std::min<int>(measured.right, text.right) + 6;
  const int gripRight = (close.IsRectEmpty() ? cap.right : close.left) - 4;
  const int mid = cap.top + cap.Height() / 2;
  for (int y : {mid - 3, mid + 1})
    if (gripRight > gripLeft) {
      RECT line{gripLeft, y, gripRight, y + 3};
      DrawEdge(dc, &line, BDR_RAISEDINNER, BF_RECT);
    }
  if (close.IsRectEmpty()) return;
  RECT box = close;
  DrawEdge(dc, &box, m_bClosePressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const int cx = close.CenterPoint().x - 1 + (m_bClosePressed ? 1 : 0);
  const int cy = close.CenterPoint().y - 1 + (m_bClosePressed ? 1 : 0);
  for (int d = 0; d < 2; ++d) {
    MoveToEx(dc, cx - 3 + d, cy - 3, nullptr);
    LineTo(dc, cx + 4 + d, cy + 4);
    MoveToEx(dc, cx - 3 + d, cy + 3, nullptr);
    LineTo(dc, cx + 4 + d, cy - 4);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void SECControlBar::TrackClose() {
  // Only a press still held (or whose release waits in the queue).
  MSG m;
  const bool held =
      ::GetKeyState(VK_LBUTTON) < 0 || ::PeekMessageA(&m, HWND(), WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE);
  if (!held) return;
  const HWND hwnd = m_hWnd;
  auto press = [&](BOOL down) {
    if (m_bClosePressed == down) return;
    m_bClosePressed = down;
    const CRect close = GetCloseRect();
    ::InvalidateRect(hwnd, &close, FALSE);
  };
  press(TRUE);
  ::SetCapture(hwnd);
  BOOL hide = FALSE;
  for (;;) {
    if (!::GetMessageA(&m, HWND(), 0, 0)) {
      ::PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!::IsWindow(hwnd) || ::GetCapture() != hwnd) break;
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      const CPoint pt(static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam)));
      const BOOL on = GetCloseRect().PtInRect(pt);
      press(on);
      if (m.message == WM_LBUTTONUP) {
        hide = on;
        break;
      }
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) break;
    if ((m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
        (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST))
      continue;
    ::TranslateMessage(&m);
    ::DispatchMessageA(&m);
  }
  if (!::IsWindow(hwnd)) return;
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  press(FALSE);
  if (hide && m_pDockSite) m_pDockSite->ShowControlBar(this, FALSE, FALSE);
}

namespace {

// The inspection's view of a docking bar's caption: "barcaption" (the
// title) and "barclose" (its close box), screen rectangles.
void CaptionInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  auto* bar = DYNAMIC_DOWNCAST(SECControlBar, CWnd::FromHandlePermanent(hwnd));
  if (!bar) return;
  const CRect cap = bar->GetCaptionRect();
  if (cap.IsRectEmpty()) return;
  auto add = [&](const char* kind, const CRect& client) {
    zui::InspectItem item;
    item.kind = kind;
    CString title;
    bar->GetWindowText(title);
    item.text = static_cast<LPCSTR>(title);
    CRect rc = client;
    bar->ClientToScreen(&rc);
    item.rect = rc;
    items->push_back(std::move(item));
  };
  add("barcaption", cap);
  const CRect close = bar->GetCloseRect();
  if (!close.IsRectEmpty()) add("barclose", close);
}

const bool kCaptionsInspected = (zui::AddInspectItems(&CaptionInspectItems), true);

}  // namespace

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

int SECComboBtn::GetWidth(BOOL bHorz) const { return bHorz ? LOWORD(m_entry.m_dwWidth) : HIWORD(m_entry.m_dwWidth); }

BOOL SECComboBtn::Create(SECCustomToolBar* pBar, int nIndex, const SECBtnMapEntry& entry) {
  m_entry = entry;
  CRect slot;
  pBar->GetItemRect(nIndex, &slot);
  DWORD style = WS_CHILD | WS_VISIBLE | entry.m_dwCtrlStyle;
  if (!m_wnd.CreateEx(0, "ComboBox", "", style, slot.left, slot.top, slot.Width(), slot.Height() + entry.m_nListHeight,
                      pBar->m_hWnd, HMENU(static_cast<std::uint32_t>(entry.m_nCtrlID)), nullptr))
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
