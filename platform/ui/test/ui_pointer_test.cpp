// The pointer as a display delivers it: which window a point reaches
// (hidden and disabled windows, HTTRANSPARENT, z-order, capture), double
// clicks, activation, the context menu of a right click and the wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "gdi/raster.h"
#include "win/clock.h"
#include "ui/controls.h"
#include "ui/winuser.h"
#include "ui/zui.h"

namespace {

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

class UiPointer : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    zui::ResetKeyState();
    // A frame at (100, 100); headless, its client area is the whole window.
    frame = rec.create("frame", WS_POPUP | WS_VISIBLE);
    SetWindowPos(frame, HWND(), 100, 100, 300, 200, SWP_NOZORDER);
    zt::PumpUntilIdle();
    rec.clear();
  }
  void TearDown() override {
    for (HWND h : {frame, other})
      if (IsWindow(h)) DestroyWindow(h);
    zui::ResetKeyState();
    zt::SandboxTest::TearDown();
  }
  // A recorded child: of the recorder's class, or of another class and subclassed.
  HWND child(const char* cls, DWORD style, int x, int y, int cx, int cy, HWND parent = HWND()) {
    if (!parent) parent = frame;
    HWND h;
    if (std::string(cls) == "ZtMessageRecorder") {
      h = rec.create("", WS_CHILD | style, parent);
      MoveWindow(h, x, y, cx, cy, FALSE);
    } else {
      h = CreateWindowExA(0, cls, "", WS_CHILD | style, x, y, cx, cy, parent, HMENU(), HINSTANCE(), nullptr);
      rec.attach(h);
    }
    EXPECT_TRUE(h) << cls;
    return h;
  }
  // A press and release of the left button at a screen point; the window that took them.
  HWND click(POINT at, DWORD time = 0) {
    HWND h = zui::SimulatePointer(frame, at, WM_LBUTTONDOWN, MK_LBUTTON, time);
    zui::SimulatePointer(frame, at, WM_LBUTTONUP, 0, time);
    zt::PumpUntilIdle();
    return h;
  }
  std::vector<zt::RecordedMessage> mouse(UINT msg) { return rec.of(msg); }

  zt::MessageRecorder rec;
  HWND frame, other;
};

TEST_F(UiPointer, PointsReachTheWindowThatTakesThem) {
  // Siblings in z-order, the first created on top.
  HWND hidden = child("ZtMessageRecorder", 0, 0, 0, 300, 200);  // covers all, not shown
  HWND disabled = child("ZtMessageRecorder", WS_VISIBLE | WS_DISABLED, 0, 0, 50, 50);
  HWND group = child("Button", WS_VISIBLE | BS_GROUPBOX, 60, 0, 100, 100);  // over the two below
  HWND inGroup = child("Button", WS_VISIBLE | BS_PUSHBUTTON, 70, 20, 40, 20);
  HWND label = child("Static", WS_VISIBLE, 200, 0, 50, 20);
  HWND notifying = child("Static", WS_VISIBLE | SS_NOTIFY, 200, 30, 50, 20);
  HWND upper = child("ZtMessageRecorder", WS_VISIBLE, 0, 120, 80, 40);
  HWND lower = child("ZtMessageRecorder", WS_VISIBLE, 40, 120, 80, 40);
  HWND nested = child("ZtMessageRecorder", WS_VISIBLE, 5, 5, 200, 20, lower);  // runs past its parent
  struct Case {
    const char* what;
    POINT screen;
    HWND want;
  };
  const Case cases[] = {
      {"a hidden window is passed over", {390, 190}, frame},
      {"a disabled child gives the point to its parent", {110, 110}, frame},
      {"a group box lets the point through", {175, 110}, frame},
      {"to the control inside the group box", {180, 125}, inGroup},
      {"a static without SS_NOTIFY lets it through", {310, 110}, frame},
      {"a static with SS_NOTIFY takes it", {310, 140}, notifying},
      {"the topmost of overlapping siblings", {150, 230}, upper},
      {"where only the lower one is", {210, 230}, nested},
      {"a child's part outside its parent is its parent's sibling's", {255, 230}, frame},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowFromPoint(c.screen), c.want) << c.what;
    EXPECT_EQ(zui::SimulatePointer(frame, c.screen, WM_MOUSEMOVE), c.want) << c.what;
  }
  zt::PumpUntilIdle();
  // The move reached the window in its own client coordinates.
  ASSERT_FALSE(rec.of(WM_MOUSEMOVE).empty());
  const auto last = rec.of(WM_MOUSEMOVE).back();
  EXPECT_EQ(last.hwnd, frame);
  EXPECT_EQ(last.lParam, At(155, 130));
  // A point outside the frame reaches nothing of it.
  EXPECT_FALSE(zui::SimulatePointer(frame, POINT{99, 150}, WM_MOUSEMOVE));
  for (HWND h : {hidden, disabled, group, label}) EXPECT_TRUE(IsWindow(h));
  // ChildWindowFromPoint takes every child; its Ex form skips what it is told to.
  EXPECT_EQ(ChildWindowFromPoint(frame, POINT{290, 190}), hidden);
  EXPECT_EQ(ChildWindowFromPointEx(frame, POINT{10, 10}, CWP_SKIPINVISIBLE), disabled);
  EXPECT_EQ(ChildWindowFromPointEx(frame, POINT{10, 10}, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED), frame);
  EXPECT_FALSE(ChildWindowFromPoint(frame, POINT{300, 10}));  // outside the client area
}

