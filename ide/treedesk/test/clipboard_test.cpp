// Copy, cut and paste of project nodes through the view's own clipboard.
#include <gtest/gtest.h>

#include "copydata.h"
#include "viewfixture.h"

namespace {

class ClipboardTest : public tdtest::ViewFixture {
 protected:
  void SetUp() override {
    tdtest::ViewFixture::SetUp();
    service.projectDataFor[{50, "Main"}] = "C:\\W\\main.zbp";
    service.projectDataFor[{50, "My Lib"}] = "C:\\W\\lib\\lib.zbp";
    service.projectDataFor[{6, "Main"}] = "Debug";
  }
  void Copy(std::initializer_list<HTREEITEM> nodes) {
    Select(nodes);
    ASSERT_TRUE(view->RunCommand(57634));
  }
};

TEST_F(ClipboardTest, AFolderCarriesItsSelectedFilesOnce) {
  Copy({t.sources, t.mainC});
  ASSERT_EQ(view->copyList.size(), 1u);
  const treedesk::CFVCopyData& folder = *view->copyList[0];
  EXPECT_TRUE(folder.IsFolder());
  EXPECT_EQ(folder.path, "Sources");
  ASSERT_EQ(folder.children.size(), 2u);
  EXPECT_EQ(folder.children[0]->path, "C:\\W\\main.c");
  EXPECT_EQ(folder.children[0]->relativePath, "main.c");
}

TEST_F(ClipboardTest, PastingIntoTheSameProjectPastesNothing) {
  Copy({t.mainC, t.utilAsm});
  Select({t.main});
  EXPECT_TRUE(view->RunCommand(57637));
  EXPECT_EQ(Count("AddFile") + Count("AddFileToFolder"), 0u);
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].text,
            "These files are already in the project and were not pasted:\nC:\\W\\main.c\nC:\\W\\util.asm");
  EXPECT_EQ(help.boxes[0].helpId, 0x10000001);
}

TEST_F(ClipboardTest, SameBaseNameIsPastedAndListed) {
  service.itemPaths[tdtest::Token(t.libC)] = "C:\\W\\lib\\main.asm";
  // Two configuration sections of the file: the keys go under the target's
  // relative path; "NoLCF" only with a move.
  service.keys["Debug!main.c/.~ALL"] = "Opt;NoLCF;";
  service.keys["Debug!main.c/Opt"] = "-O2";
  service.keys["Debug!main.c/NoLCF"] = "1";
  Copy({t.mainC});
  Select({t.lib});
  EXPECT_TRUE(view->RunCommand(57637));
  EXPECT_EQ(Count("AddFile"), 1u);
  ASSERT_EQ(help.boxes.size(), 1u);
  EXPECT_EQ(help.boxes[0].text, "These files have the same name as a source of the project:\nC:\\W\\main.c");
  EXPECT_EQ(service.keys["Debug!..\\main.c/Opt"], "-O2");
  EXPECT_EQ(service.keys.count("Debug!..\\main.c/NoLCF"), 0u);
  EXPECT_EQ(Children(t.lib).front(), "main.c") << "no dependency nodes: first";
  EXPECT_EQ(service.CallsNamed("AddFile")[0].value, "C:\\W\\main.c") << "one path: the service draws no node";
  ASSERT_EQ(service.CallsNamed("SetItemText").size(), 1u);
  EXPECT_EQ(service.CallsNamed("SetItemText")[0].value, "main.c") << "bound by name, the label kept";
  EXPECT_EQ(Count("ProjectCommand"), 1u) << "the dependency update of the target";

  // A moved entry carries "NoLCF".
  view->copyList[0]->moved = 1;
  view->copyList[0]->targetProject = "My Lib";
  view->copyList[0]->WriteSettings(svc);
  EXPECT_EQ(service.keys["Debug!..\\main.c/NoLCF"], "1");
}

TEST_F(ClipboardTest, PastingBelowKeepsTheOrder) {
  service.keys["PROJECT/SourceCount"] = "1";
  service.keys["PROJECT/Source0"] = "lib.c";
  Copy({t.mainC, t.utilAsm});
  view->currentProject = "My Lib";
  view->insertPosition = 2;
  view->PasteItems(t.libC, view->copyList);
  EXPECT_EQ(Children(t.lib), (std::vector<std::string>{"lib.c", "main.c", "util.asm", "Sources"}));
  EXPECT_EQ(service.keys["PROJECT/SourceCount"], "3");
  EXPECT_EQ(service.keys["PROJECT/Source1"], "..\\main.c");
  EXPECT_EQ(service.keys["PROJECT/Source2"], "..\\util.asm");
}

TEST_F(ClipboardTest, AFolderPastedAtAProjectsLastFileStaysInThatProject) {
  Copy({t.sources});
  view->currentProject = "Main";
  view->insertPosition = 0;
  view->PasteItems(t.lcf, view->copyList);
  EXPECT_EQ(Children(t.root), (std::vector<std::string>{"Main [Vorn]", "My Lib [Vorn]"}));
  EXPECT_EQ(Children(t.main),
            (std::vector<std::string>{"Sources", "Sources No. 1", "main.lcf", "Dependencies", "lib"}));
  EXPECT_EQ(service.keys["PROJECT/Folder"], "Sources No. 1;");
  EXPECT_EQ(Count("AddFileToFolder"), 2u) << "its files go into the new folder";
}

TEST_F(ClipboardTest, CutAsksAndTakesTheNodesOut) {
  Select({t.utilAsm});
  help.answer = IDNO;
  EXPECT_TRUE(view->RunCommand(57635));
  EXPECT_TRUE(view->copyList.empty());
  EXPECT_EQ(help.boxes.back().helpId, 4464);
  help.answer = IDYES;
  Select({t.sources});
  EXPECT_TRUE(view->RunCommand(57635));
  EXPECT_EQ(help.boxes.back().helpId, 4465);
  EXPECT_EQ(view->copyList.size(), 1u);
  EXPECT_EQ(Count("DeleteItems"), 1u);
  EXPECT_EQ(Children(t.main), (std::vector<std::string>{"main.lcf", "Dependencies", "lib"}));
}

}  // namespace
