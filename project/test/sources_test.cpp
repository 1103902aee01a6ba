// A project's sources: folder sections, loading, lookup, adding and
// removing, sorting, per-configuration records and the dependency file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kitbag/customevent.h"
#include "mfc/cstring.h"
#include "projfixture.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"
#include "win/profile.h"

using namespace projhub;

namespace {

// PROJECT -> A -> B, where A also names PROJECT and B names A again.
const char kFolderProfile[] =
    "[PROJECT]\r\nOUTPUT=p.abs\r\nTARGET=Debug;Release\r\nFolder=A\r\nSOURCECOUNT=1\r\nSOURCE0=main.c\r\n"
    "ProjectLodraConvert=1\r\n"
    "[A]\r\nFolder=B;PROJECT\r\nSOURCECOUNT=4\r\nSOURCE0=src\\a1.c\r\nSOURCE1=\r\nSOURCE2=main.c\r\n"
    "[B]\r\nFolder=;A;\r\nSOURCECOUNT=2\r\nSOURCE0=D:\\lib\\b.asm\r\nSOURCE1=lib\\x.rel\r\n"
    "[PROJECT!MACRO!Debug]\r\nProjectCompile=-O2\r\n";

// Resource texts "text <id>".
bool SourceTestStrings(HINSTANCE, UINT id, std::string& text) {
  text = "text " + std::to_string(id);
  return true;
}

class MessageRecorder : public IMessageHelp {
 public:
  int ShowMessageBox(const char*, const char* text, HWND, UINT, DWORD helpId) override {
    texts.push_back(text);
    ids.push_back(helpId);
    return 1;
  }
  std::vector<std::string> texts;
  std::vector<DWORD> ids;
};

class ProjSourcesList : public zt::SandboxTest {
 protected:
  void TearDown() override {
    GetProjectData().m_pMessageHelp = nullptr;
    GetProjectData().m_openStateFile.clear();
    zmfc::SetStringLoader(nullptr);
    zt::SandboxTest::TearDown();
  }

  COneProjectData& MakeProject(const std::string& profile) {
    project_ = projtest::MakeSandboxProject(sandbox(), profile);
    project_->m_profile.Read(project_->GetProjectFilePath().c_str());
    return *project_;
  }

  std::string FileValue(const char* section, const char* key) {
    std::string value;
    ReadProfileString(section, key, "<absent>", value, project_->GetProjectFilePath().c_str());
    return value;
  }

  void WriteValue(const char* section, const char* key, const char* value) {
    const char* file = project_->GetProjectFilePath().c_str();
    WritePrivateProfileStringA(section, key, value, file);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
  }

  StringArray WrittenPaths() const {
    StringArray paths;
    for (const auto& s : project_->m_sources) paths.push_back(s->GetWrittenPath());
    return paths;
  }

