// Input state: caret, scroll bars, key state, capture; and the MDI client.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "testkit/ui.h"

namespace {

class UiInput : public zt::SandboxTest {};

TEST_F(UiInput, CaretStartsHiddenAndHideShowNest) {
  zt::MessageRecorder rec;
  HWND h = rec.create("edit");
  HWND other = rec.create("other");
  EXPECT_FALSE(SetCaretPos(1, 1));  // no caret yet
  ASSERT_TRUE(CreateCaret(h, HBITMAP(), 2, 14));
  EXPECT_FALSE(zui::GetCaretState().visible());
  EXPECT_TRUE(ShowCaret(h));
  EXPECT_TRUE(zui::GetCaretState().visible());
  EXPECT_FALSE(ShowCaret(h));  // already shown
  EXPECT_TRUE(HideCaret(h));
  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_TRUE(ShowCaret(h));
  EXPECT_FALSE(zui::GetCaretState().visible());
  EXPECT_TRUE(ShowCaret(h));
  EXPECT_TRUE(zui::GetCaretState().visible());
  EXPECT_FALSE(HideCaret(other));  // not the owner
  EXPECT_TRUE(SetCaretPos(30, 45));
  POINT p{};
  EXPECT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 45);
  auto s = zui::GetCaretState();
  EXPECT_EQ(s.owner, h);
  EXPECT_EQ(s.width, 2);
  EXPECT_EQ(s.height, 14);
  // The caret goes with its window.
  DestroyWindow(h);
  EXPECT_FALSE(zui::GetCaretState().exists());
  EXPECT_FALSE(DestroyCaret());
  DestroyWindow(other);
}

TEST_F(UiInput, ScrollBarsClampAndShowThemselves) {
  zt::MessageRecorder rec;
  HWND h = rec.create("view", WS_OVERLAPPEDWINDOW);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(h, SB_VERT, &si));
  struct Case {
    UINT mask;
    int min, max;
    UINT page;
    int pos;
    int wantPos;
    UINT wantPage;
    bool visible;
  };
  const Case cases[] = {
      {SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 50, 50, 10, true},
      {SIF_POS, 0, 0, 0, 95, 90, 10, true},  // the last page starts at 90
      {SIF_POS, 0, 0, 0, -5, 0, 10, true},
      {SIF_PAGE, 0, 0, 500, 0, 0, 100, false},  // page larger than the range: hidden
      {SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 5, 20, 0, 0, 6, true},
      {SIF_RANGE | SIF_PAGE, 10, 10, 0, 0, 10, 0, false},  // empty range
  };
  for (const Case& c : cases) {
    SCROLLINFO in{sizeof in, c.mask, c.min, c.max, c.page, c.pos, 0};
    int pos = SetScrollInfo(h, SB_VERT, &in, TRUE);
    EXPECT_EQ(pos, c.wantPos);
    SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &out));
    EXPECT_EQ(out.nPos, c.wantPos);
    EXPECT_EQ(out.nPage, c.wantPage);
    EXPECT_EQ((GetWindowLongA(h, GWL_STYLE) & WS_VSCROLL) != 0, c.visible) << c.mask << " " << c.page;
  }
  EXPECT_TRUE(SetScrollRange(h, SB_HORZ, 0, 200, TRUE));
  EXPECT_EQ(SetScrollPos(h, SB_HORZ, 120, TRUE), 0);
  EXPECT_EQ(GetScrollPos(h, SB_HORZ), 120);
  int mn = -1, mx = -1;
  EXPECT_TRUE(GetScrollRange(h, SB_HORZ, &mn, &mx));
  EXPECT_EQ(mx, 200);
  EXPECT_TRUE(GetWindowLongA(h, GWL_STYLE) & WS_HSCROLL);
  DestroyWindow(h);
}

