// The settings copy on a recording project store and a tree of the
// dialog: reading lists and counts, writing back counts, lists and the
// custom-build rule, effective values and finding nodes.
#include <gtest/gtest.h>

#include "recordingstore.h"

#include <map>
#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/frame.h"
#include "settingsmodel.h"
#include "testkit/sandbox.h"

using settings::CAllProjectData;
using settings::COneFolder;
using settings::COneProject;
using settings::COneSource;

namespace {

using settingstest::RecordingStore;

class SettingsModel : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Settings", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    hwnd = frame->m_hWnd;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), frame, 100));
    // app.abs Debug
    // +- src (folder)
    // |  +- main.c
    // +- notes.txt
    project = tree.InsertItem("app.abs Debug", 2, 3);
    folder = tree.InsertItem("src", 4, 5, project);
    mainC = tree.InsertItem("main.c", 6, 7, folder);
    notes = tree.InsertItem("notes.txt", 8, 9, project);
    store.fileKeys[static_cast<uint32_t>(mainC)] = "F1";
    store.fileKeys[static_cast<uint32_t>(notes)] = "F2";
  }
  void TearDown() override {
    if (::IsWindow(hwnd)) frame->DestroyWindow();
    zt::SandboxTest::TearDown();
  }
  // The nodes the look-up finds for a tree item (null where it finds none).
  struct Nodes {
    COneProject* project = nullptr;
    COneFolder* folder = nullptr;
    COneSource* source = nullptr;
  };
  static Nodes Find(CAllProjectData& data, HTREEITEM item) {
    Nodes n;
    data.FindNode(item, n.project, n.folder, n.source);
    return n;
  }
  static COneSource* SourceAt(CAllProjectData& data, HTREEITEM item) { return Find(data, item).source; }
  static COneFolder* FolderAt(CAllProjectData& data, HTREEITEM item) { return Find(data, item).folder; }

  CFrameWnd* frame = nullptr;
  HWND hwnd{};
  CTreeCtrl tree;
  HTREEITEM project{}, folder{}, mainC{}, notes{};
  RecordingStore store;
};

std::vector<std::string> Texts(const std::vector<CString>& list) {
  std::vector<std::string> out;
  for (const CString& s : list) out.push_back(s.str());
  return out;
}

TEST_F(SettingsModel, ReadsCountedListsWithGaps) {
  store.sections["Debug!F1"] = {{"CBuildCommandCount", "3"}, {"CBuildCommand-0", "A"}, {"CBuildCommand-2", "C"}};
  CAllProjectData data(store);
  COneProject* one = data.CreateProject(tree, mainC);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->GetName().str(), "app.abs");
  EXPECT_EQ(one->GetKind(), 0);
  EXPECT_EQ(one->GetProjectFolder().str(), "C:\\work\\app.abs\\");
  EXPECT_EQ(data.CreateProject(tree, notes), nullptr);

  COneSource* s = SourceAt(data, mainC);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetFileKey().str(), "F1");
  EXPECT_TRUE(s->IsSourceKind());
  std::vector<CString> list;
  EXPECT_TRUE(s->GetValueList(settings::kFvCBuildCommand, "debug", list));
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "C"}));
  CString value;
  EXPECT_TRUE(s->GetValue(settings::kFvCBuildCommandCount, "Debug", value));
  EXPECT_EQ(value.str(), "3");
  EXPECT_FALSE(s->SetValue(settings::kFvCompile, "Missing", "-O"));

  EXPECT_NE(FolderAt(data, folder), nullptr);
  EXPECT_EQ(data.FindByTreeItem(tree, mainC), one);
  EXPECT_EQ(data.FindProject("APP.ABS"), one);
}

TEST_F(SettingsModel, ShorterListWritesEmptyTailAndCount) {
  store.sections["Debug!F1"] = {{"CustomBuild", "1"},     {"CBuildCommandCount", "4"}, {"CBuildCommand-0", "a"},
                                {"CBuildCommand-1", "b"}, {"CBuildCommand-2", "c"},    {"CBuildCommand-3", "d"}};
  CAllProjectData data(store);
  data.CreateProject(tree, mainC);
  COneSource* s = SourceAt(data, mainC);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->SetValueList(settings::kFvCBuildCommand, "Debug", {"x", "y"}));
  EXPECT_TRUE(s->SetValue(settings::kFvCBuildCommandCount, "Debug", "2"));
  EXPECT_EQ(data.WriteChanges(), 1);
  for (const char* entry : {"Debug!F1|CBuildCommand-0=x", "Debug!F1|CBuildCommand-1=y", "Debug!F1|CBuildCommand-2=",
                            "Debug!F1|CBuildCommand-3=", "Debug!F1|CBuildCommandCount=2", "Debug!F1|CustomBuild=1"})
    EXPECT_TRUE(store.Wrote(entry)) << entry;
}

