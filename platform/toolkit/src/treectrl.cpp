// SECTreeCtrl: the tree-list over the tree-view control.

#include "toolkit/treectrl.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mfc/ctlbar.h"
#include "mfc/gdi.h"
#include "ui/input.h"
#include "ui/inspect.h"
#include "win/syscolor.h"

// Extends the tree-view control with extra columns, a multiple selection, per-item states and
// in-place editing of column texts. The base control keeps the items, their column 0 text and the
// caret; the rest sits in containers keyed by item handle, which are cleaned out when items or the
// window go. WindowProc ties the two together: around the base class's handling it brings the
// heading, the selection and those containers into line, and m_caretRule tells it what a caret
// move does to the selection. The selected state lives in m_selected, so GetItemState and
// SetItemState divert that bit to it. Row numbers, drawing and the inspection all work on
// VisibleItems, the rows whose parents are expanded, whether scrolled into view or not.
IMPLEMENT_DYNCREATE(SECTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(SECTreeCtrl, CTreeCtrl)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The handle's value as a key for the containers. It means something only while the item exists,
// so entries have to go with their item; a reused handle would otherwise pick up old data.
std::uint32_t Key(HTREEITEM h) { return static_cast<std::uint32_t>(h); }
// Pixels GetContentWidth allows for an item's picture.
constexpr int kImageWidth = 16;

}  // namespace

// Column 0 is the tree itself. InsertColumn and DeleteColumn do not touch index 0, so it stays for
// good.
SECTreeCtrl::SECTreeCtrl() { m_columns.push_back(Column()); }

SECTreeCtrl::~SECTreeCtrl() = default;

void SECTreeCtrl::OnDestroy() {
  // The tool tips were given the address of m_labelTips, so they are switched off while the window
  // still exists.
  if (m_dwListStyleEx & TVXS_EX_LABELTIPS) AfxEnableToolTips(this, nullptr, FALSE);
  m_texts.clear();
  m_selected.clear();
  m_userStates.clear();
  m_disabled.clear();
  m_nodes.clear();
  CTreeCtrl::OnDestroy();
}

// ---------------------------------------------------------------------------
// Label tips

void SECTreeCtrl::SetListCtrlStyleEx(DWORD dwAdd, DWORD dwRemove) {
  // Removal comes first, so a bit given in both arguments ends up set.
  m_dwListStyleEx = (m_dwListStyleEx & ~dwRemove) | dwAdd;
  if (m_hWnd) AfxEnableToolTips(this, &m_labelTips, (m_dwListStyleEx & TVXS_EX_LABELTIPS) != 0);
}

void SECTreeCtrl::CloseLabelTip() {
  if (m_dwListStyleEx & TVXS_EX_LABELTIPS) AfxCancelToolTips(TRUE);
}

// Offers a tip only for a label cut off at the right edge: in an area 200 wide, a label ending at
// 180 gets none and one ending at 230 does. The answer -1 means no tip.
INT_PTR SECTreeCtrl::LabelTips::OnToolHitTest(CPoint point, TOOLINFO* pTI) {
  UINT where = 0;
  HTREEITEM item = m_tree.HitTest(point, &where);
  if (!item || !(where & TVHT_ONITEMLABEL)) return -1;
  CRect label, inside;
  m_tree.GetItemRect(item, &label, TRUE);
  m_tree.GetInsideRect(&inside);
  if (label.right <= inside.right) return -1;
  // Kept in a member because pTI receives only a pointer, which must stay valid after the return.
  m_text = m_tree.GetItemText(item).str();
  pTI->hwnd = m_tree.m_hWnd;
  // The item's handle as the tool id makes each item a tool of its own, so the tip changes when
  // the mouse moves to another label.
  pTI->uId = static_cast<UINT_PTR>(Key(item));
  pTI->uFlags |= TTF_NOTBUTTON;
  pTI->lpszText = const_cast<LPSTR>(m_text.c_str());
  return 1;
}

// ---------------------------------------------------------------------------
// Columns

int SECTreeCtrl::InsertColumn(int nCol, LPCSTR lpszHeading, int nFormat, int nWidth) {
  // Clamped to 1 up to the column count, so column 0 stays first; the answer is the index really
  // used.
  if (nCol < 1) nCol = 1;
  if (nCol > GetColumnCount()) nCol = GetColumnCount();
  Column c;
  c.heading = lpszHeading ? lpszHeading : "";
  c.format = nFormat;
  c.width = nWidth;
  m_columns.insert(m_columns.begin() + nCol, c);
  // An item's texts begin with column 1, so column n is texts[n - 1], and the vector may be
  // shorter than the column count. With texts A and B, inserting column 2 gives A, empty, B;
  // inserting column 3 changes nothing, as a missing text reads as empty.
  for (auto& entry : m_texts) {
    auto& texts = entry.second;
    if (static_cast<int>(texts.size()) >= nCol) texts.insert(texts.begin() + (nCol - 1), std::string());
  }
  SyncHeading();
  return nCol;
}

