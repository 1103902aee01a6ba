#include "registry_util.h"

#include "win/atomicfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace zw::regutil {

namespace {

// A write within this long of a read may share its timestamp tick: on file
// systems with 1 or 2 second granularity (whole-second stamps), and on
// others within the kernel's coarse clock tick (a few milliseconds).
constexpr std::int64_t kRacyNs = 2'000'000'000;
constexpr std::int64_t kRacyFineNs = 50'000'000;

std::int64_t racyWindow(std::int64_t mtimeNs) { return mtimeNs % 1'000'000'000 == 0 ? kRacyNs : kRacyFineNs; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::int64_t realtimeNs() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

FileStamp stampOf(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return s;
}

// Reads the whole file and its stamp (taken before reading).  exists=false
// when it is missing.  Only a regular file of at most kProfileFileLimit
// bytes is read: a FIFO is never waited on (opened without blocking), a
// device or folder is refused (EINVAL, EISDIR), a larger file too (EFBIG).
bool readStamped(const std::string& path, std::string& bytes, FileStamp& stamp) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      stamp = FileStamp{};
      bytes.clear();
      return true;
    }
    return false;
  }
  struct stat st;
  int e = 0;
  if (::fstat(fd, &st) != 0)
    e = errno;
  else if (S_ISDIR(st.st_mode))
    e = EISDIR;
  else if (!S_ISREG(st.st_mode))
    e = EINVAL;
  else if (static_cast<unsigned long long>(st.st_size) > kProfileFileLimit)
    e = EFBIG;
  bytes.clear();
  if (e == 0) {
    stamp = stampOf(st);
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        e = errno;
        break;
      }
      if (n == 0) break;
      bytes.append(buf, static_cast<std::size_t>(n));
      // One that grows while it is read stays bounded.
      if (bytes.size() > kProfileFileLimit) {
        e = EFBIG;
        break;
      }
    }
  }
  ::close(fd);
  if (e != 0) {
    bytes.clear();
    errno = e;
    return false;
  }
  return true;
}

}  // namespace

std::string Fold(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

bool StatStamp(const std::string& path, FileStamp& stamp) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      stamp = FileStamp{};
      return true;
    }
    return false;
  }
  stamp = stampOf(st);
  return true;
}

FileSnapshot::Result FileSnapshot::refresh(const std::string& path) {
  FileStamp now;
  if (!StatStamp(path, now)) return Result::Error;
  if (valid_ && now == stamp_ && !racy_) return Result::Same;
  if (!now.exists && valid_ && !stamp_.exists) return Result::Same;

  std::int64_t readAt = realtimeNs();
  std::string bytes;
  FileStamp read;
  if (!readStamped(path, bytes, read)) return Result::Error;
  bool racy = read.exists && read.mtimeNs + racyWindow(read.mtimeNs) > readAt;
  if (valid_ && read == stamp_ && bytes == bytes_) {
    racy_ = racy;
    return Result::Same;
  }
  stamp_ = read;
  bytes_ = std::move(bytes);
  racy_ = racy;
  valid_ = true;
  return Result::Changed;
}

void FileSnapshot::assign(const std::string& path, std::string bytes) {
  if (!StatStamp(path, stamp_)) {
    valid_ = false;
    return;
  }
  bytes_ = std::move(bytes);
  racy_ = true;
  valid_ = true;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);  // releases the flock
}

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

namespace {
bool flockRetry(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// flockRetry, closing fd (errno kept) when the lock is not taken.
bool lockOrClose(int fd) {
  if (flockRetry(fd)) return true;
  int e = errno;
  ::close(fd);
  errno = e;
  return false;
}
}  // namespace

bool FileLock::lockFile(const std::string& lockPath) {
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (!lockOrClose(fd)) return false;
  fd_ = fd;
  return true;
}

bool FileLock::lockTarget(const std::string& path, bool create) {
  for (;;) {
    bool made = false;
    // Not blocking: a FIFO without a writer would hold the open for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0 && errno == ENOENT && create) {
      fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      made = fd >= 0;
    }
    if (fd < 0) return false;
    struct stat held, named;
    // Only a regular file is rewritten: a device, FIFO or folder is refused.
    if (::fstat(fd, &held) == 0 && !S_ISREG(held.st_mode)) {
      ::close(fd);
      errno = S_ISDIR(held.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    if (!lockOrClose(fd)) return false;
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      fd_ = fd;
      created_ = made;
      return true;
    }
    ::close(fd);  // replaced or removed while we waited: lock the new one
  }
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
  return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace zw::regutil