TEST_F(UiInput, KeyStateAndCapture) {
  zui::ResetKeyState();
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  zui::SetKeyState(VK_RSHIFT, true);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0x8000);
  zui::SetKeyToggled(VK_CAPITAL, true);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);
  BYTE keys[256];
  ASSERT_TRUE(GetKeyboardState(keys));
  EXPECT_EQ(keys[VK_SHIFT] & 0x80, 0x80);
  zui::ResetKeyState();
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);

  zt::MessageRecorder rec;
  HWND a = rec.create("a");
  HWND b = rec.create("b");
  EXPECT_FALSE(SetCapture(a));
  EXPECT_EQ(SetCapture(b), a);
  ASSERT_EQ(rec.count(WM_CAPTURECHANGED), 1u);
  EXPECT_EQ(rec.of(WM_CAPTURECHANGED)[0].hwnd, a);
  EXPECT_EQ(GetCapture(), b);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_FALSE(GetCapture());
  EXPECT_EQ(rec.count(WM_CAPTURECHANGED), 2u);
  EXPECT_EQ(LoadCursorA(HINSTANCE(), IDC_ARROW), LoadCursorA(HINSTANCE(), IDC_ARROW));
  EXPECT_NE(LoadCursorA(HINSTANCE(), IDC_ARROW), LoadCursorA(HINSTANCE(), IDC_IBEAM));
  HCURSOR beam = LoadCursorA(HINSTANCE(), IDC_IBEAM);
  SetCursor(beam);
  EXPECT_EQ(GetCursor(), beam);
  DestroyWindow(a);
  DestroyWindow(b);
}

// The last active popup is kept by the owner at the root of the chain: a
// dialog opened over a dialog is the one a box for the main window goes
// over; an owned window answers itself.
TEST_F(UiInput, TheLastActivePopupIsTheRootOwnersWholeChain) {
  zt::MessageRecorder rec;
  HWND frame = rec.create("frame");
  HWND events = rec.create("events", WS_POPUP | WS_CAPTION, frame);
  HWND settings = rec.create("settings", WS_POPUP | WS_CAPTION, events);
  EXPECT_EQ(GetLastActivePopup(frame), frame);
  SetActiveWindow(frame);
  SetActiveWindow(events);
  EXPECT_EQ(GetLastActivePopup(frame), events);
  SetActiveWindow(settings);
  EXPECT_EQ(GetLastActivePopup(frame), settings);
  EXPECT_EQ(GetLastActivePopup(events), events) << "an owned window";
  SetActiveWindow(frame);
  EXPECT_EQ(GetLastActivePopup(frame), frame) << "the root itself active last";
  SetActiveWindow(settings);
  DestroyWindow(settings);
  EXPECT_TRUE(IsWindow(GetLastActivePopup(frame))) << "the popup gone";
  DestroyWindow(events);
  DestroyWindow(frame);
}
class UiMdi : public zt::SandboxTest {
 protected:
  // An MDI client in the frame whose children are listed in the window
  // menu from id 0xFF00, and a child class run by the default procedure.
  static HWND Client(HWND frame, HMENU windowMenu, const char* childClass) {
    CLIENTCREATESTRUCT ccs{HANDLE(static_cast<std::uint32_t>(windowMenu)), 0xFF00};
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefMDIChildProcA;
    wc.lpszClassName = childClass;
    if (!RegisterClassA(&wc)) return HWND();
    return CreateWindowExA(0, "MDIClient", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, frame, HMENU(), HINSTANCE(),
                           &ccs);
  }
};

