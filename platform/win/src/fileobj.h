// Internals shared by the file sources (file*.cpp): the file object, the
// table of open files by inode (share modes, byte-range locks), stat and
// time helpers, and name checks.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>

#include "win/error.h"
#include "win/file.h"
#include "win/filesys.h"
#include "win/kobject.h"

namespace zw::file {

inline bool isSep(char c) { return c == '\\' || c == '/'; }

// Sets the last error and answers the failed handle.
inline HANDLE failHandle(DWORD err) {
  SetLastError(err);
  return INVALID_HANDLE_VALUE;
}

// Access as the share rules see it.
constexpr DWORD kRead = 1;
constexpr DWORD kWrite = 2;
constexpr DWORD kDelete = 4;
DWORD ShareAccess(DWORD desiredAccess);

struct FileKey {
  dev_t dev = 0;
  ino_t ino = 0;
  friend bool operator<(const FileKey& a, const FileKey& b) { return a.dev != b.dev ? a.dev < b.dev : a.ino < b.ino; }
  friend bool operator==(const FileKey& a, const FileKey& b) { return a.dev == b.dev && a.ino == b.ino; }
};

// A file opened by CreateFileA.  It keeps its place in the table of open
// files until the last handle to it is closed.
class FileObject : public FdObject {
 public:
  FileObject(int fd, FileKey key) : FdObject(fd), key(key) {}
  ~FileObject() override;
  FileKey key;
  DWORD desiredAccess = 0;  // as given to CreateFileA
  std::string nativePath;   // for delete-on-close
  bool deleteOnClose = false;
  bool shared = false;  // has an entry in the share table
};

// Adds an opener with these share-rule access bits and FILE_SHARE_* bits
// to the file's entry; ERROR_SHARING_VIOLATION when an open handle
// forbids it (nothing is added then).
DWORD ShareAcquire(const FileKey& key, const void* owner, DWORD access, DWORD share);
void ShareRelease(const FileKey& key, const void* owner);
// The same check without adding anything, for operations by name.
DWORD ShareCheck(const FileKey& key, DWORD access, DWORD share);

// Byte-range locks (per owner handle object).
DWORD LockRange(const FileKey& key, const void* owner, ULONGLONG offset, ULONGLONG length);
DWORD UnlockRange(const FileKey& key, const void* owner, ULONGLONG offset, ULONGLONG length);
void DropLocks(const FileKey& key, const void* owner);

struct FileStat {
  mode_t mode = 0;
  ULONGLONG size = 0;
  FileKey key;
  DWORD links = 0;
  timespec atime{}, mtime{}, ctime{}, btime{};
  bool hasBirth = false;
};
// errno set on failure; `follow` false answers a symbolic link itself.
bool StatPath(const std::string& native, FileStat& st, bool follow = true);
bool StatFd(int fd, FileStat& st);

// The identity GetFileInformationByHandle gives a file of this key.
FileIdentity IdentityOfKey(const FileKey& key);

bool IsDir(const FileStat& st);
bool IsReadOnly(const FileStat& st);  // a plain file without write bits
DWORD AttributesOf(const FileStat& st);
FILETIME FileTimeOf(const timespec& ts);
timespec TimespecOf(const FILETIME& ft);
FILETIME CreationTimeOf(const FileStat& st);

// ERROR_FILE_NOT_FOUND when the folder of a missing name exists, else
// ERROR_PATH_NOT_FOUND.
DWORD MissingError(const std::string& native);
// Sets the last error for a failed call on a name from errno.
void SetErrorForName(const std::string& native, int err);

// Checks a name and maps it to a native path.  Refuses NULL, "", wildcards
// and unmapped drives with the last error set.  Trailing dots and spaces of
// the last component of a Windows name are dropped, as Windows does.
bool ResolveName(LPCSTR name, std::string& native);
// ResolveName's checks and mapping with the exact path (ToNativeExact): the
// path ResolveName gives when that one exists.
bool ExactName(LPCSTR name, std::string& native);
// ResolveName, then StatPath of the native path; a name that cannot be
// looked at sets the last error for it (SetErrorForName).  The exact path
// is looked at first, with one call where it exists.
bool StatName(LPCSTR name, std::string& native, FileStat& st, bool follow = true);
// A name of one component found as written in the current folder through
// the folder's handle a FolderHandleCache holds: StatName's answer for it
// where this answers true; false (nothing set) where StatName must answer.
bool StatExactLeaf(const char* name, FileStat& st, bool follow = true);
// The same through ResolveName's walk alone.
bool StatNameWalked(LPCSTR name, std::string& native, FileStat& st, bool follow = true);
// The last component of a Windows or native name as ResolveName keeps it.
std::string LastComponent(std::string_view name);

// The native folder of a native path and its last component.
std::string ParentOf(const std::string& native);
std::string BaseOf(const std::string& native);

// Write permission bits that clearing the read-only attribute gives.
mode_t WritableBits();

// Reads and writes with EINTR handled; false with errno on failure.
bool WriteAll(int fd, const char* p, size_t n);

}  // namespace zw::file
