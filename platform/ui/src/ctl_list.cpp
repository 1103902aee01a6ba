// "ListBox" and "ComboBox".
#include <algorithm>
#include <cstring>
#include <utility>

#include "ctl_internal.h"
#include "ui/inspect.h"
#include "ui/zui.h"
#include "nonclient.h"
#include "ctl_paint.h"

namespace zui::ctl {

namespace {

struct ListBoxState {
  ListModel list;
  int columnWidth = 0;
  bool tracking = false;  // the left button went down on a row and is held
  int wheel = 0;          // a wheel turn not yet a whole notch
  int ownerHeight = 0;    // an owner-drawn list's row height, once its parent measured it
};

bool IsOwnerDrawnList(HWND h) { return (StyleOf(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// An owner-drawn list's parent gives the row height once (WM_MEASUREITEM)
// and draws each row (WM_DRAWITEM).
void MeasureListItems(HWND h, ListBoxState* s) {
  if (s->ownerHeight > 0 || !IsOwnerDrawnList(h)) return;
  s->ownerHeight = std::max(1, s->list.itemHeight);
  if (HWND parent = GetParent(h)) {
    MEASUREITEMSTRUCT m{};
    m.CtlType = ODT_LISTBOX;
    m.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    m.itemHeight = static_cast<UINT>(s->ownerHeight);
    SendMessageA(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
    if (m.itemHeight > 0) s->ownerHeight = static_cast<int>(m.itemHeight);
  }
  s->list.itemHeight = s->ownerHeight;
}

void DrawListItem(HWND h, const ListBoxState* s, HDC dc, const RECT& r, int index) {
  HWND parent = GetParent(h);
  if (!parent || !s->list.valid(index)) return;
  const ListItem& item = s->list.items[static_cast<std::size_t>(index)];
  const bool multi = (StyleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_LISTBOX;
  d.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
  d.itemID = static_cast<UINT>(index);
  d.itemAction = ODA_DRAWENTIRE;
  if (item.selected || (!multi && index == s->list.cur)) d.itemState |= ODS_SELECTED;
  if (GetFocus() == h && index == s->list.cur) d.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(h)) d.itemState |= ODS_DISABLED;
  d.hwndItem = h;
  d.hDC = dc;
  d.rcItem = r;
  d.itemData = item.data;
  const int saved = SaveDC(dc);
  SendMessageA(parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
  RestoreDC(dc, saved);
}

bool Multi(HWND h) { return (StyleOf(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// The height of a list's rows as they are drawn: the item height, at least
// a line of the font of h.
int RowHeightOf(HWND h, const ListModel& l) {
  FontDc f(h);
  return std::max(l.itemHeight, LineHeightOf(f.dc()));
}
bool NoStrings(DWORD style, DWORD ownerDraw, DWORD hasStrings) { return (style & ownerDraw) && !(style & hasStrings); }

// String messages shared by list boxes and combo boxes.  An owner-drawn
// list without strings keeps the lParam as the item's data.
LRESULT AddOrInsert(ListModel& l, int index, LPARAM lParam, bool sorted, bool noStrings) {
  std::string text = noStrings ? std::string() : TextOf(reinterpret_cast<LPCSTR>(lParam));
  int at = index == -2 ? l.add(text, sorted && !noStrings) : l.insert(index, text);
  if (at < 0) return LB_ERR;
  if (noStrings) l.items[static_cast<std::size_t>(at)].data = static_cast<DWORD_PTR>(lParam);
  return at;
}

LRESULT GetText(const ListModel& l, WPARAM index, LPARAM buffer, bool noStrings) {
  int i = static_cast<int>(static_cast<INT_PTR>(index));
  if (!l.valid(i)) return LB_ERR;
  const ListItem& it = l.items[static_cast<std::size_t>(i)];
  if (noStrings) {
    if (buffer) std::memcpy(reinterpret_cast<void*>(buffer), &it.data, sizeof it.data);
    return sizeof it.data;
  }
  if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), it.text.c_str(), it.text.size() + 1);
  return static_cast<LRESULT>(it.text.size());
}

// The rows the box shows at once (at least one).
int VisibleRows(HWND h, const ListModel& l) {
  RECT client{};
  GetClientRect(h, &client);
  return std::max(1, static_cast<int>(client.bottom - client.top) / std::max(1, l.itemHeight));
}

bool IsRowKey(WPARAM key) {
  return key == VK_UP || key == VK_DOWN || key == VK_HOME || key == VK_END || key == VK_PRIOR || key == VK_NEXT;
}

// The row an arrow, Home, End or page key moves to from row `from` (-1:
// none) of `count` > 0 rows, a page being `step` rows; -1 for other keys.
int RowForKey(WPARAM key, int from, int count, int step) {
  int to;
  switch (key) {
    case VK_UP:
      to = from < 0 ? 0 : from - 1;
      break;
    case VK_DOWN:
      to = from + 1;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = count - 1;
      break;
    case VK_PRIOR:
      to = from - step;
      break;
    case VK_NEXT:
      to = (from < 0 ? 0 : from) + step;
      break;
    default:
      return -1;
  }
  return std::clamp(to, 0, count - 1);
}

// The arrow, Home, End and page keys move the selection (the caret of a
// box with several selections) as a user's click would: the row is
// scrolled into view and LBN_SELCHANGE goes out when the selection moved.
// False for any other key.
bool MoveByKey(HWND h, ListModel& l, UINT key) {
  if (!IsRowKey(key)) return false;
  if (l.count() == 0) return true;
  const int page = VisibleRows(h, l);
  const int from = l.valid(l.cur) ? l.cur : -1;
  const int to = RowForKey(key, from, l.count(), std::max(1, page - 1));
  if (to == from) return true;
  const DWORD style = StyleOf(h);
  if (style & LBS_EXTENDEDSEL) {
    for (ListItem& item : l.items) item.selected = false;
    l.items[static_cast<std::size_t>(to)].selected = true;
    l.anchor = to;
  }
  l.cur = to;
  if (to < l.top) l.top = to;
  if (to >= l.top + page) l.top = to - page + 1;
  InvalidateRect(h, nullptr, TRUE);
  if ((style & LBS_NOTIFY) && !(style & LBS_MULTIPLESEL)) NotifyCommand(h, LBN_SELCHANGE);
  return true;
}

// The row under a client point of a list box (-1 where none is).
int ListRowAt(HWND h, const ListModel& l, POINT pt) {
  RECT client;
  GetClientRect(h, &client);
  if (pt.x < client.left || pt.x >= client.right || pt.y < client.top || pt.y >= client.bottom) return -1;
  const int row = l.top + static_cast<int>(pt.y - client.top - FrameInset(h)) / RowHeightOf(h, l);
  return pt.y - client.top >= FrameInset(h) && l.valid(row) ? row : -1;
}

// A click on a row: a single-selection box selects it; LBS_MULTIPLESEL
// toggles it; LBS_EXTENDEDSEL selects it alone, Ctrl toggles it, Shift
// selects from the anchor to it.  The parent hears LBN_SELCHANGE.
void ClickRow(HWND h, ListBoxState* s, int row, WPARAM keys) {
  ListModel& l = s->list;
  const DWORD style = StyleOf(h);
  if (style & LBS_EXTENDEDSEL) {
    if ((keys & MK_SHIFT) && l.valid(l.anchor)) {
      if (!(keys & MK_CONTROL))
        for (ListItem& it : l.items) it.selected = false;
      for (int i = std::min(l.anchor, row); i <= std::max(l.anchor, row); ++i)
        l.items[static_cast<std::size_t>(i)].selected = true;
    } else if (keys & MK_CONTROL) {
      l.items[static_cast<std::size_t>(row)].selected = !l.items[static_cast<std::size_t>(row)].selected;
      l.anchor = row;
    } else {
      for (ListItem& it : l.items) it.selected = false;
      l.items[static_cast<std::size_t>(row)].selected = true;
      l.anchor = row;
    }
  } else if (style & LBS_MULTIPLESEL) {
    l.items[static_cast<std::size_t>(row)].selected = !l.items[static_cast<std::size_t>(row)].selected;
  }
  l.cur = row;
  InvalidateRect(h, nullptr, TRUE);
  if (style & LBS_NOTIFY) NotifyCommand(h, LBN_SELCHANGE);
}

}  // namespace

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListBoxState* s = StateFor<ListBoxState>(h, msg);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  const DWORD style = StyleOf(h);
  const bool noStrings = NoStrings(style, LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE, LBS_HASSTRINGS);
  const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (msg) {
    case LB_ADDSTRING:
      return AddOrInsert(s->list, -2, lParam, (style & LBS_SORT) != 0, noStrings);
    case LB_INSERTSTRING:
      return AddOrInsert(s->list, i, lParam, false, noStrings);
    case LB_DELETESTRING: {
      int n = s->list.remove(i);
      return n < 0 ? LB_ERR : n;
    }
    case LB_RESETCONTENT:
      s->list = ListModel{};
      if (s->ownerHeight > 0) s->list.itemHeight = s->ownerHeight;
      return 0;
    case LB_GETCOUNT:
      return s->list.count();
    case LB_GETTEXT:
      return GetText(s->list, wParam, lParam, noStrings);
    case LB_GETTEXTLEN:
      if (!s->list.valid(i)) return LB_ERR;
      return noStrings ? static_cast<LRESULT>(sizeof(DWORD_PTR))
                       : static_cast<LRESULT>(s->list.items[static_cast<std::size_t>(i)].text.size());
    case LB_SETCURSEL:
      // A change by code: no LBN_SELCHANGE.  -1 clears and answers LB_ERR.
      if (Multi(h)) return LB_ERR;
      if (i == -1) {
        s->list.cur = -1;
        return LB_ERR;
      }
      if (!s->list.valid(i)) return LB_ERR;
      s->list.cur = i;
      return i;
    case LB_GETCURSEL:
      if (Multi(h)) return s->list.cur;
      return s->list.valid(s->list.cur) ? s->list.cur : LB_ERR;
    case LB_SETSEL: {
      if (!Multi(h)) return LB_ERR;
      int idx = static_cast<int>(lParam);
      if (idx == -1) {
        for (auto& it : s->list.items) it.selected = wParam != 0;
        return 0;
      }
      if (!s->list.valid(idx)) return LB_ERR;
      s->list.items[static_cast<std::size_t>(idx)].selected = wParam != 0;
      s->list.cur = idx;
      return 0;
    }
    case LB_GETSEL:
      if (!s->list.valid(i)) return LB_ERR;
      return Multi(h) ? (s->list.items[static_cast<std::size_t>(i)].selected ? 1 : 0) : (s->list.cur == i ? 1 : 0);
    case LB_GETSELCOUNT: {
      if (!Multi(h)) return LB_ERR;
      return std::count_if(s->list.items.begin(), s->list.items.end(), [](const ListItem& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!Multi(h)) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int k = 0; k < s->list.count() && n < i; ++k)
        if (s->list.items[static_cast<std::size_t>(k)].selected) out[n++] = k;
      return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!Multi(h)) return LB_ERR;
      int first, last;
      bool select;
      if (msg == LB_SELITEMRANGE) {
        select = wParam != 0;
        first = LOWORD(lParam);
        last = HIWORD(lParam);
      } else {
        first = i;
        last = static_cast<int>(lParam);
        select = first <= last;
        if (!select) std::swap(first, last);
      }
      for (int k = std::max(first, 0); k <= last && k < s->list.count(); ++k)
        s->list.items[static_cast<std::size_t>(k)].selected = select;
      return 0;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      int at = s->list.find(i, TextOf(reinterpret_cast<LPCSTR>(lParam)), msg == LB_FINDSTRINGEXACT);
      return at < 0 ? LB_ERR : at;
    }
    case LB_SELECTSTRING: {
      if (Multi(h)) return LB_ERR;
      int at = s->list.find(i, TextOf(reinterpret_cast<LPCSTR>(lParam)), false);
      if (at < 0) return LB_ERR;
      s->list.cur = at;
      return at;
    }
    case LB_GETITEMDATA:
      return s->list.valid(i) ? static_cast<LRESULT>(s->list.items[static_cast<std::size_t>(i)].data) : LB_ERR;
    case LB_SETITEMDATA:
      if (!s->list.valid(i)) return LB_ERR;
      s->list.items[static_cast<std::size_t>(i)].data = static_cast<DWORD_PTR>(lParam);
      return TRUE;
    case LB_GETTOPINDEX:
      return s->list.top;
    case LB_SETTOPINDEX:
      if (!s->list.valid(i) && !(i == 0 && s->list.count() == 0)) return LB_ERR;
      s->list.top = i;
      return 0;
    case LB_GETCARETINDEX:
      return s->list.cur < 0 ? 0 : s->list.cur;
    case LB_SETCARETINDEX:
      if (!s->list.valid(i)) return LB_ERR;
      if (Multi(h)) s->list.cur = i;
      return 0;
    case LB_GETANCHORINDEX:
      return s->list.anchor;
    case LB_SETANCHORINDEX:
      if (!s->list.valid(i)) return LB_ERR;
      s->list.anchor = i;
      return 0;
    case LB_GETITEMHEIGHT:
      return s->list.itemHeight;
    case LB_SETITEMHEIGHT:
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      s->list.itemHeight = LOWORD(lParam);
      if (IsOwnerDrawnList(h)) s->ownerHeight = s->list.itemHeight;
      return 0;
    case LB_GETHORIZONTALEXTENT:
      return s->list.hExtent;
    case LB_SETHORIZONTALEXTENT:
      s->list.hExtent = i;
      return 0;
    case LB_SETCOLUMNWIDTH:
      s->columnWidth = i;
      return 0;
    case LB_SETTABSTOPS:
      return TRUE;
    case LB_INITSTORAGE:
      return static_cast<LRESULT>(s->list.items.size() + wParam);
    case LB_GETITEMRECT: {
      if (!s->list.valid(i) && i != 0) return LB_ERR;
      RECT client;
      GetClientRect(h, &client);
      auto* r = reinterpret_cast<RECT*>(lParam);
      r->left = 0;
      r->right = client.right;
      r->top = (i - s->list.top) * s->list.itemHeight;
      r->bottom = r->top + s->list.itemHeight;
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      int y = static_cast<short>(HIWORD(lParam));
      int at = s->list.top + (y < 0 ? 0 : y / std::max(1, s->list.itemHeight));
      bool outside = at >= s->list.count();
      if (outside) at = std::max(0, s->list.count() - 1);
      return MAKELONG(at, outside ? 1 : 0);
    }
    case LB_DIR:
    case LB_ADDFILE:
      return LB_ERR;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (MoveByKey(h, s->list, static_cast<UINT>(wParam))) return 0;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (GetFocus() != h) SetFocus(h);
      if (Get<ListBoxState>(h) != s) return 0;
      const int row = ListRowAt(h, s->list, pt);
      if (row < 0) return 0;
      ClickRow(h, s, row, wParam);
      if (Get<ListBoxState>(h) != s) return 0;
      if (msg == WM_LBUTTONDBLCLK) {
        if (style & LBS_NOTIFY) NotifyCommand(h, LBN_DBLCLK);
      } else if (!Multi(h)) {
        // Moving with the button held drags the selection along.
        s->tracking = true;
        SetCapture(h);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking && (wParam & MK_LBUTTON)) {
        const int row =
            ListRowAt(h, s->list, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        if (row >= 0 && row != s->list.cur) ClickRow(h, s, row, 0);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (EndCapturedDrag(h, s->tracking)) return 0;
      break;
    case WM_CAPTURECHANGED:
      s->tracking = false;
      break;
    case WM_MOUSEWHEEL: {
      const int page = VisibleRows(h, s->list);
      const int top =
          std::clamp(s->list.top - WheelNotches(s->wheel, wParam) * 3, 0, std::max(0, s->list.count() - page));
      if (top != s->list.top) {
        s->list.top = top;
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    }
    case WM_SETFOCUS:
      if (style & LBS_NOTIFY) NotifyCommand(h, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (style & LBS_NOTIFY) NotifyCommand(h, LBN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      if (Painting()) {
        // The bar shows only while the items do not fit (or with LBS_DISABLENOSCROLL).
        SCROLLINFO si{
            sizeof si,   SIF_ALL, 0, std::max(0, s->list.count() - 1), static_cast<UINT>(VisibleRows(h, s->list)),
            s->list.top, 0};
        detail::SetControlScrollState(h, SB_VERT, si);
        const bool ownerDraw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
        if (ownerDraw) MeasureListItems(h, s);
        PaintListBox(h, s->list, ownerDraw, [&](HDC dc, const RECT& row, int index) {
          if (Get<ListBoxState>(h) == s) DrawListItem(h, s, dc, row, index);
        });
        return 0;
      }
      break;
    case WM_VSCROLL: {
      if (!Painting()) break;  // the bar is there only in pixels
      const int page = VisibleRows(h, s->list);
      long long to = 0;
      if (!ScrollCodeTarget(wParam, s->list.top, 1, page, static_cast<short>(HIWORD(wParam)), s->list.count(), to))
        return 0;
      const int top = static_cast<int>(std::clamp<long long>(to, 0, std::max(0, s->list.count() - page)));
      if (top != s->list.top) {
        s->list.top = top;
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

namespace {

struct ComboState {
  ListModel list;
  bool dropped = false;
  HWND dropList;              // the "ComboLBox" pop-up while dropped
  int hot = -1;               // the item the pointer or the keys are on in it
  int listTop = 0;            // its first row
  int wheel = 0;              // a wheel turn not yet a whole notch
  bool openingPress = false;  // the press that dropped the list is still held
  bool extendedUI = false;
  int droppedWidth = 0;
  int droppedHeight = 0;  // the height asked for: field and list together
  bool sizing = false;    // the control's own resize to its closed height
  int editHeight = 18;
  bool measured = false;  // an owner-drawn box asked its parent for the item height
  UINT limit = 0x7FFFFFFE;
  int selStart = 0;  // the edit part's selection (a drop-down's or simple box's)
  int selEnd = 0;
  bool selecting = false;  // the left button went down on the edit part and is held
};

// An owner-drawn combo box's parent draws its items (WM_DRAWITEM, after
// one WM_MEASUREITEM for the fixed item height).
bool IsOwnerDrawnCombo(HWND combo) { return (StyleOf(combo) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

void MeasureComboItems(HWND combo, ComboState* s) {
  if (s->measured || !IsOwnerDrawnCombo(combo)) return;
  s->measured = true;
  HWND parent = GetParent(combo);
  if (!parent) return;
  MEASUREITEMSTRUCT m{};
  m.CtlType = ODT_COMBOBOX;
  m.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
  m.itemHeight = static_cast<UINT>(std::max(1, s->list.itemHeight));
  SendMessageA(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
  if (m.itemHeight > 0) s->list.itemHeight = static_cast<int>(m.itemHeight);
}

void DrawComboItem(HWND combo, ComboState* s, HDC dc, const RECT& r, int index, UINT state) {
  HWND parent = GetParent(combo);
  if (!parent) return;
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_COMBOBOX;
  d.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
  d.itemID = static_cast<UINT>(index);
  d.itemAction = ODA_DRAWENTIRE;
  d.itemState = state;
  d.hwndItem = combo;
  d.hDC = dc;
  d.rcItem = r;
  if (index >= 0 && index < s->list.count()) d.itemData = s->list.items[static_cast<std::size_t>(index)].data;
  const int saved = SaveDC(dc);
  SendMessageA(parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
  RestoreDC(dc, saved);
}

DWORD ComboKind(HWND h) { return StyleOf(h) & 3; }

void SetEditText(HWND h, const std::string& t) {
  DefWindowProcA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

// Selects an item (or none) and shows it in the edit; no notification.
void ComboSelect(HWND h, ComboState* s, int index) {
  s->list.cur = s->list.valid(index) ? index : -1;
  SetEditText(h, s->list.cur >= 0 ? s->list.items[static_cast<std::size_t>(s->list.cur)].text : std::string());
  s->selStart = 0;
  s->selEnd = GetWindowTextLengthA(h);
  InvalidateRect(h, nullptr, TRUE);  // the field shows it
}

// A drop-down combo box is as tall as its selection field; the height it is
// created or sized with is that of the field and the list when dropped.
int ClosedHeight(HWND h, const ComboState* s) {
  HDC dc = GetDC(h);
  HFONT font = HFONT(static_cast<std::uint32_t>(SendMessageA(h, WM_GETFONT, 0, 0)));
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return ComboFieldHeight(s->editHeight, std::max<LONG>(1, tm.tmHeight));
}

// The rows of the drop list: their height and how many show at once.
int RowHeight(HWND h, const ComboState* s) { return RowHeightOf(h, s->list); }
int ListRows(HWND h, const ComboState* s) {
  const int room = std::max(0, s->droppedHeight - ClosedHeight(h, s) - 2);
  return std::clamp(room / RowHeight(h, s), 1, std::max(1, s->list.count()));
}

void KeepHotInView(HWND h, ComboState* s) {
  const int rows = ListRows(h, s);
  if (s->hot >= 0 && s->hot < s->listTop) s->listTop = s->hot;
  if (s->hot >= s->listTop + rows) s->listTop = s->hot - rows + 1;
  s->listTop = std::clamp(s->listTop, 0, std::max(0, s->list.count() - rows));
}

// The list drops below the field (above it where the screen ends), at
// least as wide as the box, and takes the pointer.
void OpenList(HWND h, ComboState* s) {
  if (s->dropList) return;
  RECT r;
  GetWindowRect(h, &r);
  const int rows = ListRows(h, s);
  const bool scrolls = s->list.count() > rows;
  const int width = std::max<int>(s->droppedWidth, r.right - r.left);
  const int height = rows * RowHeight(h, s) + 2;
  int y = r.bottom;
  if (y + height > GetSystemMetrics(SM_CYSCREEN) && r.top - height >= 0) y = r.top - height;
  s->hot = s->list.cur;
  s->listTop = 0;
  KeepHotInView(h, s);
  const HWND list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "",
                                    WS_POPUP | WS_BORDER | (scrolls ? WS_VSCROLL : 0), r.left, y, width, height,
                                    GetAncestor(h, GA_ROOT), HMENU(), HINSTANCE(), reinterpret_cast<LPVOID>(h.v));
  if (!list) return;
  s->dropList = list;
  // The list draws its rows in the box's font, so that they lie where the
  // box's row height puts them for the pointer.
  SendMessageA(list, WM_SETFONT, static_cast<WPARAM>(SendMessageA(h, WM_GETFONT, 0, 0)), FALSE);
  ShowWindow(list, SW_SHOWNOACTIVATE);
  SetCapture(list);
}

void CloseList(ComboState* s) {
  const HWND list = std::exchange(s->dropList, HWND());
  if (!list) return;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
}

// What a user's choice does: the item becomes the selection, an open list
// closes, and the parent hears of it.
void UserPick(HWND h, ComboState* s, int index) {
  ComboSelect(h, s, index);
  if (s->dropped) {
    s->dropped = false;
    CloseList(s);
    NotifyCommand(h, CBN_CLOSEUP);
  }
  NotifyCommand(h, CBN_SELENDOK);
  NotifyCommand(h, CBN_SELCHANGE);
}

// The list closes without a choice.
void UserCancel(HWND h, ComboState* s) {
  if (!s->dropped) return;
  s->dropped = false;
  CloseList(s);
  NotifyCommand(h, CBN_CLOSEUP);
  NotifyCommand(h, CBN_SELENDCANCEL);
}

// Typing in a drop-down list selects the item that starts with the text.
void TypeInList(HWND h, ComboState* s, const std::string& text) {
  const int at = s->list.find(s->list.cur, text, false);
  if (at < 0 || at == s->list.cur) return;
  ComboSelect(h, s, at);
  NotifyCommand(h, CBN_SELCHANGE);
}

// The field's drop button.
RECT DropButtonRect(HWND h, const ComboState* s) {
  RECT c;
  GetClientRect(h, &c);
  const RECT field{c.left, c.top, c.right, c.top + std::min<LONG>(c.bottom - c.top, ClosedHeight(h, s))};
  return ComboDropButton(field);
}

// An arrow or page key moves the selection by the rows of the list: the
// field shows the new item and the parent hears CBN_SELCHANGE.
bool MoveSelection(HWND h, ComboState* s, WPARAM key) {
  const int n = s->list.count();
  if (n == 0) return IsRowKey(key);
  const int from = s->dropped ? s->hot : s->list.cur, page = std::max(1, ListRows(h, s) - 1);
  const int to = RowForKey(key, from, n, page);
  if (to < 0) return false;
  if (s->dropped) {
    s->hot = to;
    KeepHotInView(h, s);
    InvalidateRect(s->dropList, nullptr, TRUE);
  }
  if (to != s->list.cur) {
    ComboSelect(h, s, to);
    NotifyCommand(h, CBN_SELCHANGE);
  }
  return true;
}

// ---- the edit part of a drop-down or simple box: the box's own text

bool HasEditPart(HWND h) { return ComboKind(h) != CBS_DROPDOWNLIST; }

// Where the edit part's text starts in the box, as the field draws it.
POINT EditTextOrigin() { return POINT{3, 2}; }

// The caret at the end of the selection.
void PlaceComboCaret(HWND h, const ComboState* s) {
  if (GetFocus() != h || !HasEditPart(h)) return;
  FontDc f(h);
  const std::string t = WindowText(h);
  const int at = std::clamp(s->selEnd, 0, static_cast<int>(t.size()));
  const POINT o = EditTextOrigin();
  SetCaretPos(o.x + TextWidthOf(f.dc(), t.substr(0, static_cast<std::size_t>(at))), o.y + 1);
}

void SetComboSelection(HWND h, ComboState* s, int start, int end) {
  const int len = GetWindowTextLengthA(h);
  s->selStart = std::clamp(start, 0, len);
  s->selEnd = std::clamp(end, 0, len);
  InvalidateRect(h, nullptr, TRUE);
  PlaceComboCaret(h, s);
}

// The user's text replaces the selection (as far as the limit lets it):
// the parent hears CBN_EDITUPDATE and CBN_EDITCHANGE.
void TypeIntoCombo(HWND h, ComboState* s, const std::string& with) {
  std::string t = WindowText(h);
  const int a = std::clamp(std::min(s->selStart, s->selEnd), 0, static_cast<int>(t.size()));
  const int b = std::clamp(std::max(s->selStart, s->selEnd), 0, static_cast<int>(t.size()));
  const std::size_t kept = t.size() - static_cast<std::size_t>(b - a);
  std::string ins = with;
  if (kept + ins.size() > s->limit) zw::SafeTruncate(ins, s->limit > kept ? s->limit - kept : 0);
  t.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), ins);
  SetEditText(h, t);
  const int caret = a + static_cast<int>(ins.size());
  SetComboSelection(h, s, caret, caret);
  NotifyCommand(h, CBN_EDITUPDATE);
  NotifyCommand(h, CBN_EDITCHANGE);
}

// Copy, cut, clear and paste on the edit part's selection; a paste takes
// the text up to its first line break.
void ComboClipboard(HWND h, ComboState* s, UINT msg) {
  if (msg == WM_PASTE) {
    std::string text;
    if (!Clipboard().getText || !Clipboard().getText(&text)) return;
    TypeIntoCombo(h, s, text.substr(0, text.find_first_of("\r\n")));
    return;
  }
  const std::string t = WindowText(h);
  const int a = std::clamp(std::min(s->selStart, s->selEnd), 0, static_cast<int>(t.size()));
  const int b = std::clamp(std::max(s->selStart, s->selEnd), 0, static_cast<int>(t.size()));
  if (a == b) return;
  if (msg != WM_CLEAR && Clipboard().setText)
    Clipboard().setText(t.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
  if (msg != WM_COPY) TypeIntoCombo(h, s, std::string());
}

// The arrows, Home and End move the caret (Shift: the selection stretches);
// Delete takes the selection or the next character.  False for other keys.
bool EditPartKey(HWND h, ComboState* s, WPARAM key) {
  const std::string t = WindowText(h);
  const int at = std::clamp(s->selEnd, 0, static_cast<int>(t.size()));
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  int to;
  switch (key) {
    case VK_LEFT:
      to = at > 0 ? static_cast<int>(CharPrevA(t.c_str(), t.c_str() + at) - t.c_str()) : 0;
      break;
    case VK_RIGHT:
      to = at < static_cast<int>(t.size()) ? static_cast<int>(CharNextA(t.c_str() + at) - t.c_str()) : at;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = static_cast<int>(t.size());
      break;
    case VK_DELETE:
      if (s->selStart == s->selEnd) {
        if (at >= static_cast<int>(t.size())) return true;
        s->selEnd = static_cast<int>(CharNextA(t.c_str() + at) - t.c_str());
      }
      TypeIntoCombo(h, s, std::string());
      return true;
    default:
      return false;
  }
  SetComboSelection(h, s, shift ? s->selStart : to, to);
  return true;
}

// The character boundary of the edit part's text under a client point.
int EditPartCharAt(HWND h, POINT pt) {
  FontDc f(h);
  return BoundaryNearest(f.dc(), WindowText(h), static_cast<int>(pt.x) - EditTextOrigin().x);
}

void FitClosedHeight(HWND h, ComboState* s) {
  if (ComboKind(h) == CBS_SIMPLE) return;
  RECT r;
  GetWindowRect(h, &r);
  s->sizing = true;
  SetWindowPos(h, HWND(), 0, 0, r.right - r.left, ClosedHeight(h, s),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  s->sizing = false;
}

}  // namespace

LRESULT ComboBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  ComboState* s = StateFor<ComboState>(h, msg);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  const DWORD style = StyleOf(h);
  const bool noStrings = NoStrings(style, CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE, CBS_HASSTRINGS);
  const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (msg) {
    case WM_CREATE:
      s->droppedHeight = reinterpret_cast<const CREATESTRUCTA*>(lParam)->cy;
      FitClosedHeight(h, s);
      return 0;
    case WM_SETFONT: {
      LRESULT r = DefWindowProcA(h, msg, wParam, lParam);
      FitClosedHeight(h, s);
      return r;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!s->sizing && ComboKind(h) != CBS_SIMPLE && !(wp->flags & SWP_NOSIZE)) {
        s->droppedHeight = wp->cy;
        wp->cy = ClosedHeight(h, s);
      }
      return 0;
    }
    case WM_SETTEXT: {
      // A drop-down list has no edit: it answers CB_ERR, and shows the
      // item that starts with the text when there is one.
      std::string t = TextOf(reinterpret_cast<LPCSTR>(lParam));
      if (ComboKind(h) == CBS_DROPDOWNLIST) {
        int at = s->list.find(-1, t, false);
        if (at >= 0) ComboSelect(h, s, at);
        return CB_ERR;
      }
      SetEditText(h, t);
      return TRUE;
    }
    case CB_ADDSTRING:
      return AddOrInsert(s->list, -2, lParam, (style & CBS_SORT) != 0, noStrings);
    case CB_INSERTSTRING:
      return AddOrInsert(s->list, i, lParam, false, noStrings);
    case CB_DELETESTRING: {
      int n = s->list.remove(i);
      return n < 0 ? CB_ERR : n;
    }
    case CB_RESETCONTENT:
      s->list = ListModel{};
      SetEditText(h, "");
      return CB_OKAY;
    case CB_GETCOUNT:
      return s->list.count();
    case CB_GETLBTEXT:
      return GetText(s->list, wParam, lParam, noStrings);
    case CB_GETLBTEXTLEN:
      if (!s->list.valid(i)) return CB_ERR;
      return noStrings ? static_cast<LRESULT>(sizeof(DWORD_PTR))
                       : static_cast<LRESULT>(s->list.items[static_cast<std::size_t>(i)].text.size());
    case CB_SETCURSEL:
      // A change by code: no CBN_SELCHANGE.  -1 or a bad index clears the
      // selection and the edit and answers CB_ERR.
      ComboSelect(h, s, i);
      return s->list.cur == i && i >= 0 ? i : CB_ERR;
    case CB_GETCURSEL:
      return s->list.cur;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      int at = s->list.find(i, TextOf(reinterpret_cast<LPCSTR>(lParam)), msg == CB_FINDSTRINGEXACT);
      return at < 0 ? CB_ERR : at;
    }
    case CB_SELECTSTRING: {
      int at = s->list.find(i, TextOf(reinterpret_cast<LPCSTR>(lParam)), false);
      if (at < 0) return CB_ERR;
      ComboSelect(h, s, at);
      return at;
    }
    case CB_GETITEMDATA:
      return s->list.valid(i) ? static_cast<LRESULT>(s->list.items[static_cast<std::size_t>(i)].data) : CB_ERR;
    case CB_SETITEMDATA:
      if (!s->list.valid(i)) return CB_ERR;
      s->list.items[static_cast<std::size_t>(i)].data = static_cast<DWORD_PTR>(lParam);
      return TRUE;
    case CB_LIMITTEXT:
      if (ComboKind(h) == CBS_DROPDOWNLIST) return CB_ERR;
      s->limit = wParam ? static_cast<UINT>(wParam) : 0x7FFFFFFE;
      return TRUE;
    case CB_GETEDITSEL:
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s->selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s->selEnd);
      return MAKELONG(s->selStart, s->selEnd);
    case CB_SETEDITSEL: {
      if (ComboKind(h) == CBS_DROPDOWNLIST) return CB_ERR;
      int len = GetWindowTextLengthA(h);
      int a = static_cast<short>(LOWORD(lParam)), b = static_cast<short>(HIWORD(lParam));
      s->selStart = a < 0 ? 0 : std::min(a, len);
      s->selEnd = b < 0 ? len : std::min(b, len);
      return TRUE;
    }
    case CB_SHOWDROPDOWN:
      if (ComboKind(h) == CBS_SIMPLE) return TRUE;
      if ((wParam != 0) != s->dropped) {
        s->dropped = wParam != 0;
        if (!s->dropped) CloseList(s);
        // The parent may fill the list as it drops.
        NotifyCommand(h, s->dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
        if (Get<ComboState>(h) == s && s->dropped) OpenList(h, s);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped;
    case CB_GETDROPPEDWIDTH: {
      RECT r;
      GetWindowRect(h, &r);
      return std::max<int>(s->droppedWidth, r.right - r.left);
    }
    case CB_SETDROPPEDWIDTH:
      s->droppedWidth = i;
      return ComboBoxProc(h, CB_GETDROPPEDWIDTH, 0, 0);
    case CB_GETITEMHEIGHT:
      return i == -1 ? s->editHeight : s->list.itemHeight;
    case CB_SETITEMHEIGHT:
      if (i == -1) {
        s->editHeight = static_cast<int>(lParam);
        FitClosedHeight(h, s);
      } else
        s->list.itemHeight = static_cast<int>(lParam);
      return 0;
    case CB_SETEXTENDEDUI:
      s->extendedUI = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return s->extendedUI;
    case CB_GETTOPINDEX:
      return s->dropped ? s->listTop : s->list.top;  // an open list's first row
    case CB_SETTOPINDEX:
      if (!s->list.valid(i)) return CB_ERR;
      s->list.top = i;
      return 0;
    case CB_GETHORIZONTALEXTENT:
      return s->list.hExtent;
    case CB_SETHORIZONTALEXTENT:
      s->list.hExtent = i;
      return 0;
    case CB_INITSTORAGE:
      return static_cast<LRESULT>(s->list.items.size() + wParam);
    case CB_GETDROPPEDCONTROLRECT:
      if (lParam) {
        auto* r = reinterpret_cast<LPRECT>(lParam);
        GetWindowRect(h, r);
        if (ComboKind(h) != CBS_SIMPLE) r->bottom = r->top + std::max<LONG>(s->droppedHeight, r->bottom - r->top);
      }
      return TRUE;
    case CB_DIR:
      return CB_ERR;
    case WM_GETDLGCODE: {
      // An open list takes Enter and Escape too.
      const MSG* m = reinterpret_cast<const MSG*>(lParam);
      const bool listKey =
          s->dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE);
      return DLGC_WANTCHARS | DLGC_WANTARROWS | (ComboKind(h) != CBS_DROPDOWNLIST ? DLGC_HASSETSEL : 0) |
             (listKey ? DLGC_WANTMESSAGE : 0);
    }
    case WM_SETFOCUS:
      InvalidateRect(h, nullptr, TRUE);
      if (HasEditPart(h)) {
        // The edit part's caret, its text selected.
        FontDc f(h);
        CreateCaret(h, HBITMAP(), 1, LineHeightOf(f.dc()));
        ShowCaret(h);
        SetComboSelection(h, s, 0, GetWindowTextLengthA(h));
      }
      NotifyCommand(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      InvalidateRect(h, nullptr, TRUE);
      if (HasEditPart(h) && zui::GetCaretState().owner == h) DestroyCaret();
      s->selecting = false;
      UserCancel(h, s);
      if (Get<ComboState>(h) == s) NotifyCommand(h, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // A drop-down list drops from anywhere on its field, a drop-down from its button.
      const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (GetFocus() != h) SetFocus(h);
      if (Get<ComboState>(h) != s || ComboKind(h) == CBS_SIMPLE) return 0;
      const RECT button = DropButtonRect(h, s);
      const bool onButton = pt.x >= button.left && pt.x < button.right && pt.y >= button.top && pt.y < button.bottom;
      if (HasEditPart(h) && !onButton && !s->dropped) {
        // The edit part: the caret to the character clicked (Shift: the selection stretches); a double click takes all.
        const int at = EditPartCharAt(h, pt);
        if (msg == WM_LBUTTONDBLCLK) {
          SetComboSelection(h, s, 0, GetWindowTextLengthA(h));
        } else {
          SetComboSelection(h, s, (wParam & MK_SHIFT) ? s->selStart : at, at);
          s->selecting = true;
          SetCapture(h);
        }
        return 0;
      }
      if (!s->dropped && (ComboKind(h) == CBS_DROPDOWNLIST || onButton)) {
        SendMessageA(h, CB_SHOWDROPDOWN, TRUE, 0);
        if (Get<ComboState>(h) == s && s->dropped) s->openingPress = true;
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->selecting && (wParam & MK_LBUTTON)) {
        const int at = EditPartCharAt(h, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        if (at != s->selEnd) SetComboSelection(h, s, s->selStart, at);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (EndCapturedDrag(h, s->selecting)) return 0;
      break;
    case WM_CAPTURECHANGED:
      s->selecting = false;
      break;
    case WM_SYSKEYDOWN:
      // Alt+Down and Alt+Up open and close the list.
      if ((wParam == VK_DOWN || wParam == VK_UP) && ComboKind(h) != CBS_SIMPLE) {
        if (s->dropped)
          UserPick(h, s, s->hot >= 0 ? s->hot : s->list.cur);
        else
          SendMessageA(h, CB_SHOWDROPDOWN, TRUE, 0);
        return 0;
      }
      break;
    case WM_KEYDOWN:
      if (wParam == VK_F4 && ComboKind(h) != CBS_SIMPLE) {
        if (s->dropped)
          UserPick(h, s, s->hot >= 0 ? s->hot : s->list.cur);
        else
          SendMessageA(h, CB_SHOWDROPDOWN, TRUE, 0);
        return 0;
      }
      if (s->dropped && wParam == VK_RETURN) {
        UserPick(h, s, s->hot >= 0 ? s->hot : s->list.cur);
        return 0;
      }
      if (s->dropped && wParam == VK_ESCAPE) {
        UserCancel(h, s);
        return 0;
      }
      // With an edit part only the arrows up and down (and an open list's pages) work the list.
      if ((!HasEditPart(h) || wParam == VK_UP || wParam == VK_DOWN ||
           (s->dropped && (wParam == VK_PRIOR || wParam == VK_NEXT))) &&
          MoveSelection(h, s, wParam))
        return 0;
      if (HasEditPart(h) && EditPartKey(h, s, wParam)) return 0;
      break;
    case WM_CHAR:
      if (ComboKind(h) == CBS_DROPDOWNLIST) {
        if (wParam >= 0x20) TypeInList(h, s, std::string(1, static_cast<char>(wParam)));
        return 0;
      }
      if (wParam == 0x01) {  // Ctrl+A: all of the edit part's text selected
        s->selStart = 0;
        s->selEnd = GetWindowTextLengthA(h);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
      }
      if (wParam == '\b') {
        // Back over the selection or the character before the caret.
        if (s->selStart == s->selEnd && s->selEnd > 0) {
          const std::string t = WindowText(h);
          s->selStart = static_cast<int>(
              CharPrevA(t.c_str(), t.c_str() + std::min<int>(s->selEnd, static_cast<int>(t.size()))) - t.c_str());
        }
        TypeIntoCombo(h, s, std::string());
        return 0;
      }
      // Ctrl+A selects the text, Ctrl+C, V and X go through the clipboard.
      if (wParam == 0x01) SetComboSelection(h, s, 0, GetWindowTextLengthA(h));
      if (wParam == 0x03 || wParam == 0x16 || wParam == 0x18)
        ComboClipboard(h, s, wParam == 0x03 ? WM_COPY : wParam == 0x16 ? WM_PASTE : WM_CUT);
      if (wParam >= 0x20 && wParam != 0x7F) TypeIntoCombo(h, s, std::string(1, static_cast<char>(wParam)));
      return 0;
    case WM_DESTROY:
      CloseList(s);
      break;
    case WM_CLEAR:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
      if (HasEditPart(h)) ComboClipboard(h, s, msg);
      return 0;
    case WM_PAINT:
      if (Painting()) {
        MeasureComboItems(h, s);
        PaintComboBox(h, WindowText(h), s->editHeight, ComboKind(h),
                      (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0, s->selStart, s->selEnd,
                      [&](HDC dc, const RECT& field) {
                        UINT state = ODS_COMBOBOXEDIT;
                        if (GetFocus() == h) state |= ODS_SELECTED | ODS_FOCUS;
                        DrawComboItem(h, s, dc, field, s->list.cur, state);
                      });
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

// The drop list of a combo box: its items from the box's list, the item
// under the pointer highlighted; a release on an item picks it, a press
// outside the list closes it (on the box's field too), the wheel and the
// scroll bar scroll it.  It holds the capture while it shows.
LRESULT ComboListProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  const HWND combo = HwndOf(static_cast<std::uintptr_t>(GetWindowLongPtrA(h, 0)));
  ComboState* s = combo && IsWindow(combo) ? Get<ComboState>(combo) : nullptr;
  if (!s || s->dropList != h) return DefWindowProcA(h, msg, wParam, lParam);
  const POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  RECT client;
  GetClientRect(h, &client);
  const bool inside = pt.x >= client.left && pt.x < client.right && pt.y >= client.top && pt.y < client.bottom;
  const int rows = ListRows(combo, s);
  auto rowAt = [&] {
    const int y = static_cast<int>(pt.y - client.top) - FrameInset(h);
    const int row = s->listTop + y / RowHeight(combo, s);
    return inside && y >= 0 && s->list.valid(row) ? row : -1;
  };
  auto scrollTo = [&](long long top) {
    const int to = static_cast<int>(std::clamp<long long>(top, 0, std::max(0, s->list.count() - rows)));
    if (to == s->listTop) return;
    s->listTop = to;
    InvalidateRect(h, nullptr, TRUE);
  };
  switch (msg) {
    case WM_PAINT:
      if (Painting()) {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, std::max(0, s->list.count() - 1), static_cast<UINT>(rows), s->listTop, 0};
        detail::SetControlScrollState(h, SB_VERT, si);
        ListModel shown = s->list;
        shown.cur = s->hot;
        shown.top = s->listTop;
        shown.itemHeight = RowHeight(combo, s);
        if (IsOwnerDrawnCombo(combo)) {
          MeasureComboItems(combo, s);
          shown.itemHeight = RowHeight(combo, s);
          PaintListBox(h, shown, true, [&](HDC dc, const RECT& row, int index) {
            DrawComboItem(combo, s, dc, row, index, index == s->hot ? ODS_SELECTED : 0);
          });
        } else {
          PaintListBox(h, shown, false);
        }
        return 0;
      }
      break;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
      const int row = rowAt();
      if (row >= 0 && row != s->hot) {
        s->hot = row;
        InvalidateRect(h, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      s->openingPress = false;
      if (inside) return 0;
      POINT screen = pt;
      ClientToScreen(h, &screen);
      RECT wr;
      GetWindowRect(h, &wr);
      if (screen.x >= wr.left && screen.x < wr.right && screen.y >= wr.top && screen.y < wr.bottom) {
        detail::NonClientClick(h, static_cast<int>(detail::NonClientHit(h, screen)), screen);  // its scroll bar
        return 0;
      }
      UserCancel(combo, s);  // the press goes no further
      return 0;
    }
    case WM_LBUTTONUP: {
      const int row = rowAt();
      if (row >= 0) {
        UserPick(combo, s, row);
        return 0;
      }
      s->openingPress = false;  // the press that dropped the list let go on the field
      return 0;
    }
    case WM_MOUSEWHEEL:
      scrollTo(s->listTop - static_cast<long long>(WheelNotches(s->wheel, wParam)) * 3);
      return 0;
    case WM_VSCROLL: {
      long long to = 0;
      if (ScrollCodeTarget(wParam, s->listTop, 1, std::max(1, rows - 1), static_cast<short>(HIWORD(wParam)),
                           s->list.count(), to))
        scrollTo(to);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the pointer: the list closes.
      if (HwndOf(static_cast<std::uintptr_t>(lParam)) != h) UserCancel(combo, s);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

namespace {

// The inspection's view of a list box and of a combo box's drop list: each
// shown row ("listitem", hot: selected or under the pointer).
void ListInspectItems(HWND h, std::vector<InspectItem>* items) {
  const ListModel* list = nullptr;
  int top = 0, hot = -1, rowHeight = 0;
  if (IsClass(h, "ListBox")) {
    const ListBoxState* s = Get<ListBoxState>(h);
    if (!s) return;
    list = &s->list;
    top = s->list.top;
    hot = Multi(h) ? -1 : s->list.cur;
    rowHeight = RowHeightOf(h, s->list);
  } else if (IsClass(h, "ComboLBox")) {
    const HWND combo = HwndOf(static_cast<std::uintptr_t>(GetWindowLongPtrA(h, 0)));
    const ComboState* s = combo && IsWindow(combo) ? Get<ComboState>(combo) : nullptr;
    if (!s || s->dropList != h) return;
    list = &s->list;
    top = s->listTop;
    hot = s->hot;
    rowHeight = RowHeight(combo, s);
  } else {
    return;
  }
  RECT client;
  GetClientRect(h, &client);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  const int inset = FrameInset(h);
  for (int i = std::max(0, top), y = inset; i < list->count() && y < client.bottom - inset; ++i, y += rowHeight) {
    const ListItem& it = list->items[static_cast<std::size_t>(i)];
    InspectItem item;
    item.kind = "listitem";
    item.index = i;
    item.text = it.text;
    item.hot = it.selected || i == hot;
    item.rect = RECT{inset, y, client.right - inset, y + rowHeight};
    OffsetRect(&item.rect, origin.x, origin.y);
    items->push_back(std::move(item));
  }
}

const bool kListsInspected = (AddInspectItems(&ListInspectItems), true);

}  // namespace

}  // namespace zui::ctl

namespace zui {

void SimulateUserSelect(HWND control, int index) {
  using namespace ctl;
  if (!IsWindowEnabled(control)) return;
  if (IsClass(control, "ComboBox")) {
    if (auto* s = Get<ComboState>(control)) UserPick(control, s, index);
    return;
  }
  if (IsClass(control, "ListBox")) {
    auto* s = Get<ListBoxState>(control);
    if (!s) return;
    if (Multi(control)) {
      for (auto& it : s->list.items) it.selected = false;
      if (s->list.valid(index)) s->list.items[static_cast<std::size_t>(index)].selected = true;
      s->list.anchor = index;
    }
    s->list.cur = s->list.valid(index) ? index : -1;
    if (StyleOf(control) & LBS_NOTIFY) NotifyCommand(control, LBN_SELCHANGE);
  }
}

void SimulateUserType(HWND control, const std::string& text) {
  using namespace ctl;
  if (!IsWindowEnabled(control)) return;
  if (IsClass(control, "Edit")) {
    UserTypeEdit(control, text);
    return;
  }
  if (IsClass(control, "ComboBox")) {
    auto* s = Get<ComboState>(control);
    if (!s) return;
    if (ComboKind(control) == CBS_DROPDOWNLIST) {
      TypeInList(control, s, text);
      return;
    }
    s->selStart = 0;
    s->selEnd = GetWindowTextLengthA(control);
    TypeIntoCombo(control, s, text);
  }
}

void SimulateUserDoubleClick(HWND control, int index) {
  using namespace ctl;
  SimulateUserSelect(control, index);
  if (IsClass(control, "ComboBox")) NotifyCommand(control, CBN_DBLCLK);
  if (IsClass(control, "ListBox") && (StyleOf(control) & LBS_NOTIFY)) NotifyCommand(control, LBN_DBLCLK);
}

}  // namespace zui
