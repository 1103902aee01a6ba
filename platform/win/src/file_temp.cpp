// Temporary folders and files.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fileobj.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/env.h"

using namespace zw::file;

namespace {

std::uint32_t randomWord() {
  std::uint32_t v = 0;
  if (getrandom(&v, sizeof v, 0) != sizeof v)
    v = static_cast<std::uint32_t>(::getpid()) * 2654435761u ^ static_cast<std::uint32_t>(std::rand());
  return v;
}

// The first `count` characters of a multi-byte string (UTF-8 sequences
// are not cut).
std::string firstChars(const char* s, int count) {
  std::string out;
  if (!s) return out;
  for (const char* p = s; *p; ++p) {
    bool continuation = (static_cast<unsigned char>(*p) & 0xC0) == 0x80;
    if (!continuation && count-- == 0) break;
    out += *p;
  }
  return out;
}

// A folder given in Windows or native form, resolved and checked.
bool folder(const char* dir, std::string& native) {
  if (!ResolveName(dir, native)) return false;
  FileStat st;
  if (!StatPath(native, st) || !IsDir(st)) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  return true;
}

// Creates the new file of that native name exactly: the descriptor, or -1
// with errno.
int openNew(const std::string& native, mode_t mode) {
  return ::open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
}

// Creates a new file exclusively; also refuses a name that exists in
// another case.  Answers the descriptor, or -1 with errno.
int createExclusive(const std::string& windowsName, std::string& nativeOut, mode_t mode = 0666) {
  nativeOut = zw::ToNative(windowsName);
  if (nativeOut.empty()) {
    errno = ENOENT;
    return -1;
  }
  return openNew(nativeOut, mode);
}

}  // namespace

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer) {
  std::string dir = "/tmp";
  for (const char* name : {"TMP", "TEMP", "TMPDIR"}) {
    const std::optional<std::string> e = zw::GetEnvNative(name);
    if (e && !e->empty()) {
      dir = *e;
      break;
    }
  }
  std::string win = dir[0] == '/' ? zw::ToWindows(dir) : zw::FullWindowsPath(dir);
  if (win.empty()) win = dir;
  if (!isSep(win.back())) win += '\\';
  if (!buffer || bufferLength <= win.size()) return static_cast<DWORD>(win.size() + 1);
  std::memcpy(buffer, win.c_str(), win.size() + 1);
  return static_cast<DWORD>(win.size());
}

