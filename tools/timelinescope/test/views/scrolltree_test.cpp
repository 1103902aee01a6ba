// The program-drawn tree: its geometry and rows, moving rows on expand and
// collapse, selection after deletion and collapse, keys, hit tests, the
// label editor, thumb positions and scrolling through a splitter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/mfc.h"
#include "mfc/splitter.h"
#include "testkit/sandbox.h"
#include "timeline/scrolltree.h"
#include "ui/imagelist.h"
#include "ui/input.h"
#include "ui/zui.h"

namespace {

using timeline::CScrollTreeView;
using timeline::kTreeFirst;
using timeline::kTreeLast;
using timeline::kTreeRoot;
using timeline::TreeNode;

// Records the tree's callbacks in vectors, so that tests can compare them along with rows,
// rectangles, selection and scroll offsets after direct calls or window messages. The fixture
// supplies an application object and a frame, and MakeTree puts a tree in that frame, by default
// with 32-pixel icons, hence the many multiples of 32 in the expected values. The last test puts
// the tree into a splitter instead, to check which panes share a scroll offset. Views and frames
// are created with new and not deleted here, because MFC deletes them once their windows are
// destroyed.
class TestTree : public CScrollTreeView {
  DECLARE_DYNCREATE(TestTree)
 public:
  std::vector<std::string> ended;  // "<null>" for a cancel
  std::vector<TreeNode*> expanded;
  std::vector<TreeNode*> drags;
  // The answer CanEditLabel gives; setting it to FALSE makes EditLabel return null.
  BOOL editable = TRUE;
  using CScrollTreeView::m_scrollPos;

 protected:
  // A cancel arrives as a null pointer, which a std::string can't be built from, so a marker is
  // stored in its place.
  void OnEndLabelEdit(LPCSTR text) override { ended.push_back(text ? text : "<null>"); }
  void OnItemExpanded(TreeNode* item) override { expanded.push_back(item); }
  BOOL CanEditLabel(TreeNode*) override { return editable; }
  void OnBeginDrag(TreeNode* item, int, int) override { drags.push_back(item); }
};
IMPLEMENT_DYNCREATE(TestTree, CScrollTreeView)

class ScrollTree : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    app = std::make_unique<CWinApp>("ScrollTree");
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Tree", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 400)));
  }
  void TearDown() override {
    // Some tests never create the image list, so its handle is checked first.
    if (images.GetSafeHandle()) images.DeleteImageList();
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    app.reset();
    MSG m;
    // Drains messages left in the thread's queue so that none reaches the next test.
    while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    }
    zt::SandboxTest::TearDown();
  }
  // A tree of the given client height (rows of 32 with the image list).
  TestTree* MakeTree(DWORD style, int height = 320, bool withImages = true) {
    auto* t = new TestTree;
    if (!t->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 300, height), frame, 100))
      return nullptr;
    if (withImages) {
      images.Create(32, 32, ILC_COLOR24 | ILC_MASK, 4, 1);
      for (int i = 0; i < 4; ++i) {
        HICON icon = zgdi::CreateIconOfSize(32, 32);
        // The image list keeps its own copy of the picture, so the icon can be destroyed as soon
        // as it is added.
        images.Add(icon);
        ::DestroyIcon(icon);
      }
      t->SetImageList(&images);
    }
    return t;
  }
  // Walks the visible items from the root and writes each as text@row, such as "A@1". This checks
  // the order of the walk and the stored row numbers together. Children of a collapsed item don't
  // appear, and an empty tree gives an empty list.
  static std::vector<std::string> Rows(TestTree* t) {
    std::vector<std::string> rows;
    for (TreeNode* n = t->GetRootItem(); n; n = t->GetNextVisibleItem(n))
      rows.push_back(std::string(n->text) + "@" + std::to_string(n->row));
    return rows;
  }

  std::unique_ptr<CWinApp> app;
  CFrameWnd* frame = nullptr;
  CImageList images;
};

// TVS_LINESATROOT is left out, so top-level icons start at x = 0 with no button area inside the
// window.
constexpr DWORD kFullStyle = TVS_HASBUTTONS | TVS_HASLINES | TVS_EDITLABELS | TVS_SHOWSELALWAYS;

