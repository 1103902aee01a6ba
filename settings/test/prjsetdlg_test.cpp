// The build-settings dialog driven headless: the page set for each kind
// of tree node, the page kept in front, Ctrl+Tab paging, deferred
// warnings, and OK and Cancel over a recording store.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mfc/resscope.h"
#include "optdeck.h"
#include "recordingstore.h"
#include "res/res.h"
#include "testkit/dialogs.h"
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

// The dialog with its tree filled as the project service would.
class TreeFilledDialog : public settings::CZeltPrjSetDlg {
 public:
  using CZeltPrjSetDlg::CZeltPrjSetDlg;
  std::function<void(settings::CFileTreeCtrl&)> fill;

 protected:
  void FillTree() override {
    if (fill) fill(*GetTree());
  }
};

class BuildSettingsDialog : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    settings::SetCurrentVariant(settings::kKavelVariant);
    settings::SetResourceModule(KavelModule());
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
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
  static void Select(settings::CZeltPrjSetDlg& dialog, HTREEITEM item) { dialog.GetTree()->SelectItem(item); }
  static void PressTab(settings::CZeltPrjSetDlg& dialog) {
    MSG msg{};
    msg.hwnd = dialog.GetTree()->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    EXPECT_TRUE(dialog.PreTranslateMessage(&msg));
  }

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
