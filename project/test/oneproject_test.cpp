// The project model: construction and the working copy, configurations,
// settings with their fall-backs, derived paths, option texts, link
// projects and the linker command file.
#include "projhub/oneproject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kitbag/program.h"
#include "oleaut/bstr.h"
#include "projfixture.h"
#include "projhub/cputools.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"
#include "win/profile.h"

using namespace projhub;

namespace {

namespace fs = std::filesystem;
using projtest::FakeArchive;

class ProjModel : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    CProjectData& data = GetProjectData();
    data.m_tempAtStart = "C:\\Temp";
    data.m_tmpAtStart = "C:\\Temp";
    data.m_activeConfiguration.clear();
    data.m_openStateFile.clear();
    data.m_workspaceModified = FALSE;
  }
  void TearDown() override {
    projtest::ClearWorkspaceObject();
    zt::SandboxTest::TearDown();
  }

  // The sandbox-relative native path of a "C:\..." path.
  static std::string Rel(const std::string& path) {
    std::string rel = path.substr(3);
    for (char& c : rel)
      if (c == '\\') c = '/';
    return rel;
  }

  // Writes a build profile; `body` holds further lines after [PROJECT]'s.
  void WriteProfile(const char* path, const char* output, const char* targets, const std::string& body = "") {
    std::string text = std::string("[PROJECT]\r\nOUTPUT=") + output +
                       "\r\nCPU=QR32\r\nCPUFAMILY=Quor\r\nTARGET=" + targets + "\r\n" + body;
    sandbox().writeFile(Rel(path), text);
  }

  std::unique_ptr<COneProjectData> Make(const char* path = "C:\\w\\app.zbp", const char* output = "app.abs",
                                        const char* targets = "Debug;Release", const std::string& body = "") {
    WriteProfile(path, output, targets, body);
    return std::make_unique<COneProjectData>(path, "app");
  }

  static std::string Read(const std::string& file, const std::string& section, const char* key) {
    char buffer[4096] = {};
    GetPrivateProfileStringA(section.c_str(), key, "", buffer, sizeof buffer, file.c_str());
    return buffer;
  }
  static std::string Macro(const COneProjectData& p, const char* configuration, const char* key) {
    return Read(p.GetProjectFilePath(), std::string("PROJECT!MACRO!") + configuration, key);
  }
  static void SetMacro(const COneProjectData& p, const char* configuration, const char* key, const char* value) {
    WritePrivateProfileStringA((std::string("PROJECT!MACRO!") + configuration).c_str(), key, value,
                               p.GetProjectFilePath().c_str());
  }

  // Sets a file's modification time to a whole number of seconds.
  void SetTime(const std::string& path, int seconds) {
    const fs::path native = sandbox().root() + "/" + Rel(path);
    fs::last_write_time(native, fs::file_time_type(std::chrono::seconds(1700000000 + seconds)));
  }
};

TEST_F(ProjModel, ConstructionReadsTheIdentityAndCopiesTheProfile) {
  auto p = Make("C:\\w\\app.zbp", "App.LIB", "Debug;;Release;");
  EXPECT_EQ(p->m_output, "App.LIB");
  EXPECT_EQ(p->m_cpu, "QR32");
  EXPECT_EQ(p->m_cpuFamily, "Quor");
  EXPECT_TRUE(p->IsLibrary());
  EXPECT_EQ(p->m_configurations, (StringArray{"Debug", "Release"}));
  EXPECT_EQ(p->m_name, "app");
  EXPECT_EQ(p->m_drive, "C:");
  EXPECT_EQ(p->m_dir, "\\w\\");
  EXPECT_EQ(p->m_title, "app");
  EXPECT_EQ(p->m_ext, ".zbp");
  EXPECT_EQ(p->m_projectFolder, "C:\\w\\");
  EXPECT_EQ(p->m_dependencyFile, "C:\\w\\app.zde");
  EXPECT_EQ(p->m_makeFile, "C:\\w\\app.mak");
  EXPECT_EQ(p->m_archiveSettingsFile, "C:\\w\\app.zba");
  EXPECT_EQ(p->m_compilerSettingsFile, "C:\\w\\app.ZCC");
  EXPECT_EQ(p->m_optionsFile, "C:\\w\\app.zop");
  EXPECT_EQ(p->m_functionDbFile, "C:\\w\\app.zfv");
  EXPECT_EQ(p->m_tempMakefile, "C:\\w\\tempmake.mak");
  EXPECT_EQ(p->m_falMakefile, "C:\\w\\tempmake.falmak");
  EXPECT_EQ(p->m_absMakefile, "C:\\w\\tempmakeabs.mak");
  EXPECT_EQ(p->m_preMakefile, "C:\\w\\tempmakepre.mak");
  EXPECT_EQ(p->GetZprPath(), "C:\\w\\app.ZPR");
  EXPECT_EQ(p->GetLibrarianFilePath(), "C:\\w\\app.ZLO");
  EXPECT_EQ(p->GetTargetTitle(), "App");
  EXPECT_EQ(p->m_makefileInvalid, 1);
  EXPECT_EQ(p->m_workspaceMark, 1);
  EXPECT_EQ(p->m_expandState, 2);
  EXPECT_EQ(p->m_vcState, 0);
  // The working copy holds the profile's text.
  EXPECT_EQ(p->GetProjectFilePath().rfind("C:\\Temp\\Zelt\\app_zbp_", 0), 0u) << p->GetProjectFilePath();
  EXPECT_EQ(sandbox().readFile(Rel(p->GetProjectFilePath())), sandbox().readFile("w/app.zbp"));

  // The library test looks at the extension behind the last dot only.
  struct Case {
    const char* output;
    bool library;
  };
  for (const Case& c : {Case{"App.LIB", true}, Case{"lib.abs", false}, Case{"a.lib.abs", false}, Case{"x.Lib", true},
                        Case{"lib", false}}) {
    auto q = Make("C:\\w\\q.zbp", c.output);
    EXPECT_EQ(q->IsLibrary() != 0, c.library) << c.output;
  }
  // The family tests.
  EXPECT_TRUE(p->IsQuorFamily());
  EXPECT_FALSE(p->IsQuorA());
  EXPECT_FALSE(p->IsVorn());
}

TEST_F(ProjModel, WorkingCopyLiesInZeltBelowTempThenTmpThenTheProjectFolder) {
  struct Case {
    const char* temp;
    const char* tmp;
    const char* folder;
  };
  const Case cases[] = {
      {"C:\\T1", "C:\\T2", "C:\\T1\\Zelt\\"},
      {"C:\\T1\\", "", "C:\\T1\\Zelt\\"},
      {"", "C:\\T2", "C:\\T2\\Zelt\\"},
      {"", "", "C:\\w\\Zelt\\"},
  };
  // TEMP and TMP exist; a missing folder "Zelt" below them is made.
  sandbox().writeFile("T1/keep", "");
  sandbox().writeFile("T2/keep", "");
  for (const Case& c : cases) {
    GetProjectData().m_tempAtStart = c.temp;
    GetProjectData().m_tmpAtStart = c.tmp;
    auto a = Make();
    auto b = Make();
    const std::string expected = std::string(c.folder) + "app_zbp_";
    EXPECT_EQ(a->GetProjectFilePath().rfind(expected, 0), 0u) << a->GetProjectFilePath();
    EXPECT_EQ(a->GetProjectFilePath().size(), expected.size() + 6) << a->GetProjectFilePath();
    EXPECT_NE(a->GetProjectFilePath(), b->GetProjectFilePath());
    EXPECT_TRUE(sandbox().exists(Rel(a->GetProjectFilePath())));
  }
}