  std::unique_ptr<COneProjectData> project_;
};

TEST_F(ProjSourcesList, FolderSectionsLoadInBothOrdersAndStopAtAncestors) {
  COneProjectData& p = MakeProject(kFolderProfile);
  StringArray folders{"first"};
  EXPECT_EQ(p.GetFolders("PROJECT", folders), 3);
  EXPECT_EQ(folders, (StringArray{"first", "B", "A"}));

  // From the parsed file: sub-folders before their folder; a file listed
  // twice and empty entries give no second object.
  EXPECT_TRUE(p.LoadSourcesFromProfile(FALSE));
  EXPECT_EQ(WrittenPaths(), (StringArray{"D:\\lib\\b.asm", "lib\\x.rel", "src\\a1.c", "main.c"}));
  EXPECT_EQ(p.m_lodraConverted, 1);

  // From the working copy: each section before its sub-folders.
  EXPECT_TRUE(p.LoadSources());
  EXPECT_EQ(WrittenPaths(), (StringArray{"main.c", "src\\a1.c", "D:\\lib\\b.asm", "lib\\x.rel"}));
  ASSERT_EQ(p.m_sourcesByPath.size(), 4u);
  ASSERT_EQ(p.m_sourcesByName.size(), 4u);
  const COneSourceFile* a1 = p.FindSourceFile("c:\\PROJ\\src\\A1.C");
  ASSERT_NE(a1, nullptr);
  EXPECT_EQ(a1->GetFullPath(), "C:\\proj\\src\\a1.c");
  EXPECT_EQ(a1->GetFolder(), "C:\\proj\\src\\");
  EXPECT_EQ(p.FindSourceByWrittenName("SRC\\a1.c"), a1);

  p.ClearSources();
  EXPECT_TRUE(p.m_sources.empty());
  EXPECT_TRUE(p.m_sourcesByPath.empty());
  EXPECT_TRUE(p.m_sourcesByName.empty());
}

TEST_F(ProjSourcesList, OpenStateComesFromTheWorkspaceStateFile) {
  sandbox().writeFile("ws/w.zop", "[OpenProjectFolder]\r\np=A;;B\r\n[OpenProjectExpand]\r\np=1\r\n");
  COneProjectData& p = MakeProject(kFolderProfile);
  GetProjectData().m_openStateFile = "C:\\ws\\w.zop";
  p.LoadSources();
  EXPECT_EQ(p.m_openFolders, (StringArray{"A", "B"}));
  EXPECT_EQ(p.m_expandState, 1);
  p.m_name = "other";
  p.LoadSourcesFromProfile(FALSE);
  EXPECT_TRUE(p.m_openFolders.empty());
  EXPECT_EQ(p.m_expandState, 2);
}

TEST_F(ProjSourcesList, SourcesAreFoundByAnyFormOfTheirPath) {
  COneProjectData& p = MakeProject(
      "[PROJECT]\r\nOUTPUT=p.abs\r\nTARGET=Debug\r\nFolder=Lib\r\nSOURCECOUNT=3\r\n"
      "SOURCE0=src\\util.c\r\nSOURCE1=lib\\util.c\r\nSOURCE2=C:\\shared\\b.c\r\n"
      "[Lib]\r\nSOURCECOUNT=2\r\nSOURCE0=boot.asm\r\nSOURCE1=main.c\r\n");
  p.LoadSources();
  const COneSourceFile* srcUtil = p.FindSourceFile("C:\\proj\\src\\util.c");
  const COneSourceFile* libUtil = p.FindSourceFile("C:\\proj\\lib\\util.c");
  const COneSourceFile* shared = p.FindSourceFile("C:\\shared\\b.c");
  const COneSourceFile* boot = p.FindSourceFile("C:\\proj\\boot.asm");
  ASSERT_TRUE(srcUtil && libUtil && shared && boot);

  struct Row {
    const char* path;
    const COneSourceFile* found;
  } rows[] = {
      {"C:\\proj\\src\\util.c", srcUtil},
      {"c:\\proj\\SRC\\..\\lib\\UTIL.c", libUtil},
      {"src\\util.c", srcUtil},
      {"lib\\util.c", libUtil},
      {"\\shared\\b.c", shared},
      {"UTIL.C", srcUtil},  // a bare name: the first of that name
      {"boot.asm", boot},
      {"util.h", nullptr},
      {"other\\util.c", nullptr},
      {"", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(p.FindSource(r.path), r.found);
  }
  EXPECT_EQ(p.FindSourceByName("C:\\PROJ\\LIB\\util.c"), libUtil);
  EXPECT_EQ(p.FindSourceByName("lib\\util.c"), nullptr);

  std::string full;
  EXPECT_TRUE(p.ResolveSourcePath("lib\\util.c", full));
  EXPECT_EQ(full, "C:\\proj\\lib\\util.c");
  EXPECT_TRUE(p.ResolveSourcePath("elsewhere\\boot.ASM", full));
  EXPECT_EQ(full, "C:\\proj\\boot.asm");
  EXPECT_FALSE(p.ResolveSourcePath("none.c", full));

  EXPECT_FALSE(p.IsSourceNameFree("C:\\new\\b.asm"));  // b.c is in the project
  EXPECT_FALSE(p.IsSourceNameFree("boot.c"));
  EXPECT_TRUE(p.IsSourceNameFree("c.asm"));
  EXPECT_TRUE(p.IsSourceNameFree("b.h"));

  std::string section;
  EXPECT_TRUE(p.FindSectionOfSource("C:\\proj\\main.c", section));
  EXPECT_EQ(section, "Lib");
  EXPECT_TRUE(p.FindSectionOfSource("C:\\shared\\b.c", section));
  EXPECT_EQ(section, "PROJECT");
  EXPECT_FALSE(p.FindSectionOfSource("C:\\proj\\none.c", section));

  int n = 0;
  for (const auto& s : p.m_sources) s->m_hTreeItem = TreeItemHandle(++n);
  EXPECT_EQ(p.FindSourceByTreeItem(TreeItemHandle(2)), p.m_sources[1].get());
  EXPECT_EQ(p.FindSourceByTreeItem(nullptr), nullptr);
}

TEST_F(ProjSourcesList, AddedSourcesTakeFormerSettingsAndMarkTheConfigurations) {
  COneProjectData& p = MakeProject(
      "[PROJECT]\r\nOUTPUT=p.abs\r\nTARGET=Debug;Release\r\nSOURCECOUNT=1\r\nSOURCE0=main.c\r\n"
      "[Debug!src\\new.c]\r\nNoBuild=1\r\n");
  p.LoadSources();
  COneSourceFile* added = p.AddSource("src\\new.c", TRUE);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetFullPath(), "C:\\proj\\src\\new.c");
  EXPECT_EQ(added->GetWrittenPath(), "src\\new.c");
  EXPECT_EQ(p.FindSourceByWrittenName("src\\new.c"), added);
  EXPECT_EQ(p.m_sources.back().get(), added);
  EXPECT_FALSE(added->IsBuilt("Debug"));
  EXPECT_TRUE(added->IsBuilt("Release"));
  EXPECT_EQ(FileValue("PROJECT!MACRO!Debug", "UPDATE"), "1");
  EXPECT_EQ(FileValue("PROJECT!MACRO!Release", "UPDATE"), "1");

  // The same file again gives the same object; a file without a tool
  // class marks nothing; the section lists are the caller's.
  EXPECT_EQ(p.AddSource("C:\\proj\\src\\NEW.c", TRUE), added);
  EXPECT_EQ(p.m_sources.size(), 2u);
  WriteValue("PROJECT!MACRO!Debug", "UPDATE", nullptr);
  ASSERT_NE(p.AddSource("C:\\proj\\readme.txt", TRUE), nullptr);
  EXPECT_EQ(FileValue("PROJECT!MACRO!Debug", "UPDATE"), "<absent>");
  EXPECT_EQ(FileValue("PROJECT", "SOURCECOUNT"), "1");

  EXPECT_TRUE(p.WriteSectionSources("PROJECT", {"main.c", "src\\new.c", "readme.txt"}));
  StringArray listed;
  p.ReadSectionSources("PROJECT", listed);
  EXPECT_EQ(listed, (StringArray{"main.c", "src\\new.c", "readme.txt"}));
  EXPECT_EQ(FileValue("PROJECT!MACRO!Debug", "UPDATE"), "1");
}

TEST_F(ProjSourcesList, RemovingSourcesRewritesTheSectionAndDropsTheirSettings) {
  COneProjectData& p = MakeProject(
      "[PROJECT]\r\nOUTPUT=p.abs\r\nTARGET=Debug;Release\r\nFolder=Only;Many\r\nSOURCECOUNT=1\r\nSOURCE0=main.c\r\n"
      "[Only]\r\nSOURCECOUNT=1\r\nSOURCE0=single.c\r\n"
      "[Many]\r\nSOURCECOUNT=4\r\nSOURCE0=m0.c\r\nSOURCE1=m1.c\r\nSOURCE2=m2.txt\r\nSOURCE3=m3.c\r\n"
      "[Debug!single.c]\r\nCOMPILE=-x\r\n[Release!single.c]\r\nTEMP=t\r\n[Debug!m1.c]\r\nCOMPILE=-y\r\n");
  p.LoadSources();
  ASSERT_EQ(p.m_sources.size(), 6u);
  sandbox().writeFile("proj/p.zfv", "[single.c]\r\nCOUNT=1\r\nDATA0=f\r\n[main.c]\r\nCOUNT=0\r\n");

  EXPECT_FALSE(p.RemoveSourceByPath("C:\\proj\\none.c"));
  EXPECT_TRUE(p.RemoveSourceByPath("C:\\proj\\single.c"));
  EXPECT_EQ(FileValue("Only", "SOURCECOUNT"), "0");
  EXPECT_EQ(FileValue("Only", "SOURCE0"), "<absent>");
  EXPECT_EQ(FileValue("Debug!single.c", "COMPILE"), "<absent>");
  EXPECT_EQ(FileValue("Release!single.c", "TEMP"), "<absent>");
  EXPECT_EQ(FileValue("PROJECT!MACRO!Release", "UPDATE"), "1");
  std::string functions;
  ReadProfileString("single.c", "COUNT", "<absent>", functions, "C:\\proj\\p.zfv");
  EXPECT_EQ(functions, "<absent>");
  ReadProfileString("main.c", "COUNT", "<absent>", functions, "C:\\proj\\p.zfv");
  EXPECT_EQ(functions, "0");
  EXPECT_EQ(p.FindSourceFile("C:\\proj\\single.c"), nullptr);
  EXPECT_EQ(p.FindSourceByWrittenName("single.c"), nullptr);
  EXPECT_FALSE(p.RemoveSource("C:\\proj\\single.c", "Only"));

  // Removal by file-view items: the kept entries close up and the keys
  // past them go.
  p.FindSourceFile("C:\\proj\\m1.c")->m_hTreeItem = TreeItemHandle(11);
  p.FindSourceFile("C:\\proj\\m2.txt")->m_hTreeItem = TreeItemHandle(12);
  p.FindSourceFile("C:\\proj\\m3.c")->m_hTreeItem = TreeItemHandle(13);
  WriteValue("PROJECT!MACRO!Debug", "UPDATE", nullptr);
  EXPECT_TRUE(p.RemoveSources({TreeItemHandle(11), TreeItemHandle(12)}, "Many"));
  StringArray listed;
  p.ReadSectionSources("Many", listed);
  EXPECT_EQ(listed, (StringArray{"m0.c", "m3.c"}));
  EXPECT_EQ(FileValue("Many", "SOURCE2"), "<absent>");
  EXPECT_EQ(FileValue("Many", "SOURCE3"), "<absent>");
  EXPECT_EQ(FileValue("Debug!m1.c", "COMPILE"), "<absent>");
  EXPECT_EQ(FileValue("PROJECT!MACRO!Debug", "UPDATE"), "1");
  EXPECT_EQ(WrittenPaths(), (StringArray{"main.c", "m0.c", "m3.c"}));

  COneSourceFile* stray = new COneSourceFile("C:\\proj\\stray.c", &p, TRUE);
  EXPECT_FALSE(p.RemoveSourceObject(stray));
  delete stray;
  EXPECT_TRUE(p.RemoveSourceObject(p.FindSourceFile("C:\\proj\\m0.c")));
  EXPECT_EQ(p.m_sources.size(), 2u);
  EXPECT_EQ(p.m_sourcesByPath.size(), 2u);
}

// A damaged count is walked over the entries present only: loading,
// removal and the custom-build lists answer at once.
TEST_F(ProjSourcesList, HugeCountsCostOnlyTheEntriesPresent) {
  COneProjectData& p = MakeProject(
      "[PROJECT]\r\nOUTPUT=p.abs\r\nTARGET=Debug\r\nSOURCECOUNT=2000000000\r\nSOURCE0=a.c\r\nSOURCE07=no.c\r\n"
      "SOURCE1999999999=b.c\r\n"
      "[Debug!a.c]\r\nCBuildCommandCount=2147483647\r\nCBuildCommand-0=one\r\nCBuildCommand-900000=two\r\n"
      "[PROJECT!MACRO!Debug]\r\nProjectAfterBuildCommandCount=2000000000\r\nProjectAfterBuildCommand-5=after\r\n");
  EXPECT_TRUE(p.LoadSourcesFromProfile(FALSE));
  EXPECT_EQ(WrittenPaths(), (StringArray{"a.c", "b.c"}));
  EXPECT_TRUE(p.LoadSources());
  EXPECT_EQ(WrittenPaths(), (StringArray{"a.c", "b.c"}));

  StringArray list;
  p.FindSourceFile("C:\\proj\\a.c")->GetCBuildCommands("Debug", list);
  EXPECT_EQ(list, (StringArray{"one", "two"}));
  p.GetAfterBuildCommands("Debug", list);
  EXPECT_EQ(list, (StringArray{"after"}));

  EXPECT_TRUE(p.RemoveSource("C:\\proj\\a.c", "PROJECT"));
  EXPECT_EQ(FileValue("PROJECT", "SOURCECOUNT"), "1");
  EXPECT_EQ(FileValue("PROJECT", "SOURCE0"), "b.c");
  EXPECT_EQ(FileValue("PROJECT", "SOURCE1999999999"), "<absent>");
  EXPECT_EQ(FileValue("PROJECT", "SOURCE07"), "no.c");
}

TEST_F(ProjSourcesList, SectionsSortByFileNameInBothDirections) {
  COneProjectData& p = MakeProject(
      "[PROJECT]\r\nOUTPUT=p.abs\r\nTARGET=Debug\r\n"
      "[S]\r\nSOURCECOUNT=5\r\nSOURCE0=z\\b.c\r\nSOURCE1=a.c\r\nSOURCE2=x/B.c\r\nSOURCE3=\r\nSOURCE4=c.c\r\n"
      "[One]\r\nSOURCECOUNT=1\r\nSOURCE0=only.c\r\n");
  StringArray listed;
  EXPECT_TRUE(p.SortSectionAscending("S"));
  p.ReadSectionSources("S", listed);
  EXPECT_EQ(listed, (StringArray{"a.c", "z\\b.c", "x/B.c", "c.c"}));
  EXPECT_EQ(FileValue("S", "SOURCECOUNT"), "4");
  EXPECT_EQ(FileValue("PROJECT!MACRO!Debug", "UPDATE"), "1");
  EXPECT_TRUE(p.SortSectionDescending("S"));
  p.ReadSectionSources("S", listed);
  EXPECT_EQ(listed, (StringArray{"c.c", "z\\b.c", "x/B.c", "a.c"}));
  EXPECT_TRUE(p.SortSectionDescending("One"));
  p.ReadSectionSources("One", listed);
  EXPECT_EQ(listed, (StringArray{"only.c"}));
}

TEST_F(ProjSourcesList, DependencyFileRoundTripKeepsTheSortFlag) {
  COneProjectData& p = MakeProject(
      "[PROJECT]\r\nOUTPUT=p.abs\r\nTARGET=Debug;Release\r\nSOURCECOUNT=3\r\n"
      "SOURCE0=main.c\r\nSOURCE1=src\\b c.c\r\nSOURCE2=x.h\r\n");
  sandbox().writeFile("proj/p.zde", "[SYSTEM]\r\nSORT=1\r\n");
  p.LoadSources();
  auto* main = p.FindSourceByWrittenName("main.c");
  auto record = std::make_unique<DependencyRecord>("Debug");
  record->Add("x.h", "1");
  record->Add("C:\\sys\\stdio.h", "0");
  record->m_stamp = "2026-12-17 10:00:00";
  record->m_changed = TRUE;
  main->m_dependencyRecords.push_back(std::move(record));
  p.CopyConfigurationRecords("Release", "Debug");
  auto* spaced = p.FindSourceByWrittenName("src\\b c.c");
  auto lone = std::make_unique<DependencyRecord>("Release");
  lone->m_stamp = "s";
  spaced->m_dependencyRecords.push_back(std::move(lone));

  EXPECT_TRUE(p.WriteDependencyFile(FALSE));
  EXPECT_FALSE(main->HasChangedDependencies());
  EXPECT_EQ(sandbox().readFile("proj/p.zde"),
            "[SYSTEM]\r\nSORT=1\r\n"
            "[main.c]\r\nDebug=2\r\nDebug0=1|x.h\r\nDebug1=0|C:\\sys\\stdio.h\r\nDebugstamp=2026-12-17 10:00:00\r\n"
            "Release=2\r\nRelease0=1|x.h\r\nRelease1=0|C:\\sys\\stdio.h\r\nReleasestamp=2026-12-17 10:00:00\r\n"
            "[src\\b c.c]\r\nRelease=0\r\nReleasestamp=s\r\n"
            "[x.h]\r\n");

  // Nothing changed: the file is not written again unless forced.
  DeleteFileA("C:\\proj\\p.zde");
  EXPECT_TRUE(p.WriteDependencyFile(FALSE));
  EXPECT_FALSE(sandbox().exists("proj/p.zde"));
  EXPECT_TRUE(p.WriteDependencyFile(TRUE));
  EXPECT_TRUE(sandbox().exists("proj/p.zde"));

  // A project loaded again reads the records back.
  sandbox().writeFile("proj/p.zde", "[SYSTEM]\r\nSORT=1\r\n" + sandbox().readFile("proj/p.zde"));
  COneProjectData again("C:\\proj\\p.zbp", "p");
  MessageRecorder messages;
  GetProjectData().m_pMessageHelp = &messages;
  again.LoadSources();
  EXPECT_TRUE(messages.texts.empty());
  const DependencyRecord* r = again.FindSourceByWrittenName("main.c")->FindDependencyRecord("Release");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_paths, (StringArray{"x.h", "C:\\sys\\stdio.h"}));
  EXPECT_EQ(r->m_kinds, (StringArray{"1", "0"}));
  EXPECT_EQ(r->m_stamp, "2026-12-17 10:00:00");
  ASSERT_NE(again.FindSourceByWrittenName("src\\b c.c")->FindDependencyRecord("Release"), nullptr);

