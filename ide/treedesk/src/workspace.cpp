// The front's workspace and project operations: open, close and switch
// the workspace and its projects, the file view tab, the configuration
// combos, the build-mode layout, and the partners' small calls.
#include <algorithm>
#include <cstdint>

#include "dependencyview.h"
#include "fileview.h"
#include "internal.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "prjsvc.h"
#include "mfc/waitcursor.h"
#include "win/filesys.h"

namespace treedesk {

namespace {

constexpr const char* kBuildProfileKind = "zbp";
constexpr const char* kBuildLayoutSection = "Builder";

std::string ChangeExtension(const std::string& path, const std::string& extension) {
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.find_last_of('.');
  const std::string stem =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
  return stem + "." + extension;
}

}  // namespace

CPrjSvc::CPrjSvc() = default;

CPrjSvc::~CPrjSvc() {
  WaitForBuildWorker();
  // The listener may still reach the view: stop it before the view goes.
  notify.SetView(nullptr);
  notify.Stop();
  if (fileView_ && GetFileView() == fileView_.get()) SetFileView(nullptr);
}

CFileView* CPrjSvc::FileView() const { return fileView_ ? fileView_.get() : GetFileView(); }

void CPrjSvc::ShowDependencyView(LONG show) {
  if (show == 0) {
    if (!dependencyView_) return;
    CWnd* parent = dependencyView_->GetParent();
    dependencyView_->DeleteAllItems();
    dependencyView_->ShowWindow(SW_HIDE);
    if (tabs) tabs->RemoveTab(kDependencyViewTab);
    dependencyView_.reset();
    if (parent) parent->Invalidate();
    return;
  }
  if (!dependencyView_) {
    std::string workspace;
    if (!GetProjectData(52, "", "", workspace) || workspace.empty()) return;
    auto created = std::make_unique<CDependencyView>();
    created->front = this;
    if (!created->CreateView(viewParent, kDependencyViewControlId)) return;
    dependencyView_ = std::move(created);
    if (tabs)
      tabs->AddTab(kDependencyViewTabPosition, dependencyView_->GetSafeHwnd(), kDependencyViewTab,
                   kDependencyViewControlId);
  }
  dependencyView_->Rebuild();
  dependencyView_->SetActiveProject(activeProject);
}

void CPrjSvc::RedrawDependencyView() {
  CFileView* tree = FileView();
  if (project && tree && tree->GetSafeHwnd()) project->DrawDependencyView(HandleArg(tree->GetSafeHwnd()));
  ShowDependencyView(static_cast<LONG>(BuilderValue("DependencyView", 0)));
}

// ---- partners

bool CPrjSvc::GetViewFont(std::string& face, LONG& height) {
  face.clear();
  height = 0;
  return colors && colors->GetFont(face, height);
}

LONG CPrjSvc::WorkspaceArchiveStatus() {
  LONG status = 0;
  if (project) project->GetWorkspaceArchiveStatus(&status);
  return status;
}

LONG CPrjSvc::ProjectArchiveStatus(const std::string& projectName) {
  LONG status = 0;
  CComBSTR name(projectName);
  if (project) project->GetProjectArchiveStatus(name.m_str, &status);
  return status;
}

LONG CPrjSvc::FileArchiveStatus(const std::string& projectName, const std::string& path) {
  LONG status = 0;
  CComBSTR name(projectName), file(path);
  if (project) project->GetFileArchiveStatus(name.m_str, file.m_str, &status);
  return status;
}

void CPrjSvc::SetActiveDockWindow(HWND window) {
  if (host) host->put_ActiveDockWnd(HandleArg(window));
}

bool CPrjSvc::ShowHelpTopic(const std::string& topic) {
  if (!messageHelp) return false;
  CComBSTR text(topic);
  return messageHelp->ShowHelpTopic(text.m_str) != S_OK;
}

void CPrjSvc::SendOutputMode(const std::string& mode) {
  if (!build) return;
  build->ExecuteMake(CComVariant(), CComVariant(), CComVariant(mode), CComVariant());
}

bool CPrjSvc::IsBuilding() {
  if (busy.load() == 1) return true;
  LONG busyNow = 0;
  return build && build->IsBuilding(&busyNow) == S_OK && busyNow != 0;
}

bool CPrjSvc::CallNotify(LONG id) {
  if (!host) return true;
  LONG result = 1;
  host->CallNotify(id, CComVariant(), CComVariant(), 0, &result);
  return result != 0;
}

// ---- files and version control

void CPrjSvc::CollectSelection(std::vector<std::string>& projectNames, std::vector<std::string>& files) {
  projectNames.clear();
  files.clear();
  CFileView* tree = FileView();
  if (!tree || !tree->GetSafeHwnd()) return;
  HTREEITEM root = tree->GetRootItem();
  for (HTREEITEM node = root ? tree->GetChildItem(root) : HTREEITEM(); node; node = tree->GetNextSiblingItem(node)) {
    if (tree->NodeKind(node) != kNodeProject) continue;
    const std::string name = CFileView::ProjectNameOfText(tree->NodeText(node));
    std::vector<std::string> paths;
    if (tree->IsSelected(node)) {
      std::string projectFile;
      if (GetProjectData(50, name, "", projectFile) && !projectFile.empty())
        paths.push_back(ChangeExtension(projectFile, kBuildProfileKind));
      if (project) {
        StringArrayArg list;
        CComBSTR projectText(name);
        if (project->GetProjectFileList(1, projectText.m_str, list.arg) == S_OK) {
          std::vector<std::string> items = list.Items();
          paths.insert(paths.end(), items.begin(), items.end());
        }
      }
    } else {
      tree->CollectSelectedFilePaths(node, paths, FALSE);
    }
    for (const auto& path : paths) {
      projectNames.push_back(name);
      files.push_back(path);
    }
  }
}

bool CPrjSvc::GetMenuStatus(LONG& bits) {
  bits = 1;
  if (!IsSourceControlActive()) return true;
  std::vector<std::string> projectNames, files;
  CollectSelection(projectNames, files);
  bits = 0;
  if (!project) return false;
  VARIANT names, paths, states;
  VariantInit(&names);
  VariantInit(&paths);
  VariantInit(&states);
  names.vt = paths.vt = VT_ARRAY | VT_BSTR;
  names.parray = MakeStringArray(projectNames);
  paths.parray = MakeStringArray(files);
  states.vt = VT_ARRAY | VT_I4;
  states.parray = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(files.size()));
  const HRESULT hr = project->GetMenuStatus(names, paths, states);
  if (hr == S_OK) {
    for (LONG i = 0; i < static_cast<LONG>(files.size()) && bits != 7; ++i) {
      LONG answer = 0;
      SafeArrayGetElement(states.parray, &i, &answer);
      if (answer >= 0 && answer <= 2) bits |= 1 << answer;
    }
  }
  VariantClear(&names);
  VariantClear(&paths);
  VariantClear(&states);
  return hr == S_OK;
}