BOOL SECTreeCtrl::DeleteColumn(int nCol) {
  if (nCol < 1 || nCol >= GetColumnCount()) return FALSE;
  m_columns.erase(m_columns.begin() + nCol);
  for (auto& entry : m_texts) {
    auto& texts = entry.second;
    // A vector too short to reach the column has nothing to remove; in the others the later texts
    // move down with their columns.
    if (static_cast<int>(texts.size()) >= nCol) texts.erase(texts.begin() + (nCol - 1));
  }
  SyncHeading();
  return TRUE;
}

CString SECTreeCtrl::GetColumnHeading(int nCol) const {
  if (nCol < 0 || nCol >= GetColumnCount()) return CString();
  return CString(m_columns[static_cast<size_t>(nCol)].heading.c_str());
}

BOOL SECTreeCtrl::SetColumnHeading(int nCol, LPCSTR lpszHeading) {
  if (nCol < 0 || nCol >= GetColumnCount()) return FALSE;
  m_columns[static_cast<size_t>(nCol)].heading = lpszHeading ? lpszHeading : "";
  SyncHeading();
  return TRUE;
}

int SECTreeCtrl::GetColumnWidth(int nCol) const {
  if (nCol < 0 || nCol >= GetColumnCount()) return 0;
  return m_columns[static_cast<size_t>(nCol)].width;
}

// Width 0 is allowed and hides an extra column, as DrawItemBase then skips its text.
BOOL SECTreeCtrl::SetColumnWidth(int nCol, int nWidth) {
  if (nCol < 0 || nCol >= GetColumnCount() || nWidth < 0) return FALSE;
  m_columns[static_cast<size_t>(nCol)].width = nWidth;
  SyncHeading();
  if (m_hWnd) Invalidate();
  return TRUE;
}

// Makes the heading control match m_columns: it exists only while some column has a heading text,
// and its items are rebuilt on each call. Without a window nothing happens; WM_CREATE calls this
// again for columns defined earlier.
void SECTreeCtrl::SyncHeading() {
  if (!m_hWnd) return;
  const bool wanted =
      std::any_of(m_columns.begin(), m_columns.end(), [](const Column& c) { return !c.heading.empty(); });
  if (!wanted) {
    if (m_wndHeading.m_hWnd) m_wndHeading.DestroyWindow();
    // Gives the rows back the strip the heading covered.
    if (m_headingHeight) SendMessage(TVM_ZUI_SETTOPMARGIN, 0);
    m_headingHeight = 0;
    return;
  }
  // Created with an empty rectangle; PlaceHeading gives it its real one at the end.
  if (!m_wndHeading.m_hWnd && !m_wndHeading.Create(WS_VISIBLE, CRect(0, 0, 0, 0), this, 0)) return;
  while (m_wndHeading.GetItemCount() > 0) m_wndHeading.DeleteItem(0);
  for (const Column& c : m_columns) {
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = const_cast<LPSTR>(c.heading.c_str());
    item.cxy = c.width;
    item.fmt = HDF_STRING | (c.format == LVCFMT_RIGHT ? HDF_RIGHT : c.format == LVCFMT_CENTER ? HDF_CENTER : HDF_LEFT);
    m_wndHeading.InsertItem(m_wndHeading.GetItemCount(), &item);
  }
  PlaceHeading();
}

void SECTreeCtrl::PlaceHeading() {
  if (!m_hWnd || !m_wndHeading.m_hWnd) return;
  // As tall as a line of the window's font with room for the cell's edges
  // (a window two rows deep keeps both rows under it).
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc.GetSafeHdc(), &tm);
  if (old) dc.SelectObject(old);
  // The heading takes the same font that was measured, so its text fits the height.
  m_wndHeading.SendMessage(WM_SETFONT, font ? static_cast<WPARAM>(font->GetSafeHandle().v) : 0, FALSE);
  // A font 13 pixels high gives a heading of 17. The lower limit of 1 covers metrics that stayed
  // zero.
  const int height = std::max<int>(1, tm.tmHeight) + 4;
  // Moves the rows below the heading. The answer serves as the distance from the left, top and
  // right edges: a client width of 200 and an inset of 2 leave the heading 196 wide.
  const int inset = static_cast<int>(SendMessage(TVM_ZUI_SETTOPMARGIN, static_cast<WPARAM>(height)));
  m_headingHeight = height;
  CRect client;
  GetClientRect(&client);
  m_wndHeading.SetWindowPos(nullptr, inset, inset, std::max(0, client.Width() - 2 * inset), height,
                            SWP_NOZORDER | SWP_NOACTIVATE);
}

