// Opening and saving the workspace: its projects, the link relations kept
// in the workspace file's [Builder] section, the active configuration and
// the copy back of every changed project file.
#include <string>

#include "hostcalls.h"
#include "projinternal.h"
#include "oleaut/variant.h"
#include "projhub/modelentries.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/sccstatus.h"
#include "projhub/projutil.h"
#include "projhub/textutils.h"
#include "win/atomicfile.h"
#include "win/filesys.h"
#include "win/pathmap.h"
#include "win/text.h"
#include "win/profile.h"

namespace projhub {

namespace {

constexpr DWORD kErrorLinkListed = 0x40031106;     // text 5041
constexpr DWORD kErrorLinkNotListed = 0x40031107;  // text 5042
constexpr int kIdYes = 6;

std::string WithExtension(const std::string& path, const char* extension) {
  const std::size_t sep = path.find_last_of("\\/");
  const std::size_t dot = path.rfind('.');
  const std::string stem =
      dot != std::string::npos && (sep == std::string::npos || dot > sep) ? path.substr(0, dot) : path;
  return stem + extension;
}

bool WorkspacePathExists(const std::string& path) {
  return !path.empty() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// "<workspace base name>.zwa", the settings file the active configuration
// is kept in.
std::string CompositionFile(const CProjectData& data) {
  std::string name = HostWorkspaceName(data.m_pWorkspace);
  if (name.empty()) name = data.m_workspacePath;
  return WithExtension(name, ".zwa");
}

std::string LinkLine(const COneProjectData& p) {
  std::string line = p.m_name + ";";
  for (const std::string& link : p.m_linkProjects) line += link + ";";
  return line;
}

// The working copy replaces the build profile in one step.
bool CopyBackProject(COneProjectData& p) {
  FlushProfile(p.m_workingCopy);
  std::string bytes;
  if (!zw::ReadWholeFile(zw::ToNative(p.m_workingCopy), bytes)) return false;
  if (!zw::WriteFileAtomic(zw::ToNative(p.m_projectFile), bytes)) return false;
  p.UpdateFileStatus();
  return true;
}

}  // namespace

BOOL COneProjectData::SaveProject() {
  BOOL ok = TRUE;
  if (HasChanged()) {
    WriteDependencyFile(TRUE);
    ok = CopyBackProject(*this) ? TRUE : FALSE;
  } else {
    WriteDependencyFile(FALSE);
  }
  if (m_makefileInvalid) DeleteTempMakefile();
  return ok;
}

void COneProjectData::DeleteTempMakefile() {
  if (GetFileAttributesA(m_tempMakefile.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  ClearReadOnly(m_tempMakefile.c_str());
  DeleteFileA(m_tempMakefile.c_str());
  m_makefileInvalid = 1;
}

// Written whenever the entries differ from those read or last written,
// whichever save it is: the open-state flag concerns the ".zop" file only.
void CProjectData::SaveLinkRelations() {
  StringArray lines;
  for (const auto& p : m_projects) lines.push_back(LinkLine(*p));
  bool same = std::to_string(lines.size()) == m_strLinkCount && lines.size() == m_arrLinkLines.size();
  for (std::size_t i = 0; same && i < lines.size(); ++i) same = zw::EqualNoCase(lines[i], m_arrLinkLines[i]);
  if (same) return;
  for (std::size_t i = 0; i < lines.size(); ++i)
    HostWriteWorkspaceStringTo(m_pWorkspace, "Builder", "LinkProject" + std::to_string(i), lines[i], "");
  for (const auto& p : m_projects) p->ClearLinkProjects();
  HostWriteWorkspaceStringTo(m_pWorkspace, "Builder", "LinkProject", std::to_string(lines.size()), "");
  m_arrLinkLines = lines;
  m_strLinkCount = std::to_string(lines.size());
}

void CProjectData::LoadLinkRelations() {
  m_arrLinkLines.clear();
  m_strLinkCount.clear();
  const int count = std::atoi(HostGetWorkspaceString(m_pWorkspace, "Builder", "LinkProject", 32768, "").c_str());
  m_strLinkCount = std::to_string(count);
  bool loaded = false, damaged = false;
  for (int i = 0; i < count; ++i) {
    const std::string line =
        HostGetWorkspaceString(m_pWorkspace, "Builder", "LinkProject" + std::to_string(i), 32768, "");
    m_arrLinkLines.push_back(line);
    StringArray names;
    StringToArray(line.c_str(), names);
    if (names.size() == 1) {
      loaded = true;
      continue;
    }
    if (names.size() < 2) continue;
    COneProjectData* owner = FindProject(names[0].c_str());
    if (!owner) {
      damaged = true;
      continue;
    }
    loaded = true;
    for (std::size_t j = 1; j < names.size(); ++j) {
      if (const COneProjectData* link = FindProject(names[j].c_str()))
        owner->m_linkProjects.push_back(link->m_name);
      else
        damaged = true;
    }
  }
  if (loaded) {
    if (damaged) {
      m_arrLinkLines.clear();
      SaveLinkRelations();
    }
    return;
  }
  bool anyLink = false;
  for (const auto& p : m_projects) {
    p->LoadLinkProjects();
    p->ClearLinkProjects();
    anyLink = anyLink || !p->m_linkProjects.empty();
  }
  m_arrLinkLines.clear();
  // Projects that link nothing have no relations to carry over, so a
  // workspace just opened is not changed: the lines are written by the
  // next save (the count read, 0, differs from theirs).
  if (!anyLink) {
    for (const auto& p : m_projects) m_arrLinkLines.push_back(LinkLine(*p));
    return;
  }
  SaveLinkRelations();
}

BOOL CProjectData::OpenWorkspace(const std::string& path) {
  zw::PathWalkCache listings;  // the projects' folders are listed once, not once a name
  ClearLastError();
  if (path.empty()) {
    SetLastError(kErrorBadArgument, 5050);
    return FALSE;
  }
  m_arrProjectKeys.clear();
  m_arrProjectRelPaths.clear();
  // The entries of a workspace opened before do not stand for this one's.
  m_arrLinkLines.clear();
  m_strLinkCount.clear();
  m_workspaceFolder = path.substr(0, path.find_last_of("\\/") + 1);
  const StringArray names = HostProjectNames(m_pWorkspace);
  if (names.empty()) {
    m_workspacePath = path;
    RefreshWorkspaceArchiveStatus();
    return TRUE;
  }
  m_openStateFile = WithExtension(path, ".zop");
  for (const std::string& name : names) {
    const std::string profile = WithExtension(name, ".zbp");
    if (!WorkspacePathExists(profile)) continue;
    std::string relative;
    MakeRelativePath(path.c_str(), profile.c_str(), relative);
    std::string output;
    ReadProfileString("PROJECT", "Output", "", output, profile.c_str());
    auto project = std::make_unique<COneProjectData>(profile.c_str(), output.c_str());
    COneProjectData* p = AddProject(std::move(project));
    m_arrProjectKeys.push_back(profile);
    m_arrProjectRelPaths.push_back(relative);
    p->LoadSources();
    ShowOutputTab();
  }
  // Link names resolve against the workspace's projects only once they
  // are all loaded.
  m_workspacePath = path;
  LoadLinkRelations();
  COneProjectData* active = nullptr;
  const std::string current = WithExtension(HostCurrentProjectName(m_pWorkspace), ".zbp");
  for (const auto& p : m_projects)
    if (zw::EqualNoCase(p->m_projectFile, current)) active = p.get();
  if (active) {
    m_activeProjectName = active->m_name;
    m_activeProjectKey = active->m_projectFile;
  }
  COneProjectData* stand = active ? active : (m_projects.empty() ? nullptr : m_projects.back().get());
  std::string configuration =
      HostGetWorkspaceString(m_pWorkspace, "Builder", "Composition", 1024, CompositionFile(*this));
  if (configuration.empty()) configuration = HostGetWorkspaceString(m_pWorkspace, "Builder", "Composition", 1024, "");
  if (!configuration.empty())
    m_storedConfiguration = configuration;
  else if (stand && !stand->m_configurations.empty())
    configuration = stand->m_configurations.front();
  m_activeConfiguration = configuration;
  if (COneProjectData* named = FindProject(m_activeProjectName.c_str())) {
    if (!named->HasConfiguration(m_activeConfiguration.c_str()) && !named->m_configurations.empty())
      m_activeConfiguration = named->m_configurations.front();
    named->PrepareConfiguration(m_activeConfiguration.c_str());
  }
  RefreshWorkspaceArchiveStatus();
  UpdateAllSccStatus(m_pSccProvider);
  return TRUE;
}

BOOL CProjectData::OpenActiveProject() {
  const std::string key = WithExtension(HostCurrentProjectName(m_pWorkspace), ".zbp");
  std::string name;
  ReadProfileStringEx("PROJECT", "Output", name, key.c_str());
  m_activeProjectName = name;
  m_activeProjectKey = key;
  COneProjectData* p = FindProject(name.c_str());
  if (!p) return FALSE;
  if (!p->HasConfiguration(m_activeConfiguration.c_str()) && !p->m_configurations.empty())
    m_activeConfiguration = p->m_configurations.front();
  p->PrepareConfiguration(m_activeConfiguration.c_str());
  return TRUE;
}

void CProjectData::SaveComposition() {
  if (zw::EqualNoCase(m_activeConfiguration, m_storedConfiguration)) return;
  HostWriteWorkspaceStringTo(m_pWorkspace, "Builder", "Composition", m_activeConfiguration, CompositionFile(*this));
  m_storedConfiguration = m_activeConfiguration;
}

BOOL CProjectData::SaveWorkspace(int ask) {
  ClearLastError();
  if (!IsWorkspaceOpen()) {
    SetLastError(kErrorNoWorkspace, 5031);
    return TRUE;
  }
  SaveComposition();
  SaveLinkRelations();
  StringArray readOnly;
  for (const auto& p : m_projects)
    if (IsReadOnlyFile(p->m_projectFile.c_str()) && p->HasChanged()) readOnly.push_back(p->m_projectFile);
  if (!readOnly.empty()) {
    const int answer =
        ask == 0 ? ShowFileListMessage(5064, readOnly, "Zelt", 48) : ShowFileListMessage(5088, readOnly, "Zelt", 308);
    if (ask != 0 && answer == kIdYes) return FALSE;
  }
  StringArray failed;
  for (const auto& p : m_projects) {
    if (IsReadOnlyFile(p->m_projectFile.c_str())) continue;
    if (!p->SaveProject()) failed.push_back(p->m_projectFile);
  }
  if (!failed.empty()) ShowFileListMessage(5082, failed, nullptr, 48);
  DWORD buildMake = 0, buildDepend = 0;
  GetBuilderRegValue("BuildMake", &buildMake, 0);
  GetBuilderRegValue("BuildDepend", &buildDepend, 0);
  if (buildMake != 0) {
    for (const auto& p : m_projects) {
      const std::string makefile = WithExtension(p->m_projectFile, ".mak");
      CreateMakefile(makefile.c_str(), p->m_projectFile.c_str(), buildDepend != 0 ? 0 : 1, nullptr, 1);
    }
    ClearLastError();
  }
  if (m_saveOpenState && !m_openStateFile.empty()) {
    SaveTreeOpenState();
    WritePrivateProfileStringA("OpenProjectFolder", nullptr, nullptr, m_openStateFile.c_str());
    WritePrivateProfileStringA("OpenProjectExpand", nullptr, nullptr, m_openStateFile.c_str());
    for (const auto& p : m_projects) p->SaveOpenState();
  }
  m_workspaceModified = FALSE;
  return TRUE;
}

BOOL CProjectData::ChangeLinkProject(const std::string& project, const std::string& linkProject, bool add) {
  ClearLastError();
  if (!IsWorkspaceOpen()) {
    SetLastError(kErrorNoWorkspace, 5031);
    return FALSE;
  }
  std::string key, linkKey;
  COneProjectData* p = GetProjectFileByName(project.c_str(), key) ? FindProjectByKey(key.c_str()) : nullptr;
  COneProjectData* link =
      GetProjectFileByName(linkProject.c_str(), linkKey) ? FindProjectByKey(linkKey.c_str()) : nullptr;
  if (!p || !link) {
    SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  if (add ? !p->AddLinkProject(link->m_name.c_str()) : !p->RemoveLinkProject(link->m_name.c_str())) {
    if (add)
      SetLastError(kErrorLinkListed, 5041);
    else
      SetLastError(kErrorLinkNotListed, 5042);
    return FALSE;
  }
  return TRUE;
}

BOOL ModelOpenWorkspace(const std::string& path) { return GetProjectData().OpenWorkspace(path); }
BOOL ModelSaveWorkspace(int ask) { return GetProjectData().SaveWorkspace(ask); }
BOOL ModelOpenProject() { return GetProjectData().OpenActiveProject(); }
BOOL ModelAddLinkProject(const std::string& project, const std::string& linkProject) {
  return GetProjectData().ChangeLinkProject(project, linkProject, true);
}
BOOL ModelRemoveLinkProject(const std::string& project, const std::string& linkProject) {
  return GetProjectData().ChangeLinkProject(project, linkProject, false);
}

}  // namespace projhub
