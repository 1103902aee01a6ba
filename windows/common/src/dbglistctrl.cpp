#include "dbgwin/dbglistctrl.h"

#include "gdi/gdi.h"
#include "ui/commctrl.h"
#include "ui/imagelist.h"
#include "ui/winuser.h"
#include "win/syscolor.h"
#include "win/text.h"

IMPLEMENT_DYNAMIC(CDbgListCtrl, CListCtrl)

namespace {

constexpr const char* kDots = "..";

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  if (!text.empty()) GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The length of text without its last character (0 for one character).
std::size_t WithoutLastChar(const std::string& text) {
  const char* start = text.c_str();
  return static_cast<std::size_t>(CharPrevA(start, start + text.size()) - start);
}

void Fill(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

}  // namespace

CDbgListCtrl::CDbgListCtrl()
    : m_clrText(GetSysColor(COLOR_WINDOWTEXT)),
      m_clrTextBk(GetSysColor(COLOR_WINDOW)),
      m_clrBkgnd(GetSysColor(COLOR_WINDOW)) {}

int CDbgListCtrl::GetSelectedItem() const {
  if (GetSelectedCount() != 1) return -1;
  return GetNextItem(-1, LVNI_SELECTED);
}

int CDbgListCtrl::GetSelectedItems(CDWordArray& items) const {
  int count = 0;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i != -1; i = GetNextItem(i, LVNI_SELECTED)) {
    items.Add(static_cast<DWORD>(i));
    ++count;
  }
  return count;
}

BOOL CDbgListCtrl::CheckSelection(int kind) const {
  const UINT count = GetSelectedCount();
  switch (kind) {
    case 1:
      return count >= 1;
    case 2:
      return count == 1;
    case 4:
      return count > 1;
    default:
      return FALSE;
  }
}

std::string CDbgListCtrl::MakeShortString(HDC dc, const std::string& text, int width, int margin, bool* shortened) {
  if (shortened) *shortened = false;
  const int m = 2 * margin;
  if (text.empty() || TextWidth(dc, text) + m <= width) return text;
  if (shortened) *shortened = true;
  const int dots = TextWidth(dc, kDots);
  std::string rest = text;
  // Cut whole characters from the end, keeping at least the first one.
  for (std::size_t keep = WithoutLastChar(rest); keep > 0; keep = WithoutLastChar(rest)) {
    rest.resize(keep);
    if (TextWidth(dc, rest) + dots + m <= width) return rest + kDots;
  }
  // Even the first character with ".." does not fit: cut that down.
  std::string out = rest + kDots;
  while (!out.empty() && TextWidth(dc, out) + m > width) out.resize(WithoutLastChar(out));
  return out;
}

void CDbgListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  HDC dc = lpDrawItemStruct->hDC;
  const int item = static_cast<int>(lpDrawItemStruct->itemID);
  const RECT rcItem = lpDrawItemStruct->rcItem;
  const bool focus = ::GetFocus() == m_hWnd;
  COLORREF imageColor = m_clrBkgnd;
  UINT imageStyle = ILD_TRANSPARENT;

  LVITEMA lvi{};
  lvi.mask = LVIF_IMAGE | LVIF_STATE;
  lvi.iItem = item;
  lvi.stateMask = 0xFFFF;
  GetItem(&lvi);

  const bool showAlways = (GetStyle() & LVS_SHOWSELALWAYS) != 0;
  const bool selected = ((focus || showAlways) && (lvi.state & LVIS_SELECTED)) || (lvi.state & LVIS_DROPHILITED);

  CRect rcBounds, rcLabel, rcIcon;
  GetItemRect(item, &rcBounds, LVIR_BOUNDS);
  GetItemRect(item, &rcLabel, LVIR_LABEL);
  GetItemRect(item, &rcIcon, LVIR_ICON);
  CRect rcCol(rcBounds);
  const std::string label = static_cast<LPCSTR>(GetItemText(item, 0));

  CRect rcHighlight(rcBounds);
  rcHighlight.left = rcLabel.left;
  if (m_bClientWidthSel && rcHighlight.right < m_cxClient) rcHighlight.right = m_cxClient;

  COLORREF oldText = 0, oldBk = 0;
  if (selected) {
    oldText = ::SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    oldBk = ::SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    Fill(dc, rcHighlight, GetSysColor(COLOR_HIGHLIGHT));
  } else {
    const bool marked = std::string(static_cast<LPCSTR>(GetItemText(item, 4))) == "2";
    Fill(dc, rcHighlight, marked ? RGB(255, 0, 0) : m_clrTextBk);
  }

  if (lvi.state & LVIS_CUT) {
    imageColor = m_clrBkgnd;
    imageStyle = ILD_BLEND50;
  } else if (selected) {
    imageColor = GetSysColor(COLOR_HIGHLIGHT);
    imageStyle = ILD_BLEND50;
  }
  (void)imageColor;  // the layer's image lists blend with their own colour

  if (const UINT stateImage = (lvi.state & LVIS_STATEIMAGEMASK) >> 12) {
    HIMAGELIST states = HIMAGELIST(static_cast<std::uint32_t>(SendMessage(LVM_GETIMAGELIST, LVSIL_STATE)));
    if (states) ImageList_Draw(states, static_cast<int>(stateImage) - 1, dc, rcCol.left, rcCol.top, ILD_TRANSPARENT);
  }
  HIMAGELIST small = HIMAGELIST(static_cast<std::uint32_t>(SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL)));
  if (small && rcItem.right - rcItem.left > 1)
    ImageList_Draw(small, lvi.iImage, dc, rcIcon.left, rcIcon.top, imageStyle | (lvi.state & LVIS_OVERLAYMASK));

  // The cells: column 0 in the label, the others each its width on.
  LVCOLUMNA lvc{};
  lvc.mask = LVCF_FMT | LVCF_WIDTH;
  int right = rcBounds.left;
  for (int column = 0; GetColumn(column, &lvc); ++column) {
    CRect cell;
    int margin;
    if (column == 0) {
      cell = rcLabel;
      cell.right -= m_cxStateImageOffset;
      margin = 2;
    } else {
      cell = CRect(right, rcBounds.top, right + lvc.cx, rcBounds.bottom);
      margin = 6;
    }
    right += lvc.cx;
    const std::string text = column == 0 ? label : std::string(static_cast<LPCSTR>(GetItemText(item, column)));
    if (text.empty()) continue;
    bool shortened = false;
    const std::string shown = MakeShortString(dc, text, cell.Width(), margin, &shortened);
    UINT justify = DT_LEFT;
    if (!shortened && column != 0) {
      if ((lvc.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
        justify = DT_RIGHT;
      else if ((lvc.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        justify = DT_CENTER;
    }
    cell.left += margin;
    cell.right -= margin;
    if (!shown.empty())
      DrawTextA(dc, shown.c_str(), -1, &cell, justify | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_VCENTER);
  }

  if ((lvi.state & LVIS_FOCUSED) && focus) DrawFocusRect(dc, &rcHighlight);
  if (selected) {
    ::SetTextColor(dc, oldText);
    ::SetBkColor(dc, oldBk);
  }
}

void CDbgListCtrl::OnPaint() {
  if (m_bClientWidthSel && m_bFullRowSel && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT) {
    CRect rcAllLabels;
    GetItemRect(0, &rcAllLabels, LVIR_BOUNDS);
    m_cxClient = rcAllLabels.right - rcAllLabels.left;
    if (rcAllLabels.right <= m_cxClient) {
      RECT paint{};
      ::GetUpdateRect(m_hWnd, &paint, FALSE);
      const int left = std::min(static_cast<int>(rcAllLabels.right) - 1, static_cast<int>(paint.left));
      RECT extra{left, paint.top, m_cxClient, paint.bottom};
      ::InvalidateRect(m_hWnd, &extra, FALSE);
    }
  }
}

void CDbgListCtrl::RepaintSelectedItems() {
  const int focused = GetNextItem(-1, LVNI_FOCUSED);
  auto invalidate = [this](int item) {
    CRect bounds, label;
    GetItemRect(item, &bounds, LVIR_BOUNDS);
    GetItemRect(item, &label, LVIR_LABEL);
    bounds.left = label.left;
    ::InvalidateRect(m_hWnd, &bounds, FALSE);
  };
  if (focused != -1) invalidate(focused);
  if (!(GetStyle() & LVS_SHOWSELALWAYS))
    for (int i = GetNextItem(-1, LVNI_SELECTED); i != -1; i = GetNextItem(i, LVNI_SELECTED)) invalidate(i);
  ::UpdateWindow(m_hWnd);
}

LRESULT CDbgListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LVM_SETIMAGELIST:
      if (static_cast<int>(wParam) == LVSIL_STATE) {
        int cx = 0, cy = 0;
        HIMAGELIST list = HIMAGELIST(static_cast<std::uint32_t>(lParam));
        m_cxStateImageOffset = list && ImageList_GetIconSize(list, &cx, &cy) ? cx : 0;
      }
      break;
    case LVM_SETTEXTCOLOR:
      m_clrText = static_cast<COLORREF>(lParam);
      break;
    case LVM_SETTEXTBKCOLOR:
      m_clrTextBk = static_cast<COLORREF>(lParam);
      break;
    case LVM_SETBKCOLOR:
      m_clrBkgnd = static_cast<COLORREF>(lParam);
      break;
    case WM_PAINT:
      OnPaint();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
      HWND other = HWND(static_cast<std::uint32_t>(wParam));
      if (!(other && ::IsChild(m_hWnd, other)) && m_bFullRowSel && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT)
        RepaintSelectedItems();
      return result;
    }
    default:
      break;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}
