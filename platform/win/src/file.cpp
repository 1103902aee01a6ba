// CreateFileA and the functions on open file handles.
#include "win/file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>

#include "comm_internal.h"
#include "fileobj.h"
#include "win/filedev.h"
#include "win/filescan.h"
#include "win/filesys.h"

using namespace zw::file;

namespace {

struct Devices {
  std::mutex mu;
  std::map<std::string, zw::DeviceOpener> openers;  // upper-case prefix
};
Devices& devices() {
  static Devices* d = new Devices();
  return *d;
}

std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// "\\.\name" gives "name"; a reserved DOS name as the last component (its
// part before the first dot, trailing spaces ignored) gives that name.
bool deviceName(std::string_view name, std::string& dev) {
  if (name.size() > 4 && isSep(name[0]) && isSep(name[1]) && name[2] == '.' && isSep(name[3])) {
    dev = std::string(name.substr(4));
    return true;
  }
  std::size_t start = name.find_last_of("\\/");
  start = start == std::string_view::npos ? 0 : start + 1;
  if (start == 0 && name.size() >= 2 && name[1] == ':') start = 2;
  std::string_view last = name.substr(start);
  last = last.substr(0, last.find('.'));
  while (!last.empty() && (last.back() == ' ' || last.back() == ':')) last.remove_suffix(1);
  std::string up = upperAscii(last);
  static const char* const kPlain[] = {"CON", "NUL", "AUX", "PRN", "CONIN$", "CONOUT$"};
  for (const char* d : kPlain)
    if (up == d) {
      dev = up;
      return true;
    }
  if (up.size() == 4 && (up.compare(0, 3, "COM") == 0 || up.compare(0, 3, "LPT") == 0) && up[3] >= '1' &&
      up[3] <= '9') {
    dev = up;
    return true;
  }
  return false;
}

HANDLE openFd(int fd, DWORD access, bool inherit) {
  auto obj = std::make_shared<zw::FdObject>(fd);
  obj->access = access;
  obj->inheritable = inherit;
  SetLastError(ERROR_SUCCESS);
  return zw::NewHandle(obj, zw::Kind::File);
}

HANDLE openDevice(const std::string& dev, DWORD access, DWORD share, DWORD disposition, DWORD flags, bool inherit,
                  int oflags) {
  std::string up = upperAscii(dev);
  DWORD sacc = ShareAccess(access);
  DWORD gen = ((sacc & kRead) ? GENERIC_READ : 0) | ((sacc & kWrite) ? GENERIC_WRITE : 0);
  if (up == "NUL") {
    int fd = ::open("/dev/null", oflags);
    if (fd < 0) {
      zw::SetLastErrorFromErrno();
      return INVALID_HANDLE_VALUE;
    }
    return openFd(fd, gen, inherit);
  }
  if (up == "CON" || up == "CONIN$" || up == "CONOUT$") {
    int src = up == "CONIN$" ? 0 : up == "CONOUT$" ? 1 : (sacc & kWrite) ? 1 : 0;
    int fd = ::fcntl(src, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return INVALID_HANDLE_VALUE;
    }
    return openFd(fd, gen, inherit);
  }
  zw::DeviceOpener opener;
  {
    auto& d = devices();
    std::lock_guard<std::mutex> lock(d.mu);
    std::size_t best = 0;
    for (const auto& [prefix, fn] : d.openers)
      if (up.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= best) {
        best = prefix.size();
        opener = fn;
      }
  }
  if (!opener) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return opener(dev, access, share, disposition, flags, inherit);
}

std::shared_ptr<zw::FdObject> fdOf(HANDLE h) {
  auto obj = zw::ObjectFromHandle<zw::FdObject>(h);
  if (!obj || obj->fd() < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return obj;
}

// The descriptor's file type, asked once; 0 when it cannot be told.
unsigned fileTypeOf(zw::FdObject& obj) {
  if (!obj.fileType) {
    struct stat st;
    if (::fstat(obj.fd(), &st) == 0) obj.fileType = st.st_mode & S_IFMT;
  }
  return obj.fileType;
}

bool fdWritable(int fd) {
  int fl = ::fcntl(fd, F_GETFL);
  return fl >= 0 && (fl & O_ACCMODE) != O_RDONLY;
}

// The descriptor of a handle opened for writing; -1 with the error set.
int writableFdOf(HANDLE h) {
  auto obj = fdOf(h);
  if (!obj) return -1;
  if (!fdWritable(obj->fd())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  return obj->fd();
}

void setIoError(int err) {
  if (err == EBADF)
    SetLastError(ERROR_ACCESS_DENIED);  // the handle lacks the access
  else if (err == EAGAIN)
    SetLastError(ERROR_NO_DATA);
  else if (err == EPIPE)
    SetLastError(ERROR_NO_DATA);
  else if (err == EISDIR)
    SetLastError(ERROR_INVALID_FUNCTION);
  else
    SetLastError(zw::ErrorFromErrno(err));
}

// Reads up to want bytes into p; after each piece more(n) says whether to read
// on (a disk file fills the buffer, a pipe answers what is there). A failure
// after some bytes came answers those; false with the error set when the first
// read fails.
template <class More>
bool readPieces(int fd, char* p, size_t want, size_t* got, More more) {
  *got = 0;
  while (*got < want) {
    const ssize_t n = ::read(fd, p + *got, want - *got);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (*got > 0) break;
      setIoError(errno);
      return false;
    }
    if (n == 0) break;
    *got += static_cast<size_t>(n);
    if (!more(n)) break;
  }
  return true;
}

// Blocks SIGPIPE on this thread for a scope; a SIGPIPE raised meanwhile is
// taken away instead of ending the process.
class NoSigPipe {
 public:
  NoSigPipe() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
  }
  ~NoSigPipe() {
    if (!wasPending_) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        timespec zero{0, 0};
        while (sigtimedwait(&set_, nullptr, &zero) < 0 && errno == EINTR) {
        }
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t set_, old_;
  bool wasPending_;
};

ULONGLONG offsetOf(const OVERLAPPED* ov) { return (static_cast<ULONGLONG>(ov->OffsetHigh) << 32) | ov->Offset; }

// What one read or write needs to know of its descriptor.
struct Transfer {
  int fd;
  unsigned type;  // the descriptor's file type, asked once
  bool stream;    // a pipe, fifo or socket: no position to move at
};

// Checks the caller's buffer and tells the descriptor's kind; false with the
// error set when a count comes without a buffer.
bool transferOf(zw::FdObject& obj, const void* buffer, DWORD count, Transfer* t) {
  if (!buffer && count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  t->fd = obj.fd();
  t->type = fileTypeOf(obj);
  t->stream = obj.isPipe || t->type == S_IFIFO || t->type == S_IFSOCK;
  return true;
}

// Moves count bytes at the overlapped offset, op(done, position) moving what is
// left (a pread or pwrite), stopping early at the end of the file; leaves the
// file pointer after them and fills the overlapped answer. False with the error
// set; *done holds what moved either way.
template <class Op>
bool transferAt(int fd, LPOVERLAPPED ov, DWORD count, DWORD* done, Op op) {
  ULONGLONG off = offsetOf(ov);
  *done = 0;
  while (*done < count) {
    ssize_t n = op(*done, static_cast<off_t>(off + *done));
    if (n < 0) {
      if (errno == EINTR) continue;
      setIoError(errno);
      return false;
    }
    if (n == 0) break;
    *done += static_cast<DWORD>(n);
  }
  ::lseek(fd, static_cast<off_t>(off + *done), SEEK_SET);
  ov->Internal = 0;
  ov->InternalHigh = *done;
  return true;
}

}  // namespace

namespace zw {
void RegisterDeviceOpener(const std::string& prefix, DeviceOpener opener) {
  auto& d = devices();
  std::lock_guard<std::mutex> lock(d.mu);
  if (opener)
    d.openers[upperAscii(prefix)] = std::move(opener);
  else
    d.openers.erase(upperAscii(prefix));
}

bool GiveOutputPermissions(const std::string& target, HANDLE file) {
  std::string native;
  file::FileStat st;
  if (file::ResolveName(target.c_str(), native) && file::StatPath(native, st)) return CopyPermissions(target, file);
  auto obj = fdOf(file);
  if (!obj) return false;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(obj->fd(), 0666 & ~mask) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  return true;
}

bool CopyPermissions(const std::string& model, HANDLE file) {
  std::string native;
  if (!file::ResolveName(model.c_str(), native)) return false;
  file::FileStat st;
  if (!file::StatPath(native, st)) {
    file::SetErrorForName(native, errno);
    return false;
  }
  auto obj = fdOf(file);
  if (!obj) return false;
  if (::fchmod(obj->fd(), st.mode & 07777) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return false;
  }
  return true;
}
}  // namespace zw

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition, DWORD flags,
                   HANDLE) {
  bool inherit = sa && sa->bInheritHandle;
  if (!name) return failHandle(ERROR_INVALID_PARAMETER);
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return failHandle(ERROR_INVALID_PARAMETER);
  DWORD sacc = ShareAccess(access);
  if (flags & FILE_FLAG_DELETE_ON_CLOSE) sacc |= kDelete;
  bool wantRead = sacc & kRead, wantWrite = sacc & kWrite;
  if (disposition == TRUNCATE_EXISTING && !wantWrite) return failHandle(ERROR_INVALID_PARAMETER);

  int oflags = O_CLOEXEC | O_NOCTTY;
  oflags |= wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
  if (flags & FILE_FLAG_WRITE_THROUGH) oflags |= O_DSYNC;
  if ((access & FILE_APPEND_DATA) && !(access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA))) oflags |= O_APPEND;

  std::string dev;
  if (deviceName(name, dev)) return openDevice(dev, access, share, disposition, flags, inherit, oflags);
  // Opening a FIFO for reading waits for a writer: the open never waits,
  // and the handle blocks as usual afterwards.
  if ((oflags & O_ACCMODE) == O_RDONLY) oflags |= O_NONBLOCK;

  // The exact name first: where it is there the case-insensitive walk
  // gives it as written, so only a missing name is walked.  An open of an
  // existing file for reading alone opens that name at once (a folder is
  // refused or kept below as it would be after a look at its name).
  std::string native;
  FileStat exact;
  bool exactFound = false;
  int opened = -1;
  if (ExactName(name, native)) {
    if (disposition == OPEN_EXISTING && !wantWrite && !(sacc & kDelete)) {
      opened = ::open(native.c_str(), oflags);
      exactFound = opened >= 0 && StatFd(opened, exact);
      if (opened >= 0 && !exactFound) {
        ::close(opened);
        opened = -1;
      }
    } else {
      exactFound = StatPath(native, exact);
    }
  }
  if (!exactFound && !ResolveName(name, native)) return INVALID_HANDLE_VALUE;

  std::shared_ptr<FileObject> obj;
  DWORD lastError = ERROR_SUCCESS;
  for (int attempt = 0; !obj; ++attempt) {
    if (attempt == 16) return failHandle(ERROR_SHARING_VIOLATION);  // the name keeps changing under us
    FileStat st = exact;
    if ((attempt == 0 && exactFound) || StatPath(native, st)) {
      const int early = attempt == 0 ? opened : -1;
      auto refuse = [early](DWORD err) {
        if (early >= 0) ::close(early);
        return failHandle(err);
      };
      if (disposition == CREATE_NEW) return refuse(ERROR_FILE_EXISTS);
      int extra = 0;
      if (IsDir(st)) {
        if (!(flags & FILE_FLAG_BACKUP_SEMANTICS) || wantWrite) return refuse(ERROR_ACCESS_DENIED);
        extra = O_DIRECTORY;
      }
      if (IsReadOnly(st) &&
          (wantWrite || (sacc & kDelete) || disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING))
        return refuse(ERROR_ACCESS_DENIED);
      int fd = early;
      if (fd < 0)
        fd = ::open(native.c_str(), (oflags & ~O_ACCMODE) | (IsDir(st) ? O_RDONLY : (oflags & O_ACCMODE)) | extra);
      if (fd < 0 && errno == EACCES && sacc == 0) fd = ::open(native.c_str(), O_PATH | O_CLOEXEC);
      if (fd < 0) {
        if (errno == ENOENT) continue;
        SetErrorForName(native, errno);
        return INVALID_HANDLE_VALUE;
      }
      if (oflags & O_NONBLOCK) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      FileStat now = exact;
      if (fd != early && !StatFd(fd, now)) {
        int e = errno;
        ::close(fd);
        SetErrorForName(native, e);
        return INVALID_HANDLE_VALUE;
      }
      obj = std::make_shared<FileObject>(fd, now.key);
      obj->fileType = now.mode & S_IFMT;
      if (DWORD err = ShareAcquire(now.key, obj.get(), sacc, share)) return failHandle(err);
      obj->shared = true;
      if (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) {
        if (::ftruncate(fd, 0) != 0) {
          SetErrorForName(native, errno);
          return INVALID_HANDLE_VALUE;
        }
        if (disposition == CREATE_ALWAYS && (flags & FILE_ATTRIBUTE_READONLY)) ::fchmod(fd, now.mode & 07777 & ~0222);
      }
      lastError = (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
    } else {
      if (errno != ENOENT) {
        SetErrorForName(native, errno);
        return INVALID_HANDLE_VALUE;
      }
      if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) return failHandle(MissingError(native));
      if (native.back() == '/') return failHandle(ERROR_INVALID_NAME);
      mode_t mode = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
      int fd = ::open(native.c_str(), oflags | O_CREAT | O_EXCL, mode);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        SetErrorForName(native, errno);
        return INVALID_HANDLE_VALUE;
      }
      FileStat now;
      StatFd(fd, now);
      obj = std::make_shared<FileObject>(fd, now.key);
      if (DWORD err = ShareAcquire(now.key, obj.get(), sacc, share)) return failHandle(err);
      obj->shared = true;
      lastError = ERROR_SUCCESS;
    }
  }
  obj->desiredAccess = access;
  obj->access = (wantRead ? GENERIC_READ : 0) | (wantWrite ? GENERIC_WRITE : 0);
  obj->inheritable = inherit;
  if (flags & FILE_FLAG_DELETE_ON_CLOSE) {
    obj->deleteOnClose = true;
    obj->nativePath = native;
  }
  HANDLE h = zw::NewHandle(obj, zw::Kind::File);
  SetLastError(lastError);
  return h;
}

namespace zw {

namespace {
constexpr DWORD kScanShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

bool FileScan::Open(const char* name) {
  Close();
  // A plain file under its exact name as CreateFileA's open of an existing
  // file for reading alone opens it.
  std::string dev, native;
  if (name && !deviceName(name, dev) && ExactName(name, native)) {
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);  // a FIFO is not waited on
    FileStat st;
    if (fd >= 0 && StatFd(fd, st) && S_ISREG(st.mode)) {
      if (DWORD err = ShareAcquire(st.key, this, kRead, kScanShare)) {
        ::close(fd);
        SetLastError(err);
        return false;
      }
      fd_ = fd;
      disk_ = true;
      size_ = st.size;
      dev_ = st.key.dev;
      ino_ = st.key.ino;
      SetLastError(ERROR_SUCCESS);
      return true;
    }
    if (fd >= 0) ::close(fd);
  }
  handle_ = CreateFileA(name, GENERIC_READ, kScanShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle_ == INVALID_HANDLE_VALUE) {
    handle_ = nullptr;
    return false;
  }
  disk_ = GetFileType(handle_) == FILE_TYPE_DISK;
  return true;
}

size_t FileScan::Read(char* buffer, size_t size) {
  if (handle_) {
    DWORD read = 0;
    const DWORD ask = size > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(size);
    return ReadFile(handle_, buffer, ask, &read, nullptr) ? read : 0;
  }
  if (fd_ < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // As ReadFile fills a disk file's reads; once the size it had when
  // opened is reached no read is made only to find its end (a file that
  // told no size, as those of /proc, is read to its end).
  auto more = [this] { return offset_ < size_ || size_ == 0; };
  size_t got = 0;
  if (!more()) return 0;
  return readPieces(fd_, buffer, size, &got,
                    [&](ssize_t n) {
                      offset_ += static_cast<unsigned long long>(n);
                      return more();
                    })
             ? got
             : 0;
}

void FileScan::Close() {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
  if (fd_ >= 0) {
    ::close(fd_);
    ShareRelease(FileKey{static_cast<dev_t>(dev_), static_cast<ino_t>(ino_)}, this);
  }
  fd_ = -1;
  disk_ = false;
  size_ = offset_ = 0;
}

}  // namespace zw

BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED ov) {
  if (read) *read = 0;
  auto obj = fdOf(h);
  if (!obj) return FALSE;
  if (auto port = std::dynamic_pointer_cast<zw::SerialPort>(obj)) {
    DWORD got = 0;
    BOOL ok = port->read(buffer, toRead, &got);
    if (read) *read = got;
    if (ov) ov->InternalHigh = got;
    return ok;
  }
  Transfer t;
  if (!transferOf(*obj, buffer, toRead, &t)) return FALSE;
  const int fd = t.fd;
  const bool stream = t.stream;
  char* p = static_cast<char*>(buffer);
  if (ov && !stream) {
    DWORD got = 0;
    if (!transferAt(fd, ov, toRead, &got, [&](DWORD at, off_t pos) { return ::pread(fd, p + at, toRead - at, pos); }))
      return FALSE;
    if (read) *read = got;
    return TRUE;
  }
  if (toRead == 0) return TRUE;
  const bool regular = !stream && t.type == S_IFREG;  // pipes and devices answer what is there
  size_t piece = 0;
  if (!readPieces(fd, p, toRead, &piece, [regular](ssize_t) { return regular; })) return FALSE;
  const DWORD got = static_cast<DWORD>(piece);
  if (read) *read = got;
  if (ov) ov->InternalHigh = got;
  if (got == 0 && stream) {
    SetLastError(ERROR_BROKEN_PIPE);
    return FALSE;
  }
  return TRUE;
}

BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED ov) {
  if (written) *written = 0;
  auto obj = fdOf(h);
  if (!obj) return FALSE;
  Transfer t;
  if (!transferOf(*obj, buffer, toWrite, &t)) return FALSE;
  const int fd = t.fd;
  const bool stream = t.stream;
  const char* p = static_cast<const char*>(buffer);
  if (ov && !stream) {
    DWORD done = 0;
    const bool ok = transferAt(fd, ov, toWrite, &done,
                               [&](DWORD at, off_t pos) { return ::pwrite(fd, p + at, toWrite - at, pos); });
    if (written) *written = done;
    return ok ? TRUE : FALSE;
  }
  if (toWrite == 0) return TRUE;
  DWORD done = 0;
  int err = 0;
  {
    std::optional<NoSigPipe> guard;
    if (stream || t.type != S_IFREG) guard.emplace();
    while (done < toWrite) {
      ssize_t n = ::write(fd, p + done, toWrite - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        err = errno;
        break;
      }
      done += static_cast<DWORD>(n);
    }
  }
  if (written) *written = done;
  if (ov) ov->InternalHigh = done;
  if (err) {
    setIoError(err);
    return FALSE;
  }
  return TRUE;
}

namespace {
// Moves the pointer; answers the new position or -1 with the error set.
long long seekTo(int fd, long long distance, DWORD method) {
  long long base;
  switch (method) {
    case FILE_BEGIN:
      base = 0;
      break;
    case FILE_CURRENT:
      base = ::lseek(fd, 0, SEEK_CUR);
      break;
    case FILE_END: {
      struct stat st;
      base = ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
      break;
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
  }
  if (base < 0) {
    setIoError(errno);
    return -1;
  }
  long long pos = base + distance;
  if (pos < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return -1;
  }
  if (::lseek(fd, static_cast<off_t>(pos), SEEK_SET) < 0) {
    setIoError(errno);
    return -1;
  }
  return pos;
}
}  // namespace

DWORD SetFilePointer(HANDLE h, LONG distance, LONG* distanceHigh, DWORD method) {
  auto obj = fdOf(h);
  if (!obj) return INVALID_SET_FILE_POINTER;
  long long d = distance;
  if (distanceHigh)
    d = static_cast<long long>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                               static_cast<DWORD>(distance));
  if (!distanceHigh) {
    // Without a high part the result must fit in 32 bits: check first so
    // that the pointer stays where it was.
    long long cur = method == FILE_CURRENT ? ::lseek(obj->fd(), 0, SEEK_CUR) : 0;
    if (method == FILE_END) {
      struct stat st;
      if (::fstat(obj->fd(), &st) == 0) cur = st.st_size;
    }
    if (cur >= 0 && cur + d > 0xFFFFFFFFLL) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
    }
  }
  long long pos = seekTo(obj->fd(), d, method);
  if (pos < 0) return INVALID_SET_FILE_POINTER;
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(pos) >> 32);
  DWORD low = static_cast<DWORD>(static_cast<ULONGLONG>(pos) & 0xFFFFFFFFu);
  if (low == INVALID_SET_FILE_POINTER) SetLastError(NO_ERROR);
  return low;
}