TEST_F(UiMdi, ClientCreatesActivatesListsAndDestroysChildren) {
  zt::MessageRecorder frameRec, childRec;
  HWND frame = frameRec.create("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HMENU windowMenu = CreatePopupMenu();
  AppendMenuA(windowMenu, MF_STRING, 500, "&Cascade");
  HWND client = Client(frame, windowMenu, "UiMdiChild");
  ASSERT_TRUE(client);
  HWND one = CreateMDIWindowA("UiMdiChild", "one.c", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                              client, HINSTANCE(), 0);
  ASSERT_TRUE(one);
  childRec.attach(one);
  HWND two = CreateMDIWindowA("UiMdiChild", "two.c", 0, 0, 0, 200, 100, client, HINSTANCE(), 0);
  ASSERT_TRUE(two);
  BOOL maximised = TRUE;
  EXPECT_EQ(
      HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximised)))),
      two);
  EXPECT_FALSE(maximised);
  auto act = childRec.of(WM_MDIACTIVATE);
  ASSERT_EQ(act.size(), 1u);  // one lost the activation to two
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(act[0].wParam)), one);
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(act[0].lParam)), two);
  EXPECT_EQ(GetFocus(), two);
  EXPECT_EQ(zui::DumpMenu(windowMenu),
            "&Cascade [500]\n"
            "----\n"
            "&1 one.c [65280]\n"
            "&2 two.c [65281] checked\n");
  // A child's new title shows in the list.
  SetWindowTextA(one, "one.c *");
  EXPECT_EQ(zui::DumpMenu(windowMenu),
            "&Cascade [500]\n"
            "----\n"
            "&1 one.c * [65280]\n"
            "&2 two.c [65281] checked\n");
  // A press on the caption of the child behind brings it in front, active.
  RECT oneRect;
  GetWindowRect(one, &oneRect);
  SetWindowPos(one, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_NE(GetWindow(client, GW_CHILD), one);
  SendMessageA(one, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(oneRect.left + 20, oneRect.top + 8));
  EXPECT_EQ(GetWindow(client, GW_CHILD), one);
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))), one);
  SendMessageA(client, WM_MDIACTIVATE, static_cast<WPARAM>(static_cast<std::uint32_t>(two)), 0);
  childRec.clear();
  // The window menu's command activates the child; Ctrl+F6 cycles.
  DefFrameProcA(frame, client, WM_COMMAND, 0xFF00, 0);
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))), one);
  zui::SetKeyState(VK_CONTROL, true);
  MSG f6{one, WM_KEYDOWN, VK_F6, 0, 0, {0, 0}};
  EXPECT_TRUE(TranslateMDISysAccel(client, &f6));
  zui::ResetKeyState();
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))), two);
  // Maximise, tile, then close the active child: the other becomes active.
  SendMessageA(client, WM_MDIMAXIMIZE, static_cast<WPARAM>(static_cast<std::uint32_t>(two)), 0);
  EXPECT_TRUE(IsZoomed(two));
  EXPECT_TRUE(SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0));
  RECT r;
  GetWindowRect(one, &r);
  EXPECT_EQ(r.right - r.left, 400);
  SendMessageA(two, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(two));
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))), one);
  EXPECT_EQ(zui::DumpMenu(windowMenu), "&Cascade [500]\n----\n&1 one.c * [65280] checked\n");
  DestroyWindow(frame);
  DestroyMenu(windowMenu);
  EXPECT_TRUE(UnregisterClassA("UiMdiChild", HINSTANCE()));
}

// A hidden child leaves the window menu and comes back when shown; the
// entries' commands reach the children they name.
TEST_F(UiMdi, AHiddenChildIsNotListed) {
  zt::MessageRecorder frameRec;
  HWND frame = frameRec.create("Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HMENU windowMenu = CreatePopupMenu();
  AppendMenuA(windowMenu, MF_STRING, 500, "&Cascade");
  HWND client = Client(frame, windowMenu, "UiMdiHidden");
  ASSERT_TRUE(client);
  HWND kids[3];
  for (int i = 0; i < 3; ++i) {
    const std::string title = "file" + std::to_string(i) + ".c";
    kids[i] = CreateMDIWindowA("UiMdiHidden", title.c_str(), 0, 0, 0, 200, 100, client, HINSTANCE(), 0);
    ASSERT_TRUE(kids[i]);
  }
  ShowWindow(kids[1], SW_HIDE);
  EXPECT_EQ(zui::DumpMenu(windowMenu),
            "&Cascade [500]\n"
            "----\n"
            "&1 file0.c [65280]\n"
            "&2 file2.c [65281] checked\n");
  DefFrameProcA(frame, client, WM_COMMAND, 0xFF00, 0);
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))), kids[0]);
  DefFrameProcA(frame, client, WM_COMMAND, 0xFF01, 0);
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))), kids[2]);
  ShowWindow(kids[1], SW_SHOW);
  EXPECT_EQ(zui::DumpMenu(windowMenu),
            "&Cascade [500]\n"
            "----\n"
            "&1 file0.c [65280]\n"
            "&2 file1.c [65281]\n"
            "&3 file2.c [65282] checked\n");
  DestroyWindow(frame);
  DestroyMenu(windowMenu);
  EXPECT_TRUE(UnregisterClassA("UiMdiHidden", HINSTANCE()));
}

