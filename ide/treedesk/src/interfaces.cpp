// The dispatch tables of TreeDesk's automation interfaces.
#include "shell.h"

namespace treedesk {

namespace {

constexpr unsigned kOutBstr = VT_BSTR | VT_BYREF | zo::kOut;
constexpr unsigned kOutVariant = VT_VARIANT | VT_BYREF | zo::kOut;
constexpr unsigned kOutBool = VT_BOOL | VT_BYREF | zo::kOut;
constexpr unsigned kOutLong = VT_I4 | VT_BYREF | zo::kOut;

}  // namespace

const zo::DispatchTable& DispatchTableOf(IService*) {
  using S = IService;
  static const zo::DispatchTable table(
      "IService", IID_IService,
      {
          zo::Method<&S::CompileFile, VT_BSTR, VT_BSTR, VT_BSTR>("CompileFile", {"project", "configuration", "file"}),
          zo::Method<&S::Build, VT_BSTR, VT_BSTR, VT_I4>("Build", {"project", "configuration", "saveFirst"}),
          zo::Method<&S::Rebuild, VT_BSTR, VT_BSTR>("Rebuild", {"project", "configuration"}),
          zo::Method<&S::StopBuild>("StopBuild"),
          zo::Method<&S::GetBuildFiles, VT_BSTR, VT_BSTR, kOutVariant>("GetBuildFiles",
                                                                       {"project", "configuration", "files"}),
          zo::Method<&S::SetActiveConfiguration, VT_BSTR>("SetActiveConfiguration", {"configuration"}),
          zo::Method<&S::AddConfiguration, VT_BSTR, VT_BSTR, VT_BSTR>("AddConfiguration",
                                                                      {"project", "configuration", "newConfiguration"}),
          zo::Method<&S::RemoveConfiguration, VT_BSTR, VT_BSTR>("RemoveConfiguration", {"project", "configuration"}),
          zo::Method<&S::GetConfigurations, VT_BSTR, kOutVariant>("GetConfigurations", {"project", "names"}),
          zo::Method<&S::SetActiveProject, VT_BSTR>("SetActiveProject", {"project"}),
          zo::Method<&S::AddProject, VT_BSTR>("AddProject", {"path"}),
          zo::Method<&S::RemoveProject, VT_BSTR>("RemoveProject", {"project"}),
          zo::Method<&S::AddLinkProject, VT_BSTR, VT_BSTR>("AddLinkProject", {"project", "linkProject"}),
          zo::Method<&S::RemoveLinkProject, VT_BSTR, VT_BSTR>("RemoveLinkProject", {"project", "linkProject"}),
          zo::Method<&S::GetProjects, kOutVariant>("GetProjects", {"names"}),
          zo::Method<&S::AddFile, VT_BSTR, VT_BSTR, VT_BSTR>("AddFile", {"project", "folder", "file"}),
          zo::Method<&S::RemoveFile, VT_BSTR, VT_BSTR>("RemoveFile", {"project", "file"}),
          zo::Method<&S::AddFolder, VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR>(
              "AddFolder", {"project", "parentFolder", "folder", "filter"}),
          zo::Method<&S::RenameFolder, VT_BSTR, VT_BSTR, VT_BSTR>("RenameFolder", {"project", "folder", "newName"}),
          zo::Method<&S::IsBuilding, kOutBool>("IsBuilding", {"building"}),
          zo::Method<&S::GetTargetFile, VT_BSTR, VT_BSTR, kOutBstr>("GetTargetFile",
                                                                    {"project", "configuration", "path"}),
          zo::PropGet<&S::get_BuildStatus, VT_BSTR, VT_BSTR, VT_BOOL | VT_BYREF>(
              "BuildStatus", {"project", "configuration", "needsBuild"}),
          zo::Method<&S::GetMemoryAreas, VT_BSTR, VT_BSTR, VT_BSTR, kOutVariant>(
              "GetMemoryAreas", {"linkCommandFile", "project", "configuration", "areas"}),
          zo::Method<&S::SetMemoryAreas, VT_BSTR, VT_BSTR, VT_VARIANT>("SetMemoryAreas",
                                                                       {"project", "configuration", "areas"}),
          zo::PropGet<&S::FindInclude, VT_I4, VT_BSTR, VT_BSTR, VT_BSTR | VT_BYREF>("FindInclude",
                                                                                    {"mode", "source", "name", "path"}),
          zo::Method<&S::RemoveFolder, VT_BSTR, VT_BSTR>("RemoveFolder", {"project", "folder"}),
          zo::PropGet<&S::get_ActiveConfiguration, VT_BSTR | VT_BYREF>("ActiveConfiguration", {"configuration"}),
          zo::Method<&S::ReloadProject, VT_BSTR>("ReloadProject", {"project"}),
          zo::Method<&S::GetActiveCPUFamily, kOutBstr>("GetActiveCPUFamily", {"family"}),
          zo::PropGet<&S::get_LastErrorCode, VT_I4 | VT_BYREF>("LastErrorCode", {"code"}),
          zo::PropGet<&S::get_LastErrorMessage, VT_BSTR | VT_BYREF>("LastErrorMessage", {"text"}),
          zo::PropGet<&S::get_NewDialogOpen, VT_I4 | VT_BYREF>("NewDialogOpen", {"open"}),
          zo::Method<&S::GetFileData, VT_BSTR, VT_BSTR, kOutBstr>("GetFileData", {"project", "file", "value"}),
          zo::Method<&S::IsFileExcluded, VT_BSTR, VT_BSTR, VT_BSTR, kOutBool>(
              "IsFileExcluded", {"project", "configuration", "file", "excluded"}),
          zo::Method<&S::GetCPU, kOutBstr>("GetCPU", {"cpu"}),
          zo::Method<&S::GetCPUName, kOutBstr>("GetCPUName", {"family"}),
          zo::Method<&S::ConfigurationExists, VT_BSTR, VT_BSTR>("ConfigurationExists", {"project", "configuration"}),
          zo::Method<&S::FindProject, VT_BSTR, kOutBstr>("FindProject", {"name", "project"}),
          zo::Method<&S::GetSelectedItem, kOutLong, kOutBstr>("GetSelectedItem", {"kind", "name"}),
          zo::PropGet<&S::get_OpeningFiles, VT_I4 | VT_BYREF>("OpeningFiles", {"opening"}),
          zo::Method<&S::BuildAbsoluteProject, VT_BSTR, VT_BSTR>("BuildAbsoluteProject", {"project", "configuration"}),
          zo::Method<&S::GetMemoryModel, kOutBstr>("GetMemoryModel", {"model"}),
          zo::Method<&S::GetEndianType, VT_BSTR, VT_BSTR, kOutLong>("GetEndianType",
                                                                    {"project", "configuration", "type"}),
          zo::Method<&S::AnalyzeLinkCommandFile, VT_BSTR, VT_BSTR, VT_BSTR, kOutLong>(
              "AnalyzeLinkCommandFile", {"project", "configuration", "symbol", "value"}),
          zo::Method<&S::GetLinkCommandSections, VT_BSTR, VT_BSTR, kOutLong>("GetLinkCommandSections",
                                                                             {"file", "symbol", "value"}),
          zo::Method<&S::GetLinkCommandFile, VT_BSTR, VT_BSTR, kOutBstr>("GetLinkCommandFile",
                                                                         {"project", "configuration", "path"}),
          zo::Method<&S::ConnectBuildSettings, VT_BSTR, kOutLong>("ConnectBuildSettings", {"cpu", "cookie"}),
          zo::Method<&S::FindProjectFile, VT_BSTR, VT_BOOL | VT_BYREF | zo::kRetval>("FindProjectFile",
                                                                                     {"file", "found"}),
      });
  return table;
}

const zo::DispatchTable& DispatchTableOf(ISubModuleVersion*) {
  static const zo::DispatchTable table(
      "ISubModuleVersion", IID_ISubModuleVersion,
      {zo::PropGet<&ISubModuleVersion::get_TypeLibraryPath, VT_VARIANT | VT_BYREF>("TypeLibraryPath", {"path"})});
  return table;
}

const zo::DispatchTable& DispatchTableOf(IExtEditor*) {
  static const zo::DispatchTable table(
      "IExtEditor", IID_IExtEditor,
      {zo::PropGet<&IExtEditor::get_UseExternalEditor, VT_I2 | VT_BYREF>("UseExternalEditor", {"use"})});
  return table;
}

}  // namespace treedesk
