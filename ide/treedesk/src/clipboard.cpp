// Copy, cut and paste of folders and files between projects through the
// file view's own clipboard, with the settings the project file holds for
// them.
#include <algorithm>
#include <cstdio>

#include "copydata.h"
#include "fileview.h"
#include "internal.h"
#include "kitbag/pathutil.h"
#include "prjsvc.h"
#include "shell.h"

namespace treedesk {

namespace {

constexpr LONG kPasteHelp = 0x10000001;

bool SkippedFolderKey(const std::string& key) {
  const std::string lower = LowerText(key);
  if (lower == "filter" || lower == "folder" || lower == "sourcecount") return true;
  return lower.size() > 6 && lower.compare(0, 6, "source") == 0;
}

std::string RelativeTo(const std::string& projectFile, const std::string& path) {
  CString relative;
  if (!projectFile.empty() && CreateShortCutPath(projectFile.c_str(), path.c_str(), relative)) return relative.str();
  return path;
}

std::string FileSection(const std::string& configuration, const std::string& relative) {
  return configuration + "!" + relative;
}

void ReadSection(CPrjSvc& front, const std::string& project, const std::string& section,
                 const std::string& configuration, CFVCopyData& entry, bool folder) {
  std::string names;
  if (!front.GetProjectKey(project, section, ".~ALL", names)) return;
  for (const auto& key : SplitList(names)) {
    if (folder && SkippedFolderKey(key)) continue;
    std::string value;
    front.GetProjectKey(project, section, key, value);
    entry.configurations.push_back(configuration);
    entry.keys.push_back(key);
    entry.values.push_back(value);
  }
}

// The entries of a list matched against one path: the first that matches
// ends the search.
bool MatchEntry(CFVCopyData& entry, const std::string& path) {
  if (entry.IsFolder()) {
    for (auto& child : entry.children)
      if (MatchEntry(*child, path)) return true;
    return false;
  }
  if (EqualNoCase(entry.GetFileName(), FileNameOf(path))) {
    entry.paste = 0;
    return true;
  }
  if (CompareFileNameAnsExt(entry.path.c_str(), path.c_str()) == 1) {
    entry.conflict = 1;
    return true;
  }
  return false;
}

}  // namespace

// ---- CFVCopyData

bool CFVCopyData::IsFolder() const { return kind == kNodeFolder; }

std::string CFVCopyData::GetFileName() const { return FileNameOf(path); }

std::string CFVCopyData::GetRelativePath(CPrjSvc& front) const {
  std::string projectFile;
  front.GetProjectData(50, targetProject, "", projectFile);
  return RelativeTo(projectFile, path);
}

void CFVCopyData::ReadSettings(CPrjSvc& front) {
  configurations.clear();
  keys.clear();
  values.clear();
  if (IsFolder()) {
    front.GetProjectData(9, project, path, filter);
    ReadSection(front, project, path, "", *this, true);
    return;
  }
  std::string list, projectFile;
  front.GetProjectData(6, project, "", list);
  front.GetProjectData(50, project, "", projectFile);
  relativePath = RelativeTo(projectFile, path);
  for (const auto& configuration : SplitList(list))
    ReadSection(front, project, FileSection(configuration, relativePath), configuration, *this, false);
  front.GetFileData(21, HandleArg(sourceNode), linkerFileFlag);
  if (linkerFileFlag == "1") front.GetFileData(20, HandleArg(sourceNode), linkerFileValue);
}

void CFVCopyData::WriteSettings(CPrjSvc& front) {
  if (IsFolder()) {
    for (size_t i = 0; i < keys.size(); ++i) front.SetProjectKey(targetProject, newFolderName, keys[i], values[i]);
    return;
  }
  const std::string relative = GetRelativePath(front);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (EqualNoCase(keys[i], "NoLCF") && !moved) continue;
    front.SetProjectKey(targetProject, FileSection(configurations[i], relative), keys[i], values[i]);
  }
  if (linkerFileFlag == "1") {
    front.PutProjectData(1017, targetProject, path, linkerFileValue);
    linkerFileSet = 1;
  }
}

void CFVCopyData::Reset() {
  paste = 1;
  conflict = 0;
  linkerFileSet = 0;
  for (auto& child : children) child->Reset();
}

void CFVCopyData::CollectMarked(std::vector<std::string>& notPasted, std::vector<std::string>& conflicts) const {
  if (!IsFolder()) {
    if (paste == 0) notPasted.push_back(path);
    if (conflict == 1) conflicts.push_back(path);
  }
  for (const auto& child : children) child->CollectMarked(notPasted, conflicts);
}

// ---- copying