int SECTreeCtrl::GetColumnFormat(int nCol) const {
  if (nCol < 0 || nCol >= GetColumnCount()) return LVCFMT_LEFT;
  return m_columns[static_cast<size_t>(nCol)].format;
}

// Column 0 goes to the base control, the others to m_texts. A null text is stored as an empty one
// in the extra columns.
BOOL SECTreeCtrl::SetItemString(HTREEITEM hItem, int nCol, LPCSTR lpszText) {
  if (!hItem || nCol < 0 || nCol >= GetColumnCount()) return FALSE;
  if (nCol == 0) return SetItemText(hItem, lpszText);
  TVITEM probe = {};
  probe.mask = TVIF_HANDLE;
  probe.hItem = hItem;
  // Checks that the tree knows the item. Otherwise the lookup below would create an entry for a
  // handle that has no item, and no deletion of an item would remove it.
  if (!GetItem(&probe)) return FALSE;
  auto& texts = m_texts[Key(hItem)];
  // Grows just as far as needed: setting column 3 of an item without texts makes three, the first
  // two empty.
  if (static_cast<int>(texts.size()) < nCol) texts.resize(static_cast<size_t>(nCol));
  texts[static_cast<size_t>(nCol - 1)] = lpszText ? lpszText : "";
  return TRUE;
}

CString SECTreeCtrl::GetItemString(HTREEITEM hItem, int nCol) const {
  if (!hItem || nCol < 0 || nCol >= GetColumnCount()) return CString();
  if (nCol == 0) return GetItemText(hItem);
  auto it = m_texts.find(Key(hItem));
  if (it == m_texts.end() || static_cast<int>(it->second.size()) < nCol) return CString();
  return CString(it->second[static_cast<size_t>(nCol - 1)].c_str());
}

// Drawing, the width measure, the cell editor and the inspection get their texts here, so this one
// place decides what they show.
CString SECTreeCtrl::OnGetItemText(HTREEITEM hItem, int nCol) const { return GetItemString(hItem, nCol); }

// ---------------------------------------------------------------------------
// Rows

