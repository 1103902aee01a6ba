// A project service whose every member answers E_NOTIMPL: the base of the
// stand-ins for ProjHub in other components' tests, which override what
// they need.  IUnknown and IDispatch are the stand-in's own.
#pragma once

#include "projhub/iservice.h"

namespace projhub {

class ServiceStub : public IService {
 public:
  HRESULT OpenProject(VARIANT) override { return E_NOTIMPL; }
  HRESULT Reserved8() override { return E_NOTIMPL; }
  HRESULT Reserved9() override { return E_NOTIMPL; }
  HRESULT DrawFileView(LONG) override { return E_NOTIMPL; }
  HRESULT DrawDependencyView(LONG) override { return E_NOTIMPL; }
  // ProjHubStore::ProjectData passes a BSTR it has set to null and reads it back whatever the
  // HRESULT, so with this answer it works from a null string. An override that supplies text must
  // allocate the BSTR, since by the COM rule for output parameters it then belongs to the caller.
  HRESULT get_ProjectData(LONG, VARIANT, VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT put_ProjectData(LONG, VARIANT, VARIANT, BSTR) override { return E_NOTIMPL; }
  // ProjHubStore::GetProjectKey accepts text only with S_OK, so this answer makes it return an
  // empty CString. An override that returns S_FALSE along with text gets the same empty result.
  HRESULT GetProjectKey(VARIANT, VARIANT, VARIANT, BSTR*) override { return E_NOTIMPL; }
  // ProjHubStore::SetProjectKey reports false on this answer. It frees the value's BSTR right
  // after the call, so an override that records the value must copy it.
  HRESULT SetProjectKey(VARIANT, VARIANT, VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT get_LastErrorCode(LONG*) override { return E_NOTIMPL; }
  HRESULT AddLinkProject(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT RemoveLinkProject(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetItemPath(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetItemPathEx(VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT CreateMakefile(VARIANT) override { return E_NOTIMPL; }
  HRESULT AddFile(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT AddFileToFolder(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT DrawFileViewEx(LONG) override { return E_NOTIMPL; }
  HRESULT AddTarget(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT RemoveTarget(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT RemoveProject(VARIANT) override { return E_NOTIMPL; }
  HRESULT ReloadProject(VARIANT, VARIANT) override { return E_NOTIMPL; }
  // ProjHubStore::FileData empties its result and returns false here. It passes the item token as
  // the first VARIANT (VT_I4) and the configuration as the second, which is the order an override
  // has to expect.
  HRESULT get_FileData(LONG, VARIANT, VARIANT, BSTR*) override { return E_NOTIMPL; }
  HRESULT AddFolder(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT OpenWorkspace(VARIANT) override { return E_NOTIMPL; }
  HRESULT CloseWorkspace() override { return E_NOTIMPL; }
  HRESULT SaveWorkspace(LONG) override { return E_NOTIMPL; }
  HRESULT FindIncludeFile(LONG, BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT AddProject(VARIANT) override { return E_NOTIMPL; }
  HRESULT SetItemText(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT CreateProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT CreateLibraryProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override {
    return E_NOTIMPL;
  }
  HRESULT CreateBlankProject(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT OpenFileByType(VARIANT) override { return E_NOTIMPL; }
  HRESULT DeleteItems(VARIANT) override { return E_NOTIMPL; }
  HRESULT CheckOutWorkspaceFile() override { return E_NOTIMPL; }
  HRESULT GetWorkspaceFile() override { return E_NOTIMPL; }
  HRESULT CheckInWorkspaceFile() override { return E_NOTIMPL; }
  HRESULT CheckOutProjectFile(BSTR) override { return E_NOTIMPL; }
  HRESULT GetProjectFile(BSTR) override { return E_NOTIMPL; }
  HRESULT CheckInProjectFile(BSTR) override { return E_NOTIMPL; }
  HRESULT CheckOutSourceFiles(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetSourceFiles(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT CheckInSourceFiles(BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetWorkspaceArchiveStatus(LONG*) override { return E_NOTIMPL; }
  HRESULT GetProjectArchiveStatus(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetFileArchiveStatus(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT get_LastErrorMessage(BSTR*) override { return E_NOTIMPL; }
  // The arrays are results although the VARIANTs come by value: ProjHubStore passes them as
  // VT_ARRAY | VT_BSTR | VT_BYREF, so an override writes through pparray. Left unwritten, as here,
  // both arrays stay null and GetProjectString gives back two empty lists and false.
  HRESULT get_ProjectString(BSTR, BSTR, VARIANT, VARIANT) override { return E_NOTIMPL; }
  // Takes the same kind of by-reference string arrays, here as input. They belong to the caller,
  // so an override copies what it wants to keep.
  HRESULT put_ProjectString(BSTR, BSTR, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT IsFileBuilt(BSTR, BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetProjectCPU(LONG, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetConvertFileList(BSTR, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT ConvertProject(BSTR, BSTR, BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT GetProjectFiles(BSTR, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT RefreshFileView() override { return E_NOTIMPL; }
  HRESULT IsSourceControlActive(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT RunSourceControl() override { return E_NOTIMPL; }
  HRESULT CheckOutSelectedFiles(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT CheckInSelectedFiles(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT UndoCheckOutSelectedFiles(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT AddSelectedFiles(VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetProjectsAndConfigurations(LONG, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT GetProjectFileList(LONG, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT ShowSourceControlSetup() override { return E_NOTIMPL; }
  HRESULT GetMenuStatus(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT ProjectCommand(LONG, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT LoadMakefile(VARIANT, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT FindOldProjectFiles(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT LoadMakefileEx(VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT RegisterCustomEvent(LONG, BSTR, LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT UnregisterCustomEvent(LONG) override { return E_NOTIMPL; }
  HRESULT AddFiles(VARIANT, VARIANT, LONG) override { return E_NOTIMPL; }
  HRESULT AddFilesToFolder(VARIANT, VARIANT, VARIANT, LONG) override { return E_NOTIMPL; }
  HRESULT CreateCustomBuildMacroFile(BSTR, BSTR, VARIANT*, VARIANT*) override { return E_NOTIMPL; }
  HRESULT IsVersionControlAvailable(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT AnalyzeLinkCommandFile(BSTR, BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLinkCommandSymbol(BSTR, BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetLinkCommandFile(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT CopyProject(BSTR) override { return E_NOTIMPL; }
  HRESULT RenameProject(BSTR, BSTR) override { return E_NOTIMPL; }

 protected:
  ~ServiceStub() = default;
};

}  // namespace projhub
