// The build-settings dialog driven headless: the page set for each kind
// of tree node, the page kept in front, Ctrl+Tab paging, deferred
// warnings, and OK and Cancel over a recording store.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "mfc/resscope.h"
#include "objects.h"
#include "optdeck.h"
#include "recordinghelp.h"
#include "recordingstore.h"
#include "treefilleddialog.h"
#include "res/res.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "ui/snapshot.h"
#include "testkit/sandbox.h"
#include "ui/input.h"
#include "ui/zui.h"
#include "win/module.h"

namespace {

HINSTANCE KavelModule() {
  static HINSTANCE module = LoadLibraryA(OPTDECK_RES_DIR "/OptDeckKavelRES.DLL");
  return module;
}

std::string KavelText(UINT id) {
  std::string text;
  zres::LoadText(KavelModule(), id, text);
  return text;
}

using settingstest::TreeFilledDialog;

class BuildSettingsDialog : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    settings::SetCurrentVariant(settings::kKavelVariant);
    settings::SetResourceModule(KavelModule());
    zui::ClearMessageBoxes();
    // The add-in connected with a recording message help.
    host = zc::MakeObject<dbgfake::FakeHost>();
    help = zc::MakeObject<settingstest::RecordingHelp>();
    projhub::IService* project = nullptr;
    ASSERT_TRUE(SUCCEEDED(projhub::CService::CreateComObject(nullptr, zc::IidOf<projhub::IService>(),
                                                             reinterpret_cast<void**>(&project))));
    projectService.Attach(project);
    host->SetObject("ProjHub.Service", projectService.Get());
    host->SetObject("FaultHelp.Service", help.Get());
    connect = zc::MakeObject<settings::CConnect>();
    IUnknown* app = nullptr;
    host->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&app));
    ASSERT_EQ(connect->OnConnection(app, VARIANT_TRUE, 1), S_OK);
  }
  void TearDown() override {
    connect->OnDisconnection();
    for (int vk : {VK_CONTROL, VK_SHIFT, VK_MENU}) zui::SetKeyState(vk, false);
    settings::SetResourceModule(HINSTANCE());
    zt::SandboxTest::TearDown();
  }
  // app.abs: src/main.c, notes.txt, tool.txt (custom build); lib.lib.
  void Fill(settings::CFileTreeCtrl& tree) {
    app = tree.InsertItem("app.abs Debug", 2, 3);
    src = tree.InsertItem("src", 4, 5, app);
    mainC = tree.InsertItem("main.c", 6, 7, src);
    notes = tree.InsertItem("notes.txt", 8, 9, app);
    tool = tree.InsertItem("tool.txt", 20, 21, app);
    lib = tree.InsertItem("lib.lib Debug", 2, 3);
    libC = tree.InsertItem("util.c", 6, 7, lib);
    store.fileKeys[static_cast<uint32_t>(mainC)] = "F1";
    store.fileKeys[static_cast<uint32_t>(notes)] = "F2";
    store.fileKeys[static_cast<uint32_t>(tool)] = "F3";
    store.fileKeys[static_cast<uint32_t>(libC)] = "F4";
    if (!store.sections.count("Debug!F3"))
      store.sections["Debug!F3"] = {{"CustomBuild", "1"}, {"CBuildOutputCount", "1"}, {"CBuildOutput-0", "t.o"}};
    tree.SelectItem(app);
  }
  // Runs the dialog; `drive` works on it while it is open.
  INT_PTR Run(const std::function<void(TreeFilledDialog&)>& drive) {
    zmfc::ResourceHandleScope resources(KavelModule());
    settings::CAllProjectData data(store);
    TreeFilledDialog dialog(nullptr);
    dialog.SetProjectData(&data);
    dialog.fill = [this](settings::CFileTreeCtrl& tree) { Fill(tree); };
    zt::ModalHookScope hook([&](HWND) { drive(dialog); });
    const INT_PTR answer = dialog.DoModal();
    committed = dialog.IsCommitted();
    return answer;
  }
  static std::vector<std::string> Titles(settings::CZeltPrjSetDlg& dialog) {
    std::vector<std::string> out;
    for (int i = 0; i < dialog.GetSheet().GetPageCount(); ++i)
      out.push_back(dialog.GetSheet().GetPage(i)->GetCaption().str());
    return out;
  }
  // A click in the tree; the pages reload from the message loop.
  static void Select(settings::CZeltPrjSetDlg& dialog, HTREEITEM item) {
    dialog.GetTree()->SelectItem(item);
    zui::PumpUntilIdle();
  }
  static void PressTab(settings::CZeltPrjSetDlg& dialog) {
    MSG msg{};
    msg.hwnd = dialog.GetTree()->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    EXPECT_TRUE(dialog.PreTranslateMessage(&msg));
  }

  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host;
  zc::ComPtr<zc::ComObject<settingstest::RecordingHelp>> help;
  zc::ComPtr<projhub::IService> projectService;
  zc::ComPtr<zc::ComObject<settings::CConnect>> connect;
  settingstest::RecordingStore store;
  HTREEITEM app{}, src{}, mainC{}, notes{}, tool{}, lib{}, libC{};
  bool committed = false;
};

