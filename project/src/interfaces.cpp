// The dispatch tables of ProjHub's two automation interfaces.
#include "projhub/iproject.h"
#include "projhub/iservice.h"

namespace projhub {

const zo::DispatchTable& DispatchTableOf(IService*) {
  static const zo::DispatchTable table(
      "IService", IID_IService,
      {
          zo::Method<&IService::OpenProject, VT_VARIANT>("OpenProject", {"project"}),
          zo::Method<&IService::Reserved8>("Reserved8"),
          zo::Method<&IService::Reserved9>("Reserved9"),
          zo::Method<&IService::DrawFileView, VT_I4>("DrawFileView", {"tree"}),
          zo::Method<&IService::DrawDependencyView, VT_I4>("DrawDependencyView", {"tree"}),
          zo::PropGet<&IService::get_ProjectData, VT_I4, VT_VARIANT, VT_VARIANT, VT_BSTR | VT_BYREF>(
              "ProjectData", {"code", "project", "argument", "result"}),
          zo::PropPut<&IService::put_ProjectData, VT_I4, VT_VARIANT, VT_VARIANT, VT_BSTR>(
              "ProjectData", {"code", "project", "argument", "value"}),
          zo::Method<&IService::GetProjectKey, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_BSTR | VT_BYREF | zo::kOut>(
              "GetProjectKey", {"project", "section", "key", "value"}),
          zo::Method<&IService::SetProjectKey, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_BSTR>(
              "SetProjectKey", {"project", "section", "key", "value"}),
          zo::PropGet<&IService::get_LastErrorCode, VT_I4 | VT_BYREF>("LastErrorCode", {"code"}),
          zo::Method<&IService::AddLinkProject, VT_VARIANT, VT_VARIANT>("AddLinkProject", {"project", "linkProject"}),
          zo::Method<&IService::RemoveLinkProject, VT_VARIANT, VT_VARIANT>("RemoveLinkProject",
                                                                           {"project", "linkProject"}),
          zo::Method<&IService::GetItemPath, VT_VARIANT, VT_BSTR | VT_BYREF | zo::kOut>("GetItemPath",
                                                                                        {"items", "path"}),
          zo::Method<&IService::GetItemPathEx, VT_VARIANT, VT_BSTR | VT_BYREF | zo::kOut>("GetItemPathEx",
                                                                                          {"items", "path"}),
          zo::Method<&IService::CreateMakefile, VT_VARIANT>("CreateMakefile", {"project"}),
          zo::Method<&IService::AddFile, VT_VARIANT, VT_VARIANT>("AddFile", {"project", "files"}),
          zo::Method<&IService::AddFileToFolder, VT_VARIANT, VT_VARIANT, VT_VARIANT>("AddFileToFolder",
                                                                                     {"project", "folder", "files"}),
          zo::Method<&IService::DrawFileViewEx, VT_I4>("DrawFileViewEx", {"tree"}),
          zo::Method<&IService::AddTarget, VT_VARIANT, VT_VARIANT, VT_VARIANT>(
              "AddTarget", {"project", "copyFrom", "newConfiguration"}),
          zo::Method<&IService::RemoveTarget, VT_VARIANT, VT_VARIANT>("RemoveTarget", {"project", "configuration"}),
          zo::Method<&IService::RemoveProject, VT_VARIANT>("RemoveProject", {"project"}),
          zo::Method<&IService::ReloadProject, VT_VARIANT, VT_VARIANT>("ReloadProject", {"project", "argument"}),
          zo::PropGet<&IService::get_FileData, VT_I4, VT_VARIANT, VT_VARIANT, VT_BSTR | VT_BYREF>(
              "FileData", {"code", "items", "argument", "result"}),
          zo::Method<&IService::AddFolder, VT_VARIANT, VT_VARIANT, VT_VARIANT>("AddFolder",
                                                                               {"project", "section", "folder"}),
          zo::Method<&IService::OpenWorkspace, VT_VARIANT>("OpenWorkspace", {"path"}),
          zo::Method<&IService::CloseWorkspace>("CloseWorkspace"),
          zo::Method<&IService::SaveWorkspace, VT_I4>("SaveWorkspace", {"ask"}),
          zo::Method<&IService::FindIncludeFile, VT_I4, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>(
              "FindIncludeFile", {"mode", "file", "folder", "path"}),
          zo::Method<&IService::AddProject, VT_VARIANT>("AddProject", {"path"}),
          zo::Method<&IService::SetItemText, VT_VARIANT, VT_VARIANT>("SetItemText", {"item", "text"}),
          zo::Method<&IService::CreateProject, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF,
                     VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF>(
              "CreateProject", {"a1", "a2", "a3", "a4", "a5", "a6"}),
          zo::Method<&IService::CreateLibraryProject, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF,
                     VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF>(
              "CreateLibraryProject", {"a1", "a2", "a3", "a4", "a5", "a6"}),
          zo::Method<&IService::CreateBlankProject, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF,
                     VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF, VT_VARIANT | VT_BYREF>(
              "CreateBlankProject", {"a1", "a2", "a3", "a4", "a5", "a6"}),
          zo::Method<&IService::OpenFileByType, VT_VARIANT>("OpenFileByType", {"path"}),
          zo::Method<&IService::DeleteItems, VT_VARIANT>("DeleteItems", {"items"}),
          zo::Method<&IService::CheckOutWorkspaceFile>("CheckOutWorkspaceFile"),
          zo::Method<&IService::GetWorkspaceFile>("GetWorkspaceFile"),
          zo::Method<&IService::CheckInWorkspaceFile>("CheckInWorkspaceFile"),
          zo::Method<&IService::CheckOutProjectFile, VT_BSTR>("CheckOutProjectFile", {"project"}),
          zo::Method<&IService::GetProjectFile, VT_BSTR>("GetProjectFile", {"project"}),
          zo::Method<&IService::CheckInProjectFile, VT_BSTR>("CheckInProjectFile", {"project"}),
          zo::Method<&IService::CheckOutSourceFiles, VT_BSTR, VT_VARIANT>("CheckOutSourceFiles", {"project", "files"}),
          zo::Method<&IService::GetSourceFiles, VT_BSTR, VT_VARIANT>("GetSourceFiles", {"project", "files"}),
          zo::Method<&IService::CheckInSourceFiles, VT_BSTR, VT_VARIANT>("CheckInSourceFiles", {"project", "files"}),
          zo::Method<&IService::GetWorkspaceArchiveStatus, VT_I4 | VT_BYREF | zo::kOut>("GetWorkspaceArchiveStatus",
                                                                                        {"status"}),
          zo::Method<&IService::GetProjectArchiveStatus, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>(
              "GetProjectArchiveStatus", {"project", "status"}),
          zo::Method<&IService::GetFileArchiveStatus, VT_BSTR, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>(
              "GetFileArchiveStatus", {"project", "file", "status"}),
          zo::PropGet<&IService::get_LastErrorMessage, VT_BSTR | VT_BYREF>("LastErrorMessage", {"text"}),
          zo::Method<&IService::get_ProjectString, VT_BSTR, VT_BSTR, VT_VARIANT, VT_VARIANT>(
              "get_ProjectString", {"project", "section", "keys", "values"}),
          zo::Method<&IService::put_ProjectString, VT_BSTR, VT_BSTR, VT_VARIANT, VT_VARIANT>(
              "put_ProjectString", {"project", "section", "keys", "values"}),
          zo::Method<&IService::IsFileBuilt, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>(
              "IsFileBuilt", {"project", "configuration", "file", "result"}),
          zo::Method<&IService::GetProjectCPU, VT_I4, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>(
              "GetProjectCPU", {"mode", "projectFile", "family"}),
          zo::Method<&IService::GetConvertFileList, VT_BSTR, VT_BSTR, VT_VARIANT>("GetConvertFileList",
                                                                                  {"oldProject", "folder", "files"}),
          zo::Method<&IService::ConvertProject, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>(
              "ConvertProject", {"oldProject", "folder", "name", "flags"}),
          zo::Method<&IService::GetProjectFiles, VT_BSTR, VT_BSTR, VT_VARIANT>("GetProjectFiles",
                                                                               {"project", "configuration", "files"}),
          zo::Method<&IService::RefreshFileView>("RefreshFileView"),
          zo::Method<&IService::IsSourceControlActive, VT_BOOL | VT_BYREF | zo::kOut>("IsSourceControlActive",
                                                                                      {"active"}),
          zo::Method<&IService::RunSourceControl>("RunSourceControl"),
          zo::Method<&IService::CheckOutSelectedFiles, VT_VARIANT, VT_VARIANT>("CheckOutSelectedFiles", {"a", "b"}),
          zo::Method<&IService::CheckInSelectedFiles, VT_VARIANT, VT_VARIANT>("CheckInSelectedFiles", {"a", "b"}),
          zo::Method<&IService::UndoCheckOutSelectedFiles, VT_VARIANT, VT_VARIANT>("UndoCheckOutSelectedFiles",
                                                                                   {"a", "b"}),
          zo::Method<&IService::AddSelectedFiles, VT_VARIANT, VT_VARIANT>("AddSelectedFiles", {"a", "b"}),
          zo::Method<&IService::GetProjectsAndConfigurations, VT_I4, VT_VARIANT, VT_VARIANT>(
              "GetProjectsAndConfigurations", {"unused", "projects", "configurations"}),
          zo::Method<&IService::GetProjectFileList, VT_I4, VT_BSTR, VT_VARIANT>("GetProjectFileList",
                                                                                {"fullPaths", "project", "files"}),
          zo::Method<&IService::ShowSourceControlSetup>("ShowSourceControlSetup"),
          zo::Method<&IService::GetMenuStatus, VT_VARIANT, VT_VARIANT, VT_VARIANT>("GetMenuStatus",
                                                                                   {"commands", "items", "states"}),
          zo::Method<&IService::ProjectCommand, VT_I4, VT_VARIANT, VT_VARIANT, VT_VARIANT>("ProjectCommand",
                                                                                           {"code", "a", "b", "c"}),
          zo::Method<&IService::LoadMakefile, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT>("LoadMakefile",
                                                                                              {"a", "b", "c", "d"}),
          zo::Method<&IService::FindOldProjectFiles, VT_VARIANT, VT_VARIANT, VT_VARIANT>("FindOldProjectFiles",
                                                                                         {"a", "b", "c"}),
          zo::Method<&IService::LoadMakefileEx, VT_VARIANT, VT_VARIANT, VT_VARIANT>("LoadMakefileEx", {"a", "b", "c"}),
          zo::Method<&IService::RegisterCustomEvent, VT_I4, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut,
                     VT_I4 | VT_BYREF | zo::kOut>("RegisterCustomEvent",
                                                  {"eventId", "extensions", "slotId", "notifyId"}),
          zo::Method<&IService::UnregisterCustomEvent, VT_I4>("UnregisterCustomEvent", {"eventId"}),
          zo::Method<&IService::AddFiles, VT_VARIANT, VT_VARIANT, VT_I4>("AddFiles", {"project", "files", "route"}),
          zo::Method<&IService::AddFilesToFolder, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_I4>(
              "AddFilesToFolder", {"project", "folder", "files", "position"}),
          zo::Method<&IService::CreateCustomBuildMacroFile, VT_BSTR, VT_BSTR, VT_VARIANT | VT_BYREF,
                     VT_VARIANT | VT_BYREF>("CreateCustomBuildMacroFile",
                                            {"project", "configuration", "names", "values"}),
          zo::Method<&IService::IsVersionControlAvailable, VT_BOOL | VT_BYREF | zo::kOut>("IsVersionControlAvailable",
                                                                                          {"available"}),
          zo::Method<&IService::AnalyzeLinkCommandFile, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>(
              "AnalyzeLinkCommandFile", {"project", "configuration", "symbol", "value"}),
          zo::Method<&IService::GetLinkCommandSymbol, VT_BSTR, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>(
              "GetLinkCommandSymbol", {"file", "symbol", "value"}),
          zo::Method<&IService::GetLinkCommandFile, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>(
              "GetLinkCommandFile", {"project", "configuration", "path"}),
          zo::Method<&IService::CopyProject, VT_BSTR>("CopyProject", {"project"}),
          zo::Method<&IService::RenameProject, VT_BSTR, VT_BSTR>("RenameProject", {"project", "newName"}),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(IProject*) {
  static const zo::DispatchTable table(
      "IProject", IID_IProject,
      {
          zo::Method<&IProject::AddFile, VT_BSTR, VT_BSTR, VT_BSTR>("AddFile", {"project", "file", "folder"}),
          zo::Method<&IProject::RemoveFile, VT_BSTR, VT_BSTR>("RemoveFile", {"project", "file"}),
          zo::Method<&IProject::CreateMakefile, VT_BSTR, VT_I4>("CreateMakefile", {"project", "mode"}),
          zo::Method<&IProject::AddProject, VT_BSTR>("AddProject", {"path"}),
          zo::Method<&IProject::RemoveProject, VT_BSTR>("RemoveProject", {"project"}),
          zo::Method<&IProject::AddLinkProject, VT_BSTR, VT_BSTR>("AddLinkProject", {"project", "linkProject"}),
          zo::PropGet<&IProject::get_ActiveProject, VT_BSTR | VT_BYREF>("ActiveProject", {"name"}),
          zo::Method<&IProject::SetActiveProject, VT_BSTR>("SetActiveProject", {"project"}),
          zo::Method<&IProject::GetFileTempDir, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>(
              "GetFileTempDir", {"project", "configuration", "file", "folder"}),
          zo::Method<&IProject::SetFileTempDir, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>(
              "SetFileTempDir", {"project", "configuration", "file", "folder"}),
          zo::Method<&IProject::GetOutputDir, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>(
              "GetOutputDir", {"project", "configuration", "folder"}),
          zo::Method<&IProject::SetOutputDir, VT_BSTR, VT_BSTR, VT_BSTR>("SetOutputDir",
                                                                         {"project", "configuration", "folder"}),
          zo::Method<&IProject::GetFileBuild, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>(
              "GetFileBuild", {"project", "configuration", "file", "build"}),
          zo::Method<&IProject::SetFileBuild, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4>(
              "SetFileBuild", {"project", "configuration", "file", "build"}),
          zo::Method<&IProject::GetCompileOption, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>(
              "GetCompileOption", {"project", "configuration", "file", "options"}),
          zo::Method<&IProject::SetCompileOption, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>(
              "SetCompileOption", {"project", "configuration", "file", "options"}),
          zo::Method<&IProject::GetLinkOption, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>(
              "GetLinkOption", {"project", "configuration", "options"}),
          zo::Method<&IProject::SetLinkOption, VT_BSTR, VT_BSTR, VT_BSTR>("SetLinkOption",
                                                                          {"project", "configuration", "options"}),
          zo::PropGet<&IProject::get_ProjectCount, VT_I4 | VT_BYREF>("ProjectCount", {"count"}),
          zo::Method<&IProject::GetProjectName, VT_I4, VT_BSTR | VT_BYREF | zo::kOut>("GetProjectName",
                                                                                      {"index", "name"}),
          zo::Method<&IProject::GetLinkProjectCount, VT_BSTR, VT_I4 | VT_BYREF | zo::kOut>("GetLinkProjectCount",
                                                                                           {"project", "count"}),
          zo::Method<&IProject::GetLinkProjectName, VT_BSTR, VT_I4, VT_BSTR | VT_BYREF | zo::kOut>(
              "GetLinkProjectName", {"project", "index", "name"}),
          zo::Method<&IProject::GetConvertOption, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF | zo::kOut>(
              "GetConvertOption", {"project", "configuration", "options"}),
          zo::Method<&IProject::SetConvertOption, VT_BSTR, VT_BSTR, VT_BSTR>("SetConvertOption",
                                                                             {"project", "configuration", "options"}),
          zo::Method<&IProject::NewProject, VT_BSTR, VT_BSTR, VT_VARIANT, VT_VARIANT, VT_VARIANT>(
              "NewProject", {"name", "cpu", "folder", "kind", "option"}),
          zo::Method<&IProject::CopyProject, VT_BSTR>("CopyProject", {"project"}),
          zo::Method<&IProject::RenameProject, VT_BSTR, VT_BSTR>("RenameProject", {"project", "newName"}),
      });
  return table;
}

}  // namespace projhub
