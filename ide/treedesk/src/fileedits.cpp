// The front's edits that the file view's commands and drops ask for: new
// folders and their order, files from the insert dialog and from drops,
// the new-file dialog, version control and the project dialogs of the
// workspace.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "builddialogs.h"
#include "dependencyview.h"
#include "fileview.h"
#include "internal.h"
#include "kitbag/pathutil.h"
#include "mfc/waitcursor.h"
#include "oleaut/ccomvariant.h"
#include "prjsvc.h"
#include "projectdialogs.h"
#include "win/filesys.h"
#include "win/kobject.h"

namespace treedesk {

namespace {

constexpr UINT kMbIconInformation = 0x40;

// The folder part of a path (up to its last separator).
std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A file that does not exist is made empty; one that exists is left as it is.
void CreateIfMissing(const std::string& path) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
}

// The paths the service did not add: what the by-reference array holds
// afterwards, whether the service refilled it or put another in its place
// (a new array may have the address of the one it freed).
std::vector<std::string> GivenBack(const StringArrayArg& list) { return list.Items(); }

VARIANT StringList(const std::vector<std::string>& items) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = MakeStringArray(items);
  return v;
}

}  // namespace

bool CPrjSvc::NewFolder() {
  CFileView* tree = FileView();
  if (!tree || !tree->GetSafeHwnd()) return false;
  CDlgCreateFolder dialog(this, tree);
  if (DoTreeDeskModal(dialog) != IDOK) {
    tree->SetFocus();
    return true;
  }
  const std::string wanted = Trim(dialog.name);
  if (wanted == reservedFolderName || !HasNoSemicolon(wanted)) {
    RefuseFolderName(wanted);
    return false;
  }
  HTREEITEM parent = tree->GetFirstSelectedItem();
  if (parent && tree->IsFileItem(parent)) parent = tree->GetParentItem(parent);
  std::string projectName;
  if (!parent || !tree->GetProjectNameOfItem(parent, projectName) ||
      (!tree->IsProjectItem(parent) && !tree->IsFolderItem(parent)))
    return false;
  std::vector<std::string> existing;
  ProjectFolders(projectName, existing);
  std::string name;
  UniqueName(wanted, existing, name);
  const std::string parentFolder = tree->IsFolderItem(parent) ? tree->NodeText(parent) : std::string();
  if (!project) return false;
  project->AddFolder(CComVariant(projectName), CComVariant(parentFolder), CComVariant(name));
  if (!CheckServiceError()) return false;
  HTREEITEM after = TVI_FIRST;
  for (HTREEITEM child = tree->GetChildItem(parent); child && tree->IsFolderItem(child);
       child = tree->GetNextSiblingItem(child))
    after = child;
  HTREEITEM item = tree->InsertItem(name.c_str(), kNodeFolder, kNodeFolder + 1, parent, after);
  if (item) {
    tree->ClearSelection();
    tree->SelectItem(item);
  }
  SetFolderFilter(projectName, name, dialog.filter);
  tree->SetFocus();
  return true;
}

void CPrjSvc::MoveFolder(const std::string& projectName, const std::string& section, const std::string& reference,
                         const std::string& folder, bool before) {
  const std::string sectionName = section.empty() ? "PROJECT" : section;
  std::string stored;
  GetProjectKey(projectName, sectionName, "Folder", stored);
  std::vector<std::string> list = SplitList(stored);
  // A folder already listed moves: it is never listed twice.
  list.erase(std::remove(list.begin(), list.end(), folder), list.end());
  auto at = std::find(list.begin(), list.end(), reference);
  if (at != list.end())
    list.insert(before ? at : at + 1, folder);
  else if (reference.empty())
    list.insert(list.begin(), folder);
  else
    list.push_back(folder);
  std::string text;
  for (const auto& entry : list) text += entry + ";";
  SetProjectKey(projectName, sectionName, "Folder", text);
}

void CPrjSvc::UpdateProjectDependencies(const std::string& projectName) {
  ProjectCommandList(10002, {projectName}, activeTarget, nullptr);
}

bool CPrjSvc::AddFiles(const std::string& projectName, const std::vector<std::string>& files,
                       std::vector<std::string>& failures, LONG hint) {
  failures.clear();
  if (!project) return false;
  StringArrayArg list(files);
  project->AddFiles(CComVariant(projectName), list.arg, hint);
  failures = GivenBack(list);
  if (!CheckServiceError()) return false;
  return failures.empty();
}

