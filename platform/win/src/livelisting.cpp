// Folder listings kept current by inotify.  A listing is taken after the
// watch is set, so every change from then on has its notice queued; the
// kernel queues a notice inside the call that makes the change, and every
// look-up reads the queue first, so a listing answers as a fresh read of
// the folder would.  Notices carry the names: a creation, removal or
// rename updates the listing without reading the folder again.  A lost
// notice (the queue full), the folder itself moved or removed, or the path
// naming another folder drops the listing.
#include "livelisting.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "win/pathmap.h"
#include "win/text.h"

namespace zw {

std::string NoCaseKey(std::string_view name) {
  const UINT cp = ActiveCodePage();
  std::string key(name);
  for (std::size_t i = 0; i < key.size();) {
    const std::size_t n = CharLengthAt(key, i, cp);
    if (n <= 1 && key[i] >= 'A' && key[i] <= 'Z') key[i] = static_cast<char>(key[i] - 'A' + 'a');
    i += n ? n : 1;
  }
  return key;
}

namespace {

constexpr std::size_t kMaxFolders = 32;
constexpr std::size_t kMaxNames = 65536;
constexpr std::size_t kMaxCounted = 1024;
constexpr std::uint32_t kWatchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

std::atomic<bool> g_enabled{true};
std::atomic<int> g_readsBeforeKept{3};
std::atomic<std::size_t> g_folderReads{0};

struct Folder {
  dev_t dev = 0;
  ino_t ino = 0;
  int wd = -1;
  std::uint64_t lastUse = 0;
  std::unordered_map<std::string, std::vector<std::string>> names;  // NoCaseKey -> names

