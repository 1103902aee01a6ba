// The dialog manager: dialogs from templates, modal loops driven by the
// test hook, dialog items and keyboard navigation.
#include <cstdlib>
#include <string>
#include <vector>

#include "ctl_test_util.h"
#include "gdi/gdi.h"
#include "testkit/ui.h"
#include "ui/dialog.h"

namespace {

// Control ids used as handles by the tests: the templates assign them, and GetDlgItem finds the
// controls through them, so they must stay distinct within a dialog.
const WORD kEdit = 1001;
const WORD kCheck = 1002;

// Builds the template by value, so a test can change its copy without touching another's. Item
// order matters: tabbing runs edit, check box, OK, Cancel, and the label stands directly before
// the edit it names. Each item lists style, extended style, x, y, width, height, id, class and
// text, with positions and sizes in dialog units. WS_VISIBLE is left out of the dialog style; a
// test that needs a shown modeless dialog adds it.
zui::DLGDEF Template() {
  zui::DLGDEF d;
  d.style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME;
  d.cx = 200;
  d.cy = 100;
  d.caption = "Settings";
  d.fontFace = "MS Shell Dlg";
  d.fontSize = 8;
  d.items = {
      {WS_CHILD | WS_VISIBLE, 0, 7, 7, 40, 8, 0xFFFF, "Static", "&Count:"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 50, 7, 40, 12, kEdit, "Edit", "4"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 25, 80, 10, kCheck, "Button", "Reopen"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 90, 80, 50, 14, IDOK, "Button", "OK"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 145, 80, 50, 14, IDCANCEL, "Button", "Cancel"},
  };
  return d;
}

// What the dialog procedure reports back to a test: the clicked ids in order, the creation
// parameter, and the edit's text at the moment OK arrived.
struct Seen {
  std::vector<UINT> commands;
  LPARAM initParam = 0;
  std::string editAtOk;
};
// The dialog procedure is a plain function and cannot reach the fixture, so it records through
// this pointer. It points at the fixture's own member and is non-null only between SetUp and
// TearDown; the procedure tests it before writing.
Seen* g_seen = nullptr;

// Shared by the dialogs in these tests, modal or modeless. Returning TRUE means the message was
// handled; FALSE leaves it to the dialog manager.
INT_PTR TestDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    if (g_seen) g_seen->initParam = lParam;
    // TRUE asks the dialog manager to set the initial focus itself. FALSE would mean the procedure
    // had already placed it.
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    // BN_CLICKED is 0, so this also records commands that carry no notification code, such as the
    // IDCANCEL from Escape. Edit notifications such as EN_CHANGE have a non-zero high word and
    // stay out of the list.
    if (g_seen && HIWORD(wParam) == BN_CLICKED) g_seen->commands.push_back(LOWORD(wParam));
    if (LOWORD(wParam) == IDOK) {
      char buf[32] = {};
      // The text has to be read before the dialog ends, because a modal dialog's controls are gone
      // once the DialogBox call returns. The buffer holds 31 characters and the terminator; longer
      // text is cut.
      GetDlgItemTextA(dlg, kEdit, buf, sizeof buf);
      if (g_seen) g_seen->editAtOk = buf;
      // For a modal dialog this sets the value DialogBox returns. A modeless one is not destroyed
      // by it, which is why tests can go on sending it messages and must call DestroyWindow
      // themselves.
      EndDialog(dlg, IDOK);
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
  }
  return FALSE;
}

class DlgManager : public ctltest::ControlTest {
 protected:
  // The loader in force is saved here so that TearDown can put it back, whether or not the test
  // replaced it.
  void SetUp() override {
    ControlTest::SetUp();
    g_seen = &seen;
    previousLoader = zui::GetDialogTemplateLoader();
  }
  void TearDown() override {
    // The hook and the loader are process-wide. A hook may hold references to a test's locals, so
    // it must not outlive the test.
    zui::SetModalHook(nullptr);
    zui::SetDialogTemplateLoader(previousLoader);
    g_seen = nullptr;
    ControlTest::TearDown();
  }
  Seen seen;
  zui::DialogTemplateLoader previousLoader = nullptr;
};

