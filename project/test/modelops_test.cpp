// Adding files, the project tree and its companion, item operations and
// queries of the workspace model.
#include <gtest/gtest.h>

#include <cstdio>

#include "mfc/ctrl.h"
#include "modelfixture.h"
#include "projhub/functiontree.h"
#include "projhub/sourcefile.h"
#include "projhub/templates.h"
#include "projhub/projutil.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/registry.h"
#include "win/text.h"
#include "win/textfile.h"

using namespace projhub;
using namespace projtest;

namespace {

const char kFolders[] =
    "Folder=Sources;Headers;\r\nSOURCECOUNT=1\r\nSOURCE0=b.asm\r\n"
    "[Sources]\r\nFILTER=c;asm;\r\nFolder=Inner;\r\n[Inner]\r\nFILTER=c;\r\n"
    "[Headers]\r\nFILTER=h;\r\nSOURCECOUNT=2\r\nSOURCE0=a.h\r\nSOURCE1=b.h\r\n";

class OpsTest : public ModelTest {
 protected:
  // The app project with its folders, drawn in a project tree.
  COneProjectData* App() {
    COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", kFolders));
    tree = NewTree();
    model().DrawView(tree, 1);
    return p;
  }
  // A project of the one file m.c holding `text`, drawn.
  COneProjectData* AppWithMainC(const std::string& text) {
    sandbox().writeFile("ws/app/m.c", text);
    COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", "SOURCECOUNT=1\r\nSOURCE0=m.c\r\n"));
    tree = NewTree();
    model().DrawView(tree, 1);
    return p;
  }
  CTreeCtrl& Tree() { return *model().ProjectTree().Tree(); }
  std::vector<std::string> Children(HTREEITEM item) {
    std::vector<std::string> labels;
    for (HTREEITEM child = Tree().GetChildItem(item); child; child = Tree().GetNextSiblingItem(child))
      labels.push_back(Tree().GetItemText(child).str());
    return labels;
  }
  HTREEITEM Child(HTREEITEM item, const std::string& label) {
    for (HTREEITEM child = Tree().GetChildItem(item); child; child = Tree().GetNextSiblingItem(child))
      if (Tree().GetItemText(child).str() == label) return child;
    return nullptr;
  }
  HTREEITEM ProjectItem(const char* name) { return model().FindProjectItem(name); }
  std::vector<std::string> Sources(const COneProjectData& p, const char* section) {
    std::vector<std::string> list;
    const int count = std::atoi(Value(p, section, "SOURCECOUNT").c_str());
    for (int i = 0; i < count; ++i) list.push_back(Value(p, section, ("Source" + std::to_string(i)).c_str()));
    return list;
  }

  HWND tree = HWND();
};

// ---- Adding files ----

TEST_F(OpsTest, AddFileRoutesByTheFirstFolderWhoseFilterTakesIt) {
  COneProjectData* p = App();
  struct Case {
    const char* file;
    const char* section;  // that received it; "" for PROJECT
  } cases[] = {{"C:\\ws\\app\\x.c", "Sources"}, {"C:\\ws\\app\\y.h", "Headers"}, {"C:\\ws\\app\\README", ""}};
  for (const Case& c : cases) {
    ASSERT_TRUE(model().AddFile(Text("app.abs"), Text(c.file))) << c.file;
    EXPECT_EQ(model().m_lastErrorCode, 0u);
    EXPECT_EQ(model().m_strLastAddSection, c.section) << c.file;
  }
  EXPECT_EQ(Sources(*p, "Sources"), (std::vector<std::string>{"x.c"}));
  EXPECT_EQ(Sources(*p, "PROJECT"), (std::vector<std::string>{"b.asm", "README"}));
  EXPECT_NE(p->FindSourceFile("C:\\ws\\app\\x.c"), nullptr);
  // A tree label names the project too.
  ASSERT_TRUE(model().AddFile(Text(model().ProjectLabel("app.abs")), Text("C:\\ws\\app\\z.h")));
}

TEST_F(OpsTest, AddFileRefusesNameAndBaseNameClashesWithoutWriting) {
  COneProjectData* p = App();
  struct Case {
    const char* project;
    const char* file;
    DWORD code;
  } cases[] = {{"app.abs", "C:\\ws\\app\\b.c", 0x40031121},      // beside b.asm
               {"app.abs", "C:\\ws\\other\\B.ASM", 0x4003110b},  // the same name and extension
               {"none", "C:\\ws\\app\\q.c", 0x40031103}};
  for (const Case& c : cases) {
    EXPECT_FALSE(model().AddFile(Text(c.project), Text(c.file))) << c.file;
    EXPECT_EQ(model().m_lastErrorCode, c.code) << c.file;
  }
  EXPECT_EQ(model().m_lastErrorText, LoadResourceText(5036));
  EXPECT_EQ(Sources(*p, "PROJECT"), (std::vector<std::string>{"b.asm"}));
  EXPECT_EQ(Sources(*p, "Sources"), (std::vector<std::string>{}));
  EXPECT_EQ(p->m_sources.size(), 3u);
}

TEST_F(OpsTest, AddFilesTakesEachNameOnceAndRoutesToTheDeepestFolder) {
  COneProjectData* p = App();
  FileList files({"C:\\ws\\app\\x.c", "C:\\ws\\app\\x.c", "C:\\ws\\app\\n.h", "C:\\ws\\app\\N.H", "C:\\ws\\app\\b.c"});
  ASSERT_TRUE(model().AddFiles(Text("app.abs"), &files.v, 1));
  EXPECT_EQ(files.Taken(), (std::vector<std::string>{"C:\\ws\\app\\x.c", "C:\\ws\\app\\N.H", "C:\\ws\\app\\b.c"}));
  EXPECT_EQ(model().m_lastErrorCode, 0x40031121u);  // the last rejection
  EXPECT_EQ(Sources(*p, "Inner"), (std::vector<std::string>{"x.c"}));
  EXPECT_EQ(Sources(*p, "Headers"), (std::vector<std::string>{"a.h", "b.h", "n.h"}));
  HTREEITEM sources = Child(ProjectItem("app.abs"), "Sources");
  EXPECT_EQ(Children(Child(sources, "Inner")), (std::vector<std::string>{"x.c"}));
  std::string path;
  EXPECT_TRUE(model().ProjectTree().Lookup(p->FindSourceFile("C:\\ws\\app\\x.c")->m_hTreeItem, path));
  EXPECT_EQ(path, "C:\\ws\\app\\x.c");

  // Without routing the files go to the project's own section.
  FileList more({"C:\\ws\\app\\y.c"});
  ASSERT_TRUE(model().AddFiles(Text("app.abs"), &more.v, 0));
  EXPECT_EQ(Sources(*p, "PROJECT"), (std::vector<std::string>{"b.asm", "y.c"}));
  EXPECT_TRUE(more.Taken().empty());
}

TEST_F(OpsTest, AddFilesToFolderAtTheFrontRenumbersTheSourceKeys) {
  COneProjectData* p = App();
  HTREEITEM headers = Child(ProjectItem("app.abs"), "Headers");
  ASSERT_TRUE(headers);
  VARIANT item;
  VariantInit(&item);
  item.vt = VT_I4;
  item.lVal = static_cast<LONG>(headers.v);
  FileList files({"C:\\ws\\app\\n.h", "C:\\ws\\app\\m.h"});
  ASSERT_TRUE(model().AddFilesToFolder(Text("app.abs"), item, &files.v, 0));
  EXPECT_EQ(Sources(*p, "Headers"), (std::vector<std::string>{"n.h", "m.h", "a.h", "b.h"}));
  EXPECT_EQ(Children(headers), (std::vector<std::string>{"n.h", "m.h", "a.h", "b.h"}));
  FileList last({"C:\\ws\\app\\z.h"});
  ASSERT_TRUE(model().AddFilesToFolder(Text("app.abs"), item, &last.v, -1));
  EXPECT_EQ(Sources(*p, "Headers").back(), "z.h");
  EXPECT_EQ(Children(headers).back(), "z.h");
}

TEST_F(OpsTest, ASecondLinkerCommandFileIsActiveOnlyWhenAddedAsAList) {
  COneProjectData* p = App();
  ASSERT_TRUE(model().AddFile(Text("app.abs"), Text("C:\\ws\\app\\first.lcf")));
  ASSERT_TRUE(model().AddFile(Text("app.abs"), Text("C:\\ws\\app\\second.lcf")));
  COneSourceFile* first = p->FindSourceFile("C:\\ws\\app\\first.lcf");
  COneSourceFile* second = p->FindSourceFile("C:\\ws\\app\\second.lcf");
  ASSERT_TRUE(first && second);
  for (const char* cfg : {"Debug", "Release"}) {
    EXPECT_TRUE(first->IsLcfUsed(cfg)) << cfg;
    EXPECT_FALSE(second->IsLcfUsed(cfg)) << cfg;
  }
  FileList third({"C:\\ws\\app\\third.lcf"});
  ASSERT_TRUE(model().AddFiles(Text("app.abs"), &third.v, 1));
  COneSourceFile* now = p->FindSourceFile("C:\\ws\\app\\third.lcf");
  ASSERT_TRUE(now);
  for (const char* cfg : {"Debug", "Release"}) {
    EXPECT_TRUE(now->IsLcfUsed(cfg)) << cfg;
    EXPECT_FALSE(first->IsLcfUsed(cfg)) << cfg;
  }
  std::string lcf;
  EXPECT_TRUE(model().GetLinkCommandFile("app.abs", "Release", lcf));
  EXPECT_EQ(lcf, "C:\\ws\\app\\third.lcf");
}

TEST_F(OpsTest, AddFolderAppendsToTheSectionsFolderList) {
  COneProjectData* p = App();
  ASSERT_TRUE(model().AddFolder(Text("app.abs"), Text(""), Text("Docs")));
  EXPECT_EQ(Value(*p, "PROJECT", "Folder"), "Sources;Headers;Docs;");
  ASSERT_TRUE(model().AddFolder(Text("app.abs"), Text("Sources"), Text("Deep")));
  EXPECT_EQ(Value(*p, "Sources", "Folder"), "Inner;Deep;");
  EXPECT_FALSE(model().AddFolder(Text("none"), Text(""), Text("X")));
}

// ---- Trees ----

TEST_F(OpsTest, ProjectTreeShowsRootProjectsFoldersAndFiles) {
  App();
  Add("ws/two/two.zbp", BuildProfile("two.abs"));
  model().DrawView(tree, 1);
  HTREEITEM root = Tree().GetRootItem();
  EXPECT_EQ(Tree().GetItemText(root).str(), zw::Format(LoadResourceText(5006).c_str(), "demo", 2));
  EXPECT_EQ(Children(root),
            (std::vector<std::string>{model().ProjectLabel("app.abs"), model().ProjectLabel("two.abs")}));
  HTREEITEM app = ProjectItem("APP.ABS");
  EXPECT_EQ(Children(app), (std::vector<std::string>{"Sources", "Headers", "b.asm"}));
  EXPECT_EQ(Children(Child(app, "Headers")), (std::vector<std::string>{"a.h", "b.h"}));
  EXPECT_TRUE(Tree().GetItemState(app, TVIS_BOLD) & TVIS_BOLD);
  std::string key;
  EXPECT_TRUE(model().GetProjectOfItem(Child(Child(app, "Headers"), "a.h"), key));
  EXPECT_EQ(key, "C:\\ws\\app\\app.ZBP");
}

TEST_F(OpsTest, ASourceEntryWithoutItsFileGivesNoItem) {
  COneProjectData* p = App();
  WritePrivateProfileStringA("Headers", "SOURCE2", "ghost.h", p->m_workingCopy.c_str());
  WritePrivateProfileStringA("Headers", "SOURCECOUNT", "3", p->m_workingCopy.c_str());
  model().DrawView(tree, 1);
  EXPECT_EQ(Children(Child(ProjectItem("app.abs"), "Headers")), (std::vector<std::string>{"a.h", "b.h"}));
}

TEST_F(OpsTest, DependenciesAreListedOnceInTheOrderOfTheSortSetting) {
  sandbox().writeFile("ws/app/app.zde",
                      "[SYSTEM]\r\nSORT=1\r\n[b.asm]\r\nDebug=3\r\nDebug0=1|inc\\alpha.h\r\nDebug1=1|inc\\beta.h\r\n"
                      "Debug2=1|a.h\r\nDebugstamp=1\r\n[a.h]\r\nDebug=1\r\nDebug0=1|inc\\beta.h\r\nDebugstamp=1\r\n");
  App();
  HTREEITEM app = ProjectItem("app.abs");
  HTREEITEM group = Child(app, LoadResourceText(5009));
  ASSERT_TRUE(group);
  // a.h is a file of the project: no dependency item.
  EXPECT_EQ(Children(group), (std::vector<std::string>{"beta.h", "alpha.h"}));
  std::vector<std::string> files;
  ASSERT_TRUE(model().GetProjectFiles("app.abs", "Debug", files));
  EXPECT_EQ(std::count(files.begin(), files.end(), "C:\\ws\\app\\a.h"), 1);
  EXPECT_EQ(std::count(files.begin(), files.end(), "C:\\ws\\app\\inc\\beta.h"), 1);
}

TEST_F(OpsTest, CompanionTreeFollowsTheAnnouncedFamily) {
  App();
  Add("ws/q/q.zbp", BuildProfile("q.abs", "QuorA"));
  model().DrawView(tree, 1);
  HWND companion = NewTree();
  auto firstLevel = [&] {
    std::vector<std::string> labels;
    CTreeCtrl* c = model().m_trees[0].Tree();
    for (HTREEITEM item = c->GetRootItem(); item; item = c->GetNextSiblingItem(item))
      labels.push_back(c->GetItemText(item).str());
    return labels;
  };
  model().DrawView(companion, 0);
  EXPECT_EQ(firstLevel(), (std::vector<std::string>{model().ProjectLabel("app.abs"), model().ProjectLabel("q.abs")}));
  EXPECT_GT(model().m_trees[0].GetCount(), 0u);
  model().m_strFamilyFilter = "Quor";
  model().DrawView(companion, 0);
  EXPECT_EQ(firstLevel(), (std::vector<std::string>{model().ProjectLabel("q.abs")}));
}

TEST_F(OpsTest, DeletingAProjectItemRelabelsTheRoot) {
  App();
  Add("ws/two/two.zbp", BuildProfile("two.abs"));
  model().DrawView(tree, 1);
  HTREEITEM app = ProjectItem("app.abs");
  VARIANT item;
  VariantInit(&item);
  item.vt = VT_I4;
  item.lVal = static_cast<LONG>(app.v);
  ASSERT_TRUE(model().DeleteItem(item));
  EXPECT_EQ(Tree().GetItemText(Tree().GetRootItem()).str(), zw::Format(LoadResourceText(5006).c_str(), "demo", 1));
  EXPECT_TRUE(ProjectItem("app.abs"));  // the caller removes it
  EXPECT_EQ(model().ProjectTree().FindItem("C:\\ws\\app\\a.h"), nullptr);
  item.vt = VT_BSTR;
  EXPECT_FALSE(model().DeleteItem(item));
  EXPECT_EQ(model().m_lastErrorCode, 0x40030005u);
}

TEST_F(OpsTest, DeletingAFolderDropsItsSubFolderSections) {
  COneProjectData* p = App();
  HTREEITEM sources = Child(ProjectItem("app.abs"), "Sources");
  VARIANT item;
  VariantInit(&item);
  item.vt = VT_I4;
  item.lVal = static_cast<LONG>(sources.v);
  ASSERT_TRUE(model().DeleteItem(item));
  EXPECT_EQ(Value(*p, "PROJECT", "Folder"), "Headers;");
  EXPECT_EQ(Value(*p, "Sources", "FILTER"), "");
  EXPECT_EQ(Value(*p, "Inner", "FILTER"), "");
  EXPECT_EQ(Value(*p, "Headers", "FILTER"), "h;");
}

// ---- Item data and queries ----

TEST_F(OpsTest, FileDataAndBuildState) {
  const std::string extra = std::string(kFolders) + "[Debug!a.h]\r\nNoBuild=1\r\n";
  COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", extra));
  tree = NewTree();
  model().DrawView(tree, 1);
  auto data = [&](int command, const char* cfg, const char* file) {
    VARIANT item;
    VariantInit(&item);
    item.vt = VT_I4;
    item.lVal = static_cast<LONG>(p->FindSourceFile(file)->m_hTreeItem.v);
    std::string text = "untouched";
    if (!model().GetFileItemData(command, Text(cfg), item, text)) return std::string("FALSE");
    return text;
  };
  EXPECT_EQ(data(101, "Debug", "C:\\ws\\app\\a.h"), "0");
  EXPECT_EQ(data(101, "Release", "C:\\ws\\app\\a.h"), "1");
  EXPECT_EQ(data(101, "Test", "C:\\ws\\app\\a.h"), "FALSE");
  EXPECT_EQ(data(12, "", "C:\\ws\\app\\b.h"), "C:\\ws\\app\\b.h");
  EXPECT_EQ(data(13, "", "C:\\ws\\app\\b.h"), "C:\\ws\\app\\");
  EXPECT_EQ(data(10, "", "C:\\ws\\app\\b.h"), "b.h");
  struct Case {
    const char* project;
    const char* cfg;
    const char* file;
    int expected;
  } cases[] = {{"app.abs", "Debug", "C:\\ws\\app\\b.h", 1},
               {"app.abs", "Debug", "C:\\ws\\app\\a.h", 0},
               {"app.abs", "Release", "C:\\ws\\app\\a.h", 1},
               {"app.abs", "Debug", "C:\\ws\\app\\zz.c", -1},
               {"none", "Debug", "C:\\ws\\app\\a.h", -1},
               {"app.abs", "Test", "C:\\ws\\app\\a.h", -1},
               {"", "", "C:\\ws\\app\\a.h", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(model().IsFileExcluded(c.project, c.cfg, c.file), c.expected)
        << c.project << " " << c.cfg << " " << c.file;
}

TEST_F(OpsTest, OutputCountsLeaveOutAssemblerFilesOfKavelC) {
  const std::string mac = "SOURCECOUNT=1\r\nSOURCE0=m.mac\r\n";
  COneProjectData* vorn = Add("ws/v/v.zbp", BuildProfile("v.abs", "Vorn", mac));
  COneProjectData* kavel = Add("ws/k/k.zbp", BuildProfile("k.abs", "Kavel/C", mac));
  tree = NewTree();
  model().DrawView(tree, 1);
  auto count = [&](COneProjectData* p) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 1);
    LONG index = 0;
    LONG handle = static_cast<LONG>(p->FindSourceFile((p->m_drive + p->m_dir + "m.mac").c_str())->m_hTreeItem.v);
    SafeArrayPutElement(array, &index, &handle);
    VARIANT items;
    VariantInit(&items);
    items.vt = VT_ARRAY | VT_I4;
    items.parray = array;
    std::string text;
    EXPECT_TRUE(model().CountFileOutputs(301, Text("Debug"), &items, text));
    EXPECT_EQ(items.parray, nullptr);
    return text;
  };
  const std::string v = count(vorn), k = count(kavel);
  EXPECT_EQ(v.substr(v.find(';') + 1, 1), "1");
  EXPECT_EQ(k.substr(k.find(';') + 1, 1), "0");
}

TEST_F(OpsTest, ProjectStringsReadTheWorkFolderAndWriteWholePairs) {
  KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
  sandbox().writeFile("Zelt/Config/Builder/Template/Vorn.ini", "[TOOLS]\nCC=qrdrive\n[TMP]\nFILE=1\nFILE0=C:\\work\n");
  sandbox().writeFile("work/.keep", "");
  CPUTools().Load();
  COneProjectData* p =
      Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn") + "[PROJECT!MACRO!Debug]\r\nWORK=C:\\own\r\n");
  std::vector<std::string> keys, values;
  ASSERT_TRUE(model().GetProjectString("app.abs", "PROJECT!MACRO!Debug", keys, values));
  ASSERT_EQ(keys.size(), values.size());
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == "WORK") {
      EXPECT_EQ(values[i], "C:\\work");
    }
  EXPECT_FALSE(model().GetProjectString("none", "PROJECT", keys, values));

