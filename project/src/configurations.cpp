// Adding and removing a project's configurations.
#include <algorithm>
#include <cstring>

#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projinternal.h"
#include "win/profile.h"

namespace projhub {

namespace {

// The configuration after a key's first "!", else none.
bool KeyConfiguration(const std::string& key, std::string& configuration) {
  const std::size_t bang = key.find('!');
  if (bang == std::string::npos) return false;
  configuration = key.substr(bang + 1);
  return true;
}

// The named project with its configurations, "Target" of [PROJECT] as
// written and as a list; NULL with the error set when there is no such
// project or it lists none.
COneProjectData* ProjectWithTargets(CProjectData& model, const std::string& name, std::string& targets,
                                    StringArray& list) {
  COneProjectData* p = FindProject(name.c_str());
  if (!p) {
    model.SetLastError(kErrorNoProject, 5036);
    return nullptr;
  }
  ReadProfileStringEx("PROJECT", "Target", targets, p->m_workingCopy.c_str());
  list = SplitNonEmpty(targets);
  if (list.empty()) {
    model.SetLastError(kErrorNotAProject, 5035);
    return nullptr;
  }
  return p;
}

// The files of every "SOURCE<n>" of [PROJECT] and its folder sections.
StringArray ProjectSourceNames(const COneProjectData& p) {
  StringArray files;
  ReadFolderList("PROJECT", files, p.m_workingCopy.c_str());
  files.erase(std::remove(files.begin(), files.end(), std::string()), files.end());
  return files;
}

}  // namespace

void CopySectionKeys(const char* from, const char* to, const char* file, BOOL skipTemp) {
  for (const std::string& key : ReadKeyNames(from, file)) {
    if (skipTemp && SameNoCase(key, "TEMP")) continue;
    std::string value;
    ReadProfileStringEx(from, key.c_str(), value, file);
    WritePrivateProfileStringA(to, key.c_str(), value.c_str(), file);
  }
}

void CopyFolderConfigurationKeys(const char* section, const char* from, const char* to, const char* file) {
  for (const std::string& key : ReadKeyNames(section, file)) {
    std::string configuration;
    if (!KeyConfiguration(key, configuration) || !SameNoCase(configuration, from)) continue;
    std::string value;
    ReadProfileStringEx(section, key.c_str(), value, file);
    const std::string copied = key.substr(0, key.find('!') + 1) + Str(to);
    WritePrivateProfileStringA(section, copied.c_str(), value.c_str(), file);
  }
}

void DeleteFolderConfigurationKeys(const char* section, const char* configuration, const char* file) {
  for (const std::string& key : ReadKeyNames(section, file)) {
    std::string named;
    if (KeyConfiguration(key, named) && SameNoCase(named, configuration))
      WritePrivateProfileStringA(section, key.c_str(), nullptr, file);
  }
}

void CollectFolderSections(const char* section, const char* file, StringArray& out, int depth) {
  if (depth > 64) return;
  std::string folders;
  ReadProfileStringEx(section, "Folder", folders, file);
  for (const std::string& folder : SplitNonEmpty(folders)) {
    if (ContainsNoCase(out, folder) || SameNoCase(folder, section)) continue;
    CollectFolderSections(folder.c_str(), file, out, depth + 1);
    out.push_back(folder);
  }
}

BOOL CProjectData::AddTarget(const tagVARIANT& project, const tagVARIANT& from, const tagVARIANT& to) {
  std::string name, source, target;
  if (!VariantTOCString(project, name) || !VariantTOCString(from, source) || !VariantTOCString(to, target)) {
    SetLastError(kErrorBadArgument, 5050);
    return FALSE;
  }
  std::string targets;
  StringArray list;
  COneProjectData* p = ProjectWithTargets(*this, name, targets, list);
  if (!p) return FALSE;
  const char* file = p->m_workingCopy.c_str();
  if (ContainsNoCase(list, target)) {
    SetLastError(kErrorConfigurationExists, 5045);
    return FALSE;
  }
  if (!ContainsNoCase(list, source)) {
    SetLastError(kErrorNoConfiguration, 5044);
    return FALSE;
  }
  CopySectionKeys(MacroSection(source.c_str()).c_str(), MacroSection(target.c_str()).c_str(), file, FALSE);
  for (const std::string& f : ProjectSourceNames(*p))
    CopySectionKeys((source + "!" + f).c_str(), (target + "!" + f).c_str(), file, TRUE);
  if (!targets.empty() && targets.back() != ';') targets += ';';
  targets += target + ";";
  WritePrivateProfileStringA("PROJECT", "Target", targets.c_str(), file);
  FlushProfile(file);
  list.push_back(target);
  p->m_configurations = list;
  StringArray folders;
  CollectFolderSections("PROJECT", file, folders, 0);
  for (const std::string& folder : folders)
    CopyFolderConfigurationKeys(folder.c_str(), source.c_str(), target.c_str(), file);
  FlushProfile(file);
  p->CopyConfigurationRecords(target.c_str(), source.c_str());
  p->LoadConfigurationCache(target.c_str());
  const std::string folder = target.empty() || target[0] == '.' ? target : ".\\" + target;
  p->SetProjectOutputFolder(target.c_str(), folder.c_str());
  p->SetTempFolder(target.c_str(), folder.c_str());
  p->SetDefaultOutputFolder(target.c_str(), folder.c_str());
  p->SetDefaultTempFolder(target.c_str(), folder.c_str());
  p->SetDebugTarget(target.c_str());
  p->SetDefaultDebugTarget(target.c_str());
  return TRUE;
}

BOOL CProjectData::RemoveTarget(const tagVARIANT& project, const tagVARIANT& configuration) {
  if (m_activeProjectKey.empty()) {
    SetLastError(kErrorNoWorkspace, 5031);
    return FALSE;
  }
  std::string name, removed;
  if (!VariantTOCString(project, name) || !VariantTOCString(configuration, removed)) {
    SetLastError(kErrorBadArgument, 5050);
    return FALSE;
  }
  std::string targets;
  StringArray list;
  COneProjectData* p = ProjectWithTargets(*this, name, targets, list);
  if (!p) return FALSE;
  const char* file = p->m_workingCopy.c_str();
  if (!ContainsNoCase(list, removed)) {
    SetLastError(kErrorNoConfiguration, 5044);
    return FALSE;
  }
  // The last configuration stays: nothing is written.
  if (list.size() == 1) {
    SetLastError(kErrorNotAProject, 5035);
    return FALSE;
  }
  list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& c) { return SameNoCase(c, removed); }),
             list.end());
  std::string joined;
  for (const std::string& c : list) joined += c + ";";
  WritePrivateProfileStringA("PROJECT", "Target", joined.c_str(), file);
  WritePrivateProfileStringA(MacroSection(removed.c_str()).c_str(), nullptr, nullptr, file);
  p->m_configurations = list;
  for (const std::string& f : ProjectSourceNames(*p))
    WritePrivateProfileStringA((removed + "!" + f).c_str(), nullptr, nullptr, file);
  if (SameNoCase(p->m_projectFile, m_activeProjectKey) && !p->HasConfiguration(m_activeConfiguration.c_str()))
    m_activeConfiguration = list.front();
  StringArray folders;
  CollectFolderSections("PROJECT", file, folders, 0);
  for (const std::string& folder : folders) DeleteFolderConfigurationKeys(folder.c_str(), removed.c_str(), file);
  FlushProfile(file);
  p->RemoveConfigurationRecords(removed.c_str());
  p->DropConfigurationCache(removed.c_str());
  RefreshFileImages(m_activeConfiguration.c_str());
  return TRUE;
}

}  // namespace projhub
