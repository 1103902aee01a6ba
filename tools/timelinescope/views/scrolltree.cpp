/*
 * Draws and drives a scrolling tree whose nodes it keeps itself, under a hidden root at level -1
 * and row -1. Siblings form a ring, so firstChild->prev is the last child and walks must stop on
 * coming back to firstChild. A shown node's row number gives its vertical place, and extents climb
 * to the root to give the total width; both totals feed the scroll sizes. InsertItem, DeleteItem
 * and Expand keep pixels, rows and extents in step. Mouse and keyboard handlers work through these
 * operations, and labels are edited in a child window that reports back to the tree.
 */
#include "timeline/scrolltree.h"

#include <algorithm>

#include "mfc/splitter.h"
#include "timeline/viewutil.h"
#include "ui/imagelist.h"
#include "ui/input.h"
#include "win/syscolor.h"

namespace timeline {

namespace {
// These options travel in the low six bits of the window style; PreCreateWindow moves them into
// m_nStyle and clears them from the style passed on.
constexpr UINT kStyleBits = 0x3F;
constexpr UINT kHasButtons = 0x01;
constexpr UINT kHasLines = 0x02;
constexpr UINT kLinesAtRoot = 0x04;
constexpr UINT kEditLabels = 0x08;
constexpr UINT kDisableDragDrop = 0x10;
constexpr UINT kShowSelAlways = 0x20;
}  // namespace

// ---- editor ----

IMPLEMENT_DYNAMIC(CScrollTreeEdit, CEdit)

BEGIN_MESSAGE_MAP(CScrollTreeEdit, CEdit)
ON_WM_CHAR()
ON_WM_GETDLGCODE()
ON_WM_KILLFOCUS()
ON_WM_DESTROY()
END_MESSAGE_MAP()

void CScrollTreeEdit::PostNcDestroy() { delete this; }

void CScrollTreeEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
    // Return commits and Escape cancels. EndLabelEdit destroys this window, and PostNcDestroy then
    // deletes the object, so no member may be touched after the call.
    if (m_pTree) m_pTree->EndLabelEdit(nChar == VK_RETURN);
    return;
  }
  CEdit::Default();
  (void)nRepCnt;
  (void)nFlags;
}

// Asking for all keys keeps dialog-style key handling from taking Return, Escape or Tab away from
// the editor.
UINT CScrollTreeEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

void CScrollTreeEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  // Losing the focus commits the text. The base handler has to run first because this call can end
  // with the editor deleted.
  if (m_pTree) m_pTree->EndLabelEdit(TRUE);
}

void CScrollTreeEdit::OnDestroy() {
  // The tree forgets the editor as its window goes.
  if (m_pTree && m_pTree->m_pEdit == this) m_pTree->m_pEdit = nullptr;
  // This covers a window that goes without EndLabelEdit, for example along with its parent. With
  // the pointer cleared, later messages to the editor no longer reach the tree.
  m_pTree = nullptr;
  CEdit::OnDestroy();
}

// ---- tree ----

IMPLEMENT_DYNAMIC(CScrollTreeView, CScrollView)

BEGIN_MESSAGE_MAP(CScrollTreeView, CScrollView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
END_MESSAGE_MAP()

CScrollTreeView::CScrollTreeView() = default;

CScrollTreeView::~CScrollTreeView() {
  // OnDestroy sets m_pRoot to null after freeing the nodes, so they are not freed a second time
  // here.
  if (m_pRoot) {
    FreeSubtree(m_pRoot);
    m_pRoot = nullptr;
  }
}

BOOL CScrollTreeView::PreCreateWindow(CREATESTRUCT& cs) {
  m_nStyle = cs.style & kStyleBits;
  // Buttons and root lines depend on kHasLines, since DrawItem draws buttons within its line
  // branch. A style of 0x05 therefore becomes 0, while 0x07 stays as it is.
  if ((m_nStyle & (kHasButtons | kLinesAtRoot)) && !(m_nStyle & kHasLines)) m_nStyle &= ~(kHasButtons | kLinesAtRoot);
  cs.style &= ~kStyleBits;
  return CScrollView::PreCreateWindow(cs);
}

int CScrollTreeView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CScrollView::OnCreate(lpcs) == -1) return -1;
  LOGFONTA lf{};
  ::SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0);
  m_font.CreateFontIndirect(&lf);
  {
    // The inner block releases the DC once the font has been measured. SetImageList later builds
    // the row height from this text height.
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    TEXTMETRICA tm{};
    dc.GetTextMetrics(&tm);
    m_nAveCharWidth = tm.tmAveCharWidth;
    m_nTextHeight = tm.tmHeight;
    dc.SelectObject(old);
  }
  m_pRoot = new TreeNode;
  // The root counts as expanded and sits one step before the first item, so a top-level node gets
  // level 0 and the first one row 0 without special cases.
  m_pRoot->state = TVIS_EXPANDED;
  m_pRoot->level = -1;
  m_pRoot->row = -1;
  return 0;
}

void CScrollTreeView::OnDestroy() {
  // The edit is cancelled while the nodes still exist, because OnEndLabelEdit is called from
  // there.
  EndLabelEdit(FALSE);
  if (m_pRoot) {
    FreeSubtree(m_pRoot);
    m_pRoot = nullptr;
  }
  m_pCaret = m_pDropHilite = nullptr;
  CScrollView::OnDestroy();
}

// Frees n and its descendants, taking the last child off the ring each time so that the ring stays
// whole until it is empty. It does not unlink n from its own parent; a caller that keeps the
// parent must do that first.
void CScrollTreeView::FreeSubtree(TreeNode* n) {
  while (TreeNode* last = n->firstChild ? n->firstChild->prev : nullptr) {
    if (last == n->firstChild)
      n->firstChild = nullptr;
    else {
      last->prev->next = n->firstChild;
      n->firstChild->prev = last->prev;
    }
    FreeSubtree(last);
  }
  delete n;
}

bool CScrollTreeView::ParentIsSplitter() const {
  CWnd* parent = m_hWnd ? GetParent() : nullptr;
  return parent && parent->IsKindOf(RUNTIME_CLASS(CSplitterWnd));
}

