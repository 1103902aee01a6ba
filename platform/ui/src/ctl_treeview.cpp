// "SysTreeView32": items with parent, children and siblings, expansion,
// selection, images and item data.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "ctl_internal.h"
#include "ctl_paint.h"
#include "ctl_view.h"
#include "gdi/gdi.h"
#include "gdi/raster.h"
#include "ui/imagelist.h"
#include "ui/inspect.h"
#include "win/syscolor.h"

namespace zui::ctl {

namespace {

struct Node {
  HTREEITEM h;
  Node* parent = nullptr;
  std::vector<Node*> children;
  std::string text;
  bool textCallback = false;
  int image = 0;
  int selImage = 0;
  UINT state = 0;
  int cChildren = -2;  // -2: not set (answered from the children)
  LPARAM lParam = 0;
};

struct TreeState {
  Node root;
  std::unordered_map<std::uint32_t, std::unique_ptr<Node>> nodes;
  HTREEITEM caret;
  HTREEITEM dropHilite;
  HTREEITEM firstVisible;
  UINT indent = 19;
  int itemHeight = 16;
  COLORREF bk = CLR_NONE;
  COLORREF text = CLR_NONE;
  HIMAGELIST normal;
  HIMAGELIST stateList;
  HWND edit;
  HTREEITEM editing;
  int hPos = 0;       // horizontal scroll offset in pixels
  int topMargin = 0;  // room above the rows that the control leaves to its owner (a heading row)
  // A held button: where it went down and on which item (for the drag
  // start); a right press waits for its release to count as a click.  The
  // control takes no capture: the drag's owner takes it at TVN_BEGINDRAG.
  bool leftHeld = false;
  bool rightHeld = false;
  POINT pressAt{};
  HTREEITEM pressItem;
  HTREEITEM editPending;  // a click on the selected label: edit when the timer fires
  TypeAhead typeAhead;
  bool refuseChar = false;  // the parent kept the next character out of the search
  int wheel = 0;            // wheel delta not yet turned into rows
  UINT scrollTime = 0;
};

constexpr UINT_PTR kEditTimer = 0x7E01;
constexpr UINT_PTR kSearchTimer = 0x7E02;
// Rows a wheel notch scrolls (the system's default).
constexpr int kWheelLines = 3;

std::atomic<std::uint32_t> g_nextItem{1};

Node* Find(TreeState* s, HTREEITEM h) {
  if (!h) return nullptr;
  auto it = s->nodes.find(h.v);
  return it == s->nodes.end() ? nullptr : it->second.get();
}

// The node for a parent argument: NULL and TVI_ROOT are the root.
Node* ParentNode(TreeState* s, HTREEITEM h) {
  if (!h || h == TVI_ROOT) return &s->root;
  return Find(s, h);
}

HTREEITEM ItemArg(LPARAM l) { return HTREEITEM(static_cast<std::uint32_t>(l)); }
LRESULT ItemResult(const Node* n) { return n ? static_cast<LRESULT>(n->h.v) : 0; }

int IndexIn(const Node* n) {
  const auto& sib = n->parent->children;
  return static_cast<int>(std::find(sib.begin(), sib.end(), n) - sib.begin());
}

bool Expanded(const Node* n) { return (n->state & TVIS_EXPANDED) != 0; }

// Visible order: roots, and children of expanded items.
void Visible(const Node* n, std::vector<const Node*>& out) {
  for (const Node* c : n->children) {
    out.push_back(c);
    if (Expanded(c)) Visible(c, out);
  }
}

std::string TextFor(HWND h, const Node* n) {
  if (!n->textCallback) return n->text;
  NMTVDISPINFOA di{};
  char buf[260] = {};
  di.item.mask = TVIF_TEXT;
  di.item.hItem = n->h;
  di.item.pszText = buf;
  di.item.cchTextMax = sizeof buf;
  di.item.lParam = n->lParam;
  NotifyParent(h, &di.hdr, TVN_GETDISPINFOA);
  return di.item.pszText ? std::string(di.item.pszText) : std::string();
}

// The image drawn for the item: I_IMAGECALLBACK asks the parent
// (TVN_GETDISPINFO with TVIF_IMAGE or TVIF_SELECTEDIMAGE); no answer draws none.
int ImageFor(HWND h, const Node* n, bool selected) {
  const int stored = selected ? n->selImage : n->image;
  if (stored != I_IMAGECALLBACK) return stored;
  NMTVDISPINFOA di{};
  di.item.mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
  di.item.hItem = n->h;
  di.item.iImage = -1;
  di.item.iSelectedImage = -1;
  di.item.lParam = n->lParam;
  NotifyParent(h, &di.hdr, TVN_GETDISPINFOA);
  return selected ? di.item.iSelectedImage : di.item.iImage;
}

void FillItem(HWND h, const Node* n, TVITEMA& it, UINT mask) {
  it.hItem = n->h;
  if (mask & TVIF_TEXT) CopyOut(TextFor(h, n), it.pszText, it.cchTextMax);
  if (mask & TVIF_IMAGE) it.iImage = n->image;
  if (mask & TVIF_SELECTEDIMAGE) it.iSelectedImage = n->selImage;
  if (mask & TVIF_STATE) it.state = n->state & (it.stateMask ? it.stateMask : 0xFFFFFFFFu);
  if (mask & TVIF_PARAM) it.lParam = n->lParam;
  if (mask & TVIF_CHILDREN) it.cChildren = n->cChildren != -2 ? n->cChildren : (n->children.empty() ? 0 : 1);
}

void ApplyItem(Node* n, const TVITEMA& it) {
  if (it.mask & TVIF_TEXT) {
    n->textCallback = it.pszText == LPSTR_TEXTCALLBACKA;
    n->text = n->textCallback || !it.pszText ? std::string() : std::string(it.pszText);
  }
  if (it.mask & TVIF_IMAGE) n->image = it.iImage;
  if (it.mask & TVIF_SELECTEDIMAGE) n->selImage = it.iSelectedImage;
  if (it.mask & TVIF_STATE) n->state = (n->state & ~it.stateMask) | (it.state & it.stateMask);
  if (it.mask & TVIF_PARAM) n->lParam = it.lParam;
  if (it.mask & TVIF_CHILDREN) n->cChildren = it.cChildren;
}

Node* Insert(HWND h, TreeState* s, const TVINSERTSTRUCTA& ins) {
  Node* parent = ParentNode(s, ins.hParent);
  if (!parent) return nullptr;
  auto node = std::make_unique<Node>();
  Node* n = node.get();
  n->h = HTREEITEM(g_nextItem++);
  n->parent = parent;
  TVITEMA it = ins.item;
  it.stateMask &= ~static_cast<UINT>(TVIS_SELECTED);  // selection goes through TVM_SELECTITEM
  ApplyItem(n, it);
  auto& sib = parent->children;
  std::size_t at = sib.size();
  if (ins.hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (ins.hInsertAfter == TVI_SORT) {
    std::string t = TextFor(h, n);
    at = 0;
    while (at < sib.size() && lstrcmpiA(TextFor(h, sib[at]).c_str(), t.c_str()) <= 0) ++at;
  } else if (ins.hInsertAfter != TVI_LAST) {
    Node* after = Find(s, ins.hInsertAfter);
    if (after && after->parent == parent) at = static_cast<std::size_t>(IndexIn(after)) + 1;
  }
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), n);
  s->nodes.emplace(n->h.v, std::move(node));
  return n;
}

LRESULT NotifyResult(HWND h, UINT code, UINT action, const Node* oldNode, const Node* newNode, POINT drag = POINT{}) {
  NMTREEVIEWA nm{};
  nm.action = action;
  nm.ptDrag = drag;
  if (oldNode) {
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    nm.itemOld.hItem = oldNode->h;
    nm.itemOld.state = oldNode->state;
    nm.itemOld.lParam = oldNode->lParam;
  }
  if (newNode) {
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    nm.itemNew.hItem = newNode->h;
    nm.itemNew.state = newNode->state;
    nm.itemNew.lParam = newNode->lParam;
  }
  return NotifyParent(h, &nm.hdr, code);
}

void Notify(HWND h, UINT code, UINT action, const Node* oldNode, const Node* newNode) {
  NotifyResult(h, code, action, oldNode, newNode);
}

// Deletes n and its children, children first, with TVN_DELETEITEM for each.
void Delete(HWND h, TreeState* s, Node* n) {
  while (!n->children.empty()) Delete(h, s, n->children.back());
  Notify(h, TVN_DELETEITEMA, 0, n, nullptr);
  if (s->caret == n->h) s->caret = HTREEITEM();
  if (s->dropHilite == n->h) s->dropHilite = HTREEITEM();
  auto& sib = n->parent->children;
  if (s->firstVisible == n->h) {
    // The top row goes to a neighbour, else to the parent.
    const int i = IndexIn(n);
    const Node* near = i + 1 < static_cast<int>(sib.size()) ? sib[static_cast<std::size_t>(i) + 1]
                       : i > 0                              ? sib[static_cast<std::size_t>(i) - 1]
                                                            : n->parent;
    s->firstVisible = near == &s->root ? HTREEITEM() : near->h;
  }
  sib.erase(std::find(sib.begin(), sib.end(), n));
  s->nodes.erase(n->h.v);
}

bool Select(HWND h, TreeState* s, Node* n, UINT action) {
  Node* old = Find(s, s->caret);
  if (old == n) return true;
  if (NotifyResult(h, TVN_SELCHANGINGA, action, old, n)) return false;
  if (old) old->state &= ~static_cast<UINT>(TVIS_SELECTED);
  if (n) {
    n->state |= TVIS_SELECTED;
    for (Node* p = n->parent; p && p != &s->root; p = p->parent) p->state |= TVIS_EXPANDED;
  }
  s->caret = n ? n->h : HTREEITEM();
  InvalidateRect(h, nullptr, TRUE);  // the rows show the new selection
  const HTREEITEM caret = s->caret, oldItem = old ? old->h : HTREEITEM();
  SendMessageA(h, TVM_ZUI_CARETMOVED, action, static_cast<LPARAM>(caret.v));
  if (Get<TreeState>(h) != s) return true;
  old = Find(s, oldItem);
  n = Find(s, caret);
  Notify(h, TVN_SELCHANGEDA, action, old, n);
  return true;
}

bool HasChildren(const Node* n) { return n->cChildren != -2 ? n->cChildren != 0 : !n->children.empty(); }

// TVM_EXPAND notifies only the first expansion; the user's expanding and
// collapsing (byUser) notify every time.
BOOL Expand(HWND h, TreeState* s, Node* n, UINT code, bool byUser = false) {
  UINT kind = code & 3;
  bool expand = kind == TVE_EXPAND || (kind == TVE_TOGGLE && !Expanded(n));
  if (expand) {
    if (!HasChildren(n)) return FALSE;
    if (Expanded(n)) return TRUE;
    bool notify = byUser || !(n->state & TVIS_EXPANDEDONCE);
    if (notify && NotifyResult(h, TVN_ITEMEXPANDINGA, TVE_EXPAND, nullptr, n)) return FALSE;
    n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    if (notify) Notify(h, TVN_ITEMEXPANDEDA, TVE_EXPAND, nullptr, n);
    return TRUE;
  }
  if (kind == TVE_COLLAPSE || kind == TVE_TOGGLE) {
    bool was = Expanded(n);
    const HTREEITEM item = n->h;
    const bool notify = byUser && was;
    if (notify && NotifyResult(h, TVN_ITEMEXPANDINGA, TVE_COLLAPSE, nullptr, n)) return FALSE;
    // The parent may have deleted the item's children, or the item.
    if (notify && (Get<TreeState>(h) != s || !(n = Find(s, item)))) return FALSE;
    n->state &= ~static_cast<UINT>(TVIS_EXPANDED);
    if (code & TVE_COLLAPSERESET) {
      while (!n->children.empty()) Delete(h, s, n->children.back());
      n->state &= ~static_cast<UINT>(TVIS_EXPANDEDONCE);
    }
    // A collapsed item's selected descendant gives the selection to it.
    for (Node* c = Find(s, s->caret); c; c = c->parent == &s->root ? nullptr : c->parent)
      if (c->parent == n) {
        Select(h, s, n, TVC_UNKNOWN);
        break;
      }
    if (notify && Get<TreeState>(h) == s && (n = Find(s, item))) Notify(h, TVN_ITEMEXPANDEDA, TVE_COLLAPSE, nullptr, n);
    return was || (code & TVE_COLLAPSERESET) ? TRUE : FALSE;
  }
  return FALSE;
}

void SortChildren(HWND h, Node* n, bool recurse, PFNTVCOMPARE cmp, LPARAM data) {
  auto& c = n->children;
  if (cmp)
    std::stable_sort(c.begin(), c.end(),
                     [&](const Node* a, const Node* b) { return cmp(a->lParam, b->lParam, data) < 0; });
  else
    std::stable_sort(c.begin(), c.end(), [&](const Node* a, const Node* b) {
      return lstrcmpiA(TextFor(h, a).c_str(), TextFor(h, b).c_str()) < 0;
    });
  if (recurse)
    for (Node* k : c) SortChildren(h, k, true, cmp, data);
}

int CountAll(const Node* n) {
  int k = 0;
  for (const Node* c : n->children) k += 1 + CountAll(c);
  return k;
}

void EndEdit(HWND h, TreeState* s, bool cancel) {
  if (!s->edit) return;
  Node* n = Find(s, s->editing);
  std::string text = WindowText(s->edit);
  HWND edit = s->edit;
  s->edit = HWND();
  s->editing = HTREEITEM();
  if (n) {
    NMTVDISPINFOA di{};
    di.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
    di.item.hItem = n->h;
    di.item.lParam = n->lParam;
    di.item.pszText = cancel ? nullptr : text.data();
    di.item.cchTextMax = static_cast<int>(text.size() + 1);
    if (NotifyParent(h, &di.hdr, TVN_ENDLABELEDITA) && !cancel && Find(s, di.item.hItem)) n->text = text;
  }
  DestroyWindow(edit);
}

// Whether the label being edited is n or lies under it.
bool EditedWithin(TreeState* s, const Node* n) {
  for (const Node* e = Find(s, s->editing); e; e = e->parent)
    if (e == n) return true;
  return false;
}

// The open label editor stays over its row when rows come or go above it.
void FollowEdit(HWND h, TreeState* s) {
  if (!s->edit) return;
  RECT row{};
  *reinterpret_cast<HTREEITEM*>(&row) = s->editing;
  if (!SendMessageA(h, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row))) return;
  RECT at{};
  GetWindowRect(s->edit, &at);
  POINT corner{at.left, at.top};
  ScreenToClient(h, &corner);
  if (corner.y != row.top) MoveWindow(s->edit, corner.x, row.top, at.right - at.left, at.bottom - at.top, TRUE);
}

