#include <gtest/gtest.h>

#include <memory>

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
    ASSERT_TRUE(page->CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                               nullptr, 0));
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