// True for a pane of a splitter with a shared horizontal scroll bar and at least two rows. Extents
// then count collapsed subtrees too, so that expanding or collapsing an item does not change the
// total width.
BOOL CScrollTreeView::EvaluateAllWidths() const {
  if (!ParentIsSplitter()) return FALSE;
  auto* splitter = static_cast<CSplitterWnd*>(GetParent());
  return (splitter->GetScrollStyle() & WS_HSCROLL) && splitter->GetRowCount() >= 2;
}

int CScrollTreeView::MeasureText(const CString& text) {
  if (!m_hWnd) return 0;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&m_font);
  const int width = text.IsEmpty() ? 0 : dc.GetTextExtent(text).cx;
  dc.SelectObject(old);
  return width;
}

// Gives the left side of the item's image in unscrolled coordinates. At level 2 with an indent of
// 20 that is 40, or 60 when lines at the root need a column of their own.
int CScrollTreeView::ItemX(const TreeNode* n) const {
  return n->level * m_nIndent + ((m_nStyle & kLinesAtRoot) ? m_nIndent : 0);
}

// ---- navigation ----

TreeNode* CScrollTreeView::GetParentItem(TreeNode* item) const {
  // The hidden root is not handed out: a top-level item reports no parent.
  return item && item->parent != m_pRoot ? item->parent : nullptr;
}

TreeNode* CScrollTreeView::GetNextSiblingItem(TreeNode* item) const {
  if (!item || !item->parent) return nullptr;
  // The last sibling's next pointer leads back to the first child, and this test turns that wrap
  // into null.
  return item->next != item->parent->firstChild ? item->next : nullptr;
}

TreeNode* CScrollTreeView::GetPrevSiblingItem(TreeNode* item) const {
  if (!item || !item->parent) return nullptr;
  return item != item->parent->firstChild ? item->prev : nullptr;
}

// Hidden means that some ancestor is collapsed. The item's own state does not matter, nor does
// whether it is scrolled out of view.
BOOL CScrollTreeView::IsItemHidden(TreeNode* item) const {
  if (!item) return TRUE;
  if (item == m_pRoot) return FALSE;
  for (TreeNode* p = item->parent; p && p != m_pRoot; p = p->parent)
    if (!(p->state & TVIS_EXPANDED)) return TRUE;
  return FALSE;
}

// Climbs until some ancestor, or n itself, has a following sibling. The result is the next node in
// display order once everything below n is left out; null means nothing follows.
TreeNode* CScrollTreeView::NextAfterSubtree(TreeNode* n) const {
  for (; n && n != m_pRoot; n = n->parent)
    if (TreeNode* s = GetNextSiblingItem(n)) return s;
  return nullptr;
}

// Steps through the tree in display order, parent before children. Visible here means not under a
// collapsed item; with all set, collapsed subtrees are walked as well.
TreeNode* CScrollTreeView::GetNextVisibleItem(TreeNode* item, BOOL all) const {
  if (!item) return nullptr;
  if (item->firstChild && (all || (item->state & TVIS_EXPANDED))) return item->firstChild;
  return NextAfterSubtree(item);
}

TreeNode* CScrollTreeView::GetPrevVisibleItem(TreeNode* item, BOOL all) const {
  if (!item) return nullptr;
  if (TreeNode* p = GetPrevSiblingItem(item)) {
    while (p->firstChild && (all || (p->state & TVIS_EXPANDED))) p = p->firstChild->prev;
    return p;
  }
  return GetParentItem(item);
}

// Returns n itself when it is collapsed or has no children. Row differences from n to this node
// give the number of shown descendants.
TreeNode* CScrollTreeView::LastShown(TreeNode* n) const {
  while (n->firstChild && (n->state & TVIS_EXPANDED)) n = n->firstChild->prev;
  return n;
}

TreeNode* CScrollTreeView::GetFirstVisibleItem() const {
  if (m_nRowHeight <= 0 || !m_hWnd) return nullptr;
  CRect client;
  GetClientRect(&client);
  const int top = GetScrollPosition().y;
  // The walk starts at the first item, so its cost grows with the scroll position. A partly
  // visible row counts: with rows of 18 and a top of 40, row 1 ends at 36 and is passed over,
  // while row 2 ends at 54 and is returned.
  for (TreeNode* n = GetRootItem(); n; n = GetNextVisibleItem(n)) {
    const int y = n->row * m_nRowHeight;
    if (y >= top + client.Height()) return nullptr;
    if (y + m_nRowHeight > top) return n;
  }
  return nullptr;
}

TreeNode* CScrollTreeView::GetNextVisibleInClient(TreeNode* item) const {
  if (m_nRowHeight <= 0 || !m_hWnd || !item) return nullptr;
  TreeNode* n = GetNextVisibleItem(item);
  if (!n) return nullptr;
  CRect client;
  GetClientRect(&client);
  const int top = GetScrollPosition().y;
  const int y = n->row * m_nRowHeight;
  // Rows increase downwards, so the first node outside the client area can end a drawing or
  // hit-test loop.
  return y < top + client.Height() && y + m_nRowHeight > top ? n : nullptr;
}

TreeNode* CScrollTreeView::GetSelectedItem() const {
  // The caret can exist without a selection: InsertItem sets it for the first item without the
  // flag, and SelectItem with null clears the flag but keeps the caret.
  return m_pCaret && (m_pCaret->state & TVIS_SELECTED) ? m_pCaret : nullptr;
}

bool CScrollTreeView::InSubtree(const TreeNode* top, const TreeNode* n) const {
  for (; n; n = n->parent)
    if (n == top) return true;
  return false;
}

// ---- geometry ----

BOOL CScrollTreeView::GetItemPosition(TreeNode* item, CPoint* pos) const {
  if (!item || item == m_pRoot || IsItemHidden(item)) return FALSE;
  if (pos) *pos = CPoint(ItemX(item), item->row * m_nRowHeight);
  return TRUE;
}