BOOL SetFilePointerEx(HANDLE h, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method) {
  auto obj = fdOf(h);
  if (!obj) return FALSE;
  long long pos = seekTo(obj->fd(), distance.QuadPart, method);
  if (pos < 0) return FALSE;
  if (newPosition) newPosition->QuadPart = pos;
  return TRUE;
}

namespace {
// The status of a handle's file, once the handle is known and the caller's
// answer place given; false with the error set.
bool statOf(HANDLE h, FileStat& st, bool answerGiven = true) {
  auto obj = fdOf(h);
  if (!obj) return false;
  if (!answerGiven) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!StatFd(obj->fd(), st)) {
    setIoError(errno);
    return false;
  }
  return true;
}
}  // namespace

BOOL SetEndOfFile(HANDLE h) {
  const int fd = writableFdOf(h);
  if (fd < 0) return FALSE;
  off_t pos = ::lseek(fd, 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(fd, pos) != 0) {
    setIoError(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileSize(HANDLE h, LPDWORD sizeHigh) {
  FileStat st;
  if (!statOf(h, st)) return INVALID_FILE_SIZE;
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(st.size >> 32);
  DWORD low = static_cast<DWORD>(st.size & 0xFFFFFFFFu);
  if (low == INVALID_FILE_SIZE) SetLastError(NO_ERROR);
  return low;
}

BOOL GetFileSizeEx(HANDLE h, LARGE_INTEGER* size) {
  FileStat st;
  if (!statOf(h, st, size != nullptr)) return FALSE;
  size->QuadPart = static_cast<LONGLONG>(st.size);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE h) {
  const int fd = writableFdOf(h);
  if (fd < 0) return FALSE;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    setIoError(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileType(HANDLE h) {
  auto obj = fdOf(h);
  if (!obj) return FILE_TYPE_UNKNOWN;
  const unsigned type = fileTypeOf(*obj);
  if (!type) {
    setIoError(errno);
    return FILE_TYPE_UNKNOWN;
  }
  SetLastError(NO_ERROR);
  if (type == S_IFREG || type == S_IFDIR) return FILE_TYPE_DISK;
  if (type == S_IFCHR) return FILE_TYPE_CHAR;
  if (type == S_IFIFO || type == S_IFSOCK) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

BOOL GetFileTime(HANDLE h, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  FileStat st;
  if (!statOf(h, st)) return FALSE;
  if (creation) *creation = CreationTimeOf(st);
  if (lastAccess) *lastAccess = FileTimeOf(st.atime);
  if (lastWrite) *lastWrite = FileTimeOf(st.mtime);
  return TRUE;
}

BOOL SetFileTime(HANDLE h, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite) {
  (void)creation;  // no file system here lets the birth time be set
  auto obj = fdOf(h);
  if (!obj) return FALSE;
  if (auto f = std::dynamic_pointer_cast<FileObject>(obj)) {
    if (!(f->desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_ATTRIBUTES))) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  auto pick = [](const FILETIME* ft) {
    // NULL, 0 and 0xFFFFFFFF'FFFFFFFF leave the time as it is.
    if (!ft || (ft->dwLowDateTime == 0 && ft->dwHighDateTime == 0) ||
        (ft->dwLowDateTime == 0xFFFFFFFFu && ft->dwHighDateTime == 0xFFFFFFFFu))
      return timespec{0, UTIME_OMIT};
    return TimespecOf(*ft);
  };
  timespec ts[2] = {pick(lastAccess), pick(lastWrite)};
  if (ts[0].tv_nsec == UTIME_OMIT && ts[1].tv_nsec == UTIME_OMIT) return TRUE;
  if (::futimens(obj->fd(), ts) != 0) {
    setIoError(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileInformationByHandle(HANDLE h, LPBY_HANDLE_FILE_INFORMATION info) {
  FileStat st;
  if (!statOf(h, st, info != nullptr)) return FALSE;
  info->dwFileAttributes = AttributesOf(st);
  info->ftCreationTime = CreationTimeOf(st);
  info->ftLastAccessTime = FileTimeOf(st.atime);
  info->ftLastWriteTime = FileTimeOf(st.mtime);
  const zw::FileIdentity id = IdentityOfKey(st.key);
  info->dwVolumeSerialNumber = id.volume;
  info->nFileSizeHigh = static_cast<DWORD>(st.size >> 32);
  info->nFileSizeLow = static_cast<DWORD>(st.size & 0xFFFFFFFFu);
  info->nNumberOfLinks = st.links;
  info->nFileIndexHigh = id.indexHigh;
  info->nFileIndexLow = id.indexLow;
  return TRUE;
}

namespace {
std::shared_ptr<FileObject> fileOf(HANDLE h) {
  auto obj = zw::ObjectFromHandle<FileObject>(h);
  if (!obj) SetLastError(ERROR_INVALID_HANDLE);
  return obj;
}
ULONGLONG join(DWORD low, DWORD high) { return (static_cast<ULONGLONG>(high) << 32) | low; }

// Locks or unlocks (op) a byte range of a handle's file for the handle.
BOOL rangeOp(DWORD (*op)(const FileKey&, const void*, ULONGLONG, ULONGLONG), HANDLE h, DWORD offsetLow,
             DWORD offsetHigh, DWORD bytesLow, DWORD bytesHigh) {
  auto obj = fileOf(h);
  if (!obj) return FALSE;
  DWORD err = op(obj->key, obj.get(), join(offsetLow, offsetHigh), join(bytesLow, bytesHigh));
  if (err) {
    SetLastError(err);
    return FALSE;
  }
  return TRUE;
}
}  // namespace

BOOL LockFile(HANDLE h, DWORD offsetLow, DWORD offsetHigh, DWORD bytesLow, DWORD bytesHigh) {
  return rangeOp(LockRange, h, offsetLow, offsetHigh, bytesLow, bytesHigh);
}

BOOL UnlockFile(HANDLE h, DWORD offsetLow, DWORD offsetHigh, DWORD bytesLow, DWORD bytesHigh) {
  return rangeOp(UnlockRange, h, offsetLow, offsetHigh, bytesLow, bytesHigh);
}
