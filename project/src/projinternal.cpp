// The project model's shared text and path helpers.
#include "projinternal.h"
#include "projhub/pathhelpers.h"

#include <vector>

#include "kitbag/pathutil.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "win/crtpath.h"
#include "win/filesys.h"

namespace projhub {

std::string LowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string LowerText(std::string text) {
  if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::string UpperText(std::string text) {
  if (!text.empty()) CharUpperBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

StringArray SplitNonEmpty(const std::string& text) {
  StringArray items;
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t j = text.find(';', i);
    if (j == std::string::npos) j = text.size();
    if (j > i) items.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  return items;
}

std::string FullPath(const std::string& path) {
  std::string buffer(MAX_PATH, '\0');
  for (;;) {
    DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return path;
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.assign(n + 1, '\0');
  }
}

std::string ChangeExtension(const std::string& path, const std::string& ext) {
  std::size_t slash = path.find_last_of("\\/:");
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}

PathParts SplitPathParts(const std::string& path) {
  PathParts parts;
  SplitPathParts(path, parts.drive, parts.dir, parts.fname, parts.ext);
  return parts;
}

void SplitPathParts(const std::string& path, std::string& drive, std::string& dir, std::string& fname,
                    std::string& ext) {
  const std::size_t n = path.size() + 1;
  std::vector<char> d(n > 3 ? n : 3), f(n), b(n), e(n);
  if (_splitpath_s(path.c_str(), d.data(), d.size(), f.data(), f.size(), b.data(), b.size(), e.data(), e.size()) != 0) {
    drive.clear();
    dir.clear();
    fname = path;
    ext.clear();
    return;
  }
  drive = d.data();
  dir = f.data();
  fname = b.data();
  ext = e.data();
}

std::string AbsoluteAgainst(const std::string& path, const std::string& folder, bool normaliseDrivePath) {
  if (path.size() >= 2 && path[1] == ':') return normaliseDrivePath ? FullPath(path) : path;
  if (path.rfind("\\\\", 0) == 0) return path;
  if (!path.empty() && path[0] == '\\') {
    std::string drive = folder.size() >= 2 && folder[1] == ':' ? folder.substr(0, 2) : std::string();
    return FullPath(drive + path);
  }
  return FullPath(folder + path);
}

std::string ComparablePath(const COneProjectData& project, const std::string& entry) {
  if ((entry.size() > 2 && entry[1] == ':') || entry.compare(0, 2, "\\\\") == 0) return LowerAscii(entry);
  return LowerAscii(FullPath(project.m_drive + project.m_dir + entry));
}

std::string MakeAbsolute(const COneProjectData& project, const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path;
  if (path.compare(0, 2, "\\\\") == 0) return path;
  if (!path.empty() && path[0] == '\\') return FullPath(project.m_drive + path);
  return FullPath(project.m_drive + project.m_dir + path);
}

std::string MakeRelative(const COneProjectData& project, const std::string& path) {
  CString out;
  CreateShortCutPath(project.m_projectFile.c_str(), path.c_str(), out);
  return out.str();
}

std::string MakeRelativeDot(const COneProjectData& project, const std::string& path) {
  std::string rel = MakeRelative(project, path);
  if (rel.empty()) return rel;
  if ((rel.size() >= 2 && rel[1] == ':') || rel[0] == '\\') return rel;
  return ".\\" + rel;
}

void AppendStepLines(const std::string& title, const StringArray& commands, std::string& text) {
  if (!title.empty()) text += "\techo " + title + "\n";
  for (const std::string& command : commands) {
    if (command.empty()) continue;
    std::size_t start = command.find_first_not_of(' ');
    std::string head = start == std::string::npos ? std::string() : LowerAscii(command.substr(start, 5));
    if (head != "echo ") text += "\techo " + command + "\n";
    text += "\t" + command + "\n";
  }
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string FormatResourceText(UINT id, const std::string& argument) {
  const std::string format = LoadResourceText(id);
  const std::size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + argument + format.substr(at + 2);
}

std::string ConfigurationOrFirst(const COneProjectData& project, const std::string& configuration) {
  if (project.HasConfiguration(configuration.c_str()) || project.m_configurations.empty()) return configuration;
  return project.m_configurations.front();
}

BOOL NamedProject(CProjectData& data, const std::string& name, COneProjectData*& project) {
  project = nullptr;
  if (name.empty()) return TRUE;
  std::string key;
  if (!data.GetProjectFileByName(name.c_str(), key)) {
    data.SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  project = FindProjectByKey(key.c_str());
  return TRUE;
}

}  // namespace projhub