// With a child maximised, the child made active in its place is maximised
// and the one before it restored, however it was made active.
TEST_F(UiMdi, TheChildMadeActiveTakesTheMaximisedState) {
  HWND frame = CreateWindowExA(0, "STATIC", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 700, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
  HMENU windowMenu = CreatePopupMenu();
  HWND client = Client(frame, windowMenu, "UiMdiZoomChild");
  ASSERT_TRUE(client);
  const auto active = [&] { return HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))); };
  const auto wp = [](HWND h) { return static_cast<WPARAM>(static_cast<std::uint32_t>(h)); };
  struct Way {
    const char* name;
    std::function<void(HWND client, HWND frame, HWND maximised, HWND other)> makeOtherActive;
    bool closes;
  };
  const Way ways[] = {
      {"the window menu's entry",
       [](HWND c, HWND f, HWND, HWND other) {
         DefFrameProcA(f, c, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(other)), 0);
       },
       false},
      {"Ctrl+F6",
       [](HWND c, HWND, HWND maximised, HWND) {
         zui::SetKeyState(VK_CONTROL, true);
         MSG f6{maximised, WM_KEYDOWN, VK_F6, 0, 0, {0, 0}};
         EXPECT_TRUE(TranslateMDISysAccel(c, &f6));
         zui::ResetKeyState();
       },
       false},
      {"WM_MDIACTIVATE", [&](HWND c, HWND, HWND, HWND other) { SendMessageA(c, WM_MDIACTIVATE, wp(other), 0); }, false},
      {"closing the maximised child", [](HWND, HWND, HWND maximised, HWND) { SendMessageA(maximised, WM_CLOSE, 0, 0); },
       true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    HWND other = CreateMDIWindowA("UiMdiZoomChild", "other.c", 0, 10, 10, 300, 200, client, HINSTANCE(), 0);
    HWND maximised = CreateMDIWindowA("UiMdiZoomChild", "main.c", 0, 40, 40, 300, 200, client, HINSTANCE(), 0);
    ASSERT_TRUE(other && maximised);
    SendMessageA(client, WM_MDIMAXIMIZE, wp(maximised), 0);
    ASSERT_TRUE(IsZoomed(maximised));
    ASSERT_EQ(active(), maximised);
    way.makeOtherActive(client, frame, maximised, other);
    EXPECT_EQ(active(), other);
    EXPECT_TRUE(IsZoomed(other));
    RECT r, area;
    GetClientRect(other, &r);
    GetClientRect(client, &area);
    EXPECT_GE(r.right - r.left, area.right - area.left) << "it fills the area";
    if (way.closes) {
      EXPECT_FALSE(IsWindow(maximised));
    } else {
      EXPECT_FALSE(IsZoomed(maximised)) << "the one before it is restored";
      RECT before;
      GetWindowRect(maximised, &before);
      EXPECT_EQ(before.right - before.left, 300);
      SendMessageA(client, WM_MDIDESTROY, wp(maximised), 0);
    }
    SendMessageA(client, WM_MDIDESTROY, wp(other), 0);
  }
  DestroyWindow(frame);
  DestroyMenu(windowMenu);
  EXPECT_TRUE(UnregisterClassA("UiMdiZoomChild", HINSTANCE()));
}

}  // namespace
