// COneProjectData: link projects, the link order, configuration
// preparation and the linker command file of a configuration.
//
// Link projects are named by their OUTPUT and resolved through the
// workspace (FindProject).  The walks follow them depth first; a project
// that is already on the path being walked is not entered again, so a
// cycle in the workspace ends instead of recursing without end.
#include <algorithm>
#include <set>

#include "projhub/oneproject.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "win/crtpath.h"
#include "win/filesys.h"
#include "win/profile.h"
#include "win/text.h"

namespace projhub {

namespace {

using ProjectPath = std::set<const COneProjectData*>;

void WalkLinkOrder(const COneProjectData& project, StringArray& list, BOOL noDuplicates, ProjectPath& path) {
  path.insert(&project);
  for (const std::string& name : project.m_linkProjects) {
    const COneProjectData* link = FindProject(name.c_str());
    if (!link || path.count(link)) continue;
    WalkLinkOrder(*link, list, noDuplicates, path);
  }
  path.erase(&project);
  if (noDuplicates) {
    for (const std::string& entry : list)
      if (zw::EqualNoCase(entry, project.m_output)) return;
  }
  list.push_back(project.m_output);
}

BOOL Prepare(COneProjectData& project, const char* configuration, bool fromFile, ProjectPath& path) {
  path.insert(&project);
  for (const std::string& name : project.m_linkProjects) {
    COneProjectData* link = FindProject(name.c_str());
    if (!link || path.count(link)) continue;
    Prepare(*link, configuration, fromFile, path);
  }
  path.erase(&project);
  std::string used = configuration ? configuration : "";
  if (!project.HasConfiguration(used.c_str())) {
    if (project.m_configurations.empty()) return FALSE;
    used = project.m_configurations.front();
  }
  if (project.m_settingsCache.HasGroup(used.c_str())) return TRUE;
  project.LoadConfigurationCache(used.c_str());
  // Without an image of the project file read into memory the working
  // copy is the file: its settings are the ones in force.
  const bool fromWorkingCopy = fromFile || project.m_profile.GetPath().empty();
  for (const auto& source : project.m_sources) {
    if (fromWorkingCopy)
      source->ReloadSettings(used.c_str());
    else
      source->LoadSettings(used.c_str());
  }
  return TRUE;
}

}  // namespace

BOOL COneProjectData::LoadLinkProjects() {
  std::string text;
  ReadProfileStringEx("PROJECT", "LinkProject", text, m_workingCopy.c_str());
  for (const std::string& item : SplitNonEmpty(text)) {
    const std::string file = AbsoluteAgainst(item, m_projectFolder, true);
    std::string output;
    ReadProfileString("PROJECT", "OUTPUT", "", output, file.c_str());
    if (output.empty()) continue;
    if (const COneProjectData* project = FindProject(output.c_str())) m_linkProjects.push_back(project->m_output);
  }
  return TRUE;
}

BOOL COneProjectData::ClearLinkProjects() {
  std::string text;
  ReadProfileStringEx("PROJECT", "LinkProject", text, m_workingCopy.c_str());
  if (!text.empty()) {
    WritePrivateProfileStringA("PROJECT", "LinkProject", nullptr, m_workingCopy.c_str());
    FlushProfile(m_workingCopy);
  }
  return TRUE;
}

BOOL COneProjectData::GetLinkProjectList(std::string& text) const {
  text.clear();
  for (const std::string& name : m_linkProjects) text += name + ";";
  return TRUE;
}

BOOL COneProjectData::AddLinkProject(const char* output) {
  if (!output || !*output) return FALSE;
  for (const std::string& name : m_linkProjects)
    if (zw::EqualNoCase(name, output)) return FALSE;
  m_linkProjects.push_back(output);
  GetProjectData().m_workspaceModified = TRUE;
  return TRUE;
}

BOOL COneProjectData::RemoveLinkProject(const char* output) {
  if (!output) return FALSE;
  for (auto it = m_linkProjects.begin(); it != m_linkProjects.end(); ++it) {
    if (zw::EqualNoCase(it->c_str(), output)) {
      m_linkProjects.erase(it);
      GetProjectData().m_workspaceModified = TRUE;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL COneProjectData::GetLinkOrder(StringArray& list, BOOL noDuplicates) const {
  ProjectPath path;
  WalkLinkOrder(*this, list, noDuplicates, path);
  return TRUE;
}

BOOL COneProjectData::PrepareConfiguration(const char* configuration) {
  ProjectPath path;
  return Prepare(*this, configuration, false, path);
}

BOOL COneProjectData::PrepareConfigurationFromFile(const char* configuration) {
  ProjectPath path;
  return Prepare(*this, configuration, true, path);
}

BOOL COneProjectData::GetLinkerCommandFile(const char* configuration, std::string& path) const {
  if (!HasConfiguration(configuration)) return FALSE;
  for (const auto& source : m_sources) {
    if (source->IsLcf() && source->IsLcfUsed(configuration)) {
      path = source->GetFullPath();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL COneProjectData::FindLinkerCommandFile(const char* configuration, std::string& path) const {
  if (m_configurations.empty()) return FALSE;
  const std::string used = HasConfiguration(configuration) ? std::string(configuration) : m_configurations.front();
  return GetLinkerCommandFile(used.c_str(), path);
}

BOOL COneProjectData::SelectLinkerCommandFile(const char* configuration, const char* fullPath) {
  if (!HasConfiguration(configuration) || !fullPath) return FALSE;
  COneSourceFile* selected = nullptr;
  for (const auto& source : m_sources)
    if (zw::EqualNoCase(source->GetFullPath(), fullPath)) selected = source.get();
  if (!selected) return FALSE;
  for (const auto& source : m_sources)
    if (source->IsLcf()) source->SetLcfUsed(configuration, FALSE);
  if (selected->IsLcf()) selected->SetLcfUsed(configuration, TRUE);
  MarkMacroUpdate(configuration);
  return TRUE;
}

}  // namespace projhub
