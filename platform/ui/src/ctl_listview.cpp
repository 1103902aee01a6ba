// "SysListView32": columns, items with sub-item texts, states, images and
// data, sorting and searching.
#include <algorithm>
#include <climits>
#include <numeric>

#include "ctl_internal.h"
#include "ctl_paint.h"
#include "ctl_view.h"
#include "gdi/gdi.h"
#include "ui/imagelist.h"
#include "ui/inspect.h"
#include "ui/rect.h"
#include "win/syscolor.h"

namespace zui::ctl {

namespace {

// A column's index in ListState::columns is its identity: messages, hit tests and notifications
// name it by that index. Where it stands on screen comes from order, and which of a row's texts it
// shows comes from subItem, so the three numbers may differ for one column.
struct Column {
  int fmt = LVCFMT_LEFT;
  int cx = 50;
  std::string text;
  int subItem = 0;
  int image = 0;
  // Display position used by DisplayOrder as a sort key. Values need not be contiguous or unique;
  // equal values fall back to the columns' index order.
  int order = 0;
};

// One item. The state word holds the LVIS_ flags in its low bits and the one-based state image
// index in bits 12 to 15, so a check box lives in the same word as the selection and the focus.
struct Row {
  // Starts with one empty string, so texts[0] can be read or assigned without a size check. Later
  // entries appear when TextSlot grows the vector, so readers must compare a sub-item with the
  // size first.
  std::vector<std::string> texts{""};  // by sub-item
  bool textCallback = false;
  std::vector<bool> subCallbacks;  // sub-items 1... whose text the parent supplies
  int image = 0;
  UINT state = 0;
  LPARAM lParam = 0;
  int indent = 0;
};

// Everything one list view window keeps between messages. Rows are named by plain indices (mark,
// editing, top), so code that adds, removes or reorders rows has to bring these along. Code that
// notifies the parent compares Get<ListState>(h) with its own pointer before going on, because the
// parent's handler may destroy the window.
struct ListState {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD exStyle = 0;
  // Indexed by the LVSIL_ code: normal, small, state. Lists set through LVM_SETIMAGELIST are
  // borrowed; WM_DESTROY frees the one held in checks and no other.
  HIMAGELIST lists[3];
  HIMAGELIST checks;  // the state images of LVS_EX_CHECKBOXES, made and freed here
  COLORREF bk = 0xFFFFFF, text = 0, textBk = 0xFFFFFF;
  // The anchor row of a Shift selection, -1 for none. LVM_SETSELECTIONMARK stores any number it is
  // given, so users of the mark test it with Valid.
  int mark = -1;
  int itemHeight = 16;
  int ownerHeight = 0;  // the row height the parent measured (owner-drawn report views)
  // The label's edit control while a label is being edited, and a null handle otherwise. EndEdit
  // takes this as the sign that there is something to end, and editing holds the row it belongs
  // to.
  HWND edit;
  int editing = -1;
  int top = 0;    // first visible row
  int hPos = 0;   // horizontal offset in pixels (report view)
  int wheel = 0;  // wheel delta not yet turned into rows
  TypeAhead typeAhead;
  // A drag of a column's right border in the header: the column, where
  // the press was and the width then (-1: none).
  int sizing = -1, sizingX = 0, sizingWidth = 0;
};

// The timer that ends a type-ahead search. TypeChar passes it on with each character and WM_TIMER
// compares against it, so timers with other ids go on to the default procedure.
constexpr UINT_PTR kListSearchTimer = 0x7E02;

// Rows a wheel notch scrolls (the system's default).
constexpr int kListWheelLines = 3;

// Returned as int so that it compares directly with signed row indices, where -1 stands for no
// row.
int Count(const ListState* s) { return static_cast<int>(s->rows.size()); }

// The two state images of check boxes: an empty box and a ticked one.
HIMAGELIST MakeCheckImages() {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 2, 0);
  HDC screen = GetDC(HWND());
  HDC dc = CreateCompatibleDC(screen);
  for (int ticked = 0; ticked < 2; ++ticked) {
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 16, 16}, box{2, 2, 15, 15};
    HBRUSH window = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(dc, &all, window);
    DeleteObject(window);
    HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
    FrameRect(dc, &box, frame);
    DeleteObject(frame);
    if (ticked) {
      HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      MoveToEx(dc, 4, 8, nullptr);
      LineTo(dc, 7, 11);
      LineTo(dc, 12, 5);
      // A pen must leave the device context before it is deleted, since GDI does not delete an
      // object that is still selected.
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
    // The bitmap has to be out of the device context before ImageList_Add reads it. The image list
    // copies the pixels, so the bitmap can be deleted straight afterwards.
    SelectObject(dc, old);
    ImageList_Add(list, bitmap, HBITMAP());
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  ReleaseDC(HWND(), screen);
  return list;
}
bool Valid(const ListState* s, int i) { return i >= 0 && i < Count(s); }

// Grows the row's texts on demand, so sub-items may be set in any order: writing sub-item 3 of a
// fresh row creates empty texts for 1 and 2. The reference lasts until the vector next grows; sub
// must not be negative.
std::string& TextSlot(Row& r, int sub) {
  if (sub >= static_cast<int>(r.texts.size())) r.texts.resize(static_cast<std::size_t>(sub) + 1);
  return r.texts[static_cast<std::size_t>(sub)];
}

// Yields the text a cell shows, either from the row or by asking the parent with LVN_GETDISPINFO.
// The row index must be valid. A sub-item that was never set gives an empty string. As the
// parent's code may run in here, each call in a loop can have side effects.
std::string TextOfItem(HWND h, ListState* s, int i, int sub) {
  Row& r = s->rows[static_cast<std::size_t>(i)];
  const bool callback = sub == 0 ? r.textCallback
                                 : sub > 0 && static_cast<std::size_t>(sub) < r.subCallbacks.size() &&
                                       r.subCallbacks[static_cast<std::size_t>(sub)];
  if (callback) {
    NMLVDISPINFOA di{};
    char buf[260] = {};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = i;
    di.item.iSubItem = sub;
    // The parent may fill this buffer or point pszText at a string of its own. Both work because
    // the result is read back through pszText and copied into a std::string before the buffer goes
    // out of scope.
    di.item.pszText = buf;
    di.item.cchTextMax = sizeof buf;
    di.item.lParam = r.lParam;
    NotifyParent(h, &di.hdr, LVN_GETDISPINFOA);
    return di.item.pszText ? std::string(di.item.pszText) : std::string();
  }
  return sub < static_cast<int>(r.texts.size()) ? r.texts[static_cast<std::size_t>(sub)] : std::string();
}

// Fills the one structure shared by LVN_ITEMCHANGING and LVN_ITEMCHANGED and hands back the
// parent's answer. A nonzero answer to LVN_ITEMCHANGING means refusal; the callers ignore the
// answer to LVN_ITEMCHANGED.
LRESULT SendChange(HWND h, UINT code, int i, const Row& r, UINT newState, UINT oldState, UINT changed) {
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = r.lParam;
  return NotifyParent(h, &nm.hdr, code);
}

// Changes an item's state with LVN_ITEMCHANGING (TRUE refuses) and
// LVN_ITEMCHANGED; keeps one selected item in a single-selection list and
// one focused item.
bool SetState(HWND h, ListState* s, int i, UINT state, UINT mask) {
  Row& r = s->rows[static_cast<std::size_t>(i)];
  // Bits outside the mask keep their value. With state 0x1002 (unchecked, selected), a call with
  // state 0x2000 and mask 0xF000 gives 0x2002: the box is ticked and the selection stays.
  UINT now = (r.state & ~mask) | (state & mask);
  // An unchanged state counts as success and sends nothing, so callers may set bits that are
  // already set without causing extra notifications.
  if (now == r.state) return true;
  if (SendChange(h, LVN_ITEMCHANGING, i, r, now, r.state, LVIF_STATE)) return false;
  // Runs after the parent has accepted the change and before this row takes the bit, so the parent
  // hears of the old selection going before the new one arrives. The nested call clears a bit and
  // cannot gain one, so it starts neither of these loops again.
  if ((now & LVIS_SELECTED) && !(r.state & LVIS_SELECTED) && (StyleOf(h) & LVS_SINGLESEL))
    for (int k = 0; k < Count(s); ++k)
      if (k != i && (s->rows[static_cast<std::size_t>(k)].state & LVIS_SELECTED)) SetState(h, s, k, 0, LVIS_SELECTED);
  if ((now & LVIS_FOCUSED) && !(r.state & LVIS_FOCUSED))
    for (int k = 0; k < Count(s); ++k)
      if (k != i && (s->rows[static_cast<std::size_t>(k)].state & LVIS_FOCUSED)) SetState(h, s, k, 0, LVIS_FOCUSED);
  Row& row = s->rows[static_cast<std::size_t>(i)];
  UINT old = row.state;
  row.state = now;
  SendChange(h, LVN_ITEMCHANGED, i, row, now, old, LVIF_STATE);
  return true;
}

// Applies the masked fields of an LVITEM. Sub-items carry text alone here and change without
// notifications. For the item itself, image, lParam and text are announced together in one
// LVN_ITEMCHANGING and LVN_ITEMCHANGED pair, and the state follows in a pair of its own through
// SetState.
bool SetItem(HWND h, ListState* s, const LVITEMA& it) {
  if (!Valid(s, it.iItem) || it.iSubItem < 0) return false;
  Row& r = s->rows[static_cast<std::size_t>(it.iItem)];
  if (it.iSubItem > 0) {
    if (it.mask & LVIF_TEXT) {
      const auto sub = static_cast<std::size_t>(it.iSubItem);
      // Sized by sub-item number, with slot 0 unused because the item's own flag is textCallback.
      // Sub-items beyond the end count as not supplied by the parent.
      if (r.subCallbacks.size() <= sub) r.subCallbacks.resize(sub + 1, false);
      r.subCallbacks[sub] = it.pszText == LPSTR_TEXTCALLBACKA;
      TextSlot(r, it.iSubItem) = TextOf(r.subCallbacks[sub] ? nullptr : it.pszText);
    }
    return true;
  }
  UINT changed = 0;
  if ((it.mask & LVIF_IMAGE) && r.image != it.iImage) changed |= LVIF_IMAGE;
  if ((it.mask & LVIF_PARAM) && r.lParam != it.lParam) changed |= LVIF_PARAM;
  // A text counts as a change even when it equals the old one, whereas image and lParam are
  // compared first.
  if (it.mask & LVIF_TEXT) changed |= LVIF_TEXT;
  if (changed) {
    // A refusal leaves the row as it was and also skips the state and indent in the same request.
    if (SendChange(h, LVN_ITEMCHANGING, it.iItem, r, r.state, r.state, changed)) return false;
    Row& row = s->rows[static_cast<std::size_t>(it.iItem)];
    if (it.mask & LVIF_IMAGE) row.image = it.iImage;
    if (it.mask & LVIF_PARAM) row.lParam = it.lParam;
    if (it.mask & LVIF_TEXT) {
      row.textCallback = it.pszText == LPSTR_TEXTCALLBACKA;
      row.texts[0] = row.textCallback ? std::string() : TextOf(it.pszText);
    }
    if (it.mask & LVIF_INDENT) row.indent = it.iIndent;
    SendChange(h, LVN_ITEMCHANGED, it.iItem, row, row.state, row.state, changed);
  }
  // Covers a request that changes the indent and nothing that is announced, since an indent alone
  // does not set a bit in changed.
  if (it.mask & LVIF_INDENT) s->rows[static_cast<std::size_t>(it.iItem)].indent = it.iIndent;
  if (it.mask & LVIF_STATE) return SetState(h, s, it.iItem, it.state, it.stateMask);
  return true;
}

// Builds the row, finds its place, inserts it and sends LVN_INSERTITEM before any initial state is
// applied, so the parent knows the item by the time LVN_ITEMCHANGING arrives for it. Returns the
// index actually used, which in a sorted list can differ from the one asked for, or -1 for a
// sub-item or a negative index.
int InsertItem(HWND h, ListState* s, const LVITEMA& it) {
  if (it.iSubItem != 0 || it.iItem < 0) return -1;
  Row r;
  if (it.mask & LVIF_TEXT) {
    r.textCallback = it.pszText == LPSTR_TEXTCALLBACKA;
    r.texts[0] = r.textCallback ? std::string() : TextOf(it.pszText);
  }
  if (it.mask & LVIF_IMAGE) r.image = it.iImage;
  if (it.mask & LVIF_PARAM) r.lParam = it.lParam;
  if (it.mask & LVIF_INDENT) r.indent = it.iIndent;
  UINT state = (it.mask & LVIF_STATE) ? (it.state & it.stateMask) : 0;
  // A new row of a list with check boxes starts unchecked.
  if ((s->exStyle & LVS_EX_CHECKBOXES) && !(state & LVIS_STATEIMAGEMASK)) r.state = INDEXTOSTATEIMAGEMASK(1);
  // An index past the end appends: asking for 1000 in a list of 3 rows inserts at 3.
  int at = std::min(it.iItem, Count(s));
  DWORD style = StyleOf(h);
  // A sorted list ignores the requested index and scans for the first row that must come after the
  // new one. Equal texts do not stop the scan, so a new "b" in an ascending "a", "b", "c" lands at
  // index 2, behind the existing "b". The comparison uses stored texts; a label the parent
  // supplies is stored as an empty string.
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    bool desc = (style & LVS_SORTDESCENDING) != 0;
    at = 0;
    while (at < Count(s)) {
      int c = lstrcmpiA(s->rows[static_cast<std::size_t>(at)].texts[0].c_str(), r.texts[0].c_str());
      if (desc ? c < 0 : c > 0) break;
      ++at;
    }
  }
  s->rows.insert(s->rows.begin() + at, r);
  // Keeps the mark on the same row: with the mark at 4, an insertion at 2 or at 4 moves it to 5.
  if (s->mark >= at) ++s->mark;
  NMLISTVIEW nm{};
  nm.iItem = at;
  nm.lParam = r.lParam;
  NotifyParent(h, &nm.hdr, LVN_INSERTITEM);
  // Goes through SetState rather than into the row directly, so the parent may refuse it and a
  // single-selection list drops its earlier selection.
  if (state) SetState(h, s, at, state, it.stateMask);
  return at;
}

// Removes one row, with LVN_DELETEITEM sent while the row still exists, so the parent can use the
// index and lParam to release what belongs to it. The caller checks the index, ends a label edit
// and updates the scroll range.
void DeleteRow(HWND h, ListState* s, int i, bool notify) {
  if (notify) {
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.lParam = s->rows[static_cast<std::size_t>(i)].lParam;
    NotifyParent(h, &nm.hdr, LVN_DELETEITEM);
  }
  s->rows.erase(s->rows.begin() + i);
  // Deleting the marked row clears the mark; deleting one above it moves the mark up, so a mark at
  // 5 becomes 4 when row 2 goes.
  if (s->mark == i)
    s->mark = -1;
  else if (s->mark > i)
    --s->mark;
}

// True when the row has all the requested states together. Without any state flag the wanted set
// is empty and the row matches, which makes LVM_GETNEXTITEM step through the rows one by one.
bool Matches(const Row& r, UINT flags) {
  UINT want = 0;
  if (flags & LVNI_SELECTED) want |= LVIS_SELECTED;
  if (flags & LVNI_FOCUSED) want |= LVIS_FOCUSED;
  if (flags & LVNI_CUT) want |= LVIS_CUT;
  if (flags & LVNI_DROPHILITED) want |= LVIS_DROPHILITED;
  return (r.state & want) == want;
}

bool IsReport(HWND h) { return (StyleOf(h) & LVS_TYPEMASK) == LVS_REPORT; }
// A report view whose parent draws the rows (WM_MEASUREITEM, WM_DRAWITEM).
bool IsOwnerDrawn(HWND h) { return IsReport(h) && (StyleOf(h) & LVS_OWNERDRAWFIXED); }

// The sum of the column widths. It bounds the horizontal scroll range and gives a report row its
// right edge; without columns it is 0.
int ContentWidth(const ListState* s) {
  int w = 0;
  for (const Column& c : s->columns) w += c.cx;
  return w;
}

// Where the rows lie in client coordinates, as they are painted: inside
// the control's own frame, below the header of a report view, at the
// scroll offsets.
struct ListLayout {
  RECT view{};     // inside the frame
  int header = 0;  // the header row's height, 0 without one
  int rowHeight = 16;
  int rowsTop = 0;  // where the top row starts
  int left = 0;     // the first column's left edge
  int top = 0;      // the top row
  // Rows above the top row get a position above rowsTop, possibly negative. With rowsTop 22, top
  // 10 and height 16, row 12 starts at 54 and row 9 at 6.
  int rowTop(int i) const { return rowsTop + (i - top) * rowHeight; }
  // Counts whole rows, so a row cut off at the bottom is left out; a height too small for one row
  // gives 0. Callers that page by this number raise it to at least 1.
  int pageRows() const { return std::max(0, static_cast<int>(view.bottom - rowsTop) / rowHeight); }
};

// The single source of geometry for painting, hit tests, scrolling and item rectangles; a change
// made here moves them all together. The device context must have the control's font selected,
// because the row and header heights follow from its line height.
ListLayout LayOut(HWND h, const ListState* s, HDC dc) {
  const DWORD style = StyleOf(h);
  const int th = LineHeightOf(dc);
  const int inset = FrameInset(h);
  ListLayout l;
  GetClientRect(h, &l.view);
  InflateRect(&l.view, -inset, -inset);
  const bool report = (style & LVS_TYPEMASK) == LVS_REPORT;
  if (report && !(style & LVS_NOCOLUMNHEADER)) l.header = th + 7;
  // The height stays at 1 or more, which HitAt and pageRows rely on when they divide by it. A line
  // height of 13 gives max(16, 14) = 16, and one of 20 gives 21. An owner-drawn list takes the
  // parent's measure as it is.
  l.rowHeight = IsOwnerDrawn(h) && s->ownerHeight > 0 ? s->ownerHeight : std::max(std::max(1, s->itemHeight), th + 1);
  l.rowsTop = static_cast<int>(l.view.top) + l.header;
  // Horizontal scrolling shifts the left edge to the left, which moves header and cells alike.
  // Other views ignore the offset.
  l.left = static_cast<int>(l.view.left) - (report ? s->hPos : 0);
  l.top = s->top;
  return l;
}

ListLayout LayOut(HWND h, const ListState* s) {
  FontDc fd(h);
  return LayOut(h, s, fd.dc());
}

// The columns from left to right.
std::vector<const Column*> DisplayOrder(const ListState* s) {
  std::vector<const Column*> cols;
  for (const Column& c : s->columns) cols.push_back(&c);
  // The sort must be stable because order values can repeat. Inserting a column at 1 into orders
  // 0, 1 gives 0, 1, 1, and the index order then puts the new column before the old one.
  std::stable_sort(cols.begin(), cols.end(), [](const Column* a, const Column* b) { return a->order < b->order; });
  return cols;
}

// One row's parts: its bounds (every column in report view), and the
// small image and the label in the first column.
struct RowParts {
  RECT bounds{}, state{}, icon{}, label{};
};

// Splits a row from left to right into state image, small image and label. A part without an image
// list keeps an empty rectangle at zero, which callers detect by right not being greater than
// left.
RowParts RowAt(HWND h, const ListState* s, const ListLayout& l, int i) {
  const bool report = IsReport(h);
  RowParts p;
  const int y = l.rowTop(i);
  p.bounds = RECT{l.left, y, report ? l.left + ContentWidth(s) : l.view.right, y + l.rowHeight};
  int x = l.left, right = static_cast<int>(p.bounds.right);
  if (report) {
    // The images and the label belong to column 0 wherever it is displayed, so the widths of the
    // columns shown before it are added up first. With orders 1, 0 and widths 100, 60, the label's
    // column runs from 60 to 160.
    for (const Column* c : DisplayOrder(s)) {
      if (c == &s->columns.front()) {
        right = x + c->cx;
        break;
      }
      x += c->cx;
    }
  }
  int imageWidth = 0, imageHeight = 0;
  // The state image (a check box) stands before the small image.
  if (s->lists[LVSIL_STATE] && ImageList_GetIconSize(s->lists[LVSIL_STATE], &imageWidth, &imageHeight)) {
    p.state = RECT{x, y, x + imageWidth, y + l.rowHeight};
    x += imageWidth;
  }
  if (s->lists[LVSIL_SMALL] && ImageList_GetIconSize(s->lists[LVSIL_SMALL], &imageWidth, &imageHeight)) {
    p.icon = RECT{x, y, x + imageWidth, y + l.rowHeight};
    x += imageWidth;
  }
  // In a column narrower than its images the label shrinks to zero width instead of getting a
  // right edge left of its start.
  p.label = RECT{x, y, std::max(x, right), y + l.rowHeight};
  return p;
}

// A column's cell in row i (the column by its index).
RECT CellAt(const ListState* s, const ListLayout& l, int i, int column) {
  int x = l.left;
  const Column* want = &s->columns[static_cast<std::size_t>(column)];
  for (const Column* c : DisplayOrder(s)) {
    if (c == want) break;
    x += c->cx;
  }
  const int y = l.rowTop(i);
  return RECT{x, y, x + want->cx, y + l.rowHeight};
}

// Rows that fit whole below the header.
int PageCount(HWND h, ListState* s) { return LayOut(h, s).pageRows(); }

// Both offsets into their ranges, handed to the bars (none with
// LVS_NOSCROLL; horizontal only in report view).
void SetScroll(HWND h, ListState* s, long long top, int hPos) {
  const bool scrolls = !(StyleOf(h) & LVS_NOSCROLL);
  const ListLayout l = LayOut(h, s);
  const int count = l.pageRows();
  // The last page is the furthest position: 100 rows with 20 on a page allow tops 0 to 80. When
  // all rows fit, the top is 0.
  top = scrolls ? std::clamp(top, 0LL, static_cast<long long>(std::max(0, Count(s) - count))) : 0;
  const int page = static_cast<int>(l.view.right - l.view.left);
  const int content = scrolls && IsReport(h) ? ContentWidth(s) : 0;
  hPos = std::clamp(hPos, 0, std::max(0, content - page));
  // A repaint follows a real move only. The bars below are updated in either case, because the
  // number of rows, the columns or the window size may have changed while the offsets stayed.
  if (top != s->top || hPos != s->hPos) {
    s->top = static_cast<int>(top);
    s->hPos = hPos;
    InvalidateRect(h, nullptr, TRUE);
  }
  // A scroll bar's largest position is its maximum minus the page plus 1, so a maximum of 99 and a
  // page of 20 end at 80, the same limit as the clamp above. With LVS_NOSCROLL, a maximum of 0 and
  // a page of 1 leave nothing to scroll.
  SCROLLINFO v{sizeof v, SIF_ALL, 0, scrolls ? std::max(0, Count(s) - 1) : 0, static_cast<UINT>(scrolls ? count : 1),
               s->top,   0};
  detail::SetControlScrollState(h, SB_VERT, v);
  SCROLLINFO hs{sizeof hs, SIF_ALL, 0, std::max(0, content - 1), static_cast<UINT>(page), s->hPos, 0};
  detail::SetControlScrollState(h, SB_HORZ, hs);
}

// To be called after rows are removed: it passes the current offsets through the clamp again, so a
// top beyond the new end moves back.
void UpdateScroll(HWND h, ListState* s) { SetScroll(h, s, s->top, s->hPos); }

// Scrolls the fewest rows that bring row i whole into view.
void EnsureRowVisible(HWND h, ListState* s, int i) {
  // At least 1, or a window lower than one row would place the wanted row above the top. With top
  // 10 and 5 rows on a page, row 17 gives top 13 and shows 13 to 17, row 8 gives top 8, and row 12
  // moves nothing.
  const int count = std::max(1, PageCount(h, s));
  long long top = s->top;
  if (i < s->top)
    top = i;
  else if (i >= s->top + count)
    top = static_cast<long long>(i) - count + 1;
  SetScroll(h, s, top, s->hPos);
}

void VertScroll(HWND h, ListState* s, WPARAM wParam) {
  if (StyleOf(h) & LVS_NOSCROLL) return;
  const int pageRows = std::max(1, PageCount(h, s));
  long long top = 0;
  // The scroll code becomes a target row in steps of one line or one page; a code that yields no
  // target leaves the list where it is.
  if (!ScrollCodeTarget(wParam, s->top, 1, pageRows, HIWORD(wParam), Count(s), top)) return;
  SetScroll(h, s, top, s->hPos);
}

void HorzScroll(HWND h, ListState* s, WPARAM wParam) {
  if ((StyleOf(h) & LVS_NOSCROLL) || !IsReport(h)) return;
  const ListLayout l = LayOut(h, s);
  const int page = std::max(1, static_cast<int>(l.view.right - l.view.left));
  long long pos = 0;
  // The upper limit is just a large number, as SetScroll clamps the result to the real content
  // width. A line step is 6 pixels.
  if (!ScrollCodeTarget(wParam, s->hPos, 6, page, HIWORD(wParam), INT_MAX / 2, pos)) return;
  SetScroll(h, s, s->top, static_cast<int>(pos));
}

// Whole notches scroll kListWheelLines rows each, up for a forward turn.
void Wheel(HWND h, ListState* s, WPARAM wParam) {
  if (StyleOf(h) & LVS_NOSCROLL) return;
  // The remainder of a turn smaller than a notch stays in s->wheel, so fine-grained wheels add up
  // over several messages. One notch forward at top 10 gives 7.
  if (const int notches = WheelNotches(s->wheel, wParam))
    SetScroll(h, s, static_cast<long long>(s->top) - static_cast<long long>(notches) * kListWheelLines, s->hPos);
}

// In client coordinates at the scroll offsets; sub 0 by the LVIR_ code.
RECT ItemRect(HWND h, ListState* s, int i, int sub, int code) {
  const ListLayout l = LayOut(h, s);
  // Sub-items have a cell and no icon or label part, so the code does not matter for them.
  // Sub-item 0 is split up by RowAt.
  if (sub > 0) return CellAt(s, l, i, sub);
  const RowParts p = RowAt(h, s, l, i);
  switch (code) {
    case LVIR_ICON:  // empty at the label's left without images
      return p.icon.right > p.icon.left ? p.icon : RECT{p.label.left, p.label.top, p.label.left, p.label.bottom};
    case LVIR_LABEL:
      return p.label;
    case LVIR_SELECTBOUNDS: {
      RECT r = p.label;
      if (p.icon.right > p.icon.left) r.left = p.icon.left;
      return r;
    }
    default:
      return p.bounds;
  }
}

// The item at a client point and its LVHT_ flags, as the rows are painted;
// the column under it for a sub-item hit test.
int HitAt(HWND h, ListState* s, LVHITTESTINFO& hi, bool sub) {
  hi.iItem = -1;
  hi.iSubItem = 0;
  hi.flags = 0;
  RECT client;
  GetClientRect(h, &client);
  const POINT pt = hi.pt;
  if (pt.y < client.top) hi.flags |= LVHT_ABOVE;
  if (pt.y >= client.bottom) hi.flags |= LVHT_BELOW;
  if (pt.x < client.left) hi.flags |= LVHT_TOLEFT;
  if (pt.x >= client.right) hi.flags |= LVHT_TORIGHT;
  if (hi.flags) return -1;
  const ListLayout l = LayOut(h, s);
  // Points above the rows are sorted out before the division, because integer division rounds
  // towards zero: -5 / 16 is 0 and would hit the top row from within the header. With rowsTop 24,
  // top 10 and height 16, y = 60 gives 10 + 36 / 16 = row 12.
  const int row = pt.y < l.rowsTop ? -1 : l.top + (pt.y - l.rowsTop) / l.rowHeight;
  if (row < 0 || row >= Count(s)) {
    hi.flags = LVHT_NOWHERE;
    return -1;
  }
  hi.iItem = row;
  const RowParts p = RowAt(h, s, l, row);
  // Without a small image the icon rectangle is empty, so no point lies in it and the label is
  // reported. The state image is tested afterwards and overrides the result.
  hi.flags = pt.x >= p.icon.left && pt.x < p.icon.right ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  if (pt.x >= p.state.left && pt.x < p.state.right) hi.flags = LVHT_ONITEMSTATEICON;
  if (sub)
    for (std::size_t c = 0; c < s->columns.size(); ++c) {
      const RECT cell = CellAt(s, l, row, static_cast<int>(c));
      if (pt.x >= cell.left && pt.x < cell.right) hi.iSubItem = static_cast<int>(c);
    }
  return row;
}

// Closes a label edit. The parent gets LVN_ENDLABELEDIT with the new text, or with a null text
// when cancelled, and the row takes the text only if the parent answers nonzero. Without an open
// edit it does nothing, so it can be called before any action that disturbs the rows.
void EndEdit(HWND h, ListState* s, bool cancel) {
  if (!s->edit) return;
  std::string text = WindowText(s->edit);
  HWND edit = s->edit;
  int i = s->editing;
  // Cleared before the parent is notified and the window destroyed: a nested EndEdit caused by
  // either one then finds no edit and returns, so the notification is not sent twice.
  s->edit = HWND();
  s->editing = -1;
  if (Valid(s, i)) {
    NMLVDISPINFOA di{};
    di.item.mask = LVIF_TEXT | LVIF_PARAM;
    di.item.iItem = i;
    di.item.lParam = s->rows[static_cast<std::size_t>(i)].lParam;
    di.item.pszText = cancel ? nullptr : text.data();
    di.item.cchTextMax = static_cast<int>(text.size() + 1);
    // The row is checked once more after the notification, since the parent may have deleted rows
    // while answering.
    if (NotifyParent(h, &di.hdr, LVN_ENDLABELEDITA) && !cancel && Valid(s, i))
      s->rows[static_cast<std::size_t>(i)].texts[0] = text;
  }
  DestroyWindow(edit);
}

// An owner-drawn report view asks its parent for the rows' height (when it
// is made and when its font changes).
void MeasureRows(HWND h, ListState* s) {
  if (!IsOwnerDrawn(h)) return;
  HWND parent = GetParent(h);
  if (!parent) return;
  // Forgets the previous answer first, so that LayOut returns the height derived from the font.
  // The parent receives that as the suggested height, and a parent that leaves the field alone
  // gets it.
  s->ownerHeight = 0;
  MEASUREITEMSTRUCT m{};
  m.CtlType = ODT_LISTVIEW;
  m.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
  m.itemHeight = static_cast<UINT>(LayOut(h, s).rowHeight);
  SendMessageA(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
  if (m.itemHeight > 0) s->ownerHeight = static_cast<int>(m.itemHeight);
}

// One WM_DRAWITEM to the parent for each row in sight, on the row's bounds.
void PaintOwnerRows(HWND h, ListState* s, HDC dc, const ListLayout& l, const RECT& in) {
  HWND parent = GetParent(h);
  const bool focused = GetFocus() == h;
  // Starts at the top row and ends with the first one below the frame, so the cost depends on the
  // window's height and not on the number of rows. A partly visible last row is included.
  for (int i = std::max(0, s->top); i < Count(s) && l.rowTop(i) < in.bottom; ++i) {
    const Row& r = s->rows[static_cast<std::size_t>(i)];
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_LISTVIEW;
    d.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    d.itemID = static_cast<UINT>(i);
    d.itemAction = ODA_DRAWENTIRE;
    if (r.state & LVIS_SELECTED) d.itemState |= ODS_SELECTED;
    if (focused && (r.state & LVIS_FOCUSED)) d.itemState |= ODS_FOCUS;
    d.hwndItem = h;
    d.hDC = dc;
    d.rcItem = RowAt(h, s, l, i).bounds;
    d.itemData = static_cast<ULONG_PTR>(r.lParam);
    // The parent may select fonts, colours or clip regions into the context; restoring the saved
    // state keeps them from reaching the next row.
    const int saved = SaveDC(dc);
    if (parent) SendMessageA(parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
    RestoreDC(dc, saved);
  }
}

// Report view: the header row, then the rows with their sub-items; other
// views show the items' texts in one column.  Each row's small image and
// cells stand where the layout puts them.
void PaintList(HWND h, ListState* s) {
  PaintScope p(h);
  HDC dc = p.dc();
  RECT rc = p.client();
  DWORD style = StyleOf(h);
  HBRUSH bk = CreateSolidBrush(s->bk == CLR_NONE ? GetSysColor(COLOR_WINDOW) : s->bk);
  FillRect(dc, &rc, bk);
  DeleteObject(bk);
  RECT in = ControlFrame(dc, h, rc);
  // Keeps cells scrolled sideways from painting over the control's frame. A second clip below the
  // header does the same for the rows and the header.
  IntersectClipRect(dc, in.left, in.top, in.right, in.bottom);
  const ListLayout l = LayOut(h, s, dc);
  bool report = (style & LVS_TYPEMASK) == LVS_REPORT;
  bool focused = GetFocus() == h;
  const std::vector<const Column*> cols = DisplayOrder(s);
  if (l.header) {
    int x = l.left;
    for (const Column* c : cols) {
      PaintHeaderItem(dc, RECT{x, in.top, x + c->cx, in.top + l.header}, c->text, c->fmt);
      x += c->cx;
    }
    // An empty header item fills the strip to the right of the last column. Without any column it
    // covers the whole header.
    if (x < in.right) PaintHeaderItem(dc, RECT{x, in.top, in.right, in.top + l.header}, std::string(), 0);
  }
  IntersectClipRect(dc, in.left, l.rowsTop, in.right, in.bottom);
  if (IsOwnerDrawn(h)) {
    PaintOwnerRows(h, s, dc, l, in);
    return;
  }
  HIMAGELIST small = s->lists[LVSIL_SMALL];
  for (int i = std::max(0, s->top); i < Count(s) && l.rowTop(i) < in.bottom; ++i) {
    const Row& r = s->rows[static_cast<std::size_t>(i)];
    const RowParts parts = RowAt(h, s, l, i);
    // A selection is hidden while the control lacks the focus, unless LVS_SHOWSELALWAYS keeps it
    // in sight in the grey face colour.
    bool selected = (r.state & LVIS_SELECTED) && (focused || (style & LVS_SHOWSELALWAYS));
    if (const UINT check = (r.state & LVIS_STATEIMAGEMASK) >> 12; check && parts.state.right > parts.state.left) {
      int imageWidth = 0, imageHeight = 0;
      ImageList_GetIconSize(s->lists[LVSIL_STATE], &imageWidth, &imageHeight);
      // State image indices count from 1, with 0 meaning no image, whereas image lists count from
      // 0. State 0x2000 is index 2 and draws image 1, the ticked box.
      ImageList_Draw(s->lists[LVSIL_STATE], static_cast<int>(check) - 1, dc, parts.state.left,
                     parts.state.top + (l.rowHeight - imageHeight) / 2, ILD_TRANSPARENT);
    }
    if (parts.icon.right > parts.icon.left) {
      int imageWidth = 0, imageHeight = 0;
      ImageList_GetIconSize(small, &imageWidth, &imageHeight);
      ImageList_Draw(small, r.image, dc, parts.icon.left, parts.icon.top + (l.rowHeight - imageHeight) / 2,
                     ILD_TRANSPARENT);
    }
    // A report view without columns draws no cells. Other views draw one cell with the item's text
    // and do not touch cols.
    std::size_t n = report ? cols.size() : 1;
    for (std::size_t k = 0; k < n; ++k) {
      int sub = report ? cols[k]->subItem : 0;
      // Column 0 by index and not the leftmost one: it carries the images and the label even when
      // it is displayed further right.
      const bool first = !report || cols[k] == &s->columns.front();
      RECT cell = report ? CellAt(s, l, i, static_cast<int>(cols[k] - s->columns.data())) : parts.bounds;
      if (first) cell.left = parts.label.left;
      std::string text = TextOfItem(h, s, i, sub);
      bool highlight = selected && (first || (s->exStyle & LVS_EX_FULLROWSELECT));
      COLORREF fg = s->text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
      if (highlight) {
        RECT sel = cell;
        // Without full-row selection the highlight hugs the label: the text's width plus 8 pixels,
        // cut at the cell's edge.
        if (first && !(s->exStyle & LVS_EX_FULLROWSELECT))
          sel.right = std::min<LONG>(cell.right, cell.left + TextWidthOf(dc, text) + 8);
        FillSys(dc, sel, focused ? COLOR_HIGHLIGHT : COLOR_3DFACE);
        fg = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
      }
      RECT tr{cell.left + (first ? 2 : 6), cell.top, cell.right - 6, cell.bottom};
      UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
      // The two low bits of a column's format hold its alignment; the rest are other LVCFMT_ flags
      // and must be masked out before comparing.
      if (report && (cols[k]->fmt & 3) == LVCFMT_RIGHT)
        fmt |= DT_RIGHT;
      else if (report && (cols[k]->fmt & 3) == LVCFMT_CENTER)
        fmt |= DT_CENTER;
      SetTextColor(dc, fg);
      DrawTextA(dc, text.c_str(), -1, &tr, fmt);
      if (s->exStyle & LVS_EX_GRIDLINES) {
        RECT g{cell.left, cell.bottom - 1, cell.right, cell.bottom};
        FillSys(dc, g, COLOR_3DFACE);
        RECT v{cell.right - 1, cell.top, cell.right, cell.bottom};
        FillSys(dc, v, COLOR_3DFACE);
      }
    }
    if (focused && (r.state & LVIS_FOCUSED)) DrawFocusRect(dc, &parts.bounds);
  }
}

// ---- selection by the user

int FocusedRow(const ListState* s) {
  for (int k = 0; k < Count(s); ++k)
    if (s->rows[static_cast<std::size_t>(k)].state & LVIS_FOCUSED) return k;
  return -1;
}

enum class Pick {
  kOnly,    // the only selection, the focus and the mark
  kFocus,   // the focus alone
  kRange,   // the focus; the rows from the mark to it the only selection
  kToggle,  // the focus and the mark; its selection flips
};

// Changes the rows' states as a key or a click on row `to` asks, each
// change by SetState (LVN_ITEMCHANGING may refuse it); false when the
// control went away meanwhile.
bool PickRow(HWND h, ListState* s, int to, Pick how) {
  const bool single = (StyleOf(h) & LVS_SINGLESEL) != 0;
  // A single-selection list cannot hold a range, so Shift acts like a plain pick.
  if (single && how == Pick::kRange) how = Pick::kOnly;
  auto alive = [&] { return Get<ListState>(h) == s; };
  if (how == Pick::kFocus) {
    SetState(h, s, to, LVIS_FOCUSED, LVIS_FOCUSED);
    return alive();
  }
  if (how == Pick::kToggle) {
    const bool on = (s->rows[static_cast<std::size_t>(to)].state & LVIS_SELECTED) != 0;
    SetState(h, s, to, (on ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (!alive()) return false;
    s->mark = to;
    return true;
  }
  // A range without a usable mark starts at the focused row, or at the target itself when no row
  // has the focus.
  if (how == Pick::kRange && !Valid(s, s->mark)) s->mark = Valid(s, FocusedRow(s)) ? FocusedRow(s) : to;
  const int lo = how == Pick::kRange ? std::min(s->mark, to) : to;
  const int hi = how == Pick::kRange ? std::max(s->mark, to) : to;
  // With the mark at 2 and the target 5, rows 2 to 4 are selected here, selected rows outside the
  // range are cleared and row 5 follows below. The mark stays at 2, so a further Shift pick on 3
  // shrinks the selection to 2 and 3. The row count is read anew on each pass because the handlers
  // may change it.
  for (int k = 0; k < Count(s); ++k) {
    if (k >= lo && k <= hi && k != to)
      SetState(h, s, k, LVIS_SELECTED, LVIS_SELECTED);
    else if (k != to && (s->rows[static_cast<std::size_t>(k)].state & LVIS_SELECTED))
      SetState(h, s, k, 0, LVIS_SELECTED);
    if (!alive()) return false;
  }
  if (!Valid(s, to)) return true;
  SetState(h, s, to, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (!alive()) return false;
  if (how == Pick::kOnly) s->mark = to;
  return true;
}

// A key's pick: Shift extends from the mark, Ctrl moves the focus alone.
Pick PickOfKeys() {
  // GetKeyState is negative while the key is down. Shift is tested first, so Shift with Ctrl
  // extends the range.
  if (GetKeyState(VK_SHIFT) < 0) return Pick::kRange;
  return GetKeyState(VK_CONTROL) < 0 ? Pick::kFocus : Pick::kOnly;
}

// Picks row `to` by keyboard and keeps it in view.
void PickByKey(HWND h, ListState* s, int to, Pick how) {
  // The row is tested again after PickRow, as the parent may have removed it in answer to the
  // notifications. The early return also covers a control that went away.
  if (!Valid(s, to) || !PickRow(h, s, to, how) || !Valid(s, to)) return;
  InvalidateRect(h, nullptr, TRUE);
  EnsureRowVisible(h, s, to);
}

// LVN_KEYDOWN first; then the arrows, Home, End and the page keys move the
// focus, Space selects (Ctrl+Space toggles), Enter sends NM_RETURN; Left
// and Right scroll a report view.
void KeyDown(HWND h, ListState* s, WPARAM key) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(key);
  NotifyParent(h, &nm.hdr, LVN_KEYDOWN);
  // The parent may close the window on a key, and the state must not be used after that.
  if (Get<ListState>(h) != s) return;
  if (key == VK_RETURN) {
    NMHDR ret{};
    NotifyParent(h, &ret, NM_RETURN);
    return;
  }
  if (IsReport(h) && (key == VK_LEFT || key == VK_RIGHT)) {
    HorzScroll(h, s, key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
    return;
  }
  const int n = Count(s);
  if (n == 0) return;
  const int focus = FocusedRow(s);
  const int page = std::max(1, PageCount(h, s));
  // The last row wholly in sight, or the last row of the list if that comes first. Page Down
  // steers by it.
  const int lastShown = std::min(n - 1, s->top + page - 1);
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      PickByKey(h, s, focus < 0 ? 0 : std::max(0, focus - 1), PickOfKeys());
      break;
    case VK_DOWN:
    case VK_RIGHT:
      PickByKey(h, s, focus < 0 ? 0 : std::min(n - 1, focus + 1), PickOfKeys());
      break;
    case VK_HOME:
      PickByKey(h, s, 0, PickOfKeys());
      break;
    case VK_END:
      PickByKey(h, s, n - 1, PickOfKeys());
      break;
    // The first or last row of the page, or a page on from there.
    case VK_PRIOR:
      // With top 10, a page of 10 rows and the focus on 18, the first press goes to 10 and the
      // next to 1. Moving by one row less than a page keeps the old row in view; without a focused
      // row the result is row 0.
      PickByKey(h, s, focus > s->top ? s->top : std::max(0, focus - std::max(1, page - 1)), PickOfKeys());
      break;
    case VK_NEXT:
      // With top 0, a page of 10 rows and 100 items, a focus on 3 goes to 9 first and then to 18.
      // The end of the list limits the move.
      PickByKey(h, s, focus < 0 || focus < lastShown ? lastShown : std::min(n - 1, focus + std::max(1, page - 1)),
                PickOfKeys());
      break;
    case VK_SPACE:
      if (focus < 0) break;
      if ((s->exStyle & LVS_EX_CHECKBOXES) && GetKeyState(VK_CONTROL) >= 0) {
        // Space turns the focused row's check box over.
        const UINT now = (s->rows[static_cast<std::size_t>(focus)].state & LVIS_STATEIMAGEMASK) >> 12;
        // Index 2 is the ticked box; any other value, including none, turns into ticked. The mask
        // limits the change to the state image, so selection and focus stay.
        SetState(h, s, focus, INDEXTOSTATEIMAGEMASK(now == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
        if (Get<ListState>(h) == s) InvalidateRect(h, nullptr, TRUE);
        break;
      }
      PickByKey(h, s, focus, GetKeyState(VK_CONTROL) < 0 ? Pick::kToggle : PickOfKeys());
      break;
    default:
      break;
  }
}

// A typed character extends the type-ahead search and picks the next row
// whose label starts with it.  Space picks the focused row (KeyDown)
// unless a search is under way.
void TypeChar(HWND h, ListState* s, WPARAM ch) {
  if (ch == ' ' && s->typeAhead.search.empty()) return;
  const int focus = FocusedRow(s);
  const int row =
      s->typeAhead.type(h, kListSearchTimer, ch, Count(s), focus, [&](int k) { return TextOfItem(h, s, k, 0); });
  if (Get<ListState>(h) == s && row >= 0 && row != focus) PickByKey(h, s, row, Pick::kOnly);
}

// A left click picks the row under the point (Ctrl toggles it, Shift
// extends the range) or, outside the rows, clears the selection; then
// NM_CLICK, or NM_DBLCLK for a double click.
void LeftClick(HWND h, ListState* s, POINT pt, bool twice) {
  // An open label edit is ended first and its text offered to the parent, so the click works on
  // rows that are no longer being edited.
  EndEdit(h, s, false);
  if (GetFocus() != h) SetFocus(h);
  if (Get<ListState>(h) != s) return;
  // A click on a report view's header names its column (LVN_COLUMNCLICK).
  const ListLayout layout = LayOut(h, s);
  if (layout.header && pt.y >= layout.view.top && pt.y < layout.rowsTop) {
    // Within 3 pixels of a column's right border: the drag that sizes it.
    int edge = layout.left;
    for (const Column* c : DisplayOrder(s)) {
      edge += c->cx;
      // With widths 50 and 80 from x = 0 the borders lie at 50 and 130: a press at 48 starts
      // sizing column 0, and one at 60 is a click on column 1. The capture keeps mouse messages
      // coming when the pointer leaves the window.
      if (!twice && pt.x >= edge - 3 && pt.x <= edge + 3) {
        s->sizing = static_cast<int>(c - s->columns.data());
        s->sizingX = pt.x;
        s->sizingWidth = c->cx;
        SetCapture(h);
        return;
      }
    }
    if (twice || (StyleOf(h) & LVS_NOSORTHEADER)) return;
    int x = layout.left;
    for (const Column* c : DisplayOrder(s)) {
      if (pt.x >= x && pt.x < x + c->cx) {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        nm.iSubItem = static_cast<int>(c - s->columns.data());
        nm.ptAction = pt;
        NotifyParent(h, &nm.hdr, LVN_COLUMNCLICK);
        return;
      }
      x += c->cx;
    }
    return;
  }
  LVHITTESTINFO hi{};
  hi.pt = pt;
  const int row = HitAt(h, s, hi, true);
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  if (!twice && row >= 0 && (hi.flags & LVHT_ONITEMSTATEICON) && (s->exStyle & LVS_EX_CHECKBOXES)) {
    // A click on the check box turns it over (LVN_ITEMCHANGING may refuse).
    const UINT now = (s->rows[static_cast<std::size_t>(row)].state & LVIS_STATEIMAGEMASK) >> 12;
    SetState(h, s, row, INDEXTOSTATEIMAGEMASK(now == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
    if (Get<ListState>(h) != s) return;
    InvalidateRect(h, nullptr, TRUE);
  } else if (!twice) {
    if (row >= 0) {
      if (!PickRow(h, s, row, shift ? Pick::kRange : ctrl ? Pick::kToggle : Pick::kOnly)) return;
      InvalidateRect(h, nullptr, TRUE);
    } else if (!ctrl && !shift) {
      for (int k = 0; k < Count(s); ++k) {
        if (s->rows[static_cast<std::size_t>(k)].state & LVIS_SELECTED) SetState(h, s, k, 0, LVIS_SELECTED);
        if (Get<ListState>(h) != s) return;
      }
      InvalidateRect(h, nullptr, TRUE);
    }
  }
  NMITEMACTIVATE nm{};
  // The pick may have made the parent delete rows, so the index is checked before it is reported;
  // -1 stands for a click on no row.
  nm.iItem = Valid(s, row) ? row : -1;
  nm.iSubItem = hi.iSubItem;
  nm.ptAction = pt;
  NotifyParent(h, &nm.hdr, twice ? NM_DBLCLK : NM_CLICK);
}

// A right press on a row not selected picks it alone; the release sends
// NM_RCLICK and, unless the parent answers it, the context menu follows.
void RightPress(HWND h, ListState* s, POINT pt) {
  EndEdit(h, s, false);
  if (GetFocus() != h) SetFocus(h);
  if (Get<ListState>(h) != s) return;
  LVHITTESTINFO hi{};
  hi.pt = pt;
  const int row = HitAt(h, s, hi, true);
  // A press on a row already selected leaves the selection alone, so a context menu can act on
  // several rows at once.
  if (row >= 0 && !(s->rows[static_cast<std::size_t>(row)].state & LVIS_SELECTED) && PickRow(h, s, row, Pick::kOnly))
    InvalidateRect(h, nullptr, TRUE);
}

bool RightRelease(HWND h, ListState* s, POINT pt) {
  LVHITTESTINFO hi{};
  hi.pt = pt;
  const int row = HitAt(h, s, hi, true);
  NMITEMACTIVATE nm{};
  nm.iItem = Valid(s, row) ? row : -1;
  nm.iSubItem = hi.iSubItem;
  nm.ptAction = pt;
  // True when the parent answered NM_RCLICK with a nonzero value. ListViewProc then ends the
  // message there; otherwise the default procedure gets it and produces WM_CONTEXTMENU.
  return NotifyParent(h, &nm.hdr, NM_RCLICK) != 0;
}

}  // namespace

// The window procedure. ViewMessage gets each message first and may answer it, given PaintList for
// the painting. What the switch below handles with break goes on to the default procedure as well,
// and what it answers with return does not.
LRESULT ListViewProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListState* s = StateFor<ListState>(h, msg);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  if (auto answer = ViewMessage(h, s, msg, wParam, PaintList)) return *answer;
  // Many messages carry a row or column index in wParam. The signed conversion makes -1 arrive as
  // -1, which LVM_SETITEMSTATE reads as all rows and the search messages as a start at the top.
  const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (msg) {
    case WM_CREATE: {
      // The bars show while the items do not fit, unless scrolling is off.
      const DWORD style = StyleOf(h);
      if (!(style & LVS_NOSCROLL)) SetWindowLongA(h, GWL_STYLE, static_cast<LONG>(style | WS_VSCROLL | WS_HSCROLL));
      MeasureRows(h, s);
      break;
    }
    case WM_SETFONT: {
      // The default procedure runs first so that the new font is in place when the rows are
      // measured again.
      const LRESULT result = DefWindowProcA(h, msg, wParam, lParam);
      MeasureRows(h, s);
      return result;
    }
    case WM_DESTROY:
      while (!s->rows.empty()) DeleteRow(h, s, Count(s) - 1, true);
      if (s->checks) {
        ImageList_Destroy(s->checks);
        s->checks = HIMAGELIST();
      }
      break;
    case LVM_GETITEMCOUNT:
      return Count(s);
    case LVM_SETITEMCOUNT:
      // An owner-data list keeps real rows here, with labels marked as supplied by the parent.
      // Existing rows survive a growing count, and a shrinking one drops rows without
      // LVN_DELETEITEM.
      if (StyleOf(h) & LVS_OWNERDATA) {
        Row r;
        r.textCallback = true;
        s->rows.resize(static_cast<std::size_t>(std::max(0, i)), r);
      }
      return TRUE;
    case LVM_INSERTCOLUMNA: {
      auto* c = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!c || i < 0) return -1;
      Column col;
      int at = std::min(i, static_cast<int>(s->columns.size()));
      if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      if (c->mask & LVCF_WIDTH) col.cx = c->cx;
      if (c->mask & LVCF_TEXT) col.text = TextOf(c->pszText);
      // Without an explicit sub-item or order a column uses its own index for both, so columns
      // inserted one after another show sub-items 0, 1, 2 from left to right.
      col.subItem = (c->mask & LVCF_SUBITEM) ? c->iSubItem : at;
      if (c->mask & LVCF_IMAGE) col.image = c->iImage;
      col.order = (c->mask & LVCF_ORDER) ? c->iOrder : at;
      s->columns.insert(s->columns.begin() + at, col);
      return at;
    }
    case LVM_DELETECOLUMN:
      if (i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      s->columns.erase(s->columns.begin() + i);
      return TRUE;
    case LVM_GETCOLUMNA: {
      auto* c = reinterpret_cast<LVCOLUMNA*>(lParam);
      if (!c || i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      const Column& col = s->columns[static_cast<std::size_t>(i)];
      if (c->mask & LVCF_FMT) c->fmt = col.fmt;
      if (c->mask & LVCF_WIDTH) c->cx = col.cx;
      if (c->mask & LVCF_TEXT) CopyOut(col.text, c->pszText, c->cchTextMax);
      if (c->mask & LVCF_SUBITEM) c->iSubItem = col.subItem;
      if (c->mask & LVCF_IMAGE) c->iImage = col.image;
      if (c->mask & LVCF_ORDER) c->iOrder = col.order;
      return TRUE;
    }
    case LVM_SETCOLUMNA: {
      auto* c = reinterpret_cast<const LVCOLUMNA*>(lParam);
      if (!c || i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      Column& col = s->columns[static_cast<std::size_t>(i)];
      if (c->mask & LVCF_FMT) col.fmt = c->fmt;
      if (c->mask & LVCF_WIDTH) col.cx = c->cx;
      if (c->mask & LVCF_TEXT) col.text = TextOf(c->pszText);
      if (c->mask & LVCF_SUBITEM) col.subItem = c->iSubItem;
      if (c->mask & LVCF_IMAGE) col.image = c->iImage;
      if (c->mask & LVCF_ORDER) col.order = c->iOrder;
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      if (i < 0 || i >= static_cast<int>(s->columns.size())) return 0;
      return s->columns[static_cast<std::size_t>(i)].cx;
    case LVM_SETCOLUMNWIDTH: {
      if (i < 0 || i >= static_cast<int>(s->columns.size())) return FALSE;
      Column& col = s->columns[static_cast<std::size_t>(i)];
      // The width is a signed 16-bit value in the low word; read without the sign, the negative
      // LVSCW_ codes would look like very large widths.
      int cx = static_cast<short>(LOWORD(lParam));
      if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        // Text widths of the fixed 6-pixel cell, plus a margin.
        std::size_t widest = cx == LVSCW_AUTOSIZE_USEHEADER ? col.text.size() : 0;
        for (int k = 0; k < Count(s); ++k) widest = std::max(widest, TextOfItem(h, s, k, col.subItem).size());
        // The longest text counts in characters: 10 of them give 10 * 6 + 12 = 72 pixels.
        cx = static_cast<int>(widest) * 6 + 12;
      }
      col.cx = cx;
      return TRUE;
    }
    case LVM_GETCOLUMNORDERARRAY: {
      int* out = reinterpret_cast<int*>(lParam);
      for (int k = 0; k < i && k < static_cast<int>(s->columns.size()); ++k)
        out[k] = s->columns[static_cast<std::size_t>(k)].order;
      return TRUE;
    }
    case LVM_SETCOLUMNORDERARRAY: {
      const int* in = reinterpret_cast<const int*>(lParam);
      for (int k = 0; k < i && k < static_cast<int>(s->columns.size()); ++k)
        s->columns[static_cast<std::size_t>(k)].order = in[k];
      return TRUE;
    }
    case LVM_INSERTITEMA: {
      auto* it = reinterpret_cast<const LVITEMA*>(lParam);
      return it ? InsertItem(h, s, *it) : -1;
    }
    case LVM_DELETEITEM:
      if (!Valid(s, i)) return FALSE;
      // The edit refers to its row by index, which would name another row after the deletion, so
      // the edit is cancelled first.
      EndEdit(h, s, true);
      DeleteRow(h, s, i, true);
      if (Get<ListState>(h) == s) UpdateScroll(h, s);
      return TRUE;
    case LVM_DELETEALLITEMS: {
      EndEdit(h, s, true);
      NMLISTVIEW nm{};
      nm.iItem = -1;
      // A nonzero answer to LVN_DELETEALLITEMS tells the control to leave out the LVN_DELETEITEM
      // for each row. The mark ends at -1 as the rows are taken away one by one.
      bool quiet = NotifyParent(h, &nm.hdr, LVN_DELETEALLITEMS) != 0;
      while (!s->rows.empty()) DeleteRow(h, s, 0, !quiet);
      if (Get<ListState>(h) == s) UpdateScroll(h, s);
      return TRUE;
    }
    case LVM_GETITEMA: {
      auto* it = reinterpret_cast<LVITEMA*>(lParam);
      if (!it || !Valid(s, it->iItem)) return FALSE;
      Row& r = s->rows[static_cast<std::size_t>(it->iItem)];
      if (it->mask & LVIF_TEXT) CopyOut(TextOfItem(h, s, it->iItem, it->iSubItem), it->pszText, it->cchTextMax);
      if (it->mask & LVIF_IMAGE) it->iImage = r.image;
      if (it->mask & LVIF_PARAM) it->lParam = r.lParam;
      if (it->mask & LVIF_STATE) it->state = r.state & it->stateMask;
      if (it->mask & LVIF_INDENT) it->iIndent = r.indent;
      return TRUE;
    }
    case LVM_SETITEMA: {
      auto* it = reinterpret_cast<const LVITEMA*>(lParam);
      return it && SetItem(h, s, *it) ? TRUE : FALSE;
    }
    case LVM_SETITEMSTATE: {
      auto* it = reinterpret_cast<const LVITEMA*>(lParam);
      if (!it) return FALSE;
      // Index -1 applies the change to all rows. The result is then TRUE even if the parent
      // refused some of them.
      if (i == -1) {
        for (int k = 0; k < Count(s); ++k) SetState(h, s, k, it->state, it->stateMask);
        return TRUE;
      }
      if (!Valid(s, i)) return FALSE;
      return SetState(h, s, i, it->state, it->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
      return Valid(s, i) ? (s->rows[static_cast<std::size_t>(i)].state & static_cast<UINT>(lParam)) : 0;
    case LVM_GETITEMTEXTA: {
      auto* it = reinterpret_cast<LVITEMA*>(lParam);
      if (!it || !Valid(s, i)) return 0;
      return CopyOut(TextOfItem(h, s, i, it->iSubItem), it->pszText, it->cchTextMax);
    }
    case LVM_SETITEMTEXTA: {
      auto* it = reinterpret_cast<const LVITEMA*>(lParam);
      if (!it || !Valid(s, i)) return FALSE;
      LVITEMA set{};
      set.mask = LVIF_TEXT;
      set.iItem = i;
      set.iSubItem = it->iSubItem;
      set.pszText = it->pszText;
      // Takes the same path as LVM_SETITEM, so a label change can be refused by the parent and a
      // text the parent supplies is accepted here too.
      return SetItem(h, s, set) ? TRUE : FALSE;
    }
    case LVM_GETNEXTITEM: {
      UINT flags = static_cast<UINT>(lParam);
      // These flags search backwards from the row before i; otherwise the search runs forwards
      // from the row after it. Row i itself is not considered, so passing each result back in
      // visits all matches once.
      if (flags & (LVNI_ABOVE | LVNI_TOLEFT)) {
        for (int k = i - 1; k >= 0; --k)
          if (Matches(s->rows[static_cast<std::size_t>(k)], flags)) return k;
        return -1;
      }
      for (int k = i < 0 ? 0 : i + 1; k < Count(s); ++k)
        if (Matches(s->rows[static_cast<std::size_t>(k)], flags)) return k;
      return -1;
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->rows.begin(), s->rows.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
      return s->mark;
    case LVM_SETSELECTIONMARK: {
      int old = s->mark;
      s->mark = static_cast<int>(lParam);
      return old;
    }
    case LVM_FINDITEMA: {
      auto* fi = reinterpret_cast<const LVFINDINFOA*>(lParam);
      int n = Count(s);
      if (!fi || n == 0) return -1;
      int first = i < 0 ? 0 : i + 1;
      // From i = 2 in 5 rows the search looks at 3 and 4. With LVFI_WRAP it goes on with 0, 1 and
      // 2, ending on the start row itself. The remainder below brings the index back to 0 at the
      // end, and the early return for an empty list keeps it from dividing by 0.
      int span = (fi->flags & LVFI_WRAP) ? n : n - std::min(first, n);
      for (int k = 0; k < span; ++k) {
        int at = (first + k) % n;
        const Row& r = s->rows[static_cast<std::size_t>(at)];
        // A search by lParam takes precedence over one by text. Without any of these flags no row
        // matches.
        if (fi->flags & LVFI_PARAM) {
          if (r.lParam == fi->lParam) return at;
        } else if (fi->flags & (LVFI_STRING | LVFI_PARTIAL)) {
          std::string t = TextOfItem(h, s, at, 0), want = TextOf(fi->psz);
          if ((fi->flags & LVFI_PARTIAL) ? zw::StartsWithNoCase(t, want) : zw::EqualNoCase(t, want)) return at;
        }
      }
      return -1;
    }
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX: {
      auto cmp = reinterpret_cast<PFNLVCOMPARE>(lParam);
      if (!cmp) return FALSE;
      // The sort works on a list of indices and leaves the rows in place until it is done.
      // LVM_SORTITEMSEX passes row indices to the callback, which may ask the control for those
      // rows, so they must keep their positions while comparisons run.
      std::vector<int> order(s->rows.size());
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (msg == LVM_SORTITEMSEX) return cmp(a, b, static_cast<LPARAM>(wParam)) < 0;
        return cmp(s->rows[static_cast<std::size_t>(a)].lParam, s->rows[static_cast<std::size_t>(b)].lParam,
                   static_cast<LPARAM>(wParam)) < 0;
      });
      std::vector<Row> sorted;
      sorted.reserve(order.size());
      int mark = -1;
      for (int k : order) {
        // The mark follows its row: if the new order is 2, 0, 1 and the mark was 0, it becomes 1.
        // Selection and focus travel inside the rows and need no such step.
        if (k == s->mark) mark = static_cast<int>(sorted.size());
        sorted.push_back(std::move(s->rows[static_cast<std::size_t>(k)]));
      }
      s->rows = std::move(sorted);
      s->mark = mark;
      return TRUE;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = s->exStyle;
      // A mask of 0 means that all extended styles are replaced; otherwise only the masked bits
      // change.
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      s->exStyle = (s->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      if ((s->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
        // A state image list set by the parent is kept. The control's own is made only when there
        // is none, and is also remembered in checks, so it is still freed after LVM_SETIMAGELIST
        // replaces it.
        if (!s->lists[LVSIL_STATE]) {
          s->checks = MakeCheckImages();
          s->lists[LVSIL_STATE] = s->checks;
        }
        // Existing rows become unchecked by a direct write, without notifications. Rows that
        // already have a state image keep it.
        for (Row& r : s->rows)
          if (!(r.state & LVIS_STATEIMAGEMASK)) r.state |= INDEXTOSTATEIMAGEMASK(1);
        InvalidateRect(h, nullptr, TRUE);
      }
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return s->exStyle;
    case LVM_SETIMAGELIST: {
      if (wParam > LVSIL_STATE) return 0;
      HIMAGELIST old = s->lists[wParam];
      s->lists[wParam] = HIMAGELIST(static_cast<std::uint32_t>(lParam));
      return static_cast<LRESULT>(old.v);
    }
    case LVM_GETIMAGELIST:
      return wParam <= LVSIL_STATE ? static_cast<LRESULT>(s->lists[wParam].v) : 0;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hi = reinterpret_cast<LVHITTESTINFO*>(lParam);
      return hi ? HitAt(h, s, *hi, msg == LVM_SUBITEMHITTEST) : -1;
    }
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !Valid(s, i)) return FALSE;
      *r = ItemRect(h, s, i, 0, r->left);
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !Valid(s, i)) return FALSE;
      // The rectangle is input as well as output: top holds the sub-item and left the LVIR_ code.
      // Both are read before the result overwrites them. Sub-item 0 is accepted even without
      // columns.
      int sub = r->top;
      if (sub < 0 || (sub > 0 && sub >= static_cast<int>(s->columns.size()))) return FALSE;
      *r = ItemRect(h, s, i, sub, r->left);
      return TRUE;
    }
    case LVM_ENSUREVISIBLE:
      if (!Valid(s, i)) return FALSE;
      EnsureRowVisible(h, s, i);
      return TRUE;
    case LVM_SCROLL:
      // dy in pixels, rounded to whole rows; dx in pixels (report view).
      if (StyleOf(h) & LVS_NOSCROLL) return FALSE;
      // Converted to whole rows by integer division, so less than one row's height does not move
      // the list: with rows of 16 pixels, 40 moves it by 2 rows and 15 by none.
      SetScroll(h, s, static_cast<long long>(s->top) + static_cast<int>(lParam) / LayOut(h, s).rowHeight,
                s->hPos + (IsReport(h) ? static_cast<int>(wParam) : 0));
      return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE:
      return TRUE;
    case LVM_GETTOPINDEX:
      return s->top;
    case LVM_GETCOUNTPERPAGE:
      return PageCount(h, s);
    case LVM_SETBKCOLOR:
      s->bk = static_cast<COLORREF>(lParam);
      return TRUE;
    case LVM_GETBKCOLOR:
      return s->bk;
    case LVM_SETTEXTCOLOR:
      s->text = static_cast<COLORREF>(lParam);
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return s->text;
    case LVM_SETTEXTBKCOLOR:
      s->textBk = static_cast<COLORREF>(lParam);
      return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return s->textBk;
    case LVM_GETSTRINGWIDTHA: {
      // In the font the rows are drawn with.
      FontDc fd(h);
      return TextWidthOf(fd.dc(), TextOf(reinterpret_cast<LPCSTR>(lParam)));
    }
    case LVM_GETHEADER:
      return 0;
    case LVM_EDITLABELA: {
      // One label is edited at a time; a running edit is cancelled before a new one starts.
      EndEdit(h, s, true);
      if (!Valid(s, i)) return 0;
      NMLVDISPINFOA di{};
      di.item.mask = LVIF_TEXT | LVIF_PARAM;
      di.item.iItem = i;
      di.item.lParam = s->rows[static_cast<std::size_t>(i)].lParam;
      std::string text = TextOfItem(h, s, i, 0);
      di.item.pszText = text.data();
      // A nonzero answer forbids the edit, and no edit window is made. The text the edit starts
      // with is the one read before the parent was asked.
      if (NotifyParent(h, &di.hdr, LVN_BEGINLABELEDITA)) return 0;
      RECT r = ItemRect(h, s, i, 0, LVIR_LABEL);
      s->edit =
          CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r.left, r.top,
                          std::max<LONG>(r.right - r.left, 60), r.bottom - r.top, h, HMENU(), HINSTANCE(), nullptr);
      s->editing = i;
      return LpOf(s->edit);
    }
    case LVM_GETEDITCONTROL:
      return LpOf(s->edit);
    case WM_TIMER:
      if (wParam != kListSearchTimer) break;
      s->typeAhead.reset(h, kListSearchTimer);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Mouse coordinates are signed 16-bit halves of lParam, and points left of or above the
      // client area are negative, so the conversion to short must stay.
      LeftClick(h, s, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))},
                msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // Handles the mouse only while a border is being dragged, and checks that the column still
      // exists, since the parent may delete columns during the drag.
      if (s->sizing >= 0 && s->sizing < static_cast<int>(s->columns.size())) {
        const int x = static_cast<short>(LOWORD(lParam));
        const int column = s->sizing;
        // The width is worked out from the press and not from the previous move, so no error
        // builds up: a column of 50 pressed at x = 120 and dragged to 150 becomes 80. Dragging far
        // to the left stops at 0.
        s->columns[static_cast<std::size_t>(column)].cx = std::max(0, s->sizingWidth + x - s->sizingX);
        InvalidateRect(h, nullptr, TRUE);
        if (msg == WM_LBUTTONUP) {
          // Ended before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED
          // to this procedure while this message is still being handled. The column's index was
          // copied above for the notification.
          s->sizing = -1;
          if (GetCapture() == h) ReleaseCapture();
          HDITEMA item{HDI_WIDTH, s->columns[static_cast<std::size_t>(column)].cx};
          NMHEADERA nm{};
          nm.hdr.hwndFrom = h;
          nm.hdr.idFrom = 0;
          nm.hdr.code = HDN_ENDTRACKA;
          nm.iItem = column;
          nm.pitem = &item;
          // The control paints its own header and has no header window, so the end of the drag is
          // sent as WM_NOTIFY to the list view's own window.
          SendMessageA(h, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
        }
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // Losing the capture ends a drag; the column keeps the width it had reached.
      s->sizing = -1;
      break;
    case WM_RBUTTONDOWN:
      RightPress(h, s, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_RBUTTONUP:
      if (RightRelease(h, s, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))})) return 0;
      break;  // the context menu
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

}  // namespace zui::ctl

namespace zui {

namespace {

// The inspection's rows of a list view: the ones in sight, with the text
// of their first column (empty where the parent supplies it) and, as the
// accel, the texts of the other columns joined by tabs, read from the state
// without a message.
void InspectListRows(HWND h, std::vector<InspectItem>* items) {
  using namespace ctl;
  char cls[32] = {};
  GetClassNameA(h, cls, sizeof cls);
  // The class is compared before Get is called, because the state behind a window of another class
  // would not be a ListState.
  if (lstrcmpiA(cls, WC_LISTVIEWA) != 0) return;
  ListState* s = Get<ListState>(h);
  if (!s) return;
  RECT client;
  GetClientRect(h, &client);
  for (int row = 0; row < Count(s); ++row) {
    RECT shown;
    const RECT bounds = ItemRect(h, s, row, 0, LVIR_BOUNDS);
    // Rows scrolled out of sight have no overlap with the client area and are left out; for a
    // partly visible row the visible part is reported.
    if (!IntersectRect(&shown, &bounds, &client)) continue;
    const Row& r = s->rows[static_cast<std::size_t>(row)];
    InspectItem item;
    item.kind = "row";
    item.index = row;
    item.text = r.textCallback ? std::string() : r.texts[0];
    // The texts follow sub-item numbers, not the columns' display order. Sub-items 1 to 3 holding
    // "a", "" and "c" give "a", tab, tab, "c", so empty ones keep their place.
    for (std::size_t c = 1; !r.textCallback && c < r.texts.size(); ++c) item.accel += (c > 1 ? "\t" : "") + r.texts[c];
    item.state = r.state & (LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK);  // the check box too
    item.hot = (r.state & LVIS_SELECTED) != 0;
    POINT a{shown.left, shown.top}, b{shown.right, shown.bottom};
    ClientToScreen(h, &a);
    ClientToScreen(h, &b);
    item.rect = RECT{a.x, a.y, b.x, b.y};
    items->push_back(std::move(item));
  }
}

// Its initialisation registers the function above when the program starts; the comma expression
// exists to give the constant a value.
const bool kListRowsInspected = (AddInspectItems(&InspectListRows), true);

}  // namespace

// Acts like a plain click on the row itself: it picks the row alone and then sends NM_CLICK,
// without moving the keyboard focus or asking for a repaint. A disabled list or an invalid row is
// ignored, and no NM_CLICK follows if the control goes away during the pick.
void SimulateListClick(HWND list, int item) {
  using namespace ctl;
  ListState* s = Get<ListState>(list);
  if (!s || !IsWindowEnabled(list) || !Valid(s, item)) return;
  if (!PickRow(list, s, item, Pick::kOnly)) return;
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  NotifyParent(list, &nm.hdr, NM_CLICK);
}

void PaintHeaderCell(HDC dc, const RECT& cell, const char* text, int fmt) {
  // A null text is drawn as an empty header cell.
  ctl::PaintHeaderItem(dc, cell, text ? text : "", fmt);
}

bool ListViewHeaderRect(HWND list, RECT* rect) {
  using namespace ctl;
  ListState* s = Get<ListState>(list);
  if (!s || !rect) return false;
  // The rectangle covers the header inside the frame over its full visible width, in client
  // coordinates, and does not move with horizontal scrolling. Views without a header return false
  // and leave the caller's rectangle untouched.
  const ListLayout l = LayOut(list, s);
  if (!l.header) return false;
  *rect = RECT{l.view.left, l.view.top, l.view.right, l.rowsTop};
  return true;
}

}  // namespace zui
