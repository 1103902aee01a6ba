// The conversion of older projects: grouping of the archive's entries and
// the files a conversion will make.
#include <gtest/gtest.h>

#include "mfc/ctrl.h"
#include "projhub/treenodetable.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "modelfixture.h"
#include "olddocument.h"
#include "mfc/mfc.h"
#include "projhub/convertproject.h"
#include "projhub/renamedialog.h"
#include "testkit/dialogs.h"
#include "projhub/oneproject.h"
#include "projhub/prjsvcprofile.h"
#include "projhub/sourcefile.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "win/filesys.h"

using namespace projhub;

namespace {

// SetUp prepares the directory alone, so a test that needs P has to call WriteP itself. Derived
// fixtures reuse the directory and write projects of their own.
class ConvertListTest : public projtest::ModelTest {
 protected:
  // P with a.c, a folder g holding g1.c, and the library util.lib (made
  // by qrarch) holding u.c.
  void SetUp() override {
    projtest::ModelTest::SetUp();
    // Writing a placeholder brings the old directory into being, so that WriteOldDocument can
    // later be given a native path inside it.
    sandbox().writeFile("old/.keep", "");
  }
  void WriteP() {
    using projtest::MakeOldEntry;
    // The first argument is the entry's depth, and an entry belongs to the nearest earlier entry
    // of smaller depth: g1.c (2) belongs to g (1), u.c (2) to util.lib (1). An entry with a tool,
    // here qrarch, becomes a project of its own, while the plain folder g stays inside P.
    projtest::WriteOldDocument(sandbox().native("old/P.prj"), "Vorn", "Vorn", "",
                               {MakeOldEntry(0, "C:\\old\\P"), MakeOldEntry(1, "C:\\old\\a.c"),
                                MakeOldEntry(1, "C:\\old\\g", "", true), MakeOldEntry(2, "C:\\old\\g\\g1.c"),
                                MakeOldEntry(1, "C:\\old\\util.lib", "qrarch", true), MakeOldEntry(2, "C:\\old\\u.c")});
  }
};

TEST_F(ConvertListTest, OneProjectPerGroupInTheirOwnFolders) {
  WriteP();
  CConvertProjectEx converter;
  StringArray files;
  ASSERT_TRUE(converter.GetConvertFileList("C:\\old\\P.prj", "Vorn", files));
  // The list holds one workspace plus three files for each group: two groups give 1 + 2 * 3 = 7
  // names. With more than one group each project gets a folder below the workspace's, named
  // without the extension (util.lib gives util). The folder g adds nothing.
  EXPECT_EQ(files, (StringArray{"C:\\old\\P\\P.zws", "C:\\old\\P\\P\\P.zpr", "C:\\old\\P\\P\\P.zbp",
                                "C:\\old\\P\\P\\Readme.txt", "C:\\old\\P\\util\\util.zpr", "C:\\old\\P\\util\\util.zbp",
                                "C:\\old\\P\\util\\Readme.txt"}));
  // A second conversion goes beside the first.
  sandbox().writeFile("old/P/P.zws", "");
  // With old\P now present on disk the output folder takes the suffix 1, while the workspace, the
  // project folder and the files inside keep the plain name P.
  CConvertProjectEx again;
  ASSERT_TRUE(again.GetConvertFileList("C:\\old\\P.prj", "Vorn", files));
  EXPECT_EQ(files.front(), "C:\\old\\P1\\P.zws");
  EXPECT_EQ(files[1], "C:\\old\\P1\\P\\P.zpr");
}

TEST_F(ConvertListTest, SingleGroupNamingAndUnreadableProjects) {
  projtest::WriteOldDocument(sandbox().native("old/Q.prj"), "Vorn", "Vorn", "",
                             {projtest::MakeOldEntry(0, "C:\\old\\Q"), projtest::MakeOldEntry(1, "C:\\old\\q.c")});
  CConvertProjectEx converter;
  StringArray files;
  ASSERT_TRUE(converter.GetConvertFileList("C:\\old\\Q.prj", "Vorn", files));
  // A single group needs no folder of its own, so the project files lie beside the workspace: 1 +
  // 3 = 4 names, all directly in C:\old\Q.
  EXPECT_EQ(files,
            (StringArray{"C:\\old\\Q\\Q.zws", "C:\\old\\Q\\Q.zpr", "C:\\old\\Q\\Q.zbp", "C:\\old\\Q\\Readme.txt"}));

  // A readable document without entries has no head to make a project from and is refused just
  // like a path that doesn't exist.
  projtest::WriteOldDocument(sandbox().native("old/E.prj"), "Vorn", "Vorn", "", {});
  CConvertProjectEx empty;
  EXPECT_FALSE(empty.GetConvertFileList("C:\\old\\E.prj", "Vorn", files));
  CConvertProjectEx missing;
  EXPECT_FALSE(missing.GetConvertFileList("C:\\old\\none.prj", "Vorn", files));
  // The list still held the four names of Q before the refused calls, so its being empty shows
  // that a refusal doesn't leave earlier names with the caller.
  EXPECT_TRUE(files.empty());

  // Here the dot becomes an underscore and the extension stays part of the name, unlike the
  // project names above, which drop it.
  EXPECT_EQ(CConvertProject2::MakeFolderName("util.lib"), "util_lib");
}

// The older project's common options: compiler, linker and converter
// texts, each tool's first part given, the second part empty.
std::vector<std::string> CommonTexts(const char* compile, const char* link, const char* convert) {
  // The position in the vector selects the tool, so all 20 slots must exist even though three are
  // filled; the others stay empty strings.
  std::vector<std::string> texts(20);
  texts[6] = compile;
  texts[7] = link;
  texts[10] = convert;
  return texts;
}

std::string MacroOf(const std::string& file, const std::string& configuration, const char* key) {
  std::string value;
  ReadProfileString(("PROJECT!MACRO!" + configuration).c_str(), key, "<none>", value, file.c_str());
  return value;
}

// Drives the three option steps one at a time, without a whole conversion. Open has to run first,
// because the steps are handed just the head and the project and must find the common options in
// the converter.
class ConvertOptionsTest : public ConvertListTest {
 protected:
  // K: a Kavel/C project whose head carries `headLink` as its own options.
  void Open(const char* headLink) {
    // The directory of the new profile has to exist before the option steps write K.zbp into it;
    // the profile itself isn't created here.
    sandbox().writeFile("new/.keep", "");
    projtest::OldEntry head = projtest::MakeOldEntry(0, "C:\\old\\K");
    // On the head entry this slot carries link options. On a source file, as in WriteRichP, the
    // same slot carries compile options.
    head.texts[7] = headLink;
    projtest::WriteOldDocument(sandbox().native("old/K.prj"), "KavelC", "Kavel/C", "",
                               {head, projtest::MakeOldEntry(1, "C:\\old\\k.c")}, -1,
                               CommonTexts("-Nc1 -O2", "-Nc1", "-XD8"));
    // An ASSERT here would leave this helper and let the test run on all the same, so the failure
    // is just recorded.
    EXPECT_TRUE(converter.OpenOldProject("C:\\old\\K.prj"));
  }

