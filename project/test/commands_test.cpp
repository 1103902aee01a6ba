// Command objects and their checks, the linker command file reader,
// configurations, and the older binary project document.
#include <gtest/gtest.h>

#include <string>

#include "mfc/archive.h"
#include "mfc/file.h"
#include "modelfixture.h"
#include "olddocument.h"
#include "testkit/dialogs.h"
#include "projhub/commands.h"
#include "projhub/linkcommandfile.h"
#include "projhub/projectdocument.h"

using namespace projhub;
using projtest::Text;

namespace {

TEST(ProjCommandChecks, NamesFoldersAndExtensions) {
  EXPECT_EQ(StripExtension(" x.abs.lib "), "x");
  EXPECT_EQ(StripExtension("a.LIB"), "a");
  EXPECT_EQ(StripExtension("a.c"), "a.c");
  EXPECT_EQ(StripExtension("b."), "b");
  struct Case {
    const char* name;
    BOOL valid;
    BOOL validFolder;
  } cases[] = {
      {"a\\b", FALSE, TRUE}, {"C:\\a\\b", FALSE, TRUE}, {"", FALSE, TRUE},     {"abc", TRUE, TRUE},
      {"a;b", FALSE, FALSE}, {"a|b", FALSE, FALSE},     {"a?b", FALSE, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidName(c.name), c.valid) << c.name;
    EXPECT_EQ(IsValidFolderName(c.name), c.validFolder) << c.name;
  }
}

TEST(ProjCommandChecks, SupportedCpusAndTheirTexts) {
  EXPECT_TRUE(SupportCpu("vorn/l1").IsSupported());
  EXPECT_EQ(SupportCpu("Vorn/L1").FamilyText(), "Vorn");
  EXPECT_EQ(SupportCpu("Vorn/L1").SubfamilyText(), "VornL1");
  EXPECT_EQ(SupportCpu("Kavel/C1").FamilyText(), "KavelC1");
  EXPECT_FALSE(SupportCpu("Other").IsSupported());
}

TEST(ProjCommandChecks, VariantArgumentsDecode) {
  VARIANT number;
  VariantInit(&number);
  number.vt = VT_I4;
  number.lVal = 96;
  AnalizeVariant n(number);
  EXPECT_TRUE(n.IsNumber());
  EXPECT_EQ(n.AsText(), "96");
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  EXPECT_TRUE(AnalizeVariant(missing).IsMissing());
  Text text("12");
  EXPECT_EQ(AnalizeVariant(text).AsNumber(), 12);
}

// The symbols of a linker command file text.
struct SymbolCase {
  const char* text;
  const char* name;
  bool section;
  bool found;
  LONG value;
};

TEST(ProjLinkCommandFile, TopAndSectionSymbols) {
  const SymbolCase cases[] = {
      {"SYM = 0x2000;", "SYM", false, true, 8192},
      {"SYM = 0x2000;", "sym", false, true, 8192},
      {"SECTIONS { s = 010; .text : { t = 5; } }", "s", true, true, 8},
      {"SECTIONS { s = 010; .text : { t = 5; } }", "S", true, true, 8},
      {"SECTIONS { s = 010; .text : { t = 5; } }", "t", true, false, 0},
      {"SECTIONS { s = 010; .text : { t = 5; } }", "s", false, false, 0},
      {"/* a = 1; */ b = 2; // c = 3;\n", "a", false, false, 0},
      {"/* a = 1; */ b = 2; // c = 3;\n", "b", false, true, 2},
      {"/* a = 1; */ b = 2; // c = 3;\n", "c", false, false, 0},
      {"x = 12k;", "x", false, false, 0},
      {"y =\n 3;", "y", false, false, 0},
      {"z = \\\n 4;", "z", false, true, 4},
  };
  for (const SymbolCase& c : cases) {
    CAnalizeLinkCommandFile file;
    file.SetText(c.text);
    file.AnalizeText();
    LONG value = 0;
    const BOOL found = c.section ? file.GetSectionSymbol(c.name, &value) : file.GetTopSymbol(c.name, &value);
    EXPECT_EQ(found != 0, c.found) << c.text << " " << c.name;
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ProjLinkCommandFile, TokensEndAtTheirDelimiters) {
  CPerserFile parser;
  parser.SetText("a=\"x y\";[1 2]\tb");
  std::string word;
  char delimiter = 0;
  std::string seen;
  while (parser.NextToken(word, delimiter)) seen += word + "|" + (delimiter ? std::string(1, delimiter) : "0") + ",";
  EXPECT_EQ(seen, "a|=,\"x y\"|;,[1 2]| ,b|0,");
}

// The bytes of a file by the system's path.
std::string FileBytes(const std::string& path) {
  CFile file;
  if (!file.Open(path.c_str(), CFile::modeRead)) return "<missing>";
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

class ProjCommands : public projtest::ModelTest {};

TEST_F(ProjCommands, CopyProjectCopiesAndRenamesInside) {
  sandbox().writeFile("ws/app/app.zpr", "[PROFILE.ZBP]\r\napp.ZBP=1\r\n");
  COneProjectData* p = Add("ws/app/app.zbp",
                           "[PROJECT]\r\nName=C:\\ws\\app\\app.abs\r\nOutput=app\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\n"
                           "Target=Debug;\r\n[PROJECT!MACRO!Debug]\r\nDEBUG=.\\Debug\\app.abs\r\n"
                           "TARGET=.\\Debug\\app.abs\r\nDefaultLink=-o .\\Debug\\app.abs -m\r\n");
  ASSERT_NE(p, nullptr);
  CommandCopyProject command(p);
  ASSERT_EQ(command.Execute(), 0);
  ASSERT_TRUE(sandbox().exists("ws/app/Copyapp.zpr"));
  ASSERT_TRUE(sandbox().exists("ws/app/Copyapp.zbp"));
  auto value = [&](const char* file, const char* section, const char* key) {
    char buffer[512] = {};
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file);
    return std::string(buffer);
  };
  EXPECT_EQ(value("C:\\ws\\app\\Copyapp.zpr", "PROFILE.ZBP", "Copyapp.ZBP"), "1");
  EXPECT_EQ(value("C:\\ws\\app\\Copyapp.zpr", "PROFILE.ZBP", "app.ZBP"), "");
  const char* copy = "C:\\ws\\app\\Copyapp.zbp";
  EXPECT_EQ(value(copy, "PROJECT", "Name"), "C:\\ws\\app\\Copyapp.abs");
  EXPECT_EQ(value(copy, "PROJECT", "Output"), "Copyapp");
  EXPECT_EQ(value(copy, "PROJECT!MACRO!Debug", "DEBUG"), ".\\Debug\\Copyapp.abs");
  EXPECT_EQ(value(copy, "PROJECT!MACRO!Debug", "TARGET"), ".\\Debug\\Copyapp.abs");
  EXPECT_EQ(value(copy, "PROJECT!MACRO!Debug", "DefaultLink"), "-o .\\Debug\\Copyapp.abs -m");
  // A second copy finds its target there and fails.
  CommandCopyProject again(p);
  EXPECT_NE(again.Execute(), 0);
  EXPECT_EQ(model().m_lastErrorCode, 5023u);
}

TEST_F(ProjCommands, RenameToItsOwnTitleTouchesNothing) {
  COneProjectData* p = Add("ws/app/app.zbp", projtest::BuildProfile("app"));
  ASSERT_NE(p, nullptr);
  const std::size_t calls = host.calls.size();
  CommandRenameProject command(p, " app.abs ");
  EXPECT_EQ(command.Execute(), 0);
  EXPECT_EQ(host.calls.size(), calls);
  CommandRenameProject bad(p, "a/b");
  EXPECT_NE(bad.Execute(), 0);
  EXPECT_EQ(model().m_lastErrorCode, 5089u);
}

// A renamed project keeps its place in the link lists of the projects
// that link with it.
TEST_F(ProjCommands, RenameKeepsThePlaceInLinkLists) {
  sandbox().writeFile("ws/app/app.zpr", "[PROFILE.ZBP]\r\napp.ZBP=1\r\n");
  sandbox().writeFile("ws/app/app.zpa", "[STATE]\r\n");
  COneProjectData* app = Add("ws/app/app.zbp", projtest::BuildProfile("app"));
  COneProjectData* lib = Add("ws/lib/lib.zbp", projtest::BuildProfile("lib"));
  COneProjectData* top = Add("ws/top/top.zbp", projtest::BuildProfile("top"));
  ASSERT_TRUE(app && lib && top);
  ASSERT_TRUE(top->AddLinkProject("app"));
  ASSERT_TRUE(top->AddLinkProject("lib"));
  CommandRenameProject command(app, "neu");
  ASSERT_EQ(command.Execute(), 0) << std::hex << model().m_lastErrorCode;
  EXPECT_EQ(top->m_linkProjects, (StringArray{"neu", "lib"}));
  EXPECT_NE(FindProjectByKey("C:\\ws\\app\\neu.zbp"), nullptr);
  EXPECT_FALSE(sandbox().exists("ws/app/app.zbp"));
}

TEST_F(ProjCommands, NewProjectChecksItsArguments) {
  struct Case {
    const char* name;
    const char* cpu;
    LONG option;
    DWORD code;
  } cases[] = {
      {"n", "Kavel/C1", 100, 0x1141},
      {"a\\b", "Vorn", 64, 0x1140},
      {"n", "Other", 64, 0x1142},
      {"n", "Vorn", 100, 4433},  // checks passed; the creation finds no template here
  };
  VARIANT missing;
  VariantInit(&missing);
  missing.vt = VT_ERROR;
  for (const Case& c : cases) {
    VARIANT option;
    VariantInit(&option);
    option.vt = VT_I4;
    option.lVal = c.option;
    MethodNewProject command(c.name, c.cpu, missing, missing, option);
    if (c.code == 4433) zt::AnswerMessageBoxes({IDOK});
    EXPECT_NE(command.Execute(), 0);
    EXPECT_EQ(model().m_lastErrorCode, c.code) << c.name << " " << c.cpu;
  }
}

TEST_F(ProjCommands, CreateFolderTreeMakesTheFoldersAboveTheFile) {
  CreateFolderTree("C:\\a\\b\\c.txt");
  EXPECT_TRUE(sandbox().exists("a/b"));
  EXPECT_FALSE(sandbox().exists("a/b/c.txt"));
}

// ---- Configurations ----

class ProjConfigurations : public projtest::ModelTest {
 protected:
  COneProjectData* App() {
    return Add("ws/app/app.zbp", projtest::BuildProfile("app", "Vorn",
                                                        "SOURCE0=main.c\r\nSOURCECOUNT=1\r\nFolder=Src;\r\n"
                                                        "[Src]\r\nopen!Debug=1\r\nplain=2\r\n"
                                                        "[Debug!main.c]\r\nTEMP=.\\t\r\nNoBuild=1\r\n"));
  }
};

TEST_F(ProjConfigurations, AddTargetCopiesTheSourceConfiguration) {
  COneProjectData* p = App();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(model().AddTarget(Text("app"), Text("Debug"), Text("Test")));
  EXPECT_EQ(Value(*p, "PROJECT", "Target"), "Debug;Release;Test;");
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Test", "ProjectCompile"), "-g");
  EXPECT_EQ(Value(*p, "Test!main.c", "NoBuild"), "1");
  EXPECT_EQ(Value(*p, "Test!main.c", "TEMP"), "");
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Test", "OUTPUT"), ".\\Test");
  EXPECT_EQ(Value(*p, "PROJECT!MACRO!Test", "TEMP"), ".\\Test");
  EXPECT_EQ(Value(*p, "Src", "open!Test"), "1");
  EXPECT_TRUE(p->HasConfiguration("Test"));

  struct Case {
    const char* from;
    const char* to;
    DWORD code;
  } refused[] = {{"Debug", "debug", 0x4003110a}, {"Nope", "New", 0x40031109}};
  for (const Case& c : refused) {
    EXPECT_FALSE(model().AddTarget(Text("app"), Text(c.from), Text(c.to)));
    EXPECT_EQ(model().m_lastErrorCode, c.code) << c.to;
  }
  EXPECT_FALSE(model().AddTarget(Text("nope"), Text("Debug"), Text("X")));
  EXPECT_EQ(model().m_lastErrorCode, 0x40031103u);

  ASSERT_TRUE(model().RemoveTarget(Text("app"), Text("Test")));
  EXPECT_EQ(Value(*p, "PROJECT", "Target"), "Debug;Release;");
  EXPECT_EQ(Value(*p, "Src", "open!Test"), "");
  EXPECT_EQ(Value(*p, "Src", "plain"), "2");
  EXPECT_EQ(Value(*p, "Test!main.c", "NoBuild"), "");
}

TEST_F(ProjConfigurations, TheLastConfigurationIsNotRemoved) {
  COneProjectData* p = Add("ws/one/one.zbp",
                           "[PROJECT]\r\nOutput=one\r\nCPU=Vorn\r\nTarget=Debug;\r\n"
                           "[PROJECT!MACRO!Debug]\r\nProjectCompile=-g\r\n");
  ASSERT_NE(p, nullptr);
  model().m_activeProjectKey = p->m_projectFile;
  const std::string before = FileBytes(p->m_workingCopy);
  EXPECT_FALSE(model().RemoveTarget(Text("one"), Text("Debug")));
  EXPECT_EQ(model().m_lastErrorCode, 0x40031102u);
  EXPECT_EQ(FileBytes(p->m_workingCopy), before);
}

// ---- The older binary project document ----

// Writes a document with our archive encoder: family, CPU, optional link
// file and `records` file records (or a count claimed without records).
void WriteDocument(const std::string& path, const char* family, const char* cpu, const char* link, DWORD count,
                   int records) {
  std::vector<projtest::OldEntry> entries(static_cast<std::size_t>(records));
  for (projtest::OldEntry& e : entries) {
    for (int i = 0; i < 9; ++i) e.texts[i] = i == 3 ? "C:\\src\\main.c" : "x";
    for (int i = 0; i < 7; ++i) e.flags[i] = static_cast<UINT>(i);
  }
  projtest::WriteOldDocument(path, family, cpu, link, entries, static_cast<long>(count));
}

class ProjDocument : public projtest::ModelTest {};

TEST_F(ProjDocument, FamilyOfTheArchivedProject) {
  struct Case {
    const char* family;
    const char* cpu;
    bool ok;
    const char* answer;
  } cases[] = {
      {"Vorn", "VornH2 (x)", true, "Vorn/H2"}, {"vorn", "vornl", true, "Vorn/L"}, {"Vorn", "VornQ", false, ""},
      {"KavelC", "any", true, "KavelC"},       {"Other", "x", false, ""},
  };
  for (const Case& c : cases) {
    WriteDocument(sandbox().native("p.prj"), c.family, c.cpu, "", 1, 1);
    std::string family;
    model().ClearLastError();
    EXPECT_EQ(GetArchivedProjectCPU(0, "C:\\p.prj", family) != 0, c.ok) << c.cpu;
    if (c.ok) {
      EXPECT_EQ(family, c.answer);
    }
    if (!c.ok) {
      EXPECT_EQ(model().m_lastErrorCode, 0x4003110fu);
    }
  }
  CProjectDocument doc;
  ASSERT_TRUE(doc.OnOpenDocument("C:\\p.prj"));
  ASSERT_EQ(doc.m_files.size(), 1u);
  EXPECT_EQ(doc.m_files[0].strings[3], "main.c");
  EXPECT_EQ(doc.m_files[0].values[6], 6u);
}

TEST_F(ProjDocument, EmptyAndDamagedFiles) {
  sandbox().writeFile("empty.prj", "");
  std::string family;
  EXPECT_FALSE(GetArchivedProjectCPU(0, "C:\\empty.prj", family));
  EXPECT_EQ(model().m_lastErrorCode, 0x4003110fu);
  CProjectDocument doc;
  ASSERT_TRUE(doc.OnOpenDocument("C:\\empty.prj"));
  const std::string tail = "\\empty.BLD\\system\\proj\\empty.lcf";
  ASSERT_GT(doc.m_strLinkCommandFile.size(), tail.size());
  EXPECT_EQ(doc.m_strLinkCommandFile.substr(doc.m_strLinkCommandFile.size() - tail.size()), tail);
  // A count far beyond what the file holds, and a cut-off file.
  WriteDocument(sandbox().native("big.prj"), "Vorn", "Vorn", "", 0xFFFFFFFF, 0);
  EXPECT_FALSE(doc.OnOpenDocument("C:\\big.prj"));
  const std::string whole = sandbox().readFile("big.prj");
  sandbox().writeFile("cut.prj", whole.substr(0, whole.size() / 2));
  EXPECT_FALSE(doc.OnOpenDocument("C:\\cut.prj"));
  EXPECT_FALSE(doc.OnOpenDocument("C:\\missing.prj"));
}

}  // namespace
