#include "ulistctrl.h"

#include <algorithm>

#include "mfc/gdi.h"
#include "numbers.h"
#include "win/syscolor.h"
#include "win/text.h"

void CColumnTrim::Set(int column, const std::string& characters, int side) {
  for (TRIM_DATA& rule : rules_)
    if (rule.column == column) {
      rule.characters = characters;
      rule.side = side;
      return;
    }
  TRIM_DATA rule;
  rule.column = column;
  rule.characters = characters;
  rule.side = side;
  rules_.push_back(rule);
}

const TRIM_DATA* CColumnTrim::Find(int column) const {
  for (const TRIM_DATA& rule : rules_)
    if (rule.column == column) return &rule;
  return nullptr;
}

std::string CColumnTrim::Apply(int column, const std::string& text) const {
  const TRIM_DATA* rule = Find(column);
  if (!rule || rule->characters.empty()) return text;
  std::string out = text;
  if (rule->side == 0) {
    const std::size_t end = out.find_last_not_of(rule->characters);
    out.erase(end == std::string::npos ? 0 : end + 1);
  } else {
    out.erase(0, std::min(out.find_first_not_of(rule->characters), out.size()));
  }
  return out;
}

const std::string* CUSortRequestData::Find(DWORD_PTR value) const {
  for (const CLT_DATA& entry : entries)
    if (entry.value == value) return &entry.text;
  return nullptr;
}

BEGIN_MESSAGE_MAP(CUListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnColumnClick)
ON_WM_DESTROY()
ON_MESSAGE(WM_SETFONT, OnSetFont)
END_MESSAGE_MAP()

CUListCtrl::CUListCtrl() : background_(GetSysColor(COLOR_WINDOW)) {}

int& CUListCtrl::SortDirection() {
  static int direction = 1;
  return direction;
}

int CUListCtrl::SetColumns(int count, const char* const* headings, const int* formats, int* widths) {
  count_ = count;
  widths_ = widths;
  for (int i = 0; i < count; ++i)
    InsertColumn(i, headings ? headings[i] : "", formats ? formats[i] : LVCFMT_LEFT, widths ? widths[i] : 60);
  return 1;
}

int CUListCtrl::InsertRow(int row, const std::vector<std::string>& texts) {
  if (texts.empty() || static_cast<int>(texts.size()) < count_) return -1;
  const int at = InsertItem(row, texts[0].c_str());
  if (at < 0) return -1;
  for (int i = 1; i < count_; ++i) SetItemText(at, i, texts[static_cast<std::size_t>(i)].c_str());
  return at;
}

int CUListCtrl::SelectItemByData(DWORD_PTR value) {
  if (value == static_cast<DWORD_PTR>(-1)) return 0;
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemData(i) == value) {
      SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      break;
    }
  return 0;
}

LONG CUListCtrl::SelectedData() const {
  const int row = GetNextItem(-1, LVNI_SELECTED);
  return row < 0 ? -1 : static_cast<LONG>(GetItemData(row));
}

int CUListCtrl::SetColumnTrim(int column, const char* characters, int side) {
  trim_.Set(column, characters ? characters : "", side);
  return 1;
}

int CUListCtrl::SetHighlightColumns(int first, int last) {
  if (first < 0 || first >= count_ || last < 0 || last >= count_ || last < first) return -1;
  firstColumn_ = first;
  lastColumn_ = last;
  highlightMode = 3;
  return 0;
}

int CUListCtrl::GetColumnsWidthBefore(int n) const {
  int sum = 0;
  for (int i = 0; i < n; ++i) sum += GetColumnWidth(i);
  return sum;
}

int CUListCtrl::GetColumnsWidthThrough(int n) const { return GetColumnsWidthBefore(n + 1); }

BOOL CUListCtrl::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style = (cs.style & ~static_cast<DWORD>(LVS_SMALLICON | LVS_SHOWSELALWAYS)) | LVS_REPORT | LVS_EDITLABELS |
             LVS_OWNERDRAWFIXED;
  return CListCtrl::PreCreateWindow(cs);
}

