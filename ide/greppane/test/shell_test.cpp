// The add-in shell: connection and objects, the services bound once, the
// find command's text and the exit query while a search runs, and a
// disconnection that cancels and waits for a running search.
#include <atomic>

#include "fixture.h"
#include "finddialog.h"
#include "ui/dialog.h"
#include "ui/window.h"

namespace gptest {
namespace {

using greppane::CFindDialog;

class GrepShellTest : public GrepTest {
 protected:
  // Runs the find command with the dialog filled as given.
  void FindThroughDialog(const std::string& find, const std::string& folder, const std::string& filter) {
    // The command shows its dialog modally, so the answers must be arranged beforehand: the hook
    // fills in the dialog and presses the button while OnCommand is still inside it. The hook has
    // to stay in scope until OnCommand returns, or the dialog would wait for a user.
    zt::ModalHookScope hook([&](HWND dialog) {
      SetDlgItemTextA(dialog, CFindDialog::IDC_FIND_TEXT, find.c_str());
      SetDlgItemTextA(dialog, CFindDialog::IDC_FOLDER, folder.c_str());
      SetDlgItemTextA(dialog, CFindDialog::IDC_FILTER, filter.c_str());
      // Setting the text from code doesn't make a combo box notify its parent, so the edit
      // notification is sent by hand before the button is pressed.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(CFindDialog::IDC_FIND_TEXT, CBN_EDITCHANGE), 0);
      zui::PressDialogButton(dialog, CFindDialog::IDC_FIND);
    });
    // S_OK means only that the command was taken. The search goes on afterwards on the worker, so
    // callers wait for its end or disconnect before reading the results.
    EXPECT_EQ(Command()->OnCommand(greppane::ID_FIND_IN_FILES), S_OK);
  }
};

TEST_F(GrepShellTest, ConnectionRegistersCommandsAndOffersOnlyTheVersion) {
  ASSERT_EQ(Connect(), S_OK);
  EXPECT_EQ(host_->commands, (std::vector<LONG>{36096, 36097}));
  BSTR type = nullptr;
  connect_->QueryServerType(&type);
  EXPECT_EQ(zo::AnsiFromBstr(type), "ADDIN");
  SysFreeString(type);
  // The part after the dot decides, without regard to case: "x.vERSION" is found despite its
  // foreign prefix.
  const struct {
    const char* name;
    bool found;
  } names[] = {{"GrepPane.Version", true}, {"x.vERSION", true}, {"GrepPane.FFEditJump", false}, {"Other", false}};
  for (const auto& n : names) {
    IDispatch* object = nullptr;
    BSTR name = zo::BstrFromAnsi(n.name);
    // An unknown name is no error: the call still returns S_OK and leaves the pointer null, so the
    // pointer tells whether an object was found.
    EXPECT_EQ(Command()->get_Object(name, &object), S_OK);
    SysFreeString(name);
    EXPECT_EQ(object != nullptr, n.found) << n.name;
    if (object) object->Release();
  }
}

// Find in Files goes in its menu after a separator, the options item
// without one, its category named by its text up to a line break; the
// standard bar gets the Find in Files button and a gap after it.
TEST_F(GrepShellTest, ConnectionEntersTheMenusCategoriesAndStandardBarButtons) {
  // Must be set before connecting, because the menu and button registrations are made during the
  // connection.
  host_->acceptRegistrations = true;
  ASSERT_EQ(Connect(), S_OK);
  const std::string find = greppane::GrepText(4212), options = greppane::GrepText(4213);
  const std::vector<std::string> want = {
      "InsertMenu " + find + " 8 1024 36096 1 7",
      "SetCommandCategory " + find + " 36096 1 7",
      "InsertMenu " + options + " 4 1024 36097 0 7",
      "SetCommandCategory " + options.substr(0, options.find('\n')) + " 36097 1 7",
      "EntrySystemToolButton 59392 Standard 12 0 36096 7",
      "EntrySystemToolButton 59392 Standard 12 0 0 7",
  };
  EXPECT_EQ(host_->registrations, want);
}

TEST_F(GrepShellTest, StartupBindsOnceAndAddsTheTabOnce) {
  ConnectWithPartners();
  EXPECT_EQ(Notify(4108), S_OK);
  EXPECT_EQ(output_.tabs, (std::vector<std::string>{"2|" + Text(4206) + "|7"}));
  EXPECT_EQ(greppane::Shell().help, &help_);
  // A service the host lacks stays null, and startup still succeeds.
  EXPECT_EQ(greppane::Shell().fileView, nullptr);  // the host has none
  EXPECT_EQ(Notify(12345), S_OK);
}

TEST_F(GrepShellTest, ASearchRunsOnTheWorkerAndTheCommandBecomesItsStop) {
  ConnectWithPartners();
  sandbox().writeFile("src/a.c", "alpha\nbeta ALPHA\n");
  std::atomic<bool> release{false};
  // Holds the worker inside its output until released, so the checks on the running state don't
  // depend on timing.
  output_.gate = [&] {
    while (!release.load()) Sleep(1);
  };
  FindThroughDialog("alpha", "C:\\src", "*.c");
  EXPECT_EQ(source_.saved, 1);
  EXPECT_EQ(output_.opened, 1);
  ASSERT_NE(greppane::Search().running.load(), 0u);

  LONG flags = 0;
  BSTR text = nullptr;
  EXPECT_EQ(Command()->QueryCmdUI(36096, &flags, &text), S_OK);
  EXPECT_EQ(flags, 33);
  EXPECT_EQ(zo::AnsiFromBstr(text), Text(4207));
  SysFreeString(text);
  // The exit query answers S_FALSE and shows one message box while a search runs. Once the search
  // has ended it answers S_OK, and the box count stays at 1.
  EXPECT_EQ(Notify(4112), S_FALSE);
  ASSERT_EQ(help_.boxes.size(), 1u);
  EXPECT_EQ(help_.boxes[0].caption, "");
  EXPECT_EQ(help_.boxes[0].text, Text(4218));
  EXPECT_EQ(help_.boxes[0].owner, 0);
  EXPECT_EQ(help_.boxes[0].style, 48);
  EXPECT_EQ(help_.boxes[0].helpId, 4218);

  // The gate spins until this is set, so it must come before the wait. The wait in turn must come
  // before the test returns, since the gate refers to a local variable.
  release = true;
  WaitForSearchEnd();
  EXPECT_EQ(Notify(4112), S_OK);
  EXPECT_EQ(help_.boxes.size(), 1u);
  text = nullptr;
  Command()->QueryCmdUI(36096, &flags, &text);
  EXPECT_EQ(flags, 33);
  EXPECT_EQ(zo::AnsiFromBstr(text), Text(4205));
  SysFreeString(text);
  flags = 0;
  Command()->QueryCmdUI(36097, &flags, &text);
  EXPECT_EQ(flags, 1);
  flags = 0;
  Command()->QueryCmdUI(36098, &flags, &text);
  EXPECT_EQ(flags, 1);
  flags = 0;
  Command()->QueryCmdUI(1, &flags, &text);
  EXPECT_EQ(flags, 0);

  const std::vector<TabLine> lines = output_.Lines();
  // Four lines: an opening one, the two hits and a closing one. "beta ALPHA" counts as a hit
  // because case is ignored here. The closing line is compared by its first 11 characters only,
  // the length of "I-003-1100:".
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1].text, "I-003-1300:C:\\src\\a.c(1):alpha");
  EXPECT_EQ(lines[2].text, "I-003-1300:C:\\src\\a.c(2):beta ALPHA");
  EXPECT_EQ(lines[2].owner, 7);
  EXPECT_EQ(lines[3].text.substr(0, 11), "I-003-1100:");
}

