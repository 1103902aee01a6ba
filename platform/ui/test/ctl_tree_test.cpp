// The tree view: insertion order, navigation, sorting, deletion with
// TVN_DELETEITEM for each item, item data, selection and expansion; mouse
// and keyboard input, hit testing, incremental search and scrolling.
#include "ctl_test_util.h"

namespace {

// Each helper here turns one question or gesture into messages sent straight to the tree window,
// so a test body reads as a sequence of user actions and checks. The recording parent inherited
// from the base collects what the tree reports. It keeps collecting until parent.clear(), so a
// test clears it just before the action whose notifications it compares.
class CtlTree : public ctltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Buttons together with lines at the root give top-level items a button cell one indent wide.
    // The hit tests and the clicks at half an indent rely on that cell; without TVS_LINESATROOT,
    // root labels would start further left.
    tree = make(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_LINESATROOT, 40);
  }
  // With the defaults the item goes last at the top level. The mask names only text and lParam, so
  // images, state and child count stay at the control's defaults. A null handle comes back when
  // the control inserts nothing, as with a parent that is no item.
  HTREEITEM insert(const char* text, HTREEITEM parentItem = TVI_ROOT, HTREEITEM after = TVI_LAST, LPARAM data = 0) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parentItem;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<LPSTR>(text);
    ins.item.lParam = data;
    // The handle type is built from a 32-bit value, so the wider message result is narrowed first.
    // The other helpers that receive a handle do the same.
    return HTREEITEM(
        static_cast<std::uint32_t>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins))));
  }
  // The relation asked for travels in wParam and the starting item in lParam. Queries about the
  // whole tree, such as caret, root and first visible item, pass a null handle, since they start
  // from no item.
  HTREEITEM next(HTREEITEM h, UINT code) {
    return HTREEITEM(static_cast<std::uint32_t>(SendMessageA(tree, TVM_GETNEXTITEM, code, static_cast<LPARAM>(h.v))));
  }
  // The buffer holds 63 characters and a terminator, so a longer label would come back cut. It
  // starts zeroed, so a query that fails without writing reads as an empty string. That lets
  // text(caret()) be compared even when nothing is selected.
  std::string text(HTREEITEM h) {
    char buf[64] = {};
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = h;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    return buf;
  }
  // Takes the first child and then follows the siblings, so the order is the tree's own and
  // grandchildren are left out. Whether p is expanded makes no difference to the walk.
  std::vector<std::string> children(HTREEITEM p) {
    std::vector<std::string> out;
    for (HTREEITEM c = next(p, TVGN_CHILD); c; c = next(c, TVGN_NEXT)) out.push_back(text(c));
    return out;
  }
  // An item's row or label (label) as TVM_GETITEMRECT answers it.
  RECT rectOf(HTREEITEM h, bool label) {
    // TVM_GETITEMRECT reads the item handle from the start of the same RECT it later fills. The
    // handle therefore has to be written into the structure before the message goes out.
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = h;
    // The message fails for an item hidden under a collapsed parent, so callers expand the parents
    // first. The rectangle is in client coordinates and may lie outside the client area when the
    // row is scrolled away.
    EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, label, reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  // The middle of the label, a point that should count as TVHT_ONITEMLABEL. It holds just for the
  // present layout: after a scroll, an expansion or an insertion above the row, ask again.
  POINT labelPoint(HTREEITEM h) {
    RECT r = rectOf(h, true);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The control answers a hit test twice, as the message result and in hItem. The two are required
  // to agree here, so callers compare just the returned handle and the flags.
  HTREEITEM hit(POINT pt, UINT& flags) {
    TVHITTESTINFO hi{};
    hi.pt = pt;
    HTREEITEM h =
        HTREEITEM(static_cast<std::uint32_t>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hi))));
    EXPECT_EQ(h, hi.hItem);
    flags = hi.flags;
    return h;
  }
  // Coordinates are packed as 16-bit words, so small negative ones, as used for points above or
  // left of the client area, survive as signed values. The message bypasses the input queue: no
  // double click is synthesised from two quick presses, and a test that wants one sends
  // WM_LBUTTONDBLCLK itself.
  void mouse(UINT msg, POINT pt, WPARAM keys = 0) { SendMessageA(tree, msg, keys, MAKELPARAM(pt.x, pt.y)); }
  // The release carries no MK_LBUTTON, as Windows reports button state after the change. Both
  // messages use one point, so a click can't be taken for a drag.
  void click(POINT pt) {
    mouse(WM_LBUTTONDOWN, pt, MK_LBUTTON);
    mouse(WM_LBUTTONUP, pt);
  }
  HTREEITEM caret() { return next(HTREEITEM(), TVGN_CARET); }
  // The state bits wanted go in lParam as a mask, so the answer is nonzero exactly when
  // TVIS_EXPANDED is set. The flag can be set on an item whose own parent is closed, which the
  // keyboard cases depend on.
  bool expanded(HTREEITEM h) {
    return SendMessageA(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(h.v), TVIS_EXPANDED) != 0;
  }
  // Keeps only what arrived as WM_NOTIFY. Other messages the parent records, such as
  // WM_CONTEXTMENU, need parent.codes() without an argument or a look at parent.notes.
  std::vector<int> notifies() { return parent.codes(WM_NOTIFY); }
  // A sent WM_KEYDOWN isn't translated, so no WM_CHAR follows it. Tests of character keys send
  // key() and then type(), in the order a real key press would deliver them.
  void key(WPARAM vk) { SendMessageA(tree, WM_KEYDOWN, vk, 0); }
  // The cast through unsigned char keeps a character above 127 from being sign-extended into a
  // huge wParam.
  void type(const char* text) {
    for (const char* c = text; *c; ++c) SendMessageA(tree, WM_CHAR, static_cast<unsigned char>(*c), 0);
  }
  HTREEITEM firstVisible() { return next(HTREEITEM(), TVGN_FIRSTVISIBLE); }
  SCROLLINFO vbar() {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(tree, SB_VERT, &si));
    return si;
  }
  // The one timer the control has running, taken from it (0 for none).
  UINT_PTR takeTimer() {
    // KillTimer succeeds only for a timer that exists, so trying the ids in turn finds the running
    // one without knowing its number. The timer is stopped in the process. The test then sends
    // WM_TIMER with the id itself, which makes the timeout happen at a chosen moment instead of
    // after a real wait.
    for (UINT_PTR id = 1; id < 0x10000; ++id)
      if (KillTimer(tree, id)) return id;
    return 0;
  }
  // Notification codes are defined as unsigned values counted down from zero, while the recorded
  // notes hold int. TVN_FIRST, for example, is 0U-400U and becomes -400 here. Without the
  // conversion the comparisons would mix signedness.
  static int Code(UINT code) { return static_cast<int>(code); }
  // The window all helpers act on. A test may put another tree in its place for a while to use the
  // same helpers on it.
  HWND tree;
};

TEST_F(CtlTree, InsertPositionsAndNavigation) {
  HTREEITEM root = insert("root");
  HTREEITEM b = insert("b", root);
  HTREEITEM d = insert("d", root);
  // The siblings so far are b, d. This insertion makes them a, b, d, and the next one, placed
  // after b, makes a, b, c, d.
  insert("a", root, TVI_FIRST);
  insert("c", root, b);  // after b
  // TVI_SORT places the item by text among siblings already in order. Ignoring case, "C2" belongs
  // between "c" and "d"; a comparison by character code would put the capital letter before "a".
  insert("C2", root, TVI_SORT);
  EXPECT_EQ(children(root), (std::vector<std::string>{"a", "b", "c", "C2", "d"}));

  EXPECT_EQ(next(HTREEITEM(), TVGN_ROOT), root);
  EXPECT_EQ(next(b, TVGN_PARENT), root);
  // A top-level item has no parent item: the answer is a null handle, not TVI_ROOT. Code that
  // climbs towards the root can stop on null.
  EXPECT_EQ(next(root, TVGN_PARENT), HTREEITEM());
  EXPECT_EQ(next(d, TVGN_NEXT), HTREEITEM());
  EXPECT_EQ(text(next(b, TVGN_PREVIOUS)), "a");
  EXPECT_EQ(next(b, TVGN_CHILD), HTREEITEM());
  // The count takes in items at all levels, shown or not: the root and its five children, though
  // the root was never expanded.
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 6);
  // A parent that is not an item inserts nothing.
  EXPECT_FALSE(insert("x", HTREEITEM(0x7777u)));
}

