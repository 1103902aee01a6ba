// The script object "CompileRunner.Build": members that forward to the
// file view's service (sync members make the build run on this thread),
// the build log saved from the build tab, the active project's
// configurations, and the reports of failures to the output window and
// the script host.
#include <string>
#include <vector>

#include "buildstate.h"
#include "cuehost/service.h"
#include "kitbag/convert.h"
#include "kitbag/pathutil.h"
#include "oleaut/bstr.h"
#include "oleaut/dispkit.h"
#include "shell.h"
#include "treedesk/service.h"
#include "win/text.h"

namespace compilerunner {

namespace {

constexpr LONG kFileViewAnswerFailed = 1;

// A message to the output window's script tab and to the script host.
void ReportBuildError(LONG number, const std::string& text) {
  if (number == 0) return;
  const LONG code = static_cast<LONG>((static_cast<ULONG>(number) & 0xFFFF) | 0x40030000);
  BSTR message = zo::BstrFromAnsi(text);
  BSTR module = zo::BstrFromAnsi("CompileRunner");
  if (logpane::IService* output = State().setup.output) {
    BSTR tab = zo::BstrFromAnsi(ResourceText(13702));
    output->OutputMessage(tab, 0, code, message, module);
    SysFreeString(tab);
  }
  if (cuehost::IService* script = BoundScriptHost())
    script->AddMessage(&IID_IBuild, module, message, nullptr, 0, code, 0);
  SysFreeString(module);
  SysFreeString(message);
}

void ReportResourceError(LONG number, UINT text) { ReportBuildError(number, ResourceText(text)); }

// The file view's last error, reported.
void ReportFileViewError(treedesk::IService* fileView) {
  LONG code = 0;
  BSTR text = nullptr;
  fileView->get_LastErrorCode(&code);
  fileView->get_LastErrorMessage(&text);
  ReportBuildError(code, zo::AnsiFromBstr(text));
  SysFreeString(text);
}

// Binds the file view's service; reports error 4 without it.
treedesk::IService* FileViewOrReport() {
  treedesk::IService* fileView = BoundFileView();
  if (!fileView) ReportResourceError(4, 5112);
  return fileView;
}

// Runs one forwarding call; `sync` sets the synchronous flag first.
template <class Call>
HRESULT Forward(bool sync, Call call) {
  treedesk::IService* fileView = FileViewOrReport();
  if (!fileView) return E_FAIL;
  if (sync) State().synchronous = true;
  if (call(fileView) != kFileViewAnswerFailed) return S_OK;
  if (sync) State().synchronous = false;
  ReportFileViewError(fileView);
  return E_FAIL;
}

// The active project's configurations (project service queries 0 and 6).
std::vector<std::string> ActiveConfigurations() {
  std::vector<std::string> items;
  projhub::IService* project = State().setup.project;
  if (!project) return items;
  VARIANT none, name;
  VariantInit(&none);
  VariantInit(&name);
  BSTR active = nullptr;
  if (project->get_ProjectData(0, none, none, &active) == S_OK && active) {
    name.vt = VT_BSTR;
    name.bstrVal = active;
    BSTR list = nullptr;
    if (project->get_ProjectData(6, name, none, &list) == S_OK && list) {
      CStringArray parts;
      StringToArray(zo::AnsiFromBstr(list).c_str(), parts);
      for (INT_PTR i = 0; i < parts.GetSize(); ++i) items.emplace_back(static_cast<const char*>(parts[i]));
    }
    SysFreeString(list);
  }
  VariantClear(&name);
  return items;
}

}  // namespace

HRESULT CBuild::CompileFile(BSTR project, BSTR configuration, BSTR file) {
  return Forward(true, [&](treedesk::IService* f) { return f->CompileFile(project, configuration, file); });
}

HRESULT CBuild::Build(BSTR project, BSTR configuration) {
  return Forward(true, [&](treedesk::IService* f) { return f->Build(project, configuration, 1); });
}

HRESULT CBuild::Rebuild(BSTR project, BSTR configuration) {
  return Forward(true, [&](treedesk::IService* f) { return f->Rebuild(project, configuration); });
}

HRESULT CBuild::AbortBuild() {
  return Forward(false, [&](treedesk::IService* f) { return f->StopBuild(); });
}

HRESULT CBuild::ReloadProject(BSTR project) {
  return Forward(false, [&](treedesk::IService* f) { return f->ReloadProject(project); });
}

HRESULT CBuild::AddConfiguration(BSTR project, BSTR configuration, BSTR copyFrom) {
  return Forward(false, [&](treedesk::IService* f) { return f->AddConfiguration(project, configuration, copyFrom); });
}

HRESULT CBuild::RemoveConfiguration(BSTR project, BSTR configuration) {
  return Forward(false, [&](treedesk::IService* f) { return f->RemoveConfiguration(project, configuration); });
}

HRESULT CBuild::get_ActiveConfiguration(BSTR* configuration) {
  return Forward(false, [&](treedesk::IService* f) { return f->get_ActiveConfiguration(configuration); });
}

HRESULT CBuild::SetActiveConfiguration(BSTR configuration) {
  return Forward(false, [&](treedesk::IService* f) { return f->SetActiveConfiguration(configuration); });
}

HRESULT CBuild::get_Building(VARIANT_BOOL* building) {
  return Forward(false, [&](treedesk::IService* f) { return f->IsBuilding(building); });
}

HRESULT CBuild::get_BuildSucceeded(VARIANT_BOOL* succeeded) {
  if (!succeeded) return E_POINTER;
  *succeeded = VARIANT_TRUE;
  return Forward(false, [&](treedesk::IService* f) {
    BSTR configuration = nullptr;
    const HRESULT hr = f->get_ActiveConfiguration(&configuration);
    SysFreeString(configuration);
    if (hr != kFileViewAnswerFailed) *succeeded = State().lastResult == -1 ? VARIANT_FALSE : VARIANT_TRUE;
    return hr;
  });
}

HRESULT CBuild::SaveBuildLog(BSTR path) {
  const std::string text = zo::AnsiFromBstr(path);
  if (text.empty()) {
    ReportResourceError(4383, 4132);
    return E_FAIL;
  }
  char *drive = nullptr, *folder = nullptr, *name = nullptr, *extension = nullptr;
  SplitPath(text.c_str(), &drive, &folder, &name, &extension);
  const std::string ext = extension ? extension : "";
  const std::string target = std::string(drive ? drive : "") + (folder ? folder : "") + (name ? name : "") + ".txt";
  FreeSplitPath(drive, folder, name, extension);
  if (!ext.empty() && !zw::EqualNoCase(ext, ".txt")) {
    ReportResourceError(4382, 4131);
    return E_FAIL;
  }
  logpane::IService* output = State().setup.output;
  HRESULT hr = kFileViewAnswerFailed;
  if (output) {
    BSTR tab = zo::BstrFromAnsi(State().setup.tabName);
    BSTR file = zo::BstrFromAnsi(target);
    hr = output->SaveTab(tab, file);
    SysFreeString(file);
    SysFreeString(tab);
  }
  if (hr != kFileViewAnswerFailed) return S_OK;
  ReportResourceError(4383, 4132);
  return E_FAIL;
}

HRESULT CBuild::BuildFromMakefile(BSTR project, BSTR configuration) {
  return Forward(true, [&](treedesk::IService* f) { return f->BuildAbsoluteProject(project, configuration); });
}

HRESULT CBuild::get_ConfigurationCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = static_cast<LONG>(ActiveConfigurations().size());
  return S_OK;
}