void CPrjSvc::OpenSelectedFiles() {
  treeIdle = 0;
  CFileView* tree = FileView();
  if (tree && tree->GetSafeHwnd() && host) {
    for (HTREEITEM node = tree->GetFirstSelectedItem(); node; node = tree->GetNextSelectedItem(node)) {
      const int kind = tree->NodeKind(node);
      if (!IsFileKind(kind) && kind != kNodeDependency) continue;
      std::string path;
      if (!GetItemPath(static_cast<LONG>(static_cast<std::uint32_t>(node)), path) || path.empty()) continue;
      CComBSTR text(path);
      LONG result = 0;
      host->OpenFile(text.m_str, 1, &result);
    }
  }
  treeIdle = 1;
}

bool CPrjSvc::AddTarget(const std::string& projectName, const std::string& copyFrom, const std::string& configuration) {
  if (!project) return false;
  project->AddTarget(CComVariant(projectName), CComVariant(copyFrom), CComVariant(configuration));
  if (!CheckServiceError()) return false;
  std::string list;
  GetProjectData(6, projectName, "", list);
  LoadProjectList();
  return true;
}

bool CPrjSvc::RemoveTarget(const std::string& projectName, const std::string& configuration) {
  if (!project) return false;
  project->RemoveTarget(CComVariant(projectName), CComVariant(configuration));
  if (!CheckServiceError()) return false;
  std::string list;
  GetProjectData(6, projectName, "", list);
  const std::vector<std::string> left = SplitList(list);
  // The active configuration removed: the project's first becomes active.
  if (EqualNoCase(projectName, activeProject) && !left.empty() &&
      std::none_of(left.begin(), left.end(), [&](const std::string& n) { return EqualNoCase(n, activeTarget); })) {
    activeTarget = left.front();
    PutProjectData(1, "", "", activeTarget);
  }
  LoadProjectList();
  return true;
}

