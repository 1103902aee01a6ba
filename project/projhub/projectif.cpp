// The project interface's members, filled by later work; they answer
// E_NOTIMPL until then.
#include "objects.h"

namespace projhub {

HRESULT CProject::AddFile(BSTR, BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CProject::RemoveFile(BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CProject::CreateMakefile(BSTR, LONG) { return E_NOTIMPL; }
HRESULT CProject::AddProject(BSTR) { return E_NOTIMPL; }
HRESULT CProject::RemoveProject(BSTR) { return E_NOTIMPL; }
HRESULT CProject::AddLinkProject(BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CProject::get_ActiveProject(BSTR*) { return E_NOTIMPL; }
HRESULT CProject::SetActiveProject(BSTR) { return E_NOTIMPL; }
HRESULT CProject::GetFileTempDir(BSTR, BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CProject::SetFileTempDir(BSTR, BSTR, BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CProject::GetOutputDir(BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CProject::SetOutputDir(BSTR, BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CProject::GetFileBuild(BSTR, BSTR, BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CProject::SetFileBuild(BSTR, BSTR, BSTR, LONG) { return E_NOTIMPL; }
HRESULT CProject::GetCompileOption(BSTR, BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CProject::SetCompileOption(BSTR, BSTR, BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CProject::GetLinkOption(BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CProject::SetLinkOption(BSTR, BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CProject::get_ProjectCount(LONG*) { return E_NOTIMPL; }
HRESULT CProject::GetProjectName(LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CProject::GetLinkProjectCount(BSTR, LONG*) { return E_NOTIMPL; }
HRESULT CProject::GetLinkProjectName(BSTR, LONG, BSTR*) { return E_NOTIMPL; }
HRESULT CProject::GetConvertOption(BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT CProject::SetConvertOption(BSTR, BSTR, BSTR) { return E_NOTIMPL; }
HRESULT CProject::NewProject(BSTR, BSTR, VARIANT, VARIANT, VARIANT) { return E_NOTIMPL; }
HRESULT CProject::CopyProject(BSTR) { return E_NOTIMPL; }
HRESULT CProject::RenameProject(BSTR, BSTR) { return E_NOTIMPL; }

}  // namespace projhub
