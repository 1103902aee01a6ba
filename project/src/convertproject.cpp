// The older-project converter: grouping of the archive's entries and the
// names of the files a conversion makes.
#include "projhub/convertproject.h"

#include "projhub/projectdata.h"
#include "projinternal.h"
#include "win/filesys.h"
#include "win/text.h"

namespace projhub {

namespace {

// True for a folder as well as for a file, which the callers need because they test both kinds of
// name.
bool PathExistsAtAll(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool HasLibraryExtension(const std::string& path) {
  const PathParts parts = SplitPathParts(path);
  return zw::EqualNoCase(parts.ext, ".lib");
}

// Guards the indexing of configurations[0] and [1] in the three Write...Options methods. With
// fewer than two it records the error and they return 0 before anything is written.
bool HasTwoConfigurations(const ConvertedProject& project) {
  if (project.configurations.size() >= 2) return true;
  GetProjectData().SetLastError(kErrorNoConfiguration, 5044);
  return false;
}

// Stores one value under both keys of a configuration's section; a configuration "Debug" gives
// [PROJECT!MACRO!Debug]. It does not flush, so the caller must call FlushProfile after its last
// pair.
void WriteMacroPair(const ConvertedProject& project, const std::string& configuration, const char* defaultKey,
                    const char* projectKey, const std::string& value) {
  const std::string section = "PROJECT!MACRO!" + configuration;
  const char* file = project.settingsPath.c_str();
  WritePrivateProfileStringA(section.c_str(), defaultKey, value.c_str(), file);
  WritePrivateProfileStringA(section.c_str(), projectKey, value.c_str(), file);
}

// The same options as both configurations' pair of keys; 1.
int WriteToBothConfigurations(const ConvertedProject& project, const char* defaultKey, const char* projectKey,
                              const std::string& options) {
  // Only the first two configurations are written, even if the project has more.
  for (int k = 0; k < 2; ++k) WriteMacroPair(project, project.configurations[k], defaultKey, projectKey, options);
  FlushProfile(project.settingsPath.c_str());
  return 1;
}

}  // namespace

// The space is added even when both strings are empty, so the result is never an empty string.
std::string CConvertProject2::OwnOptions(const Entry& entry) { return entry.strings[7] + " " + entry.strings[8]; }

// Parses the options against the given table and builds them back into text. The family and the
// table are set before Parse, which is passed neither of them.
std::string CConvertProject2::RewriteOptions(const std::string& text, const OptionTableRow* table,
                                             const ConvertedProject& project, bool kavelRule) {
  CProjOPtString options;
  options.SetFamily(project.family.c_str());
  options.SetOptionTable(table);
  options.Parse(text.c_str(), 0);
  // For this CPU, any -Nc the text brought is removed before -Nc with the value 0 is added, so the
  // old value does not survive.
  if (kavelRule && zw::EqualNoCase(project.cpu, "Kavel/C")) {
    options.RemoveOption("-Nc");
    options.AddOption("-Nc", "0", 0);
  }
  std::string out;
  options.Rebuild(out);
  return out;
}

int CConvertProject2::WriteCompileOptions(const Entry&, const ConvertedProject& project) {
  if (!HasTwoConfigurations(project)) return 0;
  return WriteToBothConfigurations(project, "DefaultCompile", "ProjectCompile",
                                   RewriteOptions(m_document.CompileOptions(), CompileOptionTable, project, true));
}

// Unlike the compile and convert options, the two configurations get different text: the first the
// document's common options, the second the head entry's own.
int CConvertProject2::WriteLinkOptions(const Entry& head, const ConvertedProject& project) {
  if (!HasTwoConfigurations(project)) return 0;
  const std::string common = m_document.LinkOptions();
  WriteMacroPair(project, project.configurations[0], "DefaultLink", "ProjectLink",
                 RewriteOptions(common, LinkOptionTable, project, true));
  const std::string own = OwnOptions(head);
  // The CPU rule reaches the second configuration only if its text equals the common text exactly;
  // a difference in spacing or letter case is enough to leave its -Nc as it was.
  WriteMacroPair(project, project.configurations[1], "DefaultLink", "ProjectLink",
                 RewriteOptions(own, LinkOptionTable, project, own == common));
  FlushProfile(project.settingsPath.c_str());
  return 1;
}

int CConvertProject2::WriteConvertOptions(const Entry&, const ConvertedProject& project) {
  if (!HasTwoConfigurations(project)) return 0;
  return WriteToBothConfigurations(project, "DefaultConvert", "ProjectConvert",
                                   RewriteOptions(m_document.ConvertOptions(), ConvertOptionTable, project, false));
}

BOOL CConvertProject2::OpenOldProject(const std::string& oldProject) {
  m_oldProjectPath = oldProject;
  return m_document.OnOpenDocument(oldProject.c_str());
}

// Tries the path itself, then the path with 1, 2 and so on appended. If C:\old\demo and
// C:\old\demo1 exist, the result is C:\old\demo2. Nothing is created, so the name is free only at
// the time of the call.
std::string CConvertProject2::MakeUniquePath(const std::string& path) {
  if (!PathExistsAtAll(path)) return path;
  for (int n = 1;; ++n) {
    const std::string candidate = path + std::to_string(n);
    if (!PathExistsAtAll(candidate)) return candidate;
  }
}

// Here the number goes into a subfolder and the file keeps its name: if <folder>demo.zws exists,
// <folder>demo1\demo.zws is tried next. The folder must end with a backslash, as the name is
// joined directly to it.
std::string CConvertProject2::MakeWorkspacePath(const std::string& folder, const std::string& name) {
  const std::string plain = folder + name + ".zws";
  if (!PathExistsAtAll(plain)) return plain;
  for (int n = 1;; ++n) {
    const std::string candidate = folder + name + std::to_string(n) + "\\" + name + ".zws";
    if (!PathExistsAtAll(candidate)) return candidate;
  }
}

// Replaces only the last dot: "demo.v2.lib" becomes "demo.v2_lib". Text without a dot comes back
// unchanged.
std::string CConvertProject2::MakeFolderName(const std::string& text) {
  std::string out = text;
  const std::size_t dot = out.rfind('.');
  if (dot != std::string::npos) out[dot] = '_';
  return out;
}

std::string CConvertProject2::GroupName(const Entry& head) { return SplitPathParts(head.strings[3]).fname; }

BOOL CConvertProject2::GroupByDepth(std::vector<std::vector<const Entry*>>& groups) const {
  groups.assign(1, {});
  std::size_t depth = 0;
  const auto& entries = m_document.m_files;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const Entry& e = entries[k];
    const bool opensGroup = HasLibraryExtension(e.strings[0]) && e.values[5] != 0 && k + 1 < entries.size() &&
                            entries[k + 1].first > e.first;
    if (opensGroup && depth + 1 < static_cast<std::size_t>(kMaxGroups)) {
      // The depth rises before the entry is stored, so the library becomes the front of the deeper
      // group, against which later entries are compared.
      ++depth;
    } else if (!groups[depth].empty() && depth > 0 && groups[depth].front()->first >= e.first) {
      // One entry steps back by one level at most.
      --depth;
    }
    if (groups.size() <= depth) groups.resize(depth + 1);
    groups[depth].push_back(&e);
  }
  while (!groups.empty() && groups.back().empty()) groups.pop_back();
  // Cuts the list at the first empty group, so each group that is returned has a front entry.
  for (std::size_t k = 0; k < groups.size(); ++k)
    if (groups[k].empty()) groups.resize(k);
  return TRUE;
}

BOOL CConvertProject2::ListGroupFiles(int groupCount, const std::vector<const Entry*>& group, StringArray& files) {
  if (group.empty()) return FALSE;
  const std::string name = GroupName(*group.front());
  std::string folder = m_baseFolder;
  // A single group puts its files directly in the base folder; with several, each goes into a
  // subfolder named after its head.
  if (groupCount > 1) folder += name + "\\";
  files.push_back(folder + name + ".zpr");
  files.push_back(folder + name + ".zbp");
  files.push_back(folder + "Readme.txt");
  return TRUE;
}

// Works out the names a conversion would use, without creating them: the workspace first, then
// three files per group. For C:\old\demo.x with one group and nothing in the way, the workspace is
// C:\old\demo\demo.zws. On FALSE the list is empty.
BOOL CConvertProjectEx::GetConvertFileList(const std::string& oldProject, const std::string& family,
                                           StringArray& files) {
  files.clear();
  m_oldProjectPath = oldProject;
  m_family = family;
  if (!m_document.OnOpenDocument(oldProject.c_str())) return FALSE;
  const PathParts parts = SplitPathParts(oldProject);
  m_baseFolder = parts.drive + parts.dir;
  std::vector<std::vector<const Entry*>> groups;
  GroupByDepth(groups);
  if (groups.empty()) return FALSE;
  const std::string folder = MakeUniquePath(m_baseFolder + parts.fname) + "\\";
  m_workspacePath = MakeWorkspacePath(folder, parts.fname);
  files.push_back(m_workspacePath);
  const PathParts workspace = SplitPathParts(m_workspacePath);
  // From here m_baseFolder is the new workspace's folder and no longer the old project's.
  // ListGroupFiles reads it, so this must come before the loop.
  m_baseFolder = workspace.drive + workspace.dir;
  for (const auto& group : groups) ListGroupFiles(static_cast<int>(groups.size()), group, files);
  return TRUE;
}

}  // namespace projhub
