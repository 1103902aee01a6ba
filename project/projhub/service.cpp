// The service's members.  Members not listed with a body here are filled
// by later work and answer E_NOTIMPL until then.
#include "objects.h"
#include "oleaut/bstr.h"
#include "projhub/projectdata.h"

namespace projhub {

HRESULT CService::OpenProject(VARIANT) { return E_NOTIMPL; }
HRESULT CService::Reserved8() {
  return S_OK;
}

HRESULT CService::Reserved9() {
  return S_OK;
}

HRESULT CService::DrawFileView(LONG) { return E_NOTIMPL; }
HRESULT CService::DrawDependencyView(LONG) { return E_NOTIMPL; }
HRESULT CService::get_ProjectData(LONG, VARIANT, VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CService::put_ProjectData(LONG, VARIANT, VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT CService::GetProjectKey(VARIANT, VARIANT, VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CService::SetProjectKey(VARIANT, VARIANT, VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT CService::get_LastErrorCode(LONG* code) {
  if (!code) return E_POINTER;
  *code = static_cast<LONG>(GetProjectData().m_lastErrorCode);
  return S_OK;
}

HRESULT CService::AddLinkProject(VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::RemoveLinkProject(VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::GetItemPath(VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CService::GetItemPathEx(VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CService::CreateMakefile(VARIANT) { return E_NOTIMPL; }
HRESULT CService::AddFile(VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::AddFileToFolder(VARIANT, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::DrawFileViewEx(LONG) { return E_NOTIMPL; }
HRESULT CService::AddTarget(VARIANT, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::RemoveTarget(VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::RemoveProject(VARIANT) { return E_NOTIMPL; }
HRESULT CService::ReloadProject(VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::get_FileData(LONG, VARIANT, VARIANT, BSTR*) { return E_NOTIMPL; }
HRESULT CService::AddFolder(VARIANT, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::OpenWorkspace(VARIANT) { return E_NOTIMPL; }
HRESULT CService::CloseWorkspace() { return E_NOTIMPL; }
HRESULT CService::SaveWorkspace(LONG) { return E_NOTIMPL; }
HRESULT CService::FindIncludeFile(LONG, BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CService::AddProject(VARIANT) { return E_NOTIMPL; }
HRESULT CService::SetItemText(VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::CreateProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) { return E_NOTIMPL; }
HRESULT CService::CreateLibraryProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) { return E_NOTIMPL; }
HRESULT CService::CreateBlankProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) { return E_NOTIMPL; }
HRESULT CService::OpenFileByType(VARIANT) { return E_NOTIMPL; }
HRESULT CService::DeleteItems(VARIANT) { return E_NOTIMPL; }
HRESULT CService::CheckOutWorkspaceFile() { return E_NOTIMPL; }
HRESULT CService::GetWorkspaceFile() { return E_NOTIMPL; }
HRESULT CService::CheckInWorkspaceFile() { return E_NOTIMPL; }
HRESULT CService::CheckOutProjectFile(BSTR) { return E_NOTIMPL; }
HRESULT CService::GetProjectFile(BSTR) { return E_NOTIMPL; }
HRESULT CService::CheckInProjectFile(BSTR) { return E_NOTIMPL; }
HRESULT CService::CheckOutSourceFiles(BSTR, VARIANT) { return E_NOTIMPL; }
HRESULT CService::GetSourceFiles(BSTR, VARIANT) { return E_NOTIMPL; }
HRESULT CService::CheckInSourceFiles(BSTR, VARIANT) { return E_NOTIMPL; }
HRESULT CService::GetWorkspaceArchiveStatus(LONG*) { return E_NOTIMPL; }
HRESULT CService::GetProjectArchiveStatus(BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CService::GetFileArchiveStatus(BSTR, BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CService::get_LastErrorMessage(BSTR* text) {
  if (!text) return E_POINTER;
  *text = zo::BstrFromAnsi(GetProjectData().m_lastErrorText);
  return S_OK;
}

HRESULT CService::get_ProjectString(BSTR, BSTR, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::put_ProjectString(BSTR, BSTR, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::IsFileBuilt(BSTR, BSTR, BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CService::GetProjectCPU(LONG, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CService::GetConvertFileList(BSTR, BSTR, VARIANT) { return E_NOTIMPL; }
HRESULT CService::ConvertProject(BSTR, BSTR, BSTR, LONG) { return E_NOTIMPL; }
HRESULT CService::GetProjectFiles(BSTR, BSTR, VARIANT) { return E_NOTIMPL; }
HRESULT CService::RefreshFileView() { return E_NOTIMPL; }
HRESULT CService::IsSourceControlActive(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CService::RunSourceControl() { return E_NOTIMPL; }
HRESULT CService::CheckOutSelectedFiles(VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::CheckInSelectedFiles(VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::UndoCheckOutSelectedFiles(VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::AddSelectedFiles(VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::GetProjectsAndConfigurations(LONG, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::GetProjectFileList(LONG, BSTR, VARIANT) { return E_NOTIMPL; }
HRESULT CService::ShowSourceControlSetup() { return E_NOTIMPL; }
HRESULT CService::GetMenuStatus(VARIANT, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::ProjectCommand(LONG, VARIANT, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::LoadMakefile(VARIANT, VARIANT, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::FindOldProjectFiles(VARIANT, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::LoadMakefileEx(VARIANT, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CService::RegisterCustomEvent(LONG, BSTR, LONG*, LONG*) { return E_NOTIMPL; }
HRESULT CService::UnregisterCustomEvent(LONG) { return E_NOTIMPL; }
HRESULT CService::AddFiles(VARIANT, VARIANT, LONG) { return E_NOTIMPL; }
HRESULT CService::AddFilesToFolder(VARIANT, VARIANT, VARIANT, LONG) { return E_NOTIMPL; }
HRESULT CService::CreateCustomBuildMacroFile(BSTR, BSTR, VARIANT*, VARIANT*) { return E_NOTIMPL; }
HRESULT CService::IsVersionControlAvailable(VARIANT_BOOL*) { return E_NOTIMPL; }
HRESULT CService::AnalyzeLinkCommandFile(BSTR, BSTR, BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CService::GetLinkCommandSymbol(BSTR, BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CService::GetLinkCommandFile(BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CService::CopyProject(BSTR) { return E_NOTIMPL; }
HRESULT CService::RenameProject(BSTR, BSTR) { return E_NOTIMPL; }

}  // namespace projhub
