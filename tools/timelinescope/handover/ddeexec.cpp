#include "timeline/ddeexec.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include "ui/dde.h"
#include "ui/queue.h"
#include "ui/window.h"
#include "win/globalmem.h"

namespace timeline {

namespace {

constexpr const char* kDdClass = "TimelineDdeExecClient";

LRESULT CALLBACK DdClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* client = reinterpret_cast<CDdeExecClient*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (client && (msg == WM_DDE_ACK || msg == WM_DDE_TERMINATE)) return client->OnMessage(msg, wParam, lParam);
  return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND DdHwnd(WPARAM wParam) { return HWND(static_cast<std::uint32_t>(wParam)); }
WPARAM DdWParam(HWND hwnd) { return static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)); }

}  // namespace

CDdeExecClient::CDdeExecClient() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DdClientProc;
  wc.lpszClassName = kDdClass;
  ::RegisterClassA(&wc);
  m_hWnd = ::CreateWindowExA(0, kDdClass, "CDdeExecClientWnd", 0, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
  if (m_hWnd) ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CDdeExecClient::~CDdeExecClient() {
  Terminate();
  if (m_hWnd) ::DestroyWindow(m_hWnd);
}

LRESULT CDdeExecClient::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DDE_TERMINATE) {
    // The server ends the conversation: answered in kind.
    if (DdHwnd(wParam) == m_hServer) {
      ::PostMessageA(m_hServer, WM_DDE_TERMINATE, DdWParam(m_hWnd), 0);
      m_hServer = HWND();
    }
    return 0;
  }
  if (!m_hServer) {
    // The answer to the broadcast, during the send: the first server counts.
    m_hServer = DdHwnd(wParam);
    ::GlobalDeleteAtom(LOWORD(lParam));
    ::GlobalDeleteAtom(HIWORD(lParam));
    return 0;
  }
  if (DdHwnd(wParam) != m_hServer) {
    // A second answer to the broadcast: end that conversation.
    ::GlobalDeleteAtom(LOWORD(lParam));
    ::GlobalDeleteAtom(HIWORD(lParam));
    ::PostMessageA(DdHwnd(wParam), WM_DDE_TERMINATE, DdWParam(m_hWnd), 0);
    return 0;
  }
  UINT_PTR status = 0, mem = 0;
  if (::UnpackDDElParam(WM_DDE_ACK, lParam, &status, &mem)) {
    ::FreeDDElParam(WM_DDE_ACK, lParam);
    m_bAcked = (status & 0x8000) != 0;  // fAck
    if (mem) ::GlobalFree(HGLOBAL(static_cast<std::uint32_t>(mem)));
  }
  m_bAnswered = TRUE;
  return 0;
}

BOOL CDdeExecClient::Initiate(ATOM application, ATOM topic) {
  if (!m_hWnd) return FALSE;
  m_hServer = HWND();
  ::SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, DdWParam(m_hWnd), MAKELPARAM(application, topic));
  return m_hServer ? TRUE : FALSE;
}

BOOL CDdeExecClient::Execute(LPCSTR command, DWORD timeoutMs) {
  if (!m_hServer || !command) return FALSE;
  const std::size_t size = std::strlen(command) + 1;
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  if (!mem) return FALSE;
  std::memcpy(::GlobalLock(mem), command, size);
  ::GlobalUnlock(mem);
  m_bAcked = FALSE;
  m_bAnswered = FALSE;
  if (!::PostMessageA(m_hServer, WM_DDE_EXECUTE, DdWParam(m_hWnd),
                      ::PackDDElParam(WM_DDE_EXECUTE, 0, static_cast<std::uint32_t>(mem)))) {
    ::GlobalFree(mem);
    return FALSE;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  MSG m;
  while (!m_bAnswered && m_hServer) {
    while (::PeekMessageA(&m, m_hWnd, 0, 0, PM_REMOVE)) ::DispatchMessageA(&m);
    if (m_bAnswered || !m_hServer) break;
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_POSTMESSAGE);
  }
  return m_bAnswered && m_bAcked;
}

void CDdeExecClient::Terminate(DWORD timeoutMs) {
  if (!m_hServer || !m_hWnd) {
    m_hServer = HWND();
    return;
  }
  ::PostMessageA(m_hServer, WM_DDE_TERMINATE, DdWParam(m_hWnd), 0);
  m_hServer = HWND();
  // The server's own WM_DDE_TERMINATE ends it; nothing else is dispatched.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  MSG m;
  while (!::PeekMessageA(&m, m_hWnd, WM_DDE_TERMINATE, WM_DDE_TERMINATE, PM_REMOVE)) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_POSTMESSAGE);
  }
}

}  // namespace timeline
