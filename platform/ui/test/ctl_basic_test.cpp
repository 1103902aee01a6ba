// Buttons, edits, list boxes and combo boxes: state and the notification
// rules (code changes are quiet where Windows is quiet, user actions
// notify).
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ctl_test_util.h"
#include "testkit/ui.h"
#include "ui/inspect.h"
#include "ui/itemtext.h"
#include "ui/zui.h"

namespace {

using ctltest::ControlTest;

// Adds nothing to ControlTest; it gives the button tests a suite name of their own. They all send
// messages to a button and then read its state and the codes that the parent recorded.
class CtlButton : public ControlTest {};

// A press takes the focus and holds the button down while the pointer stays
// on it; letting go there clicks it, elsewhere nothing; a group box does not
// press.
TEST_F(CtlButton, APressHoldsTheButtonDownAndTheReleaseOnItClicks) {
  HWND b = make("Button", BS_AUTOCHECKBOX, 120, "b");
  // BM_GETSTATE packs the check state, the focus and the pushed flag into one value, so the pushed
  // bit has to be masked out; the whole value is also nonzero for a box that is merely checked or
  // focused.
  auto pushed = [&] { return (SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; };
  parent.clear();
  SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_TRUE(pushed());
  // The capture is what lets a real pointer's moves and its release reach the button after it has
  // left it. The test sends them to the button directly, so the capture needs its own check.
  EXPECT_EQ(GetCapture(), b);
  EXPECT_EQ(GetFocus(), b);
  SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 10));
  EXPECT_FALSE(pushed()) << "off the button";
  SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 10));
  EXPECT_TRUE(pushed()) << "back on it";
  SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(12, 10));
  EXPECT_FALSE(pushed());
  EXPECT_FALSE(GetCapture());
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  // One press and release give one note, although the pointer left the button and came back in
  // between. The press itself, the moves and the gain of the focus add none.
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{BN_CLICKED}));

  // The box starts this round checked. A release that wrongly counted as a click would toggle it
  // to unchecked, so BST_CHECKED at the end shows that the press was dropped.
  parent.clear();
  SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  SendMessageA(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 10));
  SendMessageA(b, WM_LBUTTONUP, 0, MAKELPARAM(300, 10));
  EXPECT_TRUE(parent.notes.empty()) << "let go elsewhere";
  EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(GetCapture());

  HWND group = make("Button", BS_GROUPBOX, 121, "g");
  SendMessageA(group, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_FALSE(GetCapture());
  // HTTRANSPARENT hands the hit test on to the window beneath, so a group box drawn around other
  // controls does not take the clicks meant for them.
  EXPECT_EQ(SendMessageA(group, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
}

// Each style gets the same treatment: two check changes by code, which must leave the parent's
// notes empty, then three clicks, with the check state compared after each one and the notes once
// at the end.
TEST_F(CtlButton, CodeChangesAreQuietClicksNotifyAndToggleAutoKinds) {
  struct Case {
    DWORD style;
    std::vector<UINT> afterClicks;  // check state after each of three clicks
  };
  // The rows start from unchecked. A two-state box goes 0, 1, 0, 1 over the three clicks, a
  // three-state box goes unchecked, checked, indeterminate and back to unchecked. A push button
  // has no check state and reads 0 throughout.
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},  // the owner checks a plain box
      {BS_PUSHBUTTON, {0, 0, 0}},
  };
  int id = 100;
  for (const Case& c : cases) {
    HWND b = make("Button", c.style, ++id, "b");
    parent.clear();
    SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
    // This second change puts the box back to unchecked, the start that the expected states in the
    // table count from.
    SendMessageA(b, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_TRUE(parent.notes.empty()) << c.style;
    for (UINT want : c.afterClicks) {
      zui::ClickButton(b);
      EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(want)) << c.style;
    }
    // Every click notifies once, also for the plain check box and the push button whose state did
    // not move: the note reports the click and not a change of state.
    EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{BN_CLICKED, BN_CLICKED, BN_CLICKED})) << c.style;
  }
}

TEST_F(CtlButton, AutoRadioButtonsUncheckOnlyTheirGroupAndDisabledButtonsIgnoreClicks) {
  // WS_GROUP starts a new group that runs until the next control with that style. So a1 and a2
  // form one group and b1 begins another; the order in which the three are made matters.
  HWND a1 = make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 1, "a1");
  HWND a2 = make("Button", BS_AUTORADIOBUTTON, 2, "a2");
  HWND b1 = make("Button", BS_AUTORADIOBUTTON | WS_GROUP, 3, "b1");
  zui::ClickButton(a1);
  zui::ClickButton(b1);
  // a2 is clicked last, after both groups have a checked button. It must uncheck a1 and leave b1
  // alone, which could not be told apart if b1 were clicked after it.
  zui::ClickButton(a2);
  EXPECT_EQ(SendMessageA(a1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageA(a2, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageA(b1, BM_GETCHECK, 0, 0), BST_CHECKED);

  // a1 is unchecked at this point, so a click that got through would show twice: a1 would become
  // checked and the parent would get a note.
  EnableWindow(a1, FALSE);
  parent.clear();
  zui::ClickButton(a1);
  EXPECT_EQ(SendMessageA(a1, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(parent.notes.empty());
}

class CtlEdit : public ControlTest {};

TEST_F(CtlEdit, SetTextNotifiesSingleLineOnlyAndClearsTheModifiedFlag) {
  HWND single = make("Edit", ES_AUTOHSCROLL, 10);
  HWND multi = make("Edit", ES_MULTILINE, 11);
  // Typing first sets the modified flag. Without this step the FALSE expected after SetWindowTextA
  // would hold for an untouched edit as well and prove nothing.
  zui::SimulateUserType(single, "typed");
  EXPECT_EQ(SendMessageA(single, EM_GETMODIFY, 0, 0), TRUE);
  parent.clear();
  SetWindowTextA(single, "12");
  SetWindowTextA(multi, "a\r\nb");
  // Both edits got new text, yet just two notes arrive. Id 10 on the second ties them to the
  // single-line edit, so the multi-line one stayed quiet. The size is asserted because the next
  // lines index into the notes.
  ASSERT_EQ(parent.notes.size(), 2u);
  EXPECT_EQ(parent.notes[0].code, EN_UPDATE);
  EXPECT_EQ(parent.notes[1].code, EN_CHANGE);
  EXPECT_EQ(parent.notes[1].id, 10);
  EXPECT_EQ(SendMessageA(single, EM_GETMODIFY, 0, 0), FALSE);
  EXPECT_EQ(Text(single), "12");
}

// A click takes the focus and puts the caret at the nearest character,
// Shift+click and a drag stretch the selection, a double click takes a word.
TEST_F(CtlEdit, ClicksPlaceTheCaretAndDragsSelect) {
  HWND e = make("Edit", ES_AUTOHSCROLL, 12, "hello world");
  // EM_GETSEL writes the two ends through the pointers passed in its parameters. They come back as
  // a pair so that one comparison covers both; equal ends mean a bare caret with nothing selected.
  auto sel = [&] {
    DWORD a = 0, b = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return std::pair<int, int>(static_cast<int>(a), static_cast<int>(b));
  };
  // Sends any of the mouse messages, not presses alone, at a fixed height of 5 inside the single
  // line. Only x varies, and the key flags default to none as after a release.
  auto press = [&](UINT msg, int x, WPARAM keys = 0) { SendMessageA(e, msg, keys, MAKELPARAM(x, 5)); };
  press(WM_LBUTTONDOWN, 0, MK_LBUTTON);
  press(WM_LBUTTONUP, 0);
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(sel(), (std::pair<int, int>{0, 0}));
  press(WM_LBUTTONDOWN, 190, MK_LBUTTON);  // past the end of the text
  press(WM_LBUTTONUP, 190);
  EXPECT_EQ(sel(), (std::pair<int, int>{11, 11}));
  // Somewhere inside: between two characters, the same place from both sides.
  press(WM_LBUTTONDOWN, 30, MK_LBUTTON);
  press(WM_LBUTTONUP, 30);
  // Which character lies at x = 30 depends on the font, so the place is measured here and only has
  // to fall strictly inside the 11 characters. The Shift+click below then uses it as the fixed end
  // of the selection.
  const int middle = sel().second;
  EXPECT_GT(middle, 0);
  EXPECT_LT(middle, 11);
  // Shift keeps the anchor where the last click left it and moves the other end alone, giving
  // middle to 11. Without the flag the selection would collapse to 11, 11.
  press(WM_LBUTTONDOWN, 190, MK_LBUTTON | MK_SHIFT);
  press(WM_LBUTTONUP, 190, MK_SHIFT);
  EXPECT_EQ(sel(), (std::pair<int, int>{middle, 11}));
  // A drag from the start to past the end; moves after the release change nothing.
  press(WM_LBUTTONDOWN, 0, MK_LBUTTON);
  EXPECT_EQ(GetCapture(), e);
  press(WM_MOUSEMOVE, 190, MK_LBUTTON);
  press(WM_LBUTTONUP, 190);
  EXPECT_FALSE(GetCapture());
  press(WM_MOUSEMOVE, 30, 0);
  EXPECT_EQ(sel(), (std::pair<int, int>{0, 11}));
  // The point lies beyond the last letter, so the nearest place is the end of the text and the
  // word before it is taken: "world" covers 6 to 11. Near the start, "hello" gives 0 to 5, without
  // the space that follows it.
  press(WM_LBUTTONDBLCLK, 185, MK_LBUTTON);  // after "world"
  EXPECT_EQ(sel(), (std::pair<int, int>{6, 11}));
  press(WM_LBUTTONDBLCLK, 2, MK_LBUTTON);
  EXPECT_EQ(sel(), (std::pair<int, int>{0, 5}));
}

TEST_F(CtlEdit, TheLimitStopsTheUserButNotCode) {
  HWND e = make("Edit", 0, 12);
  SendMessageA(e, EM_LIMITTEXT, 3, 0);
  // Six characters go in although the limit is 3, because the limit applies to input by the user
  // and not to text set by code.
  SetWindowTextA(e, "123456");
  EXPECT_EQ(Text(e), "123456");
  parent.clear();
  // SimulateUserType replaces what the edit holds: of "abcdef" the first three characters remain
  // and nothing of "123456". The parent hears EN_MAXTEXT once for the cut, ahead of the single
  // update and change pair.
  zui::SimulateUserType(e, "abcdef");
  EXPECT_EQ(Text(e), "abc");
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{EN_MAXTEXT, EN_UPDATE, EN_CHANGE}));

  HWND number = make("Edit", ES_NUMBER, 13);
  // ES_NUMBER drops the characters that are not digits and keeps the rest, so "1a2-3" becomes
  // "123" and is not refused as a whole.
  zui::SimulateUserType(number, "1a2-3");
  EXPECT_EQ(Text(number), "123");
}

TEST_F(CtlEdit, SelectionAndReplacement) {
  HWND e = make("Edit", 0, 14);
  SetWindowTextA(e, "hello world");
  struct Case {
    int start, end;
    DWORD wantStart, wantEnd;
  };
  // The text has 11 characters. An end of -1 means the end of the text, 8 and 3 come back in
  // ascending order, and 99 is cut to 11. A start of -1 drops the selection and leaves the caret
  // at 11, where the row before it ended.
  const Case cases[] = {{0, -1, 0, 11}, {6, 11, 6, 11}, {8, 3, 3, 8}, {4, 99, 4, 11}, {-1, 0, 11, 11}};
  for (const Case& c : cases) {
    SendMessageA(e, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    DWORD s = 0, t = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(s, c.wantStart) << c.start << "," << c.end;
    EXPECT_EQ(t, c.wantEnd) << c.start << "," << c.end;
  }
  SendMessageA(e, EM_SETSEL, 6, 11);
  // The TRUE in the first parameter makes the replacement undoable, which the EM_CANUNDO and
  // EM_UNDO checks below depend on. Characters 6 to 11, "world", are what gets replaced.
  SendMessageA(e, EM_REPLACESEL, TRUE, Str("there"));
  EXPECT_EQ(Text(e), "hello there");
  EXPECT_EQ(SendMessageA(e, EM_CANUNDO, 0, 0), TRUE);
  SendMessageA(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "hello world");
  // Ctrl+A selects the whole text, in a read-only edit too; what is typed
  // next replaces it.
  for (DWORD style : {DWORD(0), DWORD(ES_READONLY), DWORD(ES_MULTILINE)}) {
    HWND f = make("Edit", style, 15, "one\r\ntwo");
    // The caret is put at 2 first, so that selecting everything has to move both ends. The
    // expected end is then taken from the control's own text length and not from a fixed number.
    SendMessageA(f, EM_SETSEL, 2, 2);
    SendMessageA(f, WM_CHAR, 0x01, 0);
    DWORD s = 0, t = 0;
    SendMessageA(f, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(0u, s) << style;
    EXPECT_EQ(static_cast<DWORD>(GetWindowTextLengthA(f)), t) << style;
    DestroyWindow(f);
  }
  // The undo above left "hello world" in e. With all of it selected, the one typed character takes
  // its place and leaves "x".
  SendMessageA(e, WM_CHAR, 0x01, 0);
  SendMessageA(e, WM_CHAR, 'x', 0);
  EXPECT_EQ(Text(e), "x");
}

// Ctrl+A (its character, 0x01) selects the whole text of an edit, so
// typing then replaces it; the character itself is never typed.
TEST_F(CtlEdit, CtrlASelectsAllOfASingleLineEditAndTypingReplacesIt) {
  struct Case {
    const char* what;
    DWORD style;
    const char* text;
    const char* typed;
    const char* want;
    DWORD wantStart, wantEnd;
  };
  // The last two columns are the selection after the typing. "NOP" replaces the text and leaves
  // the caret at 3, 3. With nothing typed, all six characters of "0x0000" stay selected. The
  // read-only edit refuses the x, so its text and its selection of 0 to 5 both stay.
  const Case cases[] = {
      {"single line", ES_AUTOHSCROLL, "PUSHW IZ", "NOP", "NOP", 3, 3},
      {"single line, nothing typed", ES_AUTOHSCROLL, "0x0000", "", "0x0000", 0, 6},
      {"read-only: selected, not changed", ES_READONLY, "fixed", "x", "fixed", 0, 5},
      {"multi-line too", ES_MULTILINE, "ab", "c", "c", 1, 1},
  };
  int id = 40;
  for (const Case& c : cases) {
    HWND e = make("Edit", c.style, ++id);
    SetWindowTextA(e, c.text);
    SendMessageA(e, EM_SETSEL, 1, 1);
    SendMessageA(e, WM_CHAR, 0x01, 0);
    // The first character replaces the selection and each later one goes in at the caret: "PUSHW
    // IZ" becomes "N", "NO" and then "NOP". An empty string sends nothing.
    for (const char* t = c.typed; *t; ++t) SendMessageA(e, WM_CHAR, static_cast<WPARAM>(*t), 0);
    EXPECT_EQ(Text(e), c.want) << c.what;
    DWORD s = 0, t = 0;
    SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(s, c.wantStart) << c.what;
    EXPECT_EQ(t, c.wantEnd) << c.what;
  }
}

TEST_F(CtlEdit, CutCopyAndPasteGoThroughTheShellsClipboard) {
  // Static, because the two functions handed to SetEditClipboard capture nothing and can reach
  // only a variable with static storage. The text is assigned on a line of its own since an
  // initializer would run just once, not on every run of the test.
  static std::string s_clip;
  s_clip = "pasted\r\nsecond line";
  zui::SetEditClipboard({[](std::string* t) {
                           *t = s_clip;
                           return true;
                         },
                         [](const std::string& t) {
                           s_clip = t;
                           return true;
                         }});
  HWND e = make("Edit", 0, 16);
  SetWindowTextA(e, "abc");
  // The caret goes behind "abc" with nothing selected, so the paste adds to the text and replaces
  // none of it.
  SendMessageA(e, EM_SETSEL, 3, 3);
  parent.clear();
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "abcpasted");  // up to the line break
  EXPECT_EQ(SendMessageA(e, EM_GETMODIFY, 0, 0), TRUE);
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  // Selects the old "abc" in front of the pasted text. The cut must move it to the clipboard and
  // leave "pasted", which shows both halves of a cut.
  SendMessageA(e, EM_SETSEL, 0, 3);
  SendMessageA(e, WM_CUT, 0, 0);
  EXPECT_EQ(s_clip, "abc");
  EXPECT_EQ(Text(e), "pasted");
  SendMessageA(e, EM_SETSEL, 0, 1);
  SendMessageA(e, WM_COPY, 0, 0);
  EXPECT_EQ(s_clip, "p");
  // The copy left the "p" selected, and WM_CLEAR deletes just that. The clipboard still holds "p"
  // afterwards because a clear does not write to it.
  SendMessageA(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(Text(e), "asted");
  EXPECT_EQ(s_clip, "p");
  // Takes the two functions out again, so later tests do not run on this test's string. With none
  // installed a paste changes nothing, which the next lines check.
  zui::SetEditClipboard({});
  SendMessageA(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "asted");
}

TEST_F(CtlEdit, LinesOfAMultiLineEdit) {
  HWND e = make("Edit", ES_MULTILINE, 15);
  SetWindowTextA(e, "first\r\nsecond line\r\n\r\nlast");
  EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 1, 0), 7);
  EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 9, 0), -1);
  EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 8, 0), 11);
  EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 20, 0), 2);
  char buf[32] = {};
  // EM_GETLINE reads the room in the buffer from the buffer's own first WORD, so the size has to
  // be written there before the call. The copied line gets no terminating null, which is why the
  // string below is built with an explicit length of 11.
  WORD size = sizeof buf;
  std::memcpy(buf, &size, sizeof size);
  EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 11);
  EXPECT_EQ(std::string(buf, 11), "second line");
}

