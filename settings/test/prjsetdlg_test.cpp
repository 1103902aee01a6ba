// The build-settings dialog driven headless: the page set for each kind
// of tree node, the page kept in front, Ctrl+Tab paging, deferred
// warnings, and OK and Cancel over a recording store.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "debuggerfakes/fakehost.h"
#include "dialogfixture.h"
#include "mfc/resscope.h"
#include "objects.h"
#include "optdeck.h"
#include "recordinghelp.h"
#include "recordingstore.h"
#include "treefilleddialog.h"
#include "res/res.h"
#include "testkit/dialogs.h"
#include "goldenlook.h"
#include "testkit/sandbox.h"
#include "ui/input.h"
#include "ui/zui.h"
#include "win/module.h"

namespace {

using settingstest::KavelText;
using settingstest::TreeFilledDialog;

// Adds nothing to the base fixture. It gives the dialog-wide tests their suite name, and
// CompilePage below derives from it to open the same dialog over a project of its own.
class BuildSettingsDialog : public settingstest::DialogTest {};

// The order matters, because tests below address pages by index: 1 is Compiler, 4 is Custom Build
// and 7, the last, is After Build.
const std::vector<std::string> kProgramPages = {"Path",         "Compiler",     "Linker",      "Converter",
                                                "Custom Build", "Before Build", "Before Link", "After Build"};
// One Library page stands where a program has Linker and Converter, so from there on the pages sit
// one place lower: Custom Build is 3 here and 4 for a program.
const std::vector<std::string> kLibraryPages = {"Path",         "Compiler",    "Library",    "Custom Build",
                                                "Before Build", "Before Link", "After Build"};

// The first checks run before anything is selected, so they hold for the node the dialog opens on,
// the program project in its Debug configuration.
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
    // One dialog goes through all the cases, so each selection is also a change from the set
    // before it. The last case returns from a two-page set to the full eight, which shows that
    // pages taken out earlier come back in the right order. The item text names the node when a
    // check fails.
    for (const Case& c : cases) {
      Select(dialog, c.item);
      EXPECT_EQ(dialog.GetMode(), c.mode) << dialog.GetTree()->GetItemText(c.item).str();
      EXPECT_EQ(Titles(dialog), c.pages) << dialog.GetTree()->GetItemText(c.item).str();
    }
    dialog.EndDialog(IDCANCEL);
  });
}

// One chain of selections, where each step starts from the page the step before left in front. The
// page is followed by identity and not by position; a page that the new set lacks gives way to the
// path page.
TEST_F(BuildSettingsDialog, TheSamePageStaysInFrontWhereTheNewSetHasIt) {
  Run([&](TreeFilledDialog& dialog) {
    settings::CDlgPSheet& sheet = dialog.GetSheet();
    sheet.SetActivePage(&sheet.m_converter);
    Select(dialog, lib);  // no converter page: the path page
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_path);
    Select(dialog, app);
    sheet.SetActivePage(&sheet.m_customBuild);
    // Keeping the index would have been wrong here: index 4 of the library set is Before Build.
    Select(dialog, lib);  // position 4 -> 3
    EXPECT_EQ(sheet.GetActiveIndex(), 3);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_customBuild);
    // The window handles are taken before the change of mode and compared after it. Equal handles
    // mean that a page found in both sets keeps its window, where taking it out and creating it
    // again would normally give a new one.
    const HWND path = sheet.m_path.GetSafeHwnd(), custom = sheet.m_customBuild.GetSafeHwnd();
    Select(dialog, tool);  // mode 6 -> 5
    EXPECT_EQ(sheet.m_path.GetSafeHwnd(), path);
    EXPECT_EQ(sheet.m_customBuild.GetSafeHwnd(), custom);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_customBuild);
    // A plain source has no custom-build page, so compile is chosen by hand before going back to
    // the project.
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
    // Index 7 is the last of the eight pages, so one step forward has to wrap to 0. With Shift the
    // steps go back: 0 wraps to 7, then 7 goes to 6.
    sheet.SetActivePage(7);
    zui::SetKeyState(VK_CONTROL, true);
    PressTab(dialog);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    zui::SetKeyState(VK_SHIFT, true);
    PressTab(dialog);
    EXPECT_EQ(sheet.GetActiveIndex(), 7);
    PressTab(dialog);
    EXPECT_EQ(sheet.GetActiveIndex(), 6);
    // Both keys are released first, since a simulated key state lasts until it is set again and
    // the next Tab must carry no modifier.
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
    // With Alt held as well, Ctrl+Tab must not page. Index 6 is neither end of the sheet, so a
    // step in either direction would show.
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

