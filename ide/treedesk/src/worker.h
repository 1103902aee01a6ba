// The worker threads of the front and of its progress dialogs.
#pragma once

#include "mfc/wnd.h"
#include "ui/window.h"
#include "win/base.h"
#include "win/kernel.h"
#include "win/kobject.h"

namespace treedesk {

// One worker thread at a time; the owner joins it before it lets go of what
// the thread uses.
class WorkerThread {
 public:
  WorkerThread() = default;
  ~WorkerThread() { Join(); }
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // Runs start(parameter) on a new thread after joining the one before;
  // false when it cannot start.
  bool Start(LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    Join();
    handle_ = CreateThread(nullptr, 0, start, parameter, 0, nullptr);
    return handle_ != nullptr;
  }

  // Waits until the thread has ended (at once without one).
  void Join() {
    if (!handle_) return;
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_ = nullptr;
};

// A dialog's worker waits until the dialog shows; false when the dialog
// was closed first.
inline bool WaitUntilShown(HWND window) {
  while (::IsWindow(window) && !::IsWindowVisible(window)) Sleep(10);
  return ::IsWindow(window) != FALSE;
}

// A dialog's end a little after its worker asks for it (timers belong to
// the window's thread): the asking message starts the timer, its tick
// kills it and runs finish.  True when the message was one of the two.
template <class Finish>
bool FinishOnTimer(CWnd& dialog, UINT message, WPARAM wParam, UINT asking, UINT_PTR timer, UINT delay, Finish finish) {
  if (message == asking) {
    dialog.SetTimer(timer, delay, nullptr);
    return true;
  }
  if (message != WM_TIMER || wParam != timer) return false;
  dialog.KillTimer(timer);
  finish();
  return true;
}

}  // namespace treedesk
