// The Vorn add-in's compile page: the code bank "-Nb" and its check on
// leaving, the code placement, and the link step that keeps "-H" and the
// converter options.
#include <gtest/gtest.h>

#include <string>

#include "dialogfixture.h"
#include "linkpage.h"
#include "optionlist.h"
#include "goldenlook.h"
#include "ui/controls.h"

namespace {

using settingstest::TreeFilledDialog;

class VornCompilePage : public settingstest::DialogTest {
 protected:
  void SetUp() override {
    settingstest::DialogTest::SetUp();
    UseVariant(settings::kVornVariant, "OptDeckRES.DLL");
    store.sections["PROJECT!MACRO!Debug"] = {
        {"ProjectCompile", "-Nb2 -Xp1 -Xp2"}, {"ProjectLink", "-H -ga -oout.abs"}, {"ProjectConvert", "-x"}};
  }
  static settings::CpCompile& Open(TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_compile);
    zui::PumpUntilIdle();
    return dialog.GetSheet().m_compile;
  }
  static HWND Control(settings::CpCompile& page, int id) { return page.GetDlgItem(id)->GetSafeHwnd(); }
  static int Selection(settings::CpCompile& page, int id) {
    return static_cast<int>(::SendMessageA(Control(page, id), CB_GETCURSEL, 0, 0));
  }
  static void Choose(settings::CpCompile& page, int id, int entry) {
    zui::SimulateUserSelect(Control(page, id), entry);
    zui::PumpUntilIdle();
  }
};

TEST_F(VornCompilePage, CodeBankPlacementAndTheLinkStep) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    EXPECT_EQ(::GetDlgCtrlID(Control(page, 7484)), 7484);
    EXPECT_EQ(Selection(page, 7484), 3);  // "-Nb2"
    EXPECT_EQ(Selection(page, 7238), 0);  // "-Xp1"; "-Xp2" is dropped
    EXPECT_EQ(page.m_text.Find("-Xp2"), -1);
    EXPECT_NE(page.m_text.Find("-Xp1"), -1);

    // Entry 0 drops "-Nb"; the link step keeps "-H" and the converter
    // options, and drops "-ga" without debug information.
    Choose(page, 7484, 0);
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectCompile).find("-Nb"), std::string::npos);
    const std::string link = ProjectValue(dialog, settings::kPvProjectLink);
    EXPECT_NE(link.find("-H"), std::string::npos) << link;
    EXPECT_EQ(link.find("-ga"), std::string::npos) << link;
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectConvert), "-x");

    // Without "-Nb" the page stays, with the code-bank message.
    dialog.GetSheet().SetActivePage(0);
    EXPECT_EQ(dialog.GetSheet().GetActivePage(), &page);
    ASSERT_EQ(help->boxes.size(), 1u);
    EXPECT_EQ(help->boxes[0].helpId, 7482);
    std::string text;
    zres::LoadText(variantModule, 7482, text);
    EXPECT_EQ(help->boxes[0].text, text);

    Choose(page, 7484, 1);
    EXPECT_NE(ProjectValue(dialog, settings::kPvProjectCompile).find("-Nb0"), std::string::npos);

    struct Case {
      int entry;
      bool p1, p2;
    };
    Choose(page, 7209, 2);  // the code-generation category
    EXPECT_TRUE(::IsWindowVisible(Control(page, 7238)));
    EXPECT_TRUE(::IsWindowVisible(Control(page, 7230)));  // "-Xs" stays
    for (const Case& c : {Case{1, false, true}, Case{2, false, false}, Case{0, true, false}}) {
      Choose(page, 7238, c.entry);
      const std::string compile = ProjectValue(dialog, settings::kPvProjectCompile);
      EXPECT_EQ(compile.find("-Xp1") != std::string::npos, c.p1) << compile;
      EXPECT_EQ(compile.find("-Xp2") != std::string::npos, c.p2) << compile;
    }
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectConvert), "-x");
    dialog.GetSheet().SetActivePage(0);
    EXPECT_EQ(dialog.GetSheet().GetActiveIndex(), 0);
    EXPECT_EQ(help->boxes.size(), 1u);
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace

namespace {

TEST_F(VornCompilePage, AltHReachesTheWarningBoxWhileItIsEnabled) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    dialog.GetTree()->SetFocus();
    MSG msg{dialog.GetTree()->GetSafeHwnd(), WM_SYSKEYDOWN, 'H', 0, 0, {}};
    dialog.PreTranslateMessage(&msg);
    EXPECT_EQ(page.m_warningToError, 1);
    ::EnableWindow(Control(page, 7226), FALSE);
    dialog.PreTranslateMessage(&msg);
    EXPECT_EQ(page.m_warningToError, 1);
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace

namespace {

class VornLinkPage : public settingstest::DialogTest {
 protected:
  void SetUp() override {
    settingstest::DialogTest::SetUp();
    UseVariant(settings::kVornVariant, "OptDeckRES.DLL");
    store.sections["PROJECT!MACRO!Debug"] = {{"ProjectLink", "-oout.abs -la -w1 -T"}};
  }
};

TEST_F(VornLinkPage, ClearingAnLaBoxClearsTheOtherAndChangesNothingElse) {
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_link);
    settings::CpLink& page = dialog.GetSheet().m_link;
    EXPECT_EQ(page.GetDlgItem(7269), nullptr);  // no "-T" box
    EXPECT_EQ(page.m_laGeneral, 1);
    const std::string before = page.m_text.str();
    zui::ClickButton(page.GetDlgItem(7255)->GetSafeHwnd());
    EXPECT_EQ(page.m_laGeneral, 0);
    EXPECT_EQ(page.m_laMapping, 0);
    settings::CProjOPtString expected(settings::kVornVariant.linkerTable());
    expected.ParseEx(before.c_str(), FALSE);
    expected.DeleteOption("-la");
    CString text;
    expected.Compose(text);
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), text.str());
    EXPECT_NE(text.Find("-T"), -1);
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace

namespace {

TEST_F(VornCompilePage, LooksOfTheCodeGenerationCategory) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    Choose(page, 7209, 2);
    EXPECT_TRUE(settingstest::LooksLikeGolden(dialog.GetSafeHwnd(), "vorn_compile_code.png", sandbox()));
    dialog.EndDialog(IDCANCEL);
  });
}

// The Vorn page's listing category with its own numbers: a text committed
// by moving to the extended-listing box without "-l" sends the focus on.
TEST_F(VornCompilePage, ACommittedListingTextSendsTheFocusOn) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog);
    Choose(page, 7209, 3);
    for (const auto& [text, focus] : {std::pair<const char*, int>{"-Nb2 -XF", 7262}, {"-Nb2 -l", 7269}}) {
      Choose(page, 7262, 2);
      TypeAndLeave(Control(page, 7283), text, Control(page, 7269));
      zui::PumpUntilIdle();
      EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), focus) << text;
    }
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace
