// The tree-list control of the snapshot's value pane.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>

#include "mfc/gdi.h"
#include "rlapp.h"
#include "rltreelist.h"
#include "win/syscolor.h"

namespace recordlens {

// Pieces count from 0: of three pieces, n = 1 gives the middle one and n = 3 gives "". A text
// without a separator is its own piece 0.
std::string TreeListPiece(const std::string& text, int n) {
  std::size_t from = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t at = text.find(kTreeListSeparator, from);
    if (at == std::string::npos) return std::string();
    from = at + 1;
  }
  const std::size_t end = text.find(kTreeListSeparator, from);
  return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

void SetTreeListPiece(std::string& text, int n, const std::string& piece) {
  std::size_t from = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t at = text.find(kTreeListSeparator, from);
    if (at == std::string::npos) {
      // The search ran out before piece n, so there are fewer than n separators and the difference
      // is positive. Setting piece 2 of a plain name adds two separators and then the piece, which
      // leaves piece 1 empty for a later call to fill.
      const int have = static_cast<int>(std::count(text.begin(), text.end(), kTreeListSeparator));
      text.append(static_cast<std::size_t>(n - have), kTreeListSeparator);
      text += piece;
      return;
    }
    from = at + 1;
  }
  const std::size_t end = text.find(kTreeListSeparator, from);
  // Replaces only what lies between the two separators, so the other pieces keep their numbers.
  // The last piece reaches to the end of the text.
  text.replace(from, end == std::string::npos ? std::string::npos : end - from, piece);
}

int CompareTreeListTexts(const std::string& a, const std::string& b) {
  auto NoCase = [](const std::string& x, const std::string& y) {
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
      const int cx = std::tolower(static_cast<unsigned char>(x[i])),
                cy = std::tolower(static_cast<unsigned char>(y[i]));
      if (cx != cy) return cx < cy ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
  };
  auto Digit = [](const std::string& s) {
    return std::find_if(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) -
           s.begin();
  };
  const std::size_t da = static_cast<std::size_t>(Digit(a)), db = static_cast<std::size_t>(Digit(b));
  // If just one text has digits, the other counts as all prefix with an empty number, so "a" sorts
  // before "a5".
  if (da == a.size() && db == b.size()) return NoCase(a, b);
  // Prefixes must match exactly, case included, before numbers are compared.
  if (a.substr(0, da) != b.substr(0, db)) return NoCase(a, b);
  // Equal prefixes: the numbers decide.
  auto Number = [](const std::string& s, std::size_t at) {
    std::size_t end = at;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
    std::string digits = s.substr(at, end - at);
    // Without leading zeros, the longer run of digits is the larger number. A run of zeros alone
    // becomes empty, which sorts below any other number; min covers that case, where no other
    // digit is found.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    return digits;
  };
  const std::string na = Number(a, da), nb = Number(b, db);
  // Digits are compared as text, so their number is not limited by an integer type. "[2]" comes
  // before "[10]" because one digit is fewer than two; with equal lengths, the order of the
  // characters is the order of the values.
  if (na.size() != nb.size()) return na.size() < nb.size() ? -1 : 1;
  if (na != nb) return na < nb ? -1 : 1;
  // Equal values are settled by the full texts: "a01" comes before "a1", and "x2a" before "x2b".
  return NoCase(a, b);
}

// ------------------------------------------------------------ tree

BEGIN_MESSAGE_MAP(CNewTreeListCtrl, CTreeCtrl)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_DESTROY()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

void CNewHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
  HDITEM hdi{};
  char title[260] = {};
  hdi.mask = HDI_TEXT | HDI_FORMAT;
  hdi.pszText = title;
  hdi.cchTextMax = sizeof title;
  if (!GetItem(static_cast<int>(item->itemID), &hdi)) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const int saved = dc->SaveDC();
  if (CFont* font = GetFont()) dc->SelectObject(font);
  const int margin = 2 * dc->GetTextExtent(" ", 1).cx;
  CRect cell(item->rcItem);
  dc->IntersectClipRect(&cell);
  CRect inner(cell.left + margin, cell.top, cell.right - margin, cell.bottom);
  // A pressed header cell moves its title a little right and down, like a pushed button.
  if (item->itemState & ODS_SELECTED) inner.OffsetRect(1, 2);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  const UINT align = (hdi.fmt & HDF_RIGHT) ? DT_RIGHT : (hdi.fmt & HDF_CENTER) ? DT_CENTER : DT_LEFT;
  dc->DrawText(title, static_cast<int>(std::strlen(title)), &inner,
               DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | align);
  // Takes back the clipping, font and colours together, so the next cell starts from the state the
  // control handed over.
  dc->RestoreDC(saved);
}

CNewTreeListCtrl::CNewTreeListCtrl() = default;
CNewTreeListCtrl::~CNewTreeListCtrl() = default;

int CNewTreeListCtrl::InsertColumn(int index, const char* title, int alignment, int width) {
  // An index outside the range is moved to the nearest end: 5 with two columns becomes 2. The
  // three vectors are inserted at the same place, since a column is found by one index in all of
  // them.
  index = std::clamp(index, 0, ColumnCount());
  widths.insert(widths.begin() + index, width < 0 ? 0 : width);
  alignments.insert(alignments.begin() + index, alignment);
  titles.insert(titles.begin() + index, title ? title : "");
  if (header && header->m_hWnd) {
    HDITEM item{};
    // A negative width is stored as 0 in widths, but the header is not told any width.
    item.mask = HDI_TEXT | HDI_FORMAT | (width >= 0 ? HDI_WIDTH : 0);
    item.pszText = const_cast<char*>(titles[static_cast<std::size_t>(index)].c_str());
    item.cxy = width;
    item.fmt = HDF_OWNERDRAW | (alignment == 1 ? HDF_RIGHT : alignment == 2 ? HDF_CENTER : HDF_LEFT);
    header->InsertItem(index, &item);
    if (header->columns.empty()) header->columns[index] = 0;
  }
  // Layout and OnPaint work from this sum, so it has to follow each change of widths.
  totalWidth = 0;
  for (int w : widths) totalWidth += w;
  return index;
}

TreeListItem* CNewTreeListCtrl::Record(HTREEITEM item) const {
  auto found = records_.find(item);
  return found == records_.end() ? nullptr : found->second.get();
}

HTREEITEM CNewTreeListCtrl::InsertRow(const std::string& text, HTREEITEM parent, HTREEITEM after) {
  // The control's own label stays empty; the texts live in the record and are drawn by OnPaint.
  HTREEITEM item = CTreeCtrl::InsertItem("", parent, after);
  if (!item) return nullptr;
  auto record = std::make_unique<TreeListItem>();
  record->texts = text;
  record->colour = ::GetSysColor(COLOR_WINDOWTEXT);
  // The item data is a plain pointer to the record, which the sort callback reads. records_ owns
  // the record, and the pointer stays good while the map grows, because the map holds a pointer to
  // the record and not the record itself.
  SetItemData(item, reinterpret_cast<DWORD_PTR>(record.get()));
  records_[item] = std::move(record);
  ++itemCount;
  return item;
}

HTREEITEM CNewTreeListCtrl::InsertRowWithButtons(UINT firstCommand, CWnd* to, const std::string& text, HTREEITEM parent,
                                                 HTREEITEM after) {
  HTREEITEM item = InsertRow(text, parent, after);
  if (item) CreateRowButtons(firstCommand, to, item);
  return item;
}