TEST_F(ProjModel, VersionControlStateComesFromTheArchiveOfTheSettingsFile) {
  FakeArchive archive;
  GetProjectData().m_pVersionControl = &archive;
  struct Case {
    const char* archivePath;  // [Arcive] ArcivePath of the ".zba" file
    const char* info;
    const char* lockedBy;
    int state;
  };
  const Case cases[] = {
      {"C:\\arc\\", "in the archive", "", 1}, {"C:\\arc", "in the archive", "someone", 2},
      {"C:\\arc", "", "someone", 0},          {"C:\\arc", nullptr, nullptr, 0},  // the query fails
      {"", "in the archive", "", 0},  // not under version control: nobody is asked
  };
  for (const Case& c : cases) {
    sandbox().writeFile("w/app.zba", std::string("[Arcive]\r\nArcivePath=") + c.archivePath + "\r\n");
    archive.info = c.info;
    archive.lockedBy = c.lockedBy;
    archive.asked.clear();
    auto p = Make();
    EXPECT_EQ(p->m_vcState, c.state) << c.archivePath << " " << (c.info ? c.info : "<fail>");
    if (*c.archivePath) {
      EXPECT_EQ(p->m_archivePath, "C:\\arc");
      ASSERT_FALSE(archive.asked.empty());
      EXPECT_EQ(archive.asked[0], "C:\\arc\\app.zbp");
    } else {
      EXPECT_TRUE(archive.asked.empty());
    }
  }
  GetProjectData().m_pVersionControl = nullptr;
}

TEST_F(ProjModel, LongProjectPathsKeepTheirWholeNames) {
  const std::string folder = "C:\\" + std::string(150, 'f') + "\\" + std::string(150, 'g') + "\\";
  const std::string path = folder + std::string(200, 't') + ".zbp";
  WriteProfile(path.c_str(), "app.abs", "Debug");
  COneProjectData p(path.c_str(), "long");
  EXPECT_EQ(p.m_dir.size(), 303u);
  EXPECT_EQ(p.m_title, std::string(200, 't'));
  EXPECT_EQ(p.m_projectFolder, folder);
  EXPECT_EQ(p.m_dependencyFile, folder + std::string(200, 't') + ".zde");
  EXPECT_EQ(p.m_tempMakefile, folder + "tempmake.mak");
  EXPECT_EQ(p.m_output, "app.abs");
}

TEST_F(ProjModel, MissingProfileGivesAnEmptyProjectWithoutWorkingCopy) {
  COneProjectData p("C:\\w\\none.zbp", "none");
  EXPECT_EQ(p.m_output, "");
  EXPECT_TRUE(p.m_configurations.empty());
  EXPECT_FALSE(sandbox().exists(Rel(p.GetProjectFilePath())));
  EXPECT_FALSE(p.HasChanged());
  std::string configuration = "kept";
  EXPECT_FALSE(p.GetActiveConfiguration(configuration));
  EXPECT_EQ(configuration, "kept");
}

TEST_F(ProjModel, HasChangedFollowsWritesToTheWorkingCopy) {
  auto p = Make();
  EXPECT_FALSE(p->HasChanged());
  EXPECT_TRUE(p->SetDefaultCompile("Debug", "-g -O2"));
  EXPECT_TRUE(p->HasChanged());
  // The workspace's save copies the working copy back and takes the status.
  ASSERT_TRUE(CopyFileA(p->GetProjectFilePath().c_str(), "C:\\w\\app.zbp", FALSE));
  p->UpdateFileStatus();
  EXPECT_FALSE(p->HasChanged());
  // The real file is never written by the settings writers.
  EXPECT_EQ(Read("C:\\w\\app.zbp", "PROJECT!MACRO!Debug", "DefaultCompile"), "-g -O2");
  p->SetDefaultCompile("Debug", "-x");
  EXPECT_EQ(Read("C:\\w\\app.zbp", "PROJECT!MACRO!Debug", "DefaultCompile"), "-g -O2");
}

TEST_F(ProjModel, ActiveConfigurationIsTheWorkspacesWhenTheProjectHasIt) {
  auto p = Make("C:\\w\\app.zbp", "app.abs", "Debug;Release");
  struct Case {
    const char* current;
    const char* expected;
  };
  for (const Case& c :
       {Case{"release", "Release"}, Case{"Debug", "Debug"}, Case{"Other", "Debug"}, Case{"", "Debug"}}) {
    GetProjectData().m_activeConfiguration = c.current;
    std::string configuration;
    EXPECT_TRUE(p->GetActiveConfiguration(configuration));
    EXPECT_EQ(configuration, c.expected) << c.current;
  }
  EXPECT_TRUE(p->HasConfiguration("RELEASE"));
  EXPECT_FALSE(p->HasConfiguration("Rel"));
  EXPECT_FALSE(p->HasConfiguration(nullptr));
  auto none = Make("C:\\w\\none.zbp", "none.abs", ";;");
  std::string out = "kept";
  EXPECT_FALSE(none->GetActiveConfiguration(out));
  EXPECT_EQ(out, "kept");
}

