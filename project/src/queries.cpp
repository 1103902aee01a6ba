// Queries of other add-ins about the workspace's projects.
#include <algorithm>

#include "hostcalls.h"
#include "projhub/cputools.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"

namespace projhub {

namespace {

// The project named, or the active one for an empty name.
COneProjectData* NamedOrActive(const CProjectData& model, const char* project) {
  const std::string name = Str(project);
  return FindProject(name.empty() ? model.m_activeProjectName.c_str() : name.c_str());
}

std::string QueryConfiguration(const CProjectData& model, const char* configuration) {
  const std::string name = Str(configuration);
  return name.empty() ? model.m_activeConfiguration : name;
}

}  // namespace

BOOL CProjectData::GetProjectString(const char* project, const char* section, StringArray& keys, StringArray& values) {
  keys.clear();
  values.clear();
  COneProjectData* p = FindProject(project);
  if (!p) return FALSE;
  const std::string s = Str(section);
  const std::size_t bang = s.rfind('!');
  const bool macroSection = bang != std::string::npos && SameNoCase(s.substr(0, bang), "PROJECT!MACRO");
  std::string work;
  if (macroSection) {
    StringArray folders;
    CPUTools().GetTempFolders(p->m_cpuFamily.c_str(), folders);
    if (!folders.empty()) work = folders.front();
  }
  for (const std::string& key : ReadKeyNames(s.c_str(), p->m_workingCopy.c_str())) {
    std::string value;
    if (macroSection && (SameNoCase(key, "WORK") || SameNoCase(key, "DefaultWORK")))
      value = work;
    else
      ReadProfileStringEx(s.c_str(), key.c_str(), value, p->m_workingCopy.c_str());
    keys.push_back(key);
    values.push_back(value);
  }
  return TRUE;
}

BOOL CProjectData::PutProjectString(const char* project, const char* section, const StringArray& keys,
                                    const StringArray& values) {
  COneProjectData* p = OpenProject(project);
  if (!p) return FALSE;
  // Whole pairs only: a key without a value is not written.
  const std::size_t pairs = std::min(keys.size(), values.size());
  // The key writer of SetProjectKey: what a value changes is marked and
  // read again as it is there.
  for (std::size_t i = 0; i < pairs; ++i) WriteProjectSetting(*p, Str(section), keys[i], values[i]);
  return TRUE;
}

int CProjectData::IsFileExcluded(const char* project, const char* configuration, const char* file) {
  COneProjectData* p = NamedOrActive(*this, project);
  const std::string cfg = QueryConfiguration(*this, configuration);
  if (!p || !p->HasConfiguration(cfg.c_str())) return -1;
  COneSourceFile* source = p->FindSourceFile(Str(file));
  for (auto it = m_projects.begin(); !source && it != m_projects.end(); ++it) source = (*it)->FindSourceFile(Str(file));
  if (!source) return -1;
  return source->IsBuilt(cfg.c_str()) ? 1 : 0;
}

BOOL CProjectData::GetProjectFiles(const char* project, const char* configuration, StringArray& files) {
  COneProjectData* p = NamedOrActive(*this, project);
  if (!p) return FALSE;
  const std::string cfg = QueryConfiguration(*this, configuration);
  for (const auto& source : p->m_sources) {
    AddUnique(files, source->GetFullPath());
    StringArray dependencies, absolute;
    source->GetDependencies(cfg.c_str(), dependencies);
    MakeAbsoluteList(p->m_projectFile.c_str(), dependencies, absolute);
    for (const std::string& dependency : absolute) AddUnique(files, dependency);
  }
  return TRUE;
}

BOOL CProjectData::GetProjectsAndConfigurations(StringArray& names, StringArray& configurations) {
  for (const auto& p : m_projects) {
    names.push_back(p->m_output);
    std::string joined;
    ArrayToString(joined, p->m_configurations);
    configurations.push_back(joined);
  }
  return TRUE;
}

BOOL CProjectData::GetProjectFileList(int full, const char* project, StringArray& files) {
  COneProjectData* p = FindProject(project);
  if (!p) return FALSE;
  for (const auto& source : p->m_sources) {
    std::string name;
    if (full != 0)
      name = source->GetFullPath();
    else
      GetFileNameWithExt(source->GetFullPath().c_str(), name);
    files.push_back(name);
  }
  return TRUE;
}

BOOL CProjectData::GetLinkCommandFile(const char* project, const char* configuration, std::string& path) {
  COneProjectData* p = NamedOrActive(*this, project);
  if (!p) return FALSE;
  return p->GetLinkerCommandFile(QueryConfiguration(*this, configuration).c_str(), path);
}

std::string CProjectData::GetProfilePathOfProject(const char* project) {
  COneProjectData* p = FindProject(project);
  if (!p) return std::string();
  std::string path;
  MakeSiblingFileName(p->m_projectFile.c_str(), "zpa", path);
  return path;
}

BOOL CProjectData::CreateCustomBuildMacroFile(const char* project, const char* configuration, tagVARIANT* names,
                                              tagVARIANT* values) {
  COneProjectData* p = FindProject(project);
  if (!p) return FALSE;
  std::string used = Str(configuration);
  if (!p->HasConfiguration(used.c_str()) && !p->GetActiveConfiguration(used)) return FALSE;
  p->PrepareCustomBuildMacros(used.c_str(), 0);
  p->GetCustomBuildMacroArrays(used.c_str(), names, values);
  return TRUE;
}

std::string CProjectData::GetWorkspaceArchiveFileName() {
  if (!m_pWorkspace) return std::string();
  return SplitPathParts(HostWorkspaceName(m_pWorkspace)).fname + ".zwa";
}

}  // namespace projhub