// The codes are 0 for image and text, 1 for the image, 2 for the text, 3 for the button column and
// 4 for the full row. With x = 40, an image of 16, a gap of 4, an indent of 20 and text of 50,
// code 0 spans 40 to 110, code 2 spans 60 to 110 and code 3 spans 20 to 40. Coordinates are
// unscrolled.
BOOL CScrollTreeView::GetItemRect(TreeNode* item, CRect* rect, int code) const {
  CPoint at;
  if (code < 0 || code > 4 || !GetItemPosition(item, &at)) return FALSE;
  const int x = at.x, y = at.y, h = m_nRowHeight;
  CRect r;
  switch (code) {
    case 0:
      r.SetRect(x, y, x + m_nImageWidth + m_nGap + item->textWidth, y + h);
      break;
    case 1:
      r.SetRect(x, y, x + m_nImageWidth, y + h);
      break;
    case 2: {
      const int left = x + m_nImageWidth + m_nGap;
      r.SetRect(left, y + h / 2 - m_nTextHeight / 2, left + item->textWidth, y + h / 2 + m_nTextHeight / 2);
      break;
    }
    case 3:
      r.SetRect(x - m_nIndent, y, x, y + h);
      break;
    default: {
      CRect client;
      if (m_hWnd) GetClientRect(&client);
      r.SetRect(0, y, std::max<int>(client.right, m_nTotalWidth), y + h);
      break;
    }
  }
  if (rect) *rect = r;
  return TRUE;
}

BOOL CScrollTreeView::GetClientItemRect(TreeNode* item, CRect* rect, int code) const {
  CRect r;
  if (!GetItemRect(item, &r, code)) return FALSE;
  const CPoint s = GetScrollPosition();
  r.OffsetRect(-s.x, -s.y);
  if (rect) *rect = r;
  return TRUE;
}

// An extent is measured from the node's own left side, so a child's counts one indent more. Own
// width 70 with a child extent of 60 and an indent of 20 gives 80. The children's extents must
// already be current.
int CScrollTreeView::ComputeExtent(const TreeNode* n) const {
  int extent = m_nGap + m_nImageWidth + n->textWidth;
  if (n->firstChild && ((n->state & TVIS_EXPANDED) || m_bAllWidths)) {
    const TreeNode* c = n->firstChild;
    do {
      extent = std::max(extent, c->extent + m_nIndent);
      c = c->next;
    } while (c != n->firstChild);
  }
  return extent;
}

void CScrollTreeView::RecomputeAllExtents(TreeNode* n) {
  if (TreeNode* c = n->firstChild) {
    do {
      // Children come first because ComputeExtent reads their stored extents.
      RecomputeAllExtents(c);
      c = c->next;
    } while (c != n->firstChild);
  }
  n->extent = ComputeExtent(n);
}

void CScrollTreeView::UpdateExtentsUp(TreeNode* n) {
  for (; n; n = n->parent) {
    const int before = n->extent;
    n->extent = ComputeExtent(n);
    // An ancestor depends on this node solely through its extent, so if that is unchanged the
    // climb can stop.
    if (n->extent == before) break;
  }
  UpdateTotalWidth();
}

void CScrollTreeView::UpdateTotalWidth() {
  if (!m_pRoot) return;
  // The root's extent includes one indent for the step from level -1 to 0, which is taken off here
  // and put back if root lines use that column. A widest top-level extent of 80, an indent of 20
  // and a gap of 4 give 100 + 4 - 20 = 84.
  const int width = std::max(0, m_pRoot->extent + m_nGap - m_nIndent + ((m_nStyle & kLinesAtRoot) ? m_nIndent : 0));
  if (width == m_nTotalWidth) return;
  m_nTotalWidth = width;
  UpdateScrollSizes();
}

// Numbers the shown nodes from the given one to the end of the tree. A null start means that
// nothing follows the change, so the row count is merely cut down to row. Scroll sizes are touched
// when the total height differs.
void CScrollTreeView::Renumber(TreeNode* from, int row) {
  for (TreeNode* n = from; n; n = GetNextVisibleItem(n)) n->row = row++;
  if (from)
    m_nRowCount = row;
  else
    m_nRowCount = std::min(m_nRowCount, row);
  const int height = m_nRowCount * m_nRowHeight;
  if (height != m_nTotalHeight) {
    m_nTotalHeight = height;
    UpdateScrollSizes();
  }
}

void CScrollTreeView::UpdateScrollSizes() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // A page is one line shorter than the client area, so paging keeps a line of context: a height
  // of 200 with rows of 18 gives 182. The line size is held to at least 1.
  const int pw = client.Width() > m_nAveCharWidth ? client.Width() - m_nAveCharWidth : client.Width();
  const int ph = client.Height() > m_nRowHeight ? client.Height() - m_nRowHeight : client.Height();
  SetScrollSizes(MM_TEXT, CSize(m_nTotalWidth, m_nTotalHeight), CSize(pw, ph),
                 CSize(std::max(1, m_nAveCharWidth), std::max(1, m_nRowHeight)));
}

void CScrollTreeView::MoveRows(int fromRow, int diff) {
  if (!m_hWnd || !diff || m_nRowHeight <= 0) return;
  const int changeY = fromRow * m_nRowHeight;
  const int dy = diff * m_nRowHeight;
  // A change above the view moves the scroll position instead of the pixels. With rows of 18 and a
  // position of 180, inserting at row 3 changes the position to 198, and the same items stay in
  // sight.
  if (changeY < m_scrollPos.y) {
    // Above the visible part: the visible rows stay where they are.
    m_scrollPos.y = std::max<LONG>(0, m_scrollPos.y + dy);
    ::SetScrollPos(m_hWnd, SB_VERT, m_scrollPos.y, TRUE);
    return;
  }
  CRect client;
  GetClientRect(&client);
  CRect part(client.left, changeY - m_scrollPos.y, client.right, client.bottom);
  if (part.top < part.bottom) ::ScrollWindow(m_hWnd, 0, dy, &part, &part);
}

void CScrollTreeView::InvalidateItem(TreeNode* item) {
  CRect r;
  if (m_hWnd && GetClientItemRect(item, &r, 0)) {
    // The extra pixel takes in the focus rectangle, which DrawItem starts one pixel outside the
    // label. Null and hidden items have no rectangle and are left out.
    r.InflateRect(1, 1);
    InvalidateRect(&r, TRUE);
  }
}