TEST_F(UiPointer, ADisabledTopLevelWindowGetsNothing) {
  HWND inside = child("ZtMessageRecorder", WS_VISIBLE, 0, 0, 100, 100);
  EnableWindow(frame, FALSE);
  rec.clear();
  EXPECT_FALSE(click(POINT{120, 120}));
  EXPECT_TRUE(mouse(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(mouse(WM_LBUTTONUP).empty());
  EXPECT_TRUE(mouse(WM_MOUSEACTIVATE).empty());
  // It is told where the pointer is (HTERROR), so that it shows the arrow.
  const auto cursor = rec.of(WM_SETCURSOR);
  ASSERT_EQ(cursor.size(), 1u);
  EXPECT_EQ(cursor[0].hwnd, frame);
  EXPECT_EQ(static_cast<short>(LOWORD(cursor[0].lParam)), HTERROR);
  EnableWindow(frame, TRUE);
  EXPECT_EQ(click(POINT{120, 120}), inside);
}

// A display tells of the window the pointer was over on the screen; one
// that went or hid before its event was routed (a menu closing under the
// pointer) passes the event to the window now under the point.
TEST_F(UiPointer, AnEventForATopLevelWindowThatWentReachesTheWindowNowThere) {
  HWND below = child("ZtMessageRecorder", WS_VISIBLE, 0, 0, 100, 100);
  for (const bool destroy : {true, false}) {
    HWND popup = CreateWindowExA(WS_EX_TOPMOST, "Static", "", WS_POPUP | WS_VISIBLE, 100, 100, 150, 150, frame, HMENU(),
                                 HINSTANCE(), nullptr);
    ASSERT_TRUE(popup);
    zt::PumpUntilIdle();
    rec.clear();
    ASSERT_TRUE(zui::QueuePointer(popup, POINT{150, 150}, WM_MOUSEMOVE));
    if (destroy)
      DestroyWindow(popup);
    else
      ShowWindow(popup, SW_HIDE);
    zt::PumpUntilIdle();
    const auto moves = mouse(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u) << (destroy ? "destroyed" : "hidden");
    EXPECT_EQ(moves[0].hwnd, below);
    EXPECT_EQ(moves[0].lParam, At(50, 50));
    if (IsWindow(popup)) DestroyWindow(popup);
  }
  // Outside every window of the thread it reaches none.
  HWND popup =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50, frame, HMENU(), HINSTANCE(), nullptr);
  zt::PumpUntilIdle();
  rec.clear();
  ASSERT_TRUE(zui::QueuePointer(popup, POINT{510, 510}, WM_MOUSEMOVE));
  DestroyWindow(popup);
  zt::PumpUntilIdle();
  EXPECT_TRUE(mouse(WM_MOUSEMOVE).empty());
}

// Windows that change under a resting pointer: the window now under it
// hears a move there, once; a held button or a capture makes none.
TEST_F(UiPointer, AWindowShownUnderTheRestingPointerHearsAMove) {
  HWND below = child("ZtMessageRecorder", WS_VISIBLE, 0, 0, 100, 100);
  ASSERT_TRUE(zui::QueuePointer(frame, POINT{150, 150}, WM_MOUSEMOVE));
  zt::PumpUntilIdle();
  ASSERT_EQ(mouse(WM_MOUSEMOVE).size(), 1u);
  rec.clear();
  HWND above = child("ZtMessageRecorder", 0, 20, 20, 60, 60);
  SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  zt::PumpUntilIdle();
  auto moves = mouse(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, above);
  EXPECT_EQ(moves[0].lParam, At(30, 30));
  // Nothing changed under the pointer: no move.
  rec.clear();
  SetWindowPos(frame, HWND(), 0, 0, 301, 200, SWP_NOMOVE | SWP_NOZORDER);
  zt::PumpUntilIdle();
  EXPECT_TRUE(mouse(WM_MOUSEMOVE).empty());
  // Hidden again, the window below hears it.
  ShowWindow(above, SW_HIDE);
  zt::PumpUntilIdle();
  moves = mouse(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, below);
  // While the capture is held nothing is made up.
  rec.clear();
  SetCapture(below);
  ShowWindow(above, SW_SHOW);
  zt::PumpUntilIdle();
  EXPECT_TRUE(mouse(WM_MOUSEMOVE).empty());
  ReleaseCapture();
  DestroyWindow(above);
}

// The display queues from its own thread: a click can be half queued (its
// press, not yet its release) when the windows change under the pointer's
// older resting place. No move is made up there between the two, which
// the pressed button would take as the pointer leaving it.
TEST_F(UiPointer, AClickHalfQueuedWhenWindowsChangeUnderTheRestingPointerStillClicks) {
  HWND button = child("Button", WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 100, 30);
  child("ZtMessageRecorder", WS_VISIBLE, 0, 50, 200, 100);
  const POINT onButton{150, 115}, resting{150, 175};
  ASSERT_TRUE(zui::QueuePointer(frame, resting, WM_MOUSEMOVE));
  zt::PumpUntilIdle();
  rec.clear();
  ASSERT_TRUE(zui::QueuePointer(frame, onButton, WM_MOUSEMOVE));
  ASSERT_TRUE(zui::QueuePointer(frame, onButton, WM_LBUTTONDOWN, MK_LBUTTON));
  HWND above = child("ZtMessageRecorder", 0, 0, 60, 200, 60);
  SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  // A look at the queue that takes nothing (as a modal loop's filter does).
  MSG m{};
  PeekMessageA(&m, HWND(), WM_TIMER, WM_TIMER, PM_NOREMOVE);
  ASSERT_TRUE(zui::QueuePointer(frame, onButton, WM_LBUTTONUP));
  zt::PumpUntilIdle();
  int clicked = 0;
  for (const auto& c : rec.of(WM_COMMAND))
    clicked += c.hwnd == frame && HIWORD(c.wParam) == BN_CLICKED && c.lParam == static_cast<LPARAM>(button.v);
  EXPECT_EQ(clicked, 1) << "a move made up at the older place let the button go";
  DestroyWindow(above);
}

TEST_F(UiPointer, TheCaptureTakesEverythingInClientCoordinates) {
  HWND a = child("ZtMessageRecorder", WS_VISIBLE, 0, 0, 100, 100);
  HWND b = child("ZtMessageRecorder", WS_VISIBLE, 150, 0, 100, 100);
  SetCapture(a);
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{260, 120}, WM_MOUSEMOVE, MK_LBUTTON), a);
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{50, 50}, WM_LBUTTONUP), a);  // outside the frame too
  zt::PumpUntilIdle();
  ASSERT_EQ(mouse(WM_MOUSEMOVE).size(), 1u);
  EXPECT_EQ(mouse(WM_MOUSEMOVE)[0].lParam, At(160, 20));
  ASSERT_EQ(mouse(WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(static_cast<short>(HIWORD(mouse(WM_LBUTTONUP)[0].lParam)), -50);
  EXPECT_TRUE(rec.of(WM_SETCURSOR).empty());
  ReleaseCapture();
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{260, 120}, WM_MOUSEMOVE), b);
  // The cursor position and the messages' position follow the pointer.
  POINT p{};
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 260);
  EXPECT_EQ(p.y, 120);
  MSG m{};
  ASSERT_TRUE(PeekMessageA(&m, b, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(m.pt.x, 260);
  EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(At(260, 120)));
}

