#include "projhub/sccstatus.h"

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "projhub/oneproject.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "versionvault/provider.h"

namespace projhub {

namespace {

// A VARIANT holding a new BSTR SAFEARRAY of the list, freed with it.
class ListArg {
 public:
  explicit ListArg(const std::vector<std::string>& list) {
    VariantInit(&m_value);
    m_value.vt = VT_ARRAY | VT_BSTR | VT_BYREF;
    m_value.pparray = &m_array;
    StringArrayToSafeArray(&m_value, list);
  }
  ~ListArg() {
    if (m_array) SafeArrayDestroy(m_array);
  }
  ListArg(const ListArg&) = delete;
  ListArg& operator=(const ListArg&) = delete;
  VARIANT& Value() { return m_value; }

 private:
  SAFEARRAY* m_array = nullptr;
  VARIANT m_value;
};

std::string ProfileSection(const COneProjectData& project) {
  std::string name;
  GetFileNameWithExt(project.m_projectFile.c_str(), name);
  return name;
}

void AddEntry(SccLists& lists, const std::string& name, const std::string& aux, const std::string& settings,
              const std::string& file) {
  lists.names.push_back(name);
  lists.auxPaths.push_back(name.empty() ? settings : aux);
  lists.files.push_back(file);
}

}  // namespace

int ListSccStatus(LONG word) {
  if (word == -1 || word == 0 || (word & 0x40)) return 0;
  return (word & 0x1000) ? 2 : 1;
}

int NewFileSccStatus(LONG word) {
  if (word == -1 || word == 0) return 0;
  return (word & 0x2) || (word & 0x8) ? 2 : 1;
}

BOOL ReadSccBinding(const char* section, const char* settingsFile, std::string& name, std::string& auxPath) {
  name.clear();
  auxPath.clear();
  if (!IsExistingPath(Str(settingsFile))) return FALSE;
  ReadProfileStringEx(section, "SCC_Project_Name", name, settingsFile);
  ReadProfileStringEx(section, "SCC_Aux_Path", auxPath, settingsFile);
  name = name.substr(0, name.find(','));
  if (name.empty()) return TRUE;
  if (name.front() != '"') name.insert(0, "\"");
  if (name.size() == 1 || name.back() != '"') name += '"';
  return TRUE;
}

BOOL UpdateProjectSccStatus(versionvault::IProvider* provider, COneProjectData& project) {
  const std::string settings = project.GetZccPath();
  std::string name, aux;
  if (!ReadSccBinding(ProfileSection(project).c_str(), settings.c_str(), name, aux)) return TRUE;
  if (!provider) return TRUE;
  SccLists lists;
  AddEntry(lists, name, aux, settings, project.m_projectFile);
  for (const auto& source : project.m_sources) {
    ReadSccBinding(source->GetWrittenPath().c_str(), settings.c_str(), name, aux);
    AddEntry(lists, name, aux, settings, source->GetFullPath());
  }
  ListArg names(lists.names), auxPaths(lists.auxPaths), files(lists.files);
  SAFEARRAY* results = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(lists.files.size()));
  if (!results) return TRUE;
  VARIANT statuses;
  VariantInit(&statuses);
  statuses.vt = VT_ARRAY | VT_I4 | VT_BYREF;
  statuses.pparray = &results;
  if (provider->QueryFilesStatus(names.Value(), auxPaths.Value(), files.Value(), statuses) == S_OK && results) {
    LONG* words = nullptr;
    if (SUCCEEDED(SafeArrayAccessData(results, reinterpret_cast<void**>(&words))) && words) {
      const ULONG count = results->rgsabound[0].cElements;
      if (count > 0) project.m_vcState = ListSccStatus(words[0]);
      for (std::size_t i = 0; i < project.m_sources.size() && i + 1 < count; ++i)
        project.m_sources[i]->m_archiveStatus = static_cast<DWORD>(ListSccStatus(words[i + 1]));
      SafeArrayUnaccessData(results);
    }
  }
  if (results) SafeArrayDestroy(results);
  return TRUE;
}

void UpdateAllSccStatus(versionvault::IProvider* provider) {
  for (const auto& project : GetProjectData().m_projects) UpdateProjectSccStatus(provider, *project);
}

void CollectSccLists(const std::vector<std::string>& projects, const std::vector<std::string>& files, SccLists& lists) {
  for (std::size_t i = 0; i < projects.size() && i < files.size(); ++i) {
    COneProjectData* project = FindProject(projects[i].c_str());
    if (!project) continue;
    const std::string settings = project->GetZccPath();
    std::string name, aux;
    COneSourceFile* source = project->FindSourceByWrittenName(files[i].c_str());
    if (!source) source = project->FindSourceFile(files[i].c_str());
    if (source) {
      ReadSccBinding(source->GetWrittenPath().c_str(), settings.c_str(), name, aux);
      AddEntry(lists, name, aux, settings, source->GetFullPath());
    } else {
      ReadSccBinding(ProfileSection(*project).c_str(), settings.c_str(), name, aux);
      AddEntry(lists, name, aux, settings, project->m_projectFile);
    }
  }
}

BOOL RunSccAction(versionvault::IProvider* provider, SccAction action, const std::vector<std::string>& projects,
                  const std::vector<std::string>& files) {
  if (!provider) return FALSE;
  SccLists lists;
  CollectSccLists(projects, files, lists);
  ListArg names(lists.names), auxPaths(lists.auxPaths), paths(lists.files);
  switch (action) {
    case SccAction::kCheckOut:
      provider->CheckOut(names.Value(), auxPaths.Value(), paths.Value());
      break;
    case SccAction::kCheckIn:
      provider->CheckIn(names.Value(), auxPaths.Value(), paths.Value());
      break;
    case SccAction::kUndoCheckOut:
      provider->UndoCheckOut(names.Value(), auxPaths.Value(), paths.Value());
      break;
    case SccAction::kAdd:
      provider->AddFiles(names.Value(), auxPaths.Value(), paths.Value());
      break;
  }
  UpdateAllSccStatus(provider);
  return TRUE;
}

}  // namespace projhub

namespace projhub {

int QueryNewFileSccStatus(versionvault::IProvider* provider, const char* section, const char* settingsFile,
                          const char* userName, std::string& name, std::string& auxPath) {
  if (!ReadSccBinding(section, settingsFile, name, auxPath) || name.empty() || !provider) return 0;
  BSTR user = zo::BstrFromAnsi(Str(userName)), project = zo::BstrFromAnsi(name), local = zo::BstrFromAnsi("."),
       aux = zo::BstrFromAnsi(auxPath);
  int status = 0;
  if (provider->BindSourceControlProject(user, project, local, aux) != S_FALSE) {
    std::string file;
    GetFileNameWithExt(Str(section), file);
    BSTR query = zo::BstrFromAnsi(file);
    LONG word = -1;
    if (provider->QueryFileStatus(query, &word) == S_OK) status = NewFileSccStatus(word);
    SysFreeString(query);
    provider->CloseSourceControlProject();
  }
  for (BSTR text : {user, project, local, aux}) SysFreeString(text);
  return status;
}

}  // namespace projhub