  CConvertProjectEx converter;
  // Passed to the option steps in place of the head read from K.prj, so a test can set its second
  // link text through strings[7] without writing another document.
  CConvertProject2::Entry head;
  // Three configurations are given on purpose: the third shows that the steps stop after the
  // second.
  ConvertedProject project{"C:\\new\\K.zbp", "Kavel/C", "Kavel/C", {"Debug", "Release", "Test"}};
};

TEST_F(ConvertOptionsTest, KavelCProjectsCarryNc0InBothConfigurationsAndTheFirstLink) {
  Open("-Nc1");
  head.strings[7] = "-Nc1";  // equal to the common link text: the rule applies to the second link too
  ASSERT_EQ(converter.WriteCompileOptions(head, project), 1);
  ASSERT_EQ(converter.WriteLinkOptions(head, project), 1);
  ASSERT_EQ(converter.WriteConvertOptions(head, project), 1);
  const std::string file = "C:\\new\\K.zbp";
  // The common compile text is "-Nc1 -O2", and for this family -Nc1 must be replaced by -Nc0 at
  // both the default and the project level of the two configurations.
  for (const char* configuration : {"Debug", "Release"}) {
    for (const char* key : {"DefaultCompile", "ProjectCompile"}) {
      const std::string value = MacroOf(file, configuration, key);
      EXPECT_NE(value.find("-Nc0"), std::string::npos) << configuration << key << value;
      EXPECT_EQ(value.find("-Nc1"), std::string::npos) << configuration << key << value;
      // The first and the last occurrence being the same proves that -Nc0 was added once, not
      // appended to a text that already had it.
      EXPECT_EQ(value.find("-Nc0"), value.rfind("-Nc0")) << value;
    }
    EXPECT_EQ(MacroOf(file, configuration, "DefaultConvert"), MacroOf(file, configuration, "ProjectConvert"));
    EXPECT_NE(MacroOf(file, configuration, "DefaultConvert"), "<none>");
  }
  EXPECT_EQ(MacroOf(file, "Debug", "DefaultLink"), "-Nc0");
  // This value comes from head.strings[7]. It equals the common link text "-Nc1", so it gets the
  // same replacement as the default link.
  EXPECT_EQ(MacroOf(file, "Debug", "ProjectLink"), "-Nc0");
  EXPECT_EQ(MacroOf(file, "Release", "DefaultLink"), "-Nc0");
  // Only the first two configurations are written.
  EXPECT_EQ(MacroOf(file, "Test", "DefaultCompile"), "<none>");
}

TEST_F(ConvertOptionsTest, ASecondLinkTextOfItsOwnIsRewrittenWithoutTheKavelRule) {
  Open("");
  // This differs from the common link text "-Nc1", so it counts as a text of its own. The ordinary
  // rewriting reduces the contradicting pair to the later option, -Nc0.
  head.strings[7] = "-Nc1 -Nc0";
  ASSERT_EQ(converter.WriteLinkOptions(head, project), 1);
  EXPECT_EQ(MacroOf("C:\\new\\K.zbp", "Debug", "ProjectLink"), "-Nc0");
  EXPECT_EQ(MacroOf("C:\\new\\K.zbp", "Release", "ProjectLink").find("-Nc1"), std::string::npos);
}

TEST_F(ConvertOptionsTest, FewerThanTwoConfigurationsAreRefusedBeforeAnythingIsWritten) {
  Open("-Nc1");
  // Zero and one configuration are the two counts below the minimum; the option steps need a first
  // and a second one to write to.
  for (const StringArray& configurations : {StringArray{}, StringArray{"Debug"}}) {
    project.configurations = configurations;
    // Without this the error left by the first pass would satisfy the checks of the second.
    model().ClearLastError();
    EXPECT_EQ(converter.WriteCompileOptions(head, project), 0);
    EXPECT_EQ(converter.WriteLinkOptions(head, project), 0);
    EXPECT_EQ(converter.WriteConvertOptions(head, project), 0);
    EXPECT_EQ(model().m_lastErrorCode, kErrorNoConfiguration);
    EXPECT_EQ(model().m_lastErrorTextId, 5044u);
  }
  // Open never creates the profile, so its absence proves that the count is checked ahead of the
  // first write.
  EXPECT_EQ(GetFileAttributesA("C:\\new\\K.zbp"), INVALID_FILE_ATTRIBUTES);
}

// Reads in binary, so line ends arrive unchanged. A file that can't be opened gives an empty
// string and no error, so a caller that depends on the contents has to check for that, as the
// template test does.
std::string ShippedConvertFile(const char* name) {
  std::ifstream in(std::string(PROJHUB_CONVERT) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped templates use only the converter's macros, and each build
// profile brings the two configurations the option steps need.
TEST(ConvertTemplates, UseTheConvertersMacrosAndTwoConfigurations) {
  // A template macro outside this set fails the test, so a new macro in a template needs an entry
  // here as well as a value from the converter.
  const std::set<std::string> known = {"TARGET_NAME",      "TARGET_CHIP",     "TARGET_CPUFAMILY", "TARGET_CPU",
                                       "TARGET_CPUxx",     "TARGET_CATEGORY", "TARGET_HOME",      "TMP",
                                       "LodraPROJECTPATH", "SUCCESSFILES",    "ERRORFILES"};
  // Matches $(NAME) and captures the bare name: $(TMP) gives TMP in group 1, which is compared
  // with the set, while group 0 keeps the full text for the message.
  const std::regex macro(R"(\$\(([A-Za-z_0-9]+)\))");
  for (const char* name : {"project.zbp", "library.zbp", "readme.txt", "readme.eng"}) {
    const std::string text = ShippedConvertFile(name);
    ASSERT_FALSE(text.empty()) << name;
    // The iterator refers to the characters of text, so text has to be a named string that
    // outlives the loop, not the temporary returned by the helper.
    for (std::sregex_iterator it(text.begin(), text.end(), macro), end; it != end; ++it)
      EXPECT_TRUE(known.count((*it)[1].str())) << name << ": " << (*it)[0].str();
  }
  for (const char* name : {"project.zbp", "library.zbp"}) {
    const std::string text = ShippedConvertFile(name);
    // The list of targets and the two macro sections must agree: the option steps take their
    // configurations from the profile and write to the sections of the same names.
    EXPECT_NE(text.find("Target=Debug;Release;"), std::string::npos) << name;
    EXPECT_NE(text.find("[PROJECT!MACRO!Debug]"), std::string::npos) << name;
    EXPECT_NE(text.find("[PROJECT!MACRO!Release]"), std::string::npos) << name;
  }
  EXPECT_NE(ShippedConvertFile("library.zbp").find("LibraryOutput="), std::string::npos);
  EXPECT_NE(ShippedConvertFile("readme.txt"), ShippedConvertFile("readme.eng"));
}

}  // namespace

namespace {

// Takes the place of the message box, so a conversion under test never waits for a user, and keeps
// what would have been shown.
class RecordingHelp : public IMessageHelp {
 public:
  // The text is copied into a string, so it may be freed by the caller afterwards but must not be
  // null.
  int ShowMessageBox(const char*, const char* text, HWND, UINT style, DWORD) override {
    texts.push_back(text);
    styles.push_back(style);
    return IDOK;
  }
  std::vector<std::string> texts;
  std::vector<UINT> styles;
};

// A whole conversion of P into a new workspace with the shipped templates;
// the host's opening loads nothing, so the converter loads the projects.
class ConvertRunTest : public ConvertListTest {
 protected:
  void SetUp() override {
    ConvertListTest::SetUp();
    // The templates below lie in Config\Builder\Convert next to this bin directory, so the program
    // path and the sandbox paths have to change together.
    KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
    for (const char* name : {"project.zbp", "library.zbp", "readme.txt", "readme.eng"})
      sandbox().writeFile(std::string("Zelt/Config/Builder/Convert/") + name, ShippedConvertFile(name));
    // The members are referenced where they lie, so they must exist as real files; their contents
    // don't matter.
    for (const char* file : {"old/a.c", "old/same.c", "old/spaced.c", "old/g/g1.c", "old/u.c", "old/util.lib"})
      sandbox().writeFile(file, "int x;\n");
    // This file lies outside the list of entries, in the older project's build directory, and is
    // to arrive in the new project as P.LCF.
    sandbox().writeFile("old/P.BLD/system/proj/P.lcf", "-o app.abs\n");
    model().m_pMessageHelp = &help;
  }
  void TearDown() override {
    // The model holds a plain pointer to a member of this fixture, so it must be cleared before
    // the fixture goes away.
    model().m_pMessageHelp = nullptr;
    model().FlushExtraProjects();
    ConvertListTest::TearDown();
  }
  // P: a.c with options of its own, folder g with g1.c (not built), and
  // util.lib by qrarch holding u.c; `common` the compiler options.
  void WriteRichP(const char* common = "-O2") {
    using projtest::MakeOldEntry;
    projtest::OldEntry a = MakeOldEntry(1, "C:\\old\\a.c");
    // Rewriting removes the space and gives -O1, which differs from the common -O2 and is
    // therefore kept as the file's own.
    a.texts[7] = "-O 1";
    projtest::OldEntry same = MakeOldEntry(1, "C:\\old\\same.c");
    same.texts[7] = common;
    projtest::OldEntry spaced = MakeOldEntry(1, "C:\\old\\spaced.c");
    // Differs from the common text as a string but equals it once rewritten to -O2. This holds for
    // the default value of common alone.
    spaced.texts[7] = "-O 2";
    projtest::OldEntry g1 = MakeOldEntry(2, "C:\\old\\g\\g1.c");
    // Clearing this flag marks the entry as taking no part in the build; it is still converted as
    // a member.
    g1.flags[0] = 0;
    std::vector<std::string> texts(20);
    texts[6] = common;
    projtest::WriteOldDocument(
        sandbox().native("old/P.prj"), "Vorn", "Vorn", "",
        {MakeOldEntry(0, "C:\\old\\P"), a, same, spaced, MakeOldEntry(1, "C:\\old\\g", "", true), g1,
         MakeOldEntry(1, "C:\\old\\util.lib", "qrarch", true), MakeOldEntry(2, "C:\\old\\u.c")},
        -1, texts);
  }
  // Accepts a null project, so a project that wasn't found shows up as a failed expectation, not
  // as a crash.
  COneSourceFile* Source(COneProjectData* p, const std::string& path) {
    return p ? p->FindSourceFile(path.c_str()) : nullptr;
  }
  // Takes a path relative to the sandbox, so old/P means C:\old\P. Binary mode keeps the "\r\n"
  // that the report checks look for.
  std::string Read(const std::string& rel) {
    std::ifstream in(sandbox().native(rel), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  RecordingHelp help;
};

TEST_F(ConvertRunTest, MakesOneProjectPerGroupAndLinksTheLibrary) {
  WriteRichP();
  StringArray predicted;
  {
    // The list has to be taken before the conversion: afterwards C:\old\P exists and the
    // prediction would move on to P1.
    CConvertProjectEx lister;
    ASSERT_TRUE(lister.GetConvertFileList("C:\\old\\P.prj", "Vorn", predicted));
  }
  CConvertProjectEx converter;
  int closed = 0;
  converter.m_closeWorkspace = [&closed] {
    ++closed;
    return S_OK;
  };
  StringArray opened;
  converter.m_openFile = [&opened](const std::string& path) { opened.push_back(path); };
  ASSERT_EQ(converter.ConvertProject("C:\\old\\P.prj", "Vorn", "V100", 1), 1) << std::hex << model().m_lastErrorCode;
  EXPECT_EQ(closed, 1);

  // Every predicted file but the project files (the host writes those).
  for (const std::string& path : predicted) {
    // The length is tested first because size() - 4 would wrap around for a shorter path and make
    // substr throw.
    if (path.size() > 4 && path.substr(path.size() - 4) == ".zpr") continue;
    EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
  }
  // The order is part of the check: the workspace file comes first, each project is added before
  // its profile, and opening and saving follow once all projects are in.
  const std::vector<std::string> expectedCalls = {"CreateWorkspaceFile(C:\\old\\P\\P.zws)",
                                                  "AddProject(C:\\old\\P\\P.zws,C:\\old\\P\\P\\P.zpr)",
                                                  "AddProfile(C:\\old\\P\\P\\P.zpr,C:\\old\\P\\P\\P.zbp,0)",
                                                  "AddProject(C:\\old\\P\\P.zws,C:\\old\\P\\util\\util.zpr)",
                                                  "AddProfile(C:\\old\\P\\util\\util.zpr,C:\\old\\P\\util\\util.zbp,0)",
                                                  "OpenWorkspace(C:\\old\\P\\P.zws)",
                                                  "SaveWorkspace(C:\\old\\P\\P.zws)"};
  EXPECT_EQ(host.calls, expectedCalls);
  EXPECT_EQ(opened, (StringArray{"C:\\old\\P\\P\\Readme.txt", "C:\\old\\P\\util\\Readme.txt"}));
  EXPECT_TRUE(help.texts.empty()) << (help.texts.empty() ? "" : help.texts[0]);

  COneProjectData* p = FindProject("P");
  COneProjectData* util = FindProject("util");
  ASSERT_TRUE(p && util);
  EXPECT_EQ(p->m_configurations, (StringArray{"Debug", "Release"}));
  // Members are referenced where they are; the folder g holds g1.c.
  ASSERT_TRUE(Source(p, "C:\\old\\a.c"));
  ASSERT_TRUE(Source(p, "C:\\old\\g\\g1.c"));
  EXPECT_TRUE(Source(p, "C:\\old\\P\\P\\P.LCF"));
  EXPECT_TRUE(Source(p, "C:\\old\\P\\P\\Readme.txt"));
  EXPECT_TRUE(Source(util, "C:\\old\\u.c"));
  EXPECT_FALSE(Source(p, "C:\\old\\u.c"));
  std::string folders;
  ReadProfileString("PROJECT", "FOLDER", "", folders, p->m_workingCopy.c_str());
  EXPECT_NE(folders.find('g'), std::string::npos) << folders;

  // The entry that took no part in the build is built in no configuration.
  EXPECT_FALSE(Source(p, "C:\\old\\g\\g1.c")->IsBuilt("Debug"));
  EXPECT_FALSE(Source(p, "C:\\old\\g\\g1.c")->IsBuilt("Release"));
  EXPECT_TRUE(Source(p, "C:\\old\\a.c")->IsBuilt("Debug"));
  // Own options that differ from the common ones are the file's own.
  std::string own;
  // The section name holds the path relative to the profile's folder: from C:\old\P\P two levels
  // up is C:\old, hence ..\..\a.c. The value is read from the project's working copy.
  ReadProfileString("Individual!..\\..\\a.c", "COMPILE", "<none>", own, p->m_workingCopy.c_str());
  EXPECT_EQ(own, "-O1");
  // Own options that rewrite to the common ones clear the file's; equal
  // texts write nothing.
  ReadProfileString("Individual!..\\..\\spaced.c", "COMPILE", "<none>", own, p->m_workingCopy.c_str());
  EXPECT_EQ(own, "");
  ReadProfileString("Individual!..\\..\\same.c", "COMPILE", "<none>", own, p->m_workingCopy.c_str());
  EXPECT_EQ(own, "<none>");

  // util's output of each configuration is linked in that configuration only.
  EXPECT_EQ(p->m_linkProjects, (StringArray{"util"}));
  for (const char* configuration : {"Debug", "Release"}) {
    std::string output;
    // Each configuration of util has its own output path, and P holds both as source files. The
    // Debug output must be built in Debug and not in Release, and the other way round, which makes
    // four checks in all.
    util->GetTargetPath(configuration, output, MakeLinked);
    COneSourceFile* file = Source(p, output);
    ASSERT_TRUE(file) << output;
    for (const char* other : {"Debug", "Release"})
      EXPECT_EQ(file->IsBuilt(other) != FALSE, std::string(other) == configuration) << output << " " << other;
  }

  // The report names the older project and the files taken; the workspace
  // composes the first configuration.
  const std::string report = Read("old/P/P/Readme.txt");
  EXPECT_NE(report.find("C:\\old\\P.prj"), std::string::npos) << report;
  EXPECT_NE(report.find("C:\\old\\a.c\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("Conversion report of P"), std::string::npos) << report;
  std::string composition;
  ReadProfileString("Builder", "Composition", "", composition, "C:\\old\\P\\P.zws");
  EXPECT_EQ(composition, "Debug");
}

TEST_F(ConvertRunTest, ReportLanguageAndFilesThatCouldNotBeCopied) {
  WriteRichP();
  // With this file gone one copy must fail. The conversion still returns 1 and names the path both
  // in a message and in the report.
  DeleteFileA("C:\\old\\P.BLD\\system\\proj\\P.lcf");
  PrjSvcProFile().m_nLanguage = 17;
  CConvertProjectEx converter;
  const int result = converter.ConvertProject("C:\\old\\P.prj", "KavelC", "K1", 0);
  // The language is shared by the whole process, so it is put back before the first ASSERT, which
  // could otherwise leave the test with 17 still set.
  PrjSvcProFile().m_nLanguage = 0;
  ASSERT_EQ(result, 1);
  // Language 17 takes the Japanese report, which names the family by its own name.
  const std::string report = Read("old/P/P/Readme.txt");
  EXPECT_EQ(report.find("Conversion report of P"), std::string::npos) << report;
  // The escapes keep this source in plain ASCII. The match relies on the report using the same
  // encoding the compiler gives to narrow literals.
  EXPECT_NE(report.find("P \u306e\u5909\u63db\u30ec\u30dd\u30fc\u30c8"), std::string::npos) << report;
  EXPECT_NE(report.find("CPU \u30d5\u30a1\u30df\u30ea: Kavel/C"), std::string::npos) << report;
  ASSERT_EQ(help.texts.size(), 1u);
  EXPECT_NE(help.texts[0].find("C:\\old\\P.BLD\\system\\proj\\P.lcf\n"), std::string::npos) << help.texts[0];
  EXPECT_EQ(help.styles[0], static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_NE(Read("old/P/P/Readme.txt").find("C:\\old\\P.BLD\\system\\proj\\P.lcf"), std::string::npos);
}

TEST_F(ConvertRunTest, StopsOnAProfileWithOneConfigurationOrAClosingFailure) {
  WriteRichP();
  CConvertProjectEx refused;
  // A failure to close the workspace ends the conversion before the output folder is made, and its
  // code is passed on as the last error.
  refused.m_closeWorkspace = [] { return E_ACCESSDENIED; };
  EXPECT_EQ(refused.ConvertProject("C:\\old\\P.prj", "Vorn", "V", 0), 0);
  EXPECT_EQ(model().m_lastErrorCode, static_cast<DWORD>(E_ACCESSDENIED));
  EXPECT_EQ(GetFileAttributesA("C:\\old\\P"), INVALID_FILE_ATTRIBUTES);

  std::string text = ShippedConvertFile("project.zbp");
  // The replaced text "Target=Debug;Release;" is 21 characters long. The change goes to the
  // sandbox's copy of the template, not to the shipped file.
  text.replace(text.find("Target=Debug;Release;"), 21, "Target=Debug;");
  sandbox().writeFile("Zelt/Config/Builder/Convert/project.zbp", text);
  CConvertProjectEx converter;
  EXPECT_EQ(converter.ConvertProject("C:\\old\\P.prj", "Vorn", "V", 0), 0);
  EXPECT_EQ(model().m_lastErrorCode, kErrorNoConfiguration);
  // rfind with position 0 tests for a prefix, so this counts the calls that open a workspace,
  // whatever their path.
  EXPECT_EQ(std::count_if(host.calls.begin(), host.calls.end(),
                          [](const std::string& call) { return call.rfind("OpenWorkspace", 0) == 0; }),
            0);
}

// A library whose project file exists already asks for another name:
// OK takes the new one, Cancel skips the library.
TEST_F(ConvertRunTest, AnExistingLibraryProjectAsksForAnotherName) {
  AfxSetResourceHandle(projtest::ProjHubResources());
  // The clash arises when a project file is already there, so here the host has to write the files
  // it is told to add.
  host.writeProjects = true;
  sandbox().writeFile("old/x/util.lib", "");
  sandbox().writeFile("old/x/v.c", "");
  using projtest::MakeOldEntry;
  // Two archives share the name util.lib in different directories. The first becomes the project
  // util; the second would need the same project file and so leads to the question.
  std::vector<projtest::OldEntry> entries = {MakeOldEntry(0, "C:\\old\\P"),
                                             MakeOldEntry(1, "C:\\old\\a.c"),
                                             MakeOldEntry(1, "C:\\old\\util.lib", "qrarch", true),
                                             MakeOldEntry(2, "C:\\old\\u.c"),
                                             MakeOldEntry(1, "C:\\old\\x\\util.lib", "qrarch", true),
                                             MakeOldEntry(2, "C:\\old\\x\\v.c")};
  projtest::WriteOldDocument(sandbox().native("old/P.prj"), "Vorn", "Vorn", "", entries);
  std::vector<std::string> proposed;
  {
    zt::ModalHookScope hook([&proposed](HWND h) {
      char text[64] = {};
      // The name is read before OK is pressed, because that ends the dialog. It shows the
      // suggestion offered for the taken name util.
      GetDlgItemTextA(h, CDlgChgName::kNewNameControl, text, sizeof text);
      proposed.push_back(text);
      zui::PressDialogButton(h, IDOK);
    });
    CConvertProjectEx converter;
    ASSERT_EQ(converter.ConvertProject("C:\\old\\P.prj", "Vorn", "V", 0), 1);
  }
  EXPECT_EQ(proposed, (StringArray{"util_1"}));
  COneProjectData* renamed = FindProjectByKey("C:\\old\\P\\util_1\\util_1.zbp");
  ASSERT_TRUE(renamed);
  EXPECT_TRUE(renamed->FindSourceFile("C:\\old\\x\\v.c"));
  // The new name applies to the project and its folder; the target keeps the name of the older
  // library.
  EXPECT_NE(Read("old/P/util_1/util_1.zbp").find("TARGET_NAME=util.lib"), std::string::npos);

  // The projects of the first run are dropped, so the lookups below can find just those of the
  // second, which goes to P1 because P is taken.
  model().DeleteAllProjects();
  {
    zt::ModalHookScope hook([](HWND h) { zui::PressDialogButton(h, IDCANCEL); });
    CConvertProjectEx converter;
    ASSERT_EQ(converter.ConvertProject("C:\\old\\P.prj", "Vorn", "V", 0), 1);
  }
  EXPECT_TRUE(FindProjectByKey("C:\\old\\P1\\util\\util.zbp"));
  EXPECT_FALSE(FindProjectByKey("C:\\old\\P1\\util_1\\util_1.zbp"));
  // Skipping a library leaves no folder behind and doesn't fail the conversion, which returned 1
  // above.
  EXPECT_EQ(GetFileAttributesA("C:\\old\\P1\\util_1"), INVALID_FILE_ATTRIBUTES);
  zui::SetModalHook(nullptr);
  AfxSetResourceHandle(nullptr);
}

TEST_F(ConvertRunTest, KavelCProjectsGetNc0) {
  std::vector<std::string> texts(20);
  texts[6] = "-Nc1 -O2";
  texts[7] = "-Nc1";
  projtest::WriteOldDocument(sandbox().native("old/K.prj"), "KavelC", "Kavel/C", "",
                             {projtest::MakeOldEntry(0, "C:\\old\\K"), projtest::MakeOldEntry(1, "C:\\old\\a.c")}, -1,
                             texts);
  CConvertProjectEx converter;
  ASSERT_EQ(converter.ConvertProject("C:\\old\\K.prj", "KavelC", "K1", 0), 1);
  // One group, so the profile lies directly in the workspace folder K.
  const std::string profile = "C:\\old\\K\\K.zbp";
  for (const char* configuration : {"Debug", "Release"})
    for (const char* key : {"DefaultCompile", "ProjectCompile"}) {
      const std::string value = MacroOf(profile, configuration, key);
      EXPECT_NE(value.find("-Nc0"), std::string::npos) << configuration << key << value;
      EXPECT_EQ(value.find("-Nc1"), std::string::npos) << configuration << key << value;
    }
  EXPECT_EQ(MacroOf(profile, "Debug", "DefaultLink"), "-Nc0");
  EXPECT_EQ(MacroOf(profile, "Debug", "ProjectLink"), "-Nc0");
  std::string cpu;
  ReadProfileString("PROJECT", "CPUFAMILY", "", cpu, profile.c_str());
  EXPECT_EQ(cpu, "Kavel/C");
}

TEST_F(ConvertRunTest, GroupTreeKeepsNestedLibrariesAndLaterMembersApart) {
  using projtest::MakeOldEntry;
  projtest::OldEntry quiet = MakeOldEntry(2, "C:\\old\\q.lib", "qrarch", true);
  // With this flag set the library starts no group, although it has the same tool as the others,
  // and is listed as a plain member of o.lib.
  quiet.flags[1] = 1;
  // after.c has depth 2 and follows i.c of depth 3, so it goes back to o.lib and not into i.lib.
  // In the same way t.c with depth 1 goes back to the head T.
  projtest::WriteOldDocument(sandbox().native("old/T.prj"), "Vorn", "Vorn", "",
                             {MakeOldEntry(0, "C:\\old\\T"), MakeOldEntry(1, "C:\\old\\o.lib", "qrarch", true),
                              MakeOldEntry(2, "C:\\old\\i.lib", "qrarch", true), MakeOldEntry(3, "C:\\old\\i.c"),
                              MakeOldEntry(2, "C:\\old\\after.c"), quiet, MakeOldEntry(1, "C:\\old\\t.c")});
  CConvertProjectEx converter;
  ASSERT_TRUE(converter.OpenOldProject("C:\\old\\T.prj"));
  std::vector<CConvertProjectEx::Group> groups;
  converter.BuildGroupTree(groups);
  std::vector<StringArray> names;
  for (const auto& group : groups) {
    names.emplace_back();
    // Slot 3 holds the bare file name: C:\old\t.c gives t.c.
    for (const auto* e : group) names.back().push_back(e->strings[3]);
  }
  EXPECT_EQ(names, (std::vector<StringArray>{{"T", "t.c"}, {"o.lib", "after.c", "q.lib"}, {"i.lib", "i.c"}}));
}

TEST_F(ConvertRunTest, MacroListMapsTheFamilies) {
  struct Case {
    const char* family;
    const char* display;
    const char* shortName;
    bool category;
  };
  // The first three families have a category. The short name of kavelc1 loses its digit, and an
  // unknown family keeps its own display name but falls back to the short name Vorn.
  for (const Case& c : {Case{"Vorn", "Vorn", "Vorn", true}, Case{"Quor", "Quor", "QuorI", true},
                        Case{"kavelc1", "Kavel/C1", "KavelC", true}, Case{"Other", "Other", "Vorn", false}}) {
    // The using declaration makes the inherited member public, so a family can be set without
    // opening a project.
    struct FamilyConverter : CConvertProjectEx {
      using CConvertProjectEx::m_family;
    } converter;
    converter.m_family = c.family;
    converter.BuildMacroList("app");
    auto value = [&](const char* name) -> std::string {
      for (std::size_t i = 0; i < converter.m_macroNames.size(); ++i)
        if (converter.m_macroNames[i] == name) return converter.m_macroValues[i];
      return "<none>";
    };
    EXPECT_EQ(value("TARGET_CPUFAMILY"), c.display) << c.family;
    EXPECT_EQ(value("TARGET_CPU"), c.display) << c.family;
    EXPECT_EQ(value("TARGET_CPUxx"), c.shortName) << c.family;
    EXPECT_EQ(value("TARGET_CATEGORY") != "<none>", c.category) << c.family;
    EXPECT_EQ(value("TARGET_NAME"), "app");
  }
}

// The file view drawn after the conversion shows the library linked into
// the project.
TEST_F(ConvertRunTest, TheFileViewShowsTheLinkedLibraryAfterTheConversion) {
  WriteRichP();
  // The tree is attached before the conversion, so the view has a control to draw into when the
  // projects are loaded.
  model().ProjectTree().AttachTree(NewTree());
  CConvertProjectEx converter;
  converter.m_closeWorkspace = [] { return S_OK; };
  ASSERT_EQ(converter.ConvertProject("C:\\old\\P.prj", "Vorn", "V100", 0), 1);
  CTreeCtrl* tree = model().ProjectTree().Tree();
  ASSERT_TRUE(tree);
  std::vector<std::string> linked;
  // Walks three levels: the roots, the projects below them and the children of each project.
  // Linked projects are told from files and folders by their image.
  for (HTREEITEM root = tree->GetRootItem(); root; root = tree->GetNextSiblingItem(root))
    for (HTREEITEM project = tree->GetChildItem(root); project; project = tree->GetNextSiblingItem(project))
      for (HTREEITEM child = tree->GetChildItem(project); child; child = tree->GetNextSiblingItem(child)) {
        int image = 0, selected = 0;
        tree->GetItemImage(child, image, selected);
        if (image == kItemLinkProject) linked.push_back(tree->GetItemText(child).str());
      }
  // The tree is detached before the expectation, so the model no longer refers to the control once
  // the test ends.
  model().ProjectTree().AttachTree(HWND());
  EXPECT_EQ(linked, (std::vector<std::string>{"util"}));
}

}  // namespace
