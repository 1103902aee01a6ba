#include "zelt/workspace.h"

#include <algorithm>
#include <vector>

#include "oleaut/bstr.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "zelt/hostutil.h"
#include "zelt/mainframe.h"
#include "zelt/workspacemgr.h"
#include "zelt/zeltapp.h"
#include "zelt/dispanswer.h"

namespace zelt {

namespace {

constexpr unsigned kRetBool = VT_BOOL | VT_BYREF | zo::kRetval;
constexpr unsigned kRetBstr = VT_BSTR | VT_BYREF | zo::kRetval;
constexpr unsigned kRetVariant = VT_VARIANT | VT_BYREF | zo::kRetval;
// The largest buffer a string read allocates, whatever size is asked.
constexpr LONG kMaxRead = 1 << 20;

using answer::EmptyAnswer;
using answer::Flag;
using answer::Text;

// Reads through `read` into a buffer of size characters and hands the
// text over in value; a list (no section or key) gets line feeds between
// its entries.
template <typename Read>
void ReadInto(BSTR* value, LONG size, bool list, Read read) {
  std::vector<char> buffer(static_cast<size_t>(std::clamp<LONG>(size, 0, kMaxRead)) + 2, '\0');
  DWORD n = size > 0 ? read(buffer.data(), static_cast<DWORD>(std::min<LONG>(size, kMaxRead))) : 0;
  std::string text;
  if (n > 0) {
    text.assign(buffer.data(), n);
    if (list) {
      while (!text.empty() && text.back() == '\0') text.pop_back();
      std::replace(text.begin(), text.end(), '\0', '\n');
    }
  }
  if (!value) return;
  SysFreeString(*value);
  *value = zo::BstrFromAnsi(text);
}

}  // namespace

const zo::DispatchTable& DispatchTableOf(IWorkspace*) {
  using W = IWorkspace;
  static const zo::DispatchTable table(
      "IWorkspace", IID_IWorkspace,
      {
          zo::PropGet<&W::get_OpenWorkspaceFlag, VT_BOOL | VT_BYREF>("OpenWorkspaceFlag"),
          zo::PropGet<&W::get_OpenProjectFlag, VT_BOOL | VT_BYREF>("OpenProjectFlag"),
          zo::PropGet<&W::get_WorkspaceName, VT_BSTR | VT_BYREF>("WorkspaceName"),
          zo::PropGet<&W::get_CurrentProjectName, VT_BSTR | VT_BYREF>("CurrentProjectName"),
          zo::PropGet<&W::get_CurrentProfileExt, VT_BSTR | VT_BYREF>("CurrentProfileExt"),
          zo::PropPut<&W::put_CurrentProfileExt, VT_BSTR>("CurrentProfileExt"),
          zo::Method<&W::CreateWorkspaceFile, VT_BSTR, kRetBool>("CreateWorkspaceFile", {"path"}),
          zo::Method<&W::OpenWorkspace, VT_BSTR, kRetBool>("OpenWorkspace", {"path"}),
          zo::Method<&W::AddProject, VT_BSTR, VT_BSTR, kRetBool>("AddProject", {"workspace", "project"}),
          zo::Method<&W::RemoveProject, VT_BSTR, VT_BSTR, kRetBool>("RemoveProject", {"workspace", "project"}),
          zo::Method<&W::OpenProject, VT_BSTR, kRetBool>("OpenProject", {"project"}),
          zo::Method<&W::AddProfile, VT_BSTR, VT_BSTR, VT_BOOL, kRetBool>("AddProfile",
                                                                          {"project", "profile", "activate"}),
          zo::Method<&W::SaveFrameState, VT_BSTR, VT_BSTR, kRetBool>("SaveFrameState", {"root", "file"}),
          zo::Method<&W::LoadFrameState, VT_BSTR, VT_BSTR, kRetBool>("LoadFrameState", {"root", "file"}),
          zo::Method<&W::GetProjectNames, VT_VARIANT | VT_BYREF, VT_I4 | VT_BYREF | zo::kRetval>("GetProjectNames",
                                                                                                 {"names"}),
          zo::Method<&W::EntryProjectServer, VT_BSTR, VT_BSTR, kRetBool>("EntryProjectServer",
                                                                         {"project", "typeLibrary"}),
          zo::Method<&W::WriteWorkspaceString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, kRetBool>(
              "WriteWorkspaceString", {"section", "key", "value", "file"}),
          zo::Method<&W::GetWorkspaceString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF, VT_I4, VT_BSTR, kRetBool>(
              "GetWorkspaceString", {"section", "key", "defaultValue", "value", "size", "file"}),
          zo::Method<&W::RemoveProfile, VT_BSTR, VT_BSTR, kRetBool>("RemoveProfile", {"project", "profile"}),
          zo::Method<&W::ActivateProfile, VT_BSTR, VT_BSTR, kRetBool>("ActivateProfile", {"project", "profile"}),
          zo::Method<&W::GetActiveProfile, VT_BSTR, VT_BSTR, kRetBstr>("GetActiveProfile", {"project", "kind"}),
          zo::Method<&W::GetProfileList, VT_BSTR, VT_BSTR, kRetBstr>("GetProfileList", {"project", "kind"}),
          zo::Method<&W::SaveWorkspace, VT_BSTR, kRetBool>("SaveWorkspace", {"path"}),
          zo::Method<&W::WriteProjectString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, kRetBool>(
              "WriteProjectString", {"section", "key", "value", "file"}),
          zo::Method<&W::GetProjectString, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF, VT_I4, VT_BSTR, kRetBool>(
              "GetProjectString", {"section", "key", "defaultValue", "value", "size", "file"}),
          zo::Method<&W::GetFunctionIdByName, VT_BSTR, VT_I4 | VT_BYREF, kRetVariant>("GetFunctionIdByName",
                                                                                      {"name", "functionId"}),
          zo::Method<&W::GetFunctionParams, VT_I4, VT_VARIANT | VT_BYREF, kRetVariant>("GetFunctionParams",
                                                                                       {"functionId", "parameters"}),
          zo::Method<&W::CallFunction, VT_I4, VT_VARIANT, VT_VARIANT | VT_BYREF, kRetVariant>(
              "CallFunction", {"functionId", "arguments", "value"}),
          zo::Method<&W::RenameProject, VT_BSTR, VT_BSTR, kRetBool>("RenameProject", {"oldProject", "newProject"}),
      });
  return table;
}

CWorkspace::CWorkspace() = default;

CWorkspace::~CWorkspace() = default;

CMySECWorkspaceMgrEx* CWorkspace::Manager() {
  CZeltApp* app = GetZeltApp();
  CMainFrame* frame = app ? app->GetMainFrame() : nullptr;
  return frame ? frame->WorkspaceManager() : nullptr;
}

HRESULT CWorkspace::get_OpenWorkspaceFlag(SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->IsWorkspaceOpen());
}

