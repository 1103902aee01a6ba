// A source's dependency scan and the project's dependency updates.
#include <memory>

#include <algorithm>
#include <cstdio>

#include "projhub/includescanner.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "oleaut/bstr.h"
#include "projhub/textutils.h"
#include "ui/queue.h"
#include "win/clock.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace projhub {

namespace {

// The folders with their "$(" references expanded from the file's macro
// lists and then the project's.
void ExpandScanFolders(StringArray& folders, const ScanRequest& request) {
  // The file's lists go first, so a file macro whose value refers to a project macro can still be
  // resolved by the second call.
  ExpandMacroLists(folders, request.fileMacroNames, request.fileMacroValues);
  ExpandMacroLists(folders, request.projectMacroNames, request.projectMacroValues);
}

// The modification time of a file as a record stamp, to the file system's
// 100 ns, so that a save within the second of a scan counts as later; FALSE
// when its status cannot be read.
BOOL ScanStampOf(const std::string& path, std::string& stamp) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return FALSE;
  stamp = FormatTimeStampPrecise(data.ftLastWriteTime);
  return TRUE;
}

}  // namespace

// Builds one record for the requested configuration and appends it at the end. It does not look
// for an older record, so the caller must remove that first, as UpdateDependencies does.
BOOL COneSourceFile::ScanDependencies(const ScanRequest& request) {
  auto record = std::make_unique<DependencyRecord>(request.configuration);
  COneProjectData* project = m_pProject;
  CIncludeScanner& scanner = IncludeScanner();
  // The scanner is shared between scans, so the family is set again for each source that has a
  // project.
  if (project) scanner.SetScanFamily(project->m_cpuFamily);
  const char* configuration = request.configuration.c_str();
  const int type = ScanType(m_ext.c_str());
  if (IsLcf()) {
    // A linker file that this configuration does not use gets no record at all, unlike a file of
    // scan type 0, which gets one without paths.
    if (!IsLcfUsed(configuration)) return TRUE;
    StringArray folders;
    std::string link;
    if (project) {
      project->GetLinkOption(configuration, link);
      // The folders of the link option come before the project's library folders, and the scanner
      // receives them in that order.
      CollectOptionValues(link.c_str(), folders, "-L");
      project->GetLibraryFolders(folders);
    }
    ExpandScanFolders(folders, request);
    StringArray libraries;
    scanner.ScanLcfLibraries(m_fullPath, folders, libraries);
    for (const std::string& library : libraries) record->Add(library, "");
  } else if (type != 0) {
    std::string options;
    GetCompileOption(configuration, options);
    StringArray folders;
    CollectOptionValues(options.c_str(), folders, "-I");
    // A folderCount of -1 means the caller prepared no folders and they are gathered here.
    // Otherwise cachedFolders already holds include and system folders together, as
    // UpdateDependencies fills it. The file's own "-I" folders stand first in both cases.
    if (request.folderCount == -1) {
      if (project) {
        project->GetIncludeFolders(folders);
        project->GetSystemIncludePaths(folders);
      }
    } else {
      folders.insert(folders.end(), request.cachedFolders.begin(), request.cachedFolders.end());
    }
    ExpandScanFolders(folders, request);
    StringArray paths, kinds;
    scanner.ScanFileDependencies(m_fullPath, paths, kinds, folders, request.angleSkip, request.report, m_fname + m_ext,
                                 project ? project->m_name : std::string());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      std::string path = paths[i];
      // Files that exist are stored relative to the project file, which IsDependencyUpdateNeeded
      // and the file tree reverse with MakeAbsolutePath. A name that was not found is kept as the
      // scanner gave it.
      if (project && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        std::string relative;
        if (MakeRelativePath(project->GetProjectFile().c_str(), path.c_str(), relative)) path = relative;
      }
      record->Add(path, i < kinds.size() ? kinds[i] : std::string());
    }
  }
  record->m_valid = 1;
  FILETIME now{};
  // The stamp is the current time, not a file's time. It passes through the same formatter as the
  // write times in ScanStampOf, which lets IsDependencyUpdateNeeded compare the two as strings.
  GetSystemTimePreciseAsFileTime(&now);
  record->m_stamp = FormatTimeStampPrecise(now);
  // Marks a freshly scanned record; DependencyRecord::Read sets FALSE for one loaded from the
  // dependency file.
  record->m_changed = TRUE;
  m_dependencyRecords.push_back(std::move(record));
  return TRUE;
}

