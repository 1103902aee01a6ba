// The conversion's rename dialog, driven by the modal hook.
#include <gtest/gtest.h>

#include <string>

#include "mfc/mfc.h"
#include "modelfixture.h"
#include "projhub/pathhelpers.h"
#include "projhub/renamedialog.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"

using namespace projhub;

namespace {

std::string ControlText(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

class RenameDialogTest : public zt::SandboxTest {
 protected:
  HINSTANCE previous = nullptr;
  void SetUp() override {
    zt::SandboxTest::SetUp();
    previous = AfxGetResourceHandle();
    AfxSetResourceHandle(projtest::ProjHubResources());
    SetResourceModule(projtest::ProjHubResources());
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    zui::SetModalHook(nullptr);
    zui::ClearMessageBoxes();
    SetResourceModule(nullptr);
    AfxSetResourceHandle(previous);
    zt::SandboxTest::TearDown();
  }
};

TEST_F(RenameDialogTest, ProposesASuffixAndRefusesAnExistingProject) {
  sandbox().writeFile("ws/proj_1/proj_1.zpr", "");
  CDlgChgName dialog;
  dialog.m_strBaseFolder = "C:\\ws\\";
  dialog.m_strExt = "zpr";
  dialog.m_strOldName = "proj";
  zui::QueueMessageBoxAnswer(IDOK);
  zt::ModalHookScope hook([](HWND h) {
    EXPECT_EQ(ControlText(h, CDlgChgName::kOldNameControl), "proj");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, CDlgChgName::kOldNameControl)));
    EXPECT_EQ(ControlText(h, CDlgChgName::kNewNameControl), "proj_1");
    zui::PressDialogButton(h, IDOK);
    EXPECT_TRUE(IsWindow(h));
    SetDlgItemTextA(h, CDlgChgName::kNewNameControl, "proj_2");
    zui::PressDialogButton(h, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strNewName, "proj_2");
  EXPECT_EQ(dialog.m_strPath, "C:\\ws\\proj_2\\proj_2.zpr");
  const auto log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, LoadResourceText(5076));
  EXPECT_EQ(log[0].caption, "Zelt");
}

}  // namespace
