#include "win/winsock.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {
thread_local int t_wsaError = 0;

struct Watch {
  long mask = 0;
  long armed = 0;
  unsigned generation = 0;
  bool idle = false;  // neither connected, connecting nor listening
  bool connecting = false;
  bool closed = false;
  std::function<void(long, int)> fn;
};

// One watcher thread: poll() over every watched socket, woken by a pipe when
// the set changes.
class Watcher {
 public:
  static Watcher& Get() {
    static Watcher* w = new Watcher;  // lives to the end of the process
    return *w;
  }

  void Set(int fd, long mask, std::function<void(long, int)> fn) {
    std::lock_guard<std::mutex> g(lock_);
    if (!mask) {
      watches_.erase(fd);
    } else {
      Watch& w = watches_[fd];
      w.mask = mask;
      w.armed = mask;
      w.closed = false;
      w.connecting = false;
      w.generation = ++generation_;
      int saved = errno;
      sockaddr_storage peer{};
      socklen_t plen = sizeof peer;
      int acc = 0;
      socklen_t alen = sizeof acc;
      bool listening = getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &acc, &alen) == 0 && acc != 0;
      bool connected = getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &plen) == 0;
      // A socket that is not connected yet is left alone until its connect starts.
      w.idle = !listening && !connected;
      errno = saved;
      w.fn = std::move(fn);
    }
    Wake();
  }

  void Connecting(int fd) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = watches_.find(fd);
    if (it == watches_.end()) return;
    it->second.idle = false;
    it->second.connecting = true;
    Wake();
  }

  void Rearm(int fd, long events) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = watches_.find(fd);
    if (it == watches_.end()) return;
    it->second.armed |= (events & it->second.mask);
    Wake();
  }

 private:
  Watcher() {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    std::thread([this] { Loop(); }).detach();
  }

  void Wake() {
    char c = 1;
    if (wake_[1] >= 0) (void)!write(wake_[1], &c, 1);
  }

  void Loop() {
    for (;;) {
      std::vector<pollfd> fds;
      std::vector<unsigned> gens;
      fds.push_back({wake_[0], POLLIN, 0});
      gens.push_back(0);
      {
        std::lock_guard<std::mutex> g(lock_);
        for (auto& [fd, w] : watches_) {
          short ev = 0;
          if (w.closed || w.idle) continue;
          if (w.connecting) ev |= POLLOUT;
          if (w.armed & (FD_READ | FD_ACCEPT | FD_CLOSE)) ev |= POLLIN;
          if (w.armed & FD_OOB) ev |= POLLPRI;
          if (w.armed & FD_WRITE) ev |= POLLOUT;
          if (ev) {
            fds.push_back({fd, ev, 0});
            gens.push_back(w.generation);
          }
        }
      }
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) {
        char buf[64];
        while (read(wake_[0], buf, sizeof buf) > 0) {
        }
      }
      std::vector<std::pair<std::function<void(long, int)>, std::pair<long, int>>> calls;
      {
        std::lock_guard<std::mutex> g(lock_);
        for (size_t i = 1; i < fds.size(); ++i) {
          auto it = watches_.find(fds[i].fd);
          // A descriptor closed and reused meanwhile belongs to another watch.
          if (it == watches_.end() || !fds[i].revents || it->second.generation != gens[i]) continue;
          Watch& w = it->second;
          if (w.closed || w.idle) continue;
          short re = fds[i].revents;
          if (w.connecting && (re & (POLLOUT | POLLERR | POLLHUP))) {
            int err = 0;
            socklen_t len = sizeof err;
            getsockopt(fds[i].fd, SOL_SOCKET, SO_ERROR, &err, &len);
            w.connecting = false;
            if (w.mask & FD_CONNECT) calls.push_back({w.fn, {FD_CONNECT, err ? zw::WsaErrorFromErrno(err) : 0}});
            if (!err && (w.armed & FD_WRITE)) {
              w.armed &= ~FD_WRITE;
              calls.push_back({w.fn, {FD_WRITE, 0}});
            }
            if (err) w.closed = true;
            continue;
          }
          if (re & (POLLIN | POLLHUP | POLLERR)) {
            char c;
            ssize_t n = recv(fds[i].fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
            bool listening = false;
            int acc = 0;
            socklen_t alen = sizeof acc;
            if (getsockopt(fds[i].fd, SOL_SOCKET, SO_ACCEPTCONN, &acc, &alen) == 0) listening = acc != 0;
            if (listening) {
              if (w.armed & FD_ACCEPT) {
                w.armed &= ~FD_ACCEPT;
                calls.push_back({w.fn, {FD_ACCEPT, 0}});
              }
            } else if (n > 0) {
              if (w.armed & FD_READ) {
                w.armed &= ~FD_READ;
                calls.push_back({w.fn, {FD_READ, 0}});
              }
            } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
              int err = n == 0 ? 0 : zw::WsaErrorFromErrno(errno);
              w.closed = true;
              if (w.mask & FD_CLOSE) calls.push_back({w.fn, {FD_CLOSE, err}});
            }
          }
          if ((re & POLLOUT) && (w.armed & FD_WRITE)) {
            w.armed &= ~FD_WRITE;
            calls.push_back({w.fn, {FD_WRITE, 0}});
          }
        }
      }
      for (auto& [fn, ev] : calls) fn(ev.first, ev.second);
    }
  }

  std::mutex lock_;
  std::map<int, Watch> watches_;
  unsigned generation_ = 0;
  int wake_[2];
};
}  // namespace