// Gives a row its two buttons, numbered firstCommand and firstCommand + 1. They are child windows
// of the tree, so their clicks arrive at its OnCommand, which passes them to the receiver. There
// is one receiver for the whole tree, and the last call sets it.
void CNewTreeListCtrl::CreateRowButtons(UINT firstCommand, CWnd* to, HTREEITEM item) {
  TreeListItem* record = Record(item);
  if (!record) return;
  receiver = to;
  static const char* const kCaptions[2] = {"v", "^"};
  for (int b = 0; b < 2; ++b) {
    record->buttons[b].reset(new CTLButton);
    if (record->buttons[b]->Create(kCaptions[b], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                                   CRect(0, 0, buttonSize.cx, buttonSize.cy), this, firstCommand + b)) {
      RlSetButtonIcon(record->buttons[b].get(), b == 0 ? 208 : 209);
      // OnCommand uses this count as the upper limit of valid numbers. Callers that renew buttons
      // should run DestroyRowButtons first, which sets it back to 0.
      ++buttonCount;
    }
  }
  PlaceButtons();
}

void CNewTreeListCtrl::DestroyRowButtons() {
  // Visits the top-level rows, where the snapshot pane puts its buttons, and leaves their records
  // and texts in place.
  for (HTREEITEM i = GetRootItem(); i; i = GetNextSiblingItem(i))
    if (TreeListItem* r = Record(i))
      for (auto& b : r->buttons) b.reset();
  buttonCount = 0;
}

void CNewTreeListCtrl::SetRowText(HTREEITEM item, int column, const std::string& text, int changed) {
  TreeListItem* r = Record(item);
  if (!r) return;
  SetTreeListPiece(r->texts, column, text);
  // The colour belongs to the row, so the last call decides it for all columns, the name included.
  r->colour = changed == 1 ? RGB(255, 0, 0) : RGB(0, 0, 0);
  if (m_hWnd) Invalidate(FALSE);
}

void CNewTreeListCtrl::SetRowTexts(HTREEITEM item, const std::string& text1, const std::string& text2, int changed) {
  SetRowText(item, 1, text1, changed);
  SetRowText(item, 2, text2, changed);
}

std::string CNewTreeListCtrl::RowText(HTREEITEM item, int column) const {
  const TreeListItem* r = Record(item);
  return r ? TreeListPiece(r->texts, column) : std::string();
}

std::string CNewTreeListCtrl::TopRowText(int index, int column) const {
  HTREEITEM i = GetRootItem();
  for (int k = 0; i && k < index; ++k) i = GetNextSiblingItem(i);
  return i ? RowText(i, column) : std::string();
}

void CNewTreeListCtrl::SortRows(int column, bool ascending, HTREEITEM parent) {
  std::vector<std::pair<std::string, HTREEITEM>> children;
  for (HTREEITEM c = parent && parent != TVI_ROOT ? GetChildItem(parent) : GetRootItem(); c; c = GetNextSiblingItem(c))
    children.emplace_back(RowText(c, column), c);
  // A single row has no order to change. The vector serves just for this count; the sort itself
  // reads the records.
  if (children.size() < 2) return;
  struct Sort {
    CNewTreeListCtrl* tree;
    int column;
    bool ascending;
  } sort{this, column, ascending};
  TVSORTCB cb{};
  cb.hParent = parent ? parent : TVI_ROOT;
  // The address of a local is enough here, because SortChildrenCB has finished with it when it
  // returns.
  cb.lParam = reinterpret_cast<LPARAM>(&sort);
  cb.lpfnCompare = [](LPARAM a, LPARAM b, LPARAM data) -> int {
    const auto* s = reinterpret_cast<const Sort*>(data);
    // The control passes the item data of the two rows, which InsertRow set to their records.
    const auto* ra = reinterpret_cast<const TreeListItem*>(a);
    const auto* rb = reinterpret_cast<const TreeListItem*>(b);
    const int r = CompareTreeListTexts(TreeListPiece(ra->texts, s->column), TreeListPiece(rb->texts, s->column));
    return s->ascending ? r : -r;
  };
  SortChildrenCB(&cb);
}

void CNewTreeListCtrl::FreeRecords(HTREEITEM item) {
  // Goes down first, as a parent's deletion takes its children with it and their records would
  // stay behind. Erasing a record destroys its buttons too.
  for (HTREEITEM c = GetChildItem(item); c; c = GetNextSiblingItem(c)) FreeRecords(c);
  if (records_.erase(item)) --itemCount;
}

BOOL CNewTreeListCtrl::DeleteRow(HTREEITEM item) {
  // Comes before the deletion, because the walk needs the rows' handles to be alive.
  FreeRecords(item);
  return CTreeCtrl::DeleteItem(item);
}

void CNewTreeListCtrl::DeleteAllRows() {
  SetRedraw(FALSE);
  CTreeCtrl::DeleteAllItems();
  records_.clear();
  itemCount = 0;
  buttonCount = 0;
  SetRedraw(TRUE);
}

// Plain values are separated by commas and a row with children adds its own braces: 1 followed by
// a record of 2 and 3 gives "{1,{2,3}}". A row without children gives "{}".
std::string CNewTreeListCtrl::BracedValues(HTREEITEM row, int column) const {
  std::string out = "{";
  bool first = true;
  for (HTREEITEM c = GetChildItem(row); c; c = GetNextSiblingItem(c)) {
    if (!first) out += ",";
    first = false;
    out += RowText(c, column);
    if (GetChildItem(c)) out += BracedValues(c, column);
  }
  return out + "}";
}

// Puts the buttons near the right edge of column 0 and level with their rows. With a width of 200,
// buttons of 17 and no scrolling they start at 149 and 166; with a scroll offset of -50, at 99 and
// 116.
void CNewTreeListCtrl::PlaceButtons() {
  if (widths.empty()) return;
  const int w = widths[0], s = buttonSize.cx;
  for (HTREEITEM i = GetRootItem(); i; i = GetNextSiblingItem(i)) {
    TreeListItem* r = Record(i);
    if (!r) continue;
    CRect row;
    // GetItemRect fails for a row inside a collapsed parent or scrolled out of view, and its
    // buttons are then hidden.
    const bool visible = GetItemRect(i, &row, FALSE) != FALSE;
    for (int b = 0; b < 2; ++b) {
      if (!r->buttons[b] || !r->buttons[b]->m_hWnd) continue;
      r->buttons[b]->MoveWindow(w - (3 - b) * s + scrollOffset, row.top, s, buttonSize.cy, FALSE);
      r->buttons[b]->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    }
  }
}