// Until a pressed button is let go, the pointer stays with the window it
// went down on (the display's input may come before the press is handled
// and the window takes the capture).
TEST_F(UiPointer, AHeldButtonKeepsThePointerForItsWindow) {
  HWND a = child("ZtMessageRecorder", WS_VISIBLE, 0, 0, 100, 100);
  HWND b = child("ZtMessageRecorder", WS_VISIBLE, 150, 0, 100, 100);
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{120, 120}, WM_LBUTTONDOWN, MK_LBUTTON), a);
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{260, 120}, WM_MOUSEMOVE, MK_LBUTTON), a);
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{20, 20}, WM_MOUSEMOVE, MK_LBUTTON), a) << "outside the frame";
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{260, 120}, WM_LBUTTONUP), a);
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{260, 120}, WM_MOUSEMOVE), b) << "after the release";
  zt::PumpUntilIdle();
  ASSERT_EQ(mouse(WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(mouse(WM_LBUTTONUP)[0].lParam, At(160, 20));
  // A window that takes the capture itself keeps it past the release.
  SetCapture(b);
  zui::SimulatePointer(frame, POINT{120, 120}, WM_LBUTTONDOWN, MK_LBUTTON);
  zui::SimulatePointer(frame, POINT{120, 120}, WM_LBUTTONUP);
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{120, 120}, WM_MOUSEMOVE), b);
  ReleaseCapture();
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{120, 120}, WM_MOUSEMOVE), a);
}

