// Named kernel objects in POSIX shared memory.
//
// Each name is one segment "/zelt.<uid>.k.[<namespace>+]<escaped name>"
// (win/objnamespace.h) holding a process-shared robust mutex and the
// object's state.  Every process that holds the object keeps
// flock(LOCK_SH) on the segment; all opening, creating
// and closing happens under one lock file for the user, so whoever can take
// LOCK_EX on a segment knows that no live process holds it: a creator then
// (re)initialises it (a crashed holder leaves a stale segment behind), an
// opener treats the name as absent, and the last closer removes it.
#include "kernel_named.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "kernel_internal.h"
#include "objname.h"
#include "process_internal.h"
#include "win/error.h"
#include "win/objnamespace.h"

namespace zw::kernel {

// ---- process stamps -------------------------------------------------------

}  // namespace zw::kernel

namespace zw::detail {

bool ReadProcStat(int pid, char& state, long& parent, std::uint64_t& start) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[1024];
  ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n <= 0) return false;
  buf[n] = 0;
  const char* p = std::strrchr(buf, ')');  // the command name may hold anything
  if (!p) return false;
  p += 2;  // ") "
  state = *p;
  parent = std::strtol(p + 1, nullptr, 10);
  // Field 3 is the state; skip to field 22.
  int field = 3;
  while (*p && field < 22) {
    if (*p++ == ' ') ++field;
  }
  if (field != 22) return false;
  start = std::strtoull(p, nullptr, 10);
  return true;
}

}  // namespace zw::detail

namespace zw::kernel {

namespace {

bool ReadStat(int pid, char& state, std::uint64_t& start) {
  long parent;
  return detail::ReadProcStat(pid, state, parent, start);
}

}  // namespace

ProcessStamp SelfStamp() {
  static std::mutex mu;
  static ProcessStamp cached;
  int pid = ::getpid();
  std::lock_guard<std::mutex> g(mu);
  if (cached.pid != pid) {  // first call, or a forked child
    char state;
    std::uint64_t start = 0;
    ReadStat(pid, state, start);
    cached.pid = pid;
    cached.start = start;
  }
  return cached;
}

bool ProcessAlive(const ProcessStamp& p) {
  if (p.pid <= 0) return false;
  char state = 0;
  std::uint64_t start = 0;
  if (!ReadStat(p.pid, state, start)) return false;
  if (state == 'Z' || state == 'X' || state == 'x') return false;
  return p.start == 0 || start == p.start;
}

// ---- the name lock --------------------------------------------------------

namespace {

// One lock file per user serialises every open, create and close of a
// named object among processes; the recursive mutex does the same among
// the threads of this process (flock does not tell them apart).
class NameLockImpl {
 public:
  void lock() {
    mu_.lock();
    if (depth_++ == 0) {
      if (fd_ < 0 || pid_ != ::getpid()) {
        // A forked child shares the parent's open file description: open
        // its own.
        if (fd_ >= 0) ::close(fd_);
        char name[64];
        std::snprintf(name, sizeof name, "/zelt.%u.k.lock", static_cast<unsigned>(::getuid()));
        fd_ = ::shm_open(name, O_RDWR | O_CREAT, 0600);
        pid_ = ::getpid();
      }
      if (fd_ >= 0) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
      }
      if (sweptBy_ != pid_) {
        sweptBy_ = pid_;
        SweepStale();
      }
    }
  }
  void unlock() {
    if (--depth_ == 0 && fd_ >= 0) ::flock(fd_, LOCK_UN);
    mu_.unlock();
  }

 private:
  // Removes the segments that crashed processes left behind (once per
  // process, under the lock): nobody holds them, so nobody can miss them.
  static void SweepStale() {
    char prefix[48];
    int n = std::snprintf(prefix, sizeof prefix, "zelt.%u.k.", static_cast<unsigned>(::getuid()));
    DIR* dir = ::opendir("/dev/shm");
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
      if (std::strncmp(e->d_name, prefix, n) != 0 || std::strcmp(e->d_name + n, "lock") == 0) continue;
      std::string name = std::string("/") + e->d_name;
      int fd = ::shm_open(name.c_str(), O_RDWR, 0);
      if (fd < 0) continue;
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::shm_unlink(name.c_str());
      ::close(fd);
    }
    ::closedir(dir);
  }

  std::recursive_mutex mu_;
  int depth_ = 0;
  int fd_ = -1;
  int pid_ = 0;
  int sweptBy_ = 0;
};

NameLockImpl& TheNameLock() {
  static NameLockImpl* lock = new NameLockImpl();  // never destroyed: used at exit
  return *lock;
}

constexpr std::uint32_t kSharedMagic = 0x314F4B5Au;  // "ZKO1"

struct SharedBlock {
  std::uint32_t magic;
  std::uint32_t size;
  pthread_mutex_t mu;
  SyncState st;
  char name[MAX_PATH + 16];
};

std::uint64_t Fnv1a(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool Lock(pthread_mutex_t* mu) {
  int rc = pthread_mutex_lock(mu);
  if (rc == EOWNERDEAD) {
    // A process died inside a few field updates; the state is still usable.
    pthread_mutex_consistent(mu);
    rc = 0;
  }
  return rc == 0;
}

}  // namespace

NameLock::NameLock() { TheNameLock().lock(); }
NameLock::~NameLock() { TheNameLock().unlock(); }

// ---- names ----------------------------------------------------------------

