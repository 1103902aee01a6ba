// The source record: kinds, names, per-configuration settings and their
// cache, custom-build lists, images and dependency records.
#include "projhub/sourcefile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "oleaut/bstr.h"
#include "projfixture.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"
#include "win/profile.h"

using namespace projhub;

namespace {

// The build profile every test starts from: two configurations with
// project compile options, plus the per-file sections a test adds.
std::string Profile(const std::string& extra, const char* targets = "Debug;Release") {
  return std::string("[PROJECT]\r\nOUTPUT=p.abs\r\nCPUFAMILY=Quor\r\nTARGET=") + targets +
         "\r\n"
         "[PROJECT!MACRO!Debug]\r\nProjectCompile=-O2 -g\r\n"
         "[PROJECT!MACRO!Release]\r\nProjectCompile=-O3\r\n" +
         extra;
}

using projtest::FakeArchive;

class ProjSourcesFile : public zt::SandboxTest {
 protected:
  // A project C:\proj\p.zbp made from the profile text.
  COneProjectData& MakeProject(const std::string& profile) {
    project_ = projtest::MakeSandboxProject(sandbox(), profile);
    return *project_;
  }

  std::unique_ptr<COneSourceFile> Source(const char* path) {
    return std::make_unique<COneSourceFile>(path, project_.get(), TRUE);
  }

  std::string FileValue(const char* section, const char* key) {
    std::string value;
    ReadProfileString(section, key, "<absent>", value, project_->GetProjectFilePath().c_str());
    return value;
  }

  void TearDown() override {
    GetProjectData().m_pVersionControl = nullptr;
    GetProjectData().m_useSccProvider = TRUE;
    zt::SandboxTest::TearDown();
  }

  void WriteValue(const char* section, const char* key, const char* value) {
    const char* file = project_->GetProjectFilePath().c_str();
    WritePrivateProfileStringA(section, key, value, file);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
  }