  void add(const std::string& name) {
    std::vector<std::string>& alike = names[NoCaseKey(name)];
    for (const std::string& n : alike)
      if (n == name) return;
    alike.push_back(name);
  }
  void remove(const std::string& name) {
    auto it = names.find(NoCaseKey(name));
    if (it == names.end()) return;
    std::erase(it->second, name);
    if (it->second.empty()) names.erase(it);
  }
};

struct Live {
  std::mutex mu;
  int fd = -1;
  bool failed = false;  // no inotify instance to be had: nothing is kept
  std::uint64_t clock = 0;
  std::unordered_map<std::string, Folder> folders;  // by native path
  std::unordered_map<int, std::string> byWatch;
  std::unordered_map<std::string, int> reads;  // reads of folders not kept
};

Live& live();

void forkPrepare() { live().mu.lock(); }
void forkParent() { live().mu.unlock(); }
// A forked child shares the parent's queue: it keeps nothing of it.
void forkChild() {
  Live& s = live();
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
  s.failed = false;
  s.folders.clear();
  s.byWatch.clear();
  s.reads.clear();
  s.mu.unlock();
}

Live& live() {
  static Live* s = [] {
    Live* made = new Live();
    pthread_atfork(forkPrepare, forkParent, forkChild);
    return made;
  }();
  return *s;
}

// File systems whose every change, made by any process of this machine,
// gives its notice (not those a remote peer changes).
bool noticesEveryChange(const std::string& dir) {
  struct statfs fs;
  if (::statfs(dir.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0x01021994UL:  // tmpfs
    case 0xF2F52010UL:  // f2fs
      return true;
    default:
      return false;
  }
}

void dropLocked(Live& s, const std::string& dir) {
  auto it = s.folders.find(dir);
  if (it == s.folders.end()) return;
  ::inotify_rm_watch(s.fd, it->second.wd);
  s.byWatch.erase(it->second.wd);
  s.folders.erase(it);
}

void dropAllLocked(Live& s) {
  for (auto& [dir, f] : s.folders) ::inotify_rm_watch(s.fd, f.wd);
  s.folders.clear();
  s.byWatch.clear();
}

void drainLocked(Live& s) {
  if (s.fd < 0) return;
  alignas(inotify_event) char buf[16384];
  for (;;) {
    const ssize_t n = ::read(s.fd, buf, sizeof buf);
    if (n <= 0) return;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      if (ev->mask & IN_Q_OVERFLOW) {
        dropAllLocked(s);
        continue;
      }
      auto w = s.byWatch.find(ev->wd);
      if (w == s.byWatch.end()) continue;
      if (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        dropLocked(s, std::string(w->second));
        continue;
      }
      if (!ev->len) continue;
      auto f = s.folders.find(w->second);
      if (f == s.folders.end()) continue;
      const std::string name(ev->name);
      if (ev->mask & (IN_CREATE | IN_MOVED_TO))
        f->second.add(name);
      else if (ev->mask & (IN_DELETE | IN_MOVED_FROM))
        f->second.remove(name);
    }
  }
}

// Watches dir and lists it; false (nothing kept) where it cannot be kept.
bool keepLocked(Live& s, const std::string& dir, const struct stat& st) {
  if (!noticesEveryChange(dir)) return false;
  if (s.fd < 0) {
    if (s.failed) return false;
    s.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (s.fd < 0) {
      s.failed = true;
      return false;
    }
  }
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  struct stat opened;
  if (::fstat(dfd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
    ::close(dfd);
    return false;
  }
  // The watch goes on the folder opened, whatever the path names by now.
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", dfd);
  const int wd = ::inotify_add_watch(s.fd, self, kWatchMask);
  if (wd < 0 || s.byWatch.count(wd)) {  // the same folder under another path is read each time
    ::close(dfd);
    return false;
  }
  DIR* d = ::fdopendir(dfd);
  if (!d) {
    ::close(dfd);
    ::inotify_rm_watch(s.fd, wd);
    return false;
  }
  ++g_folderReads;
  Folder f;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.wd = wd;
  std::size_t count = 0;
  while (const dirent* e = ::readdir(d)) {
    if (++count > kMaxNames) break;
    f.add(e->d_name);
  }
  ::closedir(d);
  if (count > kMaxNames) {
    ::inotify_rm_watch(s.fd, wd);
    return false;
  }
  if (s.folders.size() >= kMaxFolders) {
    auto oldest = s.folders.begin();
    for (auto it = s.folders.begin(); it != s.folders.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    dropLocked(s, std::string(oldest->first));
  }
  s.byWatch[wd] = dir;
  s.folders.emplace(dir, std::move(f));
  return true;
}

}  // namespace

std::string ReadFindNoCase(const std::string& dir, const std::string& name) {
  std::string found;
  if (DIR* d = ::opendir(dir.c_str())) {
    ++g_folderReads;
    while (const dirent* e = ::readdir(d))
      if (PathEqualNoCase(e->d_name, name)) {
        found = e->d_name;
        break;
      }
    ::closedir(d);
  }
  return found;
}

std::string LiveFindNoCase(const std::string& dir, const struct stat& dirStat, const std::string& name) {
  if (!S_ISDIR(dirStat.st_mode)) return {};
  {
    Live& s = live();
    std::lock_guard<std::mutex> lock(s.mu);
    drainLocked(s);
    auto it = s.folders.find(dir);
    if (it != s.folders.end() && (it->second.dev != dirStat.st_dev || it->second.ino != dirStat.st_ino)) {
      dropLocked(s, dir);
      it = s.folders.end();
    }
    if (it == s.folders.end() && g_enabled) {
      if (s.reads.size() >= kMaxCounted) s.reads.clear();
      int& reads = s.reads[dir];
      if (++reads >= g_readsBeforeKept) {
        s.reads.erase(dir);
        if (keepLocked(s, dir, dirStat)) it = s.folders.find(dir);
      }
    }
    if (it != s.folders.end()) {
      it->second.lastUse = ++s.clock;
      auto alike = it->second.names.find(NoCaseKey(name));
      if (alike == it->second.names.end()) return {};
      const std::string* match = nullptr;
      int matches = 0;
      for (const std::string& n : alike->second)
        if (PathEqualNoCase(n, name)) {
          match = &n;
          ++matches;
        }
      if (matches == 0) return {};
      if (matches == 1) return *match;
      // Several alike but for case: the folder's own order decides.
    }
  }
  return ReadFindNoCase(dir, name);
}

void SetLiveListingsForTests(bool on, int readsBeforeKept) {
  g_enabled = on;
  g_readsBeforeKept = readsBeforeKept;
  DropLiveListingsForTests();
}

std::size_t LiveListingFolderReadsForTests() { return g_folderReads; }

void DropLiveListingsForTests() {
  Live& s = live();
  std::lock_guard<std::mutex> lock(s.mu);
  drainLocked(s);
  dropAllLocked(s);
  s.reads.clear();
}

}  // namespace zw
