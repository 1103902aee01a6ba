// The control classes over the window system's controls, with
// notifications reaching the parent's message map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/mfc.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"

namespace {

// Creates real control windows under a popup host and checks what the wrappers return and which
// message-map handlers run. The fixture makes the host before each test and destroys it
// afterwards; the tests then create their controls as its children. A notification goes from the
// control to the host, but the counting edit and tree take theirs by reflection first, so
// comparing the counters on both sides shows who handled it. Control ids matter: the host's map
// listens only for 10, 11, 20 and 21, and a control given another id leaves the host's counters
// unchanged.
class CHost : public CWnd {
 public:
  // Data of deleted tree items in the order their notifications arrived, so a test can check the
  // order of deletion as well as the set.
  std::vector<DWORD_PTR> deletedData;
  int selChanges = 0;
  int editChanges = 0;
  int treeSelections = 0;

 protected:
  afx_msg void OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult) {
    // For TVN_DELETEITEM the tree describes the dying item in itemOld; itemNew carries nothing
    // useful here.
    deletedData.push_back(static_cast<DWORD_PTR>(reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemOld.lParam));
    *pResult = 0;
  }
  afx_msg void OnSelChange() { ++selChanges; }
  afx_msg void OnEditChange() { ++editChanges; }
  afx_msg void OnTreeSelChanged(NMHDR*, LRESULT*) { ++treeSelections; }
  DECLARE_MESSAGE_MAP()
};

// A control that handles its own notifications.
class CCountingEdit : public CEdit {
 public:
  int changes = 0;
  // False makes the handler claim the change; true sends it on to the parent as well.
  bool passOn = false;

 protected:
  afx_msg BOOL OnChange() {
    ++changes;
    // An _EX reflection handler decides the routing by its result: TRUE ends it here, FALSE lets
    // the parent's own map see the same notification.
    return passOn ? FALSE : TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingEdit, CEdit)
ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChange)
END_MESSAGE_MAP()

class CCountingTree : public CTreeCtrl {
 public:
  int selections = 0;

 protected:
  afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    ++selections;
    EXPECT_EQ(pNMHDR->code, static_cast<UINT>(TVN_SELCHANGED));
    *pResult = 0;
  }
  DECLARE_MESSAGE_MAP()
};

// The reflection entry without _EX takes a void handler and counts as handled, so the parent's
// entry for the same code isn't reached.
BEGIN_MESSAGE_MAP(CCountingTree, CTreeCtrl)
ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CHost, CWnd)
ON_NOTIFY(TVN_DELETEITEM, 10, OnDeleteItem)
ON_CBN_SELCHANGE(11, OnSelChange)
ON_EN_CHANGE(20, OnEditChange)
ON_NOTIFY(TVN_SELCHANGED, 21, OnTreeSelChanged)
END_MESSAGE_MAP()

class DlgCtrl : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a host that
    // has no window.
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU()));
  }
  void TearDown() override {
    host.DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  CHost host;
  CRect rect{0, 0, 100, 100};
};

TEST_F(DlgCtrl, ComboBoxFindStringExactAndSelection) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VISIBLE, rect, &host, 11));
  // Without CBS_SORT the strings keep their order: COM1 is 0, com2 is 1, Com1 is 2 and LPT1 is 3.
  for (const char* s : {"COM1", "com2", "Com1", "LPT1"}) combo.AddString(s);
  EXPECT_EQ(combo.FindStringExact(-1, "com1"), 0);
  // The search ignores case and begins after the given index. From 0 it looks at 1 and then finds
  // "Com1" at 2; -1 begins with item 0.
  EXPECT_EQ(combo.FindStringExact(0, "com1"), 2);
  EXPECT_EQ(combo.FindStringExact(2, "COM1"), 0);  // wraps to the beginning
  // The whole text must match, so a mere prefix finds nothing.
  EXPECT_EQ(combo.FindStringExact(-1, "com"), CB_ERR);
  EXPECT_EQ(combo.SetCurSel(1), 1);
  CString text;
  combo.GetLBText(combo.GetCurSel(), text);
  EXPECT_EQ(std::string(text), "com2");
  // Clearing the selection returns CB_ERR even though it worked, so the result can't tell success
  // from failure here.
  EXPECT_EQ(combo.SetCurSel(-1), CB_ERR);
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
  EXPECT_EQ(host.selChanges, 0);  // code selects quietly
  zui::SimulateUserSelect(combo, 3);
  EXPECT_EQ(host.selChanges, 1);
  combo.SetItemDataPtr(3, &host);
  EXPECT_EQ(combo.GetItemDataPtr(3), &host);
}

