// The bookmark dialog over a scripted project file, and the bookmark
// command of the source view.
#include "textdesk/bookmarkdlg.h"

#include <gtest/gtest.h>

#include <functional>

#include "mfc/ctrl.h"
#include "project_support.h"
#include "service_support.h"
#include "shell/htmlhelp.h"
#include "testkit/dialogs.h"
#include "textdesk/bookmarks.h"
#include "ui/zui.h"

namespace textdesk_test {
namespace {

// Drives the bookmark dialog, and the source view command that opens it, over a project whose
// bookmarks sit in a map from name to "path,line". The fixture publishes that project as the
// workspace object, and Run shows the dialog and hands it to a test's callback while it is up. The
// callback works the controls by the IDs below and reads their state back. Input goes in through
// the dialog's members before it is shown; results come from its return value, those members and
// the project's map. The last test sets its own hook, since there the view creates the dialog.
constexpr int kName = 10149, kList = 10150, kAdd = 10151, kDelete = 10152, kJump = 10153, kPath = 10154, kLine = 10155;

class BookmarkDialogTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    workspace = NewProjectWorkspace(project);
    host_->objects["Zelt.Workspace"] = workspace.Get();
    // Bookmarks stored with a relative path are expected back under this folder: "main.c,0" shows
    // as C:\Proj\main.c.
    host_->workspacePath = "C:\\Proj";
  }
  // Shows the dialog; drive works it and answers the button that ends it
  // (0: drive ended it itself).
  INT_PTR Run(CEditBookmarkDlg& dialog, const std::function<int(CEditBookmarkDlg&)>& drive) {
    // The hook has to be in place before DoModal, which returns only once the dialog has ended, so
    // drive runs from inside that call.
    zt::ModalHookScope hook([&](HWND hwnd) {
      if (dialog.GetSafeHwnd() != hwnd) return;
      // A drive that closed the dialog itself answers 0, because hwnd is then no longer there to
      // take a button press.
      if (const int button = drive(dialog)) zui::PressDialogButton(hwnd, button);
    });
    return dialog.DoModal();
  }
  static bool Enabled(CEditBookmarkDlg& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  static std::string Text(CEditBookmarkDlg& d, int id) {
    CString text;
    d.GetDlgItemText(id, text);
    return static_cast<const char*>(text);
  }
  // The change notification is sent by hand, so the dialog's handler runs without relying on the
  // control to raise it.
  static void Type(CEditBookmarkDlg& d, const char* name) {
    d.SetDlgItemText(kName, name);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(kName, EN_CHANGE), static_cast<LPARAM>(d.GetDlgItem(kName)->GetSafeHwnd().v));
  }
  // The click goes straight to the dialog as a command, so it arrives even when the button is
  // disabled. A test can use this to check that the handler itself refuses.
  static void Press(CEditBookmarkDlg& d, int id) {
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(d.GetDlgItem(id)->GetSafeHwnd().v));
  }
  // SetCurSel does not notify the parent, hence the explicit LBN_SELCHANGE. A name that is not
  // listed gives -1, which clears the selection.
  static void Select(CEditBookmarkDlg& d, const char* name) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(kList));
    list->SetCurSel(list->FindStringExact(-1, name));
    d.SendMessage(WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), static_cast<LPARAM>(list->GetSafeHwnd().v));
  }

  ProjectFile project;
  // Declared after project, so it is released before the project data it works on is destroyed.
  zc::ComPtr<ScriptedObject> workspace;
};

TEST_F(BookmarkDialogTest, WithoutAPathTheNameBoxIsDisabled) {
  CEditBookmarkDlg dialog;
  Run(dialog, [](CEditBookmarkDlg& d) {
    EXPECT_FALSE(Enabled(d, kName));
    EXPECT_FALSE(Enabled(d, kAdd));
    EXPECT_FALSE(Enabled(d, kDelete));
    EXPECT_FALSE(Enabled(d, kJump));
    return IDOK;
  });
}

TEST_F(BookmarkDialogTest, AddingRefusesSeparatorsAndExistingNamesAndDeletingTheNewOneAllowsAddingAgain) {
  project.keys = {{"old", "src\\old.c,4"}};
  CEditBookmarkDlg dialog;
  dialog.m_strPath = "C:\\Proj\\src\\main.c";
  dialog.m_nLine = 12;
  const INT_PTR result = Run(dialog, [this](CEditBookmarkDlg& d) {
    EXPECT_TRUE(Enabled(d, kName));
    EXPECT_FALSE(Enabled(d, kAdd));
    // The beep count is a running total, so refusals are measured against this starting value.
    const unsigned beeps = zui::BeepCount();
    Type(d, "a=b");
    Press(d, kAdd);
    EXPECT_EQ(zui::BeepCount(), beeps + 1);
    // A comma also divides path from line in a stored value such as "src\old.c,4".
    Type(d, "a,b");
    Press(d, kAdd);
    EXPECT_EQ(zui::BeepCount(), beeps + 2);
    EXPECT_EQ(project.keys.size(), 1u);
    EXPECT_EQ(d.m_nAdded, 0);
    // An existing name with a line cannot be added.
    Type(d, "old");
    EXPECT_FALSE(Enabled(d, kAdd));
    Type(d, "here");
    EXPECT_TRUE(Enabled(d, kAdd));
    Press(d, kAdd);
    const std::string value = project.keys["here"];
    // "main.c,12" is nine characters long; only this tail is compared, which leaves the form of
    // the folder part open.
    EXPECT_EQ(value.substr(value.size() - 9), "main.c,12") << value;
    EXPECT_EQ(d.m_nAdded, 1);
    EXPECT_EQ(std::string(d.m_strAddedName), "here");
    // After one addition the name box is locked, so a second bookmark cannot be added until the
    // first is deleted.
    EXPECT_FALSE(Enabled(d, kName));
    EXPECT_FALSE(Enabled(d, kAdd));
    // The new one deleted: adding is possible again.
    Select(d, "here");
    EXPECT_EQ(Text(d, kLine), "12");
    EXPECT_TRUE(Enabled(d, kDelete));
    Press(d, kDelete);
    // Looked up with count, because operator[] would insert the missing name.
    EXPECT_EQ(project.keys.count("here"), 0u);
    EXPECT_EQ(d.m_nAdded, 0);
    EXPECT_TRUE(Enabled(d, kName));
    EXPECT_TRUE(Enabled(d, kAdd));
    return IDOK;
  });
  // Closing with the OK button returns 0; IDOK is kept for a jump, as the next test shows.
  EXPECT_EQ(result, 0);
}

