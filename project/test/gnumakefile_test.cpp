// The GNU-format makefile export: its text, and GNU make running it with
// stand-in tools.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kitbag/program.h"
#include "projfixture.h"
#include "projhub/cputools.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "testkit/sandbox.h"
#include "win/profile.h"
#include "win/textfile.h"

using namespace projhub;

namespace {

// The sources cover the special cases: a folder with a blank, a "#" in the options, a linker
// command file that gives no object, and a.c, which Release does not build.
const char kGnuAppProfile[] =
    "[PROJECT]\n"
    "OUTPUT=app.abs\n"
    "CPU=V1\n"
    "CPUFAMILY=Vorn\n"
    "TARGET=Debug;Release\n"
    "SOURCECOUNT=4\n"
    "Source0=a.c\n"
    "Source1=b.asm\n"
    "Source2=my src\\c.c\n"
    "Source3=x.lcf\n"
    "[PROJECT!MACRO!Debug]\n"
    "OUTPUT=Debug\n"
    "TEMP=Debug\\obj\n"
    "TARGET_NAME=app.abs\n"
    "ProjectCompile=-g -DV=#1\n"
    "[PROJECT!MACRO!Release]\n"
    "OUTPUT=Release\n"
    "TEMP=Release\\obj\n"
    "TARGET_NAME=app.abs\n"
    "ProjectCompile=-O\n"
    "[Release!a.c]\n"
    "NoBuild=1\n";

class GnuExportTest : public projtest::WorkspaceTest {
 protected:
  void SetUp() override {
    projtest::WorkspaceTest::SetUp();
    KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
    // Family settings with made-up tool names. QRPREP contains $(TEMP) so that the tests can see
    // macros inside a setting being numbered too.
    sandbox().writeFile("Zelt/Config/Builder/Template/Vorn.ini",
                        "[TOOLS]\nCC=qrdrive\nAS=qrtrans\nLINK=qrbind\nAR=qrarch\nCONV=qrhex\nQRPREP=prep $(TEMP)\n"
                        "[LIB]\nFILE=1\nFILE0=C:\\Zelt\\lib\n[INC]\nFILE=1\nFILE0=C:\\Zelt\\inc\n"
                        "[EXE]\nFILE=1\nFILE0=C:\\Zelt\\bin\\\n");
    // The .keep files only make the two folders exist.
    sandbox().writeFile("Zelt/lib/.keep", "");
    sandbox().writeFile("Zelt/inc/.keep", "");
    // The tools are loaded last because they are read from the settings just written, found by way
    // of the program path.
    CPUTools().Load();
  }
  void TearDown() override {
    // The program path is global, so it is reset for the tests that follow.
    KbgSetProgramPath("");
    projtest::WorkspaceTest::TearDown();
  }
  // The file is written under its sandbox name and opened under its Windows name: ws/app/app.zbp
  // becomes C:\ws\app\app.zbp. Sources are loaded before ownership passes to the project data, so
  // the returned pointer is only borrowed.
  COneProjectData* AddGnuProject(const std::string& rel, const std::string& text, const char* name) {
    sandbox().writeFile(rel, text);
    std::string key = "C:\\" + rel;
    for (char& c : key)
      if (c == '/') c = '\\';
    auto project = std::make_unique<COneProjectData>(key.c_str(), name);
    project->LoadSources();
    return GetProjectData().AddProject(std::move(project));
  }
  std::string ReadGnu(const std::string& rel) {
    std::string text;
    EXPECT_TRUE(zw::ReadTextFile(sandbox().native(rel), text)) << rel;
    return text;
  }
};

// A library with a single configuration, for use as a link project of app.
const char kGnuCoreProfile[] =
    "[PROJECT]\n"
    "OUTPUT=core.lib\n"
    "CPUFAMILY=Vorn\n"
    "TARGET=Debug\n"
    "SOURCECOUNT=1\n"
    "Source0=core.c\n"
    "[PROJECT!MACRO!Debug]\n"
    "OUTPUT=out\n";

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(GnuExportTest, TextOfOneProject) {
  COneProjectData* app = AddGnuProject("ws/app/app.zbp", kGnuAppProfile, "app\\app.zpr");
  sandbox().writeFile("ws/app/app.mak", "forge makefile");
  ASSERT_TRUE(GetProjectData().ExportGnuMakefile(app, "0"));
  // Written beside the Forge makefile, never over it.
  EXPECT_EQ(sandbox().readFile("ws/app/app.mak"), "forge makefile");
  // Searching backwards from position 0 can match only at the very start, so the next check fixes
  // the whole header, including the first configuration as the default.
  const std::string text = ReadGnu("ws/app/app.gnu.mak");
  // Without CFG= on make's command line the first configuration is built.
  EXPECT_EQ(
      text.rfind("#\n# Zelt Generated GNU Format makefile, based on app.ZBP\n#\nCFG ?= Debug\n\nifeq ($(CFG),Debug)\n",
                 0),
      0u);
  EXPECT_TRUE(Contains(text, "endif\n\nifeq ($(CFG),Release)\n"));
  EXPECT_EQ(text.substr(text.size() - 8), "\nendif\n\n");
  // Output and temporary folders are defined relative to the project and
  // made; the head of the link rule is the prerequisite of "all".
  EXPECT_TRUE(Contains(text, "TEMP1=./Debug/obj\nOUTPUT1=./Debug\n"));
  // The tools are found in the family's program folder, as the IDE finds them.
  EXPECT_TRUE(Contains(text, "\nexport PATH := " + sandbox().native("Zelt/bin") + ":$(PATH)\n")) << text;
  // `make clean` cleans the project, its program too, and goes on past a
  // file the build did not make.
  EXPECT_TRUE(Contains(text, "Clean1 :\n\trm -f ")) << text;
  EXPECT_TRUE(Contains(text, "\trm -f ./Debug/app.abs\n\n.PHONY : all clean Clean1\nclean : Clean1\n")) << text;
  // The export itself makes these folders; make has not run yet.
  EXPECT_TRUE(std::filesystem::is_directory(sandbox().native("ws/app/Debug/obj")));
  EXPECT_TRUE(std::filesystem::is_directory(sandbox().native("ws/app/Release")));
  EXPECT_TRUE(Contains(text,
                       "all:\\\n./Debug/app.abs\n\n$(OUTPUT1)/app.abs : $(OBJS1) $(LIBS1) $(LCF1)\n"
                       "\t$(LINK1)  $(SysLibraryPath1) $(OBJS1) $(LIBS1)  $(LCF1)  -o \"$@\"\n"));
  // A blank in a folder is escaped; "#" is escaped in definitions only.
  EXPECT_TRUE(Contains(text, "$(TEMP1)/c.rel : my\\ src/c.c\n"));
  // In a definition an unescaped "#" would start a comment and cut the options off. In a command
  // line the text goes to the shell, where a "#" inside a word is ordinary.
  EXPECT_TRUE(Contains(text, "CC_Opt_All1=-g -DV=\\#1\n"));
  EXPECT_TRUE(Contains(text, "\t$(CC1) -g -DV=#1 -c  $(SysIncludePath1) \"$<\" -o \"$@\"\n"));
  // a.c is built in Debug only.
  const std::string release = text.substr(text.find("ifeq ($(CFG),Release)"));
  EXPECT_FALSE(Contains(release, "a.rel"));
  EXPECT_TRUE(Contains(release, "OBJS1=\\\n$(TEMP1)/b.rel\\\n$(TEMP1)/c.rel\n\n"));
}

TEST_F(GnuExportTest, LinkProjectsAreNumberedFirst) {
  COneProjectData* app = AddGnuProject("ws/app/app.zbp", kGnuAppProfile, "app\\app.zpr");
  AddGnuProject("ws/core/core.zbp", kGnuCoreProfile, "core\\core.zpr");
  // Numbers follow the list of link projects, with the exported project last. Here core is 1, the
  // name gone.lib, which no project matches, still takes 2, and app is 3.
  app->m_linkProjects = {"core.lib", "gone.lib"};
  ASSERT_TRUE(GetProjectData().ExportGnuMakefile(app, ""));
  std::string text = ReadGnu("ws/app/app.gnu.mak");
  EXPECT_TRUE(Contains(text, "QRPREP1=prep $(TEMP1)\n"));
  EXPECT_TRUE(Contains(text, "QRPREP3=prep $(TEMP3)\n"));
  EXPECT_FALSE(Contains(text, "TEMP2="));
  // The unmatched project leaves an empty continued line between the two targets.
  EXPECT_TRUE(Contains(text, "all:\\\n./out/core.lib\\\n\\\n./Debug/app.abs\n\n")) << text;
  EXPECT_TRUE(Contains(text, "out/core.lib : $(OBJS1) $(LIBS1)\n"));
  EXPECT_TRUE(Contains(text, "$(OUTPUT3)/app.abs : $(OBJS3) $(LIBS3) $(LCF3)\n"));
  EXPECT_TRUE(Contains(text, "Clean1 :\n"));
  EXPECT_TRUE(Contains(text, "Clean3 :\n"));
  EXPECT_TRUE(Contains(text, "clean : Clean1 Clean3\n")) << text;

  // With "1" the project is exported alone and becomes number 1. The export overwrites the same
  // file, so the text has to be read again.
  ASSERT_TRUE(GetProjectData().ExportGnuMakefile(app, "1"));
  text = ReadGnu("ws/app/app.gnu.mak");
  EXPECT_TRUE(Contains(text, "$(OUTPUT1)/app.abs : $(OBJS1) $(LIBS1) $(LCF1)\n"));
  EXPECT_FALSE(Contains(text, "OBJS2"));
}

TEST_F(GnuExportTest, OutputOptionNamesTheHeadAndNoConfigurationsGiveTheHeader) {
  std::string profile = kGnuAppProfile;
  profile += "[PROJECT!MACRO!Debug]\nProjectLink=-o bin\\app.abs\n";
  COneProjectData* app = AddGnuProject("ws/app/app.zbp", profile, "app\\app.zpr");
  WritePrivateProfileStringA("PROJECT!MACRO!Debug", "ProjectLink", "-o bin\\app.abs",
                             app->GetProjectFilePath().c_str());
  ASSERT_TRUE(GetProjectData().ExportGnuMakefile(app, "1"));
  const std::string text = ReadGnu("ws/app/app.gnu.mak");
  // An -o among the link options decides the head of the rule, in place of the output folder and
  // target name. The path gets forward slashes in the head and in the command, so both name the
  // same file.
  EXPECT_TRUE(Contains(text, "\nbin/app.abs : $(OBJS1) $(LIBS1) $(LCF1)\n\t$(LINK1) -o bin/app.abs")) << text;

  COneProjectData* none =
      AddGnuProject("ws/none/none.zbp", "[PROJECT]\nOUTPUT=none.abs\nCPUFAMILY=Vorn\n", "none\\none.zpr");
  // With no configuration left there is nothing to choose from, so even the CFG default is
  // omitted. The export still succeeds.
  none->m_configurations.clear();
  ASSERT_TRUE(GetProjectData().ExportGnuMakefile(none, "0"));
  EXPECT_EQ(ReadGnu("ws/none/none.gnu.mak"), "#\n# Zelt Generated GNU Format makefile, based on none.ZBP\n#\n");
}

TEST_F(GnuExportTest, ProjectCustomBuildFollowsTheTargetRule) {
  std::string profile = kGnuAppProfile;
  profile +=
      "[PROJECT!MACRO!Debug]\nProjectCBuildComment=Making\nProjectCBuildCommandCount=1\n"
      "ProjectCBuildCommand-0=tool x\nProjectCBuildOutputCount=1\nProjectCBuildOutput-0=gen.txt\n";
  COneProjectData* app = AddGnuProject("ws/app/app.zbp", profile, "app\\app.zpr");
  ASSERT_TRUE(GetProjectData().ExportGnuMakefile(app, "1"));
  const std::string text = ReadGnu("ws/app/app.gnu.mak");
  const std::size_t head = text.find("$(OUTPUT1)/app.abs : ");
  // The custom build depends on the linked program, so make runs it after linking. Its comment is
  // echoed first, then each command is echoed and run.
  const std::size_t rule = text.find("gen.txt : ./Debug/app.abs\n\techo Making\n\techo tool x\n\ttool x\n\n");
  ASSERT_NE(rule, std::string::npos) << text;
  // If the head were not found, its position would be the largest possible value and this
  // comparison would fail, so it needs no check of its own.
  EXPECT_LT(head, rule);
  // The files a custom build makes are removed by clean as well.
  EXPECT_TRUE(Contains(text, "\trm -f gen.txt\n"));
  // Release has no custom build of its own.
  EXPECT_FALSE(Contains(text.substr(text.find("ifeq ($(CFG),Release)")), "gen.txt :"));
}

TEST_F(GnuExportTest, ListingsAreMovedWithEscapedPaths) {
  std::string profile = kGnuAppProfile;
  // The bare -l lets the compiler choose where the listing goes, while -lf names the file. Only
  // the first kind has to be moved.
  profile += "[Debug!my src\\c.c]\nCOMPILE=-g -l\n[Debug!a.c]\nCOMPILE=-g -lfout\\a.lst\n";
  // The project folder has a blank as well, so the full paths in the copy and remove commands need
  // escaping.
  COneProjectData* app = AddGnuProject("ws/my app/app.zbp", profile, "my app\\app.zpr");
  ASSERT_TRUE(GetProjectData().ExportGnuMakefile(app, "1"));
  const std::string text = ReadGnu("ws/my app/app.gnu.mak");
  // Release has rules with the same heads, so the search is limited to the Debug block.
  const std::string debug = text.substr(0, text.find("ifeq ($(CFG),Release)"));
  // Gives one rule from its head up to the blank line that ends it, or an empty text when the head
  // is missing.
  auto ruleOf = [&](const std::string& head) {
    const std::size_t at = debug.find(head);
    return at == std::string::npos ? std::string() : debug.substr(at, debug.find("\n\n", at) - at);
  };
  // Copied beside the output and removed, the blank escaped, no quotes.
  const std::string c = ruleOf("$(TEMP1)/c.rel : my\\ src/c.c");
  EXPECT_TRUE(Contains(c, "\tcp ") && Contains(c, "my\\ app/c.lst ") && Contains(c, "my\\ app/Debug/c.lst\n")) << c;
  // The remove command comes last, after the copy, and its path is the final 13 characters of the
  // rule.
  EXPECT_TRUE(Contains(c, "\trm ") && c.substr(c.size() - 13) == "my\\ app/c.lst") << c;
  EXPECT_FALSE(Contains(c, "cp \"") || Contains(c, "rm \"")) << c;
  // A listing named in the option stays where the compiler writes it.
  const std::string a = ruleOf("$(TEMP1)/a.rel : a.c");
  // An empty rule would pass the next check for the wrong reason, so the rule must be found first.
  ASSERT_FALSE(a.empty()) << debug;
  EXPECT_FALSE(Contains(a, "\tcp ")) << a;
}

TEST(GnuMakePaths, Forms) {
  EXPECT_EQ(ToMakePathEscaped("my src\\a b.c"), "my\\ src/a\\ b.c");
  // Only the slashes change here; macro references pass through as they are.
  EXPECT_EQ(ToMakePath("$(TEMP)\\a.rel"), "$(TEMP)/a.rel");
  // Every occurrence of a known macro gets the number, but only when the whole name matches, so
  // $(TEMPX) stays. $(OUTPUT) is not numbered by this function either.
  EXPECT_EQ(CProjectData::NumberGnuMacros("$(CC) $(OUTPUT) $(TEMP)$(TEMP) $(TEMPX)", 2),
            "$(CC2) $(OUTPUT) $(TEMP2)$(TEMP2) $(TEMPX)");
}

// GNU make over the export, with one stand-in for every tool.
class GnuMakeRunTest : public GnuExportTest {
 protected:
  std::string folder;
  std::string tool;
  void SetUp() override {
    GnuExportTest::SetUp();
    // Skipping leaves this method at once, so folder and tool stay empty; the test body is not run
    // in that case.
    if (std::system("make --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "GNU make is not installed";
    sandbox().writeFile("ws/app/a.c", "int a;\n");
    sandbox().writeFile("ws/app/b.asm", "nop\n");
    sandbox().writeFile("ws/app/my src/c.c", "int c;\n");
    sandbox().writeFile("ws/app/x.lcf", "SECTIONS {}\n");
    sandbox().writeFile("tools/tool.sh",
                        "#!/bin/sh\nout=\nwhile [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=\"$2\"; shift; done\n"
                        "echo built > \"$out\"\n");
    tool = sandbox().native("tools/tool.sh");
    ::chmod(tool.c_str(), 0755);
    folder = sandbox().native("ws/app");
  }
  // make's exit status; its standard output in `out`.
  int Make(const std::string& flags, std::string& out, const std::string& cfg = "CFG=Debug") {
    const std::string log = sandbox().native("tools/make.log");
    const std::string command = "cd '" + folder + "' && make " + flags + " -f app.gnu.mak " + cfg + " CC1='" + tool +
                                "' AS1='" + tool + "' LINK1='" + tool + "' > '" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    out = sandbox().readFile("tools/make.log");
    return status;
  }
  // A larger number makes a file older.
  void SetAge(const std::string& rel, int secondsAgo) {
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(sandbox().native(rel), now - std::chrono::seconds(secondsAgo));
  }
};

TEST_F(GnuMakeRunTest, BuildsEverythingOnceAndOnlyWhatChanged) {
  COneProjectData* app = AddGnuProject("ws/app/app.zbp", kGnuAppProfile, "app\\app.zpr");
  ASSERT_TRUE(GetProjectData().ExportGnuMakefile(app, "0"));
  std::string out;
  // With -n make prints the commands without running them. It drops the leading "./" of a target,
  // so ./Debug/app.abs appears as Debug/app.abs.
  ASSERT_EQ(Make("-n", out), 0) << out;
  for (const char* part : {"a.c", "b.asm", "my src/c.c", "-o \"Debug/app.abs\""})
    EXPECT_TRUE(Contains(out, part)) << part << "\n" << out;
  // No CFG= at all: the first configuration, Debug, not "No targets".
  ASSERT_EQ(Make("-n", out, ""), 0) << out;
  EXPECT_TRUE(Contains(out, "-o \"Debug/app.abs\"")) << out;

  ASSERT_EQ(Make("", out), 0) << out;
  for (const char* built :
       {"ws/app/Debug/obj/a.rel", "ws/app/Debug/obj/b.rel", "ws/app/Debug/obj/c.rel", "ws/app/Debug/app.abs"})
    EXPECT_EQ(sandbox().readFile(built), "built\n") << built;
  // With -q make runs nothing and returns a nonzero status when a target is out of date. A result
  // of 0 shows that a second build would have nothing to do.
  ASSERT_EQ(Make("-q", out), 0) << out;

  // Files written within moments of each other may have times too close to compare, so the ages
  // are set by hand: sources 100 seconds, objects 50, the program 40.
  for (const char* source : {"ws/app/a.c", "ws/app/b.asm", "ws/app/my src/c.c", "ws/app/x.lcf"}) SetAge(source, 100);
  for (const char* object : {"ws/app/Debug/obj/a.rel", "ws/app/Debug/obj/b.rel", "ws/app/Debug/obj/c.rel"})
    SetAge(object, 50);
  SetAge("ws/app/Debug/app.abs", 40);
  // At 10 seconds a.c is newer than its object at 50. Its object has to be rebuilt and the program
  // linked again, while the other objects are newer than their sources and stay.
  SetAge("ws/app/a.c", 10);
  ASSERT_EQ(Make("-n", out), 0) << out;
  EXPECT_TRUE(Contains(out, "\"a.c\" -o \"Debug/obj/a.rel\"")) << out;
  EXPECT_FALSE(Contains(out, "b.asm")) << out;
  EXPECT_FALSE(Contains(out, "c.c")) << out;
  EXPECT_TRUE(Contains(out, "-o \"Debug/app.abs\"")) << out;

  // Clean removes what the build made and nothing else.
  ASSERT_EQ(Make("clean", out), 0) << out;
  for (const char* gone :
       {"ws/app/Debug/obj/a.rel", "ws/app/Debug/obj/b.rel", "ws/app/Debug/obj/c.rel", "ws/app/Debug/app.abs"})
    EXPECT_FALSE(std::filesystem::exists(sandbox().native(gone))) << gone << "\n" << out;
  // Clean must leave the sources in place.
  EXPECT_TRUE(std::filesystem::exists(sandbox().native("ws/app/a.c")));
}

}  // namespace
