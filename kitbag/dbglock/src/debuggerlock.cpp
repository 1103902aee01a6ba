#include "dbglock/debuggerlock.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "ui/dialog.h"
#include "ui/modal.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace zdbg {

namespace {

std::timed_mutex& TheLock() {
  static std::timed_mutex lock;
  return lock;
}

thread_local int t_levels = 0;

BOOL Collect(HWND child, LPARAM windows) {
  reinterpret_cast<std::vector<HWND>*>(windows)->push_back(child);
  return TRUE;
}

// The messages of the thread's modal box and its controls (its paint, the
// person's clicks and keys there), so that it can be answered while the
// thread waits; the rest of the thread's windows wait for the lock.
void AnswerModalBox(HWND box) {
  std::vector<HWND> windows{box};
  EnumChildWindows(box, &Collect, reinterpret_cast<LPARAM>(&windows));
  for (HWND w : windows) {
    MSG msg;
    while (IsWindow(w) && PeekMessageA(&msg, w, 0, 0, PM_REMOVE)) {
      if (IsWindow(box) && IsDialogMessageA(box, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

// Takes the underlying lock, handling sent messages while it is busy, and
// those of a modal box the thread shows.
void Acquire() {
  std::timed_mutex& lock = TheLock();
  while (!lock.try_lock_for(std::chrono::milliseconds(2))) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    if (const HWND box = zui::CurrentModalWindow()) AnswerModalBox(box);
  }
}

// A question waits for the person without the lock: the user-interface
// thread may need it to answer.
struct QuestionsLetGo {
  QuestionsLetGo() {
    zui::SetQuestionWait([]() -> std::function<void()> {
      if (t_levels == 0) return nullptr;
      auto released = std::make_shared<DebuggerLockReleased>();
      return [released]() mutable { released.reset(); };
    });
  }
  ~QuestionsLetGo() { zui::SetQuestionWait(nullptr); }
};
const QuestionsLetGo g_questionsLetGo;

}  // namespace

void LockDebugger() {
  if (t_levels == 0) Acquire();
  ++t_levels;
}

void UnlockDebugger() {
  if (--t_levels == 0) TheLock().unlock();
}

DebuggerLockHeld::DebuggerLockHeld() { LockDebugger(); }

DebuggerLockHeld::~DebuggerLockHeld() { UnlockDebugger(); }

DebuggerLockReleased::DebuggerLockReleased() : levels_(t_levels) {
  if (levels_ > 0) {
    t_levels = 0;
    TheLock().unlock();
  }
}

DebuggerLockReleased::~DebuggerLockReleased() {
  if (levels_ > 0) {
    Acquire();
    t_levels = levels_;
  }
}

int DebuggerLockLevels() { return t_levels; }

}  // namespace zdbg