void CNewTreeListCtrl::OnPaint() {
  // The tree's own picture and the columns, all moved by the scroll offset.
  CPaintDC dc(this);
  // The shifted origin applies to the tree's own drawing and to the columns alike, so the
  // positions below are written as if nothing were scrolled.
  dc.SetViewportOrg(scrollOffset, 0);
  // The tree control paints into a device context given in wParam, which lets lines and expand
  // buttons share this one.
  DefWindowProc(WM_PAINT, static_cast<WPARAM>(static_cast<std::uint32_t>(dc.GetSafeHdc())), 0);
  CRect client;
  GetClientRect(&client);
  CFont* font = GetFont();
  CFont* oldFont = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  const int first = widths.empty() ? 0 : widths[0];
  for (HTREEITEM i = GetFirstVisibleItem(); i; i = GetNextVisibleItem(i)) {
    CRect label, row;
    if (!GetItemRect(i, &label, TRUE) || !GetItemRect(i, &row, FALSE)) continue;
    // Rows come from top to bottom, so the first one below the window ends the loop.
    if (row.top > client.bottom) break;
    const TreeListItem* r = Record(i);
    if (!r) continue;
    // With two or more columns the clearing begins no further left than the end of column 0.
    const int clearFrom = ColumnCount() >= 2 ? std::max<int>(label.left, first) : label.left;
    dc.FillSolidRect(clearFrom, row.top, std::max(0, totalWidth - clearFrom), row.Height(),
                     ::GetSysColor(COLOR_WINDOW));
    dc.SetTextColor(r->colour);
    auto Fit = [&](std::string text, int room) {
      // Eight pixels of the room stay free: in a column of 100, a text up to 92 wide is kept
      // whole. A longer one is cut until it fits, loses one more character and gets the dots.
      if (dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx <= room - 8) return text;
      while (!text.empty() && dc.GetTextExtent(text.c_str(), static_cast<int>(text.size())).cx > room - 8)
        text.pop_back();
      if (!text.empty()) text.pop_back();
      return text + "...";
    };
    int left = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
      const int width = widths[static_cast<std::size_t>(c)];
      CRect cell = c == 0 ? CRect(label.left + 2, row.top, first - 2, row.bottom)
                          : CRect(left, row.top, left + width - 4, row.bottom);
      // The 8 added for column 0 cancels the one taken off in Fit, since its cell is already
      // narrowed. With the label at 40 and a width of 200, the cell runs from 42 to 198 and the
      // text may take all 156.
      const std::string text = Fit(TreeListPiece(r->texts, c), c == 0 ? cell.Width() + 8 : width);
      const int align = alignments[static_cast<std::size_t>(c)];
      dc.DrawText(text.c_str(), static_cast<int>(text.size()), &cell,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX |
                      (align == 1   ? DT_RIGHT
                       : align == 2 ? DT_CENTER
                                    : DT_LEFT));
      left += width;
    }
    if (GetItemState(i, TVIS_SELECTED | TVIS_DROPHILITED) & (TVIS_SELECTED | TVIS_DROPHILITED)) dc.DrawFocusRect(&row);
  }
  if (oldFont) dc.SelectObject(oldFont);
  // Expanding, collapsing and scrolling all lead to a repaint, so the buttons catch up with their
  // rows here.
  PlaceButtons();
}

// Replaces the control's own click handling, so selecting, toggling and taking the focus are all
// done here.
void CNewTreeListCtrl::OnLButtonDown(UINT, CPoint point) {
  UINT flags = 0;
  HTREEITEM hit = HitTest(point, &flags);
  if (hit &&
      (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMINDENT | TVHT_ONITEMSTATEICON | TVHT_ONITEMRIGHT)))
    SelectItem(hit);
  if (widths.empty() || point.x < widths[0] + scrollOffset) {
    UINT at = 0;
    // The tree is drawn shifted, but its hit test knows nothing of that. Taking the offset off
    // converts the point: with an offset of -50, a click at 10 tests position 60.
    HTREEITEM button = HitTest(CPoint(point.x - scrollOffset, point.y), &at);
    if (button && (at & TVHT_ONITEMBUTTON)) Expand(button, TVE_TOGGLE);
  }
  SetFocus();
  // Expanding or collapsing can bring or remove the tree's vertical bar, which changes the width
  // the frame has to arrange.
  if (auto* frame = dynamic_cast<CTLFrame*>(GetParent())) frame->Layout();
}

void CNewTreeListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // A double click in the value columns does nothing; in column 0 the control handles it as usual.
  if (!widths.empty() && point.x >= widths[0] + scrollOffset) return;
  CTreeCtrl::OnLButtonDblClk(nFlags, point);
}

void CNewTreeListCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
  // After the base call, because keys too can expand or collapse a row.
  if (auto* frame = dynamic_cast<CTLFrame*>(GetParent())) frame->Layout();
}

void CNewTreeListCtrl::OnDestroy() {
  records_.clear();
  itemCount = 0;
  buttonCount = 0;
  CTreeCtrl::OnDestroy();
}

void CNewTreeListCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CTreeCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
  // The buttons are separate windows, so they are moved once the rows have reached their new
  // places.
  PlaceButtons();
}

BOOL CNewTreeListCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  const BOOL done = CTreeCtrl::OnMouseWheel(nFlags, zDelta, pt);
  PlaceButtons();
  return done;
}

