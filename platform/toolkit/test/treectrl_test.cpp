// SECTreeCtrl: columns, texts per column, visible rows, multiple
// selection kept across caret moves and deletions, in-place editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "gdi/gdi.h"
#include "mfc/frame.h"
#include "mfc/gdi.h"
#include "win/syscolor.h"
#include "toolkit/treectrl.h"
#include "ui/zui.h"

namespace {

int g_liveNodes = 0;

class CRowNode : public SECTreeNode {
 public:
  CRowNode() { ++g_liveNodes; }
  ~CRowNode() override { --g_liveNodes; }
  int extra = -12;
};

class CValueTree : public SECTreeCtrl {
 public:
  SECTreeNode* CreateTreeNode(HTREEITEM) override { return new CRowNode; }
  // Rows whose value column is asked for get a computed text.
  CString OnGetItemText(HTREEITEM hItem, int nCol) const override {
    if (nCol == 2) return "v:" + GetItemText(hItem);
    return SECTreeCtrl::OnGetItemText(hItem, nCol);
  }
  void DrawItem(SECTreePaintContext& pc) override {
    painted.push_back(pc);
    SECTreeCtrl::DrawItem(pc);
  }
  std::vector<SECTreePaintContext> painted;
  BOOL OnEndEditItem(HTREEITEM, int, const CString& text) override {
    edits.push_back(text);
    return text != "bad";
  }
  std::vector<CString> edits;
  // The area the rows are shown in, when set.
  void GetInsideRect(LPRECT rect) const override {
    if (inside.IsRectEmpty())
      SECTreeCtrl::GetInsideRect(rect);
    else
      *rect = inside;
  }
  CRect inside;
};

class ToolkitTreeCtrl : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    parent = new CFrameWnd;
    ASSERT_TRUE(parent->Create(nullptr, "Tree", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    hwnd = parent->m_hWnd;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_EDITLABELS,
                            CRect(0, 0, 500, 300), parent, 100));
    // a
    // +- a1
    // |  +- a11
    // +- a2
    // b
    a = tree.InsertItem("a");
    a1 = tree.InsertItem("a1", a);
    a11 = tree.InsertItem("a11", a1);
    a2 = tree.InsertItem("a2", a);
    b = tree.InsertItem("b");
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) parent->DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> out;
    for (HTREEITEM h = tree.GetFirstSelectedItem(); h; h = tree.GetNextSelectedItem(h))
      out.push_back(static_cast<LPCSTR>(tree.GetItemText(h)));
    return out;
  }

  CFrameWnd* parent = nullptr;
  HWND hwnd;
  CValueTree tree;
  HTREEITEM a, a1, a11, a2, b;
};

TEST_F(ToolkitTreeCtrl, ColumnsHoldTextsPerRow) {
  EXPECT_EQ(tree.GetColumnCount(), 1);
  tree.SetColumnHeading(0, "Name");
  EXPECT_EQ(tree.InsertColumn(1, "Value", LVCFMT_LEFT, 200), 1);
  EXPECT_EQ(tree.InsertColumn(9, "", LVCFMT_LEFT, 0), 2);  // past the end: last
  EXPECT_EQ(tree.GetColumnHeading(0), "Name");
  EXPECT_EQ(tree.GetColumnWidth(1), 200);
  EXPECT_EQ(tree.GetColumnWidth(2), 0);

  ASSERT_TRUE(tree.SetItemString(a1, 1, "42"));
  ASSERT_TRUE(tree.SetItemString(a1, 0, "renamed"));
  EXPECT_EQ(tree.GetItemText(a1), "renamed");
  EXPECT_EQ(tree.GetItemString(a1, 1), "42");
  EXPECT_EQ(tree.GetItemString(a2, 1), "");
  EXPECT_EQ(tree.OnGetItemText(b, 2), "v:b");  // supplied by the window
  EXPECT_FALSE(tree.SetItemString(a1, 3, "x"));

  // A column put in front moves the texts along; deleting takes them.
  tree.InsertColumn(1, "Type");
  EXPECT_EQ(tree.GetItemString(a1, 2), "42");
  EXPECT_TRUE(tree.DeleteColumn(1));
  EXPECT_EQ(tree.GetItemString(a1, 1), "42");
  EXPECT_FALSE(tree.DeleteColumn(0));  // the tree column stays

  // Texts go with their rows.
  tree.DeleteItem(a);
  HTREEITEM c = tree.InsertItem("c");
  EXPECT_EQ(tree.GetItemString(c, 1), "");
}

