#include "toolkit/tabwnd2d.h"

#include <algorithm>

#include "gdi/gdi.h"
#include "ui/inspect.h"
#include "win/syscolor.h"

IMPLEMENT_DYNAMIC(SEC2DTabWnd, CWnd)

BEGIN_MESSAGE_MAP(SEC2DTabWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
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
  m_dwTabStyle = dwStyle & (TWS_TAB_HSCROLL | TWS_TAB_VSCROLL);
  return CWnd::Create(AfxRegisterWndClass(CS_DBLCLKS), "", (dwStyle & ~m_dwTabStyle) | WS_CHILD, rect, pParentWnd, nID);
}

int SEC2DTabWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  if (m_dwTabStyle & TWS_TAB_VSCROLL) {
    m_vScroll = std::make_unique<CScrollBar>();
    if (!m_vScroll->Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), this, kTabVScrollId)) return -1;
  }
  if (m_dwTabStyle & TWS_TAB_HSCROLL) {
    m_hScroll = std::make_unique<CScrollBar>();
    if (!m_hScroll->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), this, kTabHScrollId)) return -1;
  }
  RecalcLayout();
  return 0;
}

void SEC2DTabWnd::OnPaint() {
  CPaintDC paint(this);
  DrawTabRow(paint.GetSafeHdc());
}

void SEC2DTabWnd::DrawTabRow(HDC dc) {
  CRect client;
  GetClientRect(&client);
  RECT row{0, client.bottom - kTabRowHeight, m_nTabAreaWidth, client.bottom};
  FillRect(dc, &row, GetSysColorBrush(COLOR_3DFACE));
  // The line under the panes that the selected tab breaks.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, row.left, row.top, nullptr);
  LineTo(dc, row.right, row.top);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  HWND focus = ::GetFocus();
  const std::vector<CRect> rects = GetTabRects();
  for (int i = m_nFirstVisible; i < GetTabCount(); ++i) {
    CRect r = rects[static_cast<size_t>(i)];
    if (r.IsRectEmpty()) break;
    const Tab& tab = m_tabs[static_cast<size_t>(i)];
    const bool selected = i == m_nActive;
    // Fonts: 0 for the others, 1 for the selected tab, 2 while its pane has the focus.
    int which = 0;
    if (selected) which = tab.pane && tab.pane->GetSafeHwnd() && focus == tab.pane->GetSafeHwnd() ? 2 : 1;
    if (!m_hasFont[which]) which = m_hasFont[0] ? 0 : -1;
    HFONT font = which >= 0 ? CreateFontIndirectA(&m_fonts[which]) : HFONT();
    HGDIOBJ oldFont = SelectObject(dc, font ? HGDIOBJ(font) : GetStockObject(DEFAULT_GUI_FONT));
    RECT face{r.left, r.top + (selected ? 0 : 2), r.right, r.bottom - (selected ? 0 : 2)};
    FillRect(dc, &face, GetSysColorBrush(selected ? COLOR_WINDOW : COLOR_3DFACE));
    RECT edge = face;
    edge.top -= 1;
    DrawEdge(dc, &edge, selected ? EDGE_RAISED : BDR_RAISEDOUTER, BF_LEFT | BF_RIGHT | BF_BOTTOM);
    RECT text{r.left + kLabelMargin / 2, r.top, r.right - kLabelMargin / 2, r.bottom};
    DrawTextA(dc, tab.label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    if (font) DeleteObject(font);
  }
  SelectObject(dc, oldPen);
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
  InvalidateTabRow();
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
  if (m_nActive < 0 || m_nActive >= static_cast<int>(m_tabs.size())) return nullptr;
  // A pane whose window has gone takes no command.
  CWnd* pane = m_tabs[static_cast<size_t>(m_nActive)].pane;
  return zmfc::IsLiveWindowObject(pane) ? pane : nullptr;
}

BOOL SEC2DTabWnd::ActivateTab(int nIndex) {
  if (nIndex < 0 || nIndex >= GetTabCount()) return FALSE;
  m_nActive = nIndex;
  ShowOnly(nIndex);
  ScrollToTab(nIndex);
  InvalidateTabRow();
  return TRUE;
}

void SEC2DTabWnd::ClickTab(int nIndex) {
  if (nIndex >= 0 && nIndex < GetTabCount()) SendMessage(WM_TABSELECT, static_cast<WPARAM>(nIndex), 0);
}

LRESULT SEC2DTabWnd::OnTabSelect(WPARAM wParam, LPARAM) { return ActivateTab(static_cast<int>(wParam)); }

void SEC2DTabWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (CWnd* pane = GetActiveView())
    pane->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos),
                      pScrollBar ? static_cast<LPARAM>(pScrollBar->GetSafeHwnd().v) : 0);
}

