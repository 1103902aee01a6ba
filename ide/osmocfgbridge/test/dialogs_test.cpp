// The settings dialogs: the configuration dialog's command list (checks,
// rows moved and cleared, 256 rows saved) and its generated files made,
// added and saved; the editor settings refused without the editor.
#include <gtest/gtest.h>

#include <filesystem>

#include "addin/addin.h"
#include "dialogs.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "settings.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "testkit/sandbox.h"
#include "ui/msgbox.h"
#include "ui/snapshot.h"
#include "win/module.h"
#include "wizardfakes.h"

namespace {

using wiztest::CallLog;
using wiztest::ScriptedObject;

void AttachResources() {
  static const bool attached = [] {
    HINSTANCE module = LoadLibraryA(OSMOCFGBRIDGE_RES_MODULE);
    return module && zaddin::AddinProcessAttach(module);
  }();
  ASSERT_TRUE(attached);
}

class OsmoCfgDialogTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    AttachResources();
    osmocfg::ForgetSettings();
    zui::ClearMessageBoxes();
    sandbox().writeFile("Prj/main.cfg", "cfg");
    sandbox().writeFile("Prj/gen.c", "");
    project_.On("ProjectData", [this](std::vector<VARIANT*>& args, VARIANT* result) {
      CComVariant code;
      VariantChangeType(&code, args[0], 0, VT_I4);
      std::string text;
      if (code.lVal == 0) text = "p";
      if (code.lVal == 12) text = "C:\\Prj\\main.cfg;C:\\Prj\\gen.c;C:\\Prj\\old.c";
      if (code.lVal == 50) text = "C:\\Prj\\p.zpr";
      result->vt = VT_BSTR;
      result->bstrVal = zo::BstrFromAnsi(text.c_str());
      return S_OK;
    });
  }
  void TearDown() override {
    osmocfg::ForgetSettings();
    zt::SandboxTest::TearDown();
  }
  std::vector<std::string> Calls(const std::string& start) const {
    std::vector<std::string> out;
    for (const std::string& line : log_)
      if (line.rfind(start, 0) == 0) out.push_back(line);
    return out;
  }
  CallLog log_;
  ScriptedObject project_{&log_, "project."}, fileView_{&log_, "files."};
};

TEST_F(OsmoCfgDialogTest, TheCommandListEditsChecksAndTextsAndOkSavesAllRows) {
  osmocfg::COsmoCfgProfile("C:\\Prj\\p.ocg").WriteValue("FILES", "LINECOUNT", "1");
  osmocfg::COsmoCfgProfile("C:\\Prj\\p.ocg").WriteValue("FILES", "0", "gen.c;old.c");
  osmocfg::CDlgSetConfiguration dialog({&project_, &fileView_});
  int rows = 0;
  zt::ModalHookScope hook([&](HWND wnd) {
    osmocfg::CCheckListCtrl& list = dialog.List();
    rows = list.Rows();
    list.SetRowText(0, "osmocfg --out done");
    list.SetChecked(0, true);
    list.SetRowText(1, "checker $(PROJDIR)");
    list.SetRowText(2, "third");
    list.SetChecked(2, true);
    list.SetRowText(3, "gone");
    // A click in the check column of a row that is not selected toggles it.
    list.SelectRow(1);
    list.ClickCheck(3);
    EXPECT_TRUE(list.IsChecked(3));
    EXPECT_EQ(list.Selected(), 3);
    // Clear, then move row 2 up and back down and up again.
    list.ClearRow(3);
    EXPECT_FALSE(list.IsChecked(3));
    EXPECT_EQ(list.RowText(3), "");
    list.MoveRow(2, -1);
    EXPECT_EQ(list.RowText(1), "third");
    EXPECT_TRUE(list.IsChecked(1));
    EXPECT_EQ(list.Selected(), 1);
    list.MoveRow(0, -1);  // the first row does not move up
    EXPECT_EQ(list.RowText(0), "osmocfg --out done");
    SetDlgItemTextA(wnd, osmocfg::kFilesEdit, "gen.c\r\n\r\nnew.c");
    zgdi::Image picture;
    EXPECT_TRUE(zui::SnapshotWindow(wnd, &picture));
    EXPECT_TRUE(zt::MatchesGolden(picture, OSMOCFGBRIDGE_TESTDATA, "configuration-dialog.png"));
    SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(rows, 256);
  osmocfg::COsmoCfgProfile profile("C:\\Prj\\p.ocg");
  const std::vector<std::string> commands = profile.ReadList("COMMANDS"), checks = profile.ReadList("ERRORCHECKS");
  ASSERT_EQ(commands.size(), 256u);
  ASSERT_EQ(checks.size(), 256u);
  EXPECT_EQ((std::vector<std::string>(commands.begin(), commands.begin() + 4)),
            (std::vector<std::string>{"osmocfg --out done", "third", "checker $(PROJDIR)", ""}));
  EXPECT_EQ((std::vector<std::string>(checks.begin(), checks.begin() + 4)),
            (std::vector<std::string>{"1", "1", "0", "0"}));
  EXPECT_EQ(profile.ReadList("FILES"), (std::vector<std::string>{"gen.c;new.c"})) << "the empty line dropped";
  EXPECT_EQ(Calls("files."),
            (std::vector<std::string>{"files.RemoveFile(p, C:\\Prj\\old.c)", "files.AddFile(p, , C:\\Prj\\new.c)"}));
  EXPECT_TRUE(std::filesystem::exists(sandbox().native("Prj/new.c")));
}

TEST_F(OsmoCfgDialogTest, AProfileWithoutCommandsOpensWithEmptyRows) {
  osmocfg::CDlgSetConfiguration dialog({&project_, &fileView_});
  zt::ModalHookScope hook([&](HWND wnd) {
    osmocfg::CCheckListCtrl& list = dialog.List();
    EXPECT_EQ(list.Rows(), 256);
    for (int row : {0, 255}) {
      EXPECT_FALSE(list.IsChecked(row));
      EXPECT_EQ(list.RowText(row), "");
    }
    SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(osmocfg::COsmoCfgProfile("C:\\Prj\\p.ocg").ReadList("COMMANDS").empty()) << "nothing saved";
}

TEST_F(OsmoCfgDialogTest, TheEditorSettingsNeedTheEditorOnlyWhenChecked) {
  sandbox().writeFile("Tools/osmocfgeditor.exe", "");
  osmocfg::CDlgSetOsmoCfgEditor dialog("C:\\Prj\\");
  int attempts = 0;
  zt::ModalHookScope hook([&](HWND wnd) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(wnd, osmocfg::kEditorFolder)));
    CheckDlgButton(wnd, osmocfg::kEditorCheck, BST_CHECKED);
    SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(osmocfg::kEditorCheck, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(wnd, osmocfg::kEditorFolder)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(wnd, osmocfg::kEditorBrowse)));
    // A folder without the editor: refused, the dialog stays.
    SetDlgItemTextA(wnd, osmocfg::kEditorFolder, "C:\\Empty");
    zui::QueueMessageBoxAnswer(IDOK);
    SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ++attempts;
    EXPECT_TRUE(IsWindow(wnd));
    // Relative to the project folder: "..\Tools".
    SetDlgItemTextA(wnd, osmocfg::kEditorFolder, "..\\Tools");
    SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, zaddin::LoadAddinString(7954));
  osmocfg::ForgetSettings();
  EXPECT_TRUE(osmocfg::EditByOsmoCfgEditor());
  EXPECT_EQ(osmocfg::FolderOfOsmoCfgEditor(), "..\\Tools");

  // Unchecked, any folder is saved.
  osmocfg::CDlgSetOsmoCfgEditor again("C:\\Prj\\");
  zt::ModalHookScope second([&](HWND wnd) {
    CheckDlgButton(wnd, osmocfg::kEditorCheck, BST_UNCHECKED);
    SetDlgItemTextA(wnd, osmocfg::kEditorFolder, "C:\\Empty");
    SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(again.DoModal(), IDOK);
  osmocfg::ForgetSettings();
  EXPECT_FALSE(osmocfg::EditByOsmoCfgEditor());
  EXPECT_EQ(osmocfg::FolderOfOsmoCfgEditor(), "C:\\Empty");
  EXPECT_EQ(attempts, 1);
}

}  // namespace