bool CPrjSvc::AddFilesToFolder(const std::string& projectName, LONG folderItem, const std::vector<std::string>& files,
                               std::vector<std::string>& failures, LONG index) {
  failures.clear();
  if (!project) return true;
  StringArrayArg list(files);
  project->AddFilesToFolder(CComVariant(projectName), CComVariant(folderItem), list.arg, index);
  failures = GivenBack(list);
  CheckServiceError();
  return true;
}

// The chosen files made when missing and given to the project service by
// `add` (the paths as a by-reference list); the paths it gives back are
// reported in front of its error.
static bool AddInsertedFiles(CPrjSvc& front, const std::string& projectName, const std::vector<std::string>& paths,
                             const std::function<void(VARIANT&)>& add) {
  CWaitCursor wait;
  for (const auto& path : paths) {
    CreateIfMissing(path);
    front.PutProjectData(60, projectName, "", FolderOfPath(path));
  }
  if (!front.project) return false;
  StringArrayArg list(paths);
  add(list.arg);
  const std::vector<std::string> failed = GivenBack(list);
  front.ReadServiceError();
  front.UpdateProjectDependencies(projectName);
  front.project->RefreshFileView();
  if (CFileView* tree = front.FileView()) tree->RedrawNow();
  front.RenewWatches();
  if (failed.empty()) return true;
  front.PrependErrorList(failed);
  return false;
}

bool CPrjSvc::InsertFiles(bool fromMenu) {
  CFileView* tree = FileView();
  if (!insertDialog || !tree || !tree->GetSafeHwnd()) return true;
  std::string projectName = activeProject;
  std::string shown;
  std::vector<std::string> offered;
  if (fromMenu) {
    offered = projects;
  } else {
    HTREEITEM selected = tree->GetFirstSelectedItem();
    if (!selected || !tree->GetProjectNameOfItem(selected, projectName)) return true;
    shown = tree->NodeText(selected);
  }
  std::string initial;
  GetProjectData(60, projectName, "", initial);
  std::vector<std::string> paths;
  std::string chosen = projectName;
  if (!insertDialog->Run(offered, shown, initial, 4414, chosen, paths) || chosen.empty()) return true;
  return AddInsertedFiles(*this, chosen, paths, [&](VARIANT& list) { project->AddFile(CComVariant(chosen), list); });
}

bool CPrjSvc::InsertFilesToFolder() {
  CFileView* tree = FileView();
  if (!insertDialog || !tree || !tree->GetSafeHwnd()) return true;
  HTREEITEM folder = tree->GetFirstSelectedItem();
  std::string projectName;
  if (!folder || !tree->IsFolderItem(folder) || !tree->GetProjectNameOfItem(folder, projectName)) return false;
  std::string initial;
  GetProjectData(60, projectName, "", initial);
  std::vector<std::string> paths;
  std::string chosen = projectName;
  if (!insertDialog->Run({}, tree->NodeText(folder), initial, 4449, chosen, paths)) return true;
  return AddInsertedFiles(*this, projectName, paths, [&](VARIANT& list) {
    project->AddFileToFolder(CComVariant(projectName), CComVariant(HandleArg(folder)), list);
  });
}

void CPrjSvc::NewFile() {
  CFileView* tree = FileView();
  if (tree) tree->newDialogFlag = 1;
  if (host) host->FileNewDialog(projects.empty() ? 2 : 6, 0);
  if (tree) tree->newDialogFlag = 0;
}

// ---- version control

namespace {

enum class SelectionAction { kCheckOut, kCheckIn, kUndoCheckOut, kAdd };

}  // namespace

static void RunSelectionAction(CPrjSvc& front, SelectionAction action) {
  std::vector<std::string> names, files;
  front.CollectSelection(names, files);
  if (front.sources) front.sources->SaveAll();
  VARIANT projectList = StringList(names), fileList = StringList(files);
  switch (action) {
    case SelectionAction::kCheckOut:
      front.project->CheckOutSelectedFiles(projectList, fileList);
      break;
    case SelectionAction::kCheckIn:
      front.project->CheckInSelectedFiles(projectList, fileList);
      break;
    case SelectionAction::kUndoCheckOut:
      front.project->UndoCheckOutSelectedFiles(projectList, fileList);
      break;
    case SelectionAction::kAdd:
      front.project->AddSelectedFiles(projectList, fileList);
      break;
  }
  VariantClear(&projectList);
  VariantClear(&fileList);
  CFileView* tree = front.FileView();
  if (tree) tree->RedrawNow();
  if (front.sources) front.sources->CheckFileUpdates();
  LONG bits = 0;
  front.GetMenuStatus(bits);
  if (tree) tree->versionControlFlags = bits;
}

