// FindFirstFileA / FindNextFileA / FindClose and the DOS wildcard rules.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "fileobj.h"
#include "module_names.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"

using namespace zw::file;

namespace {

// Pattern tokens after the DOS translation: a '?' is kDosQm, a '*' before a
// '.' is kDosStar, a '.' before '?', '*' or the end is kDosDot.
enum : int { kStar = 256, kDosStar, kDosQm, kDosDot };

// "a?.*" becomes 'a', kDosQm, kDosDot, kStar. The whole pattern "*.*" becomes a lone kStar, so
// names without a dot match as well.
std::vector<int> translate(const std::string& p) {
  std::vector<int> t;
  if (p == "*.*") return {kStar};
  for (std::size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    // A zero stands for the end of the pattern, which makes the dot in "name." a kDosDot.
    char next = i + 1 < p.size() ? p[i + 1] : '\0';
    if (c == '?')
      t.push_back(kDosQm);
    else if (c == '*')
      t.push_back(next == '.' ? kDosStar : kStar);
    else if (c == '.' && (next == '?' || next == '*' || next == '\0'))
      t.push_back(kDosDot);
    else
      t.push_back(static_cast<unsigned char>(c));
  }
  return t;
}

// The cast matters: tolower is undefined for negative values, which bytes above 127 are where char
// is signed.
bool sameChar(int p, char n) { return std::tolower(p) == std::tolower(static_cast<unsigned char>(n)); }

// Fills a table from the ends of the pattern and the name toward their starts, keeping two rows.
// The work is bounded by tokens times characters, however many stars there are.
bool matchTokens(const std::vector<int>& t, const std::string& name) {
  const std::size_t m = t.size(), n = name.size();
  if (m == 1 && t[0] == kStar) return true;
  // Without a dot this is npos, which equals no j, so kDosStar then acts like kStar.
  std::size_t lastDot = name.rfind('.');
  // row[j]: tokens from i match the name from j; below: the same from i + 1.
  std::string below(n + 1, '\0'), row(n + 1, '\0');
  // With no tokens left, just the end of the name matches.
  below[n] = 1;
  for (std::size_t i = m; i-- > 0;) {
    for (std::size_t j = n + 1; j-- > 0;) {
      bool ok = false;
      bool more = j < n;
      switch (t[i]) {
        case kStar:
          // Either the star is finished, or it takes one character and stays. row[j + 1] is
          // already set because j runs downward.
          ok = below[j] || (more && row[j + 1]);
          break;
        case kDosStar:
          // May run over earlier dots but not the last: in "a.b.txt" the star of "*.txt" takes
          // "a.b" and leaves ".txt" for the rest.
          ok = below[j] || (more && j != lastDot && row[j + 1]);
          break;
        case kDosQm:
          ok = (more && name[j] != '.') ? below[j + 1] : below[j];
          break;
        case kDosDot:
          // Takes a dot, or nothing at the end of the name, so "name." matches "name".
          ok = more ? (name[j] == '.' && below[j + 1]) : below[j];
          break;
        default:
          ok = more && sameChar(t[i], name[j]) && below[j + 1];
          break;
      }
      row[j] = ok;
    }
    // The finished row becomes the one below; the old one is overwritten in full by the next pass.
    row.swap(below);
  }
  return below[0] != 0;
}

struct Found {
  std::string name;
  FileStat st;
  std::string key;  // the name in upper case, for the order
};

// Holds the complete result of a search, taken at FindFirstFileA, so later changes in the folder
// do not alter it. next is the index FindNextFileA hands out.
class FindObject : public zw::KernelObject {
 public:
  std::vector<Found> entries;
  std::size_t next = 0;
};

// The name must be shorter than MAX_PATH to fit cFileName with its closing zero; the callers check
// this beforehand.
void fill(const Found& f, WIN32_FIND_DATAA* d) {
  std::memset(d, 0, sizeof *d);
  d->dwFileAttributes = AttributesOf(f.st);
  d->ftCreationTime = CreationTimeOf(f.st);
  d->ftLastAccessTime = FileTimeOf(f.st.atime);
  d->ftLastWriteTime = FileTimeOf(f.st.mtime);
  ULONGLONG size = IsDir(f.st) ? 0 : f.st.size;
  // A size of 0x140000000 is split into high 1 and low 0x40000000.
  d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  d->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
  std::memcpy(d->cFileName, f.name.c_str(), f.name.size() + 1);
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Name order without case, as the disk's directory index keeps it: "."
// and ".." first, then by the upper-cased names (a shorter name before a
// longer one it starts), then by the names' bytes.
bool before(const Found& a, const Found& b) {
  // Gives 0 for ".", 1 for ".." and 2 for other names, including ".a".
  auto rank = [](const std::string& s) {
    if (s.empty() || s[0] != '.' || s.size() > 2) return 2;
    return s.size() == 1 ? 0 : s[1] == '.' ? 1 : 2;
  };
  if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
  if (const int order = a.key.compare(b.key); order != 0) return order < 0;
  // A Linux folder can hold both "A" and "a"; their keys are equal, and the bytes put "A" first.
  return a.name < b.name;
}

// Fills the keys before sorting, since before() reads them; each name is converted once instead of
// at each comparison.
void sortByName(std::vector<Found>& found) {
  for (Found& f : found) {
    f.key = f.name;
    for (char& c : f.key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  std::sort(found.begin(), found.end(), before);
}

bool statEntry(const std::string& path, FileStat& st) {
  return StatPath(path, st) || StatPath(path, st, false);  // a dangling link shows as itself
}

}  // namespace

namespace zw {
bool MatchFilePattern(const std::string& pattern, const std::string& name) {
  return matchTokens(translate(pattern), name);
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries, FileIdentity* identity) {
  entries.clear();
  std::string name = folder;
  // "C:\dir\" loses its separator, but "C:\" keeps it because "C:" would mean the drive's current
  // folder. A single "/" stays too.
  while (name.size() > 1 && (name.back() == '\\' || name.back() == '/') && !(name.size() == 3 && name[1] == ':'))
    name.pop_back();
  const char* const given = name.empty() ? "." : name.c_str();
  // The exact name opened as a folder where it is one: the open gives the
  // identity and the listing.  Else the exact name looked at, or the walk
  // without case.
  std::string dir;
  FileStat dst;
  const bool named = ExactName(given, dir);
  int fd = named ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  // Asking the handle rather than the path ties the identity to the very folder that is listed.
  if (fd >= 0 && !StatFd(fd, dst)) {
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    const bool exact = named && StatPath(dir, dst);
    // ResolveName has already set the last error.
    if (!exact && !ResolveName(given, dir)) return false;
    if ((!exact && !StatPath(dir, dst)) || !IsDir(dst)) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return false;
    }
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      SetErrorForName(dir, errno);
      return false;
    }
  }
  if (identity) *identity = IdentityOfKey(dst.key);
  const std::string prefix = dir == "/" ? "/" : (dir.back() == '/' ? dir : dir + "/");
  std::vector<Found> found;
  constexpr std::size_t kRecords = 32 * 1024;
  std::unique_ptr<char[]> records(new char[kRecords]);
  for (;;) {
    const ssize_t got = ::getdents64(fd, records.get(), kRecords);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // the end (a failure ends the listing as the end would)
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const dirent64*>(records.get() + at);
      // Records differ in length, so the step uses d_reclen. It comes before the skips below,
      // which would otherwise loop on the same record.
      at += e->d_reclen;
      if (e->d_ino == 0) continue;  // a removed entry
      Found f;
      f.name = e->d_name;
      if (f.name == "." || f.name == ".." || f.name.size() >= MAX_PATH) continue;
      // The kind in the record saves a stat for each file. Just the mode is filled in, which is
      // enough for IsDir, the one thing read from st later.
      if (e->d_type == DT_DIR) {
        f.st.mode = S_IFDIR;
      } else if (e->d_type == DT_REG || e->d_type == DT_FIFO || e->d_type == DT_SOCK || e->d_type == DT_CHR ||
                 e->d_type == DT_BLK) {
        f.st.mode = S_IFREG;
      } else if (!statEntry(prefix + f.name, f.st)) {  // a link or an unknown kind: what it leads to
        continue;                                      // gone meanwhile
      }
      found.push_back(std::move(f));
    }
  }
  ::close(fd);
  sortByName(found);
  entries.reserve(found.size());
  for (Found& f : found) entries.push_back({std::move(f.name), IsDir(f.st)});
  // Clears an error that a failed exact try may have left.
  SetLastError(ERROR_SUCCESS);
  return true;
}
}  // namespace zw

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
  if (!pattern || !data) return failHandle(ERROR_INVALID_PARAMETER);
  std::string p(pattern);
  if (p.empty()) return failHandle(ERROR_PATH_NOT_FOUND);
  if (p.back() == '\\' || p.back() == '/') return failHandle(ERROR_FILE_NOT_FOUND);
  std::size_t cut = p.find_last_of("\\/");
  cut = cut == std::string::npos ? 0 : cut + 1;
  // "C:*.txt" has no separator, so the cut falls after the colon: folder "C:", pattern "*.txt".
  if (cut == 0 && p.size() >= 2 && p[1] == ':') cut = 2;
  std::string dirPart = p.substr(0, cut), namePart = p.substr(cut);

  auto obj = std::make_shared<FindObject>();
  if (!hasWildcard(namePart)) {
    std::string native;
    if (!ResolveName(pattern, native)) return INVALID_HANDLE_VALUE;
    Found f;
    if (!statEntry(native, f.st)) {
      SetErrorForName(native, errno);
      return INVALID_HANDLE_VALUE;
    }
    // Reports the name from the resolved path, not as the caller spelled it.
    f.name = BaseOf(native);
    if (f.name.size() >= MAX_PATH) return failHandle(ERROR_FILENAME_EXCED_RANGE);
    obj->entries.push_back(std::move(f));
  } else {
    // Wildcards are accepted in the last component only.
    if (hasWildcard(dirPart)) return failHandle(ERROR_INVALID_NAME);
    std::string dir;
    if (!ResolveName(dirPart.empty() ? "." : dirPart.c_str(), dir)) return INVALID_HANDLE_VALUE;
    FileStat dst;
    if (!StatPath(dir, dst) || !IsDir(dst)) return failHandle(ERROR_PATH_NOT_FOUND);
    DIR* d = opendir(dir.c_str());
    if (!d) {
      SetErrorForName(dir, errno);
      return INVALID_HANDLE_VALUE;
    }
    std::string prefix = dir == "/" ? "/" : (dir.back() == '/' ? dir : dir + "/");
    bool root = zw::ToWindows(dir).size() == 3;  // "X:\"
    // A program is named "x.exe" for the executable file x.
    const bool programs = namePart.size() > 4 && zw::EndsWithNoCase(namePart, ".exe");
    // For "*.exe" the stem is "*", so an executable file "tool" is listed as "tool.exe".
    const std::string programStem = programs ? namePart.substr(0, namePart.size() - 4) : std::string();
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      bool dot = name == "." || name == "..";
      if ((dot && root) || name.size() >= MAX_PATH) continue;
      // Needs a name without a dot, with room for the four added characters below MAX_PATH.
      const bool asProgram = programs && name.find('.') == std::string::npos && name.size() + 4 < MAX_PATH &&
                             zw::MatchFilePattern(programStem, name);
      if (!asProgram && !zw::MatchFilePattern(namePart, name)) continue;
      Found f;
      f.name = name;
      if (!statEntry(prefix + name, f.st)) continue;  // gone meanwhile
      if (asProgram) {
        // Folders and files without an execute bit are not programs and are left out.
        if (IsDir(f.st) || !(f.st.mode & 0111)) continue;
        f.name += ".exe";
      }
      obj->entries.push_back(std::move(f));
    }
    closedir(d);
    sortByName(obj->entries);
  }
  if (obj->entries.empty()) return failHandle(ERROR_FILE_NOT_FOUND);
  fill(obj->entries[0], data);
  // The first entry has just been handed out, so FindNextFileA starts with the second.
  obj->next = 1;
  HANDLE h = zw::NewHandle(obj, zw::Kind::FindFile);
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
  auto obj = zw::ObjectFromHandle<FindObject>(find, zw::Kind::FindFile);
  if (!obj || !data) {
    SetLastError(obj ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // next stays at the end, so further calls keep failing in the same way.
  if (obj->next >= obj->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  fill(obj->entries[obj->next++], data);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  auto& table = zw::HandleTable::instance();
  auto token = static_cast<std::uint32_t>(find);
  // The kind is checked before removal, so a handle of another kind passed here stays open.
  if (!table.get(token, zw::Kind::FindFile) || !table.remove(token)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