  again.RemoveConfigurationRecords("Debug");
  EXPECT_EQ(again.FindSourceByWrittenName("main.c")->FindDependencyRecord("Debug"), nullptr);
  EXPECT_NE(again.FindSourceByWrittenName("main.c")->FindDependencyRecord("Release"), nullptr);
}

TEST_F(ProjSourcesList, UnknownDependencySectionsAreReportedOnRequest) {
  COneProjectData& p = MakeProject("[PROJECT]\r\nOUTPUT=p.abs\r\nTARGET=Debug\r\nSOURCECOUNT=1\r\nSOURCE0=a.c\r\n");
  zmfc::SetStringLoader(SourceTestStrings);
  struct Row {
    int unknown;
    const char* expected;
  } rows[] = {
      {2, "C:\\proj\\gone0.c\nC:\\proj\\gone1.c\ntext 5069"},
      {10, nullptr},
      {12, "C:\\proj\\gone0.c\nC:\\proj\\gone1.c\n...\nC:\\proj\\gone10.c\nC:\\proj\\gone11.c\ntext 5069"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.unknown);
    std::string zde = "[SYSTEM]\r\nSORT=0\r\n[a.c]\r\nDebug=0\r\n";
    for (int i = 0; i < r.unknown; ++i) zde += "[gone" + std::to_string(i) + ".c]\r\nDebug=0\r\n";
    sandbox().writeFile("proj/p.zde", zde);
    MessageRecorder messages;
    GetProjectData().m_pMessageHelp = &messages;
    p.LoadSources();
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.ids[0], 5069u);
    if (r.expected) {
      EXPECT_EQ(messages.texts[0], r.expected);
    } else {
      EXPECT_NE(messages.texts[0].find("gone9.c\n"), std::string::npos);
      EXPECT_EQ(messages.texts[0].find("..."), std::string::npos);
    }
    EXPECT_NE(p.FindSourceByWrittenName("a.c")->FindDependencyRecord("Debug"), nullptr);
    messages.texts.clear();
    EXPECT_TRUE(p.ReadDependencyFile(FALSE));
    EXPECT_TRUE(messages.texts.empty());
  }
  DeleteFileA("C:\\proj\\p.zde");
  EXPECT_FALSE(p.ReadDependencyFile(TRUE));
}