TEST_F(BookmarkDialogTest, ALineZeroBookmarkIsListedButCannotBeJumpedTo) {
  project.keys = {{"zero", "main.c,0"}, {"real", "src\\b.c,7"}};
  CEditBookmarkDlg dialog;
  const INT_PTR result = Run(dialog, [](CEditBookmarkDlg& d) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(kList));
    EXPECT_EQ(list->GetCount(), 2);
    Select(d, "zero");
    EXPECT_EQ(Text(d, kPath), "C:\\Proj\\main.c");
    EXPECT_EQ(Text(d, kLine), "0");
    EXPECT_FALSE(Enabled(d, kJump));
    // Sent although the button is disabled: the handler has to ignore it and leave the dialog
    // open.
    Press(d, kJump);
    EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));
    Select(d, "real");
    EXPECT_TRUE(Enabled(d, kJump));
    Press(d, kJump);
    // The jump has already ended the dialog, so no button is left to press.
    return 0;
  });
  // On a jump the members no longer hold the caller's place but the full path and line of the
  // chosen bookmark.
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(std::string(dialog.m_strPath), "C:\\Proj\\src\\b.c");
  EXPECT_EQ(dialog.m_nLine, 7);
}

TEST_F(BookmarkDialogTest, TheAddedBookmarkIsShownSelectedAndHelpOpensItsTopic) {
  project.keys = {{"Mark", "main.c,3"}};
  CEditBookmarkDlg dialog;
  dialog.m_strPath = "C:\\Proj\\main.c";
  dialog.m_nLine = 3;
  dialog.m_nAdded = 1;
  // Differs from the stored "Mark" in case only, and the bookmark must still be found and its line
  // shown.
  dialog.m_strAddedName = "mark";
  zsh::ClearHtmlHelpLog();
  Run(dialog, [](CEditBookmarkDlg& d) {
    EXPECT_EQ(Text(d, kName), "mark");
    EXPECT_FALSE(Enabled(d, kName));
    EXPECT_EQ(Text(d, kLine), "3");
    EXPECT_TRUE(d.GetExStyle() & WS_EX_CONTEXTHELP);
    d.OnHelpInfo(nullptr);
    return IDCANCEL;
  });
  const auto calls = zsh::HtmlHelpLog();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].file, "C:\\Help\\Zelt.chm");
  EXPECT_EQ(calls[0].topic, "html\\FRM_DLG_BookMark.htm");
}

TEST_F(BookmarkDialogTest, TheCommandJumpsThroughTheSourceServiceOnlyAfterIDOK) {
  sandbox().writeFile("Proj/main.c", "a\r\nb\r\nc\r\nd\r\ne\r\n");
  sandbox().writeFile("Proj/other.c", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
  project.keys = {{"far", "other.c,5"}};
  CSourceDocument* doc = OpenSource("C:\\Proj\\main.c");
  ASSERT_NE(doc, nullptr);
  CSourceView* view = SourceViewOf(doc);
  // The caret line is what the dialog receives as its line, so the hook below expects 2.
  view->GoToViewLine(2, 0);
  // The command's state follows the open project.
  struct Probe : CCmdUI {
    BOOL enabled = -1;
    void Enable(BOOL on) override { enabled = on; }
  } probe;
  view->OnUpdateBookmarks(&probe);
  EXPECT_TRUE(probe.enabled);

  // Builds a hook that either closes the dialog with OK or jumps to "far"; jump is copied into it,
  // as the hook outlives this call.
  auto drive = [](bool jump) {
    return [jump](HWND hwnd) {
      // The view creates the dialog itself, so it is found through its window handle; any other
      // modal window gives null and is left alone.
      auto* d = dynamic_cast<CEditBookmarkDlg*>(CWnd::FromHandlePermanent(hwnd));
      if (!d) return;
      EXPECT_EQ(d->m_nLine, 2);
      EXPECT_TRUE(std::string(d->m_strPath).find("main.c") != std::string::npos);
      if (!jump) {
        zui::PressDialogButton(hwnd, IDOK);
        return;
      }
      Select(*d, "far");
      Press(*d, kJump);
    };
  };
  {
    zt::ModalHookScope hook(drive(false));
    view->OnBookmarks();
  }
  // OK alone opens nothing: main.c is still the only document.
  EXPECT_EQ(SourceDocuments().size(), 1u);
  {
    zt::ModalHookScope hook(drive(true));
    view->OnBookmarks();
  }
  CSourceDocument* other = nullptr;
  for (CSourceDocument* d : SourceDocuments())
    if (std::string(d->GetPathName()).find("other.c") != std::string::npos) other = d;
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(SourceViewOf(other)->m_nCaretLine, 5);

  project.open = false;
  view->OnUpdateBookmarks(&probe);
  EXPECT_FALSE(probe.enabled);
}

}  // namespace
}  // namespace textdesk_test
