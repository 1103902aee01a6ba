// The X11 display under a private Xvfb: a top-level window appears as an X
// window with its caption and exactly the composed pixels, a key pressed in
// the X server arrives as WM_KEYDOWN/WM_CHAR, closing the X window sends
// the close command.  (Compiled on its own: Xlib's macros.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gdi/raster.h"
#include "testkit/sandbox.h"
#include "testkit/unixsocket.h"
#include "testkit/wait.h"
#include "testkit/xvfb.h"
#include "ui/controls.h"
#include "ui/display.h"
#include "ui/inspect.h"
#include "ui/snapshot.h"
#include "ui/winuser.h"
#include "ui/zui.h"
#include "win/kernel.h"
#include "win/syscolor.h"

#include "testkit/xpeer.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/cursorfont.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace {

std::vector<MSG>& Seen() {
  static std::vector<MSG> seen;
  return seen;
}

LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN || msg == WM_CHAR || msg == WM_KEYUP || msg == WM_CLOSE || msg == WM_SYSCOMMAND)
    Seen().push_back(MSG{h, msg, wParam, lParam, 0, POINT{0, 0}});
  if (msg == WM_CLOSE) return 0;  // kept open: the test closes it
  return DefWindowProcA(h, msg, wParam, lParam);
}

bool Saw(UINT msg, WPARAM wParam) {
  for (const MSG& m : Seen())
    if (m.message == msg && m.wParam == wParam) return true;
  return false;
}

// Pumps the calling (UI) thread until done() holds.
bool PumpUntil(const std::function<bool()>& done) {
  return zt::WaitUntil([&] {
    zui::PumpUntilIdle();
    return done();
  });
}

// A visible top-level window of a class of its own (unregistered by UnregisterClassA(cls)).
HWND TestFrame(const char* cls, WNDPROC proc, const char* title, DWORD style, int width, int height) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = cls;
  wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_3DFACE + 1));
  if (!RegisterClassA(&wc)) return HWND();
  return CreateWindowExA(0, cls, title, style | WS_VISIBLE, 10, 10, width, height, HWND(), HMENU(), HINSTANCE(),
                         nullptr);
}

TEST(UiDisplay, TopLevelWindowsBecomeXWindowsWithTheirPixelsKeysAndClose) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  Seen().clear();
  HWND frame = TestFrame("DisplayTestFrame", RecordingProc, "Display Test Frame", WS_POPUP, 240, 120);
  ASSERT_TRUE(frame);
  HWND button = CreateWindowExA(0, "Button", "Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 90, 28, frame,
                                HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(button);
  SetFocus(frame);

  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);

  // The X window appears with the caption and the composed pixels.
  zgdi::Image composed;
  Window xwin = 0;
  bool same = PumpUntil([&] {
    xwin = zui::DisplayWindowOf(frame);
    if (!xwin || !zui::ComposeWindow(frame, &composed)) return false;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(peer, xwin, &a) || a.map_state != IsViewable) return false;
    return zgdi::CountDifferentPixels(zt::XWindowPixels(peer, xwin, composed.width, composed.height), composed, 0) == 0;
  });
  ASSERT_TRUE(xwin);
  EXPECT_TRUE(same) << "the X window does not show the frame's pixels";
  char* name = nullptr;
  ASSERT_TRUE(XFetchName(peer, xwin, &name));
  EXPECT_STREQ(name, "Display Test Frame");
  XFree(name);

  // A key typed into the X window.
  XSetInputFocus(peer, xwin, RevertToParent, CurrentTime);
  XSync(peer, False);
  KeyCode a = XKeysymToKeycode(peer, XK_a);
  XTestFakeKeyEvent(peer, a, True, CurrentTime);
  XTestFakeKeyEvent(peer, a, False, CurrentTime);
  XFlush(peer);
  EXPECT_TRUE(PumpUntil([] { return Saw(WM_KEYDOWN, 'A') && Saw(WM_CHAR, 'a') && Saw(WM_KEYUP, 'A'); }));

  // Closing the X window asks the window to close.
  zt::SendCloseRequest(peer, xwin);
  EXPECT_TRUE(PumpUntil([] { return Saw(WM_SYSCOMMAND, SC_CLOSE) && Saw(WM_CLOSE, 0); }));

  XCloseDisplay(peer);
  zui::StopDisplay();
  DestroyWindow(frame);
  UnregisterClassA("DisplayTestFrame", HINSTANCE());
  zgdi::SetRasterEnabled(false);
  zui::ResetKeyState();
}

