#include "win/pathmap.h"
#include "win/pathresolve.h"
#include "win/text.h"
#include "win/textfile.h"

#include "win/threaddir.h"
#include "livelisting.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zw {

namespace {

struct DriveState {
  std::mutex mu;
  std::map<char, std::string> roots;  // upper-case letter -> native folder, no trailing '/'
  std::map<char, std::string> cwd;    // upper-case letter -> Windows current folder
  bool loaded = false;
};

DriveState& state() {
  static DriveState* s = new DriveState();
  return *s;
}

std::string trimSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

void loadLocked(DriveState& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.roots['Z'] = "/";
  if (const char* env = std::getenv("ZELT_DRIVES")) {
    for (std::string_view part : zw::SplitList(env, ';')) {
      const std::string item(part);
      if (item.size() >= 3 && std::isalpha(static_cast<unsigned char>(item[0])) && item[1] == '=')
        s.roots[static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])))] = trimSlash(item.substr(2));
    }
  }
}

bool isSep(char c) { return c == '\\' || c == '/'; }
bool hasDrive(std::string_view p) {
  return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Splits on either separator, folding "." and ".." (never above the root).
std::vector<std::string> foldComponents(std::string_view rest, std::vector<std::string> base) {
  std::size_t i = 0;
  while (i <= rest.size()) {
    std::size_t j = i;
    while (j < rest.size() && !isSep(rest[j])) ++j;
    std::string_view c = rest.substr(i, j - i);
    if (c.empty() || c == ".") {
    } else if (c == "..") {
      if (!base.empty()) base.pop_back();
    } else {
      base.emplace_back(c);
    }
    i = j + 1;
  }
  return base;
}

std::vector<std::string> splitWindows(std::string_view absTail) { return foldComponents(absTail, {}); }

std::string nativeCwd() { return CurrentDirectoryNative(); }

bool exists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// The folder listings the walks read while a PathWalkCache lives on the
// thread: folder -> key -> its names with that key, in the folder's order.
using Listing = std::unordered_map<std::string, std::vector<std::string>>;
thread_local std::unordered_map<std::string, Listing>* t_listings = nullptr;

// The listing of dir the thread's PathWalkCache holds, read now when it
// holds none.
const Listing& walkListing(const std::string& dir) {
  auto it = t_listings->find(dir);
  if (it == t_listings->end()) {
    Listing listing;
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) listing[NoCaseKey(e->d_name)].emplace_back(e->d_name);
      closedir(d);
    }
    it = t_listings->emplace(dir, std::move(listing)).first;
  }
  return it->second;
}

// The name in dir equal to `name` but for case (the first the folder
// gives), "" when there is none; `dirStat` is dir's when the caller has it.
std::string findNoCase(const std::string& dir, const std::string& name, const struct stat* dirStat = nullptr) {
  if (t_listings) {
    const Listing& listing = walkListing(dir);
    auto names = listing.find(NoCaseKey(name));
    if (names != listing.end())
      for (const std::string& n : names->second)
        if (PathEqualNoCase(n, name)) return n;
    return {};
  }
  struct stat st;
  if (!dirStat) {
    if (::stat(dir.c_str(), &st) != 0) return {};
    dirStat = &st;
  }
  return LiveFindNoCase(dir, *dirStat, name);
}

// The path of a name inside a native folder.
std::string childOf(const std::string& dir, const std::string& name) { return (dir == "/" ? "/" : dir + "/") + name; }

std::string joinUnder(const std::string& dir, const std::vector<std::string>& comps) {
  std::string out = dir;
  for (const auto& c : comps) {
    if (out.empty() || out.back() != '/') out += '/';
    out += c;
  }
  return out;
}

// Appends components to a native folder, matching names without case when
// the exact one is missing.  Once a component is missing the rest is kept.
// The exact path is tried first with one lstat: when it exists every folder
// on the way exists as written, so the walk would find the same path.
std::string resolveUnder(std::string dir, const std::vector<std::string>& comps, bool exactMissing = false) {
  if (comps.empty()) return dir;
  if (!exactMissing) {
    std::string exact = joinUnder(dir, comps);
    if (exists(exact)) return exact;
  }
  // Where the folder of the last component exists as written, every
  // component before it would be kept as it is: only the last is looked for.
  {
    const std::string parent = joinUnder(dir, std::vector<std::string>(comps.begin(), comps.end() - 1));
    struct stat st;
    if (::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      const std::string found = findNoCase(parent, comps.back(), &st);
      return childOf(parent, found.empty() ? comps.back() : found);
    }
  }
  bool missing = false;
  for (const auto& c : comps) {
    std::string next = childOf(dir, c);
    if (!missing && !exists(next)) {
      std::string found = findNoCase(dir, c);
      if (!found.empty())
        next = childOf(dir, found);
      else
        missing = true;
    }
    dir = std::move(next);
  }
  return dir;
}

}  // namespace

