// Folder change notifications over inotify.  The object is polled by the
// wait engine (crossProcess), so the listener needs no thread of its own.
#include "win/changenotify.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win/error.h"
#include "win/kobject.h"
#include "win/pathmap.h"

namespace {

class ChangeNotification : public zw::Waitable {
 public:
  explicit ChangeNotification(int fd) : fd_(fd) {}
  ~ChangeNotification() override {
    if (fd_ >= 0) close(fd_);
  }
  bool signaled(DWORD) const override {
    if (!pending_) pending_ = drain();
    return pending_;
  }
  bool crossProcess() const override { return true; }
  void rearm() {
    std::lock_guard<std::mutex> lock(zw::WaitMutex());
    pending_ = false;
  }

 private:
  // Reads every queued event; true when there was at least one.
  bool drain() const {
    alignas(inotify_event) char buf[4096];
    bool any = false;
    for (;;) {
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      any = true;
    }
    return any;
  }
  int fd_;
  mutable bool pending_ = false;
};

}  // namespace

HANDLE FindFirstChangeNotificationA(LPCSTR path, BOOL watchSubtree, DWORD filter) {
  if (!path || watchSubtree || filter != FILE_NOTIFY_CHANGE_LAST_WRITE) {
    SetLastError(!path ? ERROR_INVALID_PARAMETER : ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  std::string native = zw::ToNative(path);
  struct stat st {};
  if (native.empty() || stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  if (inotify_add_watch(fd, native.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_ONLYDIR) < 0) {
    close(fd);
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return zw::NewHandle(std::make_shared<ChangeNotification>(fd), zw::Kind::Other);
}

BOOL FindNextChangeNotification(HANDLE h) {
  auto obj = zw::ObjectFromHandle<ChangeNotification>(h);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  obj->rearm();
  return TRUE;
}

BOOL FindCloseChangeNotification(HANDLE h) {
  if (!zw::ObjectFromHandle<ChangeNotification>(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(h);
}