int CALLBACK CUListCtrl::CompareSortEntries(LPARAM a, LPARAM b, LPARAM request) {
  const auto* data = reinterpret_cast<const CUSortRequestData*>(request);
  static const std::string kEmpty;
  const std::string* ta = data->Find(static_cast<DWORD_PTR>(a));
  const std::string* tb = data->Find(static_cast<DWORD_PTR>(b));
  const std::string& left = ta ? *ta : kEmpty;
  const std::string& right = tb ? *tb : kEmpty;
  LONG na = 0, nb = 0;
  int result = 0;
  if (osmo::ParseSignedNumber(left.c_str(), na) && osmo::ParseSignedNumber(right.c_str(), nb))
    result = na < nb ? -1 : na > nb ? 1 : 0;
  else
    result = lstrcmpA(left.c_str(), right.c_str());
  return result * SortDirection();
}

void CUListCtrl::SortByColumn(int column) {
  SortDirection() = column != sorted_ ? 1 : (SortDirection() == 1 ? -1 : 1);
  CUSortRequestData request;
  request.column = column;
  for (int i = 0; i < GetItemCount(); ++i) {
    const DWORD_PTR value = GetItemData(i);
    const std::string text = trim_.Apply(column, static_cast<const char*>(GetItemText(i, column)));
    bool replaced = false;
    for (CLT_DATA& entry : request.entries)
      if (entry.value == value) entry.text = text, replaced = true;
    if (!replaced) {
      CLT_DATA entry;
      entry.value = value;
      entry.text = text;
      request.entries.push_back(entry);
    }
  }
  SortItems(CompareSortEntries, reinterpret_cast<DWORD_PTR>(&request));
  sorted_ = column;
  Invalidate();
}

void CUListCtrl::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  SortByColumn(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem);
  if (pResult) *pResult = 0;
}

void CUListCtrl::OnDestroy() {
  if (widths_)
    for (int i = 0; i < count_; ++i) widths_[i] = GetColumnWidth(i);
  CListCtrl::OnDestroy();
}

LRESULT CUListCtrl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Default();
  (void)wParam;
  (void)lParam;
  CRect rect;
  GetWindowRect(&rect);
  WINDOWPOS pos{};
  pos.hwnd = m_hWnd;
  pos.cx = rect.Width();
  pos.cy = rect.Height();
  pos.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return result;
}

void CUListCtrl::MeasureItem(LPMEASUREITEMSTRUCT m) {
  if (!m) return;
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* previous = font ? dc.SelectObject(font) : nullptr;
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  if (previous) dc.SelectObject(previous);
  m->itemHeight = static_cast<UINT>(metrics.tmHeight + metrics.tmExternalLeading + 1);
}

void CUListCtrl::DrawImages(CDC* dc, int row, const CRect& bounds, bool selected) {
  const UINT state = GetItemState(row, LVIS_STATEIMAGEMASK | LVIS_OVERLAYMASK);
  CImageList* states = GetImageList(LVSIL_STATE);
  const int stateImage = static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12) - 1;
  if (states && stateImage >= 0)
    ImageList_Draw(states->GetSafeHandle(), stateImage, dc->GetSafeHdc(), bounds.left, bounds.top, ILD_TRANSPARENT);
  CImageList* small = GetImageList(LVSIL_SMALL);
  LVITEM item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  if (!small || !GetItem(&item)) return;
  CRect icon;
  GetItemRect(row, &icon, LVIR_ICON);
  UINT style = ILD_TRANSPARENT | (state & LVIS_OVERLAYMASK);
  if (selected) style |= ILD_BLEND50;
  ImageList_Draw(small->GetSafeHandle(), item.iImage, dc->GetSafeHdc(), icon.left, icon.top, style);
}