TEST_F(SettingsModel, CustomBuildWithoutCommandsWritesCustomKeysEmpty) {
  store.sections["Debug!F1"] = {{"Compile", "-O2"},          {"CustomBuild", "1"},       {"CBuildComment", "gen"},
                                {"CBuildCommandCount", "0"}, {"CBuildOutputCount", "1"}, {"CBuildOutput-0", "out.c"}};
  CAllProjectData data(store);
  data.CreateProject(tree, mainC);
  COneSource* s = SourceAt(data, mainC);
  ASSERT_NE(s, nullptr);
  s->SetValue(settings::kFvCompile, "Debug", "-O1");
  data.WriteChanges();
  for (const char* entry : {"Debug!F1|Compile=-O1", "Debug!F1|CustomBuild=", "Debug!F1|CBuildComment=",
                            "Debug!F1|CBuildOutputCount=", "Debug!F1|CBuildOutput-0="})
    EXPECT_TRUE(store.Wrote(entry)) << entry;
  CString kept;
  s->GetValue(settings::kFvCustomBuild, "Debug", kept);
  EXPECT_EQ(kept.str(), "1");
}

TEST_F(SettingsModel, FolderKeysCarryTheConfiguration) {
  store.sections["src"] = {{"Compile!Debug", "-g"}, {"Compile!Release", "-O2"}};
  CAllProjectData data(store);
  data.CreateProject(tree, folder);
  COneFolder* f = FolderAt(data, folder);
  ASSERT_NE(f, nullptr);
  CString value;
  f->GetValue(settings::kFvCompile, "Release", value);
  EXPECT_EQ(value.str(), "-O2");
  f->SetValue(settings::kFvCompile, "Release", "-O3");
  data.WriteChanges();
  EXPECT_TRUE(store.Wrote("src|Compile!Release=-O3"));
  EXPECT_TRUE(store.Wrote("src|Compile!Debug=-g"));
  EXPECT_TRUE(store.Wrote("src|CBuildCommandCount!Debug="));
}

TEST_F(SettingsModel, EffectiveCompileOptions) {
  store.sections["PROJECT!MACRO!Debug"] = {{"DefaultCompile", "-O1"}, {"ProjectCompile", ""}};
  store.sections["PROJECT!MACRO!Release"] = {{"DefaultCompile", "-O1"}, {"BlankCompileOption", "1"}};
  CAllProjectData data(store);
  COneProject* one = data.CreateProject(tree, project);
  CString value;
  EXPECT_EQ(one->GetEffectiveValue(settings::kPvProjectCompile, "Debug", value), 0);
  EXPECT_EQ(value.str(), "-O1");
  EXPECT_EQ(one->GetEffectiveValue(settings::kPvProjectCompile, "Release", value), 1);
  EXPECT_EQ(value.str(), "");
  EXPECT_EQ(one->GetEffectiveValue(settings::kPvDefaultLink, "Debug", value), 0);
  one->SetValue(settings::kPvWork, "Debug", "C:\\w");
  data.WriteChanges();
  EXPECT_TRUE(store.Wrote("PROJECT!MACRO!Debug|WORK=C:\\w"));
}

TEST_F(SettingsModel, FailedWritesNameTheProject) {
  store.failingProjects = {"app.abs"};
  CAllProjectData data(store);
  COneProject* one = data.CreateProject(tree, project);
  one->SetValue(settings::kPvOutput, "Debug", "out");
  EXPECT_EQ(data.WriteChanges(), 0);
  ASSERT_EQ(data.GetFailedProjects().size(), 1u);
  EXPECT_EQ(data.GetFailedProjects()[0].str(), "app.abs");
}

