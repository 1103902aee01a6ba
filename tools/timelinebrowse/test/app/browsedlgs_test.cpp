// TimelineBrowse's list commands with their dialogs as a person meets
// them: deleting up to a read-only file, the comment sheet (empty for two
// rows, Enter confirming one, stopping at a read-only row), the object
// file name, the messages of a broken or vanished row, which commands are
// enabled, the tool bar and status bar, the about box and the help file.
#include <sys/stat.h>

#include "browseapp.h"
#include "browsedlgs.h"
#include "browsefixture.h"
#include "testkit/dialogs.h"
#include "trackstore/store.h"
#include "ui/inspect.h"

namespace timelinebrowse {
namespace {

std::string TdText(HWND w) {
  char text[300] = {};
  ::GetWindowTextA(w, text, sizeof text);
  return text;
}

class BrowseDialogs : public BrowseFrameTest {
 protected:
  int DataFileCount() const override { return 3; }
  void TearDown() override {
    ::chmod(sandbox().native("s/data/d00000_00001.zxk").c_str(), 0644);
    zui::ClearMessageBoxes();
    BrowseFrameTest::TearDown();
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& b : zui::MessageBoxLog()) out.push_back(b.text);
    return out;
  }
  std::string StoredComment(const char* name) {
    auto c = trackstore::GetDataFileComment("C:\\s", "p.zxp", "a00000.zxl", name);
    return c ? *c : std::string("(unreadable)");
  }
  // The comment sheet's edit field (the active page's control 1001).
  static HWND CommentEdit(HWND sheet) {
    auto* wnd = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
    CPropertyPage* page = wnd ? wnd->GetActivePage() : nullptr;
    return page ? ::GetDlgItem(page->m_hWnd, kCommentEdit) : HWND();
  }
};

TEST_F(BrowseDialogs, DeletingThreeStopsAtTheReadOnlySecondAndListsTheRest) {
  Show("C:\\s\\data\\a00000.zxl");
  ASSERT_EQ(Names().size(), 3u);
  ASSERT_EQ(::chmod(sandbox().native("s/data/d00000_00001.zxk").c_str(), 0444), 0);
  Select({0, 1, 2});
  // Cancel on the question deletes nothing.
  zt::AnswerMessageBoxes({IDCANCEL});
  Command(kCmdDelete);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Do you want to delete selection ?"}));
  EXPECT_EQ(Names().size(), 3u);

  zt::AnswerMessageBoxes({IDOK, IDOK});
  Command(kCmdDelete);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Do you want to delete selection ?",
                                                  "Cannot write comments because of ReadOnly file."}));
  EXPECT_FALSE(sandbox().exists("s/data/d00000_00000.zxk"));
  EXPECT_TRUE(sandbox().exists("s/data/d00000_00002.zxk"));
  EXPECT_EQ(Names(), (std::vector<CString>{"d00000_00001.zxk", "d00000_00002.zxk"}));
  EXPECT_EQ(list->GetListCtrl().GetItemCount(), 2);
}

TEST_F(BrowseDialogs, TwoRowsOpenAnEmptyPageAndAnEmptyTextWritesNothing) {
  Show("C:\\s\\data\\a00000.zxl");
  Select({0, 2});
  std::string shown = "(no sheet)", caption;
  {
    zt::ModalHookScope hook([&](HWND sheet) {
      caption = TdText(sheet);
      shown = TdText(CommentEdit(sheet));
      zui::PressDialogButton(sheet, IDOK);
    });
    Command(kCmdComment);
  }
  EXPECT_EQ(caption, "Comment");
  EXPECT_EQ(shown, "");
  EXPECT_EQ(StoredComment("d00000_00000.zxk"), "c0");
  EXPECT_EQ(StoredComment("d00000_00002.zxk"), "c2");
  EXPECT_EQ(list->GetListCtrl().GetItemText(0, 3), "c0");

  // One row: its comment; a new text confirmed with Enter is written and shown.
  Select({2});
  {
    zt::ModalHookScope hook([&](HWND sheet) {
      HWND edit = CommentEdit(sheet);
      shown = TdText(edit);
      ::SetWindowTextA(edit, "after the fix");
      ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    });
    Command(kCmdComment);
  }
  EXPECT_EQ(shown, "c2");
  EXPECT_EQ(StoredComment("d00000_00002.zxk"), "after the fix");
  EXPECT_EQ(list->GetListCtrl().GetItemText(2, 3), "after the fix");
  EXPECT_EQ(StoredComment("d00000_00000.zxk"), "c0");
  EXPECT_TRUE(zui::MessageBoxLog().empty());
}