HRESULT CWorkspace::get_OpenProjectFlag(SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && !m->ActiveProject().empty());
}

HRESULT CWorkspace::get_WorkspaceName(BSTR* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Text(result, m ? m->WorkspacePath() : std::string());
}

HRESULT CWorkspace::get_CurrentProjectName(BSTR* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Text(result, m ? m->ActiveProject() : std::string());
}

HRESULT CWorkspace::get_CurrentProfileExt(BSTR* result) { return Text(result, profileExt_); }

HRESULT CWorkspace::put_CurrentProfileExt(BSTR value) {
  profileExt_ = zo::AnsiFromBstr(value);
  return S_OK;
}

HRESULT CWorkspace::CreateWorkspaceFile(BSTR path, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->CreateWorkspaceFile(zo::AnsiFromBstr(path)));
}

HRESULT CWorkspace::OpenWorkspace(BSTR path, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  std::string text = zo::AnsiFromBstr(path);
  return Flag(result, m && m->OpenWorkspace(text.c_str()));
}

HRESULT CWorkspace::AddProject(BSTR workspace, BSTR project, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->AddProject(zo::AnsiFromBstr(workspace), zo::AnsiFromBstr(project)));
}

HRESULT CWorkspace::RemoveProject(BSTR workspace, BSTR project, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->RemoveProject(zo::AnsiFromBstr(workspace), zo::AnsiFromBstr(project)));
}

HRESULT CWorkspace::OpenProject(BSTR project, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->SetActiveProject(zo::AnsiFromBstr(project)));
}

HRESULT CWorkspace::AddProfile(BSTR project, BSTR profile, SHORT activate, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result,
              m && m->AddProfile(zo::AnsiFromBstr(project), zo::AnsiFromBstr(profile), activate ? TRUE : FALSE));
}

HRESULT CWorkspace::SaveFrameState(BSTR root, BSTR file, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->SaveFrameState(zo::AnsiFromBstr(root), zo::AnsiFromBstr(file)));
}

HRESULT CWorkspace::LoadFrameState(BSTR root, BSTR file, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->LoadFrameState(zo::AnsiFromBstr(root), zo::AnsiFromBstr(file)));
}

HRESULT CWorkspace::GetProjectNames(VARIANT* names, LONG* result) {
  if (!result) return E_POINTER;
  *result = 0;
  CMySECWorkspaceMgrEx* m = Manager();
  if (!m || m->Projects().IsEmpty() || !names) return S_OK;
  const CProjectNames& projects = m->Projects();
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(projects.GetSize()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < projects.GetSize(); ++i) {
    BSTR path = zo::BstrFromAnsi(projects.GetPath(i));
    SafeArrayPutElement(array, &i, path);
    SysFreeString(path);
  }
  names->vt = VT_ARRAY | VT_BSTR;
  names->parray = array;
  *result = projects.GetSize();
  return S_OK;
}

