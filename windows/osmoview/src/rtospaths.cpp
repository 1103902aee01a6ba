/*
 * Takes 8-bit Windows paths apart and joins them again, by text alone or with the process's
 * current folder. ResolveFullPath asks the system first and falls back to ResolveFullPathByText,
 * which joins drive, folder and name and then removes the dot steps. MakePathRelativeTo compares
 * split paths without regard to case. The current folder belongs to the whole process, so
 * GetDriveCurrentFolder, which changes it for a moment, is felt by other threads meanwhile.
 */
#include "rtospaths.h"

#include <cctype>
#include <vector>

#include "win/crtpath.h"
#include "win/error.h"
#include "win/filesys.h"
#include "win/text.h"

namespace osmo {

namespace {

// Index 0 is skipped as the leading separator, so the folder must begin with one: "\a\b\" gives a
// and b. Doubled separators add no empty part.
std::vector<std::string> FolderComponents(const std::string& folder) {
  std::vector<std::string> parts;
  std::string part;
  for (std::size_t i = 1; i < folder.size(); ++i) {
    if (folder[i] == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += folder[i];
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

struct Split {
  std::string drive, folder, name, ext;
};
Split SplitPath(const std::string& path) {
  char drive[260] = {}, folder[260] = {}, name[260] = {}, ext[260] = {};
  _splitpath_s(path.c_str(), drive, sizeof drive, folder, sizeof folder, name, sizeof name, ext, sizeof ext);
  return Split{drive, folder, name, ext};
}

}  // namespace

std::string GetDrivePrefix(const std::string& path) {
  // The longer markers come first, so "c:\x" yields "c:\" and "c:x" falls through to "c:".
  for (const char* marker : {":\\", ":/", ":"}) {
    const std::size_t at = path.find(marker);
    if (at != std::string::npos) return path.substr(0, at + std::char_traits<char>::length(marker));
  }
  return std::string();
}

std::string GetCurrentDriveRoot() {
  char buffer[1024] = {};
  const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  std::string root;
  // A result of sizeof buffer or more is the size needed, not a stored text. A network folder has
  // no colon at index 1 and gives an empty root.
  if (n > 0 && n < sizeof buffer && buffer[1] == ':')
    root = std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(buffer[0])))) + ":\\";
  return root;
}

bool SetCurrentFolder(const std::string& folder) { return SetCurrentDirectoryA(folder.c_str()) != FALSE; }

std::string GetFolderPart(const std::string& path, bool keepDrive) {
  const std::size_t back = path.rfind('\\'), slash = path.rfind('/');
  std::size_t last = std::string::npos;
  if (back != std::string::npos) last = back;
  if (slash != std::string::npos && (last == std::string::npos || slash > last)) last = slash;
  std::string folder = last == std::string::npos ? std::string() : path.substr(0, last + 1);
  // The cut keeps the separator after the colon: "C:\a\b.c" gives "\a\".
  if (!keepDrive) {
    const std::size_t colon = folder.find(':');
    if (colon != std::string::npos) folder = folder.substr(colon + 1);
  }
  return folder;
}

// With base "C:\p\src\a.c" and target "C:\p\inc\b.h" one component is common, so one "..\" for src
// and then "inc\" give "..\inc\b.h". A target on another drive or with no common top folder stays
// absolute.
std::string MakePathRelativeTo(const std::string& baseFile, const std::string& target) {
  const Split base = SplitPath(baseFile), to = SplitPath(target);
  if (to.drive.empty() && to.folder.rfind("\\\\", 0) == 0) return target;
  if (zw::EqualNoCase(base.drive, to.drive) && zw::EqualNoCase(base.folder, to.folder)) return to.name + to.ext;
  if (!zw::EqualNoCase(base.drive, to.drive)) return target;
  const std::vector<std::string> from = FolderComponents(base.folder), into = FolderComponents(to.folder);
  std::size_t common = 0;
  while (common < from.size() && common < into.size() && zw::EqualNoCase(from[common], into[common])) ++common;
  if (common == 0) return to.drive + to.folder + to.name + to.ext;
  std::string result;
  for (std::size_t i = common; i < from.size(); ++i) result += "..\\";
  for (std::size_t i = common; i < into.size(); ++i) result += into[i] + "\\";
  return result + to.name + to.ext;
}

std::string GetDriveCurrentFolder(const std::string& drive) {
  // Keeps the system from showing a message box when the drive has no medium.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  char remembered[1024] = {};
  GetCurrentDirectoryA(sizeof remembered, remembered);
  std::string result;
  if (drive.empty() || SetCurrentDirectoryA(drive.c_str())) {
    char buffer[1024] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    if (n > 0 && n < sizeof buffer) result = buffer;
    if (!drive.empty()) SetCurrentDirectoryA(remembered);
  }
  SetErrorMode(0);
  return result;
}

std::string ResolveFullPath(const std::string& path) {
  char buffer[1024] = {};
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  if (n > 0 && n < sizeof buffer) return buffer;
  return ResolveFullPathByText(path);
}

std::string ResolveFullPathByText(const std::string& path) {
  std::string drive = GetDrivePrefix(path);
  if (drive.empty()) drive = GetCurrentDriveRoot();
  std::string base;
  if (path.find(":\\") != std::string::npos || path.find(":/") != std::string::npos ||
      (!path.empty() && (path[0] == '\\' || path[0] == '/')))
    base = drive;
  else
    base = GetDriveCurrentFolder(drive) + "\\";
  // The added separator is what pop_back removes again: "\a\" becomes "\a\\", then "a\\" and at
  // last "a\". An empty folder ends empty.
  std::string rest = GetFolderPart(path, false) + "\\";
  if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) rest.erase(0, 1);
  if (!rest.empty()) rest.pop_back();
  // The file-name part after the last separator belongs to the path too.
  const std::size_t lastSep = path.find_last_of("\\/");
  const std::string name = path.substr(lastSep == std::string::npos ? GetDrivePrefix(path).size() : lastSep + 1);
  std::string result = base + rest + name;
  // Single dots go first: in "C:\a\.\..\b" a ".." handled earlier would cancel the dot instead of
  // a. Each pass shortens the text by two characters, so the loop ends.
  for (bool again = true; again;) {
    again = false;
    for (const char* step : {"\\.\\", "/./", "\\./", "/.\\"}) {
      const std::size_t at = result.find(step);
      if (at == std::string::npos) continue;
      result.erase(at, 2);
      again = true;
      break;
    }
  }
  for (bool again = true; again;) {
    again = false;
    for (const char* step : {"\\..\\", "/../", "\\../", "/..\\"}) {
      const std::size_t at = result.find(step);
      if (at == std::string::npos) continue;
      const std::string before = result.substr(0, at);
      const std::size_t sep = before.find_last_of("\\/");
      // For "C:\a\..\b" at is 4 and sep is 2, so "C:" and "\b" are joined. A ".." with no
      // separator left before it makes the whole result empty.
      result = sep == std::string::npos ? std::string() : before.substr(0, sep) + result.substr(at + 3);
      again = !result.empty();
      break;
    }
  }
  return result;
}

}  // namespace osmo