TEST_F(BrowseDialogs, ACommentForSeveralRowsStopsAtAReadOnlyOne) {
  Show("C:\\s\\data\\a00000.zxl");
  ASSERT_EQ(::chmod(sandbox().native("s/data/d00000_00001.zxk").c_str(), 0444), 0);
  Select({0, 1, 2});
  zt::AnswerMessageBoxes({IDOK});
  {
    zt::ModalHookScope hook([&](HWND sheet) {
      ::SetWindowTextA(CommentEdit(sheet), "shared");
      zui::PressDialogButton(sheet, IDOK);
    });
    Command(kCmdComment);
  }
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Cannot write comments because of ReadOnly file."}));
  EXPECT_EQ(StoredComment("d00000_00000.zxk"), "shared");
  EXPECT_EQ(StoredComment("d00000_00001.zxk"), "c1");
  EXPECT_EQ(StoredComment("d00000_00002.zxk"), "c2");  // the rows after it are left
  CListCtrl& l = list->GetListCtrl();
  EXPECT_EQ(l.GetItemText(0, 3), "shared");
  EXPECT_EQ(l.GetItemText(1, 3), "c1");
  EXPECT_EQ(l.GetItemText(2, 3), "c2");
}

TEST_F(BrowseDialogs, EscapeInTheCommentCancelsAndWritesNothing) {
  Show("C:\\s\\data\\a00000.zxl");
  Select({1});
  {
    zt::ModalHookScope hook([&](HWND sheet) {
      HWND edit = CommentEdit(sheet);
      ::SetWindowTextA(edit, "typed");
      ::PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    Command(kCmdComment);
  }
  EXPECT_EQ(StoredComment("d00000_00001.zxk"), "c1");
}

TEST_F(BrowseDialogs, ObjectNameAndTheMessagesOfBrokenOrVanishedRows) {
  Show("C:\\s\\p.zxp");
  Select({0});
  std::string shown, caption;
  {
    zt::ModalHookScope hook([&](HWND d) {
      caption = TdText(d);
      shown = TdText(::GetDlgItem(d, kObjectNameEdit));
      zui::PressDialogButton(d, IDOK);
    });
    Command(kCmdObjectName);
  }
  EXPECT_EQ(caption, "Object File Name");
  EXPECT_EQ(shown, "prog.abs");

  // A row whose file lost its header after listing, and one that vanished.
  Show("C:\\s\\data\\a00000.zxl");
  sandbox().writeFile("s/data/d00000_00001.zxk", "garbage\n");
  ASSERT_TRUE(::DeleteFileA("C:\\s\\data\\d00000_00002.zxk"));
  Select({1});
  zt::AnswerMessageBoxes({IDOK});
  Command(kCmdComment);  // no sheet opens: an unended one would fail the test
  Select({2});
  zui::QueueMessageBoxAnswer(IDOK);
  Command(kCmdComment);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Illegal Header Format in (d00000_00001.zxk).", "Error."}));
}

// A command's enabled state as the frame's update asks it.
class ProbeCmdUI : public CCmdUI {
 public:
  explicit ProbeCmdUI(UINT id) { m_nID = id; }
  void Enable(BOOL on = TRUE) override { enabled = on; }
  BOOL enabled = -1;
};

TEST_F(BrowseDialogs, CommandsAreEnabledByLevelAndSelection) {
  struct Case {
    const char* path;
    std::vector<int> rows;
    BOOL del, comment, objectName, open;
  };
  const Case cases[] = {
      {"C:\\s", {0}, FALSE, TRUE, TRUE, FALSE},                     // profiles are not deleted
      {"C:\\s\\p.zxp", {0}, TRUE, TRUE, TRUE, FALSE},               // lists open no program
      {"C:\\s\\data\\a00000.zxl", {}, FALSE, FALSE, FALSE, FALSE},  // nothing selected
      {"C:\\s\\data\\a00000.zxl", {1}, TRUE, TRUE, TRUE, TRUE},
      {"C:\\s\\data\\a00000.zxl", {0, 1}, TRUE, TRUE, FALSE, FALSE},  // one row only
  };
  for (const Case& c : cases) {
    Show(c.path);
    CListCtrl& l = list->GetListCtrl();
    for (int i = 0; i < l.GetItemCount(); ++i) l.SetItemState(i, 0, LVIS_SELECTED);
    for (int row : c.rows) l.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    const UINT ids[] = {kCmdDelete, kCmdComment, kCmdObjectName, kCmdOpenTimelineScope};
    const BOOL want[] = {c.del, c.comment, c.objectName, c.open};
    for (int k = 0; k < 4; ++k) {
      ProbeCmdUI probe(ids[k]);
      probe.DoUpdate(list, FALSE);
      EXPECT_EQ(probe.enabled, want[k]) << c.path << " rows " << c.rows.size() << " command " << ids[k];
    }
  }
}

TEST_F(BrowseDialogs, TheToolBarAndTheStatusBarFollowTheSelection) {
  Show("C:\\s\\data\\a00000.zxl");
  frame->SetActiveView(list);
  CToolBar& bar = frame->m_wndToolBar;
  auto enabled = [&](UINT id) {
    const int index = bar.CommandToIndex(id);
    return index >= 0 && !(bar.GetButtonStyle(index) & TBBS_DISABLED);
  };
  auto paneText = [&] {
    CString text;
    frame->m_wndStatusBar.GetPaneText(frame->m_wndStatusBar.CommandToIndex(kPaneSelected), text);
    return std::string(text);
  };
  Select({});
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  EXPECT_FALSE(enabled(kCmdDelete));
  EXPECT_TRUE(enabled(kCmdUpFolder));
  EXPECT_EQ(paneText(), "0  Selected");
  Select({0, 2});
  frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  EXPECT_TRUE(enabled(kCmdDelete));
  EXPECT_TRUE(enabled(kCmdComment));
  EXPECT_FALSE(enabled(kCmdOpenTimelineScope));
  EXPECT_EQ(paneText(), "2  Selected");
  // The stretching pane is the count's, and it is wide enough to read.
  CRect pane;
  frame->m_wndStatusBar.GetItemRect(frame->m_wndStatusBar.CommandToIndex(kPaneSelected), &pane);
  EXPECT_GT(pane.Width(), 60);
}

TEST_F(BrowseDialogs, TheAboutBoxShowsTheProgramsVersionRecord) {
  CAboutDlg about(ZELT_RUN_TREE "/bin/TimelineBrowse");
  EXPECT_EQ(about.m_strVersion, "TimelineBrowse Version 1.0");
  EXPECT_EQ(about.m_strFile, "(TimelineBrowse.exe: Version 1.0.0 Build 01)");
  EXPECT_EQ(about.m_strSpecial, "");
  EXPECT_EQ(about.m_strCopyright, "Copyright(C) Vantori Corporation");
  std::string caption, version, file;
  {
    zt::ModalHookScope hook([&](HWND d) {
      caption = TdText(d);
      version = TdText(::GetDlgItem(d, 1003));
      file = TdText(::GetDlgItem(d, 1006));
      zui::PressDialogButton(d, IDOK);
    });
    about.DoModal();
  }
  EXPECT_EQ(caption, "About TimelineBrowse");
  EXPECT_EQ(version, "TimelineBrowse Version 1.0");
  EXPECT_EQ(file, "(TimelineBrowse.exe: Version 1.0.0 Build 01)");

  sandbox().writeFile("plain.txt", "no record\n");
  CAboutDlg none((sandbox().root() + "/plain.txt").c_str());
  EXPECT_EQ(none.m_strVersion, "TimelineBrowse Version Unknown");
  EXPECT_EQ(none.m_strFile, "(Program: Version 0.0.0 Build 00)");
  EXPECT_EQ(none.m_strCopyright, "");
}

TEST(BrowseHelp, TheHelpFileIsInTheHelpFolderBesideTheProgramsFolder) {
  const struct {
    const char* program;
    const char* help;
  } cases[] = {
      {"C:\\Vantori\\bin\\TimelineBrowse.exe", "C:\\Vantori\\Help\\TimelineBrowse.hlp>gui"},
      {"/opt/zelt/bin/TimelineBrowse", "/opt/zelt\\Help\\TimelineBrowse.hlp>gui"},
  };
  for (const auto& c : cases) EXPECT_EQ(CTimelineBrowseApp::HelpFilePath(c.program), c.help) << c.program;
}

}  // namespace
}  // namespace timelinebrowse
