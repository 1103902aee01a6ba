// COneProjectData: construction, the working copy, identity, configurations,
// open state, update marks and the sort flag.
#include "projhub/oneproject.h"

#include <cstdlib>

#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"
#include "win/textfile.h"

namespace projhub {

namespace {

// Status of a file; FALSE (status zeroed) when it cannot be read.
BOOL TakeStatus(const std::string& path, CProjectFileStatus& status) {
  status = CProjectFileStatus();
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return FALSE;
  status.m_ctime = data.ftCreationTime;
  status.m_mtime = data.ftLastWriteTime;
  status.m_atime = data.ftLastAccessTime;
  // The size comes as two 32-bit halves, and the high half is widened before the shift because
  // shifting a 32-bit value by 32 is undefined. A high half of 1 and a low half of 5 give
  // 4294967301.
  status.m_size = (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  // Only the low eight attribute bits are kept: read-only (0x01) and directory (0x10) survive,
  // while compressed (0x800) is cut off.
  status.m_attribute = static_cast<BYTE>(data.dwFileAttributes & 0xFF);
  status.m_fullName = path;
  // The text is kept beside the times because HasChanged compares it too, and so notices an edit
  // that leaves the size as it was.
  zw::ReadTextFile(path, status.m_content);
  return TRUE;
}

// Joins both halves into one number, so that two file times can be compared with a single
// operator.
ULONGLONG TimeValue(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// The modification time of a file; FALSE when it does not exist.
BOOL GetModifiedTime(const std::string& path, ULONGLONG* time) {
  *time = 0;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // On failure the time stays 0, older than an existing file's normal time. IsMakefileStale relies
  // on this where it ignores the result for the working copy.
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return FALSE;
  *time = TimeValue(data.ftLastWriteTime);
  return TRUE;
}

// A folder has attributes as well, so this answers true for a folder of that name too.
BOOL FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string JoinPath(const std::string& folder, const std::string& name) {
  // With no folder the bare name is returned, so that no separator gets in front of it.
  if (folder.empty()) return name;
  return WithBackslash(folder) + name;
}

// Makes a working-copy name in `folder` from "<title>_<ext>_": a new file
// is created there under a name no other file has, so that no other
// process can take the name between choosing and creating it.  The folder
// is created when missing.  When no file can be created there, a name
// that no file has yet is given all the same (the first write creates it).
std::string MakeWorkingCopyName(const std::string& folder, const std::string& prefix) {
  std::string name;
  if (zw::CreateUniqueFile(folder, prefix, "", &name)) return name;
  // CreateDirectoryA makes only the last level, so the parent must exist. Its result is not
  // tested, because the second try below shows whether the folder can be used.
  CreateDirectoryA(DropBackslash(folder).c_str(), nullptr);
  if (zw::CreateUniqueFile(folder, prefix, "", &name)) return name;
  static const char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Shared by all calls in the process, so that two projects with the same prefix start from
  // different values.
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 10000; ++attempt) {
    unsigned value = (counter++ * 2654435761u) ^ static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&name));
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
      // Takes base-36 digits, lowest first: a value of 37 gives 'b', then 'b', then four times
      // 'a', so the suffix is "bbaaaa".
      suffix += kDigits[value % 36];
      value /= 36;
    }
    name = WithBackslash(folder) + prefix + suffix;
    if (!FileExists(name)) break;
  }
  return name;
}

}  // namespace