TEST_F(ProjSourcesList, PerConfigurationQueriesOverAllSources) {
  COneProjectData& p = MakeProject(
      "[PROJECT]\r\nOUTPUT=p.abs\r\nTARGET=Debug;Release\r\nSOURCECOUNT=7\r\n"
      "SOURCE0=a.c\r\nSOURCE1=sub\\b.asm\r\nSOURCE2=x.rel\r\nSOURCE3=y.lib\r\nSOURCE4=l.lcf\r\n"
      "SOURCE5=off.rel\r\nSOURCE6=h.h\r\n"
      "[PROJECT!MACRO!Release]\r\nWarningToError=1\r\n"
      "[Debug!a.c]\r\nWarningToError=1\r\n[Debug!off.rel]\r\nNoBuild=1\r\n[Release!sub\\b.asm]\r\nNoBuild=1\r\n");
  sandbox().writeFile("proj/a.c", "");
  p.LoadSources();
  StringArray inputs{"stale"};
  p.CollectLinkInputs("Debug", inputs);
  EXPECT_EQ(inputs, (StringArray{"x.rel", "y.lib"}));
  std::string strict = "pre;";
  p.GetWarningToErrorFiles("Debug", strict);
  EXPECT_EQ(strict, "pre;a.c;");
  strict.clear();
  p.GetWarningToErrorFiles("Release", strict);
  EXPECT_EQ(strict, "a.c;");
  std::string events;
  p.GetSourceEventIds(events);
  EXPECT_EQ(events, "");

  p.RefreshFileExistence();
  EXPECT_NE(p.FindSourceByWrittenName("a.c")->m_fileInfo.m_flags & kFileInfoExists, 0u);
  EXPECT_EQ(p.FindSourceByWrittenName("x.rel")->m_fileInfo.m_flags & kFileInfoExists, 0u);
}