TEST_F(ToolkitTreeCtrl, VisibleRowsFollowExpansion) {
  EXPECT_EQ(tree.GetVisibleItemCount(), 2);  // a, b
  tree.Expand(a, TVE_EXPAND);
  EXPECT_TRUE(tree.IsExpanded(a));
  EXPECT_EQ(tree.GetVisibleItemCount(), 4);  // a, a1, a2, b
  tree.Expand(a1, TVE_EXPAND);
  struct Case {
    int index;
    HTREEITEM* item;
  };
  const Case cases[] = {{0, &a}, {1, &a1}, {2, &a11}, {3, &a2}, {4, &b}};
  for (const Case& c : cases) {
    EXPECT_EQ(tree.GetItemAtIndex(c.index), *c.item) << c.index;
    EXPECT_EQ(tree.GetItemIndex(*c.item), c.index);
  }
  EXPECT_EQ(tree.GetItemAtIndex(5), HTREEITEM());
  tree.Expand(a, TVE_COLLAPSE);
  EXPECT_EQ(tree.GetItemIndex(a11), -1);  // hidden under a collapsed row
  EXPECT_EQ(tree.GetItemIndex(b), 1);
  EXPECT_GT(tree.GetContentWidth(), 0);
}

TEST_F(ToolkitTreeCtrl, MultipleSelectionSurvivesCaretMoves) {
  tree.Expand(a, TVE_EXPAND);
  // Without multiple selection the caret is the selection.
  tree.SelectItem(a1);
  tree.SetSelected(b, TRUE);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"b"}));
  EXPECT_FALSE(tree.SelectRange(0, 2));

  tree.SetListCtrlStyle(TVXS_MULTISEL | TVXS_HORZLINES);
  tree.ClearSelection();
  ASSERT_TRUE(tree.SelectRange(3, 1));  // a1, a2, b in either order
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a1", "a2", "b"}));
  tree.SelectItem(a);  // the caret moves, the others stay selected
  EXPECT_EQ(tree.GetCaretItem(), a);
  EXPECT_EQ(tree.GetSelectedCount(), 4u);
  EXPECT_EQ(tree.GetItemState(a2, TVIS_SELECTED), static_cast<UINT>(TVIS_SELECTED));
  tree.SetItemState(a2, 0, TVIS_SELECTED);
  EXPECT_FALSE(tree.IsSelected(a2));
  tree.SetItemState(a2, TVIS_SELECTED | TVIS_BOLD, TVIS_SELECTED | TVIS_BOLD);
  EXPECT_EQ(tree.GetItemState(a2, TVIS_SELECTED | TVIS_BOLD), static_cast<UINT>(TVIS_SELECTED | TVIS_BOLD));
  EXPECT_FALSE(tree.SelectRange(0, 9));

  tree.ClearSelection();
  tree.SelectAllUnder(a);  // the whole branch, hidden rows too, not a itself
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a1", "a11", "a2"}));
  tree.DeleteItem(a1);  // deleted rows leave the selection
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a2"}));
  EXPECT_EQ(tree.GetSelectedCount(), 1u);
}

// A plain click on a row's label selects that row alone; a click with
// Ctrl or Shift leaves the selection set as the view made it.
TEST_F(ToolkitTreeCtrl, AClickSelectsTheRowAloneAndAModifiedClickLeavesTheSet) {
  tree.SetListCtrlStyle(TVXS_MULTISEL);
  ASSERT_TRUE(tree.SelectRange(0, 1));  // a, b
  CRect label;
  ASSERT_TRUE(tree.GetItemRect(b, &label, TRUE));
  const LPARAM at = MAKELPARAM(label.CenterPoint().x, label.CenterPoint().y);
  tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at);
  tree.SendMessage(WM_LBUTTONUP, MK_CONTROL, at);
  EXPECT_EQ(tree.GetCaretItem(), b);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a", "b"}));
  tree.SelectItem(a);
  tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  tree.SendMessage(WM_LBUTTONUP, 0, at);
  EXPECT_EQ(tree.GetCaretItem(), b);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"b"}));
  // Below the rows: nothing changes.
  tree.SetSelected(a, TRUE);
  tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 290));
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a", "b"}));
}