bool PathEqualNoCase(std::string_view a, std::string_view b) { return EqualNoCase(a, b); }

PathWalkCache::PathWalkCache() {
  if (!t_listings) {
    t_listings = new std::unordered_map<std::string, Listing>();
    owner_ = true;
  }
}

bool WalkCacheNames(const std::string& nativeDir, std::vector<std::string>& names) {
  if (!t_listings) return false;
  std::string dir = nativeDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  names.clear();
  for (const auto& [key, alike] : walkListing(dir)) names.insert(names.end(), alike.begin(), alike.end());
  return true;
}

PathWalkCache::~PathWalkCache() {
  if (!owner_) return;
  delete t_listings;
  t_listings = nullptr;
}

namespace {

// Where the file name of path begins: after its last separator.
std::size_t FileNameStart(std::string_view path) {
  const UINT cp = ActiveCodePage();
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = CharLengthAt(path, i, cp);
    if (n == 1 && (path[i] == '\\' || path[i] == '/')) start = i + 1;
    i += n ? n : 1;
  }
  return start;
}

}  // namespace

std::string FileNameOf(std::string_view path) { return std::string(path.substr(FileNameStart(path))); }
std::string FolderOf(std::string_view path) { return std::string(path.substr(0, FileNameStart(path))); }

std::string DriveRoot(char drive) {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  loadLocked(s);
  auto it = s.roots.find(upper(drive));
  return it == s.roots.end() ? std::string() : it->second;
}

void SetDriveRoot(char drive, const std::string& nativeRoot) {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  loadLocked(s);
  if (nativeRoot.empty()) {
    s.roots.erase(upper(drive));
    s.cwd.erase(upper(drive));
  } else {
    s.roots[upper(drive)] = trimSlash(nativeRoot);
  }
}

std::string DriveCurrentDir(char drive) {
  // The drive of the process's current folder has that folder as its own,
  // however the process got there.
  std::string cur = ToWindows(nativeCwd());
  if (hasDrive(cur) && upper(cur[0]) == upper(drive)) return cur;
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.cwd.find(upper(drive));
  if (it != s.cwd.end()) return it->second;
  return std::string(1, upper(drive)) + ":\\";
}

void SetDriveCurrentDir(char drive, const std::string& windowsDir) {
  auto& s = state();
  std::lock_guard<std::mutex> lock(s.mu);
  s.cwd[upper(drive)] = windowsDir;
}

bool IsAbsolutePath(std::string_view path) {
  if (!path.empty() && path[0] == '/') return true;
  return hasDrive(path) && path.size() >= 3 && isSep(path[2]);
}

std::string ToWindows(std::string_view nativePath) {
  std::string p(nativePath);
  if (p.empty() || p[0] != '/') p = nativeCwd() + "/" + p;
  auto comps = foldComponents(p, {});
  std::string folded = "/";
  for (std::size_t i = 0; i < comps.size(); ++i) folded += (i ? "/" : "") + comps[i];

  char best = 'Z';
  std::size_t bestLen = 0;
  {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mu);
    loadLocked(s);
    for (const auto& [d, root] : s.roots) {
      if (root == "/") continue;
      if (folded.size() >= root.size() && folded.compare(0, root.size(), root) == 0 &&
          (folded.size() == root.size() || folded[root.size()] == '/') && root.size() > bestLen) {
        best = d;
        bestLen = root.size();
      }
    }
    if (bestLen == 0 && s.roots.count('Z') && s.roots['Z'] != "/") {
      // Z: remapped elsewhere: a path outside every drive keeps its native form.
      return folded;
    }
  }
  std::string tail = folded.substr(bestLen);
  std::string out = std::string(1, best) + ":";
  for (char c : tail) out += (c == '/' ? '\\' : c);
  if (out.size() == 2) out += '\\';
  return out;
}

std::string FullWindowsPath(std::string_view path) {
  if (path.empty()) return {};
  if (path[0] == '/' && !(path.size() > 1 && path[1] == '/')) return ToWindows(path);
  char drive;
  std::string_view rest;
  std::vector<std::string> base;
  if (hasDrive(path)) {
    drive = upper(path[0]);
    if (DriveRoot(drive).empty()) return {};
    rest = path.substr(2);
    if (rest.empty() || !isSep(rest[0])) {
      std::string cur = DriveCurrentDir(drive);
      base = splitWindows(std::string_view(cur).substr(2));
    }
  } else {
    std::string cur = ToWindows(nativeCwd());
    if (!hasDrive(cur)) return ToWindows(nativeCwd() + "/" + std::string(path));
    drive = upper(cur[0]);
    rest = path;
    if (!isSep(path[0])) base = splitWindows(std::string_view(cur).substr(2));
  }
  auto comps = foldComponents(rest, std::move(base));
  std::string out = std::string(1, drive) + ":\\";
  for (std::size_t i = 0; i < comps.size(); ++i) {
    if (i) out += '\\';
    out += comps[i];
  }
  // A trailing separator is kept, as GetFullPathName keeps it.
  if (!comps.empty() && isSep(path.back())) out += '\\';
  return out;
}