void CScrollTreeView::InvalidateButtonArea(TreeNode* item, int toRow) {
  CRect r;
  if (!m_hWnd || !GetClientItemRect(item, &r, 3)) return;
  // The strip reaches down to toRow because the connecting line of an item runs through the rows
  // of its subtree to the next sibling.
  r.bottom = std::max<int>(r.bottom, (toRow + 1) * m_nRowHeight - GetScrollPosition().y);
  InvalidateRect(&r, TRUE);
}

// ---- items ----

TreeNode* CScrollTreeView::InsertItem(LPCSTR text, int image, TreeNode* parent, TreeNode* insertAfter) {
  // The root exists from OnCreate to OnDestroy, so nothing can be inserted outside that time. A
  // null parent stands for the top level.
  if (!m_pRoot) return nullptr;
  TreeNode* p = !parent || parent == kTreeRoot ? m_pRoot : parent;
  auto* node = new TreeNode;
  node->text = text ? text : "";
  node->image = image;
  node->level = p->level + 1;
  node->parent = p;
  node->textWidth = MeasureText(node->text);
  // Link into the ring.
  TreeNode* after = nullptr;  // null: at the front
  if (p->firstChild && insertAfter != kTreeFirst) {
    after = p->firstChild->prev;
    // kTreeLast is ruled out before insertAfter is dereferenced. A null or a node from another
    // parent falls back to the last place.
    if (insertAfter != kTreeLast && insertAfter && insertAfter->parent == p) after = insertAfter;
  }
  if (!p->firstChild) {
    // A lone child points to itself both ways, which is how the ring stays closed.
    node->next = node->prev = node;
    p->firstChild = node;
  } else if (!after) {
    TreeNode* first = p->firstChild;
    node->next = first;
    node->prev = first->prev;
    first->prev->next = node;
    first->prev = node;
    p->firstChild = node;
  } else {
    node->prev = after;
    node->next = after->next;
    after->next->prev = node;
    after->next = node;
  }
  node->extent = ComputeExtent(node);
  const bool parentShown = p == m_pRoot || !IsItemHidden(p);
  // Under a collapsed or hidden parent the node gets no row yet; Expand numbers it when it comes
  // into view.
  if (parentShown && (p->state & TVIS_EXPANDED)) {
    TreeNode* prevSibling = GetPrevSiblingItem(node);
    // The new row follows the whole shown subtree of the previous sibling: a sibling at row 4 with
    // three shown descendants ends at row 7, so the node gets row 8.
    const int row = prevSibling ? LastShown(prevSibling)->row + 1 : p->row + 1;
    if (p != m_pRoot && m_hWnd) UpdateWindow();
    MoveRows(row, 1);
    Renumber(node, row);
    InvalidateItem(node);
    if ((m_nStyle & kHasLines) && prevSibling && !GetNextSiblingItem(node)) InvalidateButtonArea(prevSibling, row);
  }
  if ((m_nStyle & kHasButtons) && p != m_pRoot && parentShown && p->firstChild == node && node->next == node)
    InvalidateButtonArea(p, p->row);
  UpdateExtentsUp(p);
  // The first item becomes the caret, unselected, so that the arrow keys have a place to start
  // from.
  if (!m_pCaret) m_pCaret = node;
  return node;
}

void CScrollTreeView::DeleteItem(TreeNode* item) {
  if (!m_pRoot) return;
  // A null item deletes the contents of the whole tree, so a caller must not pass on an unchecked
  // lookup result. The hidden root itself stays.
  TreeNode* n = !item || item == kTreeRoot ? m_pRoot : item;
  EndLabelEdit(FALSE);
  if (m_pDropHilite && InSubtree(n, m_pDropHilite)) m_pDropHilite = nullptr;
  if (m_pCaret && InSubtree(n, m_pCaret)) {
    m_pCaret->state &= ~TVIS_SELECTED;
    TreeNode* caret = nullptr;
    if (n != m_pRoot) {
      // A caret inside the deleted part goes to the next sibling, else the previous one, else the
      // parent if that is not the hidden root. The replacement is marked selected even if the old
      // caret was not.
      caret = GetNextSiblingItem(n);
      if (!caret) caret = GetPrevSiblingItem(n);
      if (!caret && n->parent != m_pRoot) caret = n->parent;
    }
    m_pCaret = caret;
    if (caret) {
      caret->state |= TVIS_SELECTED;
      InvalidateItem(caret);
    }
  }
  if (n == m_pRoot) {
    while (TreeNode* last = m_pRoot->firstChild ? m_pRoot->firstChild->prev : nullptr) {
      if (last == m_pRoot->firstChild)
        m_pRoot->firstChild = nullptr;
      else {
        last->prev->next = m_pRoot->firstChild;
        m_pRoot->firstChild->prev = last->prev;
      }
      FreeSubtree(last);
    }
    m_nRowCount = 0;
    m_pRoot->extent = ComputeExtent(m_pRoot);
    Renumber(nullptr, 0);
    UpdateTotalWidth();
    if (m_hWnd) Invalidate(TRUE);
    return;
  }
  TreeNode* parent = n->parent;
  const bool shown = !IsItemHidden(n);
  const int row = n->row;
  // Row count and follower are taken before unlinking, since both walks depend on the links and on
  // the expanded flag cleared below.
  const int count = shown ? LastShown(n)->row - row + 1 : 0;
  TreeNode* following = shown ? NextAfterSubtree(n) : nullptr;
  TreeNode* prevSibling = GetPrevSiblingItem(n);
  const bool wasLast = !GetNextSiblingItem(n);
  n->state &= ~TVIS_EXPANDED;
  // Unlink.
  if (n->next == n)
    parent->firstChild = nullptr;
  else {
    n->prev->next = n->next;
    n->next->prev = n->prev;
    if (parent->firstChild == n) parent->firstChild = n->next;
  }
  if (shown) {
    if (parent != m_pRoot && m_hWnd) UpdateWindow();
    MoveRows(row + count, -count);
    if (following)
      Renumber(following, row);
    else
      Renumber(nullptr, row);
    if ((m_nStyle & kHasLines) && wasLast && prevSibling) InvalidateButtonArea(prevSibling, row);
  }
  if (!parent->firstChild && parent != m_pRoot) {
    // A parent left without children is collapsed, so children added later stay hidden until it is
    // expanded again.
    parent->state &= ~TVIS_EXPANDED;
    if ((m_nStyle & kHasButtons) && !IsItemHidden(parent)) InvalidateButtonArea(parent, parent->row);
  }
  UpdateExtentsUp(parent);
  // Freeing comes last: the node is out of the ring by now, so the extent update above no longer
  // counts it.
  FreeSubtree(n);
}

