#include "scribeprefs/scribeprefs.h"

#include <gtest/gtest.h>

#include <string>

#include "prefs_internal.h"
#include "scribeconf_support.h"
#include "shell/htmlhelp.h"
#include "testkit/dialogs.h"
#include "testkit/shell.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/window.h"
#include "win/registry.h"

namespace {

using scribeconf_test::ConfTest;

constexpr const char kBranch[] = "Software\\Vantori\\Dararezidiziz\\Zelt\\TextDesk\\";

bool ValueExists(const char* subkey, const char* name) {
  const std::string path = std::string(kBranch) + subkey;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  const LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

std::string ItemText(HWND page, int id) {
  char text[512] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

bool Checked(HWND page, int id) { return SendMessageA(GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Selects a combo-box entry as the user does (the parent hears of it).
void SelectEntry(HWND page, int id, int index) {
  HWND combo = GetDlgItem(page, id);
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), static_cast<LPARAM>(combo.v));
}

std::string SelectedEntry(HWND page, int id) {
  HWND combo = GetDlgItem(page, id);
  const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return std::string();
  char text[256] = "";
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

TEST(ScribePrefsText, SplitCommand) {
  const struct {
    const char* command;
    const char* program;
    const char* arguments;
  } cases[] = {
      {"\"NOTEPAD\" \"$(Source)\"", "\"NOTEPAD\"", "\"$(Source)\""},
      {"\"C:\\a b\\ed.exe\"    -n $(Line)", "\"C:\\a b\\ed.exe\"", "-n $(Line)"},
      {"ed", "ed", ""},
      {"ed -x $(Source)", "ed", "-x $(Source)"},
      {"\"ed", "", ""},
      {"\"ed\"", "\"ed\"", ""},
      {"\"ed\"x", "\"ed\"", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    CString program, arguments;
    scribeprefs::SplitCommand(c.command, program, arguments);
    EXPECT_STREQ(c.program, program) << c.command;
    EXPECT_STREQ(c.arguments, arguments) << c.command;
  }
  EXPECT_STREQ("\"C:\\a b\\ed.exe\"", scribeprefs::QuoteProgram("C:\\a b\\ed.exe"));
  EXPECT_STREQ("\"C:\\a b\\ed.exe", scribeprefs::QuoteProgram("\"C:\\a b\\ed.exe"));
  EXPECT_STREQ("ed.exe", scribeprefs::QuoteProgram("ed.exe"));
  EXPECT_STREQ("", scribeprefs::QuoteProgram(""));
}

TEST_F(ConfTest, TabFunctions) {
  EXPECT_EQ(4u, ScribePrefs_GetTab(1, 1));
  EXPECT_TRUE(ValueExists("TabC", "Tab size"));
  ScribePrefs_SetTab(1, 1, 6);
  EXPECT_EQ(6u, ScribePrefs_GetTab(1, 1));
  EXPECT_EQ(8u, ScribePrefs_GetTab(3, 2));
  EXPECT_EQ(0u, ScribePrefs_GetTab(0, 4));
  EXPECT_EQ(1u, ScribePrefs_GetTab(2, 3));
  // Indexes outside the table read 0 and write nothing.
  const struct {
    int type;
    int item;
  } bad[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 5}};
  for (const auto& b : bad) {
    EXPECT_EQ(0u, ScribePrefs_GetTab(b.type, b.item));
    ScribePrefs_SetTab(b.type, b.item, 3);
  }
  EXPECT_EQ(6u, ScribePrefs_GetTab(1, 1));
  EXPECT_FALSE(ValueExists("TabDefault", "Tab size"));
  // Defaults are created, the user's values stay.
  CreateDefaultTabRegistry();
  EXPECT_EQ(6u, ScribePrefs_GetTab(1, 1));
  for (const char* key : {"TabDefault", "TabC", "TabAssembler", "TabLinkcommand"})
    for (const char* name : {"Autoindent", "Tab size", "Indent size", "Keep tabs", "Smartindent"})
      EXPECT_TRUE(ValueExists(key, name)) << key << " " << name;
  EXPECT_EQ(8u, ScribeConf_GetRegDWord("TabAssembler", "Indent size", 0, 0));
}

class OptionSheet : public ConfTest {
 protected:
  void SetUp() override {
    ConfTest::SetUp();
    zui::ClearMessageBoxes();
    ScribeConf_SetRegString("EditorOption", "EDITOR", "\"NOTEPAD\" \"$(Source)\"", 0);
  }
  void TearDown() override {
    zui::SetModalHook(nullptr);
    ConfTest::TearDown();
  }
  // Runs the sheet; the hook gets the option object and the sheet.
  BOOL Run(CEditOption& option, const std::function<void(CEditOption&, HWND)>& drive) {
    zui::SetModalHook([&](HWND sheet) { drive(option, sheet); });
    return option.CreatePropSheet("Editor Options");
  }
};

TEST_F(OptionSheet, OuterEditorOnlyShowsOnlyTheEditorPage) {
  WriteProfile("TextDeskEng.INI", "[DozeRURA]\r\nUSE_OUTER_EDITOR_ONLY=1\r\n");
  Reload();
  CEditOption option;
  int pages = 0;
  std::string program, arguments;
  EXPECT_TRUE(Run(option, [&](CEditOption& o, HWND sheet) {
    pages = o.m_pSheet->GetPageCount();
    HWND page = o.m_pPage3->GetSafeHwnd();
    program = ItemText(page, 10208);
    arguments = ItemText(page, 10213);
    zui::PressDialogButton(sheet, IDOK);
  }));
  EXPECT_EQ(1, pages);
  EXPECT_EQ("\"NOTEPAD\"", program);
  EXPECT_EQ("\"$(Source)\"", arguments);
  EXPECT_STREQ("\"NOTEPAD\" \"$(Source)\"", ScribeConf_GetRegString("EditorOption", "EDITOR", "", 0));
  EXPECT_EQ(0u, ScribeConf_GetRegDWord("EditorOption", "OUTER_EDITOR_USED", 9, 0));
}

TEST_F(OptionSheet, OddQuotesKeepTheEditorPageOpen) {
  CEditOption option;
  bool stayed = false;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_TRUE(Run(option, [&](CEditOption& o, HWND sheet) {
    ASSERT_EQ(3, o.m_pSheet->GetPageCount());
    o.m_pSheet->SetActivePage(2);
    HWND page = o.m_pPage3->GetSafeHwnd();
    SetDlgItemTextA(page, 10213, "-n \"x");
    zui::PressDialogButton(sheet, IDOK);
    stayed = IsWindow(sheet) && o.m_pSheet->GetActiveIndex() == 2;
    SetDlgItemTextA(page, 10213, "-n");
    zui::ClickButton(GetDlgItem(page, 10207));
    zui::PressDialogButton(sheet, IDOK);
  }));
  EXPECT_TRUE(stayed);
  const auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("The text has an odd number of double quotes:\n-n \"x", log[0].text);
  EXPECT_STREQ("\"NOTEPAD\" -n", ScribeConf_GetRegString("EditorOption", "EDITOR", "", 0));
  EXPECT_EQ(1u, ScribeConf_GetRegDWord("EditorOption", "OUTER_EDITOR_USED", 9, 0));
}

TEST_F(OptionSheet, EditorPageQuotesProgramsAndKeepsOneWordCommands) {
  ScribeConf_SetRegString("EditorOption", "EDITOR", "vi", 0);
  CEditOption option;
  std::string afterLeaving, afterBrowse;
  zt::AnswerFileDialog({"C:\\Program Files\\ed.exe"});
  EXPECT_TRUE(Run(option, [&](CEditOption& o, HWND sheet) {
    o.m_pSheet->SetActivePage(2);
    HWND page = o.m_pPage3->GetSafeHwnd();
    EXPECT_EQ("vi", ItemText(page, 10208));
    EXPECT_EQ("", ItemText(page, 10213));
    EXPECT_EQ("$(Source) stands for the file and $(Line) for the line number.", ItemText(page, 10029));
    SetFocus(GetDlgItem(page, 10208));
    SetDlgItemTextA(page, 10208, "C:\\my tools\\vi.exe");
    SetFocus(GetDlgItem(page, 10213));
    afterLeaving = ItemText(page, 10208);
    zui::ClickButton(GetDlgItem(page, 10217));
    afterBrowse = ItemText(page, 10208);
    SetDlgItemTextA(page, 10208, "vi");
    zui::PressDialogButton(sheet, IDOK);
  }));
  EXPECT_EQ("\"C:\\my tools\\vi.exe\"", afterLeaving);
  EXPECT_EQ("\"C:\\Program Files\\ed.exe\"", afterBrowse);
  EXPECT_STREQ("vi ", ScribeConf_GetRegString("EditorOption", "EDITOR", "", 0));
}

TEST_F(OptionSheet, ViewPageShowsAndWritesTheOptions) {
  ScribeConf_SetRegDWord("EditorOption", "LineNumberDisplay", 1, 0);
  ScribeConf_SetRegDWord("EditorOption", "GutterVisible", 0, 0);
  CEditOption option;
  bool lineNumbers = false, gutter = true, vertical = false;
  EXPECT_TRUE(Run(option, [&](CEditOption& o, HWND sheet) {
    HWND page = o.m_pPage1->GetSafeHwnd();
    lineNumbers = Checked(page, 10233);
    gutter = Checked(page, 10219);
    vertical = Checked(page, 10207);
    zui::ClickButton(GetDlgItem(page, 10207));
    zui::ClickButton(GetDlgItem(page, 10495));
    zui::PressDialogButton(sheet, IDOK);
  }));
  EXPECT_TRUE(lineNumbers);
  EXPECT_FALSE(gutter);
  EXPECT_TRUE(vertical);
  EXPECT_EQ(0u, ScribeConf_GetRegDWord("EditorOption", "VerticalScrollBar", 9, 0));
  EXPECT_EQ(1u, ScribeConf_GetRegDWord("EditorOption", "ReadOnly", 9, 0));
  EXPECT_EQ(1u, ScribeConf_GetRegDWord("EditorOption", "LineNumberDisplay", 9, 0));
  EXPECT_EQ(0u, ScribeConf_GetRegDWord("EditorOption", "GutterVisible", 9, 0));
  EXPECT_EQ(1u, ScribeConf_GetRegDWord("EditorOption", "Parentheses", 9, 0));
}

TEST_F(OptionSheet, CancelWritesNothing) {
  CEditOption option;
  EXPECT_FALSE(Run(option, [&](CEditOption& o, HWND sheet) {
    zui::ClickButton(GetDlgItem(o.m_pPage1->GetSafeHwnd(), 10207));
    zui::PressDialogButton(sheet, IDCANCEL);
  }));
  EXPECT_EQ(1u, ScribeConf_GetRegDWord("EditorOption", "VerticalScrollBar", 9, 0));
  EXPECT_STREQ("\"NOTEPAD\" \"$(Source)\"", ScribeConf_GetRegString("EditorOption", "EDITOR", "", 0));
}

TEST_F(OptionSheet, TabPagePreselectsTheSourcesTypeAndKeepsEdits) {
  WriteProfile("VuzuDidIver.ini", "[asm]\r\nKeywords=ASM.KWD\r\n[C]\r\nKeywords=C.KWD\r\n");
  WriteProfile("C.KWD", "[Parameters]\r\nTabRegKey=tabc\r\n");
  WriteProfile("ASM.KWD", "[Parameters]\r\nTabRegKey=TabAssembler\r\n");
  ScribeConf_SetRegDWord("TabC", "Smartindent", 1, 0);
  CEditOption option;
  option.SetSourceFile("C:\\src.d\\main.c");
  std::string selected, sizeBack, smartShown;
  int entries = 0;
  EXPECT_TRUE(Run(option, [&](CEditOption& o, HWND sheet) {
    o.m_pSheet->SetActivePage(1);
    HWND page = o.m_pPage2->GetSafeHwnd();
    entries = static_cast<int>(SendMessageA(GetDlgItem(page, 10206), CB_GETCOUNT, 0, 0));
    selected = SelectedEntry(page, 10206);
    smartShown = Checked(page, 10232) ? "smart" : "other";
    SetDlgItemTextA(page, 10208, "6");
    zui::ClickButton(GetDlgItem(page, 10231));  // auto indent
    SelectEntry(page, 10206, 0);
    EXPECT_EQ("8", ItemText(page, 10208));
    SelectEntry(page, 10206, 1);
    sizeBack = ItemText(page, 10208);
    zui::PressDialogButton(sheet, IDOK);
  }));
  EXPECT_EQ(4, entries);
  EXPECT_EQ("C Source", selected);
  EXPECT_EQ("smart", smartShown);
  EXPECT_EQ("6", sizeBack);
  EXPECT_EQ(6u, ScribeConf_GetRegDWord("TabC", "Tab size", 0, 0));
  EXPECT_EQ(1u, ScribeConf_GetRegDWord("TabC", "Autoindent", 0, 0));
  EXPECT_EQ(0u, ScribeConf_GetRegDWord("TabC", "Smartindent", 9, 0));
  for (const char* key : {"TabDefault", "TabAssembler", "TabLinkcommand"})
    EXPECT_EQ(8u, ScribeConf_GetRegDWord(key, "Tab size", 0, 0)) << key;
}

TEST_F(OptionSheet, TabSizeOutsideTheRangeIsRefused) {
  CEditOption option;
  bool stayed = false;
  zt::AnswerMessageBoxes({IDOK, IDOK});
  EXPECT_TRUE(Run(option, [&](CEditOption& o, HWND sheet) {
    o.m_pSheet->SetActivePage(1);
    HWND page = o.m_pPage2->GetSafeHwnd();
    EXPECT_EQ("Default", SelectedEntry(page, 10206));  // no source: the first entry
    SetDlgItemTextA(page, 10208, "65");
    SelectEntry(page, 10206, 2);
    stayed = SelectedEntry(page, 10206) == "Default";
    SetDlgItemTextA(page, 10208, "64");
    zui::PressDialogButton(sheet, IDOK);
  }));
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(zui::MessageBoxLog().empty());
  EXPECT_EQ(64u, ScribeConf_GetRegDWord("TabDefault", "Tab size", 0, 0));
}

TEST_F(OptionSheet, HelpShowsTheActivePagesTopic) {
  CEditOption option;
  option.SetHelpFile("C:\\Help\\Zelt.chm");
  zsh::ClearHtmlHelpLog();
  EXPECT_FALSE(Run(option, [&](CEditOption& o, HWND sheet) {
    o.m_pSheet->SetActivePage(1);
    SendMessageA(sheet, WM_COMMAND, 57670, 0);
    zui::PressDialogButton(sheet, IDCANCEL);
  }));
  const auto log = zsh::HtmlHelpLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("C:\\Help\\Zelt.chm", log[0].file);
  EXPECT_EQ("html\\DBG_DLG_EditOptTab.htm", log[0].topic);
}

}  // namespace
