// The one modal loop of dialog boxes, message boxes and menus.
#include "ui/modal.h"

#include <mutex>
#include <vector>

#include "ui/winuser.h"

namespace zui {

namespace {

thread_local std::vector<HWND> t_modal;

// The windows of the thread's dialog loops, innermost last.
class ModalScope {
 public:
  // Menu loops and loops without a window push nothing, so kept_ records whether the destructor
  // has an entry to pop.
  explicit ModalScope(const ModalLoop& loop) : kept_(loop.kind != MSGF_MENU && loop.window) {
    if (kept_) t_modal.push_back(loop.window);
  }
  ~ModalScope() {
    if (kept_) t_modal.pop_back();
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  bool kept_;
};

std::mutex& WaitHookMutex() {
  static std::mutex m;
  return m;
}
QuestionWait& WaitHook() {
  static auto* hook = new QuestionWait;
  return *hook;
}

}  // namespace

HWND CurrentModalWindow() {
  // Skips windows destroyed before their loop has unwound: with A then B listed and B destroyed,
  // the answer is A.
  for (auto it = t_modal.rbegin(); it != t_modal.rend(); ++it)
    if (IsWindow(*it)) return *it;
  return HWND();
}

void SetQuestionWait(QuestionWait wait) {
  std::lock_guard<std::mutex> lk(WaitHookMutex());
  WaitHook() = std::move(wait);
}

QuestionWaitScope::QuestionWaitScope() {
  // Copied under the lock but called after it is released, so a hook that calls SetQuestionWait
  // does not deadlock on the mutex.
  QuestionWait hook;
  {
    std::lock_guard<std::mutex> lk(WaitHookMutex());
    hook = WaitHook();
  }
  if (hook) after_ = hook();
}

QuestionWaitScope::~QuestionWaitScope() {
  if (after_) after_();
}

ModalEnd RunModalLoop(const ModalLoop& loop) {
  const ModalScope scope(loop);
  bool idleTold = false;
  for (;;) {
    // Tested before the window, so a finished loop whose window is also destroyed reports kDone,
    // not kAbandoned.
    if (loop.done && loop.done()) return ModalEnd::kDone;
    if (loop.window && !IsWindow(loop.window)) return ModalEnd::kAbandoned;
    MSG m;
    if (!PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) {
      // A sent message handled by the look may have ended it.
      if (loop.done && loop.done()) return ModalEnd::kDone;
      if (!loop.wait) return ModalEnd::kAbandoned;
      if (!idleTold && loop.idleOwner && IsWindow(loop.idleOwner)) {
        idleTold = true;
        SendMessageA(loop.idleOwner, WM_ENTERIDLE, static_cast<WPARAM>(loop.kind),
                     static_cast<LPARAM>(static_cast<std::uint32_t>(loop.window)));
        // The owner's handler may have posted messages or ended the loop, so look again before
        // sleeping; idleTold keeps this to one WM_ENTERIDLE until a message is retrieved.
        continue;
      }
      WaitMessage();
      continue;
    }
    idleTold = false;
    if (m.message == WM_QUIT) {
      // Retrieving WM_QUIT consumed it; posting it again lets the enclosing loop see it and end
      // too.
      PostQuitMessage(static_cast<int>(m.wParam));
      return ModalEnd::kQuit;
    }
    if (CallMsgFilterA(&m, loop.kind)) continue;
    if (loop.filter ? loop.filter(m) : (loop.window && IsDialogMessageA(loop.window, &m))) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

}  // namespace zui
