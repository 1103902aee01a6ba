// The include-dependency scanner.
#include "projhub/includescanner.h"

#include <cctype>
#include <stdexcept>

#include "kitbag/pathutil.h"
#include "projhub/langtools.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/textutils.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/textfile.h"

namespace projhub {

namespace {

constexpr LONG kScanWarningType = 17;
constexpr LONG kScanInfoType = 18;

std::string ScanLower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool ScanPathExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Drive and folder of a path, with its trailing backslash.
std::string ScanFolderOf(const std::string& path) {
  const std::size_t sep = path.find_last_of("\\/");
  if (sep != std::string::npos) return path.substr(0, sep + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return std::string();
}

std::string ScanWithBackslash(std::string folder) {
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += '\\';
  return folder;
}

bool ScanHasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

std::string ScanFullPath(const std::string& path) {
  CString full;
  if (KbgGetFullPathName(path.c_str(), full)) return std::string(static_cast<const char*>(full));
  return path;
}

}  // namespace

int ScanType(const char* extension) {
  std::string ext = extension ? extension : "";
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  if (ext.empty()) return 0;
  return LangTools().GetLanguageKind(ext.c_str());
}

CIncludeScanner& IncludeScanner() {
  static CIncludeScanner scanner;
  return scanner;
}

void CIncludeScanner::SetIncludeBaseFolder(const std::string& folder) { m_baseFolder = folder.substr(0, 259); }

void CIncludeScanner::SetScanFamily(const std::string& family) {
  if (zw::EqualNoCase(family, "Kavel/C") || zw::EqualNoCase(family, "Kavel/C1"))
    m_family = kScanKavelC;
  else if (zw::EqualNoCase(family, "Vorn"))
    m_family = kScanVorn;
  else if (zw::EqualNoCase(family, "Quor"))
    m_family = kScanQuor;
  else if (zw::EqualNoCase(family, "QuorA"))
    m_family = kScanQuorA;
}

std::string CIncludeScanner::StripCComments(const std::string& line, bool& inComment) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    if (inComment) {
      if (c == '*' && next == '/') {
        inComment = false;
        ++i;
      }
      continue;
    }
    if (c == '/' && next == '*') {
      inComment = true;
      ++i;
      continue;
    }
    if (c == '/' && next == '/') break;
    out += c;
  }
  return out;
}

BOOL CIncludeScanner::ParseIncludeLine(const std::string& line, std::string& name, int& kind) {
  // The keyword outside double-quoted text.
  std::size_t keyword = std::string::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
      continue;
    }
    if (c == '"') {
      quoted = true;
      continue;
    }
    if (line.compare(i, 7, "include") == 0) {
      keyword = i;
      break;
    }
  }
  if (keyword == std::string::npos) return FALSE;
  const std::size_t comment = line.find("//");
  if (comment != std::string::npos && comment < keyword) return FALSE;
  const std::size_t open = line.find('"', keyword);
  if (open != std::string::npos) {
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string::npos) return FALSE;
    name = line.substr(open + 1, close - open - 1);
    kind = 1;
  } else {
    const std::size_t lt = line.find('<', keyword);
    if (lt == std::string::npos) return FALSE;
    const std::size_t gt = line.find('>', lt + 1);
    if (gt == std::string::npos) return FALSE;
    name = line.substr(lt + 1, gt - lt - 1);
    kind = 0;
  }
  return name.empty() ? FALSE : TRUE;
}

