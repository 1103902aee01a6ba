/*
 * Runs console lines on a thread of their own and carries their output back to the bar window. A
 * line travels as a heap string in a thread message; the worker executes it under the debugger
 * lock, posts output as it comes and then posts kLineDone. ConsoleLink is shared by both sides:
 * its mutex guards the bar handle, and a count with an event tracks output posted but not yet
 * shown. The worker must have its message queue before lines are posted, so starting waits for it.
 */
#include "worker.h"

#include "com/objbase.h"
#include "dbglock/debuggerlock.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/kernel.h"
#include "win/kobject.h"
#include "win/module.h"
#include "addin/addin.h"

namespace consoleview {

namespace {

struct Worker {
  HANDLE thread = nullptr;
  DWORD id = 0;
  HANDLE ready = nullptr;
  HMODULE pin = nullptr;  // the module, held while the worker may run
};
Worker& TheWorker() {
  static Worker worker;
  return worker;
}

DWORD WINAPI WorkerMain(LPVOID param) {
  // The thread takes over the heap-allocated reference, so the link lives until this function
  // returns even if Link() is reset.
  std::shared_ptr<ConsoleLink> link(std::move(*static_cast<std::shared_ptr<ConsoleLink>*>(param)));
  delete static_cast<std::shared_ptr<ConsoleLink>*>(param);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  MSG msg;
  // A thread gets its message queue on the first such call, and posting to it fails before that.
  // The event is therefore set only afterwards.
  PeekMessageA(&msg, HWND(), 0, 0, PM_NOREMOVE);
  SetEvent(TheWorker().ready);
  while (GetMessageA(&msg, HWND(), 0, 0) > 0) {
    if (msg.message == kEndWorker) break;
    if (msg.message != kExecuteLine) continue;
    // The message owns the string that PostConsoleLine allocated; it is freed at the end of this
    // round.
    std::unique_ptr<std::string> line(reinterpret_cast<std::string*>(msg.lParam));
    HWND bar{};
    bar.v = static_cast<decltype(bar.v)>(msg.wParam);
    {
      // The debugger and SymStore are called under the debugger lock.
      zdbg::DebuggerLockHeld lock;
      ConsoleInterpreter& interp = link->Interpreter();
      // Clears what an earlier line left, so the error shown below belongs to this line.
      interp.ClearConsoleError();
      if (!interp.ExecuteConsoleCommand(*line)) link->AppendConsoleText(interp.GetConsoleError());
    }
    // Posted after the lock is released, and after the line's output, so the bar receives that
    // output first.
    link->PostToBar(bar, kLineDone, 0, 0);
  }
  CoUninitialize();
  return 0;
}

}  // namespace

std::shared_ptr<ConsoleLink>& Link() {
  static std::shared_ptr<ConsoleLink> link;
  return link;
}

ConsoleLink::ConsoleLink(zaddin::IApplication* app, DWORD uiThread)
    : interpreter_(app, this), uiThread_(uiThread), shown_(CreateEventA(nullptr, TRUE, TRUE, nullptr)) {}

ConsoleLink::~ConsoleLink() {
  if (shown_) CloseHandle(shown_);
}

void ConsoleLink::SetBar(HWND bar) {
  std::lock_guard<std::mutex> hold(mutex_);
  bar_ = bar;
  if (!bar) {
    // Nothing posted to a gone bar is shown: nobody waits for it.
    pending_ = 0;
    SetEvent(shown_);
  }
}

HWND ConsoleLink::Bar() {
  std::lock_guard<std::mutex> hold(mutex_);
  return bar_;
}

void ConsoleLink::Release(LONG count) {
  // fetch_sub returns the old count: from 2 it leaves 1 and sets nothing, from 1 it leaves 0 and
  // sets the event. A late call after SetBar has zeroed the count gives -1, which is put back to
  // 0.
  if (pending_.fetch_sub(count) - count <= 0) {
    pending_ = 0;
    SetEvent(shown_);
  }
}

void ConsoleLink::OutputShown() { Release(1); }

BOOL ConsoleLink::PostToBar(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  // Held across both the check and the post, so SetBar cannot change the bar between them.
  std::lock_guard<std::mutex> hold(mutex_);
  if (!bar_ || bar_ != bar) return FALSE;
  return PostMessageA(bar_, message, wParam, lParam);
}

bool ConsoleLink::AppendConsoleText(const std::string& text) {
  if (text.empty()) return false;
  if (GetCurrentThreadId() == uiThread_) {
    const HWND bar = Bar();
    if (!bar) return false;
    std::string copy(text);
    // A wParam of 1 marks a string that stays with the sender, 0 one that the receiver must free.
    // The mutex is no longer held here, so the handler may call back into the link.
    SendMessageA(bar, kShowOutput, 1, reinterpret_cast<LPARAM>(&copy));
    return true;
  }
  auto* copy = new std::string(text);
  std::lock_guard<std::mutex> hold(mutex_);
  if (!bar_) {
    delete copy;
    return false;
  }
  // Counted before posting, because the bar may show the text and call OutputShown before
  // PostMessageA returns.
  ++pending_;
  ResetEvent(shown_);
  if (!PostMessageA(bar_, kShowOutput, 0, reinterpret_cast<LPARAM>(copy))) {
    delete copy;
    if (--pending_ <= 0) {
      pending_ = 0;
      SetEvent(shown_);
    }
    return false;
  }
  return true;
}

void ConsoleLink::WaitForConsoleOutput() {
  // The UI thread is the one that shows the output, so waiting here would block it for good.
  if (GetCurrentThreadId() == uiThread_) return;
  zdbg::DebuggerLockReleased unlocked;
  WaitForSingleObject(shown_, INFINITE);
}

void ConsoleLink::ClearConsole() {
  const HWND bar = Bar();
  if (!bar) return;
  if (GetCurrentThreadId() == uiThread_) {
    SendMessageA(bar, kClearText, 0, 0);
    return;
  }
  // The send returns only when the UI thread has handled it, and that thread may itself be waiting
  // for the debugger lock.
  zdbg::DebuggerLockReleased unlocked;
  SendMessageA(bar, kClearText, 0, 0);
}

bool StartConsoleWorker() {
  Worker& worker = TheWorker();
  if (worker.thread || !Link()) return false;
  worker.ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  auto* param = new std::shared_ptr<ConsoleLink>(Link());
  DWORD id = 0;
  // Created suspended so that the pin, handle and id are stored before the worker runs. The event
  // already exists because WorkerMain sets it.
  HANDLE thread = CreateThread(nullptr, 0, &WorkerMain, param, CREATE_SUSPENDED, &id);
  if (!thread) {
    delete param;
    CloseHandle(worker.ready);
    worker.ready = nullptr;
    return false;
  }
  char path[1024];
  // Loading the module again raises its reference count, so its code stays mapped under the
  // worker.
  if (GetModuleFileNameA(zaddin::AddinModule(), path, sizeof path)) worker.pin = LoadLibraryA(path);
  worker.thread = thread;
  worker.id = id;
  ResumeThread(thread);
  // Lines are posted to the thread's queue: it exists once the thread says so.
  WaitForSingleObject(worker.ready, 5000);
  return true;
}

bool StopConsoleWorker() {
  Worker& worker = TheWorker();
  if (!worker.thread) return true;
  // The end message is read only once the current line has returned, so the interrupt flag is
  // raised first.
  if (Link()) Link()->Interpreter().State().interrupt = true;
  PostThreadMessageA(worker.id, kEndWorker, 1, 0);
  const bool ended = WaitForSingleObject(worker.thread, 1000) != WAIT_TIMEOUT;
  CloseHandle(worker.thread);
  if (worker.ready) CloseHandle(worker.ready);
  // A worker still running keeps the module loaded until the process ends.
  if (ended && worker.pin) FreeLibrary(worker.pin);
  // Clearing the record lets StartConsoleWorker run again.
  worker = Worker();
  return true;
}

bool PostConsoleLine(HWND bar, const std::string& line) {
  const Worker& worker = TheWorker();
  if (!worker.thread) return false;
  auto* copy = new std::string(line);
  // Once posted, the string belongs to the worker; it is freed here only when posting fails.
  if (!PostThreadMessageA(worker.id, kExecuteLine, static_cast<WPARAM>(bar.v), reinterpret_cast<LPARAM>(copy))) {
    delete copy;
    return false;
  }
  return true;
}

}  // namespace consoleview