// The inspection's wait socket: a client that asks for the display's next
// change is answered once the window system notes one, a client that asks
// for a count shown once the display has shown it (the UI thread pumping
// meanwhile), one whose time is up with the counts as they are, one that
// asks for a look with the description (or "early"); a request
// of another form gets "bad request".  The description socket still
// answers beside it, and both sockets go with the server.
class UiDisplayWaits : public zt::SandboxTest {};

TEST_F(UiDisplayWaits, AClientIsAnsweredWhenTheDisplayHasChangedOrShownOrItsTimeIsUp) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  HWND frame = TestFrame("DisplayWaitFrame", DefWindowProcA, "Waits", WS_POPUP, 200, 100);
  ASSERT_TRUE(frame);
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  const std::string path = sandbox().root() + "/inspect.sock";
  ASSERT_TRUE(zui::StartInspection(GetCurrentThreadId(), path, &error)) << error;
  unsigned long long changes = 0, shown = 0;
  ASSERT_TRUE(PumpUntil([&] { return zui::DisplayProgress(&changes, &shown) && changes == shown; }));

  // Asked on another thread (the UI thread pumps); the counts it answers.
  auto ask = [&](const std::string& request) {
    std::atomic<bool> done{false};
    std::string answer;
    std::thread client([&] {
      answer = zt::ReadUnixSocket(path + ".wait", request);
      done = true;
    });
    PumpUntil([&] { return done.load(); });
    client.join();
    return answer;
  };
  auto counts = [](const std::string& answer, unsigned long long* c, unsigned long long* s) {
    return std::sscanf(answer.c_str(), "display changes=%llu shown=%llu", c, s) == 2;
  };

  // Nothing changes: the time is up and the counts are as they were.
  unsigned long long c = 0, s = 0;
  ASSERT_TRUE(counts(ask("changes " + std::to_string(changes) + " 30\n"), &c, &s));
  EXPECT_EQ(c, changes);

  // Changes made while the client waits, until there are more than it
  // asked for (far more than the UI thread makes while the client starts).
  std::atomic<bool> done{false};
  std::string answer;
  const unsigned long long past = changes + 200;
  std::thread client([&] {
    answer = zt::ReadUnixSocket(path + ".wait", "changes " + std::to_string(past) + " 10000\n");
    done = true;
  });
  PumpUntil([&] {
    InvalidateRect(frame, nullptr, TRUE);
    UpdateWindow(frame);
    return done.load();
  });
  client.join();
  ASSERT_TRUE(counts(answer, &c, &s)) << answer;
  EXPECT_GT(c, past);

  // The display shows what was asked.
  const unsigned long long target = c;
  ASSERT_TRUE(counts(ask("shown " + std::to_string(target) + " 10000\n"), &c, &s));
  EXPECT_GE(s, target);

  // A look is whole once the UI thread has reached the input mark asked
  // for (the input before it taken), and before only says it is early.
  const DWORD self = GetCurrentThreadId();
  const unsigned long long mark = zui::InputMarkReached(self) + 1;
  ASSERT_TRUE(PostMessageA(frame, WM_NULL, 0, 0));
  ASSERT_TRUE(zui::PostInputMark(self, mark));
  ASSERT_TRUE(PumpUntil([&] { return zui::InputMarkReached(self) >= mark; }));
  const std::string whole = ask("look " + std::to_string(mark) + " 0\n");
  EXPECT_NE(whole.find("\nwindow hwnd="), std::string::npos) << whole;
  EXPECT_EQ(whole.find("\nearly\n"), std::string::npos) << whole;
  const std::string early = ask("look " + std::to_string(mark + 1) + " 0\n");
  EXPECT_EQ(early.rfind("zelt-inspect 1\ndisplay changes=", 0), 0u) << early;
  EXPECT_EQ(early.find("\nwindow "), std::string::npos) << early;
  EXPECT_NE(early.find("\nearly\nend\n"), std::string::npos) << early;

  EXPECT_EQ(ask("later 1 10\n"), "bad request\n");
  EXPECT_EQ(ask("look 1\n"), "bad request\n");
  std::string description;
  std::thread reader([&] { description = zt::ReadUnixSocket(path); });
  PumpUntil([&] { return !description.empty(); });
  reader.join();
  EXPECT_EQ(description.rfind("zelt-inspect 1\ndisplay changes=", 0), 0u) << description;

  zui::StopInspection();
  EXPECT_NE(access(path.c_str(), F_OK), 0);
  EXPECT_NE(access((path + ".wait").c_str(), F_OK), 0);
  zui::StopDisplay();
  DestroyWindow(frame);
  UnregisterClassA("DisplayWaitFrame", HINSTANCE());
  zgdi::SetRasterEnabled(false);
}

