#include "textdesk/textdoc.h"

#include <gtest/gtest.h>

#include <string>

#include "scribeconf/scribeconf.h"
#include "shell/htmlhelp.h"
#include "testkit/dialogs.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "win/filesys.h"
#include "win/module.h"
#include "window_support.h"

namespace {

using textdesk_test::TextWindowTest;

std::string Shortened(const char* path, int maxLength, BOOL atLeastName) {
  std::string text(path);
  text.push_back('\0');
  CTextDocument::AbbreviateName(text.data(), maxLength, atLeastName);
  return text.c_str();
}

TEST(TextDeskText, AbbreviateName) {
  const struct {
    const char* path;
    int maxLength;
    BOOL atLeastName;
    const char* expected;
  } cases[] = {
      {"C:\\work\\proj\\src\\main.c", 20, TRUE, "C:\\work\\...\\main.c"},
      {"C:\\work\\proj\\src\\main.c", 10, FALSE, "main.c"},
      {"C:\\work\\proj\\src\\main.c", 5, TRUE, "main.c"},
      {"C:\\work\\proj\\src\\main.c", 5, FALSE, ""},
      {"C:\\work\\proj\\src\\main.c", 30, FALSE, "C:\\work\\proj\\src\\main.c"},
      {"C:\\work\\proj\\src\\main.c", 23, FALSE, "C:\\work\\proj\\src\\main.c"},
      {"C:\\work\\proj\\src\\main.c", 22, FALSE, "C:\\work\\...\\src\\main.c"},
      {"\\\\server\\share\\dir\\sub\\file.txt", 28, FALSE, "\\\\server\\share\\...\\file.txt"},
      {"C:\\a\\b/c.txt", 9, FALSE, "c.txt"},
      {"C:\\dir\\b/c.txt", 13, FALSE, "c.txt"},
      {"C:\\dir\\sub\\b/cc.txt", 17, FALSE, "C:\\dir\\..."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, Shortened(c.path, c.maxLength, c.atLeastName)) << c.path << " " << c.maxLength;
}

TEST_F(TextWindowTest, MixedLineEndsOpenOnlyAfterYes) {
  sandbox().writeFile("Work/mixed.c", "a\r\nb\nc\r\n");
  std::string shown;
  zsh::ClearHtmlHelpLog();
  int asked = 0;
  int answer = IDYES;
  zt::ModalHookScope hook([&](HWND dialog) {
    ++asked;
    char text[260] = "";
    GetDlgItemTextA(dialog, 10398, text, sizeof text);
    shown = text;
    zui::PressDialogButton(dialog, IDHELP);  // stays open
    zui::PressDialogButton(dialog, answer);
  });
  CTextDocument* doc = Open("C:\\Work\\mixed.c");
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(1, asked);
  EXPECT_EQ("C:\\Work\\mixed.c", shown);
  ASSERT_EQ(1u, zsh::HtmlHelpLog().size());
  EXPECT_EQ("C:\\Help\\Zelt.chm", zsh::HtmlHelpLog()[0].file);
  ASSERT_NE(nullptr, doc->m_edit.GetLine(1));
  EXPECT_STREQ("a\r\n", doc->m_edit.GetLine(1)->m_pText);  // the text stays as read
  EXPECT_NE(nullptr, FrameOf(doc));
  answer = IDNO;
  int framesBefore = 0;
  for (HWND w = GetWindow(mainFrame->m_hWndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) ++framesBefore;
  sandbox().writeFile("Work/mixed2.c", "a\nb\r\n");
  EXPECT_EQ(nullptr, Open("C:\\Work\\mixed2.c"));
  EXPECT_EQ(2, asked);
  int framesAfter = 0;
  for (HWND w = GetWindow(mainFrame->m_hWndMDIClient, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) ++framesAfter;
  EXPECT_EQ(framesBefore, framesAfter);
}

TEST_F(TextWindowTest, MissingFileFailsWithoutAMessage) {
  zui::ClearMessageBoxes();
  EXPECT_EQ(nullptr, Open("C:\\Work\\missing.c"));
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(TextWindowTest, ReadErrorShowsItsTextAndThePath) {
  CTextDocument doc;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(doc.CheckReadFile("C:\\Work\\nul.c", 22609));
  const auto log = zui::MessageBoxLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("Nulls encountered in file.  Use another editor to edit this file.\r\nC:\\Work\\nul.c", log[0].text);
  EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING | MB_OK), log[0].type);
}

TEST_F(TextWindowTest, UnknownReadErrorFallsBackToTheGeneralText) {
  CTextDocument doc;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(doc.CheckReadFile("C:\\x.c", 12345));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ("The file cannot be read.\r\nC:\\x.c", zui::MessageBoxLog()[0].text);
  EXPECT_TRUE(doc.CheckReadFile("C:\\x.c", 0));
}

TEST_F(TextWindowTest, OpenRemembersTheFileTime) {
  sandbox().writeFile("Work/a.c", "int a;\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  const long long t = ScribeConf_GetFileTimeDate("C:\\Work\\a.c");
  EXPECT_NE(0, t);
  EXPECT_EQ(t, doc->m_tFound);
  EXPECT_FALSE(doc->IsUpdateFileTimeDate(t, TRUE));
  EXPECT_FALSE(doc->IsUpdateFileTimeDate(t, FALSE));
  EXPECT_TRUE(doc->IsUpdateFileTimeDate(t + 1, FALSE));
  doc->SetFileTimeDate(nullptr);
  EXPECT_EQ(0, doc->m_tFound);
  EXPECT_EQ(0, doc->m_tRemembered);
  EXPECT_EQ("c", std::string(doc->m_edit.m_fileType));
}

TEST_F(TextWindowTest, SavingToAReadOnlyFileKeepsTheDocumentModified) {
  sandbox().writeFile("Work/ro.c", "x\r\n");
  CTextDocument* doc = Open("C:\\Work\\ro.c");
  ASSERT_NE(nullptr, doc);
  ASSERT_TRUE(SetFileAttributesA("C:\\Work\\ro.c", FILE_ATTRIBUTE_READONLY));
  doc->m_edit.SetModified(TRUE);
  doc->SetModifiedFlag(TRUE);
  const long long before = doc->m_tFound;
  zt::AnswerMessageBoxes({IDOK});
  EXPECT_FALSE(doc->OnSaveDocument("C:\\Work\\ro.c"));
  ASSERT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ("The file is read only.", zui::MessageBoxLog()[0].text);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->m_edit.IsModified());
  EXPECT_EQ(before, doc->m_tFound);
  EXPECT_EQ("x\r\n", sandbox().readFile("Work/ro.c"));
}

TEST_F(TextWindowTest, SavingUnderANewNameFollowsTheName) {
  UseProfile("[DozeRURA]\r\nEXT_ICONS=c,IDI_C; h,IDI_H\r\n");
  sandbox().writeFile("Work/main.c", "int a;\r\n");
  CTextDocument* doc = Open("C:\\Work\\main.c");
  ASSERT_NE(nullptr, doc);
  CTextChildWndMDI* frame = FrameOf(doc);
  ASSERT_NE(nullptr, frame);
  ViewOf(doc)->OnActivateFrame(WA_ACTIVE, frame);  // as the framework does
  EXPECT_EQ(frame, ViewOf(doc)->m_pFrame);
  const HINSTANCE resources = zaddin::AddinResourceHandle();
  EXPECT_EQ(LoadIconA(resources, "IDI_C"), frame->GetIcon(FALSE));
  doc->m_edit.SetModified(TRUE);
  ASSERT_TRUE(doc->OnSaveDocument("C:\\Work\\main.h"));
  EXPECT_EQ("int a;\r\n", sandbox().readFile("Work/main.h"));
  EXPECT_EQ("main.h", std::string(doc->m_strFileName));
  EXPECT_FALSE(doc->m_edit.IsModified());
  EXPECT_EQ(ScribeConf_GetFileTimeDate("C:\\Work\\main.h"), doc->m_tRemembered);
  EXPECT_EQ(LoadIconA(resources, "IDI_H"), frame->GetIcon(FALSE));
}

TEST_F(TextWindowTest, TabSettingsOfAFileType) {
  sandbox().writeFile("Work/t.c", "x\r\n");
  CTextDocument* doc = Open("C:\\Work\\t.c");
  ASSERT_NE(nullptr, doc);
  doc->m_strTabRegKey = "TabC";
  ASSERT_TRUE(ApplyTabSettings(doc, FALSE));
  EXPECT_EQ(8, doc->m_edit.m_tabSize);
  EXPECT_EQ(8, doc->m_edit.m_indentSize);
  EXPECT_TRUE(doc->m_edit.m_autoIndent);
  EXPECT_TRUE(doc->m_edit.m_smartIndent);
  EXPECT_TRUE(doc->m_edit.m_keepTabs);
  for (const char* name : {"Tab size", "Indent size", "Smartindent", "Keep tabs"})
    EXPECT_EQ(name == std::string("Tab size") || name == std::string("Indent size") ? 8u : 1u,
              ScribeConf_GetRegDWord("TabC", name, 99, 0))
        << name;
  // Smart indent off: auto indent takes its own value; sizes outside the
  // buffer's range leave it as it was.
  ScribeConf_SetRegDWord("TabC", "Smartindent", 0, 0);
  ScribeConf_SetRegDWord("TabC", "Autoindent", 0, 0);
  ScribeConf_SetRegDWord("TabC", "Tab size", 3, 0);
  ScribeConf_SetRegDWord("TabC", "Indent size", 65, 0);
  ScribeConf_SetRegDWord("TabC", "Keep tabs", 0, 0);
  ScribeConf_SetRegDWord("EditorOption", "AutoReLoad", 1, 0);
  ReloadEditorProfile();
  ASSERT_TRUE(ApplyTabSettingsToAll(TRUE));
  EXPECT_EQ(3, doc->m_edit.m_tabSize);
  EXPECT_EQ(8, doc->m_edit.m_indentSize);
  EXPECT_FALSE(doc->m_edit.m_autoIndent);
  EXPECT_FALSE(doc->m_edit.m_smartIndent);
  EXPECT_FALSE(doc->m_edit.m_keepTabs);
  EXPECT_EQ(1, doc->m_bAutoReload);
  CDocument other;
  EXPECT_FALSE(ApplyTabSettings(&other, FALSE));
}

TEST_F(TextWindowTest, NewDocumentTakesTheProfileFont) {
  TheProFile().LoadFontParameters();
  ScribeConf_SetRegString("Font", "Name", "Zelt Gothic", 0);
  ScribeConf_SetRegDWord("Font", "Size", 14, 0);
  ReloadEditorProfile();
  auto* doc = dynamic_cast<CTextDocument*>(tmpl->OpenDocumentFile(nullptr));
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ("Zelt Gothic", std::string(doc->m_edit.m_fontName));
  EXPECT_EQ(14, doc->m_edit.m_fontSize);
  EXPECT_EQ(0, doc->m_tFound);
  EXPECT_EQ(8, doc->m_edit.m_tabSize);
}

}  // namespace