// A multi-line edit shows its text from its first visible line: the wheel
// (three lines a notch), the scroll bar's codes, Page Up and Page Down and
// the caret keys move it, the caret's line is kept in view, and a person
// can scroll no further than the last line at the bottom.
TEST_F(CtlEdit, AMultiLineEditScrollsByWheelBarAndKeysAndFollowsTheCaret) {
  HWND e = make("Edit", ES_MULTILINE | ES_READONLY | WS_VSCROLL, 17);
  std::string text;
  for (int i = 0; i < 40; ++i) text += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
  SetWindowTextA(e, text.c_str());
  SetFocus(e);
  const auto first = [&] { return static_cast<int>(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0)); };
  // An index of -1 asks for the line that the caret is on, so the test need not look up its
  // character position first.
  const auto caretLine = [&] { return static_cast<int>(SendMessageA(e, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0)); };
  // The edit learns about Ctrl from the key state and not from the message, so the state is set
  // around the key. It is released straight away, or the plain keys that follow would count as
  // Ctrl combinations.
  const auto key = [&](UINT vk, bool control = false) {
    zui::SetKeyState(VK_CONTROL, control);
    SendMessageA(e, WM_KEYDOWN, vk, 0);
    zui::SetKeyState(VK_CONTROL, false);
  };
  // A positive count turns the wheel up, towards the first line. A negative one wraps in the high
  // word and is read back as a signed 16-bit value.
  const auto wheel = [&](int notches) { SendMessageA(e, WM_MOUSEWHEEL, MAKEWPARAM(0, notches * WHEEL_DELTA), 0); };
  const auto bar = [&](WORD code, int thumb = 0) { SendMessageA(e, WM_VSCROLL, MAKEWPARAM(code, thumb), 0); };
  key(VK_END, true);
  EXPECT_EQ(39, caretLine());
  const int last = first(), shown = 40 - last;
  // At least two lines must be in sight for the last check, where the caret steps down one row and
  // the view must not move. Fewer than 40 must show, or there would be nothing to scroll.
  ASSERT_GT(shown, 1);
  ASSERT_LT(shown, 40);
  // The steps run in order on one edit, each from the place where the one before it left the view
  // and the caret. Adding or moving a step changes what the later ones must expect.
  struct Step {
    const char* what;
    std::function<void()> act;
    int first;
  } steps[] = {
      {"two notches up", [&] { wheel(2); }, last - 6},
      {"a notch down", [&] { wheel(-1); }, last - 3},
      {"far down: the last line at the bottom", [&] { wheel(-20); }, last},
      {"Page Up", [&] { key(VK_PRIOR); }, last - shown},
      {"Ctrl+Home", [&] { key(VK_HOME, true); }, 0},
      {"the bar's line down", [&] { bar(SB_LINEDOWN); }, 1},
      {"the bar's thumb", [&] { bar(SB_THUMBPOSITION, 12); }, 12},
      {"the bar's page up", [&] { bar(SB_PAGEUP); }, std::max(0, 12 - shown)},
      {"the bar's bottom", [&] { bar(SB_BOTTOM); }, last},
      {"the caret's next line comes into view", [&] { key(VK_DOWN); }, 1},
      {"Page Down", [&] { key(VK_NEXT); }, 1 + shown},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(step.first, first()) << step.what;
  }
  EXPECT_EQ(1 + shown, caretLine()) << "Page Down moves the caret a page";
  // The caret was on the top row in sight, so one line further down is still visible and the view
  // has no reason to follow.
  key(VK_DOWN);
  EXPECT_EQ(1 + shown, first()) << "a caret in sight moves no line";
  // The wheel over a single-line edit goes on to its parent.
  HWND single = make("Edit", ES_AUTOHSCROLL, 18, "one");
  parent.clear();
  SendMessageA(single, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  // In a single-line edit this message gives the first visible character and not a line, so 0
  // means that the wheel did not shift the text sideways.
  EXPECT_EQ(0, static_cast<int>(SendMessageA(single, EM_GETFIRSTVISIBLELINE, 0, 0)));
}

