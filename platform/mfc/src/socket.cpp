#include "mfc/socket.h"

#include <netdb.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "mfc/cstring.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace {
constexpr UINT kSocketNotify = 0x0373;

thread_local std::map<SOCKET, CAsyncSocket*>* t_sockets = nullptr;
thread_local HWND t_notifyWnd{};

LRESULT SocketWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kSocketNotify) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (!t_sockets) return 0;
  auto it = t_sockets->find(static_cast<SOCKET>(wParam));
  if (it == t_sockets->end()) return 0;
  CAsyncSocket* s = it->second;
  int err = WSAGETSELECTERROR(lParam);
  switch (WSAGETSELECTEVENT(lParam)) {
    case FD_READ:
      s->OnReceive(err);
      break;
    case FD_WRITE:
      s->OnSend(err);
      break;
    case FD_OOB:
      s->OnOutOfBandData(err);
      break;
    case FD_ACCEPT:
      s->OnAccept(err);
      break;
    case FD_CONNECT:
      s->OnConnect(err);
      break;
    case FD_CLOSE:
      s->OnClose(err);
      break;
    default:
      break;
  }
  return 0;
}

HWND NotifyWindow() {
  if (t_notifyWnd && IsWindow(t_notifyWnd)) return t_notifyWnd;
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &SocketWndProc;
    wc.lpszClassName = "ZeltSocketWindow";
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  t_notifyWnd = CreateWindowExA(0, "ZeltSocketWindow", "", 0, 0, 0, 0, 0, HWND(), HMENU(), HINSTANCE(), nullptr);
  return t_notifyWnd;
}

bool Resolve(const char* host, UINT port, sockaddr_in& out) {
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  out.sin_port = htons(static_cast<uint16_t>(port));
  if (!host || !*host) {
    out.sin_addr.s_addr = htonl(INADDR_ANY);
    return true;
  }
  if (inet_pton(AF_INET, host, &out.sin_addr) == 1) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &res) != 0 || !res) {
    WSASetLastError(WSAEINVAL);
    return false;
  }
  out.sin_addr = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
  freeaddrinfo(res);
  return true;
}
}  // namespace

BOOL AfxSocketInit(WSADATA* data) {
  WSADATA d;
  return WSAStartup(0x0101, data ? data : &d) == 0;
}

CAsyncSocket::CAsyncSocket() = default;
CAsyncSocket::~CAsyncSocket() {
  if (m_hSocket != INVALID_SOCKET) CAsyncSocket::Close();
}

void CAsyncSocket::Attach(SOCKET s, long lEvent) {
  m_hSocket = s;
  ULONG on = 1;
  ioctlsocket(s, FIONBIO_WIN, &on);
  if (!t_sockets) t_sockets = new std::map<SOCKET, CAsyncSocket*>;
  (*t_sockets)[s] = this;
  AsyncSelect(lEvent);
}

BOOL CAsyncSocket::Create(UINT nSocketPort, int nSocketType, long lEvent, const char* lpszSocketAddress) {
  int fd = ::socket(AF_INET, nSocketType | SOCK_CLOEXEC, 0);
  if (fd < 0) return FALSE;
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  if (!Resolve(lpszSocketAddress, nSocketPort, a) || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    int e = errno;
    ::close(fd);
    errno = e;
    return FALSE;
  }
  Attach(static_cast<SOCKET>(fd), lEvent);
  return TRUE;
}

BOOL CAsyncSocket::AsyncSelect(long lEvent) {
  m_lEvents = lEvent;
  m_hNotify = NotifyWindow();
  return WSAAsyncSelect(m_hSocket, m_hNotify, kSocketNotify, lEvent) == 0;
}

BOOL CAsyncSocket::Connect(const char* host, UINT port) {
  sockaddr_in a{};
  if (!Resolve(host, port, a)) return FALSE;
  if (::connect(static_cast<int>(m_hSocket), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    // Watched again, now as a connected socket.
    AsyncSelect(m_lEvents);
    return TRUE;
  }
  if (errno == EINPROGRESS) {
    zw::NoteSocketConnecting(m_hSocket);
    errno = EWOULDBLOCK;
  }
  return FALSE;
}

BOOL CAsyncSocket::Listen(int backlog) {
  if (::listen(static_cast<int>(m_hSocket), backlog) != 0) return FALSE;
  AsyncSelect(m_lEvents);  // watched again, now as a listening socket
  return TRUE;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& r) {
  int fd = ::accept4(static_cast<int>(m_hSocket), nullptr, nullptr, SOCK_CLOEXEC);
  zw::RearmSocket(m_hSocket, FD_ACCEPT);
  if (fd < 0) return FALSE;
  r.Attach(static_cast<SOCKET>(fd), m_lEvents);
  return TRUE;
}

BOOL CAsyncSocket::GetSockName(CString& addr, UINT& port) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (getsockname(static_cast<int>(m_hSocket), reinterpret_cast<sockaddr*>(&a), &len) != 0) return FALSE;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  addr = text;
  port = ntohs(a.sin_port);
  return TRUE;
}

