// OsmoCfgWizard: TextWizard's design with one kind, its own messages and
// the "OsmoCfg Files" folder of the project.
#include "filewizard_support.h"

namespace {

class OsmoCfgWizardTest : public fwtest::FileWizardFixture {
 protected:
  void SetUp() override {
    fwtest::FileWizardFixture::SetUp();
    Start(filewizard::Flavor::OsmoCfg, OSMOCFGWIZARD_RES);
  }
};

TEST_F(OsmoCfgWizardTest, OneKindWithTheCfgExtension) {
  EXPECT_EQ(KindCount(), 1);
  EXPECT_EQ(KindName(0), "RTOS Configuration File");
  EXPECT_TRUE(Create(0, "sys", "C:\\p"));
  EXPECT_TRUE(sandbox().exists("p/sys.cfg"));
  EXPECT_EQ(log_, (wiztest::CallLog{"OpenFile(C:\\p\\sys.cfg, 1)"}));
}

TEST_F(OsmoCfgWizardTest, JoinsTheOsmoCfgFolderWhichIsMadeOnlyWhenMissing) {
  // The file view knows the project by its full name.
  fileView_.On("FindProject", [](std::vector<VARIANT*>& args, VARIANT*) {
    wiztest::SetOutText(args[1], "C:\\p\\prog.zpr");
    return S_OK;
  });
  // The folder is there: the file joins it and no folder is made (the
  // file view would make a second one under a name of its own).
  EXPECT_TRUE(Create(0, "sys", "C:\\p\\", true, "prog"));
  EXPECT_EQ(log_, (wiztest::CallLog{"TreeDesk.GetSelectedItem(-1, )", "TreeDesk.FindProject(prog, )",
                                    "TreeDesk.AddFile(C:\\p\\prog.zpr, OsmoCfg Files, C:\\p\\sys.cfg)",
                                    "OpenFile(C:\\p\\sys.cfg, 1)"}))
      << wiztest::Joined(log_);

  // The project lacks it: the file view says so, the folder is made with
  // its extension list and the file joins it.
  log_.clear();
  int adds = 0;
  fileView_.On("AddFile", [&](std::vector<VARIANT*>&, VARIANT*) {
    if (++adds > 1) return S_OK;
    lastError_ = 0x1112;
    return S_FALSE;
  });
  EXPECT_TRUE(Create(0, "tasks", "C:\\p\\", true, "prog"));
  EXPECT_EQ(log_,
            (wiztest::CallLog{"TreeDesk.GetSelectedItem(-1, )", "TreeDesk.FindProject(prog, )",
                              "TreeDesk.AddFile(C:\\p\\prog.zpr, OsmoCfg Files, C:\\p\\tasks.cfg)",
                              "TreeDesk.LastErrorCode()", "TreeDesk.AddFolder(C:\\p\\prog.zpr, , OsmoCfg Files, cfg)",
                              "TreeDesk.AddFile(C:\\p\\prog.zpr, OsmoCfg Files, C:\\p\\tasks.cfg)",
                              "OpenFile(C:\\p\\tasks.cfg, 1)"}))
      << wiztest::Joined(log_);
  EXPECT_TRUE(sandbox().exists("p/tasks.cfg"));
}

TEST_F(OsmoCfgWizardTest, AnAdditionRefusedForAnotherReasonMakesNoFolder) {
  addAnswer_ = S_FALSE;
  lastError_ = 0x1110;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(Create(0, "sys", "C:\\p\\", true, "prog"));
  for (const std::string& call : log_) EXPECT_EQ(call.find("AddFolder"), std::string::npos) << wiztest::Joined(log_);
  EXPECT_FALSE(sandbox().exists("p/sys.cfg"));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
}

TEST_F(OsmoCfgWizardTest, ASelectedFolderTakesTheFileAsItIs) {
  selectedKind_ = 1;
  selected_ = "Config";
  fileView_.Answer("FindProject", S_FALSE);
  EXPECT_TRUE(Create(0, "sys", "C:\\p\\", true, "prog"));
  EXPECT_EQ(log_, (wiztest::CallLog{"TreeDesk.GetSelectedItem(-1, )", "TreeDesk.FindProject(prog, )",
                                    "TreeDesk.AddFile(prog, Config, C:\\p\\sys.cfg)", "OpenFile(C:\\p\\sys.cfg, 1)"}))
      << wiztest::Joined(log_);
}

TEST_F(OsmoCfgWizardTest, ARefusedAdditionDeletesTheFileWithAPlainMessage) {
  addAnswer_ = S_FALSE;
  lastError_ = 0x1121;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(Create(0, "sys", "C:\\p\\", true, "prog"));
  EXPECT_FALSE(sandbox().exists("p/sys.cfg"));
  ASSERT_EQ(zui::MessageBoxLog().size(), 1u);
  EXPECT_EQ(zui::MessageBoxLog()[0].text, "C:\\p\\sys.cfg\nThe file cannot be added to the project.");
  EXPECT_EQ(zui::MessageBoxLog()[0].caption, "New RTOS Configuration File");
}

}  // namespace
