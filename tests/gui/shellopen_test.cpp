// A file handed over by another program, as the shell's open command does
// when the IDE already runs: the other program finds the IDE over DDE
// (its application and "system" topic atoms), asks it to open the file,
// and the running IDE shows it in an editor window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "harness.h"
#include "ui/dde.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/globalmem.h"
#include "workspace.h"

namespace {

using gui::Tree;
using gui::Window;

// Null until a server answers. The test clears it before the broadcast, and HandOverProc keeps the
// first answerer's window.
HWND g_server;

// Handles just the answers sent during the broadcast. The later WM_DDE_ACK to the execute is
// posted, and TakeMessage removes it from the queue without dispatching it, so its lParam is not
// mistaken here for a pair of atoms.
LRESULT CALLBACK HandOverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DDE_ACK) {
    // The answer to the broadcast, while it is being sent.
    if (!g_server) g_server = HWND(static_cast<std::uint32_t>(wParam));
    // An answer to WM_DDE_INITIATE carries the application and topic atoms, which the receiver
    // must release, even when g_server is already set.
    GlobalDeleteAtom(LOWORD(lParam));
    GlobalDeleteAtom(HIWORD(lParam));
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Takes one posted message of exactly this kind and leaves others queued. It gives up with false
// after 30 seconds; the 100 ms waits keep that limit checked when nothing arrives.
bool TakeMessage(HWND hwnd, UINT msg, MSG* out) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (PeekMessageA(out, hwnd, msg, msg, PM_REMOVE)) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
  }
  return false;
}

class GuiShellOpen : public gui::GuiTest {
 protected:
  GuiShellOpen() : workspace("int main(void) {\n  return 0;\n}\n") { args.push_back(workspace.WindowsPath("ws.zws")); }
  gui::TestWorkspace workspace;
};

TEST_F(GuiShellOpen, AFileHandedOverByAnotherProgramOpensInTheRunningIde) {
  ASSERT_TRUE(waitItem("treebutton", "a.abs files")) << output();
  shot("running");
  WNDCLASSA wc{};
  wc.lpfnWndProc = HandOverProc;
  wc.lpszClassName = "ZeltHandOver";
  RegisterClassA(&wc);
  const HWND client =
      CreateWindowExA(0, "ZeltHandOver", "CDdeExecClientWnd", 0, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(client);
  const ATOM app = GlobalAddAtomA("zelt");
  const ATOM topic = GlobalAddAtomA("system");
  g_server = HWND();
  // SendMessageA returns after the windows have handled the broadcast, so g_server can be tested
  // without pumping messages.
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, static_cast<WPARAM>(static_cast<std::uint32_t>(client)),
               MAKELPARAM(app, topic));
  GlobalDeleteAtom(app);
  GlobalDeleteAtom(topic);
  ASSERT_TRUE(g_server) << "the running IDE answers the hand-over";
  EXPECT_EQ(g_server, HWND(static_cast<std::uint32_t>(mainFrame().hwnd)));

  const std::string command = "[open(\"" + workspace.WindowsPath("a/main.c") + "\")]";
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
  std::memcpy(GlobalLock(mem), command.c_str(), command.size() + 1);
  GlobalUnlock(mem);
  ASSERT_TRUE(PostMessageA(g_server, WM_DDE_EXECUTE, static_cast<WPARAM>(static_cast<std::uint32_t>(client)),
                           PackDDElParam(WM_DDE_EXECUTE, 0, static_cast<std::uint32_t>(mem))));
  MSG m;
  ASSERT_TRUE(TakeMessage(client, WM_DDE_ACK, &m));
  UINT_PTR status = 0, back = 0;
  // The lParam must be unpacked before FreeDDElParam releases it. For an execute, the second part
  // is the command's memory handle, given back.
  ASSERT_TRUE(UnpackDDElParam(WM_DDE_ACK, m.lParam, &status, &back));
  FreeDDElParam(WM_DDE_ACK, m.lParam);
  EXPECT_EQ(status & 0x8000, 0x8000u);
  EXPECT_EQ(back, static_cast<std::uint32_t>(mem));
  // The client owns the command memory, but the server reads it until it acknowledges, so it is
  // freed only now. GlobalFree returns null on success.
  EXPECT_EQ(GlobalFree(mem), HGLOBAL());

  std::optional<Window> editor;
  waitUntil(
      [&](const Tree& t) {
        for (const Window& w : t.windows) {
          const std::string end = "\\main.c";
          // The size check keeps the subtraction from wrapping. "C:\ws\a\main.c" has 14 characters
          // and the ending 7, so comparison starts at 7; the backslash rules out "domain.c".
          if (w.visible && w.text.size() >= end.size() &&
              w.text.compare(w.text.size() - end.size(), end.size(), end) == 0)
            editor = w;
        }
        return editor.has_value();
      },
      "an editor window on main.c");
  ASSERT_TRUE(editor) << output();
  shot("handed-over");

  ASSERT_TRUE(PostMessageA(g_server, WM_DDE_TERMINATE, static_cast<WPARAM>(static_cast<std::uint32_t>(client)), 0));
  // The server answers the terminate with its own, so the client window must live until that
  // arrives.
  EXPECT_TRUE(TakeMessage(client, WM_DDE_TERMINATE, &m));
  DestroyWindow(client);
}

}  // namespace