  // More keys than values: only whole pairs are written.
  ASSERT_TRUE(model().PutProjectString("app.abs", "Extra", {"a", "b", "c"}, {"1", "2"}));
  EXPECT_EQ(Value(*p, "Extra", "a"), "1");
  EXPECT_EQ(Value(*p, "Extra", "b"), "2");
  EXPECT_EQ(ReadKeyNames("Extra", p->m_workingCopy.c_str()).size(), 2u);
  EXPECT_FALSE(model().PutProjectString("none", "Extra", {"a"}, {"1"}));
  EXPECT_EQ(model().m_lastErrorCode, 0x40031103u);
  CPUTools().DeleteAll();
}

// A file's settings written as a list take effect at once, as through
// the single key writer: excluded, taken back, with its own options.
TEST_F(OpsTest, SettingsWrittenAsAListTakeEffectAtOnce) {
  COneProjectData* p = AppWithMainC("int main(void) { return 0; }\n");
  COneSourceFile* source = p->FindSourceFile("C:\\ws\\app\\m.c");
  ASSERT_TRUE(source);
  ASSERT_TRUE(p->PrepareConfiguration("Debug"));
  ASSERT_TRUE(source->IsBuilt("Debug"));
  ASSERT_TRUE(model().PutProjectString("app.abs", "Debug!m.c", {"NoBuild"}, {"1"}));
  EXPECT_FALSE(source->IsBuilt("Debug"));
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Debug", "UPDATE"), "1");
  ASSERT_TRUE(model().PutProjectString("app.abs", "Debug!m.c", {"NoBuild", "COMPILE"}, {"0", "-g -own"}));
  EXPECT_TRUE(source->IsBuilt("Debug"));
  std::string options;
  source->GetCompileOption("Debug", options);
  EXPECT_EQ(options, "-g -own");
}

