// COneSourceFile: construction, per-configuration settings and their
// cache, custom-build lists, images, labels, archive status and the
// dependency records.  The per-source makefile rules are in
// sourcerules.cpp.
#include "projhub/sourcefile.h"

#include <cstdlib>
#include <cstring>

#include "kitbag/customevent.h"
#include "kitbag/pathutil.h"
#include "mfc/cstring.h"
#include "projhub/langtools.h"
#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sccstatus.h"
#include "projinternal.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"

namespace projhub {

namespace {

const char* const kLanguageKeys[] = {"CC", "AS", "MAC", "APP", "CCL", "MPP", "LINK"};

// The keys the settings cache mirrors.
const char* const kCachedKeys[] = {"NoBuild", "CustomBuild", "TEMP", "COMPILE", "BlankCompileOption", "UPDATE"};

// `item` is one of the ";"-separated entries of `list` (no case; empty
// entries are not entries).
bool InList(const std::string& list, const std::string& item) {
  if (item.empty()) return false;
  for (const std::string& entry : SplitNonEmpty(list))
    if (SameNoCase(entry, item)) return true;
  return false;
}

bool FileExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

const CCustomEventData* g_eventPool = nullptr;

}  // namespace

void SetSourceEventPool(const CCustomEventData* pool) { g_eventPool = pool; }

// ------------------------------------------------------------ construction

COneSourceFile::COneSourceFile(const char* fullPath, COneProjectData* project, BOOL skipArchive)
    : m_pProject(project), m_fullPath(Str(fullPath)) {
  // The path relative to the project folder.
  m_listedPath = m_fullPath;
  if (m_pProject && !m_pProject->m_projectFile.empty()) {
    CString relative;
    if (CreateShortCutPath(m_pProject->m_projectFile.c_str(), m_fullPath.c_str(), relative))
      m_listedPath = static_cast<const char*>(relative);
  }

  SplitPathParts(m_fullPath, m_drive, m_dir, m_fname, m_ext);
  const std::string bareExt = m_ext.empty() ? std::string() : m_ext.substr(1);

  m_kind = SOURCE_NONE;
  if (LangTools().GetToolName(bareExt.c_str(), m_langKey)) {
    for (int i = 0; i <= LINK; ++i)
      if (m_langKey == kLanguageKeys[i]) m_kind = static_cast<SourceKind>(i);
  } else {
    m_langKey.clear();
  }
  if (m_kind == LINK && zw::EqualNoCase(m_ext, ".lcf")) m_flags |= kSourceLcf;
  if (m_kind >= CC && m_kind <= MPP) m_objectName = m_fname + ".rel";

  if (LangTools().IsHeaderExtension(bareExt.c_str())) m_flags |= kSourceHeader;
  const CProjectData& service = GetProjectData();
  m_image = InList(service.m_headerExtensions, bareExt) ? kImageHeader : kImageSource;

  m_archiveStatus = 0;
  if (!skipArchive) {
    if (service.m_useSccProvider) {
      RefreshArchiveStatus();
    } else if (m_pProject && !m_pProject->m_archivePath.empty()) {
      int state = 0;
      QueryArchiveState(m_pProject->m_archivePath.c_str(), m_fullPath.c_str(), m_archiveInfo, &state);
      m_archiveStatus = static_cast<DWORD>(state);
    }
  }

  m_nameWithExt = m_fname + m_ext;
  m_hTreeItem = nullptr;

  m_fileInfo.m_flags = kFileInfoAlways;
  if (FileExists(m_fullPath)) m_fileInfo.m_flags |= kFileInfoExists;
  if (zw::EqualNoCase(m_ext, ".lib")) m_fileInfo.m_flags |= kFileInfoLib;
  if (zw::EqualNoCase(m_ext, ".rel")) m_fileInfo.m_flags |= kFileInfoRel;

  if (zw::EqualNoCase(m_ext, ".cfg")) m_flags |= kSourceConfigurator;
  if (InList(service.m_functionExtensions, bareExt)) m_flags |= kSourceFunction;
}

COneSourceFile::~COneSourceFile() = default;

// ------------------------------------------------------------ settings

BOOL COneSourceFile::MakeSectionName(const char* configuration, std::string& section) const {
  section = std::string(Str(configuration)) + "!" + m_listedPath;
  return m_pProject && m_pProject->HasConfiguration(Str(configuration));
}

namespace {

std::string SectionOf(const std::string& configuration, const std::string& listedPath) {
  return configuration + "!" + listedPath;
}

}  // namespace

// Reads one key of the file's section straight from the working copy.
static std::string ReadFileSetting(const COneSourceFile& source, const char* configuration, const char* key) {
  std::string value;
  if (!source.m_pProject) return value;
  const std::string section = SectionOf(Str(configuration), source.m_listedPath);
  ReadProfileStringEx(section.c_str(), key, value, source.m_pProject->GetProjectFilePath().c_str());
  return value;
}

// Writes one key of the file's section (a null value removes it), flushes
// the file and keeps the cache entry `cacheValue` when given.
static BOOL WriteFileSetting(COneSourceFile& source, const char* configuration, const char* key, const char* value,
                             const char* cacheValue) {
  if (!source.m_pProject) return FALSE;
  const std::string section = SectionOf(Str(configuration), source.m_listedPath);
  const char* file = source.m_pProject->GetProjectFilePath().c_str();
  const BOOL ok = WritePrivateProfileStringA(section.c_str(), key, value, file);
  FlushProfile(file);
  if (cacheValue) source.m_settingsCache.SetValue(Str(configuration), key, cacheValue);
  return ok;
}

BOOL COneSourceFile::GetSetting(const char* configuration, const char* key, std::string& value) const {
  if (m_settingsCache.GetValue(Str(configuration), key, value)) return TRUE;
  value = ReadFileSetting(*this, configuration, key);
  return TRUE;
}

BOOL COneSourceFile::SetNoBuild(const char* configuration, const char* value) {
  return WriteFileSetting(*this, configuration, "NoBuild", Str(value), Str(value));
}

BOOL COneSourceFile::SetCompileOption(const char* configuration, const char* options) {
  BOOL ok = WriteFileSetting(*this, configuration, "COMPILE", Str(options), Str(options));
  if (!WriteFileSetting(*this, configuration, "UPDATE", "1", "1")) ok = FALSE;
  return ok;
}

BOOL COneSourceFile::SetTempDir(const char* configuration, const char* folder) {
  return WriteFileSetting(*this, configuration, "TEMP", Str(folder), Str(folder));
}

BOOL COneSourceFile::SetUpdateFlag(const char* configuration, BOOL flag) {
  if (flag) return WriteFileSetting(*this, configuration, "UPDATE", "1", "1");
  WriteFileSetting(*this, configuration, "UPDATE", nullptr, "0");
  return TRUE;
}

BOOL COneSourceFile::IsBuilt(const char* configuration) const {
  std::string value;
  GetSetting(configuration, "NoBuild", value);
  return std::atoi(value.c_str()) != 1;
}

int COneSourceFile::IsCustomBuild(const char* configuration) const {
  std::string value;
  GetSetting(configuration, "CustomBuild", value);
  return std::atoi(value.c_str());
}

BOOL COneSourceFile::GetUpdateFlag(const char* configuration) const {
  std::string value;
  GetSetting(configuration, "UPDATE", value);
  return std::atoi(value.c_str()) == 1;
}

BOOL COneSourceFile::GetCompileOption(const char* configuration, std::string& options) const {
  GetSetting(configuration, "COMPILE", options);
  if (!options.empty()) return TRUE;
  std::string blank;
  GetSetting(configuration, "BlankCompileOption", blank);
  if (blank == "1") return TRUE;
  if (m_pProject) m_pProject->GetCompileOption(configuration, options);
  return TRUE;
}

BOOL COneSourceFile::GetTempDir(const char* configuration, std::string& folder) const {
  return GetSetting(configuration, "TEMP", folder);
}

BOOL COneSourceFile::MarkUpdateIfInherited(const char* configuration) {
  if (ReadFileSetting(*this, configuration, "COMPILE").empty()) SetUpdateFlag(configuration, TRUE);
  return TRUE;
}

BOOL COneSourceFile::IsWarningToError(const char* configuration) const {
  if (m_kind < CC || m_kind > MPP || !IsBuilt(configuration) || !m_pProject) return FALSE;
  std::string value = ReadFileSetting(*this, configuration, "WarningToError");
  if (value.empty()) ReadMacroString(configuration, "WarningToError", value, m_pProject->GetProjectFilePath().c_str());
  return value == "1";
}

BOOL COneSourceFile::IsLcfUsed(const char* configuration) const {
  if (!IsLcf()) return FALSE;
  return std::atoi(ReadFileSetting(*this, configuration, "NoLCF").c_str()) == 0;
}

BOOL COneSourceFile::SetLcfUsed(const char* configuration, BOOL used) {
  std::string section;
  if (!IsLcf() || !MakeSectionName(configuration, section)) return FALSE;
  const std::string value = used ? "0" : "1";
  return WriteProfileStringEx(section.c_str(), "NoLCF", value.c_str(), m_pProject->GetProjectFilePath().c_str());
}

BOOL COneSourceFile::LoadSettings(const char* configuration) {
  if (!m_pProject) return FALSE;
  std::string section;
  MakeSectionName(configuration, section);
  const CSectionData* data = m_pProject->m_profile.FindSection(section.c_str());
  for (const char* key : kCachedKeys) {
    std::string value;
    if (data) {
      std::string upper = key;
      CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
      auto it = data->m_values.find(upper);
      if (it != data->m_values.end()) value = it->second;
    }
    m_settingsCache.SetValue(Str(configuration), key, value.c_str());
  }
  return TRUE;
}

namespace {

BOOL ReloadKey(COneSourceFile& source, const char* configuration, const char* key) {
  if (!source.m_pProject) return FALSE;
  const std::string value = ReadFileSetting(source, configuration, key);
  return source.m_settingsCache.SetValue(Str(configuration), key, value.c_str());
}

}  // namespace

BOOL COneSourceFile::ReloadNoBuild(const char* configuration) { return ReloadKey(*this, configuration, "NoBuild"); }

BOOL COneSourceFile::ReloadCustomBuild(const char* configuration) {
  return ReloadKey(*this, configuration, "CustomBuild");
}

BOOL COneSourceFile::ReloadTempDir(const char* configuration) { return ReloadKey(*this, configuration, "TEMP"); }

BOOL COneSourceFile::ReloadUpdateFlag(const char* configuration) { return ReloadKey(*this, configuration, "UPDATE"); }

BOOL COneSourceFile::ReloadCompileOption(const char* configuration) {
  const BOOL a = ReloadKey(*this, configuration, "COMPILE");
  const BOOL b = ReloadKey(*this, configuration, "BlankCompileOption");
  return a && b;
}

BOOL COneSourceFile::ReloadSettings(const char* configuration) {
  BOOL ok = ReloadUpdateFlag(configuration);
  ok = ReloadNoBuild(configuration) && ok;
  ok = ReloadCustomBuild(configuration) && ok;
  ok = ReloadTempDir(configuration) && ok;
  ok = ReloadCompileOption(configuration) && ok;
  return ok;
}

BOOL COneSourceFile::ForgetConfiguration(const char* configuration) {
  return m_settingsCache.RemoveGroup(Str(configuration));
}

BOOL COneSourceFile::UpdateOwnOptionFlag(const char* configuration, const char* projectOptions) {
  std::string cfg;
  if (m_pProject && configuration && m_pProject->HasConfiguration(configuration))
    cfg = configuration;
  else if (m_pProject)
    m_pProject->GetActiveConfiguration(cfg);
  if (m_pProject && IsBuilt(cfg.c_str()) && !IsCustomBuild(cfg.c_str())) {
    std::string q;
    if (projectOptions)
      q = projectOptions;
    else
      m_pProject->GetCompileOption(cfg.c_str(), q);
    std::string f;
    GetCompileOption(cfg.c_str(), f);
    if (!zw::EqualNoCase(f, q) && m_kind != SOURCE_NONE && m_kind != LINK) {
      m_fileInfo.m_flags |= kFileInfoOwnOptions;
      return TRUE;
    }
  }
  m_fileInfo.m_flags &= ~kFileInfoOwnOptions;
  return TRUE;
}

// ------------------------------------------------------------ custom build

namespace {

// "<countKey>" read as a number, then every non-empty "<itemKey>-<i>".
void ReadSettingList(const COneSourceFile& source, const char* configuration, const char* countKey, const char* itemKey,
                     StringArray& list) {
  list.clear();
  if (!source.m_pProject) return;
  const std::string section = SectionOf(Str(configuration), source.m_listedPath);
  projhub::ReadCountedList(section.c_str(), countKey, itemKey, source.m_pProject->GetProjectFilePath().c_str(), list);
}

// A dependency as written, made absolute against the project folder for
// the existence test.
bool DependencyExists(const COneSourceFile& source, const std::string& path) {
  std::string drive, dir, fname, ext;
  SplitPathParts(path, drive, dir, fname, ext);
  if (!drive.empty() || path.compare(0, 1, "\\") == 0 || !source.m_pProject) return FileExists(path);
  return FileExists(source.m_pProject->GetProjectFolder() + path);
}

}  // namespace

BOOL COneSourceFile::GetCBuildComment(const char* configuration, std::string& text) const {
  text = ReadFileSetting(*this, configuration, "CBuildComment");
  return TRUE;
}

BOOL COneSourceFile::GetCBuildCommands(const char* configuration, StringArray& list) const {
  ReadSettingList(*this, configuration, "CBuildCommandCount", "CBuildCommand", list);
  return TRUE;
}

BOOL COneSourceFile::GetCBuildDependencies(const char* configuration, StringArray& list, BOOL quote,
                                           BOOL existingOnly) const {
  StringArray all;
  ReadSettingList(*this, configuration, "CBuildDependencyCount", "CBuildDependency", all);
  if (!existingOnly) {
    list = all;
    return TRUE;
  }
  list.clear();
  for (const std::string& entry : all) {
    if (!DependencyExists(*this, entry)) continue;
    list.push_back(quote ? QuoteIfBlank(entry) : entry);
  }
  return TRUE;
}

BOOL COneSourceFile::GetCBuildOutputs(const char* configuration, StringArray& list) const {
  ReadSettingList(*this, configuration, "CBuildOutputCount", "CBuildOutput", list);
  return TRUE;
}

BOOL COneSourceFile::GetCBuildInputLine(const char* configuration, std::string& text) const {
  text = QuoteIfBlank(m_listedPath) + " ";
  StringArray deps;
  GetCBuildDependencies(configuration, deps, TRUE, TRUE);
  for (const std::string& d : deps) text += d + " ";
  return TRUE;
}

BOOL COneSourceFile::GetCBuildOutputLine(const char* configuration, std::string& text, int quoted) {
  text.clear();
  StringArray outputs;
  GetCBuildOutputs(configuration, outputs);
  for (std::string output : outputs) {
    ExpandMacros(output, m_macroNames, m_macroValues);
    if (m_pProject) ExpandMacros(output, m_pProject->m_macroNames, m_pProject->m_macroValues);
    if (output.find('$') == std::string::npos) CreateOutputFolder(output.c_str());
    AppendOutputToLine(text, output, quoted);
  }
  return TRUE;
}

// ------------------------------------------------------------ view and status

BOOL COneSourceFile::GetImage(const char* configuration, int* image) const {
  int result = IsLcf() ? kImageLcf : m_image;
  std::string cfg = Str(configuration);
  if (!m_pProject || !m_pProject->HasConfiguration(cfg.c_str())) {
    StringArray configurations;
    if (m_pProject) m_pProject->GetConfigurations(configurations);
    // A project without configurations has no settings to show.
    if (configurations.empty()) {
      if (image) *image = result;
      return TRUE;
    }
    cfg = configurations.front();
  }
  if (IsLcf()) {
    if (!IsLcfUsed(cfg.c_str())) result = kImageNotBuilt;
  } else if (!IsBuilt(cfg.c_str())) {
    result = kImageNotBuilt;
  } else if (IsCustomBuild(cfg.c_str()) && (m_kind == LINK || m_kind == SOURCE_NONE)) {
    result = kImageCustomBuild;
  }
  if (image) *image = result;
  return TRUE;
}

BOOL COneSourceFile::GetToolLabel(const char* configuration, std::string& text) const {
  if (IsCustomBuild(configuration))
    text = "Custom Build";
  else if (HasToolClass() || (m_flags & kSourceConfigurator))
    text = "Lang Tool";
  else
    text.clear();
  return TRUE;
}

BOOL COneSourceFile::AddLinkInput(const char* configuration, StringArray& list) const {
  if (m_kind != LINK || IsLcf() || !IsBuilt(configuration)) return FALSE;
  list.push_back(m_listedPath);
  return TRUE;
}

BOOL COneSourceFile::RefreshExists() {
  m_fileInfo.m_flags |= kFileInfoAlways;
  if (FileExists(m_fullPath))
    m_fileInfo.m_flags |= kFileInfoExists;
  else
    m_fileInfo.m_flags &= ~kFileInfoExists;
  return TRUE;
}

BOOL COneSourceFile::RefreshArchiveStatus() {
  m_archiveStatus = 0;
  m_archiveInfo.clear();
  m_archiveInfo2.clear();
  CProjectData& service = GetProjectData();
  if (!service.m_pSccProvider || !m_pProject) return FALSE;
  m_archiveStatus = static_cast<DWORD>(
      QueryNewFileSccStatus(service.m_pSccProvider, m_listedPath.c_str(), m_pProject->GetZccPath().c_str(),
                            service.m_strUserName.c_str(), m_archiveInfo, m_archiveInfo2));
  return TRUE;
}

int COneSourceFile::GetCustomEventIds(std::vector<DWORD>& ids) const {
  ids.clear();
  if (!g_eventPool || m_ext.size() < 2) return 0;
  CDWordArray found;
  g_eventPool->GetEventID(m_ext.c_str() + 1, found);
  for (INT_PTR i = 0; i < found.GetSize(); ++i) ids.push_back(found.GetAt(i));
  return static_cast<int>(ids.size());
}

// ------------------------------------------------------------ dependency records

BOOL COneSourceFile::RemoveDependencyRecord(const char* configuration) {
  if (!configuration) {
    m_dependencyRecords.clear();
    return TRUE;
  }
  for (auto it = m_dependencyRecords.begin(); it != m_dependencyRecords.end(); ++it)
    if (SameNoCase((*it)->m_configuration, configuration)) {
      m_dependencyRecords.erase(it);
      return TRUE;
    }
  return FALSE;
}

DependencyRecord* COneSourceFile::FindDependencyRecord(const char* configuration) const {
  for (const auto& r : m_dependencyRecords)
    if (SameNoCase(r->m_configuration, configuration)) return r.get();
  return nullptr;
}

BOOL COneSourceFile::GetDependencies(const char* configuration, StringArray& list) const {
  const DependencyRecord* r = FindDependencyRecord(configuration);
  if (!r) return FALSE;
  list.insert(list.end(), r->m_paths.begin(), r->m_paths.end());
  return TRUE;
}

BOOL COneSourceFile::CopyDependencyRecord(const char* newConfiguration, const char* existingConfiguration) {
  const DependencyRecord* r = FindDependencyRecord(existingConfiguration);
  if (!r) return FALSE;
  auto copy = std::make_unique<DependencyRecord>(*r);
  copy->m_configuration = Str(newConfiguration);
  copy->m_changed = TRUE;
  m_dependencyRecords.push_back(std::move(copy));
  return TRUE;
}

BOOL COneSourceFile::WriteDependencySection(CLineWriter& out) const {
  if (!out.WriteLine("[" + m_listedPath + "]")) return FALSE;
  for (const auto& r : m_dependencyRecords)
    if (!r->Write(out)) return FALSE;
  return TRUE;
}

BOOL COneSourceFile::ReadDependencySection(CLineReader& in) {
  BOOL ok = TRUE;
  std::string line;
  while (in.ReadLine(line)) {
    if (!line.empty() && line[0] == '[') {
      in.PushBack(line);
      break;
    }
    std::string configuration;
    int count = 0;
    if (!DependencyRecord::ParseHeader(line, configuration, count)) continue;
    auto record = std::make_unique<DependencyRecord>(configuration);
    if (!record->Read(in, count)) ok = FALSE;
    // A configuration read twice keeps the later record.
    RemoveDependencyRecord(configuration.c_str());
    m_dependencyRecords.push_back(std::move(record));
  }
  return ok;
}

BOOL COneSourceFile::GetDependencyList(const char* configuration, std::string& text) const {
  text.clear();
  const DependencyRecord* r = FindDependencyRecord(configuration);
  if (!r) return FALSE;
  for (const std::string& p : r->m_paths) text += p + ";";
  return TRUE;
}

BOOL COneSourceFile::HasChangedDependencies() const {
  for (const auto& r : m_dependencyRecords)
    if (r->m_changed) return TRUE;
  return FALSE;
}

void COneSourceFile::ClearDependencyChanges() {
  for (const auto& r : m_dependencyRecords) r->m_changed = FALSE;
}

BOOL COneSourceFile::RemoveConfigurationRecord(const char* configuration) {
  if (!configuration) {
    m_dependencyRecords.clear();
    m_settingsCache.RemoveAll();
    return TRUE;
  }
  while (RemoveDependencyRecord(configuration)) {
  }
  ForgetConfiguration(configuration);
  return TRUE;
}

}  // namespace projhub
