// The project interface for scripts: every failure is reported to the
// output window and to the running script and answered with E_FAIL.
#include "argforms.h"
#include "logpane/service.h"
#include "objects.h"
#include "projhub/commands.h"
#include "projhub/modelentries.h"
#include "projhub/optioncheck.h"
#include "projhub/sourcefile.h"
#include "shell.h"
#include "treedesk/service.h"
#include "win/text.h"

namespace projhub {

namespace {

// Error codes of the script interface.
enum : DWORD {
  kScriptNoWorkspace = 0x1000,
  kScriptNoProject = 0x1103,
  kScriptNoConfiguration = 0x1109,
  kScriptFileNotInProject = 0x110C,
  kScriptBadFolder = 0x1113,
  kScriptBadBuildFlag = 0x1114,
  kScriptBadMode = 0x1115,
  kScriptOptionRefused = 0x1116,
  kScriptCustomBuild = 0x1117,
  kScriptExcluded = 0x1118,
  kScriptBadIndex = 0x111A,
  kScriptBadLinkProject = 0x111B,
  kScriptLinksItself = 0x111C,
  kScriptTargetConnected = 0xA005,
  kScriptNoPartner = 0x0005,
};

HRESULT Fail(DWORD code, UINT textId) {
  ReportProjectErrorById(code, textId);
  return E_FAIL;
}

// The reason a lower layer left in the workspace model.
HRESULT FailFromModel() {
  const CProjectData& model = GetProjectData();
  ReportProjectError(model.m_lastErrorCode, model.m_lastErrorText.c_str());
  return E_FAIL;
}

// Clears the last error; a failure while no workspace is open.
bool Begin() {
  CProjectData& model = GetProjectData();
  model.ClearLastError();
  if (model.IsWorkspaceOpen()) return true;
  Fail(kScriptNoWorkspace, 5031);
  return false;
}

// The project named (the active one for an empty name); NULL after
// reporting 0x1103.
COneProjectData* ProjectArgument(BSTR project, bool activeDefault = true) {
  std::string name = TextOf(project);
  if (name.empty() && activeDefault) name = GetProjectData().m_activeProjectName;
  COneProjectData* p = name.empty() ? nullptr : FindProject(name.c_str());
  if (!p) Fail(kScriptNoProject, 5036);
  return p;
}

// The configuration named (the active one for an empty name); false after
// reporting 0x1109.
bool ConfigurationArgument(const COneProjectData& p, BSTR configuration, std::string& name) {
  name = TextOf(configuration);
  if (name.empty()) name = GetProjectData().m_activeConfiguration;
  for (const std::string& c : p.m_configurations)
    if (zw::EqualNoCase(c, name)) {
      name = c;
      return true;
    }
  Fail(kScriptNoConfiguration, 5044);
  return false;
}

// Begin, then the project and the configuration named; NULL after
// reporting what failed.
COneProjectData* ConfiguredProject(BSTR project, BSTR configuration, std::string& cfg) {
  if (!Begin()) return nullptr;
  COneProjectData* p = ProjectArgument(project);
  return p && ConfigurationArgument(*p, configuration, cfg) ? p : nullptr;
}

// A file of the project by its path (absolute or below the project's
// folder), by the name it is listed under, or by its name and extension.
COneSourceFile* FileArgument(COneProjectData& p, const std::string& file) {
  std::string absolute;
  MakeAbsolutePath(p.GetProjectFolder().c_str(), file.c_str(), absolute);
  COneSourceFile* source = p.FindSourceFile(absolute.c_str());
  if (!source) source = p.FindSourceByWrittenName(file.c_str());
  for (auto it = p.m_sources.begin(); !source && it != p.m_sources.end(); ++it) {
    std::string name;
    GetFileNameWithExt((*it)->GetFullPath().c_str(), name);
    if (zw::EqualNoCase(name, file)) source = it->get();
  }
  if (!source) Fail(kScriptFileNotInProject, 5053);
  return source;
}

treedesk::IService* FileView() { return static_cast<treedesk::IService*>(Shell().partners[kFileView]); }

// A file-view call: S_FALSE reports the file view's own error.
HRESULT FileViewResult(HRESULT hr) {
  if (hr != S_FALSE) return S_OK;
  treedesk::IService* view = FileView();
  LONG code = 0;
  BSTR text = nullptr;
  view->get_LastErrorCode(&code);
  view->get_LastErrorMessage(&text);
  ReportProjectError(static_cast<DWORD>(code), TextOf(text).c_str());
  SysFreeString(text);
  return E_FAIL;
}

// Without the file view nothing can be done.
treedesk::IService* RequireFileView() {
  treedesk::IService* view = FileView();
  if (!view) Fail(kScriptNoPartner, 5050);
  return view;
}

void RaiseNotify(LONG id) { zaddin::NotifyAddins(zaddin::State().app, id); }

void ReportWarning(const std::string& text) {
  if (auto* output = static_cast<logpane::IService*>(Shell().partners[kOutput])) {
    BSTR tab = zo::BstrFromAnsi(LoadResourceText(13702));
    BSTR message = zo::BstrFromAnsi(text);
    BSTR module = zo::BstrFromAnsi("ProjHub");
    output->OutputMessage(tab, 0, 0, message, module);
    SysFreeString(module);
    SysFreeString(message);
    SysFreeString(tab);
  }
}

// The resource text with its "%s" replaced.
std::string FormatResourceText(UINT id, const std::string& argument) {
  std::string text = LoadResourceText(id);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

HRESULT Answer(BSTR* out, const std::string& text) {
  *out = zo::BstrFromAnsi(text);
  return S_OK;
}

// A project-wide option of one configuration, read or written through the
// model's member.
HRESULT GetConfigurationOption(BSTR project, BSTR configuration, BSTR* options,
                               BOOL (COneProjectData::*get)(const char*, std::string&) const) {
  if (!options) return E_POINTER;
  *options = nullptr;
  std::string cfg, value;
  COneProjectData* p = ConfiguredProject(project, configuration, cfg);
  if (!p) return E_FAIL;
  (p->*get)(cfg.c_str(), value);
  return Answer(options, value);
}

HRESULT SetConfigurationOption(BSTR project, BSTR configuration, BSTR options,
                               BOOL (COneProjectData::*set)(const char*, const char*)) {
  std::string cfg;
  COneProjectData* p = ConfiguredProject(project, configuration, cfg);
  if (!p) return E_FAIL;
  return (p->*set)(cfg.c_str(), TextOf(options).c_str()) ? S_OK : FailFromModel();
}

}  // namespace

HRESULT CProject::AddFile(BSTR project, BSTR file, BSTR folder) {
  if (!Begin()) return E_FAIL;
  treedesk::IService* view = RequireFileView();
  if (!view) return E_FAIL;
  return FileViewResult(view->AddFile(project, folder, file));
}

HRESULT CProject::RemoveFile(BSTR project, BSTR file) {
  if (!Begin()) return E_FAIL;
  treedesk::IService* view = RequireFileView();
  if (!view) return E_FAIL;
  return FileViewResult(view->RemoveFile(project, file));
}

HRESULT CProject::CreateMakefile(BSTR project, LONG mode) {
  if (!Begin()) return E_FAIL;
  COneProjectData* p = ProjectArgument(project);
  if (!p) return E_FAIL;
  if (mode != 0 && mode != 1) return Fail(kScriptBadMode, 5054);
  const std::string makefile = p->GetProjectFolder() + p->GetTitle() + ".mak";
  // The script's mode 0 is the writer's single-project form, 1 its linked one.
  if (!GetProjectData().CreateMakefile(makefile.c_str(), p->m_projectFile.c_str(), mode == 0 ? MakeSingle : MakeLinked,
                                       nullptr, 1))
    return FailFromModel();
  return S_OK;
}

HRESULT CProject::AddProject(BSTR path) {
  if (!Begin()) return E_FAIL;
  treedesk::IService* view = RequireFileView();
  if (!view) return E_FAIL;
  return FileViewResult(view->AddProject(path));
}

HRESULT CProject::RemoveProject(BSTR project) {
  if (!Begin()) return E_FAIL;
  treedesk::IService* view = RequireFileView();
  if (!view) return E_FAIL;
  return FileViewResult(view->RemoveProject(project));
}

HRESULT CProject::AddLinkProject(BSTR project, BSTR linkProject) {
  if (!Begin()) return E_FAIL;
  COneProjectData* p = ProjectArgument(project);
  if (!p) return E_FAIL;
  const std::string link = TextOf(linkProject);
  COneProjectData* linked = link.empty() ? nullptr : FindProject(link.c_str());
  if (!linked) return Fail(kScriptBadLinkProject, 5062);
  if (linked == p) return Fail(kScriptLinksItself, 5063);
  if (!ModelAddLinkProject(p->m_output, link)) return FailFromModel();
  RaiseNotify(NOTIFY_PROJECT_TREE_CHANGED);
  return S_OK;
}

HRESULT CProject::get_ActiveProject(BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!Begin()) return E_FAIL;
  return Answer(name, GetProjectData().m_activeProjectName);
}

HRESULT CProject::SetActiveProject(BSTR project) {
  if (!Begin()) return E_FAIL;
  if (!ProjectArgument(project, false)) return E_FAIL;
  treedesk::IService* view = RequireFileView();
  if (!view) return E_FAIL;
  return FileViewResult(view->SetActiveProject(project));
}

HRESULT CProject::GetFileTempDir(BSTR project, BSTR configuration, BSTR file, BSTR* folder) {
  if (!folder) return E_POINTER;
  *folder = nullptr;
  std::string cfg;
  COneProjectData* p = ConfiguredProject(project, configuration, cfg);
  if (!p) return E_FAIL;
  std::string projectFolder, own;
  p->GetTempDir(cfg.c_str(), projectFolder);
  const std::string name = TextOf(file);
  if (name.empty()) return Answer(folder, projectFolder);
  COneSourceFile* source = FileArgument(*p, name);
  if (!source) return E_FAIL;
  source->GetTempDir(cfg.c_str(), own);
  return Answer(folder, own.empty() ? projectFolder : own);
}

HRESULT CProject::SetFileTempDir(BSTR project, BSTR configuration, BSTR file, BSTR folder) {
  std::string cfg;
  COneProjectData* p = ConfiguredProject(project, configuration, cfg);
  if (!p) return E_FAIL;
  const std::string name = TextOf(file), value = TextOf(folder);
  COneSourceFile* source = nullptr;
  if (!name.empty() && !(source = FileArgument(*p, name))) return E_FAIL;
  if (!IsValidFolderName(value.c_str())) return Fail(kScriptBadFolder, 5055);
  const BOOL ok =
      source ? source->SetTempDir(cfg.c_str(), value.c_str()) : p->SetTempFolder(cfg.c_str(), value.c_str());
  return ok ? S_OK : FailFromModel();
}

HRESULT CProject::GetOutputDir(BSTR project, BSTR configuration, BSTR* folder) {
  if (!folder) return E_POINTER;
  *folder = nullptr;
  std::string cfg, value;
  COneProjectData* p = ConfiguredProject(project, configuration, cfg);
  if (!p) return E_FAIL;
  p->GetOutputDir(cfg.c_str(), value);
  return Answer(folder, value);
}

HRESULT CProject::SetOutputDir(BSTR project, BSTR configuration, BSTR folder) {
  std::string cfg;
  COneProjectData* p = ConfiguredProject(project, configuration, cfg);
  if (!p) return E_FAIL;
  const std::string value = TextOf(folder);
  if (!IsValidFolderName(value.c_str())) return Fail(kScriptBadFolder, 5055);
  return p->SetProjectOutputFolder(cfg.c_str(), value.c_str()) ? S_OK : FailFromModel();
}

HRESULT CProject::GetFileBuild(BSTR project, BSTR configuration, BSTR file, LONG* build) {
  if (!build) return E_POINTER;
  *build = 0;
  std::string cfg;
  COneProjectData* p = ConfiguredProject(project, configuration, cfg);
  if (!p) return E_FAIL;
  COneSourceFile* source = FileArgument(*p, TextOf(file));
  if (!source) return E_FAIL;
  *build = source->IsBuilt(cfg.c_str()) ? 1 : 0;
  return S_OK;
}

HRESULT CProject::SetFileBuild(BSTR project, BSTR configuration, BSTR file, LONG build) {
  std::string cfg;
  COneProjectData* p = ConfiguredProject(project, configuration, cfg);
  if (!p) return E_FAIL;
  COneSourceFile* source = FileArgument(*p, TextOf(file));
  if (!source) return E_FAIL;
  if (build != 0 && build != 1) return Fail(kScriptBadBuildFlag, 5056);
  if (!source->SetNoBuild(cfg.c_str(), build == 1 ? "0" : "1")) return FailFromModel();
  std::string options;
  p->GetCompileOption(cfg.c_str(), options);
  source->UpdateOwnOptionFlag(cfg.c_str(), options.c_str());
  RaiseNotify(NOTIFY_FILE_VIEW_REDRAW);
  return S_OK;
}

HRESULT CProject::GetCompileOption(BSTR project, BSTR configuration, BSTR file, BSTR* options) {
  if (!options) return E_POINTER;
  *options = nullptr;
  std::string cfg, value;
  COneProjectData* p = ConfiguredProject(project, configuration, cfg);
  if (!p) return E_FAIL;
  const std::string name = TextOf(file);
  if (name.empty()) {
    p->GetCompileOption(cfg.c_str(), value);
    return Answer(options, value);
  }
  COneSourceFile* source = FileArgument(*p, name);
  if (!source) return E_FAIL;
  if (source->IsCustomBuild(cfg.c_str())) return Fail(kScriptCustomBuild, 5058);
  if (!source->IsBuilt(cfg.c_str())) return Fail(kScriptExcluded, 5059);
  source->GetCompileOption(cfg.c_str(), value);
  return Answer(options, value);
}

HRESULT CProject::SetCompileOption(BSTR project, BSTR configuration, BSTR file, BSTR options) {
  std::string cfg;
  COneProjectData* p = ConfiguredProject(project, configuration, cfg);
  if (!p) return E_FAIL;
  const std::string value = TextOf(options);
  if (!value.empty()) {
    std::string checked = value;
    if (checked.find("-C") == std::string::npos) checked += " -C";
    checked += " abcdefg.c";
    std::string message;
    switch (CheckCompileOption(*p, 0, checked.c_str(), message)) {
      case OptionVerdict::kAccepted:
        break;
      case OptionVerdict::kRefused:
        return Fail(kScriptOptionRefused, 5057);
      case OptionVerdict::kCannotCheck:
        ReportWarning(FormatResourceText(5092, message));
        break;
    }
  }
  const std::string name = TextOf(file);
  if (name.empty()) {
    if (!p->SetProjectCompile(cfg.c_str(), value.c_str())) return FailFromModel();
    RaiseNotify(NOTIFY_FILE_VIEW_REDRAW);
    return S_OK;
  }
  COneSourceFile* source = FileArgument(*p, name);
  if (!source) return E_FAIL;
  if (source->IsCustomBuild(cfg.c_str())) return Fail(kScriptCustomBuild, 5058);
  if (!source->IsBuilt(cfg.c_str())) return Fail(kScriptExcluded, 5059);
  if (!source->SetCompileOption(cfg.c_str(), value.c_str())) return FailFromModel();
  if (zw::EqualNoCase(cfg, GetProjectData().m_activeConfiguration)) {
    std::string projectOptions;
    p->GetCompileOption(cfg.c_str(), projectOptions);
    source->UpdateOwnOptionFlag(cfg.c_str(), projectOptions.c_str());
    RaiseNotify(NOTIFY_FILE_VIEW_REDRAW);
  }
  return S_OK;
}

HRESULT CProject::GetLinkOption(BSTR project, BSTR configuration, BSTR* options) {
  return GetConfigurationOption(project, configuration, options, &COneProjectData::GetLinkOption);
}

HRESULT CProject::SetLinkOption(BSTR project, BSTR configuration, BSTR options) {
  return SetConfigurationOption(project, configuration, options, &COneProjectData::SetLinkOption);
}

HRESULT CProject::get_ProjectCount(LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!Begin()) return E_FAIL;
  *count = static_cast<LONG>(GetProjectData().m_projects.size());
  return S_OK;
}