TEST_F(OpsTest, ListsOfProjectsConfigurationsAndFiles) {
  App();
  Add("ws/two/two.zbp", BuildProfile("two.abs"));
  std::vector<std::string> names, configurations, files;
  ASSERT_TRUE(model().GetProjectsAndConfigurations(names, configurations));
  EXPECT_EQ(names, (std::vector<std::string>{"app.abs", "two.abs"}));
  EXPECT_EQ(configurations, (std::vector<std::string>{"Debug;Release;", "Debug;Release;"}));
  ASSERT_TRUE(model().GetProjectFileList(0, "app.abs", files));
  EXPECT_EQ(files, (std::vector<std::string>{"b.asm", "a.h", "b.h"}));
  EXPECT_EQ(model().GetProfilePathOfProject("app.abs"), "C:\\ws\\app\\app.zpa");
  EXPECT_EQ(model().GetWorkspaceArchiveFileName(), "demo.zwa");
}

TEST_F(OpsTest, HasChangedSeesAnEditOfTheSameSize) {
  COneProjectData* p = App();
  EXPECT_FALSE(p->HasChanged());
  // One character replaced, size and time kept.
  std::string text;
  ASSERT_TRUE(zw::ReadTextFile(p->m_workingCopy, text));
  const std::size_t at = text.find("-g");
  ASSERT_NE(at, std::string::npos);
  text[at + 1] = 'G';
  const std::string native = p->m_workingCopy;
  WIN32_FILE_ATTRIBUTE_DATA before{};
  ASSERT_TRUE(GetFileAttributesExA(native.c_str(), GetFileExInfoStandard, &before));
  ASSERT_TRUE(zw::WriteTextFile(native, text, false));
  HANDLE file = CreateFileA(native.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, HANDLE());
  ASSERT_TRUE(file);
  SetFileTime(file, nullptr, nullptr, &before.ftLastWriteTime);
  CloseHandle(file);
  EXPECT_TRUE(p->HasChanged());
}

// ---- Family templates ----

