// "SysTreeView32": items with parent, children and siblings, expansion,
// selection, images and item data.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "ctl_internal.h"
#include "ctl_paint.h"
#include "gdi/gdi.h"
#include "ui/imagelist.h"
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
};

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
    while (at < sib.size() && CompareNoCase(TextFor(h, sib[at]), t) <= 0) ++at;
  } else if (ins.hInsertAfter != TVI_LAST) {
    Node* after = Find(s, ins.hInsertAfter);
    if (after && after->parent == parent) at = static_cast<std::size_t>(IndexIn(after)) + 1;
  }
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), n);
  s->nodes.emplace(n->h.v, std::move(node));
  return n;
}

LRESULT NotifyResult(HWND h, UINT code, UINT action, const Node* oldNode, const Node* newNode) {
  NMTREEVIEWA nm{};
  nm.action = action;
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
  if (s->firstVisible == n->h) s->firstVisible = HTREEITEM();
  auto& sib = n->parent->children;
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
  Notify(h, TVN_SELCHANGEDA, action, old, n);
  return true;
}

bool HasChildren(const Node* n) { return n->cChildren != -2 ? n->cChildren != 0 : !n->children.empty(); }

BOOL Expand(HWND h, TreeState* s, Node* n, UINT code) {
  UINT kind = code & 3;
  bool expand = kind == TVE_EXPAND || (kind == TVE_TOGGLE && !Expanded(n));
  if (expand) {
    if (!HasChildren(n)) return FALSE;
    if (Expanded(n)) return TRUE;
    bool notify = !(n->state & TVIS_EXPANDEDONCE);
    if (notify && NotifyResult(h, TVN_ITEMEXPANDINGA, TVE_EXPAND, nullptr, n)) return FALSE;
    n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    if (notify) Notify(h, TVN_ITEMEXPANDEDA, TVE_EXPAND, nullptr, n);
    return TRUE;
  }
  if (kind == TVE_COLLAPSE || kind == TVE_TOGGLE) {
    bool was = Expanded(n);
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
    std::stable_sort(c.begin(), c.end(),
                     [&](const Node* a, const Node* b) { return CompareNoCase(TextFor(h, a), TextFor(h, b)) < 0; });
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

int Depth(const Node* n) {
  int d = 0;
  for (const Node* p = n->parent; p && p->parent; p = p->parent) ++d;
  return d;
}

// The visible rows from the first visible item, with lines, buttons and
// the selection.
void PaintTree(HWND h, TreeState* s) {
  PaintScope p(h);
  HDC dc = p.dc();
  RECT rc = p.client();
  DWORD style = StyleOf(h);
  if (s->bk == CLR_NONE) {
    FillSys(dc, rc, COLOR_WINDOW);
  } else {
    HBRUSH b = CreateSolidBrush(s->bk);
    FillRect(dc, &rc, b);
    DeleteObject(b);
  }
  RECT in = ControlFrame(dc, h, rc);
  IntersectClipRect(dc, in.left, in.top, in.right, in.bottom);
  std::vector<const Node*> rows;
  Visible(&s->root, rows);
  std::size_t first = 0;
  if (Node* fv = Find(s, s->firstVisible)) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == fv) first = i;
  }
  int ih = std::max(1, s->itemHeight);
  int indent = static_cast<int>(s->indent);
  bool atRoot = style & TVS_LINESATROOT;
  bool lines = style & TVS_HASLINES;
  bool buttons = style & TVS_HASBUTTONS;
  bool focused = GetFocus() == h;
  HPEN dotted = CreatePen(PS_DOT, 1, GetSysColor(COLOR_3DSHADOW));
  for (std::size_t i = first; i < rows.size(); ++i) {
    const Node* n = rows[i];
    int y = in.top + static_cast<int>(i - first) * ih;
    if (y >= in.bottom) break;
    int level = Depth(n) + (atRoot ? 1 : 0);
    int cy = y + ih / 2;
    if (lines) {
      HGDIOBJ old = SelectObject(dc, dotted);
      // The connector of this row and the verticals of its open ancestors.
      for (const Node* a = n; a && a->parent; a = a->parent) {
        int lv = Depth(a) + (atRoot ? 1 : 0);
        if (lv == 0) break;
        int cx = in.left + (lv - 1) * indent + indent / 2;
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
    if (buttons && HasChildren(n) && level > 0) {
      PaintExpandBox(dc, in.left + (level - 1) * indent + indent / 2, cy, Expanded(n));
    }
    std::string text = TextFor(h, n);
    int x = in.left + level * indent + 2;
    int w = TextWidthOf(dc, text);
    bool selected = (n->state & TVIS_SELECTED) || n->h == s->dropHilite;
    int imageWidth = 0, imageHeight = 0;
    if (s->normal && ImageList_GetIconSize(s->normal, &imageWidth, &imageHeight)) {
      ImageList_Draw(s->normal, (n->state & TVIS_SELECTED) ? n->selImage : n->image, dc, x,
                     y + (ih - imageHeight) / 2, ILD_TRANSPARENT);
      x += imageWidth + 1;
    }
    COLORREF fg = s->text == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : s->text;
    int th = p.lineHeight();
    RECT box{x, y, x + w + 4, y + ih};
    if (selected && (focused || (style & TVS_SHOWSELALWAYS) || n->h == s->dropHilite)) {
      FillSys(dc, box, focused || n->h == s->dropHilite ? COLOR_HIGHLIGHT : COLOR_3DFACE);
      fg = GetSysColor(focused || n->h == s->dropHilite ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
    TextAt(dc, x + 2, y + (ih - th) / 2, text, fg);
    if (focused && n->h == s->caret) DrawFocusRect(dc, &box);
  }
  DeleteObject(dotted);
}

}  // namespace

LRESULT TreeViewProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  TreeState* s = StateFor<TreeState>(h, msg);
  if (!s) return DefWindowProcA(h, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT:
      if (Painting()) {
        PaintTree(h, s);
        return 0;
      }
      break;
    case WM_DESTROY:
      while (!s->root.children.empty()) Delete(h, s, s->root.children.back());
      break;
    case TVM_INSERTITEMA: {
      auto* ins = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
      return ins ? ItemResult(Insert(h, s, *ins)) : 0;
    }
    case TVM_DELETEITEM: {
      HTREEITEM item = ItemArg(lParam);
      EndEdit(h, s, true);
      if (!item || item == TVI_ROOT) {
        while (!s->root.children.empty()) Delete(h, s, s->root.children.back());
        return TRUE;
      }
      Node* n = Find(s, item);
      if (!n) return FALSE;
      Delete(h, s, n);
      return TRUE;
    }
    case TVM_EXPAND: {
      Node* n = Find(s, ItemArg(lParam));
      return n ? Expand(h, s, n, static_cast<UINT>(wParam)) : FALSE;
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
        case TVGN_FIRSTVISIBLE:
          s->firstVisible = item;
          return TRUE;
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
    case TVM_GETVISIBLECOUNT: {
      RECT r;
      GetClientRect(h, &r);
      return (r.bottom - r.top) / std::max(1, s->itemHeight);
    }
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
      Node* n = Find(s, ItemArg(lParam));
      if (!n) return FALSE;
      for (Node* p = n->parent; p && p != &s->root; p = p->parent) p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
      return TRUE;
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
      int row = static_cast<int>(it - vis.begin());
      int depth = 0;
      for (const Node* p = n->parent; p != &s->root; p = p->parent) ++depth;
      RECT client;
      GetClientRect(h, &client);
      r->top = row * s->itemHeight;
      r->bottom = r->top + s->itemHeight;
      r->left = wParam ? static_cast<LONG>((depth + 1) * static_cast<int>(s->indent)) : 0;
      r->right = wParam ? r->left + static_cast<LONG>(TextFor(h, n).size() * 6 + 4) : client.right;
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* hi = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!hi) return 0;
      std::vector<const Node*> vis;
      Visible(&s->root, vis);
      hi->hItem = HTREEITEM();
      if (hi->pt.y < 0) {
        hi->flags = TVHT_ABOVE;
        return 0;
      }
      std::size_t row = static_cast<std::size_t>(hi->pt.y / std::max(1, s->itemHeight));
      if (row >= vis.size()) {
        hi->flags = TVHT_NOWHERE;
        return 0;
      }
      hi->hItem = vis[row]->h;
      hi->flags = TVHT_ONITEMLABEL;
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
      if (NotifyParent(h, &di.hdr, TVN_BEGINLABELEDITA)) return 0;
      s->edit = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 100,
                                s->itemHeight, h, HMENU(), HINSTANCE(), nullptr);
      s->editing = n->h;
      return LpOf(s->edit);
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
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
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
  if (Get<TreeState>(tree) == s && Find(s, item)) Select(tree, s, n, TVC_BYMOUSE);
}

}  // namespace zui