// Input queued while the thread is busy goes where it points as the thread
// takes it: a button takes the capture at its press and lets it go at its
// release, so a click queued behind the button's click reaches the window
// under it, also when the button's press was taken before that click came.
TEST_F(UiPointer, AClickQueuedBehindAButtonsClickReachesTheWindowUnderIt) {
  HWND button = child("Button", WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 100, 30);
  HWND list = child("ZtMessageRecorder", WS_VISIBLE, 0, 50, 200, 100);
  const POINT onButton{150, 115}, onList{150, 175};
  for (const bool pressTakenFirst : {false, true}) {
    SCOPED_TRACE(pressTakenFirst ? "the button's press taken before the second click came" : "all queued at once");
    rec.clear();
    ASSERT_TRUE(zui::QueuePointer(frame, onButton, WM_LBUTTONDOWN, MK_LBUTTON));
    ASSERT_TRUE(zui::QueuePointer(frame, onButton, WM_LBUTTONUP));
    if (pressTakenFirst) {
      MSG m;
      for (int guard = 0; guard < 100 && GetCapture() != button && PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE); ++guard)
        DispatchMessageA(&m);
      ASSERT_EQ(GetCapture(), button) << "the button's press taken";
    }
    ASSERT_TRUE(zui::QueuePointer(frame, onList, WM_LBUTTONDOWN, MK_LBUTTON));
    ASSERT_TRUE(zui::QueuePointer(frame, onList, WM_LBUTTONUP));
    zt::PumpUntilIdle();
    int clicked = 0;
    for (const auto& m : rec.of(WM_COMMAND))
      clicked += m.hwnd == frame && HIWORD(m.wParam) == BN_CLICKED && m.lParam == static_cast<LPARAM>(button.v);
    EXPECT_EQ(clicked, 1);
    int pressed = 0;
    for (const auto& m : mouse(WM_LBUTTONDOWN)) pressed += m.hwnd == list;
    EXPECT_EQ(pressed, 1) << "the second click's press on the window under it";
    EXPECT_FALSE(GetCapture());
  }
}

