// The error-report thread: serves readers' posted reports one at a time,
// asks or warns when the report wants it, outputs it and wakes the reader.
#include <mutex>

#include "mfc/app.h"
#include "mfc/msgmap.h"
#include "symbols/errorevent.h"
#include "symbols/omf.h"
#include "symstore/messages.h"
#include "symstore/module.h"
#include "ui/msgbox.h"
#include "ui/queue.h"
#include "win/kernel.h"

namespace symstore {

class ErrorInfo : public CWinThread {
  DECLARE_DYNCREATE(ErrorInfo)
 public:
  // Makes the thread's queue before anyone posts to it.
  BOOL InitInstance() override {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    if (m_ready) SetEvent(m_ready);
    return TRUE;
  }
  HANDLE m_ready = nullptr;
  void OnReport(WPARAM ask, LPARAM record);
  void OnEnd(WPARAM, LPARAM) { PostQuitMessage(0); }

  int m_kind = 7;
  DWORD m_group = 0;
  DWORD m_number = 0;
  DWORD m_identifier = 0;
  CString m_text;

  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(ErrorInfo, CWinThread)

BEGIN_MESSAGE_MAP(ErrorInfo, CWinThread)
ON_THREAD_MESSAGE(kReportMessage, OnReport)
ON_THREAD_MESSAGE(kEndReportThread, OnEnd)
END_MESSAGE_MAP()

namespace {

struct ThreadState {
  std::mutex mutex;
  ErrorInfo* thread = nullptr;
  HANDLE threadHandle = nullptr;  // our own handle: the object deletes itself
  DWORD threadId = 0;
  HANDLE event = nullptr;
};

ThreadState& TState() {
  static ThreadState s;
  return s;
}

HANDLE ReportEvent() {
  std::lock_guard lock(TState().mutex);
  return TState().event;
}

}  // namespace

void ErrorInfo::OnReport(WPARAM ask, LPARAM lParam) {
  auto* record = reinterpret_cast<OmfErrorRecord*>(lParam);
  if (!record) return;
  const DWORD group = static_cast<DWORD>(record->group);
  const DWORD number = static_cast<DWORD>(record->number);
  int kind = 0;
  if (number & 0xFFFF)
    kind = NumberKind(number);
  else if (group & 0xFFFF)
    kind = GroupKind(group);
  const CString text1 = record->text1;
  const CString text2 = record->text2;
  int flags = record->flags;
  delete record;
  m_kind = kind;
  m_group = group;
  m_number = number;

  bool output = true;
  if ((flags & kAskUser) && !(flags & kMessageBox)) {
    if (kind == 1) {
      if (ask && MessageBoxA(zui::QuestionOwner(), LoadResourceText(13437), "SymStore",
                             MB_YESNO | MB_ICONWARNING | MB_SYSTEMMODAL) == IDNO) {
        if (Omf* reader = CurrentReader()) reader->m_abort = 1;
      }
    } else if (kind == 2 || kind == 3 || kind == 7) {
      // A fatal or undefined report (out of memory among them) is shown
      // like an error and always logged.
      MessageBoxA(zui::QuestionOwner(), LoadResourceText(13438), nullptr, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
      if (kind != 2) flags |= kMessageLog;
    } else {
      output = false;
    }
  }
  if (output) {
    m_identifier = ComposeMessage(group, number, text1, text2, m_text);
    ReportMessage(group, number, text1, text2, flags);
  }
  if (HANDLE event = ReportEvent()) SetEvent(event);
}

void StartErrorThread() {
  ThreadState& s = TState();
  {
    std::lock_guard lock(s.mutex);
    if (s.thread) return;
  }
  LoadMessageTexts();
  CWinThread* made = AfxBeginThread(RUNTIME_CLASS(ErrorInfo), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!made) return;
  HANDLE own = nullptr;
  DuplicateHandle(GetCurrentProcess(), made->m_hThread, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS);
  HANDLE event = CreateEventA(nullptr, TRUE, FALSE, SymStoreErrorEventName());
  if (event) ResetEvent(event);
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  static_cast<ErrorInfo*>(made)->m_ready = ready;
  {
    std::lock_guard lock(s.mutex);
    s.thread = static_cast<ErrorInfo*>(made);
    s.threadHandle = own;
    s.threadId = made->m_nThreadID;
    s.event = event;
  }
  made->ResumeThread();
  if (ready) {
    WaitForSingleObject(ready, 5000);
    CloseHandle(ready);
  }
}

void StopErrorThread(DWORD waitMilliseconds) {
  ThreadState& s = TState();
  FreeMessageTexts();
  HANDLE handle = nullptr;
  DWORD id = 0;
  HANDLE event = nullptr;
  {
    std::lock_guard lock(s.mutex);
    handle = s.threadHandle;
    id = s.threadId;
    event = s.event;
    s.thread = nullptr;
    s.threadHandle = nullptr;
    s.threadId = 0;
  }
  if (id) {
    PostThreadMessageA(id, kEndReportThread, 0, 0);
    if (handle && WaitForSingleObject(handle, waitMilliseconds) != WAIT_OBJECT_0) {
      // The thread is stuck (a report that never ends): stop the load and
      // wake the reader that waits for it.
      if (Omf* reader = CurrentReader()) reader->m_abort = 1;
      if (event) SetEvent(event);
    }
  }
  if (handle) CloseHandle(handle);
  {
    std::lock_guard lock(s.mutex);
    s.event = nullptr;
  }
  if (event) CloseHandle(event);
}

DWORD GetErrorThreadId() {
  std::lock_guard lock(TState().mutex);
  return TState().threadId;
}

bool ErrorThreadStarted() { return GetErrorThreadId() != 0; }

}  // namespace symstore
