// Keys from the keyboard: GetKeyState follows the queue (a key changes it
// when the thread takes the key), GetAsyncKeyState the keyboard; the text
// a layout types goes with its key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/ui.h"
#include "ui/display.h"
#include "ui/winuser.h"
#include "ui/zui.h"

namespace {

std::vector<MSG> g_keys;

LRESULT CALLBACK KeyRecorder(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN || msg == WM_CHAR) g_keys.push_back(MSG{h, msg, wParam, lParam, 0, {0, 0}});
  return DefWindowProcA(h, msg, wParam, lParam);
}

// A window that records its keys, on a fresh key state.
class Recorder {
 public:
  Recorder() {
    zui::ResetKeyState();
    g_keys.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = KeyRecorder;
    wc.lpszClassName = "KeyRecorderWindow";
    RegisterClassA(&wc);
    h = CreateWindowExA(0, "KeyRecorderWindow", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  }
  ~Recorder() {
    DestroyWindow(h);
    UnregisterClassA("KeyRecorderWindow", HINSTANCE());
    zui::ResetKeyState();
  }
  HWND h;
};

TEST(UiKeyInput, TheKeyStateChangesAsTheThreadTakesTheKeys) {
  zui::ResetKeyState();
  g_keys.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = KeyRecorder;
  wc.lpszClassName = "KeyInputRecorder";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND h = CreateWindowExA(0, "KeyInputRecorder", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(h);
  // Ctrl+Z typed and let go before the thread looks at its queue.
  const LPARAM up = static_cast<LPARAM>(3) << 30;
  zui::PostKeyInput(h, WM_KEYDOWN, VK_CONTROL, 1, "");
  zui::PostKeyInput(h, WM_KEYDOWN, 'Z', 1, "");
  zui::PostKeyInput(h, WM_KEYUP, 'Z', 1 | up, "");
  zui::PostKeyInput(h, WM_KEYUP, VK_CONTROL, 1 | up, "");
  EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0) << "the keyboard: Ctrl is up again";
  EXPECT_GE(GetKeyState(VK_CONTROL), 0) << "the thread has taken no key yet";
  std::vector<SHORT> ctrlAtEach;
  MSG m;
  while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) ctrlAtEach.push_back(GetKeyState(VK_CONTROL));
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  ASSERT_EQ(ctrlAtEach.size(), 4u);
  EXPECT_LT(ctrlAtEach[0], 0);
  EXPECT_LT(ctrlAtEach[1], 0) << "Z came with Ctrl held";
  EXPECT_LT(ctrlAtEach[2], 0);
  EXPECT_GE(ctrlAtEach[3], 0);
  // Z with Ctrl types the control character, not "z"; a window sees the lParam Windows gives.
  ASSERT_GE(g_keys.size(), 3u);
  EXPECT_EQ(g_keys[2].message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(g_keys[2].wParam, 0x1Au);
  for (const MSG& k : g_keys) EXPECT_EQ(static_cast<std::uint64_t>(k.lParam) >> 32, 0u) << k.message;

  // A layout's text: what TranslateMessage types for its key, one WM_CHAR a byte.
  g_keys.clear();
  zui::PostKeyInput(h, WM_KEYDOWN, VK_OEM_8, 1, "\xC3\xA4");
  while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  ASSERT_EQ(g_keys.size(), 3u);
  EXPECT_EQ(g_keys[1].wParam, 0xC3u);
  EXPECT_EQ(g_keys[2].wParam, 0xA4u);
  DestroyWindow(h);
  UnregisterClassA("KeyInputRecorder", HINSTANCE());
  zui::ResetKeyState();
}

// Keys typed far ahead of the thread (a busy program, a fast typist) each
// type their layout's text when the thread takes them.
TEST(UiKeyInput, KeysTypedFarAheadKeepTheirText) {
  Recorder window;
  const HWND h = window.h;
  ASSERT_TRUE(h);
  // Keys the US layout lacks carry the text alone (a parenthesis on its
  // own key, VK_OEM_8), others beside a shared code (VK_OEM_COMMA for "<").
  const LPARAM up = static_cast<LPARAM>(3) << 30;
  std::string typed;
  for (int i = 0; i < 100; ++i) {
    const bool paren = i % 2 == 0;
    const WPARAM vk = paren ? VK_OEM_8 : VK_OEM_COMMA;
    zui::PostKeyInput(h, WM_KEYDOWN, vk, 1, paren ? "(" : "<");
    zui::PostKeyInput(h, WM_KEYUP, vk, 1 | up, "");
    typed += paren ? "(" : "<";
  }
  std::string got;
  MSG m;
  while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  for (const MSG& k : g_keys)
    if (k.message == WM_CHAR) got += static_cast<char>(k.wParam);
  EXPECT_EQ(got, typed);
}

// A key the display could not give a window (the thread was busy) goes to
// the focus of the moment the thread takes it; with no focus and no active
// window nobody takes it.
TEST(UiKeyInput, AKeyForTheFocusGoesWhereTheFocusIsWhenTaken) {
  zui::ResetKeyState();
  g_keys.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = KeyRecorder;
  wc.lpszClassName = "KeyInputRecorder";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND first =
      CreateWindowExA(0, "KeyInputRecorder", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  HWND second =
      CreateWindowExA(0, "KeyInputRecorder", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(first && second);
  SetFocus(first);
  ASSERT_TRUE(zui::PostKeyInputToFocus(GetCurrentThreadId(), WM_KEYDOWN, 'W', 1, "w"));
  SetFocus(second);  // the focus moves before the key is taken
  MSG m;
  while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  ASSERT_EQ(g_keys.size(), 2u);
  EXPECT_EQ(g_keys[0].hwnd, second);
  EXPECT_EQ(g_keys[1].message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(g_keys[1].wParam, static_cast<WPARAM>('w'));
  EXPECT_EQ(g_keys[1].hwnd, second);

  g_keys.clear();
  DestroyWindow(second);
  DestroyWindow(first);
  ASSERT_TRUE(zui::PostKeyInputToFocus(GetCurrentThreadId(), WM_KEYDOWN, 'W', 1, "w"));
  EXPECT_FALSE(PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) << "nobody to take it";
  EXPECT_TRUE(g_keys.empty());
  UnregisterClassA("KeyInputRecorder", HINSTANCE());
  zui::ResetKeyState();
}

}  // namespace

namespace {

std::vector<std::pair<HWND, HELPINFO>> g_help;

LRESULT CALLBACK HelpRecorder(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_HELP) {
    g_help.emplace_back(h, *reinterpret_cast<const HELPINFO*>(lParam));
    return TRUE;
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

// The help key asks the window with the keys for help; a child that does
// not answer passes the request to its parent, which learns which control
// asked and its context help id.
TEST(UiKeyInput, TheHelpKeyAsksTheFocusWindowAndItsParentsForHelp) {
  zui::ResetKeyState();
  g_help.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = HelpRecorder;
  wc.lpszClassName = "HelpKeyParent";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND top = CreateWindowExA(0, "HelpKeyParent", "", WS_POPUP, 0, 0, 100, 100, HWND(), HMENU(), HINSTANCE(), nullptr);
  HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, HMENU(42), HINSTANCE(), nullptr);
  ASSERT_TRUE(top && edit);
  SetWindowContextHelpId(edit, 0x80010042);
  for (const UINT key : {static_cast<UINT>(VK_F1), static_cast<UINT>(VK_F2)}) {
    zui::PostKeyInput(edit, WM_KEYDOWN, key, 1, "");
    zui::PostKeyInput(edit, WM_KEYUP, key, 1 | (static_cast<LPARAM>(3) << 30), "");
  }
  MSG m;
  while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  ASSERT_EQ(g_help.size(), 1u) << "F1 only, once";
  EXPECT_EQ(g_help[0].first, top);
  EXPECT_EQ(g_help[0].second.cbSize, sizeof(HELPINFO));
  EXPECT_EQ(g_help[0].second.iContextType, 1);  // HELPINFO_WINDOW
  EXPECT_EQ(g_help[0].second.iCtrlId, 42);
  EXPECT_EQ(g_help[0].second.hItemHandle, HANDLE(static_cast<std::uint32_t>(edit)));
  EXPECT_EQ(g_help[0].second.dwContextId, 0x80010042u) << "the control's context help id";
  DestroyWindow(top);
  UnregisterClassA("HelpKeyParent", HINSTANCE());
  zui::ResetKeyState();
}

// Alt+F4 with the focus in a child closes the top-level window, as its
// close box does: the child itself is never closed (an editor's child
// closed so would drop its edit without a question).
std::vector<std::pair<HWND, WPARAM>> g_keyCommands;

LRESULT CALLBACK CommandRecorder(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SYSCOMMAND) {
    g_keyCommands.emplace_back(h, wParam & 0xFFF0);
    return 0;  // recorded, not acted on
  }
  return DefWindowProcA(h, msg, wParam, lParam);
}

TEST(UiKeyInput, AltF4InAChildClosesItsTopLevelWindow) {
  g_keyCommands.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = CommandRecorder;
  wc.lpszClassName = "AltF4Recorder";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND top = CreateWindowExA(0, "AltF4Recorder", "", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, HWND(), HMENU(), HINSTANCE(),
                             nullptr);
  HWND middle =
      CreateWindowExA(0, "AltF4Recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, top, HMENU(), HINSTANCE(), nullptr);
  HWND child = CreateWindowExA(0, "AltF4Recorder", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, middle, HMENU(),
                               HINSTANCE(), nullptr);
  ASSERT_TRUE(top && middle && child);
  const LPARAM alt = static_cast<LPARAM>(1) << 29;
  SendMessageA(child, WM_SYSKEYDOWN, VK_F4, 1 | alt);
  zt::PumpUntilIdle();
  EXPECT_EQ(g_keyCommands, (std::vector<std::pair<HWND, WPARAM>>{{top, SC_CLOSE}}));
  EXPECT_TRUE(IsWindow(child));
  // F4 without Alt closes nothing.
  g_keyCommands.clear();
  SendMessageA(child, WM_SYSKEYDOWN, VK_F4, 1);
  zt::PumpUntilIdle();
  EXPECT_TRUE(g_keyCommands.empty());
  DestroyWindow(top);
  UnregisterClassA("AltF4Recorder", HINSTANCE());
}

}  // namespace