// With full-row selection a click beside a row's label stands for one on
// it: it selects the row, and on the selected row's first column it arms
// the label edit; in another column of the selected row it edits nothing.
TEST_F(ToolkitTreeCtrl, AClickBesideTheLabelCountsAsOnItWithFullRowSelection) {
  tree.SetColumnWidth(0, 300);
  tree.InsertColumn(1, "Value", LVCFMT_LEFT, 150);
  tree.SelectItem(a);
  CRect label;
  ASSERT_TRUE(tree.GetItemRect(b, &label, TRUE));
  const auto click = [&](int x) {
    const LPARAM at = MAKELPARAM(x, label.CenterPoint().y);
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    tree.SendMessage(WM_LBUTTONUP, 0, at);
    sandbox().clock().advance(::GetDoubleClickTime() + 100);
    zt::PumpUntilIdle();
  };
  click(label.right + 40);
  EXPECT_EQ(tree.GetCaretItem(), a) << "beside the label of a plain tree";
  tree.SetListCtrlStyle(TVXS_FULLROWSELECT);
  click(label.right + 40);
  EXPECT_EQ(tree.GetCaretItem(), b);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(tree.GetEditControl(), nullptr) << "a first click only selects";
  click(350);
  EXPECT_EQ(tree.GetEditControl(), nullptr) << "another column edits nothing";
  click(label.right + 40);
  ASSERT_NE(tree.GetEditControl(), nullptr) << "the selected row's first column edits its label";
  tree.SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
}

// The parent that hears TVN_SELCHANGED finds the selection already in step
// with the caret's move: by a click, a key, a modified click and a
// program's TVM_SELECTITEM.
class CSelectionWatcher : public CFrameWnd {
 public:
  SECTreeCtrl* tree = nullptr;
  std::vector<std::vector<std::string>> seen;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (tree && header->hwndFrom == tree->m_hWnd && header->code == TVN_SELCHANGED) {
      std::vector<std::string> names;
      for (HTREEITEM h = tree->GetFirstSelectedItem(); h; h = tree->GetNextSelectedItem(h))
        names.push_back(static_cast<LPCSTR>(tree->GetItemText(h)));
      seen.push_back(names);
    }
    return CFrameWnd::OnNotify(wParam, lParam, pResult);
  }
};

TEST_F(ToolkitTreeCtrl, TheParentHearsOfASelectionChangeWithTheSelectionInStep) {
  auto* watcher = new CSelectionWatcher;
  ASSERT_TRUE(watcher->Create(nullptr, "Watch", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  CValueTree list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 200), watcher, 101));
  watcher->tree = &list;
  list.SetListCtrlStyle(TVXS_MULTISEL);
  const HTREEITEM x = list.InsertItem("x"), y = list.InsertItem("y"), z = list.InsertItem("z");
  list.SelectItem(x);
  list.SetSelected(z, TRUE);
  auto click = [&](HTREEITEM item, WPARAM keys) {
    CRect label;
    ASSERT_TRUE(list.GetItemRect(item, &label, TRUE));
    const LPARAM at = MAKELPARAM(label.CenterPoint().x, label.CenterPoint().y);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    list.SendMessage(WM_LBUTTONUP, keys, at);
  };
  watcher->seen.clear();
  click(y, 0);
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"y"}}), watcher->seen);
  list.SetSelected(x, TRUE);
  click(z, MK_CONTROL);  // the view's own handling keeps the set
  list.SendMessage(WM_KEYDOWN, VK_HOME, 0);
  list.SelectItem(z);  // a program's caret joins the set
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"y"}, {"x", "y"}, {"x"}, {"x", "z"}}), watcher->seen);
  watcher->DestroyWindow();
}