TEST_F(GrepShellTest, TheActiveProjectsFilesAreSearchedWhenTheOptionIsTicked) {
  ConnectWithPartners();
  sandbox().writeFile("w/a.c", "hit\n");
  sandbox().writeFile("w/b.h", "hit\n");
  sandbox().writeFile("other/c.c", "hit\n");
  project_.active = "app";
  // With the option ticked, the project's list replaces the folder but the filter still applies:
  // C:\other\c.c is not searched and b.h fails "*.c", leaving one hit between the opening and
  // closing lines.
  project_.files = {"C:\\w\\a.c", "C:\\w\\b.h"};
  zt::ModalHookScope hook([](HWND dialog) {
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, CFindDialog::IDC_IN_PROJECT)));
    SetDlgItemTextA(dialog, CFindDialog::IDC_FIND_TEXT, "hit");
    SetDlgItemTextA(dialog, CFindDialog::IDC_FOLDER, "C:\\other");
    SetDlgItemTextA(dialog, CFindDialog::IDC_FILTER, "*.c");
    zui::ClickButton(GetDlgItem(dialog, CFindDialog::IDC_IN_PROJECT));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(CFindDialog::IDC_FIND_TEXT, CBN_EDITCHANGE), 0);
    zui::PressDialogButton(dialog, CFindDialog::IDC_FIND);
  });
  Command()->OnCommand(greppane::ID_FIND_IN_FILES);
  WaitForSearchEnd();
  EXPECT_EQ(project_.filesAskedFor, "app");
  const std::vector<std::string> texts = output_.Texts();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1], "I-003-1300:C:\\w\\a.c(1):hit");
}