// The label editor ends the edit on Return (kept) and Escape (cancelled),
// and keeps the text when it loses the focus, as the tree's own editor does.
std::mutex g_labelEditLock;
std::unordered_map<std::uint32_t, WNDPROC> g_labelEditProcs;

LRESULT CALLBACK LabelEditProc(HWND e, UINT m, WPARAM w, LPARAM l) {
  WNDPROC previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_labelEditLock);
    auto it = g_labelEditProcs.find(e.v);
    if (it != g_labelEditProcs.end()) previous = it->second;
    if (m == WM_NCDESTROY && it != g_labelEditProcs.end()) g_labelEditProcs.erase(it);
  }
  if (!previous) return DefWindowProcA(e, m, w, l);
  const HWND tree = GetParent(e);
  switch (m) {
    case WM_GETDLGCODE:
      return CallWindowProcA(previous, e, m, w, l) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (w == VK_RETURN || w == VK_ESCAPE) {
        SendMessageA(tree, TVM_ENDEDITLABELNOW, w == VK_ESCAPE ? TRUE : FALSE, 0);
        return 0;
      }
      break;
    case WM_CHAR:
      if (w == '\r' || w == 0x1B) return 0;
      break;
    case WM_KILLFOCUS: {
      const LRESULT r = CallWindowProcA(previous, e, m, w, l);
      if (IsWindow(tree)) SendMessageA(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
      return r;
    }
    default:
      break;
  }
  return CallWindowProcA(previous, e, m, w, l);
}