// With a provider the selection goes to it; without one the archiver's
// operation runs (the project service's get members check the files in,
// its check-in members cancel their check-out).
static void ProviderOrArchiver(CPrjSvc& front, SelectionAction action, LONG archiveOperation) {
  LONG bits = 0;
  if (front.project && front.IsSourceControlActive())
    RunSelectionAction(front, action);
  else if (archiveOperation >= 0)
    front.ArchiveOperation(archiveOperation, bits);
}

void CPrjSvc::CheckOutSelection() { ProviderOrArchiver(*this, SelectionAction::kCheckOut, 0); }

void CPrjSvc::CheckInSelection() { ProviderOrArchiver(*this, SelectionAction::kCheckIn, 1); }

void CPrjSvc::UndoCheckOutSelection() { ProviderOrArchiver(*this, SelectionAction::kUndoCheckOut, 2); }

void CPrjSvc::AddSelectionToSourceControl() { ProviderOrArchiver(*this, SelectionAction::kAdd, -1); }

bool CPrjSvc::ArchiveOperation(LONG operation, LONG& bits) {
  bits = 0;
  CFileView* tree = FileView();
  if (!project || !tree || !tree->GetSafeHwnd() || operation < 0 || operation > 3) return false;
  bool refused = false;
  auto note = [&](HRESULT hr) { refused = refused || hr == S_FALSE; };
  auto addBit = [&](LONG answer) {
    if (answer >= 0 && answer <= 2) bits |= 1 << answer;
  };
  HTREEITEM root = tree->GetRootItem();
  if (root && tree->IsSelected(root)) {
    LONG status = 0;
    switch (operation) {
      case 0:
        note(project->CheckOutWorkspaceFile());
        break;
      case 1:
        note(project->GetWorkspaceFile());
        break;
      case 2:
        note(project->CheckInWorkspaceFile());
        break;
      default:
        note(project->GetWorkspaceArchiveStatus(&status));
        addBit(status);
        break;
    }
  }
  std::vector<HTREEITEM> projectNodes;
  for (HTREEITEM node = root ? tree->GetChildItem(root) : HTREEITEM(); node; node = tree->GetNextSiblingItem(node))
    if (tree->IsProjectItem(node)) projectNodes.push_back(node);
  for (HTREEITEM node : projectNodes) {
    if (!tree->IsSelected(node)) continue;
    CComBSTR name(CFileView::ProjectNameOfText(tree->NodeText(node)));
    LONG status = 0;
    switch (operation) {
      case 0:
        note(project->CheckOutProjectFile(name.m_str));
        break;
      case 1:
        note(project->GetProjectFile(name.m_str));
        break;
      case 2:
        note(project->CheckInProjectFile(name.m_str));
        break;
      default:
        note(project->GetProjectArchiveStatus(name.m_str, &status));
        addBit(status);
        break;
    }
  }
  if (operation < 3 && sources && sources->SaveAll() == S_FALSE) return true;
  for (HTREEITEM node : projectNodes) {
    std::vector<std::string> files;
    tree->CollectSelectedFilePaths(node, files, FALSE);
    if (files.empty()) continue;
    CComBSTR name(CFileView::ProjectNameOfText(tree->NodeText(node)));
    if (operation == 3) {
      for (const auto& file : files) {
        if (bits == 6) break;
        CComBSTR path(file);
        LONG status = 0;
        note(project->GetFileArchiveStatus(name.m_str, path.m_str, &status));
        addBit(status);
      }
      continue;
    }
    VARIANT list = StringList(files);
    switch (operation) {
      case 0:
        note(project->CheckOutSourceFiles(name.m_str, list));
        break;
      case 1:
        note(project->GetSourceFiles(name.m_str, list));
        break;
      default:
        note(project->CheckInSourceFiles(name.m_str, list));
        break;
    }
    VariantClear(&list);
  }
  tree->RedrawNow();
  if (refused) return false;
  if (operation < 3) {
    static const UINT kDone[3] = {4479, 4480, 4481};
    ShowMessage(tree->GetSafeHwnd(), kDone[operation], 4482, kMbIconInformation);
  }
  return true;
}

// ---- the workspace's project dialogs

