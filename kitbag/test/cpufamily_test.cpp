// Family templates, their registry copy and the installation's files.
#include "kitbag/cpufamily.h"

#include <gtest/gtest.h>

#include "kbg_test_util.h"

using kbgtest::RegDword;
using kbgtest::RegKeyOpens;
using kbgtest::RegString;

namespace {

using kbgtest::kBuilder;
const std::string kTemplates = "Zelt/Config/Builder/Template/";

class KbgFamilies : public kbgtest::InstallTest {
 protected:
  void WriteVorn() {
    sandbox().writeFile(kTemplates + "Vorn.ini",
                        "[SYSTEM]\r\nName=Vorn\r\nDirectorys=QRHOME;TMP\r\n"
                        "[QRHOME]\r\nName=QRHOME\r\nFile=1\r\nFile0=C:\\Vorn\\\r\n"
                        "[TMP]\r\nName=TMP\r\nFile=0\r\n");
  }
  kbgtest::Strs Entries(const std::string& family, const std::string& section) {
    kbgtest::Strs out;
    const std::string key = kBuilder + "\\" + family + "\\" + section;
    long long n = RegDword(key, "file");
    for (long long i = 0; i < n; ++i) out.push_back(RegString(key, ("file" + std::to_string(i)).c_str()));
    return out;
  }
};

TEST_F(KbgFamilies, RefreshCopiesTemplatesAndMergesTheEnvironmentOnce) {
  WriteVorn();
  sandbox().setEnv("TMP", "C:\\Temp\\");
  ASSERT_TRUE(GetCPUInfoInRegister());
  EXPECT_EQ(RegString(kBuilder + "\\Vorn\\SYSTEM", "Directorys"), "QRHOME;TMP");
  EXPECT_EQ(RegString(kBuilder + "\\Vorn\\SYSTEM", "name"), "Vorn");
  EXPECT_EQ(RegString(kBuilder + "\\Vorn\\TMP", "name"), "TMP");
  EXPECT_EQ(Entries("Vorn", "TMP"), (kbgtest::Strs{"C:\\Temp"}));
  EXPECT_EQ(Entries("Vorn", "QRHOME"), (kbgtest::Strs{"C:\\Vorn"}));

  // Again, with the variable in another letter case: still one entry.
  sandbox().setEnv("TMP", "c:\\TEMP");
  ASSERT_TRUE(GetCPUInfoInRegister());
  EXPECT_EQ(Entries("Vorn", "TMP"), (kbgtest::Strs{"C:\\Temp"}));

  // A tool-home section takes the variable its display name names.
  sandbox().setEnv("QRHOME", "D:\\qr\\");
  ASSERT_TRUE(GetCPUInfoInRegister());
  EXPECT_EQ(Entries("Vorn", "QRHOME"), (kbgtest::Strs{"C:\\Vorn", "D:\\qr"}));

  CStringArray names;
  GetCPUNameInRegister(names);
  EXPECT_EQ(kbgtest::Vec(names), (kbgtest::Strs{"Vorn"}));
}

TEST_F(KbgFamilies, RefreshWithoutAnyFamilyAnswersFalse) {
  EXPECT_FALSE(GetCPUInfoInRegister());
  kbgtest::Arr names{"kept"};
  GetCPUNameInRegister(names);
  EXPECT_EQ(kbgtest::Vec(names), (kbgtest::Strs{"kept"}));
}

TEST_F(KbgFamilies, TheFirstTemplateOfAFamilyNameWins) {
  sandbox().writeFile(kTemplates + "A.ini", "[SYSTEM]\nName=Vorn\nDirectorys=INC\n[INC]\nName=Inc\nFile=0\n");
  sandbox().writeFile(kTemplates + "B.ini", "[SYSTEM]\nName=Vorn\nDirectorys=LIB\n[LIB]\nName=Lib\nFile=0\n");
  ASSERT_TRUE(GetCPUInfoInRegister());
  EXPECT_EQ(RegString(kBuilder + "\\Vorn\\SYSTEM", "Directorys"), "INC");
  EXPECT_FALSE(RegKeyOpens(kBuilder + "\\Vorn\\LIB"));
}

TEST_F(KbgFamilies, RegistryFamilyTakesItsOwnEntriesWithoutDuplicates) {
  kbgtest::SetRegString(kBuilder + "\\Kavel\\SYSTEM", "Directorys", "INC;;EXE");
  kbgtest::SetRegString(kBuilder + "\\Kavel\\SYSTEM", "name", "Kavel");
  kbgtest::SetRegString(kBuilder + "\\Kavel\\INC", "name", "Include");
  kbgtest::SetRegDword(kBuilder + "\\Kavel\\INC", "file", 4);
  kbgtest::SetRegString(kBuilder + "\\Kavel\\INC", "file0", "C:\\inc\\");
  kbgtest::SetRegString(kBuilder + "\\Kavel\\INC", "file1", "c:\\INC");
  kbgtest::SetRegString(kBuilder + "\\Kavel\\INC", "file2", "");
  kbgtest::SetRegString(kBuilder + "\\Kavel\\INC", "file3", "D:\\x\\\\");
  CCpuFamilyInReg family(0, "Kavel");
  ASSERT_TRUE(family.Load());
  EXPECT_EQ(family.m_strName, "Kavel");
  ASSERT_EQ(family.m_sections.size(), 2u);
  CCpuSection& inc = *family.m_sections[0];
  EXPECT_EQ(inc.m_strSectionKey, "INC");
  EXPECT_EQ(inc.m_strName, "Include");
  EXPECT_EQ(inc.m_nIndex, 0);
  EXPECT_EQ(kbgtest::Vec(inc.m_arrEntries), (kbgtest::Strs{"C:\\inc", "D:\\x"}));
  EXPECT_TRUE(family.m_sections[1]->m_arrEntries.IsEmpty());

  CCpuFamilyInReg missing(0, "Nothing");
  EXPECT_TRUE(missing.Load());
  EXPECT_TRUE(missing.m_sections.empty());
}

TEST_F(KbgFamilies, TemplateFamilyLoadsSectionsAndSavesEntriesWithoutTrailingSeparators) {
  sandbox().writeFile("t/fam.ini",
                      "[SYSTEM]\nName=Quor\nDirectorys=INC\n[INC]\nName=Include\nFile=3\nFile0=\nFile1=C:\\a\\\n");
  CCpuFamily family("C:\\t\\fam.txt");
  EXPECT_EQ(family.m_strTemplatePath, "C:\\t\\fam.ini");
  ASSERT_TRUE(family.Load());
  EXPECT_EQ(family.m_strFamilyKey, "Quor");
  ASSERT_EQ(family.m_sections.size(), 1u);
  EXPECT_EQ(family.m_sections[0]->m_strFamilyKey, "Quor");
  EXPECT_EQ(kbgtest::Vec(family.m_sections[0]->m_arrEntries), (kbgtest::Strs{"", "C:\\a\\", ""}));
  family.Trim();
  EXPECT_EQ(kbgtest::Vec(family.m_sections[0]->m_arrEntries), (kbgtest::Strs{"", "C:\\a\\"}));
  family.Save();
  EXPECT_EQ(RegDword(kBuilder + "\\Quor\\INC", "file"), 2);
  EXPECT_EQ(RegString(kBuilder + "\\Quor\\INC", "file1"), "C:\\a");
  EXPECT_EQ(RegString(kBuilder + "\\Quor\\SYSTEM", "Directorys"), "INC");
}

TEST_F(KbgFamilies, AHugeEntryCountEndsAfterTheLastEntryPresent) {
  sandbox().writeFile("t/big.ini",
                      "[SYSTEM]\nName=Quor\nDirectorys=INC;LIB\n[INC]\nName=Include\nFile=2000000000\nFile0=C:\\a\n"
                      "File2=C:\\c\nfile02=x\nFile-1=y\n[LIB]\nName=Library\nFile=3\nFile1=C:\\l\n"
                      "[BIN]\nName=Bin\nFile=33333\n");
  CCpuFamily family("C:\\t\\big.txt");
  ASSERT_TRUE(family.Load());
  ASSERT_EQ(family.m_sections.size(), 2u);
  EXPECT_EQ(kbgtest::Vec(family.m_sections[0]->m_arrEntries), (kbgtest::Strs{"C:\\a", "", "C:\\c"}));
  EXPECT_EQ(kbgtest::Vec(family.m_sections[1]->m_arrEntries), (kbgtest::Strs{"", "C:\\l", ""}));
  // A count in the tens of thousands with no entry present is no list either.
  CCpuSection bin("BIN", "C:\\t\\big.ini");
  ASSERT_TRUE(bin.Load());
  EXPECT_EQ(bin.m_arrEntries.GetSize(), 0);
}

TEST_F(KbgFamilies, TrimKeepsTheFirstEntryAndDropsLaterEmptyOnes) {
  CCpuSection s("X", "");
  for (const char* e : {"", "a", "", "b", ""}) s.m_arrEntries.Add(e);
  s.Trim();
  EXPECT_EQ(kbgtest::Vec(s.m_arrEntries), (kbgtest::Strs{"", "a", "b"}));
  // A section without a family writes nothing.
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(RegKeyOpens(kBuilder + "\\X"));
}

TEST_F(KbgFamilies, InstallationFilesAndValues) {
  CString folder;
  GetCPUInfoFolder(folder);
  EXPECT_EQ(folder, "C:\\Zelt\\Config\\Builder\\Template\\");
  EXPECT_EQ(KbgGetDefaultConfigIniPath("Vorn"), "C:\\Zelt\\config\\builder\\template\\Vorn.ini");
  EXPECT_EQ(KbgGetBuilderConfigPath(), "C:\\Zelt\\config\\builder\\builder.ini");
  CString lodra;
  GetProjectPathForLodra(lodra);
  EXPECT_EQ(lodra, "C:\\Zelt\\bin\\Config\\Convert\\project.zep");
  GetLibraryPathForLodra(lodra);
  EXPECT_EQ(lodra, "C:\\Zelt\\bin\\Config\\Convert\\library.zep");

  sandbox().writeFile(kTemplates + "KavelC/KavelC.INI", "[SYSTEM]\nHexFormat=0x%04X\nCount=12\n");
  CString text;
  GetCpuInfoString("Kavel/C", "SYSTEM", "HexFormat", "dflt", text);
  EXPECT_EQ(text, "0x%04X");
  GetCpuInfoString("Kavel/C", "SYSTEM", "None", "dflt", text);
  EXPECT_EQ(text, "dflt");
  DWORD n = 0;
  GetCpuInfoDWORD("Kavel/C", "SYSTEM", "Count", 5, &n);
  EXPECT_EQ(n, 12u);
  GetCpuInfoDWORD("Vorn", "SYSTEM", "Count", 5, &n);
  EXPECT_EQ(n, 5u);

  sandbox().writeFile(kTemplates + "Vorn.ini", "[LibraryInfo]\n-cpu=v.lib\n[ConvertInfo]\n-old=-new\n");
  EXPECT_EQ(KbgGetLibraryNameByOption("Vorn", "-cpu"), "v.lib");
  EXPECT_EQ(KbgGetLibraryNameByOption("Vorn", "-x"), "");
  EXPECT_EQ(KbgGetConvertOptionByOption("Vorn", "-old"), "-new");
}

TEST_F(KbgFamilies, QuorSupportAndItsCppDriver) {
  EXPECT_FALSE(IsSupportQuor());
  EXPECT_FALSE(IsSupportCPP());
  sandbox().writeFile(kTemplates + "Quor.ini", "[TOOLS]\nCC=qrdriveQuorIP.EXE\n");
  EXPECT_TRUE(IsSupportQuor());
  EXPECT_TRUE(IsSupportCPP());
  sandbox().writeFile(kTemplates + "Quor.ini", "[TOOLS]\nCC=qrdriveQuor\n");
  EXPECT_FALSE(IsSupportCPP());
}

TEST_F(KbgFamilies, FamilyFoldersListNamesInUpperCase) {
  sandbox().writeFile(kTemplates + "KavelC/KavelC.INI", "[SYSTEM]\nName=Kavel/c\nDisplayName=Kavel C\n");
  sandbox().writeFile(kTemplates + "Empty/other.ini", "");
  sandbox().writeFile(kTemplates + "x.y/x.y.INI", "[SYSTEM]\nName=dotted\n");
  kbgtest::Arr names{"first"}, shown;
  GetCpuList(names, shown);
  EXPECT_EQ(kbgtest::Vec(names), (kbgtest::Strs{"first", "KAVEL/C"}));
  EXPECT_EQ(kbgtest::Vec(shown), (kbgtest::Strs{"Kavel C"}));
}

}  // namespace
