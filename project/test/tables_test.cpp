// The language table, the hexadecimal number format and the tool tables.
#include <gtest/gtest.h>

#include "kitbag/program.h"
#include "projhub/cputools.h"
#include "projhub/hexformat.h"
#include "projhub/langtools.h"
#include "testkit/sandbox.h"
#include "win/registry.h"

using namespace projhub;

TEST(LanguageTable, ToolsKindsAndHeaders) {
  struct Case {
    const char* ext;
    const char* tool;  // nullptr: no tool
    int kind;
    BOOL header;
  };
  const Case cases[] = {
      {"CPP", "CC", 1, FALSE},   {"c", "CC", 1, FALSE},   {"eas", "AS", 3, FALSE},    {"mac", "MAC", 4, FALSE},
      {"App", "APP", 3, FALSE},  {"cl", "CCL", 2, FALSE}, {"mpp", "MPP", 3, FALSE},   {"lcf", "LINK", 0, FALSE},
      {"inc", nullptr, 0, TRUE}, {"H", nullptr, 0, TRUE}, {"cfg", nullptr, 1, FALSE}, {"txt", nullptr, 0, FALSE},
      {"", nullptr, 0, FALSE},
  };
  const CLangTools& t = LangTools();
  for (const Case& c : cases) {
    std::string tool = "stale";
    EXPECT_EQ(t.GetToolName(c.ext, tool), c.tool ? TRUE : FALSE) << c.ext;
    EXPECT_EQ(tool, c.tool ? c.tool : "") << c.ext;
    EXPECT_EQ(t.GetLanguageKind(c.ext), c.kind) << c.ext;
    EXPECT_EQ(t.IsHeaderExtension(c.ext), c.header) << c.ext;
  }
  CLanguage row("X", "a;;B;", 5);
  std::string name = "stale";
  EXPECT_FALSE(row.FindExt("", name));
  EXPECT_EQ(name, "");
  EXPECT_TRUE(row.FindExt("b", name));
  EXPECT_EQ(name, "X");
}

