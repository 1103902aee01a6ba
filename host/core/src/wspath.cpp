/*
 * Converts between full paths and paths relative to the folder that holds a base file, with
 * helpers for folders and separated lists. MakeRelativePath works on the text alone, name by name
 * and without regard to case, and RelativeFolder cuts the last name off its result. ResolvePath
 * goes the other way, joining the parts and letting Windows remove the "." and ".." steps. Only
 * CreateFolders changes the disk.
 */
#include "zelthost/wspath.h"

#include <cctype>
#include <vector>

#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"

namespace zhost {

namespace {

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// The names between separators after the drive ("C:\a\b" -> a, b).
std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  // Starts after the two characters of the drive, so callers check HasDrive first. Doubled
  // separators give no empty names.
  for (size_t i = 2; i < path.size(); ++i) {
    char c = path[i];
    if (c == '\\' || c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string WithoutTrailingSeparators(std::string path) {
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

}  // namespace

// From "C:\w\a\x.zws" to "C:\w\b\y.zpr" the shared part is w, one ".." leaves a, and the result is
// "..\b\y.zpr". Paths without a drive or on different drives can't be related, so the target comes
// back whole.
std::string MakeRelativePath(const std::string& baseFile, const std::string& target) {
  if (!HasDrive(baseFile) || !HasDrive(target) ||
      std::tolower(static_cast<unsigned char>(baseFile[0])) != std::tolower(static_cast<unsigned char>(target[0])))
    return WithoutTrailingSeparators(target);
  std::vector<std::string> base = Parts(baseFile);
  if (!base.empty()) base.pop_back();  // the base file's own name
  std::vector<std::string> to = Parts(target);
  size_t common = 0;
  while (common < base.size() && common < to.size() && zw::EqualNoCase(base[common], to[common])) ++common;
  std::string result;
  // The target lies in or below the base folder, so the result starts with "." as in ".\b\y.zpr";
  // the base folder itself gives just ".".
  if (common == base.size()) {
    result = ".";
  } else {
    for (size_t i = common; i < base.size(); ++i) result += i == common ? ".." : "\\..";
  }
  for (size_t i = common; i < to.size(); ++i) result += "\\" + to[i];
  return result;
}

std::string RelativeFolder(const std::string& baseFile, const std::string& target) {
  std::string relative = MakeRelativePath(baseFile, target);
  size_t slash = relative.find_last_of('\\');
  return slash == std::string::npos ? relative : relative.substr(0, slash);
}

std::string FolderOf(const std::string& path) {
  std::string folder = zw::FolderOf(path);
  if (folder.empty()) return HasDrive(path) ? path.substr(0, 2) + "\\" : std::string();
  folder.pop_back();
  // A root keeps its backslash, because "C:" alone means the current folder of that drive.
  if (folder.size() == 2 && HasDrive(folder)) folder += "\\";
  return folder;
}

std::string ResolvePath(const std::string& baseFile, const std::string& relative) {
  std::string joined;
  if (HasDrive(relative) || (!relative.empty() && (relative[0] == '\\' || relative[0] == '/'))) {
    joined = relative;
    // A path such as "\x" takes the base file's drive and becomes "C:\x". Two equal separators in
    // front mark a network path, which is left as it is.
    if (!HasDrive(relative) && HasDrive(baseFile) && !(relative.size() > 1 && relative[1] == relative[0]))
      joined = baseFile.substr(0, 2) + relative;
  } else {
    std::string folder = FolderOf(baseFile);
    if (!folder.empty() && folder.back() != '\\') folder += "\\";
    joined = folder + relative;
  }
  char full[MAX_PATH] = {};
  DWORD n = GetFullPathNameA(joined.c_str(), sizeof full, full, nullptr);
  // A result of at least the buffer's size means it did not fit; the joined path is then returned
  // with its ".." steps still in it.
  if (n == 0 || n >= sizeof full) return joined;
  return full;
}

// The last name in path is taken as a file and not created. "C:\a\b\f" starts after "C:\" and
// makes "C:\a", then "C:\a\b", since a parent must exist first. Results are ignored, as an
// existing folder fails too.
void CreateFolders(const std::string& path) {
  std::string folder = FolderOf(path);
  for (size_t i = HasDrive(folder) ? 3 : 1; i <= folder.size(); ++i) {
    if (i == folder.size() || folder[i] == '\\' || folder[i] == '/')
      CreateDirectoryA(folder.substr(0, i).c_str(), nullptr);
  }
}

// Counts from 0 and keeps empty tokens: in "a,,c" index 1 gives TRUE with an empty token, while
// index 3 gives FALSE and leaves token unchanged.
BOOL ExtractToken(const std::string& list, int index, char separator, std::string& token) {
  if (list.empty() || index < 0) return FALSE;
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t next = list.find(separator, start);
    if (next == std::string::npos) return FALSE;
    start = next + 1;
  }
  size_t end = list.find(separator, start);
  token = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return TRUE;
}

}  // namespace zhost