TEST_F(CtlTree, SortChildrenByTextOrByCallbackAndRecursively) {
  HTREEITEM root = insert("root");
  // The lParam values 1, 3 and 2 are chosen so that ordering by them gives zeta, mid, Alpha, the
  // reverse of the text order. The callback sort therefore can't pass by leaving the earlier
  // result alone.
  HTREEITEM z = insert("zeta", root, TVI_LAST, 1);
  insert("Alpha", root, TVI_LAST, 3);
  insert("mid", root, TVI_LAST, 2);
  // The grandchildren go in as y, x, out of order, so the first sort can show that it left them
  // alone and the second that it reached them.
  insert("y", z);
  insert("x", z);
  SendMessageA(tree, TVM_SORTCHILDREN, FALSE, static_cast<LPARAM>(root.v));
  EXPECT_EQ(children(root), (std::vector<std::string>{"Alpha", "mid", "zeta"}));
  EXPECT_EQ(children(z), (std::vector<std::string>{"y", "x"}));  // not recursive
  SendMessageA(tree, TVM_SORTCHILDREN, TRUE, static_cast<LPARAM>(root.v));
  EXPECT_EQ(children(z), (std::vector<std::string>{"x", "y"}));

  TVSORTCB sort{};
  sort.hParent = root;
  // The callback gets the lParam values of two items, not their handles, and a third value passed
  // through from the structure, unused here. Without a capture the lambda converts to the plain
  // function pointer the structure needs.
  sort.lpfnCompare = [](LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; };
  SendMessageA(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
  EXPECT_EQ(children(root), (std::vector<std::string>{"zeta", "mid", "Alpha"}));
}

TEST_F(CtlTree, DeletingAnItemDeletesItsChildrenWithANotificationForEach) {
  HTREEITEM root = insert("root");
  HTREEITEM a = insert("a", root);
  HTREEITEM a1 = insert("a1", a);
  HTREEITEM a2 = insert("a2", a);
  HTREEITEM a21 = insert("a21", a2);
  HTREEITEM b = insert("b", root);
  // Drops whatever the insertions reported, so that the notes below come from the deletion.
  parent.clear();
  EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(a.v)));
  std::vector<std::uint32_t> deleted;
  // For a deletion the note's detail is the handle of the item that goes. Other codes are skipped,
  // so this list checks order and completeness of the deletions alone.
  for (auto& n : parent.notes)
    if (n.code == static_cast<int>(TVN_DELETEITEMA)) deleted.push_back(static_cast<std::uint32_t>(n.detail));
  // Children before their parent.
  EXPECT_EQ(deleted, (std::vector<std::uint32_t>{a21.v, a2.v, a1.v, a.v}));
  EXPECT_EQ(children(root), (std::vector<std::string>{"b"}));
  // Of six items, a and its three descendants are gone, which leaves root and b.
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 2);
  EXPECT_FALSE(SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(a1.v)));  // gone
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = a21;
  EXPECT_FALSE(SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));

  parent.clear();
  // TVI_ROOT stands for the whole tree and deletes all items. Counting every notification, not
  // just deletions, also shows that nothing else is reported when no item was selected.
  SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(TVI_ROOT.v));
  EXPECT_EQ(parent.codes(WM_NOTIFY).size(), 2u);  // b, root
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
  (void)b;
}

TEST_F(CtlTree, ItemDataImagesAndStateRoundTrip) {
  HTREEITEM h = insert("item", TVI_ROOT, TVI_LAST, static_cast<LPARAM>(0xFEEDFACECAFEull));
  TVITEMA it{};
  it.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  it.hItem = h;
  it.iImage = 3;
  it.iSelectedImage = 4;
  it.state = TVIS_BOLD;
  it.stateMask = TVIS_BOLD;
  // The value needs more than 32 bits, so the round trip would fail if item data were cut to the
  // width of a handle.
  it.lParam = 0x1122334455ll;
  ASSERT_TRUE(SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  TVITEMA out{};
  out.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
  out.hItem = h;
  // Asking for all these state bits makes the comparison strict: after setting bold, the state
  // must be bold and nothing more. A narrower mask would hide a stray flag.
  out.stateMask = 0xFFFF;
  ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&out)));
  EXPECT_EQ(out.lParam, 0x1122334455ll);
  EXPECT_EQ(out.iImage, 3);
  EXPECT_EQ(out.iSelectedImage, 4);
  EXPECT_EQ(out.state, static_cast<UINT>(TVIS_BOLD));
  EXPECT_EQ(out.cChildren, 0);

  // A short buffer gets as much of the text as fits.
  char small[4];
  TVITEMA t{};
  t.mask = TVIF_TEXT;
  t.hItem = h;
  t.pszText = small;
  // Four bytes hold three characters and the terminator, so "item" comes back as "ite". The
  // terminator has to fit inside the stated size, or EXPECT_STREQ would read past the buffer.
  t.cchTextMax = sizeof small;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t));
  EXPECT_STREQ(small, "ite");
}

TEST_F(CtlTree, SelectionNotifiesAndCanBeRefused) {
  HTREEITEM root = insert("root");
  HTREEITEM a = insert("a", root);
  HTREEITEM b = insert("b", root);
  // Collects the cause of each completed change. The refused selection in the middle adds no entry
  // because TVN_SELCHANGED isn't sent for it, so just the message and the simulated click remain
  // at the end.
  std::vector<UINT> actions;
  parent.inspect = [&](NMHDR* hdr) {
    if (hdr->code == TVN_SELCHANGEDA) actions.push_back(reinterpret_cast<NMTREEVIEWA*>(hdr)->action);
  };
  EXPECT_TRUE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(a.v)));
  EXPECT_EQ(next(HTREEITEM(), TVGN_CARET), a);
  EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(root.v), TVIS_EXPANDED));  // shown
  // Answers nonzero to TVN_SELCHANGING alone. The refusal has to be lifted again before the
  // simulated click, which asks the same question.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_SELCHANGINGA; };
  EXPECT_FALSE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(b.v)));
  EXPECT_EQ(next(HTREEITEM(), TVGN_CARET), a);
  parent.onNotify = nullptr;
  zui::SimulateTreeClick(tree, b);
  EXPECT_EQ(next(HTREEITEM(), TVGN_CARET), b);
  EXPECT_EQ(actions, (std::vector<UINT>{TVC_UNKNOWN, TVC_BYMOUSE}));
  // Deleting the selected item leaves no selection.
  SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(b.v));
  EXPECT_EQ(next(HTREEITEM(), TVGN_CARET), HTREEITEM());
}

TEST_F(CtlTree, ExpansionNotifiesTheFirstTimeOnlyAndCollapseTakesTheSelection) {
  HTREEITEM root = insert("root");
  HTREEITEM leaf = insert("leaf");
  HTREEITEM child = insert("child", root);
  EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(leaf.v)));  // no children
  // The failed expansion of the leaf stays out of the record, so the comparison below concerns
  // root alone.
  parent.clear();
  EXPECT_TRUE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root.v)));
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(root.v));
  SendMessageA(tree, TVM_EXPAND, TVE_TOGGLE, static_cast<LPARAM>(root.v));
  // Three changes of state, one pair of notifications. After the first expansion TVIS_EXPANDEDONCE
  // is set, and further changes made through TVM_EXPAND are silent.
  EXPECT_EQ(parent.codes(WM_NOTIFY),
            (std::vector<int>{static_cast<int>(TVN_ITEMEXPANDINGA), static_cast<int>(TVN_ITEMEXPANDEDA)}));
  // Expand, collapse and toggle leave root open, so its child is the next visible row.
  EXPECT_EQ(next(root, TVGN_NEXTVISIBLE), child);

  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(child.v));
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(root.v));
  // The selected child would be hidden by the collapse, so the selection moves up to the item
  // being closed. From there the next visible row is leaf, the child being skipped.
  EXPECT_EQ(next(HTREEITEM(), TVGN_CARET), root);
  EXPECT_EQ(next(root, TVGN_NEXTVISIBLE), leaf);

  // A reset collapse forgets the children and the first expansion.
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, static_cast<LPARAM>(root.v));
  // Unlike a plain collapse, the reset removes the child items themselves. With TVIS_EXPANDEDONCE
  // cleared as well, a parent that fills its items on demand is asked again at the next expansion.
  EXPECT_EQ(next(root, TVGN_CHILD), HTREEITEM());
  EXPECT_EQ(SendMessageA(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(root.v), TVIS_EXPANDEDONCE), 0);
}