BOOL SECTreeCtrl::IsExpanded(HTREEITEM hItem) const {
  return hItem && (CTreeCtrl::GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Adds an item, then what is below it, then its next sibling, which is the order of the rows on
// screen. With visibleOnly the children of a collapsed item are left out. The recursion goes one
// call deeper per tree level.
void SECTreeCtrl::Walk(HTREEITEM hFirst, std::vector<HTREEITEM>& out, bool visibleOnly) const {
  for (HTREEITEM h = hFirst; h; h = GetNextSiblingItem(h)) {
    out.push_back(h);
    if (!visibleOnly || IsExpanded(h)) Walk(GetChildItem(h), out, visibleOnly);
  }
}

std::vector<HTREEITEM> SECTreeCtrl::AllItems() const {
  std::vector<HTREEITEM> out;
  if (m_hWnd) Walk(GetRootItem(), out, false);
  return out;
}

std::vector<HTREEITEM> SECTreeCtrl::VisibleItems() const {
  std::vector<HTREEITEM> out;
  if (m_hWnd) Walk(GetRootItem(), out, true);
  return out;
}

int SECTreeCtrl::GetVisibleItemCount() const { return static_cast<int>(VisibleItems().size()); }

// The index counts from the top of the tree, not from the first row scrolled into view. The row
// list is built anew on each call, so a loop over many rows does better with VisibleItems.
HTREEITEM SECTreeCtrl::GetItemAtIndex(int nIndex) const {
  std::vector<HTREEITEM> rows = VisibleItems();
  if (nIndex < 0 || nIndex >= static_cast<int>(rows.size())) return HTREEITEM();
  return rows[static_cast<size_t>(nIndex)];
}

int SECTreeCtrl::GetItemIndex(HTREEITEM hItem) const {
  std::vector<HTREEITEM> rows = VisibleItems();
  auto it = std::find(rows.begin(), rows.end(), hItem);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

int SECTreeCtrl::GetContentWidth() const {
  int widest = 0;
  int indent = m_hWnd ? static_cast<int>(GetIndent()) : 19;
  for (HTREEITEM h : VisibleItems()) {
    int depth = 0;
    // A root item has depth 0 and still takes one indent step. At depth 2 with an indent of 19,
    // the text starts after 3 * 19 + 16 = 73 pixels.
    for (HTREEITEM p = GetParentItem(h); p; p = GetParentItem(p)) ++depth;
    CString text = OnGetItemText(h, 0);
    int w = (depth + 1) * indent + kImageWidth + zmfc::BarTextWidth(text);
    widest = std::max(widest, w);
  }
  return widest;
}

// ---------------------------------------------------------------------------
// Selection

BOOL SECTreeCtrl::IsSelected(HTREEITEM hItem) const { return hItem && m_selected.count(Key(hItem)) != 0; }

// Changes m_selected only: the caret stays where it is and nothing is repainted, so callers
// invalidate the window themselves. Without multiple selection a newly selected item replaces the
// old one. FALSE means the item is null or unknown to the tree.
BOOL SECTreeCtrl::SetSelected(HTREEITEM hItem, BOOL bSelect) {
  if (!hItem) return FALSE;
  TVITEM probe = {};
  probe.mask = TVIF_HANDLE;
  probe.hItem = hItem;
  if (!GetItem(&probe)) return FALSE;
  if (bSelect) {
    if (!IsMultiSelect()) m_selected.clear();
    m_selected.insert(Key(hItem));
  } else {
    m_selected.erase(Key(hItem));
  }
  return TRUE;
}

// SelectItem sends TVM_SELECTITEM, whose handling in WindowProc also adds the item to the
// selection.
BOOL SECTreeCtrl::SetCaretItem(HTREEITEM hItem) { return SelectItem(hItem); }

// Looks through the whole tree in row order, so selected items under collapsed parents are found
// too.
HTREEITEM SECTreeCtrl::GetFirstSelectedItem() const {
  for (HTREEITEM h : AllItems())
    if (IsSelected(h)) return h;
  return HTREEITEM();
}

// Continues after hItem, which need not be selected itself. An item the tree does not hold gives
// null, so an item must not be deleted before asking for the one after it.
HTREEITEM SECTreeCtrl::GetNextSelectedItem(HTREEITEM hItem) const {
  std::vector<HTREEITEM> all = AllItems();
  auto it = std::find(all.begin(), all.end(), hItem);
  if (it == all.end()) return HTREEITEM();
  for (++it; it != all.end(); ++it)
    if (IsSelected(*it)) return *it;
  return HTREEITEM();
}

UINT SECTreeCtrl::GetSelectedCount() const { return static_cast<UINT>(m_selected.size()); }

// The ends may come in either order, and a range that leaves the rows changes nothing. Selecting
// adds to what is already selected. Without multiple selection only a single row can be selected,
// but a longer range can still be cleared.
BOOL SECTreeCtrl::SelectRange(int nFirst, int nLast, BOOL bSelect) {
  std::vector<HTREEITEM> rows = VisibleItems();
  if (nFirst > nLast) std::swap(nFirst, nLast);
  if (nFirst < 0 || nLast >= static_cast<int>(rows.size())) return FALSE;
  if (bSelect && !IsMultiSelect() && nFirst != nLast) return FALSE;
  for (int i = nFirst; i <= nLast; ++i) SetSelected(rows[static_cast<size_t>(i)], bSelect);
  return TRUE;
}

void SECTreeCtrl::SelectAllUnder(HTREEITEM hParent, BOOL bSelect) {
  if (!hParent) return;
  std::vector<HTREEITEM> below;
  Walk(GetChildItem(hParent), below, false);
  // below[0] is the first child, the one item selected when multiple selection is off. hParent
  // itself is never changed.
  if (bSelect && !IsMultiSelect() && below.size() > 1) below.resize(1);
  for (HTREEITEM h : below) SetSelected(h, bSelect);
}

void SECTreeCtrl::ClearSelection() { m_selected.clear(); }

UINT SECTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  // The base control's own selected bit is masked out, since it does not know the multiple
  // selection.
  UINT state = CTreeCtrl::GetItemState(hItem, nStateMask & ~static_cast<UINT>(TVIS_SELECTED));
  if ((nStateMask & TVIS_SELECTED) && IsSelected(hItem)) state |= TVIS_SELECTED;
  return state;
}

BOOL SECTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
  if (nStateMask & TVIS_SELECTED) {
    if (!SetSelected(hItem, (nState & TVIS_SELECTED) != 0)) return FALSE;
    // The bit is dealt with, so it leaves the mask; the base control is called only if other bits
    // remain.
    nStateMask &= ~static_cast<UINT>(TVIS_SELECTED);
    if (!nStateMask) return TRUE;
  }
  return CTreeCtrl::SetItemState(hItem, nState, nStateMask);
}

namespace {

// What a caret move that happens while a message is handled does to the
// selection; restored when the handling ends.
class CaretRuleScope {
 public:
  // Saving the old value lets scopes nest: a TVM_SELECTITEM sent while a key is handled sets its
  // own rule, and the key's rule is back afterwards.
  CaretRuleScope(int& rule, int value) : m_rule(rule), m_saved(rule) { rule = value; }
  ~CaretRuleScope() { m_rule = m_saved; }
  CaretRuleScope(const CaretRuleScope&) = delete;
  CaretRuleScope& operator=(const CaretRuleScope&) = delete;

 private:
  int& m_rule;
  int m_saved;
};

}  // namespace

// For full-row selection, answers the click moved to the middle of the row's label, so the base
// control treats it as a click on the item. With a label from 40 to 100, x becomes 70 and y stays.
// Clicks that need no change come back as they were.
LPARAM SECTreeCtrl::FullRowClick(WPARAM keys, LPARAM lParam) const {
  if (!(m_dwListStyle & TVXS_FULLROWSELECT)) return lParam;
  // The casts to short keep the sign of negative coordinates.
  const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  UINT where = 0;
  const HTREEITEM item = HitTest(point, &where);
  // Only the indent and the space right of the label are redirected, so a click on the expand
  // button still reaches the button.
  if (!item || !(where & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT))) return lParam;
  // Beside the selected row's first column with a modifier, or in another
  // column of it, the click selects nothing new and edits nothing.
  const bool firstColumn = point.x < GetColumnWidth(0);
  if (item == GetSelectedItem() && (!firstColumn || (keys & (MK_CONTROL | MK_SHIFT)))) return lParam;
  CRect label;
  if (!GetItemRect(item, &label, TRUE)) return lParam;
  return MAKELPARAM(static_cast<WORD>((label.left + label.right) / 2), HIWORD(lParam));
}