// Where a character is drawn and which character a point is nearest agree
// with each other, line by line, after a scroll too; the inspection lists
// the lines in sight.
TEST_F(CtlEdit, CharacterPositionsAndTheLinesInSight) {
  HWND e = make("Edit", ES_MULTILINE, 19, "abc\r\ndefgh\r\nij");
  // The position comes packed into one value, x in the low word and y in the high word. Both are
  // read as signed because a character scrolled out above the top has a negative y.
  const auto pos = [&](int at) {
    const DWORD p = static_cast<DWORD>(SendMessageA(e, EM_POSFROMCHAR, static_cast<WPARAM>(at), 0));
    return POINT{static_cast<short>(LOWORD(p)), static_cast<short>(HIWORD(p))};
  };
  // The answer is packed too: the character index is in the low word and the line number in the
  // high word, which the checks below take apart.
  const auto at = [&](POINT p) { return static_cast<DWORD>(SendMessageA(e, EM_CHARFROMPOS, 0, MAKELPARAM(p.x, p.y))); };
  // The lines start at 0, 5 and 12, as each break takes two characters. The sample has starts and
  // inner characters of lines, and 10, which is the place behind "defgh". Two pixels are added to
  // y to land inside the line and not on its edge.
  for (int c : {0, 2, 5, 8, 10, 12}) {
    const POINT p = pos(c);
    EXPECT_EQ(c, static_cast<int>(LOWORD(at(POINT{p.x, p.y + 2})))) << c;
  }
  EXPECT_EQ(1, static_cast<int>(HIWORD(at(pos(7)))));
  EXPECT_GT(pos(1).x, pos(0).x);
  EXPECT_EQ(pos(0).x, pos(5).x) << "each line starts at the left";
  EXPECT_GT(pos(5).y, pos(0).y);
  EXPECT_EQ(-1, SendMessageA(e, EM_POSFROMCHAR, 99, 0));
  const std::string before = zui::DescribeWindows(GetCurrentThreadId());
  EXPECT_NE(std::string::npos, before.find("kind=\"textline\" index=0 id=0 text=\"abc\""));
  EXPECT_NE(std::string::npos, before.find("kind=\"textline\" index=2 id=0 text=\"ij\""));
  // The last parameter is the number of lines to scroll, so this moves the view down by one and
  // puts "defgh" on top.
  SendMessageA(e, EM_LINESCROLL, 0, 1);
  EXPECT_EQ(pos(0).y + 2 * (pos(12).y - pos(5).y), pos(12).y) << "line 1 on top, a line's height apart";
  const std::string after = zui::DescribeWindows(GetCurrentThreadId());
  EXPECT_EQ(std::string::npos, after.find("text=\"abc\"")) << "scrolled out of sight";
  // The index is the line's number in the text and not its row on the screen: "defgh" is now the
  // top row and is still listed as 1.
  EXPECT_NE(std::string::npos, after.find("kind=\"textline\" index=1 id=0 text=\"defgh\""));
}

// A single line that scrolls keeps the caret in sight: text set by code
// shows from its start, the caret put at the end shows the end, Home the
// start again, and a click lands on the character drawn there.
TEST_F(CtlEdit, ASingleLineThatScrollsKeepsTheCaretInSight) {
  const std::string text = "projects/a-folder-name-that-is-longer-than-the-field/Hello";
  HWND e = make("Edit", ES_AUTOHSCROLL, 21, text.c_str());
  SetWindowPos(e, HWND(), 0, 0, 120, 24, SWP_NOZORDER);
  // Reads the visible part of the text out of the window description. It takes the first
  // "textshown" entry, so it is used while just one such edit exists. The 6 skips the characters
  // of text=" itself. Without an entry it returns "(none)", which is no part of the path and so
  // fails the comparisons.
  const auto shown = [&] {
    const std::string d = zui::DescribeWindows(GetCurrentThreadId());
    const std::size_t at = d.find("kind=\"textshown\"");
    if (at == std::string::npos) return std::string("(none)");
    const std::size_t open = d.find("text=\"", at) + 6;
    return d.substr(open, d.find('"', open) - open);
  };
  // Found at 0 means that what shows is the beginning of the text; how much of it fits depends on
  // the font and is not fixed here.
  EXPECT_EQ(0u, text.find(shown())) << shown();
  const int end = static_cast<int>(text.size());
  SendMessageA(e, EM_SETSEL, end, end);
  const std::string last = shown();
  // The visible part has to be shorter than the text, or the field would hold all of it and the
  // check that it shows the end would pass without any scrolling.
  ASSERT_LT(last.size(), text.size());
  EXPECT_EQ(text.size() - last.size(), text.rfind(last)) << last;
  // A click on the first character shown puts the caret before it.
  const DWORD p = static_cast<DWORD>(SendMessageA(e, EM_POSFROMCHAR, static_cast<WPARAM>(end - last.size()), 0));
  SendMessageA(e, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(LOWORD(p) + 1, HIWORD(p) + 2));
  SendMessageA(e, WM_LBUTTONUP, 0, MAKELPARAM(LOWORD(p) + 1, HIWORD(p) + 2));
  DWORD a = 0, b = 0;
  SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(static_cast<DWORD>(end - last.size()), a);
  SendMessageA(e, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(0u, text.find(shown())) << shown();
  // Without the style the text does not move.
  HWND fixed = make("Edit", 0, 22, text.c_str());
  SetWindowPos(fixed, HWND(), 0, 30, 120, 24, SWP_NOZORDER);
  // The place of character 0 serves as a marker: it would move left if putting the caret at the
  // end scrolled the text, so it is read before and after.
  const LRESULT first = SendMessageA(fixed, EM_POSFROMCHAR, 0, 0);
  SendMessageA(fixed, EM_SETSEL, end, end);
  EXPECT_EQ(first, SendMessageA(fixed, EM_POSFROMCHAR, 0, 0));
}

class CtlListBox : public ControlTest {};

// The item texts of a list box and of a combo box by index; an index past
// the end or an empty item reads as "".
TEST_F(CtlListBox, ItemTextReadsListAndComboItems) {
  HWND lb = make("ListBox", 0, 21);
  HWND cb = make("ComboBox", CBS_DROPDOWNLIST, 22);
  for (const char* s : {"first", "", "a longer third item"}) {
    SendMessageA(lb, LB_ADDSTRING, 0, Str(s));
    SendMessageA(cb, CB_ADDSTRING, 0, Str(s));
  }
  // Three items are in each box, so index 3 is the first one past the end and -1 becomes the
  // largest WPARAM. Both read as "", just like the empty item 1, so the text alone does not tell a
  // missing item from an empty one.
  const struct {
    WPARAM index;
    const char* text;
  } cases[] = {{0, "first"}, {1, ""}, {2, "a longer third item"}, {3, ""}, {static_cast<WPARAM>(-1), ""}};
  for (const auto& c : cases) {
    // The same helper serves both kinds of control because the caller passes the pair of messages
    // for the length and the text. The pair has to match the control's class.
    EXPECT_EQ(zui::ItemText(lb, LB_GETTEXTLEN, LB_GETTEXT, c.index), c.text) << "list item " << c.index;
    EXPECT_EQ(zui::ItemText(cb, CB_GETLBTEXTLEN, CB_GETLBTEXT, c.index), c.text) << "combo item " << c.index;
  }
}

TEST_F(CtlListBox, SortedAddsAndQuietSelectionByCode) {
  HWND lb = make("ListBox", LBS_SORT | LBS_NOTIFY, 20);
  for (const char* s : {"pear", "Apple", "banana", "apple"}) SendMessageA(lb, LB_ADDSTRING, 0, Str(s));
  std::vector<std::string> got;
  for (int i = 0; i < SendMessageA(lb, LB_GETCOUNT, 0, 0); ++i) {
    char buf[32];
    SendMessageA(lb, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    got.push_back(buf);
  }
  // The order ignores case, otherwise "banana" would not come between "apple" and "pear"
  // regardless of capitals. "Apple" and "apple" count as equal in that order, and the one added
  // first stands first.
  EXPECT_EQ(got, (std::vector<std::string>{"Apple", "apple", "banana", "pear"}));

  parent.clear();
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);  // -1 clears and answers LB_ERR
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  // Index 9 is past the four items. It answers LB_ERR as -1 does, and none of these four calls
  // reaches the parent, since code made the change and knows of it.
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 9, 0), LB_ERR);
  EXPECT_TRUE(parent.notes.empty());

  zui::SimulateUserSelect(lb, 3);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{LBN_SELCHANGE}));

  HWND quiet = make("ListBox", 0, 21);
  SendMessageA(quiet, LB_ADDSTRING, 0, Str("x"));
  parent.clear();
  zui::SimulateUserSelect(quiet, 0);
  EXPECT_TRUE(parent.notes.empty());  // without LBS_NOTIFY
}