BOOL CNewTreeListCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // With three rows of two buttons, 6000 to 6005 are taken. wParam goes on unchanged, so the
  // receiver sees the same number.
  if (receiver && id >= kTreeListFirstButton && id < kTreeListFirstButton + static_cast<UINT>(buttonCount)) {
    receiver->SendMessage(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return CTreeCtrl::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------ frame

BEGIN_MESSAGE_MAP(CTLFrame, CWnd)
ON_WM_SIZE()
ON_WM_HSCROLL()
END_MESSAGE_MAP()

BOOL CTLFrame::Create(CWnd* parent, const CRect& rect, UINT id) {
  if (!CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  const int h = 16;
  if (!header.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ, CRect(-1, -1, rect.Width(), h + 4), this, 337)) return FALSE;
  if (!tree.Create(
          WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
          CRect(0, h + 4, rect.Width() - 4, rect.Height() - 20), this, 373))
    return FALSE;
  // From here on InsertColumn also adds to the header, so columns should be inserted after Create.
  tree.header = &header;
  // Starts hidden and disabled; Layout shows the bar when the columns do not fit.
  scrollBar.Create(WS_CHILD | SBS_HORZ, CRect(0, rect.Height() - 18, rect.Width() - 20, rect.Height()), this, 377);
  scrollBar.EnableWindow(FALSE);
  Layout();
  return TRUE;
}

void CTLFrame::SortAll(int column, bool ascending) {
  std::function<void(HTREEITEM)> Sort = [&](HTREEITEM parent) {
    tree.SortRows(column, ascending, parent);
    // The level is sorted before its rows are visited, so the walk along the siblings is not
    // disturbed by a later change of their order.
    for (HTREEITEM c = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent); c;
         c = tree.GetNextSiblingItem(c))
      Sort(c);
  };
  Sort(TVI_ROOT);
}

void CTLFrame::Layout() {
  if (!tree.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int h = 16 + 4;
  const int width = std::max(0, client.Width() - 4);
  // The tree first gets the full height, and only the client width measured then decides whether a
  // scroll bar is needed.
  tree.MoveWindow(0, h, width, std::max(0, client.Height() - h), TRUE);
  CRect inner;
  tree.GetClientRect(&inner);
  if (inner.Width() < tree.totalWidth) {
    const int barHeight = 18;
    tree.MoveWindow(0, h, width, std::max(0, client.Height() - h - barHeight), TRUE);
    // Measured again, because the lower height can bring up a vertical bar that narrows the client
    // area.
    tree.GetClientRect(&inner);
    // Narrower by the tree's vertical bar while the tree shows one.
    SCROLLBARINFO vertical{};
    vertical.cbSize = sizeof vertical;
    const bool treeBar =
        ::GetScrollBarInfo(tree.m_hWnd, OBJID_VSCROLL, &vertical) && !(vertical.rgstate[0] & STATE_SYSTEM_INVISIBLE);
    scrollBar.MoveWindow(0, client.Height() - barHeight, width - (treeBar ? ::GetSystemMetrics(SM_CXVSCROLL) : 0),
                         barHeight, TRUE);
    // The range is the part that does not fit: columns of 400 in a client width of 250 give 0 to
    // 150.
    scrollBar.SetScrollRange(0, std::max(0, tree.totalWidth - inner.Width()), TRUE);
    scrollBar.EnableWindow(TRUE);
    scrollBar.ShowWindow(SW_SHOW);
  } else {
    scrollBar.ShowWindow(SW_HIDE);
    scrollBar.EnableWindow(FALSE);
    scrollBar.SetScrollRange(0, 0, TRUE);
    // When everything fits, an old offset would leave the columns shifted with no bar to bring
    // them back.
    tree.scrollOffset = 0;
  }
  // The header moves with the offset so that its titles stay above their columns.
  header.MoveWindow(tree.scrollOffset - 1, -1, HeaderWidth() + 1, h, TRUE);
}

int CTLFrame::HeaderWidth() const {
  CRect inner;
  tree.GetClientRect(&inner);
  // At least 1, as it is the divisor below. With a client width of 300, columns of 650 give a
  // header of 900.
  const int page = std::max(1, static_cast<int>(inner.Width()));
  // The columns' width rounded up to whole client widths.
  return std::max(page, (tree.totalWidth + page - 1) / page * page);
}

BOOL CTLFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* n = reinterpret_cast<NMHDR*>(lParam);
  if (n && n->hwndFrom == header.m_hWnd && (n->code == HDN_TRACK || n->code == HDN_ENDTRACK)) {
    auto* h = reinterpret_cast<NMHEADER*>(lParam);
    if (h->iItem >= 0 && h->iItem < tree.ColumnCount() && h->pitem && (h->pitem->mask & HDI_WIDTH)) {
      const int before = tree.totalWidth;
      int low = 0, limit = 0;
      scrollBar.GetScrollRange(&low, &limit);
      // Taken before the widths change, since Layout sets a new range. OnHScroll stops at limit -
      // 1, so that position counts as the end.
      const bool atEnd = limit > 0 && scrollBar.GetScrollPos() >= limit - 1;
      tree.widths[static_cast<std::size_t>(h->iItem)] = std::max(0, h->pitem->cxy);
      tree.totalWidth = 0;
      for (int w : tree.widths) tree.totalWidth += w;
      CRect client;
      tree.GetClientRect(&client);
      // Shrunk while scrolled to the end: the end stays at the right edge.
      if (tree.totalWidth < before && atEnd && client.Width() < tree.totalWidth)
        tree.scrollOffset = client.Width() - tree.totalWidth;
      Layout();
      // The bar runs from 0 up while the offset runs from 0 down. The position is set after Layout
      // so that it meets the new range: a client of 250 with columns shrunk to 340 gives an offset
      // of -90 and a position of 90.
      scrollBar.SetScrollPos(-tree.scrollOffset, TRUE);
      tree.Invalidate(TRUE);
    }
    if (pResult) *pResult = 0;
    return TRUE;
  }
  if (CWnd* parent = GetParent()) {
    const LRESULT answer = parent->SendMessage(WM_NOTIFY, wParam, lParam);
    if (pResult) *pResult = answer;
    return TRUE;
  }
  return CWnd::OnNotify(wParam, lParam, pResult);
}

void CTLFrame::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  Layout();
}

