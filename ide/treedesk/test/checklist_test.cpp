#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "checklist.h"
#include "mfc/wnd.h"
#include "prjsvc.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "win/module.h"

namespace {

class CheckListTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    treedesk::SetResourceModule(LoadLibraryA(TREEDESK_RES_MODULE));
    page = std::make_unique<CWnd>();
    ASSERT_TRUE(
        page->CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  void TearDown() override {
    page->DestroyWindow();
    treedesk::SetResourceModule(nullptr);
    zt::SandboxTest::TearDown();
  }
  std::unique_ptr<CWnd> page;
};

TEST_F(CheckListTest, ChecksAreImagesAndSelectionKeepsFocus) {
  treedesk::CCheckListCtrl list;
  EXPECT_EQ(list.checkImages.GetImageCount(), 2);
  ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 200, 100), page.get(), 100));
  list.AttachImages();
  list.InsertItem(0, "a.c", 0);
  list.InsertItem(1, "b.c", 0);
  list.SetCheck(1);
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_TRUE(list.GetCheck(1));
  list.ClearCheck(1);
  EXPECT_FALSE(list.GetCheck(1));

  list.SetItemState(0, LVIS_CUT, LVIS_CUT);
  list.SelectItem(0);
  EXPECT_TRUE(list.IsItemSelected(0));
  EXPECT_EQ(list.GetItemState(0, LVIS_FOCUSED | LVIS_CUT), static_cast<UINT>(LVIS_FOCUSED | LVIS_CUT));
  list.DeselectItem(0);
  EXPECT_FALSE(list.IsItemSelected(0));
  EXPECT_EQ(list.GetItemState(0, LVIS_FOCUSED), static_cast<UINT>(LVIS_FOCUSED));
  EXPECT_FALSE(list.IsItemSelected(1));
}

TEST_F(CheckListTest, ClicksSelectAndCheckAsTheUserMeans) {
  treedesk::CCheckListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), page.get(), 100));
  EXPECT_EQ(list.UseCheckImages(), 1);
  EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_FULLROWSELECT));
  list.InsertColumn(0, "Name", LVCFMT_LEFT, 180);
  for (int i = 0; i < 4; ++i) list.InsertItem(i, ("f" + std::to_string(i) + ".c").c_str(), 0);
  CRect row;
  list.GetItemRect(0, &row, LVIR_BOUNDS);
  const int height = row.Height();
  auto click = [&](int x, int item) {  // the rows start below the header
    ::SendMessageA(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, row.top + item * height + height / 2));
  };
  // Three selected, the clicked one checked: all three cleared; again: all
  // three checked.  The fourth item is not touched.
  for (int i = 0; i < 3; ++i) {
    list.SelectItem(i);
    list.SetCheck(i);
  }
  list.ClearCheck(1);
  list.SetCheck(3);
  click(4, 0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(list.GetCheck(i)) << i;
  EXPECT_TRUE(list.GetCheck(3));
  click(4, 2);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(list.GetCheck(i)) << i;
  // The image of an item not selected toggles only that item.
  click(4, 3);
  EXPECT_FALSE(list.GetCheck(3));
  EXPECT_TRUE(list.GetCheck(0));
  // The label toggles the selection; empty space deselects every item.
  click(60, 1);
  EXPECT_FALSE(list.IsItemSelected(1));
  click(60, 3);
  EXPECT_TRUE(list.IsItemSelected(3));
  click(60, 6);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(list.IsItemSelected(i)) << i;
  EXPECT_EQ(::GetFocus(), list.m_hWnd);
}

TEST_F(CheckListTest, FolderDropQuestion) {
  zt::AnswerMessageBoxes({IDYES, IDNO});
  EXPECT_EQ(treedesk::ConfirmFolderDrop(page.get()), 1);
  EXPECT_EQ(treedesk::ConfirmFolderDrop(page.get()), 0);
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].caption, "Add Folder");
  EXPECT_EQ(log[0].type, static_cast<UINT>(MB_ICONWARNING | MB_YESNO));
}

}  // namespace