void SEC2DTabWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (CWnd* pane = GetActiveView())
    pane->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos),
                      pScrollBar ? static_cast<LPARAM>(pScrollBar->GetSafeHwnd().v) : 0);
}

void SEC2DTabWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  const int hit = TabHitTest(point);
  if (hit >= 0) {
    ClickTab(hit);
    return;
  }
  CWnd::OnLButtonDown(nFlags, point);
}

namespace {

// The widths of the texts in the font (the stock label font without one), measured with one DC.
std::vector<int> MeasureLabels(const std::vector<std::string>& labels, const LOGFONTA* font) {
  std::vector<int> widths;
  if (labels.empty()) return widths;
  HDC dc = ::CreateCompatibleDC(HDC());
  HFONT made = font ? ::CreateFontIndirectA(font) : HFONT();
  HGDIOBJ old = ::SelectObject(dc, made ? HGDIOBJ(made) : ::GetStockObject(DEFAULT_GUI_FONT));
  for (const std::string& label : labels) {
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(label.size()), &size);
    widths.push_back(static_cast<int>(size.cx));
  }
  ::SelectObject(dc, old);
  if (made) ::DeleteObject(made);
  ::DeleteDC(dc);
  return widths;
}

}  // namespace

int SEC2DTabWnd::TextWidth(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetTabCount()) return 0;
  return MeasureLabels({m_tabs[static_cast<size_t>(nIndex)].label}, m_hasFont[0] ? &m_fonts[0] : nullptr)[0];
}

std::vector<int> SEC2DTabWnd::TextWidths() const {
  std::vector<std::string> labels;
  for (int i = std::max(m_nFirstVisible, 0); i < GetTabCount(); ++i)
    labels.push_back(m_tabs[static_cast<size_t>(i)].label);
  return MeasureLabels(labels, m_hasFont[0] ? &m_fonts[0] : nullptr);
}

int SEC2DTabWnd::LabelWidth(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetTabCount()) return 0;
  return std::max(kLabelWidth, TextWidth(nIndex) + 2 * kLabelMargin);
}

std::vector<int> SEC2DTabWnd::RowWidths() const {
  std::vector<int> widths, least;
  int total = 0, leastTotal = 0;
  for (const int text : TextWidths()) {
    widths.push_back(std::max(kLabelWidth, text + 2 * kLabelMargin));
    // The least a label takes with its text whole: half its margins.
    least.push_back(text + kLabelMargin);
    total += widths.back();
    leastTotal += least.back();
  }
  if (!m_bFitLabels || total <= m_nTabAreaWidth) return widths;
  const int room = m_nTabAreaWidth;
  std::vector<int> fitted(widths.size());
  int used = 0;
  for (size_t k = 0; k < widths.size(); ++k) {
    if (leastTotal <= room) {
      // Each gives up a share of what it has above its least.
      const int spare = total - leastTotal;
      const int give = spare > 0 ? (widths[k] - least[k]) * (total - room) / spare : 0;
      fitted[k] = widths[k] - give;
    } else {
      fitted[k] = leastTotal > 0 ? least[k] * room / leastTotal : 0;
    }
    used += fitted[k];
  }
  // What the rounding left over goes to the last label.
  if (!fitted.empty()) fitted.back() += room - used;
  return fitted;
}

std::vector<CRect> SEC2DTabWnd::GetTabRects() const {
  std::vector<CRect> rects(static_cast<size_t>(GetTabCount()), CRect(0, 0, 0, 0));
  if (m_nFirstVisible >= GetTabCount()) return rects;
  CRect client;
  if (GetSafeHwnd()) GetClientRect(&client);
  const std::vector<int> widths = RowWidths();
  int left = 0;
  for (int i = m_nFirstVisible; i < GetTabCount() && left < m_nTabAreaWidth; ++i) {
    const int right = std::min(left + widths[static_cast<size_t>(i - m_nFirstVisible)], m_nTabAreaWidth);
    rects[static_cast<size_t>(i)] = CRect(left, client.bottom - kTabRowHeight, right, client.bottom);
    left += widths[static_cast<size_t>(i - m_nFirstVisible)];
  }
  return rects;
}

