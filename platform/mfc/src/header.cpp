#include "mfc/header.h"

#include "ui/commctrl.h"
#include "ui/inspect.h"
#include "win/syscolor.h"

#include <algorithm>
#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

BEGIN_MESSAGE_MAP(CHeaderCtrl, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {
constexpr int kHeaderGrip = 3;  // pixels either side of a divider that grab it
}  // namespace

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!pParentWnd) return FALSE;
  return CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd->m_hWnd, HMENU(nID), nullptr);
}

int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi) {
  if (!phdi || nPos < 0) return -1;
  Item item;
  if (phdi->mask & HDI_TEXT) item.text = phdi->pszText ? phdi->pszText : "";
  if (phdi->mask & HDI_WIDTH) item.width = std::max(0, phdi->cxy);
  if (phdi->mask & HDI_FORMAT) item.format = phdi->fmt;
  if (phdi->mask & HDI_LPARAM) item.lParam = phdi->lParam;
  const int at = std::min(nPos, GetItemCount());
  m_items.insert(m_items.begin() + at, item);
  if (m_hWnd) Invalidate();
  return at;
}

BOOL CHeaderCtrl::DeleteItem(int nPos) {
  if (nPos < 0 || nPos >= GetItemCount()) return FALSE;
  m_items.erase(m_items.begin() + nPos);
  if (m_tracking >= GetItemCount()) m_tracking = -1;
  if (m_hWnd) Invalidate();
  return TRUE;
}

BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* phdi) const {
  if (!phdi || nPos < 0 || nPos >= GetItemCount()) return FALSE;
  const Item& item = m_items[static_cast<std::size_t>(nPos)];
  if (phdi->mask & HDI_WIDTH) phdi->cxy = item.width;
  if (phdi->mask & HDI_FORMAT) phdi->fmt = item.format;
  if (phdi->mask & HDI_LPARAM) phdi->lParam = item.lParam;
  if ((phdi->mask & HDI_TEXT) && phdi->pszText && phdi->cchTextMax > 0) {
    const std::size_t n = std::min(item.text.size(), static_cast<std::size_t>(phdi->cchTextMax - 1));
    std::memcpy(phdi->pszText, item.text.data(), n);
    phdi->pszText[n] = '\0';
  }
  return TRUE;
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* phdi) {
  if (!phdi || nPos < 0 || nPos >= GetItemCount()) return FALSE;
  Item& item = m_items[static_cast<std::size_t>(nPos)];
  if (phdi->mask & HDI_TEXT) item.text = phdi->pszText ? phdi->pszText : "";
  if (phdi->mask & HDI_WIDTH) item.width = std::max(0, phdi->cxy);
  if (phdi->mask & HDI_FORMAT) item.format = phdi->fmt;
  if (phdi->mask & HDI_LPARAM) item.lParam = phdi->lParam;
  if (m_hWnd) Invalidate();
  return TRUE;
}

int CHeaderCtrl::DividerPosition(int nIndex) const {
  int x = 0;
  for (int i = 0; i <= nIndex && i < GetItemCount(); ++i) x += m_items[static_cast<std::size_t>(i)].width;
  return x;
}

BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect || nIndex < 0 || nIndex >= GetItemCount()) return FALSE;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int right = DividerPosition(nIndex);
  *lpRect = CRect(right - m_items[static_cast<std::size_t>(nIndex)].width, 0, right, client.Height());
  return TRUE;
}

int CHeaderCtrl::DividerAt(int x) const {
  // The rightmost divider wins where zero-width items meet.
  for (int i = GetItemCount() - 1; i >= 0; --i)
    if (std::abs(DividerPosition(i) - x) <= kHeaderGrip) return i;
  return -1;
}

LRESULT CHeaderCtrl::Notify(UINT code, int item, int button, int width) {
  CWnd* parent = GetParent();
  if (!parent) return 0;
  HDITEM hdi{};
  hdi.mask = HDI_WIDTH;
  hdi.cxy = width;
  NMHEADER nm{};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.hdr.code = code;
  nm.iItem = item;
  nm.iButton = button;
  nm.pitem = &hdi;
  return parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

LRESULT CHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFONT) {
    m_font = HFONT(static_cast<std::uint32_t>(wParam));
    if (LOWORD(lParam)) Invalidate();
    return 0;
  }
  if (message == WM_GETFONT) return static_cast<LRESULT>(m_font.v);
  return CWnd::WindowProc(message, wParam, lParam);
}

void CHeaderCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  HGDIOBJ old = m_font ? ::SelectObject(dc.GetSafeHdc(), m_font) : HGDIOBJ();
  dc.SetBkMode(TRANSPARENT);
  int x = 0;
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const Item& item = m_items[i];
    const RECT cell{x, 0, x + item.width, client.Height()};
    x += item.width;
    if (cell.right <= cell.left) continue;
    if (!(item.format & HDF_OWNERDRAW)) {
      zui::PaintHeaderCell(dc.GetSafeHdc(), cell, item.text.c_str(), item.format);
      continue;
    }
    zui::PaintHeaderCell(dc.GetSafeHdc(), cell, "", item.format & ~HDF_OWNERDRAW);
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_HEADER;
    d.CtlID = static_cast<UINT>(GetDlgCtrlID());
    d.itemID = static_cast<UINT>(i);
    d.itemAction = ODA_DRAWENTIRE;
    d.itemState = static_cast<int>(i) == m_pressed ? ODS_SELECTED : 0;
    d.hwndItem = m_hWnd;
    d.hDC = dc.GetSafeHdc();
    d.rcItem = cell;
    d.itemData = static_cast<ULONG_PTR>(item.lParam);
    DrawItem(&d);
  }
  if (old) ::SelectObject(dc.GetSafeHdc(), old);
}

void CHeaderCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  const int divider = DividerAt(point.x);
  if (divider >= 0) {
    m_tracking = divider;
    m_trackFrom = point.x;
    m_widthFrom = m_items[static_cast<std::size_t>(divider)].width;
    SetCapture();
    return;
  }
  for (int i = 0, x = 0; i < GetItemCount(); x += m_items[static_cast<std::size_t>(i)].width, ++i)
    if (point.x >= x && point.x < x + m_items[static_cast<std::size_t>(i)].width &&
        (m_items[static_cast<std::size_t>(i)].format & HDF_OWNERDRAW)) {
      m_pressed = i;
      SetCapture();
      Invalidate();
      return;
    }
  CWnd::OnLButtonDown(nFlags, point);
}

void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

void CHeaderCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  const int divider = DividerAt(point.x);
  if (divider >= 0) {
    Notify(HDN_DIVIDERDBLCLICK, divider, 0, m_items[static_cast<std::size_t>(divider)].width);
    return;
  }
  CWnd::OnLButtonDblClk(nFlags, point);
}

void CHeaderCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_tracking >= 0) {
    const int width = std::max(0, m_widthFrom + point.x - m_trackFrom);
    m_items[static_cast<std::size_t>(m_tracking)].width = width;
    Invalidate();
    Notify(HDN_TRACK, m_tracking, 0, width);
    return;
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CHeaderCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_tracking >= 0) {
    const int item = m_tracking;
    m_tracking = -1;
    if (GetCapture() == this) ReleaseCapture();
    const int width = std::max(0, m_widthFrom + point.x - m_trackFrom);
    m_items[static_cast<std::size_t>(item)].width = width;
    Invalidate();
    Notify(HDN_ENDTRACK, item, 0, width);
    return;
  }
  if (m_pressed >= 0) {
    m_pressed = -1;
    if (GetCapture() == this) ReleaseCapture();
    Invalidate();
    return;
  }
  CWnd::OnLButtonUp(nFlags, point);
}

namespace {

// The inspection's view of a header control: one "column" item per item,
// left to right (text: its heading), at the cell's rectangle.
void HeaderInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  auto* header = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(hwnd));
  if (!header) return;
  for (int i = 0; i < header->GetItemCount(); ++i) {
    char text[256] = {};
    HDITEM hdi{};
    hdi.mask = HDI_TEXT;
    hdi.pszText = text;
    hdi.cchTextMax = sizeof text;
    CRect cell;
    if (!header->GetItem(i, &hdi) || !header->GetItemRect(i, &cell)) continue;
    header->ClientToScreen(&cell);
    zui::InspectItem item;
    item.kind = "column";
    item.index = i;
    item.text = text;
    item.rect = cell;
    items->push_back(std::move(item));
  }
}

const bool kHeadersInspected = (zui::AddInspectItems(&HeaderInspectItems), true);

}  // namespace