// The display's server ends under a running program: the program says so
// and ends at once, with no exit handler run from the display's thread
// while the UI thread still runs (one here would end it with status 7).
TEST(UiDisplayDeathTest, ALostDisplayEndsTheProgramAtOnceSayingWhy) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto* server = new zt::Xvfb;
        if (!server->ok()) std::_Exit(3);
        HWND frame = TestFrame("LostDisplayFrame", DefWindowProcA, "Lost Display", WS_POPUP, 100, 60);
        std::string error;
        if (!frame || !zui::StartDisplay(GetCurrentThreadId(), server->name().c_str(), &error)) std::_Exit(4);
        std::atexit([] { std::_Exit(7); });
        delete server;  // the server ends
        for (;;) {
          MSG m;
          while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&m);
          MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT);
        }
      },
      ::testing::ExitedWithCode(1), "the display connection was lost");
}

TEST(UiDisplay, WindowPositionsFollowBothWays) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  HWND frame = CreateWindowExA(0, "Static", "Moving", WS_POPUP | WS_VISIBLE, 30, 40, 120, 80, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  auto at = [&](int x, int y) {
    Window xwin = zui::DisplayWindowOf(frame);
    if (!xwin) return false;
    int rx = -1, ry = -1;
    Window child = 0;
    XSync(peer, False);
    XTranslateCoordinates(peer, xwin, DefaultRootWindow(peer), 0, 0, &rx, &ry, &child);
    return rx == x && ry == y;
  };
  EXPECT_TRUE(PumpUntil([&] { return at(30, 40); }));
  // Moved by the program: the X window follows.
  MoveWindow(frame, 120, 70, 120, 80, TRUE);
  EXPECT_TRUE(PumpUntil([&] { return at(120, 70); }));
  // Moved on the screen: the window follows.
  XMoveWindow(peer, zui::DisplayWindowOf(frame), 200, 100);
  XSync(peer, False);
  EXPECT_TRUE(PumpUntil([&] {
    RECT r;
    GetWindowRect(frame, &r);
    return r.left == 200 && r.top == 100 && r.right - r.left == 120;
  }));
  XCloseDisplay(peer);
  zui::StopDisplay();
  DestroyWindow(frame);
  zgdi::SetRasterEnabled(false);
}