void AttachLabelEdit(HWND edit) {
  if (!edit) return;
  auto previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProc)));
  {
    std::lock_guard<std::mutex> lock(g_labelEditLock);
    g_labelEditProcs[edit.v] = previous;
  }
  SetFocus(edit);
}

int Depth(const Node* n) {
  int d = 0;
  for (const Node* p = n->parent; p && p->parent; p = p->parent) ++d;
  return d;
}

std::size_t RowOf(const std::vector<const Node*>& rows, const Node* n) {
  return static_cast<std::size_t>(std::find(rows.begin(), rows.end(), n) - rows.begin());
}

// The index of the first visible item among the visible rows; a top item
// hidden by a collapse gives its place to its nearest shown ancestor.
std::size_t FirstRow(TreeState* s, const std::vector<const Node*>& rows) {
  for (const Node* fv = Find(s, s->firstVisible); fv && fv != &s->root; fv = fv->parent)
    if (std::size_t i = RowOf(rows, fv); i < rows.size()) return i;
  return 0;
}

// Where a visible row draws, in client coordinates at the scroll offsets:
// the +/- button's indent cell, the image and the label box.
struct RowLayout {
  int top = 0;
  int bottom = 0;
  int level = 0;
  int origin = 0;  // the left edge of level 0
  RECT button{};   // empty without a button
  RECT image{};    // empty without images
  RECT label{};
};

RowLayout LayOut(HWND h, TreeState* s, HDC dc, const Node* n, int rowFromFirst) {
  const DWORD style = StyleOf(h);
  const int inset = FrameInset(h);
  const int ih = std::max(1, s->itemHeight);
  const int indent = static_cast<int>(s->indent);
  RowLayout r;
  r.top = inset + s->topMargin + rowFromFirst * ih;
  r.bottom = r.top + ih;
  r.level = Depth(n) + ((style & TVS_LINESATROOT) ? 1 : 0);
  r.origin = inset - s->hPos;
  if ((style & TVS_HASBUTTONS) && HasChildren(n) && r.level > 0) {
    const int left = r.origin + (r.level - 1) * indent;
    r.button = RECT{left, r.top, left + indent, r.bottom};
  }
  int x = r.origin + r.level * indent + 2;
  int imageWidth = 0, imageHeight = 0;
  if (s->normal && ImageList_GetIconSize(s->normal, &imageWidth, &imageHeight)) {
    r.image = RECT{x, r.top, x + imageWidth + 1, r.bottom};
    x += imageWidth + 1;
  }
  r.label = RECT{x, r.top, x + TextWidthOf(dc, TextFor(h, n)) + 4, r.bottom};
  return r;
}

bool Inside(const RECT& r, int x) { return x >= r.left && x < r.right; }

// The item and TVHT_ flags at a client point, as the rows draw.
HTREEITEM HitAt(HWND h, TreeState* s, POINT pt, UINT& flags) {
  RECT client;
  GetClientRect(h, &client);
  flags = 0;
  if (pt.y < client.top) flags |= TVHT_ABOVE;
  if (pt.y >= client.bottom) flags |= TVHT_BELOW;
  if (pt.x < client.left) flags |= TVHT_TOLEFT;
  if (pt.x >= client.right) flags |= TVHT_TORIGHT;
  if (flags) return HTREEITEM();
  std::vector<const Node*> rows;
  Visible(&s->root, rows);
  const int inset = FrameInset(h);
  const int ih = std::max(1, s->itemHeight);
  const std::size_t first = FirstRow(s, rows);
  if (pt.y < inset + s->topMargin) {
    flags = TVHT_NOWHERE;
    return HTREEITEM();
  }
  const std::size_t row = first + static_cast<std::size_t>((pt.y - inset - s->topMargin) / ih);
  if (row >= rows.size()) {
    flags = TVHT_NOWHERE;
    return HTREEITEM();
  }
  const Node* n = rows[row];
  FontDc fd(h);
  const RowLayout r = LayOut(h, s, fd.dc(), n, static_cast<int>(row - first));
  if (Inside(r.button, pt.x))
    flags = TVHT_ONITEMBUTTON;
  else if (Inside(r.image, pt.x))
    flags = TVHT_ONITEMICON;
  else if (Inside(r.label, pt.x))
    flags = TVHT_ONITEMLABEL;
  else if (pt.x < (r.image.right > r.image.left ? r.image.left : r.label.left))
    flags = TVHT_ONITEMINDENT;
  else
    flags = TVHT_ONITEMRIGHT;
  return n->h;
}

// Client width inside the frame, and the width of the widest visible row.
int ViewWidth(HWND h) {
  RECT client;
  GetClientRect(h, &client);
  return std::max(0, static_cast<int>(client.right - client.left) - 2 * FrameInset(h));
}

int ContentWidth(HWND h, TreeState* s) {
  std::vector<const Node*> rows;
  Visible(&s->root, rows);
  FontDc fd(h);
  int widest = 0;
  for (const Node* n : rows) {
    const RowLayout r = LayOut(h, s, fd.dc(), n, 0);
    widest = std::max(widest, static_cast<int>(r.label.right - r.origin));
  }
  return widest;
}

// Moves the horizontal offset into its range (none with TVS_NOHSCROLL)
// and hands the range to the horizontal bar.
void SetHorzPos(HWND h, TreeState* s, int pos) {
  const bool scrolls = !(StyleOf(h) & (TVS_NOHSCROLL | TVS_NOSCROLL));
  const int content = scrolls ? ContentWidth(h, s) : 0;
  const int page = ViewWidth(h);
  pos = std::clamp(pos, 0, std::max(0, content - page));
  if (pos != s->hPos) {
    s->hPos = pos;
    InvalidateRect(h, nullptr, TRUE);
  }
  SCROLLINFO si{sizeof si, SIF_ALL, 0, std::max(0, content - 1), static_cast<UINT>(page), s->hPos, 0};
  detail::SetControlScrollState(h, SB_HORZ, si);
}