std::unique_ptr<CFVCopyData> CFileView::CopyNode(HTREEITEM node) {
  const int kind = NodeKind(node);
  if (kind != kNodeFolder && !IsFileKind(kind)) return nullptr;
  auto entry = std::make_unique<CFVCopyData>();
  entry->sourceNode = node;
  entry->kind = kind;
  GetProjectNameOfItem(node, entry->project);
  if (kind == kNodeFolder) {
    entry->path = NodeText(node);
    for (HTREEITEM child = GetChildItem(node); child; child = GetNextSiblingItem(child))
      if (auto copied = CopyNode(child)) entry->children.push_back(std::move(copied));
  } else if (front) {
    front->GetItemPath(HandleArg(node), entry->path);
  }
  if (front) entry->ReadSettings(*front);
  return entry;
}

int CFileView::CopySelection(CopyList& list) {
  list.clear();
  const std::vector<HTREEITEM> nodes = SelectedNodes();
  if (nodes.empty()) return 0;
  for (HTREEITEM node : nodes) {
    bool inside = false;
    for (HTREEITEM up = GetParentItem(node); up && !inside; up = GetParentItem(up)) inside = IsSelected(up);
    if (inside) continue;
    if (auto entry = CopyNode(node)) list.push_back(std::move(entry));
  }
  return 1;
}

bool CFileView::CanCopySelection() const {
  const std::vector<HTREEITEM> nodes = SelectedNodes();
  bool any = false;
  for (HTREEITEM node : nodes) {
    const int kind = NodeKind(node);
    if (kind != kNodeFolder && kind != kNodeFunction && !IsFileKind(kind)) return false;
    any = any || kind != kNodeFunction;
  }
  return any;
}

bool CFileView::CanPaste() const {
  if (GetSelectedCount() != 1 || copyList.empty()) return false;
  const int kind = NodeKind(GetFirstSelectedItem());
  return kind == kNodeProject || kind == kNodeFolder || IsFileKind(kind);
}

void CFileView::CutSelection() {
  if (!front) return;
  bool folder = false, file = false;
  for (HTREEITEM node : SelectedNodes()) {
    folder = folder || IsFolderItem(node);
    file = file || IsFileItem(node);
  }
  const UINT question = folder ? 4465 : file ? 4464 : 0;
  if (question && front->ShowMessage(GetSafeHwnd(), question, 0, kMbYesNoExclamation) != IDYES) {
    SetFocus();
    return;
  }
  CopySelection(copyList);
  for (const auto& entry : copyList) {
    front->DeleteItems({HandleArg(entry->sourceNode)});
    const std::vector<HTREEITEM> all = AllItems();
    if (std::find(all.begin(), all.end(), entry->sourceNode) != all.end()) DeleteItem(entry->sourceNode);
  }
  front->PutProjectData(20, "", "", "");
  SetFocus();
}

void CFileView::MarkDuplicates(HTREEITEM projectNode, CopyList& list) {
  if (!projectNode || !front) return;
  std::vector<HTREEITEM> pending{projectNode};
  while (!pending.empty()) {
    HTREEITEM at = pending.back();
    pending.pop_back();
    for (HTREEITEM child = GetChildItem(at); child; child = GetNextSiblingItem(child)) {
      if (IsFolderItem(child)) {
        pending.push_back(child);
        continue;
      }
      if (!IsFileItem(child)) continue;
      std::string path;
      if (!front->GetItemPath(HandleArg(child), path)) continue;
      for (auto& entry : list)
        if (MatchEntry(*entry, path)) break;
    }
  }
}

void CFileView::PasteSelection() {
  if (!front || !CanPaste()) return;
  HTREEITEM target = GetFirstSelectedItem();
  for (auto& entry : copyList) entry->Reset();
  MarkDuplicates(GetProjectItemOf(target), copyList);
  std::vector<std::string> notPasted, conflicts;
  for (const auto& entry : copyList) entry->CollectMarked(notPasted, conflicts);
  GetProjectNameOfItem(target, currentProject);
  const LONG position = insertPosition;
  insertPosition = 0;
  PasteItems(target, copyList);
  insertPosition = position;
  CPrjSvc& f = *front;
  if (f.project) f.project->RefreshFileView();
  f.UpdateProjectDependencies(currentProject);
  DrawBuildCheck();
  std::string text;
  UINT textId = 0;
  if (!notPasted.empty()) {
    textId = 5038;
    for (const auto& path : notPasted) text += "\n" + path;
    for (const auto& path : conflicts) text += "\n" + path;
  } else if (!conflicts.empty()) {
    textId = 5067;
    for (const auto& path : conflicts) text += "\n" + path;
  }
  if (textId) f.ShowMessageText(GetSafeHwnd(), LoadText(textId) + text, kPasteHelp, 0, kMbIconExclamation);
  SetFocus();
}

// ---- pasting