TEST_F(ScrollTree, RowHeightAndIndentFollowTheImageList) {
  TestTree* t = MakeTree(kFullStyle, 320, false);
  ASSERT_NE(t, nullptr);
  TreeNode* a = t->InsertItem("A", 0);
  // Until SetImageList is first called, even with null, rows have no height, so no point can hit
  // an item.
  EXPECT_EQ(t->GetRowHeight(), 0);
  EXPECT_EQ(t->GetIndent(), 19);
  EXPECT_EQ(t->HitTest(CPoint(5, 5)), nullptr);
  t->SetImageList(nullptr);
  EXPECT_EQ(t->GetRowHeight(), t->GetTextHeight() + 2);
  EXPECT_EQ(t->GetIndent(), 19);
  EXPECT_GT(t->GetTextHeight(), 0);  // the icon-title font's
  images.Create(32, 32, ILC_COLOR24 | ILC_MASK, 1, 1);
  HICON icon = zgdi::CreateIconOfSize(32, 32);
  images.Add(icon);
  ::DestroyIcon(icon);
  EXPECT_EQ(t->SetImageList(&images), nullptr);
  EXPECT_EQ(t->GetRowHeight(), 32);
  // The indent is the image width plus a gap of 3: 32 + 3 = 35. The label begins at that same
  // offset from the icon's left edge.
  EXPECT_EQ(t->GetIndent(), 35);
  CRect r;
  ASSERT_TRUE(t->GetItemRect(a, &r, 0));
  EXPECT_EQ(r, CRect(0, 0, 32 + 3 + a->textWidth, 32));
  ASSERT_TRUE(t->GetItemRect(a, &r, 2));
  // The label is centred on the row's middle, 16, with half the text height on each side. The
  // integer division drops an odd pixel: a text height of 13 gives 10 to 22.
  EXPECT_EQ(r, CRect(35, 16 - t->GetTextHeight() / 2, 35 + a->textWidth, 16 + t->GetTextHeight() / 2));
  ASSERT_TRUE(t->GetItemRect(a, &r, 3));
  // Part 3 is the button area, one indent wide and left of the icon. For a top-level item it
  // therefore lies outside the window, from -35 to 0.
  EXPECT_EQ(r, CRect(-35, 0, 0, 32));
  // A part number the tree doesn't know is refused.
  EXPECT_FALSE(t->GetItemRect(a, &r, 5));
  EXPECT_EQ(t->GetTotalExtent(), CSize(3 + 32 + a->textWidth + 3, 32));
}

TEST_F(ScrollTree, StyleBitsLeaveTheWindowStyle) {
  struct Case {
    DWORD given;
    UINT kept;
  };
  // Buttons and root lines survive only together with TVS_HASLINES: alone, TVS_LINESATROOT leaves
  // 0, and TVS_HASBUTTONS is dropped while TVS_EDITLABELS stays.
  for (const Case& c :
       {Case{TVS_LINESATROOT, 0}, Case{TVS_HASBUTTONS | TVS_EDITLABELS, TVS_EDITLABELS},
        Case{TVS_HASLINES | TVS_LINESATROOT, TVS_HASLINES | TVS_LINESATROOT}, Case{kFullStyle, kFullStyle}}) {
    TestTree* t = MakeTree(c.given, 320, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetTreeStyle(), c.kept) << c.given;
    // The mask covers the six lowest style bits, which hold the tree styles used here. The tree
    // keeps them itself and clears them from the window's style.
    EXPECT_EQ(t->GetStyle() & 0x3F, 0u);
    t->DestroyWindow();
  }
}