  std::unique_ptr<COneProjectData> project_;
};

TEST_F(ProjSourcesFile, KindNamesFlagsAndLabelFollowTheExtension) {
  MakeProject(Profile(""));
  sandbox().writeFile("proj/src/main.C", "int main;\n");
  struct Row {
    const char* path;
    const char* listed;
    const char* key;
    int kind;
    DWORD flags;
    DWORD infoFlags;
    int image;
    const char* object;
    const char* label;
  } rows[] = {
      {"C:\\proj\\src\\main.C", "src\\main.C", "CC", CC, kSourceFunction, kFileInfoAlways | kFileInfoExists,
       kImageSource, "main.rel", "Lang Tool"},
      {"C:\\proj\\lib.LCF", "lib.LCF", "LINK", LINK, kSourceLcf, kFileInfoAlways, kImageLcf, "", "Lang Tool"},
      {"C:\\proj\\util.h", "util.h", "", SOURCE_NONE, kSourceHeader | kSourceFunction, kFileInfoAlways, kImageHeader,
       "", ""},
      {"C:\\proj\\task.cfg", "task.cfg", "", SOURCE_NONE, kSourceConfigurator, kFileInfoAlways, kImageSource, "",
       "Lang Tool"},
      {"C:\\proj\\boot.asm", "boot.asm", "AS", AS, 0, kFileInfoAlways, kImageSource, "boot.rel", "Lang Tool"},
      {"C:\\proj\\m.mpp", "m.mpp", "MPP", MPP, 0, kFileInfoAlways, kImageSource, "m.rel", "Lang Tool"},
      {"C:\\proj\\lib\\rt.lib", "lib\\rt.lib", "LINK", LINK, 0, kFileInfoAlways | kFileInfoLib, kImageSource, "",
       "Lang Tool"},
      {"C:\\proj\\a.REL", "a.REL", "LINK", LINK, 0, kFileInfoAlways | kFileInfoRel, kImageSource, "", "Lang Tool"},
      {"C:\\proj\\defs.inc", "defs.inc", "", SOURCE_NONE, kSourceHeader, kFileInfoAlways, kImageHeader, "", ""},
      {"C:\\proj\\notes.txt", "notes.txt", "", SOURCE_NONE, 0, kFileInfoAlways, kImageSource, "", ""},
      {"D:\\other\\x.c", "D:\\other\\x.c", "CC", CC, kSourceFunction, kFileInfoAlways, kImageSource, "x.rel",
       "Lang Tool"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    auto s = Source(r.path);
    EXPECT_EQ(s->m_fullPath, r.path);
    EXPECT_EQ(s->GetListedPath(), r.listed);
    EXPECT_EQ(s->m_langKey, r.key);
    EXPECT_EQ(s->GetKind(), r.kind);
    EXPECT_EQ(s->m_flags, r.flags);
    EXPECT_EQ(s->m_fileInfo.m_flags, r.infoFlags);
    int image = -1;
    EXPECT_TRUE(s->GetImage("Debug", &image));
    EXPECT_EQ(image, r.image);
    EXPECT_EQ(s->m_objectName, r.object);
    std::string label = "x";
    s->GetToolLabel("Debug", label);
    EXPECT_EQ(label, r.label);
    EXPECT_EQ(s->m_nameWithExt, s->m_fname + s->m_ext);
    EXPECT_EQ(s->m_archiveStatus, 0u);
    EXPECT_EQ(s->m_hTreeItem, nullptr);
  }
}

TEST_F(ProjSourcesFile, NamePartsAreNotCutForLongPaths) {
  MakeProject(Profile(""));
  const std::string folder = "C:\\proj\\" + std::string(300, 'd') + "\\";
  const std::string path = folder + std::string(280, 'n') + ".c";
  auto s = Source(path.c_str());
  EXPECT_EQ(s->m_drive, "C:");
  EXPECT_EQ(s->m_dir, folder.substr(2));
  EXPECT_EQ(s->m_fname, std::string(280, 'n'));
  EXPECT_EQ(s->m_ext, ".c");
  EXPECT_EQ(s->m_objectName, std::string(280, 'n') + ".rel");
  EXPECT_EQ(s->GetFolder(), folder);
}

TEST_F(ProjSourcesFile, CompileOptionFallsBackToTheProjectUnlessBlank) {
  MakeProject(
      Profile("[Debug!own.c]\r\nCOMPILE=-Own\r\nBlankCompileOption=1\r\n"
              "[Debug!blank.c]\r\nBlankCompileOption=1\r\n"
              "[Debug!inherit.c]\r\nTEMP=tmp\\x\r\n"
              "[Release!blank.c]\r\nBlankCompileOption=0\r\n"));
  struct Row {
    const char* file;
    const char* configuration;
    const char* options;
  } rows[] = {
      {"C:\\proj\\own.c", "Debug", "-Own"},       {"C:\\proj\\blank.c", "Debug", ""},
      {"C:\\proj\\inherit.c", "Debug", "-O2 -g"}, {"C:\\proj\\inherit.c", "Release", "-O3"},
      {"C:\\proj\\blank.c", "Release", "-O3"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + " " + r.configuration);
    auto s = Source(r.file);
    std::string options = "stale";
    EXPECT_TRUE(s->GetCompileOption(r.configuration, options));
    EXPECT_EQ(options, r.options);
    // The same answer once the settings are cached from the file.
    s->ReloadSettings(r.configuration);
    options = "stale";
    s->GetCompileOption(r.configuration, options);
    EXPECT_EQ(options, r.options);
  }
  auto s = Source("C:\\proj\\inherit.c");
  std::string own = "x";
  s->GetOwnCompileOption("Debug", own);
  EXPECT_EQ(own, "");
  std::string temp;
  s->GetTempDir("Debug", temp);
  EXPECT_EQ(temp, "tmp\\x");
}

TEST_F(ProjSourcesFile, CachedSettingsHideTheFileUntilReloaded) {
  COneProjectData& project = MakeProject(Profile("[Debug!a.c]\r\nNoBuild=1\r\nCustomBuild=2\r\n"));
  ASSERT_TRUE(project.m_profile.Read(project.GetProjectFilePath().c_str()));
  auto s = Source("C:\\proj\\a.c");
  s->LoadSettings("Debug");
  EXPECT_FALSE(s->IsBuilt("Debug"));
  EXPECT_EQ(s->IsCustomBuild("Debug"), 2);
  // Keys the parsed file lacks are cached as empty texts.
  std::string update = "x";
  EXPECT_TRUE(s->m_settingsCache.GetValue("Debug", "UPDATE", update));
  EXPECT_EQ(update, "");

  // An outside change is seen only after a reload.
  WriteValue("Debug!a.c", "NoBuild", "0");
  EXPECT_FALSE(s->IsBuilt("Debug"));
  s->ReloadNoBuild("Debug");
  EXPECT_TRUE(s->IsBuilt("Debug"));
  EXPECT_EQ(s->IsCustomBuild("Debug"), 2);

  // Without a cache entry the file is read directly.
  s->ForgetConfiguration("Debug");
  WriteValue("Debug!a.c", "CustomBuild", "0");
  EXPECT_EQ(s->IsCustomBuild("Debug"), 0);
}

TEST_F(ProjSourcesFile, SettingWritesKeepFileAndCacheInStep) {
  MakeProject(Profile(""));
  auto s = Source("C:\\proj\\src\\a.c");
  s->ReloadSettings("Debug");

  EXPECT_TRUE(s->SetCompileOption("Debug", "-Xfile"));
  EXPECT_EQ(FileValue("Debug!src\\a.c", "COMPILE"), "-Xfile");
  EXPECT_EQ(FileValue("Debug!src\\a.c", "UPDATE"), "1");
  EXPECT_TRUE(s->GetUpdateFlag("Debug"));
  std::string options;
  s->GetCompileOption("Debug", options);
  EXPECT_EQ(options, "-Xfile");

  EXPECT_TRUE(s->SetUpdateFlag("Debug", FALSE));
  EXPECT_EQ(FileValue("Debug!src\\a.c", "UPDATE"), "<absent>");
  EXPECT_FALSE(s->GetUpdateFlag("Debug"));
  std::string cached;
  EXPECT_TRUE(s->m_settingsCache.GetValue("Debug", "UPDATE", cached));
  EXPECT_EQ(cached, "0");
  s->ReloadUpdateFlag("Debug");
  EXPECT_FALSE(s->GetUpdateFlag("Debug"));

  EXPECT_TRUE(s->SetNoBuild("Debug", "1"));
  EXPECT_FALSE(s->IsBuilt("Debug"));
  EXPECT_TRUE(s->IsBuilt("Release"));
  EXPECT_TRUE(s->SetTempDir("Release", "obj"));
  EXPECT_EQ(FileValue("Release!src\\a.c", "TEMP"), "obj");

  // A file that inherits its options is marked; one with its own is not.
  auto b = Source("C:\\proj\\b.c");
  EXPECT_TRUE(b->MarkUpdateIfInherited("Release"));
  EXPECT_EQ(FileValue("Release!b.c", "UPDATE"), "1");
  s->SetUpdateFlag("Release", FALSE);
  s->SetCompileOption("Release", "-own");
  s->SetUpdateFlag("Release", FALSE);
  s->MarkUpdateIfInherited("Release");
  EXPECT_FALSE(s->GetUpdateFlag("Release"));
}

TEST_F(ProjSourcesFile, ImageShowsBuildStateAndCustomBuild) {
  MakeProject(
      Profile("[Debug!in.rel]\r\nCustomBuild=1\r\n"
              "[Debug!gen.txt]\r\nCustomBuild=1\r\n"
              "[Debug!c.c]\r\nCustomBuild=1\r\n"
              "[Debug!off.c]\r\nNoBuild=1\r\n"
              "[Release!off.c]\r\nNoBuild=0\r\n"
              "[Debug!off.lcf]\r\nNoLCF=1\r\n"
              "[Debug!gone.rel]\r\nNoBuild=1\r\nCustomBuild=1\r\n"));
  struct Row {
    const char* file;
    const char* configuration;
    int image;
  } rows[] = {
      {"C:\\proj\\in.rel", "Debug", kImageCustomBuild},
      {"C:\\proj\\gen.txt", "Debug", kImageCustomBuild},
      {"C:\\proj\\c.c", "Debug", kImageSource},
      {"C:\\proj\\off.c", "Debug", kImageNotBuilt},
      {"C:\\proj\\off.c", "Release", kImageSource},
      {"C:\\proj\\off.c", "Missing", kImageNotBuilt},  // the first configuration stands in
      {"C:\\proj\\on.lcf", "Debug", kImageLcf},
      {"C:\\proj\\off.lcf", "Debug", kImageNotBuilt},
      {"C:\\proj\\off.lcf", "Release", kImageLcf},
      {"C:\\proj\\gone.rel", "Debug", kImageNotBuilt},
      {"C:\\proj\\x.h", "Debug", kImageHeader},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + " " + r.configuration);
    int image = -1;
    EXPECT_TRUE(Source(r.file)->GetImage(r.configuration, &image));
    EXPECT_EQ(image, r.image);
  }
  std::string label;
  Source("C:\\proj\\c.c")->GetToolLabel("Debug", label);
  EXPECT_EQ(label, "Custom Build");
}

TEST_F(ProjSourcesFile, ImageOfAProjectWithoutConfigurationsIsThePlainOne) {
  MakeProject("[PROJECT]\r\nOUTPUT=p.abs\r\n");
  int image = -1;
  EXPECT_TRUE(Source("C:\\proj\\a.c")->GetImage("Debug", &image));
  EXPECT_EQ(image, kImageSource);
  EXPECT_TRUE(Source("C:\\proj\\a.lcf")->GetImage("Debug", &image));
  EXPECT_EQ(image, kImageLcf);
}

TEST_F(ProjSourcesFile, LinkerCommandFileUseIsPerConfiguration) {
  MakeProject(Profile(""));
  auto lcf = Source("C:\\proj\\link.lcf");
  EXPECT_TRUE(lcf->IsLcfUsed("Debug"));
  EXPECT_TRUE(lcf->SetLcfUsed("Debug", FALSE));
  EXPECT_EQ(FileValue("Debug!link.lcf", "NoLCF"), "1");
  EXPECT_FALSE(lcf->IsLcfUsed("Debug"));
  EXPECT_TRUE(lcf->IsLcfUsed("Release"));
  EXPECT_TRUE(lcf->SetLcfUsed("Debug", TRUE));
  EXPECT_EQ(FileValue("Debug!link.lcf", "NoLCF"), "0");
  EXPECT_TRUE(lcf->IsLcfUsed("Debug"));

  // A configuration the project lacks and a file that is no linker
  // command file are refused, and nothing is written.
  EXPECT_FALSE(lcf->SetLcfUsed("Missing", FALSE));
  EXPECT_EQ(FileValue("Missing!link.lcf", "NoLCF"), "<absent>");
  auto rel = Source("C:\\proj\\a.rel");
  EXPECT_FALSE(rel->SetLcfUsed("Debug", FALSE));
  EXPECT_EQ(FileValue("Debug!a.rel", "NoLCF"), "<absent>");
  EXPECT_FALSE(rel->IsLcfUsed("Debug"));

  std::string section;
  EXPECT_TRUE(lcf->MakeSectionName("debug", section));
  EXPECT_EQ(section, "debug!link.lcf");
  EXPECT_FALSE(lcf->MakeSectionName("Missing", section));
  EXPECT_EQ(section, "Missing!link.lcf");
}

TEST_F(ProjSourcesFile, CustomBuildListsSkipEmptyEntries) {
  MakeProject(
      Profile("[Debug!src\\my file.c]\r\nCBuildComment=Making it\r\n"
              "CBuildCommandCount=3\r\nCBuildCommand-0=echo one\r\nCBuildCommand-1=\r\nCBuildCommand-2=copy a b\r\n"
              "CBuildDependencyCount=4\r\nCBuildDependency-0=in put.h\r\nCBuildDependency-1=missing.h\r\n"
              "CBuildDependency-2=\r\nCBuildDependency-3=C:\\inc\\abs.h\r\n"
              "CBuildOutputCount=3\r\nCBuildOutput-0=$(OutDir)\\a.bin\r\nCBuildOutput-1=\r\nCBuildOutput-2=$(Nope)\\b "
              "c.bin\r\n"));
  sandbox().writeFile("proj/in put.h", "");
  sandbox().writeFile("inc/abs.h", "");
  auto s = Source("C:\\proj\\src\\my file.c");

  StringArray list{"old"};
  s->GetCBuildCommands("Debug", list);
  EXPECT_EQ(list, (StringArray{"echo one", "copy a b"}));
  s->GetCBuildDependencies("Debug", list, FALSE, FALSE);
  EXPECT_EQ(list, (StringArray{"in put.h", "missing.h", "C:\\inc\\abs.h"}));
  s->GetCBuildDependencies("Debug", list, FALSE, TRUE);
  EXPECT_EQ(list, (StringArray{"in put.h", "C:\\inc\\abs.h"}));
  s->GetCBuildDependencies("Debug", list, TRUE, TRUE);
  EXPECT_EQ(list, (StringArray{"\"in put.h\"", "C:\\inc\\abs.h"}));
  s->GetCBuildOutputs("Debug", list);
  EXPECT_EQ(list, (StringArray{"$(OutDir)\\a.bin", "$(Nope)\\b c.bin"}));
  s->GetCBuildCommands("Release", list);
  EXPECT_TRUE(list.empty());

  std::string text;
  s->GetCBuildComment("Debug", text);
  EXPECT_EQ(text, "Making it");
  s->GetCBuildInputLine("Debug", text);
  EXPECT_EQ(text, "\"src\\my file.c\" \"in put.h\" C:\\inc\\abs.h ");

  // Outputs are expanded from the file's macros, then the project's; a
  // reference nobody defines stays.
  s->m_macroNames = {"OutDir"};
  s->m_macroValues = {"out"};
  s->GetCBuildOutputLine("Debug", text, 1);
  EXPECT_EQ(text, "\"out\\a.bin\" \"$(Nope)\\b c.bin\" ");
  s->GetCBuildOutputLine("Debug", text, 0);
  EXPECT_EQ(text, "out\\a.bin $(Nope)\\b c.bin");
}

TEST_F(ProjSourcesFile, OwnOptionFlagComparesWithTheProjectWithoutCase) {
  MakeProject(
      Profile("[Debug!own.c]\r\nCOMPILE=-Xown\r\n"
              "[Debug!same.c]\r\nCOMPILE=-o2 -G\r\n"
              "[Debug!own.rel]\r\nCOMPILE=-Xown\r\n"
              "[Debug!custom.c]\r\nCOMPILE=-Xown\r\nCustomBuild=1\r\n"
              "[Debug!off.c]\r\nCOMPILE=-Xown\r\nNoBuild=1\r\n"
              "[Release!own.c]\r\nCOMPILE=-O3\r\n"));
  struct Row {
    const char* file;
    const char* configuration;
    const char* options;
    bool own;
  } rows[] = {
      {"C:\\proj\\own.c", "Debug", nullptr, true},    {"C:\\proj\\same.c", "Debug", nullptr, false},
      {"C:\\proj\\own.rel", "Debug", nullptr, false}, {"C:\\proj\\custom.c", "Debug", nullptr, false},
      {"C:\\proj\\off.c", "Debug", nullptr, false},   {"C:\\proj\\own.c", "Release", nullptr, false},
      {"C:\\proj\\own.c", "Release", "-O4", true},    {"C:\\proj\\own.c", nullptr, nullptr, true},
      {"C:\\proj\\own.c", "Missing", "-Xown", false}, {"C:\\proj\\inherit.c", "Debug", nullptr, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + " " + (r.configuration ? r.configuration : "(none)"));
    auto s = Source(r.file);
    // Start from the opposite state so that both setting and clearing show.
    s->m_fileInfo.m_flags = kFileInfoAlways | (r.own ? 0 : kFileInfoOwnOptions);
    EXPECT_TRUE(s->UpdateOwnOptionFlag(r.configuration, r.options));
    EXPECT_EQ((s->m_fileInfo.m_flags & kFileInfoOwnOptions) != 0, r.own);
  }
}

TEST_F(ProjSourcesFile, WarningToErrorOfTheFileElseOfTheProject) {
  MakeProject(
      Profile("[Debug!strict.c]\r\nWarningToError=1\r\n"
              "[Release!lax.c]\r\nWarningToError=0\r\n"
              "[Release!off.c]\r\nNoBuild=1\r\n"));
  WriteValue("PROJECT!MACRO!Release", "WarningToError", "1");
  struct Row {
    const char* file;
    const char* configuration;
    bool strict;
  } rows[] = {
      {"C:\\proj\\strict.c", "Debug", true},  {"C:\\proj\\plain.c", "Debug", false},
      {"C:\\proj\\plain.c", "Release", true}, {"C:\\proj\\lax.c", "Release", false},
      {"C:\\proj\\off.c", "Release", false},  {"C:\\proj\\x.h", "Release", false},
      {"C:\\proj\\a.rel", "Release", false},  {"C:\\proj\\b.asm", "Release", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.file) + " " + r.configuration);
    EXPECT_EQ(Source(r.file)->IsWarningToError(r.configuration) != FALSE, r.strict);
  }
}