LRESULT SECTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT r = CTreeCtrl::WindowProc(message, wParam, lParam);
      // The heading is a child window, so the tree's window has to exist first; -1 means creation
      // failed.
      if (r != -1) SyncHeading();
      return r;
    }
    case WM_SIZE:
    case WM_SETFONT: {
      const LRESULT r = CTreeCtrl::WindowProc(message, wParam, lParam);
      // The heading's width follows the client area and its height the font, so both messages
      // place it again, after the base class has taken in the change.
      PlaceHeading();
      return r;
    }
    case WM_CONTEXTMENU:
      // A right click on the heading row: the control's default handling.
      if (m_wndHeading.m_hWnd && HWND(static_cast<std::uint32_t>(wParam)) == m_wndHeading.m_hWnd)
        return DefWindowProc(message, wParam, lParam);
      break;
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHEADERA*>(lParam);
      const LRESULT r = CTreeCtrl::WindowProc(message, wParam, lParam);
      // Notifications share only their first part, so the sender and the code are checked before
      // the fields particular to a heading are read.
      if (nm && m_wndHeading.m_hWnd && nm->hdr.hwndFrom == m_wndHeading.m_hWnd &&
          (nm->hdr.code == HDN_TRACKA || nm->hdr.code == HDN_ENDTRACKA) && nm->pitem && nm->iItem >= 0 &&
          nm->iItem < GetColumnCount()) {
        // A divider dragged: the column takes the width the heading shows.
        m_columns[static_cast<size_t>(nm->iItem)].width = std::max(0, nm->pitem->cxy);
        Invalidate();
      }
      return r;
    }
    case TVM_ZUI_CARETMOVED: {
      // The tree moved its caret and has not told the parent yet: the
      // selection follows now, so the parent's TVN_SELCHANGED sees it.
      const HTREEITEM caret = HTREEITEM(static_cast<std::uint32_t>(lParam));
      // kCaretSelectsAlone makes the caret item the whole selection and kCaretJoinsSelection adds
      // it; under another rule the selection stays as it is.
      if (!caret || (m_caretRule != kCaretSelectsAlone && m_caretRule != kCaretJoinsSelection)) return 0;
      if (m_caretRule == kCaretSelectsAlone) {
        ClearSelection();
        Invalidate();
      }
      SetSelected(caret, TRUE);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // A plain click on a row makes the row the selection alone; with
      // Ctrl or Shift the selection is left to the view's own handling.
      const CaretRuleScope rule(m_caretRule,
                                (wParam & (MK_CONTROL | MK_SHIFT)) ? kCaretKeepsSelection : kCaretSelectsAlone);
      // lParam itself is replaced, so the hit test below looks at the same point the base control
      // was given.
      lParam = FullRowClick(wParam, lParam);
      LRESULT r = CTreeCtrl::WindowProc(message, wParam, lParam);
      if (wParam & (MK_CONTROL | MK_SHIFT)) return r;
      UINT where = 0;
      const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      const HTREEITEM item = HitTest(point, &where);
      // A click on the row that already holds the caret need not move the caret, so the selection
      // is reduced here: with rows 2, 3 and 4 selected and the caret on 3, a plain click on 3
      // leaves only 3.
      if (item && (where & TVHT_ONITEM) && item == GetSelectedItem() &&
          (GetSelectedCount() != 1 || !IsSelected(item))) {
        ClearSelection();
        SetSelected(item, TRUE);
        Invalidate();
      }
      return r;
    }
    case WM_KEYDOWN:
    case WM_CHAR: {
      // A key that moves the caret makes it the selection alone; with Ctrl
      // or Shift a multiple selection is left to the view's own handling.
      const HTREEITEM before = GetSelectedItem();
      // Handling the key may destroy the window, so the handle is kept and tested before the tree
      // is asked for its caret.
      const HWND self = m_hWnd;
      const bool modified = IsMultiSelect() && (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0);
      const CaretRuleScope rule(m_caretRule, modified ? kCaretKeepsSelection : kCaretSelectsAlone);
      LRESULT r = CTreeCtrl::WindowProc(message, wParam, lParam);
      const HTREEITEM caret = ::IsWindow(self) ? GetSelectedItem() : HTREEITEM();
      // Keys that leave the caret in place do not touch the selection.
      if (!caret || caret == before) return r;
      if (IsMultiSelect() && (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0)) return r;
      ClearSelection();
      SetSelected(caret, TRUE);
      Invalidate();
      return r;
    }
    case TVM_SELECTITEM:
      // The low byte holds the action; higher bits can carry flags. A caret set by message joins
      // the selection instead of replacing it, though without multiple selection SetSelected still
      // clears the old one.
      if ((wParam & 0xFF) == TVGN_CARET) {
        const CaretRuleScope rule(m_caretRule, kCaretJoinsSelection);
        LRESULT r = CTreeCtrl::WindowProc(message, wParam, lParam);
        HTREEITEM caret = GetSelectedItem();
        // Also covers an item that already had the caret but was not selected.
        if (r && caret) SetSelected(caret, TRUE);
        return r;
      }
      break;
    case TVM_INSERTITEMA: {
      LRESULT r = CTreeCtrl::WindowProc(message, wParam, lParam);
      HTREEITEM item = HTREEITEM(static_cast<std::uint32_t>(r));
      // The node can be made only now that the tree has given the item its handle. m_nodes owns
      // it; a null from CreateTreeNode leaves the item without one.
      if (item) {
        std::unique_ptr<SECTreeNode> node(CreateTreeNode(item));
        if (node) {
          node->m_hItem = item;
          m_nodes[Key(item)] = std::move(node);
        }
      }
      return r;
    }
    case TVM_DELETEITEM: {
      HTREEITEM item = HTREEITEM(static_cast<std::uint32_t>(lParam));
      // The handles are gathered before the deletion, as the tree cannot be walked from a deleted
      // item. A null item or TVI_ROOT stands for the whole tree.
      std::vector<HTREEITEM> gone;
      if (!item || item == TVI_ROOT) {
        gone = AllItems();
      } else {
        gone.push_back(item);
        Walk(GetChildItem(item), gone, false);
      }
      // An edit on a doomed item is cancelled first, so its text is not stored for an item that is
      // gone.
      if (m_hEditItem && std::find(gone.begin(), gone.end(), m_hEditItem) != gone.end()) EndEditItem(TRUE);
      LRESULT r = CTreeCtrl::WindowProc(message, wParam, lParam);
      // Only after a successful deletion; otherwise the items are still there and need their data.
      if (r)
        for (HTREEITEM h : gone) {
          m_selected.erase(Key(h));
          m_texts.erase(Key(h));
          m_userStates.erase(Key(h));
          m_disabled.erase(Key(h));
          m_nodes.erase(Key(h));
        }
      return r;
    }
    default:
      break;
  }
  return CTreeCtrl::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// In-place editing

CWnd* SECTreeCtrl::EditItem(HTREEITEM hItem, int nCol) {
  if (!hItem || nCol < 0 || nCol >= GetColumnCount()) return nullptr;
  // There is one edit window for all cells, so an open edit is ended first and its text kept.
  EndEditItem(FALSE);
  // Column 0 uses the tree control's own label editing, outside m_wndEdit and EndEditItem.
  if (nCol == 0) return EditLabel(hItem);
  CRect row;
  if (!GetItemRect(hItem, &row, FALSE)) return nullptr;
  int left = 0;
  // The cell starts after the columns before it: with widths 120, 60 and 80, column 2 runs from
  // 180 to 260.
  for (int c = 0; c < nCol; ++c) left += GetColumnWidth(c);
  CRect cell(left, row.top, left + GetColumnWidth(nCol), row.bottom);
  if (!m_wndEdit.CreateEx(0, "Edit", OnGetItemText(hItem, nCol), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                          cell, this, 1))
    return nullptr;
  // Set before the focus arrives, because the edit's WM_KILLFOCUS handling ends an edit only when
  // an item is recorded.
  m_hEditItem = hItem;
  m_nEditCol = nCol;
  // Selects the whole text, so typing replaces it.
  m_wndEdit.SendMessage(EM_SETSEL, 0, -1);
  m_wndEdit.SetFocus();
  return &m_wndEdit;
}