// The order of the steps matters. The path parts must be split before the working copy can be
// named, OUTPUT must be read before the library test, and the archive settings name must be set
// before the archive path is read from it. The settings here come from the project file itself,
// not from the working copy.
COneProjectData::COneProjectData(const char* projectFile, const char* name) {
  m_projectFile = projectFile ? projectFile : "";
  m_name = name ? name : "";
  // Points into m_projectFile, so that member must not be changed while the constructor still uses
  // `p`.
  const char* p = m_projectFile.c_str();

  // Sibling names, unless the path names a folder.
  const DWORD attributes = GetFileAttributesA(p);
  // INVALID_FILE_ATTRIBUTES has all bits set and would pass the directory test, so it is ruled out
  // first. A project file that does not exist yet thus still gets its sibling names.
  const bool isFolder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  if (!isFolder) {
    m_dependencyFile = ChangeExtension(m_projectFile, ".zde");
    m_makeFile = ChangeExtension(m_projectFile, ".mak");
  }

  ReadProfileString("PROJECT", "OUTPUT", "", m_output, p);
  ReadProfileString("PROJECT", "CPU", "", m_cpu, p);
  ReadProfileString("PROJECT", "CPUFAMILY", "", m_cpuFamily, p);
  m_expandState = 2;

  SplitPathParts(m_projectFile, m_drive, m_dir, m_title, m_ext);

  // The working copy.
  const std::string extNoDot = m_ext.empty() ? std::string() : m_ext.substr(1);
  // A title "app" with the extension ".zpr" gives the prefix "app_zpr_".
  const std::string prefix = m_title + "_" + extNoDot + "_";
  const CProjectData& data = GetProjectData();
  std::string folder;
  // The first of the two start-up paths that is not empty wins. With neither, the working copy
  // goes to a folder beside the project file.
  if (!data.m_tempAtStart.empty())
    folder = WithBackslash(data.m_tempAtStart) + "Zelt\\";
  else if (!data.m_tmpAtStart.empty())
    folder = WithBackslash(data.m_tmpAtStart) + "Zelt\\";
  else
    folder = m_drive + m_dir + "Zelt\\";
  m_workingCopy = MakeWorkingCopyName(folder, prefix);
  // FALSE lets the copy overwrite, which is needed because MakeWorkingCopyName has normally
  // created an empty file under this name. If the copy fails, that file is deleted, so that it
  // does not pass for an empty project.
  if (!CopyFileA(p, m_workingCopy.c_str(), FALSE)) DeleteFileA(m_workingCopy.c_str());
  // The status is that of the project file, not of the copy: it is the baseline that HasChanged
  // holds the copy against.
  TakeStatus(m_projectFile, m_fileStatus);
  // CopyFileA carries the read-only attribute over, and a read-only working copy could not take
  // the profile writes made later.
  ClearReadOnly(m_workingCopy.c_str());

  // Version control.
  m_archiveSettingsFile = ChangeExtension(m_projectFile, ".zba");
  std::string archive;
  ReadProfileString("Arcive", "ArcivePath", "", archive, m_archiveSettingsFile.c_str());
  m_vcState = 0;
  if (!archive.empty()) {
    if (archive.back() == '\\') archive.pop_back();
    m_archivePath = archive;
    int state = 0;
    // The state counts only when the query also filled m_vcInfo; otherwise it is 0, as for a
    // project without an archive path.
    if (QueryArchiveState(m_archivePath.c_str(), p, m_vcInfo, &state)) m_vcState = m_vcInfo.empty() ? 0 : state;
  }

  m_compilerSettingsFile = ChangeExtension(m_projectFile, ".ZCC");
  {
    std::size_t dot = m_output.rfind('.');
    // Compares what follows the last dot, ignoring case: "out\core.LIB" gives 1, while
    // "out\core.abf" or a name without a dot gives 0.
    m_isLibrary = dot != std::string::npos && zw::EqualNoCase(m_output.c_str() + dot + 1, "lib") ? 1 : 0;
  }
  m_optionsFile = ChangeExtension(m_projectFile, ".zop");

  std::string targets;
  ReadProfileStringEx("PROJECT", "TARGET", targets, p);
  // The order is significant, since GetActiveConfiguration falls back to the first entry.
  m_configurations = SplitNonEmpty(targets);

  const std::string driveDir = m_drive + m_dir;
  m_tempMakefile = driveDir + "tempmake.mak";
  m_falMakefile = driveDir + "tempmake.falmak";
  m_absMakefile = driveDir + "tempmakeabs.mak";
  m_preMakefile = driveDir + "tempmakepre.mak";
  m_projectFolder = driveDir;
  m_workspaceFlag = 0;
  m_workspacePointer = nullptr;
  m_workspaceCount = 0;
  m_workspaceValue = 0;
  m_workspaceMark2 = 0;
  // Makes IsMakefileStale answer TRUE for a newly loaded project, whatever the file times say.
  m_makefileInvalid = 1;
  m_functionDbFile = ChangeExtension(m_projectFile, ".zfv");
  m_workspaceMark = 1;
}

// m_sources holds the owning pointers, so it is cleared last: both lookups are already empty when
// the first source is destroyed.
COneProjectData::~COneProjectData() {
  m_sourcesByPath.clear();
  m_sourcesByName.clear();
  m_sources.clear();
}

std::string COneProjectData::GetZprPath() const { return m_drive + m_dir + m_title + ".ZPR"; }
std::string COneProjectData::GetZpaPath() const { return m_drive + m_dir + m_title + ".ZPA"; }
std::string COneProjectData::GetLibrarianFilePath() const { return m_drive + m_dir + m_title + ".ZLO"; }
std::string COneProjectData::GetZccPath() const { return m_drive + m_dir + m_title + ".ZCC"; }

std::string COneProjectData::GetTargetTitle() const {
  std::string drive, dir, title, ext;
  SplitPathParts(m_output, drive, dir, title, ext);
  return title;
}

BOOL COneProjectData::HasDependencyFile() const {
  return !m_dependencyFile.empty() && FileExists(m_dependencyFile) ? TRUE : FALSE;
}

