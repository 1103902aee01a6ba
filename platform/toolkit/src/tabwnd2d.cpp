#include "toolkit/tabwnd2d.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(SEC2DTabWnd, CWnd)

BEGIN_MESSAGE_MAP(SEC2DTabWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_TABSELECT, OnTabSelect)
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

SEC2DTabWnd::SEC2DTabWnd() = default;

SEC2DTabWnd::~SEC2DTabWnd() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL SEC2DTabWnd::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, const RECT& rect) {
  return CWnd::Create(AfxRegisterWndClass(CS_DBLCLKS), "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int SEC2DTabWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_vScroll = std::make_unique<CScrollBar>();
  m_hScroll = std::make_unique<CScrollBar>();
  if (!m_vScroll->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, kTabVScrollId)) return -1;
  if (!m_hScroll->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), this, kTabHScrollId)) return -1;
  RecalcLayout();
  return 0;
}

void SEC2DTabWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void SEC2DTabWnd::InsertTab(CWnd* pPane, int nIndex, LPCSTR lpszLabel) {
  nIndex = std::clamp(nIndex, 0, GetTabCount());
  m_tabs.insert(m_tabs.begin() + nIndex, Tab{lpszLabel ? lpszLabel : "", pPane, 0});
  if (m_nActive >= nIndex) ++m_nActive;
  if (m_nActive < 0) m_nActive = nIndex;
  ShowOnly(m_nActive);
  RecalcLayout();
}

BOOL SEC2DTabWnd::DeleteTab(int nIndex) {
  if (nIndex < 0 || nIndex >= GetTabCount()) return FALSE;
  CWnd* pane = m_tabs[static_cast<size_t>(nIndex)].pane;
  if (pane && pane->GetSafeHwnd()) pane->ShowWindow(SW_HIDE);
  m_tabs.erase(m_tabs.begin() + nIndex);
  if (m_tabs.empty()) {
    m_nActive = -1;
  } else if (m_nActive > nIndex) {
    --m_nActive;
  } else if (m_nActive == nIndex) {
    m_nActive = std::min(nIndex, GetTabCount() - 1);
  }
  m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, GetTabCount() - 1));
  ShowOnly(m_nActive);
  RecalcLayout();
  return TRUE;
}

BOOL SEC2DTabWnd::FindTab(const CWnd* pPane, int& nIndex) const {
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    if (m_tabs[i].pane == pPane) {
      nIndex = static_cast<int>(i);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL SEC2DTabWnd::GetTabInfo(int nIndex, std::string& label, CWnd*& pPane) const {
  if (nIndex < 0 || nIndex >= GetTabCount()) return FALSE;
  label = m_tabs[static_cast<size_t>(nIndex)].label;
  pPane = m_tabs[static_cast<size_t>(nIndex)].pane;
  return TRUE;
}

BOOL SEC2DTabWnd::SetTabLabel(int nIndex, LPCSTR lpszLabel) {
  if (nIndex < 0 || nIndex >= GetTabCount()) return FALSE;
  m_tabs[static_cast<size_t>(nIndex)].label = lpszLabel ? lpszLabel : "";
  return TRUE;
}

BOOL SEC2DTabWnd::SetTabStyle(int nIndex, DWORD dwStyle) {
  if (nIndex < 0 || nIndex >= GetTabCount()) return FALSE;
  m_tabs[static_cast<size_t>(nIndex)].style = dwStyle;
  return TRUE;
}

DWORD SEC2DTabWnd::GetTabStyle(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetTabCount()) return 0;
  return m_tabs[static_cast<size_t>(nIndex)].style;
}

BOOL SEC2DTabWnd::GetActiveTab(int& nIndex) const {
  if (m_nActive < 0) return FALSE;
  nIndex = m_nActive;
  return TRUE;
}

CWnd* SEC2DTabWnd::GetActiveView() const {
  return m_nActive < 0 ? nullptr : m_tabs[static_cast<size_t>(m_nActive)].pane;
}

BOOL SEC2DTabWnd::ActivateTab(int nIndex) {
  if (nIndex < 0 || nIndex >= GetTabCount()) return FALSE;
  m_nActive = nIndex;
  ShowOnly(nIndex);
  ScrollToTab(nIndex);
  return TRUE;
}

void SEC2DTabWnd::ClickTab(int nIndex) {
  if (nIndex >= 0 && nIndex < GetTabCount()) SendMessage(WM_TABSELECT, static_cast<WPARAM>(nIndex), 0);
}

LRESULT SEC2DTabWnd::OnTabSelect(WPARAM wParam, LPARAM) {
  return ActivateTab(static_cast<int>(wParam));
}

void SEC2DTabWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (CWnd* pane = GetActiveView())
    pane->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), pScrollBar ? static_cast<LPARAM>(pScrollBar->GetSafeHwnd().v) : 0);
}