int AverageCharWidth(HWND h) {
  FontDc fd(h);
  TEXTMETRICA tm{};
  GetTextMetricsA(fd.dc(), &tm);
  return std::max<int>(1, tm.tmAveCharWidth);
}

void HorzScroll(HWND h, TreeState* s, WPARAM wParam) {
  if (StyleOf(h) & (TVS_NOHSCROLL | TVS_NOSCROLL)) return;
  long long pos = 0;
  if (!ScrollCodeTarget(wParam, s->hPos, AverageCharWidth(h), ViewWidth(h), HIWORD(wParam), INT_MAX / 2, pos)) return;
  SetHorzPos(h, s, static_cast<int>(pos));
}

// ---- vertical scrolling, by whole rows

// Rows that fit whole inside the frame.
int VisibleCount(HWND h, TreeState* s) {
  RECT client;
  GetClientRect(h, &client);
  const int height = static_cast<int>(client.bottom - client.top) - 2 * FrameInset(h) - s->topMargin;
  return std::max(0, height / std::max(1, s->itemHeight));
}

// Makes row `top` the first visible one, within the range that leaves no
// empty space below the last row, and hands the range to the vertical bar
// (none with TVS_NOSCROLL).
void SetTopRow(HWND h, TreeState* s, const std::vector<const Node*>& rows, long long top) {
  const int count = VisibleCount(h, s);
  const long long total = static_cast<long long>(rows.size());
  top = std::clamp(top, 0LL, std::max(0LL, total - count));
  const HTREEITEM item = rows.empty() ? HTREEITEM() : rows[static_cast<std::size_t>(top)]->h;
  if (item != s->firstVisible || static_cast<long long>(FirstRow(s, rows)) != top) {
    s->firstVisible = item;
    InvalidateRect(h, nullptr, TRUE);
  }
  const bool bar = !(StyleOf(h) & TVS_NOSCROLL);
  SCROLLINFO si{sizeof si,
                SIF_ALL,
                0,
                bar ? std::max(0, static_cast<int>(total) - 1) : 0,
                static_cast<UINT>(bar ? count : 1),
                bar ? static_cast<int>(top) : 0,
                0};
  detail::SetControlScrollState(h, SB_VERT, si);
}

void ScrollRows(HWND h, TreeState* s, long long delta) {
  std::vector<const Node*> rows;
  Visible(&s->root, rows);
  SetTopRow(h, s, rows, static_cast<long long>(FirstRow(s, rows)) + delta);
}

// Both offsets back into their ranges after the rows or the size changed.
void UpdateScroll(HWND h, TreeState* s) {
  ScrollRows(h, s, 0);
  SetHorzPos(h, s, s->hPos);
}

enum class Shown { kAlready, kExpanded, kNot };

// Expands the collapsed ancestors of an item, outermost first, with the
// expansion notifications; kNot when the parent refused one or the item
// went away.
Shown ShowAncestors(HWND h, TreeState* s, HTREEITEM item) {
  std::vector<HTREEITEM> closed;
  for (Node* p = Find(s, item); p && p->parent && p->parent != &s->root; p = p->parent)
    if (!Expanded(p->parent)) closed.push_back(p->parent->h);
  for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
    Node* p = Find(s, *it);
    if (!p) return Shown::kNot;
    Expand(h, s, p, TVE_EXPAND);
    if (Get<TreeState>(h) != s || !(p = Find(s, *it)) || !Expanded(p)) return Shown::kNot;
  }
  return Find(s, item) ? (closed.empty() ? Shown::kAlready : Shown::kExpanded) : Shown::kNot;
}

// Shows an item's ancestors and scrolls the fewest rows that bring it
// into view; true when it scrolled and expanded nothing.
bool EnsureVisible(HWND h, TreeState* s, HTREEITEM item) {
  const Shown shown = ShowAncestors(h, s, item);
  if (shown == Shown::kNot) return false;
  std::vector<const Node*> rows;
  Visible(&s->root, rows);
  const long long row = static_cast<long long>(RowOf(rows, Find(s, item)));
  const long long first = static_cast<long long>(FirstRow(s, rows));
  const long long count = std::max(1, VisibleCount(h, s));
  long long top = first;
  if (row < first)
    top = row;
  else if (row >= first + count)
    top = row - count + 1;
  SetTopRow(h, s, rows, top);
  return shown == Shown::kAlready && static_cast<long long>(FirstRow(s, rows)) != first;
}

int PageRows(HWND h, TreeState* s) { return std::max(1, VisibleCount(h, s) - 1); }

void VertScroll(HWND h, TreeState* s, WPARAM wParam) {
  if (StyleOf(h) & TVS_NOSCROLL) return;
  std::vector<const Node*> rows;
  Visible(&s->root, rows);
  long long top = 0;
  if (!ScrollCodeTarget(wParam, static_cast<long long>(FirstRow(s, rows)), 1, PageRows(h, s), HIWORD(wParam),
                        static_cast<long long>(rows.size()), top))
    return;
  SetTopRow(h, s, rows, top);
}

// Whole notches scroll kWheelLines rows each, up for a forward turn; the
// rest waits for the next turn the same way.
void Wheel(HWND h, TreeState* s, WPARAM wParam) {
  if (StyleOf(h) & TVS_NOSCROLL) return;
  if (const int notches = WheelNotches(s->wheel, wParam))
    ScrollRows(h, s, -static_cast<long long>(notches) * kWheelLines);
}