// ---- workspace

bool CPrjSvc::OpenWorkspace(const std::string& path) {
  CWaitCursor wait;
  if (project) project->OpenWorkspace(CComVariant(path));
  const std::string tabName = LoadText(kTextFileViewTab);
  if (fileView_ && fileView_->GetSafeHwnd()) {
    if (tabs) tabs->InsertTab(kFileViewTabPosition, fileView_->GetSafeHwnd(), tabName, kFileViewControlId);
    fileView_->ShowWindow(SW_SHOW);
  } else {
    fileView_ = std::make_unique<CFileView>();
    fileView_->front = this;
    if (!fileView_->CreateView(viewParent, kFileViewControlId)) {
      fileView_.reset();
      return false;
    }
    SetFileView(fileView_.get());
    view = fileView_.get();
    notify.SetView(fileView_.get());
    if (tabs) tabs->AddTab(kFileViewTabPosition, fileView_->GetSafeHwnd(), tabName, kFileViewControlId);
  }
  fileView_->workspaceOpen = 1;
  if (project) project->DrawFileViewEx(HandleArg(fileView_->GetSafeHwnd()));
  LONG bits = 0;
  GetMenuStatus(bits);
  fileView_->versionControlFlags = bits;
  if (!GetProjectData(5, "", "", activeProject)) activeProject.clear();
  fileView_->SetActiveProject(activeProject);
  RegisterWatches();
  ShowDependencyView(static_cast<LONG>(BuilderValue("DependencyView", 0)));
  if (tabs) tabs->ActivateTab(tabName);
  LoadFrameWork();
  LoadProjectList();
  CallNotify(kEventWorkspaceOpened);
  return true;
}

bool CPrjSvc::CloseWorkspace() {
  // Modified sources are offered for saving first; a cancel keeps the
  // workspace open.
  if (sources && sources->SaveAll() == S_FALSE) return false;
  if (!CallNotify(kEventWorkspaceClosing)) return false;
  ClearWatchFiles();
  SendOutputMode("DeleteString");
  if (fileView_ && fileView_->GetSafeHwnd()) {
    if (sources) sources->CloseSourceWindows();
    if (project) project->CloseWorkspace();
    fileView_->DeleteAllItems();
    fileView_->ShowWindow(SW_HIDE);
    if (tabs) tabs->RemoveTab(LoadText(kTextFileViewTab));
    ShowDependencyView(0);
    SetActiveDockWindow(HWND());
    if (CWnd* parent = fileView_->GetParent()) parent->Invalidate();
    DeleteProjectList();
    fileView_->versionControlFlags = 0;
    fileView_->workspaceOpen = 0;
  }
  return true;
}

void CPrjSvc::SetActiveProject(const std::string& projectName) {
  if (!fileView_ || !fileView_->GetSafeHwnd()) return;
  if (project) project->OpenProject(CComVariant(projectName));
  if (!GetProjectData(5, "", "", activeProject)) activeProject.clear();
  fileView_->SetActiveProject(activeProject);
  if (dependencyView_ && dependencyView_->GetSafeHwnd()) dependencyView_->SetActiveProject(activeProject);
  LoadProjectList();
  SelectTargetToCombo();
  if (suppressRefresh == 0 && project) project->RefreshFileView();
}

void CPrjSvc::FillTargetCombo(size_t combo) {
  if (!combos) return;
  std::string list;
  GetProjectData(6, activeProject, "", list);
  combos->ResetCombo(combo);
  const std::vector<std::string> names = SplitList(list);
  int chosen = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    combos->AddEntry(combo, names[i]);
    if (chosen < 0 && EqualNoCase(names[i], activeTarget)) chosen = static_cast<int>(i);
  }
  combos->SelectEntry(combo, chosen);
}

