#include "win/winscope.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "fileobj.h"
#include "win/error.h"
#include "win/objnamespace.h"
#include "win/pathmap.h"
#include "win/process.h"

namespace zw {

bool PrivateFolderOk(const std::string& folder) {
  if (folder.empty()) return false;
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

std::string EscapeScopeField(const std::string& text) {
  if (text.empty()) return "%";
  std::string out;
  for (unsigned char c : text) {
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      static const char hex[] = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string UnescapeScopeField(const std::string& field) {
  if (field == "%") return "";
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '%' && i + 2 < field.size()) {
      out += static_cast<char>(std::strtoul(field.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

namespace {

std::string RuntimeBase() {
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (run && *run == '/' && ::stat(run, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) return run;
  return "/tmp";
}

// Folders of namespaces "p<pid>" whose process ended and that no process
// of that namespace uses any more (no record of a running process).
void SweepEndedNamespaces(const std::string& base) {
  DIR* d = ::opendir(base.c_str());
  if (!d) return;
  std::set<std::string> doomed;
  while (dirent* e = ::readdir(d)) {
    const char* n = e->d_name;
    if (std::strncmp(n, "w-p", 3) != 0) continue;
    char* end = nullptr;
    const unsigned long pid = std::strtoul(n + 3, &end, 10);
    if (!end || *end || pid == static_cast<unsigned long>(::getpid()) || ProcessAlive(static_cast<DWORD>(pid)))
      continue;
    doomed.insert(base + "/" + n);
  }
  ::closedir(d);
  for (const std::string& folder : doomed) {
    DIR* f = ::opendir(folder.c_str());
    if (!f) continue;
    bool used = false;
    std::set<std::string> files;
    while (dirent* e = ::readdir(f)) {
      std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      const std::size_t dot = n.find('.');
      if (dot != std::string::npos && n.substr(dot) == ".rec" &&
          ProcessAlive(static_cast<DWORD>(std::strtoul(n.c_str(), nullptr, 10))))
        used = true;
      files.insert(n);
    }
    ::closedir(f);
    if (used) continue;
    for (const std::string& n : files) ::unlink((folder + "/" + n).c_str());
    ::rmdir(folder.c_str());
  }
}

}  // namespace

std::string WindowScopeFolder() {
  // Kept for the whole run: an application object's destructor may still
  // delete its atoms after the statics of this file would be gone.
  static auto* mu = new std::mutex;
  static auto* lastKeyKept = new std::string;
  static auto* lastFolderKept = new std::string;
  std::string& lastKey = *lastKeyKept;
  std::string& lastFolder = *lastFolderKept;
  const char* named = std::getenv(kWindowScopeVariable);
  std::string key = named && *named ? std::string("=") + named : "ns:" + ObjectNamespace();
  std::lock_guard<std::mutex> g(*mu);
  if (key == lastKey && !lastFolder.empty()) {
    struct stat st {};
    if (::lstat(lastFolder.c_str(), &st) == 0) return lastFolder;
  }
  std::string folder;
  if (named && *named) {
    folder = named;
  } else {
    std::string base = RuntimeBase() + "/zelt-" + std::to_string(::geteuid());
    if (!PrivateFolderOk(base)) return "";
    static bool swept = false;  // under mu
    if (!swept) {
      swept = true;
      SweepEndedNamespaces(base);
    }
    const std::string& ns = ObjectNamespace();
    folder = base + "/w-" + (ns.empty() ? std::string("user") : ns);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!PrivateFolderOk(folder)) return "";
  lastKey = key;
  lastFolder = folder;
  return folder;
}

bool WithScopeLock(const std::string& folder, const std::function<void()>& fn) {
  if (folder.empty()) return false;
  const std::string path = folder + "/lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  try {
    fn();
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
  return true;
}

}  // namespace zw