BOOL COneProjectData::IsQuorA() const { return SameNoCase(m_cpuFamily, "QuorA") ? TRUE : FALSE; }
// Takes in the narrower family too, so "QuorA" answers TRUE both here and in IsQuorA, while "Quor"
// does so only here.
BOOL COneProjectData::IsQuorFamily() const {
  return SameNoCase(m_cpuFamily, "Quor") || SameNoCase(m_cpuFamily, "QuorA") ? TRUE : FALSE;
}
BOOL COneProjectData::IsVorn() const { return SameNoCase(m_cpuFamily, "Vorn") ? TRUE : FALSE; }
BOOL COneProjectData::IsKavelC() const {
  return SameNoCase(m_cpuFamily, "Kavel/C") || SameNoCase(m_cpuFamily, "Kavel/C1") ? TRUE : FALSE;
}

// Compares the working copy with the status last taken of the project file. A later time, another
// size or another text is enough; an older time alone is not. A fresh copy does not count as
// changed, since CopyFileA keeps the modification time.
BOOL COneProjectData::HasChanged() {
  // Profile writes may still be cached, so they are flushed before the time, size and text are
  // read.
  FlushProfile(m_workingCopy);
  CProjectFileStatus copy;
  TakeStatus(m_workingCopy, copy);
  const bool later = TimeValue(copy.m_mtime) > TimeValue(m_fileStatus.m_mtime);
  return later || copy.m_size != m_fileStatus.m_size || copy.m_content != m_fileStatus.m_content ? TRUE : FALSE;
}

// Sets a new baseline for HasChanged, so it belongs after the project file has been written.
void COneProjectData::UpdateFileStatus() { TakeStatus(m_projectFile, m_fileStatus); }

BOOL COneProjectData::IsMakefileStale(int mode) {
  // Done before the tests, so that both files can be written whichever test ends the method.
  ClearReadOnly(GetLibrarianFilePath().c_str());
  ClearReadOnly(m_tempMakefile.c_str());
  if (mode == 2 || m_makefileInvalid) return TRUE;
  ULONGLONG makefile = 0, copy = 0, dependency = 0;
  if (!GetModifiedTime(m_tempMakefile, &makefile)) return TRUE;
  GetModifiedTime(m_workingCopy, &copy);
  // The makefile must be strictly newer, so a tie counts as stale: 500 against 500 returns TRUE. A
  // missing working copy has time 0 and does not force a rewrite, whereas a missing dependency
  // file does.
  if (!(makefile > copy)) return TRUE;
  if (!GetModifiedTime(m_dependencyFile, &dependency)) return TRUE;
  if (!(makefile > dependency)) return TRUE;
  return FALSE;
}

BOOL COneProjectData::HasConfiguration(const char* configuration) const {
  return configuration && ContainsNoCase(m_configurations, configuration) ? TRUE : FALSE;
}

BOOL COneProjectData::GetConfigurations(StringArray& list) const {
  list = m_configurations;
  return TRUE;
}

// Hands back the project's own spelling of the name, not that of the workspace. If the project
// lacks the active configuration its first one is used; if it has none, the result is FALSE and
// `configuration` is left untouched.
BOOL COneProjectData::GetActiveConfiguration(std::string& configuration) const {
  if (m_configurations.empty()) return FALSE;
  const std::string& current = GetProjectData().m_activeConfiguration;
  for (const std::string& name : m_configurations) {
    if (SameNoCase(name, current)) {
      configuration = name;
      return TRUE;
    }
  }
  configuration = m_configurations.front();
  return TRUE;
}

BOOL COneProjectData::SaveOpenState() {
  const std::string& stateFile = GetProjectData().m_openStateFile;
  // Without a state file there is nowhere to save, and this counts as success.
  if (stateFile.empty()) return TRUE;
  ClearReadOnly(stateFile.c_str());
  std::string folders;
  // Each folder is followed by a semicolon, the last one too: "src" and "inc" become "src;inc;".
  for (const std::string& folder : m_openFolders) folders += folder + ";";
  WritePrivateProfileStringA("OpenProjectFolder", m_name.c_str(), folders.c_str(), stateFile.c_str());
  WritePrivateProfileStringA("OpenProjectExpand", m_name.c_str(), std::to_string(m_expandState).c_str(),
                             stateFile.c_str());
  FlushProfile(stateFile);
  return TRUE;
}

BOOL COneProjectData::IsOpenFolder(const char* folder) const {
  return folder && ContainsNoCase(m_openFolders, folder) ? TRUE : FALSE;
}

BOOL COneProjectData::MarkMacroUpdate(const char* configuration) {
  // The mark goes into the working copy, so HasChanged sees it as a change to the project.
  WritePrivateProfileStringA(MacroSection(configuration).c_str(), "UPDATE", "1", m_workingCopy.c_str());
  FlushProfile(m_workingCopy);
  return TRUE;
}