bool CPrjSvc::ShowOrganization() {
  CDlgOrganization dialog(FileView());
  for (size_t i = 0; i < projects.size(); ++i)
    for (const auto& configuration : SplitList(i < projectConfigurations.size() ? projectConfigurations[i] : ""))
      dialog.entries.push_back(ConfigurationEntry(projects[i], configuration));
  dialog.current = ConfigurationEntry(activeProject, activeTarget);
  if (DoTreeDeskModal(dialog) != IDOK || dialog.chosen.empty()) return false;
  const size_t dash = dialog.chosen.find(" - ");
  if (dash == std::string::npos) return false;
  const std::string projectName = dialog.chosen.substr(0, dash);
  const std::string configuration = dialog.chosen.substr(dash + 3);
  OpenProjectInHost(projectName);
  PutProjectData(0, "", "", projectName);
  PutProjectData(1, "", "", configuration);
  LoadProjectList();
  if (CFileView* tree = FileView()) tree->SetActiveProject(projectName);
  if (dependencyView_ && dependencyView_->GetSafeHwnd()) dependencyView_->SetActiveProject(activeProject);
  SelectTargetToCombo();
  if (CFileView* tree = FileView()) tree->RedrawNow();
  return true;
}

bool CPrjSvc::ShowOrganiModify() {
  CDlgOrganiModify dialog(this, FileView());
  dialog.projects = projects;
  dialog.configurations = projectConfigurations;
  dialog.activeProject = activeProject;
  dialog.activeTarget = activeTarget;
  DoTreeDeskModal(dialog);
  return true;
}

bool CPrjSvc::ShowDependencies(const std::string& projectName) {
  CDlgDependence dialog(FileView());
  dialog.projects = projects;
  dialog.firstProject = projectName.empty() ? activeProject : projectName;
  dialog.activeTarget = activeTarget;
  std::vector<std::string> original;
  {
    CWaitCursor wait;
    for (const auto& name : projects) {
      std::string list;
      GetProjectData(7, name, "", list);
      original.push_back(list);
    }
  }
  dialog.links = original;
  if (DoTreeDeskModal(dialog) != IDOK) return false;
  bool same = true;
  for (size_t i = 0; i < projects.size() && same; ++i) {
    const std::vector<std::string> before = SplitList(original[i]);
    const std::vector<std::string> after = SplitList(i < dialog.links.size() ? dialog.links[i] : "");
    same = before.size() == after.size() && std::all_of(before.begin(), before.end(), [&](const std::string& n) {
             return std::find(after.begin(), after.end(), n) != after.end();
           });
  }
  if (same) return true;
  HWND owner = FileView() ? FileView()->GetSafeHwnd() : HWND();
  auto failed = [&]() {
    LONG code = 0;
    project->get_LastErrorCode(&code);
    if (code == 0) return false;
    ShowMessage(owner, static_cast<UINT>(code), 0, kMbIconExclamation);
    return true;
  };
  if (!project) return false;
  for (size_t i = 0; i < projects.size(); ++i)
    for (const auto& linked : SplitList(original[i])) {
      project->RemoveLinkProject(CComVariant(projects[i]), CComVariant(linked));
      if (failed()) return false;
    }
  for (size_t i = 0; i < projects.size(); ++i)
    for (const auto& linked : SplitList(i < dialog.links.size() ? dialog.links[i] : "")) {
      project->AddLinkProject(CComVariant(projects[i]), CComVariant(linked));
      if (failed()) return false;
    }
  RedrawDependencyView();
  return true;
}

bool CPrjSvc::ShowMakefileExport() {
  CDlgMakefileExport dialog(this, FileView());
  std::string folder;
  GetProjectData(53, "", "", folder);
  dialog.projects = projects;
  // Code 53 names the workspace file: the base is its folder.
  const std::size_t slash = folder.rfind('\\');
  const std::string base = slash == std::string::npos ? folder : folder.substr(0, slash + 1);
  for (const auto& name : projects) {
    std::string makefile;
    GetProjectData(100, name, "", makefile);
    CString relative;
    if (!makefile.empty() && CreateShortCutPath(base.c_str(), makefile.c_str(), relative))
      dialog.paths.push_back(relative.str());
    else
      dialog.paths.push_back(makefile);
  }
  dialog.activeProject = activeProject;
  if (DoTreeDeskModal(dialog) != IDOK) return false;
  CWaitCursor wait;
  for (const auto& name : dialog.projects) {
    std::string ignored;
    GetProjectData(dialog.mode == 1 ? 133 : 103, name, dialog.flag ? "0" : "1", ignored);
  }
  return true;
}

}  // namespace treedesk