HRESULT CWorkspace::EntryProjectServer(BSTR project, BSTR typeLibrary, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->EntryProjectServer(zo::AnsiFromBstr(project), zo::AnsiFromBstr(typeLibrary)));
}

HRESULT CWorkspace::WriteWorkspaceString(BSTR section, BSTR key, BSTR value, BSTR file, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  if (!m) return Flag(result, FALSE);
  std::string text = zo::AnsiFromBstr(value), target = zo::AnsiFromBstr(file);
  std::string stateName = CSplitpath(m->WorkspacePath()).GetName() + ".zwa";
  BOOL stateFile = !target.empty() && EqualNoCase(target, stateName);
  return Flag(result, m->WriteWorkspaceString(zo::AnsiFromBstr(section).c_str(), zo::AnsiFromBstr(key).c_str(),
                                              text.empty() ? nullptr : text.c_str(), stateFile));
}

HRESULT CWorkspace::GetWorkspaceString(BSTR section, BSTR key, BSTR defaultValue, BSTR* value, LONG size, BSTR file,
                                       SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  std::string sec = zo::AnsiFromBstr(section), k = zo::AnsiFromBstr(key), def = zo::AnsiFromBstr(defaultValue),
              target = zo::AnsiFromBstr(file);
  BOOL stateFile = FALSE;
  if (m && !target.empty()) stateFile = EqualNoCase(target, CSplitpath(m->WorkspacePath()).GetName() + ".zwa");
  ReadInto(value, size, sec.empty() || k.empty(), [&](char* buffer, DWORD n) -> DWORD {
    return m ? m->GetWorkspaceString(sec.empty() ? nullptr : sec.c_str(), k.empty() ? nullptr : k.c_str(), def.c_str(),
                                     buffer, n, stateFile)
             : 0;
  });
  return Flag(result, TRUE);
}

HRESULT CWorkspace::RemoveProfile(BSTR project, BSTR profile, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->RemoveProfile(zo::AnsiFromBstr(project), zo::AnsiFromBstr(profile)));
}

HRESULT CWorkspace::ActivateProfile(BSTR project, BSTR profile, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->ActivateProfile(zo::AnsiFromBstr(project), zo::AnsiFromBstr(profile)));
}

HRESULT CWorkspace::GetActiveProfile(BSTR project, BSTR kind, BSTR* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Text(result, m ? m->GetActiveProfile(zo::AnsiFromBstr(project), zo::AnsiFromBstr(kind), TRUE) : std::string());
}

HRESULT CWorkspace::GetProfileList(BSTR project, BSTR kind, BSTR* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Text(result, m ? m->GetProfileList(zo::AnsiFromBstr(project), zo::AnsiFromBstr(kind)) : std::string());
}

HRESULT CWorkspace::SaveWorkspace(BSTR path, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  std::string text = zo::AnsiFromBstr(path);
  return Flag(result, m && m->SaveWorkspace(text.c_str()));
}

HRESULT CWorkspace::WriteProjectString(BSTR section, BSTR key, BSTR value, BSTR file, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  std::string text = zo::AnsiFromBstr(value);
  return Flag(result, m && m->WriteProjectString(zo::AnsiFromBstr(section).c_str(), zo::AnsiFromBstr(key).c_str(),
                                                 text.empty() ? nullptr : text.c_str(), zo::AnsiFromBstr(file)));
}

HRESULT CWorkspace::GetProjectString(BSTR section, BSTR key, BSTR defaultValue, BSTR* value, LONG size, BSTR file,
                                     SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  std::string sec = zo::AnsiFromBstr(section), k = zo::AnsiFromBstr(key), def = zo::AnsiFromBstr(defaultValue),
              target = zo::AnsiFromBstr(file);
  ReadInto(value, size, sec.empty() || k.empty(), [&](char* buffer, DWORD n) -> DWORD {
    return m ? m->GetProjectString(sec.empty() ? nullptr : sec.c_str(), k.empty() ? nullptr : k.c_str(), def.c_str(),
                                   buffer, n, target)
             : 0;
  });
  return Flag(result, TRUE);
}

HRESULT CWorkspace::GetFunctionIdByName(BSTR, LONG*, VARIANT* result) { return EmptyAnswer(result); }

HRESULT CWorkspace::GetFunctionParams(LONG, VARIANT*, VARIANT* result) { return EmptyAnswer(result); }

HRESULT CWorkspace::CallFunction(LONG, VARIANT, VARIANT*, VARIANT* result) { return EmptyAnswer(result); }

HRESULT CWorkspace::RenameProject(BSTR oldProject, BSTR newProject, SHORT* result) {
  CMySECWorkspaceMgrEx* m = Manager();
  return Flag(result, m && m->RenameProject(zo::AnsiFromBstr(oldProject), zo::AnsiFromBstr(newProject)));
}

}  // namespace zelt