TEST_F(OpsTest, TemplateSectionsAndFolders) {
  struct Case {
    const char* configuration;
    const char* section;
  } cases[] = {{"Test", "PROJECT!MACRO!Debug"},
               {"release", "PROJECT!MACRO!release"},
               {"DEBUG", "PROJECT!MACRO!DEBUG"},
               {"", "PROJECT!MACRO!Debug"}};
  for (const Case& c : cases) EXPECT_EQ(GetTemplateMacroSection(c.configuration), c.section);
  KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
  EXPECT_EQ(GetFamilyTemplatePath("Kavel/C1"),
            GetInstallFolder() + "\\config\\builder\\template\\KavelC1\\KavelC1.ini");
  EXPECT_EQ(GetTemplateProjectPath(1, "Vorn"), GetInstallFolder() + "\\config\\builder\\template\\Vorn\\LIBRARY.ZEP");
  EXPECT_EQ(GetTemplateProjectPath(0, "Vorn"), GetInstallFolder() + "\\config\\builder\\template\\Vorn\\BLANKPRJ.ZEP");

  sandbox().writeFile("Zelt/config/builder/template/Vorn/BLANKPRJ.ZEP",
                      "[PROJECT!MACRO!Debug]\r\nDefaultCompile=-g\r\n[PROJECT!MACRO!release]\r\nDefaultLink=-r\r\n"
                      "DefaultConvert=" +
                          std::string(400, 'c') + "\r\n");
  sandbox().writeFile("Zelt/config/builder/template/Vorn/LIBRARY.ZEP",
                      "[PROJECT!MACRO!Debug]\r\nDefaultCompile=-lib\r\n");
  sandbox().writeFile("Zelt/config/builder/template/Vorn/Vorn.ini", "[AddLibrary]\r\n0=plain.lib\r\n1=cpp.lib\r\n");
  std::string text;
  GetTemplateDefaultCompile(0, "Vorn", "Test", text);
  EXPECT_EQ(text, "-g");
  GetTemplateDefaultCompile(1, "Vorn", "Debug", text);
  EXPECT_EQ(text, "-lib");
  GetTemplateDefaultLink(0, "Vorn", "release", text);
  EXPECT_EQ(text, "-r");
  GetTemplateDefaultLink(0, "Vorn", "Debug", text);
  EXPECT_EQ(text, "");
  GetTemplateDefaultConvert(0, "Vorn", "Release", text);
  EXPECT_EQ(text.size(), 259u);
  GetTemplateAddLibrary("Vorn", text);
  EXPECT_EQ(text, "plain.lib");
}

}  // namespace