TEST_F(ScrollTree, InsertionNumbersRowsOnlyUnderShownParents) {
  TestTree* t = MakeTree(kFullStyle);
  TreeNode* a = t->InsertItem("A", 0);
  TreeNode* c = t->InsertItem("C", 0);
  // Passing an item as the last argument inserts after it, so B lands between A and C although C
  // was added earlier.
  TreeNode* b = t->InsertItem("B", 0, kTreeRoot, a);
  t->InsertItem("Z", 0, kTreeRoot, kTreeFirst);
  EXPECT_EQ(Rows(t), (std::vector<std::string>{"Z@0", "A@1", "B@2", "C@3"}));
  EXPECT_EQ(t->GetCaretItem(), a);  // the first item inserted, not selected
  EXPECT_EQ(t->GetSelectedItem(), nullptr);
  // A is still collapsed, so its new children get no rows and C keeps row 3.
  TreeNode* a1 = t->InsertItem("A1", 1, a);
  TreeNode* a2 = t->InsertItem("A2", 1, a);
  EXPECT_EQ(Rows(t), (std::vector<std::string>{"Z@0", "A@1", "B@2", "C@3"}));
  EXPECT_TRUE(t->IsItemHidden(a1));
  EXPECT_TRUE(t->Expand(a, TVE_EXPAND));
  // Expanding an expanded item changes nothing and returns FALSE. It also makes no callback, which
  // is why a is recorded just once below.
  EXPECT_FALSE(t->Expand(a, TVE_EXPAND));
  EXPECT_FALSE(t->Expand(b, TVE_TOGGLE));  // no children
  EXPECT_EQ(Rows(t), (std::vector<std::string>{"Z@0", "A@1", "A1@2", "A2@3", "B@4", "C@5"}));
  EXPECT_EQ(t->GetTotalExtent().cy, 6 * 32);
  EXPECT_EQ(t->expanded, std::vector<TreeNode*>{a});
  // A child inserted under a shown parent moves the rows below.
  t->InsertItem("A0", 1, a, kTreeFirst);
  EXPECT_EQ(Rows(t), (std::vector<std::string>{"Z@0", "A@1", "A0@2", "A1@3", "A2@4", "B@5", "C@6"}));
  // The item shown above B is A's last visible child, not A, its previous sibling.
  EXPECT_EQ(t->GetPrevVisibleItem(b), a2);
  EXPECT_EQ(t->GetNextVisibleItem(a2), b);
  EXPECT_EQ(t->GetNextVisibleItem(c), nullptr);
  EXPECT_EQ(t->GetParentItem(a1), a);
  EXPECT_EQ(t->GetParentItem(a), nullptr);
  EXPECT_EQ(t->GetNextSiblingItem(a2), nullptr);
  EXPECT_EQ(t->GetPrevSiblingItem(t->GetChildItem(a)), nullptr);
  // Collapse: the rows move back up.
  EXPECT_TRUE(t->Expand(a, TVE_TOGGLE));
  EXPECT_EQ(Rows(t), (std::vector<std::string>{"Z@0", "A@1", "B@2", "C@3"}));
  // Extents: a collapsed item's children do not count outside a split.
  EXPECT_EQ(a->extent, 3 + 32 + a->textWidth);
  // The item is already collapsed here, so the check accepts either a refusal or a reset that
  // removes the children.
  EXPECT_TRUE(t->Expand(a, TVE_COLLAPSERESET) == FALSE || t->GetChildItem(a) == nullptr);
}

// The replacement is looked for in a fixed order: next sibling, previous sibling, parent, nothing.
// Each deletion below takes away one choice, so that the next one has to be used.
TEST_F(ScrollTree, DeletionMovesTheCaretToSiblingOrParent) {
  TestTree* t = MakeTree(kFullStyle);
  TreeNode* p = t->InsertItem("P", 0);
  TreeNode* a = t->InsertItem("A", 0, p);
  TreeNode* b = t->InsertItem("B", 0, p);
  TreeNode* c = t->InsertItem("C", 0, p);
  t->Expand(p, TVE_EXPAND);
  t->SelectItem(b);
  t->DeleteItem(b);
  EXPECT_EQ(t->GetSelectedItem(), c);  // next sibling
  t->DeleteItem(c);
  EXPECT_EQ(t->GetSelectedItem(), a);  // previous sibling
  EXPECT_EQ(Rows(t), (std::vector<std::string>{"P@0", "A@1"}));
  t->DeleteItem(a);
  EXPECT_EQ(t->GetSelectedItem(), p);                // parent
  EXPECT_EQ(t->GetItemState(p, TVIS_EXPANDED), 0u);  // lost its only child
  t->DeleteItem(p);
  EXPECT_EQ(t->GetCaretItem(), nullptr);  // the only top-level item
  EXPECT_EQ(t->GetRootItem(), nullptr);
  EXPECT_EQ(t->GetTotalExtent().cy, 0);
}

TEST_F(ScrollTree, CollapsingAnAncestorSelectsIt) {
  TestTree* t = MakeTree(kFullStyle);
  TreeNode* p = t->InsertItem("P", 0);
  TreeNode* q = t->InsertItem("Q", 0, p);
  TreeNode* leaf = t->InsertItem("leaf", 0, q);
  // Both P and Q are collapsed at this point; making the leaf visible has to expand every
  // ancestor.
  t->EnsureVisible(leaf);
  EXPECT_EQ(Rows(t), (std::vector<std::string>{"P@0", "Q@1", "leaf@2"}));
  t->SelectItem(leaf);
  // The selected leaf sits two levels below P. Its row disappears, so the selection moves to the
  // item that was collapsed rather than staying on a hidden one.
  t->Expand(p, TVE_COLLAPSE);
  EXPECT_EQ(t->GetSelectedItem(), p);
  EXPECT_EQ(t->GetItemState(leaf, TVIS_SELECTED), 0u);
  EXPECT_EQ(t->GetItemState(q, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));  // keeps its own state
  // Clearing the selection leaves the caret where it was; the two are tracked separately.
  t->SelectItem(nullptr);
  EXPECT_EQ(t->GetSelectedItem(), nullptr);
  EXPECT_EQ(t->GetCaretItem(), p);
}