// Returns TRUE when something changed, and FALSE for an item without children or one already in
// the state asked for. A reset collapses the item and then deletes its children from the last to
// the first.
BOOL CScrollTreeView::Expand(TreeNode* item, UINT code) {
  if (!item || item == kTreeRoot || item == m_pRoot) return FALSE;
  if (code & TVE_COLLAPSERESET) {
    if (!item->firstChild) return FALSE;
    if (item->state & TVIS_EXPANDED) Expand(item, TVE_COLLAPSE);
    while (item->firstChild) DeleteItem(item->firstChild->prev);
    return TRUE;
  }
  code &= TVE_TOGGLE;
  if (code == TVE_TOGGLE) code = (item->state & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND;
  if (!item->firstChild) return FALSE;
  const bool expanded = (item->state & TVIS_EXPANDED) != 0;
  if ((code == TVE_EXPAND && expanded) || (code == TVE_COLLAPSE && !expanded) || code == 0) return FALSE;
  const bool shown = !IsItemHidden(item);
  if (code == TVE_EXPAND) {
    item->state |= TVIS_EXPANDED;
    if (shown) {
      // Rows below a collapsed item are out of date, so they are numbered before LastShown is
      // asked for the count.
      Renumber(item->firstChild, item->row + 1);
      const int count = LastShown(item)->row - item->row;
      if (m_hWnd) UpdateWindow();
      MoveRows(item->row + 1, count);
      if (m_hWnd && ::GetFocus() == m_hWnd && m_nRowHeight > 0) {
        CRect client;
        GetClientRect(&client);
        const int top = item->row * m_nRowHeight;
        const int end = (item->row + 1 + count) * m_nRowHeight;
        const CPoint s = GetScrollPosition();
        // With the focus here, the view follows the opened children. An item at row 10 with three
        // children and rows of 18 ends at 252, so a client height of 200 scrolls to 52. If the
        // group is taller than the client area, the item goes to the top instead.
        if (end - top > client.Height())
          ScrollTo(CPoint(s.x, top));
        else if (end > s.y + client.Height())
          ScrollTo(CPoint(s.x, end - client.Height()));
      }
    }
  } else {
    // LastShown looks at the expanded flag, so the count has to be taken before it is cleared.
    const int count = shown ? LastShown(item)->row - item->row : 0;
    item->state &= ~TVIS_EXPANDED;
    if (shown) {
      if (m_hWnd) UpdateWindow();
      MoveRows(item->row + 1 + count, -count);
      if (TreeNode* next = NextAfterSubtree(item))
        Renumber(next, item->row + 1);
      else
        Renumber(nullptr, item->row + 1);
      // A caret left under the collapsed item would be out of sight, so the item takes over the
      // selection.
      if (m_pCaret && m_pCaret != item && InSubtree(item, m_pCaret)) SelectItem(item);
    }
  }
  if (shown && (m_nStyle & kHasButtons)) InvalidateButtonArea(item, item->row);
  UpdateExtentsUp(item);
  OnItemExpanded(item);
  return TRUE;
}

void CScrollTreeView::EnsureVisible(TreeNode* item) {
  if (!item || item == m_pRoot) return;
  // Ancestors from the top down.
  std::vector<TreeNode*> chain;
  for (TreeNode* p = item->parent; p && p != m_pRoot; p = p->parent) chain.push_back(p);
  // Opening from the top down means that each ancestor is already shown when its turn comes, so
  // its children get row numbers straight away.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) Expand(*it, TVE_EXPAND);
  CRect r;
  if (!m_hWnd || !GetItemRect(item, &r, 0)) return;
  CRect client;
  GetClientRect(&client);
  const CPoint s = GetScrollPosition();
  CRect view(s.x, s.y, s.x + client.Width(), s.y + client.Height());
  CPoint to = s;
  // An item that fits is scrolled by the least distance that shows it whole.
  if (r.Height() <= view.Height()) {
    if (r.top < view.top)
      to.y = r.top;
    else if (r.bottom > view.bottom)
      to.y = r.bottom - view.Height();
  } else if (r.top > view.top) {
    to.y = r.top;
  } else if (r.bottom < view.bottom) {
    to.y = r.bottom - view.Height();
  }
  if (r.Width() <= view.Width()) {
    if (r.left < view.left)
      to.x = r.left;
    else if (r.right > view.right)
      to.x = r.right - view.Width();
  } else if (r.left > view.left && r.left < view.right) {
    to.x = r.left;
  } else if (r.right > view.left && r.right < view.right) {
    to.x = r.right - view.Width();
  }
  if (to != s) ScrollTo(to);
}

void CScrollTreeView::ScrollTo(CPoint pos) {
  const CPoint s = GetScrollPosition();
  const CSize by(pos.x - s.x, pos.y - s.y);
  if (!by.cx && !by.cy) return;
  // Going through the splitter lets the panes that share a scroll bar move together.
  if (ParentIsSplitter())
    static_cast<CSplitterWnd*>(GetParent())->DoScrollBy(this, by, TRUE);
  else
    OnScrollBy(by, TRUE);
}

void CScrollTreeView::SelectItem(TreeNode* item) {
  if (item == kTreeRoot) item = nullptr;
  TreeNode* old = m_pCaret;
  if (old && old != item) {
    old->state &= ~TVIS_SELECTED;
    InvalidateItem(old);
  }
  if (item) {
    item->state |= TVIS_SELECTED;
    m_pCaret = item;
    InvalidateItem(item);
  } else if (old) {
    old->state &= ~TVIS_SELECTED;
    InvalidateItem(old);
  }
  if (m_hWnd) UpdateWindow();
}

void CScrollTreeView::SelectDropTarget(TreeNode* item) {
  if (item == kTreeRoot) item = nullptr;
  TreeNode* old = m_pDropHilite;
  m_pDropHilite = item;
  if (old) InvalidateItem(old);
  if (item) InvalidateItem(item);
  if (m_hWnd) UpdateWindow();
}

void CScrollTreeView::SetItemText(TreeNode* item, LPCSTR text) {
  if (!item || item == m_pRoot) return;
  // The old label area is invalidated while its old width is still stored; the full row follows
  // once the new width is known.
  InvalidateItem(item);
  item->text = text ? text : "";
  item->textWidth = MeasureText(item->text);
  const int before = item->extent;
  item->extent = ComputeExtent(item);
  if (item->extent != before && item->parent) UpdateExtentsUp(item->parent);
  CRect r;
  if (m_hWnd && GetClientItemRect(item, &r, 4)) InvalidateRect(&r, TRUE);
}

CImageList* CScrollTreeView::SetImageList(CImageList* list) {
  CImageList* previous = m_pImageList;
  m_pImageList = list;
  int cx = 0, cy = 0;
  if (list && list->GetSafeHandle() && list->GetImageCount() > 0) list->GetIconSize(&cx, &cy);
  m_nImageWidth = cx;
  m_nImageHeight = cy;
  // With a gap of 4, a text height of 13 and images of 16 by 16, the indent is 20 and the row
  // height 16, since 13 + 2 falls short of the image.
  m_nIndent = m_nGap + std::max(16, cx);
  m_nRowHeight = std::max(m_nTextHeight + 2, cy);
  if (m_pRoot) {
    RecomputeAllExtents(m_pRoot);
    // A total of -1 cannot match a computed one, so the scroll sizes are set even if the result is
    // the same as before. The previous list is returned and not freed.
    m_nTotalWidth = -1;
    UpdateTotalWidth();
    m_nTotalHeight = -1;
    Renumber(GetRootItem(), 0);
  }
  UpdateScrollSizes();
  if (m_hWnd) Invalidate(TRUE);
  return previous;
}

// Takes client coordinates. Flags are 0 outside the client area and TVHT_NOWHERE below the last
// item. A point on a row but beside its image, text and button returns the item with flags 0, so
// callers must check the flags too.
TreeNode* CScrollTreeView::HitTest(CPoint pt, UINT* flags) const {
  if (flags) *flags = TVHT_NOWHERE;
  if (m_nRowHeight <= 0 || !m_hWnd) return nullptr;
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(pt)) {
    if (flags) *flags = 0;
    return nullptr;
  }
  for (TreeNode* n = GetFirstVisibleItem(); n; n = GetNextVisibleInClient(n)) {
    CRect r;
    GetClientItemRect(n, &r, 4);
    if (!r.PtInRect(pt)) continue;
    UINT f = 0;
    CRect part;
    if (GetClientItemRect(n, &part, 1) && part.PtInRect(pt))
      f = TVHT_ONITEMICON;
    else if (GetClientItemRect(n, &part, 2) && part.PtInRect(pt))
      f = TVHT_ONITEMLABEL;
    else if (GetClientItemRect(n, &part, 3) && part.PtInRect(pt))
      f = TVHT_ONITEMBUTTON;
    if (flags) *flags = f;
    return n;
  }
  return nullptr;
}