// Moves queued one after the other join into the latest, but one that comes
// while the one before it is being routed (the display queues from its own
// thread) is kept: the pointer ends where it was last seen.
TEST_F(UiPointer, AMoveQueuedWhileTheOneBeforeIsRoutedIsKept) {
  const POINT first{150, 150}, second{250, 170};
  bool queued = false;
  rec.setHandler([&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (msg == WM_SETCURSOR && h == frame && !queued) {
      queued = true;
      EXPECT_TRUE(zui::QueuePointer(frame, second, WM_MOUSEMOVE));
    }
    return false;
  });
  ASSERT_TRUE(zui::QueuePointer(frame, first, WM_MOUSEMOVE));
  zt::PumpUntilIdle();
  ASSERT_TRUE(queued) << "the window was asked for its cursor";
  const auto moves = mouse(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].lParam, At(50, 50));
  EXPECT_EQ(moves[1].lParam, At(150, 70));
  POINT at{};
  GetCursorPos(&at);
  EXPECT_EQ(at.x, second.x);
  EXPECT_EQ(at.y, second.y);
  // Queued together, the two are one move, to the latest point.
  rec.setHandler(nullptr);
  rec.clear();
  ASSERT_TRUE(zui::QueuePointer(frame, first, WM_MOUSEMOVE));
  ASSERT_TRUE(zui::QueuePointer(frame, second, WM_MOUSEMOVE));
  zt::PumpUntilIdle();
  ASSERT_EQ(mouse(WM_MOUSEMOVE).size(), 1u);
  EXPECT_EQ(mouse(WM_MOUSEMOVE)[0].lParam, At(150, 70));
}

LRESULT CALLBACK PlainProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(h, msg, wParam, lParam);
}

