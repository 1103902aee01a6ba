/*
 * Keeps a process-wide table of share modes and byte-range locks for open files, and translates
 * names, attributes, times and errors between Windows and Linux. A name goes through mapName to a
 * native path, StatPath asks the kernel about it, and fromStatx fills the FileStat that the
 * converters read. The table is keyed by device and inode, so different paths to one file meet in
 * the same entry, and one mutex guards it. A second, optional store keeps folder handles open for
 * one thread and needs no lock. Failed lookups leave errno set, which must reach SetErrorForName
 * before another system call changes it.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "fileobj.h"
#include "win/pathmap.h"

namespace zw::file {

namespace {

// One successful ShareAcquire. The owner is just an address to compare, and the access is already
// reduced to kRead, kWrite and kDelete.
struct Opener {
  const void* owner;
  DWORD access;
  DWORD share;
};
struct Lock {
  const void* owner;
  ULONGLONG offset;
  ULONGLONG length;
};
// Stays in the table while either list holds something. A lock can create an entry for a file that
// has no opener.
struct OpenEntry {
  std::vector<Opener> openers;
  std::vector<Lock> locks;
};

struct OpenFiles {
  std::mutex mu;
  std::map<FileKey, OpenEntry> files;
};

OpenFiles& openFiles() {
  static OpenFiles* t = new OpenFiles();  // outlives handles closed at exit
  return *t;
}

// Opens without data or delete access neither restrict nor are restricted.
bool conflicts(const Opener& e, DWORD access, DWORD share) {
  if (e.access == 0 || access == 0) return false;
  // The first three tests hold the new access against what the earlier opener shares, the last
  // three the reverse. Example: an opener that shares only reading makes a new kWrite request fail
  // here, even if the new one shares everything.
  if ((access & kRead) && !(e.share & FILE_SHARE_READ)) return true;
  if ((access & kWrite) && !(e.share & FILE_SHARE_WRITE)) return true;
  if ((access & kDelete) && !(e.share & FILE_SHARE_DELETE)) return true;
  if ((e.access & kRead) && !(share & FILE_SHARE_READ)) return true;
  if ((e.access & kWrite) && !(share & FILE_SHARE_WRITE)) return true;
  if ((e.access & kDelete) && !(share & FILE_SHARE_DELETE)) return true;
  return false;
}

// The caller must hold t.mu, so that ShareAcquire can check and record in one step.
DWORD checkLocked(OpenFiles& t, const FileKey& key, DWORD access, DWORD share) {
  auto it = t.files.find(key);
  if (it == t.files.end()) return ERROR_SUCCESS;
  for (const auto& e : it->second.openers)
    if (conflicts(e, access, share)) return ERROR_SHARING_VIOLATION;
  return ERROR_SUCCESS;
}

// May erase the element, so the iterator must not be used afterwards.
void dropIfEmpty(OpenFiles& t, std::map<FileKey, OpenEntry>::iterator it) {
  if (it->second.openers.empty() && it->second.locks.empty()) t.files.erase(it);
}

// Answers change(entry) for the open entry of a file, under the table's
// lock, and drops the entry once it holds nothing; none when the file has
// no entry.
template <class Change>
DWORD changeEntry(const FileKey& key, DWORD none, Change change) {
  auto& t = openFiles();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.files.find(key);
  if (it == t.files.end()) return none;
  // Runs with the mutex held. The mutex is not recursive, so change must not call a function that
  // takes the table's lock again.
  const DWORD answer = change(it->second);
  dropIfEmpty(t, it);
  return answer;
}

// Erases the first element of v that pred takes; false when none does.
template <class V, class Pred>
bool eraseFirst(V& v, Pred pred) {
  auto at = std::find_if(v.begin(), v.end(), pred);
  if (at == v.end()) return false;
  v.erase(at);
  return true;
}

void fromStatx(const struct statx& x, FileStat& st) {
  st.mode = x.stx_mode;
  st.size = x.stx_size;
  // Device and inode together name the file; an inode number alone repeats across file systems.
  st.key.dev = makedev(x.stx_dev_major, x.stx_dev_minor);
  st.key.ino = x.stx_ino;
  st.links = x.stx_nlink;
  st.atime = {static_cast<time_t>(x.stx_atime.tv_sec), static_cast<long>(x.stx_atime.tv_nsec)};
  st.mtime = {static_cast<time_t>(x.stx_mtime.tv_sec), static_cast<long>(x.stx_mtime.tv_nsec)};
  st.ctime = {static_cast<time_t>(x.stx_ctime.tv_sec), static_cast<long>(x.stx_ctime.tv_nsec)};
  // Not every file system records a birth time. Without the mask bit btime is left as it was, so
  // readers must test hasBirth first.
  st.hasBirth = (x.stx_mask & STATX_BTIME) != 0;
  if (st.hasBirth) st.btime = {static_cast<time_t>(x.stx_btime.tv_sec), static_cast<long>(x.stx_btime.tv_nsec)};
}

constexpr long long kEpochDiff100ns = 116444736000000000LL;  // 1601 -> 1970

// Falls back to 022 when the status file does not open or has no such line.
mode_t currentUmask() {
  // Read without changing it: umask(2) would race with other threads.
  mode_t mask = 022;
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned m;
      // The value is octal text; lines with another label convert nothing and are passed over.
      if (std::sscanf(line, "Umask: %o", &m) == 1) {
        mask = static_cast<mode_t>(m);
        break;
      }
    }
    std::fclose(f);
  }
  return mask;
}

// Index where the last component begins: 7 for "C:\dir\f", 2 for "C:f", 0 for "f". A name ending
// in a separator gives its own size, an empty component.
std::size_t lastStart(std::string_view s) {
  std::size_t start = s.find_last_of("\\/");
  start = start == std::string_view::npos ? 0 : start + 1;
  if (start == 0 && s.size() >= 2 && s[1] == ':') start = 2;
  return start;
}

// "name. " is "name" in a Windows name; "." and ".." stay.
std::string trimLast(std::string s) {
  // A leading '/' marks a native path, where trailing dots and spaces are real characters.
  if (s.empty() || s[0] == '/') return s;
  std::size_t start = lastStart(s);
  std::string_view last(s.data() + start, s.size() - start);
  // A component made up of just dots and spaces is kept whole; otherwise "dir\name. " becomes
  // "dir\name". The start bound keeps the trimming out of the folder part.
  if (last.find_first_not_of(". ") != std::string_view::npos)
    while (s.size() > start && (s.back() == '.' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

// Reduces an access mask to the three bits the share rules compare. GENERIC_READ with DELETE gives
// kRead | kDelete; a mask with none of the tested bits gives 0, which conflicts with nothing.
DWORD ShareAccess(DWORD a) {
  DWORD r = 0;
  if (a & GENERIC_ALL) r |= kRead | kWrite | kDelete;
  if (a & (GENERIC_READ | GENERIC_EXECUTE | FILE_READ_DATA | FILE_EXECUTE)) r |= kRead;
  if (a & (GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA)) r |= kWrite;
  if (a & DELETE) r |= kDelete;
  return r;
}

FileObject::~FileObject() {
  DropLocks(key, this);
  if (shared) ShareRelease(key, this);
  if (deleteOnClose && !nativePath.empty()) {
    FileStat st;
    // The name may lead to another file by now, after a rename or a replacement. Comparing the key
    // keeps that file from being deleted in place of this one.
    if (StatPath(nativePath, st) && st.key == key) ::unlink(nativePath.c_str());
  }
}

// Check and record happen under one lock, so two conflicting opens cannot both succeed. A refused
// open leaves no trace in the table.
DWORD ShareAcquire(const FileKey& key, const void* owner, DWORD access, DWORD share) {
  auto& t = openFiles();
  std::lock_guard<std::mutex> lock(t.mu);
  DWORD err = checkLocked(t, key, access, share);
  if (err == ERROR_SUCCESS) t.files[key].openers.push_back({owner, access, share});
  return err;
}

// Takes out one opener per call, so an owner that acquired twice must release twice. A file
// without an entry is ignored.
void ShareRelease(const FileKey& key, const void* owner) {
  changeEntry(key, ERROR_SUCCESS, [owner](OpenEntry& e) {
    eraseFirst(e.openers, [owner](const Opener& o) { return o.owner == owner; });
    return ERROR_SUCCESS;
  });
}

// The answer holds just for the moment of the call, since nothing is recorded. ShareAcquire is the
// call that claims the access.
DWORD ShareCheck(const FileKey& key, DWORD access, DWORD share) {
  auto& t = openFiles();
  std::lock_guard<std::mutex> lock(t.mu);
  return checkLocked(t, key, access, share);
}

DWORD LockRange(const FileKey& key, const void* owner, ULONGLONG offset, ULONGLONG length) {
  auto& t = openFiles();
  std::lock_guard<std::mutex> lock(t.mu);
  // May create the entry. A refusal below needs a lock already in the list, so it cannot leave an
  // empty entry behind.
  auto& locks = t.files[key].locks;
  if (length > 0) {
    for (const auto& l : locks) {
      // Ranges of length zero are recorded but block nobody and are not blocked.
      if (l.length == 0) continue;
      // Ranges exclude their end: with 0 to 10 held, a lock at offset 10 passes and one at 9 is
      // refused. The owner is not compared, so an owner's own overlapping range is refused too.
      bool overlap = offset < l.offset + l.length && l.offset < offset + length;
      if (overlap) return ERROR_LOCK_VIOLATION;
    }
  }
  locks.push_back({owner, offset, length});
  return ERROR_SUCCESS;
}

// The owner, offset and length must all equal those of the lock; part of a range cannot be
// released. Of equal zero-length locks one goes per call.
DWORD UnlockRange(const FileKey& key, const void* owner, ULONGLONG offset, ULONGLONG length) {
  return changeEntry(key, ERROR_NOT_LOCKED, [&](OpenEntry& e) {
    const bool found = eraseFirst(
        e.locks, [&](const Lock& l) { return l.owner == owner && l.offset == offset && l.length == length; });
    return found ? ERROR_SUCCESS : ERROR_NOT_LOCKED;
  });
}

// Unlike UnlockRange this removes the owner's locks whatever their ranges, as the FileObject
// destructor needs.
void DropLocks(const FileKey& key, const void* owner) {
  changeEntry(key, ERROR_SUCCESS, [owner](OpenEntry& e) {
    std::erase_if(e.locks, [owner](const Lock& l) { return l.owner == owner; });
    return ERROR_SUCCESS;
  });
}

namespace {

// The folders a FolderHandleCache holds open on this thread, the last used
// first; null without one.
struct HeldFolder {
  // Compared byte by byte, so two spellings of one folder take two places.
  std::string path;
  // Owned by the list, which closes it on eviction or in closeHeldFolders. Callers of heldFolder
  // must not close it.
  int fd;
};
constexpr std::size_t kHeldFolders = 4;
thread_local std::vector<HeldFolder>* t_heldFolders = nullptr;

// Empties the list but keeps it allocated, so the cache stays on and fills again with the next
// lookup.
void closeHeldFolders() {
  if (!t_heldFolders) return;
  for (const HeldFolder& f : *t_heldFolders) ::close(f.fd);
  t_heldFolders->clear();
}

// The handle of a native folder the cache holds (opened and held now when
// it is not yet); -1 when it does not open.
int heldFolder(std::string_view folder) {
  // The callers have checked that the cache is on; the pointer must not be null here.
  std::vector<HeldFolder>& held = *t_heldFolders;
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (held[i].path != folder) continue;
    // Moves the hit to the front and keeps the order of the rest: with A, B, C held, a hit on C
    // gives C, A, B.
    if (i)
      std::rotate(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(i),
                  held.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return held.front().fd;
  }
  // O_PATH gives a handle to look names up from without needing read permission on the folder.
  const int fd = ::open(std::string(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  // The back is the folder unused for longest. Closing its handle before adding the new one keeps
  // the count at kHeldFolders.
  if (held.size() == kHeldFolders) {
    ::close(held.back().fd);
    held.pop_back();
  }
  held.insert(held.begin(), HeldFolder{std::string(folder), fd});
  return fd;
}

// The handle of native's folder and its last component, where a cache is
// on and the folder opens; -1 otherwise.
int heldFolderOf(const std::string& native, std::string_view& leaf) {
  if (!t_heldFolders) return -1;
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos || slash + 1 >= native.size()) return -1;
  // Points into native, so it is valid just as long as that string is alive and unchanged.
  leaf = std::string_view(native).substr(slash + 1);
  if (leaf == "." || leaf == "..") return -1;
  // "/a/b" uses the folder "/a"; "/a" uses "/", since cutting at the slash would leave an empty
  // name.
  return heldFolder(slash == 0 ? std::string_view("/") : std::string_view(native).substr(0, slash));
}

}  // namespace

// False means that this shortcut gave no answer, not that the file is missing. No last error is
// set, so the caller has to go on to a full lookup.
bool StatExactLeaf(const char* name, FileStat& st, bool follow) {
  if (!t_heldFolders || !name) return false;
  const std::string_view leaf(name);
  // Names ResolveName refuses or trims, and "." and "..", take the whole way.
  if (leaf.empty() || leaf.back() == ' ' || leaf.find_first_of("*?<>|\"") != std::string_view::npos) return false;
  const std::string* folder = ExactLeafFolder(leaf);
  if (!folder) return false;
  const int fd = heldFolder(*folder);
  if (fd < 0) return false;
  struct statx x;
  const int flags = AT_STATX_SYNC_AS_STAT | (follow ? 0 : AT_SYMLINK_NOFOLLOW);
  if (::statx(fd, name, flags, STATX_BASIC_STATS | STATX_BTIME, &x) != 0) return false;
  fromStatx(x, st);
  return true;
}

// When the folder's handle cannot be had, the whole path is tried, so errno after a failure comes
// from statx itself.
bool StatPath(const std::string& native, FileStat& st, bool follow) {
  struct statx x;
  int flags = AT_STATX_SYNC_AS_STAT | (follow ? 0 : AT_SYMLINK_NOFOLLOW);
  std::string_view leaf;
  const int folder = heldFolderOf(native, leaf);
  // Through the folder's handle the same name as the whole path: the
  // folders on the way were followed when it was opened.  The leaf ends
  // the path, so its characters end with the path's.
  const int result = folder >= 0 ? ::statx(folder, leaf.data(), flags, STATX_BASIC_STATS | STATX_BTIME, &x)
                                 : ::statx(AT_FDCWD, native.c_str(), flags, STATX_BASIC_STATS | STATX_BTIME, &x);
  if (result != 0) return false;
  fromStatx(x, st);
  return true;
}

bool StatFd(int fd, FileStat& st) {
  struct statx x;
  // AT_EMPTY_PATH makes statx describe the open file itself, so the answer holds even after its
  // name has changed or gone.
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &x) != 0) return false;
  fromStatx(x, st);
  return true;
}

// Folds the upper half of the device number into the lower by xor and splits the inode:
// 0x100000002 gives high 1 and low 2.
FileIdentity IdentityOfKey(const FileKey& key) {
  return FileIdentity{static_cast<DWORD>(key.dev ^ (static_cast<ULONGLONG>(key.dev) >> 32)),
                      static_cast<DWORD>(static_cast<ULONGLONG>(key.ino) >> 32),
                      static_cast<DWORD>(static_cast<ULONGLONG>(key.ino) & 0xFFFFFFFFu)};
}

bool IsDir(const FileStat& st) { return S_ISDIR(st.mode); }
// True when no class of user has a write bit: 0444 is read-only, 0644 is not. It does not ask
// whether this process may write.
bool IsReadOnly(const FileStat& st) { return !S_ISDIR(st.mode) && (st.mode & 0222) == 0; }

DWORD AttributesOf(const FileStat& st) {
  if (S_ISDIR(st.mode)) return FILE_ATTRIBUTE_DIRECTORY;
  DWORD a = FILE_ATTRIBUTE_ARCHIVE;
  if (IsReadOnly(st)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

FILETIME FileTimeOf(const timespec& ts) {
  // FILETIME counts units of 100 ns from 1601, so anything finer is cut off. Times before 1601
  // would be negative and become 0 below.
  long long v = static_cast<long long>(ts.tv_sec) * 10000000LL + ts.tv_nsec / 100 + kEpochDiff100ns;
  if (v < 0) v = 0;
  auto u = static_cast<unsigned long long>(v);
  return FILETIME{static_cast<DWORD>(u & 0xFFFFFFFFu), static_cast<DWORD>(u >> 32)};
}

timespec TimespecOf(const FILETIME& ft) {
  long long v = static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) -
                kEpochDiff100ns;
  // Rounds down rather than toward zero, so that rem is never negative, as tv_nsec requires. With
  // v = -1, sec is -1 and rem 9999999, giving 999999900 ns.
  long long sec = v >= 0 ? v / 10000000LL : -((-v + 9999999LL) / 10000000LL);
  long long rem = v - sec * 10000000LL;
  return timespec{static_cast<time_t>(sec), static_cast<long>(rem * 100)};
}

FILETIME CreationTimeOf(const FileStat& st) {
  if (st.hasBirth) return FileTimeOf(st.btime);
  // Without a birth time the earlier of the two stands in for it; when they are equal, mtime is
  // taken.
  bool mFirst =
      st.mtime.tv_sec < st.ctime.tv_sec || (st.mtime.tv_sec == st.ctime.tv_sec && st.mtime.tv_nsec <= st.ctime.tv_nsec);
  return FileTimeOf(mFirst ? st.mtime : st.ctime);
}

// "/a/b/" gives "/a", "/a" gives "/", a bare "a" gives ".", and "/" is its own parent.
std::string ParentOf(const std::string& native) {
  std::string p = native;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// "/a/b/" gives "b"; the root gives an empty string.
std::string BaseOf(const std::string& native) {
  std::string p = native;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Windows tells a missing file from a missing folder, where ENOENT covers both. For "/a/b/c" the
// answer depends on whether "/a/b" is a folder.
DWORD MissingError(const std::string& native) {
  struct stat st;
  std::string parent = ParentOf(native);
  if (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

// Takes errno as an argument because the look at the parent may overwrite it.
void SetErrorForName(const std::string& native, int err) {
  if (err == ENOENT)
    SetLastError(MissingError(native));
  else if (err == ENOTDIR)
    SetLastError(ERROR_PATH_NOT_FOUND);
  else
    SetLastError(ErrorFromErrno(err));
}

namespace {

bool mapName(LPCSTR name, std::string& native, bool walk) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string s(name);
  if (s.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (s.find_first_of("*?<>|\"") != std::string::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // Refuses names such as "\\server\x". A name that starts with "//" passes, since the first
  // character must be a backslash.
  if (s.size() >= 2 && isSep(s[0]) && isSep(s[1]) && s[0] == '\\') {
    SetLastError(ERROR_BAD_NETPATH);
    return false;
  }
  // Must come before the mapping: to Linux "name." and "name" are different files.
  s = trimLast(std::move(s));
  native = walk ? ToNative(s) : ToNativeExact(s);
  if (native.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

}  // namespace

// Both this and ExactName set the last error on failure. This one walks the folders without regard
// to case; ExactName takes the spelling as given.
bool ResolveName(LPCSTR name, std::string& native) { return mapName(name, native, true); }

bool ExactName(LPCSTR name, std::string& native) { return mapName(name, native, false); }

// The native path is filled in even when the file does not exist; a failed mapping is reported by
// ResolveName itself.
bool StatNameWalked(LPCSTR name, std::string& native, FileStat& st, bool follow) {
  if (!ResolveName(name, native)) return false;
  if (StatPath(native, st, follow)) return true;
  SetErrorForName(native, errno);
  return false;
}

bool StatName(LPCSTR name, std::string& native, FileStat& st, bool follow) {
  // A name that exists as written is the path the walk would give: one
  // look at the disk then, where the walk looks at the name twice.
  if (ExactName(name, native) && StatPath(native, st, follow)) return true;
  // Reached when the case differs from the disk's, or the name is missing or bad; this second try
  // sets the final error.
  return StatNameWalked(name, native, st, follow);
}

std::string LastComponent(std::string_view name) {
  std::string s = trimLast(std::string(name));
  return s.substr(lastStart(s));
}

// The write bits that the umask leaves, with the owner's always included: umask 002 gives 0220,
// and 0222 still gives 0200.
mode_t WritableBits() { return static_cast<mode_t>((0222 & ~currentUmask()) | 0200); }

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    // A write may take fewer bytes than asked: after 4 of 10 the loop goes on with the other 6. On
    // false, part of the data may already be written.
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace zw::file

// The first object on a thread turns the cache on and owns it; nested ones share it and leave it
// alone at their end. The owner must therefore outlive them and be destroyed on the same thread.
zw::FolderHandleCache::FolderHandleCache() {
  if (!zw::file::t_heldFolders) {
    zw::file::t_heldFolders = new std::vector<zw::file::HeldFolder>();
    owner_ = true;
  }
}

zw::FolderHandleCache::~FolderHandleCache() {
  if (!owner_) return;
  // The handles are closed first, since deleting the list alone would leak them.
  zw::file::closeHeldFolders();
  delete zw::file::t_heldFolders;
  zw::file::t_heldFolders = nullptr;
}

// A held handle stays with the folder it was opened on, even when the path later leads elsewhere.
// Dropping the handles makes the next lookup open by path again. From a nested object it empties
// the shared cache too.
void zw::FolderHandleCache::Forget() { zw::file::closeHeldFolders(); }