const std::vector<std::string> kProgramPages = {"Path",         "Compiler",     "Linker",      "Converter",
                                                "Custom Build", "Before Build", "Before Link", "After Build"};
const std::vector<std::string> kLibraryPages = {"Path",         "Compiler",    "Library",    "Custom Build",
                                                "Before Build", "Before Link", "After Build"};

}  // namespace

TEST_F(BuildSettingsDialog, EachKindOfNodeGetsItsPageSet) {
  Run([&](TreeFilledDialog& dialog) {
    EXPECT_EQ(dialog.GetConfiguration().str(), "Debug");
    EXPECT_EQ(Titles(dialog), kProgramPages);
    EXPECT_EQ(dialog.GetMode(), 0);
    struct Case {
      HTREEITEM item;
      int mode;
      std::vector<std::string> pages;
    } cases[] = {
        {mainC, 1, {"Path", "Compiler"}},
        {src, 1, {"Path", "Compiler"}},
        {notes, 3, {"Path"}},
        {tool, 5, {"Path", "Custom Build"}},
        {lib, 6, kLibraryPages},
        {libC, 1, {"Path", "Compiler"}},
        {app, 0, kProgramPages},
    };
    for (const Case& c : cases) {
      Select(dialog, c.item);
      EXPECT_EQ(dialog.GetMode(), c.mode) << dialog.GetTree()->GetItemText(c.item).str();
      EXPECT_EQ(Titles(dialog), c.pages) << dialog.GetTree()->GetItemText(c.item).str();
    }
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(BuildSettingsDialog, TheSamePageStaysInFrontWhereTheNewSetHasIt) {
  Run([&](TreeFilledDialog& dialog) {
    settings::CDlgPSheet& sheet = dialog.GetSheet();
    sheet.SetActivePage(&sheet.m_converter);
    Select(dialog, lib);  // no converter page: the path page
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_path);
    Select(dialog, app);
    sheet.SetActivePage(&sheet.m_customBuild);
    Select(dialog, lib);  // position 4 -> 3
    EXPECT_EQ(sheet.GetActiveIndex(), 3);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_customBuild);
    const HWND path = sheet.m_path.GetSafeHwnd(), custom = sheet.m_customBuild.GetSafeHwnd();
    Select(dialog, tool);  // mode 6 -> 5
    EXPECT_EQ(sheet.m_path.GetSafeHwnd(), path);
    EXPECT_EQ(sheet.m_customBuild.GetSafeHwnd(), custom);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_customBuild);
    Select(dialog, mainC);
    sheet.SetActivePage(&sheet.m_compile);
    Select(dialog, app);  // compile stays
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_compile);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(BuildSettingsDialog, CtrlTabPagesRoundTheSheetButNotWithAlt) {
  Run([&](TreeFilledDialog& dialog) {
    settings::CDlgPSheet& sheet = dialog.GetSheet();
    sheet.SetActivePage(7);
    zui::SetKeyState(VK_CONTROL, true);
    PressTab(dialog);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    zui::SetKeyState(VK_SHIFT, true);
    PressTab(dialog);
    EXPECT_EQ(sheet.GetActiveIndex(), 7);
    PressTab(dialog);
    EXPECT_EQ(sheet.GetActiveIndex(), 6);
    zui::SetKeyState(VK_CONTROL, false);
    zui::SetKeyState(VK_SHIFT, false);
    {
      MSG plain{};
      plain.hwnd = dialog.GetTree()->GetSafeHwnd();
      plain.message = WM_KEYDOWN;
      plain.wParam = VK_TAB;
      dialog.PreTranslateMessage(&plain);  // moves the focus, not the page
      EXPECT_EQ(sheet.GetActiveIndex(), 6);
    }
    zui::SetKeyState(VK_CONTROL, true);
    zui::SetKeyState(VK_MENU, true);
    MSG msg{};
    msg.hwnd = dialog.GetTree()->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    dialog.PreTranslateMessage(&msg);
    EXPECT_EQ(sheet.GetActiveIndex(), 6);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(BuildSettingsDialog, HelpShowsThePathTopic) {
  Run([&](TreeFilledDialog& dialog) {
    HELPINFO info{};
    dialog.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_FALSE(help->topics.empty());
    EXPECT_EQ(help->topics.back(), "html\\BLD_DLG_ProfilePath.htm");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(BuildSettingsDialog, APagesWarningIsShownFromTheMessageLoop) {
  zt::AnswerMessageBoxes({IDOK});
  Run([&](TreeFilledDialog& dialog) {
    dialog.PostMessage(settings::kDeferredWarning, 7980, 0);
    EXPECT_TRUE(zui::MessageBoxLog().empty());
    zui::PumpUntilIdle();
    const auto boxes = zui::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, KavelText(7980));
    EXPECT_EQ(boxes[0].caption, KavelText(13100));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(BuildSettingsDialog, CancelWritesNothingAndOkWritesTheChangedProjectOnly) {
  EXPECT_EQ(Run([&](TreeFilledDialog& dialog) {
              Select(dialog, lib);
              dialog.GetProjectData()->FindProject("app.abs")->SetValue(settings::kPvProjectCompile, "Debug", "-O2");
              zui::PressDialogButton(dialog.GetSafeHwnd(), IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_TRUE(store.writes.empty());
  EXPECT_FALSE(committed);

  EXPECT_EQ(Run([&](TreeFilledDialog& dialog) {
              Select(dialog, lib);
              dialog.GetProjectData()->FindProject("app.abs")->SetValue(settings::kPvProjectCompile, "Debug", "-O2");
              zui::PressDialogButton(dialog.GetSafeHwnd(), IDOK);
            }),
            IDOK);
  EXPECT_TRUE(committed);
  EXPECT_TRUE(store.Wrote("PROJECT!MACRO!Debug|ProjectCompile=-O2"));
  for (const std::string& write : store.writes) EXPECT_EQ(write.find("lib"), std::string::npos) << write;
}

TEST_F(BuildSettingsDialog, AFailedWriteKeepsTheDialogOpenWithAWarning) {
  store.failingProjects = {"app.abs"};
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(Run([&](TreeFilledDialog& dialog) {
              dialog.GetProjectData()->FindProject("app.abs")->SetValue(settings::kPvProjectCompile, "Debug", "-O2");
              zui::PressDialogButton(dialog.GetSafeHwnd(), IDOK);
              EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
              EXPECT_FALSE(dialog.IsCommitted());
              const auto boxes = zui::MessageBoxLog();
              ASSERT_EQ(boxes.size(), 1u);
              EXPECT_NE(boxes[0].text.find("app.abs"), std::string::npos);
              store.failingProjects.clear();
              zui::PressDialogButton(dialog.GetSafeHwnd(), IDOK);
            }),
            IDOK);
  EXPECT_TRUE(committed);
}

namespace {

// The Kavel/C1 project of the compile page's tests.
class CompilePage : public BuildSettingsDialog {
 protected:
  void SetUp() override {
    BuildSettingsDialog::SetUp();
    store.projectKeys["PROJECT|CPU"] = "Kavel/C1";
    store.projectKeys["PROJECT|CPUFAMILY"] = "Kavel";
    store.sections["PROJECT!MACRO!Debug"] = {{"DefaultCompile", "-w1 -O1"},
                                             {"ProjectLink", "-oout.abs c1lib1.lib"},
                                             {"ProjectConvert", "-Fh16 -cc note"}};
    saved = {settings::LibraryNameNc1, settings::LibraryNameNc2, settings::ConvertOptionNc2};
    settings::LibraryNameNc1 = "c1lib1.lib";
    settings::LibraryNameNc2 = "c1lib2.lib";
    settings::ConvertOptionNc2 = "-Fs24";
  }
  void TearDown() override {
    settings::LibraryNameNc1 = saved[0];
    settings::LibraryNameNc2 = saved[1];
    settings::ConvertOptionNc2 = saved[2];
    BuildSettingsDialog::TearDown();
  }
  static settings::CpCompile& Page(TreeFilledDialog& dialog) { return dialog.GetSheet().m_compile; }
  static HWND Control(TreeFilledDialog& dialog, int id) { return Page(dialog).GetDlgItem(id)->GetSafeHwnd(); }
  static std::string Value(TreeFilledDialog& dialog, const char* project, int id, const char* node = nullptr) {
    CString value;
    settings::COneProject* p = dialog.GetProjectData()->FindProject(project);
    if (p) p->GetValue(id, "Debug", value);
    (void)node;
    return value.str();
  }
  static std::string Effective(TreeFilledDialog& dialog, int id) {
    CString value;
    dialog.GetProjectData()->FindProject("app.abs")->GetEffectiveValue(id, "Debug", value);
    return value.str();
  }
  std::vector<CString> saved;
};

}  // namespace

TEST_F(CompilePage, ControlsKeepLinkerAndConverterOptionsInStep) {
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(1);
    settings::CpCompile& page = Page(dialog);
    EXPECT_EQ(page.m_text.str(), "-w1 -O1");
    EXPECT_EQ(page.m_warningLevel, 1);

    zui::SimulateUserSelect(Control(dialog, 7741), 2);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectCompile), "-w2 -O1");
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectLink), "-oout.abs");
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectConvert), "-cc note");

    zui::SimulateUserSelect(Control(dialog, 7745), 1);
    EXPECT_NE(Value(dialog, "app.abs", settings::kPvProjectCompile).find("-g"), std::string::npos);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectLink), "-oout.abs -ga");

    zui::SimulateUserSelect(Control(dialog, 7986), 2);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectLink), "-oout.abs -ga -Nc2 c1lib2.lib");
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectConvert), "-Fs24 -cc note");

    help->boxes.clear();
    zui::SimulateUserSelect(Control(dialog, 7986), 0);
    EXPECT_FALSE(dialog.GetSheet().SetActivePage(0));
    ASSERT_EQ(help->boxes.size(), 1u);
    EXPECT_EQ(help->boxes[0].text, KavelText(7983));
    EXPECT_EQ(help->boxes[0].helpId, 7983);
    EXPECT_EQ(dialog.GetSheet().GetActiveIndex(), 1);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CompilePage, ListingKindsAndExtendedListing) {
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(1);
    settings::CpCompile& page = Page(dialog);
    zui::SimulateUserSelect(Control(dialog, 7709), 3);
    zui::SimulateUserSelect(Control(dialog, 7762), 3);
    EXPECT_TRUE(::IsWindowEnabled(Control(dialog, 7769)));
    zui::ClickButton(Control(dialog, 7769));
    EXPECT_NE(page.m_text.Find("-XF -lx"), -1) << page.m_text.str();
    zui::ClickButton(Control(dialog, 7769));
    EXPECT_NE(page.m_text.Find("-XF -l"), -1) << page.m_text.str();
    EXPECT_EQ(page.m_text.Find("-lx"), -1) << page.m_text.str();
    zui::SimulateUserSelect(Control(dialog, 7762), 4);
    EXPECT_NE(page.m_text.Find("-P"), -1) << page.m_text.str();
    EXPECT_EQ(page.m_text.Find("-l"), -1) << page.m_text.str();
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7769)));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CompilePage, TooManyDefinitionsKeepTheFirst255) {
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(1);
    settings::CpCompile& page = Page(dialog);
    std::string defines;
    for (int i = 0; i < 256; ++i) defines += (i ? "," : "") + std::string("M") + std::to_string(i);
    help->boxes.clear();
    ::SetFocus(Control(dialog, 7782));
    ::SendMessageA(Control(dialog, 7782), WM_CHAR, ' ', 0);  // a blank is no definition
    EXPECT_EQ(::GetWindowTextLengthA(Control(dialog, 7782)), 0);
    zui::SimulateUserType(Control(dialog, 7782), defines);
    ::SetFocus(Control(dialog, 7741));
    ASSERT_EQ(help->boxes.size(), 1u);
    EXPECT_EQ(help->boxes[0].text, KavelText(7942));
    EXPECT_EQ(help->boxes[0].helpId, 7978);
    EXPECT_EQ(page.Options().CountOption("-D"), 255);
    EXPECT_EQ(page.m_defines2, page.m_defines);
    EXPECT_EQ(page.m_defines.Find("M255"), -1);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CompilePage, StorageOfProjectsSourcesAndFolders) {
  store.projectKeys["PROJECT|CPU"] = "Kavel/C";
  store.sections["PROJECT!MACRO!Debug"].push_back({"DefaultProjectDEBUGINFO", "0"});
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(1);
    settings::CpCompile& page = Page(dialog);
    // Back to the defaults: nothing of its own, Default disabled.
    zui::SimulateUserSelect(Control(dialog, 7741), 2);
    EXPECT_TRUE(::IsWindowEnabled(Control(dialog, 7568)));
    zui::SimulateUserSelect(Control(dialog, 7741), 1);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectCompile), "");
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectDebugInfo), "");
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7568)));
    // An empty option text is kept as blank options.
    ::SetFocus(Control(dialog, 7783));
    zui::SimulateUserType(Control(dialog, 7783), "");
    ::SetFocus(Control(dialog, 7741));
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvBlankCompileOption), "1");
    EXPECT_EQ(Effective(dialog, settings::kPvProjectCompile), "");
    zui::ClickButton(Control(dialog, 7568));
    EXPECT_EQ(Effective(dialog, settings::kPvProjectCompile), "-w1 -O1");

    // A source edited back to the project's options inherits again.
    Select(dialog, mainC);
    EXPECT_EQ(page.m_text.str(), "-w1 -O1");
    zui::SimulateUserSelect(Control(dialog, 7743), 2);
    CString own;
    settings::COneProject* project = dialog.GetProjectData()->FindProject("app.abs");
    project->m_folders[0]->m_files[0]->GetValue(settings::kFvCompile, "Debug", own);
    EXPECT_EQ(own.str(), "-w1 -O2");
    EXPECT_TRUE(::IsWindowEnabled(Control(dialog, 7568)));
    zui::SimulateUserSelect(Control(dialog, 7743), 1);
    project->m_folders[0]->m_files[0]->GetValue(settings::kFvCompile, "Debug", own);
    EXPECT_EQ(own.str(), "");
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7568)));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CompilePage, AFolderTakesOverWhatAllItsSourcesHold) {
  store.projectKeys["PROJECT|CPU"] = "Kavel/C";
  store.sections["Debug!F1"] = {{"Compile", "-O3"}};
  store.sections["src"] = {{"Compile!Debug", "-O2"}};
  Run([&](TreeFilledDialog& dialog) {
    Select(dialog, src);
    dialog.GetSheet().SetActivePage(1);
    EXPECT_EQ(Page(dialog).m_text.str(), "-O3");
    CString own;
    dialog.GetProjectData()->FindProject("app.abs")->m_folders[0]->GetValue(settings::kFvCompile, "Debug", own);
    EXPECT_EQ(own.str(), "-O3");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(BuildSettingsDialog, ExcludedFilesGetTheirImagesWhenTheProjectOpens) {
  store.sections["Debug!F2"] = {{"NoBuild", "1"}};
  store.sections["Debug!F3"] = {{"NoBuild", "1"}, {"CustomBuild", "1"}, {"CBuildOutputCount", "1"}};
  Run([&](TreeFilledDialog& dialog) {
    settings::CFileTreeCtrl& tree = *dialog.GetTree();
    settings::COneProject* project = dialog.GetProjectData()->FindProject("app.abs");
    tree.RefreshProjectImages(project, "Debug");
    int image = 0, selected = 0;
    tree.GetItemImage(notes, image, selected);
    EXPECT_EQ(image, 18);
    tree.GetItemImage(tool, image, selected);
    EXPECT_EQ(image, 18);
    tree.GetItemImage(mainC, image, selected);
    EXPECT_EQ(image, 6);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CompilePage, AltHFromTheTreeTogglesWarningsAsErrors) {
  store.projectKeys["PROJECT|CPU"] = "Kavel/C";
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(1);
    dialog.GetTree()->SetFocus();
    MSG msg{};
    msg.hwnd = dialog.GetTree()->GetSafeHwnd();
    msg.message = WM_SYSKEYDOWN;
    msg.wParam = 'H';
    dialog.PreTranslateMessage(&msg);
    EXPECT_EQ(Page(dialog).m_warningToError, 1);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvWarningToError), "1");
    ::EnableWindow(Control(dialog, 7726), FALSE);
    dialog.PreTranslateMessage(&msg);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvWarningToError), "1");
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(BuildSettingsDialog, LooksOfTheProgramProjectAndTheCompilePage) {
  Run([&](TreeFilledDialog& dialog) {
    zgdi::Image image;
    ASSERT_TRUE(zui::SnapshotWindow(dialog.GetSafeHwnd(), &image));
    EXPECT_TRUE(zt::MatchesGolden(image, SETTINGS_GOLDEN_DIR, "buildsettings_program.png"));
    dialog.GetSheet().SetActivePage(1);
    ASSERT_TRUE(zui::SnapshotWindow(dialog.GetSafeHwnd(), &image));
    EXPECT_TRUE(zt::MatchesGolden(image, SETTINGS_GOLDEN_DIR, "buildsettings_compile.png"));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CompilePage, HelpFollowsTheCategory) {
  store.projectKeys["PROJECT|CPU"] = "Kavel/C";
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(1);
    // The page's topic first; the default help handling goes on after it.
    HELPINFO info{};
    help->topics.clear();
    Page(dialog).SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_FALSE(help->topics.empty());
    EXPECT_EQ(help->topics.front(), "html\\BLD_DLG_ProfileCompile.htm");
    zui::SimulateUserSelect(Control(dialog, 7709), 3);
    help->topics.clear();
    Page(dialog).SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_FALSE(help->topics.empty());
    EXPECT_EQ(help->topics.front(), "html\\BLD_DLG_ProfileCompileListting.htm");
    dialog.EndDialog(IDCANCEL);
  });
}
