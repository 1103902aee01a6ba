// Option finders, profile readers, folder lists, macros and builder values.
#include "projhub/projutil.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "kitbag/program.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "testkit/sandbox.h"
#include "win/clock.h"
#include "win/filesys.h"
#include "win/registry.h"

using namespace projhub;

TEST(OptionFinders, TokensOutsideQuotes) {
  struct Case {
    const char* text;
    const char* token;
    int pos;
  };
  const Case cases[] = {
      {"-Ia \"-o x\" -o y", "-o", 11},
      {"-Ia \"-o x -o y", "-o", -1},  // an unclosed quote runs to the end
      {"", "-o", -1},
      {"-o", "-o", 0},
      {"-O", "-o", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindOptionToken(c.text, c.token), c.pos) << c.text;
}

TEST(OptionFinders, WordsOutputAndListingOptions) {
  EXPECT_EQ(FindOptionWord("-cpu -c", "-c"), 5);
  EXPECT_EQ(FindOptionWord("-cpu", "-c"), -1);
  EXPECT_EQ(FindOptionWord("x-c -c\t", "-c"), 4);
  EXPECT_EQ(FindOptionWord("\"-c\" -c", "-c"), 5);

  EXPECT_EQ(FindOutputOption("-opndtrk -o out.rel"), 9);
  EXPECT_EQ(FindOutputOption("-Oal"), -1);
  EXPECT_EQ(FindOutputOption("-oout.rel"), 0);
  EXPECT_EQ(FindOutputOption("x-o a\t-ob"), 6);
  EXPECT_EQ(FindOutputOption("-opndtrk"), -1);

  EXPECT_EQ(FindListingOption("-loop_unroll -l"), 13);
  EXPECT_EQ(FindListingOption("-lvcm"), -1);
  EXPECT_EQ(FindListingOption("-licm -loop_rotation -lfile.lst"), 21);
  EXPECT_EQ(FindListingOption("\"-l\" -l"), 5);
}

TEST(OptionFinders, FirstWordAndCutOption) {
  std::string word;
  EXPECT_EQ(ReadFirstWord("  \"a b\" c", word), 7);
  EXPECT_EQ(word, "a b");
  EXPECT_EQ(ReadFirstWord("\t\r\nabc", word), 6);
  EXPECT_EQ(word, "abc");
  EXPECT_EQ(ReadFirstWord("", word), 0);
  EXPECT_EQ(word, "");

  std::string out = "kept";
  EXPECT_FALSE(CutOption("-a -b", "-o", out));
  EXPECT_EQ(out, "kept");
  EXPECT_TRUE(CutOption("-a -o\"x y\" -b", "-o", out));
  EXPECT_EQ(out, "-a  -b");
  EXPECT_TRUE(CutOption("-a -o name -b", "-o", out));
  EXPECT_EQ(out, "-a  name -b");
  EXPECT_TRUE(CutOption("-a -ox\"y z", "-o", out));
  EXPECT_EQ(out, "-a ");
}

class ProfileReaders : public zt::SandboxTest {};

TEST_F(ProfileReaders, ValuesOfAnyLengthAndKeyLists) {
  const std::string big(3000, 'x');
  sandbox().writeFile("p.zbp", "[s]\na=" + big + "\nb=2\n[PROJECT!MACRO!Debug]\nOPT=-g\n");
  std::string v;
  EXPECT_EQ(ReadProfileStringEx("s", "a", v, "C:\\p.zbp"), 3000u);
  EXPECT_EQ(v, big);
  EXPECT_EQ(ReadProfileStringEx("s", ".~ALL", v, "C:\\p.zbp"), 4u);
  EXPECT_EQ(v, "a;b;");
  EXPECT_EQ(ReadProfileStringEx("s", ".~all", v, "C:\\p.zbp"), 0u);  // an ordinary key
  EXPECT_EQ(ReadMacroString("Debug", "opt", v, "C:\\p.zbp"), 2u);
  EXPECT_EQ(v, "-g");
  EXPECT_EQ(ReadProfileString("s", "b", "d", v, "C:\\p.zbp"), 1u);
  EXPECT_EQ(v, "2");
  EXPECT_EQ(ReadProfileString("s", "none", "dflt", v, "C:\\p.zbp"), 4u);
  EXPECT_EQ(v, "dflt");
}

TEST_F(ProfileReaders, LongKeyListsAreReadWhole) {
  std::string ini = "[s]\n";
  for (int i = 0; i < 300; ++i) ini += "key" + std::to_string(i) + "=v\n";
  sandbox().writeFile("k.ini", ini);
  std::string v;
  ReadProfileStringEx("s", ".~ALL", v, "C:\\k.ini");
  EXPECT_EQ(v.substr(0, 10), "key0;key1;");
  EXPECT_EQ(v.substr(v.size() - 7), "key299;");
}

TEST_F(ProfileReaders, FolderListsWalkDepthFirstAndEndOnCycles) {
  sandbox().writeFile("p.zbp",
                      "[PROJECT]\nSOURCECOUNT=2\nSource0=a.c\nSource1=\nFolder=F1;;F2\n"
                      "[F1]\nSOURCECOUNT=1\nSource0=b.c\nFolder=F3\n"
                      "[F3]\nSOURCECOUNT=1\nSource0=c.c\nFolder=project\n"
                      "[F2]\nSOURCECOUNT=1\nSource0=d.c\n");
  StringArray list{"first"};
  ReadFolderList("PROJECT", list, "C:\\p.zbp");
  EXPECT_EQ(list, (StringArray{"first", "a.c", "", "b.c", "c.c", "d.c"}));
}

TEST(Macros, ExpandInListOrderAndStopWithoutDollar) {
  const StringArray names{"A", "B"}, values{"1$(B)", "2$(A)"};
  std::string text = "$(A)x$(B)";
  ExpandMacros(text, names, values);
  EXPECT_EQ(text, "12$(A)x2$(A)");
  std::string plain = "none";
  ExpandMacros(plain, names, values);
  EXPECT_EQ(plain, "none");
  StringArray list{"$(B)", "keep", "$(C)"};
  ExpandMacroLists(list, names, values);
  EXPECT_EQ(list, (StringArray{"2$(A)", "keep", "$(C)"}));
}

TEST(Macros, MacroTextIsSplitAtLineEndsAndSemicolons) {
  StringArray names{"old"}, values{"old"};
  ReadMacroFile("A=1\nB=x=y\r\n;C\r\nD=", names, values);
  EXPECT_EQ(names, (StringArray{"A", "B", "", "D"}));
  EXPECT_EQ(values, (StringArray{"1", "x=y", "C", ""}));
}

class FileAndRegistry : public zt::SandboxTest {};

TEST_F(FileAndRegistry, ReadOnlyAttribute) {
  sandbox().writeFile("f.zbp", "x");
  EXPECT_FALSE(IsReadOnlyFile("C:\\f.zbp"));
  EXPECT_TRUE(ClearReadOnly("C:\\f.zbp"));
  SetFileAttributesA("C:\\f.zbp", FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(IsReadOnlyFile("C:\\f.zbp"));
  EXPECT_TRUE(ClearReadOnly("C:\\f.zbp"));
  EXPECT_FALSE(IsReadOnlyFile("C:\\f.zbp"));
  EXPECT_FALSE(ClearReadOnly("C:\\missing"));
  EXPECT_FALSE(IsReadOnlyFile("C:\\missing"));
}

TEST_F(FileAndRegistry, BuilderValuesWithDefault) {
  DWORD v = 0;
  EXPECT_FALSE(GetBuilderRegValue("BuildMake", &v, 7));
  EXPECT_EQ(v, 7u);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0);
  DWORD one = 1;
  RegSetValueExA(key, "BuildMake", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("9"), 2);
  RegCloseKey(key);
  EXPECT_TRUE(GetBuilderRegValue("BuildMake", &v, 7));
  EXPECT_EQ(v, 1u);
  EXPECT_FALSE(GetBuilderRegValue("UpdateDependencyFile", &v, 3));
  EXPECT_EQ(v, 3u);
  EXPECT_FALSE(GetBuilderRegValue("Text", &v, 4));
  EXPECT_EQ(v, 4u);
}

TEST(ProjRulesOptionUtils, RemoveOptionWordAndCollectValues) {
  struct Case {
    const char* text;
    const char* word;
    int result;
    const char* after;
  };
  const Case cases[] = {
      {"-P -c", "-P", 1, " -c"},
      {"-Pa -c", "-P", -1, "-Pa -c"},
      {"\"-P\" -c -P", "-P", 1, "\"-P\" -c "},
      {"-c", "", -1, "-c"},
  };
  for (const Case& c : cases) {
    std::string s = c.text;
    EXPECT_EQ(RemoveOptionWord(s, c.word), c.result) << c.text;
    EXPECT_EQ(s, c.after) << c.text;
  }

  StringArray list{"x"};
  CollectOptionValues("-Ia\\ -I \"b c\\\" \"-Iq\" -Id -L", list, "-I");
  EXPECT_EQ(list, (StringArray{"x", "a", "b c", "d"}));
  list.clear();
  CollectOptionValues("-L", list, "-L");
  EXPECT_EQ(list, (StringArray{""}));
}

TEST(ProjRulesOptionUtils, AddUniqueIgnoresCase) {
  StringArray list{"A.c"};
  AddUnique(list, "a.C");
  AddUnique(list, "b.c");
  AddUniqueList(list, {"B.C", "c.c", "c.c"});
  EXPECT_EQ(list, (StringArray{"A.c", "b.c", "c.c"}));
}

class ProjRulesProfileUtils : public zt::SandboxTest {};

TEST_F(ProjRulesProfileUtils, FolderByFilterDepthFirst) {
  sandbox().writeFile("p.zbp",
                      "[PROJECT]\nFolder=F1;F3\nFILTER=h\n[F1]\nFolder=F2\nFILTER=asm\n[F2]\nFILTER=C;src\n"
                      "[F3]\nFILTER=c\nFolder=PROJECT\n");
  std::string found = "none";
  EXPECT_EQ(FindFolderByFilter("PROJECT", "c", found, "C:\\p.zbp"), 0);
  EXPECT_EQ(found, "F2");
  EXPECT_EQ(FindFolderByFilter("PROJECT", "H", found, "C:\\p.zbp"), 0);
  EXPECT_EQ(found, "PROJECT");
  found = "kept";
  EXPECT_EQ(FindFolderByFilter("F3", "lib", found, "C:\\p.zbp"), 1);  // the cycle back to F3 ends
  EXPECT_EQ(found, "kept");
}

TEST_F(ProjRulesProfileUtils, WritesClearReadOnlyAndFlush) {
  sandbox().writeFile("p.zbp", "[PROJECT]\n");
  SetFileAttributesA("C:\\p.zbp", FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(WriteProfileStringEx("Debug!a.c", "NoBuild", "1", "C:\\p.zbp"));
  EXPECT_FALSE(IsReadOnlyFile("C:\\p.zbp"));
  WriteFolderFilter("c;h", "C:\\p.zbp", "PROJECT");
  const std::string text = sandbox().readFile("p.zbp");
  EXPECT_NE(text.find("NoBuild=1"), std::string::npos);
  EXPECT_NE(text.find("FILTER=c;h"), std::string::npos);
}

TEST_F(ProjRulesProfileUtils, TimeStampsInLocalTime) {
  sandbox().setEnv("TZ", std::string("UTC"));
  EXPECT_EQ(FormatTimeStamp(951782400 + 3723), "2000-02-29 01:02:03");
  EXPECT_EQ(FormatTimeStampCompact(951782400 + 3723), "20000229010203");
  // The ends of the range, and times past them whose milliseconds overflow.
  struct Case {
    long long time;
    const char* text;
  } cases[] = {
      {-11644473600LL, "1601-01-01 00:00:00"},    {-11644473601LL, "0000-00-00 -1:-1:-1"},
      {253402300799LL, "9999-12-31 23:59:59"},    {253402300800LL, "0000-00-00 -1:-1:-1"},
      {-99999999999999LL, "0000-00-00 -1:-1:-1"}, {INT64_MAX, "0000-00-00 -1:-1:-1"},
      {INT64_MIN, "0000-00-00 -1:-1:-1"},         {INT64_MAX / 1000 + 1, "0000-00-00 -1:-1:-1"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTimeStamp(c.time), c.text) << c.time;
  // With the 100 ns units, times within a second apart sort as text.
  FILETIME a{}, b{};
  SYSTEMTIME st{2000, 2, 0, 29, 1, 2, 3, 0};
  SystemTimeToFileTime(&st, &a);
  b = a;
  b.dwLowDateTime += 1;
  EXPECT_EQ(FormatTimeStampPrecise(a), "2000-02-29 01:02:03.0000000");
  EXPECT_EQ(FormatTimeStampPrecise(b), "2000-02-29 01:02:03.0000001");
  EXPECT_GT(FormatTimeStampPrecise(a), FormatTimeStamp(951782400 + 3723));
}

TEST_F(ProjRulesProfileUtils, ToolHomesFromTheFamilyTemplate) {
  KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
  sandbox().writeFile("Zelt/Config/Builder/Template/KavelC1.ini",
                      "[TOOLS]\nCC=qrdriveKavelc\n"
                      "[QRHOME]\nFILE=3\nFILE0=C:\\h1\\\nFILE1=C:\\h2\\\nFILE2=C:\\h3\n"
                      "[QRHOMExx]\nNAME=KAVELHOME\nFILE=1\nFILE0=C:\\h3\n");
  sandbox().writeFile("h1/readme", "");
  sandbox().writeFile("h2/bin/qrdriveKavelc.exe", "");
  sandbox().writeFile("h3/bin/qrdriveKavelc.exe", "");
  sandbox().writeFile("homes/p.zbp", "[PROJECT]\nOUTPUT=p.abs\nCPUFAMILY=Kavel/C1\n");
  COneProjectData* project = GetProjectData().AddProject(std::make_unique<COneProjectData>("C:\\homes\\p.zbp", "p"));
  project->m_sources.push_back(std::make_unique<COneSourceFile>("C:\\homes\\src\\Main.c", project, TRUE));

  // An unknown project leaves the answer alone.
  const struct {
    int (*get)(const char*, std::string&);
    const char* key;
    const char* expected;
  } lookups[] = {
      {GetProjectToolHome, "C:\\none.zbp", "kept"},
      {GetProjectToolHome, "C:\\homes\\p.zbp", "C:\\h2"},
      {GetFamilyHomeVariable, "C:\\homes\\p.zbp", "KAVELHOME"},
      {GetProjectFamilyHome, "C:\\homes\\p.zbp", "C:\\h3"},
  };
  for (const auto& lookup : lookups) {
    std::string text = "kept";
    EXPECT_EQ(lookup.get(lookup.key, text), 1) << lookup.expected;
    EXPECT_EQ(text, lookup.expected);
  }

  EXPECT_TRUE(IsFileInProject("D:\\other\\MAIN.C", "C:\\homes\\p.zbp"));
  EXPECT_FALSE(IsFileInProject("main.h", "C:\\homes\\p.zbp"));
  EXPECT_FALSE(IsFileInProject("main.c", "C:\\none.zbp"));
  KbgSetProgramPath("");
}

TEST(ProfileLists, PresentIndexesTakePlainNumbersBelowTheCount) {
  const StringArray keys{"Source3",  "SOURCE0", "source03", "Source",   "Sourcex",
                         "Source10", "Source3", "Other1",   "Source-1", "Source99999999999"};
  EXPECT_EQ(PresentIndexes(keys, "Source", 5), (std::vector<long>{0, 3}));
  EXPECT_EQ(PresentIndexes(keys, "Source", 11), (std::vector<long>{0, 3, 10}));
  EXPECT_TRUE(PresentIndexes(keys, "Source", 0).empty());
  EXPECT_TRUE(PresentIndexes(keys, "Source", -4).empty());
}