TEST_F(ProjSourcesFile, LinkInputsAndFileExistence) {
  MakeProject(Profile("[Debug!off.rel]\r\nNoBuild=1\r\n"));
  StringArray inputs;
  EXPECT_TRUE(Source("C:\\proj\\a.rel")->AddLinkInput("Debug", inputs));
  EXPECT_TRUE(Source("C:\\proj\\lib\\rt.lib")->AddLinkInput("Debug", inputs));
  EXPECT_FALSE(Source("C:\\proj\\off.rel")->AddLinkInput("Debug", inputs));
  EXPECT_FALSE(Source("C:\\proj\\link.lcf")->AddLinkInput("Debug", inputs));
  EXPECT_FALSE(Source("C:\\proj\\a.c")->AddLinkInput("Debug", inputs));
  EXPECT_EQ(inputs, (StringArray{"a.rel", "lib\\rt.lib"}));

  auto s = Source("C:\\proj\\later.c");
  EXPECT_EQ(s->m_fileInfo.m_flags & kFileInfoExists, 0u);
  sandbox().writeFile("proj/later.c", "");
  s->RefreshExists();
  EXPECT_EQ(s->m_fileInfo.m_flags & (kFileInfoExists | kFileInfoAlways), kFileInfoExists | kFileInfoAlways);
  DeleteFileA("C:\\proj\\later.c");
  s->RefreshExists();
  EXPECT_EQ(s->m_fileInfo.m_flags & kFileInfoExists, 0u);
}