TEST_F(CtlListBox, SearchesDeletesAndItemData) {
  HWND lb = make("ListBox", 0, 22);
  for (const char* s : {"alpha", "beta", "Alphabet", "gamma"}) SendMessageA(lb, LB_ADDSTRING, 0, Str(s));
  // The search starts behind the given index, so -1 begins with item 0. It compares the beginning
  // of the text without regard to case: from 0 the next match for "alp" is "Alphabet" at 2.
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), Str("alp")), 0);
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, 0, Str("alp")), 2);
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRING, 2, Str("alp")), 0);  // wraps
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str("ALPHABET")), 2);
  EXPECT_EQ(SendMessageA(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), Str("alp")), LB_ERR);

  SendMessageA(lb, LB_SETITEMDATA, 3, 0x1234);
  SendMessageA(lb, LB_SETCURSEL, 3, 0);
  // The answer is the number of items left. "gamma" moves from 3 to 2 when "beta" goes, and its
  // selection and its data of 0x1234 move with it, so neither may be kept by a fixed index.
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 1, 0), 3);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);  // the selection follows its item
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 2, 0), 0x1234);
  EXPECT_EQ(SendMessageA(lb, LB_DELETESTRING, 7, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(lb, LB_GETITEMDATA, 7, 0), LB_ERR);
}

TEST_F(CtlListBox, MultipleSelection) {
  HWND lb = make("ListBox", LBS_EXTENDEDSEL, 23);
  for (const char* s : {"a", "b", "c", "d"}) SendMessageA(lb, LB_ADDSTRING, 0, Str(s));
  // LB_SETCURSEL works for single-selection boxes alone. Here it answers LB_ERR and selects
  // nothing, so the count of 2 below comes from the two LB_SETSEL calls.
  EXPECT_EQ(SendMessageA(lb, LB_SETCURSEL, 1, 0), LB_ERR);
  // LB_SETSEL takes the state first and the index second, the reverse of what most list messages
  // do.
  SendMessageA(lb, LB_SETSEL, TRUE, 1);
  SendMessageA(lb, LB_SETSEL, TRUE, 3);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 2);
  int items[4] = {};
  EXPECT_EQ(SendMessageA(lb, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 3);
  // An index of -1 addresses all items at once, so a single call clears both selected ones.
  SendMessageA(lb, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 0);
}