// Hit flags by where a point lies, at the places TVM_GETITEMRECT answers.
TEST_F(CtlTree, HitTestFlagsFollowTheDrawnRows) {
  HTREEITEM root = insert("root");
  HTREEITEM child = insert("child", root);
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root.v));
  const RECT rootLabel = rectOf(root, true);
  const RECT childLabel = rectOf(child, true);
  const int indent = static_cast<int>(SendMessageA(tree, TVM_GETINDENT, 0, 0));
  const int ih = static_cast<int>(SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(rootLabel.left, indent + 2);  // a level of indent for the root button
  EXPECT_EQ(childLabel.left, 2 * indent + 2);
  // Rows are stacked without a gap, so the second row starts at exactly one item height.
  EXPECT_EQ(childLabel.top, ih);
  // The points sit close to the borders between zones. A child's label starts at 2 * indent + 2,
  // so one pixel less still falls in the two-pixel gap and counts as indent. The point at indent +
  // 3 lies where a button would be, but a leaf has none. With two rows shown, 3 * ih is inside the
  // client area below them, whereas y = 100 is outside it.
  struct Case {
    const char* what;
    POINT pt;
    HTREEITEM item;
    UINT flags;
  } cases[] = {
      {"root's button cell", {indent / 2, ih / 2}, root, TVHT_ONITEMBUTTON},
      {"root's label", {(rootLabel.left + rootLabel.right) / 2, ih / 2}, root, TVHT_ONITEMLABEL},
      {"right of root's label", {rootLabel.right + 3, ih / 2}, root, TVHT_ONITEMRIGHT},
      {"a leaf's indent", {indent + 3, ih + ih / 2}, child, TVHT_ONITEMINDENT},
      {"the gap before a label", {childLabel.left - 1, ih + 1}, child, TVHT_ONITEMINDENT},
      {"a leaf's label", {childLabel.left, ih + ih - 1}, child, TVHT_ONITEMLABEL},
      {"below the last row", {10, 3 * ih}, HTREEITEM(), TVHT_NOWHERE},
      {"above", {10, -1}, HTREEITEM(), TVHT_ABOVE},
      {"below", {10, 100}, HTREEITEM(), TVHT_BELOW},
      {"left", {-1, 5}, HTREEITEM(), TVHT_TOLEFT},
      {"right and below", {200, 100}, HTREEITEM(), TVHT_TORIGHT | TVHT_BELOW},
  };
  for (const Case& c : cases) {
    UINT flags = 0;
    EXPECT_EQ(hit(c.pt, flags), c.item) << c.what;
    EXPECT_EQ(flags, c.flags) << c.what;
  }

  // An image list puts the icon before the label; rows start at the
  // first visible item.
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24, 1, 1);
  SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, static_cast<LPARAM>(images.v));
  const RECT withImage = rectOf(child, true);
  // The icon is 16 pixels wide and one more pixel separates it from the text, so the label moves
  // right by 17. Eight pixels past the old label edge is then the middle of the icon.
  EXPECT_EQ(withImage.left, childLabel.left + 17);
  UINT flags = 0;
  EXPECT_EQ(hit(POINT{childLabel.left + 8, ih + 2}, flags), child);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMICON));
  for (int i = 0; i < 8; ++i) insert("more");  // rows enough to scroll
  SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, static_cast<LPARAM>(child.v));
  // With the child as first visible item its row is at the top of the client area, and the hit
  // test has to count rows from there instead of from root.
  EXPECT_EQ(rectOf(child, false).top, 0);
  EXPECT_EQ(hit(labelPoint(child), flags), child);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL));
  // Detaches the list before it is destroyed, so the tree isn't left holding a dead handle.
  SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  ImageList_Destroy(images);
}

TEST_F(CtlTree, ALeftClickSelectsByMouseTakesTheFocusAndCanBeRefused) {
  HTREEITEM a = insert("alpha");
  HTREEITEM b = insert("beta");
  // The focus starts elsewhere, so the click has a focus change to report. The order expected
  // below is focus, NM_CLICK, then the selection pair.
  SetFocus(parent.hwnd);
  std::vector<UINT> actions;
  // Records the cause from both halves of the change, since a parent that decides in
  // TVN_SELCHANGING needs to know there already that the mouse was used.
  parent.inspect = [&](NMHDR* hdr) {
    if (hdr->code == TVN_SELCHANGINGA || hdr->code == TVN_SELCHANGEDA)
      actions.push_back(reinterpret_cast<NMTREEVIEWA*>(hdr)->action);
  };
  parent.clear();
  click(labelPoint(a));
  EXPECT_EQ(caret(), a);
  EXPECT_EQ(GetFocus(), tree);
  EXPECT_EQ(notifies(),
            (std::vector<int>{Code(NM_SETFOCUS), Code(NM_CLICK), Code(TVN_SELCHANGINGA), Code(TVN_SELCHANGEDA)}));
  EXPECT_EQ(actions, (std::vector<UINT>{TVC_BYMOUSE, TVC_BYMOUSE}));
  EXPECT_EQ(GetCapture(), HWND()) << "the control takes no capture";

  // A nonzero TVN_SELCHANGING keeps the selection; so does an answered NM_CLICK.
  for (UINT refuse : {static_cast<UINT>(TVN_SELCHANGINGA), static_cast<UINT>(NM_CLICK)}) {
    // Each pass refuses one code, captured by value. Selection is untouched either way: one
    // refuses the change itself, the other claims the click before a change is attempted.
    parent.onNotify = [refuse](NMHDR* hdr) -> LRESULT { return hdr->code == refuse; };
    click(labelPoint(b));
    EXPECT_EQ(caret(), a) << refuse;
  }
  parent.onNotify = nullptr;
  // Beside a label or below the rows nothing is selected; NM_CLICK still comes.
  parent.clear();
  click(POINT{rectOf(b, true).right + 10, labelPoint(b).y});
  click(POINT{10, 90});
  EXPECT_EQ(caret(), a);
  // NM_SETFOCUS is absent because the tree kept the focus from the first click.
  EXPECT_EQ(notifies(), (std::vector<int>{Code(NM_CLICK), Code(NM_CLICK)}));
  zui::SimulateTreeClick(tree, b);
  EXPECT_EQ(caret(), b);
}

TEST_F(CtlTree, TheButtonAndADoubleClickToggleExpansion) {
  HTREEITEM root = insert("root");
  HTREEITEM child = insert("child", root);
  HTREEITEM leaf = insert("leaf");
  // Half an indent is the middle of the button cell of a top-level item. An item one level deeper
  // would need another whole indent added.
  const POINT button{static_cast<int>(SendMessageA(tree, TVM_GETINDENT, 0, 0)) / 2, labelPoint(root).y};
  parent.clear();
  // Only the press is sent at first, to show that the button acts on button down. The release
  // after the checks changes nothing, so the cleared record holds just the two clicks that follow.
  mouse(WM_LBUTTONDOWN, button, MK_LBUTTON);
  EXPECT_TRUE(expanded(root));
  EXPECT_EQ(caret(), HTREEITEM()) << "the button does not select";
  // A press on the button reports no NM_CLICK, unlike a press on a label or on empty space.
  EXPECT_EQ(notifies(), (std::vector<int>{Code(NM_SETFOCUS), Code(TVN_ITEMEXPANDINGA), Code(TVN_ITEMEXPANDEDA)}));
  mouse(WM_LBUTTONUP, button);
  // The user's collapse and second expansion notify again, with their
  // actions; TVM_EXPAND after the first expansion does not.
  parent.clear();
  click(button);
  EXPECT_FALSE(expanded(root));
  click(button);
  EXPECT_TRUE(expanded(root));
  EXPECT_EQ(notifies(), (std::vector<int>{Code(TVN_ITEMEXPANDINGA), Code(TVN_ITEMEXPANDEDA), Code(TVN_ITEMEXPANDINGA),
                                          Code(TVN_ITEMEXPANDEDA)}));
  ASSERT_EQ(parent.notes.size(), 4u);
  // Each toggle leaves a pair of notes, so index 0 is the request to collapse and index 2 the
  // request to expand.
  EXPECT_EQ(parent.notes[0].action, static_cast<UINT>(TVE_COLLAPSE));
  EXPECT_EQ(parent.notes[2].action, static_cast<UINT>(TVE_EXPAND));
  parent.clear();
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(root.v));
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root.v));
  EXPECT_TRUE(notifies().empty());
  // A parent answering the collapse keeps the item open.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ITEMEXPANDINGA; };
  click(button);
  EXPECT_TRUE(expanded(root));
  parent.onNotify = nullptr;

  // A double click on a parent's label toggles it after NM_DBLCLK; on a
  // leaf only NM_DBLCLK comes; an answered NM_DBLCLK toggles nothing.
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(child.v));
  parent.clear();
  // The child was selected just before, which opens nothing new here but gives the collapse a
  // selection to take.
  mouse(WM_LBUTTONDBLCLK, labelPoint(root), MK_LBUTTON);
  EXPECT_FALSE(expanded(root));
  EXPECT_EQ(caret(), root) << "a collapse takes the selection from a child";
  // Only the first note is compared, since the collapse and the moved selection add their own
  // after it.
  EXPECT_EQ(notifies()[0], Code(NM_DBLCLK));
  mouse(WM_LBUTTONDBLCLK, labelPoint(leaf), MK_LBUTTON);
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == NM_DBLCLK; };
  mouse(WM_LBUTTONDBLCLK, labelPoint(root), MK_LBUTTON);
  // Root was closed by the first double click, so staying closed shows that the answered NM_DBLCLK
  // stopped the expansion. The next double click, unanswered, opens it.
  EXPECT_FALSE(expanded(root));
  parent.onNotify = nullptr;
  mouse(WM_LBUTTONDBLCLK, labelPoint(root), MK_LBUTTON);
  EXPECT_TRUE(expanded(root));
  // An item whose children come later (cChildren) asks on its first expansion.
  TVITEMA it{};
  it.mask = TVIF_CHILDREN;
  it.hItem = leaf;
  // Claims children where none exist yet. The item then has a button to press, and the parent gets
  // the expansion request as its chance to insert them.
  it.cChildren = 1;
  SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  parent.clear();
  mouse(WM_LBUTTONDOWN, POINT{button.x, labelPoint(leaf).y}, MK_LBUTTON);
  EXPECT_EQ(parent.notes.size(), 2u);
  EXPECT_EQ(parent.notes[0].code, Code(TVN_ITEMEXPANDINGA));
  EXPECT_EQ(parent.notes[0].detail, static_cast<LPARAM>(leaf.v));
}