// The visible rows from the first visible item, with lines, buttons and
// the selection, at the horizontal offset.  Into a given DC (WM_PAINT's
// wParam) the rows draw at that DC's origin, the background, the frame and
// the clip stay on the client.
void PaintTree(HWND h, TreeState* s, HDC given = HDC()) {
  PaintScope p(h, given);
  HDC dc = p.dc();
  RECT rc = p.client();
  DWORD style = StyleOf(h);
  POINT origin{0, 0};
  if (given) SetViewportOrgEx(dc, 0, 0, &origin);
  if (s->bk == CLR_NONE) {
    FillSys(dc, rc, COLOR_WINDOW);
  } else {
    HBRUSH b = CreateSolidBrush(s->bk);
    FillRect(dc, &rc, b);
    DeleteObject(b);
  }
  RECT in = ControlFrame(dc, h, rc);
  IntersectClipRect(dc, in.left, in.top + s->topMargin, in.right, in.bottom);
  if (given) SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
  std::vector<const Node*> rows;
  Visible(&s->root, rows);
  const std::size_t first = FirstRow(s, rows);
  int ih = std::max(1, s->itemHeight);
  int indent = static_cast<int>(s->indent);
  bool atRoot = style & TVS_LINESATROOT;
  bool lines = style & TVS_HASLINES;
  bool focused = GetFocus() == h;
  HPEN dotted = CreatePen(PS_DOT, 1, GetSysColor(COLOR_3DSHADOW));
  for (std::size_t i = first; i < rows.size(); ++i) {
    const Node* n = rows[i];
    const RowLayout r = LayOut(h, s, dc, n, static_cast<int>(i - first));
    int y = r.top;
    if (y >= in.bottom) break;
    int cy = y + ih / 2;
    if (lines) {
      HGDIOBJ old = SelectObject(dc, dotted);
      // The connector of this row and the verticals of its open ancestors.
      for (const Node* a = n; a && a->parent; a = a->parent) {
        int lv = Depth(a) + (atRoot ? 1 : 0);
        if (lv == 0) break;
        int cx = r.origin + (lv - 1) * indent + indent / 2;
        const Node* par = a->parent;
        bool last = par->children.back() == a;
        if (a == n) {
          MoveToEx(dc, cx, last ? cy + 1 : y + ih, nullptr);
          LineTo(dc, cx, y);
          MoveToEx(dc, cx, cy, nullptr);
          LineTo(dc, cx + indent / 2 + 1, cy);
        } else if (!last) {
          MoveToEx(dc, cx, y, nullptr);
          LineTo(dc, cx, y + ih);
        }
      }
      SelectObject(dc, old);
    }
    if (r.button.right > r.button.left) PaintExpandBox(dc, (r.button.left + r.button.right) / 2, cy, Expanded(n));
    std::string text = TextFor(h, n);
    bool selected = (n->state & TVIS_SELECTED) || n->h == s->dropHilite;
    if (r.image.right > r.image.left) {
      int imageWidth = 0, imageHeight = 0;
      ImageList_GetIconSize(s->normal, &imageWidth, &imageHeight);
      ImageList_Draw(s->normal, ImageFor(h, n, (n->state & TVIS_SELECTED) != 0), dc, r.image.left,
                     y + (ih - imageHeight) / 2, ILD_TRANSPARENT);
    }
    COLORREF fg = s->text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
    int th = p.lineHeight();
    RECT box = r.label;
    if (selected && (focused || (style & TVS_SHOWSELALWAYS) || n->h == s->dropHilite)) {
      FillSys(dc, box, focused || n->h == s->dropHilite ? COLOR_HIGHLIGHT : COLOR_3DFACE);
      fg = GetSysColor(focused || n->h == s->dropHilite ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
    TextAt(dc, box.left + 2, y + (ih - th) / 2, text, fg);
    if (focused && n->h == s->caret) DrawFocusRect(dc, &box);
  }
  DeleteObject(dotted);
}

// ---- mouse

POINT PointOf(LPARAM l) { return POINT{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))}; }

void CancelPendingEdit(HWND h, TreeState* s) {
  if (!s->editPending) return;
  s->editPending = HTREEITEM();
  KillTimer(h, kEditTimer);
}

void Press(TreeState* s, POINT pt, HTREEITEM item, bool left) {
  s->leftHeld = left;
  s->rightHeld = !left;
  s->pressAt = pt;
  s->pressItem = item;
}

// Expands or collapses as the user asked, and redraws the rows.
bool ExpandByUser(HWND h, TreeState* s, Node* n, UINT code) {
  const BOOL done = Expand(h, s, n, code, true);
  if (Get<TreeState>(h) != s) return false;
  InvalidateRect(h, nullptr, TRUE);
  UpdateScroll(h, s);
  return done != FALSE;
}

void ToggleByMouse(HWND h, TreeState* s, Node* n) { ExpandByUser(h, s, n, TVE_TOGGLE); }

// A left click: the +/- button toggles; elsewhere NM_CLICK, and unless
// the parent answers it, a click on an item selects it; a second click on
// the selected item's label edits it once the double-click time passes.
void LeftDown(HWND h, TreeState* s, POINT pt) {
  s->leftHeld = s->rightHeld = false;
  EndEdit(h, s, false);
  CancelPendingEdit(h, s);
  UINT flags = 0;
  Node* n = Find(s, HitAt(h, s, pt, flags));
  const bool wasSelected = n && n->h == s->caret;
  if (GetFocus() != h) SetFocus(h);
  if (Get<TreeState>(h) != s) return;
  if (n && (flags & TVHT_ONITEMBUTTON)) {
    ToggleByMouse(h, s, n);
    return;
  }
  const bool onItem = n && ((flags & TVHT_ONITEM) || (StyleOf(h) & TVS_FULLROWSELECT));
  const HTREEITEM item = n ? n->h : HTREEITEM();
  NMHDR nm{};
  if (NotifyParent(h, &nm, NM_CLICK) || Get<TreeState>(h) != s || !(n = Find(s, item)) || !onItem) return;
  if (wasSelected && (flags & TVHT_ONITEMLABEL) && (StyleOf(h) & TVS_EDITLABELS)) {
    s->editPending = item;
    SetTimer(h, kEditTimer, GetDoubleClickTime(), nullptr);
  } else if (!Select(h, s, n, TVC_BYMOUSE)) {
    return;
  }
  if (Get<TreeState>(h) == s) Press(s, pt, item, true);
}

void LeftDoubleClick(HWND h, TreeState* s, POINT pt) {
  CancelPendingEdit(h, s);
  UINT flags = 0;
  Node* n = Find(s, HitAt(h, s, pt, flags));
  if (n && (flags & TVHT_ONITEMBUTTON)) {
    ToggleByMouse(h, s, n);
    return;
  }
  const HTREEITEM item = n ? n->h : HTREEITEM();
  NMHDR nm{};
  if (NotifyParent(h, &nm, NM_DBLCLK) || Get<TreeState>(h) != s || !(n = Find(s, item))) return;
  if ((flags & TVHT_ONITEM) && HasChildren(n)) ToggleByMouse(h, s, n);
}

void RightDown(HWND h, TreeState* s, POINT pt) {
  s->leftHeld = false;
  EndEdit(h, s, false);
  CancelPendingEdit(h, s);
  UINT flags = 0;
  const HTREEITEM item = HitAt(h, s, pt, flags);
  if (GetFocus() != h) SetFocus(h);
  if (Get<TreeState>(h) == s) Press(s, pt, (flags & TVHT_ONITEM) ? item : HTREEITEM(), false);
}

// The release of a right press that did not start a drag: NM_RCLICK, and
// unless the parent answers it, WM_CONTEXTMENU at the cursor.
void RightUp(HWND h, TreeState* s, POINT pt) {
  const bool clicked = s->rightHeld;
  s->leftHeld = s->rightHeld = false;
  if (!clicked) return;
  NMHDR nm{};
  if (NotifyParent(h, &nm, NM_RCLICK) || !IsWindow(h)) return;
  ClientToScreen(h, &pt);
  SendMessageA(h, WM_CONTEXTMENU, static_cast<WPARAM>(h.v), MAKELPARAM(pt.x, pt.y));
}

// A held button moved past the drag distance from where it went down
// begins a drag of the pressed item.
void MouseMove(HWND h, TreeState* s, POINT pt, WPARAM keys) {
  const bool left = s->leftHeld && (keys & MK_LBUTTON);
  const bool right = s->rightHeld && (keys & MK_RBUTTON);
  if (!left && !right) return;
  if (std::abs(pt.x - s->pressAt.x) <= GetSystemMetrics(SM_CXDRAG) &&
      std::abs(pt.y - s->pressAt.y) <= GetSystemMetrics(SM_CYDRAG))
    return;
  const HTREEITEM item = s->pressItem;
  const POINT at = s->pressAt;
  s->leftHeld = s->rightHeld = false;
  CancelPendingEdit(h, s);
  Node* n = Find(s, item);
  if (!n || (StyleOf(h) & TVS_DISABLEDRAGDROP)) return;
  NotifyResult(h, left ? TVN_BEGINDRAGA : TVN_BEGINRDRAGA, 0, nullptr, n, at);
}

