#include <atomic>

#include "mfc/app.h"
#include "mfc/exception.h"
#include "mfc/gdi.h"
#include "win/kernel.h"
#include "win/kobject.h"

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {
thread_local CWinThread* t_thread = nullptr;

DWORD ThreadEntry(LPVOID param) {
  auto* pThread = static_cast<CWinThread*>(param);
  t_thread = pThread;
  int code = 0;
  if (pThread->m_pfnThreadProc) {
    code = static_cast<int>(pThread->m_pfnThreadProc(pThread->m_pThreadParams));
  } else if (!pThread->InitInstance()) {
    code = pThread->ExitInstance();
  } else {
    code = pThread->Run();
  }
  pThread->m_nExitCode = code;
  t_thread = nullptr;
  pThread->Delete();
  return static_cast<DWORD>(code);
}

}  // namespace

namespace zmfc {
// The application's thread: the thread that constructed it.
void SetAppThread(CWinThread* pThread) { t_thread = pThread; }
}  // namespace zmfc

CWinThread* AfxGetThread() {
  if (t_thread) return t_thread;
  CWinApp* app = AfxGetApp();
  if (app && app->m_nThreadID == GetCurrentThreadId()) return app;
  return nullptr;
}

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  DWORD id = 0;
  HANDLE h = ::CreateThread(lpSecurityAttrs, nStackSize, &ThreadEntry, this, dwCreateFlags, &id);
  if (!h) return FALSE;
  m_hThread = h;
  m_nThreadID = id;
  return TRUE;
}

int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() {
  int code = static_cast<int>(m_msgCur.wParam);
  return code;
}

CWnd* CWinThread::GetMainWnd() {
  if (m_pActiveWnd) return m_pActiveWnd;
  return m_pMainWnd;
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

int CWinThread::Run() {
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  for (;;) {
    while (bIdle && !::PeekMessageA(&m_msgCur, HWND(), 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(lIdleCount++)) bIdle = FALSE;
    }
    do {
      // With idle work due, the message just seen is taken without waiting:
      // a call sent meanwhile (one that paints takes a pending WM_PAINT) may
      // leave nothing, and the idle work then runs rather than wait for the
      // next input.
      if (bIdle) {
        if (!::PeekMessageA(&m_msgCur, HWND(), 0, 0, PM_REMOVE)) break;
        if (m_msgCur.message == WM_QUIT) return ExitInstance();
        DispatchCurrent();
      } else if (!PumpMessage()) {
        return ExitInstance();
      }
      if (IsIdleMessage(&m_msgCur)) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (::PeekMessageA(&m_msgCur, HWND(), 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  BOOL r = ::GetMessageA(&m_msgCur, HWND(), 0, 0);
  if (r == 0 || r == -1) return FALSE;  // WM_QUIT (or a broken queue)
  DispatchCurrent();
  return TRUE;
}

void CWinThread::DispatchCurrent() {
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg) {
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(pMsg->message, 0, 0, true);
  if (!entry) return FALSE;
  zmfc::MsgCall call;
  call.message = pMsg->message;
  call.wParam = pMsg->wParam;
  call.lParam = pMsg->lParam;
  entry->pfn(this, call);
  return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg->hwnd && DispatchThreadMessageEx(pMsg)) return TRUE;
  CWnd* pMainWnd = GetMainWnd();
  if (zmfc::WalkPreTranslateTree(pMainWnd ? pMainWnd->GetSafeHwnd() : HWND(), pMsg)) return TRUE;
  // A modeless window outside the main window: the main window's keys.
  if (pMainWnd && pMsg->hwnd) {
    CWnd* pWnd = CWnd::FromHandle(pMsg->hwnd);
    if (pWnd && pWnd->GetTopLevelParent() != pMainWnd) return pMainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    if (m_ptCursorLast.x == pMsg->pt.x && m_ptCursorLast.y == pMsg->pt.y && pMsg->message == m_nMsgLast) return FALSE;
    m_ptCursorLast = pMsg->pt;
    m_nMsgLast = pMsg->message;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != 0x0118;  // nor the caret's blink timer
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* pMainWnd = m_pMainWnd;
    if (pMainWnd && pMainWnd->m_hWnd && pMainWnd->IsWindowVisible()) {
      AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
      pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  } else {
    // Temporary objects of handles go at idle time.
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CGdiObject::DeleteTempMap();
    CDC::DeleteTempMap();
  }
  return lCount < 0;
}

namespace {

// Starts a thread object made for AfxBeginThread: suspended at first, so
// that its priority is set before it runs; deleted when it cannot start.
CWinThread* StartThread(CWinThread* pThread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                        LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    pThread->Delete();
    return nullptr;
  }
  pThread->SetThreadPriority(nPriority);
  if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
  return pThread;
}

}  // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  auto* pThread = new CWinThread(pfnThreadProc, pParam);
  return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  auto* pThread = zmfc::CreateObjectOf<CWinThread>(pThreadClass, RUNTIME_CLASS(CWinThread));
  if (!pThread) return nullptr;
  return StartThread(pThread, nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

void AfxEndThread(UINT nExitCode, BOOL bDelete) {
  CWinThread* pThread = t_thread;
  if (pThread) {
    pThread->m_nExitCode = static_cast<int>(nExitCode);
    t_thread = nullptr;
    if (bDelete) pThread->Delete();
  }
  ExitThread(nExitCode);
}
