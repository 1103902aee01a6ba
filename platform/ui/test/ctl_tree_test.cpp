// The tree view: insertion order, navigation, sorting, deletion with
// TVN_DELETEITEM for each item, item data, selection and expansion.
#include "ctl_test_util.h"

namespace {

class CtlTree : public ctltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    tree = make(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_LINESATROOT, 40);
  }
  HTREEITEM insert(const char* text, HTREEITEM parentItem = TVI_ROOT, HTREEITEM after = TVI_LAST, LPARAM data = 0) {
    TVINSERTSTRUCTA ins{};
    ins.hParent = parentItem;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<LPSTR>(text);
    ins.item.lParam = data;
    return HTREEITEM(
        static_cast<std::uint32_t>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins))));
  }
  HTREEITEM next(HTREEITEM h, UINT code) {
    return HTREEITEM(static_cast<std::uint32_t>(SendMessageA(tree, TVM_GETNEXTITEM, code, static_cast<LPARAM>(h.v))));
  }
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
  std::vector<std::string> children(HTREEITEM p) {
    std::vector<std::string> out;
    for (HTREEITEM c = next(p, TVGN_CHILD); c; c = next(c, TVGN_NEXT)) out.push_back(text(c));
    return out;
  }
  HWND tree;
};

TEST_F(CtlTree, InsertPositionsAndNavigation) {
  HTREEITEM root = insert("root");
  HTREEITEM b = insert("b", root);
  HTREEITEM d = insert("d", root);
  insert("a", root, TVI_FIRST);
  insert("c", root, b);  // after b
  insert("C2", root, TVI_SORT);
  EXPECT_EQ(children(root), (std::vector<std::string>{"a", "b", "c", "C2", "d"}));

  EXPECT_EQ(next(HTREEITEM(), TVGN_ROOT), root);
  EXPECT_EQ(next(b, TVGN_PARENT), root);
  EXPECT_EQ(next(root, TVGN_PARENT), HTREEITEM());
  EXPECT_EQ(next(d, TVGN_NEXT), HTREEITEM());
  EXPECT_EQ(text(next(b, TVGN_PREVIOUS)), "a");
  EXPECT_EQ(next(b, TVGN_CHILD), HTREEITEM());
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 6);
  // A parent that is not an item inserts nothing.
  EXPECT_FALSE(insert("x", HTREEITEM(0x7777u)));
}

TEST_F(CtlTree, SortChildrenByTextOrByCallbackAndRecursively) {
  HTREEITEM root = insert("root");
  HTREEITEM z = insert("zeta", root, TVI_LAST, 1);
  insert("Alpha", root, TVI_LAST, 3);
  insert("mid", root, TVI_LAST, 2);
  insert("y", z);
  insert("x", z);
  SendMessageA(tree, TVM_SORTCHILDREN, FALSE, static_cast<LPARAM>(root.v));
  EXPECT_EQ(children(root), (std::vector<std::string>{"Alpha", "mid", "zeta"}));
  EXPECT_EQ(children(z), (std::vector<std::string>{"y", "x"}));  // not recursive
  SendMessageA(tree, TVM_SORTCHILDREN, TRUE, static_cast<LPARAM>(root.v));
  EXPECT_EQ(children(z), (std::vector<std::string>{"x", "y"}));

  TVSORTCB sort{};
  sort.hParent = root;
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
  parent.clear();
  EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(a.v)));
  std::vector<std::uint32_t> deleted;
  for (auto& n : parent.notes)
    if (n.code == static_cast<int>(TVN_DELETEITEMA)) deleted.push_back(static_cast<std::uint32_t>(n.detail));
  // Children before their parent.
  EXPECT_EQ(deleted, (std::vector<std::uint32_t>{a21.v, a2.v, a1.v, a.v}));
  EXPECT_EQ(children(root), (std::vector<std::string>{"b"}));
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 2);
  EXPECT_FALSE(SendMessageA(tree, TVM_DELETEITEM, 0, static_cast<LPARAM>(a1.v)));  // gone
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = a21;
  EXPECT_FALSE(SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));

  parent.clear();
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
  it.lParam = 0x1122334455ll;
  ASSERT_TRUE(SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
  TVITEMA out{};
  out.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
  out.hItem = h;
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
  t.cchTextMax = sizeof small;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t));
  EXPECT_STREQ(small, "ite");
}

TEST_F(CtlTree, SelectionNotifiesAndCanBeRefused) {
  HTREEITEM root = insert("root");
  HTREEITEM a = insert("a", root);
  HTREEITEM b = insert("b", root);
  std::vector<UINT> actions;
  parent.inspect = [&](NMHDR* hdr) {
    if (hdr->code == TVN_SELCHANGEDA) actions.push_back(reinterpret_cast<NMTREEVIEWA*>(hdr)->action);
  };
  EXPECT_TRUE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(a.v)));
  EXPECT_EQ(next(HTREEITEM(), TVGN_CARET), a);
  EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(root.v), TVIS_EXPANDED));  // shown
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
  parent.clear();
  EXPECT_TRUE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, static_cast<LPARAM>(root.v)));
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(root.v));
  SendMessageA(tree, TVM_EXPAND, TVE_TOGGLE, static_cast<LPARAM>(root.v));
  EXPECT_EQ(parent.codes(WM_NOTIFY),
            (std::vector<int>{static_cast<int>(TVN_ITEMEXPANDINGA), static_cast<int>(TVN_ITEMEXPANDEDA)}));
  EXPECT_EQ(next(root, TVGN_NEXTVISIBLE), child);

  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, static_cast<LPARAM>(child.v));
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, static_cast<LPARAM>(root.v));
  EXPECT_EQ(next(HTREEITEM(), TVGN_CARET), root);
  EXPECT_EQ(next(root, TVGN_NEXTVISIBLE), leaf);

  // A reset collapse forgets the children and the first expansion.
  SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, static_cast<LPARAM>(root.v));
  EXPECT_EQ(next(root, TVGN_CHILD), HTREEITEM());
  EXPECT_EQ(SendMessageA(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(root.v), TVIS_EXPANDEDONCE), 0);
}

}  // namespace