TEST_F(UiPointer, DoubleClicksNeedTheClassStyleTheTimeAndThePlace) {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &PlainProc;
  wc.lpszClassName = "ZtDoubleClicks";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND dbl = child("ZtDoubleClicks", WS_VISIBLE, 0, 0, 100, 100);
  HWND plain = child("ZtMessageRecorder", WS_VISIBLE, 150, 0, 100, 100);
  const DWORD slow = GetDoubleClickTime() + 1;
  struct Case {
    const char* what;
    HWND target;
    POINT second;  // the first press is at (150, 150) or (300, 150)
    DWORD after;
    UINT want;
  };
  const Case cases[] = {
      {"soon enough on a CS_DBLCLKS window", dbl, {151, 149}, 100, WM_LBUTTONDBLCLK},
      {"too late", dbl, {150, 150}, slow, WM_LBUTTONDOWN},
      {"too far", dbl, {154, 150}, 100, WM_LBUTTONDOWN},
      {"a class without CS_DBLCLKS", plain, {300, 150}, 100, WM_LBUTTONDOWN},
  };
  DWORD time = 1000;
  for (const Case& c : cases) {
    rec.clear();
    const POINT first = c.target == dbl ? POINT{150, 150} : POINT{300, 150};
    click(first, time);
    click(c.second, time + c.after);
    time += 10000;
    const auto seq = rec.sequence({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
    ASSERT_EQ(seq.size(), 2u) << c.what;
    EXPECT_EQ(seq[0], static_cast<UINT>(WM_LBUTTONDOWN)) << c.what;
    EXPECT_EQ(seq[1], c.want) << c.what;
  }
  // A third press after a double click starts again.
  rec.clear();
  for (int i = 0; i < 3; ++i) click(POINT{150, 150}, time + 100 * i);
  EXPECT_EQ(rec.sequence({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
  DestroyWindow(dbl);
  UnregisterClassA("ZtDoubleClicks", HINSTANCE());
}

TEST_F(UiPointer, APressActivatesUnlessTheWindowSaysOtherwise) {
  other = rec.create("other", WS_POPUP | WS_VISIBLE);
  SetActiveWindow(other);
  HWND inside = child("ZtMessageRecorder", WS_VISIBLE, 0, 0, 100, 100);
  rec.clear();
  EXPECT_EQ(click(POINT{110, 110}), inside);
  EXPECT_EQ(GetActiveWindow(), frame);
  const auto asked = rec.of(WM_MOUSEACTIVATE);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].hwnd, inside);  // then DefWindowProc asks the parent
  EXPECT_EQ(asked[0].wParam, static_cast<WPARAM>(static_cast<std::uint32_t>(frame)));
  EXPECT_EQ(rec.sequence({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}).back(), static_cast<UINT>(WM_LBUTTONDOWN));

  // A window that answers MA_NOACTIVATEANDEAT stays inactive and loses the press.
  SetActiveWindow(other);
  rec.setHandler([&](HWND h, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (h != inside || msg != WM_MOUSEACTIVATE) return false;
    r = MA_NOACTIVATEANDEAT;
    return true;
  });
  rec.clear();
  click(POINT{110, 110});
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_TRUE(mouse(WM_LBUTTONDOWN).empty());
  EXPECT_EQ(mouse(WM_LBUTTONUP).size(), 1u);
  rec.setHandler(nullptr);
}

TEST_F(UiPointer, TheRightButtonGivesTheContextMenuAfterItsRelease) {
  HWND inside = child("ZtMessageRecorder", WS_VISIBLE, 10, 20, 100, 100);
  zui::SimulatePointer(frame, POINT{130, 140}, WM_RBUTTONDOWN, MK_RBUTTON);
  zt::PumpUntilIdle();
  EXPECT_TRUE(rec.of(WM_CONTEXTMENU).empty());
  EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
  zui::SimulatePointer(frame, POINT{130, 140}, WM_RBUTTONUP);
  zt::PumpUntilIdle();
  EXPECT_EQ(GetKeyState(VK_RBUTTON), 0);
  const auto menus = rec.of(WM_CONTEXTMENU);
  // The window under the pointer, then its parent by DefWindowProc, with the screen point.
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0].hwnd, inside);
  EXPECT_EQ(menus[1].hwnd, frame);
  EXPECT_EQ(menus[1].wParam, static_cast<WPARAM>(static_cast<std::uint32_t>(inside)));
  EXPECT_EQ(menus[0].lParam, At(130, 140));
  EXPECT_EQ(rec.sequence({WM_RBUTTONUP, WM_CONTEXTMENU}).front(), static_cast<UINT>(WM_RBUTTONUP));

  // From the keyboard: Shift+F10 and the menu key, at (-1, -1).
  rec.clear();
  zui::SetKeyState(VK_SHIFT, true);
  SendMessageA(inside, WM_KEYDOWN, VK_F10, 0);
  SendMessageA(inside, WM_SYSKEYDOWN, VK_F10, 0);
  zui::SetKeyState(VK_SHIFT, false);
  SendMessageA(inside, WM_KEYDOWN, VK_F10, 0);  // F10 alone: no menu
  SendMessageA(inside, WM_KEYDOWN, VK_APPS, 0);
  SendMessageA(inside, WM_KEYUP, VK_APPS, 0);
  std::vector<LPARAM> points;
  for (const auto& m : rec.of(WM_CONTEXTMENU))
    if (m.hwnd == inside) points.push_back(m.lParam);
  EXPECT_EQ(points, (std::vector<LPARAM>{-1, -1, -1}));
}

TEST_F(UiPointer, TheWheelTurnsTheWindowUnderThePointerAndGoesUpUntaken) {
  HWND outer = child("ZtMessageRecorder", WS_VISIBLE, 0, 0, 200, 200);
  HWND inner = child("ZtMessageRecorder", WS_VISIBLE, 10, 10, 50, 50, outer);
  SetFocus(frame);
  EXPECT_EQ(zui::SimulatePointer(frame, POINT{120, 120}, WM_MOUSEWHEEL, MK_CONTROL, 0, -WHEEL_DELTA), inner);
  zt::PumpUntilIdle();
  const auto turns = rec.of(WM_MOUSEWHEEL);
  ASSERT_EQ(turns.size(), 3u);  // inner, outer, frame
  EXPECT_EQ(turns[0].hwnd, inner);
  EXPECT_EQ(turns[2].hwnd, frame);
  EXPECT_EQ(static_cast<short>(HIWORD(turns[0].wParam)), -WHEEL_DELTA);
  EXPECT_EQ(LOWORD(turns[0].wParam), MK_CONTROL);
  EXPECT_EQ(turns[0].lParam, At(120, 120));  // screen coordinates
}

TEST_F(UiPointer, ATrackedWindowHearsThePointerLeaveOnce) {
  HWND a = child("ZtMessageRecorder", WS_VISIBLE, 0, 0, 100, 100);
  HWND b = child("ZtMessageRecorder", WS_VISIBLE, 150, 0, 100, 100);
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, a, 0};
  ASSERT_TRUE(TrackMouseEvent(&track));
  TRACKMOUSEEVENT query{sizeof query, TME_QUERY, HWND(), 0};
  ASSERT_TRUE(TrackMouseEvent(&query));
  EXPECT_EQ(query.hwndTrack, a);
  zui::SimulatePointer(frame, POINT{150, 150}, WM_MOUSEMOVE);  // still on it
  zui::SimulatePointer(frame, POINT{300, 150}, WM_MOUSEMOVE);
  zui::SimulatePointer(frame, POINT{120, 150}, WM_MOUSEMOVE);
  zt::PumpUntilIdle();
  ASSERT_EQ(rec.of(WM_MOUSELEAVE).size(), 1u);
  EXPECT_EQ(rec.of(WM_MOUSELEAVE)[0].hwnd, a);
  // Cancelled, nothing comes.
  TrackMouseEvent(&track);
  track.dwFlags = TME_LEAVE | TME_CANCEL;
  TrackMouseEvent(&track);
  zui::SimulatePointer(frame, POINT{300, 150}, WM_MOUSEMOVE);
  zt::PumpUntilIdle();
  EXPECT_EQ(rec.of(WM_MOUSELEAVE).size(), 1u);
  EXPECT_TRUE(IsWindow(b));
}