HRESULT CBuild::GetConfiguration(LONG index, BSTR* configuration) {
  if (!configuration) return E_POINTER;
  const std::vector<std::string> items = ActiveConfigurations();
  if (index < 0 || index >= static_cast<LONG>(items.size())) return E_FAIL;
  *configuration = zo::BstrFromAnsi(items[static_cast<std::size_t>(index)]);
  return S_OK;
}

const zo::DispatchTable& DispatchTableOf(IBuild*) {
  static const zo::DispatchTable table(
      "IBuild", IID_IBuild,
      {
          zo::Method<&IBuild::CompileFile, VT_BSTR, VT_BSTR, VT_BSTR>("CompileFile",
                                                                      {"project", "configuration", "file"}),
          zo::Method<&IBuild::Build, VT_BSTR, VT_BSTR>("Build", {"project", "configuration"}),
          zo::Method<&IBuild::Rebuild, VT_BSTR, VT_BSTR>("Rebuild", {"project", "configuration"}),
          zo::Method<&IBuild::AbortBuild>("AbortBuild"),
          zo::Method<&IBuild::ReloadProject, VT_BSTR>("ReloadProject", {"project"}),
          zo::Method<&IBuild::AddConfiguration, VT_BSTR, VT_BSTR, VT_BSTR>("AddConfiguration",
                                                                           {"project", "configuration", "copyFrom"}),
          zo::Method<&IBuild::RemoveConfiguration, VT_BSTR, VT_BSTR>("RemoveConfiguration",
                                                                     {"project", "configuration"}),
          zo::PropGet<&IBuild::get_ActiveConfiguration, VT_BSTR | VT_BYREF>("ActiveConfiguration"),
          zo::Method<&IBuild::SetActiveConfiguration, VT_BSTR>("SetActiveConfiguration", {"configuration"}),
          zo::PropGet<&IBuild::get_Building, VT_BOOL | VT_BYREF>("Building"),
          zo::PropGet<&IBuild::get_BuildSucceeded, VT_BOOL | VT_BYREF>("BuildSucceeded"),
          zo::Method<&IBuild::SaveBuildLog, VT_BSTR>("SaveBuildLog", {"path"}),
          zo::Method<&IBuild::BuildFromMakefile, VT_BSTR, VT_BSTR>("BuildFromMakefile", {"project", "configuration"}),
          zo::PropGet<&IBuild::get_ConfigurationCount, VT_I4 | VT_BYREF>("ConfigurationCount"),
          zo::Method<&IBuild::GetConfiguration, VT_I4, VT_BSTR | VT_BYREF | zo::kRetval>("GetConfiguration",
                                                                                         {"index", "configuration"}),
      });
  return table;
}

}  // namespace compilerunner
