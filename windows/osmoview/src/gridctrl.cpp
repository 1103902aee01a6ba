#include "gridctrl.h"

#include <algorithm>

#include "mfc/gdi.h"
#include "win/syscolor.h"

namespace {

constexpr int kMargin = 4;
constexpr int kTextLimit = 520;
constexpr COLORREF kGridColour = 0xC0C0C0;

// The last character of text, whole (a multi-byte character is not split).
void DropLastCharacter(std::string& text) {
  if (text.empty()) return;
  std::size_t at = text.size() - 1;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  text.erase(at);
}

int ColumnCount(const CListCtrl& list) {
  int n = 0;
  LVCOLUMN info{};
  info.mask = LVCF_FMT;
  while (n < 256 && list.GetColumn(n, &info)) ++n;
  return n;
}

int TextWidth(CDC* dc, const std::string& text) {
  return text.empty() ? 0 : dc->GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx;
}

}  // namespace

namespace osmo {

std::string ShortenToFit(CDC* dc, const std::string& text, int width, bool* shortened) {
  if (shortened) *shortened = false;
  if (!dc || TextWidth(dc, text) + kMargin <= width) return text;
  const int dots = TextWidth(dc, "...");
  std::string cut = text;
  while (cut.size() > 1 && TextWidth(dc, cut) + dots + kMargin > width) {
    DropLastCharacter(cut);
    if (cut.empty()) break;
  }
  if (shortened) *shortened = true;
  return cut + "...";
}

int ScrollListToRow(CListCtrl* list, int row) {
  if (!list || row == -1 || list->GetItemCount() == 0) return -1;
  CRect item;
  list->GetItemRect(0, &item, LVIR_BOUNDS);
  list->SendMessage(LVM_SCROLL, 0, static_cast<LPARAM>(row * item.Height()));
  return 0;
}

}  // namespace osmo

BEGIN_MESSAGE_MAP(CUGridCtrl, CListCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CUGridCtrl::TakeColumnAt(CPoint point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  const int item = HitTest(&hit);
  if (item < 0) return;
  CRect bounds;
  GetItemRect(item, &bounds, LVIR_BOUNDS);
  int x = bounds.left;
  const int columns = ColumnCount(*this);
  for (int i = 0; i < columns; ++i) {
    x += GetColumnWidth(i);
    if (point.x < x) {
      currentColumn = i;
      return;
    }
  }
}

void CUGridCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  TakeColumnAt(point);
  CListCtrl::OnLButtonDown(nFlags, point);
}

void CUGridCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  TakeColumnAt(point);
  CListCtrl::OnRButtonDown(nFlags, point);
}

void CUGridCtrl::DrawItem(LPDRAWITEMSTRUCT d) {
  if (!d) return;
  CDC* dc = CDC::FromHandle(d->hDC);
  const int row = static_cast<int>(d->itemID);
  CRect item(d->rcItem);
  CRect client;
  GetClientRect(&client);
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  if (selected) currentRow = row;

  CBrush window(GetSysColor(COLOR_WINDOW));
  dc->FillRect(&item, &window);
  CPen grid(PS_SOLID, 1, kGridColour);
  CPen* oldPen = dc->SelectObject(&grid);
  dc->MoveTo(client.left, item.bottom - 1);
  dc->LineTo(client.right, item.bottom - 1);
  const int oldMode = dc->SetBkMode(TRANSPARENT);

  const int columns = std::max(ColumnCount(*this), 1);
  int x = item.left;
  for (int column = 0; column < columns; ++column) {
    const int width = GetColumnWidth(column);
    CRect cell(x, item.top, x + width, item.bottom - 1);
    if (column == 0) {
      CRect label;
      GetItemRect(row, &label, LVIR_LABEL);
      cell.left = label.left;
    }
    char buffer[kTextLimit + 1] = {};
    GetItemText(row, column, buffer, kTextLimit + 1);
    const bool current = selected && column == currentColumn;
    if (current) {
      CBrush highlight(GetSysColor(COLOR_HIGHLIGHT));
      dc->FillRect(&cell, &highlight);
    }
    dc->SetTextColor(GetSysColor(current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect text(cell.left + kMargin, cell.top, cell.right - kMargin, cell.bottom);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    std::string shown = buffer;
    if (column > 0) {
      bool shortened = false;
      shown = osmo::ShortenToFit(dc, shown, width, &shortened);
      LVCOLUMN info{};
      info.mask = LVCF_FMT;
      if (!shortened && GetColumn(column, &info)) {
        if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) format |= DT_RIGHT;
        if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) format |= DT_CENTER;
      }
    }
    dc->DrawText(shown.c_str(), -1, &text, format);
    dc->MoveTo(x + width - 1, item.top);
    dc->LineTo(x + width - 1, item.bottom);
    x += width;
  }
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldPen);
}
