// COneProjectData: the project's sources.  Folder sections of the working
// copy list the files ("Folder", "SOURCECOUNT", "SOURCE%d"); the project
// keeps one COneSourceFile per file, by load order, by lower-case full
// path and by lower-case written path.  Also the per-configuration records
// of all sources and the dependency file (".zde").
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include "kitbag/pathutil.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "ui/msgbox.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"
#include "win/textfile.h"

namespace projhub {

namespace {

constexpr UINT kTextUnknownDependencySections = 5069;

std::string SourceKey(int index) { return "SOURCE" + std::to_string(index); }

// A SOURCE entry resolved against the project folder: an entry with a
// drive or beginning with "\\" stands as it is; any other is put below
// the project's drive and folder.
std::string ResolveEntry(const COneProjectData& project, const std::string& entry) {
  std::string drive, dir, fname, ext;
  SplitPathParts(entry, drive, dir, fname, ext);
  if (!drive.empty() || entry.compare(0, 2, "\\\\") == 0) return FullPath(entry);
  return FullPath(project.m_drive + project.m_dir + dir + fname + ext);
}

// `path` made absolute against the project file: a path with a drive or
// beginning with "\\" stays, one beginning with one "\" gets the project's
// drive, any other is put below the project's folder.
std::string MakeAbsoluteToProject(const COneProjectData& project, const std::string& path) {
  std::string drive, dir, fname, ext;
  SplitPathParts(path, drive, dir, fname, ext);
  if (!drive.empty() || path.compare(0, 2, "\\\\") == 0) return FullPath(path);
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return FullPath(project.m_drive + path);
  return FullPath(project.m_drive + project.m_dir + path);
}

// Sub-folders of `section` below their folder, depth first; a folder that
// names one of its ancestors or one already listed is not walked again.
void CollectFolders(const COneProjectData& project, const std::string& section, StringArray& list,
                    StringArray& ancestors) {
  std::string folders;
  if (!project.m_profile.GetValue(section.c_str(), "FOLDER", folders))
    ReadProfileStringEx(section.c_str(), "Folder", folders, project.GetProjectFilePath().c_str());
  ancestors.push_back(section);
  for (const std::string& folder : SplitNonEmpty(folders)) {
    if (ContainsNoCase(ancestors, folder) || ContainsNoCase(list, folder)) continue;
    CollectFolders(project, folder, list, ancestors);
    list.push_back(folder);
  }
  ancestors.pop_back();
}

// The section's entries in the working copy, pre-order: its own, then
// each sub-folder's.
void CollectWorkingCopyEntries(const COneProjectData& project, const std::string& section, StringArray& entries,
                               StringArray& walked) {
  if (ContainsNoCase(walked, section)) return;
  walked.push_back(section);
  const std::string file = project.GetProjectFilePath();
  StringArray own;
  ReadSourceList(section.c_str(), own, file.c_str());
  entries.insert(entries.end(), own.begin(), own.end());
  std::string folders;
  ReadProfileStringEx(section.c_str(), "Folder", folders, file.c_str());
  for (const std::string& folder : SplitNonEmpty(folders)) CollectWorkingCopyEntries(project, folder, entries, walked);
}

// The SOURCE entries of a section of the working copy (direct reads,
// empty entries kept), and the count the section states.
StringArray ReadRawEntries(const std::string& file, const std::string& section, int* count) {
  StringArray entries;
  ReadSourceList(section.c_str(), entries, file.c_str());
  if (count)
    *count = std::max(0, static_cast<int>(GetPrivateProfileIntA(section.c_str(), "SOURCECOUNT", 0, file.c_str())));
  return entries;
}

// Writes the kept entries as SOURCE0.., deletes the keys present from
// their count up to `formerCount` - 1 and writes SOURCECOUNT.
void WriteKeptEntries(const std::string& file, const std::string& section, const StringArray& kept, int formerCount) {
  const int k = static_cast<int>(kept.size());
  for (long i : PresentIndexes(ReadKeyNames(section.c_str(), file.c_str()), "SOURCE", formerCount))
    if (i >= k)
      WritePrivateProfileStringA(section.c_str(), SourceKey(static_cast<int>(i)).c_str(), nullptr, file.c_str());
  for (int i = 0; i < k; ++i)
    WritePrivateProfileStringA(section.c_str(), SourceKey(i).c_str(), kept[i].c_str(), file.c_str());
  WritePrivateProfileStringA(section.c_str(), "SOURCECOUNT", std::to_string(k).c_str(), file.c_str());
}

// Deletes the source's section from the project's function database file.
void RemoveFunctionSection(const COneProjectData& project, const COneSourceFile& source) {
  const std::string& file = project.m_functionDbFile;
  if (file.empty() || GetFileAttributesA(file.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  ClearReadOnly(file.c_str());
  WritePrivateProfileStringA(source.GetWrittenPath().c_str(), nullptr, nullptr, file.c_str());
  FlushProfile(file);
}

void DeleteSettingsSections(const COneProjectData& project, const COneSourceFile& source) {
  StringArray configurations;
  project.GetConfigurations(configurations);
  const std::string file = project.GetProjectFilePath();
  for (const std::string& cfg : configurations) {
    const std::string section = cfg + "!" + source.GetWrittenPath();
    WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file.c_str());
  }
}

}  // namespace

// ------------------------------------------------------------ loading

void COneProjectData::ClearSources() {
  m_sourcesByPath.clear();
  m_sourcesByName.clear();
  m_sources.clear();
}

int COneProjectData::GetFolders(const char* section, StringArray& list) {
  StringArray ancestors;
  CollectFolders(*this, Str(section), list, ancestors);
  return static_cast<int>(list.size());
}

namespace {

// Creates the source of an entry (an existing entry: no archive query)
// unless the file is loaded already.
void LoadEntry(COneProjectData& project, const std::string& entry) {
  if (entry.empty()) return;
  const std::string full = ResolveEntry(project, entry);
  if (project.FindSourceFile(full.c_str())) return;
  auto source = std::make_unique<COneSourceFile>(full.c_str(), &project, TRUE);
  source->SetWrittenPath(entry);
  COneSourceFile* raw = source.get();
  project.m_sources.push_back(std::move(source));
  project.m_sourcesByPath[LowerText(raw->GetFullPath())] = raw;
  project.m_sourcesByName[LowerText(raw->GetWrittenPath())] = raw;
}

// The project's open folders and expansion state from the workspace's
// state file, and the converted-project flag.
void LoadProjectState(COneProjectData& project) {
  const std::string& state = GetProjectData().m_openStateFile;
  if (!state.empty()) {
    std::string folders;
    ReadProfileStringEx("OpenProjectFolder", project.m_name.c_str(), folders, state.c_str());
    project.m_openFolders = SplitNonEmpty(folders);
    project.m_expandState =
        static_cast<int>(GetPrivateProfileIntA("OpenProjectExpand", project.m_name.c_str(), 2, state.c_str()));
  }
}

void LoadLodraFlag(COneProjectData& project) {
  project.m_lodraConverted = static_cast<int>(
      GetPrivateProfileIntA("PROJECT", "ProjectLodraConvert", 0, project.GetProjectFilePath().c_str()));
}

}  // namespace

BOOL COneProjectData::LoadSourcesFromProfile(BOOL report) {
  ClearSources();
  StringArray sections;
  GetFolders("PROJECT", sections);
  sections.push_back("PROJECT");
  for (const std::string& section : sections) {
    const CSectionData* data = m_profile.FindSection(section.c_str());
    if (!data) continue;
    auto countIt = data->m_values.find("SOURCECOUNT");
    const int count = countIt == data->m_values.end() ? 0 : std::atoi(countIt->second.c_str());
    StringArray keys;
    for (const auto& value : data->m_values) keys.push_back(value.first);
    for (long i : PresentIndexes(keys, "SOURCE", count)) {
      auto it = data->m_values.find(SourceKey(static_cast<int>(i)));
      if (it != data->m_values.end()) LoadEntry(*this, it->second);
    }
  }
  LoadProjectState(*this);
  ReadDependencyFile(report);
  LoadLodraFlag(*this);
  return TRUE;
}

BOOL COneProjectData::LoadSources() {
  ClearSources();
  StringArray entries, walked;
  CollectWorkingCopyEntries(*this, "PROJECT", entries, walked);
  for (const std::string& entry : entries) LoadEntry(*this, entry);
  LoadProjectState(*this);
  ReadDependencyFile(TRUE);
  LoadLodraFlag(*this);
  return TRUE;
}

// ------------------------------------------------------------ lookup

COneSourceFile* COneProjectData::FindSourceFile(const char* fullPath) const {
  auto it = m_sourcesByPath.find(LowerText(Str(fullPath)));
  return it == m_sourcesByPath.end() ? nullptr : it->second;
}

COneSourceFile* COneProjectData::FindSourceByName(const char* fullPath) const {
  for (const auto& s : m_sources)
    if (SameNoCase(s->GetFullPath(), Str(fullPath))) return s.get();
  return nullptr;
}

COneSourceFile* COneProjectData::FindSourceByWrittenName(const char* writtenPath) const {
  auto it = m_sourcesByName.find(LowerText(Str(writtenPath)));
  return it == m_sourcesByName.end() ? nullptr : it->second;
}

COneSourceFile* COneProjectData::FindSourceByTreeItem(TreeItemHandle item) const {
  if (!item) return nullptr;
  for (const auto& s : m_sources)
    if (s->m_hTreeItem == item) return s.get();
  return nullptr;
}

COneSourceFile* COneProjectData::FindSource(const char* path) const {
  const std::string p = Str(path);
  if (p.empty()) return nullptr;
  std::string drive, dir, fname, ext;
  SplitPathParts(p, drive, dir, fname, ext);
  if (!drive.empty() || p.compare(0, 2, "\\\\") == 0) return FindSourceFile(FullPath(p).c_str());
  if (!dir.empty()) {
    const std::string full = (dir[0] == '\\' || dir[0] == '/') ? m_drive + p : m_drive + m_dir + p;
    return FindSourceFile(FullPath(full).c_str());
  }
  for (const auto& s : m_sources)
    if (SameNoCase(s->m_nameWithExt, p)) return s.get();
  return nullptr;
}

BOOL COneProjectData::FindSectionOfSource(const char* fullPath, std::string& section) const {
  const COneSourceFile* source = FindSourceFile(fullPath);
  if (!source) return FALSE;
  const std::string file = GetProjectFilePath();
  std::vector<char> buffer(4096);
  DWORD n;
  for (;;) {
    n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
    if (n + 2 < buffer.size()) break;
    buffer.assign(buffer.size() * 2, '\0');
  }
  for (const char* name = buffer.data(); *name; name += std::strlen(name) + 1) {
    for (const std::string& entry : ReadRawEntries(file, name, nullptr))
      if (SameNoCase(entry, source->GetWrittenPath())) {
        section = name;
        return TRUE;
      }
  }
  return FALSE;
}

BOOL COneProjectData::ResolveSourcePath(const char* path, std::string& fullPath) const {
  const std::string full = MakeAbsoluteToProject(*this, Str(path));
  if (const COneSourceFile* s = FindSourceFile(full.c_str())) {
    fullPath = s->GetFullPath();
    return TRUE;
  }
  std::string drive, dir, fname, ext;
  SplitPathParts(Str(path), drive, dir, fname, ext);
  const std::string name = fname + ext;
  for (const auto& s : m_sources)
    if (SameNoCase(s->m_nameWithExt, name)) {
      fullPath = s->GetFullPath();
      return TRUE;
    }
  return FALSE;
}

BOOL COneProjectData::IsSourceNameFree(const char* path) const {
  for (const auto& s : m_sources)
    if (CompareFileNameAnsExt(s->GetFullPath().c_str(), Str(path))) return FALSE;
  return TRUE;
}

// ------------------------------------------------------------ changing the list

COneSourceFile* COneProjectData::AddSource(const char* path, BOOL mark) {
  const std::string full = ResolveEntry(*this, Str(path));
  // A file the project has already is not added twice.
  if (COneSourceFile* existing = FindSourceFile(full.c_str())) return existing;
  auto source = std::make_unique<COneSourceFile>(full.c_str(), this, FALSE);
  COneSourceFile* raw = source.get();
  m_sources.push_back(std::move(source));
  m_sourcesByPath[LowerText(raw->GetFullPath())] = raw;
  m_sourcesByName[LowerText(raw->GetWrittenPath())] = raw;
  StringArray configurations;
  GetConfigurations(configurations);
  for (const std::string& cfg : configurations) raw->ReloadSettings(cfg.c_str());
  if (mark && raw->HasToolClass())
    for (const std::string& cfg : configurations) MarkMacroUpdate(cfg.c_str());
  return raw;
}

BOOL COneProjectData::RemoveSourceObject(COneSourceFile* source) {
  auto it = std::find_if(m_sources.begin(), m_sources.end(), [&](const auto& s) { return s.get() == source; });
  if (it == m_sources.end()) return FALSE;
  auto byPath = m_sourcesByPath.find(LowerText(source->GetFullPath()));
  if (byPath != m_sourcesByPath.end() && byPath->second == source) m_sourcesByPath.erase(byPath);
  auto byName = m_sourcesByName.find(LowerText(source->GetWrittenPath()));
  if (byName != m_sourcesByName.end() && byName->second == source) m_sourcesByName.erase(byName);
  m_sources.erase(it);
  return TRUE;
}

BOOL COneProjectData::RemoveSource(const char* fullPath, const char* section) {
  COneSourceFile* source = FindSourceFile(fullPath);
  if (!source) return FALSE;
  const std::string file = GetProjectFilePath();
  int formerCount = 0;
  StringArray kept;
  for (const std::string& entry : ReadRawEntries(file, Str(section), &formerCount))
    if (!SameNoCase(entry, source->GetWrittenPath())) kept.push_back(entry);
  WriteKeptEntries(file, Str(section), kept, formerCount);

  StringArray configurations;
  GetConfigurations(configurations);
  DeleteSettingsSections(*this, *source);
  for (const std::string& cfg : configurations) MarkMacroUpdate(cfg.c_str());
  FlushProfile(file);
  RemoveFunctionSection(*this, *source);
  RemoveSourceObject(source);
  return TRUE;
}

BOOL COneProjectData::RemoveSources(const std::vector<TreeItemHandle>& items, const char* section) {
  const std::string file = GetProjectFilePath();
  int formerCount = 0;
  const StringArray entries = ReadRawEntries(file, Str(section), &formerCount);
  if (entries.empty()) return TRUE;
  StringArray kept;
  std::vector<COneSourceFile*> removed;
  for (const std::string& entry : entries) {
    COneSourceFile* source = FindSourceByWrittenName(entry.c_str());
    if (!source) continue;
    const bool selected =
        source->m_hTreeItem && std::find(items.begin(), items.end(), source->m_hTreeItem) != items.end();
    if (selected) {
      if (std::find(removed.begin(), removed.end(), source) == removed.end()) removed.push_back(source);
    } else {
      kept.push_back(entry);
    }
  }
  WriteKeptEntries(file, Str(section), kept, formerCount);

  bool markAll = false;
  for (COneSourceFile* source : removed) {
    DeleteSettingsSections(*this, *source);
    RemoveFunctionSection(*this, *source);
    if (source->HasToolClass()) markAll = true;
    RemoveSourceObject(source);
  }
  if (markAll) {
    StringArray configurations;
    GetConfigurations(configurations);
    for (const std::string& cfg : configurations) MarkMacroUpdate(cfg.c_str());
  }
  FlushProfile(file);
  return TRUE;
}

BOOL COneProjectData::RemoveSourceByPath(const char* fullPath) {
  COneSourceFile* source = FindSourceFile(fullPath);
  if (!source) return FALSE;
  // The file view is not reachable from here: the section is the one that
  // lists the file.
  std::string section;
  if (!FindSectionOfSource(fullPath, section)) return FALSE;
  StringArray configurations;
  GetConfigurations(configurations);
  for (const std::string& cfg : configurations) {
    const bool built = source->IsBuilt(cfg.c_str()) != FALSE;
    const bool mark = source->HasToolClass() ? built : (built && source->IsCustomBuild(cfg.c_str()) == 1);
    if (mark) MarkMacroUpdate(cfg.c_str());
  }
  return RemoveSource(fullPath, section.c_str());
}

BOOL COneProjectData::ReadSectionSources(const char* section, StringArray& list) const {
  list.clear();
  for (const std::string& entry : ReadRawEntries(GetProjectFilePath(), Str(section), nullptr))
    if (!entry.empty()) list.push_back(entry);
  return TRUE;
}

BOOL COneProjectData::WriteSectionSources(const char* section, const StringArray& list) {
  const std::string file = GetProjectFilePath();
  for (std::size_t i = 0; i < list.size(); ++i)
    WritePrivateProfileStringA(Str(section), SourceKey(static_cast<int>(i)).c_str(), list[i].c_str(), file.c_str());
  WritePrivateProfileStringA(Str(section), "SOURCECOUNT", std::to_string(list.size()).c_str(), file.c_str());
  StringArray configurations;
  GetConfigurations(configurations);
  for (const std::string& cfg : configurations)
    WritePrivateProfileStringA(("PROJECT!MACRO!" + cfg).c_str(), "UPDATE", "1", file.c_str());
  FlushProfile(file);
  return TRUE;
}

BOOL COneProjectData::SortSectionAscending(const char* section) {
  StringArray list;
  ReadSectionSources(section, list);
  SortByFileNameAscending(list);
  return WriteSectionSources(section, list);
}

BOOL COneProjectData::SortSectionDescending(const char* section) {
  StringArray list;
  ReadSectionSources(section, list);
  SortByFileNameDescending(list);
  return WriteSectionSources(section, list);
}

// ------------------------------------------------------------ all sources

void COneProjectData::CopyConfigurationRecords(const char* newConfiguration, const char* existingConfiguration) {
  for (const auto& s : m_sources) s->CopyDependencyRecord(newConfiguration, existingConfiguration);
}

void COneProjectData::RemoveConfigurationRecords(const char* configuration) {
  for (const auto& s : m_sources) s->RemoveConfigurationRecord(configuration);
}

void COneProjectData::RefreshFileExistence() {
  m_filesPresent = 1;
  for (const auto& s : m_sources) {
    s->RefreshExists();
    if (!(s->m_fileInfo.m_flags & kFileInfoExists)) m_filesPresent = 0;
  }
}

void COneProjectData::CollectLinkInputs(const char* configuration, StringArray& list) const {
  list.clear();
  for (const auto& s : m_sources) s->AddLinkInput(configuration, list);
}

void COneProjectData::GetWarningToErrorFiles(const char* configuration, std::string& text) const {
  for (const auto& s : m_sources) {
    if (s->GetKind() < CC || s->GetKind() > MPP) continue;
    if (s->IsWarningToError(configuration)) text += s->m_nameWithExt + ";";
  }
}

void COneProjectData::GetSourceEventIds(std::string& text) const {
  std::set<DWORD> seen;
  for (const auto& s : m_sources) {
    std::vector<DWORD> ids;
    s->GetCustomEventIds(ids);
    for (DWORD id : ids)
      if (seen.insert(id).second) text += std::to_string(id) + ";";
  }
}

// ------------------------------------------------------------ dependency file

BOOL COneProjectData::ReadDependencyFile(BOOL report) {
  std::string content;
  if (m_dependencyFile.empty() || !zw::ReadTextFile(m_dependencyFile, content)) return FALSE;
  CTextLineReader reader(content);
  StringArray unknown;
  std::string line;
  while (reader.ReadLine(line)) {
    if (line.empty() || line[0] != '[') continue;
    const std::string name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
    if (SameNoCase(name, "SYSTEM")) continue;
    if (COneSourceFile* source = FindSourceByWrittenName(name.c_str()))
      source->ReadDependencySection(reader);
    else
      unknown.push_back(name);
  }
  if (!unknown.empty() && report) {
    StringArray paths;
    for (const std::string& name : unknown) paths.push_back(MakeAbsoluteToProject(*this, name));
    ShowFileListMessage(kTextUnknownDependencySections, paths, m_name.c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
  return TRUE;
}

BOOL COneProjectData::WriteDependencyFile(BOOL force) {
  if (!force) {
    bool changed = false;
    for (const auto& s : m_sources)
      if (s->HasChangedDependencies()) changed = true;
    if (!changed) return TRUE;
  }
  if (m_dependencyFile.empty()) return FALSE;
  // The [SYSTEM] section (the sort flag) is kept.
  FlushProfile(m_dependencyFile);
  CTextLineWriter out;
  std::string sort;
  ReadProfileStringEx("SYSTEM", "SORT", sort, m_dependencyFile.c_str());
  if (!sort.empty()) {
    out.WriteLine("[SYSTEM]");
    out.WriteLine("SORT=" + sort);
  }
  for (const auto& s : m_sources) s->WriteDependencySection(out);
  ClearReadOnly(m_dependencyFile.c_str());
  if (!GetProjectData().WriteTextFile(m_dependencyFile.c_str(), out.m_text.c_str())) return FALSE;
  FlushProfile(m_dependencyFile);
  for (const auto& s : m_sources) s->ClearDependencyChanges();
  return TRUE;
}

}  // namespace projhub