TEST_F(ProjModel, MakefileIsStaleUnlessNewerThanWorkingCopyAndDependencyFile) {
  auto p = Make();
  sandbox().writeFile("w/tempmake.mak", "all:\r\n");
  sandbox().writeFile("w/app.zde", "[SYSTEM]\r\n");
  const std::string copy = p->GetProjectFilePath();
  struct Case {
    int mode;
    int invalid;
    int makefile, copy, zde;  // modification times; -1: the file is missing
    bool stale;
  };
  const Case cases[] = {
      {1, 0, 100, 50, 50, false},                             // newer than both
      {0, 0, 100, 50, 50, false}, {2, 0, 100, 50, 50, true},  // the fixed-address-list build always writes it
      {1, 1, 100, 50, 50, true},                              // marked invalid
      {1, 0, 100, 100, 50, true},                             // same time as the working copy
      {1, 0, 100, 50, 100, true},                             // same time as the dependency file
      {1, 0, 100, 50, 150, true},                             // older than the dependency file
      {1, 0, 100, 50, -1, true},                              // no dependency file
      {1, 0, -1, 50, 50, true},                               // no makefile
  };
  for (const Case& c : cases) {
    sandbox().writeFile("w/tempmake.mak", "all:\r\n");
    sandbox().writeFile("w/app.zde", "[SYSTEM]\r\n");
    if (c.makefile < 0)
      DeleteFileA("C:\\w\\tempmake.mak");
    else
      SetTime("C:\\w\\tempmake.mak", c.makefile);
    if (c.zde < 0)
      DeleteFileA("C:\\w\\app.zde");
    else
      SetTime("C:\\w\\app.zde", c.zde);
    SetTime(copy, c.copy);
    p->m_makefileInvalid = c.invalid;
    EXPECT_EQ(p->IsMakefileStale(c.mode) != 0, c.stale)
        << "mode " << c.mode << " invalid " << c.invalid << " times " << c.makefile << "/" << c.copy << "/" << c.zde;
  }
  // The read-only attribute of the makefile and of the librarian command
  // file is cleared on the way.
  sandbox().writeFile("w/tempmake.mak", "all:\r\n");
  sandbox().writeFile("w/app.ZLO", "");
  SetFileAttributesA("C:\\w\\tempmake.mak", FILE_ATTRIBUTE_READONLY);
  SetFileAttributesA("C:\\w\\app.ZLO", FILE_ATTRIBUTE_READONLY);
  p->IsMakefileStale(1);
  EXPECT_EQ(GetFileAttributesA("C:\\w\\tempmake.mak") & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(GetFileAttributesA("C:\\w\\app.ZLO") & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(ProjModel, CompileAndLinkOptionsFallBackToTheTemplate) {
  auto p = Make();
  struct Case {
    const char* project;
    const char* blank;
    const char* defaults;
    const char* expected;
  };
  const Case cases[] = {
      {"-O2", "1", "-g", "-O2"}, {"", "1", "-g", ""},  // an empty project option stands for no options
      {"", "0", "-g", "-g"},     {"", "", "-g", "-g"}, {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SetMacro(*p, "Debug", "ProjectCompile", c.project);
    SetMacro(*p, "Debug", "BlankCompileOption", c.blank);
    SetMacro(*p, "Debug", "DefaultCompile", c.defaults);
    SetMacro(*p, "Debug", "ProjectLink", c.project);
    SetMacro(*p, "Debug", "BlankLinkOption", c.blank);
    SetMacro(*p, "Debug", "DefaultLink", c.defaults);
    std::string compile = "x", link = "x";
    EXPECT_TRUE(p->GetCompileOption("debug", compile));
    EXPECT_TRUE(p->GetLinkOption("Debug", link));
    EXPECT_EQ(compile, c.expected) << c.project << "|" << c.blank << "|" << c.defaults;
    EXPECT_EQ(link, c.expected) << c.project << "|" << c.blank << "|" << c.defaults;
  }
  // Not a configuration: FALSE and the output untouched.
  std::string out = "kept";
  EXPECT_FALSE(p->GetCompileOption("Other", out));
  EXPECT_FALSE(p->GetLinkOption("Other", out));
  EXPECT_FALSE(p->GetTempDir("Other", out));
  EXPECT_EQ(out, "kept");

  // Folders: the project's value, else the template's.
  SetMacro(*p, "Debug", "DefaultTEMP", "tmpl");
  SetMacro(*p, "Debug", "DefaultOUTPUT", "out");
  EXPECT_TRUE(p->GetTempDir("Debug", out));
  EXPECT_EQ(out, "tmpl");
  EXPECT_TRUE(p->GetOutputDir("Debug", out));
  EXPECT_EQ(out, "out");
  SetMacro(*p, "Debug", "TEMP", "own");
  EXPECT_TRUE(p->GetTempDir("Debug", out));
  EXPECT_EQ(out, "own");

  // Reads through the cache see the cached value until it is dropped.
  SetMacro(*p, "Debug", "ProjectCompile", "-cached");
  p->LoadConfigurationCache("Debug");
  SetMacro(*p, "Debug", "ProjectCompile", "-changed");
  SetMacro(*p, "Debug", "TEMP", "");
  p->GetCompileOption("Debug", out);
  EXPECT_EQ(out, "-cached");
  p->GetTempDir("Debug", out);
  EXPECT_EQ(out, "own");
  p->DropConfigurationCache("Debug");
  p->GetCompileOption("Debug", out);
  EXPECT_EQ(out, "-changed");
  // A writer keeps the cache up to date.
  p->LoadConfigurationCache("Debug");
  EXPECT_TRUE(p->SetProjectCompile("Debug", "-new"));
  p->GetCompileOption("Debug", out);
  EXPECT_EQ(out, "-new");
  EXPECT_EQ(Macro(*p, "Debug", "UPDATE"), "1");
  EXPECT_FALSE(p->SetProjectCompile("Other", "-new"));
}

TEST_F(ProjModel, CommandListsSkipEmptyEntriesAndReadTheCountAsANumber) {
  auto p = Make();
  SetMacro(*p, "Debug", "ProjectBeforeBuildCommandCount", "3");
  SetMacro(*p, "Debug", "ProjectBeforeBuildCommand-0", "echo a");
  SetMacro(*p, "Debug", "ProjectBeforeBuildCommand-2", "copy b c");
  SetMacro(*p, "Debug", "ProjectBeforeBuildCommand-3", "beyond the count");
  SetMacro(*p, "Debug", "ProjectAfterBuildCommandCount", "two");
  SetMacro(*p, "Debug", "ProjectAfterBuildCommand-0", "x");
  StringArray list{"old"};
  p->GetBeforeBuildCommands("Debug", list);
  EXPECT_EQ(list, (StringArray{"echo a", "copy b c"}));
  p->GetAfterBuildCommands("Debug", list);
  EXPECT_TRUE(list.empty());
}

TEST_F(ProjModel, EachSettingReadsAndWritesItsOwnKey) {
  auto p = Make();
  using Reader = BOOL (COneProjectData::*)(const char*, std::string&) const;
  struct Getter {
    Reader get;
    const char* key;
    const char* fallback;  // nullptr: none
  };
  const Getter reads[] = {
      {&COneProjectData::GetBeforeBuildTitle, "ProjectBeforeBuildTitle", nullptr},
      {&COneProjectData::GetAfterBuildTitle, "ProjectAfterBuildTitle", nullptr},
      {&COneProjectData::GetBeforeLinkTitle, "ProjectBeforeLinkTitle", nullptr},
      {&COneProjectData::GetCBuildComment, "ProjectCBuildComment", nullptr},
      {&COneProjectData::GetWorkFolder, "WORK", "DefaultWORK"},
      {&COneProjectData::GetOutputFolder, "OUTPUT", "DefaultOUTPUT"},
      {&COneProjectData::GetOutputDir, "OUTPUT", "DefaultOUTPUT"},
      {&COneProjectData::GetTempDir, "TEMP", "DefaultTEMP"},
      {&COneProjectData::GetDefaultTemp, "DefaultTEMP", nullptr},
      {&COneProjectData::GetDefaultCompile, "DefaultCompile", nullptr},
      {&COneProjectData::GetConvertOption, "ProjectConvert", nullptr},  // no fall-back to DefaultConvert
  };
  SetMacro(*p, "Debug", "DefaultConvert", "-tmpl");
  for (const Getter& r : reads) {
    std::string value = "stale";
    if (r.fallback) {
      SetMacro(*p, "Debug", r.fallback, "template");
      EXPECT_TRUE((p.get()->*r.get)("Debug", value));
      EXPECT_EQ(value, "template") << r.key;
    } else {
      EXPECT_TRUE((p.get()->*r.get)("Debug", value));
      EXPECT_EQ(value, "") << r.key;
    }
    SetMacro(*p, "Debug", r.key, "own");
    EXPECT_TRUE((p.get()->*r.get)("Debug", value));
    EXPECT_EQ(value, "own") << r.key;
    SetMacro(*p, "Debug", r.key, nullptr);
    if (r.fallback) SetMacro(*p, "Debug", r.fallback, nullptr);
  }

  using Lister = BOOL (COneProjectData::*)(const char*, StringArray&) const;
  struct List {
    Lister get;
    const char* base;
  };
  const List lists[] = {
      {&COneProjectData::GetBeforeBuildCommands, "ProjectBeforeBuildCommand"},
      {&COneProjectData::GetAfterBuildCommands, "ProjectAfterBuildCommand"},
      {&COneProjectData::GetBeforeLinkCommands, "ProjectBeforeLinkCommand"},
      {&COneProjectData::GetCBuildCommands, "ProjectCBuildCommand"},
      {&COneProjectData::GetCBuildOutputs, "ProjectCBuildOutput"},
  };
  for (const List& l : lists) {
    SetMacro(*p, "Release", (std::string(l.base) + "Count").c_str(), "2");
    SetMacro(*p, "Release", (std::string(l.base) + "-1").c_str(), l.base);
    StringArray list{"old"};
    EXPECT_TRUE((p.get()->*l.get)("Release", list));
    EXPECT_EQ(list, (StringArray{l.base}));
  }

  // Writers: the key each one writes, and whether a name that is not a
  // configuration is refused (nothing written) or taken as it is.
  using Writer = BOOL (COneProjectData::*)(const char*, const char*);
  struct Setter {
    Writer set;
    const char* key;
    bool anyName;
  };
  const Setter writes[] = {
      {&COneProjectData::SetDefaultCompile, "DefaultCompile", true},
      {&COneProjectData::SetLinkOption, "ProjectLink", true},
      {&COneProjectData::SetProjectCompile, "ProjectCompile", false},
      {&COneProjectData::SetDefaultLink, "DefaultLink", false},
      {&COneProjectData::SetDefaultConvert, "DefaultConvert", false},
      {&COneProjectData::SetConvertOption, "ProjectConvert", false},
      {&COneProjectData::SetTempFolder, "TEMP", false},
      {&COneProjectData::SetDefaultTempFolder, "DefaultTEMP", false},
  };
  for (const Setter& w : writes) {
    EXPECT_EQ((p.get()->*w.set)("Other", "-v") != 0, w.anyName) << w.key;
    EXPECT_EQ(Macro(*p, "Other", w.key), w.anyName ? "-v" : "") << w.key;
    EXPECT_TRUE((p.get()->*w.set)("release", "-w")) << w.key;
    EXPECT_EQ(Macro(*p, "release", w.key), "-w") << w.key;
  }

  // The folder writers keep a loaded cache up to date.
  p->LoadConfigurationCache("Debug");
  std::string folder;
  EXPECT_TRUE(p->SetDefaultTempFolder("Debug", "tmpl"));
  EXPECT_TRUE(p->GetTempDir("Debug", folder));
  EXPECT_EQ(folder, "tmpl");
  EXPECT_TRUE(p->SetTempFolder("Debug", "own"));
  EXPECT_TRUE(p->GetTempDir("Debug", folder));
  EXPECT_EQ(folder, "own");
  EXPECT_TRUE(p->GetDefaultTemp("Debug", folder));
  EXPECT_EQ(folder, "tmpl");

  // The template's debug target is the link output as well.
  SetMacro(*p, "Debug", "ProjectLink", "-oC:\\w\\bin\\app.abs");
  EXPECT_TRUE(p->SetDefaultDebugTarget("Debug"));
  EXPECT_EQ(Macro(*p, "Debug", "DefaultDEBUG"), "C:\\w\\bin\\app.abs");
  EXPECT_FALSE(p->SetDefaultDebugTarget("Other"));
  EXPECT_EQ(Macro(*p, "Other", "DefaultDEBUG"), "");
}

TEST_F(ProjModel, SetLinkOptionWritesTheOutputFolderOfItsOutputOption) {
  auto p = Make();
  struct Case {
    const char* options;
    const char* output;  // nullptr: OUTPUT is not written
  };
  const Case cases[] = {
      {"-oC:\\Out\\a.abs -x", "C:\\Out"},        {"-o a.abs", ""},   {"-opndtrk -o out\\b.abs", "out"},
      {"-o\"C:\\My Out\\c.abs\"", "C:\\My Out"}, {"-x -y", nullptr},
  };
  for (const Case& c : cases) {
    SetMacro(*p, "Any", "OUTPUT", "before");
    EXPECT_TRUE(p->SetLinkOption("Any", c.options));  // any name
    EXPECT_EQ(Macro(*p, "Any", "OUTPUT"), c.output ? c.output : "before") << c.options;
    EXPECT_EQ(Macro(*p, "Any", "ProjectLink"), c.options);
  }
}

TEST_F(ProjModel, SetProjectOutputFolderRewritesTheOutputOption) {
  auto p = Make();
  struct Case {
    const char* link;
    const char* folder;
    const char* expected;
    bool update;
  };
  const Case cases[] = {
      {"-oC:\\Old\\a.abs -x", "D:\\New", "-oD:\\New\\a.abs -x", true},
      {"-y -o\"C:\\Old Dir\\a.abs\" -x", "D:\\New\\", "-y -oD:\\New\\a.abs -x", true},
      {"-oC:\\Old\\a.abs", "C:\\New Dir", "-o\"C:\\New Dir\\a.abs\"", true},
      {"-o C:\\Old\\a.abs -x", "D:\\New", "-oD:\\New\\a.abs -x", true},  // the separated value goes too
      {"-opndtrk -x", "D:\\New", "-opndtrk -x", false},                  // no output option
  };
  for (const Case& c : cases) {
    SetMacro(*p, "Debug", "ProjectLink", c.link);
    SetMacro(*p, "Debug", "UPDATE", nullptr);
    EXPECT_TRUE(p->SetProjectOutputFolder("Debug", c.folder));
    EXPECT_EQ(Macro(*p, "Debug", "OUTPUT"), c.folder);
    EXPECT_EQ(Macro(*p, "Debug", "ProjectLink"), c.expected) << c.link;
    EXPECT_EQ(Macro(*p, "Debug", "UPDATE"), c.update ? "1" : "") << c.link;
  }
  // The template keys work the same way.
  SetMacro(*p, "Release", "DefaultLink", "-oC:\\Old\\a.abs");
  EXPECT_TRUE(p->SetDefaultOutputFolder("Release", "E:\\T"));
  EXPECT_EQ(Macro(*p, "Release", "DefaultOUTPUT"), "E:\\T");
  EXPECT_EQ(Macro(*p, "Release", "DefaultLink"), "-oE:\\T\\a.abs");
  EXPECT_FALSE(p->SetProjectOutputFolder("Other", "D:\\New"));
  EXPECT_EQ(Macro(*p, "Other", "OUTPUT"), "");
}

TEST_F(ProjModel, LinkRulePartsComeFromTheOutputOptionOrTheOutputFolder) {
  auto p = Make();
  SetMacro(*p, "Debug", "TARGET_NAME", "app.abs");
  struct Case {
    const char* projectLink;  // ProjectLink in the file
    const char* output;       // OUTPUT in the file
    const char* given;        // link options handed in
    int mode;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"-oC:\\x\\y.abs", "out", "", 2, "C:\\w\\_FALTMP_\\", "abf"},
      {"-o bin\\y.abs -x", "out", "", 1, "C:\\w\\bin\\", "y.abs"},
      {"-o\\abs\\y.abs", "", "", 1, "C:\\abs\\", "y.abs"},
      {"-oD:\\d\\y.abs", "", "", 1, "D:\\d\\", "y.abs"},
      {"-x", "out\\", "", 1, "C:\\w\\out\\", "app.abs"},
      {"-x", "", "", 0, "C:\\w\\", "app.abs"},
      {"-x", "..\\up", "", 1, "C:\\up\\", "app.abs"},
      {"-oC:\\x\\y.abs", "out", "-o given.abs", 1, "C:\\w\\", "given.abs"},
  };
  for (const Case& c : cases) {
    SetMacro(*p, "Debug", "ProjectLink", c.projectLink);
    SetMacro(*p, "Debug", "OUTPUT", c.output);
    std::string options = c.given, folder, name;
    EXPECT_TRUE(p->GetLinkRuleParts("Debug", options, folder, name, c.mode));
    EXPECT_EQ(folder, c.folder) << c.projectLink << " " << c.output << " " << c.given;
    EXPECT_EQ(name, c.name) << c.projectLink << " " << c.output << " " << c.given;
  }
  SetMacro(*p, "Debug", "ProjectLink", "-oC:\\x\\y.abs");
  std::string path;
  p->GetTargetPath("Debug", path, 1);
  EXPECT_EQ(path, "C:\\x\\y.abs");
}

TEST_F(ProjModel, ConvertOutputPathFollowsTheConversionOptions) {
  auto p = Make();
  SetMacro(*p, "Debug", "ProjectLink", "-oC:\\w\\bin\\app.abs");
  SetMacro(*p, "Debug", "OUTPUT", "out");
  struct Case {
    const char* convert;
    const char* path;  // nullptr: none
  };
  const Case cases[] = {
      {"", nullptr},
      {"-Fs24 -Fs32", "C:\\w\\bin\\app.s32"},
      {"-Fs24", "C:\\w\\bin\\app.s24"},
      {"-Fs16 -x", "C:\\w\\bin\\app.s16"},
      {"-Fh20", "C:\\w\\bin\\app.h20"},
      {"-Fh20x", "C:\\w\\bin\\app.h16"},
      {"-Fh16", "C:\\w\\bin\\app.h16"},
      {"-x", "C:\\w\\bin\\app.h16"},
      {"-P conv.mot -Fs32", "C:\\w\\out\\conv.mot"},  // against the folder the value gives as link options
      {"-ra\"a b.hex\",x", "C:\\w\\out\\a b.hex"},
      {"-o conv\\x.hex", "C:\\w\\bin\\conv\\x.hex"},  // against the link output's folder
      {"-oD:\\h\\x.hex", "D:\\h\\x.hex"},
  };
  for (const Case& c : cases) {
    SetMacro(*p, "Debug", "ProjectConvert", c.convert);
    std::string path = "none";
    EXPECT_EQ(p->GetConvertOutputPath("Debug", path) != 0, c.path != nullptr) << c.convert;
    if (c.path) {
      EXPECT_EQ(path, c.path) << c.convert;
    }
  }
  SetMacro(*p, "Debug", "ProjectConvert", "-Fs32");
  std::string path;
  EXPECT_FALSE(p->GetConvertOutputPath("Other", path));
  auto lib = Make("C:\\w\\lib.zbp", "lib.lib");
  SetMacro(*lib, "Debug", "ProjectConvert", "-Fs32");
  EXPECT_FALSE(lib->GetConvertOutputPath("Debug", path));
}

TEST_F(ProjModel, MapFileComesFromTheListOptionElseBesideTheOutput) {
  auto p = Make();
  p->m_macroNames = {"ProjDir"};
  p->m_macroValues = {"C:\\w"};
  struct Case {
    const char* link;
    const char* map;
  };
  const Case cases[] = {
      {"-oC:\\b\\app.abs", "C:\\b\\app.map"},          {"-oC:\\b\\app.abs -lfmaps\\a.map", "C:\\w\\maps\\a.map"},
      {"-oC:\\b\\app.abs -lf D:\\m.map", "D:\\m.map"}, {"-licm -lxf x.map", "C:\\w\\x.map"},
      {"-oC:\\b\\app.abs -lx -ls", "C:\\b\\app.map"},  {"-lf$(ProjDir)\\m.map", "C:\\w\\m.map"},
  };
  for (const Case& c : cases) {
    SetMacro(*p, "Debug", "ProjectLink", c.link);
    std::string path;
    EXPECT_TRUE(p->GetMapFilePath("Debug", path));
    EXPECT_EQ(path, c.map) << c.link;
  }
  std::string path;
  EXPECT_FALSE(p->GetMapFilePath("Other", path));
}

TEST_F(ProjModel, OptionTextsSplitAndCollectOptions) {
  std::string out;
  struct Dollar {
    const char* options;
    const char* expected;
  };
  for (const Dollar& c :
       {Dollar{"-x", "-x -$"}, Dollar{"-x -$", "-x -$"}, Dollar{"-D\"-$\"", "-D\"-$\" -$"}, Dollar{"", " -$"}}) {
    COneProjectData::AppendDollarOption(c.options, out);
    EXPECT_EQ(out, c.expected) << c.options;
  }
  struct Remove {
    const char* options;
    BOOL dollar;
    const char* expected;
  };
  for (const Remove& c : {Remove{"-a -oC:\\x.abs -b", FALSE, "-a  -b"}, Remove{" -o\"a b.abs\" ", FALSE, ""},
                          Remove{"-opndtrk -o out.abs -b", TRUE, "-opndtrk  -b -$"}, Remove{"-x", TRUE, "-x -$"}}) {
    COneProjectData::RemoveOutputOption(c.options, out, c.dollar);
    EXPECT_EQ(out, c.expected) << c.options;
  }
  struct Collect {
    const char* options;
    const char* prefix;
    const char* expected;
  };
  const Collect collects[] = {
      {"-DA=1 -I inc -D B -DA=1", "-D", "-DA=1 -DB -DA=1"},
      {"-I\"C:\\My Inc\" -Iother", "-I", "-I\"C:\\My Inc\" -Iother"},
      {"-D\"-UX\" -UY", "-U", "-UY"},
      {"-x C:\\my-Dir\\a -DZ", "-D", "-DZ"},
      {"-cc \"fill me\" -cf x", "-cc ", "-cc \"fill me\""},
      {"-none", "-D", ""},
  };
  for (const Collect& c : collects) {
    COneProjectData::CollectPrefixedOptions(c.options, c.prefix, out);
    EXPECT_EQ(out, c.expected) << c.options;
  }
  COneProjectData::GetFillOptions("-cf abc -x", out);
  EXPECT_EQ(out, "-cf abc");

  struct Convert {
    const char* options;
    const char* value;  // nullptr: none
  };
  for (const Convert& c :
       {Convert{"-x -P out.mot", "out.mot"}, Convert{"-raA.hex,B", "A.hex"}, Convert{"-rb \"a b\" -x", "a b"},
        Convert{"\"-P q\" -x", nullptr}, Convert{"-x -P", nullptr}, Convert{"-Fs32", nullptr}}) {
    EXPECT_EQ(COneProjectData::FindConvertOutputOption(c.options, out) != 0, c.value != nullptr) << c.options;
    if (c.value) {
      EXPECT_EQ(out, c.value) << c.options;
    }
  }

  auto p = Make();
  std::string options, arguments;
  EXPECT_TRUE(p->SplitOptionArguments("-x a.rel -L lib \"my lib.lib\" -y", options, arguments));
  EXPECT_EQ(options, "-x -L -y");
  EXPECT_EQ(arguments, " a.rel lib \"my lib.lib\"");
  // A file name written after "-o" or a map-file listing option is that
  // option's, not an input.
  struct Split {
    const char* text;
    const char* options;
    const char* arguments;
  };
  for (const Split& c :
       {Split{"-l -o out\\x.abs crt.rel", "-l -o out\\x.abs", " crt.rel"},
        Split{"-lf maps\\a.map b.rel", "-lf maps\\a.map", " b.rel"},
        Split{"-o \"my out\\x.abs\" c.rel", "-o \"my out\\x.abs\"", " c.rel"}, Split{"-o -x a.rel", "-o -x", " a.rel"},
        Split{"-loop_unrollf a.rel", "-loop_unrollf", " a.rel"}, Split{"-ox a.rel", "-ox", " a.rel"}}) {
    EXPECT_TRUE(p->SplitOptionArguments(c.text, options, arguments)) << c.text;
    EXPECT_EQ(options, c.options) << c.text;
    EXPECT_EQ(arguments, c.arguments) << c.text;
  }
  EXPECT_FALSE(p->SplitOptionArguments("", options, arguments));
  p->GetOptionArguments("-x a.rel", out);
  EXPECT_EQ(out, "a.rel");
}

TEST_F(ProjModel, LibraryOutputAndDerivedFolders) {
  auto p = Make("C:\\w\\lib.zbp", "mylib.lib");
  SetMacro(*p, "Debug", "OUTPUT", "C:\\out\\");
  std::string path;
  EXPECT_TRUE(p->GetLibraryOutput("Debug", path));
  EXPECT_EQ(path, "C:\\out\\mylib.lib");
  // A name that is not a configuration stands for the active one.
  EXPECT_TRUE(p->GetLibraryOutput("Other", path));
  EXPECT_EQ(path, "C:\\out\\mylib.lib");
  SetMacro(*p, "Debug", "LibraryOutput", "C:\\lib\\x.lib");
  EXPECT_TRUE(p->GetLibraryOutput("Debug", path));
  EXPECT_EQ(path, "C:\\lib\\x.lib");
  // A family without folders gives no option lines at all.
  p->m_cpuFamily = "NoSuchFamily";
  std::string text = "x";
  p->GetIncludeOptions(text);
  EXPECT_EQ(text, "");
  p->GetLibraryOptions(text);
  EXPECT_EQ(text, "");
}

TEST_F(ProjModel, FamilyFoldersGiveOptionLinesAndTheMemoryModel) {
  KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
  const std::string templates = "Zelt/Config/Builder/Template/";
  sandbox().writeFile(templates + "Quor.ini",
                      "[TOOLS]\nCC=qrdriveQuor\n[QRHOME]\nFILE=1\nFILE0=C:\\q2\n"
                      "[INC]\nFILE=2\nFILE0=C:\\My Inc\nFILE1=C:\\No Such Dir\n"
                      "[LIB]\nFILE=1\nFILE0=C:\\q2\\lib\n"
                      "[EXE]\nFILE=2\nFILE0=C:\\q2\\bin\nFILE1=C:\\x\\bin\n"
                      "[TMP]\nFILE=2\nFILE0=C:\\t1\nFILE1=C:\\t2\n");
  // The memory models of the CPU "QR/32".
  sandbox().writeFile(templates + "QR32.ini", "[MemoryModelInfo]\nDefaultModel=small\n-ml=large\n-mm=medium\n");
  sandbox().writeFile("q2/bin/qrdriveQuor", "");
  sandbox().writeFile("My Inc/a.h", "");
  ASSERT_TRUE(CPUTools().Load());
  auto p = Make();
  p->m_cpu = "QR/32";

  std::string text;
  p->GetIncludeOptions(text);
  // A folder with a blank whose short path cannot be had is left out; the
  // home's include folder follows the listed ones.
  EXPECT_EQ(text, "SysIncludePath= -I C:\\My Inc -I C:\\q2\\include\n\n");
  p->GetLibraryOptions(text);
  EXPECT_EQ(text, "SysLibraryPath= -L C:\\q2\\lib\n\n");
  StringArray list;
  p->GetSystemIncludePaths(list);
  EXPECT_EQ(list, (StringArray{"C:\\q2\\include"}));
  std::string folder;
  p->GetToolTempFolder(folder);
  EXPECT_EQ(folder, "C:\\t1");
  text = "a;";
  p->GetToolPrograms(text);
  EXPECT_EQ(text, "a;C:\\q2\\bin;C:\\x\\bin;");

  struct Case {
    const char* compile;
    const char* model;
  };
  for (const Case& c :
       {Case{"-O2", "small"}, Case{"-ml -O2", "large"}, Case{"-ml -mm", "medium"}, Case{"-mL", "small"}}) {
    SetMacro(*p, "Debug", "ProjectCompile", c.compile);
    std::string model;
    p->GetMemoryModel(model);
    EXPECT_EQ(model, c.model) << c.compile;
  }
  CPUTools().DeleteAll();
  KbgSetProgramPath("");
}

TEST_F(ProjModel, DebugTargetAndCustomBuildOutputLine) {
  auto p = Make();
  SetMacro(*p, "Debug", "ProjectLink", "-oC:\\w\\bin\\app.abs");
  EXPECT_TRUE(p->SetDebugTarget("Debug"));
  EXPECT_EQ(Macro(*p, "Debug", "DEBUG"), "C:\\w\\bin\\app.abs");
  EXPECT_FALSE(p->SetDebugTarget("Other"));

  SetMacro(*p, "Debug", "ProjectCBuildOutputCount", "3");
  SetMacro(*p, "Debug", "ProjectCBuildOutput-0", "$(OUT)\\gen.c");
  SetMacro(*p, "Debug", "ProjectCBuildOutput-1", "gen dir\\b.h");
  SetMacro(*p, "Debug", "ProjectCBuildOutput-2", "$(UNKNOWN)\\c.h");
  p->m_macroNames = {"OUT"};
  p->m_macroValues = {"made"};
  std::string text;
  p->GetCBuildOutputLine("Debug", text, 1);
  EXPECT_EQ(text, "\"made\\gen.c\" \"gen dir\\b.h\" \"$(UNKNOWN)\\c.h\" ");
  p->GetCBuildOutputLine("Debug", text, 0);
  EXPECT_EQ(text, "made\\gen.c gen dir\\b.h $(UNKNOWN)\\c.h");
  // Folders of expanded outputs are made beside the project.
  EXPECT_TRUE(sandbox().exists("w/made"));
  EXPECT_TRUE(sandbox().exists("w/gen dir"));
}

TEST_F(ProjModel, UpdateMarksAndOutOfDateFiles) {
  auto p = Make();
  SetMacro(*p, "Debug", "ProjectLink", "-oC:\\w\\app.abs");
  SetMacro(*p, "Debug", "ProjectConvert", "-Fs32");
  EXPECT_FALSE(p->IsMacroUpdateNeeded("Debug"));
  p->MarkMacroUpdate("Debug");
  EXPECT_EQ(Macro(*p, "Debug", "UPDATE"), "1");
  EXPECT_TRUE(p->IsMacroUpdateNeeded("Debug"));
  SetMacro(*p, "Debug", "UPDATECONVERT", "1");
  std::string text;
  p->GetOutOfDateFiles("Debug", text);
  EXPECT_EQ(text, "C:\\w\\app.absC:\\w\\app.s32");

  sandbox().writeFile("w/app.abs", "x");
  sandbox().writeFile("w/app.s32", "x");
  p->ClearUpdateMarks("Debug");
  EXPECT_FALSE(sandbox().exists("w/app.abs"));
  EXPECT_FALSE(sandbox().exists("w/app.s32"));
  EXPECT_EQ(Macro(*p, "Debug", "UPDATE"), "");
  EXPECT_EQ(Macro(*p, "Debug", "UPDATECONVERT"), "");
  EXPECT_FALSE(p->IsMacroUpdateNeeded("Debug"));
  SetMacro(*p, "Debug", "UPDATECONVERT", "1");
  EXPECT_TRUE(p->IsMacroUpdateNeeded("Debug"));
}

TEST_F(ProjModel, SortFlagAndOpenStateRoundTrip) {
  auto p = Make();
  int flag = -1;
  p->ReadSortFlag(&flag);
  EXPECT_EQ(flag, 0);
  p->WriteSortFlag(2);
  p->ReadSortFlag(&flag);
  EXPECT_EQ(flag, 2);
  EXPECT_EQ(Read("C:\\w\\app.zde", "SYSTEM", "SORT"), "2");

  GetProjectData().m_openStateFile = "C:\\w\\ws.zop";
  sandbox().writeFile("w/ws.zop", "[OpenProjectExpand]\r\napp=2\r\n");
  SetFileAttributesA("C:\\w\\ws.zop", FILE_ATTRIBUTE_READONLY);
  p->m_openFolders = {"Src", "Inc"};
  p->m_expandState = 1;
  EXPECT_TRUE(p->SaveOpenState());
  EXPECT_EQ(Read("C:\\w\\ws.zop", "OpenProjectFolder", "app"), "Src;Inc;");
  EXPECT_EQ(Read("C:\\w\\ws.zop", "OpenProjectExpand", "app"), "1");
  EXPECT_TRUE(p->IsOpenFolder("src"));
  EXPECT_FALSE(p->IsOpenFolder("Lib"));
}

// ---- Link projects ----

class ProjModelLinks : public ProjModel {
 protected:
  COneProjectData* AddProject(const char* path, const char* output, const char* targets = "Debug;Release",
                              const std::string& body = "") {
    return GetProjectData().AddProject(Make(path, output, targets, body));
  }
};

TEST_F(ProjModelLinks, LinkOrderIsDepthFirstAndSurvivesACycle) {
  COneProjectData* a = AddProject("C:\\w\\a.zbp", "a.abs");
  COneProjectData* b = AddProject("C:\\w\\b.zbp", "b.lib");
  COneProjectData* c = AddProject("C:\\w\\c.zbp", "c.lib");
  EXPECT_TRUE(a->AddLinkProject("b.lib"));
  EXPECT_TRUE(GetProjectData().m_workspaceModified);
  EXPECT_TRUE(a->AddLinkProject("c.lib"));
  EXPECT_FALSE(a->AddLinkProject("C.LIB"));
  EXPECT_TRUE(a->AddLinkProject("gone.lib"));  // resolves to nothing: skipped
  EXPECT_TRUE(b->AddLinkProject("c.lib"));
  std::string text;
  a->GetLinkProjectList(text);
  EXPECT_EQ(text, "b.lib;c.lib;gone.lib;");

  StringArray order;
  a->GetLinkOrder(order, TRUE);
  EXPECT_EQ(order, (StringArray{"c.lib", "b.lib", "a.abs"}));
  order.clear();
  a->GetLinkOrder(order, FALSE);
  EXPECT_EQ(order, (StringArray{"c.lib", "b.lib", "c.lib", "a.abs"}));

  // c links back to a: every walk ends.
  EXPECT_TRUE(c->AddLinkProject("a.abs"));
  order.clear();
  a->GetLinkOrder(order, TRUE);
  EXPECT_EQ(order, (StringArray{"c.lib", "b.lib", "a.abs"}));
  order.clear();
  c->GetLinkOrder(order, TRUE);
  EXPECT_EQ(order, (StringArray{"b.lib", "a.abs", "c.lib"}));
  EXPECT_TRUE(a->PrepareConfiguration("Debug"));

  EXPECT_TRUE(a->RemoveLinkProject("B.lib"));
  EXPECT_FALSE(a->RemoveLinkProject("b.lib"));
  a->GetLinkProjectList(text);
  EXPECT_EQ(text, "c.lib;gone.lib;");
}

TEST_F(ProjModelLinks, LinkProjectsLoadFromTheOlderProfileKey) {
  AddProject("C:\\w\\sub\\b.zbp", "b.lib");
  AddProject("C:\\w\\c.zbp", "c.lib");
  COneProjectData* a =
      AddProject("C:\\w\\a.zbp", "a.abs", "Debug", "LinkProject=sub\\b.zbp;;C:\\w\\c.zbp;missing.zbp\r\n");
  EXPECT_TRUE(a->LoadLinkProjects());
  EXPECT_EQ(a->m_linkProjects, (StringArray{"b.lib", "c.lib"}));
  EXPECT_TRUE(a->ClearLinkProjects());
  EXPECT_EQ(Read(a->GetProjectFilePath(), "PROJECT", "LinkProject"), "");
  EXPECT_EQ(Read("C:\\w\\a.zbp", "PROJECT", "LinkProject"), "sub\\b.zbp;;C:\\w\\c.zbp;missing.zbp");
}

TEST_F(ProjModelLinks, PrepareConfigurationPreparesLinkProjectsFirstUnderTheSameName) {
  COneProjectData* a = AddProject("C:\\w\\a.zbp", "a.abs", "Debug;Release");
  COneProjectData* b = AddProject("C:\\w\\b.zbp", "b.lib", "Release;Test");
  COneProjectData* none = AddProject("C:\\w\\n.zbp", "n.lib", "");
  a->AddLinkProject("b.lib");
  a->AddLinkProject("n.lib");
  SetMacro(*b, "Test", "TEMP", "btemp");
  EXPECT_TRUE(a->PrepareConfiguration("Test"));
  // a has no Test: its first configuration; b has it.
  EXPECT_TRUE(a->m_settingsCache.HasGroup("Debug"));
  EXPECT_FALSE(a->m_settingsCache.HasGroup("Test"));
  EXPECT_TRUE(b->m_settingsCache.HasGroup("Test"));
  std::string value;
  EXPECT_TRUE(b->m_settingsCache.GetValue("Test", "TEMP", value));
  EXPECT_EQ(value, "btemp");
  EXPECT_FALSE(none->PrepareConfiguration("Debug"));
  // A prepared configuration is not read again.
  SetMacro(*b, "Test", "TEMP", "changed");
  EXPECT_TRUE(b->PrepareConfigurationFromFile("Test"));
  b->GetTempDir("Test", value);
  EXPECT_EQ(value, "btemp");
}

TEST_F(ProjModelLinks, OutOfDateSourcesAreThoseNewerThanTheOutputOrMarked) {
  COneProjectData* p = AddProject("C:\\w\\a.zbp", "a.abs", "Debug");
  SetMacro(*p, "Debug", "ProjectLink", "-oC:\\w\\a.abs");
  for (const char* name : {"old.c", "new.c", "off.c", "inc.h", "marked.c"})
    sandbox().writeFile(std::string("w/") + name, "");
  for (const char* name : {"old.c", "new.c", "off.c", "inc.h", "marked.c"})
    ASSERT_NE(p->AddSource((std::string("C:\\w\\") + name).c_str(), FALSE), nullptr);
  WritePrivateProfileStringA("Debug!off.c", "NoBuild", "1", p->GetProjectFilePath().c_str());
  WritePrivateProfileStringA("Debug!marked.c", "UPDATE", "1", p->GetProjectFilePath().c_str());
  p->PrepareConfigurationFromFile("Debug");
  SetTime("C:\\w\\old.c", 50);
  SetTime("C:\\w\\marked.c", 50);
  SetTime("C:\\w\\new.c", 150);
  SetTime("C:\\w\\off.c", 150);
  SetTime("C:\\w\\inc.h", 150);
  std::string text;
  p->GetOutOfDateFiles("Debug", text);  // no output yet: every built source
  EXPECT_EQ(text, "C:\\w\\old.c;C:\\w\\new.c;C:\\w\\marked.c;");
  sandbox().writeFile("w/a.abs", "");
  SetTime("C:\\w\\a.abs", 100);
  text = "before;";
  p->GetOutOfDateFiles("Debug", text);
  EXPECT_EQ(text, "before;C:\\w\\new.c;C:\\w\\marked.c;");
}

TEST_F(ProjModelLinks, LinkerCommandFileIsTheFirstNotSwitchedOff) {
  COneProjectData* p = AddProject("C:\\w\\a.zbp", "a.abs", "Debug;Release");
  sandbox().writeFile("w/first.lcf", "");
  sandbox().writeFile("w/second.lcf", "");
  sandbox().writeFile("w/main.c", "");
  ASSERT_NE(p->AddSource("C:\\w\\main.c", FALSE), nullptr);
  ASSERT_NE(p->AddSource("C:\\w\\first.lcf", FALSE), nullptr);
  ASSERT_NE(p->AddSource("C:\\w\\second.lcf", FALSE), nullptr);
  const std::string section = "Debug!" + p->FindSourceFile("C:\\w\\first.lcf")->GetWrittenPath();
  WritePrivateProfileStringA(section.c_str(), "NoLCF", "1", p->GetProjectFilePath().c_str());

  std::string path;
  EXPECT_TRUE(p->GetLinkerCommandFile("Debug", path));
  EXPECT_EQ(path, "C:\\w\\second.lcf");
  EXPECT_TRUE(p->GetLinkerCommandFile("Release", path));
  EXPECT_EQ(path, "C:\\w\\first.lcf");
  EXPECT_FALSE(p->GetLinkerCommandFile("Other", path));
  EXPECT_TRUE(p->FindLinkerCommandFile("Other", path));  // the first configuration
  EXPECT_EQ(path, "C:\\w\\second.lcf");

  SetMacro(*p, "Debug", "UPDATE", nullptr);
  EXPECT_TRUE(p->SelectLinkerCommandFile("Debug", "C:\\w\\first.lcf"));
  EXPECT_TRUE(p->GetLinkerCommandFile("Debug", path));
  EXPECT_EQ(path, "C:\\w\\first.lcf");
  EXPECT_EQ(Read(p->GetProjectFilePath(), "Debug!second.lcf", "NoLCF"), "1");
  EXPECT_EQ(Macro(*p, "Debug", "UPDATE"), "1");
  EXPECT_FALSE(p->SelectLinkerCommandFile("Other", "C:\\w\\first.lcf"));
  EXPECT_FALSE(p->SelectLinkerCommandFile("Debug", "C:\\w\\nothere.lcf"));

  // Without any file switched on there is none.
  WritePrivateProfileStringA("Release!first.lcf", "NoLCF", "1", p->GetProjectFilePath().c_str());
  WritePrivateProfileStringA("Release!second.lcf", "NoLCF", "1", p->GetProjectFilePath().c_str());
  EXPECT_FALSE(p->GetLinkerCommandFile("Release", path));
}

}  // namespace