TEST_F(DlgManager, ATemplateMakesTheControlsInDialogUnits) {
  zui::DLGDEF t = Template();
  // The last argument reaches the dialog procedure as the lParam of WM_INITDIALOG; 0x55 is a
  // recognisable value to find there. The message is handled before the call returns, so the
  // result can be checked at once.
  HWND dlg = CreateDialogIndirectParamA(HINSTANCE(), &t, parent.hwnd, &TestDlgProc, 0x55);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(seen.initParam, 0x55);
  EXPECT_EQ(Text(dlg), "Settings");
  char cls[32] = {};
  GetClassNameA(dlg, cls, sizeof cls);
  EXPECT_STREQ(cls, "#32770");
  HWND edit = GetDlgItem(dlg, kEdit);
  ASSERT_TRUE(edit);
  GetClassNameA(edit, cls, sizeof cls);
  EXPECT_STREQ(cls, "Edit");
  EXPECT_EQ(Text(edit), "4");
  // 8-point font: 6 x 13 base units; x = du * 6 / 4, y = du * 13 / 8.
  RECT r;
  GetWindowRect(edit, &r);
  // The window rectangle is in screen coordinates, so its corner is converted to the dialog's
  // client area before comparing: 50 * 6 / 4 = 75 and 7 * 13 / 8 = 11.375, cut to 11. The width
  // needs no conversion: 40 * 6 / 4 = 60.
  POINT p{r.left, r.top};
  ScreenToClient(dlg, &p);
  EXPECT_EQ(p.x, 75);
  EXPECT_EQ(p.y, 11);
  EXPECT_EQ(r.right - r.left, 60);
  // The same edit as left, top, right, bottom in dialog units: 50 becomes 75 and 90 becomes 135,
  // so the width must again be 60.
  RECT du{50, 7, 90, 19};
  MapDialogRect(dlg, &du);
  EXPECT_EQ(du.right - du.left, 60);
  // The dialog procedure's TRUE gives the focus to the first tab stop.
  EXPECT_EQ(GetFocus(), edit);
  // The low word is the default button's id and the high word the flag saying there is one. The id
  // comes from the item with BS_DEFPUSHBUTTON.
  EXPECT_EQ(SendMessageA(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  DestroyWindow(dlg);
}

TEST_F(DlgManager, TheTemplateFontGoesToTheDialogAndItsControls) {
  zui::DLGDEF t = Template();
  HWND dlg = CreateDialogIndirectParamA(HINSTANCE(), &t, parent.hwnd, &TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  const HFONT font = HFONT(static_cast<std::uint32_t>(SendMessageA(dlg, WM_GETFONT, 0, 0)));
  ASSERT_TRUE(font);
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_STREQ(lf.lfFaceName, "MS Shell Dlg");
  // A negative height means character height in pixels: 8 points at 96 dots per inch is 8 * 96 /
  // 72 = 10.67, rounded to 11.
  EXPECT_EQ(lf.lfHeight, -11);
  for (WORD id : {kEdit, kCheck, WORD(IDOK)})
    EXPECT_EQ(SendMessageA(GetDlgItem(dlg, id), WM_GETFONT, 0, 0), SendMessageA(dlg, WM_GETFONT, 0, 0)) << id;
  DestroyWindow(dlg);

  // Without DS_SETFONT the system font stays.
  t.style &= ~DS_SETFONT;
  // The face and size are still filled in, so this shows that the style bit alone decides whether
  // they are used. A WM_GETFONT result of 0 stands for the system font.
  dlg = CreateDialogIndirectParamA(HINSTANCE(), &t, parent.hwnd, &TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  EXPECT_EQ(SendMessageA(dlg, WM_GETFONT, 0, 0), 0);
  DestroyWindow(dlg);
}

TEST_F(DlgManager, TheModalHookSetsAnEditAndPressesOk) {
  zui::DLGDEF t = Template();
  std::vector<HWND> hooked;
  // The hook runs inside the DialogBox call below, once the dialog exists, and plays the user's
  // part. Its captures by reference are good because the call returns before the locals go.
  zui::SetModalHook([&](HWND dlg) {
    hooked.push_back(dlg);
    EXPECT_FALSE(IsWindowEnabled(parent.hwnd));  // the owner is disabled while the dialog runs
    SetDlgItemTextA(dlg, kEdit, "12");
    zui::PressDialogButton(dlg, IDOK);
  });
  // The call returns what EndDialog was given. By then the dialog window is destroyed and the
  // owner enabled again, as the checks below require.
  EXPECT_EQ(DialogBoxIndirectParamA(HINSTANCE(), &t, parent.hwnd, &TestDlgProc, 0), IDOK);
  EXPECT_EQ(hooked.size(), 1u);
  EXPECT_EQ(seen.editAtOk, "12");
  EXPECT_FALSE(IsWindow(hooked[0]));
  EXPECT_TRUE(IsWindowEnabled(parent.hwnd));
}

TEST_F(DlgManager, TemplatesByNameComeThroughTheLoader) {
  // Static storage lets the lambda use it without a capture and keeps the pointer it returns valid
  // for as long as the loader is installed.
  static zui::DLGDEF t = Template();
  zui::SetDialogTemplateLoader([](HINSTANCE, LPCSTR name) -> const zui::DLGDEF* {
    // A name is either a small integer or a string pointer, so IS_INTRESOURCE is tested before the
    // value is compared. Only 9102 yields a template; 9103 and the string "missing" get null.
    return IS_INTRESOURCE(name) && reinterpret_cast<ULONG_PTR>(name) == 9102 ? &t : nullptr;
  });
  zui::SetModalHook([](HWND dlg) { zui::PressDialogButton(dlg, IDCANCEL); });
  EXPECT_EQ(DialogBoxParamA(HINSTANCE(), MAKEINTRESOURCEA(9102), parent.hwnd, &TestDlgProc, 0), IDCANCEL);
  // Cleared first, so that the error code checked below must come from the failing call and not
  // from an earlier one.
  SetLastError(0);
  EXPECT_EQ(DialogBoxParamA(HINSTANCE(), MAKEINTRESOURCEA(9103), parent.hwnd, &TestDlgProc, 0), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_FALSE(CreateDialogParamA(HINSTANCE(), "missing", parent.hwnd, &TestDlgProc, 0));
  // A dialog that was never made must not leave its owner disabled.
  EXPECT_TRUE(IsWindowEnabled(parent.hwnd));
}

TEST_F(DlgManager, AModalDialogNobodyEndsFailsLoudlyInsteadOfHanging) {
  std::vector<std::string> failures;
  zui::SetMessageBoxFailure([&](const std::string& text) { failures.push_back(text); });
  zui::DLGDEF t = Template();
  // The hook changes the edit but never ends the dialog, so nothing is left that could finish the
  // modal loop. The call must then return -1 and report one failure that names the dialog by its
  // caption.
  zui::SetModalHook([](HWND dlg) { SetDlgItemTextA(dlg, kEdit, "left"); });
  EXPECT_EQ(DialogBoxIndirectParamA(HINSTANCE(), &t, parent.hwnd, &TestDlgProc, 0), -1);
  // Replaces the lambda above, which refers to the local vector. It comes before the ASSERT, which
  // would leave the test early and skip it.
  zt::InstallMessageBoxFailure();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("Settings"), std::string::npos);
  EXPECT_TRUE(IsWindowEnabled(parent.hwnd));
}

TEST_F(DlgManager, ItemHelpers) {
  zui::DLGDEF t = Template();
  // WS_GROUP on the first radio button starts a group that the second, without it, belongs to.
  t.items.push_back({WS_CHILD | BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 0, 10, 10, 2001, "Button", "a"});
  t.items.push_back({WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 0, 10, 10, 2002, "Button", "b"});
  HWND dlg = CreateDialogIndirectParamA(HINSTANCE(), &t, parent.hwnd, &TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT want;
    BOOL ok;
  };
  // The cases sit on the limits: 4294967295 is the largest UINT and one more fails; 2147483648 is
  // one past the largest signed int. Spaces around the number are accepted, trailing letters are
  // not, and a minus sign is refused when reading unsigned. Failure gives 0, so the flag is what
  // tells it from a real zero.
  const Case cases[] = {{"42", FALSE, 42, TRUE},
                        {" -7 ", TRUE, static_cast<UINT>(-7), TRUE},
                        {"-7", FALSE, 0, FALSE},
                        {"4x", TRUE, 0, FALSE},
                        {"", TRUE, 0, FALSE},
                        {"4294967295", FALSE, 4294967295u, TRUE},
                        {"4294967296", FALSE, 0, FALSE},
                        {"2147483648", TRUE, 0, FALSE}};
  for (const Case& c : cases) {
    SetDlgItemTextA(dlg, kEdit, c.text);
    // 2 is neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the check.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dlg, kEdit, &ok, c.isSigned), c.want) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  // As a UINT, -3 is 4294967293; the signed flag makes the text "-3".
  SetDlgItemInt(dlg, kEdit, static_cast<UINT>(-3), TRUE);
  EXPECT_EQ(Text(GetDlgItem(dlg, kEdit)), "-3");
  CheckDlgButton(dlg, kCheck, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), static_cast<UINT>(BST_CHECKED));
  CheckRadioButton(dlg, 2001, 2002, 2002);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 2001), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 2002), 1u);
  EXPECT_EQ(SendDlgItemMessageA(dlg, kCheck, BM_GETCHECK, 0, 0), BST_CHECKED);
  // No control has the id 4711; sending to it gives 0.
  EXPECT_EQ(SendDlgItemMessageA(dlg, 4711, BM_GETCHECK, 0, 0), 0);
  DestroyWindow(dlg);
}

TEST_F(DlgManager, TabOrderEntersNestedControlParents) {
  zui::DLGDEF outer;
  outer.style = WS_POPUP;
  outer.cx = outer.cy = 100;
  outer.items = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 10, 10, 1, "Button", "A"},
                 {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 10, 10, 2, "Button", "B"}};
  HWND dlg = CreateDialogIndirectParamA(HINSTANCE(), &outer, parent.hwnd, &TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  zui::DLGDEF page;
  // The page is a child dialog inside the outer one. WS_EX_CONTROLPARENT is what lets the tab
  // search go into it and visit its controls rather than treat it as one item.
  page.style = WS_CHILD | WS_VISIBLE | DS_CONTROL;
  page.exStyle = WS_EX_CONTROLPARENT;
  page.cx = page.cy = 50;
  page.items = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 10, 10, 10, "Edit", ""},
                {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 10, 10, 11, "Edit", ""}};
  HWND inner = CreateDialogIndirectParamA(HINSTANCE(), &page, dlg, &TestDlgProc, 0);
  ASSERT_TRUE(inner);
  // Tab order follows the order of sibling windows, so putting the page right behind A makes its
  // controls come between A and B.
  SetWindowPos(inner, GetDlgItem(dlg, 1), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);  // after A
  std::vector<int> order;
  HWND at = GetDlgItem(dlg, 1);
  // Four steps from A make the full round: both edits of the page, B, then back to A. The page
  // window itself is not a stop.
  for (int i = 0; i < 4; ++i) {
    at = GetNextDlgTabItem(dlg, at, FALSE);
    order.push_back(GetDlgCtrlID(at));
  }
  EXPECT_EQ(order, (std::vector<int>{10, 11, 2, 1}));
  DestroyWindow(dlg);
}