void COneProjectData::MarkAllUpdate(const char* configuration) {
  for (const auto& source : m_sources) source->MarkUpdateIfInherited(configuration);
  MarkMacroUpdate(configuration);
}

// Any text in UPDATE or UPDATECONVERT counts as a mark, even "0", so a mark has to be removed
// rather than set to zero. A source's flag, by contrast, must be exactly 1.
BOOL COneProjectData::IsMacroUpdateNeeded(const char* configuration) {
  std::string value;
  ReadMacroString(configuration, "UPDATE", value, m_workingCopy.c_str());
  if (!value.empty()) return TRUE;
  ReadMacroString(configuration, "UPDATECONVERT", value, m_workingCopy.c_str());
  if (!value.empty()) return TRUE;
  for (const auto& source : m_sources)
    if (source->GetUpdateFlag(configuration) == 1) return TRUE;
  return FALSE;
}

// Adds to `text` without clearing it, so a caller that wants one configuration alone passes an
// empty string.
void COneProjectData::GetOutOfDateFiles(const char* configuration, std::string& text) {
  std::string options, folder, name;
  GetLinkRuleParts(configuration, options, folder, name, 1);
  const std::string output = JoinPath(folder, name);
  ULONGLONG outputTime = 0;
  const BOOL outputExists = GetModifiedTime(output, &outputTime);
  for (const auto& source : m_sources) {
    const int kind = source->GetKind();
    if (kind < 0 || kind >= 6 || !source->IsBuilt(configuration)) continue;
    ULONGLONG sourceTime = 0;
    GetModifiedTime(source->GetFullPath(), &sourceTime);
    // A source is left out only if the output exists, the source is unmarked and it is not newer.
    // A tie counts as up to date here: source 100 against output 100 is skipped, 101 is listed.
    if (outputExists && source->GetUpdateFlag(configuration) != 1 && sourceTime <= outputTime) continue;
    text += source->GetFullPath() + ";";
  }
  std::string value;
  ReadMacroString(configuration, "UPDATE", value, m_workingCopy.c_str());
  if (!value.empty()) text += output;
  ReadMacroString(configuration, "UPDATECONVERT", value, m_workingCopy.c_str());
  if (!value.empty()) {
    std::string converted;
    if (GetConvertOutputPath(configuration, converted)) text += converted;
  }
}

void COneProjectData::ClearUpdateMarks(const char* configuration) {
  const std::string section = MacroSection(configuration);
  std::string value;
  ReadMacroString(configuration, "UPDATE", value, m_workingCopy.c_str());
  // The mark is what calls for a new link, so the output is deleted before the mark goes; the
  // missing file then takes over that role.
  if (!value.empty()) {
    std::string options, folder, name;
    GetLinkRuleParts(configuration, options, folder, name, 1);
    DeleteFileA(JoinPath(folder, name).c_str());
    // A null value makes the profile call delete the key itself.
    WritePrivateProfileStringA(section.c_str(), "UPDATE", nullptr, m_workingCopy.c_str());
  }
  ReadMacroString(configuration, "UPDATECONVERT", value, m_workingCopy.c_str());
  if (!value.empty()) {
    std::string converted;
    if (GetConvertOutputPath(configuration, converted)) DeleteFileA(converted.c_str());
    WritePrivateProfileStringA(section.c_str(), "UPDATECONVERT", nullptr, m_workingCopy.c_str());
  }
  // A marked custom-built file loses its outputs with its mark, so that its
  // changed command runs again.
  for (const auto& source : m_sources) {
    if (source->IsCustomBuild(configuration))
      source->DeleteOutputsIfUpdated(configuration);
    else
      source->SetUpdateFlag(configuration, FALSE);
  }
  FlushProfile(m_workingCopy);
}

BOOL COneProjectData::WriteSortFlag(int flag) {
  // The flag lives in the dependency file, so HasChanged does not see it. The write does renew
  // that file's time, which makes an older makefile stale.
  WritePrivateProfileStringA("SYSTEM", "SORT", std::to_string(flag).c_str(), m_dependencyFile.c_str());
  FlushProfile(m_dependencyFile);
  return TRUE;
}

BOOL COneProjectData::ReadSortFlag(int* flag) const {
  char buffer[20] = {};
  // A missing key gives an empty string, which atoi turns into 0, so "never written" and "written
  // as 0" read alike.
  GetPrivateProfileStringA("SYSTEM", "SORT", "", buffer, sizeof buffer, m_dependencyFile.c_str());
  if (flag) *flag = std::atoi(buffer);
  return TRUE;
}

}  // namespace projhub