// Without a record a scan is needed. Otherwise the source or one of its recorded includes must
// have been written after the record's stamp; an equal time does not count.
BOOL COneSourceFile::IsDependencyUpdateNeeded(const char* configuration) const {
  const DependencyRecord* record = FindDependencyRecord(configuration);
  if (!record) return TRUE;
  std::string stamp;
  if (!ScanStampOf(m_fullPath, stamp)) return FALSE;
  if (stamp > record->m_stamp) return TRUE;
  for (const std::string& path : record->m_paths) {
    // Without a project there is nothing to resolve against, so the recorded path is used as it
    // stands.
    std::string full = path;
    if (m_pProject) MakeAbsolutePath(m_pProject->GetProjectFile().c_str(), path.c_str(), full);
    if (!ScanStampOf(full, stamp)) return FALSE;
    if (stamp > record->m_stamp) return TRUE;
  }
  return FALSE;
}

// Mode 0 scans every source again; the other modes scan only where IsDependencyUpdateNeeded says
// so. FALSE means cancelled, and the records replaced up to then stay replaced.
BOOL COneProjectData::UpdateDependencies(int mode, HWND progress) {
  // The update only reads: one listing of each folder serves every source.
  zw::PathWalkCache listings;
  CIncludeScanner& scanner = IncludeScanner();
  scanner.SetIncludeBaseFolder(m_projectFolder);
  ScanRequest request;
  GetIncludeFolders(request.cachedFolders);
  // Counted before the system paths are appended, so it covers the include folders only. Being
  // other than -1, it also tells ScanDependencies to use the cached list.
  request.folderCount = static_cast<int>(request.cachedFolders.size());
  GetSystemIncludePaths(request.cachedFolders);
  std::string active;
  GetActiveConfiguration(active);
  // A converted project takes relative include folders from each file's
  // own folder.
  const bool converted = IsLodraProject() != FALSE;
  for (const std::string& configuration : m_configurations) {
    PrepareCustomBuildMacros(configuration.c_str(), MakeSingle);
    request.configuration = configuration;
    request.report = configuration == active ? 1 : 0;
    // Copied after PrepareCustomBuildMacros has run for this configuration, so that each pass
    // expands folders with its own values.
    request.projectMacroNames = m_macroNames;
    request.projectMacroValues = m_macroValues;
    for (const auto& source : m_sources) {
      // A build that has started (its cancel token exists) stops the update.
      if (GetProjectData().IsCancelRequested()) return FALSE;
      if (converted) scanner.SetIncludeBaseFolder(source->GetFolder());
      const bool rescan = mode == 0 || source->IsDependencyUpdateNeeded(configuration.c_str());
      if (rescan) {
        if (mode == 1) m_dependenciesChanged = TRUE;
        // Repeats until no record of this configuration is left, because ScanDependencies only
        // appends.
        while (source->RemoveDependencyRecord(configuration.c_str())) {
        }
        request.fileMacroNames = source->m_macroNames;
        request.fileMacroValues = source->m_macroValues;
        source->ScanDependencies(request);
      }
      // One step per source and configuration, scanned or not, which matches the total that
      // RunDependencyUpdate announces.
      if (progress) PostMessageA(progress, WM_USER + 1, 0, 0);
    }
  }
  return TRUE;
}

// The file is written and the tree refreshed after a cancelled update too, with whatever records
// exist by then.
BOOL COneProjectData::Reload(HWND progress) {
  const BOOL result = UpdateDependencies(0, progress);
  // Comes before the refresh, because the tree draws no dependency group unless HasDependencyFile
  // says there is a file.
  WriteDependencyFile(FALSE);
  GetProjectData().RefreshProjectDependencies(m_name.c_str());
  return result;
}

// UpdateDependencies raises the flag in mode 1 just before its first rescan. If nothing was out of
// date, neither the file nor the tree is touched.
BOOL COneProjectData::ReloadIfChanged(HWND progress) {
  m_dependenciesChanged = FALSE;
  const BOOL result = UpdateDependencies(1, progress);
  if (m_dependenciesChanged) {
    WriteDependencyFile(FALSE);
    GetProjectData().RefreshProjectDependencies(m_name.c_str());
  }
  return result;
}

}  // namespace projhub

