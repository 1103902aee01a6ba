// A person at the display, played by real X input from a peer connection
// under a private Xvfb: modal dialogs and message boxes wait for them and
// take their keys and clicks, keys keep the modifiers they were typed with,
// Alt and F10 open the menu bar.  (Compiled on its own: Xlib's macros.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gdi/raster.h"
#include "testkit/dialogs.h"
#include "testkit/wait.h"
#include "testkit/xvfb.h"
#include "ui/apartment.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/display.h"
#include "ui/msgbox.h"
#include "ui/winuser.h"
#include "ui/zui.h"
#include "win/kernel.h"
#include "win/syscolor.h"

#include "testkit/xpeer.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The person: XTest input from its own connection, on its own thread, and
// looks at the UI thread's windows through calls run on that thread.
class Person {
 public:
  Person(const std::string& display, DWORD uiThread) : ui_(uiThread), dpy_(XOpenDisplay(display.c_str())) {
    // A window that went meanwhile is looked at again, not a reason to end.
    previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~Person() {
    join();
    if (dpy_) XCloseDisplay(dpy_);
    XSetErrorHandler(previous_);
  }
  bool ok() const { return dpy_ != nullptr; }
  // Runs the script on the person's thread; onFailure runs (on the UI
  // thread) when a step does not come true, to end what waits for them.
  void start(std::function<bool(Person&)> script, std::function<void()> onFailure) {
    finished_ = false;
    thread_ = std::thread([this, script, onFailure] {
      ok_ = script(*this);
      if (!ok_) zui::CallOnThread(ui_, onFailure, 5000);
      finished_ = true;
    });
  }
  // On the UI thread: waits for the script, answering its calls meanwhile.
  bool join() {
    while (thread_.joinable() && !finished_) {
      zui::PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (thread_.joinable()) thread_.join();
    return ok_;
  }
  // Asks cond on the UI thread until it holds.
  bool until(const std::function<bool()>& cond) {
    return zt::WaitUntil([&] {
      bool yes = false;
      zui::CallOnThread(
          ui_, [&] { yes = cond(); }, 2000);
      return yes;
    });
  }
  // Waits until a top-level window is on the screen and gives it the keyboard.
  bool sees(const std::function<HWND()>& find, HWND* out = nullptr) {
    HWND h;
    Window xwin = 0;
    bool shown = until([&] {
      h = find();
      xwin = h ? zui::DisplayWindowOf(h) : 0;
      if (!xwin) return false;
      XWindowAttributes a{};
      return XGetWindowAttributes(dpy_, xwin, &a) && a.map_state == IsViewable;
    });
    if (!shown) return false;
    XSetInputFocus(dpy_, xwin, RevertToParent, CurrentTime);
    XSync(dpy_, False);
    if (out) *out = h;
    return true;
  }
  void key(KeySym sym, const std::vector<KeySym>& modifiers = {}) {
    for (KeySym m : modifiers) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, m), True, CurrentTime);
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), True, CurrentTime);
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), False, CurrentTime);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m)
      XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, *m), False, CurrentTime);
    XFlush(dpy_);
  }
  // A pixel of the screen.
  COLORREF pixel(int x, int y) {
    XImage* img = XGetImage(dpy_, DefaultRootWindow(dpy_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return CLR_INVALID;
    const unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  void press(KeySym sym, bool down) {
    XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, sym), down ? True : False, CurrentTime);
    XFlush(dpy_);
  }
  // A click in the middle of a window.
  void click(HWND h) {
    RECT r{};
    zui::CallOnThread(
        ui_, [&] { GetWindowRect(h, &r); }, 2000);
    XTestFakeMotionEvent(dpy_, -1, (r.left + r.right) / 2, (r.top + r.bottom) / 2, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    XFlush(dpy_);
  }

 private:
  DWORD ui_;
  Display* dpy_;
  std::thread thread_;
  std::atomic<bool> ok_{false};
  std::atomic<bool> finished_{true};
  XErrorHandler previous_ = nullptr;
};

// Pumps the UI thread until a window is on the screen: a window shown
// before the next one opens lies below it.
bool OnScreen(HWND h) {
  return zt::WaitUntil([&] {
    zui::PumpUntilIdle();
    return zui::DisplayWindowOf(h) != 0;
  });
}

class PersonAtTheDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<zt::Xvfb>();
    ASSERT_TRUE(server_->ok()) << "Xvfb did not start";
    std::string error;
    ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server_->name().c_str(), &error)) << error;
    zui::SetPersonAnswersForTesting(true);
    person = std::make_unique<Person>(server_->name(), GetCurrentThreadId());
    ASSERT_TRUE(person->ok());
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    if (person) person->join();
    person.reset();
    zui::SetPersonAnswersForTesting(false);
    zui::StopDisplay();
    server_.reset();
    zgdi::SetRasterEnabled(false);
    zui::ResetKeyState();
  }
  std::unique_ptr<Person> person;

 private:
  std::unique_ptr<zt::Xvfb> server_;
};