TEST_F(CtlListBox, ArrowHomeEndAndPageKeysMoveTheSelection) {
  HWND lb = make("ListBox", LBS_NOTIFY, 24);  // 100 high: six rows of 16
  for (int i = 0; i < 20; ++i) SendMessageA(lb, LB_ADDSTRING, 0, Str(("row " + std::to_string(i + 10)).c_str()));
  // Clears the notes before the key, so each row of the table sees just the codes of its own key,
  // and returns the row selected after it.
  auto key = [&](UINT vk) {
    parent.clear();
    SendMessageA(lb, WM_KEYDOWN, vk, 0);
    return static_cast<int>(SendMessageA(lb, LB_GETCURSEL, 0, 0));
  };
  struct Case {
    UINT vk;
    int selection;
    bool notified;
  };
  // A page is six rows less one: 1 goes to 6, 6 to 11, and Page Up takes 19 back to 14. A key that
  // leaves the selection where it was, such as Up on row 0 or Down on row 19, sends no note.
  const Case cases[] = {
      {VK_DOWN, 0, true},  // nothing selected: the first row
      {VK_UP, 0, false},   // already at the top
      {VK_DOWN, 1, true},   {VK_NEXT, 6, true},   {VK_NEXT, 11, true}, {VK_END, 19, true},
      {VK_DOWN, 19, false}, {VK_PRIOR, 14, true}, {VK_UP, 13, true},   {VK_HOME, 0, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key(c.vk), c.selection) << c.vk;
    EXPECT_EQ(parent.codes(WM_COMMAND), c.notified ? std::vector<int>{LBN_SELCHANGE} : std::vector<int>{}) << c.vk;
  }
  // The selected row stays in view.
  key(VK_END);
  // Six rows fit, so with row 19 at the bottom the top one is 19 - 5 = 14.
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 14);
  key(VK_HOME);
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 0);
  // Other keys are left to the default handling; an empty box stays empty.
  key(VK_LEFT);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0);
  HWND empty = make("ListBox", LBS_NOTIFY, 25);
  parent.clear();
  SendMessageA(empty, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageA(empty, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(parent.notes.empty());
}

TEST_F(CtlListBox, ExtendedSelectionFollowsTheCaret) {
  HWND lb = make("ListBox", LBS_EXTENDEDSEL | LBS_NOTIFY, 26);
  for (const char* s : {"a", "b", "c"}) SendMessageA(lb, LB_ADDSTRING, 0, Str(s));
  SendMessageA(lb, LB_SETSEL, TRUE, 0);
  SendMessageA(lb, LB_SETSEL, TRUE, 2);
  // The arrow counts from the caret and not from a selected row, so the caret is set to 0
  // explicitly. Down then takes it to 1, drops the selection of 0 and 2, and selects row 1 alone.
  SendMessageA(lb, LB_SETCARETINDEX, 0, 0);
  SendMessageA(lb, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETCARETINDEX, 0, 0), 1);
  EXPECT_EQ(SendMessageA(lb, LB_GETSELCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageA(lb, LB_GETSEL, 1, 0), 1);
}

// Clicks on rows select as the box's style says; a double click tells the
// parent; a held button drags the selection of a single-selection box; the
// wheel scrolls.
TEST_F(CtlListBox, ClicksSelectRowsAsTheStyleSays) {
  auto filled = [&](DWORD style, int id) {
    HWND lb = make("ListBox", style | LBS_NOTIFY, id);
    for (int i = 0; i < 20; ++i) SendMessageA(lb, LB_ADDSTRING, 0, Str(("item " + std::to_string(100 + i)).c_str()));
    return lb;
  };
  const int rowHeight = 16;
  // Aims at the middle of a row as it appears in the box: row 2 gives y = 2 * 16 + 8 = 40. This is
  // the row on the screen, which equals the item index only while the box is scrolled to the top.
  auto at = [&](int row) { return MAKELPARAM(5, row * rowHeight + rowHeight / 2); };
  // Works for single and multiple selection alike by asking each row in turn. The test is for more
  // than 0, since LB_GETSEL answers an error with a negative value that would otherwise count as
  // selected.
  auto selected = [](HWND lb) {
    std::vector<int> rows;
    for (int i = 0; i < static_cast<int>(SendMessageA(lb, LB_GETCOUNT, 0, 0)); ++i)
      if (SendMessageA(lb, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) rows.push_back(i);
    return rows;
  };
  struct Step {
    WPARAM keys;
    int row;
  };
  struct Case {
    const char* what;
    DWORD style;
    std::vector<Step> clicks;
    std::vector<int> want;
  };
  // In the toggling box row 1 goes on, row 3 goes on and row 1 goes off again, leaving 3. In the
  // last row the Ctrl+click adds 3 and makes it the anchor, so Ctrl+Shift on 5 adds 3 to 5 and
  // keeps 0.
  const Case cases[] = {
      {"single", 0, {{0, 1}, {0, 3}}, {3}},
      {"multiple toggles", LBS_MULTIPLESEL, {{0, 1}, {0, 3}, {0, 1}}, {3}},
      {"extended: alone", LBS_EXTENDEDSEL, {{0, 1}, {0, 3}}, {3}},
      {"extended: Ctrl adds", LBS_EXTENDEDSEL, {{0, 1}, {MK_CONTROL, 3}}, {1, 3}},
      {"extended: Shift spans from the anchor", LBS_EXTENDEDSEL, {{0, 2}, {MK_SHIFT, 4}}, {2, 3, 4}},
      {"extended: Ctrl+Shift adds a span",
       LBS_EXTENDEDSEL,
       {{0, 0}, {MK_CONTROL, 3}, {MK_CONTROL | MK_SHIFT, 5}},
       {0, 3, 4, 5}},
  };
  int id = 40;
  for (const Case& c : cases) {
    HWND lb = filled(c.style, id++);
    parent.clear();
    for (const Step& step : c.clicks) {
      SendMessageA(lb, WM_LBUTTONDOWN, MK_LBUTTON | step.keys, at(step.row));
      SendMessageA(lb, WM_LBUTTONUP, step.keys, at(step.row));
    }
    EXPECT_EQ(selected(lb), c.want) << c.what;
    // There is one note for each click and one more for the focus: three clicks make four codes.
    // The click that switches a row off counts as a change as well.
    std::vector<int> notes(c.clicks.size() + 1, LBN_SELCHANGE);
    notes[0] = LBN_SETFOCUS;  // the first click gives the box the focus
    EXPECT_EQ(parent.codes(WM_COMMAND), notes) << c.what;
    EXPECT_EQ(GetFocus(), lb) << c.what;
    EXPECT_FALSE(GetCapture()) << c.what;
    DestroyWindow(lb);
  }

  HWND lb = filled(0, 50);
  parent.clear();
  SendMessageA(lb, WM_LBUTTONDOWN, MK_LBUTTON, at(2));
  EXPECT_EQ(GetCapture(), lb);
  SendMessageA(lb, WM_MOUSEMOVE, MK_LBUTTON, at(4));
  SendMessageA(lb, WM_LBUTTONUP, 0, at(4));
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 4) << "dragged";
  SendMessageA(lb, WM_MOUSEMOVE, 0, at(6));
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 4) << "not after the release";
  SendMessageA(lb, WM_LBUTTONDBLCLK, MK_LBUTTON, at(5));
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 5);
  // The press on 2, the drag to 4 and the double click on 5 each changed the selection, which
  // makes three. The release and the move after it add nothing, and LBN_DBLCLK comes after the
  // change that its own click made.
  EXPECT_EQ(parent.codes(WM_COMMAND),
            (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_DBLCLK}));
  // Below the last row nothing changes.
  SendMessageA(lb, LB_SETTOPINDEX, 15, 0);
  SendMessageA(lb, WM_LBUTTONDOWN, MK_LBUTTON, at(5));
  SendMessageA(lb, WM_LBUTTONUP, 0, at(5));
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 5);
  // The wheel: three rows a notch, within the rows there are.
  SendMessageA(lb, LB_SETTOPINDEX, 5, 0);
  SendMessageA(lb, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 8);
  // Five notches up would be 15 rows, from 8 to -7; the box stops at 0.
  SendMessageA(lb, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA * 5)), 0);
  EXPECT_EQ(SendMessageA(lb, LB_GETTOPINDEX, 0, 0), 0);
}

// Adds what the combo box tests share: a filled box, a pointer that works in screen coordinates as
// the drop list is a window of its own, and ways to find that list and its rows.
class CtlComboBox : public ControlTest {
 protected:
  // The id 30 is fixed because Row() looks the box up by it. Two pairs of texts differ in case
  // alone, "Red" with "red" and "green" with "GREEN", and the search tests rely on their places 0,
  // 3 and 1, 4.
  HWND filled(DWORD style) {
    HWND cb = make("ComboBox", style, 30);
    for (const char* s : {"Red", "green", "Blue", "red", "GREEN"}) SendMessageA(cb, CB_ADDSTRING, 0, Str(s));
    return cb;
  }
  // The pointer at a screen point, as the display delivers it, and what it posted handled.
  void pointer(POINT at, UINT msg, WPARAM keys = 0) {
    zui::SimulatePointer(parent.hwnd, at, msg, keys);
    zt::PumpUntilIdle();
  }
  // The press is handled completely before the release is sent, so a list that the press drops is
  // already up when the release comes.
  void click(POINT at) {
    pointer(at, WM_LBUTTONDOWN, MK_LBUTTON);
    pointer(at, WM_LBUTTONUP);
  }
  // The shown drop list (null while none shows) and the screen point of a row in it.
  static HWND DropList() {
    HWND found;
    // The callback is a plain function and can capture nothing, so the address of the result
    // travels in its last parameter. It returns TRUE throughout and thus sees all the thread's
    // top-level windows; with several lists showing, the last one would win.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) -> BOOL {
          char cls[32] = {};
          GetClassNameA(h, cls, sizeof cls);
          if (std::string(cls) == "ComboLBox" && IsWindowVisible(h)) *reinterpret_cast<HWND*>(p) = h;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
  }
  // Takes the row height from the box and goes three pixels into the row: at a height of 16, row 2
  // gives y = 35. This holds while the list shows its first item on top.
  POINT Row(HWND list, int row) {
    POINT p{10, row * static_cast<int>(SendMessageA(GetDlgItem(parent.hwnd, 30), CB_GETITEMHEIGHT, 0, 0)) + 3};
    ClientToScreen(list, &p);
    return p;
  }
  static POINT At(HWND h, int x, int y) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    return p;
  }
};