void CPrjSvc::OnTargetComboSelect(size_t combo) {
  if (!combos) return;
  const int selected = combos->Selected(combo);
  const std::vector<std::string> entries = combos->Entries(combo);
  if (selected < 0 || static_cast<size_t>(selected) >= entries.size()) return;
  const std::string chosen = entries[static_cast<size_t>(selected)];
  PutProjectData(1, "", "", chosen);
  activeTarget = chosen;
  SelectTargetToCombo();
}

void CPrjSvc::SaveFrameWork() {
  if (savingForBuild != 0 || activeProject.empty()) return;
  ChangeToWorkspaceFolder();
  if (!hostWorkspace) return;
  BSTR kind = nullptr;
  hostWorkspace->get_CurrentProfileExt(&kind);
  if (!EqualNoCase(zo::TakeText(kind), kBuildProfileKind)) return;
  std::string path;
  GetProjectData(58, "", "", path);
  CComBSTR section(kBuildLayoutSection), file(path);
  SHORT done = 0;
  hostWorkspace->SaveFrameState(section.m_str, file.m_str, &done);
}

void CPrjSvc::LoadFrameWork() {
  if (activeProject.empty()) return;
  ChangeToWorkspaceFolder();
  std::string path;
  GetProjectData(58, "", "", path);
  if (!hostWorkspace) return;
  CComBSTR section(kBuildLayoutSection), file(path), kind(kBuildProfileKind);
  SHORT done = 0;
  hostWorkspace->LoadFrameState(section.m_str, file.m_str, &done);
  hostWorkspace->put_CurrentProfileExt(kind.m_str);
}

void CPrjSvc::OnProfileChange(const std::string& first, const std::string& second) {
  const bool firstIsBuild = !first.empty() && EqualNoCase(first, kBuildProfileKind);
  const bool secondIsBuild = !second.empty() && EqualNoCase(second, kBuildProfileKind);
  if (firstIsBuild && !secondIsBuild) {
    LoadFrameWork();
    LoadProjectList();
  } else if (secondIsBuild && !firstIsBuild) {
    SaveFrameWork();
  }
}

bool CPrjSvc::AddProject(const std::string& path) {
  if (!project) return false;
  project->AddProject(CComVariant(path));
  LONG code = 0;
  project->get_LastErrorCode(&code);
  if (code != 0) {
    ReadServiceError();
    return false;
  }
  DeleteProjectList();
  LoadProjectList();
  RegisterWatches();
  return true;
}

bool CPrjSvc::InsertProject() {
  if (!projectDialog) return true;
  std::string initial, path, linkProject;
  GetProjectData(61, "", "", initial);
  if (!projectDialog->Run(projects, initial, path, linkProject)) return true;
  if (!AddProject(path)) return false;
  if (!linkProject.empty()) {
    std::string inserted;
    GetProjectData(51, path, "", inserted);
    project->AddLinkProject(CComVariant(linkProject), CComVariant(inserted));
    if (!CheckServiceError()) return false;
  }
  RedrawDependencyView();
  if (CFileView* view = FileView()) GetMenuStatus(view->versionControlFlags);
  return true;
}

bool CPrjSvc::RemoveProject(const std::string& projectName) {
  CFileView* tree = FileView();
  HTREEITEM node = tree && tree->GetSafeHwnd() ? tree->FindProjectItem(projectName) : HTREEITEM();
  if (!node) {
    SetError(kErrNoSuchProject, 5036);
    return false;
  }
  DeleteItems({static_cast<LONG>(static_cast<std::uint32_t>(node))});
  RemoveProjectFile(projectName);
  DeleteProjectList();
  LoadProjectList();
  // The project service may have redrawn the tree meanwhile.
  if (tree->FindProjectItem(projectName) == node) tree->DeleteItem(node);
  return true;
}

bool CPrjSvc::OpenFile(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  if (IsWorkspaceOpen()) {
    if (EqualNoCase(extension, "mak"))
      SetError(kErrMakefileWhileOpen, 4507);
    else
      SetError(kErrProjectWhileOpen, 4497);
    return false;
  }
  if (EqualNoCase(extension, "bprj")) {
    if (!ConvertProject(path)) return false;
    LoadProjectList();
    return true;
  }
  if (!project) return false;
  if (project->OpenFileByType(CComVariant(path)) == S_FALSE) {
    ReadServiceError();
    return false;
  }
  LoadProjectList();
  return true;
}