// ---- keyboard

// Selects by keyboard and keeps the new selection in view.
void SelectByKey(HWND h, TreeState* s, const Node* target) {
  if (!target) return;
  const HTREEITEM item = target->h;
  if (!Select(h, s, Find(s, item), TVC_BYKEYBOARD) || Get<TreeState>(h) != s || !Find(s, item)) return;
  InvalidateRect(h, nullptr, TRUE);
  EnsureVisible(h, s, item);
}

void ExpandAllBelow(HWND h, TreeState* s, HTREEITEM item) {
  Node* n = Find(s, item);
  if (!n || !HasChildren(n)) return;
  Expand(h, s, n, TVE_EXPAND);
  if (Get<TreeState>(h) != s || !(n = Find(s, item))) return;
  std::vector<HTREEITEM> kids;
  for (const Node* c : n->children) kids.push_back(c->h);
  for (HTREEITEM k : kids) {
    ExpandAllBelow(h, s, k);
    if (Get<TreeState>(h) != s) return;
  }
}

// TVN_KEYDOWN first; then the key moves the selection, expands or
// collapses, or starts an edit.  The parent's answer counts only for a
// character key: nonzero keeps its character out of the search.
void KeyDown(HWND h, TreeState* s, WPARAM key) {
  NMTVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(key);
  const LRESULT answer = NotifyParent(h, &nm.hdr, TVN_KEYDOWN);
  if (Get<TreeState>(h) != s) return;
  s->refuseChar = answer != 0;
  std::vector<const Node*> rows;
  Visible(&s->root, rows);
  if (rows.empty()) return;
  Node* cur = Find(s, s->caret);
  const std::size_t row = cur ? RowOf(rows, cur) : rows.size();
  const bool shown = row < rows.size();
  const std::size_t last = rows.size() - 1;
  const std::size_t page = static_cast<std::size_t>(PageRows(h, s));
  switch (key) {
    case VK_UP:
      SelectByKey(h, s, !shown ? rows.front() : row > 0 ? rows[row - 1] : nullptr);
      break;
    case VK_DOWN:
      SelectByKey(h, s, !shown ? rows.front() : row < last ? rows[row + 1] : nullptr);
      break;
    case VK_HOME:
      SelectByKey(h, s, rows.front());
      break;
    case VK_END:
      SelectByKey(h, s, rows.back());
      break;
    case VK_PRIOR:
      SelectByKey(h, s, rows[shown && row > page ? row - page : 0]);
      break;
    case VK_NEXT:
      SelectByKey(h, s, rows[shown ? std::min(last, row + page) : 0]);
      break;
    case VK_LEFT:
      if (!cur) break;
      if (Expanded(cur) && HasChildren(cur))
        ExpandByUser(h, s, cur, TVE_COLLAPSE);
      else if (cur->parent != &s->root)
        SelectByKey(h, s, cur->parent);
      break;
    case VK_RIGHT:
      if (!cur || !HasChildren(cur)) break;
      if (!Expanded(cur))
        ExpandByUser(h, s, cur, TVE_EXPAND);
      else if (!cur->children.empty())
        SelectByKey(h, s, cur->children.front());
      break;
    case VK_BACK:
      if (cur && cur->parent != &s->root) SelectByKey(h, s, cur->parent);
      break;
    case VK_ADD:
      if (cur) ExpandByUser(h, s, cur, TVE_EXPAND);
      break;
    case VK_SUBTRACT:
      if (cur) ExpandByUser(h, s, cur, TVE_COLLAPSE);
      break;
    case VK_MULTIPLY:
      if (!cur) break;
      ExpandAllBelow(h, s, cur->h);
      if (Get<TreeState>(h) != s) break;
      InvalidateRect(h, nullptr, TRUE);
      UpdateScroll(h, s);
      break;
    case VK_F2:
      if (cur && (StyleOf(h) & TVS_EDITLABELS)) SendMessageA(h, TVM_EDITLABELA, 0, static_cast<LPARAM>(cur->h.v));
      break;
    default:
      break;
  }
}

// A typed character extends the type-ahead search and selects the next
// shown item whose label starts with it.
void TypeChar(HWND h, TreeState* s, WPARAM ch) {
  if (std::exchange(s->refuseChar, false)) return;
  std::vector<const Node*> rows;
  Visible(&s->root, rows);
  const Node* cur = Find(s, s->caret);
  const std::size_t at = cur ? RowOf(rows, cur) : rows.size();
  const int row = s->typeAhead.type(h, kSearchTimer, ch, static_cast<int>(rows.size()),
                                    at < rows.size() ? static_cast<int>(at) : -1,
                                    [&](int k) { return TextFor(h, rows[static_cast<std::size_t>(k)]); });
  if (row >= 0 && rows[static_cast<std::size_t>(row)] != cur) SelectByKey(h, s, rows[static_cast<std::size_t>(row)]);
}

// The drag image of a row: the row's line as the window shows it now (a
// blank picture of its size where nothing is drawn), in a new list of one
// image; null for a row that is not in view.
HIMAGELIST RowDragImage(HWND h, HTREEITEM item) {
  RECT row{};
  const std::uint32_t token = static_cast<std::uint32_t>(item.v);
  std::memcpy(&row, &token, sizeof token);
  if (!item || !SendMessageA(h, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row))) return HIMAGELIST();
  RECT client;
  GetClientRect(h, &client);
  IntersectRect(&row, &row, &client);
  const int width = row.right - row.left, height = row.bottom - row.top;
  if (width <= 0 || height <= 0) return HIMAGELIST();
  zgdi::Image picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFFFF);
  // The window's surface is in window coordinates; the client area lies at
  // the client origin's offset in it.
  RECT window;
  GetWindowRect(h, &window);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  zgdi::ComposeWindowPixels(picture, h, -(origin.x - window.left) - row.left, -(origin.y - window.top) - row.top);
  HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32, 1, 0);
  HBITMAP bitmap = zgdi::BitmapOfImage(picture);
  if (list) ImageList_Add(list, bitmap, HBITMAP());
  DeleteObject(bitmap);
  return list;
}

}  // namespace