// ---- a dialog box ----

constexpr WORD kName = 101;
constexpr WORD kCheck = 102;

zui::DLGDEF Settings() {
  zui::DLGDEF d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  d.x = 20;
  d.y = 20;
  d.cx = 180;
  d.cy = 70;
  d.caption = "Person Settings";
  d.fontFace = "MS Sans Serif";
  d.fontSize = 8;
  d.items = {
      {WS_CHILD | WS_VISIBLE, 0, 7, 9, 30, 8, 0xFFFF, "Static", "&Name:"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 40, 7, 80, 12, kName, "Edit", ""},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 25, 80, 10, kCheck, "Button", "&Reopen"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 70, 50, 50, 14, IDOK, "Button", "OK"},
      {WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 125, 50, 50, 14, IDCANCEL, "Button", "Cancel"},
  };
  return d;
}

struct SettingsSeen {
  HWND dialog;
  std::string name;
  UINT checked = 0;
  int idle = 0;  // WM_ENTERIDLE to the owner
};
SettingsSeen* g_settings = nullptr;

INT_PTR SettingsProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    g_settings->dialog = dlg;
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    char text[64] = {};
    GetDlgItemTextA(dlg, kName, text, sizeof text);
    g_settings->name = text;
    g_settings->checked = IsDlgButtonChecked(dlg, kCheck);
    EndDialog(dlg, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && g_settings) ++g_settings->idle;
  return DefWindowProcA(h, msg, wParam, lParam);
}

HWND MakeOwner(const char* title) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = OwnerProc;
  wc.lpszClassName = "PersonOwner";
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_3DFACE + 1));
  RegisterClassA(&wc);
  return CreateWindowExA(0, "PersonOwner", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 360, HWND(), HMENU(),
                         HINSTANCE(), nullptr);
}

TEST_F(PersonAtTheDisplay, ADialogBoxWaitsForTheKeysAndTheClickThatEndIt) {
  SettingsSeen seen;
  g_settings = &seen;
  HWND owner = MakeOwner("Person Owner");
  ASSERT_TRUE(owner);
  ASSERT_TRUE(OnScreen(owner));
  auto focusIs = [&](int id) { return seen.dialog && GetFocus() == GetDlgItem(seen.dialog, id); };
  bool ownerDisabled = false;
  person->start(
      [&](Person& p) {
        HWND dlg;
        if (!p.sees([] { return FindWindowA("#32770", "Person Settings"); }, &dlg)) return false;
        ownerDisabled = !IsWindowEnabled(owner);
        // The first tab stop has the focus; what is typed goes there.
        if (!p.until([&] { return focusIs(kName); })) return false;
        p.key(XK_a);
        p.key(XK_b, {XK_Shift_L});
        // Tab, Shift+Tab and back; Space ticks the check box.
        p.key(XK_Tab);
        if (!p.until([&] { return focusIs(kCheck); })) return false;
        p.key(XK_Tab, {XK_Shift_L});
        if (!p.until([&] { return focusIs(kName); })) return false;
        p.key(XK_r, {XK_Alt_L});  // the check box's mnemonic
        if (!p.until([&] { return focusIs(kCheck) && IsDlgButtonChecked(dlg, kCheck); })) return false;
        p.key(XK_space);
        if (!p.until([&] { return !IsDlgButtonChecked(dlg, kCheck); })) return false;
        p.key(XK_space);
        if (!p.until([&] { return IsDlgButtonChecked(dlg, kCheck) != 0; })) return false;
        p.click(GetDlgItem(dlg, IDOK));
        return true;
      },
      [&] {
        if (seen.dialog) EndDialog(seen.dialog, -2);
      });
  zui::DLGDEF t = Settings();
  const INT_PTR r = DialogBoxIndirectParamA(HINSTANCE(), &t, owner, &SettingsProc, 0);
  EXPECT_TRUE(person->join());
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(seen.name, "aB");
  EXPECT_EQ(seen.checked, static_cast<UINT>(BST_CHECKED));
  EXPECT_TRUE(ownerDisabled) << "the owner takes no input while the dialog runs";
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_GT(seen.idle, 0) << "the owner hears of the idle times";
  EXPECT_FALSE(IsWindow(seen.dialog));
  g_settings = nullptr;
  DestroyWindow(owner);
  UnregisterClassA("PersonOwner", HINSTANCE());
}

// ---- message boxes ----

HWND TheBox() { return FindWindowA("#32770", "Question"); }

std::vector<std::string> ButtonTexts(HWND box) {
  std::vector<std::string> texts;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = {}, text[64] = {};
    GetClassNameA(c, cls, sizeof cls);
    GetWindowTextA(c, text, sizeof text);
    if (std::string(cls) == "Button") texts.push_back(text);
  }
  return texts;
}

TEST_F(PersonAtTheDisplay, AMessageBoxIsAWindowAnsweredByItsButtonsAndKeys) {
  HWND owner = MakeOwner("Box Owner");
  ASSERT_TRUE(owner);
  ASSERT_TRUE(OnScreen(owner));
  struct Step {
    KeySym key;
    std::vector<KeySym> modifiers;
  };
  struct Case {
    UINT type;
    std::vector<std::string> buttons;
    std::vector<Step> steps;  // keys; a zero key clicks the button of the answer
    int answer;
  } cases[] = {
      {MB_YESNOCANCEL | MB_ICONQUESTION, {"&Yes", "&No", "Cancel"}, {{XK_n, {}}}, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {"&Yes", "&No", "Cancel"}, {{XK_Return, {}}}, IDNO},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, {"OK", "Cancel"}, {{XK_Escape, {}}}, IDCANCEL},
      {MB_OK | MB_ICONHAND, {"OK"}, {{XK_Escape, {}}}, IDOK},
      // No Cancel: Esc does nothing; Alt+Y answers.
      {MB_YESNO, {"&Yes", "&No"}, {{XK_Escape, {}}, {XK_y, {XK_Alt_L}}}, IDYES},
      // Tab moves to Retry, and Enter presses the button with the focus.
      {MB_ABORTRETRYIGNORE, {"&Abort", "&Retry", "&Ignore"}, {{XK_Tab, {}}, {XK_Return, {}}}, IDRETRY},
      {MB_CANCELTRYCONTINUE | MB_ICONASTERISK, {"Cancel", "&Try Again", "&Continue"}, {{XK_c, {}}}, IDCONTINUE},
      {MB_RETRYCANCEL, {"&Retry", "Cancel"}, {{0, {}}}, IDCANCEL},
  };
  for (const Case& c : cases) {
    std::vector<std::string> buttons;
    bool ownerDisabled = false;
    person->start(
        [&](Person& p) {
          HWND box;
          if (!p.sees(TheBox, &box)) return false;
          p.until([&] {
            buttons = ButtonTexts(box);
            ownerDisabled = !IsWindowEnabled(owner);
            return true;
          });
          for (const Step& s : c.steps) {
            if (s.key)
              p.key(s.key, s.modifiers);
            else
              p.click(GetDlgItem(box, c.answer));
          }
          return true;
        },
        [] {
          if (HWND box = TheBox()) EndDialog(box, -2);
        });
    const int answer = MessageBoxA(owner, "Go on with the changes you made to the settings?", "Question", c.type);
    EXPECT_TRUE(person->join()) << c.type;
    EXPECT_EQ(answer, c.answer) << c.type;
    EXPECT_EQ(buttons, c.buttons) << c.type;
    EXPECT_TRUE(ownerDisabled) << c.type;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.type;
  }
  // The log has every box with its answer.
  const auto log = zui::MessageBoxLog();
  ASSERT_EQ(log.size(), std::size(cases));
  EXPECT_TRUE(log[0].answered);
  EXPECT_EQ(log[0].answer, IDNO);
  EXPECT_EQ(log.back().answer, IDCANCEL);
  DestroyWindow(owner);
  UnregisterClassA("PersonOwner", HINSTANCE());
}

// A box raised on a worker thread is a window of the UI thread, which goes
// on serving the display while the worker waits for the answer.
TEST_F(PersonAtTheDisplay, AWorkerThreadsMessageBoxRunsOnTheUiThread) {
  zui::BecomeUiThread();
  DWORD boxThread = 0;
  person->start(
      [&](Person& p) {
        HWND box;
        if (!p.sees(TheBox, &box)) return false;
        boxThread = GetWindowThreadProcessId(box, nullptr);
        p.key(XK_Return, {});
        return true;
      },
      [] {
        if (HWND box = TheBox()) EndDialog(box, -2);
      });
  std::atomic<int> answer{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    answer = MessageBoxA(HWND(), "The target memory cannot be written.", "Question", MB_OK | MB_ICONERROR);
    done = true;
    PostThreadMessageA(zui::UiThreadId(), WM_NULL, 0, 0);
  });
  MSG msg;
  while (!done && GetMessageA(&msg, HWND(), 0, 0) > 0) DispatchMessageA(&msg);
  worker.join();
  EXPECT_TRUE(person->join());
  EXPECT_EQ(answer.load(), IDOK);
  EXPECT_EQ(boxThread, GetCurrentThreadId());
  zui::LeaveUiThread();
}

TEST_F(PersonAtTheDisplay, HelpInAMessageBoxCallsTheCallbackAndTheBoxStays) {
  static std::atomic<int> s_help{0};
  s_help = 0;
  MSGBOXPARAMSA p{};
  p.cbSize = sizeof p;
  p.lpszText = "Text";
  p.lpszCaption = "Question";
  p.dwStyle = MB_OK | MB_HELP;
  p.dwContextHelpId = 77;
  p.lpfnMsgBoxCallback = [](LPHELPINFO hi) { s_help = static_cast<int>(hi->dwContextId); };
  person->start(
      [&](Person& who) {
        HWND box;
        if (!who.sees(TheBox, &box)) return false;
        who.click(GetDlgItem(box, IDHELP));
        if (!who.until([] { return s_help == 77; })) return false;
        if (!who.until([] { return TheBox() != HWND(); })) return false;
        // The click gave Help the focus (Enter would press it again).
        who.click(GetDlgItem(box, IDOK));
        return true;
      },
      [] {
        if (HWND box = TheBox()) EndDialog(box, -2);
      });
  EXPECT_EQ(MessageBoxIndirectA(&p), IDOK);
  EXPECT_TRUE(person->join());
}

// ---- keys in a frame's message loop ----

std::vector<WPARAM> g_commands;
std::string g_typed;

LRESULT CALLBACK KeyFrameProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
  return DefWindowProcA(h, msg, wParam, lParam);
}

LRESULT CALLBACK EditorProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CHAR) g_typed += static_cast<char>(wParam);
  if (msg == WM_KEYDOWN && wParam == VK_CONTROL) {
    // Busy until Ctrl is let go (answering only what is sent meanwhile),
    // so that the key typed with it is taken from the queue afterwards.
    for (int i = 0; i < 1000 && GetAsyncKeyState(VK_CONTROL) < 0; ++i) {
      MSG m;
      PeekMessageA(&m, HWND(), 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
    }
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

TEST_F(PersonAtTheDisplay, KeysKeepTheirModifiersAndAltOrF10OpenTheMenuBar) {
  g_commands.clear();
  g_typed.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = KeyFrameProc;
  wc.lpszClassName = "KeyFrame";
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_3DFACE + 1));
  ASSERT_TRUE(RegisterClassA(&wc));
  wc.lpfnWndProc = EditorProc;
  wc.lpszClassName = "KeyEditor";
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_WINDOW + 1));
  ASSERT_TRUE(RegisterClassA(&wc));
  HMENU bar = CreateMenu();
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING, 100, "&Undo\tCtrl+Z");
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(static_cast<std::uint32_t>(edit)), "&Edit");
  HWND frame = CreateWindowExA(0, "KeyFrame", "Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, HWND(), bar,
                               HINSTANCE(), nullptr);
  HWND editor =
      CreateWindowExA(0, "KeyEditor", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, frame, HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(frame && editor);
  SetFocus(editor);
  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'Z', 100}, {FVIRTKEY | FALT, VK_BACK, 101}};
  HACCEL accel = CreateAcceleratorTableA(keys, 2);
  auto menuOpen = [] { return FindWindowA("#32768", nullptr) != HWND(); };
  std::atomic<bool> done{false};
  person->start(
      [&](Person& p) {
        if (!p.sees([&] { return frame; })) return false;
        p.key(XK_z, {XK_Control_L});
        if (!p.until([] { return !g_commands.empty(); })) return false;
        p.key(XK_BackSpace, {XK_Alt_L});
        if (!p.until([] { return g_commands.size() == 2; })) return false;
        if (!p.until([&] { return !menuOpen(); })) return false;
        // Alt alone, and F10, open the menu bar; Esc closes it.
        for (KeySym k : {XK_Alt_L, XK_F10}) {
          p.key(k);
          if (!p.until(menuOpen)) return false;
          p.key(XK_Escape);
          if (!p.until([&] { return !menuOpen(); })) return false;
        }
        done = true;
        PostMessageA(frame, WM_NULL, 0, 0);  // wakes the loop
        return true;
      },
      [&] {
        done = true;
        PostMessageA(frame, WM_NULL, 0, 0);
        if (FindWindowA("#32768", nullptr)) PostMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 0);
      });
  // The program's own loop, with its accelerators.
  MSG m;
  while (!done && GetMessageA(&m, HWND(), 0, 0)) {
    if (TranslateAcceleratorA(frame, accel, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  EXPECT_TRUE(person->join());
  EXPECT_EQ(g_commands, (std::vector<WPARAM>{100, 101}));
  EXPECT_EQ(g_typed, "") << "Ctrl+Z typed a character";
  DestroyAcceleratorTable(accel);
  DestroyWindow(frame);
  UnregisterClassA("KeyFrame", HINSTANCE());
  UnregisterClassA("KeyEditor", HINSTANCE());
}

}  // namespace

namespace {

// ---- the caret ----

TEST_F(PersonAtTheDisplay, TheCaretOfAnEditBlinksOnTheScreen) {
  HWND owner = MakeOwner("Caret Owner");
  ASSERT_TRUE(owner);
  HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "abc", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 20, 200, 24,
                              owner, HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(edit);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 3, 3);
  ASSERT_TRUE(OnScreen(owner));
  UpdateWindow(edit);
  const zui::CaretState caret = zui::GetCaretState();
  ASSERT_TRUE(caret.visible());
  EXPECT_EQ(caret.owner, edit);
  EXPECT_GT(caret.height, 8);
  POINT at = caret.pos;
  ClientToScreen(edit, &at);
  // The person sees the pixel in the caret's middle go dark and light again.
  std::atomic<int> dark{0}, light{0};
  person->start(
      [&](Person& p) {
        return zt::WaitUntil([&] {
          const COLORREF c = p.pixel(at.x, at.y + caret.height / 2);
          if (c == RGB(0, 0, 0)) ++dark;
          if (c == RGB(255, 255, 255)) ++light;
          return dark >= 2 && light >= 2;
        });
      },
      [] {});
  EXPECT_TRUE(person->join()) << dark << " dark and " << light << " light looks";
  // Moved, hidden: the caret follows the edit's selection and its focus.
  SendMessageA(edit, EM_SETSEL, 0, 0);
  UpdateWindow(edit);
  EXPECT_LT(zui::GetCaretState().pos.x, caret.pos.x);
  SetFocus(owner);
  EXPECT_FALSE(zui::GetCaretState().exists());
  DestroyWindow(owner);
  UnregisterClassA("PersonOwner", HINSTANCE());
}

}  // namespace