CImageList* CScrollTreeView::CreateDragImage(TreeNode* item) {
  if (!item || !m_pImageList || !m_pImageList->GetSafeHandle() || m_nImageWidth <= 0) return nullptr;
  // The caller owns the returned list, which stays empty if the item's image index is out of
  // range.
  auto* list = new CImageList;
  if (!list->Create(m_nImageWidth, m_nImageHeight, ILC_MASK, 1, 1)) {
    delete list;
    return nullptr;
  }
  if (item->image >= 0 && item->image < m_pImageList->GetImageCount()) {
    HICON icon = m_pImageList->ExtractIcon(item->image);
    list->Add(icon);
    ::DestroyIcon(icon);
  }
  return list;
}

// ---- label editing ----

CEdit* CScrollTreeView::EditLabel(TreeNode* item) {
  EndLabelEdit(FALSE);
  CRect r;
  if (!item || !m_hWnd || !GetClientItemRect(item, &r, 2)) return nullptr;
  CRect client;
  GetClientRect(&client);
  r.right = client.right;
  // The editor runs from the label to the right side of the client area; if not even one character
  // fits there, editing is refused.
  if (r.Width() < m_nAveCharWidth + 2 * ::GetSystemMetrics(SM_CXBORDER)) return nullptr;
  if (!CanEditLabel(item)) return nullptr;
  auto* edit = new CScrollTreeEdit(this);
  if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r, this, 1)) {
    delete edit;
    return nullptr;
  }
  // The pointer is set before the focus moves, so that key and focus messages find the editor
  // registered.
  m_pEdit = edit;
  edit->SetFont(&m_font);
  edit->SetWindowText(item->text);
  edit->SetFocus();
  edit->SetSel(0, -1);
  edit->SendMessage(EM_SCROLLCARET);
  return edit;
}

void CScrollTreeView::EndLabelEdit(BOOL commit) {
  CScrollTreeEdit* edit = m_pEdit;
  if (!edit) return;
  // Both links are cut before DestroyWindow, because destroying a focused editor sends
  // WM_KILLFOCUS, which would otherwise commit and end the edit a second time.
  m_pEdit = nullptr;
  CString text;
  if (commit) edit->GetWindowText(text);
  edit->m_pTree = nullptr;
  const bool hadFocus = ::GetFocus() == edit->m_hWnd;
  edit->DestroyWindow();
  if (hadFocus && m_hWnd) SetFocus();
  // Null tells the override that the edit was cancelled. The text is a local string, so its
  // pointer is good for the length of the call.
  OnEndLabelEdit(commit ? static_cast<LPCSTR>(text) : nullptr);
}

BOOL CScrollTreeView::PreTranslateMessage(MSG* pMsg) {
  if (m_pEdit && pMsg && pMsg->hwnd == m_pEdit->m_hWnd && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    // The editor takes every key; no accelerator of the frame applies.
    ::TranslateMessage(pMsg);
    ::DispatchMessage(pMsg);
    return TRUE;
  }
  return CScrollView::PreTranslateMessage(pMsg);
}

// ---- virtual operations ----

