#include "dbglock/debuggerlock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "ui/dialog.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/modal.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/kernel.h"

namespace {

TEST(DebuggerLock, RecursiveAndReleasedAroundAWait) {
  zdbg::DebuggerLockHeld outer;
  {
    zdbg::DebuggerLockHeld inner;
    EXPECT_EQ(zdbg::DebuggerLockLevels(), 2);
    zdbg::DebuggerLockReleased released;
    EXPECT_EQ(zdbg::DebuggerLockLevels(), 0);
    // Another thread gets the lock while this one waits.
    auto other = std::async(std::launch::async, [] {
      zdbg::DebuggerLockHeld held;
      return zdbg::DebuggerLockLevels();
    });
    EXPECT_EQ(other.get(), 1);
  }
  EXPECT_EQ(zdbg::DebuggerLockLevels(), 1);
}

std::atomic<bool> g_answered{false};

TEST(DebuggerLock, WaiterHandlesMessagesSentToIt) {
  // A thread holding the lock sends to this thread's window; this thread,
  // waiting for the lock, answers the message meanwhile (or takes the lock
  // the send let go, and answers while it holds it).
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_APP) g_answered = true;
    return DefWindowProcA(h, msg, wp, lp);
  };
  wc.lpszClassName = "DebuggerLockWaiterTarget";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "DebuggerLockWaiterTarget", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  std::atomic<bool> holding{false};
  auto sender = std::async(std::launch::async, [&] {
    zdbg::DebuggerLockHeld held;
    holding = true;
    SendMessageA(window, WM_APP, 0, 0);
    return zdbg::DebuggerLockLevels();
  });
  while (!holding) {
  }
  {
    zdbg::DebuggerLockHeld held;
    while (!g_answered) {
      MSG m;
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
      Sleep(1);
    }
  }
  EXPECT_EQ(sender.get(), 1);
  DestroyWindow(window);
}

// A thread holding the lock sends to this thread's window, whose handler
// takes the lock: the send waits without the lock, so the handler runs and
// answers (a script setting an event whose notice reaches the windows while
// they refresh from the debugger).
TEST(DebuggerLock, ASendToAnotherThreadWaitsWithoutTheLock) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg != WM_APP) return DefWindowProcA(h, msg, wp, lp);
    zdbg::DebuggerLockHeld held;
    return 7;
  };
  wc.lpszClassName = "DebuggerLockSendTarget";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "DebuggerLockSendTarget", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  std::atomic<bool> done{false};
  auto sender = std::async(std::launch::async, [&] {
    zdbg::DebuggerLockHeld held;
    DWORD_PTR answer = 0;
    // The bound is a safety net for the failure only.
    const LRESULT sent = SendMessageTimeoutA(window, WM_APP, 0, 0, SMTO_NORMAL, 60000, &answer);
    done = true;
    return sent && answer == 7 && zdbg::DebuggerLockLevels() == 1;
  });
  while (!done) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(1);
  }
  EXPECT_TRUE(sender.get());
  DestroyWindow(window);
}

}  // namespace

namespace {

constexpr int kAnswer = 100;
constexpr UINT kNeedTheLock = WM_APP + 1;

struct BoxRun {
  std::future<void> holder;
  std::atomic<bool> holding{false}, answered{false};
  bool answeredInTime = false;
};
BoxRun* g_run = nullptr;

INT_PTR BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      // Another thread takes the lock and keeps it until the box is answered.
      g_run->holder = std::async(std::launch::async, [] {
        zdbg::DebuggerLockHeld held;
        g_run->holding = true;
        for (int i = 0; i < 60000 && !g_run->answered; ++i) Sleep(1);  // a bound for the failure only
        g_run->answeredInTime = g_run->answered;
      });
      while (!g_run->holding) {
      }
      PostMessageA(box, kNeedTheLock, 0, 0);
      PostMessageA(GetDlgItem(box, kAnswer), BM_CLICK, 0, 0);
      return TRUE;
    case kNeedTheLock: {
      // The box's thread waits for the lock with the answer queued behind.
      zdbg::DebuggerLockHeld held;
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kAnswer) {
        g_run->answered = true;
        EndDialog(box, kAnswer);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

TEST(DebuggerLock, AModalBoxIsAnsweredWhileItsThreadWaitsForTheLock) {
  zui::DLGDEF t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 100;
  t.cy = 40;
  t.caption = "Question";
  t.items.push_back(zui::DLGITEMDEF{WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 10, 10, 50, 14, kAnswer, "Button", "Yes"});
  BoxRun run;
  g_run = &run;
  EXPECT_EQ(kAnswer, DialogBoxIndirectParamA(HINSTANCE(), &t, HWND(), &BoxProc, 0));
  run.holder.get();
  g_run = nullptr;
  EXPECT_TRUE(run.answeredInTime) << "the box took no answer while its thread waited";
}

TEST(DebuggerLock, AQuestionWaitsWithoutTheLock) {
  zdbg::DebuggerLockHeld outer;
  zdbg::DebuggerLockHeld inner;
  {
    const zui::QuestionWaitScope waiting;
    EXPECT_EQ(0, zdbg::DebuggerLockLevels());
    auto other = std::async(std::launch::async, [] {
      zdbg::DebuggerLockHeld held;
      return zdbg::DebuggerLockLevels();
    });
    EXPECT_EQ(1, other.get());
  }
  EXPECT_EQ(2, zdbg::DebuggerLockLevels());
}