// A key that moves the caret selects the new row alone, single or
// multiple; with Shift held a multiple selection stays as the view made it.
TEST_F(ToolkitTreeCtrl, AKeyThatMovesTheCaretSelectsTheRowAlone) {
  tree.SelectItem(a);
  tree.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(tree.GetCaretItem(), b);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"b"}));
  tree.SendMessage(WM_CHAR, 'a', 0);  // the search moves it as well
  EXPECT_EQ(tree.GetCaretItem(), a);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a"}));

  tree.SetListCtrlStyle(TVXS_MULTISEL);
  ASSERT_TRUE(tree.SelectRange(0, 1));  // a, b
  zui::SetKeyState(VK_SHIFT, true);
  tree.SendMessage(WM_KEYDOWN, VK_END, 0);
  zui::SetKeyState(VK_SHIFT, false);
  EXPECT_EQ(tree.GetCaretItem(), b);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a", "b"}));
  tree.SendMessage(WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a"}));
  tree.SendMessage(WM_KEYDOWN, VK_F5, 0);  // no move: the set stays
  tree.SetSelected(b, TRUE);
  tree.SendMessage(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(Selected(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ToolkitTreeCtrl, ColumnsAreEditedInPlace) {
  tree.InsertColumn(1, "Value", LVCFMT_LEFT, 150);
  tree.SetItemString(b, 1, "old");
  CWnd* edit = tree.EditItem(b, 1);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(tree.GetEditItem(), b);
  EXPECT_EQ(tree.GetEditColumn(), 1);
  CString text;
  edit->GetWindowText(text);
  EXPECT_EQ(text, "old");
  CRect cell;
  edit->GetWindowRect(&cell);
  tree.ScreenToClient(&cell);
  EXPECT_EQ(cell.left, tree.GetColumnWidth(0));
  EXPECT_EQ(cell.Width(), 150);

  edit->SetWindowText("new");
  EXPECT_TRUE(tree.EndEditItem(FALSE));
  EXPECT_EQ(tree.GetItemString(b, 1), "new");
  EXPECT_EQ(tree.GetColumnEdit(), nullptr);

  // The window may refuse a text; a cancelled edit changes nothing.
  tree.EditItem(b, 1)->SetWindowText("bad");
  EXPECT_FALSE(tree.EndEditItem(FALSE));
  tree.EditItem(b, 1)->SetWindowText("gone");
  EXPECT_FALSE(tree.EndEditItem(TRUE));
  EXPECT_EQ(tree.GetItemString(b, 1), "new");
  EXPECT_EQ(tree.edits, (std::vector<CString>{"new", "bad"}));

  // The editor's own keys: Return keeps the text, Escape cancels, and
  // moving the focus away keeps it.
  struct Case {
    const char* text;
    WPARAM key;  // 0: the focus moves to the tree
    const char* shown;
  };
  for (const Case& c :
       {Case{"typed", VK_RETURN, "typed"}, Case{"dropped", VK_ESCAPE, "typed"}, Case{"left", 0, "left"}}) {
    CWnd* editor = tree.EditItem(b, 1);
    ASSERT_TRUE(editor) << c.text;
    editor->SetWindowText(c.text);
    if (c.key)
      editor->SendMessage(WM_KEYDOWN, c.key, 0);
    else
      tree.SetFocus();
    EXPECT_EQ(tree.GetColumnEdit(), nullptr) << c.text;
    EXPECT_EQ(tree.GetItemString(b, 1), c.shown) << c.text;
  }

  // Deleting the row being edited ends the edit.
  tree.EditItem(b, 1);
  tree.DeleteItem(b);
  EXPECT_EQ(tree.GetEditItem(), HTREEITEM());
  EXPECT_EQ(tree.GetColumnEdit(), nullptr);
}

TEST_F(ToolkitTreeCtrl, EveryRowHasARecordFromTheFactory) {
  EXPECT_EQ(g_liveNodes, 5);
  auto* node = dynamic_cast<CRowNode*>(tree.GetTreeNode(a11));
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetItem(), a11);
  EXPECT_EQ(node->extra, -12);
  node->SetFlag(0x20, TRUE);
  EXPECT_TRUE(tree.GetTreeNode(a11)->GetFlag(0x20));
  node->SetFlag(0x20, FALSE);
  EXPECT_FALSE(node->GetFlag(0x20));
  tree.DeleteItem(a);  // the branch's records go with it
  EXPECT_EQ(g_liveNodes, 1);
  EXPECT_EQ(tree.GetTreeNode(a1), nullptr);
  tree.DeleteAllItems();
  EXPECT_EQ(g_liveNodes, 0);
}

TEST_F(ToolkitTreeCtrl, VisibleRowsAreDrawnWithTheirStates) {
  tree.InsertColumn(1, "Value", LVCFMT_LEFT, 120);
  tree.InsertColumn(2, "Hidden", LVCFMT_LEFT, 0);
  tree.SetItemString(b, 1, "2");
  tree.SetItemImage(b, 3, 4);
  ASSERT_TRUE(tree.SetItemUserState(b, 5));
  tree.SelectItem(b);
  {
    CClientDC dc(&tree);
    tree.DrawVisibleItems(&dc);
    std::vector<std::string> texts;
    for (const zgdi::DrawOp& op : zgdi::Recording(dc.m_hDC))
      if (op.kind == zgdi::DrawOp::Text) texts.push_back(op.text);
    // Rows a and b, each with its columns; a width-0 column is not drawn.
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "", "b", "2"}));
  }
  ASSERT_EQ(tree.painted.size(), 2u);
  const SECTreePaintContext& row = tree.painted[1];
  EXPECT_EQ(row.hItem, b);
  EXPECT_EQ(row.dwUserState, 5u);
  EXPECT_TRUE(row.nState & TVIS_SELECTED);
  EXPECT_EQ(row.iImage, 4);  // the caret row shows its selected image
  EXPECT_EQ(row.rgbBk, ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(tree.painted[0].rgbBk, ::GetSysColor(COLOR_WINDOW));
  EXPECT_GT(row.rectLabel.top, tree.painted[0].rectLabel.top);
  tree.DeleteItem(b);
  EXPECT_EQ(tree.GetItemUserState(b), 0u);
}

}  // namespace