namespace projhub {

// Looks the name up with the settings of the project that holds the including file, in its active
// configuration. The result is TRUE only if the path found also exists on disk.
BOOL ModelFindIncludeFile(int mode, const std::string& file, const std::string& name, std::string& path) {
  CProjectData& data = GetProjectData();
  CIncludeScanner& scanner = IncludeScanner();
  StringArray folders;
  // The including file's folder stands at entries 0 and 1, as in a scan,
  // so that angle-bracket names are looked for from the first "-I" folder.
  if (file.size() >= 2 && file[1] == ':') folders.assign(2, file.substr(0, file.find_last_of("\\/") + 1));
  COneProjectData* owner = nullptr;
  COneSourceFile* source = nullptr;
  // A file may belong to several projects. The active one is asked first, then the others in list
  // order until one has it.
  if (COneProjectData* active = FindProjectByKey(data.m_activeProjectKey.c_str())) {
    if ((source = active->FindSourceFile(file.c_str())) != nullptr) owner = active;
  }
  for (std::size_t i = 0; !owner && i < data.m_projects.size(); ++i) {
    if ((source = data.m_projects[i]->FindSourceFile(file.c_str())) != nullptr) owner = data.m_projects[i].get();
  }
  if (owner) {
    std::string configuration, options;
    owner->GetActiveConfiguration(configuration);
    source->GetCompileOption(configuration.c_str(), options);
    CollectOptionValues(options.c_str(), folders, "-I");
    owner->GetSystemIncludePaths(folders);
    scanner.SetIncludeBaseFolder(owner->GetProjectFolder());
    scanner.SetScanFamily(owner->m_cpuFamily);
  } else {
    // The scanner is shared and may still hold the base folder of an earlier scan, so it is
    // emptied for a file without a project.
    scanner.SetIncludeBaseFolder(std::string());
    folders.resize(std::min<std::size_t>(folders.size(), 2));
  }
  scanner.ResolveIncludeFile(owner ? owner->m_name : std::string(), name, folders, path, mode == 2 ? 0 : 1);
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace projhub

namespace projhub {

namespace {

void WriteUpdateLine(const char* code, UINT textId, LONG type) {
  WriteOutputLine((std::string(code) + LoadResourceText(textId)).c_str(), type);
}

}  // namespace

// The return value is TRUE even after a cancel; the caller learns of that from result, which is
// then "1". The remaining projects are skipped in that case.
BOOL CProjectData::RunDependencyUpdate(const std::vector<COneProjectData*>& projects, HWND window, bool changedOnly,
                                       bool workspaceWide, std::string& result) {
  ClearOutputTab();
  ShowOutputTab();
  WriteUpdateLine("I-007-1000:", 5070, 18);
  m_dependencyUpdateRunning = 1;
  m_dependencyUpdateAll = workspaceWide ? 1 : 0;
  m_dependencyWarnings = 0;
  DWORD setting = 0;
  GetBuilderRegValue("UpdateDependencyFile", &setting, 0);
  m_bUpdateDependencyFile = setting;
  LPARAM total = 0;
  // The length of the progress range: a project with 20 sources and 3 configurations adds 60
  // steps.
  for (const COneProjectData* p : projects)
    total += static_cast<LPARAM>(p->m_sources.size() * p->m_configurations.size());
  if (window) PostMessageA(window, WM_USER, 0, total);
  for (COneProjectData* p : projects) {
    // The message is posted, so the string must outlive this call. It is not freed here; the
    // window that receives it has to do that.
    if (window) PostMessageA(window, WM_USER + 3, 0, reinterpret_cast<LPARAM>(zo::BstrFromAnsi(p->m_name)));
    const BOOL ok = changedOnly ? p->ReloadIfChanged(window) : p->Reload(window);
    if (!ok) {
      result = "1";
      WriteUpdateLine("I-007-1200:", 5079, 18);
      return TRUE;
    }
  }
  // The count was set to 0 above, so it covers this run only. A cancelled run returns before this
  // summary.
  if (m_dependencyWarnings != 0) {
    const std::string format = LoadResourceText(5074);
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), m_dependencyWarnings);
    WriteOutputLine((std::string("W-007-D002:") + text).c_str(), 17);
  }
  WriteUpdateLine("I-007-1100:", 5071, 18);
  return TRUE;
}

}  // namespace projhub
