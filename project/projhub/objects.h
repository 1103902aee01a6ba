// ProjHub's COM objects: the Connect and Command objects of the add-in
// contract, the service and the project interface for scripts.
#pragma once

#include "addin/addin.h"
#include "com/server.h"
#include "projhub/iproject.h"
#include "projhub/iservice.h"

namespace projhub {

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Component, ConnectShell, DisconnectShell>;

class CCommand : public zc::ComClass<CCommand, zaddin::CommandBase> {
 protected:
  // Never vetoes: every notification answers S_OK.
  HRESULT Notify(LONG id, const VARIANT& v1, const VARIANT& v2) override;
};

// The service: converts its arguments and forwards to the workspace model.
class CService : public zc::ComClass<CService, zo::DispatchImpl<IService>> {
 public:
  HRESULT OpenProject(VARIANT project) override;
  HRESULT Reserved8() override;
  HRESULT Reserved9() override;
  HRESULT DrawFileView(LONG tree) override;
  HRESULT DrawDependencyView(LONG tree) override;
  HRESULT get_ProjectData(LONG code, VARIANT project, VARIANT argument, BSTR* result) override;
  HRESULT put_ProjectData(LONG code, VARIANT project, VARIANT argument, BSTR value) override;
  HRESULT GetProjectKey(VARIANT project, VARIANT section, VARIANT key, BSTR* value) override;
  HRESULT SetProjectKey(VARIANT project, VARIANT section, VARIANT key, BSTR value) override;
  HRESULT get_LastErrorCode(LONG* code) override;
  HRESULT AddLinkProject(VARIANT project, VARIANT linkProject) override;
  HRESULT RemoveLinkProject(VARIANT project, VARIANT linkProject) override;
  HRESULT GetItemPath(VARIANT items, BSTR* path) override;
  HRESULT GetItemPathEx(VARIANT items, BSTR* path) override;
  HRESULT CreateMakefile(VARIANT project) override;
  HRESULT AddFile(VARIANT project, VARIANT files) override;
  HRESULT AddFileToFolder(VARIANT project, VARIANT folder, VARIANT files) override;
  HRESULT DrawFileViewEx(LONG tree) override;
  HRESULT AddTarget(VARIANT project, VARIANT copyFrom, VARIANT newConfiguration) override;
  HRESULT RemoveTarget(VARIANT project, VARIANT configuration) override;
  HRESULT RemoveProject(VARIANT project) override;
  HRESULT ReloadProject(VARIANT project, VARIANT argument) override;
  HRESULT get_FileData(LONG code, VARIANT items, VARIANT argument, BSTR* result) override;
  HRESULT AddFolder(VARIANT project, VARIANT section, VARIANT folder) override;
  HRESULT OpenWorkspace(VARIANT path) override;
  HRESULT CloseWorkspace() override;
  HRESULT SaveWorkspace(LONG ask) override;
  HRESULT FindIncludeFile(LONG mode, BSTR file, BSTR folder, BSTR* path) override;
  HRESULT AddProject(VARIANT path) override;
  HRESULT SetItemText(VARIANT item, VARIANT text) override;
  HRESULT CreateProject(VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5, VARIANT* a6) override;
  HRESULT CreateLibraryProject(VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5, VARIANT* a6) override;
  HRESULT CreateBlankProject(VARIANT* a1, VARIANT* a2, VARIANT* a3, VARIANT* a4, VARIANT* a5, VARIANT* a6) override;
  HRESULT OpenFileByType(VARIANT path) override;
  HRESULT DeleteItems(VARIANT items) override;
  HRESULT CheckOutWorkspaceFile() override;
  HRESULT GetWorkspaceFile() override;
  HRESULT CheckInWorkspaceFile() override;
  HRESULT CheckOutProjectFile(BSTR project) override;
  HRESULT GetProjectFile(BSTR project) override;
  HRESULT CheckInProjectFile(BSTR project) override;
  HRESULT CheckOutSourceFiles(BSTR project, VARIANT files) override;
  HRESULT GetSourceFiles(BSTR project, VARIANT files) override;
  HRESULT CheckInSourceFiles(BSTR project, VARIANT files) override;
  HRESULT GetWorkspaceArchiveStatus(LONG* status) override;
  HRESULT GetProjectArchiveStatus(BSTR project, LONG* status) override;
  HRESULT GetFileArchiveStatus(BSTR project, BSTR file, LONG* status) override;
  HRESULT get_LastErrorMessage(BSTR* text) override;
  HRESULT get_ProjectString(BSTR project, BSTR section, VARIANT keys, VARIANT values) override;
  HRESULT put_ProjectString(BSTR project, BSTR section, VARIANT keys, VARIANT values) override;
  HRESULT IsFileBuilt(BSTR project, BSTR configuration, BSTR file, LONG* result) override;
  HRESULT GetProjectCPU(LONG mode, BSTR projectFile, BSTR* family) override;
  HRESULT GetConvertFileList(BSTR oldProject, BSTR folder, VARIANT files) override;
  HRESULT ConvertProject(BSTR oldProject, BSTR folder, BSTR name, LONG flags) override;
  HRESULT GetProjectFiles(BSTR project, BSTR configuration, VARIANT files) override;
  HRESULT RefreshFileView() override;
  HRESULT IsSourceControlActive(VARIANT_BOOL* active) override;
  HRESULT RunSourceControl() override;
  HRESULT CheckOutSelectedFiles(VARIANT a, VARIANT b) override;
  HRESULT CheckInSelectedFiles(VARIANT a, VARIANT b) override;
  HRESULT UndoCheckOutSelectedFiles(VARIANT a, VARIANT b) override;
  HRESULT AddSelectedFiles(VARIANT a, VARIANT b) override;
  HRESULT GetProjectsAndConfigurations(LONG unused, VARIANT projects, VARIANT configurations) override;
  HRESULT GetProjectFileList(LONG fullPaths, BSTR project, VARIANT files) override;
  HRESULT ShowSourceControlSetup() override;
  HRESULT GetMenuStatus(VARIANT commands, VARIANT items, VARIANT states) override;
  HRESULT ProjectCommand(LONG code, VARIANT a, VARIANT b, VARIANT c) override;
  HRESULT LoadMakefile(VARIANT a, VARIANT b, VARIANT c, VARIANT d) override;
  HRESULT FindOldProjectFiles(VARIANT a, VARIANT b, VARIANT c) override;
  HRESULT LoadMakefileEx(VARIANT a, VARIANT b, VARIANT c) override;
  HRESULT RegisterCustomEvent(LONG eventId, BSTR extensions, LONG* slotId, LONG* notifyId) override;
  HRESULT UnregisterCustomEvent(LONG eventId) override;
  HRESULT AddFiles(VARIANT project, VARIANT files, LONG route) override;
  HRESULT AddFilesToFolder(VARIANT project, VARIANT folder, VARIANT files, LONG position) override;
  HRESULT CreateCustomBuildMacroFile(BSTR project, BSTR configuration, VARIANT* names, VARIANT* values) override;
  HRESULT IsVersionControlAvailable(VARIANT_BOOL* available) override;
  HRESULT AnalyzeLinkCommandFile(BSTR project, BSTR configuration, BSTR symbol, LONG* value) override;
  HRESULT GetLinkCommandSymbol(BSTR file, BSTR symbol, LONG* value) override;
  HRESULT GetLinkCommandFile(BSTR project, BSTR configuration, BSTR* path) override;
  HRESULT CopyProject(BSTR project) override;
  HRESULT RenameProject(BSTR project, BSTR newName) override;
};

// The project interface for scripts.
class CProject : public zc::ComClass<CProject, zo::DispatchImpl<IProject>> {
 public:
  HRESULT AddFile(BSTR project, BSTR file, BSTR folder) override;
  HRESULT RemoveFile(BSTR project, BSTR file) override;
  HRESULT CreateMakefile(BSTR project, LONG mode) override;
  HRESULT AddProject(BSTR path) override;
  HRESULT RemoveProject(BSTR project) override;
  HRESULT AddLinkProject(BSTR project, BSTR linkProject) override;
  HRESULT get_ActiveProject(BSTR* name) override;
  HRESULT SetActiveProject(BSTR project) override;
  HRESULT GetFileTempDir(BSTR project, BSTR configuration, BSTR file, BSTR* folder) override;
  HRESULT SetFileTempDir(BSTR project, BSTR configuration, BSTR file, BSTR folder) override;
  HRESULT GetOutputDir(BSTR project, BSTR configuration, BSTR* folder) override;
  HRESULT SetOutputDir(BSTR project, BSTR configuration, BSTR folder) override;
  HRESULT GetFileBuild(BSTR project, BSTR configuration, BSTR file, LONG* build) override;
  HRESULT SetFileBuild(BSTR project, BSTR configuration, BSTR file, LONG build) override;
  HRESULT GetCompileOption(BSTR project, BSTR configuration, BSTR file, BSTR* options) override;
  HRESULT SetCompileOption(BSTR project, BSTR configuration, BSTR file, BSTR options) override;
  HRESULT GetLinkOption(BSTR project, BSTR configuration, BSTR* options) override;
  HRESULT SetLinkOption(BSTR project, BSTR configuration, BSTR options) override;
  HRESULT get_ProjectCount(LONG* count) override;
  HRESULT GetProjectName(LONG index, BSTR* name) override;
  HRESULT GetLinkProjectCount(BSTR project, LONG* count) override;
  HRESULT GetLinkProjectName(BSTR project, LONG index, BSTR* name) override;
  HRESULT GetConvertOption(BSTR project, BSTR configuration, BSTR* options) override;
  HRESULT SetConvertOption(BSTR project, BSTR configuration, BSTR options) override;
  HRESULT NewProject(BSTR name, BSTR cpu, VARIANT folder, VARIANT kind, VARIANT option) override;
  HRESULT CopyProject(BSTR project) override;
  HRESULT RenameProject(BSTR project, BSTR newName) override;
};

}  // namespace projhub