// The extended box is always a drop-down with an edit field; its texts go
// in at an index, newest first when each goes in at the top.
TEST_F(DlgCtrl, ComboBoxExInsertsAtAnIndexAndKeepsItsEditField) {
  CComboBoxEx box;
  ASSERT_TRUE(box.Create(CBS_DROPDOWNLIST | WS_VISIBLE, rect, &host, 12));
  // The mask covers both type bits, so this shows that the drop-down list asked for became a plain
  // drop-down.
  EXPECT_EQ(box.GetStyle() & CBS_DROPDOWNLIST, static_cast<DWORD>(CBS_DROPDOWN));
  for (const char* s : {"first", "second", "third"}) EXPECT_EQ(box.InsertItem(0, s), 0);
  // Index -1 appends: three items are in the box, so the new one lands at 3.
  EXPECT_EQ(box.InsertItem(-1, "last"), 3);
  CString text;
  box.GetLBText(0, text);
  EXPECT_EQ(std::string(text), "third");
  box.GetLBText(3, text);
  EXPECT_EQ(std::string(text), "last");
  // The result is the number of items left, 4 - 1 = 3, not the index; an index past the end gives
  // CB_ERR.
  EXPECT_EQ(box.DeleteItem(1), 3);
  EXPECT_EQ(box.DeleteItem(7), CB_ERR);
  box.SetWindowText("dump 0,16");
  EXPECT_EQ(std::string(box.GetEditText()), "dump 0,16");
  EXPECT_FALSE(box.HasEditSelection());
  box.SetEditSel(0, 4);
  EXPECT_TRUE(box.HasEditSelection());
  EXPECT_FALSE(box.CanUndo());
}

TEST_F(DlgCtrl, TreeInsertSortNavigateDeleteAndItemData) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(TVS_HASBUTTONS | TVS_LINESATROOT | WS_VISIBLE, rect, &host, 10));
  HTREEITEM root = tree.InsertItem("Project");
  HTREEITEM src = tree.InsertItem("Sources", root);
  HTREEITEM inc = tree.InsertItem("Includes", root);
  HTREEITEM mainC = tree.InsertItem("main.c", src);
  HTREEITEM utilC = tree.InsertItem("util.c", src, mainC);
  // TVI_FIRST puts this before main.c although it is inserted last, so the children of src read
  // a.c, main.c, util.c.
  HTREEITEM aC = tree.InsertItem("a.c", src, TVI_FIRST);
  tree.SetItemData(mainC, 100);
  tree.SetItemData(utilC, 101);
  tree.SetItemData(aC, 102);
  tree.SetItemData(src, 103);

  EXPECT_TRUE(tree.SortChildren(root));
  EXPECT_EQ(tree.GetChildItem(root), inc);  // "Includes" < "Sources"
  EXPECT_EQ(tree.GetNextSiblingItem(inc), src);
  EXPECT_EQ(tree.GetNextSiblingItem(src), HTREEITEM());
  EXPECT_EQ(tree.GetPrevSiblingItem(src), inc);
  EXPECT_EQ(tree.GetParentItem(mainC), src);
  EXPECT_EQ(tree.GetParentItem(root), HTREEITEM());
  EXPECT_EQ(tree.GetRootItem(), root);
  EXPECT_TRUE(tree.ItemHasChildren(src));
  EXPECT_FALSE(tree.ItemHasChildren(inc));
  EXPECT_EQ(std::string(tree.GetItemText(tree.GetChildItem(src))), "a.c");
  EXPECT_EQ(tree.GetItemData(utilC), 101u);

  EXPECT_TRUE(tree.DeleteItem(src));
  // One call deletes the whole branch: children from last to first (101, 100, 102), then the
  // parent, 103. Project and Includes remain.
  EXPECT_EQ(host.deletedData, (std::vector<DWORD_PTR>{101, 100, 102, 103}));
  EXPECT_EQ(tree.GetCount(), 2u);
  EXPECT_EQ(tree.GetNextSiblingItem(inc), HTREEITEM());

  int image = -1, selected = -1;
  tree.SetItemImage(inc, 5, 6);
  EXPECT_TRUE(tree.GetItemImage(inc, image, selected));
  // One comparison covers both values: image 5 and selected image 6 give 5 * 10 + 6 = 56.
  EXPECT_EQ(image * 10 + selected, 56);
  tree.SelectItem(inc);
  EXPECT_EQ(tree.GetSelectedItem(), inc);
  EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
  EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED));
}