BOOL CIncludeScanner::ScanFileDependencies(const std::string& file, StringArray& paths, StringArray& kinds,
                                           StringArray folders, int angleSkip, int report,
                                           const std::string& sourceName, const std::string& projectName) {
  // Every include is looked for in several folders: each folder is listed
  // once for the names that are not there as written.
  zw::PathWalkCache listings;
  Scan scan;
  scan.paths = &paths;
  scan.kinds = &kinds;
  const std::string own = ScanFolderOf(file);
  folders.insert(folders.begin(), own);
  folders.insert(folders.begin(), own);
  scan.folders = std::move(folders);
  scan.angleSkip = angleSkip;
  scan.report = report;
  scan.projectName = projectName;
  m_depth = 0;
  m_macMode = 0;
  m_folderStack.clear();
  const std::size_t dot = file.find_last_of(".\\/");
  const std::string ext = dot != std::string::npos && file[dot] == '.' ? file.substr(dot + 1) : std::string();
  switch (ScanType(ext.c_str())) {
    case 1:
    case 2:
      ScanSourceIncludes(scan, file, sourceName, false);
      break;
    case 3:
      scan.folders.push_back(".");
      ScanSourceIncludes(scan, file, sourceName, true);
      break;
    case 4:
      m_macMode = 1;
      ScanSourceIncludes(scan, file, sourceName, true);
      break;
    default:
      break;
  }
  m_macMode = 0;
  return TRUE;
}

BOOL CIncludeScanner::ScanSourceIncludes(Scan& scan, const std::string& file, std::string sourceName, bool assembler) {
  std::vector<std::string> lines;
  if (!zw::ReadTextLines(file, lines)) return FALSE;
  const bool pushes =
      assembler ? (m_macMode && (m_family == kScanVorn || m_family == kScanQuorA)) : m_family == kScanQuorA;
  if (pushes) PushIncludeFolder(scan, file);
  CProjectData& data = GetProjectData();
  bool inComment = false;
  LONG number = 0;
  for (const std::string& asRead : lines) {
    ++number;
    std::string line;
    if (assembler) {
      line = ScanLower(asRead.substr(0, asRead.find(';')));
    } else {
      line = StripCComments(asRead, inComment);
    }
    std::string name;
    int kind = 0;
    if (!ParseIncludeLine(line, name, kind)) continue;
    if (kind == 0 && scan.angleSkip == 2) continue;
    std::string path;
    if (ResolveIncludeFile(scan.projectName, name, scan.folders, path, kind)) {
      ++m_depth;
      if (!CheckIncludeDepth(assembler)) {
        --m_depth;
        continue;
      }
      AddDependencyOnce(scan, kind, path);
      // A file read completely at this depth or less adds nothing new when
      // met again deeper: its includes are all listed already.
      const std::string key = ScanLower(path);
      auto done = scan.scannedAt.find(key);
      if (done == scan.scannedAt.end() || done->second > m_depth) {
        const int depth = m_depth;
        if (ScanSourceIncludes(scan, path, sourceName, assembler)) {
          int& least = scan.scannedAt.emplace(key, depth).first->second;
          if (depth < least) least = depth;
        }
      }
      --m_depth;
      continue;
    }
    if (!data.m_bUpdateDependencyFile) AddDependencyOnce(scan, kind, path);
    if (!scan.report) continue;
    if (data.m_dependencyUpdateRunning) {
      WriteOutputLine(("W-007-D000:" + LoadResourceText(5073)).c_str(), kScanWarningType);
      data.m_dependencyUpdateRunning = 0;
    }
    if (!sourceName.empty()) {
      WriteOutputLine(("I-007-1300:" + sourceName + " - (" + scan.projectName + ")").c_str(), kScanInfoType);
    }
    WriteOutputMessage(file.c_str(), number, asRead.c_str(), "W-007-D001:", kScanWarningType);
    ++data.m_dependencyWarnings;
    sourceName.clear();
  }
  if (pushes) PopIncludeFolder(scan);
  return TRUE;
}