// The X window's UTF-8 title (_NET_WM_NAME).
std::string NetTitle(Display* peer, Window xwin) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(peer, xwin, XInternAtom(peer, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(peer, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
      data && format == 8)
    title.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return title;
}

TEST(UiDisplay, TheXTitleAndTheWorkAreaFollowTheWindowAndTheScreen) {
  zt::Xvfb server(1024, 700);
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  // Made with frames for the headless screen, partly below a 700-pixel one; another maximised.
  zgdi::SetRasterEnabled(true);
  HWND frame = CreateWindowExA(0, "Static", "Zelt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 300, 600, 500, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
  HWND big = CreateWindowExA(0, "Static", "Big", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
  ShowWindow(big, SW_MAXIMIZE);
  RECT r;
  GetWindowRect(big, &r);
  EXPECT_EQ(1280 + 8, r.right - r.left) << "the headless screen's size";
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(1024, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(700, GetSystemMetrics(SM_CYSCREEN));
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(1024, work.right);
  EXPECT_EQ(700, work.bottom);
  // Brought inside the work area, its size kept; the maximised one fills it.
  GetWindowRect(frame, &r);
  EXPECT_EQ(100, r.left);
  EXPECT_EQ(200, r.top);
  EXPECT_EQ(700, r.bottom);
  GetWindowRect(big, &r);
  EXPECT_EQ(-4, r.left);
  EXPECT_EQ(1024 + 4, r.right);
  EXPECT_EQ(700 + 4, r.bottom);

  ASSERT_TRUE(PumpUntil([&] { return zui::DisplayWindowOf(frame) != 0; }));
  const Window xwin = zui::DisplayWindowOf(frame);
  EXPECT_TRUE(PumpUntil([&] { return NetTitle(peer, xwin) == "Zelt"; }));
  SetWindowTextA(frame, "Zelt - [\xC3\xA4.c]");  // a-umlaut in UTF-8
  EXPECT_TRUE(PumpUntil([&] { return NetTitle(peer, xwin) == "Zelt - [\xC3\xA4.c]"; }));

  XCloseDisplay(peer);
  zui::StopDisplay();
  EXPECT_EQ(1280, GetSystemMetrics(SM_CXSCREEN)) << "headless again";
  DestroyWindow(frame);
  DestroyWindow(big);
  zgdi::SetRasterEnabled(false);
}

// A 32-bit property of an X window (empty when unset).
std::vector<unsigned long> Property32(Display* peer, Window w, const char* name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(peer, w, XInternAtom(peer, name, False), 0, 1024, False, type, &actual, &format, &count,
                         &after, &data) == Success &&
      data && format == 32)
    items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
  if (data) XFree(data);
  return items;
}

void SetWorkArea(Display* peer, long bottom) {
  const long area[4] = {0, 0, 1024, bottom};
  XChangeProperty(peer, DefaultRootWindow(peer), XInternAtom(peer, "_NET_WORKAREA", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(area), 4);
  XSync(peer, False);
}

// The check window by which a window manager says it runs.
void SayAManagerRuns(Display* peer) {
  const Window root = DefaultRootWindow(peer);
  const Window check = XCreateSimpleWindow(peer, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom checkAtom = XInternAtom(peer, "_NET_SUPPORTING_WM_CHECK", False);
  for (Window w : {check, root})
    XChangeProperty(peer, w, checkAtom, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&check),
                    1);
}

// The marks a window manager leaves on the screen (its check window, a work
// area) and its answers, made by the test's own connection: what the
// display gives the manager to read, and what it takes of the manager.
TEST(UiDisplay, UnderAWindowManagerTheWindowsSayWhatTheyAreAndTakeItsStateAndWorkArea) {
  zt::Xvfb server(1024, 700);
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  SayAManagerRuns(peer);
  SetWorkArea(peer, 660);  // a panel of 40 pixels along the foot
  zgdi::SetRasterEnabled(true);
  HWND frame = CreateWindowExA(0, "Static", "Zelt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
  HWND box = CreateWindowExA(0, "Static", "Box", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 200, 100, frame, HMENU(),
                             HINSTANCE(), nullptr);
  HWND menu = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "Static", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 120,
                              120, 60, 40, frame, HMENU(), HINSTANCE(), nullptr);
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  ASSERT_TRUE(PumpUntil(
      [&] { return zui::DisplayWindowOf(frame) && zui::DisplayWindowOf(box) && zui::DisplayWindowOf(menu); }));
  const Window xframe = zui::DisplayWindowOf(frame), xbox = zui::DisplayWindowOf(box),
               xmenu = zui::DisplayWindowOf(menu);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(peer, xmenu, &a));
  EXPECT_TRUE(a.override_redirect) << "a popup without a caption is never managed";
  ASSERT_TRUE(XGetWindowAttributes(peer, xbox, &a));
  EXPECT_FALSE(a.override_redirect);
  EXPECT_TRUE(Property32(peer, xmenu, "_NET_WM_WINDOW_TYPE", XA_ATOM).empty());
  const auto type = [&](Window w) {
    const auto t = Property32(peer, w, "_NET_WM_WINDOW_TYPE", XA_ATOM);
    return t.empty() ? 0ul : t[0];
  };
  EXPECT_EQ(XInternAtom(peer, "_NET_WM_WINDOW_TYPE_NORMAL", False), type(xframe));
  EXPECT_EQ(XInternAtom(peer, "_NET_WM_WINDOW_TYPE_DIALOG", False), type(xbox));
  Window owner = 0;
  EXPECT_TRUE(XGetTransientForHint(peer, xbox, &owner));
  EXPECT_EQ(xframe, owner);
  // The frame and the box are one group, whose leader leads itself.
  std::vector<Window> groups;
  for (Window w : {xframe, xbox}) {
    XWMHints* wm = XGetWMHints(peer, w);
    ASSERT_TRUE(wm);
    EXPECT_TRUE(wm->flags & WindowGroupHint);
    groups.push_back(wm->window_group);
    XFree(wm);
    EXPECT_EQ(std::vector<unsigned long>{groups.back()}, Property32(peer, w, "WM_CLIENT_LEADER", XA_WINDOW));
  }
  EXPECT_NE(0u, groups[0]);
  EXPECT_EQ(groups[0], groups[1]);
  EXPECT_EQ(std::vector<unsigned long>{groups[0]}, Property32(peer, groups[0], "WM_CLIENT_LEADER", XA_WINDOW));
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(peer, xbox, &hints, &supplied));
  EXPECT_EQ(USPosition | USSize, hints.flags & (USPosition | USSize));
  EXPECT_EQ(150, hints.x);
  EXPECT_EQ(200, hints.min_width) << "no sizing frame: one size";
  EXPECT_EQ(200, hints.max_width);
  ASSERT_TRUE(XGetWMNormalHints(peer, xframe, &hints, &supplied));
  EXPECT_FALSE(hints.flags & PMaxSize) << "a sizing frame sizes";
  const auto motif = Property32(peer, xframe, "_MOTIF_WM_HINTS", XInternAtom(peer, "_MOTIF_WM_HINTS", False));
  ASSERT_GE(motif.size(), 3u);
  EXPECT_EQ(0u, motif[2]) << "the window draws its own caption";

  // The manager maximises the frame: it takes the state, filling the work area, frame and all.
  const Atom maximized[2] = {XInternAtom(peer, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                             XInternAtom(peer, "_NET_WM_STATE_MAXIMIZED_HORZ", False)};
  XChangeProperty(peer, xframe, XInternAtom(peer, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(maximized), 2);
  XSync(peer, False);
  RECT r{};
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(frame) && GetWindowRect(frame, &r) && r.bottom == 660; }));
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(0, r.top);
  EXPECT_EQ(1024, r.right);
  // A panel grows: the work area and the maximised frame follow.
  SetWorkArea(peer, 620);
  EXPECT_TRUE(PumpUntil([&] {
    RECT work{};
    return SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) && work.bottom == 620 && GetWindowRect(frame, &r) &&
           r.bottom == 620;
  }));
  // And restores it.
  XDeleteProperty(peer, xframe, XInternAtom(peer, "_NET_WM_STATE", False));
  XSync(peer, False);
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(frame) && GetWindowRect(frame, &r) && r.right - r.left == 400; }));

  XCloseDisplay(peer);
  zui::StopDisplay();
  DestroyWindow(menu);
  DestroyWindow(box);
  DestroyWindow(frame);
  zgdi::SetRasterEnabled(false);
}

// A menu opening asks the window manager for nothing: the windows it
// manages keep their stacking (a manager may give the focus to a window
// it is asked to raise, which would take it from the menu's window).
TEST(UiDisplay, APopupOpeningRestacksNoManagedWindow) {
  zt::Xvfb server(1024, 700);
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  Display* manager = XOpenDisplay(server.name().c_str());
  ASSERT_NE(manager, nullptr);
  const Window root = DefaultRootWindow(manager);
  SayAManagerRuns(manager);
  XSelectInput(manager, root, SubstructureRedirectMask | SubstructureNotifyMask);
  XSync(manager, False);
  // The manager maps what asks to be mapped and records each restacking request.
  std::vector<Window> restacked;
  auto serve = [&] {
    XSync(manager, False);
    while (XPending(manager)) {
      XEvent e;
      XNextEvent(manager, &e);
      if (e.type == MapRequest) XMapWindow(manager, e.xmaprequest.window);
      if (e.type != ConfigureRequest) continue;
      const XConfigureRequestEvent& c = e.xconfigurerequest;
      if (c.value_mask & CWStackMode) restacked.push_back(c.window);
      XWindowChanges changes{c.x, c.y, c.width, c.height, c.border_width, c.above, c.detail};
      XConfigureWindow(manager, c.window, static_cast<unsigned>(c.value_mask & ~(CWSibling | CWStackMode)), &changes);
    }
    XSync(manager, False);
  };
  auto viewable = [&](HWND h) {
    const Window x = zui::DisplayWindowOf(h);
    XWindowAttributes a{};
    return x && XGetWindowAttributes(manager, x, &a) && a.map_state == IsViewable;
  };
  zgdi::SetRasterEnabled(true);
  HWND frame = CreateWindowExA(0, "Static", "Zelt", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
  HWND bar = CreateWindowExA(WS_EX_TOOLWINDOW, "Static", "Console", WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 200, 200,
                             100, frame, HMENU(), HINSTANCE(), nullptr);
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  ASSERT_TRUE(PumpUntil([&] {
    serve();
    return viewable(frame) && viewable(bar);
  }));
  restacked.clear();
  HWND menu = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "Static", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 350,
                              220, 60, 40, bar, HMENU(), HINSTANCE(), nullptr);
  // Its X window is known once the server has taken every request made with it.
  ASSERT_TRUE(PumpUntil([&] {
    serve();
    return viewable(menu);
  }));
  serve();
  EXPECT_TRUE(restacked.empty()) << restacked.size() << " managed windows asked to be raised";
  // The menu lies above them all.
  Window parent = 0, unused = 0;
  Window* children = nullptr;
  unsigned count = 0;
  ASSERT_TRUE(XQueryTree(manager, root, &unused, &parent, &children, &count));
  ASSERT_GT(count, 0u);
  EXPECT_EQ(zui::DisplayWindowOf(menu), children[count - 1]);
  XFree(children);

  XCloseDisplay(manager);
  zui::StopDisplay();
  DestroyWindow(menu);
  DestroyWindow(bar);
  DestroyWindow(frame);
  zgdi::SetRasterEnabled(false);
}

TEST(UiDisplay, KeysTypeWhatTheServersLayoutGives) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  Seen().clear();
  HWND frame = TestFrame("LayoutTestFrame", RecordingProc, "Layout", WS_POPUP, 120, 60);
  ASSERT_TRUE(frame);
  SetFocus(frame);
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return zui::DisplayWindowOf(frame) != 0; }));
  // A key of another layout: a free key code made to type a-umlaut (A-umlaut with Shift).
  int low = 0, high = 0;
  XDisplayKeycodes(peer, &low, &high);
  KeyCode spare = 0;
  for (int k = high; k >= low && !spare; --k)
    if (XkbKeycodeToKeysym(peer, static_cast<KeyCode>(k), 0, 0) == NoSymbol) spare = static_cast<KeyCode>(k);
  ASSERT_NE(spare, 0);
  KeySym umlaut[2] = {XK_adiaeresis, XK_Adiaeresis};
  XChangeKeyboardMapping(peer, spare, 2, umlaut, 1);
  XSync(peer, False);
  Window xwin = zui::DisplayWindowOf(frame);
  XSetInputFocus(peer, xwin, RevertToParent, CurrentTime);
  XSync(peer, False);
  XTestFakeKeyEvent(peer, spare, True, CurrentTime);
  XTestFakeKeyEvent(peer, spare, False, CurrentTime);
  XFlush(peer);
  // U+00E4 in the active code page (UTF-8): two WM_CHARs.
  EXPECT_TRUE(PumpUntil([] { return Saw(WM_CHAR, 0xC3) && Saw(WM_CHAR, 0xA4); }));
  XCloseDisplay(peer);
  zui::StopDisplay();
  DestroyWindow(frame);
  UnregisterClassA("LayoutTestFrame", HINSTANCE());
  zgdi::SetRasterEnabled(false);
  zui::ResetKeyState();
}

int g_shapeInHelpMode = -1;

LRESULT CALLBACK IBeamOverButton(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP) {
    g_shapeInHelpMode = zui::DisplayCursorShapeOf(h);
    return 0;
  }
  if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
    SetCursor(LoadCursorA(HINSTANCE(), IDC_IBEAM));
    return TRUE;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

TEST(UiDisplay, ThePointerTakesTheCursorTheWindowSets) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  zgdi::SetRasterEnabled(true);  // made with its frame
  HWND frame = TestFrame("CursorTestFrame", IBeamOverButton, "Cursors", WS_POPUP | WS_THICKFRAME, 200, 120);
  ASSERT_TRUE(frame);
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return zui::DisplayWindowOf(frame) != 0; }));
  Window xwin = zui::DisplayWindowOf(frame);
  auto pointAt = [&](int x, int y) {
    XWarpPointer(peer, None, xwin, 0, 0, 0, 0, x, y);
    XSync(peer, False);
  };
  pointAt(100, 60);  // the client area: the window's I-beam
  EXPECT_TRUE(PumpUntil([&] { return zui::DisplayCursorShapeOf(frame) == XC_xterm; }));
  pointAt(1, 60);  // the sizing frame's left edge
  EXPECT_TRUE(PumpUntil([&] { return zui::DisplayCursorShapeOf(frame) == XC_sb_h_double_arrow; }));
  // The caption's help mode shows the help cursor until it ends; then the
  // pointer takes the window's cursor again.
  PostMessageA(frame, WM_APP, 0, 0);
  PostMessageA(frame, WM_KEYDOWN, VK_ESCAPE, 0);
  SendMessageA(frame, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
  EXPECT_EQ(XC_question_arrow, g_shapeInHelpMode);
  pointAt(100, 60);
  EXPECT_TRUE(PumpUntil([&] { return zui::DisplayCursorShapeOf(frame) == XC_xterm; }));
  XCloseDisplay(peer);
  zui::StopDisplay();
  DestroyWindow(frame);
  UnregisterClassA("CursorTestFrame", HINSTANCE());
  zgdi::SetRasterEnabled(false);
}

std::vector<MSG>& Pointed() {
  static std::vector<MSG> seen;
  return seen;
}

LRESULT CALLBACK PointerRecordingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP)
    Pointed().push_back(MSG{h, msg, wParam, lParam, 0, POINT{0, 0}});
  return DefWindowProcA(h, msg, wParam, lParam);
}