bool NameKey(const char* name, std::string& key) {
  // One session: "Local\" and "Global\" name the same object as the bare
  // name (as file mappings do).
  std::string_view n(name);
  if (n.substr(0, 6) == "Local\\")
    n.remove_prefix(6);
  else if (n.substr(0, 7) == "Global\\")
    n.remove_prefix(7);
  if (n.size() > MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  if (n.find('\\') != std::string_view::npos) {  // an unknown namespace
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  key = "L:";
  key += n;
  return true;
}

namespace {

std::string SegmentName(const std::string& key) {
  char prefix[48];
  std::snprintf(prefix, sizeof prefix, "/zelt.%u.k.", static_cast<unsigned>(::getuid()));
  std::string esc = EscapedName(key);
  if (esc.size() > 180) {  // keep under NAME_MAX: a prefix and a hash
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(key)));
    esc.resize(150);
    esc += hash;
  }
  // Processes of another namespace never meet this one's objects.
  return prefix + InObjectNamespace(esc);
}

}  // namespace

// ---- segments -------------------------------------------------------------

NamedSegment::NamedSegment(int fd, void* block, std::string shmName, std::string key)
    : fd_(fd), block_(block), shmName_(std::move(shmName)), key_(std::move(key)) {}

NamedSegment::~NamedSegment() {
  NameLock g;
  ::munmap(block_, sizeof(SharedBlock));
  // Nobody else holds it: the name goes away with the last holder.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) ::shm_unlink(shmName_.c_str());
  ::close(fd_);
}

SyncState& NamedSegment::state() { return static_cast<SharedBlock*>(block_)->st; }

void NamedSegment::lock() { Lock(&static_cast<SharedBlock*>(block_)->mu); }

void NamedSegment::unlock() { pthread_mutex_unlock(&static_cast<SharedBlock*>(block_)->mu); }

std::unique_ptr<NamedSegment> NamedSegment::open(const std::string& key, SyncKind kind, bool create,
                                                 const SyncState& init, bool& existed) {
  existed = false;
  std::string shmName = SegmentName(key);
  NameLock g;
  int fd = ::shm_open(shmName.c_str(), O_RDWR | (create ? O_CREAT : 0), 0600);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ErrorFromErrno(errno));
    return nullptr;
  }
  auto fail = [&](DWORD err) -> std::unique_ptr<NamedSegment> {
    ::close(fd);
    SetLastError(err);
    return nullptr;
  };
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // No live holder: new, or left behind by a process that crashed.
    if (!create) {
      ::shm_unlink(shmName.c_str());
      return fail(ERROR_FILE_NOT_FOUND);
    }
    if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, sizeof(SharedBlock)) != 0) return fail(ErrorFromErrno(errno));
    void* p = ::mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return fail(ErrorFromErrno(errno));
    auto* b = static_cast<SharedBlock*>(p);
    std::memset(b, 0, sizeof *b);
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(&b->mu, &attr);
    pthread_mutexattr_destroy(&attr);
    b->st = init;
    b->st.kind = static_cast<std::uint32_t>(kind);
    std::snprintf(b->name, sizeof b->name, "%s", key.c_str());
    b->size = sizeof(SharedBlock);
    b->magic = kSharedMagic;
    ::flock(fd, LOCK_SH);  // others may join now
    return std::unique_ptr<NamedSegment>(new NamedSegment(fd, p, shmName, key));
  }
  // Held by a live process.  Exclusive locks are only taken under the name
  // lock, which is ours, so a shared one is granted at once.
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return fail(ErrorFromErrno(errno));
  struct stat sb;
  if (::fstat(fd, &sb) != 0 || sb.st_size < static_cast<off_t>(sizeof(SharedBlock))) return fail(ERROR_INVALID_HANDLE);
  void* p = ::mmap(nullptr, sizeof(SharedBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return fail(ErrorFromErrno(errno));
  auto* b = static_cast<SharedBlock*>(p);
  if (b->magic != kSharedMagic || b->size != sizeof(SharedBlock) || b->st.kind != static_cast<std::uint32_t>(kind)) {
    // Another kind of object holds the name.
    ::munmap(p, sizeof(SharedBlock));
    return fail(ERROR_INVALID_HANDLE);
  }
  existed = true;
  return std::unique_ptr<NamedSegment>(new NamedSegment(fd, p, shmName, key));
}

// ---- the objects of this process by name ---------------------------------

namespace {
std::map<std::string, std::weak_ptr<SyncObject>>& NamedObjectTable() {
  static auto* r = new std::map<std::string, std::weak_ptr<SyncObject>>();
  return *r;
}
}  // namespace

std::shared_ptr<SyncObject> FindOrMakeNamed(const std::string& key, SyncKind kind, bool create, const SyncState& init,
                                            bool& existed,
                                            std::shared_ptr<SyncObject> (*make)(std::unique_ptr<NamedSegment>,
                                                                                const SyncState&)) {
  existed = false;
  NameLock g;  // recursive: a destructor run in here may take it again
  auto& reg = NamedObjectTable();
  auto it = reg.find(key);
  if (it != reg.end()) {
    if (auto obj = it->second.lock()) {
      if (obj->kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
      }
      existed = true;
      return obj;
    }
  }
  auto seg = NamedSegment::open(key, kind, create, init, existed);
  if (!seg) return nullptr;
  auto obj = make(std::move(seg), init);  // the object reads the segment's state
  // Drop entries of objects that are gone, then note this one.
  for (auto i = reg.begin(); i != reg.end();) i = i->second.expired() ? reg.erase(i) : std::next(i);
  reg[key] = obj;
  return obj;
}

}  // namespace zw::kernel