void CFileView::PasteItems(HTREEITEM target, CopyList& list) {
  ClearSelection();
  const int kind = NodeKind(target);
  if (kind != kNodeProject && kind != kNodeFolder && !IsFileKind(kind)) return;
  if (insertPosition == 2) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) PasteItem(target, **it, insertPosition);
  } else {
    for (auto& entry : list) PasteItem(target, *entry, insertPosition);
  }
  RedrawNow();
}

void CFileView::PasteItem(HTREEITEM target, CFVCopyData& entry, LONG position) {
  GetProjectNameOfItem(target, entry.targetProject);
  if (entry.IsFolder()) {
    PasteFolder(target, entry, position);
  } else if (entry.paste == 1) {
    const int kind = NodeKind(target);
    if (kind == kNodeProject)
      PasteFileIntoProject(target, entry, position);
    else if (kind == kNodeFolder)
      PasteFileAtFolder(target, entry, position);
    else
      PasteFileAtFile(target, entry, position);
  }
  if (target) Invalidate();
}

HTREEITEM CFileView::InsertPastedFile(CFVCopyData& entry, HTREEITEM parent, HTREEITEM after) {
  HTREEITEM node = InsertItem(entry.GetFileName().c_str(), static_cast<int>(entry.kind),
                              static_cast<int>(entry.kind) + 1, parent, after);
  if (!node) return node;
  SelectItem(node);
  SetCaretItem(node);
  if (front) front->SetItemText(HandleArg(node), entry.GetFileName());
  return node;
}

HTREEITEM CFileView::AboveNotFunction(HTREEITEM node) const {
  HTREEITEM above = GetPrevVisibleItem(node);
  while (above && NodeKind(above) == kNodeFunction) above = GetPrevVisibleItem(above);
  return above;
}

void CFileView::PasteFileIntoProject(HTREEITEM projectNode, CFVCopyData& entry, LONG position) {
  if (position == 2) {
    HTREEITEM last;
    for (HTREEITEM child = GetChildItem(projectNode); child; child = GetNextSiblingItem(child)) {
      const int kind = NodeKind(child);
      if (kind == kNodeLinkProject || kind == kNodeDependencyGroup) break;
      if (kind == kNodeFolder || IsFileKind(kind)) last = child;
    }
    if (last) {
      PasteFileAtFile(last, entry, 2);
      return;
    }
  }
  if (!front->AddFile(entry.path, currentProject, true, false)) return;
  entry.WriteSettings(*front);
  std::string folder;
  front->GetProjectData(114, currentProject, entry.path, folder);
  HTREEITEM parent = projectNode;
  HTREEITEM after = TVI_FIRST;
  if (!folder.empty() && FindFolderInProject(currentProject, folder, parent)) {
    after = TVI_LAST;
  } else {
    parent = projectNode;
    for (HTREEITEM child = GetChildItem(projectNode); child; child = GetNextSiblingItem(child)) {
      const int kind = NodeKind(child);
      if (kind == kNodeLinkProject || kind == kNodeDependencyGroup) {
        HTREEITEM before = GetPrevSiblingItem(child);
        after = before ? before : TVI_FIRST;
        break;
      }
    }
  }
  InsertPastedFile(entry, parent, after);
}

void CFileView::PasteFileAtFolder(HTREEITEM folder, CFVCopyData& entry, LONG position) {
  if (position == 2 && IsExpanded(folder) && GetChildItem(folder)) {
    PasteFileAtFile(GetChildItem(folder), entry, 1);
    return;
  }
  if (position == 1) {
    HTREEITEM above = AboveNotFunction(folder);
    if (!above) return;
    const int kind = NodeKind(above);
    if (kind == kNodeProject)
      PasteFileIntoProject(above, entry, 2);
    else if (kind == kNodeFolder)
      PasteFileAtFolder(above, entry, 2);
    else
      PasteFileAtFile(above, entry, 2);
    return;
  }
  if (!front->AddFileToFolder(entry.path, currentProject, NodeText(folder), false)) return;
  InsertPastedFile(entry, folder, TVI_LAST);
  entry.WriteSettings(*front);
}

