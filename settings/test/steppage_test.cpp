// The build-step pages inside the build-settings dialog: a step shown and
// stored, Clear's state and action, Enter and Escape, reloads, and the
// variants' numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogfixture.h"
#include "steppage.h"
#include "goldenlook.h"
#include "ui/controls.h"

namespace {

using settingstest::TreeFilledDialog;

class StepPage : public settingstest::DialogTest {
 protected:
  void SetUp() override {
    settingstest::DialogTest::SetUp();
    store.sections["PROJECT!MACRO!Debug"] = {{"ProjectAfterBuildTitle", "Copy"},
                                             {"ProjectAfterBuildCommandCount", "2"},
                                             {"ProjectAfterBuildCommand-0", "copy a b"},
                                             {"ProjectAfterBuildCommand-1", "del c"},
                                             {"ProjectBeforeLinkTitle", ""},
                                             {"ProjectBeforeLinkCommandCount", "1"},
                                             {"ProjectBeforeLinkCommand-0", "gen.bat"},
                                             {"ProjectBeforeBuildTitle", "Prepare"}};
    store.sections["PROJECT!MACRO!Release"] = {
        {"ProjectAfterBuildTitle", "Pack"}, {"ProjectBeforeLinkTitle", "Sign"}, {"ProjectBeforeBuildTitle", "Clean"}};
  }
  static settings::CBuildStepPage& Open(TreeFilledDialog& dialog, settings::CBuildStepPage& page) {
    dialog.GetSheet().SetActivePage(&page);
    zui::PumpUntilIdle();
    return page;
  }
  static std::vector<std::string> Lines(settings::CBuildStepPage& page) {
    std::vector<std::string> out;
    for (int i = 0; i < page.GetEditor()->GetCount(); ++i) {
      CString line;
      page.GetEditor()->GetText(i, line);
      out.push_back(line.str());
    }
    return out;
  }
  static std::string Title(settings::CBuildStepPage& page) {
    CString text;
    page.TitleEdit()->GetWindowText(text);
    return text.str();
  }
  static std::vector<std::string> List(TreeFilledDialog& dialog, int id) {
    std::vector<CString> list;
    ProjectOf(dialog).GetValueList(id, "Debug", list);
    std::vector<std::string> out;
    for (const CString& s : list) out.push_back(s.str());
    return out;
  }
  static void Key(HWND window, UINT key) { ::SendMessageA(window, WM_KEYDOWN, key, 0); }
};

TEST_F(StepPage, AStepShownStoredAndEmptied) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog, dialog.GetSheet().m_afterBuild);
    EXPECT_EQ(Title(page), "Copy");
    EXPECT_EQ(Lines(page), (std::vector<std::string>{"copy a b", "del c", ""}));
    EXPECT_TRUE(page.ClearButton()->IsWindowEnabled());
    EXPECT_TRUE(page.SaveList());
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectAfterBuildCommandCount), "2");

    // Every command removed: "0" and an empty list; Clear stays for the title.
    EXPECT_TRUE(page.GetEditor()->DeleteItem(0));
    EXPECT_TRUE(page.GetEditor()->DeleteItem(0));
    EXPECT_FALSE(page.GetEditor()->DeleteItem(0));  // the blank line stays
    EXPECT_FALSE(page.SaveList());
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectAfterBuildCommandCount), "0");
    EXPECT_TRUE(List(dialog, settings::kPvProjectAfterBuildCommand).empty());
    EXPECT_TRUE(page.ClearButton()->IsWindowEnabled());
    TypeAndLeave(page.TitleEdit()->GetSafeHwnd(), "", dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectAfterBuildTitle), "");
    page.UpdateClearButton();
    EXPECT_FALSE(page.ClearButton()->IsWindowEnabled());

    // A folder shows nothing and stores nothing.
    Select(dialog, src);
    dialog.GetSheet().SetActivePage(0);
    Select(dialog, app);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(StepPage, DeletingTheOnlyCommandUnderAnEmptyTitleDisablesClearAtOnce) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog, dialog.GetSheet().m_beforeLink);
    EXPECT_EQ(Lines(page), (std::vector<std::string>{"gen.bat", ""}));
    EXPECT_TRUE(page.ClearButton()->IsWindowEnabled());
    EXPECT_TRUE(page.GetEditor()->DeleteItem(0));
    EXPECT_FALSE(page.ClearButton()->IsWindowEnabled());
    // Stored at the next write-back point.
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectBeforeLinkCommandCount), "1");
    dialog.GetSheet().SetActivePage(0);
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectBeforeLinkCommandCount), "0");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(StepPage, ClearAsksAndEmptiesOnlyOnYes) {
  Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog, dialog.GetSheet().m_afterBuild);
    help->answer = IDNO;
    zui::ClickButton(page.ClearButton()->GetSafeHwnd());
    ASSERT_EQ(help->boxes.size(), 1u);
    EXPECT_EQ(help->boxes[0].text, settingstest::KavelText(7973));
    EXPECT_EQ(help->boxes[0].style, 0x34);
    EXPECT_EQ(help->boxes[0].helpId, 7973);
    EXPECT_EQ(Title(page), "Copy");
    EXPECT_EQ(Lines(page).size(), 3u);

    help->answer = IDYES;
    zui::ClickButton(page.ClearButton()->GetSafeHwnd());
    EXPECT_EQ(Title(page), "");
    EXPECT_EQ(Lines(page), std::vector<std::string>{""});
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectAfterBuildTitle), "");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectAfterBuildCommandCount), "0");
    EXPECT_TRUE(List(dialog, settings::kPvProjectAfterBuildCommand).empty());
    EXPECT_FALSE(page.ClearButton()->IsWindowEnabled());
    EXPECT_EQ(::GetFocus(), page.TitleEdit()->GetSafeHwnd());
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(StepPage, InPlaceEditingEndsLinesAndEnterInTheTitleClosesThroughOk) {
  const INT_PTR answer = Run([&](TreeFilledDialog& dialog) {
    auto& page = Open(dialog, dialog.GetSheet().m_beforeBuild);
    settings::CListBoxEditor& editor = *page.GetEditor();
    // Typing on the blank line and Enter adds the command and stores it.
    editor.StartEditing(0, "make");
    ASSERT_TRUE(editor.GetEditControl());
    HWND edit = editor.GetEditControl()->GetSafeHwnd();
    // The page leaves the key to the edit: the line ends, the dialog stays.
    MSG enter{edit, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    page.PreTranslateMessage(&enter);
    if (::IsWindow(edit)) Key(edit, VK_RETURN);
    EXPECT_FALSE(editor.IsEditing());
    EXPECT_TRUE(::IsWindowVisible(dialog.GetSafeHwnd()));
    EXPECT_EQ(Lines(page), (std::vector<std::string>{"make", ""}));
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectBeforeBuildCommandCount), "1");
    EXPECT_EQ(List(dialog, settings::kPvProjectBeforeBuildCommand), std::vector<std::string>{"make"});

    // Escape: a new line is not added, an existing one keeps its text.
    editor.StartEditing(1, "lost");
    Key(editor.GetEditControl()->GetSafeHwnd(), VK_ESCAPE);
    EXPECT_EQ(Lines(page), (std::vector<std::string>{"make", ""}));
    editor.StartEditing(0);
    editor.GetEditControl()->SetWindowText("changed");
    Key(editor.GetEditControl()->GetSafeHwnd(), VK_ESCAPE);
    EXPECT_EQ(Lines(page), (std::vector<std::string>{"make", ""}));

    // Down ends the edit and goes on to the list.
    editor.StartEditing(0);
    editor.GetEditControl()->SetWindowText("make all");
    Key(editor.GetEditControl()->GetSafeHwnd(), VK_DOWN);
    zui::PumpUntilIdle();
    EXPECT_EQ(Lines(page), (std::vector<std::string>{"make all", ""}));
    EXPECT_FALSE(editor.IsEditing());

    // Enter in the title stores title and list and closes through OK.
    ::SetFocus(page.TitleEdit()->GetSafeHwnd());
    zui::SimulateUserType(page.TitleEdit()->GetSafeHwnd(), "Build all");
    MSG titleEnter{page.TitleEdit()->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(page.PreTranslateMessage(&titleEnter));
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_TRUE(committed);
  EXPECT_TRUE(store.Wrote("PROJECT!MACRO!Debug|ProjectBeforeBuildTitle=Build all"));
  EXPECT_TRUE(store.Wrote("PROJECT!MACRO!Debug|ProjectBeforeBuildCommand-0=make all"));
}

TEST_F(StepPage, AnotherConfigurationReloadsEveryPageTheSameNodeDoesNot) {
  Run([&](TreeFilledDialog& dialog) {
    auto& sheet = dialog.GetSheet();
    for (settings::CBuildStepPage* page :
         std::vector<settings::CBuildStepPage*>{&sheet.m_beforeBuild, &sheet.m_beforeLink, &sheet.m_afterBuild})
      Open(dialog, *page);
    // The before-build page's own texts on the shared template.
    EXPECT_EQ(sheet.m_beforeBuild.GetCaption().str(), settingstest::KavelText(7932));
    CString label;
    ASSERT_TRUE(sheet.m_beforeBuild.GetDlgItem(7601));
    sheet.m_beforeBuild.GetDlgItem(7601)->GetWindowText(label);
    EXPECT_EQ(label.str(), settingstest::KavelText(7933));
    CString caption;
    sheet.m_beforeBuild.GetEditor()->GetWindowText(caption);
    EXPECT_EQ(caption.str(), settingstest::KavelText(7934));

    // The same node again: an unsaved text stays.
    sheet.m_beforeBuild.TitleEdit()->SetWindowText("unsaved");
    sheet.m_beforeBuild.PostMessage(settings::kPageReload, 0, 0);
    zui::PumpUntilIdle();
    EXPECT_EQ(Title(sheet.m_beforeBuild), "unsaved");

    zui::SimulateUserSelect(dialog.GetConfigurationBox().GetSafeHwnd(), 1);
    zui::PumpUntilIdle();
    EXPECT_EQ(Title(sheet.m_beforeBuild), "Clean");
    EXPECT_EQ(Title(sheet.m_beforeLink), "Sign");
    EXPECT_EQ(Title(sheet.m_afterBuild), "Pack");
    for (settings::CBuildStepPage* page :
         std::vector<settings::CBuildStepPage*>{&sheet.m_beforeBuild, &sheet.m_beforeLink, &sheet.m_afterBuild})
      EXPECT_EQ(page->GetLoadedConfiguration().str(), "Release");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(StepPage, EachAddInAsksWithItsOwnClearMessage) {
  struct Case {
    const settings::AddinVariant* variant;
    const char* module;
    UINT afterBuild, beforeBuild, beforeLink;
    int titleEdit;
  };
  for (const Case& c : {Case{&settings::kQuorVariant, "OptDeckQuorRES.DLL", 6607, 6435, 6606, 6100},
                        Case{&settings::kVornVariant, "OptDeckRES.DLL", 7473, 7435, 7472, 7100}}) {
    SCOPED_TRACE(c.variant->module);
    UseVariant(*c.variant, c.module);
    help->boxes.clear();
    help->answer = IDNO;
    Run([&](TreeFilledDialog& dialog) {
      auto& sheet = dialog.GetSheet();
      for (settings::CBuildStepPage* page :
           std::vector<settings::CBuildStepPage*>{&sheet.m_afterBuild, &sheet.m_beforeBuild, &sheet.m_beforeLink}) {
        Open(dialog, *page);
        page->OnClearAll();
      }
      EXPECT_EQ(Title(sheet.m_afterBuild), "Copy");
      EXPECT_EQ(sheet.m_afterBuild.TitleEdit()->GetDlgCtrlID(), c.titleEdit);
      dialog.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(help->boxes.size(), 3u);
    EXPECT_EQ(help->boxes[0].helpId, static_cast<LONG>(c.afterBuild));
    EXPECT_EQ(help->boxes[1].helpId, static_cast<LONG>(c.beforeBuild));
    EXPECT_EQ(help->boxes[2].helpId, static_cast<LONG>(c.beforeLink));
    std::string text;
    zres::LoadText(variantModule, c.afterBuild, text);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(help->boxes[0].text, text);
  }
}

}  // namespace

namespace {

TEST_F(StepPage, LooksOfTheAfterBuildAndCustomBuildPages) {
  Run([&](TreeFilledDialog& dialog) {
    Open(dialog, dialog.GetSheet().m_afterBuild);
    EXPECT_TRUE(settingstest::LooksLikeGolden(dialog.GetSafeHwnd(), "buildsettings_afterbuild.png", sandbox()));
    Select(dialog, tool);
    dialog.GetSheet().SetActivePage(&dialog.GetSheet().m_customBuild);
    zui::PumpUntilIdle();
    EXPECT_TRUE(settingstest::LooksLikeGolden(dialog.GetSafeHwnd(), "buildsettings_custombuild.png", sandbox()));
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace
