// _fullpath, _access and _filelengthi64.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fileobj.h"
#include "win/crtpath.h"
#include "win/filesys.h"

using namespace zw::file;

char* _fullpath(char* absPath, const char* relPath, std::size_t maxLength) {
  std::string full;
  if (!relPath || !*relPath) {
    // Called with no buffer it returns the size with the closing zero; the second call returns the
    // length without it, which the last resize applies.
    DWORD n = GetCurrentDirectoryA(0, nullptr);
    full.resize(n);
    n = n ? GetCurrentDirectoryA(n, full.data()) : 0;
    if (n == 0) {
      errno = ENOENT;
      return nullptr;
    }
    full.resize(n);
  } else {
    DWORD n = GetFullPathNameA(relPath, 0, nullptr, nullptr);
    if (n == 0) {
      errno = EINVAL;
      return nullptr;
    }
    full.resize(n);
    n = GetFullPathNameA(relPath, n, full.data(), nullptr);
    full.resize(n);
  }
  if (!absPath) {
    // The caller owns this buffer and must free it. It holds at least _MAX_PATH bytes, and
    // maxLength plays no part.
    std::size_t size = full.size() + 1 > _MAX_PATH ? full.size() + 1 : _MAX_PATH;
    absPath = static_cast<char*>(std::malloc(size));
    if (!absPath) {
      errno = ENOMEM;
      return nullptr;
    }
  } else if (full.size() + 1 > maxLength) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(absPath, full.c_str(), full.size() + 1);
  return absPath;
}

int _access(const char* path, int mode) {
  // Bits other than 2 and 4 are refused.
  if (!path || (mode & ~6) != 0) {
    errno = EINVAL;
    return -1;
  }
  std::string native;
  if (!ResolveName(path, native)) {
    errno = ENOENT;
    return -1;
  }
  FileStat st;
  if (!StatPath(native, st)) {
    errno = ENOENT;
    return -1;
  }
  // Asking for reading, or for nothing, succeeds once the file exists; asking for writing also
  // needs a write bit.
  if ((mode & 2) && IsReadOnly(st)) {
    errno = EACCES;
    return -1;
  }
  return 0;
}

long long _filelengthi64(int fd) {
  FileStat st;
  if (fd < 0 || !StatFd(fd, st)) {
    errno = EBADF;
    return -1;
  }
  // Pipes, devices and folders have no length to report here, so they fail with ESPIPE.
  if (!S_ISREG(st.mode)) {
    errno = ESPIPE;
    return -1;
  }
  return static_cast<long long>(st.size);
}