namespace {

TEST_F(ToolkitTreeCtrl, LabelTipsShowCutLabelsAndCloseOnRequest) {
  HTREEITEM wide = tree.InsertItem(std::string(120, 'w').c_str());
  CRect shortLabel, wideLabel;
  tree.GetItemRect(b, &shortLabel, TRUE);
  tree.GetItemRect(wide, &wideLabel, TRUE);
  const CPoint onShort(shortLabel.left + 1, shortLabel.top + 1), onWide(wideLabel.left + 1, wideLabel.top + 1);
  AfxToolTip tip;
  EXPECT_FALSE(AfxToolTipAt(&tree, onWide, tip)) << "off until the style is set";

  tree.SetListCtrlStyleEx(TVXS_EX_LABELTIPS);
  EXPECT_FALSE(AfxToolTipAt(&tree, onShort, tip)) << "a whole label needs no tip";
  ASSERT_TRUE(AfxToolTipAt(&tree, onWide, tip));
  EXPECT_EQ(std::string(tip.text), std::string(120, 'w'));
  EXPECT_TRUE(AfxToolTipShown());
  tree.CloseLabelTip();
  EXPECT_FALSE(AfxToolTipShown());

  tree.SetListCtrlStyleEx(0, TVXS_EX_LABELTIPS);
  EXPECT_FALSE(AfxToolTipAt(&tree, onWide, tip));
}

}  // namespace

namespace {

// The kit asks the window for the area of its rows: the client rectangle
// by default; a smaller answer cuts labels at its edge and leaves the rows
// outside it undrawn.
TEST_F(ToolkitTreeCtrl, TheInsideRectangleBoundsTheRowsShown) {
  CRect client, inside;
  tree.GetClientRect(&client);
  tree.GetInsideRect(&inside);
  EXPECT_EQ(inside, client);

  CRect label;
  tree.GetItemRect(b, &label, TRUE);
  tree.SetListCtrlStyleEx(TVXS_EX_LABELTIPS);
  AfxToolTip tip;
  const CPoint onB(label.left + 1, label.top + 1);
  EXPECT_FALSE(AfxToolTipAt(&tree, onB, tip));
  tree.inside = CRect(0, 0, label.left + 2, label.top);  // ends inside b's label, above its row
  ASSERT_TRUE(AfxToolTipAt(&tree, onB, tip));
  EXPECT_EQ(std::string(tip.text), "b");
  {
    CClientDC dc(&tree);
    tree.painted.clear();
    tree.DrawVisibleItems(&dc);
  }
  ASSERT_EQ(tree.painted.size(), 1u) << "row b lies below the area";
  EXPECT_EQ(tree.painted[0].hItem, a);
  tree.SetListCtrlStyleEx(0, TVXS_EX_LABELTIPS);
}

}  // namespace