TEST_F(DlgCtrl, ListCtrlReportViewColumnsItemsAndSelection) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(LVS_REPORT | WS_VISIBLE, rect, &host, 12));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES));
  EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 100), 0);
  EXPECT_EQ(list.InsertColumn(1, "Size", LVCFMT_RIGHT, 60), 1);
  EXPECT_EQ(list.GetColumnCount(), 2);
  for (int i = 0; i < 3; ++i) {
    CString name;
    name.Format("file%d", i);
    // The index returned is where the row really went; the text of column 1 and the data are set
    // through it once the row exists.
    int at = list.InsertItem(i, name);
    list.SetItemText(at, 1, "10");
    list.SetItemData(at, 1000 + i);
  }
  EXPECT_EQ(std::string(list.GetItemText(2, 0)), "file2");
  EXPECT_EQ(std::string(list.GetItemText(2, 1)), "10");
  EXPECT_EQ(list.GetItemData(1), 1001u);
  list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  std::vector<int> selected;
  // GetNextSelectedItem returns the row at pos and moves pos on; a null pos after the last
  // selected row ends the loop.
  for (POSITION pos = list.GetFirstSelectedItemPosition(); pos;) selected.push_back(list.GetNextSelectedItem(pos));
  EXPECT_EQ(selected, (std::vector<int>{0, 2}));
  list.SetCheck(1, TRUE);
  EXPECT_TRUE(list.GetCheck(1));
  EXPECT_FALSE(list.GetCheck(0));
  // The callback gets the rows' item data, not their indexes. With b - a the order is descending:
  // 1002, 1001, 1000, so file2 comes first.
  EXPECT_TRUE(list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); }, 0));
  EXPECT_EQ(std::string(list.GetItemText(0, 0)), "file2");
  EXPECT_EQ(list.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));  // state moves with the item
}

TEST_F(DlgCtrl, ControlsHandleReflectedNotificationsBeforeTheirParent) {
  CCountingEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE, rect, &host, 20));
  // Setting the text of an edit from code raises EN_CHANGE, unlike SetCurSel on a combo box, so
  // the count is already 1.
  edit.SetWindowText("one");
  EXPECT_EQ(edit.changes, 1);
  EXPECT_EQ(host.editChanges, 0);  // taken by the control
  edit.passOn = true;
  zui::SimulateUserType(edit, "two");
  EXPECT_EQ(edit.changes, 2);
  EXPECT_EQ(host.editChanges, 1);  // the _EX handler let the parent have it

  CCountingTree tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE, rect, &host, 21));
  HTREEITEM item = tree.InsertItem("item");
  tree.SelectItem(item);
  EXPECT_EQ(tree.selections, 1);
  EXPECT_EQ(host.treeSelections, 0);
}

TEST_F(DlgCtrl, SmallControlsAndImageLists) {
  CSpinButtonCtrl spin;
  CProgressCtrl progress;
  CHotKeyCtrl hotkey;
  ASSERT_TRUE(spin.Create(WS_VISIBLE, rect, &host, 13));
  ASSERT_TRUE(progress.Create(WS_VISIBLE, rect, &host, 14));
  ASSERT_TRUE(hotkey.Create(WS_VISIBLE, rect, &host, 15));
  spin.SetRange(0, 20);
  int lo = -1, hi = -1;
  spin.GetRange(lo, hi);
  EXPECT_EQ(lo * 100 + hi, 20);
  spin.SetPos(30);
  // The position is held to the range, so 30 becomes 20. LOWORD is needed because the high word of
  // the result is an error flag.
  EXPECT_EQ(LOWORD(spin.GetPos()), 20);
  progress.SetRange32(0, 1000);
  progress.SetPos(250);
  progress.OffsetPos(50);
  EXPECT_EQ(progress.GetPos(), 300);
  hotkey.SetHotKey('S', HOTKEYF_CONTROL | HOTKEYF_SHIFT);
  EXPECT_EQ(std::string(hotkey.GetHotKeyName()), "Ctrl+Shift+S");
  hotkey.SetHotKey(VK_F7, 0);
  EXPECT_EQ(std::string(hotkey.GetHotKeyName()), "F7");

  CImageList images;
  EXPECT_FALSE(images.Create(static_cast<UINT>(4242), 16, 4, CLR_NONE));  // no such bitmap
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
  EXPECT_EQ(images.Add(HICON(0x42u)), 0);
  EXPECT_EQ(images.GetImageCount(), 1);
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE, rect, &host, 16));
  EXPECT_EQ(tree.SetImageList(&images, TVSIL_NORMAL), nullptr);
  EXPECT_EQ(tree.GetImageList(TVSIL_NORMAL), &images);
  // After Detach the handle belongs to the test, which must destroy it; FromHandle only wraps it
  // for a moment and doesn't take it over.
  HIMAGELIST h = images.Detach();
  CImageList* temp = CImageList::FromHandle(h);
  EXPECT_EQ(temp->GetImageCount(), 1);
  EXPECT_TRUE(ImageList_Destroy(h));

  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&host));
  CButton button;
  ASSERT_TRUE(button.Create("Go", BS_PUSHBUTTON | WS_VISIBLE, rect, &host, 17));
  EXPECT_TRUE(tips.AddTool(&button, "Starts the run"));
  CString tip;
  tips.GetText(tip, &button);
  EXPECT_EQ(std::string(tip), "Starts the run");
  // A tool is identified by its button's window, so this replaces the text of the existing tool
  // and the count stays 1.
  tips.UpdateTipText("Stops the run", &button);
  tips.GetText(tip, &button);
  EXPECT_EQ(std::string(tip), "Stops the run");
  EXPECT_EQ(tips.GetToolCount(), 1);
  tips.DelTool(&button);
  EXPECT_EQ(tips.GetToolCount(), 0);
}

}  // namespace
