// The framework's shell open over DDE between two processes: a running
// instance (helpers/mfc_shellpeer) takes a file from a second one (the
// test), as a program started by the shell hands its file over.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "mfc/wnd.h"
#include "testkit/piped.h"
#include "testkit/sandbox.h"
#include "ui/dde.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/globalmem.h"

namespace {

struct Conversation {
  bool initiating = false;
  HWND server;
  int acks = 0;
};
Conversation* g_conv = nullptr;

LRESULT CALLBACK ClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DDE_ACK && g_conv && g_conv->initiating) {
    // An answer to the broadcast: the first server is ours; its atoms are ours to delete.
    ++g_conv->acks;
    if (!g_conv->server) g_conv->server = HWND(static_cast<std::uint32_t>(wParam));
    GlobalDeleteAtom(LOWORD(lParam));
    GlobalDeleteAtom(HIWORD(lParam));
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Waits for a message of one kind in the window's queue (taken out).
bool TakeMessage(HWND hwnd, UINT msg, MSG* out) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (PeekMessageA(out, hwnd, msg, msg, PM_REMOVE)) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_POSTMESSAGE);
  }
  return false;
}

// Posts an execute command in DDE memory; answers the ACK's status and
// whether its block came back as ours (then freed).
bool Execute(HWND client, HWND server, const std::string& command, UINT_PTR* status) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, command.size() + 1);
  std::memcpy(GlobalLock(mem), command.c_str(), command.size() + 1);
  GlobalUnlock(mem);
  if (!PostMessageA(server, WM_DDE_EXECUTE, static_cast<WPARAM>(static_cast<std::uint32_t>(client)),
                    PackDDElParam(WM_DDE_EXECUTE, 0, static_cast<std::uint32_t>(mem)))) {
    GlobalFree(mem);
    return false;
  }
  MSG m;
  if (!TakeMessage(client, WM_DDE_ACK, &m)) return false;
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(m.wParam)), server);
  UINT_PTR hi = 0;
  EXPECT_TRUE(UnpackDDElParam(WM_DDE_ACK, m.lParam, status, &hi));
  FreeDDElParam(WM_DDE_ACK, m.lParam);
  if (hi != static_cast<std::uint32_t>(mem)) return false;
  return GlobalFree(mem) == HGLOBAL();
}

TEST(ShellOpen, RunningInstanceTakesTheFileOverDde) {
  zt::Sandbox box;
  zt::PipedProcess instance("mfc_shellpeer", {});
  unsigned h = 0, app = 0, sys = 0;
  char name[64] = {};
  ASSERT_EQ(std::sscanf(instance.line().c_str(), "ready hwnd %x app %u system %u name %63s", &h, &app, &sys, name), 4);
  const HWND serverWindow = HWND(h);
  EXPECT_GE(app, 0xC000u);
  EXPECT_EQ(instance.ask("state"), "iconic 1 visible 1 foreground 0");
  // A third program that hangs: the broadcast does not wait for it past its bound.
  zt::PipedProcess hung("ui_peer", {"ZeltPeer", "Hung"});
  ASSERT_EQ(hung.line().rfind("hwnd ", 0), 0u);
  ASSERT_EQ(hung.ask("stall"), "stalled");

  WNDCLASSA wc{};
  wc.lpfnWndProc = ClientProc;
  wc.lpszClassName = "ZeltDdeClient";
  RegisterClassA(&wc);
  const HWND client =
      CreateWindowExA(0, "ZeltDdeClient", "CDdeExecClientWnd", 0, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(client);
  const ATOM aApp = GlobalAddAtomA(name);
  const ATOM aTopic = GlobalAddAtomA("System");
  EXPECT_EQ(aApp, app);
  EXPECT_EQ(aTopic, sys);

  Conversation conv;
  g_conv = &conv;
  conv.initiating = true;
  const auto start = std::chrono::steady_clock::now();
  SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, static_cast<WPARAM>(static_cast<std::uint32_t>(client)),
               MAKELPARAM(aApp, aTopic));
  const auto spent = std::chrono::steady_clock::now() - start;
  conv.initiating = false;
  GlobalDeleteAtom(aApp);
  GlobalDeleteAtom(aTopic);
  EXPECT_EQ(conv.server, serverWindow);
  EXPECT_EQ(conv.acks, 1);
  // The framework's view of the other process's window: a temporary one.
  CWnd* server = CWnd::FromHandle(conv.server);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->GetSafeHwnd(), serverWindow);
  EXPECT_EQ(CWnd::FromHandlePermanent(conv.server), nullptr);
  CString title;
  server->GetWindowText(title);
  EXPECT_EQ(title, "Shell Peer");
  EXPECT_LT(spent, std::chrono::seconds(15));
  hung.say("release");

  UINT_PTR status = 0;
  ASSERT_TRUE(Execute(client, conv.server, "[open(\"C:\\w\\a.zxk\")]", &status));
  EXPECT_EQ(status & 0x8000, 0x8000u);
  EXPECT_EQ(instance.line(), "open C:\\w\\a.zxk");
  EXPECT_EQ(instance.ask("state"), "iconic 0 visible 1 foreground 1");  // restored and brought forward
  // Shown already, behind another window: brought forward again.
  EXPECT_EQ(instance.ask("other"), "other");
  EXPECT_EQ(instance.ask("state"), "iconic 0 visible 1 foreground 0");
  ASSERT_TRUE(Execute(client, conv.server, "[open(\"C:\\w\\b.zxk\")]", &status));
  EXPECT_EQ(instance.line(), "open C:\\w\\b.zxk");
  EXPECT_EQ(instance.ask("state"), "iconic 0 visible 1 foreground 1");
  // A command the application does not know: a negative answer, the block back.
  ASSERT_TRUE(Execute(client, conv.server, "[bogus]", &status));
  EXPECT_EQ(status & 0x8000, 0u);

  ASSERT_TRUE(PostMessageA(conv.server, WM_DDE_TERMINATE, static_cast<WPARAM>(static_cast<std::uint32_t>(client)), 0));
  MSG m;
  ASSERT_TRUE(TakeMessage(client, WM_DDE_TERMINATE, &m));
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(m.wParam)), conv.server);
  g_conv = nullptr;
  DestroyWindow(client);
  // The atoms went with their last references but the instance's own.
  EXPECT_EQ(GlobalFindAtomA(name), aApp);
  instance.closeInput();
  instance.wait();
  EXPECT_EQ(GlobalFindAtomA(name), 0);
}

}  // namespace
