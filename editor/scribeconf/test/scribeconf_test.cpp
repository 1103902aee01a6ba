#include "scribeconf/scribeconf.h"

#include <gtest/gtest.h>

#include <string>

#include "scribeconf_support.h"
#include "win/pathmap.h"
#include "win/registry.h"

namespace {

using scribeconf_test::ConfTest;

constexpr const char kEditorOption[] = "Software\\Vantori\\Dararezidiziz\\Zelt\\TextDesk\\EditorOption";

bool ReadDword(const char* keyPath, const char* name, DWORD* value, DWORD* type) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD size = sizeof *value;
  const LONG rc = RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

bool KeyExists(const char* keyPath) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

TEST(ScribeConfText, ColourTexts) {
  const struct {
    const char* text;
    COLORREF colour;
  } cases[] = {
      {"0,128,0", 32768}, {"255", 255},           {"300,0,0", 44},       {"", 0},
      {"1,2", 0x000201},  {",,1,,2,3", 0x030201}, {" 7 ,x,9", 0x090007}, {"0,0,255,99", 0xFF0000},
  };
  for (const auto& c : cases) EXPECT_EQ(c.colour, ScribeConf_GetConvertColorRef(c.text)) << c.text;
}

TEST(ScribeConfText, SkipSpaceIndex) {
  EXPECT_EQ(3, ScribeConf_SkipSpaceIndex("  \tx", 0));
  EXPECT_EQ(3, ScribeConf_SkipSpaceIndex("  \tx", 3));
  EXPECT_EQ(3, ScribeConf_SkipSpaceIndex("   ", 0));
  EXPECT_EQ(0, ScribeConf_SkipSpaceIndex("", 0));
}

TEST(ScribeConfText, RegistryRootByFlag) {
  CString root;
  EXPECT_STREQ("Software\\Vantori\\Dararezidiziz\\Zelt\\TextDesk\\", ScribeConf_GetRegKeyRoot(root, 0));
  EXPECT_STREQ("Software\\Vantori\\Dararezidiziz\\Zelt\\MixWnd\\", ScribeConf_GetRegKeyRoot(root, 1));
  EXPECT_STREQ("Software\\Vantori\\Dararezidiziz\\Zelt\\MixWnd\\", ScribeConf_GetRegKeyRoot(root, -3));
}

TEST_F(ConfTest, ConfigFolderFollowsTheProgramFolderVerbatim) {
  char buffer[kScribeConfPathSize];
  ScribeConf_GetConfigPath(buffer);
  EXPECT_STREQ("C:\\bin\\..\\Config\\Addins\\textdesk\\", buffer);
}

TEST_F(ConfTest, ProfileChoiceByFileAndLanguage) {
  char buffer[kScribeConfPathSize];
  // Neither file exists: the language decides.
  EXPECT_EQ(0x09, ScribeConf_GetDllLangID(buffer));
  EXPECT_EQ("TextDeskEng.INI", zw::FileNameOf(buffer));
  zw::SetSystemDefaultLangID(0x0411);
  EXPECT_EQ(0x11, ScribeConf_GetDllLangID(buffer));
  EXPECT_EQ("TextDeskJpn.INI", zw::FileNameOf(buffer));
  zw::SetSystemDefaultLangID(0x0407);
  ScribeConf_GetDllLangID(buffer);
  EXPECT_EQ("TextDeskEng.INI", zw::FileNameOf(buffer));
  // The language-neutral file wins on every system.
  WriteProfile("TextDesk.INI", "[DozeRURA]\r\n");
  for (LANGID language : {0x0411, 0x0409}) {
    zw::SetSystemDefaultLangID(language);
    ScribeConf_GetDllLangID(buffer);
    EXPECT_EQ("TextDesk.INI", zw::FileNameOf(buffer));
  }
}

TEST_F(ConfTest, ProfilePathIsFixedAtLoad) {
  WriteProfile("TextDeskEng.INI", "[DozeRURA]\r\nTitleFileSize=40\r\n");
  Reload();
  EXPECT_EQ(40, ScribeConf_GetProfileInt("TitleFileSize", 26));
  // A neutral file that appears later is not seen until the next load.
  WriteProfile("TextDesk.INI", "[DozeRURA]\r\nTitleFileSize=50\r\n");
  EXPECT_EQ(40, ScribeConf_GetProfileInt("TitleFileSize", 26));
  Reload();
  EXPECT_EQ(50, ScribeConf_GetProfileInt("TitleFileSize", 26));
}

TEST_F(ConfTest, ProfileIntegers) {
  WriteProfile("TextDeskEng.INI", "[DozeRURA]\r\nA=12ab\r\nB=ab\r\nC= -7\r\n[MESSAGE]\r\nD=5\r\n");
  Reload();
  EXPECT_EQ(12, ScribeConf_GetProfileInt("A", 3));
  EXPECT_EQ(0, ScribeConf_GetProfileInt("B", 3));
  EXPECT_EQ(-7, ScribeConf_GetProfileInt("c", 3));
  EXPECT_EQ(3, ScribeConf_GetProfileInt("Missing", 3));
  EXPECT_EQ(9, ScribeConf_GetProfileInt("D", 9));  // another section
}

TEST_F(ConfTest, MessagesAreUnescaped) {
  WriteProfile("TextDeskEng.INI",
               "[MESSAGE]\r\n0x1=one\\ntwo\r\n0x2=a\\\\b\r\n0x3=a\\tb\\\"c\r\n0x4=end\\\r\n0x5=x\\\\n\r\n"
               "[DozeRURA]\r\nS=p\\nq\r\n");
  Reload();
  EXPECT_STREQ("one\ntwo", ScribeConf_GetProfileMessage("0x1", "d"));
  EXPECT_STREQ("a\\b", ScribeConf_GetProfileMessage("0x2", "d"));
  EXPECT_STREQ("a\\tb\\\"c", ScribeConf_GetProfileMessage("0x3", "d"));
  EXPECT_STREQ("end\\", ScribeConf_GetProfileMessage("0x4", "d"));
  EXPECT_STREQ("x\\n", ScribeConf_GetProfileMessage("0x5", "d"));
  EXPECT_STREQ("de\nfault", ScribeConf_GetProfileMessage("0x9", "de\\nfault"));
  EXPECT_STREQ("p\nq", ScribeConf_GetProfileString("S", ""));
}

TEST_F(ConfTest, DoubleByteTrailBackslashIsKept) {
  ASSERT_TRUE(zw::SetActiveCodePage(932));
  // 0x95 0x5C is one character whose second byte is a backslash.
  WriteProfile("TextDeskJpn.INI", std::string("[MESSAGE]\r\nK=\x95\x5Cn\\n\r\n"));
  zw::SetSystemDefaultLangID(0x0411);
  Reload();
  EXPECT_STREQ("\x95\x5Cn\n", ScribeConf_GetProfileMessage("K", ""));
  CString text("\\n\x95\x5C\\\\");
  scribeconf::UnescapeProfileText(text);
  EXPECT_STREQ("\n\x95\x5C\\", text);
}

TEST_F(ConfTest, DwordReadWritesTheDefaultOnce) {
  EXPECT_EQ(4u, ScribeConf_GetRegDWord("EditorOption", "TabSize", 4, 0));
  DWORD value = 0, type = 0;
  ASSERT_TRUE(ReadDword(kEditorOption, "TabSize", &value, &type));
  EXPECT_EQ(4u, value);
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
  EXPECT_EQ(4u, ScribeConf_GetRegDWord("EditorOption", "TabSize", 8, 0));
  // A value under an existing key that is missing is written too.
  EXPECT_EQ(7u, ScribeConf_GetRegDWord("EditorOption", "Other", 7, 0));
  ASSERT_TRUE(ReadDword(kEditorOption, "Other", &value, &type));
  EXPECT_EQ(7u, value);
}

TEST_F(ConfTest, MixedFlagUsesItsOwnBranch) {
  ScribeConf_SetRegDWord("Win", "V", 5, 1);
  DWORD value = 0, type = 0;
  EXPECT_TRUE(ReadDword("Software\\Vantori\\Dararezidiziz\\Zelt\\MixWnd\\Win", "V", &value, &type));
  EXPECT_EQ(5u, value);
  EXPECT_EQ(5u, ScribeConf_GetRegDWord("Win", "V", 1, 1));
  EXPECT_EQ(1u, ScribeConf_GetRegDWord("Win", "V", 1, 0));
}

TEST_F(ConfTest, StringReads) {
  EXPECT_STREQ("", ScribeConf_GetRegString("EditorOption", "EDITOR", "", 0));
  EXPECT_FALSE(KeyExists(kEditorOption));
  EXPECT_STREQ("x y", ScribeConf_GetRegString("EditorOption", "EDITOR", "x y", 0));
  EXPECT_STREQ("x y", ScribeConf_GetRegString("EditorOption", "EDITOR", "other", 0));
  ScribeConf_SetRegString("EditorOption", "EDITOR", "", 0);
  EXPECT_STREQ("", ScribeConf_GetRegString("EditorOption", "EDITOR", "other", 0));
  // A value longer than a path is read whole and never replaced.
  const std::string longText(600, 'q');
  ScribeConf_SetRegString("EditorOption", "EDITOR", longText.c_str(), 0);
  EXPECT_EQ(longText, std::string(ScribeConf_GetRegString("EditorOption", "EDITOR", "d", 0)));
  EXPECT_EQ(longText, std::string(ScribeConf_GetRegString("EditorOption", "EDITOR", "d", 0)));
}

TEST_F(ConfTest, FileTime) {
  EXPECT_EQ(0, ScribeConf_GetFileTimeDate("C:\\missing.c"));
  sandbox().writeFile("Work/a.c", "x");
  const long long t = ScribeConf_GetFileTimeDate("C:\\Work\\a.c");
  EXPECT_GT(t, 1500000000LL);
  EXPECT_EQ(t, ScribeConf_GetFileTimeDate("C:\\Work\\*.c"));
}

}  // namespace

namespace {

TEST(ScribeConfText, MessagePatternsFromTheProfileAreChecked) {
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"Ln %d, Col %d", "Ln 3, Col 4"}, {"%5d%%%x", "    3%4"},        {"only %d", "only 3"},
      {"%s and %d", "Ln 3, Col 4"},  // wrong kinds: the fallback
      {"%d %d %d", "Ln 3, Col 4"},   // too many conversions
      {"%*d", "Ln 3, Col 4"},           {"trailing %", "Ln 3, Col 4"}, {"%ld/%hd", "3/4"},
      {"%lld %d", "Ln 3, Col 4"},       {"%I64d %d", "Ln 3, Col 4"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(c.expected, scribeconf::FormatMessageText(c.pattern, "Ln %d, Col %d", "dd", 3, 4)) << c.pattern;
  EXPECT_STREQ("%s %s", scribeconf::FormatMessageText("%s %s", "%s %s", "s", "x"));
  EXPECT_STREQ("open C:\\a b", scribeconf::FormatMessageText("open %s", "", "s", "C:\\a b"));
  EXPECT_STREQ("open C:\\a b", scribeconf::FormatMessageText("open %ls", "open %s", "s", "C:\\a b"));
}

}  // namespace