TEST_F(ProjSourcesFile, DependencyRecordsCopyRemoveAndRoundTrip) {
  MakeProject(Profile(""));
  auto s = Source("C:\\proj\\src\\main.c");
  auto debug = std::make_unique<DependencyRecord>("Debug");
  debug->Add("inc\\a.h", "1");
  debug->Add("C:\\sys\\std.h", "0");
  debug->Add("lib\\x.lib", "");
  debug->m_stamp = "2026-01-02 03:04:05";
  debug->m_valid = 1;
  s->m_dependencyRecords.push_back(std::move(debug));

  EXPECT_FALSE(s->CopyDependencyRecord("Test", "Missing"));
  EXPECT_TRUE(s->CopyDependencyRecord("Release", "debug"));
  ASSERT_NE(s->FindDependencyRecord("RELEASE"), nullptr);
  EXPECT_EQ(s->FindDependencyRecord("Release")->m_paths, s->FindDependencyRecord("Debug")->m_paths);
  EXPECT_TRUE(s->HasChangedDependencies());

  std::string list;
  EXPECT_TRUE(s->GetDependencyList("Release", list));
  EXPECT_EQ(list, "inc\\a.h;C:\\sys\\std.h;lib\\x.lib;");
  StringArray deps{"first"};
  s->GetDependencies("Debug", deps);
  EXPECT_EQ(deps, (StringArray{"first", "inc\\a.h", "C:\\sys\\std.h", "lib\\x.lib"}));

  CTextLineWriter out;
  EXPECT_TRUE(s->WriteDependencySection(out));
  EXPECT_EQ(out.m_text,
            "[src\\main.c]\n"
            "Debug=3\nDebug0=1|inc\\a.h\nDebug1=0|C:\\sys\\std.h\nDebug2=lib\\x.lib\n"
            "Debugstamp=2026-01-02 03:04:05\n"
            "Release=3\nRelease0=1|inc\\a.h\nRelease1=0|C:\\sys\\std.h\nRelease2=lib\\x.lib\n"
            "Releasestamp=2026-01-02 03:04:05\n");

  // Reading stops at the next section, which stays for the caller.
  auto t = Source("C:\\proj\\src\\main.c");
  CTextLineReader in(out.m_text.substr(out.m_text.find('\n') + 1) + "[next.c]\nDebug=0\n");
  EXPECT_TRUE(t->ReadDependencySection(in));
  ASSERT_EQ(t->m_dependencyRecords.size(), 2u);
  const DependencyRecord* r = t->FindDependencyRecord("Debug");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->m_paths, (StringArray{"inc\\a.h", "C:\\sys\\std.h", "lib\\x.lib"}));
  EXPECT_EQ(r->m_kinds, (StringArray{"1", "0", ""}));
  EXPECT_EQ(r->m_stamp, "2026-01-02 03:04:05");
  EXPECT_EQ(r->m_valid, 1);
  EXPECT_FALSE(t->HasChangedDependencies());
  std::string next;
  ASSERT_TRUE(in.ReadLine(next));
  EXPECT_EQ(next, "[next.c]");

  EXPECT_TRUE(s->RemoveDependencyRecord("debug"));
  EXPECT_EQ(s->FindDependencyRecord("Debug"), nullptr);
  EXPECT_FALSE(s->RemoveDependencyRecord("Debug"));
  s->RemoveConfigurationRecord(nullptr);
  EXPECT_TRUE(s->m_dependencyRecords.empty());
}

TEST_F(ProjSourcesFile, DependencyLinesOfAnotherFormAreNotTakenAsEntries) {
  struct Row {
    const char* text;
    int entries;
    const char* stamp;
    bool complete;
  } rows[] = {
      {"Debug=2\nDebug0=1|a.h\nDebug1=b.h\nDebugstamp=s\n", 2, "s", true},
      {"Debug=3\nDebug0=1|a.h\nDebugstamp=s\n", 1, "s", false},  // fewer entries than counted
      {"Debug=1\nDebug0=a.h\n", 1, "", true},                    // no stamp
      {"Debug=0\nDebugstamp=t\n", 0, "t", true},
      {"Debug=x\nDebug0=a.h\n", 0, "", true},  // not a count: no record
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    MakeProject(Profile(""));
    auto s = Source("C:\\proj\\a.c");
    CTextLineReader in(r.text);
    EXPECT_EQ(s->ReadDependencySection(in) != FALSE, r.complete);
    const DependencyRecord* record = s->FindDependencyRecord("Debug");
    if (std::string(r.text).find("Debug=x") != std::string::npos) {
      EXPECT_EQ(record, nullptr);
      continue;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetCount(), r.entries);
    EXPECT_EQ(record->m_stamp, r.stamp);
  }
}

TEST_F(ProjSourcesFile, ArchiveStatusOfANewFileComesFromTheArchiveFolder) {
  COneProjectData& project = MakeProject(Profile(""));
  FakeArchive archive;
  GetProjectData().m_pVersionControl = &archive;
  GetProjectData().m_useSccProvider = FALSE;
  struct Row {
    const char* archivePath;
    const char* info;
    const char* lockedBy;
    BOOL skip;
    DWORD status;
    const char* text;
  } rows[] = {
      {"C:\\arc", "rev 3", "", FALSE, 1, "rev 3"},
      {"C:\\arc", "rev 4", "bob", FALSE, 2, "rev 4"},
      {"C:\\arc", nullptr, nullptr, FALSE, 0, ""},
      {"C:\\arc", "rev 3", "", TRUE, 0, ""},  // an entry of the project file is not asked about
      {"", "rev 3", "", FALSE, 0, ""},        // no archive folder
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.archivePath) + " " + (r.info ? r.info : "(fails)"));
    project.m_archivePath = r.archivePath;
    archive.info = r.info;
    archive.lockedBy = r.lockedBy;
    archive.asked.clear();
    COneSourceFile s("C:\\proj\\src\\a.c", &project, r.skip);
    EXPECT_EQ(s.m_archiveStatus, r.status);
    EXPECT_EQ(s.m_archiveInfo, r.text);
    if (r.skip || !*r.archivePath)
      EXPECT_TRUE(archive.asked.empty());
    else
      EXPECT_EQ(archive.asked.at(0), "C:\\arc\\a.c");
  }
}

}  // namespace