// The message goes to the dialog window itself and not to one of its pages. Just the last recorded
// topic is compared, so topics shown before it do not matter.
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
  // The answer is queued before the dialog runs, so that the box raised inside the pump can close
  // without a user.
  zt::AnswerMessageBoxes({IDOK});
  Run([&](TreeFilledDialog& dialog) {
    // Posting leaves the message in the queue, so the log is still empty on the next line and the
    // box appears during the pump. The first parameter is the string id of the warning text.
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

// The same edit is made in two dialogs, one cancelled and one confirmed. Nothing of the first may
// reach the store, so the second starts from the same values. The library is selected both times
// but never changed, which shows that visiting a project does not make it count as changed.
TEST_F(BuildSettingsDialog, CancelWritesNothingAndOkWritesTheChangedProjectOnly) {
  EXPECT_EQ(Run([&](TreeFilledDialog& dialog) {
              Select(dialog, lib);
              // This changes the dialog's copy of the project, not the store; the store sees the
              // value when OK writes it.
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
  // The library's name must not turn up in any recorded write, whatever key or value it carries.
  for (const std::string& write : store.writes) EXPECT_EQ(write.find("lib"), std::string::npos) << write;
}

// A single dialog gets OK twice: the first write fails and the second succeeds. The change must
// survive the failure, because nothing is edited again before the second press.
TEST_F(BuildSettingsDialog, AFailedWriteKeepsTheDialogOpenWithAWarning) {
  store.failingProjects = {"app.abs"};
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(Run([&](TreeFilledDialog& dialog) {
              dialog.GetProjectData()->FindProject("app.abs")->SetValue(settings::kPvProjectCompile, "Debug", "-O2");
              zui::PressDialogButton(dialog.GetSafeHwnd(), IDOK);
              // The window must still exist and the dialog must not count as committed, although
              // OK was pressed.
              EXPECT_TRUE(::IsWindow(dialog.GetSafeHwnd()));
              EXPECT_FALSE(dialog.IsCommitted());
              const auto boxes = zui::MessageBoxLog();
              ASSERT_EQ(boxes.size(), 1u);
              EXPECT_NE(boxes[0].text.find("app.abs"), std::string::npos);
              // With the failure lifted, the second OK can write and end the dialog, which gives
              // Run its IDOK.
              store.failingProjects.clear();
              zui::PressDialogButton(dialog.GetSafeHwnd(), IDOK);
            }),
            IDOK);
  EXPECT_TRUE(committed);
}

// The Kavel/C1 project of the compile page's tests.
class CompilePage : public BuildSettingsDialog {
 protected:
  // The store is filled before Run opens the dialog. A test that needs another CPU overwrites the
  // key at its start, also before Run.
  void SetUp() override {
    BuildSettingsDialog::SetUp();
    store.projectKeys["PROJECT|CPU"] = "Kavel/C1";
    store.projectKeys["PROJECT|CPUFAMILY"] = "Kavel";
    // The compile text is stored as a default, so the project has no compile value of its own and
    // an edit has to create one. The link and convert texts are the project's own.
    store.sections["PROJECT!MACRO!Debug"] = {
        {"DefaultCompile", "-w1 -O1"}, {"ProjectLink", "-oout.abs c1lib1.lib"}, {"ProjectConvert", "-Fh16 -cc note"}};
    // These settings are shared by the whole process. They are kept here and put back in the same
    // order in TearDown, so later tests find what was there before.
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
  // The ids used below, by their effect: 7709 chooses the category, 7741 the warning level, 7743
  // the optimisation, 7745 debug information, 7762 the listing kind and 7769 the extended listing.
  // 7782 holds the definitions, 7783 the option text, and 7568 is Default.
  static HWND Control(TreeFilledDialog& dialog, int id) { return Page(dialog).GetDlgItem(id)->GetSafeHwnd(); }
  // Reads the project's own Debug value, without falling back to a default. An unknown project
  // gives an empty string, the same as a project with no value of its own.
  static std::string Value(TreeFilledDialog& dialog, const char* project, int id, const char* node = nullptr) {
    CString value;
    settings::COneProject* p = dialog.GetProjectData()->FindProject(project);
    if (p) p->GetValue(id, "Debug", value);
    (void)node;
    return value.str();
  }
  // Reads the value that counts in the end, defaults included. A project without its own compile
  // text gives "" from Value but "-w1 -O1" from here. The project app.abs must exist.
  static std::string Effective(TreeFilledDialog& dialog, int id) {
    CString value;
    dialog.GetProjectData()->FindProject("app.abs")->GetEffectiveValue(id, "Debug", value);
    return value.str();
  }
  std::vector<CString> saved;
};

// The edits build on each other, so every expected text includes what the earlier steps left.
TEST_F(CompilePage, ControlsKeepLinkerAndConverterOptionsInStep) {
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(1);
    settings::CpCompile& page = Page(dialog);
    EXPECT_EQ(page.m_text.str(), "-w1 -O1");
    EXPECT_EQ(page.m_warningLevel, 1);

    // One change of warning level also rewrites the other two texts: c1lib1.lib leaves the link
    // options and -Fh16 the convert options, while -oout.abs and -cc note stay untouched.
    zui::SimulateUserSelect(Control(dialog, 7741), 2);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectCompile), "-w2 -O1");
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectLink), "-oout.abs");
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectConvert), "-cc note");

    // Debug information needs both tools: -g for the compiler brings -ga for the linker.
    zui::SimulateUserSelect(Control(dialog, 7745), 1);
    EXPECT_NE(Value(dialog, "app.abs", settings::kPvProjectCompile).find("-g"), std::string::npos);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectLink), "-oout.abs -ga");

    // Entry 2 adds -Nc2 with the library set in SetUp at the end of the link text, and puts the
    // convert option set there ahead of -cc note.
    zui::SimulateUserSelect(Control(dialog, 7986), 2);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectLink), "-oout.abs -ga -Nc2 c1lib2.lib");
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectConvert), "-Fs24 -cc note");

    help->boxes.clear();
    // Entry 0 leaves the page in a state it refuses to be left in. SetActivePage reports failure,
    // one box explains why, and index 1 stays in front. The boxes were cleared just before, so the
    // count covers this attempt alone.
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
    // The second click takes the x away again. "-XF -l" is also found inside "-XF -lx", so the
    // search for "-lx" is what proves the change.
    zui::ClickButton(Control(dialog, 7769));
    EXPECT_NE(page.m_text.Find("-XF -l"), -1) << page.m_text.str();
    EXPECT_EQ(page.m_text.Find("-lx"), -1) << page.m_text.str();
    // Entry 4 replaces the listing options with -P. Extended listing has no meaning without -l, so
    // its box is disabled.
    zui::SimulateUserSelect(Control(dialog, 7762), 4);
    EXPECT_NE(page.m_text.Find("-P"), -1) << page.m_text.str();
    EXPECT_EQ(page.m_text.Find("-l"), -1) << page.m_text.str();
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7769)));
    dialog.EndDialog(IDCANCEL);
  });
}