void CScrollTreeView::OnBeginDrag(TreeNode*, int, int) {}
// Runs after a collapse as well; the item's state tells which of the two happened.
void CScrollTreeView::OnItemExpanded(TreeNode*) {}
BOOL CScrollTreeView::CanEditLabel(TreeNode*) { return TRUE; }
void CScrollTreeView::OnEndLabelEdit(LPCSTR) {}

// ---- messages ----

void CScrollTreeView::OnInitialUpdate() {
  // CScrollView needs a mapping mode before it can prepare a DC, and UpdateScrollSizes sets it.
  UpdateScrollSizes();
  CScrollView::OnInitialUpdate();
}

void CScrollTreeView::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  // A change in the splitter's rows resizes the pane, so this is where the width rule is tested
  // again. The page size depends on the client area and is refreshed in any case.
  const BOOL all = EvaluateAllWidths();
  if (all != m_bAllWidths) {
    m_bAllWidths = all;
    if (m_pRoot) RecomputeAllExtents(m_pRoot);
    UpdateTotalWidth();
  }
  UpdateScrollSizes();
}

void CScrollTreeView::OnSetFocus(CWnd* pOldWnd) {
  CScrollView::OnSetFocus(pOldWnd);
  InvalidateItem(m_pCaret);
}

void CScrollTreeView::OnKillFocus(CWnd* pNewWnd) {
  CScrollView::OnKillFocus(pNewWnd);
  InvalidateItem(m_pCaret);
}

BOOL CScrollTreeView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // The editor would be left behind its label by a scroll, so the text is committed first. A mere
  // test call with bDoScroll false leaves it open.
  if (bDoScroll) EndLabelEdit(TRUE);
  return CScrollView::OnScroll(nScrollCode, ThumbPosition32(m_hWnd, nScrollCode, nPos), bDoScroll);
}

void CScrollTreeView::OnLButtonDown(UINT nFlags, CPoint point) {
  EndLabelEdit(TRUE);
  UINT flags = 0;
  TreeNode* hit = HitTest(point, &flags);
  if (!hit) {
    SelectItem(nullptr);
    return;
  }
  if (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) {
    // The selection is noted before it changes, because a click opens the editor only on the label
    // of an item that was selected already.
    TreeNode* before = GetSelectedItem();
    SelectItem(hit);
    CPoint screen = point;
    ClientToScreen(&screen);
    // DragDetect waits until the button is released or the mouse has moved far enough. Released in
    // place counts as a click, anything further as a drag.
    if (!::DragDetect(m_hWnd, screen)) {
      EnsureVisible(hit);
      if (before == hit && (m_nStyle & kEditLabels) && (flags & TVHT_ONITEMLABEL)) EditLabel(hit);
    } else if (!(m_nStyle & kDisableDragDrop)) {
      OnBeginDrag(hit, point.x, point.y);
    }
  } else if (flags & TVHT_ONITEMBUTTON) {
    Expand(hit, TVE_TOGGLE);
  }
  (void)nFlags;
}

void CScrollTreeView::OnLButtonDblClk(UINT, CPoint point) {
  UINT flags = 0;
  TreeNode* hit = HitTest(point, &flags);
  // The second press of a quick pair arrives as a double click, not as a button-down, so the
  // button has to toggle here as well.
  if (hit && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMBUTTON))) Expand(hit, TVE_TOGGLE);
}

void CScrollTreeView::MoveTo(TreeNode* target) {
  if (!target) return;
  // Ancestors are opened first, so the item has a rectangle to invalidate when it is selected.
  // Null, as returned at either end of the tree, changes nothing.
  EnsureVisible(target);
  SelectItem(target);
}

void CScrollTreeView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar < VK_PRIOR || nChar > VK_DOWN) {
    CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  // With Ctrl held the keys scroll and leave the caret alone. In each code the low byte is the
  // horizontal part and the high byte the vertical one, with 0xFF for no movement.
  if (::GetKeyState(VK_CONTROL) < 0) {
    // Right scrolls right (the range holds no other key).
    const UINT code = ScrollCodeOfKey(nChar,
                                      {{VK_PRIOR, MAKEWORD(0xFF, SB_PAGEUP)},
                                       {VK_NEXT, MAKEWORD(0xFF, SB_PAGEDOWN)},
                                       {VK_HOME, MAKEWORD(0xFF, SB_TOP)},
                                       {VK_END, MAKEWORD(0xFF, SB_BOTTOM)},
                                       {VK_UP, MAKEWORD(0xFF, SB_LINEUP)},
                                       {VK_DOWN, MAKEWORD(0xFF, SB_LINEDOWN)},
                                       {VK_LEFT, MAKEWORD(SB_LINEUP, 0xFF)}},
                                      MAKEWORD(SB_LINEDOWN, 0xFF));
    if (ParentIsSplitter())
      static_cast<CSplitterWnd*>(GetParent())->DoScroll(this, code, TRUE);
    else
      OnScroll(code, 0, TRUE);
    return;
  }
  TreeNode* item = m_pCaret;
  if (!item) return;
  switch (nChar) {
    case VK_PRIOR:
    case VK_NEXT: {
      CRect client;
      GetClientRect(&client);
      // One row less than fits is skipped, so a client height of 200 with rows of 18 moves 10
      // items. The loop stops early at the end of the tree.
      int steps = m_nRowHeight > 0 ? client.Height() / m_nRowHeight - 1 : 0;
      TreeNode* target = item;
      for (; steps > 0; --steps) {
        TreeNode* n = nChar == VK_NEXT ? GetNextVisibleItem(target) : GetPrevVisibleItem(target);
        if (!n) break;
        target = n;
      }
      MoveTo(target);
      break;
    }
    case VK_HOME:
      MoveTo(GetRootItem());
      break;
    case VK_END:
      // In the ring, the first item's prev is the last top-level item.
      if (TreeNode* first = GetRootItem()) MoveTo(LastShown(first->prev));
      break;
    case VK_UP:
      MoveTo(GetPrevVisibleItem(item));
      break;
    case VK_DOWN:
      MoveTo(GetNextVisibleItem(item));
      break;
    case VK_LEFT:
      if (item->firstChild && (item->state & TVIS_EXPANDED))
        Expand(item, TVE_COLLAPSE);
      else
        MoveTo(GetParentItem(item));
      break;
    default:
      if (item->firstChild && !(item->state & TVIS_EXPANDED))
        Expand(item, TVE_EXPAND);
      else
        MoveTo(item->firstChild);
      break;
  }
}