TEST_F(CtlTree, ARightClickNotifiesThenAsksForTheContextMenu) {
  HTREEITEM a = insert("alpha");
  const POINT at = labelPoint(a);
  parent.clear();
  mouse(WM_RBUTTONDOWN, at, MK_RBUTTON);
  EXPECT_EQ(GetFocus(), tree);
  EXPECT_EQ(notifies(), (std::vector<int>{Code(NM_SETFOCUS)}));
  mouse(WM_RBUTTONUP, at);
  ASSERT_EQ(parent.notes.size(), 3u);
  // The note at index 0 is still the NM_SETFOCUS from the press, since the record wasn't cleared
  // in between. The two steps of the release follow it in order.
  EXPECT_EQ(parent.notes[1].code, Code(NM_RCLICK));
  EXPECT_EQ(parent.notes[2].msg, static_cast<UINT>(WM_CONTEXTMENU));
  EXPECT_EQ(parent.notes[2].detail, static_cast<LPARAM>(tree.v));
  EXPECT_EQ(caret(), HTREEITEM()) << "a right click selects nothing";
  // Handled NM_RCLICK: no menu.  A release without a press: nothing.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == NM_RCLICK; };
  parent.clear();
  mouse(WM_RBUTTONDOWN, at, MK_RBUTTON);
  mouse(WM_RBUTTONUP, at);
  mouse(WM_RBUTTONUP, at);
  // The unfiltered list covers WM_CONTEXTMENU as well. One entry therefore proves two things: the
  // answered NM_RCLICK asked for no menu, and the second release, with no press before it, did
  // nothing.
  EXPECT_EQ(parent.codes(), (std::vector<int>{Code(NM_RCLICK)}));
  parent.onNotify = nullptr;
  parent.clear();
  mouse(WM_RBUTTONDBLCLK, at, MK_RBUTTON);
  EXPECT_EQ(parent.codes(), (std::vector<int>{Code(NM_RDBLCLK)}));
}

TEST_F(CtlTree, AClickOnTheSelectedLabelEditsItWhenTheTimerFires) {
  SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) | TVS_EDITLABELS);
  HTREEITEM a = insert("alpha");
  HTREEITEM b = insert("beta");
  // The first click only selects, because the item wasn't selected when it was pressed. The second
  // click, on the label already selected, is the one that starts the wait for an edit.
  click(labelPoint(a));
  parent.clear();
  click(labelPoint(a));
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0) << "not before the double-click time";
  SendMessageA(tree, WM_TIMER, 0x1234, 0);  // not the control's timer
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  // The edit timer is the one the control set.
  UINT_PTR timer = 0;
  // Finding the timer also stops it, so it can't fire on its own later. The id is kept because the
  // checks further down send it again to see whether an edit would start.
  for (UINT_PTR id = 1; id < 0x10000 && !timer; ++id)
    if (KillTimer(tree, id)) timer = id;
  ASSERT_NE(timer, 0u);
  SendMessageA(tree, WM_TIMER, timer, 0);
  const HWND edit(static_cast<std::uint32_t>(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0)));
  ASSERT_TRUE(edit);
  // The editor takes the focus, which the tree reports losing.
  EXPECT_EQ(notifies(), (std::vector<int>{Code(NM_CLICK), Code(TVN_BEGINLABELEDITA), Code(NM_KILLFOCUS)}));
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Text(edit), "alpha");
  RECT er{};
  GetWindowRect(edit, &er);
  // GetWindowRect answers in screen coordinates. Mapping the RECT as two points from the desktop
  // brings both corners into the tree's client area, where label rectangles are given.
  MapWindowPoints(HWND(), tree, reinterpret_cast<POINT*>(&er), 2);
  EXPECT_EQ(er.left, rectOf(a, true).left) << "over the label";
  // TRUE cancels the edit, so the label stays "alpha" and the next clicks start without an editor.
  SendMessageA(tree, TVM_ENDEDITLABELNOW, TRUE, 0);

  // A double click in between, a click on another item or on the icon
  // area of a control without TVS_EDITLABELS edits nothing.
  click(labelPoint(a));
  // The second press of a double click withdraws the edit the click before it had prepared. The
  // timer message sent next therefore finds nothing to do.
  mouse(WM_LBUTTONDBLCLK, labelPoint(a), MK_LBUTTON);
  SendMessageA(tree, WM_TIMER, timer, 0);
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  click(labelPoint(b));
  SendMessageA(tree, WM_TIMER, timer, 0);
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  // The click on b was a change of selection, which never prepares an edit.
  EXPECT_EQ(caret(), b);
  SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) & ~TVS_EDITLABELS);
  click(labelPoint(b));
  SendMessageA(tree, WM_TIMER, timer, 0);
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
}

// A held button moved beyond the drag distance begins a drag of the item
// pressed, once; not with TVS_DISABLEDRAGDROP, not from an empty spot.
TEST_F(CtlTree, AHeldButtonMovedFarEnoughBeginsADrag) {
  HTREEITEM a = insert("alpha");
  insert("beta");
  // One pixel beyond the system's drag distance. The case with far - 1 moves by exactly that
  // distance and must not start a drag, which fixes the comparison as strictly greater.
  const int far = GetSystemMetrics(SM_CXDRAG) + 1;
  ASSERT_GT(far, 1);
  struct Case {
    const char* what;
    UINT down, up;
    WPARAM keys;
    DWORD style;
    int dx;
    int expected;  // the notification, 0 for none
  } cases[] = {
      {"left", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0, far, Code(TVN_BEGINDRAGA)},
      {"right", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0, far, Code(TVN_BEGINRDRAGA)},
      {"within the distance", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0, far - 1, 0},
      {"disabled", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, TVS_DISABLEDRAGDROP, far, 0},
      {"disabled, right", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, TVS_DISABLEDRAGDROP, far, 0},
      {"button not held", WM_LBUTTONDOWN, WM_LBUTTONUP, 0, 0, far, 0},
  };
  // Each case starts from this style, so TVS_DISABLEDRAGDROP set for one case doesn't leak into
  // the next.
  const LONG base = GetWindowLongA(tree, GWL_STYLE);
  for (const Case& c : cases) {
    SetWindowLongA(tree, GWL_STYLE, base | static_cast<LONG>(c.style));
    const POINT at = labelPoint(a);
    parent.clear();
    std::vector<POINT> dragAt;
    parent.inspect = [&](NMHDR* hdr) {
      if (hdr->code == TVN_BEGINDRAGA || hdr->code == TVN_BEGINRDRAGA)
        dragAt.push_back(reinterpret_cast<NMTREEVIEWA*>(hdr)->ptDrag);
    };
    // The press names its button in every case, even the one called "button not held". That case
    // differs in the moves, which arrive with no button flag, as after a release the tree never
    // saw.
    mouse(c.down, at, c.keys | (c.down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON));
    mouse(WM_MOUSEMOVE, POINT{at.x + c.dx, at.y}, c.keys);
    // A second move as far to the other side would start another drag if the first hadn't used up
    // the press. The size check below expects exactly one.
    mouse(WM_MOUSEMOVE, POINT{at.x - c.dx, at.y}, c.keys);
    std::vector<ctltest::Note> drags;
    for (const ctltest::Note& n : parent.notes)
      if (n.code == Code(TVN_BEGINDRAGA) || n.code == Code(TVN_BEGINRDRAGA)) drags.push_back(n);
    if (c.expected) {
      ASSERT_EQ(drags.size(), 1u) << c.what;
      EXPECT_EQ(drags[0].code, c.expected) << c.what;
      EXPECT_EQ(drags[0].detail, static_cast<LPARAM>(a.v)) << c.what;
      // The drag point is where the button went down, not where the mouse was when the distance
      // was passed. A drag image can then be placed relative to the spot grabbed.
      EXPECT_EQ(dragAt[0].x, at.x) << c.what;
    } else {
      EXPECT_TRUE(drags.empty()) << c.what;
    }
    // Ends this press, so the next case doesn't begin with a button still remembered as down.
    mouse(c.up, at);
  }
  // The callback refers to dragAt, which ended with the last pass of the loop. It has to go before
  // the next mouse message causes a notification.
  parent.inspect = nullptr;
  // From an empty spot nothing is dragged.
  SetWindowLongA(tree, GWL_STYLE, base);
  parent.clear();
  mouse(WM_LBUTTONDOWN, POINT{10, 90}, MK_LBUTTON);
  mouse(WM_MOUSEMOVE, POINT{10 + 2 * far, 90}, MK_LBUTTON);
  for (const ctltest::Note& n : parent.notes) EXPECT_NE(n.code, Code(TVN_BEGINDRAGA));
}