TEST_F(ScrollTree, KeysMoveTheSelection) {
  TestTree* t = MakeTree(kFullStyle, 320);  // 10 rows of 32
  std::vector<TreeNode*> items;
  for (int i = 0; i < 30; ++i) items.push_back(t->InsertItem(("item" + std::to_string(i)).c_str(), 0));
  // The child stays hidden under its collapsed parent, so until VK_RIGHT expands it an item's
  // index is also its row.
  TreeNode* kids = t->InsertItem("child", 0, items[1]);
  t->SelectItem(items[0]);
  // A page is one row less than the ten that fit (320 / 32), so the selection goes from 0 to 9 and
  // then to 18.
  t->SendMessage(WM_KEYDOWN, VK_NEXT);
  EXPECT_EQ(t->GetSelectedItem(), items[9]);
  EXPECT_EQ(t->GetScrollPosition().y, 0);
  t->SendMessage(WM_KEYDOWN, VK_NEXT);
  EXPECT_EQ(t->GetSelectedItem(), items[18]);
  // Row 18 ends at 19 * 32 = 608, and 608 - 320 = 288 is the smallest offset that shows it whole.
  EXPECT_EQ(t->GetScrollPosition().y, (19 - 10) * 32);  // made visible at the bottom edge
  t->SendMessage(WM_KEYDOWN, VK_END);
  EXPECT_EQ(t->GetSelectedItem(), items[29]);
  t->SendMessage(WM_KEYDOWN, VK_NEXT);
  EXPECT_EQ(t->GetSelectedItem(), items[29]);
  t->SendMessage(WM_KEYDOWN, VK_HOME);
  EXPECT_EQ(t->GetSelectedItem(), items[0]);
  EXPECT_EQ(t->GetScrollPosition().y, 0);
  t->SendMessage(WM_KEYDOWN, VK_DOWN);
  EXPECT_EQ(t->GetSelectedItem(), items[1]);
  t->SendMessage(WM_KEYDOWN, VK_RIGHT);  // expands
  EXPECT_EQ(t->GetSelectedItem(), items[1]);
  EXPECT_FALSE(t->IsItemHidden(kids));
  t->SendMessage(WM_KEYDOWN, VK_RIGHT);  // to the first child
  EXPECT_EQ(t->GetSelectedItem(), kids);
  t->SendMessage(WM_KEYDOWN, VK_LEFT);  // to the parent
  EXPECT_EQ(t->GetSelectedItem(), items[1]);
  t->SendMessage(WM_KEYDOWN, VK_LEFT);  // collapses
  EXPECT_TRUE(t->IsItemHidden(kids));
  t->SendMessage(WM_KEYDOWN, VK_UP);
  EXPECT_EQ(t->GetSelectedItem(), items[0]);
  t->SendMessage(WM_KEYDOWN, VK_LEFT);  // a top-level item has no parent
  EXPECT_EQ(t->GetSelectedItem(), items[0]);
  // With Ctrl the view scrolls and the selection stays.
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  // The high bit marks a key as held down. It is cleared again after the message, since later key
  // messages would otherwise still be read as Ctrl combinations.
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  t->SendMessage(WM_KEYDOWN, VK_DOWN);
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(t->GetSelectedItem(), items[0]);
  EXPECT_EQ(t->GetScrollPosition().y, 32);
}

