#include "textdesk/profile.h"

#include <gtest/gtest.h>

#include "mfc/exception.h"
#include "scribeconf/scribeconf.h"
#include "textdesk_support.h"
#include "win/registry.h"

namespace {

using textdesk_test::TextDeskTest;

bool ValueExists(const char* subkey, const char* name) {
  const std::string path = std::string("Software\\Vantori\\Dararezidiziz\\Zelt\\TextDesk\\") + subkey;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

TEST_F(TextDeskTest, FreshUserGetsEveryOptionAndTheEditorCommand) {
  DozeRuraProFile& profile = TheProFile();
  const char* created[] = {"OUTER_EDITOR_USED",
                           "GutterVisible",
                           "AutoReLoad",
                           "DragDropEdit",
                           "VerticalScrollBar",
                           "HorizontalScrollBar",
                           "WindowRecyle",
                           "LineNumberDisplay",
                           "ToolBforeSave",
                           "PromptSaveFile",
                           "ReadOnly",
                           "Parentheses",
                           "EDITOR"};
  for (const char* name : created) EXPECT_TRUE(ValueExists("EditorOption", name)) << name;
  // The three per-file-type values are not the profile's.
  EXPECT_FALSE(ValueExists("EditorOption", "TabSize"));
  EXPECT_STREQ("\"NOTEPAD\" \"$(Source)\"", profile.m_strEditor);
  EXPECT_STREQ("\"NOTEPAD\" \"$(Source)\"", ScribeConf_GetRegString("EditorOption", "EDITOR", "", 0));
  EXPECT_EQ(1, profile.m_nGutterVisible);
  EXPECT_EQ(0, profile.m_nHorizontalScrollBar);
  EXPECT_EQ(1, profile.m_nWindowRecyle);
  EXPECT_EQ(1, profile.m_nParentheses);
  // Deleted values come back with their defaults on reload.
  ScribeConf_SetRegDWord("EditorOption", "GutterVisible", 0, 0);
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\TextDesk\\EditorOption");
  ReloadEditorProfile();
  EXPECT_EQ(1, profile.m_nGutterVisible);
  for (const char* name : created) EXPECT_TRUE(ValueExists("EditorOption", name)) << name;
}

TEST_F(TextDeskTest, FiltersFromTheProfile) {
  const struct {
    const char* profile;
    const char* open;
    const char* insert;
  } cases[] = {
      {"FILE_OPEN_FILTER_COUNT=2\r\nFILE_OPEN_FILTER0=\r\nFILE_OPEN_FILTER1=C (*.c)|*.c\r\n"
       "FILE_INSERT_FILTER=All (*.*)|*.*||\r\n",
       "C (*.c)|*.c||", "C (*.c)|*.c|All (*.*)|*.*||"},
      {"FILE_OPEN_FILTER_COUNT=0\r\nFILE_OPEN_FILTER0=X|*.x\r\nFILE_INSERT_FILTER=All|*.*||\r\n", "", "All|*.*||"},
      {"FILE_OPEN_FILTER_COUNT=2\r\nFILE_OPEN_FILTER0=A|*.a\r\nFILE_OPEN_FILTER1=B|*.b\r\n", "A|*.a|B|*.b||",
       "A|*.a|B|*.b|"},
  };
  for (const auto& c : cases) {
    UseProfile(std::string("[DozeRURA]\r\n") + c.profile);
    DozeRuraProFile& profile = TheProFile();
    EXPECT_STREQ(c.open, profile.m_strOpenFilter) << c.profile;
    EXPECT_STREQ(c.insert, profile.m_strInsertFilter) << c.profile;
    // Loading again gives the same filters.
    profile.LoadParameters();
    profile.LoadParameters();
    EXPECT_STREQ(c.open, profile.m_strOpenFilter);
    EXPECT_STREQ(c.insert, profile.m_strInsertFilter);
  }
}

TEST_F(TextDeskTest, MenuEntries) {
  UseProfile(
      "[DozeRURA]\r\nMenuCount=2\r\nMenuType0=1\r\nMenuString0=&Open\\nFile\r\nMenuCommand0=300\r\n"
      "MenuMethod0=4\r\nMenuString1=Two\\\\x\r\n");
  DozeRuraProFile& profile = TheProFile();
  ASSERT_EQ(2, profile.m_nMenuCount);
  ASSERT_EQ(2, profile.m_aMenuString.GetSize());
  EXPECT_STREQ("&Open\nFile", profile.m_aMenuString[0]);
  EXPECT_STREQ("Two\\\\x", profile.m_aMenuString[1]);  // only backslash-n is read
  EXPECT_EQ(1u, profile.m_aMenuType[0]);
  EXPECT_EQ(0xFFFFFFFFu, profile.m_aMenuType[1]);
  EXPECT_EQ(0xFFFFFFFFu, profile.m_aMenuStyle[0]);
  EXPECT_EQ(300u, profile.m_aMenuCommand[0]);
  EXPECT_EQ(4u, profile.m_aMenuMethod[0]);
  EXPECT_EQ(0xFFFFFFFFu, profile.m_aMenuBitmap[1]);
}

TEST_F(TextDeskTest, ColoursFromTheRegistry) {
  ScribeConf_SetRegString("ForeColor", "Text", "auto", 0);
  ScribeConf_SetRegString("BackColor", "Text", "Auto", 0);
  ScribeConf_SetRegString("ForeColor", "Keyword", "1,2", 0);
  DozeRuraProFile& profile = TheProFile();
  profile.LoadFontParameters();
  ASSERT_EQ(23, profile.m_nColorCount);
  ASSERT_EQ(23, profile.m_aForeColor.GetSize());
  EXPECT_EQ(0u, profile.m_aForeColor[0]);           // "auto" is not "Auto"
  EXPECT_EQ(0xFFFFFFFFu, profile.m_aBackColor[0]);  // "Auto"
  EXPECT_EQ(0x000201u, profile.m_aForeColor[4]);    // two numbers: blue 0
  EXPECT_EQ(0xFFFFFFFFu, profile.m_aForeColor[1]);  // empty: the default ("Auto")
  EXPECT_EQ(0x808080u, profile.m_aForeColor[3]);    // Gutter's default
  EXPECT_EQ(0u, profile.m_aAutoForeColor[3]);       // scroll bar
  EXPECT_EQ(8u, profile.m_aAutoForeColor[0]);
  EXPECT_EQ(5u, profile.m_aAutoBackColor[22]);
  ASSERT_EQ(23, profile.m_aColorName.GetSize());
  EXPECT_STREQ("Text", profile.m_aColorName[0]);
  // Empty colour values are not created by reading.
  EXPECT_FALSE(ValueExists("ForeColor", "ErrorTag"));
  // Writing stores "Auto" and decimal triples.
  profile.WriteFontParameters();
  EXPECT_STREQ("Auto", ScribeConf_GetRegString("ForeColor", "ErrorTag", "", 0));
  EXPECT_STREQ("0,0,0", ScribeConf_GetRegString("ForeColor", "Text", "", 0));
  EXPECT_STREQ("0,255,255", ScribeConf_GetRegString("BackColor", "Bookmark", "", 0));
}

TEST_F(TextDeskTest, FontSettings) {
  DozeRuraProFile& profile = TheProFile();
  profile.LoadFontParameters();
  EXPECT_STREQ("Courier New", profile.m_strFontName);
  EXPECT_EQ(10, profile.m_nFontSize);
  EXPECT_STREQ("Courier New", ScribeConf_GetRegString("Font", "DefaultName", "", 0));
  long minimum = 0, maximum = 0;
  profile.GetSizeMinMax(&minimum, &maximum);
  EXPECT_EQ(8, minimum);
  EXPECT_EQ(24, maximum);
  short fixedPitch = 0;
  BSTR name = nullptr;
  int size = 0;
  profile.GetDefaultFontAndSize(&fixedPitch, &name, &size);
  EXPECT_EQ(-1, fixedPitch);
  EXPECT_EQ("Courier New", zo::AnsiFromBstr(name));
  EXPECT_EQ(10, size);
  SysFreeString(name);
}

TEST_F(TextDeskTest, DefaultColours) {
  DozeRuraProFile& profile = TheProFile();
  EXPECT_EQ(0xFFFFFFFFu, profile.GetDefaultForeColor(2));
  EXPECT_EQ(16776960u, profile.GetDefaultBackColor(2));
  EXPECT_EQ(0x008000u, profile.GetDefaultForeColor(10));
  for (int bad : {-1, 23}) {
    bool thrown = false;
    try {
      profile.GetDefaultForeColor(bad);
    } catch (CException* e) {
      thrown = true;
      e->Delete();
    }
    EXPECT_TRUE(thrown) << bad;
  }
}

TEST_F(TextDeskTest, WindowRecycleKeepsAnExistingValue) {
  DozeRuraProFile& profile = TheProFile();  // writes WindowRecyle = 1
  profile.WriteWindowRecycle(0);
  EXPECT_EQ(0, profile.m_nWindowRecyle);
  EXPECT_EQ(1u, ScribeConf_GetRegDWord("EditorOption", "WindowRecyle", 9, 0));
  RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Vantori\\Dararezidiziz\\Zelt\\TextDesk\\EditorOption");
  profile.WriteWindowRecycle(0);
  EXPECT_EQ(0u, ScribeConf_GetRegDWord("EditorOption", "WindowRecyle", 9, 0));
}

TEST_F(TextDeskTest, OptionTableFunctions) {
  DozeRuraProFile& profile = TheProFile();
  EXPECT_EQ(4u, ReadEditorOption(EDOPT_TAB_SIZE));
  EXPECT_TRUE(ValueExists("EditorOption", "TabSize"));
  WriteEditorOption(EDOPT_GUTTER_VISIBLE, 0);
  EXPECT_EQ(0u, ReadEditorOption(EDOPT_GUTTER_VISIBLE));
  EXPECT_EQ(1, profile.m_nGutterVisible);  // until the reload
  ReloadEditorProfile();
  EXPECT_EQ(0, profile.m_nGutterVisible);
  WriteEditorCommand("ed $(Source)");
  EXPECT_STREQ("ed $(Source)", ReadEditorCommand());
}

TEST_F(TextDeskTest, MessagesAndTitleSize) {
  EXPECT_EQ(26, TheProFile().GetTitleFileSize());
  EXPECT_STREQ("Editor Options", TextDeskMessage(0x10060004, 11273));
  UseProfile("[DozeRURA]\r\nTitleFileSize=40\r\n[MESSAGE]\r\n0x10060004=Own\\ncaption\r\n");
  EXPECT_EQ(40, TheProFile().GetTitleFileSize());
  EXPECT_STREQ("Own\ncaption", TextDeskMessage(0x10060004, 11273));
}

TEST(TextDeskText, SplitAtSemicolons) {
  const struct {
    const char* text;
    std::vector<std::string> pieces;
  } cases[] = {{"a;b", {"a", "b"}}, {"a;;b;", {"a", "", "b", ""}}, {"one", {"one"}}, {"", {""}}};
  for (const auto& c : cases) {
    CStringArray out;
    SplitAtSemicolons(c.text, out);
    ASSERT_EQ(c.pieces.size(), static_cast<size_t>(out.GetSize())) << c.text;
    for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(c.pieces[i], std::string(out[static_cast<int>(i)]));
  }
}

}  // namespace
