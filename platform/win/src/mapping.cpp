// File mappings.
//
// A named memory mapping is a file under /dev/shm (POSIX shared memory)
// named "zelt.<uid>.m.[<namespace>+]<escaped name>" (win/objnamespace.h).
// Every process that holds it keeps a shared flock on its own open
// descriptor; the process that closes the last
// local reference converts that to an exclusive lock without waiting and,
// when that succeeds (no other holder), unlinks the name.  A segment that
// nobody holds any more (its last holder crashed) is found by the same
// exclusive test and treated as gone.  A new segment is sized and locked
// under a private name first and then published with link(), so nobody ever
// sees an unsized or unlocked segment.
#include "win/mapping.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "objname.h"
#include "process_internal.h"
#include "win/error.h"
#include "win/kobject.h"
#include "win/objnamespace.h"

namespace zw {

namespace {

constexpr const char* kShmDir = "/dev/shm";

struct Section {
  int fd = -1;
  std::uint64_t size = 0;
  std::string shmPath;    // named memory: the segment's path
  std::string localName;  // named file mapping: its key in the local table
  bool lockHeld = false;  // a shared flock on fd is ours

  ~Section();
};

class MappingObject : public KernelObject {
 public:
  MappingObject(std::shared_ptr<Section> s, DWORD a) : section(std::move(s)), access(a) {}
  std::shared_ptr<Section> section;
  DWORD access;  // FILE_MAP_* this handle allows
  bool inheritable = false;
};

struct View {
  void* base;
  std::size_t length;
  std::shared_ptr<Section> section;
  DWORD protect = PAGE_READONLY;
};

struct MappingState {
  std::mutex mu;
  std::map<std::uintptr_t, View> views;                  // by the address handed out
  std::map<std::string, std::weak_ptr<Section>> locals;  // named file mappings
};

MappingState& mappingState() {
  static MappingState* s = new MappingState();
  return *s;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

Section::~Section() {
  if (!localName.empty()) {
    std::lock_guard<std::mutex> lock(mappingState().mu);
    auto it = mappingState().locals.find(localName);
    if (it != mappingState().locals.end() && it->second.expired()) mappingState().locals.erase(it);
  }
  if (fd < 0) return;
  if (lockHeld && !shmPath.empty() && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // No other process holds it: the name goes with the last reference.
    struct stat mine, named;
    if (fstat(fd, &mine) == 0 && mine.st_nlink > 0 && stat(shmPath.c_str(), &named) == 0 && sameFile(mine, named))
      unlink(shmPath.c_str());
  }
  close(fd);
}

std::string userPrefix() { return "zelt." + std::to_string(geteuid()) + "."; }

// Windows object names are case-sensitive; the session prefixes name the
// same object as the bare name.
std::string segmentPath(std::string_view name) {
  for (std::string_view prefix : {"Local\\", "Global\\"}) {
    if (name.size() >= prefix.size() && name.substr(0, prefix.size()) == prefix) {
      name.remove_prefix(prefix.size());
      break;
    }
  }
  std::string escaped = EscapedName(name);
  if (escaped.size() > 180) {
    // Too long for a file name: a hash stands for the whole name.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    char buf[24];
    snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    escaped = escaped.substr(0, 150) + "#" + buf;
  }
  return std::string(kShmDir) + "/" + userPrefix() + "m." + InObjectNamespace(escaped);
}

bool lockShared(int fd) {
  while (flock(fd, LOCK_SH) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Removes the segments of this user that nobody holds any more (left by
// processes that crashed); once per process, before the first named use.
void sweepStaleSegments() {
  static std::once_flag once;
  std::call_once(once, [] {
    DIR* dir = opendir(kShmDir);
    if (!dir) return;
    std::string mapped = userPrefix() + "m.", scratch = userPrefix() + "t.";
    while (dirent* e = readdir(dir)) {
      std::string_view n(e->d_name);
      if (n.substr(0, mapped.size()) != mapped && n.substr(0, scratch.size()) != scratch) continue;
      std::string path = std::string(kShmDir) + "/" + e->d_name;
      int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0) continue;
      struct stat st;
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
          fstat(fd, &st) == 0 && st.st_nlink > 0)
        unlink(path.c_str());
      close(fd);
    }
    closedir(dir);
  });
}

// Opens the segment at path, or creates it with size bytes when create is
// set and it does not exist.  Answers the descriptor (holding a shared
// lock) or -1 with errno set; *existed tells which.
int openSegment(const std::string& path, bool create, bool writable, std::uint64_t size, bool* existed) {
  static std::atomic<unsigned> counter{0};
  sweepStaleSegments();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    int fd = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      struct stat st;
      if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        errno = EACCES;
        return -1;
      }
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds it: left behind by a process that ended without
        // closing.  Remove it and start again.
        if (fstat(fd, &st) == 0 && st.st_nlink > 0) unlink(path.c_str());
        close(fd);
        continue;
      }
      if (!lockShared(fd) || fstat(fd, &st) != 0) {
        int e = errno;
        close(fd);
        errno = e;
        return -1;
      }
      if (st.st_nlink == 0) {  // removed while we waited for the lock
        close(fd);
        continue;
      }
      *existed = true;
      return fd;
    }
    if (errno != ENOENT || !create) return -1;