TEST_F(GrepShellTest, TheFindCommandWhileRunningCancels) {
  ConnectWithPartners();
  std::string text;
  for (int i = 0; i < 20; ++i) text += "x\n";
  sandbox().writeFile("src/a.c", text);
  std::atomic<bool> release{false};
  output_.gate = [&] {
    while (!release.load()) Sleep(1);
  };
  FindThroughDialog("x", "C:\\src", "*.c");
  // The worker is still held at the gate, so this second command meets a running search.
  EXPECT_EQ(Command()->OnCommand(greppane::ID_FIND_IN_FILES), S_OK);  // no dialog: the stop
  EXPECT_EQ(greppane::Search().cancel.load(), 1);
  release = true;
  WaitForSearchEnd();
  const std::vector<std::string> texts = output_.Texts();
  // None of the 20 matching lines is reported: only the opening line and the cancellation text
  // remain.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], "I-003-1200:" + Text(4210));
}

TEST_F(GrepShellTest, DisconnectionCancelsAndWaitsForTheWorker) {
  ConnectWithPartners();
  sandbox().writeFile("src/a.c", "x\nx\n");
  std::atomic<bool> reached{false};
  output_.gate = [&] {
    reached = true;
    // Held until the disconnection asks the search to stop.
    while (greppane::Search().cancel.load() == 0) Sleep(1);
  };
  FindThroughDialog("x", "C:\\src", "*.c");
  while (!reached.load()) Sleep(1);
  // The gate opens only on a cancel request, so a disconnection that waited without cancelling
  // first would hang here.
  Disconnect();
  EXPECT_EQ(greppane::Search().running.load(), 0u);
  EXPECT_EQ(greppane::Shell().output, nullptr);
  const std::vector<std::string> texts = output_.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "I-003-1200:" + Text(4210));
}

// A window of the test's thread that counts the messages sent to it.
std::atomic<int> g_sentToUi{0};
LRESULT CALLBACK UiThreadProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 5) {
    ++g_sentToUi;
    return 1;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(GrepShellTest, WaitingForTheWorkerServesTheCallsItSendsToTheUserInterfaceThread) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = &UiThreadProc;
  wc.lpszClassName = "GrepUiThreadWindow";
  RegisterClassA(&wc);
  // A window belongs to the thread that creates it, so messages the worker sends to it are handled
  // only when this thread lets them in.
  HWND ui = CreateWindowExA(0, "GrepUiThreadWindow", "", 0, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(ui);
  ConnectWithPartners();
  sandbox().writeFile("src/a.c", "x\n");
  std::atomic<bool> reached{false};
  // The output window's calls are served on the user-interface thread: the
  // worker sends there after the stop and waits for the answer.
  output_.gate = [&] {
    reached = true;
    while (greppane::Search().cancel.load() == 0) Sleep(1);
    // Blocks the worker until the test's thread answers. It is reached only after the cancel, when
    // that thread is already inside Disconnect.
    SendMessageA(ui, WM_USER + 5, 0, 0);
  };
  g_sentToUi = 0;
  FindThroughDialog("x", "C:\\src", "*.c");
  while (!reached.load()) Sleep(1);
  // A plain wait on the worker would deadlock here, each thread waiting for the other; the wait
  // has to dispatch sent messages as well.
  Disconnect();
  EXPECT_EQ(g_sentToUi.load(), 1);
  EXPECT_EQ(greppane::Search().running.load(), 0u);
  // Destroyed only after the worker has ended, because the gate sends to this window.
  DestroyWindow(ui);
}

}  // namespace
}  // namespace gptest