LRESULT CScrollTreeView::OnSetFont(WPARAM wParam, LPARAM lParam) {
  CopyFontFrom(m_font, wParam);
  if (LOWORD(lParam)) Invalidate(TRUE);
  return 0;
}

LRESULT CScrollTreeView::OnGetFont(WPARAM, LPARAM) { return FontResult(m_font); }

// ---- painting ----

void CScrollTreeView::OnPaint() {
  CPaintDC dc(this);
  // This sets the scroll offset in the DC, so DrawItem can use unscrolled coordinates.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CScrollTreeView::OnDraw(CDC* pDC) {
  const COLORREF bk = ::GetSysColor(COLOR_WINDOW);
  // DrawItem reads this background colour back to fill the expand buttons.
  const COLORREF oldBk = pDC->SetBkColor(bk);
  if (!pDC->IsPrinting()) {
    CRect clip;
    pDC->GetClipBox(&clip);
    pDC->FillSolidRect(&clip, bk);
    pDC->SetBkColor(bk);
  }
  for (TreeNode* n = GetFirstVisibleItem(); n; n = GetNextVisibleInClient(n)) DrawItem(pDC, n);
  pDC->SetBkColor(oldBk);
}

void CScrollTreeView::DrawItem(CDC* pDC, TreeNode* item) {
  CPoint at;
  if (!pDC || !GetItemPosition(item, &at) || m_nRowHeight <= 0) return;
  const int x = at.x, y = at.y, h = m_nRowHeight;
  const int xc = x - m_nIndent / 2;
  const int yc = y + h / 2;
  const bool topLevel = item->parent == m_pRoot;
  const bool lines = (m_nStyle & kHasLines) && (!topLevel || (m_nStyle & kLinesAtRoot));
  if (lines) {
    CPen dotted(PS_DOT, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* oldPen = pDC->SelectObject(&dotted);
    pDC->MoveTo(x, yc);
    pDC->LineTo(xc, yc);
    const bool first = topLevel && item == m_pRoot->firstChild;
    // Nothing lies above the first top-level item, so its vertical line starts at mid-row. Without
    // a following sibling the line also ends there.
    pDC->MoveTo(xc, first ? yc : y);
    pDC->LineTo(xc, GetNextSiblingItem(item) ? y + h : yc);
    int up = 1;
    // An ancestor with a following sibling has a line that must pass through this row; it lies one
    // indent further left for each level up.
    for (TreeNode* p = item->parent; p && p != m_pRoot; p = p->parent, ++up) {
      if (p->parent == m_pRoot && !(m_nStyle & kLinesAtRoot)) break;
      if (GetNextSiblingItem(p)) {
        const int xa = xc - m_nIndent * up;
        pDC->MoveTo(xa, y);
        pDC->LineTo(xa, y + h);
      }
    }
    pDC->SelectObject(oldPen);
    if ((m_nStyle & kHasButtons) && item->firstChild) {
      // With an indent of 20, a gap of 4 and rows of 16 this is (16 - 6) / 2 + 1 = 6, which makes
      // the box 9 pixels wide and the sign in it 5.
      const int bh = (std::min(m_nIndent - m_nGap, h) + 2 * (1 - h / 4)) / 2 + 1;
      CPen frame(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
      CBrush fill(pDC->GetBkColor());
      CPen* op = pDC->SelectObject(&frame);
      CBrush* ob = pDC->SelectObject(&fill);
      pDC->Rectangle(xc - bh + 2, yc - bh + 2, xc + bh - 1, yc + bh - 1);
      CPen sign(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
      pDC->SelectObject(&sign);
      pDC->MoveTo(xc - bh + 4, yc);
      pDC->LineTo(xc + bh - 3, yc);
      // A collapsed item gets the vertical stroke that turns the minus into a plus.
      if (!(item->state & TVIS_EXPANDED)) {
        pDC->MoveTo(xc, yc - bh + 4);
        pDC->LineTo(xc, yc + bh - 3);
      }
      pDC->SelectObject(op);
      pDC->SelectObject(ob);
    }
  }
  const bool focused = m_hWnd && ::GetFocus() == m_hWnd;
  COLORREF back, text;
  UINT imageStyle = ILD_TRANSPARENT;
  // A selection is highlighted while the tree has the focus. Without it the label is grey under
  // kShowSelAlways and plain otherwise; a drop target is highlighted either way.
  if (((item->state & TVIS_SELECTED) && focused) || item == m_pDropHilite) {
    back = ::GetSysColor(COLOR_HIGHLIGHT);
    text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    imageStyle |= ILD_BLEND50;
  } else {
    back = ((item->state & TVIS_SELECTED) && (m_nStyle & kShowSelAlways)) ? ::GetSysColor(COLOR_BTNFACE)
                                                                          : ::GetSysColor(COLOR_WINDOW);
    text = ::GetSysColor(COLOR_WINDOWTEXT);
  }
  if (m_pImageList && m_pImageList->GetSafeHandle() && item->image >= 0 && item->image < m_pImageList->GetImageCount())
    ::ImageList_Draw(m_pImageList->GetSafeHandle(), item->image, pDC->GetSafeHdc(), x, y + (h - m_nImageHeight) / 2,
                     imageStyle);
  CRect label;
  GetItemRect(item, &label, 2);
  CFont* oldFont = pDC->SelectObject(&m_font);
  const COLORREF oldText = pDC->SetTextColor(text);
  const COLORREF oldBack = pDC->SetBkColor(back);
  const int oldMode = pDC->SetBkMode(OPAQUE);
  pDC->FillSolidRect(&label, back);
  pDC->DrawText(item->text, &label, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
  pDC->SetBkMode(oldMode);
  pDC->SetBkColor(oldBack);
  pDC->SetTextColor(oldText);
  pDC->SelectObject(oldFont);
  // The focus rectangle follows the caret, so it also shows on an item that is not selected.
  if (!pDC->IsPrinting() && focused && item == m_pCaret) {
    CRect focus = label;
    focus.left -= 1;
    focus.top -= 1;
    pDC->DrawFocusRect(&focus);
  }
}

}  // namespace timeline