    std::string tmp = std::string(kShmDir) + "/" + userPrefix() + "t." + std::to_string(getpid()) + "." +
                      std::to_string(counter.fetch_add(1));
    int tfd = open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (tfd < 0) return -1;
    if (!lockShared(tfd) || ftruncate(tfd, static_cast<off_t>(size)) != 0) {
      int e = errno;
      unlink(tmp.c_str());
      close(tfd);
      errno = e;
      return -1;
    }
    int linked = link(tmp.c_str(), path.c_str());
    int e = errno;
    unlink(tmp.c_str());
    if (linked == 0) {
      *existed = false;
      return tfd;
    }
    close(tfd);
    // EEXIST: another process published the name first; ENOENT: a sweep
    // took the private name before it was locked.  Either way, again.
    if (e != EEXIST && e != ENOENT) {
      errno = e;
      return -1;
    }
  }
  errno = EAGAIN;
  return -1;
}

DWORD accessOfProtect(DWORD protect) {
  switch (protect & 0xFF) {
    case PAGE_READONLY:
    case PAGE_EXECUTE_READ:
      return FILE_MAP_READ | FILE_MAP_COPY;
    case PAGE_WRITECOPY:
      return FILE_MAP_READ | FILE_MAP_COPY;
    case PAGE_READWRITE:
    case PAGE_EXECUTE_READWRITE:
      return FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY;
    default:
      return 0;
  }
}

HANDLE newMappingHandle(std::shared_ptr<Section> section, DWORD access, LPSECURITY_ATTRIBUTES sa) {
  auto obj = std::make_shared<MappingObject>(std::move(section), access);
  obj->inheritable = sa && sa->bInheritHandle;
  HANDLE h = NewHandle(obj, Kind::Mapping);
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

std::shared_ptr<Section> findLocal(const std::string& key) {
  std::lock_guard<std::mutex> lock(mappingState().mu);
  auto it = mappingState().locals.find(key);
  return it == mappingState().locals.end() ? nullptr : it->second.lock();
}

// A named memory segment as a section (null with the last error set).
std::shared_ptr<Section> namedSection(const std::string& path, bool create, bool writable, std::uint64_t size,
                                      bool* existed) {
  int fd = openSegment(path, create, writable, size, existed);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
    return nullptr;
  }
  struct stat st;
  fstat(fd, &st);
  auto s = std::make_shared<Section>();
  s->fd = fd;
  s->size = static_cast<std::uint64_t>(st.st_size);
  s->shmPath = path;
  s->lockHeld = true;
  return s;
}

}  // namespace