TEST_F(ScrollTree, HitTestsTellIconLabelAndButton) {
  TestTree* t = MakeTree(kFullStyle);
  TreeNode* p = t->InsertItem("Parent", 0);
  TreeNode* c = t->InsertItem("Child", 0, p);
  t->Expand(p, TVE_EXPAND);
  UINT flags = 0;
  EXPECT_EQ(t->HitTest(CPoint(10, 10), &flags), p);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMICON));
  // The icon covers 0 to 32 and the label starts at 35, so x = 36 is just inside the label.
  EXPECT_EQ(t->HitTest(CPoint(36, 16), &flags), p);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMLABEL));
  // The child's icon starts one indent in, at 35, which leaves 0 to 35 for its button area; y = 48
  // is the middle of row 1.
  EXPECT_EQ(t->HitTest(CPoint(20, 48), &flags), c);  // the child's button area
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_ONITEMBUTTON));
  // Right of the label the row's item is still returned, but with no flag set, so callers must not
  // take a non-null result as a hit on the icon or label.
  EXPECT_EQ(t->HitTest(CPoint(250, 16), &flags), p);  // elsewhere in the row
  EXPECT_EQ(flags, 0u);
  // 200 / 32 is row 6, and the tree has only two rows.
  EXPECT_EQ(t->HitTest(CPoint(10, 200), &flags), nullptr);
  EXPECT_EQ(flags, static_cast<UINT>(TVHT_NOWHERE));
  EXPECT_EQ(t->HitTest(CPoint(10, 1000), &flags), nullptr);
}

TEST_F(ScrollTree, ASecondClickOnTheLabelEditsAndEscapeCancels) {
  TestTree* t = MakeTree(kFullStyle);
  TreeNode* a = t->InsertItem("Alpha", 0);
  t->InsertItem("Beta", 0);
  // x = 40 is past the label's start at 35, and y = 16 is the middle of the first row.
  const LPARAM onLabel = MAKELPARAM(40, 16);
  t->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onLabel);
  EXPECT_EQ(t->GetSelectedItem(), a);
  EXPECT_EQ(t->GetEditControl(), nullptr);  // a first click only selects
  t->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, onLabel);
  CEdit* edit = t->GetEditControl();
  ASSERT_NE(edit, nullptr);
  CString text;
  edit->GetWindowText(text);
  EXPECT_STREQ(text, "Alpha");
  EXPECT_EQ(::GetFocus(), edit->m_hWnd);
  // Asking for all keys keeps dialog-style key handling from taking Enter and Escape before the
  // editor sees them.
  EXPECT_EQ(edit->SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_WANTALLKEYS));
  // VK_ESCAPE and VK_RETURN have the same values as their character codes, so they can be sent as
  // WM_CHAR.
  edit->SendMessage(WM_CHAR, VK_ESCAPE);
  EXPECT_EQ(t->GetEditControl(), nullptr);
  EXPECT_EQ(t->ended, std::vector<std::string>{"<null>"});
  // Clicking elsewhere in the tree commits.
  ASSERT_NE(t->EditLabel(a), nullptr);
  t->GetEditControl()->SetWindowText("Gamma");
  // y = 48 is in Beta's row, so this click falls on another item while the editor is open.
  t->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 48));
  EXPECT_EQ(t->ended, (std::vector<std::string>{"<null>", "Gamma"}));
  // Enter commits; a deletion cancels.
  ASSERT_NE(t->EditLabel(a), nullptr);
  t->GetEditControl()->SendMessage(WM_CHAR, VK_RETURN);
  // The text is Alpha although Gamma was committed earlier: a commit only calls OnEndLabelEdit,
  // and the override here records the text without changing the item.
  EXPECT_EQ(t->ended.back(), "Alpha");
  ASSERT_NE(t->EditLabel(a), nullptr);
  // The editor belongs to the item being deleted, so the edit ends with a null text.
  t->DeleteItem(a);
  EXPECT_EQ(t->ended.back(), "<null>");
  t->editable = FALSE;
  EXPECT_EQ(t->EditLabel(t->GetRootItem()), nullptr);
}

TEST_F(ScrollTree, ADragPastTheRectangleBeginsADrag) {
  TestTree* t = MakeTree(kFullStyle);
  TreeNode* a = t->InsertItem("Alpha", 0);
  ::PostMessageA(t->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 80));
  // The move is already in the queue, because this call doesn't return until the press is known to
  // be a click or a drag. From (10, 10) to (80, 80) is well beyond the system's drag rectangle.
  t->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(t->drags, std::vector<TreeNode*>{a});
  EXPECT_EQ(t->GetSelectedItem(), a);
  // The caller owns the returned list and has to delete it.
  CImageList* image = t->CreateDragImage(a);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetImageCount(), 1);
  delete image;
}