HRESULT CProject::GetProjectName(LONG index, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!Begin()) return E_FAIL;
  const auto& projects = GetProjectData().m_projects;
  if (index < 0 || static_cast<std::size_t>(index) >= projects.size()) return Fail(kScriptBadIndex, 5061);
  return Answer(name, projects[static_cast<std::size_t>(index)]->m_output);
}

HRESULT CProject::GetLinkProjectCount(BSTR project, LONG* count) {
  if (!count) return E_POINTER;
  *count = 0;
  if (!Begin()) return E_FAIL;
  COneProjectData* p = ProjectArgument(project);
  if (!p) return E_FAIL;
  *count = static_cast<LONG>(p->m_linkProjects.size());
  return S_OK;
}

HRESULT CProject::GetLinkProjectName(BSTR project, LONG index, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!Begin()) return E_FAIL;
  COneProjectData* p = ProjectArgument(project);
  if (!p) return E_FAIL;
  if (index < 0 || static_cast<std::size_t>(index) >= p->m_linkProjects.size()) return Fail(kScriptBadIndex, 5061);
  const std::string entry = p->m_linkProjects[static_cast<std::size_t>(index)];
  if (!FindProject(entry.c_str())) return Fail(kScriptNoProject, 5036);
  return Answer(name, entry);
}