namespace {

int g_parentMenus = 0;
WNDPROC g_parentProc = nullptr;
LRESULT CountingParentProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CONTEXTMENU) ++g_parentMenus;
  return CallWindowProcA(g_parentProc, h, msg, wParam, lParam);
}

// A tree-list window with a context menu of its own.
class CMenuTree : public SECTreeCtrl {
 public:
  int menus = 0;

 protected:
  afx_msg void OnContextMenu(CWnd*, CPoint) { ++menus; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuTree, SECTreeCtrl)
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

// The heading row: shown while a column has a heading, above the rows; its
// dividers size the columns; a right click on it is left to the default
// handling (the parent), one on the rows reaches the window's own menu.
TEST_F(ToolkitTreeCtrl, TheHeadingRowStandsAboveTheRowsAndSizesTheColumns) {
  CMenuTree list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS, CRect(0, 0, 400, 200), parent, 101));
  const HTREEITEM first = list.InsertItem("counter");
  list.SetItemString(first, 1, "0x10");
  CRect row;
  ASSERT_TRUE(list.GetItemRect(first, &row, FALSE));
  const int topWithout = row.top;
  EXPECT_EQ(nullptr, list.GetHeadingCtrl());

  list.SetColumnHeading(0, "Name");
  list.InsertColumn(1, "Value", LVCFMT_LEFT, 120);
  list.InsertColumn(2, "", LVCFMT_LEFT, 0);
  CHeaderCtrl* heading = list.GetHeadingCtrl();
  ASSERT_NE(nullptr, heading);
  ASSERT_EQ(3, heading->GetItemCount());
  char text[32] = {};
  HDITEM item{};
  item.mask = HDI_TEXT | HDI_WIDTH;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  heading->GetItem(1, &item);
  EXPECT_STREQ("Value", text);
  EXPECT_EQ(120, item.cxy);
  CRect headingRect;
  heading->GetWindowRect(&headingRect);
  list.ScreenToClient(&headingRect);
  EXPECT_EQ(topWithout, headingRect.top);
  ASSERT_TRUE(list.GetItemRect(first, &row, FALSE));
  EXPECT_GE(row.top, headingRect.bottom);
  EXPECT_GT(headingRect.Height(), 10);
  CRect client;
  list.GetClientRect(&client);
  EXPECT_EQ(client.right - topWithout, headingRect.right);
  // A point of the heading row is on no row.
  UINT where = 0;
  EXPECT_FALSE(list.HitTest(CPoint(20, headingRect.CenterPoint().y), &where));
  EXPECT_EQ(first, list.HitTest(CPoint(20, row.CenterPoint().y), &where));

  // The divider after column 0 dragged 30 pixels to the right.
  const int divider = list.GetColumnWidth(0);
  const LPARAM down = MAKELPARAM(divider, headingRect.Height() / 2);
  heading->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, down);
  heading->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(divider + 30, headingRect.Height() / 2));
  heading->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(divider + 30, headingRect.Height() / 2));
  EXPECT_EQ(divider + 30, list.GetColumnWidth(0));

  g_parentMenus = 0;
  g_parentProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(parent->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingParentProc)));
  heading->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(40, headingRect.Height() / 2));
  EXPECT_EQ(0, list.menus);
  EXPECT_EQ(1, g_parentMenus);
  CPoint onRow = row.CenterPoint();
  list.ClientToScreen(&onRow);
  list.SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(list.m_hWnd.v), MAKELPARAM(onRow.x, onRow.y));
  EXPECT_EQ(1, list.menus);
  EXPECT_EQ(1, g_parentMenus);
  SetWindowLongPtrA(parent->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_parentProc));

  // Without headings the row goes and the rows move back up.
  list.SetColumnHeading(0, "");
  list.DeleteColumn(1);
  EXPECT_EQ(nullptr, list.GetHeadingCtrl());
  ASSERT_TRUE(list.GetItemRect(first, &row, FALSE));
  EXPECT_EQ(topWithout, row.top);
}

}  // namespace
