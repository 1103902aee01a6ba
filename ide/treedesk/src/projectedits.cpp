// Edits of a project's files and folders: the project service first, then
// the file view's tree to match, then the file watches.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "fileview.h"
#include "internal.h"
#include "oleaut/ccomvariant.h"
#include "prjsvc.h"

namespace treedesk {

namespace {

constexpr LONG kHelpReservedFolder = 0x10030008;

// The new folder's place: after the last folder among the parent's
// leading children; `last` when the parent has none, else first.
HTREEITEM AfterLeadingFolders(CFileView& tree, HTREEITEM parent, HTREEITEM none) {
  HTREEITEM child = tree.GetChildItem(parent);
  if (!child || !tree.IsFolderItem(child)) return none;
  HTREEITEM last = child;
  for (HTREEITEM next = tree.GetNextSiblingItem(child); next && tree.IsFolderItem(next);
       next = tree.GetNextSiblingItem(next))
    last = next;
  return last;
}

}  // namespace

void CPrjSvc::RefuseFolderName(const std::string& name) {
  ShowMessageText(FileView() ? FileView()->GetSafeHwnd() : HWND(), FormatText(4458, name), kHelpReservedFolder, 0,
                  kMbIconExclamation);
}

void CPrjSvc::RenewWatches() {
  ClearWatchFiles();
  RegisterWatches();
  if (CFileView* tree = FileView()) tree->SetViewTimer(kTimerFolderChanged, 1);
}

bool CPrjSvc::AddFile(const std::string& file, const std::string& projectName, bool projectGiven,
                      bool redrawDependencies) {
  if (!project) return false;
  std::string name = projectName;
  if (!projectGiven && !GetProjectData(0, "", "", name)) return false;
  // One path as a string: the service adds the file to the project only;
  // the caller puts the file's node into the tree.
  project->AddFile(CComVariant(name), CComVariant(file));
  if (!CheckServiceError()) return false;
  if (redrawDependencies && FileView()) project->DrawDependencyView(HandleArg(FileView()->GetSafeHwnd()));
  return true;
}

bool CPrjSvc::AddFileToFolder(const std::string& file, const std::string& projectName, const std::string& folder,
                              bool redrawDependencies) {
  if (!project) return false;
  project->AddFileToFolder(CComVariant(projectName), CComVariant(folder), CComVariant(file));
  if (!CheckServiceError()) return false;
  if (redrawDependencies && FileView()) project->DrawDependencyView(HandleArg(FileView()->GetSafeHwnd()));
  return true;
}

bool CPrjSvc::AddFileToTree(const std::string& projectName, const std::string& folder, const std::string& file,
                            bool select, bool redraw) {
  CFileView* tree = FileView();
  if (!tree || !tree->GetSafeHwnd()) return false;
  // The project service takes an empty name as the active project.
  const std::string shown = projectName.empty() ? activeProject : projectName;
  HTREEITEM parent;
  if (!folder.empty()) {
    if (!tree->FindFolderInProject(shown, folder, parent)) {
      SetError(kErrFolderNotFound, 4486);
      return false;
    }
    if (!AddFileToFolder(file, projectName, folder, false)) return false;
  } else {
    if (!AddFile(file, projectName, true, false)) return false;
    std::string placed;
    GetProjectData(114, projectName, file, placed);
    if (!tree->FindFolderInProject(shown, placed, parent)) return false;
  }
  HTREEITEM after = TVI_LAST;
  if (tree->IsProjectItem(parent)) {
    for (HTREEITEM child = tree->GetChildItem(parent); child; child = tree->GetNextSiblingItem(child)) {
      if (tree->NodeKind(child) != kNodeDependencyGroup) continue;
      HTREEITEM before = tree->GetPrevSiblingItem(child);
      after = before ? before : TVI_FIRST;
      break;
    }
  }
  if (sourceExtensions.empty()) {
    std::string list;
    GetProjectData(121, "", "", list);
    sourceExtensions = SplitList(list);
  }
  const std::string extension = LowerText(ExtensionOf(file));
  const bool source = !extension.empty() &&
                      std::find(sourceExtensions.begin(), sourceExtensions.end(), extension) != sourceExtensions.end();
  const int image = source ? kNodeCSource : kNodeSource;
  HTREEITEM item = tree->InsertItem(FileNameOf(file).c_str(), image, image + 1, parent, after);
  if (!item) return false;
  if (select) {
    tree->SelectItem(item);
    tree->EnsureVisible(item);
  }
  // The name binds the node to the file's record (names are unique in a
  // project) and stays its label.
  SetItemText(HandleArg(item), FileNameOf(file));
  if (redraw) {
    // The service's refresh gives the bound node the image of its record.
    if (project) project->RefreshFileView();
    tree->RedrawNow();
  }
  RenewWatches();
  return true;
}

// The project's node (null when the view or the project is missing) and
// the file's node under it.
HTREEITEM LookUpProjectFile(CPrjSvc& front, const std::string& projectName, const std::string& file, int mode,
                            HTREEITEM* project) {
  CFileView* tree = front.FileView();
  HTREEITEM node = tree && tree->GetSafeHwnd() ? tree->FindProjectItem(projectName) : HTREEITEM();
  if (project) *project = node;
  return node ? tree->FindFileItem(tree->GetChildItem(node), file, mode) : HTREEITEM();
}

HTREEITEM FindProjectFile(CPrjSvc& front, const std::string& projectName, const std::string& file, int mode) {
  HTREEITEM node;
  HTREEITEM item = LookUpProjectFile(front, projectName, file, mode, &node);
  if (!node)
    front.SetError(kErrNoSuchProject, 5036);
  else if (!item)
    front.SetError(kErrItemNotFound, 5053);
  return item;
}

bool CPrjSvc::IsActiveProjectFile(const std::string& file) {
  return LookUpProjectFile(*this, activeProject, file, 0, nullptr) != HTREEITEM();
}

bool CPrjSvc::RemoveFile(const std::string& projectName, const std::string& file, int mode) {
  HTREEITEM item = FindProjectFile(*this, projectName.empty() ? activeProject : projectName, file, mode);
  if (!item) return false;
  DeleteItems({HandleArg(item)});
  FileView()->DeleteItem(item);
  return true;
}

bool CPrjSvc::RemoveFolder(const std::string& projectName, const std::string& folder) {
  const std::string name = projectName.empty() ? activeProject : projectName;
  CFileView* tree = FileView();
  HTREEITEM item;
  if (!tree || !tree->GetSafeHwnd() || folder.empty() || !tree->FindFolderInProject(name, folder, item)) return false;
  DeleteItems({HandleArg(item)});
  tree->DeleteItem(item);
  return true;
}

bool CPrjSvc::ProjectFolders(const std::string& projectName, std::vector<std::string>& names) {
  names.clear();
  CFileView* tree = FileView();
  HTREEITEM node = tree && tree->GetSafeHwnd() ? tree->FindProjectItem(projectName) : HTREEITEM();
  if (!node) return false;
  std::function<void(HTREEITEM)> walk = [&](HTREEITEM parent) {
    for (HTREEITEM child = tree->GetChildItem(parent); child; child = tree->GetNextSiblingItem(child)) {
      if (!tree->IsFolderItem(child)) continue;
      names.push_back(tree->NodeText(child));
      walk(child);
    }
  };
  walk(node);
  return true;
}

bool CPrjSvc::FolderExists(const std::string& projectName, const std::string& folder) {
  const std::string name = Trim(projectName).empty() ? activeProject : Trim(projectName);
  const std::string wanted = Trim(folder);
  std::vector<std::string> names;
  ProjectFolders(name, names);
  return !wanted.empty() && std::find(names.begin(), names.end(), wanted) != names.end();
}

bool CPrjSvc::CreateFolder(const std::string& projectName, const std::string& parentFolder, const std::string& folder,
                           const std::string& filter) {
  std::string name = Trim(projectName);
  const std::string parent = Trim(parentFolder);
  const std::string wanted = Trim(folder);
  const std::string files = Trim(filter);
  if (wanted.empty() || !HasNoSemicolon(parent) || !HasNoSemicolon(wanted)) return false;
  if (name.empty()) name = activeProject;
  CFileView* tree = FileView();
  HTREEITEM projectNode = tree && tree->GetSafeHwnd() ? tree->FindProjectItem(name) : HTREEITEM();
  if (!projectNode || !project) return false;
  HTREEITEM parentNode = projectNode;
  if (!parent.empty() && !tree->FindFolderInProject(name, parent, parentNode)) return false;
  std::vector<std::string> existing;
  ProjectFolders(name, existing);
  std::string unique;
  UniqueName(wanted, existing, unique);
  project->AddFolder(CComVariant(name), CComVariant(parent), CComVariant(unique));
  if (!CheckServiceError()) return false;
  HTREEITEM after = parent.empty() ? TVI_LAST : AfterLeadingFolders(*tree, parentNode, TVI_LAST);
  HTREEITEM item = tree->InsertItem(unique.c_str(), kNodeFolder, kNodeFolder + 1, parentNode, after);
  if (!item) return false;
  tree->SelectItem(item);
  return SetFolderFilter(name, unique, files);
}

bool CPrjSvc::RenameFolder(const std::string& projectName, const std::string& folder, std::string& newName) {
  if (newName == folder) return true;
  if (newName == reservedFolderName) {
    RefuseFolderName(newName);
    return false;
  }
  // A ";" would split the project's stored folder list.
  if (!HasNoSemicolon(newName)) {
    RefuseFolderName(newName);
    SetError(kErrSemicolonInName, 4530);
    return false;
  }
  std::vector<std::string> existing;
  ProjectFolders(projectName, existing);
  std::string unique;
  UniqueName(newName, existing, unique);
  CFileView* tree = FileView();
  HTREEITEM item;
  if (!tree || !tree->GetSafeHwnd() || !tree->FindFolderInProject(projectName, folder, item)) {
    SetError(kErrFolderNotFound, 4486);
    return false;
  }
  if (!PutProjectData(11, projectName, folder, unique)) return false;
  tree->SetItemText(item, unique.c_str());
  newName = unique;
  return true;
}

bool CPrjSvc::SetFolderFilter(const std::string& projectName, const std::string& folder, const std::string& filter) {
  std::string current;
  if (!GetProjectData(9, projectName, folder, current)) return false;
  if (current != filter && !PutProjectData(9, projectName, folder, filter)) return false;
  return true;
}

}  // namespace treedesk