CRect SEC2DTabWnd::GetTabRect(int nIndex) const {
  if (nIndex < m_nFirstVisible || nIndex >= GetTabCount()) return CRect(0, 0, 0, 0);
  return GetTabRects()[static_cast<size_t>(nIndex)];
}

int SEC2DTabWnd::TabHitTest(CPoint point) const {
  const std::vector<CRect> rects = GetTabRects();
  for (int i = m_nFirstVisible; i < GetTabCount(); ++i) {
    if (rects[static_cast<size_t>(i)].PtInRect(point)) return i;
  }
  return -1;
}

void SEC2DTabWnd::ScrollToTab(int nIndex) {
  if (nIndex < 0 || nIndex >= GetTabCount()) return;
  if (m_bFitLabels) {
    m_nFirstVisible = 0;
    InvalidateTabRow();
    return;
  }
  if (nIndex < m_nFirstVisible) m_nFirstVisible = nIndex;
  // Labels leave the row at the left until the tab's label fits whole.
  auto fits = [&] {
    int right = 0;
    for (int i = m_nFirstVisible; i <= nIndex; ++i) right += LabelWidth(i);
    return right <= m_nTabAreaWidth;
  };
  while (m_nFirstVisible < nIndex && !fits()) ++m_nFirstVisible;
  InvalidateTabRow();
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

void SEC2DTabWnd::SetFitLabels(BOOL bFit) {
  m_bFitLabels = bFit;
  if (bFit) m_nFirstVisible = 0;
  InvalidateTabRow();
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
  const int vbar = m_vScroll ? kScrollBarSize : 0;
  const CRect before = m_rcPanes;
  m_rcPanes = CRect(0, 0, std::max(0, client.right - vbar), std::max(0, row));
  // A new size repaints the panes and bars: what the old tab row showed
  // where a pane now reaches is not left standing.
  const BOOL repaint = before != m_rcPanes;
  if (m_vScroll && m_vScroll->GetSafeHwnd())
    m_vScroll->MoveWindow(m_rcPanes.right, 0, kScrollBarSize, m_rcPanes.bottom, repaint);
  if (m_hScroll && m_hScroll->GetSafeHwnd())
    m_hScroll->MoveWindow(m_nTabAreaWidth, row, std::max(0, client.right - m_nTabAreaWidth), kTabRowHeight, repaint);
  for (const Tab& tab : m_tabs) {
    if (tab.pane && tab.pane->GetSafeHwnd()) tab.pane->MoveWindow(&m_rcPanes, repaint);
  }
  InvalidateTabRow();
}

void SEC2DTabWnd::InvalidateTabRow() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  RECT row{0, client.bottom - kTabRowHeight - 1, client.right, client.bottom};
  ::InvalidateRect(m_hWnd, &row, FALSE);
}

void SEC2DTabWnd::ShowOnly(int nIndex) {
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    CWnd* pane = m_tabs[i].pane;
    if (pane && pane->GetSafeHwnd()) pane->ShowWindow(static_cast<int>(i) == nIndex ? SW_SHOW : SW_HIDE);
  }
}

namespace {

// The inspection's view of a tab window: each label shown ("tab") with its
// rectangle on the screen; the active one is hot.
void TabInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  auto* tabs = DYNAMIC_DOWNCAST(SEC2DTabWnd, CWnd::FromHandlePermanent(hwnd));
  if (!tabs) return;
  int active = -1;
  tabs->GetActiveTab(active);
  const std::vector<CRect> rects = tabs->GetTabRects();
  for (int i = tabs->GetFirstVisibleTab(); i < tabs->GetTabCount(); ++i) {
    std::string label;
    CWnd* pane = nullptr;
    if (!tabs->GetTabInfo(i, label, pane)) continue;
    CRect rc = rects[static_cast<size_t>(i)];
    if (rc.IsRectEmpty()) continue;
    tabs->ClientToScreen(&rc);
    zui::InspectItem item;
    item.kind = "tab";
    item.index = i;
    item.text = std::move(label);
    item.rect = rc;
    item.hot = i == active;
    items->push_back(std::move(item));
  }
}

const bool kTabWindowsInspected = (zui::AddInspectItems(&TabInspectItems), true);

}  // namespace