LRESULT TreeViewProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  TreeState* s = StateFor<TreeState>(h, msg);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  if (msg == WM_PAINT && wParam) {
    UpdateScroll(h, s);
    if (Painting()) PaintTree(h, s, HDC(static_cast<std::uint32_t>(wParam)));
    return 0;
  }
  if (auto answer = ViewMessage(h, s, msg, wParam, [](HWND w, TreeState* t) { PaintTree(w, t); })) return *answer;
  switch (msg) {
    case WM_CREATE: {
      // The bars show while the rows do not fit, unless scrolling is off.
      const DWORD style = StyleOf(h);
      if (!(style & TVS_NOSCROLL))
        SetWindowLongA(h, GWL_STYLE,
                       static_cast<LONG>(style | WS_VSCROLL | ((style & TVS_NOHSCROLL) ? 0 : WS_HSCROLL)));
      break;
    }
    case WM_DESTROY:
      while (!s->root.children.empty()) Delete(h, s, s->root.children.back());
      break;
    case TVM_INSERTITEMA: {
      auto* ins = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
      Node* n = ins ? Insert(h, s, *ins) : nullptr;
      // The rows' range again: a row above the first shown one comes into
      // view while every row fits.
      if (n && s->firstVisible) UpdateScroll(h, s);
      // A row among the shown ones moves those below it: they are drawn again.
      if (n && (n->parent == &s->root || (n->parent->state & TVIS_EXPANDED))) InvalidateRect(h, nullptr, TRUE);
      if (n) FollowEdit(h, s);
      return ItemResult(n);
    }
    case TVM_DELETEITEM: {
      HTREEITEM item = ItemArg(lParam);
      if (!item || item == TVI_ROOT) {
        EndEdit(h, s, true);
        while (!s->root.children.empty()) Delete(h, s, s->root.children.back());
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
      }
      Node* n = Find(s, item);
      if (!n) return FALSE;
      // An edit of another row goes on.
      if (EditedWithin(s, n)) EndEdit(h, s, true);
      if (!(n = Find(s, item))) return FALSE;
      Delete(h, s, n);
      if (Get<TreeState>(h) == s) {
        InvalidateRect(h, nullptr, TRUE);  // the rows below move up
        FollowEdit(h, s);
      }
      return TRUE;
    }
    case TVM_EXPAND: {
      Node* n = Find(s, ItemArg(lParam));
      if (!n) return FALSE;
      const BOOL done = Expand(h, s, n, static_cast<UINT>(wParam));
      if (Get<TreeState>(h) == s) UpdateScroll(h, s);
      return done;
    }
    case TVM_GETNEXTITEM: {
      HTREEITEM item = ItemArg(lParam);
      Node* n = Find(s, item);
      switch (wParam) {
        case TVGN_ROOT:
          return s->root.children.empty() ? 0 : ItemResult(s->root.children.front());
        case TVGN_CHILD: {
          Node* p = ParentNode(s, item);
          return p && !p->children.empty() ? ItemResult(p->children.front()) : 0;
        }
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
          if (!n) return 0;
          int i = IndexIn(n) + (wParam == TVGN_NEXT ? 1 : -1);
          const auto& sib = n->parent->children;
          return i >= 0 && i < static_cast<int>(sib.size()) ? ItemResult(sib[static_cast<std::size_t>(i)]) : 0;
        }
        case TVGN_PARENT:
          return n && n->parent != &s->root ? ItemResult(n->parent) : 0;
        case TVGN_CARET:
          return static_cast<LRESULT>(s->caret.v);
        case TVGN_DROPHILITE:
          return static_cast<LRESULT>(s->dropHilite.v);
        case TVGN_FIRSTVISIBLE:
          if (s->firstVisible) return static_cast<LRESULT>(s->firstVisible.v);
          return s->root.children.empty() ? 0 : ItemResult(s->root.children.front());
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE:
        case TVGN_LASTVISIBLE: {
          std::vector<const Node*> vis;
          Visible(&s->root, vis);
          if (wParam == TVGN_LASTVISIBLE) return vis.empty() ? 0 : ItemResult(vis.back());
          auto it = std::find(vis.begin(), vis.end(), n);
          if (it == vis.end()) return 0;
          if (wParam == TVGN_NEXTVISIBLE) return it + 1 == vis.end() ? 0 : ItemResult(*(it + 1));
          return it == vis.begin() ? 0 : ItemResult(*(it - 1));
        }
        default:
          return 0;
      }
    }
    case TVM_SELECTITEM: {
      HTREEITEM item = ItemArg(lParam);
      Node* n = Find(s, item);
      if (item && !n) return FALSE;
      switch (wParam & 0xFF) {
        case TVGN_CARET:
          return Select(h, s, n, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
          if (Node* old = Find(s, s->dropHilite)) old->state &= ~static_cast<UINT>(TVIS_DROPHILITED);
          if (n) n->state |= TVIS_DROPHILITED;
          s->dropHilite = item;
          return TRUE;
        case TVGN_FIRSTVISIBLE: {
          if (!n || ShowAncestors(h, s, item) == Shown::kNot) return FALSE;
          std::vector<const Node*> rows;
          Visible(&s->root, rows);
          SetTopRow(h, s, rows, static_cast<long long>(RowOf(rows, Find(s, item))));
          return TRUE;
        }
        default:
          return FALSE;
      }
    }
    case TVM_GETITEMA: {
      auto* it = reinterpret_cast<TVITEMA*>(lParam);
      Node* n = it ? Find(s, it->hItem) : nullptr;
      if (!n) return FALSE;
      FillItem(h, n, *it, it->mask);
      return TRUE;
    }
    case TVM_SETITEMA: {
      auto* it = reinterpret_cast<TVITEMA*>(lParam);
      Node* n = it ? Find(s, it->hItem) : nullptr;
      if (!n) return FALSE;
      ApplyItem(n, *it);
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      Node* n = Find(s, HTREEITEM(static_cast<std::uint32_t>(wParam)));
      return n ? (n->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_GETCOUNT:
      return CountAll(&s->root);
    case TVM_GETINDENT:
      return s->indent;
    case TVM_SETINDENT:
      s->indent = static_cast<UINT>(wParam);
      return 0;
    case TVM_GETIMAGELIST:
      return static_cast<LRESULT>((wParam == TVSIL_STATE ? s->stateList : s->normal).v);
    case TVM_SETIMAGELIST: {
      HIMAGELIST& slot = wParam == TVSIL_STATE ? s->stateList : s->normal;
      HIMAGELIST old = slot;
      slot = HIMAGELIST(static_cast<std::uint32_t>(lParam));
      return static_cast<LRESULT>(old.v);
    }
    case TVM_GETVISIBLECOUNT:
      return VisibleCount(h, s);
    case TVM_SETSCROLLTIME:
      return static_cast<LRESULT>(std::exchange(s->scrollTime, static_cast<UINT>(wParam)));
    case TVM_GETSCROLLTIME:
      return static_cast<LRESULT>(s->scrollTime);
    case TVM_SORTCHILDREN: {
      Node* n = ParentNode(s, ItemArg(lParam));
      if (!n) return FALSE;
      SortChildren(h, n, wParam != 0, nullptr, 0);
      return TRUE;
    }
    case TVM_SORTCHILDRENCB: {
      auto* sort = reinterpret_cast<TVSORTCB*>(lParam);
      Node* n = sort ? ParentNode(s, sort->hParent) : nullptr;
      if (!n || !sort->lpfnCompare) return FALSE;
      SortChildren(h, n, false, sort->lpfnCompare, sort->lParam);
      return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
      const HTREEITEM item = ItemArg(lParam);
      return Find(s, item) && EnsureVisible(h, s, item) ? TRUE : FALSE;
    }
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      std::uint32_t token;
      std::memcpy(&token, r, sizeof token);
      Node* n = Find(s, HTREEITEM(token));
      std::vector<const Node*> vis;
      Visible(&s->root, vis);
      auto it = std::find(vis.begin(), vis.end(), n);
      if (!n || it == vis.end()) return FALSE;
      const int row = static_cast<int>(it - vis.begin()) - static_cast<int>(FirstRow(s, vis));
      FontDc fd(h);
      const RowLayout layout = LayOut(h, s, fd.dc(), n, row);
      if (wParam) {
        *r = layout.label;
      } else {
        RECT client;
        GetClientRect(h, &client);
        *r = RECT{0, layout.top, client.right, layout.bottom};
      }
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* hi = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!hi) return 0;
      hi->hItem = HitAt(h, s, hi->pt, hi->flags);
      return static_cast<LRESULT>(hi->hItem.v);
    }
    case TVM_EDITLABELA: {
      Node* n = Find(s, ItemArg(lParam));
      if (!n) return 0;
      EndEdit(h, s, true);
      NMTVDISPINFOA di{};
      di.item.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_PARAM;
      di.item.hItem = n->h;
      di.item.lParam = n->lParam;
      std::string text = TextFor(h, n);
      di.item.pszText = text.data();
      // Over the label when it shows, else at the top.
      RECT at{0, 0, 100, s->itemHeight};
      *reinterpret_cast<HTREEITEM*>(&at) = n->h;
      if (SendMessageA(h, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&at)))
        at.right = std::max(at.right, at.left + 100);
      else
        at = RECT{0, 0, 100, s->itemHeight};
      // The editor exists, hidden, while the parent is asked: it may set its
      // text, selection and size, or refuse the edit.
      const HWND edit = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | ES_AUTOHSCROLL, at.left, at.top,
                                        at.right - at.left, at.bottom - at.top, h, HMENU(), HINSTANCE(), nullptr);
      SendMessageA(edit, EM_SETSEL, 0, -1);
      s->edit = edit;
      s->editing = n->h;
      const bool refused = NotifyParent(h, &di.hdr, TVN_BEGINLABELEDITA) != 0;
      if (!IsWindow(h) || Get<TreeState>(h) != s) {
        if (IsWindow(edit)) DestroyWindow(edit);
        return 0;
      }
      if (refused || s->edit != edit || !Find(s, di.item.hItem)) {
        if (s->edit == edit) {
          s->edit = HWND();
          s->editing = HTREEITEM();
        }
        if (IsWindow(edit)) DestroyWindow(edit);
        return 0;
      }
      ShowWindow(edit, SW_SHOW);
      AttachLabelEdit(edit);
      return LpOf(edit);
    }
    case TVM_GETEDITCONTROL:
      return LpOf(s->edit);
    case TVM_ENDEDITLABELNOW:
      EndEdit(h, s, wParam != 0);
      return TRUE;
    case TVM_SETITEMHEIGHT: {
      int old = s->itemHeight;
      int v = static_cast<short>(wParam);
      s->itemHeight = v == -1 ? 16 : std::max(1, v);
      return old;
    }
    case TVM_GETITEMHEIGHT:
      return s->itemHeight;
    case TVM_ZUI_SETTOPMARGIN:
      s->topMargin = std::max(0, static_cast<int>(wParam));
      InvalidateRect(h, nullptr, TRUE);
      return FrameInset(h);
    case TVM_SETBKCOLOR: {
      COLORREF old = s->bk;
      s->bk = static_cast<COLORREF>(lParam);
      return static_cast<LRESULT>(static_cast<LONG>(old));
    }
    case TVM_GETBKCOLOR:
      return static_cast<LRESULT>(static_cast<LONG>(s->bk));
    case TVM_SETTEXTCOLOR: {
      COLORREF old = s->text;
      s->text = static_cast<COLORREF>(lParam);
      return static_cast<LRESULT>(static_cast<LONG>(old));
    }
    case TVM_GETTEXTCOLOR:
      return static_cast<LRESULT>(static_cast<LONG>(s->text));
    case TVM_CREATEDRAGIMAGE:
      return static_cast<LRESULT>(RowDragImage(h, HTREEITEM(static_cast<std::uint32_t>(lParam))).v);
    case WM_LBUTTONDOWN:
      LeftDown(h, s, PointOf(lParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      LeftDoubleClick(h, s, PointOf(lParam));
      return 0;
    case WM_LBUTTONUP:
      s->leftHeld = false;
      return 0;
    case WM_RBUTTONDOWN:
      RightDown(h, s, PointOf(lParam));
      return 0;
    case WM_RBUTTONUP:
      RightUp(h, s, PointOf(lParam));
      return 0;
    case WM_RBUTTONDBLCLK: {
      NMHDR nm{};
      NotifyParent(h, &nm, NM_RDBLCLK);
      return 0;
    }
    case WM_MOUSEMOVE:
      MouseMove(h, s, PointOf(lParam), wParam);
      return 0;
    case WM_CANCELMODE:
      s->leftHeld = s->rightHeld = false;
      CancelPendingEdit(h, s);
      return 0;
    case WM_TIMER:
      if (wParam == kSearchTimer) {
        s->typeAhead.reset(h, kSearchTimer);
        return 0;
      }
      if (wParam != kEditTimer) break;
      KillTimer(h, kEditTimer);
      // An edit already open (typing started it) is not started again.
      if (HTREEITEM item = std::exchange(s->editPending, HTREEITEM()); item && item == s->caret && !s->edit)
        SendMessageA(h, TVM_EDITLABELA, 0, static_cast<LPARAM>(item.v));
      return 0;
    case WM_SETFOCUS: {
      NMHDR nm{};
      NotifyParent(h, &nm, NM_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS: {
      NMHDR nm{};
      NotifyParent(h, &nm, NM_KILLFOCUS);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

namespace {

// The inspection's view of a tree: each shown row's label ("treeitem") and
// its +/- button ("treebutton"), in screen coordinates.
void TreeInspectItems(HWND h, std::vector<InspectItem>* items) {
  if (!IsClass(h, WC_TREEVIEWA)) return;
  TreeState* s = Get<TreeState>(h);
  if (!s) return;
  std::vector<const Node*> rows;
  Visible(&s->root, rows);
  const std::size_t first = FirstRow(s, rows);
  RECT client;
  GetClientRect(h, &client);
  POINT origin{0, 0};
  ClientToScreen(h, &origin);
  FontDc fd(h);
  for (std::size_t i = first; i < rows.size(); ++i) {
    const Node* n = rows[i];
    const RowLayout r = LayOut(h, s, fd.dc(), n, static_cast<int>(i - first));
    if (r.top >= client.bottom) break;
    InspectItem item;
    item.kind = "treeitem";
    item.index = static_cast<int>(i - first);
    item.id = static_cast<UINT_PTR>(n->h.v);
    item.text = TextFor(h, n);
    item.state = n->state;
    item.hot = n->h == s->caret;
    item.rect = r.label;
    OffsetRect(&item.rect, origin.x, origin.y);
    items->push_back(item);
    if (r.button.right > r.button.left) {
      item.kind = "treebutton";
      item.rect = r.button;
      OffsetRect(&item.rect, origin.x, origin.y);
      items->push_back(item);
    }
  }
}

const bool kTreeInspected = (AddInspectItems(&TreeInspectItems), true);

}  // namespace

}  // namespace zui::ctl

namespace zui {

void SimulateTreeClick(HWND tree, HTREEITEM item) {
  using namespace ctl;
  TreeState* s = Get<TreeState>(tree);
  if (!s || !IsWindowEnabled(tree)) return;
  Node* n = Find(s, item);
  if (!n) return;
  NMHDR nm{};
  NotifyParent(tree, &nm, NM_CLICK);
  if (Get<TreeState>(tree) == s && (n = Find(s, item))) Select(tree, s, n, TVC_BYMOUSE);
}

}  // namespace zui