void CFileView::PasteFileAtFile(HTREEITEM target, CFVCopyData& entry, LONG position) {
  HTREEITEM parent = GetParentItem(target);
  std::string section = parent && !IsProjectItem(parent) ? NodeText(parent) : "PROJECT";
  if (IsProjectItem(target)) {
    parent = target;
    section = "PROJECT";
  }
  std::string countText;
  front->GetProjectKey(currentProject, section, "SourceCount", countText);
  const long count = std::atol(countText.c_str());
  std::vector<std::string> sources;
  for (long i = 0; i < count; ++i) {
    std::string value;
    front->GetProjectKey(currentProject, section, "Source" + std::to_string(i), value);
    sources.push_back(value);
  }
  const std::string relative = entry.GetRelativePath(*front);
  const std::string targetName = NodeText(target);
  auto at = std::find_if(sources.begin(), sources.end(),
                         [&](const std::string& s) { return EqualNoCase(FileNameOf(s), targetName); });
  if (at == sources.end())
    sources.push_back(relative);
  else
    sources.insert(position == 2 ? at + 1 : at, relative);
  if (!front->AddFileToFolder(entry.path, currentProject, section, false)) return;
  HTREEITEM after = TVI_FIRST;
  if (IsProjectItem(target)) {
    after = TVI_LAST;
  } else if (position == 2) {
    after = target;
  } else if (HTREEITEM previous = GetPrevSiblingItem(target)) {
    after = previous;
  } else if (IsFolderItem(target)) {
    after = TVI_LAST;
    for (HTREEITEM run = target; run; run = GetNextSiblingItem(run)) {
      if (!IsFolderItem(run)) {
        after = GetPrevSiblingItem(run);
        break;
      }
    }
  }
  InsertPastedFile(entry, parent, after);
  entry.WriteSettings(*front);
  front->SetProjectKey(currentProject, section, "SourceCount", std::to_string(sources.size()));
  for (size_t i = 0; i < sources.size(); ++i)
    front->SetProjectKey(currentProject, section, "Source" + std::to_string(i), sources[i]);
}

void CFileView::PasteFolder(HTREEITEM target, CFVCopyData& entry, LONG position) {
  if (position == 1) {
    target = AboveNotFunction(target);
    if (!target) return;
  }
  std::vector<std::string> existing;
  front->ProjectFolders(entry.targetProject, existing);
  std::string name;
  CPrjSvc::UniqueName(entry.path, existing, name);
  HTREEITEM parent = target, after = TVI_LAST;
  auto afterLeadingFolders = [&](HTREEITEM under, HTREEITEM none) {
    HTREEITEM last = none;
    for (HTREEITEM child = GetChildItem(under); child && IsFolderItem(child); child = GetNextSiblingItem(child))
      last = child;
    return last;
  };
  const int kind = NodeKind(target);
  if (kind == kNodeProject) {
    HTREEITEM first = GetChildItem(target);
    if (IsExpanded(target) && first && position != 0) {
      after = TVI_FIRST;
    } else {
      after = afterLeadingFolders(target, TVI_LAST);
      if (first && IsFolderItem(first)) {
        bool allFolders = true;
        for (HTREEITEM child = first; child; child = GetNextSiblingItem(child))
          allFolders = allFolders && IsFolderItem(child);
        if (allFolders) after = TVI_LAST;
      }
    }
  } else if (kind == kNodeFolder) {
    if (position != 0 && IsExpanded(target) && GetChildItem(target)) {
      after = TVI_FIRST;
    } else if (position != 0) {
      parent = GetParentItem(target);
      after = target;
    } else {
      after = afterLeadingFolders(target, TVI_FIRST);
    }
  } else {
    parent = GetParentItem(target);
    bool lastFile = true;
    for (HTREEITEM next = GetNextSiblingItem(target); next; next = GetNextSiblingItem(next)) {
      const int nextKind = NodeKind(next);
      if (nextKind == kNodeLinkProject || nextKind == kNodeDependencyGroup || nextKind == kNodeDependency) break;
      if (IsFileKind(nextKind)) {
        lastFile = false;
        break;
      }
    }
    // A file directly under a project: the folder goes into that project.
    if (!lastFile || IsProjectItem(parent)) {
      after = afterLeadingFolders(parent, TVI_FIRST);
    } else {
      after = parent;
      parent = GetParentItem(parent);
    }
  }
  if (!parent || (!IsProjectItem(parent) && !IsFolderItem(parent))) return;
  const std::string section = IsFolderItem(parent) ? NodeText(parent) : std::string();
  std::string reference = "[LAST FOLDER]";
  if (after == TVI_FIRST)
    reference.clear();
  else if (after != TVI_LAST)
    reference = NodeText(after);
  front->MoveFolder(entry.targetProject, section, reference, name, false);
  front->SetFolderFilter(entry.targetProject, name, entry.filter);
  HTREEITEM node = InsertItem(name.c_str(), kNodeFolder, kNodeFolder + 1, parent, after);
  if (!node) return;
  SelectItem(node);
  SetCaretItem(node);
  entry.newFolderName = name;
  entry.WriteSettings(*front);
  for (auto& child : entry.children) {
    HTREEITEM folder;
    if (!FindFolderInProject(entry.targetProject, name, folder)) break;
    PasteItem(folder, *child, 0);
  }
}

}  // namespace treedesk