void SEC2DTabWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (CWnd* pane = GetActiveView())
    pane->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), pScrollBar ? static_cast<LPARAM>(pScrollBar->GetSafeHwnd().v) : 0);
}

void SEC2DTabWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  const int hit = TabHitTest(point);
  if (hit >= 0) {
    ClickTab(hit);
    return;
  }
  CWnd::OnLButtonDown(nFlags, point);
}

CRect SEC2DTabWnd::GetTabRect(int nIndex) const {
  if (nIndex < m_nFirstVisible || nIndex >= GetTabCount()) return CRect(0, 0, 0, 0);
  CRect client;
  if (GetSafeHwnd()) GetClientRect(&client);
  const int left = (nIndex - m_nFirstVisible) * kLabelWidth;
  if (left >= m_nTabAreaWidth) return CRect(0, 0, 0, 0);
  const int right = std::min(left + kLabelWidth, m_nTabAreaWidth);
  return CRect(left, client.bottom - kTabRowHeight, right, client.bottom);
}

int SEC2DTabWnd::TabHitTest(CPoint point) const {
  for (int i = m_nFirstVisible; i < GetTabCount(); ++i) {
    if (GetTabRect(i).PtInRect(point)) return i;
  }
  return -1;
}

void SEC2DTabWnd::ScrollToTab(int nIndex) {
  if (nIndex < 0 || nIndex >= GetTabCount()) return;
  const int fit = std::max(1, m_nTabAreaWidth / kLabelWidth);
  if (nIndex < m_nFirstVisible) m_nFirstVisible = nIndex;
  if (nIndex >= m_nFirstVisible + fit) m_nFirstVisible = nIndex - fit + 1;
}

CScrollBar* SEC2DTabWnd::GetScrollBarCtrl(int nBar) const {
  if (nBar == SB_VERT) return m_vScroll.get();
  if (nBar == SB_HORZ) return m_hScroll.get();
  return nullptr;
}

void SEC2DTabWnd::SetTabFont(int nWhich, CFont* pFont) {
  if (nWhich < 0 || nWhich > 2 || pFont == nullptr) return;
  m_hasFont[nWhich] = pFont->GetLogFont(&m_fonts[nWhich]) != 0;
}

BOOL SEC2DTabWnd::GetTabFont(int nWhich, LOGFONTA& lf) const {
  if (nWhich < 0 || nWhich > 2 || !m_hasFont[nWhich]) return FALSE;
  lf = m_fonts[nWhich];
  return TRUE;
}

void SEC2DTabWnd::SetTabAreaWidth(int nWidth) {
  m_nTabAreaWidth = std::max(0, nWidth);
  RecalcLayout();
}

void SEC2DTabWnd::RecalcLayout() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int row = client.bottom - kTabRowHeight;
  m_rcPanes = CRect(0, 0, std::max(0, client.right - kScrollBarSize), std::max(0, row));
  if (m_vScroll && m_vScroll->GetSafeHwnd())
    m_vScroll->MoveWindow(m_rcPanes.right, 0, kScrollBarSize, m_rcPanes.bottom, FALSE);
  if (m_hScroll && m_hScroll->GetSafeHwnd())
    m_hScroll->MoveWindow(m_nTabAreaWidth, row, std::max(0, client.right - m_nTabAreaWidth), kTabRowHeight, FALSE);
  for (const Tab& tab : m_tabs) {
    if (tab.pane && tab.pane->GetSafeHwnd()) tab.pane->MoveWindow(&m_rcPanes, FALSE);
  }
}

void SEC2DTabWnd::ShowOnly(int nIndex) {
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    CWnd* pane = m_tabs[i].pane;
    if (pane && pane->GetSafeHwnd()) pane->ShowWindow(static_cast<int>(i) == nIndex ? SW_SHOW : SW_HIDE);
  }
}
