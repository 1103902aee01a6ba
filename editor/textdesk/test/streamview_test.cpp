#include "textdesk/streamview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scribeconf/scribeconf.h"
#include "shell/commdlg.h"
#include "shell/htmlhelp.h"
#include "testkit/shell.h"
#include "ui/zui.h"
#include "testkit/dialogs.h"
#include "textdesk/hooks.h"
#include "textdesk/options.h"
#include "ui/dialog.h"
#include "ui/input.h"
#include "ui/window.h"
#include "window_support.h"

namespace {

using textdesk_test::TextWindowTest;

TEST(TextDeskText, ExtIconsTable) {
  const struct {
    const char* text;
    std::vector<std::pair<std::string, std::string>> entries;
  } cases[] = {
      {"c,IDI_C; h,IDI_H", {{"c", "IDI_C"}, {"h", "IDI_H"}}},
      {" \tc , IDI_C ;h,IDI_H;", {{"c ", "IDI_C "}, {"h", "IDI_H"}}},
      {"c,IDI_C; h", {{"c", "IDI_C"}}},
      {"c,IDI_C; h,", {{"c", "IDI_C"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<SECStreamView::IconEntry> table;
    ParseExtIcons(c.text, table);
    ASSERT_EQ(c.entries.size(), table.size()) << c.text;
    for (size_t i = 0; i < table.size(); ++i) {
      EXPECT_EQ(c.entries[i].first, std::string(table[i].extension)) << c.text;
      EXPECT_EQ(c.entries[i].second, std::string(table[i].iconName)) << c.text;
    }
  }
}

TEST(TextDeskText, IconByExtension) {
  std::vector<SECStreamView::IconEntry> table;
  ParseExtIcons("c,IDI_C; h,IDI_H", table);
  const struct {
    const char* path;
    const char* icon;
  } cases[] = {
      {"C:\\src\\main.C", "IDI_C"},
      {"C:\\src\\main.h", "IDI_H"},
      {"C:\\src\\readme", "IDI_TEXT"},
      {"C:\\src.old\\readme", "IDI_TEXT"},
      {"C:\\a.c:stream", "IDI_TEXT"},
      {".c", "IDI_TEXT"},
      {"", "IDI_TEXT"},
      {"x.asm", "IDI_TEXT"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.icon, IconNameForPath(table, c.path)) << c.path;
}

TEST_F(TextWindowTest, ViewRegistersItsPanesAndSwitchesThemWithTheFocus) {
  sandbox().writeFile("Work/a.c", "int a;\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  ASSERT_FALSE(statusBar_->layouts.empty());
  const std::vector<LONG> expected = {0, 59137, 59138, 59139, 59142, 39210, 39209, 39211};
  EXPECT_EQ(7, statusBar_->layouts.back().first);
  EXPECT_EQ(expected, statusBar_->layouts.back().second);
  SECStreamView* view = ViewOf(doc);
  ASSERT_NE(nullptr, view);
  view->SetFocus();
  statusBar_->restored.clear();
  mainFrame->SetFocus();
  view->SetFocus();
  EXPECT_EQ((std::vector<LONG>{-1, 7}), statusBar_->restored);
}

TEST_F(TextWindowTest, ViewWorksWithoutTheHostStatusBar) {
  app_->statusBar = nullptr;
  sandbox().writeFile("Work/a.c", "int a;\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  ViewOf(doc)->SetFocus();
  EXPECT_TRUE(statusBar_->layouts.empty());
}

TEST_F(TextWindowTest, IndicatorPanes) {
  sandbox().writeFile("Work/a.c", "int a;\r\nint b;\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  SECStreamView* view = ViewOf(doc);
  view->GoToLine(1, 0, FALSE);
  view->UpdateIndicatorCaret(statusBar);
  view->UpdateIndicatorOver(statusBar);
  view->UpdateIndicatorReadonly(statusBar);
  const int caret = statusBar->CommandToIndex(39209);
  const int over = statusBar->CommandToIndex(39210);
  const int readOnly = statusBar->CommandToIndex(39211);
  EXPECT_STREQ("Ln 1, Col 1", statusBar->GetPaneText(caret));
  UINT id = 0, style = 0;
  int width = 0;
  statusBar->GetPaneInfo(caret, id, style, width);
  EXPECT_EQ(39209u, id);
  EXPECT_GT(width, 0);
  EXPECT_EQ(static_cast<UINT>(SBPS_DISABLED), statusBar->GetPaneStyle(over) & SBPS_DISABLED);
  EXPECT_EQ(static_cast<UINT>(SBPS_DISABLED), statusBar->GetPaneStyle(readOnly) & SBPS_DISABLED);
  doc->m_edit.SetInsertMode(FALSE);
  doc->m_edit.SetReadOnly(TRUE);
  view->GoToLine(2, 3, FALSE);
  view->UpdateIndicatorCaret(statusBar);
  view->UpdateIndicatorOver(statusBar);
  view->UpdateIndicatorReadonly(statusBar);
  EXPECT_STREQ("Ln 2, Col 4", statusBar->GetPaneText(caret));
  EXPECT_EQ(0u, statusBar->GetPaneStyle(over) & SBPS_DISABLED);
  EXPECT_EQ(0u, statusBar->GetPaneStyle(readOnly) & SBPS_DISABLED);
  EXPECT_STREQ("READ", statusBar->GetPaneText(readOnly));
  // A bar without the panes is left alone.
  SECStatusBar other;
  ASSERT_TRUE(other.Create(mainFrame, WS_CHILD, 1234));
  const UINT onlyMessage[] = {0};
  other.SetIndicators(onlyMessage, 1);
  view->UpdateIndicatorCaret(&other);
  view->UpdateIndicatorOver(&other);
  EXPECT_STREQ("", other.GetPaneText(0));
  other.DestroyWindow();
}

TEST_F(TextWindowTest, ProfileMessageMayReplaceThePaneText) {
  UseProfile("[MESSAGE]\r\n0x10060008=%d:%d\r\n");
  sandbox().writeFile("Work/a.c", "x\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  ViewOf(doc)->UpdateIndicatorCaret(statusBar);
  EXPECT_STREQ("1:1", statusBar->GetPaneText(statusBar->CommandToIndex(39209)));
  // A replacement with other placeholders is not used.
  UseProfile("[MESSAGE]\r\n0x10060008=%s\r\n");
  ViewOf(doc)->UpdateIndicatorCaret(statusBar);
  EXPECT_STREQ("Ln 1, Col 1", statusBar->GetPaneText(statusBar->CommandToIndex(39209)));
}

TEST_F(TextWindowTest, InsertAndDeleteFollowReadOnly) {
  sandbox().writeFile("Work/a.c", "x\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  SECStreamView* view = ViewOf(doc);
  for (BOOL readOnly : {FALSE, TRUE}) {
    doc->m_edit.SetReadOnly(readOnly);
    for (UINT id : {39207u, 0xE120u}) {
      zmfc::TestCmdUI cmd;
      cmd.m_nID = id;
      ASSERT_TRUE(cmd.DoUpdate(view, FALSE));
      EXPECT_EQ(!readOnly, cmd.m_bEnabled) << id;
    }
  }
}

TEST_F(TextWindowTest, FrameTitleMarksModifiedDocuments) {
  sandbox().writeFile("Work/a.c", "x\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  CTextChildWndMDI* frame = FrameOf(doc);
  ASSERT_NE(nullptr, frame);
  frame->OnUpdateFrameTitle(TRUE);
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(-1, title.Find(" *"));
  doc->m_edit.SetModified(TRUE);
  frame->OnUpdateFrameTitle(TRUE);
  frame->GetWindowText(title);
  EXPECT_EQ(title.GetLength() - 2, title.Find(" *"));
  frame->OnUpdateFrameTitle(TRUE);
  frame->GetWindowText(title);
  EXPECT_EQ(title.Find(" *"), title.ReverseFind('*') - 1);  // marked once
}

TEST_F(TextWindowTest, OptionsReachTheViewsAndTheSplitter) {
  sandbox().writeFile("Work/a.c", "x\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  SECStreamView* view = ViewOf(doc);
  CTextChildWndMDI* frame = FrameOf(doc);
  ASSERT_TRUE(view && frame);
  EXPECT_EQ(static_cast<DWORD>(WS_VSCROLL), frame->m_wndSplitter.GetScrollStyle());
  EXPECT_TRUE(doc->m_edit.GetShowMargin());
  EXPECT_FALSE(view->IsShowLineNumbers());
  for (const char* name : {"GutterVisible", "DragDropEdit", "VerticalScrollBar"})
    ScribeConf_SetRegDWord("EditorOption", name, 0, 0);
  for (const char* name : {"LineNumberDisplay", "HorizontalScrollBar"})
    ScribeConf_SetRegDWord("EditorOption", name, 1, 0);
  ReloadEditorProfile();
  ApplyTabSettingsToAll(TRUE);
  EXPECT_FALSE(doc->m_edit.GetShowMargin());
  EXPECT_FALSE(view->m_bDragDrop);
  EXPECT_TRUE(view->IsShowLineNumbers());
  EXPECT_EQ(static_cast<DWORD>(WS_HSCROLL), frame->m_wndSplitter.GetScrollStyle());
  CDocument other;
  EXPECT_EQ(0, ApplyViewOptions(nullptr));
  EXPECT_EQ(1, ApplyViewOptions(view));
}

TEST_F(TextWindowTest, FrameActivationTellsTheHostAndTheSourceEditor) {
  std::vector<int> kinds;
  std::vector<CDocument*> marked;
  std::vector<std::pair<CDocument*, int>> checked;
  WindowHooks().setWindowKind = [&](int kind) { kinds.push_back(kind); };
  WindowHooks().markLastActive = [&](CDocument* d) { marked.push_back(d); };
  WindowHooks().checkFileOnDisk = [&](CDocument* d, int mode) { checked.push_back({d, mode}); };
  sandbox().writeFile("Work/a.c", "x\r\n");
  sandbox().writeFile("Work/b.c", "y\r\n");
  CTextDocument* a = Open("C:\\Work\\a.c");
  CTextDocument* b = Open("C:\\Work\\b.c");
  ASSERT_TRUE(a && b);
  FrameOf(b)->m_nMixWindow = 1;
  kinds.clear();
  marked.clear();
  checked.clear();
  app_->activeDockWrites.clear();
  mainFrame->MDIActivate(FrameOf(a));
  mainFrame->MDIActivate(FrameOf(b));
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(1, kinds.front());
  EXPECT_EQ(2, kinds.back());
  ASSERT_FALSE(checked.empty());
  EXPECT_EQ(b, checked.back().first);
  EXPECT_EQ(1, checked.back().second);
  EXPECT_EQ(b, marked.back());
  ASSERT_FALSE(app_->activeDockWrites.empty());
  EXPECT_EQ(0, app_->activeDockWrites.back());
  WindowHooks() = TextDeskWindowHooks();
}

}  // namespace

namespace {

TEST_F(TextWindowTest, EditorOptionsReachTheOpenWindows) {
  sandbox().writeFile("Work/a.c", "x\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  SECStreamView* view = ViewOf(doc);
  std::string caption;
  zsh::ClearHtmlHelpLog();
  zt::ModalHookScope hook([&](HWND sheet) {
    char text[128] = "";
    GetWindowTextA(sheet, text, sizeof text);
    caption = text;
    // The view page is the first: line numbers on.
    HWND page = GetWindow(sheet, GW_CHILD);
    for (; page; page = GetWindow(page, GW_HWNDNEXT))
      if (GetDlgItem(page, 10233)) break;
    ASSERT_TRUE(page);
    zui::ClickButton(GetDlgItem(page, 10233));
    SendMessageA(sheet, WM_COMMAND, 57670, 0);
    zui::PressDialogButton(sheet, IDOK);
  });
  ShowEditorOptions("C:\\Work\\a.c");
  EXPECT_EQ("Editor Options", caption);
  EXPECT_EQ(1, TheProFile().m_nLineNumberDisplay);
  EXPECT_TRUE(view->IsShowLineNumbers());
  ASSERT_EQ(1u, zsh::HtmlHelpLog().size());
  EXPECT_EQ("C:\\Help\\Zelt.chm", zsh::HtmlHelpLog()[0].file);
}

}  // namespace

namespace {

TEST_F(TextWindowTest, InsertFileCommandInsertsAtTheCaret) {
  UseProfile("[DozeRURA]\r\nFILE_OPEN_FILTER_COUNT=1\r\nFILE_OPEN_FILTER0=C|*.c\r\nFILE_INSERT_FILTER=All|*.*||\r\n");
  sandbox().writeFile("Work/a.c", "ab\r\n");
  sandbox().writeFile("Work/part.txt", "XY");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  SECStreamView* view = ViewOf(doc);
  view->GoToLine(1, 1, FALSE);
  zsh::ClearCommonDialogs();
  zt::AnswerFileDialog({"C:\\Work\\part.txt"});
  view->SendMessage(WM_COMMAND, 39207, 0);
  ASSERT_NE(nullptr, doc->m_edit.GetLine(1));
  EXPECT_STREQ("aXYb\r\n", doc->m_edit.GetLine(1)->m_pText);
  const auto log = zsh::CommonDialogLog();
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("Insert File", log[0].title);
  const std::vector<std::pair<std::string, std::string>> filters = {{"C", "*.c"}, {"All", "*.*"}};
  EXPECT_EQ(filters, log[0].filters);
}

TEST_F(TextWindowTest, KeyIndicatorsFollowTheToggleState) {
  sandbox().writeFile("Work/a.c", "x\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  SECStatusBar bar;
  ASSERT_TRUE(bar.Create(mainFrame, WS_CHILD, 4321));
  const UINT panes[] = {0, 59137, 59138};
  bar.SetIndicators(panes, 3);
  for (bool on : {true, false}) {
    zui::SetKeyToggled(VK_CAPITAL, on);
    ViewOf(doc)->UpdateKeyIndicator(&bar, 59137);
    ViewOf(doc)->UpdateKeyIndicator(&bar, 39209);  // not a key pane
    EXPECT_EQ(on ? 0u : static_cast<UINT>(SBPS_DISABLED), bar.GetPaneStyle(1) & SBPS_DISABLED);
  }
  zui::ResetKeyState();
  bar.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(TextWindowTest, IdleUpdateOfTheMainStatusBarReachesTheView) {
  sandbox().writeFile("Work/a.c", "x\r\ny\r\n");
  CTextDocument* doc = Open("C:\\Work\\a.c");
  ASSERT_NE(nullptr, doc);
  mainFrame->MDIActivate(FrameOf(doc));
  ViewOf(doc)->GoToLine(2, 0, FALSE);
  statusBar->OnUpdateCmdUI(mainFrame, FALSE);
  EXPECT_STREQ("Ln 2, Col 1", statusBar->GetPaneText(statusBar->CommandToIndex(39209)));
}

}  // namespace
