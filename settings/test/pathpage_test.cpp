// The path page inside the build-settings dialog: how folder texts are
// cleaned before they are stored, exclusion and custom build with the tree
// images and page sets they give, the output folder carried into "-o" and
// the debugger's file, and the Default button of a project.
#include <gtest/gtest.h>

#include <string>

#include "dialogfixture.h"
#include "pathpage.h"
#include "ui/controls.h"

namespace {

using settingstest::TreeFilledDialog;

class PathPage : public settingstest::DialogTest {
 protected:
  void SetUp() override {
    settingstest::DialogTest::SetUp();
    store.projectKeys["PROJECT|CPU"] = "Kavel/C";
    store.vodPaths["app.abs"] = "C:\\proj\\p.vod";
    store.sections["PROJECT!MACRO!Debug"] = {{"ProjectLink", "-oobj\\prog.abs -la"},
                                             {"DefaultTEMP", "tmp"},
                                             {"DefaultOUTPUT", "obj"},
                                             {"DefaultDEBUG", "C:\\proj\\obj\\prog.abs"}};
  }
  static HWND Control(TreeFilledDialog& dialog, int id) {
    return dialog.GetSheet().m_path.GetDlgItem(id)->GetSafeHwnd();
  }
  static std::string FileValue(TreeFilledDialog& dialog, int folder, int file, int id) {
    settings::COneProject& app = ProjectOf(dialog);
    settings::CValueNode& node =
        folder < 0 ? static_cast<settings::CValueNode&>(*app.m_files[file]) : *app.m_folders[folder]->m_files[file];
    CString value;
    node.GetValue(id, "Debug", value);
    return value.str();
  }
  static int Image(TreeFilledDialog& dialog, HTREEITEM item) {
    int image = 0, selected = 0;
    dialog.GetTree()->GetItemImage(item, image, selected);
    return image;
  }
};

TEST_F(PathPage, FolderTextsAreCleanedBeforeTheyAreStored) {
  zt::AnswerMessageBoxes({IDOK});
  Run([&](TreeFilledDialog& dialog) {
    EXPECT_EQ(dialog.GetSheet().m_path.m_temp.str(), "tmp");
    EXPECT_EQ(::GetFocus(), Control(dialog, 7705));
    struct Case {
      const char* typed;
      const char* stored;
    } cases[] = {
        {"C:\\work\\obj\\\\", "C:\\work\\obj"},
        {"C:\\", "C:\\"},
        {"\\", "\\"},
        {"  \"C:\\a b\"  ", "C:\\a b"},
    };
    for (const Case& c : cases) {
      TypeAndLeave(Control(dialog, 7705), c.typed, dialog.GetTree()->GetSafeHwnd());
      EXPECT_EQ(ProjectValue(dialog, settings::kPvTemp), c.stored) << c.typed;
    }
    EXPECT_TRUE(zui::MessageBoxLog().empty());
    TypeAndLeave(Control(dialog, 7705), "C:\\a\"b", dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(ProjectValue(dialog, settings::kPvTemp), "C:\\a");
    zui::PumpUntilIdle();
    const auto boxes = zui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, settingstest::KavelText(7980));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(PathPage, ExclusionStoresNoBuildAndTurnsTheImage) {
  Run([&](TreeFilledDialog& dialog) {
    Select(dialog, mainC);
    EXPECT_TRUE(::IsWindowEnabled(Control(dialog, 7577)));
    zui::ClickButton(Control(dialog, 7573));
    EXPECT_EQ(FileValue(dialog, 0, 0, settings::kFvNoBuild), "1");
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7577)));
    EXPECT_EQ(Image(dialog, mainC), 16);
    EXPECT_TRUE(::IsWindowEnabled(Control(dialog, 7784)));
    zui::ClickButton(Control(dialog, 7573));
    EXPECT_EQ(FileValue(dialog, 0, 0, settings::kFvNoBuild), "");
    EXPECT_EQ(Image(dialog, mainC), 6);

    Select(dialog, notes);
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7705)));
    zui::ClickButton(Control(dialog, 7573));
    EXPECT_EQ(FileValue(dialog, -1, 0, settings::kFvNoBuild), "1");
    EXPECT_EQ(Image(dialog, notes), 18);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(PathPage, CustomBuildSwapsTheCompileAndCustomBuildPages) {
  store.sections["Debug!F1"] = {{"CBuildOutputCount", "1"}, {"CBuildOutput-0", "main.o"}};
  Run([&](TreeFilledDialog& dialog) {
    Select(dialog, mainC);
    auto titles = [&dialog] {
      std::vector<std::string> out;
      for (int i = 0; i < dialog.GetSheet().GetPageCount(); ++i)
        out.push_back(dialog.GetSheet().GetPage(i)->GetCaption().str());
      return out;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"Path", "Compiler"}));
    zui::ClickButton(Control(dialog, 7577));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Path", "Custom Build"}));
    EXPECT_EQ(FileValue(dialog, 0, 0, settings::kFvCustomBuild), "1");
    zui::ClickButton(Control(dialog, 7577));
    EXPECT_EQ(titles(), (std::vector<std::string>{"Path", "Compiler"}));
    EXPECT_EQ(FileValue(dialog, 0, 0, settings::kFvCustomBuild), "");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(PathPage, TheOutputFolderCarriesTheOutputFileAndDebuggerFile) {
  Run([&](TreeFilledDialog& dialog) {
    TypeAndLeave(Control(dialog, 7706), "bin", dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(ProjectValue(dialog, settings::kPvOutput), "bin");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-obin\\prog.abs -la");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvDebug), "C:\\proj\\bin\\prog.abs");
    EXPECT_EQ(dialog.GetSheet().m_path.m_debug.str(), "C:\\proj\\bin\\prog.abs");
    // An output file named with slashes keeps its name in the new folder.
    ProjectOf(dialog).SetValue(settings::kPvProjectLink, "Debug", "-oout/sub/prog.abs -la");
    TypeAndLeave(Control(dialog, 7706), "bin2", dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-obin2\\prog.abs -la");

    // Default: the project's folders back to their defaults.
    EXPECT_TRUE(::IsWindowEnabled(Control(dialog, 7784)));
    zui::ClickButton(Control(dialog, 7784));
    EXPECT_EQ(ProjectValue(dialog, settings::kPvOutput), "obj");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvTemp), "tmp");
    EXPECT_EQ(ProjectValue(dialog, settings::kPvProjectLink), "-oobj\\prog.abs -la");
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7784)));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(PathPage, ALibraryProjectsFileMovesWithTheOutputFolder) {
  store.sections["PROJECT!MACRO!Debug"].push_back({"LibraryOutput", "old\\lib.lib"});
  Run([&](TreeFilledDialog& dialog) {
    Select(dialog, lib);
    TypeAndLeave(Control(dialog, 7706), "\"new dir\\\"", dialog.GetTree()->GetSafeHwnd());
    CString value;
    dialog.GetProjectData()->FindProject("lib.lib")->GetValue(settings::kPvLibraryOutput, "Debug", value);
    EXPECT_EQ(value.str(), "new dir\\lib.lib");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(PathPage, AFolderSpeaksForItsFiles) {
  store.sections["Debug!F1"] = {{"CBuildOutputCount", "1"}, {"CBuildOutput-0", "main.o"}};
  Run([&](TreeFilledDialog& dialog) {
    Select(dialog, src);
    settings::CpPathInfo& page = dialog.GetSheet().m_path;
    EXPECT_EQ(page.m_temp.str(), "tmp");  // its one source takes the project's folder
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7706)));
    TypeAndLeave(Control(dialog, 7705), "objs", dialog.GetTree()->GetSafeHwnd());
    EXPECT_EQ(FileValue(dialog, 0, 0, settings::kFvTemp), "objs");
    zui::ClickButton(Control(dialog, 7573));
    EXPECT_EQ(FileValue(dialog, 0, 0, settings::kFvNoBuild), "1");
    EXPECT_EQ(Image(dialog, mainC), 16);
    zui::ClickButton(Control(dialog, 7573));
    zui::ClickButton(Control(dialog, 7577));  // marks the files that have outputs
    EXPECT_EQ(FileValue(dialog, 0, 0, settings::kFvCustomBuild), "1");
    // Default: the folder and its files inherit again.
    zui::ClickButton(Control(dialog, 7784));
    EXPECT_EQ(FileValue(dialog, 0, 0, settings::kFvTemp), "");
    EXPECT_EQ(FileValue(dialog, 0, 0, settings::kFvCustomBuild), "");
    EXPECT_EQ(page.m_temp.str(), "tmp");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(PathPage, ANewConfigurationRefreshesTheImagesOfItsProjects) {
  store.sections["Release!F2"] = {{"NoBuild", "1"}};
  Run([&](TreeFilledDialog& dialog) {
    Select(dialog, notes);
    EXPECT_EQ(Image(dialog, notes), 8);
    zui::SimulateUserSelect(dialog.GetConfigurationBox().GetSafeHwnd(), 1);
    zui::PumpUntilIdle();
    EXPECT_EQ(dialog.GetConfiguration().str(), "Release");
    EXPECT_EQ(Image(dialog, notes), 18);
    EXPECT_EQ(dialog.GetSheet().m_path.m_exclude, 1);
    EXPECT_FALSE(dialog.IsConfigurationChanged());
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(PathPage, EachPageAsksForItsHelpTopic) {
  Run([&](TreeFilledDialog& dialog) {
    settings::CDlgPSheet& sheet = dialog.GetSheet();
    struct Case {
      CPropertyPage* page;
      const char* topic;
    } cases[] = {
        {&sheet.m_path, "html\\BLD_DLG_ProfilePath.htm"},
        {&sheet.m_link, "html\\BLD_DLG_ProfileLink.htm"},
        {&sheet.m_converter, "html\\BLD_DLG_ProfileConvert.htm"},
    };
    for (const Case& c : cases) {
      sheet.SetActivePage(c.page);
      help->topics.clear();
      HELPINFO info{};
      c.page->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      ASSERT_FALSE(help->topics.empty());
      EXPECT_EQ(help->topics.front(), c.topic);
    }
    zui::SimulateUserSelect(sheet.m_link.GetDlgItem(7750)->GetSafeHwnd(), 2);
    help->topics.clear();
    HELPINFO info{};
    sheet.m_link.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_FALSE(help->topics.empty());
    EXPECT_EQ(help->topics.front(), "html\\BLD_DLG_ProfileLinkInput.htm");
    Select(dialog, lib);
    sheet.SetActivePage(&sheet.m_library);
    help->topics.clear();
    sheet.m_library.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_FALSE(help->topics.empty());
    EXPECT_EQ(help->topics.front(), "html\\BLD_DLG_ProfileLibrary.htm");
    dialog.EndDialog(IDCANCEL);
  });
}

}  // namespace