// A drag made while the UI thread is busy for longer than the display
// waits for it at a time: the press and the release arrive, in order, with
// the move between them (held button), none taken before the press.
TEST(UiDisplay, ADragMadeWhileTheProgramIsBusyArrivesWholeAndInOrder) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  Pointed().clear();
  HWND frame = TestFrame("DragTestFrame", PointerRecordingProc, "Drag", WS_POPUP, 240, 120);
  ASSERT_TRUE(frame);
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    const Window xwin = zui::DisplayWindowOf(frame);
    XWindowAttributes a{};
    return xwin && XGetWindowAttributes(peer, xwin, &a) && a.map_state == IsViewable;
  }));
  Pointed().clear();
  // The frame's client (20,20), pressed, to (100,60) in two moves, released.
  XTestFakeMotionEvent(peer, -1, 30, 30, CurrentTime);
  XTestFakeButtonEvent(peer, 1, True, CurrentTime);
  XTestFakeMotionEvent(peer, -1, 70, 50, CurrentTime);
  XTestFakeMotionEvent(peer, -1, 110, 70, CurrentTime);
  XTestFakeButtonEvent(peer, 1, False, CurrentTime);
  XSync(peer, False);
  // Busy: the thread takes nothing for three seconds.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ASSERT_TRUE(PumpUntil([] {
    for (const MSG& m : Pointed())
      if (m.message == WM_LBUTTONUP) return true;
    return false;
  })) << "the release was lost";
  int down = -1, moved = -1, up = -1;
  for (int i = 0; i < static_cast<int>(Pointed().size()); ++i) {
    const MSG& m = Pointed()[static_cast<size_t>(i)];
    const POINT at{static_cast<short>(LOWORD(m.lParam)), static_cast<short>(HIWORD(m.lParam))};
    if (m.message == WM_LBUTTONDOWN && down < 0) {
      down = i;
      EXPECT_EQ(20, at.x);
      EXPECT_EQ(20, at.y);
    }
    if (m.message == WM_MOUSEMOVE && at.x == 100 && at.y == 60) {
      moved = i;
      EXPECT_TRUE(m.wParam & MK_LBUTTON) << "the move is made with the button held";
    }
    if (m.message == WM_LBUTTONUP) up = i;
  }
  EXPECT_GE(down, 0) << "the press was lost";
  EXPECT_GT(moved, down) << "the move to (100,60) comes after the press";
  EXPECT_GT(up, moved);
  XCloseDisplay(peer);
  zui::StopDisplay();
  DestroyWindow(frame);
  UnregisterClassA("DragTestFrame", HINSTANCE());
  zgdi::SetRasterEnabled(false);
  zui::ResetKeyState();
}

// A move the server told of a menu's X window that the display has since
// given up (the menu closed under the pointer) reaches the window beneath.
TEST(UiDisplay, AMoveOverAPopupWhoseXWindowWentReachesTheWindowBeneath) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  Pointed().clear();
  HWND frame = TestFrame("BeneathTestFrame", PointerRecordingProc, "Beneath", WS_POPUP, 240, 120);
  ASSERT_TRUE(frame);
  HWND menu = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "Static", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 40, 30,
                              80, 60, frame, HMENU(), HINSTANCE(), nullptr);
  std::string error;
  ASSERT_TRUE(zui::StartDisplay(GetCurrentThreadId(), server.name().c_str(), &error)) << error;
  Display* peer = XOpenDisplay(server.name().c_str());
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    XWindowAttributes a{};
    const Window xmenu = zui::DisplayWindowOf(menu);
    return zui::DisplayWindowOf(frame) && xmenu && XGetWindowAttributes(peer, xmenu, &a) && a.map_state == IsViewable;
  }));
  // The menu goes; the display asks the UI thread what it shows now, and
  // while it waits for the answer the pointer moves over the menu's X
  // window, still on the screen.
  DestroyWindow(menu);
  ASSERT_TRUE(zt::WaitUntil([] { return (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0; }));
  XTestFakeMotionEvent(peer, -1, 70, 50, CurrentTime);
  XSync(peer, False);
  // The frame's client (60,40), where the menu was.
  EXPECT_TRUE(PumpUntil([] {
    for (const MSG& m : Pointed())
      if (m.message == WM_MOUSEMOVE && LOWORD(m.lParam) == 60 && HIWORD(m.lParam) == 40) return true;
    return false;
  })) << "the move was lost";
  XCloseDisplay(peer);
  zui::StopDisplay();
  DestroyWindow(frame);
  UnregisterClassA("BeneathTestFrame", HINSTANCE());
  zgdi::SetRasterEnabled(false);
}

}  // namespace