namespace {

TEST_F(OpsTest, RefreshingReloadsTheNamedOrEveryProjectAndRedraws) {
  COneProjectData* p = App();
  COneProjectData* two = Add("ws/two/two.zbp", BuildProfile("two.abs"));
  model().DrawView(tree, 1);
  WritePrivateProfileStringA("PROJECT", "SOURCE1", "late.c", p->m_workingCopy.c_str());
  WritePrivateProfileStringA("PROJECT", "SOURCECOUNT", "2", p->m_workingCopy.c_str());
  WritePrivateProfileStringA("PROJECT", "SOURCE0", "other.c", two->m_workingCopy.c_str());
  WritePrivateProfileStringA("PROJECT", "SOURCECOUNT", "1", two->m_workingCopy.c_str());
  model().RefreshProjects("C:\\ws\\app\\app.ZBP");
  EXPECT_NE(p->FindSourceFile("C:\\ws\\app\\late.c"), nullptr);
  EXPECT_EQ(two->FindSourceFile("C:\\ws\\two\\other.c"), nullptr);
  EXPECT_EQ(Children(ProjectItem("app.abs")).back(), "late.c");
  model().RefreshProjects("");
  EXPECT_NE(two->FindSourceFile("C:\\ws\\two\\other.c"), nullptr);
}

TEST_F(OpsTest, ExtraProjectsAreWrittenBackAndDropped) {
  sandbox().writeFile("ext/e.zbp", BuildProfile("e.abs"));
  auto extra = std::make_unique<COneProjectData>("C:\\ext\\e.zbp", "e.abs");
  const std::string workingCopy = extra->m_workingCopy;
  WritePrivateProfileStringA("PROJECT", "Changed", "1", workingCopy.c_str());
  model().AddOtherProject(std::move(extra));
  model().FlushExtraProjects();
  EXPECT_TRUE(model().m_otherProjects.empty());
  EXPECT_NE(sandbox().readFile("ext/e.zbp").find("Changed=1"), std::string::npos);
  EXPECT_EQ(GetFileAttributesA(workingCopy.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace

namespace {

TEST_F(OpsTest, FunctionPlaceholdersFollowTheBuilderSetting) {
  const std::string files = "SOURCECOUNT=3\r\nSOURCE0=m.c\r\nSOURCE1=n.asm\r\nSOURCE2=gone.c\r\n";
  sandbox().writeFile("ws/app/m.c", "int main(void) { return 0; }\n");
  Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", files));
  tree = NewTree();
  model().DrawView(tree, 1);
  HTREEITEM app = ProjectItem("app.abs");
  EXPECT_EQ(Children(Child(app, "m.c")), (std::vector<std::string>{"!"}));
  EXPECT_TRUE(Children(Child(app, "n.asm")).empty());
  // A file that is not there gets no placeholder.
  EXPECT_TRUE(Children(Child(app, "gone.c")).empty());
  SetBuilderValue("TreeViewFunction", 0);
  model().DrawView(tree, 1);
  EXPECT_TRUE(Children(Child(ProjectItem("app.abs"), "m.c")).empty());
}

}  // namespace

namespace {

TEST_F(OpsTest, FolderListsThatNameTheirAncestorsEnd) {
  const std::string cycle =
      "Folder=Outer;\r\n[Outer]\r\nFolder=Inner;\r\nFILTER=txt;\r\n[Inner]\r\nFolder=Outer;Inner;\r\nFILTER=c;\r\n";
  COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", cycle));
  tree = NewTree();
  model().DrawView(tree, 1);
  HTREEITEM outer = Child(ProjectItem("app.abs"), "Outer");
  ASSERT_TRUE(outer);
  EXPECT_EQ(Children(outer), (std::vector<std::string>{"Inner"}));
  ASSERT_TRUE(model().AddFile(Text("app.abs"), Text("C:\\ws\\app\\x.c")));
  EXPECT_EQ(model().m_strLastAddSection, "Inner");
  VARIANT item;
  VariantInit(&item);
  item.vt = VT_I4;
  item.lVal = static_cast<LONG>(Child(outer, "Inner").v);
  ASSERT_TRUE(model().DeleteItem(item));
  EXPECT_EQ(Value(*p, "Outer", "Folder"), "");
  EXPECT_EQ(Value(*p, "Inner", "FILTER"), "");
  EXPECT_EQ(Value(*p, "Outer", "FILTER"), "txt;");
}

}  // namespace

namespace {

TEST_F(OpsTest, SelectionIsKeptOverCloseAndFollowedByTheCompanion) {
  App();
  CTreeCtrl& t = Tree();
  HTREEITEM headers = Child(ProjectItem("app.abs"), "Headers");
  HTREEITEM b = Child(headers, "b.h");
  t.SelectItem(b);
  HWND companion = NewTree();
  model().DrawView(companion, 0);
  CTreeCtrl* c = model().m_trees[0].Tree();
  HTREEITEM selected = c->GetSelectedItem();
  ASSERT_TRUE(selected);
  EXPECT_EQ(c->GetItemText(selected).str(), "b.h");
  EXPECT_EQ(c->GetItemText(c->GetParentItem(selected)).str(), "Headers");

  // Closing records where the selection was; the next full drawing
  // selects that place again.
  model().CloseWorkspace();
  EXPECT_NE(model().m_nSelectAfterRedraw, -1);
  model().m_workspacePath = "C:\\ws\\demo.zws";
  Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", kFolders));
  model().DrawFileViewEx(tree);
  EXPECT_EQ(model().m_nSelectAfterRedraw, -1);
  EXPECT_EQ(t.GetItemText(t.GetSelectedItem()).str(), "b.h");
}

}  // namespace

namespace {

TEST_F(OpsTest, CustomBuildCommandsAndOutputsOfAFile) {
  const std::string files =
      "SOURCECOUNT=2\r\nSOURCE0=m.c\r\nSOURCE1=gen.src\r\n[Debug!gen.src]\r\nCustomBuild=1\r\n"
      "CBuildCommandCount=1\r\nCBuildCommand-0=tool out.txt\r\nCBuildOutputCount=2\r\n"
      "CBuildOutput-0=gen\\out.txt\r\nCBuildOutput-1=made.txt\r\n";
  COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", files));
  sandbox().writeFile("ws/app/made.txt", "");
  tree = NewTree();
  model().DrawView(tree, 1);
  auto data = [&](int command, const char* file) {
    VARIANT item;
    VariantInit(&item);
    item.vt = VT_I4;
    item.lVal = static_cast<LONG>(p->FindSourceFile(file)->m_hTreeItem.v);
    std::string text;
    EXPECT_TRUE(model().GetFileItemData(command, Text("Debug"), item, text));
    return text;
  };
  EXPECT_EQ(data(200, "C:\\ws\\app\\gen.src"), "Custom Build");
  EXPECT_EQ(data(201, "C:\\ws\\app\\gen.src"), ".\\tool out.txt;");
  EXPECT_EQ(data(202, "C:\\ws\\app\\gen.src"), "gen\\out.txt;C:\\ws\\app\\made.txt;");
  EXPECT_EQ(data(201, "C:\\ws\\app\\m.c"), "-g");
}

}  // namespace

namespace {

TEST_F(OpsTest, DependencyGroupsAreDrawnAgain) {
  COneProjectData* p = App();
  HTREEITEM app = ProjectItem("app.abs");
  const std::string group = LoadResourceText(5009);
  EXPECT_EQ(Child(app, group), nullptr);
  sandbox().writeFile("ws/app/app.zde", "[b.asm]\r\nDebug=1\r\nDebug0=1|inc\\io.h\r\nDebugstamp=1\r\n");
  p->ReadDependencyFile(FALSE);
  model().RefreshAllDependencies();
  ASSERT_TRUE(Child(app, group));
  EXPECT_EQ(Children(Child(app, group)), (std::vector<std::string>{"io.h"}));
  EXPECT_EQ(Children(app).back(), group);
  model().RefreshProjectDependencies("app.abs");
  const std::vector<std::string> labels = Children(app);
  EXPECT_EQ(std::count(labels.begin(), labels.end(), group), 1);
  EXPECT_EQ(model().ProjectTree().FindItem("inc\\io.h"), Tree().GetChildItem(Child(app, group)));
}

// Drawing the group marks whether every dependency's file was found, and
// expands the group once when the project asked for it.
TEST_F(OpsTest, DependencyGroupMarksMissingFilesAndExpandsOnRequest) {
  sandbox().writeFile("ws/app/app.zde", "[b.asm]\r\nDebug=1\r\nDebug0=1|inc\\io.h\r\nDebugstamp=1\r\n");
  COneProjectData* p = App();
  const std::string label = LoadResourceText(5009);
  auto expanded = [&] {
    HTREEITEM group = Child(ProjectItem("app.abs"), label);
    return group && (Tree().GetItemState(group, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
  };
  EXPECT_EQ(p->m_allDependenciesFound, 0);
  EXPECT_FALSE(expanded());
  sandbox().writeFile("ws/app/inc/io.h", "#define IO 1\n");
  p->m_expandDependencyGroup = 1;
  model().RefreshAllDependencies();
  EXPECT_EQ(p->m_allDependenciesFound, 1);
  EXPECT_TRUE(expanded());
  EXPECT_EQ(p->m_expandDependencyGroup, 0);
  // Without the request a group drawn again stays as the tree leaves it.
  model().RefreshProjectDependencies("app.abs");
  EXPECT_FALSE(expanded());
  // No dependency file: nothing is missing.
  DeleteFileA("C:\\ws\\app\\inc\\io.h");
  DeleteFileA("C:\\ws\\app\\app.zde");
  p->m_allDependenciesFound = 0;
  model().RefreshAllDependencies();
  EXPECT_EQ(p->m_allDependenciesFound, 1);
}

// The file view's refresh marks again which dependencies exist.
TEST_F(OpsTest, RefreshMarksTheDependenciesThatExistNow) {
  sandbox().writeFile("ws/app/app.zde", "[b.asm]\r\nDebug=1\r\nDebug0=1|inc\\io.h\r\nDebugstamp=1\r\n");
  App();
  HTREEITEM group = Child(ProjectItem("app.abs"), LoadResourceText(5009));
  ASSERT_TRUE(group);
  HTREEITEM item = Tree().GetChildItem(group);
  ASSERT_TRUE(item);
  auto exists = [&] {
    auto* info = reinterpret_cast<CBuilderFileInfo*>(Tree().GetItemData(item));
    return info && (info->m_flags & kFileInfoExists) != 0;
  };
  EXPECT_FALSE(exists());
  sandbox().writeFile("ws/app/inc/io.h", "#define IO 1\n");
  model().RefreshFileView();
  EXPECT_TRUE(exists());
  DeleteFileA("C:\\ws\\app\\inc\\io.h");
  model().RefreshFileView();
  EXPECT_FALSE(exists());
}

// A refresh also marks again which of the project's own files are there.
TEST_F(OpsTest, RefreshMarksTheProjectsFilesThatExistNow) {
  COneProjectData* p = AppWithMainC("");
  COneSourceFile* source = p->FindSourceFile("C:\\ws\\app\\m.c");
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->m_fileInfo.m_flags & kFileInfoExists);
  for (const bool there : {false, true}) {
    if (there)
      sandbox().writeFile("ws/app/m.c", "");
    else
      DeleteFileA("C:\\ws\\app\\m.c");
    model().RefreshFileView();
    EXPECT_EQ((source->m_fileInfo.m_flags & kFileInfoExists) != 0, there);
    EXPECT_EQ(p->m_filesPresent, there ? 1 : 0);
  }
}

// The out-of-date placeholder goes under a file only when it changed
// since its functions were read, and once.
TEST_F(OpsTest, TheOutOfDatePlaceholderMarksAChangedFileOnly) {
  COneProjectData* p = AppWithMainC("int main(void) { return 0; }\n");
  COneSourceFile* source = p->FindSourceFile("C:\\ws\\app\\m.c");
  ASSERT_TRUE(source && source->m_hTreeItem);
  p->BuildFunctionTree(0);
  ASSERT_FALSE(source->m_functionStamp.empty());
  auto ask = [&] {
    VARIANT item;
    VariantInit(&item);
    item.vt = VT_I4;
    item.lVal = static_cast<LONG>(source->m_hTreeItem.v);
    std::string text;
    EXPECT_TRUE(model().GetFileItemData(105, Text("Debug"), item, text));
  };
  auto mark = [&] {
    while (HTREEITEM child = Tree().GetChildItem(source->m_hTreeItem)) Tree().DeleteItem(child);
    ask();
  };
  mark();
  EXPECT_TRUE(Children(source->m_hTreeItem).empty()) << "unchanged since the scan";
  source->m_functionStamp = "19990101000000";
  mark();
  EXPECT_EQ(Children(source->m_hTreeItem), (std::vector<std::string>{"!"}));
  ask();
  EXPECT_EQ(Children(source->m_hTreeItem), (std::vector<std::string>{"!"}));
}

// Opening a file's item fills its function items, reading the file when
// it changed since its functions were read; the function data read back
// as text.  With the setting off the item only empties.
TEST_F(OpsTest, OpeningAFileItemFillsItsFunctionItems) {
  COneProjectData* p = AppWithMainC("static int twice(int x) { return x + x; }\nint main(void) { return twice(1); }\n");
  COneSourceFile* source = p->FindSourceFile("C:\\ws\\app\\m.c");
  ASSERT_TRUE(source && source->m_hTreeItem);
  auto ask = [&](int command) {
    VARIANT item;
    VariantInit(&item);
    item.vt = VT_I4;
    item.lVal = static_cast<LONG>(source->m_hTreeItem.v);
    std::string text;
    EXPECT_TRUE(model().GetFileItemData(command, Text("Debug"), item, text));
    return text;
  };
  EXPECT_EQ(ask(20), "");
  // The file view takes the placeholder away, then asks for the items.
  while (HTREEITEM child = Tree().GetChildItem(source->m_hTreeItem)) Tree().DeleteItem(child);
  ask(104);
  EXPECT_EQ(Children(source->m_hTreeItem), (std::vector<std::string>{"main(void)", "twice(int x)"}));
  EXPECT_TRUE(sandbox().exists("ws/app/app.zfv"));
  ASSERT_EQ(source->m_functionRecords.size(), 2u);
  EXPECT_EQ(ask(20), source->m_functionStamp + "\n2\n" + source->m_functionRecords[0]->ToText() + "\n" +
                         source->m_functionRecords[1]->ToText() + "\n");
  // Asked again: the items once.
  ask(104);
  EXPECT_EQ(Children(source->m_hTreeItem).size(), 2u);

  SetBuilderValue("TreeViewFunction", 0);
  ask(104);
  EXPECT_TRUE(Children(source->m_hTreeItem).empty());
  EXPECT_TRUE(source->m_functionRecords.empty());
}

// Drawing marks the files whose compile options differ from the
// project's in the configuration shown.
TEST_F(OpsTest, DrawingMarksTheFilesWithOptionsOfTheirOwn) {
  const std::string files =
      "SOURCECOUNT=2\r\nSOURCE0=m.c\r\nSOURCE1=n.c\r\n[Debug!m.c]\r\nCOMPILE=-g -x\r\n[Debug!n.c]\r\nCOMPILE=-g\r\n";
  COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", files));
  for (COneSourceFile* s : {p->FindSourceFile("C:\\ws\\app\\m.c"), p->FindSourceFile("C:\\ws\\app\\n.c")}) {
    ASSERT_TRUE(s);
    s->m_fileInfo.m_flags &= ~kFileInfoOwnOptions;
  }
  tree = NewTree();
  model().DrawView(tree, 1);
  auto own = [&](const char* file) {
    const auto* info =
        reinterpret_cast<const CBuilderFileInfo*>(Tree().GetItemData(p->FindSourceFile(file)->m_hTreeItem));
    return info && (info->m_flags & kFileInfoOwnOptions) != 0;
  };
  EXPECT_TRUE(own("C:\\ws\\app\\m.c"));
  EXPECT_FALSE(own("C:\\ws\\app\\n.c"));
}

}  // namespace

namespace {

TEST_F(OpsTest, FunctionNodesCarryTheirPlace) {
  COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", "SOURCECOUNT=1\r\nSOURCE0=m.c\r\n"));
  tree = NewTree();
  model().DrawView(tree, 1);
  COneSourceFile* source = p->FindSourceFile("C:\\ws\\app\\m.c");
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->IsFunctionSource());
  source->m_functionRecords.clear();
  source->m_functionRecords.push_back(std::make_shared<CDefineVariableData>("3;int;main;12;0;"));
  source->m_functionRecords.push_back(std::make_shared<CDefineVariableData>("3;void;tick;30;0;"));
  p->RefreshFunctionNodes();
  std::vector<std::string> places;
  for (HTREEITEM child = Tree().GetChildItem(source->m_hTreeItem); child; child = Tree().GetNextSiblingItem(child)) {
    const auto* info = reinterpret_cast<const CBuilderFileInfo*>(Tree().GetItemData(child));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->m_flags & kFileInfoExists);
    const auto* place = static_cast<const CFunctionPlace*>(info->m_pData);
    ASSERT_NE(place, nullptr);
    places.push_back(Tree().GetItemText(child).str() + "@" + place->m_path + ":" + std::to_string(place->m_line));
  }
  EXPECT_EQ(places, (std::vector<std::string>{"main()@C:\\ws\\app\\m.c:12", "tick()@C:\\ws\\app\\m.c:30"}));
}

}  // namespace

namespace {

// The build-settings dialog draws the companion copy into a tree control it
// already wraps; the copy's file items answer the file commands.
TEST_F(OpsTest, AnOwnedCompanionTreesItemsAnswerTheFileCommands) {
  COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", "SOURCECOUNT=1\r\nSOURCE0=m.c\r\n"));
  ASSERT_NE(p, nullptr);
  model().DrawFileViewEx(NewTree());
  CTreeCtrl owned;
  ASSERT_TRUE(owned.Attach(NewTree()));
  model().DrawView(owned.GetSafeHwnd(), 0);
  HTREEITEM project = owned.GetRootItem();
  ASSERT_TRUE(project);
  HTREEITEM item = owned.GetChildItem(project);
  ASSERT_TRUE(item);
  EXPECT_EQ(owned.GetItemText(item).str(), "m.c");
  VARIANT token;
  VariantInit(&token);
  token.vt = VT_I4;
  token.lVal = static_cast<LONG>(item.v);
  std::string text;
  EXPECT_TRUE(model().GetFileItemData(12, Text(""), token, text));
  EXPECT_EQ(text, "C:\\ws\\app\\m.c");
  model().m_trees[0].AttachTree(HWND());
  owned.Detach();
}

}  // namespace

namespace {

// The project's image-12 item decides the state: none, with children,
// without; another project's item is not this project's.
TEST_F(OpsTest, FunctionNodeStateFollowsTheProjectsImageTwelveItem) {
  COneProjectData* p = Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", "SOURCECOUNT=1\r\nSOURCE0=m.c\r\n"));
  EXPECT_EQ(p->GetFunctionNodeState(), 0) << "no tree";
  tree = NewTree();
  model().DrawView(tree, 1);
  HTREEITEM project = ProjectItem("app.abs");
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(p->GetFunctionNodeState(), 0) << "no image-12 item";
  HTREEITEM node = Tree().InsertItem("functions", kItemDependencyGroup, kItemDependencyGroup, project, TVI_LAST);
  EXPECT_EQ(p->GetFunctionNodeState(), 2);
  Tree().InsertItem("main()", kItemFunction, kItemFunction, node, TVI_LAST);
  EXPECT_EQ(p->GetFunctionNodeState(), 1);
  Tree().SetItemText(project, model().ProjectLabel("other.abs").c_str());
  EXPECT_EQ(p->GetFunctionNodeState(), 0) << "the item of another project";
}

// Every source's item gets its placeholder back while its file exists; a
// file that is gone loses its list and its item's children.
TEST_F(OpsTest, FunctionNodeMarksFollowTheFilesExistence) {
  sandbox().writeFile("ws/app/m.c", "int main(void) { return 0; }\n");
  sandbox().writeFile("ws/app/n.c", "void tick(void) {}\n");
  COneProjectData* p =
      Add("ws/app/app.zbp", BuildProfile("app.abs", "Vorn", "SOURCECOUNT=2\r\nSOURCE0=m.c\r\nSOURCE1=n.c\r\n"));
  tree = NewTree();
  model().DrawView(tree, 1);
  COneSourceFile* m = p->FindSourceFile("C:\\ws\\app\\m.c");
  COneSourceFile* n = p->FindSourceFile("C:\\ws\\app\\n.c");
  ASSERT_TRUE(m && n && m->m_hTreeItem && n->m_hTreeItem);
  for (COneSourceFile* source : {m, n})
    while (HTREEITEM child = Tree().GetChildItem(source->m_hTreeItem)) Tree().DeleteItem(child);
  std::remove(sandbox().native("ws/app/n.c").c_str());
  p->RefreshFileExistence();
  n->m_functionRecords.push_back(std::make_shared<CDefineVariableData>("3;void;tick;1;0;"));
  EXPECT_EQ(p->UpdateFunctionNodeMarks(), 1);
  EXPECT_EQ(Children(m->m_hTreeItem), (std::vector<std::string>{"!"}));
  EXPECT_TRUE(Children(n->m_hTreeItem).empty());
  EXPECT_TRUE(n->m_functionRecords.empty());
  // An item that has children keeps them.
  EXPECT_EQ(p->UpdateFunctionNodeMarks(), 1);
  EXPECT_EQ(Children(m->m_hTreeItem), (std::vector<std::string>{"!"}));
}

}  // namespace