// Horizontal scrolling: offsets by each scroll code within the range of
// the widest visible row, items drawn and hit where they are shifted to.
TEST_F(CtlTree, HorizontalScrollingShiftsTheRowsWithinTheWidestRow) {
  HTREEITEM root = insert("root");
  HTREEITEM deep = insert("a rather long label that reaches well past the right edge", root);
  // Taken at offset zero as the reference; later offsets are measured as the distance the root
  // label has moved left from here.
  const RECT unshifted = rectOf(root, true);
  // Collapsed, everything fits: no room to scroll.
  SendMessageA(tree, WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(rectOf(root, true).left, unshifted.left);
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root.v));
  RECT client;
  GetClientRect(tree, &client);
  const int page = client.right;
  // Has to be read before any scrolling, as a shifted row would give a smaller right edge. The
  // greatest offset is what sticks out past the client area: a label ending at 300 in a client 120
  // wide would allow 180.
  const int widest = rectOf(deep, true).right;
  ASSERT_GT(widest, page);
  const int maxPos = widest - page;
  TEXTMETRICA tm{};
  {
    // One line step is the average character width, measured here in the stock GUI font the
    // expected values assume. The old font goes back into the device context before it is
    // released.
    HDC dc = GetDC(tree);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(tree, dc);
  }
  const int line = std::max<int>(1, tm.tmAveCharWidth);
  // The cases form one sequence, each starting from the offset the last one left. "Page right"
  // starts from one line, and "end scroll" expects the end position because the thumb case before
  // it went there. Reordering them means working out the expected values again.
  struct Case {
    const char* what;
    WPARAM code;
    int expected;
  } cases[] = {
      {"line right", SB_LINERIGHT, line},
      {"line right again", SB_LINERIGHT, 2 * line},
      {"line left", SB_LINELEFT, line},
      {"page right", SB_PAGERIGHT, std::min(maxPos, line + page)},
      {"page left", SB_PAGELEFT, 0},
      {"line left at 0", SB_LINELEFT, 0},
      {"thumb track", MAKEWPARAM(SB_THUMBTRACK, 7), 7},
      {"thumb position", MAKEWPARAM(SB_THUMBPOSITION, 9), 9},
      {"thumb past the end", MAKEWPARAM(SB_THUMBPOSITION, 30000), maxPos},
      {"end scroll", SB_ENDSCROLL, maxPos},
      {"left", SB_LEFT, 0},
      {"right", SB_RIGHT, maxPos},
  };
  for (const Case& c : cases) {
    SendMessageA(tree, WM_HSCROLL, c.code, 0);
    EXPECT_EQ(unshifted.left - rectOf(root, true).left, c.expected) << c.what;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(tree, SB_HORZ, &si));
    EXPECT_EQ(si.nPos, c.expected) << c.what;
    // The range is inclusive and counts pixels. A scroll bar's last position is nMax - nPage + 1,
    // here widest - 1 - page + 1, which is maxPos.
    EXPECT_EQ(si.nMax, widest - 1) << c.what;
    EXPECT_EQ(si.nPage, static_cast<UINT>(page)) << c.what;
  }
  // At the offset, a click hits the label where it moved to.
  SendMessageA(tree, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 12), 0);
  UINT flags = 0;
  EXPECT_EQ(hit(labelPoint(deep), flags), deep);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL));
  // At offset 12 the label begins at unshifted.left - 12, so this point is one pixel inside it.
  // Unscrolled, the same point would belong to the button cell.
  EXPECT_EQ(hit(POINT{unshifted.left - 11, labelPoint(root).y}, flags), root);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL)) << "the label moved over the old button cell";
  click(labelPoint(deep));
  EXPECT_EQ(caret(), deep);
  // Collapsing narrows the range: the offset comes back into it.
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(root.v));
  // The range follows the rows currently shown, so the tree is given a paint before the offset is
  // checked.
  SendMessageA(tree, WM_PAINT, 0, 0);
  EXPECT_EQ(rectOf(root, true).left, unshifted.left);

  // TVS_NOHSCROLL: no offset and no range.
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root.v));
  SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) | TVS_NOHSCROLL);
  SendMessageA(tree, WM_HSCROLL, SB_RIGHT, 0);
  SendMessageA(tree, WM_PAINT, 0, 0);
  EXPECT_EQ(rectOf(root, true).left, unshifted.left);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(tree, SB_HORZ, &si);
  EXPECT_EQ(si.nPos, 0);
  // A range no larger than one page leaves nothing to scroll. Comparing it this way holds whether
  // the control set a range or left none.
  EXPECT_LE(si.nMax - si.nMin + 1, static_cast<int>(si.nPage));
}

// Each key from a starting selection: where the selection goes and which
// items end up expanded; every move is TVC_BYKEYBOARD.
TEST_F(CtlTree, KeysMoveTheSelectionAndExpandOrCollapse) {
  // a (a1, a2 (a21)), b, c, ... six rows fit.
  HTREEITEM a = insert("a");
  HTREEITEM a1 = insert("a1", a);
  HTREEITEM a2 = insert("a2", a);
  HTREEITEM a21 = insert("a21", a2);
  HTREEITEM b = insert("b");
  std::vector<HTREEITEM> more;
  for (int i = 0; i < 6; ++i) more.push_back(insert("m"));
  // The page cases rest on six rows: a page moves five. Paging down from a, row 0, reaches row 5,
  // which is more[3] when a is closed. If the font or window size changes, this stops the test
  // before it reports misleading failures.
  ASSERT_EQ(SendMessageA(tree, TVM_GETVISIBLECOUNT, 0, 0), 6);
  const HTREEITEM none{};
  // Each case gives the selection and both open flags before and after the key. An item's flag
  // outlives its parent's collapse, so "numpad minus collapses" expects a closed with a2 still
  // marked open. With a closed the rows are a, b and six m; paging up from the last, row 7,
  // therefore lands on row 2, more[0].
  struct Case {
    const char* what;
    HTREEITEM start;  // none: no selection
    bool openA, openA2;
    WPARAM vk;
    HTREEITEM caret;
    bool openA_after, openA2_after;
  } cases[] = {
      {"down without a selection", none, false, false, VK_DOWN, a, false, false},
      {"up without a selection", none, false, false, VK_UP, a, false, false},
      {"down into the children", a, true, false, VK_DOWN, a1, true, false},
      {"down past a collapsed item", a, false, false, VK_DOWN, b, false, false},
      {"up at the top stays", a, false, false, VK_UP, a, false, false},
      {"up into an open subtree", b, true, true, VK_UP, a21, true, true},
      {"home", b, false, false, VK_HOME, a, false, false},
      {"end", a, false, false, VK_END, more.back(), false, false},
      {"down at the end stays", more.back(), false, false, VK_DOWN, more.back(), false, false},
      {"page down moves a page less one row", a, false, false, VK_NEXT, more[3], false, false},
      {"page down near the end stops at the last", more[3], false, false, VK_NEXT, more.back(), false, false},
      {"page up", more.back(), false, false, VK_PRIOR, more[0], false, false},
      {"page up near the top stops at the first", b, false, false, VK_PRIOR, a, false, false},
      {"left collapses an open item", a, true, false, VK_LEFT, a, false, false},
      {"left on a child goes to the parent", a2, true, false, VK_LEFT, a, true, false},
      {"left on a closed root item stays", a, false, false, VK_LEFT, a, false, false},
      {"right expands a closed item", a, false, false, VK_RIGHT, a, true, false},
      {"right on an open item goes to its first child", a, true, false, VK_RIGHT, a1, true, false},
      {"right on a leaf stays", b, false, false, VK_RIGHT, b, false, false},
      {"backspace goes to the parent", a21, true, true, VK_BACK, a2, true, true},
      {"backspace at the top level stays", b, false, false, VK_BACK, b, false, false},
      {"numpad plus expands", a2, true, false, VK_ADD, a2, true, true},
      {"numpad minus collapses", a, true, true, VK_SUBTRACT, a, false, true},
      {"numpad minus on a leaf changes nothing", a1, true, false, VK_SUBTRACT, a1, true, false},
      {"numpad star expands all below", a, false, false, VK_MULTIPLY, a, true, true},
  };
  auto setOpen = [&](HTREEITEM h, bool open) {
    SendMessageA(tree, TVM_EXPAND, open ? TVE_EXPAND : TVE_COLLAPSE, static_cast<LPARAM>(h.v));
  };
  for (const Case& c : cases) {
    // Without a selection the collapses below can't move one to a parent. The start item is
    // selected afterwards, once the open flags are as the case wants them; a start item under a
    // has a open, so selecting it expands nothing.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, 0);
    setOpen(a2, c.openA2);
    setOpen(a, c.openA);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(c.start.v));
    // Selecting may have scrolled, so the view is put back to the top for each case.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, static_cast<LPARAM>(a.v));
    std::vector<UINT> actions;
    // Installed after the preparation, so only a change caused by the key is recorded. It is
    // removed right after the key because the vector it fills belongs to this pass.
    parent.inspect = [&](NMHDR* hdr) {
      if (hdr->code == TVN_SELCHANGEDA) actions.push_back(reinterpret_cast<NMTREEVIEWA*>(hdr)->action);
    };
    key(c.vk);
    parent.inspect = nullptr;
    EXPECT_EQ(text(caret()), text(c.caret)) << c.what;
    // The text comparison before this gives a readable failure, but the six m rows share one
    // label. Only the handle tells whether the right one was reached.
    EXPECT_EQ(caret(), c.caret) << c.what;
    EXPECT_EQ(expanded(a), c.openA_after) << c.what;
    EXPECT_EQ(expanded(a2), c.openA2_after) << c.what;
    // A move must be reported once, as the keyboard's doing. A key that leaves the selection in
    // place, including one that only expands or collapses, must report no change.
    if (c.caret != c.start) {
      EXPECT_EQ(actions, (std::vector<UINT>{TVC_BYKEYBOARD})) << c.what;
    } else {
      EXPECT_TRUE(actions.empty()) << c.what;
    }
  }
  (void)a1;
}