// An option text committed on the listing category by moving to the
// extended-listing box: the focus stays there only for the listing kinds
// that keep the box in use, else it goes to the listing-kind box.
TEST_F(CompilePage, ACommittedTextSendsTheFocusOnByTheListingKind) {
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(1);
    zui::SimulateUserSelect(Control(dialog, 7709), 3);
    zui::SimulateUserSelect(Control(dialog, 7762), 2);
    // The focus stays on 7769 for -l and -lx alone. -XF sends it to 7762 even with -l beside it,
    // and so does an empty text.
    struct Case {
      const char* text;
      int focus;
    };
    for (const Case& c :
         {Case{"-XF", 7762}, Case{"-l", 7769}, Case{"-XF -l", 7762}, Case{"-lx", 7769}, Case{"", 7762}}) {
      // Every round starts from the same listing kind again, because the text committed in the
      // round before may have disabled the box that is to take the focus.
      zui::SimulateUserSelect(Control(dialog, 7762), 2);
      ASSERT_TRUE(::IsWindowEnabled(Control(dialog, 7769))) << c.text;
      TypeAndLeave(Control(dialog, 7783), c.text, Control(dialog, 7769));
      zui::PumpUntilIdle();
      EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), c.focus) << c.text;
    }
    // On another category the focus stays where it went.
    zui::SimulateUserSelect(Control(dialog, 7709), 0);
    TypeAndLeave(Control(dialog, 7783), "-XF", Control(dialog, 7741));
    zui::PumpUntilIdle();
    EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), 7741);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CompilePage, TooManyDefinitionsKeepTheFirst255) {
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(1);
    settings::CpCompile& page = Page(dialog);
    std::string defines;
    // Builds "M0,M1,...,M255": 256 names, one more than the page accepts, with M255 as the one to
    // be dropped.
    for (int i = 0; i < 256; ++i) defines += (i ? "," : "") + std::string("M") + std::to_string(i);
    help->boxes.clear();
    ::SetFocus(Control(dialog, 7782));
    ::SendMessageA(Control(dialog, 7782), WM_CHAR, ' ', 0);  // a blank is no definition
    EXPECT_EQ(::GetWindowTextLengthA(Control(dialog, 7782)), 0);
    zui::SimulateUserType(Control(dialog, 7782), defines);
    ::SetFocus(Control(dialog, 7741));
    // Moving the focus away commits the text and raises one box. Its help id differs from the id
    // of its text, so both are checked.
    ASSERT_EQ(help->boxes.size(), 1u);
    EXPECT_EQ(help->boxes[0].text, KavelText(7942));
    EXPECT_EQ(help->boxes[0].helpId, 7978);
    EXPECT_EQ(page.Options().CountOption("-D"), 255);
    // Both copies of the definitions must be cut alike. No other name contains "M255", so the
    // search below cannot match by accident.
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
    // Level 1 makes the text equal to the default "-w1 -O1" again, so the project's own value is
    // removed and not stored as a copy of the default.
    zui::SimulateUserSelect(Control(dialog, 7741), 1);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectCompile), "");
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvProjectDebugInfo), "");
    EXPECT_FALSE(::IsWindowEnabled(Control(dialog, 7568)));
    // An empty option text is kept as blank options.
    ::SetFocus(Control(dialog, 7783));
    zui::SimulateUserType(Control(dialog, 7783), "");
    ::SetFocus(Control(dialog, 7741));
    // An empty own value would normally mean that the default applies. The flag marks the empty
    // text as intended, which is why the effective value is empty and not "-w1 -O1". Default takes
    // that effect back.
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
    // The source stores the whole text, "-w1 -O2", not just the option that differs from the
    // project. Choosing level 1 makes it equal to the project's text, and its own value goes.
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
  // The source's record says -O3 and the folder's own record says -O2. The source wins, both in
  // the text shown and in the value the folder then holds.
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
  // This file is excluded and has a custom build as well. Exclusion decides, so it gets the same
  // image 18 as the plain excluded file, while main.c, which is not excluded, has 6.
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
    // Windows sends a key pressed with Alt as WM_SYSKEYDOWN. The focus is in the tree, outside the
    // page, so the dialog has to pass the key on to the page's check box.
    msg.message = WM_SYSKEYDOWN;
    msg.wParam = 'H';
    dialog.PreTranslateMessage(&msg);
    EXPECT_EQ(Page(dialog).m_warningToError, 1);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvWarningToError), "1");
    ::EnableWindow(Control(dialog, 7726), FALSE);
    // The same key with the check box disabled must do nothing; another toggle would have changed
    // the "1".
    dialog.PreTranslateMessage(&msg);
    EXPECT_EQ(Value(dialog, "app.abs", settings::kPvWarningToError), "1");
    dialog.EndDialog(IDCANCEL);
  });
}

// The first picture is taken before any page is chosen and so depends on the state the dialog
// opens in.
TEST_F(BuildSettingsDialog, LooksOfTheProgramProjectAndTheCompilePage) {
  Run([&](TreeFilledDialog& dialog) {
    EXPECT_TRUE(settingstest::LooksLikeGolden(dialog.GetSafeHwnd(), "buildsettings_program.png", sandbox()));
    dialog.GetSheet().SetActivePage(1);
    EXPECT_TRUE(settingstest::LooksLikeGolden(dialog.GetSafeHwnd(), "buildsettings_compile.png", sandbox()));
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(CompilePage, HelpFollowsTheCategory) {
  store.projectKeys["PROJECT|CPU"] = "Kavel/C";
  Run([&](TreeFilledDialog& dialog) {
    dialog.GetSheet().SetActivePage(1);
    // The page's topic first; the default help handling goes on after it.
    HELPINFO info{};
    // Clearing the list first makes its front entry the first topic of this message.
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

}  // namespace