TEST_F(SettingsModel, ProjectWithoutConfigurationsHasNoRecords) {
  store.configurations = "";
  CAllProjectData data(store);
  COneProject* one = data.CreateProject(tree, project);
  EXPECT_FALSE(one->SetValue(settings::kPvWork, "Debug", "x"));
  EXPECT_EQ(data.WriteChanges(), 1);
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(SettingsModel, FolderUniformityAndSources) {
  HTREEITEM second = tree.InsertItem("util.c", 6, 7, folder);
  HTREEITEM third = tree.InsertItem("io.c", 6, 7, folder);
  store.fileKeys[static_cast<uint32_t>(second)] = "F3";
  store.fileKeys[static_cast<uint32_t>(third)] = "F4";
  store.sections["Debug!F1"] = {{"Compile", "-O"}};
  store.sections["Debug!F3"] = {{"Compile", "-O"}, {"NoBuild", "0"}};
  CAllProjectData data(store);
  data.CreateProject(tree, folder);
  COneFolder* f = FolderAt(data, folder);
  ASSERT_NE(f, nullptr);
  CString value;
  EXPECT_FALSE(f->IsValueUniform(settings::kFvCompile, "Debug", value, FALSE));
  EXPECT_EQ(value.str(), "-O");
  EXPECT_TRUE(f->IsValueUniform(settings::kFvNoBuild, "Debug", value, TRUE));
  EXPECT_FALSE(f->IsValueUniform(settings::kFvNoBuild, "Debug", value, FALSE));

  f->SetValueOfSources(settings::kFvCompile, "Debug", "-g", FALSE);
  std::vector<CString> common;
  EXPECT_FALSE(f->GetCommonValueOfSources(settings::kFvCompile, "Debug", common));
  f->SetValueOfSources(settings::kFvCompile, "Debug", "-g", TRUE);
  common.clear();
  EXPECT_TRUE(f->GetCommonValueOfSources(settings::kFvCompile, "Debug", common));
  EXPECT_TRUE(f->GetValueFromSources(settings::kFvCompile, "Debug", value));
  EXPECT_EQ(value.str(), "-g");

  int all = 0, sources = 0, headers = 0, others = 0;
  EXPECT_TRUE(f->CountSources(2, "Debug", all, sources, headers, others));
  EXPECT_EQ(sources, 3);
  EXPECT_EQ(all, 3);
}

TEST_F(SettingsModel, MarksAndImagesOfFiles) {
  CAllProjectData data(store);
  data.CreateProject(tree, project);
  COneSource* source = SourceAt(data, mainC);
  ASSERT_NE(source, nullptr);
  settings::SetDialogTree(&tree);
  source->SetValue(settings::kFvCompile, "Debug", "-O2");
  EXPECT_EQ(tree.GetItemState(mainC, 1), 1u);
  source->SetValue(settings::kFvNoBuild, "Debug", "1");
  EXPECT_EQ(tree.GetItemState(mainC, 1), 0u);
  settings::SetDialogTree(nullptr);

  int image = 0, selected = 0;
  source->SetTreeImage(tree, "Debug", 16, 1);
  tree.GetItemImage(mainC, image, selected);
  EXPECT_EQ(image, 16);
  EXPECT_EQ(selected, 17);
  source->SetTreeImage(tree, "Debug", 6, 2);
  tree.GetItemImage(mainC, image, selected);
  EXPECT_EQ(image, 16);
  source->SetTreeImage(tree, "Debug", 20, 1);
  tree.GetItemImage(mainC, image, selected);
  EXPECT_EQ(image, 6);

  COneSource* other = SourceAt(data, notes);
  ASSERT_NE(other, nullptr);
  struct Case {
    const char* noBuild;
    const char* custom;
    int requested;
    int mode;
    int image;
  } cases[] = {{"1", "", 6, 0, 18}, {"", "1", 6, 0, 20}, {"", "", 6, 0, 8},    {"", "1", 8, 0, 20},
               {"", "", 16, 0, 18}, {"", "", 20, 1, 8},  {"1", "", 20, 2, 18}, {"", "", 20, 2, 20}};
  for (const Case& c : cases) {
    other->SetValue(settings::kFvNoBuild, "Debug", c.noBuild);
    other->SetValue(settings::kFvCustomBuild, "Debug", c.custom);
    other->SetTreeImage(tree, "Debug", c.requested, c.mode);
    tree.GetItemImage(notes, image, selected);
    EXPECT_EQ(image, c.image) << c.requested << " mode " << c.mode;
  }
}

TEST_F(SettingsModel, InheritedOptionsAndDebugInformation) {
  store.sections["PROJECT!MACRO!Debug"] = {{"ProjectCompile", "-O1"}, {"WarningToError", "1"}};
  store.sections["Debug!F1"] = {{"Compile", "-O1"}, {"DEBUGINFO", "0"}, {"WarningToError", "1"}};
  store.sections["Debug!F2"] = {{"TEMP", "obj"}};
  store.sections["PROJECT!MACRO!Release"] = {{"TEMP", "obj"}};
  store.sections["Release!F2"] = {{"TEMP", "obj"}};
  CAllProjectData data(store);
  COneProject* one = data.CreateProject(tree, project);
  COneSource* s = SourceAt(data, mainC);
  ASSERT_NE(s, nullptr);
  int found = -1;
  data.HasDebugInfo(tree, one, "Debug", found);
  EXPECT_EQ(found, 0);
  s->SetValue(settings::kFvCompile, "Debug", "-O1 -g");
  data.HasDebugInfo(tree, one, "Debug", found);
  EXPECT_EQ(found, 1);
  s->SetValue(settings::kFvCompile, "Debug", "-O1");
  one->DropInheritedCompileOptions(tree, "Debug", HTREEITEM());
  CString value;
  s->GetValue(settings::kFvCompile, "Debug", value);
  EXPECT_EQ(value.str(), "");
  s->GetValue(settings::kFvBlankCompileOption, "Debug", value);
  EXPECT_EQ(value.str(), "0");
  s->GetValue(settings::kFvWarningToError, "Debug", value);
  EXPECT_EQ(value.str(), "");

  one->DropInheritedTempFolder(tree, "Release", HTREEITEM());
  COneSource* other = SourceAt(data, notes);
  ASSERT_NE(other, nullptr);
  other->GetValue(settings::kFvTemp, "Release", value);
  EXPECT_EQ(value.str(), "");
  other->GetValue(settings::kFvTemp, "Debug", value);
  EXPECT_EQ(value.str(), "obj");
}

}  // namespace