namespace {

// The native form of "X:\a\b" when every component is a plain name (none
// empty, "." or ".."): the drive's root and the components as written,
// as the folding would give them; false for any other path.
bool plainDrivePath(std::string_view path, std::string& out) {
  if (path.size() < 4 || !hasDrive(path) || !isSep(path[2]) || isSep(path.back())) return false;
  for (std::size_t i = 3; i <= path.size();) {
    std::size_t j = i;
    while (j < path.size() && !isSep(path[j])) ++j;
    const std::string_view c = path.substr(i, j - i);
    if (c.empty() || c == "." || c == "..") return false;
    i = j + 1;
  }
  out = DriveRoot(path[0]);
  if (out.empty()) return true;  // an unmapped drive
  for (std::size_t i = 3; i <= path.size();) {
    std::size_t j = i;
    while (j < path.size() && !isSep(path[j])) ++j;
    if (out.back() != '/') out += '/';
    out.append(path.data() + i, j - i);
    i = j + 1;
  }
  return true;
}

bool g_leafShortcut = true;

// A name of one component taken as written against the current folder:
// no separator, drive or "." / "..".
bool plainLeaf(std::string_view path) {
  if (path.empty() || path.back() == '.') return false;
  for (char c : path)
    if (isSep(c) || c == ':') return false;
  return true;
}

// The current folder as the relative branch below folds and joins it, kept
// for the folder it was made of.
const std::string& foldedCwd(const std::string& cwd) {
  thread_local std::string from, folded;
  if (folded.empty() || from != cwd) {
    folded = joinUnder("/", foldComponents(cwd, {}));
    from = cwd;
  }
  return folded;
}

}  // namespace

const std::string* ExactLeafFolder(std::string_view name) {
  if (!g_leafShortcut || !plainLeaf(name)) return nullptr;
  const std::string* own = detail::ThreadCurrentDirectoryNative();
  if (own) return &foldedCwd(*own);
  thread_local std::string process;
  process = nativeCwd();
  return &foldedCwd(process);
}

namespace {

// ToNative, or with `walk` false its exact form (no look at the disk).
std::string nativeOf(std::string_view path, bool walk) {
  if (path.empty()) return {};
  if (const std::string* leafFolder = walk ? nullptr : ExactLeafFolder(path)) {
    // What the fold of the current folder and the name joins, without
    // splitting the folder again for each name.
    const std::string& folder = *leafFolder;
    std::string out;
    out.reserve(folder.size() + 1 + path.size());
    out = folder;
    if (out.back() != '/') out += '/';
    out.append(path);
    return out;
  }
  std::string root;
  std::vector<std::string> comps;
  bool exactMissing = false;
  {
    std::string plain;
    if (plainDrivePath(path, plain)) {
      if (plain.empty() || !walk || exists(plain)) return plain;
      exactMissing = true;
    }
  }
  if (path[0] == '/' || path[0] == '\\') {
    if (path[0] == '/' || path.size() < 2 || !isSep(path[1])) {
      if (path[0] == '\\') {
        // "\dir" is rooted on the current drive.
        std::string full = FullWindowsPath(path);
        if (full.empty()) return {};
        return nativeOf(full, walk);
      }
      root = "/";
      comps = foldComponents(path.substr(1), {});
    } else {
      return {};  // UNC names have no native meaning here
    }
  } else if (hasDrive(path)) {
    std::string full = FullWindowsPath(path);
    if (full.empty()) return {};
    root = DriveRoot(full[0]);
    if (root.empty()) return {};
    comps = foldComponents(std::string_view(full).substr(3), {});
  } else {
    // Relative: taken against the process's current folder.
    root = "/";
    comps = foldComponents(path, foldComponents(nativeCwd(), {}));
  }
  std::string out = walk ? resolveUnder(root, comps, exactMissing) : joinUnder(root, comps);
  if ((path.back() == '\\' || path.back() == '/') && out.back() != '/') out += '/';
  return out;
}

}  // namespace

std::string ToNative(std::string_view path) { return nativeOf(path, true); }

std::string ToNativeExact(std::string_view path) { return nativeOf(path, false); }

namespace detail {
void SetExactLeafShortcutForTest(bool on) { g_leafShortcut = on; }
}  // namespace detail

std::string ResolvedNativePath(std::string_view path) {
  const std::string native = ToNative(path);
  if (native.empty()) return {};
  char* resolved = ::realpath(native.c_str(), nullptr);
  if (!resolved) return {};
  std::string out = resolved;
  std::free(resolved);
  return out;
}

}  // namespace zw