void CTLFrame::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  int position = -tree.scrollOffset;
  int low = 0, limit = 0;
  scrollBar.GetScrollRange(&low, &limit);
  CRect client;
  tree.GetClientRect(&client);
  switch (nSBCode) {
    case SB_LINELEFT:
      position -= 6;
      break;
    case SB_LINERIGHT:
      position += 6;
      break;
    case SB_PAGELEFT:
      position -= client.Width();
      break;
    case SB_PAGERIGHT:
      position += client.Width();
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // Dragging moves in the same steps of 6 as the arrows, rounded up: 100 becomes 102.
      position = (static_cast<int>(nPos) + 5) / 6 * 6;
      break;
    case SB_LEFT:
      position = 0;
      break;
    case SB_RIGHT:
      position = limit - 1;
      break;
    default:
      // Other codes, such as the end of scrolling, leave the position alone.
      return;
  }
  // The inner max keeps the upper bound from falling below 0 when the range is empty, as clamp
  // requires ordered bounds.
  position = std::clamp(position, 0, std::max(0, limit - 1));
  scrollBar.SetScrollPos(position, TRUE);
  tree.scrollOffset = -position;
  // Moves the header by the new offset; the repaint that follows moves the rows and their buttons.
  Layout();
  tree.Invalidate(TRUE);
}

}  // namespace recordlens