// A window's scroll bar under the pointer (drawn with a frame): a click on
// an arrow scrolls a line; held, it repeats on the layer's timers; the
// thumb follows a drag and lands at the release.
TEST_F(UiPointer, ScrollBarsRepeatAndTheirThumbFollowsADrag) {
  zgdi::SetRasterEnabled(true);  // with its frame and bars, as on a display
  other = rec.create("bars", WS_POPUP | WS_VISIBLE | WS_VSCROLL);
  SetWindowPos(other, HWND(), 500, 100, 200, 220, SWP_NOZORDER);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(other, SB_VERT, &si, TRUE);
  RECT client;
  GetClientRect(other, &client);
  POINT corner{client.right, client.bottom};
  ClientToScreen(other, &corner);
  const int arrow = GetSystemMetrics(SM_CXVSCROLL), x = corner.x + arrow / 2;
  const POINT up{x, corner.y - client.bottom + arrow / 2}, down{x, corner.y - arrow / 2};
  auto scrolls = [&] {
    std::vector<std::pair<int, int>> codes;  // code, position
    for (const auto& m : rec.of(WM_VSCROLL))
      if (m.hwnd == other) codes.emplace_back(LOWORD(m.wParam), static_cast<short>(HIWORD(m.wParam)));
    return codes;
  };
  using Codes = std::vector<std::pair<int, int>>;
  // A click the window gets after the button is up already: one line.
  rec.clear();
  zui::SimulatePointer(other, down, WM_LBUTTONDOWN, MK_LBUTTON);
  zui::SimulatePointer(other, down, WM_LBUTTONUP);
  zt::PumpUntilIdle();
  EXPECT_EQ(scrolls(), (Codes{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));

  // Held on the arrow: the line repeats as the layer's clock runs, until the release.
  rec.clear();
  static zw::ManualClock* clock = nullptr;
  static int ticks = 0;
  static HWND bars;
  clock = &sandbox().clock();
  ticks = 0;
  bars = other;
  static POINT at;
  at = up;
  // A timer of the test's own runs the clock on, then lets go of the button.
  const UINT_PTR runner = SetTimer(HWND(), 0, USER_TIMER_MINIMUM, [](HWND, UINT, UINT_PTR id, DWORD) {
    clock->advance(100);
    if (++ticks < 12) return;
    KillTimer(HWND(), id);
    zui::SimulatePointer(bars, at, WM_LBUTTONUP);
  });
  zui::SimulatePointer(other, up, WM_LBUTTONDOWN, MK_LBUTTON);
  sandbox().clock().advance(USER_TIMER_MINIMUM);
  zt::PumpUntilIdle();
  EXPECT_EQ(ticks, 12);
  KillTimer(HWND(), runner);
  const Codes held = scrolls();
  ASSERT_GE(held.size(), 4u);
  EXPECT_EQ(held.front(), (std::pair<int, int>{SB_LINEUP, 0}));
  EXPECT_GT(std::count(held.begin(), held.end(), std::pair<int, int>{SB_LINEUP, 0}), 2) << "it repeated";
  EXPECT_EQ(held.back(), (std::pair<int, int>{SB_ENDSCROLL, 0}));
  EXPECT_FALSE(GetCapture());

  // The thumb, dragged half the free track down: the middle of the range.
  rec.clear();
  const int track = client.bottom - 2 * arrow;
  const int thumb = std::max(8, track * 10 / 100);
  const POINT grip{x, up.y + arrow / 2 + thumb / 2};
  const POINT half{x, grip.y + (track - thumb) / 2};
  zui::SimulatePointer(other, grip, WM_LBUTTONDOWN, MK_LBUTTON);
  zui::SimulatePointer(other, POINT{x, grip.y + 5}, WM_MOUSEMOVE, MK_LBUTTON);
  zui::SimulatePointer(other, POINT{x + 30, half.y}, WM_MOUSEMOVE, MK_LBUTTON);
  zui::SimulatePointer(other, POINT{x + 30, half.y}, WM_LBUTTONUP);
  zt::PumpUntilIdle();
  const Codes dragged = scrolls();
  ASSERT_EQ(dragged.size(), 4u);
  EXPECT_EQ(dragged[0].first, SB_THUMBTRACK);
  EXPECT_GT(dragged[0].second, 0);
  EXPECT_EQ(dragged[1], (std::pair<int, int>{SB_THUMBTRACK, 45}));
  EXPECT_EQ(dragged[2], (std::pair<int, int>{SB_THUMBPOSITION, 45}));
  EXPECT_EQ(dragged[3].first, SB_ENDSCROLL);
  SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(other, SB_VERT, &info);
  EXPECT_EQ(info.nTrackPos, 45);
  DestroyWindow(other);
  zgdi::SetRasterEnabled(false);
}

TEST_F(UiPointer, OwnedWindowsStayAboveTheirOwner) {
  other = CreateWindowExA(0, "ZtMessageRecorder", "owned", WS_POPUP | WS_VISIBLE, 150, 150, 100, 100, frame, HMENU(),
                          HINSTANCE(), nullptr);
  ASSERT_TRUE(other);
  SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(POINT{160, 160}), other);
  SetActiveWindow(frame);
  EXPECT_EQ(WindowFromPoint(POINT{160, 160}), other);
  EXPECT_EQ(WindowFromPoint(POINT{110, 110}), frame);
}

}  // namespace