// TVN_KEYDOWN reaches the parent before the control acts, for every key;
// the parent refusing TVN_SELCHANGING keeps the selection; its answer to
// TVN_KEYDOWN counts only for a character key.
TEST_F(CtlTree, TheParentHearsEveryKeyFirstAndMayRefuseTheMove) {
  HTREEITEM a = insert("alpha");
  HTREEITEM b = insert("beta");
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(a.v));
  std::vector<WORD> keys;
  parent.inspect = [&](NMHDR* hdr) {
    if (hdr->code == TVN_KEYDOWN) keys.push_back(reinterpret_cast<NMTVKEYDOWN*>(hdr)->wVKey);
  };
  parent.clear();
  key(VK_DOWN);
  // The key is reported before the selection pair, so the parent can still prepare its answer to
  // the change.
  EXPECT_EQ(notifies(), (std::vector<int>{Code(TVN_KEYDOWN), Code(TVN_SELCHANGINGA), Code(TVN_SELCHANGEDA)}));
  EXPECT_EQ(caret(), b);
  key(VK_F5);  // a key the control has no use for is still reported
  EXPECT_EQ(keys, (std::vector<WORD>{VK_DOWN, VK_F5}));

  // A nonzero answer does not stop a navigation key; a refused change does.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_KEYDOWN; };
  // From b back to a, although the parent answers TVN_KEYDOWN with nonzero.
  key(VK_UP);
  EXPECT_EQ(caret(), a);
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_SELCHANGINGA; };
  // Two different keys are tried while changes are refused; both would leave a if the refusal were
  // ignored.
  key(VK_DOWN);
  key(VK_END);
  EXPECT_EQ(caret(), a);

  // A character key answered nonzero is kept out of the search.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_KEYDOWN; };
  // The answer is given at key down but takes effect at the WM_CHAR after it. Sending only the
  // character would skip the question, so both messages are needed.
  key('B');
  type("b");
  EXPECT_EQ(caret(), a);
  parent.onNotify = nullptr;
  key('B');
  type("b");
  EXPECT_EQ(caret(), b);
  parent.inspect = nullptr;

  EXPECT_EQ(SendMessageA(tree, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

// Typed characters select the next shown item whose label starts with
// them, without regard to case, until the search timer fires.
TEST_F(CtlTree, TypedCharactersSearchByLabelPrefixUntilTheTimerFires) {
  HTREEITEM folder = insert("Folder");
  HTREEITEM inner = insert("fig", folder);
  HTREEITEM bar = insert("bar");
  HTREEITEM baz = insert("Baz");
  HTREEITEM bee = insert("bee");
  HTREEITEM hidden = insert("zed", bee);  // not shown: bee is closed
  // The steps share one search and one selection, so their order matters. "b" finds bar, and "az"
  // extends it to "baz". "q" then matches nothing and leaves Baz selected. After a timeout "b"
  // begins anew behind Baz and finds bee; another "b" wraps to bar, and two more step through Baz
  // to bee.
  struct Step {
    const char* what;
    const char* typed;
    bool timeout;  // the search timer fires first
    HTREEITEM caret;
  } steps[] = {
      {"a first letter", "b", false, bar},
      {"more letters narrow the search", "az", false, baz},
      {"a letter that matches nothing keeps the selection", "q", false, baz},
      {"a new search after the timer", "b", true, bee},
      {"the same letter again steps on", "b", false, bar},
      {"and on, wrapping around", "bb", false, bee},
      {"a longer string may match the selected item", "e", false, bee},
      {"case does not count", "FO", true, folder},
      {"hidden items are skipped", "z", true, folder},
      {"control characters are no search", "\t\r\x1b", true, folder},
  };
  for (const Step& st : steps) {
    if (st.timeout) {
      // Taking the timer and delivering its message ends the search at once. A zero id would mean
      // the step before had started no timer, so the new search could not be told from a continued
      // one.
      const UINT_PTR id = takeTimer();
      ASSERT_NE(id, 0u) << st.what;
      SendMessageA(tree, WM_TIMER, id, 0);
    }
    type(st.typed);
    EXPECT_EQ(text(caret()), text(st.caret)) << st.what;
  }
  // The shown child is found once its folder is open.
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(folder.v));
  SendMessageA(tree, WM_TIMER, takeTimer(), 0);
  type("fi");
  EXPECT_EQ(caret(), inner);
  (void)hidden;
}

// F2 edits the selected label through TVN_BEGINLABELEDIT, only with
// TVS_EDITLABELS.
TEST_F(CtlTree, F2EditsTheSelectedLabel) {
  HTREEITEM a = insert("alpha");
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(a.v));
  // Without TVS_EDITLABELS the key must open nothing. The style is added next, and the same key
  // repeated.
  key(VK_F2);
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) | TVS_EDITLABELS);
  parent.clear();
  key(VK_F2);
  const HWND edit(static_cast<std::uint32_t>(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0)));
  ASSERT_TRUE(edit);
  EXPECT_EQ(Text(edit), "alpha");
  // NM_KILLFOCUS is absent, in contrast to an edit begun by clicks: no click has given the tree
  // the focus here, so it has none to lose.
  EXPECT_EQ(notifies(), (std::vector<int>{Code(TVN_KEYDOWN), Code(TVN_BEGINLABELEDITA)}));
  SetWindowTextA(edit, "omega");
  // The new text replaces the label only if the parent answers TVN_ENDLABELEDIT with nonzero; zero
  // would leave "alpha". FALSE in the next message ends the edit as accepted, not cancelled.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ENDLABELEDITA; };
  SendMessageA(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
  parent.onNotify = nullptr;
  EXPECT_EQ(text(a), "omega");
  // Refused by the parent: no edit.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_BEGINLABELEDITA; };
  key(VK_F2);
  parent.onNotify = nullptr;
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
}

// A row inserted among the shown ones, or deleted, has the tree drawn
// again (the rows below it move); one under a closed row does not.
TEST_F(CtlTree, InsertingOrDeletingAShownRowRedrawsTheTree) {
  HTREEITEM a = insert("alpha");
  HTREEITEM b = insert("beta");
  // Paints at once whatever is waiting and answers true when nothing is left to paint. Each step
  // is preceded by this check, so an update region seen afterwards was caused by that step.
  const auto drawn = [&] {
    UpdateWindow(tree);
    return !GetUpdateRect(tree, nullptr, FALSE);
  };
  ASSERT_TRUE(drawn());
  HTREEITEM between = insert("between", TVI_ROOT, a);
  EXPECT_TRUE(GetUpdateRect(tree, nullptr, FALSE)) << "a row inserted";
  ASSERT_TRUE(drawn());
  // The item b has never been expanded, so the new row takes no place on the screen and nothing
  // below it moves.
  insert("hidden", b);
  EXPECT_FALSE(GetUpdateRect(tree, nullptr, FALSE)) << "a row under a closed one";
  ASSERT_TRUE(drawn());
  SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(between.v));
  EXPECT_TRUE(GetUpdateRect(tree, nullptr, FALSE)) << "a row deleted";
  ASSERT_TRUE(drawn());
  SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(TVI_ROOT.v));
  EXPECT_TRUE(GetUpdateRect(tree, nullptr, FALSE)) << "every row deleted";
}