void CUListCtrl::DrawItem(LPDRAWITEMSTRUCT d) {
  if (!d) return;
  CDC* dc = CDC::FromHandle(d->hDC);
  const int row = static_cast<int>(d->itemID);
  const int saved = dc->SaveDC();
  const UINT state = GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED);
  const bool focus = ::GetFocus() == m_hWnd;
  const bool selected =
      (state & LVIS_DROPHILITED) || ((state & LVIS_SELECTED) && (focus || (GetStyle() & LVS_SHOWSELALWAYS)));
  CRect bounds, label, client;
  GetItemRect(row, &bounds, LVIR_BOUNDS);
  GetItemRect(row, &label, LVIR_LABEL);
  GetClientRect(&client);
  const std::string labelText = static_cast<const char*>(GetItemText(row, 0));

  CRect highlight(label.left, bounds.top, label.right, bounds.bottom);
  switch (highlightMode) {
    case 0: {
      const int width =
          labelText.empty() ? 0 : dc->GetTextExtent(labelText.c_str(), static_cast<int>(labelText.size())).cx + 4;
      highlight.right = std::min<LONG>(label.left + width, label.right);
      break;
    }
    case 1:
      highlight.right = bounds.right;
      break;
    case 2:
      highlight.right = client.right;
      break;
    case 3:
      highlight.left = GetColumnsWidthBefore(firstColumn_);
      highlight.right = GetColumnsWidthThrough(lastColumn_);
      break;
    default:
      break;
  }
  const bool rangeOffStart = highlightMode == 3 && firstColumn_ != 0;
  if (selected && !rangeOffStart) {
    dc->SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
    dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    CBrush brush(GetSysColor(COLOR_HIGHLIGHT));
    dc->FillRect(&highlight, &brush);
  } else {
    const COLORREF back = selected ? GetSysColor(COLOR_WINDOW) : background_;
    dc->SetBkColor(back);
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    CBrush brush(back);
    dc->FillRect(&highlight, &brush);
  }
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // The label in the first column.
  dc->IntersectClipRect(bounds.left, bounds.top, bounds.left + GetColumnWidth(0), bounds.bottom);
  DrawImages(dc, row, bounds, selected);
  CRect labelText2(label.left + 2, label.top, label.right - 2, label.bottom);
  dc->DrawText(labelText.c_str(), -1, &labelText2,
               DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS);
  dc->SelectClipRgn(nullptr);
  if (highlightMode == 0) {
    dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkColor(GetSysColor(COLOR_WINDOW));
  }
  CRect clip = bounds;
  clip.right = std::max(clip.right, highlight.right);
  dc->IntersectClipRect(clip.left, clip.top, clip.right, clip.bottom);
  int x = bounds.left + GetColumnWidth(0);
  LVCOLUMN info{};
  info.mask = LVCF_FMT | LVCF_WIDTH;
  for (int column = 1; GetColumn(column, &info); ++column) {
    CRect cell(x, bounds.top, x + info.cx, bounds.bottom);
    x += info.cx;
    if (highlightMode == 0) {
      CBrush brush(GetSysColor(COLOR_WINDOW));
      dc->FillRect(&cell, &brush);
    } else if (highlightMode == 3 && selected) {
      const bool inside = column >= firstColumn_ && column <= lastColumn_;
      CBrush brush(GetSysColor(inside ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      dc->FillRect(&cell, &brush);
      dc->SetTextColor(GetSysColor(inside ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    }
    const std::string text = static_cast<const char*>(GetItemText(row, column));
    if (text.empty()) continue;
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) format |= DT_RIGHT;
    if ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) format |= DT_CENTER;
    CRect inner(cell.left + 6, cell.top, cell.right - 6, cell.bottom);
    dc->DrawText(text.c_str(), -1, &inner, format);
  }
  if ((state & LVIS_FOCUSED) && focus) dc->DrawFocusRect(&highlight);
  dc->SetBkMode(oldMode);
  dc->RestoreDC(saved);
}
