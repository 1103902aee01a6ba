// Profile commands of the debugger tree on profile files in a sandbox
// drive C:.
#include <gtest/gtest.h>

#include <memory>

#include "mfc/frame.h"
#include "testkit/sandbox.h"
#include "tree/debugview.h"
#include "tree/profilecmds.h"
#include "tree/treecmds.h"
#include "tree_fake.h"
#include "win/pathmap.h"

namespace {

using runctl::CDebugView;

constexpr char kCurrent[] =
    "[Version]\nSignature=Orbel:ZDP:3.0\n[Target]\nType2=Simulator\n[Connection]\nConnectType=2\n";

class TreeProfileCommandTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zw::SetDriveRoot('C', sandbox().root());
    sandbox().writeFile("w/p.zbp", "");
    sandbox().writeFile("w/a.zdp", kCurrent);
    sandbox().writeFile("w/a.zdw", "layout");
    sandbox().writeFile("w/u.zdp", "[Version]\nSignature=Orbel:ZDP:3.0\n");
    partners.project = "C:\\w\\p.zbp";
    partners.active = "a.zdp";
    partners.list = "a.zdp;u.zdp";
    partners.strings[11328] = "Unknown";
    partners.strings[11049] = "Remove?";
    partners.files["C:\\w\\a.zdp"] = {{"Target/Type2", "Simulator"}, {"Connection/ConnectType", "2"}};
    ASSERT_TRUE(treefake::OpenTree(partners, parent, view));
    view->RefreshTree(0);
    commands = std::make_unique<runctl::ProfileCommands>(*view, partners);
  }
  void TearDown() override {
    commands.reset();
    view.reset();
    parent.reset();
    zw::SetDriveRoot('C', "");
    zt::SandboxTest::TearDown();
  }
  HTREEITEM Entry(int n) {
    HTREEITEM item = view->GetChildItem(view->FindItemByKind(runctl::kProfileFolder));
    while (item && n-- > 0) item = view->GetNextSiblingItem(item);
    return item;
  }
  void Select(HTREEITEM item) {
    view->ClearSelection();
    view->SetSelected(item, TRUE);
  }

  treefake::Partners partners;
  std::unique_ptr<CFrameWnd> parent;
  std::unique_ptr<CDebugView> view;
  std::unique_ptr<runctl::ProfileCommands> commands;
};

TEST_F(TreeProfileCommandTest, CopyTakesTheNextFreeNumber) {
  sandbox().writeFile("w/a(2).zdp", kCurrent);
  Select(Entry(0));
  commands->CopySelected();
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"AddProfile(C:\\w\\a(3).zdp,0)"}));
  EXPECT_EQ(sandbox().readFile("w/a(3).zdp"), kCurrent);
  EXPECT_EQ(sandbox().readFile("w/a(3).zdw"), "layout");
}

TEST_F(TreeProfileCommandTest, FailedLayoutCopyTakesTheProfileCopyBack) {
  sandbox().writeFile("w/a(2).zdw/x", "");  // a folder where the layout copy would go
  Select(Entry(0));
  commands->CopySelected();
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"ShowErrorMessage(0xE10B4300,C:\\w\\a(2).zdw)"}));
  EXPECT_FALSE(sandbox().exists("w/a(2).zdp"));
}

TEST_F(TreeProfileCommandTest, LabelsWithoutColonAreRefused) {
  Select(Entry(1));
  commands->CopySelected();
  commands->ActivateSelected();
  commands->Properties();
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"ShowErrorMessage(0xE10B4400,Unknown(u))", "ShowErrorMessage(0xE10B4400,u.zdp)",
                                      "ShowErrorMessage(0xE10B4400,u.zdp)"}));
}

TEST_F(TreeProfileCommandTest, PropertiesOfTheActiveProfileRebuildIt) {
  Select(view->GetRootItem());
  partners.files["C:\\w\\a.zdp"]["Connection/ConnectType"] = "3";
  commands->Properties();
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"Properties C:\\w\\a.zdp"}));
  EXPECT_EQ(std::string(view->GetItemText(view->GetRootItem())), "a:USB");
}

TEST_F(TreeProfileCommandTest, RenameAndRemove) {
  std::string shown;
  ASSERT_TRUE(view->BeginLabelEdit(Entry(0), false, shown));
  commands->EndRename(Entry(0), "A", false);
  commands->EndRename(Entry(0), "", false);
  commands->EndRename(Entry(0), "b", true);
  EXPECT_TRUE(partners.calls.empty());
  commands->EndRename(Entry(0), "b", false);
  EXPECT_EQ(view->EditedLabel(), "");
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"RenameProfile(a.zdp,b.zdp)"}));

  partners.calls.clear();
  view->ClearSelection();
  view->SetSelected(Entry(0), TRUE);
  view->SetSelected(Entry(1), TRUE);
  partners.answer = IDCANCEL;
  commands->RemoveSelected();
  partners.answer = IDNO;
  commands->RemoveSelected();
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"Ask Remove?", "Ask Remove?", "RemoveProfile(a.zdp,0)",
                                                      "RemoveProfile(u.zdp,0)"}));
}

TEST_F(TreeProfileCommandTest, AddingAskFirstBeforeReplacing) {
  sandbox().writeFile("x/a.zdp", "[Version]\nSignature=Orbel:ZDP:3.0\n;other\n");
  partners.answer = IDNO;
  commands->AddProfileFile("C:\\x\\a.zdp");
  EXPECT_EQ(sandbox().readFile("w/a.zdp"), kCurrent);
  EXPECT_EQ(partners.calls.size(), 1u);  // only the question
  partners.answer = IDYES;
  partners.calls.clear();
  commands->AddProfileFile("C:\\x\\a.zdp");
  EXPECT_NE(sandbox().readFile("w/a.zdp").find(";other"), std::string::npos);
  EXPECT_EQ(partners.calls.back(), "AddProfile(C:\\w\\a.zdp,0)");
}

