// CDialog with data exchange and validation, driven by the modal hook;
// AfxMessageBox.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/bitmapbutton.h"
#include "mfc/mfc.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"

namespace {

// Runs dialogs from templates built in memory and checks how values move between members and
// controls. DoModal doesn't return until the dialog ends, so a hook installed beforehand plays the
// user: it gets the dialog's window, changes controls and presses buttons. Opening a dialog loads
// the members into the controls through DoDataExchange; OK runs the same function in the other
// direction, and a failed check shows a message box and leaves the dialog open. Boxes take their
// answers from a queue and are logged, so an answer has to be queued before the press that raises
// the box.
const WORD kCount = 13363;
const WORD kName = 1002;
const WORD kCheck = 1003;
const WORD kRadio1 = 1004;
const WORD kRadio2 = 1005;
const WORD kCombo = 1006;
const WORD kList = 1007;

// The items share one rectangle because the tests reach them by id, not by position.
zui::DLGDEF CountTemplate() {
  zui::DLGDEF d;
  d.style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME;
  d.cx = 220;
  d.cy = 120;
  d.caption = "Workspace";
  d.fontSize = 8;
  auto item = [](DWORD style, WORD id, const char* cls, const char* text) {
    return zui::DLGITEMDEF{WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, 7, 7, 60, 12, id, cls, text};
  };
  // The order of the radio buttons counts: WS_GROUP on kRadio1 opens the group and WS_GROUP on the
  // combo box closes it, so the group's indexes are 0 for "One" and 1 for "Two".
  d.items = {item(ES_AUTOHSCROLL, kCount, "Edit", ""),
             item(ES_AUTOHSCROLL, kName, "Edit", ""),
             item(BS_AUTOCHECKBOX, kCheck, "Button", "Reopen"),
             item(BS_AUTORADIOBUTTON | WS_GROUP, kRadio1, "Button", "One"),
             item(BS_AUTORADIOBUTTON, kRadio2, "Button", "Two"),
             item(CBS_DROPDOWNLIST | WS_GROUP, kCombo, "ComboBox", ""),
             item(LBS_NOTIFY, kList, "ListBox", ""),
             item(BS_DEFPUSHBUTTON, IDOK, "Button", "OK"),
             item(0, IDCANCEL, "Button", "Cancel")};
  return d;
}

class CCountDlg : public CDialog {
 public:
  // The template stays the caller's; the tests pass one that outlives the dialog.
  explicit CCountDlg(const zui::DLGDEF* t) { InitModalIndirect(t); }
  int m_nCount = 4;
  UINT m_nUnsigned = 0;
  // Chooses which of the two count members is exchanged with kCount, and with it the parse message
  // for text that doesn't convert.
  bool m_bUnsigned = false;
  CString m_strName = "initial";
  // Zero means no limit: DoDataExchange then leaves out the length check.
  int m_nMaxName = 0;
  int m_bCheck = 1;
  // Index within the radio group, not a control id: 1 stands for kRadio2.
  int m_nRadio = 1;
  CString m_strCombo = "green";
  int m_nList = 2;
  int initCalls = 0;