// A click drops the list under the field; the item under the released
// button is chosen; a press outside the list closes it without a choice.
TEST_F(CtlComboBox, ClicksDropTheListAndChooseFromIt) {
  HWND cb = filled(CBS_DROPDOWNLIST);
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  parent.clear();
  click(At(cb, 20, 5));
  HWND list = DropList();
  ASSERT_TRUE(list);
  EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
  // The list takes the capture so that a press anywhere else reaches it and can close it, while
  // the box keeps the focus and with it the keys.
  EXPECT_EQ(GetCapture(), list);
  EXPECT_EQ(GetFocus(), cb);
  RECT box, dropped;
  GetWindowRect(cb, &box);
  GetWindowRect(list, &dropped);
  EXPECT_EQ(dropped.top, box.bottom);
  EXPECT_EQ(dropped.left, box.left);
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));
  parent.clear();
  pointer(Row(list, 2), WM_MOUSEMOVE);
  click(Row(list, 2));
  EXPECT_FALSE(DropList());
  EXPECT_FALSE(GetCapture());
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(cb), "Blue");
  // Closing comes first, then the confirmed choice, then the change. A parent that handles
  // CBN_SELENDOK therefore finds the list already gone.
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{CBN_CLOSEUP, CBN_SELENDOK, CBN_SELCHANGE}));

  // Pressed on the field, dragged to an item and let go there.
  pointer(At(cb, 20, 5), WM_LBUTTONDOWN, MK_LBUTTON);
  list = DropList();
  ASSERT_TRUE(list);
  pointer(At(cb, 20, 5), WM_LBUTTONUP);
  EXPECT_TRUE(DropList()) << "letting go on the field keeps it open";
  pointer(At(cb, 20, 5), WM_LBUTTONDOWN, MK_LBUTTON);
  EXPECT_FALSE(DropList()) << "a second press on the field closes it";
  pointer(At(cb, 20, 5), WM_LBUTTONUP);
  // The third press drops the list again, because the second one closed it. The button now stays
  // down over the way to row 4, so the choice is made by one press, drag and release.
  pointer(At(cb, 20, 5), WM_LBUTTONDOWN, MK_LBUTTON);
  list = DropList();
  ASSERT_TRUE(list);
  pointer(Row(list, 4), WM_MOUSEMOVE, MK_LBUTTON);
  pointer(Row(list, 4), WM_LBUTTONUP);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 4);

  parent.clear();
  click(At(cb, 20, 5));
  click(At(parent.hwnd, 350, 250));
  EXPECT_FALSE(DropList());
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 4);
  // A cancelled list ends with CBN_SELENDCANCEL, and no CBN_SELCHANGE follows: item 4 stays
  // chosen. The focus note is missing because the box already had the focus.
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDCANCEL}));
  // Losing the focus closes it too.
  click(At(cb, 20, 5));
  ASSERT_TRUE(DropList());
  SetFocus(parent.hwnd);
  EXPECT_FALSE(DropList());
  EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
}

// A drop-down's edit part takes clicks and keys: the caret goes to the
// character clicked, typed text replaces the selection (CBN_EDITUPDATE and
// CBN_EDITCHANGE), the arrows, Home, End, Delete and Backspace edit; the
// arrows up and down step through the list; the button alone drops it.
TEST_F(CtlComboBox, ADropDownsEditPartTakesClicksAndKeys) {
  HWND cb = filled(CBS_DROPDOWN);
  RECT c;
  // The clicks below are placed by this rectangle: half its height is the middle of the field, 6
  // from the right edge hits the drop button, and 30 from it is still in the edit part.
  GetClientRect(cb, &c);
  auto sel = [&] {
    DWORD a = 0, b = 0;
    SendMessageA(cb, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return std::pair<int, int>(static_cast<int>(a), static_cast<int>(b));
  };
  parent.clear();
  click(At(cb, 2, c.bottom / 2));
  EXPECT_FALSE(DropList());
  EXPECT_EQ(GetFocus(), cb);
  EXPECT_TRUE(zui::GetCaretState().exists());
  EXPECT_EQ(sel(), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{CBN_SETFOCUS}));
  parent.clear();
  for (char ch : std::string("blux")) SendMessageA(cb, WM_CHAR, static_cast<WPARAM>(ch), 0);
  SendMessageA(cb, WM_CHAR, '\b', 0);
  EXPECT_EQ(Text(cb), "blu");
  // Four typed characters and one Backspace are five edits, and each sends CBN_EDITUPDATE and
  // CBN_EDITCHANGE, which makes 10.
  EXPECT_EQ(parent.codes(WM_COMMAND).size(), 10u);
  EXPECT_EQ(parent.codes(WM_COMMAND).back(), CBN_EDITCHANGE);
  SendMessageA(cb, WM_KEYDOWN, VK_HOME, 0);
  SendMessageA(cb, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(Text(cb), "lu");
  // The box reads Shift from the key state, so it is held for the End key alone and released
  // before the next character is typed.
  zui::SetKeyState(VK_SHIFT, true);
  SendMessageA(cb, WM_KEYDOWN, VK_END, 0);
  zui::SetKeyState(VK_SHIFT, false);
  EXPECT_EQ(sel(), (std::pair<int, int>{0, 2}));
  SendMessageA(cb, WM_CHAR, 'X', 0);
  EXPECT_EQ(Text(cb), "X");
  // Ctrl+A selects the text; Ctrl+X, Ctrl+V and Ctrl+C go through the
  // clipboard, a paste up to its first line break.
  static std::string s_clip;
  zui::SetEditClipboard({[](std::string* t) {
                           *t = s_clip;
                           return true;
                         },
                         [](const std::string& t) {
                           s_clip = t;
                           return true;
                         }});
  SendMessageA(cb, WM_CHAR, 0x01, 0);
  EXPECT_EQ(sel(), (std::pair<int, int>{0, 1}));
  // Ctrl with a letter arrives as the character numbered by the letter's place in the alphabet: X
  // is 24, which is 0x18, V is 22, which is 0x16, and C is 3.
  SendMessageA(cb, WM_CHAR, 0x18, 0);
  EXPECT_EQ(s_clip, "X");
  EXPECT_EQ(Text(cb), "");
  s_clip = "0x1000\r\nmore";
  SendMessageA(cb, WM_CHAR, 0x16, 0);
  EXPECT_EQ(Text(cb), "0x1000");
  // The low word is the start and the high word the end, so 2 to 4 of "0x1000" selects "10". The
  // copy leaves the text as it was.
  SendMessageA(cb, CB_SETEDITSEL, 0, MAKELPARAM(2, 4));
  SendMessageA(cb, WM_CHAR, 0x03, 0);
  EXPECT_EQ(s_clip, "10");
  EXPECT_EQ(Text(cb), "0x1000");
  zui::SetEditClipboard({});
  SendMessageA(cb, WM_CHAR, 0x01, 0);
  SendMessageA(cb, WM_CHAR, 'X', 0);
  EXPECT_EQ(Text(cb), "X");
  // Clicked past the text: the caret at its end; Shift+click back to its start selects it.
  click(At(cb, c.right - 30, c.bottom / 2));
  EXPECT_EQ(sel(), (std::pair<int, int>{1, 1}));
  // Sent without click(), which has no way to pass MK_SHIFT. The flag has to be on the press for
  // the selection to extend.
  zui::SimulatePointer(parent.hwnd, At(cb, 2, c.bottom / 2), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT);
  zui::SimulatePointer(parent.hwnd, At(cb, 2, c.bottom / 2), WM_LBUTTONUP, MK_SHIFT);
  zt::PumpUntilIdle();
  // The ends come back as anchor and caret and are not put in order: the anchor stayed at 1 and
  // the caret went to 0.
  EXPECT_EQ(sel(), (std::pair<int, int>{1, 0}));
  // The arrows step through the list.
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  parent.clear();
  SendMessageA(cb, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(Text(cb), "green");
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{CBN_SELCHANGE}));
  // The button drops the list; the box keeps the focus.
  click(At(cb, c.right - 6, c.bottom / 2));
  EXPECT_TRUE(DropList());
  EXPECT_EQ(GetFocus(), cb);
}