namespace detail {

bool MappingInheritInfo(const HandleObject& obj, int& fd, DWORD& access) {
  auto* m = dynamic_cast<const MappingObject*>(&obj);
  if (!m || !m->inheritable || m->section->fd < 0) return false;
  fd = m->section->fd;
  access = m->access;
  return true;
}

HANDLE AdoptMapping(int fd, DWORD access) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The lock (if any) belongs to the parent's open descriptor: never touch
  // it from here.
  auto s = std::make_shared<Section>();
  s->fd = fd;
  s->size = static_cast<std::uint64_t>(st.st_size);
  return newMappingHandle(std::move(s), access, nullptr);
}

}  // namespace detail

}  // namespace zw

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name) {
  using namespace zw;
  DWORD access = accessOfProtect(protect);
  if (!access) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool writable = (access & FILE_MAP_WRITE) != 0;
  std::uint64_t size = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  std::string key = name && *name ? segmentPath(name) : std::string();

  if (!key.empty()) {
    if (auto local = findLocal(key)) {
      HANDLE h = newMappingHandle(local, access, attributes);
      if (h) SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
  }

  if (file == INVALID_HANDLE_VALUE) {
    if (size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    std::shared_ptr<Section> section;
    bool existed = false;
    if (!key.empty()) {
      section = namedSection(key, true, true, size, &existed);
      if (!section) return nullptr;
    } else {
      int fd = memfd_create("zelt-mapping", MFD_CLOEXEC);
      if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
        SetLastErrorFromErrno();
        if (fd >= 0) close(fd);
        return nullptr;
      }
      section = std::make_shared<Section>();
      section->fd = fd;
      section->size = size;
    }
    HANDLE h = newMappingHandle(std::move(section), access, attributes);
    if (h) SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
  }

  // A mapping over a file.  A name that another process made is opened.
  if (!key.empty()) {
    bool existed = false;
    if (auto section = namedSection(key, false, writable, 0, &existed)) {
      HANDLE h = newMappingHandle(std::move(section), access, attributes);
      if (h) SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
  }
  auto fileObj = ObjectFromHandle<FdObject>(file);
  if (!fileObj || fileObj->fd() < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  int mode = fcntl(fileObj->fd(), F_GETFL);
  struct stat st;
  if (mode < 0 || fstat(fileObj->fd(), &st) != 0) {
    SetLastErrorFromErrno();
    return nullptr;
  }
  if ((mode & O_ACCMODE) == O_WRONLY || (writable && (mode & O_ACCMODE) != O_RDWR)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
  if (size == 0) size = fileSize;
  if (size == 0) {
    SetLastError(ERROR_FILE_INVALID);
    return nullptr;
  }
  if (size > fileSize) {
    if (!writable) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    if (ftruncate(fileObj->fd(), static_cast<off_t>(size)) != 0) {
      SetLastErrorFromErrno();
      return nullptr;
    }
  }
  int fd = fcntl(fileObj->fd(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    SetLastErrorFromErrno();
    return nullptr;
  }
  auto section = std::make_shared<Section>();
  section->fd = fd;
  section->size = size;
  if (!key.empty()) {
    section->localName = key;
    std::lock_guard<std::mutex> lock(mappingState().mu);
    mappingState().locals[key] = section;
  }
  HANDLE h = newMappingHandle(std::move(section), access, attributes);
  if (h) SetLastError(ERROR_SUCCESS);
  return h;
}

HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name) {
  using namespace zw;
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string key = segmentPath(name);
  DWORD access = desiredAccess & (FILE_MAP_READ | FILE_MAP_WRITE | FILE_MAP_COPY);
  if (access) access |= FILE_MAP_READ;
  SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), nullptr, inheritHandle};
  if (auto local = findLocal(key)) return newMappingHandle(local, access, &sa);
  bool existed = false;
  auto section = namedSection(key, false, (access & FILE_MAP_WRITE) != 0, 0, &existed);
  if (!section) return nullptr;
  return newMappingHandle(std::move(section), access, &sa);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  using namespace zw;
  auto obj = ObjectFromHandle<MappingObject>(mapping, Kind::Mapping);
  if (!obj) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool write = (desiredAccess & FILE_MAP_WRITE) != 0;
  bool copy = !write && (desiredAccess & FILE_MAP_COPY) != 0;
  if (!write && !copy && !(desiredAccess & FILE_MAP_READ)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if ((write && !(obj->access & FILE_MAP_WRITE)) || !(obj->access & FILE_MAP_READ)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const Section& sec = *obj->section;
  std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
  if (offset >= sec.size || (bytes != 0 && bytes > sec.size - offset)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::uint64_t length = bytes ? bytes : sec.size - offset;
  std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  std::uint64_t start = offset - offset % page;
  std::size_t mapLength = static_cast<std::size_t>(length + (offset - start));
  void* base = mmap(nullptr, mapLength, PROT_READ | (write || copy ? PROT_WRITE : 0), copy ? MAP_PRIVATE : MAP_SHARED,
                    sec.fd, static_cast<off_t>(start));
  if (base == MAP_FAILED) {
    SetLastErrorFromErrno();
    return nullptr;
  }
  char* address = static_cast<char*>(base) + (offset - start);
  std::lock_guard<std::mutex> lock(mappingState().mu);
  mappingState().views[reinterpret_cast<std::uintptr_t>(address)] = View{base, mapLength, obj->section,
                                                                         write  ? DWORD{PAGE_READWRITE}
                                                                         : copy ? DWORD{PAGE_WRITECOPY}
                                                                                : DWORD{PAGE_READONLY}};
  return address;
}

SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
  using namespace zw;
  if (!info || length < sizeof *info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto a = reinterpret_cast<std::uintptr_t>(address);
  const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  std::lock_guard<std::mutex> lock(mappingState().mu);
  for (const auto& [handedOut, view] : mappingState().views) {
    const auto base = reinterpret_cast<std::uintptr_t>(view.base);
    const std::uintptr_t end = base + (view.length + page - 1) / page * page;
    if (a < base || a >= end) continue;
    info->BaseAddress = reinterpret_cast<PVOID>(a - a % page);
    info->AllocationBase = view.base;
    info->AllocationProtect = info->Protect = view.protect;
    info->RegionSize = end - (a - a % page);
    info->State = MEM_COMMIT;
    info->Type = MEM_MAPPED;
    return sizeof *info;
  }
  SetLastError(ERROR_INVALID_ADDRESS);
  return 0;
}

BOOL UnmapViewOfFile(LPCVOID address) {
  using namespace zw;
  View view;
  {
    std::lock_guard<std::mutex> lock(mappingState().mu);
    auto it = mappingState().views.find(reinterpret_cast<std::uintptr_t>(address));
    if (it == mappingState().views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    view = std::move(it->second);
    mappingState().views.erase(it);
  }
  munmap(view.base, view.length);
  return TRUE;  // the section may go here, outside the lock
}

BOOL FlushViewOfFile(LPCVOID address, SIZE_T bytes) {
  using namespace zw;
  auto a = reinterpret_cast<std::uintptr_t>(address);
  std::uintptr_t base = 0, end = 0;
  {
    std::lock_guard<std::mutex> lock(mappingState().mu);
    auto it = mappingState().views.upper_bound(a);
    if (it != mappingState().views.begin()) {
      --it;
      base = it->first;
      end = reinterpret_cast<std::uintptr_t>(it->second.base) + it->second.length;
    }
  }
  if (base == 0 || a < base || a >= end || (bytes && bytes > end - a)) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  std::uintptr_t from = a - a % page;
  std::uintptr_t to = bytes ? a + bytes : end;
  if (msync(reinterpret_cast<void*>(from), to - from, MS_SYNC) != 0) {
    SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}