LRESULT SECTreeCtrl::ColumnEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Asks for all keys, so that a dialog around the tree does not take Enter and Escape for its
      // own buttons.
      return CWnd::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        // Enter keeps the text, Escape drops it. This destroys the edit's window, so the key is
        // not passed on afterwards.
        m_tree.EndEditItem(wParam == VK_ESCAPE);
        return 0;
      }
      break;
    case WM_CHAR:
      // The characters that belong to those two keys are swallowed as well.
      if (wParam == '\r' || wParam == 0x1B) return 0;
      break;
    case WM_KILLFOCUS: {
      const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      // Losing the focus keeps the text, as Enter does, unless the edit is already being ended.
      if (m_tree.GetColumnEdit() == this && m_tree.GetEditItem()) m_tree.EndEditItem(FALSE);
      return r;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// Decides whether an edited text is stored: EndEditItem drops it when this answers FALSE.
BOOL SECTreeCtrl::OnEndEditItem(HTREEITEM, int, const CString&) { return TRUE; }

// TRUE only when the text was stored; a cancelled or refused edit, or none open, gives FALSE.
BOOL SECTreeCtrl::EndEditItem(BOOL bCancel) {
  if (!m_wndEdit.m_hWnd) return FALSE;
  HTREEITEM item = m_hEditItem;
  int col = m_nEditCol;
  CString text;
  m_wndEdit.GetWindowText(text);
  // Copied to locals and cleared before DestroyWindow. Destroying the focused edit sends it
  // WM_KILLFOCUS, which would otherwise call this method a second time.
  m_hEditItem = HTREEITEM();
  m_nEditCol = -1;
  m_wndEdit.DestroyWindow();
  if (bCancel) return FALSE;
  if (!OnEndEditItem(item, col, text)) return FALSE;
  return SetItemString(item, col, text);
}

// ---------------------------------------------------------------------------
// Drawing

SECTreeNode* SECTreeCtrl::CreateTreeNode(HTREEITEM) { return new SECTreeNode; }

// The node stays owned by m_nodes and is destroyed with its item, so the pointer must not be kept
// longer.
SECTreeNode* SECTreeCtrl::GetTreeNode(HTREEITEM hItem) const {
  auto it = m_nodes.find(Key(hItem));
  return it == m_nodes.end() ? nullptr : it->second.get();
}

BOOL SECTreeCtrl::SetItemUserState(HTREEITEM hItem, DWORD dwState) {
  TVITEM probe = {};
  probe.mask = TVIF_HANDLE;
  probe.hItem = hItem;
  if (!hItem || !GetItem(&probe)) return FALSE;
  m_userStates[Key(hItem)] = dwState;
  return TRUE;
}

BOOL SECTreeCtrl::SetItemDisabled(HTREEITEM hItem, BOOL bDisabled) {
  TVITEM probe = {};
  probe.mask = TVIF_HANDLE;
  probe.hItem = hItem;
  if (!hItem || !GetItem(&probe)) return FALSE;
  if (bDisabled)
    m_disabled.insert(Key(hItem));
  else
    m_disabled.erase(Key(hItem));
  return TRUE;
}

BOOL SECTreeCtrl::IsItemDisabled(HTREEITEM hItem) const { return hItem && m_disabled.count(Key(hItem)) != 0; }

DWORD SECTreeCtrl::GetItemUserState(HTREEITEM hItem) const {
  auto it = m_userStates.find(Key(hItem));
  return it == m_userStates.end() ? 0 : it->second;
}

void SECTreeCtrl::GetInsideRect(LPRECT rect) const { GetClientRect(rect); }

// Goes through all expanded rows and draws those that cross the inside rectangle, each from a
// paint context of its own.
void SECTreeCtrl::DrawVisibleItems(CDC* pDC) {
  if (!pDC || !m_hWnd) return;
  CRect inside;
  GetInsideRect(&inside);
  COLORREF text = GetTextColor();
  COLORREF bk = GetBkColor();
  // CLR_INVALID means the tree has no colour of its own, so the system's is used.
  if (text == CLR_INVALID) text = ::GetSysColor(COLOR_WINDOWTEXT);
  if (bk == CLR_INVALID) bk = ::GetSysColor(COLOR_WINDOW);
  for (HTREEITEM h : VisibleItems()) {
    SECTreePaintContext pc;
    pc.pDC = pDC;
    pc.hItem = h;
    pc.nState = GetItemState(h, 0xFFFF);
    pc.dwUserState = GetItemUserState(h);
    // The drop target of a drag is shown as selected, as the tree control does.
    bool selected = (pc.nState & (TVIS_SELECTED | TVIS_DROPHILITED)) != 0;
    pc.disabled = IsItemDisabled(h) != FALSE;
    // Selected wins over disabled, and disabled over the tree's own text colour: a row that is
    // both gets the highlight text colour.
    pc.rgbText = selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : pc.disabled ? ::GetSysColor(COLOR_GRAYTEXT) : text;
    pc.rgbBk = selected ? ::GetSysColor(COLOR_HIGHLIGHT) : bk;
    GetItemImage(h, pc.iImage, pc.iSelectedImage);
    // Only the caret's item shows its selected image; other rows of a multiple selection keep the
    // normal one.
    if (h == GetSelectedItem()) pc.iImage = pc.iSelectedImage;
    GetItemRect(h, &pc.rectLabel, TRUE);
    CRect row;
    GetItemRect(h, &row, FALSE);
    // A row that ends exactly at the top edge, or starts exactly at the bottom edge, is outside.
    if (row.bottom <= inside.top || row.top >= inside.bottom) continue;
    pc.xOffset = pc.rectLabel.left - row.left;
    pc.yOffset = row.top;
    DrawItem(pc);
  }
}

void SECTreeCtrl::DrawItem(SECTreePaintContext& pc) { DrawItemBase(pc); }

void SECTreeCtrl::PaintRowsOverTree() {
  // Default passes the message being handled to the control, which paints itself first; the rows
  // are then drawn over that. So this has to run while a paint message is handled.
  Default();
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  DrawVisibleItems(&dc);
  if (old) dc.SelectObject(old);
}

void SECTreeCtrl::DrawItemBase(SECTreePaintContext& pc) {
  CDC* dc = pc.pDC;
  dc->FillSolidRect(&pc.rectLabel, pc.rgbBk);
  dc->SetTextColor(pc.rgbText);
  dc->SetBkColor(pc.rgbBk);
  dc->TextOut(pc.rectLabel.left + 2, pc.rectLabel.top, OnGetItemText(pc.hItem, 0));
  // The extra columns start at fixed positions, whatever the item's indent: widths 120 and 60 put
  // the text of column 1 at 122 and that of column 2 at 182.
  int x = GetColumnWidth(0);
  for (int col = 1; col < GetColumnCount(); ++col) {
    if (GetColumnWidth(col) > 0) dc->TextOut(x + 2, pc.rectLabel.top, OnGetItemText(pc.hItem, col));
    x += GetColumnWidth(col);
  }
}

namespace {

// The inspection's view of a tree-list control: one "treerow" item per
// visible row, top down (text: column 0, accel: the other columns' texts
// joined by " | ", hot: selected), the row's rectangle.
void TreeListInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  // Windows that are not a SECTreeCtrl with a permanent object add nothing.
  auto* tree = dynamic_cast<SECTreeCtrl*>(CWnd::FromHandlePermanent(hwnd));
  if (!tree) return;
  const std::vector<HTREEITEM> rows = tree->VisibleItems();
  for (int n = 0; n < static_cast<int>(rows.size()); ++n) {
    HTREEITEM row = rows[static_cast<size_t>(n)];
    if (!row) continue;
    CRect rc;
    if (!tree->GetItemRect(row, &rc, FALSE)) continue;
    zui::InspectItem item;
    item.kind = "treerow";
    // A row skipped above still counts, so the index is the one GetItemIndex answers.
    item.index = n;
    item.text = static_cast<const char*>(tree->OnGetItemText(row, 0));
    for (int c = 1; c < tree->GetColumnCount(); ++c) {
      if (c > 1) item.accel += " | ";
      item.accel += static_cast<const char*>(tree->OnGetItemText(row, c));
    }
    item.hot = tree->IsSelected(row) != FALSE;
    // GetItemRect answers client coordinates; the inspection item gets screen ones.
    tree->ClientToScreen(&rc);
    item.rect = rc;
    items->push_back(std::move(item));
  }
}

// Registers the function while the program's static objects are set up. The comma expression makes
// the call and then gives the constant its value.
const bool kTreeListsInspected = (zui::AddInspectItems(&TreeListInspectItems), true);

}  // namespace