// F4 and Alt+Down drop and close the list; the arrows move the selection
// (while it is open too), Enter keeps the choice, Escape closes without
// one; typed letters pick the item that starts with them.
TEST_F(CtlComboBox, KeysDropMoveAndChoose) {
  HWND cb = filled(CBS_DROPDOWNLIST);
  SetFocus(cb);
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  parent.clear();
  SendMessageA(cb, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{CBN_SELCHANGE}));
  SendMessageA(cb, WM_KEYDOWN, VK_END, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 4);
  SendMessageA(cb, WM_CHAR, 'B', 0);
  EXPECT_EQ(Text(cb), "Blue");

  SendMessageA(cb, WM_KEYDOWN, VK_F4, 0);
  EXPECT_TRUE(DropList());
  // The B typed above chose item 2, so Up leads to 1. The selection moves at once while the list
  // is open; Enter then closes the list and confirms that item.
  SendMessageA(cb, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
  parent.clear();
  SendMessageA(cb, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(DropList());
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{CBN_CLOSEUP, CBN_SELENDOK, CBN_SELCHANGE}));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);

  // With Alt held, a key arrives as WM_SYSKEYDOWN and not as WM_KEYDOWN, so the box has to handle
  // Down in both messages.
  SendMessageA(cb, WM_SYSKEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(DropList());
  MSG escape{cb, WM_KEYDOWN, VK_ESCAPE, 0, 0, POINT{}};
  // While the list is open the box claims Escape with DLGC_WANTMESSAGE, or a dialog would take the
  // key as its own cancel. Once the list is closed the box no longer claims it, and Escape is the
  // dialog's again.
  EXPECT_TRUE(SendMessageA(cb, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&escape)) & DLGC_WANTMESSAGE);
  parent.clear();
  SendMessageA(cb, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(DropList());
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{CBN_CLOSEUP, CBN_SELENDCANCEL}));
  EXPECT_FALSE(SendMessageA(cb, WM_GETDLGCODE, VK_ESCAPE, reinterpret_cast<LPARAM>(&escape)) & DLGC_WANTMESSAGE);
}

TEST_F(CtlComboBox, FindStringExactIgnoresCaseStartsAfterTheIndexAndWraps) {
  HWND cb = filled(CBS_DROPDOWN);
  struct Case {
    int start;
    const char* text;
    LRESULT want;
  };
  const Case cases[] = {
      {-1, "red", 0},                                           // -1: from the beginning
      {0, "red", 3},                                            // starts after the given index
      {3, "RED", 0},                                            // wraps around
      {1, "green", 4},        {4, "green", 1}, {2, "blue", 2},  // the start item itself comes last
      {-1, "re", CB_ERR},                                       // exact, not a prefix
      {-1, "purple", CB_ERR}, {99, "Blue", 2},                  // an index beyond the list searches from the beginning
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageA(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(c.start), Str(c.text)), c.want)
        << c.start << " " << c.text;
  // The prefix search starts behind the given index as well: from 0 it finds "green" at 1, from 1
  // it goes on to "GREEN" at 4.
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRING, 0, Str("gr")), 1);
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRING, 1, Str("gr")), 4);
}

TEST_F(CtlComboBox, SetCurSelIsQuietAndMinusOneClearsTheSelection) {
  HWND cb = filled(CBS_DROPDOWNLIST);
  parent.clear();
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(Text(cb), "Blue");
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, static_cast<WPARAM>(-1), 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(Text(cb), "");
  // Selects an item again, so that the index of 17 has something to clear; after the -1 above the
  // box was already without a selection.
  SendMessageA(cb, CB_SETCURSEL, 1, 0);
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 17, 0), CB_ERR);  // out of range clears too
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_TRUE(parent.notes.empty());
}

TEST_F(CtlComboBox, UserSelectionNotifiesAndTextFollows) {
  HWND cb = filled(CBS_DROPDOWN);
  // The list is opened first so that the choice also has to close it, which accounts for
  // CBN_CLOSEUP. The clear() after it removes the notes that the opening itself may have caused.
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  parent.clear();
  zui::SimulateUserSelect(cb, 3);
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{CBN_CLOSEUP, CBN_SELENDOK, CBN_SELCHANGE}));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Text(cb), "red");

  parent.clear();
  zui::SimulateUserType(cb, "typed");
  // SimulateUserType counts as one edit: five characters give one pair of notes, unlike characters
  // sent singly with WM_CHAR, which give a pair each.
  EXPECT_EQ(parent.codes(WM_COMMAND), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  parent.clear();
  SetWindowTextA(cb, "by code");
  EXPECT_TRUE(parent.notes.empty());
  EXPECT_EQ(Text(cb), "by code");
}

TEST_F(CtlComboBox, DropDownListTextSelectsAnItemAndDataRoundTrips) {
  HWND cb = filled(CBS_DROPDOWNLIST);
  // The answer is CB_ERR, and still the text is used as a search: "blu" is the beginning of "Blue"
  // and selects item 2. A text that matches no item, such as "purple", leaves the selection alone.
  EXPECT_EQ(SendMessageA(cb, WM_SETTEXT, 0, Str("blu")), CB_ERR);  // no edit control
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(cb), "Blue");
  SendMessageA(cb, WM_SETTEXT, 0, Str("purple"));
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(Text(cb), "Blue");

  EXPECT_EQ(SendMessageA(cb, CB_SELECTSTRING, 0, Str("gr")), 1);
  EXPECT_EQ(SendMessageA(cb, CB_SETITEMDATA, 4, 77), TRUE);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 4, 0), 77);
  // Five items have the indexes 0 to 4, so 5 is the first one that fails.
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 5, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 4, 0), 5);
  SendMessageA(cb, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(CtlComboBox, ADropDownIsAsTallAsItsFieldAndKeepsTheDroppedHeight) {
  struct Case {
    DWORD style;
    bool closed;
  };
  for (Case c : {Case{CBS_DROPDOWN, true}, Case{CBS_DROPDOWNLIST, true}, Case{CBS_SIMPLE, false}}) {
    HWND cb = make("ComboBox", c.style, 31);
    RECT r, dropped;
    GetWindowRect(cb, &r);
    // This gives the box together with its dropped list, also while the list is closed. That is
    // how the height of 100 asked for at creation stays known although the window itself is just
    // one field tall.
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(r.right - r.left, 200) << c.style;
    EXPECT_EQ(dropped.bottom - dropped.top, 100) << c.style;
    if (!c.closed) {
      // The list of a simple combo box is part of the window and does not drop, so the window
      // keeps the full 100 and the checks for a closed box do not apply.
      EXPECT_EQ(r.bottom - r.top, 100);
      continue;
    }
    int closed = r.bottom - r.top;
    // The field's height follows the font, so a range is tested here; the exact value is kept in
    // closed and must come back unchanged after the resize.
    EXPECT_GE(closed, 18) << c.style;
    EXPECT_LT(closed, 40) << c.style;
    // Sizing sets the dropped height; the window stays one field tall.
    SetWindowPos(cb, HWND(), 0, 0, 150, 300, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(cb, &r);
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, closed);
    EXPECT_EQ(dropped.bottom - dropped.top, 300);
    // A taller field makes a taller window.
    SendMessageA(cb, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 40);
    GetWindowRect(cb, &r);
    EXPECT_EQ(r.bottom - r.top, 40);
    DestroyWindow(cb);
  }
}

}  // namespace