TEST_F(ProjSourcesList, CustomEventIdsComeFromTheServicePool) {
  COneProjectData& p = MakeProject(
      "[PROJECT]\r\nOUTPUT=p.abs\r\nTARGET=Debug\r\nSOURCECOUNT=5\r\n"
      "SOURCE0=a.c\r\nSOURCE1=sub\\b.ASM\r\nSOURCE2=x.rel\r\nSOURCE3=noext\r\nSOURCE4=c.C\r\n");
  p.LoadSources();
  CCustomEventData pool(0x3106, 0x310F);
  UINT id = 0;
  ASSERT_TRUE(pool.SetEventData(100, "c;asm", &id));
  ASSERT_EQ(id, 0x3106u);
  ASSERT_TRUE(pool.SetEventData(200, "C", &id));
  ASSERT_TRUE(pool.SetEventData(300, "txt", &id));
  SetSourceEventPool(&pool);
  struct Row {
    const char* written;
    std::vector<DWORD> ids;
  } rows[] = {
      {"a.c", {0x3106, 0x3107}}, {"sub\\b.ASM", {0x3106}}, {"x.rel", {}}, {"noext", {}}, {"c.C", {0x3106, 0x3107}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.written);
    std::vector<DWORD> ids{1};
    EXPECT_EQ(p.FindSourceByWrittenName(r.written)->GetCustomEventIds(ids), static_cast<int>(r.ids.size()));
    EXPECT_EQ(ids, r.ids);
  }
  // Every id once, in the order the sources first name it.
  std::string events = "pre;";
  p.GetSourceEventIds(events);
  EXPECT_EQ(events, "pre;12550;12551;");
  SetSourceEventPool(nullptr);
  events.clear();
  p.GetSourceEventIds(events);
  EXPECT_EQ(events, "");
}

}  // namespace