int WSAStartup(WORD version, WSADATA* data) {
  if (data) {
    std::memset(data, 0, sizeof *data);
    data->wVersion = version;
    data->wHighVersion = 0x0202;
    std::strcpy(data->szDescription, "WinSock 2.0");
    std::strcpy(data->szSystemStatus, "Running");
  }
  return 0;
}
int WSACleanup() { return 0; }
int WSAGetLastError() {
  if (t_wsaError) {
    int e = t_wsaError;
    t_wsaError = 0;
    return e;
  }
  return zw::WsaErrorFromErrno(errno);
}
void WSASetLastError(int error) { t_wsaError = error; }

int closesocket(SOCKET s) {
  zw::WatchSocket(s, 0, nullptr);
  if (::close(static_cast<int>(s)) != 0) return SOCKET_ERROR;
  return 0;
}

int ioctlsocket(SOCKET s, long command, ULONG* arg) {
  if (command != static_cast<long>(FIONBIO_WIN) || !arg) {
    errno = EINVAL;
    return SOCKET_ERROR;
  }
  int fd = static_cast<int>(s);
  int fl = fcntl(fd, F_GETFL);
  if (fl < 0 || fcntl(fd, F_SETFL, *arg ? (fl | O_NONBLOCK) : (fl & ~O_NONBLOCK)) != 0) return SOCKET_ERROR;
  return 0;
}

namespace zw {
int WsaErrorFromErrno(int e) {
  switch (e) {
    case 0:
      return 0;
    case EINTR:
      return WSAEINTR;
    case EBADF:
      return WSAENOTSOCK;
    case EACCES:
      return WSAEACCES;
    case EFAULT:
      return WSAEFAULT;
    case EINVAL:
      return WSAEINVAL;
    case EMFILE:
      return WSAEMFILE;
    case EAGAIN:
      return WSAEWOULDBLOCK;
    case EINPROGRESS:
      return WSAEWOULDBLOCK;
    case EALREADY:
      return WSAEALREADY;
    case ENOTSOCK:
      return WSAENOTSOCK;
    case EADDRINUSE:
      return WSAEADDRINUSE;
    case EADDRNOTAVAIL:
      return WSAEADDRNOTAVAIL;
    case ENETDOWN:
      return WSAENETDOWN;
    case ENETUNREACH:
      return WSAENETUNREACH;
    case ECONNABORTED:
      return WSAECONNABORTED;
    case ECONNRESET:
      return WSAECONNRESET;
    case EPIPE:
      return WSAECONNRESET;
    case EISCONN:
      return WSAEISCONN;
    case ENOTCONN:
      return WSAENOTCONN;
    case ESHUTDOWN:
      return WSAESHUTDOWN;
    case ETIMEDOUT:
      return WSAETIMEDOUT;
    case ECONNREFUSED:
      return WSAECONNREFUSED;
    case EHOSTUNREACH:
      return WSAEHOSTUNREACH;
    default:
      return WSAEINVAL;
  }
}

void WatchSocket(SOCKET s, long mask, std::function<void(long, int)> fn) {
  Watcher::Get().Set(static_cast<int>(s), mask, std::move(fn));
}
void RearmSocket(SOCKET s, long events) { Watcher::Get().Rearm(static_cast<int>(s), events); }
void NoteSocketConnecting(SOCKET s) { Watcher::Get().Connecting(static_cast<int>(s)); }
}  // namespace zw