// The parent asked about an edit finds the editor already there, hidden:
// what it sets (text, selection, size) stands once the editor shows; a
// refusal leaves no editor behind.
TEST_F(CtlTree, TheParentShapesTheLabelEditorBeforeItShows) {
  SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) | TVS_EDITLABELS);
  HTREEITEM a = insert("alpha");
  const HWND treeWindow = tree;
  bool sawHidden = false;
  for (const bool refuse : {false, true}) {
    parent.onNotify = [&, refuse](NMHDR* hdr) -> LRESULT {
      // Other notifications arrive during the edit too, such as those for the focus. They get
      // zero, so they are neither refused nor taken for the question about the edit.
      if (hdr->code != TVN_BEGINLABELEDITA) return 0;
      const HWND edit(static_cast<std::uint32_t>(SendMessageA(treeWindow, TVM_GETEDITCONTROL, 0, 0)));
      if (!edit) return 0;
      sawHidden = !IsWindowVisible(edit) && Text(edit) == "alpha";
      SetWindowTextA(edit, "al");
      // Sets an empty selection after the first character. Selecting the whole text when the
      // editor is shown would overwrite it, and the EM_GETSEL check below would notice.
      SendMessageA(edit, EM_SETSEL, 1, 1);
      MoveWindow(edit, 3, 0, 150, 12, FALSE);
      return refuse ? 1 : 0;
    };
    const HWND edit(static_cast<std::uint32_t>(SendMessageA(tree, TVM_EDITLABELA, 0, static_cast<LPARAM>(a.v))));
    parent.onNotify = nullptr;
    EXPECT_TRUE(sawHidden) << "refused " << refuse;
    // On refusal the message returns no editor. Both the tree's own answer and its child windows
    // are checked, since a forgotten hidden editor would show up only in the second.
    if (refuse) {
      EXPECT_FALSE(edit);
      EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
      EXPECT_FALSE(GetWindow(tree, GW_CHILD)) << "no editor left";
      continue;
    }
    ASSERT_TRUE(edit);
    EXPECT_TRUE(IsWindowVisible(edit));
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Text(edit), "al");
    DWORD from = 0, to = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 1u);
    EXPECT_EQ(to, 1u);
    RECT er{};
    GetWindowRect(edit, &er);
    EXPECT_EQ(er.right - er.left, 150);
    // Cancelling keeps the label "alpha", which the second pass expects to find in its new editor.
    SendMessageA(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
  }
}

TEST_F(CtlTree, ReturnKeepsTheEditedLabelAndEscapeCancelsIt) {
  SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) | TVS_EDITLABELS);
  HTREEITEM a = insert("alpha");
  // Accepts the text at the end of each edit. With zero here Return would lose it as Escape does,
  // and the two cases would look alike.
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ENDLABELEDITA; };
  struct Case {
    WPARAM key;
    const char* typed;
    const char* label;
  };
  // The second case builds on the first: Return stores "omega", and Escape must discard "gamma"
  // and leave that "omega". In the other order the expected labels would be different.
  for (const Case c : {Case{VK_RETURN, "omega", "omega"}, Case{VK_ESCAPE, "gamma", "omega"}}) {
    const HWND edit(static_cast<std::uint32_t>(SendMessageA(tree, TVM_EDITLABELA, 0, static_cast<LPARAM>(a.v))));
    ASSERT_TRUE(edit);
    EXPECT_EQ(GetFocus(), edit) << "typed keys go to the editor";
    SetWindowTextA(edit, c.typed);
    // The key goes to the editor, which holds the focus, and not to the tree. Ending the edit has
    // to destroy the editor window as well as make the tree forget it.
    SendMessageA(edit, WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0) << c.key;
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(text(a), c.label) << c.key;
  }
  // Losing the focus keeps the text.
  const HWND edit(static_cast<std::uint32_t>(SendMessageA(tree, TVM_EDITLABELA, 0, static_cast<LPARAM>(a.v))));
  ASSERT_TRUE(edit);
  SetWindowTextA(edit, "delta");
  // Moving the focus to the tree ends the edit as Return does, through the same question to the
  // parent.
  SetFocus(tree);
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  EXPECT_EQ(text(a), "delta");
  parent.onNotify = nullptr;
}

// An open label edit lasts while other rows come and go, its editor moving
// with its row; deleting its row or an ancestor cancels it, and a click's
// pending edit does not start the open one again.
TEST_F(CtlTree, AnOpenEditOutlastsOtherRowsAndFollowsItsRow) {
  SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) | TVS_EDITLABELS);
  HTREEITEM a = insert("alpha");
  HTREEITEM b = insert("beta");
  HTREEITEM c = insert("gamma");
  // The editor's top edge in the tree's client coordinates, so it can be compared directly with
  // the row's label rectangle.
  const auto editorTop = [&](HWND edit) {
    RECT er{};
    GetWindowRect(edit, &er);
    MapWindowPoints(HWND(), tree, reinterpret_cast<POINT*>(&er), 2);
    return er.top;
  };
  click(labelPoint(c));
  click(labelPoint(c));  // arms the click's edit
  // Opens the editor directly while the click's timer is still waiting. When that timer message is
  // delivered below, it must not restart the edit, which would lose the typed text and the caret
  // position.
  const HWND edit(static_cast<std::uint32_t>(SendMessageA(tree, TVM_EDITLABELA, 0, static_cast<LPARAM>(c.v))));
  ASSERT_TRUE(edit);
  SetWindowTextA(edit, "typed");
  SendMessageA(edit, EM_SETSEL, 2, 2);
  const UINT_PTR timer = takeTimer();
  ASSERT_NE(timer, 0u);
  SendMessageA(tree, WM_TIMER, timer, 0);
  // The rows go from alpha, beta, gamma to delta, gamma after the deletions, and then to zeta,
  // epsilon, delta, gamma. The edited row thus moves down and up while the editor is open.
  HTREEITEM d = insert("delta", TVI_ROOT, TVI_FIRST);
  SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(a.v));
  SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(b.v));
  insert("epsilon", TVI_ROOT, TVI_FIRST);
  insert("zeta", TVI_ROOT, TVI_FIRST);
  // The same window handle, not just some editor: one closed and opened again at the new place
  // would fail here.
  ASSERT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), static_cast<LRESULT>(edit.v));
  EXPECT_EQ(Text(edit), "typed");
  DWORD from = 0, to = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(2u, from);
  EXPECT_EQ(2u, to);
  EXPECT_EQ(rectOf(c, true).top, editorTop(edit)) << "over its row, now the fourth";
  SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(d.v));
  EXPECT_EQ(rectOf(c, true).top, editorTop(edit));

  // The edited row or its parent deleted: the edit is cancelled.
  HTREEITEM child = insert("child", c);
  const HWND under(static_cast<std::uint32_t>(SendMessageA(tree, TVM_EDITLABELA, 0, static_cast<LPARAM>(child.v))));
  ASSERT_TRUE(under);
  parent.clear();
  // Deletes the parent of the edited item, so the cancellation has to reach an edit below the item
  // named in the message.
  SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(c.v));
  EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  EXPECT_FALSE(IsWindow(under));
  const std::vector<int> codes = notifies();
  // The deletions report themselves as well, so the end of the edit is looked for anywhere in the
  // list and its place isn't fixed.
  EXPECT_NE(std::find(codes.begin(), codes.end(), Code(TVN_ENDLABELEDITA)), codes.end());
}

// A fixture with twenty rows of which six fit.
class CtlTreeScroll : public CtlTree {
 protected:
  void SetUp() override {
    // The base creates the tree window that the insertions need, so it runs first.
    CtlTree::SetUp();
    for (int i = 0; i < 20; ++i) items.push_back(insert(("item " + std::to_string(i)).c_str()));
    ih = static_cast<int>(SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0));
  }
  // Translates the first visible item into its index in items. The answer is -1 when the top row
  // is an item not in that list, such as a child added by a test.
  int top() {
    const HTREEITEM fv = firstVisible();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == fv) return static_cast<int>(i);
    return -1;
  }
  // Top-level handles in row order. An index equals a row number as long as nothing is expanded,
  // inserted or deleted above it.
  std::vector<HTREEITEM> items;
  int ih = 0;
};