UINT GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (!path || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string base = path;
  if (!base.empty() && !isSep(base.back())) base += '\\';
  base += firstChars(prefix, 3);
  auto nameOf = [&base](UINT u) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", u & 0xFFFFu);
    return base + hex + ".TMP";
  };
  auto give = [tempFileName](const std::string& name) {
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return false;
    }
    std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    return true;
  };
  if (unique != 0) return give(nameOf(unique)) ? unique : 0;

  std::string native;
  if (!folder(path, native)) return 0;
  if (nameOf(0xFFFF).size() >= MAX_PATH) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  UINT start = randomWord() & 0xFFFFu;
  for (UINT i = 0; i < 0x10000u; ++i) {
    UINT u = (start + i) & 0xFFFFu;
    if (u == 0) continue;
    std::string name = nameOf(u), created;
    int fd = createExclusive(name, created);
    if (fd >= 0) {
      ::close(fd);
      give(name);
      SetLastError(ERROR_SUCCESS);
      return u;
    }
    if (errno != EEXIST) {
      SetErrorForName(created, errno);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

namespace zw {

namespace {

bool createUnique(const std::string& dir, const std::string& prefix, const std::string& ext, std::string* nameOut,
                  HANDLE* handleOut, mode_t mode, std::string* nativeOut = nullptr) {
  if (handleOut) *handleOut = INVALID_HANDLE_VALUE;
  std::string nativeDir;
  if (!folder(dir.c_str(), nativeDir)) return false;
  std::string winDir = ToWindows(nativeDir);
  if (!isSep(winDir.back())) winDir += '\\';
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string mid;
    std::uint64_t r = (static_cast<std::uint64_t>(randomWord()) << 32) | randomWord();
    for (int i = 0; i < 6; ++i, r /= 36) mid += kChars[r % 36];
    // A name made here is new in its folder as written: no other spelling
    // of it is looked for (that would read the whole folder on every try).
    const std::string leaf = prefix + mid + ext;
    const std::string name = winDir + leaf;
    const std::string native = nativeDir + (nativeDir.back() == '/' ? "" : "/") + leaf;
    const int fd = openNew(native, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      SetErrorForName(native, errno);
      return false;
    }
    if (handleOut) {
      FileStat st;
      StatFd(fd, st);
      auto obj = std::make_shared<file::FileObject>(fd, st.key);
      ShareAcquire(st.key, obj.get(), kRead | kWrite, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
      obj->shared = true;
      obj->desiredAccess = GENERIC_READ | GENERIC_WRITE;
      obj->access = GENERIC_READ | GENERIC_WRITE;
      *handleOut = NewHandle(obj, Kind::File);
    } else {
      ::close(fd);
    }
    if (nameOut) *nameOut = name;
    if (nativeOut) *nativeOut = native;
    SetLastError(ERROR_SUCCESS);
    return true;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return false;
}

}  // namespace

bool CreateUniqueFile(const std::string& dir, const std::string& prefix, const std::string& ext, std::string* nameOut,
                      HANDLE* handleOut) {
  return createUnique(dir, prefix, ext, nameOut, handleOut, 0666);
}

namespace {
constexpr char kWorkMark[] = "user.zelt.workfile";

// The file `name` of the folder dirFd when it is one of ours (it carries the mark, so no file of the
// user's whose name happens to match) and its maker has ended (nobody holds its lock): the
// descriptor, opened with `flags` and locked; else -1.
int openFree(int dirFd, const char* name, int flags) {
  int fd = ::openat(dirFd, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  char mark = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fgetxattr(fd, kWorkMark, &mark, 1) == 1 &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0)
    return fd;
  ::close(fd);
  return -1;
}

int openStale(DIR* d, const char* name) { return openFree(::dirfd(d), name, O_RDONLY); }
}  // namespace

bool CreateWorkFile(const std::string& dir, const std::string& prefix, const std::string& ext, std::string* nameOut,
                    HANDLE* handleOut) {
  return CreateWorkFile(dir, prefix, ext, nameOut, handleOut, {});
}

bool CreateWorkFile(const std::string& dir, const std::string& prefix, const std::string& ext, std::string* nameOut,
                    HANDLE* handleOut, const std::vector<std::string>& companionPrefixes) {
  if (!handleOut) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string nativeDir;
  if (folder(dir.c_str(), nativeDir)) {
    if (DIR* d = ::opendir(nativeDir.c_str())) {
      // Within one operation over many paths the folder's names are the
      // walk cache's, read once.
      std::vector<std::string> cached;
      const bool fromCache = WalkCacheNames(nativeDir, cached);
      std::size_t nextCached = 0;
      for (;;) {
        std::string name;
        if (fromCache) {
          if (nextCached == cached.size()) break;
          name = cached[nextCached++];
        } else {
          const dirent* e = ::readdir(d);
          if (!e) break;
          name = e->d_name;
        }
        // Also one of a run killed while it was being made, still under its longer name.
        const bool unnamed = name.size() == prefix.size() + 7 + ext.size() && name.back() == '~';
        if (unnamed) name.pop_back();
        // The six characters between prefix and extension (an empty extension included) are the made ones.
        const std::size_t other = name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", prefix.size());
        if (name.size() != prefix.size() + 6 + ext.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            name.compare(name.size() - ext.size(), ext.size(), ext) != 0 ||
            (other != std::string::npos && other < prefix.size() + 6))
          continue;
        if (unnamed) name += '~';
        const int fd = openStale(d, name.c_str());
        if (fd < 0) continue;
        // Its companions go with it: the marked files of its six characters under their prefixes.
        for (const std::string& companion : companionPrefixes) {
          const std::string other = companion + name.substr(prefix.size(), 6);
          const int cfd = ::openat(::dirfd(d), other.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
          if (cfd < 0) continue;
          struct stat cst {};
          char cmark = 0;
          if (::fstat(cfd, &cst) == 0 && S_ISREG(cst.st_mode) && ::fgetxattr(cfd, kWorkMark, &cmark, 1) == 1)
            ::unlinkat(::dirfd(d), other.c_str(), 0);
          ::close(cfd);
        }
        ::unlinkat(::dirfd(d), name.c_str(), 0);
        ::close(fd);
      }
      ::closedir(d);
    }
  }
  // Made under a longer name that no sweep matches, marked, and only then given its own name: another
  // run's sweep never sees it unmarked.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string made, from;
    // The owner's alone (0600): a work file holds a run's intermediate text; an output made from one is
    // given its public bits as it takes the output's name (GiveOutputPermissions).
    if (!createUnique(dir, prefix, ext + "~", &made, handleOut, 0600, &from)) return false;
    auto obj = ObjectFromHandle<FdObject>(*handleOut);
    const std::string name = made.substr(0, made.size() - 1), to = from.substr(0, from.size() - 1);
    // Locked before it is marked: a sweep never finds it marked and free.
    if (!obj || ::flock(obj->fd(), LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      CloseHandle(*handleOut);
      *handleOut = INVALID_HANDLE_VALUE;
      ::unlink(from.c_str());
      SetErrorForName(from, e);
      return false;
    }
    ::fsetxattr(obj->fd(), kWorkMark, "1", 1, 0);  // a file system without it: never swept
    int moved = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // A file system without the flag: a new link under the name refuses one that exists just as well.
    if (moved != 0 && errno == EINVAL && ::link(from.c_str(), to.c_str()) == 0) moved = ::unlink(from.c_str());
    if (moved == 0) {
      if (nameOut) *nameOut = name;
      SetLastError(ERROR_SUCCESS);
      return true;
    }
    const int e = errno;
    CloseHandle(*handleOut);
    *handleOut = INVALID_HANDLE_VALUE;
    ::unlink(from.c_str());
    if (e != EEXIST) {
      SetErrorForName(to, e);
      return false;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return false;
}

bool WriteNamedWorkFile(const std::string& name, std::string_view bytes, HANDLE* handleOut) {
  if (!handleOut) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *handleOut = INVALID_HANDLE_VALUE;
  const std::size_t cut = name.find_last_of("\\/");
  const std::string dir = cut == std::string::npos ? std::string(".")
                          : cut == 0               ? name.substr(0, 1)
                                                   : name.substr(0, cut);
  const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
  const std::size_t dot = base.rfind('.');
  const std::string ext = dot == std::string::npos ? std::string() : base.substr(dot);
  std::string nativeDir;
  if (!ext.empty() && folder(dir.c_str(), nativeDir)) {
    if (DIR* d = ::opendir(nativeDir.c_str())) {
      while (const dirent* e = ::readdir(d)) {
        const std::string other = e->d_name;
        if (other.size() <= ext.size() || other.compare(other.size() - ext.size(), ext.size(), ext) != 0) continue;
        const int fd = openStale(d, other.c_str());
        if (fd < 0) continue;
        ::unlinkat(::dirfd(d), other.c_str(), 0);
        ::close(fd);
      }
      ::closedir(d);
    }
  }
  // Written as a work file of its own (locked and marked from the start) and renamed over the name while
  // still held, so no sweep finds it free.
  std::string made;
  HANDLE h = INVALID_HANDLE_VALUE;
  if (!CreateWorkFile(dir, "WK", "", &made, &h)) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    DWORD written = 0;
    ok = WriteFile(h, bytes.data() + done, static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30)),
                   &written, nullptr) &&
         written > 0;
    done += written;
  }
  ok = ok && MoveFileExA(made.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING);
  if (!ok) {
    const DWORD e = GetLastError();
    CloseHandle(h);
    DeleteFileA(made.c_str());
    SetLastError(e);
    return false;
  }
  *handleOut = h;
  SetLastError(ERROR_SUCCESS);
  return true;
}

bool CreateCompanionFile(const std::string& workName, const std::string& workPrefix, const std::string& companionPrefix,
                         std::string* nameOut) {
  const std::size_t cut = workName.find_last_of("\\/");
  const std::size_t base = cut == std::string::npos ? 0 : cut + 1;
  if (workName.size() < base + workPrefix.size() + 6 || workName.compare(base, workPrefix.size(), workPrefix) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::string leaf = companionPrefix + workName.substr(base + workPrefix.size(), 6);
  const std::string name = workName.substr(0, base) + leaf;
  // Beside the work file as written, as createUnique makes names.
  std::string native = ToNative(workName);
  const std::size_t slash = native.rfind('/');
  int fd = -1;
  if (slash == std::string::npos) {
    fd = createExclusive(name, native, 0600);
  } else {
    native = native.substr(0, slash + 1) + leaf;
    fd = openNew(native, 0600);
  }
  if (fd < 0) {
    SetErrorForName(native, errno);
    return false;
  }
  ::fsetxattr(fd, kWorkMark, "1", 1, 0);
  ::close(fd);
  if (nameOut) *nameOut = name;
  SetLastError(ERROR_SUCCESS);
  return true;
}

namespace {
constexpr char kFolderLock[] = "lock";
constexpr int kFolderChars = 8;

// Whether name is a work folder's: the prefix and kFolderChars letters or digits.
bool workFolderName(const std::string& name, const std::string& prefix) {
  return name.size() == prefix.size() + kFolderChars && name.compare(0, prefix.size(), prefix) == 0 &&
         name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789", prefix.size()) == std::string::npos;
}

// Removes the plain files of the open folder d (its descriptor dfd), the lock too unless keepLock.
void removeFolderFiles(DIR* d, int dfd, bool keepLock) {
  while (const dirent* e = ::readdir(d)) {
    struct stat fst {};
    if ((!keepLock || std::strcmp(e->d_name, kFolderLock) != 0) &&
        ::fstatat(dfd, e->d_name, &fst, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(fst.st_mode))
      ::unlinkat(dfd, e->d_name, 0);
  }
}

// Removes the work folder `name` of the open folder when its maker has ended: it is this user's, and
// its lock file carries the mark and is held by nobody.  Only its plain files go, then the folder.
void sweepStaleFolder(DIR* parent, const char* name) {
  const int dfd = ::openat(::dirfd(parent), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd < 0) return;
  struct stat st {};
  DIR* d = nullptr;
  if (::fstat(dfd, &st) == 0 && st.st_uid == ::geteuid() && (d = ::fdopendir(dfd))) {
    const int lock = openFree(dfd, kFolderLock, O_RDONLY);
    if (lock >= 0) {
      removeFolderFiles(d, dfd, true);
      ::unlinkat(dfd, kFolderLock, 0);
      ::unlinkat(::dirfd(parent), name, AT_REMOVEDIR);
      ::close(lock);
    }
    ::closedir(d);  // closes dfd
    return;
  }
  ::close(dfd);
}

// Takes the work folder `name` of the open folder for this run when its maker has ended (as
// sweepStaleFolder would remove it): emptied of the files that run left, its lock held.  The lock's
// descriptor, or -1.
int claimStaleFolder(DIR* parent, const char* name) {
  const int dfd = ::openat(::dirfd(parent), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd < 0) return -1;
  struct stat st {};
  if (::fstat(dfd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::close(dfd);
    return -1;
  }
  int lock = openFree(dfd, kFolderLock, O_RDWR);
  // Still the folder's own lock: a sweep that took it first has removed it, and the folder.
  struct stat held {
  }, named{};
  if (lock >= 0 && (::fstat(lock, &held) != 0 || ::fstatat(dfd, kFolderLock, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
                    held.st_ino != named.st_ino || held.st_dev != named.st_dev)) {
    ::close(lock);
    lock = -1;
  }
  DIR* d = lock >= 0 ? ::fdopendir(dfd) : nullptr;
  if (!d) {
    if (lock >= 0) ::close(lock);
    ::close(dfd);
    return -1;
  }
  removeFolderFiles(d, dfd, true);
  ::closedir(d);  // closes dfd
  return lock;
}

// The handle of a work folder's lock descriptor.
HANDLE lockHandle(int fd) {
  FileStat st;
  StatFd(fd, st);
  auto obj = std::make_shared<file::FileObject>(fd, st.key);
  obj->desiredAccess = obj->access = GENERIC_READ | GENERIC_WRITE;
  return NewHandle(obj, Kind::File);
}

// Makes a new work folder below the native folder nativeDir.
bool makeWorkFolder(const std::string& nativeDir, const std::string& prefix, std::string* nameOut, HANDLE* lockOut) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::string base = nativeDir + (nativeDir.back() == '/' ? "" : "/");
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string leaf = prefix;
    std::uint64_t r = (static_cast<std::uint64_t>(randomWord()) << 32) | randomWord();
    for (int i = 0; i < kFolderChars; ++i, r /= 36) leaf += kChars[r % 36];
    const std::string native = base + leaf;
    if (::mkdir(native.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      SetErrorForName(native, errno);
      return false;
    }
    // Locked before it is marked: a sweep never finds it marked and free.
    const std::string lockName = native + "/" + kFolderLock;
    const int fd = openNew(lockName, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      if (fd >= 0) ::close(fd);
      ::unlink(lockName.c_str());
      ::rmdir(native.c_str());
      SetErrorForName(native, e);
      return false;
    }
    ::fsetxattr(fd, kWorkMark, "1", 1, 0);  // a file system without it: never swept
    *lockOut = lockHandle(fd);
    if (nameOut) *nameOut = ToWindows(native);
    SetLastError(ERROR_SUCCESS);
    return true;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return false;
}
}  // namespace

bool CreateWorkFolder(const std::string& dir, const std::string& prefix, std::string* nameOut, HANDLE* lockOut) {
  if (!lockOut) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *lockOut = INVALID_HANDLE_VALUE;
  std::string nativeDir;
  if (!folder(dir.c_str(), nativeDir)) return false;
  if (DIR* d = ::opendir(nativeDir.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (workFolderName(e->d_name, prefix)) sweepStaleFolder(d, e->d_name);
    ::closedir(d);
  }
  return makeWorkFolder(nativeDir, prefix, nameOut, lockOut);
}

std::string UserWorkFolders(const std::string& dir, const std::string& prefix) {
  std::string native;
  if (!ResolveName(dir.c_str(), native) || native.empty()) return {};
  return ToWindows(native + (native.back() == '/' ? "" : "/") + prefix + "-" + std::to_string(::geteuid()));
}

bool TakeWorkFolder(const std::string& dir, const std::string& prefix, std::string* nameOut, HANDLE* lockOut) {
  if (!lockOut) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  *lockOut = INVALID_HANDLE_VALUE;
  const std::string own = UserWorkFolders(dir, prefix);
  if (own.empty() || !CreateOwnFolder(own)) return false;
  const std::string nativeDir = ToNative(own);
  int lock = -1;
  std::string taken;
  if (DIR* d = ::opendir(nativeDir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      if (!workFolderName(e->d_name, prefix)) continue;
      if (lock >= 0) {
        sweepStaleFolder(d, e->d_name);
      } else if ((lock = claimStaleFolder(d, e->d_name)) >= 0) {
        taken = e->d_name;
      }
    }
    ::closedir(d);
  }
  if (lock < 0) return makeWorkFolder(nativeDir, prefix, nameOut, lockOut);
  *lockOut = lockHandle(lock);
  if (nameOut) *nameOut = ToWindows(nativeDir + "/" + taken);
  SetLastError(ERROR_SUCCESS);
  return true;
}

void EndWorkFolder(const std::string& name, HANDLE lock) {
  const std::string native = ToNative(name);
  char mark = 0;
  const bool kept =
      !native.empty() && ::getxattr((native + "/" + kFolderLock).c_str(), kWorkMark, &mark, 1) == 1 && mark == '1';
  if (DIR* d = native.empty() ? nullptr : ::opendir(native.c_str())) {
    removeFolderFiles(d, ::dirfd(d), kept);
    ::closedir(d);
  }
  if (lock && lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
  if (!kept && !native.empty()) ::rmdir(native.c_str());
}

bool CreatePrivateUniqueFile(const std::string& dir, const std::string& prefix, const std::string& ext,
                             std::string* nameOut) {
  return createUnique(dir, prefix, ext, nameOut, nullptr, 0600);
}

namespace {

// mkdir 0700 of a Windows or native name: 1 made, 0 there already (its
// native name in *native), -1 failed with the last error set.
int MakePrivateFolder(const std::string& dir, std::string* native) {
  *native = ToNative(dir);
  if (native->empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return -1;
  }
  if (::mkdir(native->c_str(), 0700) == 0) return 1;
  if (errno == EEXIST) return 0;
  SetErrorForName(*native, errno);
  return -1;
}

}  // namespace

bool CreatePrivateFolder(const std::string& dir) {
  std::string native;
  const int made = MakePrivateFolder(dir, &native);
  if (made != 0) return made > 0;
  FileStat st;
  if (StatPath(native, st) && IsDir(st)) return true;
  SetLastError(ERROR_ALREADY_EXISTS);
  return false;
}

bool CreateOwnFolder(const std::string& dir) {
  std::string native;
  const int made = MakePrivateFolder(dir, &native);
  if (made != 0) return made > 0;
  struct stat st {};
  if (::lstat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if ((st.st_mode & 077) != 0 && ::chmod(native.c_str(), st.st_mode & 0700) != 0) {
    SetErrorForName(native, errno);
    return false;
  }
  return true;
}

}  // namespace zw