int CAsyncSocket::Send(const void* buf, int len, int flags) {
  ssize_t n = ::send(static_cast<int>(m_hSocket), buf, static_cast<size_t>(len), flags | MSG_NOSIGNAL);
  if (n < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) zw::RearmSocket(m_hSocket, FD_WRITE);
    return SOCKET_ERROR;
  }
  return static_cast<int>(n);
}

int CAsyncSocket::Receive(void* buf, int len, int flags) {
  ssize_t n = ::recv(static_cast<int>(m_hSocket), buf, static_cast<size_t>(len), flags);
  zw::RearmSocket(m_hSocket, FD_READ);
  return n < 0 ? SOCKET_ERROR : static_cast<int>(n);
}

void CAsyncSocket::Close() {
  if (m_hSocket == INVALID_SOCKET) return;
  if (t_sockets) {
    t_sockets->erase(m_hSocket);
    if (t_sockets->empty()) {  // the thread's table goes with its last socket
      delete t_sockets;
      t_sockets = nullptr;
    }
  }
  closesocket(m_hSocket);
  m_hSocket = INVALID_SOCKET;
}

BOOL CAsyncSocket::ShutDown(int how) {
  return ::shutdown(static_cast<int>(m_hSocket), how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR) == 0;
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}

CSocket::CSocket() = default;
CSocket::~CSocket() = default;

BOOL CSocket::Create(UINT port, int type, const char* address) {
  return CAsyncSocket::Create(port, type, FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE, address);
}

BOOL CSocket::OnMessagePending() { return FALSE; }

BOOL CSocket::WaitReady(short events) {
  m_bBlocking = TRUE;
  m_bCancelled = FALSE;
  for (;;) {
    pollfd p{static_cast<int>(m_hSocket), events, 0};
    int r = ::poll(&p, 1, 10);
    if (r > 0) break;
    if (r < 0 && errno != EINTR) break;
    OnMessagePending();
    if (m_bCancelled) {
      m_bBlocking = FALSE;
      WSASetLastError(WSAEINTR);
      return FALSE;
    }
  }
  m_bBlocking = FALSE;
  return TRUE;
}

BOOL CSocket::Connect(const char* host, UINT port) {
  sockaddr_in a{};
  if (!Resolve(host, port, a)) return FALSE;
  // Waited for here, unseen by the socket watcher: the pending error is read
  // once, by this call, and no FD_CONNECT is posted for a blocking connect.
  if (::connect(static_cast<int>(m_hSocket), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    AsyncSelect(m_lEvents);
    return TRUE;
  }
  if (errno != EINPROGRESS) return FALSE;
  if (!WaitReady(POLLOUT)) return FALSE;
  int err = 0;
  socklen_t len = sizeof err;
  getsockopt(static_cast<int>(m_hSocket), SOL_SOCKET, SO_ERROR, &err, &len);
  if (err) {
    errno = err;
    return FALSE;
  }
  AsyncSelect(m_lEvents);
  return TRUE;
}

int CSocket::Send(const void* buf, int len, int flags) {
  int sent = 0;
  const char* p = static_cast<const char*>(buf);
  while (sent < len) {
    ssize_t n = ::send(static_cast<int>(m_hSocket), p + sent, static_cast<size_t>(len - sent), flags | MSG_NOSIGNAL);
    if (n >= 0) {
      sent += static_cast<int>(n);
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) return SOCKET_ERROR;
    if (!WaitReady(POLLOUT)) return SOCKET_ERROR;
  }
  return sent;
}

int CSocket::Receive(void* buf, int len, int flags) {
  for (;;) {
    int n = CAsyncSocket::Receive(buf, len, flags);
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return n;
    if (!WaitReady(POLLIN)) return SOCKET_ERROR;
  }
}