HRESULT CProject::GetConvertOption(BSTR project, BSTR configuration, BSTR* options) {
  return GetConfigurationOption(project, configuration, options, &COneProjectData::GetConvertOption);
}

HRESULT CProject::SetConvertOption(BSTR project, BSTR configuration, BSTR options) {
  return SetConfigurationOption(project, configuration, options, &COneProjectData::SetConvertOption);
}

HRESULT CProject::NewProject(BSTR name, BSTR cpu, VARIANT folder, VARIANT kind, VARIANT option) {
  GetProjectData().ClearLastError();
  if (Shell().targetConnected) return Fail(kScriptTargetConnected, 5025);
  MethodNewProject command(TextOf(name), TextOf(cpu), folder, kind, option);
  if (command.Execute() != 0) return FailFromModel();
  RaiseNotify(NOTIFY_PROJECT_TREE_CHANGED);
  return S_OK;
}

HRESULT CProject::CopyProject(BSTR project) {
  if (!Begin()) return E_FAIL;
  if (Shell().targetConnected) return Fail(kScriptTargetConnected, 5025);
  COneProjectData* p = ProjectArgument(project, false);
  if (!p) return E_FAIL;
  CommandCopyProject command(p);
  return command.Execute() == 0 ? S_OK : FailFromModel();
}

HRESULT CProject::RenameProject(BSTR project, BSTR newName) {
  if (!Begin()) return E_FAIL;
  if (Shell().targetConnected) return Fail(kScriptTargetConnected, 5025);
  COneProjectData* p = ProjectArgument(project, false);
  if (!p) return E_FAIL;
  CommandRenameProject command(p, TextOf(newName));
  if (command.Execute() != 0) return FailFromModel();
  RaiseNotify(NOTIFY_PROJECT_TREE_CHANGED);
  return S_OK;
}

}  // namespace projhub