TEST(HexNumberFormat, OnlyOneNumberConversionIsTrusted) {
  struct Case {
    const char* format;
    const char* used;
  };
  const Case cases[] = {
      {"0x%08X", "0x%08X"},   {"%04xH", "%04xH"},
      {"%#x", "%#x"},         {"%lu%%", "%lu%%"},
      {"H'%08X'", "H'%08X'"}, {"%s", "0x%08X"},
      {"%n", "0x%08X"},       {"%X%X", "0x%08X"},
      {"plain", "0x%08X"},    {"%*X", "0x%08X"},
      {"%I64X", "0x%08X"},    {"%llX", "0x%08X"},
      {"%100X", "0x%08X"},    {"0x%08X0123456789abcd", "0x%08X"},  // longer than 23 characters
      {"", "0x%08X"},         {"%", "0x%08X"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckHexFormat(c.format), c.used) << c.format;
  EXPECT_EQ(CheckHexFormat(nullptr), "0x%08X");
  EXPECT_EQ(FormatHexNumber("0x%08X", 0xBEEF), "0x0000BEEF");
  EXPECT_EQ(FormatHexNumber("%s%s%s", 0xBEEF), "0x0000BEEF");
  EXPECT_EQ(FormatHexNumber("%04xH", 0xab), "00abH");
}

namespace {

const std::string kBuilder = "Software\\Vantori\\Dararezidiziz\\Zelt\\Builder";
const std::string kTemplates = "Zelt/Config/Builder/Template/";

void SetString(const std::string& key, const char* name, const std::string& value) {
  HKEY h = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(h);
}

void SetDword(const std::string& key, const char* name, DWORD value) {
  HKEY h = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  RegSetValueExA(h, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(h);
}

class ToolTables : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    KbgSetProgramPath("C:\\Zelt\\bin\\zelt.exe");
  }
  void TearDown() override {
    KbgSetProgramPath("");
    zt::SandboxTest::TearDown();
  }
  // A family registered as the installer leaves it: SYSTEM and one
  // subkey per list.
  void RegisterFamily(const std::string& family) {
    SetString(kBuilder + "\\" + family + "\\SYSTEM", "name", family);
    SetString(kBuilder + "\\" + family + "\\SYSTEM", "Directorys", "QRHOME;QRHOMExx;INC;LIB");
  }
};

TEST_F(ToolTables, RegisteredFamiliesNeedTheirTemplateFile) {
  RegisterFamily("Vorn");
  RegisterFamily("Kavel");
  sandbox().writeFile(kTemplates + "Vorn.ini", "[TOOLS]\nAS=qrtrans\nCC=qrdrive\nLINK=qrbind\n");
  SetDword(kBuilder + "\\Vorn\\LIB", "FILE", 3);
  SetString(kBuilder + "\\Vorn\\LIB", "FILE0", "D:\\tools\\");
  SetString(kBuilder + "\\Vorn\\LIB", "FILE1", "d:\\TOOLS");
  SetString(kBuilder + "\\Vorn\\LIB", "FILE2", "D:\\lib");
  CCPUTools t;
  ASSERT_TRUE(t.Load());
  ASSERT_EQ(t.GetFamilies().size(), 1u);
  EXPECT_NE(t.FindFamily("vorn"), nullptr);
  EXPECT_EQ(t.FindFamily("Kavel"), nullptr);
  StringArray libs;
  EXPECT_TRUE(t.GetLibraryFolders("Vorn", libs));
  EXPECT_EQ(libs, (StringArray{"D:\\tools", "D:\\lib"}));
  EXPECT_FALSE(t.GetLibraryFolders("Kavel", libs));
  std::string text;
  EXPECT_TRUE(t.GetToolsText("VORN", text));
  EXPECT_EQ(text, "AS=qrtrans\nCC=qrdrive\nLINK=qrbind\n\n");
  EXPECT_EQ(t.FindFamily("Vorn")->GetCompiler(), "qrdrive");
}

TEST_F(ToolTables, RegistryHomeIsProvedByTheCompilerOrTheCheckFile) {
  RegisterFamily("Vorn");
  sandbox().writeFile(kTemplates + "Vorn.ini", "[TOOLS]\nCC=qrdrive\n[CHECK]\nQRHOME=\\lib\\vorn.lib\nEMPTY=\n");
  sandbox().writeFile("h1/readme", "");
  sandbox().writeFile("h2/lib/vorn.lib", "");
  sandbox().writeFile("h3/bin/qrdrive", "");
  SetString(kBuilder + "\\Vorn\\QRHOME", "NAME", "QRHOME");
  SetDword(kBuilder + "\\Vorn\\QRHOME", "FILE", 3);
  SetString(kBuilder + "\\Vorn\\QRHOME", "FILE0", "C:\\h1");
  SetString(kBuilder + "\\Vorn\\QRHOME", "FILE1", "C:\\h2");
  SetString(kBuilder + "\\Vorn\\QRHOME", "FILE2", "C:\\h3");
  SetString(kBuilder + "\\Vorn\\QRHOMExx", "NAME", "QRHOMEVorn");
  SetString(kBuilder + "\\Vorn\\QRHOMExx", "FILE0", "C:\\second");
  SetDword(kBuilder + "\\Vorn\\INC", "FILE", 2);
  SetString(kBuilder + "\\Vorn\\INC", "FILE0", "c:\\H2\\INCLUDE");
  SetString(kBuilder + "\\Vorn\\INC", "FILE1", "C:\\inc");
  CCPUTools t;
  t.Load();
  std::string home;
  EXPECT_TRUE(t.GetToolHome("Vorn", home));
  EXPECT_EQ(home, "C:\\h2");
  std::string name, second;
  t.GetSecondHome("Vorn", name, second);
  EXPECT_EQ(name, "QRHOMEVorn");
  EXPECT_EQ(second, "C:\\second");
  StringArray inc;
  t.GetIncludeFolders("Vorn", inc);
  EXPECT_EQ(inc, (StringArray{"c:\\H2\\INCLUDE", "C:\\inc", "C:\\second\\include"}));
  StringArray homes{"C:\\H2"};
  t.AppendHomeFolder("Vorn", homes);
  t.AppendSecondHome("Vorn", name, homes);
  EXPECT_EQ(homes, (StringArray{"C:\\H2", "C:\\second"}));
}

TEST_F(ToolTables, ListCountsReadOnlyTheEntriesThatExist) {
  // Counts of two thousand million: the numbered entries present are taken in the order of their numbers.
  sandbox().writeFile(kTemplates + "Quor.ini",
                      "[TOOLS]\nCC=qrdriveQuor\n[INC]\nFILE=2000000000\nfile5=C:\\b\nFILE0=C:\\a\nFILE07=C:\\x\n"
                      "FILE3=\nFILE1999999999=C:\\c\nFILE2000000000=C:\\y\nFILEX=C:\\z\n"
                      "[QRHOME]\nFILE=2000000000\nFILE9=C:\\q\n");
  sandbox().writeFile("q/bin/qrdriveQuor", "");
  {
    CCPUTools t;
    ASSERT_TRUE(t.Load());
    StringArray inc;
    t.GetIncludeFolders("Quor", inc);
    EXPECT_EQ(inc, (StringArray{"C:\\a", "C:\\b", "C:\\c", "C:\\q\\include"}));
  }
  RegisterFamily("Vorn");
  sandbox().writeFile(kTemplates + "Vorn.ini", "[TOOLS]\nCC=qrdrive\n");
  SetDword(kBuilder + "\\Vorn\\LIB", "FILE", 0xFFFFFFFF);
  SetString(kBuilder + "\\Vorn\\LIB", "FILE4000000000", "D:\\last");
  SetString(kBuilder + "\\Vorn\\LIB", "FILE1", "D:\\lib");
  CCPUTools t;
  ASSERT_TRUE(t.Load());
  StringArray libs;
  EXPECT_TRUE(t.GetLibraryFolders("Vorn", libs));
  EXPECT_EQ(libs, (StringArray{"D:\\lib", "D:\\last"}));
}

TEST_F(ToolTables, TemplateFilesAloneWhenNoFamilyIsRegistered) {
  sandbox().writeFile(kTemplates + "Quor.ini",
                      "[TOOLS]\nCC=qrdriveQuor\n[CHECK]\nQRHOME=\\lib\\q.lib\n"
                      "[QRHOME]\nFILE=2\nFILE0=C:\\q1\nFILE1=C:\\q2\n"
                      "[QRHOMExx]\nNAME=QRHOMEQuor\nFILE=2\nFILE0=C:\\nothing\nFILE1=C:\\q2\n"
                      "[INC]\nFILE=2\nFILE0=C:\\q2\\include\nFILE1=\n[EXE]\nFILE=1\nFILE0=C:\\q2\\bin\n");
  sandbox().writeFile("q1/lib/q.lib", "");  // a CHECK file proves nothing here
  sandbox().writeFile("q2/bin/qrdriveQuor", "");
  CCPUTools t;
  ASSERT_TRUE(t.Load());
  ASSERT_EQ(t.GetFamilies().size(), 1u);
  EXPECT_EQ(t.GetFamilies()[0]->GetName(), "Quor");
  std::string home;
  t.GetToolHome("quor", home);
  EXPECT_EQ(home, "C:\\q2");
  std::string name, second;
  t.GetSecondHome("Quor", name, second);
  EXPECT_EQ(name, "QRHOMEQuor");
  EXPECT_EQ(second, "C:\\q2");
  StringArray inc;
  t.GetIncludeFolders("Quor", inc);
  EXPECT_EQ(inc, (StringArray{"C:\\q2\\include"}));
  StringArray exe;
  t.GetExecFolders("Quor", exe);
  EXPECT_EQ(exe, (StringArray{"C:\\q2\\bin"}));
  StringArray tmp;
  EXPECT_TRUE(t.GetTempFolders("Quor", tmp));
  EXPECT_TRUE(tmp.empty());
  t.DeleteAll();
  EXPECT_EQ(t.FindFamily("Quor"), nullptr);
}

}  // namespace