TEST_F(DlgManager, KeyboardNavigationTabEnterEscapeAndClose) {
  zui::DLGDEF t = Template();
  HWND dlg = CreateDialogIndirectParamA(HINSTANCE(), &t, parent.hwnd, &TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  HWND edit = GetDlgItem(dlg, kEdit);
  EXPECT_EQ(GetNextDlgTabItem(dlg, edit, FALSE), GetDlgItem(dlg, kCheck));
  EXPECT_EQ(GetNextDlgTabItem(dlg, edit, TRUE), GetDlgItem(dlg, IDCANCEL));  // wraps; the static is no tab stop
  // A disabled control is passed over, so the next stop after the edit becomes OK.
  EnableWindow(GetDlgItem(dlg, kCheck), FALSE);
  EXPECT_EQ(GetNextDlgTabItem(dlg, edit, FALSE), GetDlgItem(dlg, IDOK));

  MSG tab{edit, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  SetFocus(edit);
  EXPECT_TRUE(IsDialogMessageA(dlg, &tab));
  EXPECT_EQ(GetFocus(), GetDlgItem(dlg, IDOK));

  MSG enter{edit, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
  MSG escape{edit, WM_KEYDOWN, VK_ESCAPE, 0, 0, {0, 0}};
  EXPECT_TRUE(IsDialogMessageA(dlg, &enter));
  // Changes the default button, so the same Enter message that gave IDOK now gives IDCANCEL. The
  // dialog is modeless and still answers after EndDialog.
  SendMessageA(dlg, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_TRUE(IsDialogMessageA(dlg, &enter));
  EXPECT_TRUE(IsDialogMessageA(dlg, &escape));
  SendMessageA(dlg, WM_CLOSE, 0, 0);
  // In order: the first Enter, the second Enter after the default moved, Escape, and WM_CLOSE,
  // which also arrives as IDCANCEL.
  EXPECT_EQ(seen.commands, (std::vector<UINT>{IDOK, IDCANCEL, IDCANCEL, IDCANCEL}));
  // DM_SETDEFID moved the default-button look.
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dlg, IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  MSG other{parent.hwnd, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_FALSE(IsDialogMessageA(dlg, &other));  // not the dialog's
  DestroyWindow(dlg);
}

}  // namespace

namespace {

constexpr WORD kLeft = 1003, kRight = 1004, kHelpButton = 1005;

// Keeps the style, caption and font of Template() and replaces the whole item list. WS_GROUP on
// "&Left" opens the radio group and WS_GROUP on OK closes it, so the arrows stay between the two
// radio buttons.
zui::DLGDEF Choices() {
  zui::DLGDEF d = Template();
  d.items = {
      {WS_CHILD | WS_VISIBLE, 0, 7, 7, 40, 8, 0xFFFF, "Static", "&Count:"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 50, 7, 40, 12, kEdit, "Edit", "4"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 25, 80, 10, kCheck, "Button", "&Reopen"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 7, 40, 40, 10, kLeft, "Button", "&Left"},
      {WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 50, 40, 40, 10, kRight, "Button", "R&ight"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 40, 80, 50, 14, IDOK, "Button", "OK"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 95, 80, 50, 14, IDCANCEL, "Button", "Cancel"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 150, 80, 45, 14, kHelpButton, "Button", "&Help"},
  };
  return d;
}

// Keys as a person types them into a dialog: mnemonics with Alt (and bare
// where the focus takes no characters), the arrows in a group, Enter on the
// push button that has the focus.
TEST_F(DlgManager, MnemonicsArrowsAndEnterGoWhereThePersonMeans) {
  zui::DLGDEF t = Choices();
  HWND dlg = CreateDialogIndirectParamA(HINSTANCE(), &t, parent.hwnd, &TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  // Gives the group a known start. The arrow cases move the choice to the right button and back,
  // so the left one must be checked at the end.
  CheckRadioButton(dlg, kLeft, kRight, kLeft);
  // One key sent to one focused control. focusAfter 0 means the focus is not checked. The cases
  // share a dialog and run in order, so the state left by one carries into the next; those that
  // end the dialog come last.
  struct Case {
    int focus;
    UINT msg;
    WPARAM key;
    int focusAfter;
    std::vector<UINT> commands;
  } cases[] = {
      {kEdit, WM_SYSCHAR, 'r', kCheck, {kCheck}},      // Alt+R ticks "&Reopen", the first after the focus
      {kEdit, WM_CHAR, 'r', kEdit, {}},                // an edit takes the bare letter
      {IDOK, WM_CHAR, 'h', IDOK, {kHelpButton}},       // a button does not: "&Help" is pressed
      {IDOK, WM_SYSCHAR, 'c', kEdit, {}},              // a label hands the focus to its control
      {kLeft, WM_KEYDOWN, VK_DOWN, kRight, {kRight}},  // the next in the group, chosen
      {kRight, WM_KEYDOWN, VK_DOWN, kLeft, {kLeft}},   // round the group
      // Enter presses the push button with the focus, else the default (ending the dialog: 0, the focus left it).
      {IDCANCEL, WM_KEYDOWN, VK_RETURN, 0, {IDCANCEL}},
      {kCheck, WM_KEYDOWN, VK_RETURN, 0, {IDOK}},
  };
  for (const Case& c : cases) {
    SetFocus(GetDlgItem(dlg, c.focus));
    // Cleared after SetFocus, so commands caused by moving the focus do not count towards the key.
    seen.commands.clear();
    MSG m{GetDlgItem(dlg, c.focus), c.msg, c.key, 0, 0, {0, 0}};
    EXPECT_TRUE(IsDialogMessageA(dlg, &m));
    zt::PumpUntilIdle();
    if (c.focusAfter) {
      EXPECT_EQ(GetFocus(), GetDlgItem(dlg, c.focusAfter)) << c.focus << " " << c.msg << " " << c.key;
    }
    EXPECT_EQ(seen.commands, c.commands) << c.focus << " " << c.msg << " " << c.key;
  }
  EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(IsDlgButtonChecked(dlg, kLeft), static_cast<UINT>(BST_CHECKED));
  char typed[16] = {};
  GetDlgItemTextA(dlg, kEdit, typed, sizeof typed);
  EXPECT_STREQ(typed, "r") << "the bare letter replaced the text selected with the focus";
  // The default-button look follows the focus to a push button and back.
  auto kind = [&](int id) { return GetWindowLongA(GetDlgItem(dlg, id), GWL_STYLE) & BS_TYPEMASK; };
  // With TRUE as lParam, wParam is the control to focus, not a direction. Going through the dialog
  // manager lets it update the default button along with the focus.
  SendMessageA(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(static_cast<std::uint32_t>(GetDlgItem(dlg, IDCANCEL))), TRUE);
  EXPECT_EQ(kind(IDCANCEL), BS_DEFPUSHBUTTON);
  EXPECT_EQ(kind(IDOK), BS_PUSHBUTTON);
  SendMessageA(dlg, WM_NEXTDLGCTL, static_cast<WPARAM>(static_cast<std::uint32_t>(GetDlgItem(dlg, kEdit))), TRUE);
  EXPECT_EQ(kind(IDOK), BS_DEFPUSHBUTTON);
  EXPECT_EQ(kind(IDCANCEL), BS_PUSHBUTTON);
  DestroyWindow(dlg);
}

TEST_F(DlgManager, ADialogGetsItsFocusBackWhenItIsActivatedAgain) {
  zui::DLGDEF t = Choices();
  t.style |= WS_VISIBLE;
  HWND dlg = CreateDialogIndirectParamA(HINSTANCE(), &t, parent.hwnd, &TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  HWND check = GetDlgItem(dlg, kCheck);
  // Not the first tab stop, so a dialog that merely restarted at the edit would fail the last
  // check.
  SetFocus(check);
  HWND other =
      CreateWindowExA(0, "Static", "other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(), HMENU(), HINSTANCE(), nullptr);
  SetActiveWindow(other);
  // Proves that the focus really left; otherwise finding it on the check box later would show
  // nothing.
  EXPECT_FALSE(IsChild(dlg, GetFocus()));
  SetActiveWindow(dlg);
  EXPECT_EQ(GetFocus(), check);
  DestroyWindow(other);
  DestroyWindow(dlg);
}

}  // namespace

namespace {

RECT WindowRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// Integer division drops half a pixel when the edges add up to an odd number, so two centres that
// should agree can differ by one.
POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A top-level dialog opens centred on its owner's top-level window (a
// floating tool window stands for the frame that owns it), on the work
// area without a shown owner, and always inside the work area; the
// template's own x and y do not place it.
TEST_F(DlgManager, ADialogOpensCentredOnItsOwnerInsideTheWorkArea) {
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  // Owned by the fixture's parent window. A dialog opened from the control inside it must go past
  // this window to its owner, so that case expects the parent's rectangle.
  HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "CtlTestParent", "tool", WS_POPUP | WS_CAPTION | WS_VISIBLE, 700, 500,
                              150, 100, parent.hwnd, HMENU(), HINSTANCE(), nullptr);
  HWND child =
      CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, tool, HMENU(), HINSTANCE(), nullptr);
  HWND hidden = CreateWindowExA(0, "CtlTestParent", "hidden", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, HWND(), HMENU(),
                                HINSTANCE(), nullptr);
  // Reaches 80 pixels past the right of the work area and 70 past the bottom. Its centre is 20
  // pixels from the right edge, while the dialog's client area is 200 * 6 / 4 = 300 pixels wide,
  // so plain centring would push the dialog out.
  HWND edge = CreateWindowExA(0, "CtlTestParent", "edge", WS_OVERLAPPEDWINDOW | WS_VISIBLE, work.right - 120,
                              work.bottom - 80, 200, 150, HWND(), HMENU(), HINSTANCE(), nullptr);
  struct Case {
    const char* what;
    HWND owner;
    RECT around;  // where it is centred
  };
  const Case cases[] = {
      {"owner", parent.hwnd, WindowRect(parent.hwnd)},
      {"a control of a tool window", child, WindowRect(parent.hwnd)},
      {"no owner", HWND(), work},
      {"a hidden owner", hidden, work},
  };
  zui::DLGDEF t = Template();
  // Set to non-zero values so that a dialog placed by them would show up as off centre.
  t.x = 400;
  t.y = 300;
  for (const Case& c : cases) {
    HWND dlg = CreateDialogIndirectParamA(HINSTANCE(), &t, c.owner, &TestDlgProc, 0);
    ASSERT_TRUE(dlg) << c.what;
    const RECT r = WindowRect(dlg);
    const POINT at = Centre(r), want = Centre(c.around);
    // One pixel of rounding is allowed: a 305-pixel dialog in a 1024-pixel area starts at 359 and
    // ends at 664, giving a centre of 511 against 512.
    EXPECT_LE(std::abs(at.x - want.x), 1) << c.what;
    EXPECT_LE(std::abs(at.y - want.y), 1) << c.what;
    DestroyWindow(dlg);
  }
  // An owner at the foot of the screen: the dialog stays inside the work area.
  HWND dlg = CreateDialogIndirectParamA(HINSTANCE(), &t, edge, &TestDlgProc, 0);
  ASSERT_TRUE(dlg);
  const RECT r = WindowRect(dlg);
  EXPECT_TRUE(r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
      << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  DestroyWindow(dlg);
  // The child control goes with the tool window that contains it, so it is not in the list.
  for (HWND h : {edge, hidden, tool}) DestroyWindow(h);
}

}  // namespace