// Each scroll code from a starting row: the first visible row, the bar's
// range and position, and where the rows then lie.
TEST_F(CtlTreeScroll, VerticalScrollCodesMoveTheFirstVisibleRow) {
  ASSERT_EQ(SendMessageA(tree, TVM_GETVISIBLECOUNT, 0, 0), 6);
  // The last start that still fills the view: rows 14 to 19.
  const int maxTop = 20 - 6;
  // Each case sets its own start, so these can be reordered, though the click after the loop
  // relies on the last one ending at row 5. A page is five rows: 0 goes to 5 and 12 goes back to
  // 7, while 12 + 5 = 17 is cut to 14.
  struct Case {
    const char* what;
    int start;
    WPARAM code;
    int expected;
  } cases[] = {
      {"line down", 0, SB_LINEDOWN, 1},
      {"line up", 3, SB_LINEUP, 2},
      {"line up at the top", 0, SB_LINEUP, 0},
      {"line down at the bottom", maxTop, SB_LINEDOWN, maxTop},
      {"page down: a page less one row", 0, SB_PAGEDOWN, 5},
      {"page up", 12, SB_PAGEUP, 7},
      {"page down near the end", 12, SB_PAGEDOWN, maxTop},
      {"thumb track", 0, MAKEWPARAM(SB_THUMBTRACK, 9), 9},
      {"thumb position", 0, MAKEWPARAM(SB_THUMBPOSITION, 4), 4},
      {"thumb past the end", 0, MAKEWPARAM(SB_THUMBPOSITION, 300), maxTop},
      {"top", 8, SB_TOP, 0},
      {"bottom", 2, SB_BOTTOM, maxTop},
      {"end scroll changes nothing", 5, SB_ENDSCROLL, 5},
  };
  for (const Case& c : cases) {
    SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                 static_cast<LPARAM>(items[static_cast<std::size_t>(c.start)].v));
    // The start has to be reached exactly. One beyond maxTop would be moved back by the control
    // and fail here, before the scroll code is tried.
    ASSERT_EQ(top(), c.start) << c.what;
    SendMessageA(tree, WM_VSCROLL, c.code, 0);
    EXPECT_EQ(top(), c.expected) << c.what;
    const SCROLLINFO si = vbar();
    EXPECT_EQ(si.nPos, c.expected) << c.what;
    EXPECT_EQ(si.nMin, 0) << c.what;
    // The bar counts rows, not pixels: 0 to 19 for twenty rows, with a page of six, which makes 14
    // the last position.
    EXPECT_EQ(si.nMax, 19) << c.what;
    EXPECT_EQ(si.nPage, 6u) << c.what;
    // Rows, hits and clicks follow.
    const std::size_t shown = static_cast<std::size_t>(c.expected);
    EXPECT_EQ(rectOf(items[shown], false).top, 0) << c.what;
    EXPECT_EQ(rectOf(items[shown + 1], true).top, ih) << c.what;
    UINT flags = 0;
    EXPECT_EQ(hit(POINT{30, ih + ih / 2}, flags), items[shown + 1]) << c.what;
  }
  click(labelPoint(items[7]));  // row 2 at the last offset
  EXPECT_EQ(caret(), items[7]);

  // The wheel: three rows a notch, up for a forward turn; part notches add up.
  SendMessageA(tree, WM_VSCROLL, SB_TOP, 0);
  // The turn is a signed value in the high word, so a negative one is reduced to 16 bits first.
  // One notch moves from row 0 to 3, and two more to 9.
  SendMessageA(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(top(), 3);
  SendMessageA(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
  EXPECT_EQ(top(), 9);
  // Half a notch scrolls nothing by itself but is remembered. The second half completes a notch
  // and moves up three rows, from 9 to 6.
  SendMessageA(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
  EXPECT_EQ(top(), 9);
  SendMessageA(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA / 2), 0);
  EXPECT_EQ(top(), 6);
  // Ten notches would be thirty rows; the view stops at the first.
  SendMessageA(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, 10 * WHEEL_DELTA), 0);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(vbar().nPos, 0);

  // A first visible item near the end shows as many rows as fit.
  EXPECT_TRUE(SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, static_cast<LPARAM>(items[18].v)));
  EXPECT_EQ(top(), maxTop);
  EXPECT_EQ(SendMessageA(tree, TVM_SETSCROLLTIME, 250, 0),
            SendMessageA(tree, TVM_GETSCROLLTIME, 0, 0) == 250 ? 250 : 0);
  EXPECT_EQ(SendMessageA(tree, TVM_GETSCROLLTIME, 0, 0), 250);
}

// The selection moved by keys stays in view; TVM_ENSUREVISIBLE scrolls the
// fewest rows and opens the item's parents; collapsing or deleting the top
// item keeps the view near it.
TEST_F(CtlTreeScroll, TheSelectionIsKeptInView) {
  key(VK_END);
  EXPECT_EQ(caret(), items[19]);
  // The last item is put on the last of six rows: 19 - 5 = 14.
  EXPECT_EQ(top(), 14);
  key(VK_HOME);
  EXPECT_EQ(top(), 0);
  // From item 0, seven steps reach item 7. The first five stay within the view; the last two
  // scroll one row each, to a top of 2.
  for (int i = 0; i < 7; ++i) key(VK_DOWN);
  EXPECT_EQ(caret(), items[7]);
  EXPECT_EQ(top(), 2) << "the selection is on the last row shown";
  key(VK_NEXT);
  EXPECT_EQ(caret(), items[12]);
  // A page down goes from 7 to 12, and 12 - 5 = 7 is the least scroll that shows it. Paging up
  // returns to 7, already the top row, so the view stays.
  EXPECT_EQ(top(), 7);
  key(VK_PRIOR);
  EXPECT_EQ(top(), 7) << "up a page within the rows shown";
  type("item 1");  // the first match from the selection on
  EXPECT_EQ(caret(), items[10]);
  EXPECT_EQ(top(), 7);
  // Ends the first search. Otherwise the new characters would be added to "item 1" and match
  // nothing.
  SendMessageA(tree, WM_TIMER, takeTimer(), 0);
  type("item 2");  // found after the wrap, above the rows shown
  EXPECT_EQ(caret(), items[2]);
  EXPECT_EQ(top(), 2);

  // Nonzero only for a scroll that expanded nothing; an expansion
  // notifies as the user's would.
  HTREEITEM child = insert("child", items[15]);
  SendMessageA(tree, WM_VSCROLL, SB_TOP, 0);
  parent.clear();
  // The child is the row after item 15, row 16, so the view has to start at 16 - 5 = 11. It did
  // scroll, yet the answer is zero because an expansion was needed too.
  EXPECT_FALSE(SendMessageA(tree, TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(child.v)));
  EXPECT_EQ(notifies(), (std::vector<int>{Code(TVN_ITEMEXPANDINGA), Code(TVN_ITEMEXPANDEDA)}));
  EXPECT_TRUE(expanded(items[15]));
  EXPECT_EQ(top(), 11) << "the child on the last row";
  EXPECT_FALSE(SendMessageA(tree, TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(items[12].v)));
  EXPECT_EQ(top(), 11) << "already shown: no scroll";
  EXPECT_TRUE(SendMessageA(tree, TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(items[3].v)));
  EXPECT_EQ(top(), 3);
  // Two levels are nested below item 1, so showing the inner item needs expansions. The parent
  // refuses them, and both the closed state and the view must stay as they were.
  HTREEITEM refused = insert("refused", insert("closed", items[1]));
  parent.onNotify = [](NMHDR* hdr) -> LRESULT { return hdr->code == TVN_ITEMEXPANDINGA; };
  EXPECT_FALSE(SendMessageA(tree, TVM_ENSUREVISIBLE, 0, static_cast<LPARAM>(refused.v)));
  parent.onNotify = nullptr;
  EXPECT_FALSE(expanded(items[1]));
  EXPECT_EQ(top(), 3);
  // Closes the item first, so the following message has to open it again to put the child at the
  // top.
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(items[15].v));
  SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, static_cast<LPARAM>(child.v));
  EXPECT_TRUE(expanded(items[15]));
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(items[15].v));
  // With the child hidden twenty rows remain, and item 15 can't be first because only five rows
  // would follow from it. The view therefore starts at 14.
  EXPECT_EQ(top(), 14) << "the hidden top row gives way to its parent, within the range";
  SendMessageA(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, static_cast<LPARAM>(items[5].v));
  SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(items[5].v));
  // The row after the deleted one takes its place at the top, so the view doesn't jump.
  EXPECT_EQ(firstVisible(), items[6]);
}

// TVS_NOSCROLL: no bars and no scrolling by the user.
TEST_F(CtlTreeScroll, NoScrollStyleKeepsTheRowsInPlace) {
  HWND fixed = make(WC_TREEVIEWA, TVS_NOSCROLL, 41);
  // The helpers work on the tree member, so the new window takes its place and the fixture's
  // scrolling tree waits in the local variable.
  std::swap(tree, fixed);
  std::vector<HTREEITEM> rows;
  for (int i = 0; i < 20; ++i) rows.push_back(insert("row"));
  SendMessageA(tree, WM_VSCROLL, SB_LINEDOWN, 0);
  SendMessageA(tree, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  // Gives the control an occasion to bring its bars up to date before their absence is checked.
  SendMessageA(tree, WM_PAINT, 0, 0);
  EXPECT_EQ(firstVisible(), rows[0]);
  EXPECT_FALSE(GetWindowLongA(tree, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
  const SCROLLINFO si = vbar();
  EXPECT_LE(si.nMax - si.nMin + 1, static_cast<int>(si.nPage));
  std::swap(tree, fixed);
  // The counterpart: the fixture's own tree, with as many rows and without TVS_NOSCROLL, does
  // carry the scroll bar style. This shows that the style is a fair sign of a bar in the check
  // above.
  EXPECT_TRUE(GetWindowLongA(tree, GWL_STYLE) & WS_VSCROLL);
}

}  // namespace