bool CPrjSvc::QueryCloseVeto() {
  if (!IsBuilding()) return false;
  treedesk::ShowMessageText(messageHelp.Get(), HWND(), LoadText(4490), 4490, 0, kMbIconExclamation);
  return true;
}

bool CPrjSvc::IsWorkspaceModified() {
  std::string modified, name;
  GetProjectData(13, "", "", modified);
  GetProjectData(52, "", "", name);
  return !modified.empty();
}

bool CPrjSvc::CheckProjectAndTarget(const std::string& projectName, const std::string& configuration,
                                    std::string& outProject, std::string& outConfiguration) {
  const std::string wantedProject = projectName.empty() ? activeProject : projectName;
  const std::string wantedConfiguration = configuration.empty() ? activeTarget : configuration;
  auto at = std::find(projects.begin(), projects.end(), wantedProject);
  if (at == projects.end()) {
    SetError(kErrNoSuchProject, 5036);
    return false;
  }
  const size_t index = static_cast<size_t>(at - projects.begin());
  const std::vector<std::string> names =
      index < projectConfigurations.size() ? SplitList(projectConfigurations[index]) : std::vector<std::string>();
  if (std::find(names.begin(), names.end(), wantedConfiguration) == names.end()) {
    SetError(kErrNoSuchConfiguration, 5044);
    return false;
  }
  outProject = wantedProject;
  outConfiguration = wantedConfiguration;
  return true;
}

void CPrjSvc::OpenProjectInHost(const std::string& projectName) {
  std::string path;
  GetProjectData(50, projectName, "", path);
  if (!hostWorkspace) return;
  CComBSTR file(path);
  SHORT done = 0;
  hostWorkspace->OpenProject(file.m_str, &done);
}

void CPrjSvc::ChangeToWorkspaceFolder() {
  std::string folder;
  GetProjectData(53, "", "", folder);
  if (!folder.empty()) SetCurrentDirectoryA(folder.c_str());
}

void CPrjSvc::ResetLinkerCommandFile() { PutProjectData(20, "", "", ""); }

void CPrjSvc::SetLinkerCommandFile(const std::string& projectName, const std::string& configuration,
                                   const std::string& path) {
  (void)configuration;
  if (!EqualNoCase(ExtensionOf(path), "lcf")) return;
  std::string list;
  GetProjectData(6, projectName, "", list);
  for (const auto& name : SplitList(list)) PutProjectData(19, projectName, name, path);
  if (CFileView* tree = FileView()) tree->RedrawNow();
}

void CPrjSvc::RescanWorkspaceProjects() {
  PutProjectData(1018, "", "", "");
  if (!project) return;
  VARIANT names, target;
  VariantInit(&names);
  VariantInit(&target);
  names.vt = VT_ARRAY | VT_BSTR;
  names.parray = MakeStringArray(projects);
  CComVariant configuration(activeTarget);
  StringArrayArg answer;
  project->ProjectCommand(10002, names, configuration, answer.arg);
  VariantClear(&names);
}

bool CPrjSvc::OnHostEvent(LONG id, const std::string& first, const std::string& second) {
  switch (id) {
    case kEventAddProject:
      // As after the service's AddProject.
      if (AddProject(first)) {
        RedrawDependencyView();
        if (CFileView* tree = FileView()) GetMenuStatus(tree->versionControlFlags);
      }
      return true;
    case kEventAddLinkProject:
      AddLinkProject(first, second);
      return true;
    case kEventRefreshFileView:
      if (CFileView* tree = FileView(); tree && tree->GetSafeHwnd()) tree->DrawBuildCheck();
      return true;
    case kEventUpdateProjects: {
      std::string ignored;
      GetProjectData(1019, "", "", ignored);
      return true;
    }
    case kEventRescanProjects:
      RescanWorkspaceProjects();
      return true;
    default:
      return false;
  }
}

}  // namespace treedesk