 protected:
  BOOL OnInitDialog() override {
    ++initCalls;
    // The strings have to be in before the base call, which loads the members into the controls;
    // otherwise "green" and index 2 would have nothing to select.
    for (const char* s : {"red", "green", "blue"}) {
      SendDlgItemMessage(kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessage(kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    return CDialog::OnInitDialog();
  }
  // Each DDV check directly follows the DDX of its value, because a failure puts the focus on the
  // control exchanged last. A failure also leaves the function at once, so the fields after it
  // aren't read.
  void DoDataExchange(CDataExchange* pDX) override {
    if (m_bUnsigned) {
      DDX_Text(pDX, kCount, m_nUnsigned);
      DDV_MinMaxUInt(pDX, m_nUnsigned, 1, 8);
    } else {
      DDX_Text(pDX, kCount, m_nCount);
      DDV_MinMaxInt(pDX, m_nCount, 1, 8);
    }
    DDX_Text(pDX, kName, m_strName);
    // While loading, this sets the edit's typing limit; while saving, it checks the length of the
    // text.
    if (m_nMaxName) DDV_MaxChars(pDX, m_strName, m_nMaxName);
    DDX_Check(pDX, kCheck, m_bCheck);
    DDX_Radio(pDX, kRadio1, m_nRadio);
    DDX_CBString(pDX, kCombo, m_strCombo);
    DDX_LBIndex(pDX, kList, m_nList);
  }
};

std::string Text(HWND h) {
  char buf[256] = {};
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

class DlgDialog : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    // The hooks capture locals of the test by reference, so none may stay installed after the test
    // body has ended.
    zui::SetModalHook(nullptr);
    zui::ClearMessageBoxes();
    zt::SandboxTest::TearDown();
  }
  zui::DLGDEF tmpl = CountTemplate();
};

TEST_F(DlgDialog, OutOfRangeShowsTheRangeMessageAndKeepsTheDialogOpenThenEightIsAccepted) {
  CCountDlg dlg(&tmpl);
  zui::QueueMessageBoxAnswer(IDOK);
  std::vector<std::string> seenAfterFailure;
  zui::SetModalHook([&](HWND h) {
    EXPECT_EQ(Text(GetDlgItem(h, kCount)), "4");  // loaded by OnInitDialog
    SetDlgItemTextA(h, kCount, "12");
    // OK reads 12, which is outside 1 to 8; the box takes the queued answer and the dialog isn't
    // ended.
    zui::PressDialogButton(h, IDOK);
    // Still open, the answer consumed, the focus on the value at fault.
    EXPECT_TRUE(IsWindow(h));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(zui::PendingMessageBoxAnswers(), 0u);
    EXPECT_EQ(GetFocus(), GetDlgItem(h, kCount));
    DWORD s = 0, e = 0;
    SendMessageA(GetDlgItem(h, kCount), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    // The selection spans both characters of "12".
    EXPECT_EQ(e - s, 2u);  // the text is selected for correction
    SetDlgItemTextA(h, kCount, "8");
    // The upper limit is inclusive, so 8 passes and this press ends the dialog.
    zui::PressDialogButton(h, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nCount, 8);
  EXPECT_EQ(dlg.initCalls, 1);
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Please enter an integer between 1 and 8.");
  EXPECT_EQ(log[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  // The help id of a validation box is the id of its message string.
  EXPECT_EQ(log[0].helpId, static_cast<DWORD_PTR>(AFX_IDP_PARSE_INT_RANGE));
  EXPECT_FALSE(dlg.GetSafeHwnd());
}

TEST_F(DlgDialog, ValuesThatAreNoNumbersGetTheirMessages) {
  struct Case {
    bool unsignedValue;
    const char* text;
    const char* message;  // nullptr: accepted
  };
  // Text is parsed before the range is checked. A signed "-1" parses and fails the range, while an
  // unsigned one already fails as a number. 99999999999 doesn't fit an int, so it gets the parse
  // message, not the range one. Surrounding blanks and a plus sign are accepted.
  const Case cases[] = {
      {false, "abc", "Please enter an integer."},
      {false, "", "Please enter an integer."},
      {false, "3x", "Please enter an integer."},
      {false, " 7 ", nullptr},
      {false, "-1", "Please enter an integer between 1 and 8."},
      {false, "99999999999", "Please enter an integer."},
      {true, "-1", "Please enter a positive integer."},
      {true, "9", "Please enter an integer between 1 and 8."},
      {true, "+2", nullptr},
  };
  for (const Case& c : cases) {
    CCountDlg dlg(&tmpl);
    dlg.m_bUnsigned = c.unsignedValue;
    // The member's default of 0 is outside 1 to 8; 3 gives the dialog a valid value to begin with,
    // so only the case's text is on trial.
    dlg.m_nUnsigned = 3;
    zui::ClearMessageBoxes();
    // Only cases that expect a box queue an answer for it.
    if (c.message) zui::QueueMessageBoxAnswer(IDOK);
    zui::SetModalHook([&](HWND h) {
      SetDlgItemTextA(h, kCount, c.text);
      zui::PressDialogButton(h, IDOK);
      // A refused OK leaves the dialog visible, and without this Cancel DoModal wouldn't return.
      // After an accepted OK the test is false and the result stays IDOK.
      if (IsWindow(h) && IsWindowVisible(h)) zui::PressDialogButton(h, IDCANCEL);
    });
    INT_PTR r = dlg.DoModal();
    auto log = zui::MessageBoxLog();
    if (c.message) {
      EXPECT_EQ(r, IDCANCEL) << c.text;
      ASSERT_EQ(log.size(), 1u) << c.text;
      EXPECT_EQ(log[0].text, c.message) << c.text;
    } else {
      EXPECT_EQ(r, IDOK) << c.text;
      EXPECT_TRUE(log.empty()) << c.text;
    }
  }
}

TEST_F(DlgDialog, ChecksRadiosCombosAndListsExchangeBothWays) {
  CCountDlg dlg(&tmpl);
  zui::SetModalHook([&](HWND h) {
    EXPECT_EQ(IsDlgButtonChecked(h, kCheck), 1u);
    EXPECT_EQ(IsDlgButtonChecked(h, kRadio2), 1u);
    EXPECT_EQ(Text(GetDlgItem(h, kCombo)), "green");
    EXPECT_EQ(SendDlgItemMessageA(h, kList, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(GetDlgItem(h, kName)), "initial");
    // The check box goes from 1 to 0, and choosing the first radio button clears the second, so
    // m_nRadio goes from 1 to 0.
    zui::ClickButton(GetDlgItem(h, kCheck));
    zui::ClickButton(GetDlgItem(h, kRadio1));
    zui::SimulateUserSelect(GetDlgItem(h, kCombo), 2);
    zui::SimulateUserSelect(GetDlgItem(h, kList), 0);
    zui::SimulateUserType(GetDlgItem(h, kName), "typed");
    zui::PressDialogButton(h, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_bCheck, 0);
  EXPECT_EQ(dlg.m_nRadio, 0);
  EXPECT_EQ(std::string(dlg.m_strCombo), "blue");
  EXPECT_EQ(dlg.m_nList, 0);
  EXPECT_EQ(std::string(dlg.m_strName), "typed");
}

TEST_F(DlgDialog, CancelDoesNotReadTheControlsAndMaxCharsLimitsAndValidates) {
  CCountDlg dlg(&tmpl);
  dlg.m_nMaxName = 5;
  zui::SetModalHook([&](HWND h) {
    EXPECT_EQ(SendDlgItemMessageA(h, kName, EM_GETLIMITTEXT, 0, 0), 5);
    // The limit of 5 binds only typing; text set from code may be longer, which lets these 12
    // characters reach the check on OK.
    SetDlgItemTextA(h, kName, "far too long");
    zui::QueueMessageBoxAnswer(IDOK);
    zui::PressDialogButton(h, IDOK);
    EXPECT_EQ(zui::MessageBoxLog().at(0).text, "Please enter no more than 5 characters.");
    EXPECT_EQ(GetFocus(), GetDlgItem(h, kName));
    // The refused OK had already read the count, then still 4. The 7 is entered after that, so a
    // final value of 4 shows that Cancel reads nothing.
    SetDlgItemTextA(h, kCount, "7");
    zui::PressDialogButton(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_nCount, 4);
}

TEST_F(DlgDialog, AMissingTemplateFailsAndModelessDialogsLiveUntilDestroyed) {
  CDialog none(static_cast<UINT>(4242));
  EXPECT_EQ(none.DoModal(), -1);

  CCountDlg modeless(&tmpl);
  ASSERT_TRUE(modeless.CreateIndirect(&tmpl));
  HWND h = modeless.GetSafeHwnd();
  EXPECT_EQ(Text(modeless.GetDlgItem(kCount)->GetSafeHwnd()), "4");
  // The window survives this call, so whoever made a modeless dialog still has to destroy it.
  modeless.EndDialog(IDOK);  // hides a modeless dialog
  EXPECT_TRUE(IsWindow(h));
  EXPECT_FALSE(IsWindowVisible(h));
  modeless.DestroyWindow();
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(DlgDialog, AfxMessageBoxRecordsTypeAndHelpContext) {
  zt::AnswerMessageBoxes({IDYES, IDNO});
  EXPECT_EQ(AfxMessageBox("Delete it?", MB_YESNO | MB_ICONQUESTION, 77), IDYES);
  // No help id is given, so the string's own id, 60001, is recorded as the help context.
  EXPECT_EQ(AfxMessageBox(static_cast<UINT>(60001), MB_YESNO), IDNO);  // no such string: an empty box
  auto log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "Delete it?");
  EXPECT_EQ(log[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(log[0].helpId, 77u);
  EXPECT_EQ(log[1].text, "");
  EXPECT_EQ(log[1].helpId, 60001u);
}

// The picture buttons of a dialog's tool-bar row show tips as tool-bar
// buttons do: the text after the line break of the string with the
// button's id.  Text buttons and strings without a line break give none.
bool ButtonStrings(HINSTANCE, UINT id, std::string& text) {
  // Stands in for a string table. 1203 lacks the line break and 1204 has one but belongs to a text
  // button, so each leaves out one of the two conditions for a tip.
  switch (id) {
    case 1201:
      text = "Makes a new event\nNew Event";
      return true;
    case 1202:
      text = "Deletes the selected events\nDelete";
      return true;
    case 1203:
      text = "No line break";
      return true;
    case 1204:
      text = "A text button\nText";
      return true;
    default:
      return false;
  }
}

class CRowDlg : public CDialog {
 public:
  explicit CRowDlg(const zui::DLGDEF* t) { InitModalIndirect(t); }
  CBitmapButton drawn;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The member takes over the window of the existing button 1202, so it has to live as long as
    // that window does.
    drawn.AutoLoad(1202, this);  // owner-drawn, whether or not its bitmap loads
    return TRUE;
  }
};

TEST_F(DlgDialog, PictureButtonsShowTheTipOfTheirString) {
  zui::DLGDEF d;
  d.style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME;
  d.cx = 220;
  d.cy = 60;
  d.caption = "Row";
  d.fontSize = 8;
  // Only x varies. The buttons are 30 wide and begin at least 33 apart, so a point inside one
  // never falls on its neighbour.
  auto button = [](DWORD style, WORD id, short x) {
    return zui::DLGITEMDEF{WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 0, x, 7, 30, 14, id, "Button", "B"};
  };
  d.items = {button(BS_PUSHBUTTON | BS_BITMAP, 1201, 7), button(BS_PUSHBUTTON, 1202, 40),
             button(BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_BITMAP, 1203, 73), button(BS_PUSHBUTTON, 1204, 106),
             button(BS_DEFPUSHBUTTON, IDOK, 150)};
  // The string loader is global state, so the previous one is kept and put back after the dialog
  // has ended.
  const zmfc::StringLoader kept = zmfc::GetStringLoader();
  zmfc::SetStringLoader(&ButtonStrings);
  CRowDlg dlg(&d);
  struct Case {
    int id;
    const char* tip;  // empty: none
  };
  const Case cases[] = {{1201, "New Event"}, {1202, "Delete"}, {1203, ""}, {1204, ""}};
  zui::SetModalHook([&](HWND h) {
    // Other tooltip windows may exist at top level; the right one is the one owned by this dialog.
    HWND tips = FindWindowExA(HWND(), HWND(), TOOLTIPS_CLASSA, nullptr);
    while (tips && GetWindow(tips, GW_OWNER) != h) tips = FindWindowExA(HWND(), tips, TOOLTIPS_CLASSA, nullptr);
    ASSERT_TRUE(tips) << "the dialog's tips";
    for (const Case& c : cases) {
      const HWND b = GetDlgItem(h, c.id);
      RECT r{};
      GetWindowRect(b, &r);
      // The cursor and the mouse message are both set: the first in screen coordinates, the second
      // in the button's own.
      SetCursorPos(r.left + 5, r.top + 5);
      SendMessageA(b, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
      // Sending the timer message directly saves waiting for the tip's delay.
      SendMessageA(tips, WM_TIMER, 1, 0);
      char text[80] = {};
      TOOLINFOA get{};
      get.cbSize = sizeof get;
      get.hwnd = h;
      // The tool is looked up by the dialog's window together with the button's window as its id.
      get.uId = static_cast<UINT_PTR>(static_cast<std::uint32_t>(b));
      get.lpszText = text;
      SendMessageA(tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&get));
      EXPECT_EQ(std::string(c.tip), text) << c.id;
      EXPECT_EQ(*c.tip != 0, IsWindowVisible(tips) != FALSE) << c.id;
      // A click takes the tip down, so the next button is judged with no tip left over from this
      // one.
      SendMessageA(b, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
      SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    zui::PressDialogButton(h, IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  zmfc::SetStringLoader(kept);
}

}  // namespace

namespace {

// A dialog run without a parent while another dialog is open over the main
// window belongs to that dialog, which takes no input until it ends.
TEST_F(DlgDialog, ADialogWithoutParentBelongsToTheDialogOpenOverTheMainWindow) {
  auto app = std::make_unique<CWinApp>("MfcOwner");
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Main"));
  frame->ShowWindow(SW_SHOW);
  const HWND main = frame->m_hWnd;
  app->m_pMainWnd = frame;
  CCountDlg outer(&tmpl), inner(&tmpl);
  HWND outerHwnd = HWND(), innerOwner = HWND();
  bool outerEnabled = true, mainEnabled = true;
  int depth = 0;
  zui::SetModalHook([&](HWND h) {
    // Both dialogs call the same hook. The first call is for the outer one, and the call nested
    // inside its DoModal is for the inner one.
    if (depth++ == 0) {
      outerHwnd = h;
      EXPECT_EQ(GetWindow(h, GW_OWNER), main);
      EXPECT_EQ(inner.DoModal(), IDCANCEL);
      // The inner dialog has ended by now, and its owner must take input again.
      EXPECT_TRUE(IsWindowEnabled(h));
      zui::PressDialogButton(h, IDOK);
    } else {
      innerOwner = GetWindow(h, GW_OWNER);
      // Sampled while the inner dialog is open, the only time both windows above it should be
      // disabled; the values are compared after both dialogs have ended.
      outerEnabled = IsWindowEnabled(outerHwnd) != FALSE;
      mainEnabled = IsWindowEnabled(main) != FALSE;
      zui::PressDialogButton(h, IDCANCEL);
    }
  });
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(innerOwner, outerHwnd);
  EXPECT_FALSE(outerEnabled);
  EXPECT_FALSE(mainEnabled);
  EXPECT_TRUE(IsWindowEnabled(main));
  zui::SetModalHook(nullptr);
  frame->DestroyWindow();
  app.reset();
  MSG m;
  // Empties the queue of whatever the frame and the application left behind, so it doesn't reach a
  // later message loop.
  while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
  }
}

}  // namespace
