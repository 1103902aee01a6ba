// Anonymous pipes and the standard handles.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "process_internal.h"
#include "win/error.h"
#include "win/process.h"

namespace zw {

namespace {

// A handle over descriptor 0, 1 or 2 that never closes it.
class StdFdObject : public FdObject {
 public:
  using FdObject::FdObject;
  ~StdFdObject() override { release(); }
};

struct StdHandles {
  std::mutex mu;
  HANDLE handle[3];
  bool set[3] = {false, false, false};  // by SetStdHandle
};

StdHandles& stdHandles() {
  static StdHandles* s = new StdHandles();
  return *s;
}

int stdIndex(DWORD which) {
  switch (which) {
    case STD_INPUT_HANDLE:
      return 0;
    case STD_OUTPUT_HANDLE:
      return 1;
    case STD_ERROR_HANDLE:
      return 2;
    default:
      return -1;
  }
}

HANDLE stdHandleLocked(StdHandles& s, int i) {
  if (!s.set[i] && !ObjectFromHandle<KernelObject>(s.handle[i])) {
    auto obj = std::make_shared<StdFdObject>(i);
    obj->access = i == 0 ? detail::kGenericRead : detail::kGenericWrite;
    s.handle[i] = NewHandle(obj, Kind::File);
  }
  return s.handle[i];
}

}  // namespace

namespace detail {

std::shared_ptr<FdObject> StdObject(int index) {
  auto& s = stdHandles();
  std::lock_guard<std::mutex> lock(s.mu);
  return ObjectFromHandle<FdObject>(stdHandleLocked(s, index));
}

}  // namespace detail

}  // namespace zw

namespace {
// Runs f on the standard handles, locked, and the slot of which; invalid
// with ERROR_INVALID_HANDLE for a which that names none.
template <class R, class F>
R onStdSlot(DWORD which, R invalid, F f) {
  int i = zw::stdIndex(which);
  if (i < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return invalid;
  }
  auto& s = zw::stdHandles();
  std::lock_guard<std::mutex> lock(s.mu);
  return f(s, i);
}
}  // namespace

HANDLE GetStdHandle(DWORD which) {
  return onStdSlot(which, INVALID_HANDLE_VALUE, [](auto& s, int i) { return zw::stdHandleLocked(s, i); });
}

BOOL SetStdHandle(DWORD which, HANDLE h) {
  return onStdSlot(which, FALSE, [h](auto& s, int i) {
    s.handle[i] = h;
    s.set[i] = true;
    return TRUE;
  });
}

BOOL CreatePipe(PHANDLE readEnd, PHANDLE writeEnd, LPSECURITY_ATTRIBUTES attributes, DWORD size) {
  if (!readEnd || !writeEnd) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    zw::SetLastErrorFromErrno();
    return FALSE;
  }
  if (size > 0) fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(std::min<DWORD>(size, 1u << 20)));
  bool inherit = attributes && attributes->bInheritHandle;
  auto r = std::make_shared<zw::FdObject>(fds[0]);
  auto w = std::make_shared<zw::FdObject>(fds[1]);
  r->isPipe = w->isPipe = true;
  r->inheritable = w->inheritable = inherit;
  r->access = zw::detail::kGenericRead;
  w->access = zw::detail::kGenericWrite;
  HANDLE hr = zw::NewHandle(r, zw::Kind::Pipe);
  HANDLE hw = hr ? zw::NewHandle(w, zw::Kind::Pipe) : HANDLE();
  if (!hr || !hw) {
    if (hr) zw::HandleTable::instance().remove(static_cast<std::uint32_t>(hr));
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *readEnd = hr;
  *writeEnd = hw;
  return TRUE;
}

BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, LPDWORD bytesRead, LPDWORD totalBytesAvail,
                   LPDWORD bytesLeftThisMessage) {
  auto obj = zw::ObjectFromHandle<zw::FdObject>(pipe);
  if (!obj || obj->fd() < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  int fd = obj->fd();
  int avail = 0;
  if (ioctl(fd, FIONREAD, &avail) != 0) {
    zw::SetLastErrorFromErrno();
    return FALSE;
  }
  if (avail == 0) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR))) {
      SetLastError(ERROR_BROKEN_PIPE);
      return FALSE;
    }
  }
  DWORD copied = 0;
  if (buffer && size > 0 && avail > 0) {
    // tee() copies pipe bytes into a scratch pipe without consuming them.
    std::size_t want = std::min<std::size_t>({size, static_cast<std::size_t>(avail), 65536});
    int scratch[2];
    if (pipe2(scratch, O_CLOEXEC | O_NONBLOCK) == 0) {
      ssize_t n = tee(fd, scratch[1], want, SPLICE_F_NONBLOCK);
      if (n > 0) {
        ssize_t got = read(scratch[0], buffer, static_cast<std::size_t>(n));
        if (got > 0) copied = static_cast<DWORD>(got);
      } else if (n < 0 && errno == EINVAL) {
        ssize_t got = recv(fd, buffer, want, MSG_PEEK | MSG_DONTWAIT);  // a socket
        if (got > 0) copied = static_cast<DWORD>(got);
      }
      close(scratch[0]);
      close(scratch[1]);
    }
  }
  if (bytesRead) *bytesRead = copied;
  if (totalBytesAvail) *totalBytesAvail = static_cast<DWORD>(avail);
  if (bytesLeftThisMessage) *bytesLeftThisMessage = 0;
  return TRUE;
}
