// The Quor add-in's link page: the byte order the compile options impose,
// the Default button with it, -k and -ims, and QuorA's "-FPU" kept in step
// with the compile options.
#include <gtest/gtest.h>

#include <string>

#include "dialogfixture.h"
#include "linkpage.h"
#include "ui/controls.h"

namespace {

using settingstest::TreeFilledDialog;

class QuorLinkPage : public settingstest::DialogTest {
 protected:
  void SetUp() override {
    settingstest::DialogTest::SetUp();
    UseVariant(settings::kQuorVariant, "OptDeckQuorRES.DLL");
  }
  static settings::CpLink& Open(TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_link);
    zui::PumpUntilIdle();
    return dialog.GetSheet().m_link;
  }
  static HWND Control(settings::CpLink& page, int id) { return page.GetDlgItem(id)->GetSafeHwnd(); }
};

TEST_F(QuorLinkPage, TheCompileByteOrderAndTheDefaultButton) {
  store.projectKeys["PROJECT|CPU"] = "Quor";
  store.sections["PROJECT!MACRO!Debug"] = {
      {"ProjectCompile", "-Rle -O1"}, {"ProjectLink", "-oout.abs -la"}, {"DefaultLink", "-oout.abs -la"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_EQ(page.m_byteOrder.str(), "le");
    EXPECT_NE(page.m_text.Find("-Rle"), -1) << page.m_text.str();
    // Only "-R" differs from the default: nothing to reset.
    EXPECT_FALSE(::IsWindowEnabled(Control(page, 6271)));
    // -k in the general group; -ims stored and kept by the page.
    EXPECT_TRUE(::IsWindowEnabled(Control(page, 6272)));
    zui::ClickButton(Control(page, 6272));
    zui::ClickButton(Control(page, 6273));
    const std::string link = ProjectValue(dialog, settings::kPvProjectLink);
    EXPECT_NE(link.find("-k"), std::string::npos) << link;
    EXPECT_NE(link.find("-ims"), std::string::npos) << link;
    EXPECT_NE(link.find("-Rle"), std::string::npos) << link;
    EXPECT_TRUE(::IsWindowEnabled(Control(page, 6271)));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorLinkPage, WithoutACompileByteOrderTheLinkersOwnStays) {
  store.projectKeys["PROJECT|CPU"] = "Quor";
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O1"}, {"ProjectLink", "-Rbe -la"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_EQ(page.m_byteOrder.str(), "");
    EXPECT_NE(page.m_text.Find("-Rbe"), -1) << page.m_text.str();
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(QuorLinkPage, QuorAKeepsFpuOnceAndInStepWithTheCompileOptions) {
  store.projectKeys["PROJECT|CPU"] = "QuorA";
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O1"}, {"ProjectLink", "-FPU -la -FPU -w1"}};
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_EQ(page.m_text.str(), "-la -w1 -FPU");
    // -k is no QuorA option: disabled on the general group.
    EXPECT_FALSE(::IsWindowEnabled(Control(page, 6272)));
    // A commit of the option text brings "-FPU" into the compile options, once.
    TypeAndLeave(Control(page, 6270), "-la -FPU", dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectCompile), "-O1 -FPU");
    TypeAndLeave(Control(page, 6270), "-la -FPU -FPU", dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectCompile), "-O1 -FPU");
    TypeAndLeave(Control(page, 6270), "-la", dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectCompile), "-O1");
    // The mapping group's no-T box stays off for QuorA.
    zui::SimulateUserSelect(Control(page, 6250), 3);
    zui::PumpUntilIdle();
    EXPECT_FALSE(::IsWindowEnabled(Control(page, 6269)));
    // ...also when its -la box is turned off and on again.
    for (int click = 0; click < 2; ++click) {
      zui::ClickButton(Control(page, 6268));
      zui::PumpUntilIdle();
      EXPECT_FALSE(::IsWindowEnabled(Control(page, 6269))) << "click " << click;
    }
    EXPECT_NE(page.m_text.Find("-la"), -1) << page.m_text.str();
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace
