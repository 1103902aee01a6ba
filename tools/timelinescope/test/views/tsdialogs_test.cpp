// The modal dialogs as a person meets them: the event sheet of a number
// with one "Close" button, the view options with their range check and
// grid switch, the print dialog's "More Settings..." button, its help and
// the job's own copy of the options.
#include <gtest/gtest.h>

#include "chartfixture.h"
#include "mfc/globals.h"
#include "shell/commdlg.h"
#include "shell/winhelp.h"
#include "testkit/dialogs.h"
#include "testkit/ui.h"
#include "timeline/tsdialogs.h"
#include "ui/display.h"
#include "ui/inspect.h"
#include "ui/msgbox.h"
#include "win/module.h"

namespace timeline::test {
namespace {

// Fixture for tests that build dialogs from templates: it points the MFC resource handle at the
// resource DLL for the length of each test and puts the earlier handle back afterwards.
class TsDialogs : public Chart {
 protected:
  void SetUp() override {
    Chart::SetUp();
    // Static, so the DLL is loaded by the first test that gets here and the same handle serves the
    // later ones; nothing unloads it between tests.
    static HINSTANCE resources = ::LoadLibraryA(ZELT_RUN_TREE "/bin/TimelineScopeRES.DLL");
    ASSERT_TRUE(resources);
    oldResources = AfxGetResourceHandle();
    AfxSetResourceHandle(resources);
  }
  void TearDown() override {
    // The chart is torn down first, while the DLL is still the resource source; the old handle
    // returns last.
    Chart::TearDown();
    AfxSetResourceHandle(oldResources);
  }
  // Returns at most 255 characters. The buffer starts zeroed, so a window without text gives an
  // empty string.
  static std::string Text(HWND w) {
    char text[256] = {};
    ::GetWindowTextA(w, text, sizeof text);
    return text;
  }
  // What a person's click does: a check box toggles, then it notifies.
  static void Click(HWND d, int id) { ::SendMessageA(::GetDlgItem(d, id), BM_CLICK, 0, 0); }
  // Setting a selection by message does not notify the parent, so the WM_COMMAND a real choice
  // would cause is sent by hand, with the id in the low word, the notification code in the high
  // word and the control in lParam.
  static void Choose(HWND d, int id, UINT setSel, int index, WORD code) {
    HWND control = ::GetDlgItem(d, id);
    ::SendMessageA(control, setSel, static_cast<WPARAM>(index), 0);
    ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(id, code), static_cast<LPARAM>(control.v));
  }
  HINSTANCE oldResources{};
};

TEST_F(TsDialogs, TheSheetOfANumberWithThreeEventsHasThreePagesAndOneClose) {
  fake = std::make_unique<FakeDoc>();
  TrackObject* t = fake->Object(0, 1, "Main");
  fake->Event(t, 0, kEvTaskStatus, {1, 1});
  for (int code : {1, 2, 3}) fake->Event(nullptr, 4, kEvOther, {code});
  TrackEvent* derived = fake->Event(t, 4, kEvTaskStatus, {1, 1});
  // Number 4 now holds four events, but the sheet is expected to have three pages: the derived one
  // gets none.
  derived->bDerived = 1;
  fake->Relate();
  ASSERT_NE(MakeFrame(fake.get()), nullptr);
  chart->MoveCursor(4);
  int pages = 0;
  std::string caption, okText;
  // The starting values are the opposite of what is expected, so the checks fail if the hook never
  // runs.
  bool cancelShown = true, okShown = false;
  {
    // The command below does not return while the sheet is open, so the hook must be in place
    // before it, read everything while the windows exist, and end the sheet itself.
    zt::ModalHookScope hook([&](HWND sheet) {
      caption = Text(sheet);
      auto* wnd = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(sheet));
      pages = wnd ? wnd->GetPageCount() : -1;
      cancelShown = ::IsWindowVisible(::GetDlgItem(sheet, IDCANCEL));
      okShown = ::IsWindowVisible(::GetDlgItem(sheet, IDOK));
      okText = Text(::GetDlgItem(sheet, IDOK));
      zui::PressDialogButton(sheet, IDOK);
    });
    chart->SendMessage(WM_COMMAND, kCmdProperty);
  }
  EXPECT_EQ(caption, "Track Event Property (Event No:    4)");
  EXPECT_EQ(pages, 3);
  EXPECT_FALSE(cancelShown);
  EXPECT_TRUE(okShown);
  EXPECT_EQ(okText, "Close");
}

TEST_F(TsDialogs, TheViewOptionsKeepARangeFaultOpenAndSwitchTheGridSizes) {
  ViewOptions options = ViewOptions::Defaults();
  bool stayedOpen = false, sizesOff = false;
  std::string first;
  CTrackViewOptionDlg dialog(options, kRtosQuorI4);
  {
    // One answer is queued for the one message box that the range fault raises.
    zt::AnswerMessageBoxes({IDOK});
    zt::ModalHookScope hook([&](HWND d) {
      first.resize(64);
      // The message returns the length without the terminating null, so the 64-byte buffer is cut
      // to the text: 12 characters for "Service Call".
      first.resize(
          static_cast<size_t>(::SendDlgItemMessageA(d, 1009, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first.data()))));
      // The third category gets style 5 and then its default back; the
      // second keeps style 5.
      Choose(d, 1009, LB_SETCURSEL, 1, LBN_SELCHANGE);
      Choose(d, 1010, CB_SETCURSEL, 5, CBN_SELCHANGE);
      Choose(d, 1009, LB_SETCURSEL, 2, LBN_SELCHANGE);
      Choose(d, 1010, CB_SETCURSEL, 5, CBN_SELCHANGE);
      // Resets the selected category only: index 2 returns to its default while index 1 keeps
      // style 5.
      Click(d, 1012);
      ::SetDlgItemTextA(d, 1015, "0");
      zui::PressDialogButton(d, IDOK);
      // An ended dialog can still exist until its modal loop returns, so being visible is checked
      // as well as being a window.
      stayedOpen = ::IsWindow(d) && ::IsWindowVisible(d);
      ::SetDlgItemTextA(d, 1015, "4");
      Click(d, 1014);  // grid off
      sizesOff = !::IsWindowEnabled(::GetDlgItem(d, 1015)) && !::IsWindowEnabled(::GetDlgItem(d, 1016)) &&
                 !::IsWindowEnabled(::GetDlgItem(d, 1032));
      zui::PressDialogButton(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
  }
  EXPECT_EQ(first, "Service Call");
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(sizesOff);
  EXPECT_EQ(zui::MessageBoxLog().size(), 1u);
  // The 4 was typed before the grid was switched off, and it is stored although its field was
  // disabled when OK was pressed.
  EXPECT_EQ(dialog.m_options.gridX, 4);
  EXPECT_FALSE(dialog.m_options.showGrid);
  EXPECT_EQ(dialog.m_options.lines[1].style, 5);
  EXPECT_EQ(dialog.m_options.lines[2].style, ViewOptions::DefaultLine(2).style);
}

TEST_F(TsDialogs, MoreSettingsSitsBelowTheControlsAndChangesOnlyTheDialogsCopy) {
  CDialog host;
  zui::DLGDEF def;
  def.style = WS_POPUP | WS_CAPTION;
  def.cx = 200;
  def.cy = 100;
  zui::DLGITEMDEF item;
  item.className = "Button";
  item.id = IDOK;
  item.text = "OK";
  item.style = WS_CHILD | WS_VISIBLE;
  item.x = 120;
  item.y = 60;
  item.cx = 50;
  item.cy = 14;
  def.items.push_back(item);
  ASSERT_TRUE(host.CreateIndirect(&def, nullptr));
  // Measured before the button is added, because adding it makes the host taller.
  CRect before, ok;
  host.GetWindowRect(&before);
  host.GetDlgItem(IDOK)->GetWindowRect(&ok);
  host.ScreenToClient(&ok);
  CButton more;
  ASSERT_TRUE(CTrackPrintDlg::AddMoreSettingsButton(&host, &more));
  CRect button, after;
  more.GetWindowRect(&button);
  // Both rectangles are in client coordinates, so they can be compared even though the window was
  // resized in between.
  host.ScreenToClient(&button);
  host.GetWindowRect(&after);
  EXPECT_EQ(button.right, ok.right);
  EXPECT_GT(button.top, ok.bottom);
  EXPECT_GT(after.Height(), before.Height());
  EXPECT_EQ(Text(more.m_hWnd), "&More Settings...");
  host.DestroyWindow();

  CTrackPrintDlg print(FALSE, PD_ALLPAGES);
  // Starts from a known 0, so that the single click on the check box must give 1 once OK is
  // pressed.
  print.m_options.printScaleAll = 0;
  {
    zt::ModalHookScope hook([](HWND d) {
      Click(d, 1007);
      zui::PressDialogButton(d, IDOK);
    });
    print.OnMoreSettings();
  }
  EXPECT_EQ(print.m_options.printScaleAll, 1);
  {
    zt::ModalHookScope hook([](HWND d) {
      // The same kind of click, but left with Cancel: the toggle must not reach the options.
      Click(d, 1006);
      zui::PressDialogButton(d, IDCANCEL);
    });
    print.OnMoreSettings();
  }
  EXPECT_EQ(print.m_options.printObjAll, 0);
}

// Help asked with the help key on the control that has the focus, as a
// person presses it.
void PressHelpKey(HWND dialog, HWND control) {
  ::SetFocus(control);
  zui::PostKeyInputToFocus(::GetCurrentThreadId(), WM_KEYDOWN, VK_F1, 1, "");
  // The key-up carries repeat count 1 plus bits 30 and 31 (was down, now released), 0xC0000001 in
  // the low 32 bits.
  zui::PostKeyInputToFocus(::GetCurrentThreadId(), WM_KEYUP, VK_F1, 1 | (static_cast<LPARAM>(3) << 30), "");
  MSG m;
  // Drains the queue before returning, so a caller can read the help log straight away. Messages
  // the dialog has handled must not be dispatched a second time.
  while (::PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    if (::IsDialogMessageA(dialog, &m)) continue;
    ::TranslateMessage(&m);
    ::DispatchMessageA(&m);
  }
}

// Print Setup as the application opens it: the button is there with the
// small template's help context; the help key on it shows that topic as a
// pop-up at its top-left corner, and every other request (another control,
// the button without a context) is the common dialog's own.
TEST_F(TsDialogs, TheHelpKeyOnMoreSettingsPopsUpItsTopicAtTheButton) {
  CTrackPrintDlg print(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
  DWORD helpId = 0;
  bool below = false;
  RECT corner{};
  std::vector<zsh::WinHelpCall> onButton, onOk, withoutContext;
  HWND button{}, ok{};
  {
    zt::ModalHookScope hook([&](HWND d) {
      button = ::GetDlgItem(d, kMoreSettingsButton);
      ok = ::GetDlgItem(d, IDOK);
      // Without either button the dialog is cancelled, so DoModal returns and the assertion after
      // it reports the failure instead of the test hanging.
      if (!button || !ok) return zui::PressDialogButton(d, IDCANCEL);
      helpId = ::GetWindowContextHelpId(button);
      // Cancel ends the lowest row and the right-most column.
      RECT b, c;
      ::GetWindowRect(button, &b);
      ::GetWindowRect(::GetDlgItem(d, IDCANCEL), &c);
      corner = b;
      below = b.top > c.bottom && b.right == c.right;
      // Cleared before each key press, so that each saved list holds the calls of one press only.
      zsh::ClearWinHelpLog();
      PressHelpKey(d, button);
      onButton = zsh::WinHelpLog();
      zsh::ClearWinHelpLog();
      PressHelpKey(d, ok);
      onOk = zsh::WinHelpLog();
      zsh::ClearWinHelpLog();
      ::SetWindowContextHelpId(button, 0);
      PressHelpKey(d, button);
      withoutContext = zsh::WinHelpLog();
      zui::PressDialogButton(d, IDCANCEL);
    });
    EXPECT_EQ(print.DoModal(), IDCANCEL);
  }
  ASSERT_TRUE(button) << "Print Setup shows the \"More Settings...\" button";
  EXPECT_TRUE(below) << "below the common dialog's controls, right-aligned with them";
  EXPECT_EQ(helpId, 0x808703EDu) << "the small template's help context";

  // Order matters: the position applies to the pop-up that follows it. It is packed with x in the
  // low word and y in the high word, so a corner at (100, 50) would be 50 * 65536 + 100 = 3276900.
  ASSERT_EQ(onButton.size(), 2u);
  EXPECT_EQ(onButton[0].command, static_cast<UINT>(HELP_SETPOPUP_POS));
  EXPECT_EQ(onButton[0].data, static_cast<ULONG_PTR>(MAKELONG(corner.left, corner.top)));
  EXPECT_EQ(onButton[1].command, static_cast<UINT>(HELP_CONTEXTPOPUP));
  EXPECT_EQ(onButton[1].data, 0x808703EDu);
  const struct {
    const char* what;
    const std::vector<zsh::WinHelpCall>& calls;
    HWND control;
  } others[] = {{"OK", onOk, ok}, {"the button without a context", withoutContext, button}};
  for (const auto& c : others) {
    // Fatal on a wrong count, since the lines below index the first call.
    ASSERT_EQ(c.calls.size(), 1u) << c.what;
    EXPECT_EQ(c.calls[0].command, static_cast<UINT>(HELP_WM_HELP)) << c.what;
    EXPECT_EQ(c.calls[0].owner, c.control) << c.what;
  }
}

}  // namespace
}  // namespace timeline::test