BOOL CIncludeScanner::ResolveIncludeFile(const std::string& projectName, const std::string& name,
                                         const StringArray& folders, std::string& path, int kind) {
  const BOOL dependencyFile = GetProjectData().m_bUpdateDependencyFile != 0;
  path.clear();
  if (ScanHasDrive(name) || (!name.empty() && name.front() == '\\')) {
    if (ScanPathExists(name)) {
      path = name;
      return TRUE;
    }
    if (!dependencyFile) path = name;
    return FALSE;
  }
  std::size_t start = kind == 1 ? 0 : 2;
  if (m_macMode && kind == 1) {
    if (m_family == kScanVorn)
      start = 1;
    else if (m_family == kScanKavelC && m_depth >= 1)
      start = 2;
  }
  for (std::size_t i = start; i < folders.size(); ++i) {
    std::string candidate = ScanWithBackslash(folders[i]) + name;
    if (candidate.compare(0, 2, "\\\\") != 0 && !ScanHasDrive(candidate)) {
      candidate = (m_baseFolder.empty() ? std::string() : ScanWithBackslash(m_baseFolder)) + candidate;
    }
    if (ScanPathExists(candidate)) {
      path = ScanFullPath(candidate);
      return TRUE;
    }
  }
  if (dependencyFile) return FALSE;
  std::string folder;
  bool haveFolder = !folders.empty();
  if (kind == 1 || folders.size() >= 3) {
    if (haveFolder) folder = folders[kind == 1 ? 0 : 2];
  } else {
    StringArray system;
    if (const COneProjectData* project = FindProject(projectName.c_str())) project->GetSystemIncludePaths(system);
    if (!system.empty()) {
      folder = system.front();
      haveFolder = true;
    } else if (haveFolder) {
      folder = folders[0];
    }
  }
  path = ScanFullPath(haveFolder ? ScanWithBackslash(folder) + name : name);
  return FALSE;
}

BOOL CIncludeScanner::CheckIncludeDepth(bool assembler) {
  int limit = 255;
  if (!m_macMode) {
    if (assembler)
      limit = 8;
    else if (m_family == kScanQuor || m_family == kScanKavelC)
      limit = 31;
  }
  if (m_depth <= limit) return TRUE;
  CProjectData& data = GetProjectData();
  if (data.m_dependencyUpdateAll) {
    WriteOutputLine(("W-007-D003:" + LoadResourceText(5093)).c_str(), kScanWarningType);
    data.m_dependencyUpdateAll = 0;
  }
  return FALSE;
}

void CIncludeScanner::AddDependencyOnce(Scan& scan, int kind, const std::string& name) {
  if (!scan.met.emplace(ScanLower(name), 1).second) return;
  scan.paths->push_back(name);
  scan.kinds->push_back(std::to_string(kind));
}

void CIncludeScanner::PushIncludeFolder(Scan& scan, const std::string& file) {
  if (scan.folders.size() < 2) throw std::invalid_argument("include folder list too short");
  m_folderStack.push_back(scan.folders[1]);
  scan.folders[1] = ScanFolderOf(file);
}

void CIncludeScanner::PopIncludeFolder(Scan& scan) {
  if (scan.folders.size() < 2 || m_folderStack.empty()) throw std::invalid_argument("include folder stack empty");
  scan.folders[1] = m_folderStack.back();
  m_folderStack.pop_back();
}

BOOL CIncludeScanner::ScanLcfLibraries(const std::string& file, const StringArray& folders, StringArray& paths) {
  std::vector<std::string> lines;
  if (!zw::ReadTextLines(file, lines)) return FALSE;
  for (const std::string& raw : lines) {
    const std::size_t first = raw.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const std::size_t last = raw.find_last_not_of(" \t\r");
    std::string line = ScanLower(raw.substr(first, last - first + 1));
    if (line.size() > 2 && line.front() == '"') line = line.substr(1, line.size() - 2);
    if (line.size() < 4 || line.compare(line.size() - 4, 4, ".lib") != 0) continue;
    for (const std::string& folder : folders) {
      std::string candidate;
      if (ScanHasDrive(line) || line.compare(0, 2, "\\\\") == 0)
        candidate = line;
      else if (line.front() == '\\')
        candidate = (ScanHasDrive(folder) ? folder.substr(0, 2) : std::string()) + line;
      else
        candidate = ScanWithBackslash(folder) + line;
      if (ScanPathExists(candidate)) {
        paths.push_back(candidate);
        break;
      }
    }
  }
  return TRUE;
}

}  // namespace projhub