TEST_F(ScrollTree, ThumbPositionsBeyond16BitsScrollThere) {
  TestTree* t = MakeTree(kFullStyle, 320);
  for (int i = 0; i < 3000; ++i) t->InsertItem("row", 0);  // 96,000 pixels
  // Sign-extended 16-bit value: read as unsigned.
  EXPECT_TRUE(t->OnScroll(MAKEWORD(0xFF, SB_THUMBTRACK), 0xFFFF8000u));
  // The low 16 bits of 0xFFFF8000 are 0x8000, or 32768; taken as signed they would be negative. In
  // the scroll code the low byte 0xFF means no horizontal scrolling, and the high byte holds the
  // vertical action.
  EXPECT_EQ(t->GetScrollPosition().y, 32768);
  // Past 65535 the bar's 32-bit track position is taken.
  zui::SetScrollTrackPosition(t->m_hWnd, SB_VERT, 70000);
  // 70000 cut to 16 bits is 4464, so the message alone would scroll to the wrong place.
  EXPECT_TRUE(t->OnScroll(MAKEWORD(0xFF, SB_THUMBTRACK), 70000u & 0xFFFF));
  EXPECT_EQ(t->GetScrollPosition().y, 70000);
}

// Makes a splitter the frame's client area. It begins with one pane and can be divided up to two
// by two, creating further panes from the view class in the context.
class SplitFrame : public CFrameWnd {
 public:
  CSplitterWnd splitter;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    return splitter.Create(this, 2, 2, CSize(10, 10), pContext);
  }
};

class PlainScroll : public CScrollView {
  DECLARE_DYNCREATE(PlainScroll)
};
IMPLEMENT_DYNCREATE(PlainScroll, CScrollView)

TEST_F(ScrollTree, PanesOfARowScrollTogether) {
  CCreateContext context;
  // New panes are made from this class too, so all four are scroll views and the casts below hold.
  context.m_pNewViewClass = RUNTIME_CLASS(TestTree);
  auto* split = new SplitFrame;
  ASSERT_TRUE(
      split->Create(nullptr, "Split", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr, nullptr, 0, &context));
  CSplitterWnd& s = split->splitter;
  s.MoveWindow(0, 0, 600, 400);
  // Both splits must come before GetPane is asked for the second column and row, because those
  // panes don't exist until then.
  ASSERT_TRUE(s.SplitColumn(100));
  ASSERT_TRUE(s.SplitRow(200));
  auto* tree = static_cast<TestTree*>(s.GetPane(0, 0));
  auto* right = static_cast<CScrollView*>(s.GetPane(0, 1));
  auto* below = static_cast<CScrollView*>(s.GetPane(1, 0));
  // With no image list this call gives the rows their height from the font; without it they would
  // be 0 high and there would be nothing to scroll.
  tree->SetImageList(nullptr);
  for (int i = 0; i < 100; ++i) tree->InsertItem("a rather long label for the row", 0);
  // The other panes have no items, so they are given a size large enough to follow the tree.
  for (CScrollView* v : {right, below}) v->SetScrollSizes(MM_TEXT, CSize(2000, 100 * tree->GetRowHeight()));
  tree->ScrollTo(CPoint(5, 3 * tree->GetRowHeight()));
  EXPECT_EQ(tree->GetScrollPosition(), CPoint(5, 3 * tree->GetRowHeight()));
  EXPECT_EQ(right->GetScrollPosition(), CPoint(0, 3 * tree->GetRowHeight()));  // the row's vertical
  EXPECT_EQ(below->GetScrollPosition(), CPoint(5, 0));                         // the column's horizontal
  // Scrolling through the splitter moves the whole row of panes: one line is one tree row, taking
  // the right pane from 3 rows to 4.
  EXPECT_TRUE(s.DoScroll(tree, MAKEWORD(0xFF, SB_LINEDOWN), TRUE));
  EXPECT_EQ(right->GetScrollPosition().y, 4 * tree->GetRowHeight());
  // Two rows with horizontal bars: a collapsed item keeps its children's width.
  s.SetScrollStyle(WS_HSCROLL | WS_VSCROLL);
  // The size message makes the tree look again at the splitter's scroll bars, after which
  // GetAllWidths is true.
  tree->SendMessage(WM_SIZE, 0, MAKELPARAM(200, 200));
  EXPECT_TRUE(tree->GetAllWidths());
  TreeNode* p = tree->GetRootItem();
  tree->InsertItem("a child with a label much longer than its parent's label", 0, p);
  tree->Expand(p, TVE_EXPAND);
  // Taken while the long child is shown; keeping this width after the collapse stops the shared
  // horizontal range from shrinking.
  const int wide = tree->GetTotalExtent().cx;
  tree->Expand(p, TVE_COLLAPSE);
  EXPECT_EQ(tree->GetTotalExtent().cx, wide);
  split->DestroyWindow();
}

}  // namespace