TEST_F(TreeProfileCommandTest, AddingChecksAndConvertsTheFile) {
  sandbox().writeFile("x/old.zdp", "[Version]\nSignature=Orbel:ZDP:2.1\n");
  sandbox().writeFile("x/none.zdp", "[Version]\nSignature=Orbel:ZDP:3.0x\n");
  partners.list.clear();
  commands->AddProfileFile("C:\\x\\old.zdp");
  EXPECT_EQ(partners.calls,
            (std::vector<std::string>{"V2ZdpConvert(C:\\w\\old.zdp,0)", "AddProfile(C:\\w\\old.zdp,1)"}));
  partners.calls.clear();
  commands->AddProfileFile("C:\\x\\none.zdp");
  // Not a profile: nothing copied, the project's file is checked.
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"ShowErrorMessage(0xE10B4400,C:\\w\\none.zdp)"}));
  EXPECT_FALSE(sandbox().exists("w/none.zdp"));
  // A converter that raised: the error rule with the path.
  partners.calls.clear();
  partners.convertResult = DISP_E_EXCEPTION;
  commands->AddProfileFile("C:\\w\\old.zdp");
  EXPECT_EQ(partners.failures, (std::vector<HRESULT>{static_cast<HRESULT>(0x80044400)}));
  EXPECT_EQ(partners.failureTexts, (std::vector<std::string>{"C:\\w\\old.zdp"}));
}

TEST_F(TreeProfileCommandTest, NewProfileProposesAFreeName) {
  sandbox().writeFile("w/p.zdp", "");
  commands->NewProfile();
  partners.templateKinds = false;
  commands->NewProfile();
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"CreateFile(p(2),C:\\w,p)"}));
}

TEST_F(TreeProfileCommandTest, ImportEntries) {
  sandbox().writeFile("x/e.zdp", "[Version]\nSignature=Orbel:ZDP:3.0\n");
  partners.chosenFile = "C:\\x\\e.zdp";
  commands->Import(true);  // MaxNum missing: silent
  // The file is read itself: it is none of the project's profiles.  A long
  // entry is read whole.
  const std::string longEntry(3000, 'L');
  sandbox().writeFile(
      "x/e.zdp", "[Version]\nSignature=Orbel:ZDP:3.0\n[Event]\nMaxNum=0x5\n0=e0\n1=" + longEntry + "\n3=bad\n4=e4\n");
  commands->Import(false);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"ImportEvent e0", "ImportEvent " + longEntry, "ImportEvent bad",
                                                      "ShowErrorMessage(0xE10B4600,C:\\x\\e.zdp)"}));
  partners.calls.clear();
  sandbox().writeFile("x/e.zdp", "[Version]\nSignature=Orbel:ZDP:3.0\n[Event]\nMaxNum=10\n9=e9\n");
  commands->Import(true);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"ImportBreak e9"}));
  EXPECT_GT(partners.importWaitLevel, 0) << "the import runs under the wait cursor";
}

// Adding and both imports ask for the file with one filter: the profile
// file type's name and its pattern.
TEST_F(TreeProfileCommandTest, TheFileDialogOffersOneProfileFilter) {
  partners.strings[17519] = "Debugger Profile";
  partners.strings[17602] = "Debugger Profile (*.zdp)|*.zdp|";
  for (int command = 0; command < 3; ++command) {
    partners.askedFilter.clear();
    if (command == 0)
      commands->AddProfileFile();
    else
      commands->Import(command == 1);
    EXPECT_EQ(partners.askedFilter, "Debugger Profile (*.zdp)|*.zdp||") << command;
  }
}

}  // namespace

namespace {

TEST_F(TreeProfileCommandTest, LabelEditingOnProfileEntriesOnly) {
  std::string shown;
  EXPECT_TRUE(view->BeginLabelEdit(Entry(0), false, shown));
  EXPECT_EQ(shown, "a");
  EXPECT_EQ(view->EditedLabel(), "a");
  EXPECT_FALSE(view->BeginLabelEdit(Entry(0), true, shown));   // during a double-click
  EXPECT_FALSE(view->BeginLabelEdit(Entry(1), false, shown));  // no ':'
  EXPECT_FALSE(view->BeginLabelEdit(view->GetRootItem(), false, shown));
  EXPECT_FALSE(view->BeginLabelEdit(view->FindItemByKind(runctl::kProfileFolder), false, shown));
}

TEST_F(TreeProfileCommandTest, DroppedFilesAndCommands) {
  runctl::TreeCommands tree(*view, partners);
  sandbox().writeFile("x/b.zdp", "[Version]\nSignature=Orbel:ZDP:3.0\n");
  tree.DropFiles({"C:\\x\\b.zdp", "C:\\x\\c.zdp"});
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"Warning 17696"}));
  EXPECT_FALSE(sandbox().exists("w/b.zdp"));
  partners.calls.clear();
  tree.DropFiles({"C:\\x\\b.zdp"});
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"AddProfile(C:\\w\\b.zdp,0)"}));
  EXPECT_TRUE(sandbox().exists("w/b.zdp"));
  // The Delete key on the profile folder removes profiles.
  partners.calls.clear();
  Select(Entry(1));
  tree.OnCommand(57632);
  EXPECT_EQ(partners.calls, (std::vector<std::string>{"Ask Remove?", "RemoveProfile(u.zdp,1)"}));
}

}  // namespace
