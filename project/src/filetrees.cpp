// The file-view trees: the project tree drawn from the projects, the
// companion tree copied from it, and their refreshing.
#include <algorithm>
#include <map>
#include <set>

#include "projhub/pathhelpers.h"
#include "projhub/prjsvcprofile.h"
#include "projhub/projectdata.h"
#include "projhub/sccstatus.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "treehelpers.h"
#include "win/file.h"

namespace projhub {

// Function items are shown unless the setting is present and 0.
bool FunctionItemsOn() {
  DWORD on = 1;
  GetBuilderRegValue("TreeViewFunction", &on, 1);
  return on != 0;
}

int FileImage(const COneSourceFile& source, const char* configuration) {
  int image = source.m_image;
  source.GetImage(configuration, &image);
  return image;
}

// Links the item and the source both ways: the source keeps the handle, the table the path, and
// the item data points to the source's own m_fileInfo. The source must therefore live as long as
// the item. The selected image is always the one after the normal image.
HTREEITEM InsertFileItem(CTreeCtrl& tree, CTreeNodeTable& table, HTREEITEM parent, HTREEITEM after,
                         COneSourceFile& source, const char* configuration) {
  const int image = FileImage(source, configuration);
  std::string label;
  GetFileNameWithExt(source.GetFullPath().c_str(), label);
  HTREEITEM item = tree.InsertItem(label.c_str(), image, image + 1, parent, after);
  if (!item) return item;
  // A file that is not there has no functions to show.
  if (FunctionItemsOn() && source.IsFunctionSource() && (source.m_fileInfo.m_flags & kFileInfoExists))
    tree.InsertItem("!", kItemFunction, kItemFunction, item, TVI_LAST);
  source.m_hTreeItem = item;
  table.Add(item, source.GetFullPath());
  tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(&source.m_fileInfo));
  source.UpdateOwnOptionFlag(configuration, nullptr);
  return item;
}

// Gives the "insert after" handle that keeps new items ahead of the dependency group and the
// linked projects. For the children folder, a.c, link the answer is a.c; if a link comes first it
// is TVI_FIRST, and with no links TVI_LAST.
HTREEITEM InsertPointBeforeLinks(CTreeCtrl& tree, HTREEITEM parent) {
  HTREEITEM previous = TVI_FIRST;
  for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child)) {
    const int image = ItemImage(tree, child);
    if (image == kItemLinkProject || image == kItemDependencyGroup) return previous;
    previous = child;
  }
  return TVI_LAST;
}

namespace {

// The item after `item` in pre-order.
HTREEITEM NextInOrder(CTreeCtrl& tree, HTREEITEM item) {
  if (HTREEITEM child = tree.GetChildItem(item)) return child;
  // Without a child, the next item is the nearest following sibling of the item or of one of its
  // ancestors. Null means the item was the last in the tree.
  for (HTREEITEM at = item; at; at = tree.GetParentItem(at))
    if (HTREEITEM next = tree.GetNextSiblingItem(at)) return next;
  return nullptr;
}

}  // namespace

int ItemIndex(CTreeCtrl& tree, HTREEITEM item) {
  int index = 0;
  for (HTREEITEM at = tree.GetRootItem(); at; at = NextInOrder(tree, at), ++index)
    if (at == item) return index;
  return -1;
}

// The reverse of ItemIndex. A negative index or one past the last item gives null.
HTREEITEM ItemAtIndex(CTreeCtrl& tree, int index) {
  HTREEITEM at = tree.GetRootItem();
  for (int i = 0; at && i < index; ++i) at = NextInOrder(tree, at);
  return index < 0 ? HTREEITEM() : at;
}

namespace {

// The configuration shown for a project.
std::string ShownFor(const CProjectData& model, const COneProjectData& project) {
  // The workspace's active configuration applies if the project has it; otherwise the project's
  // first one, or an empty name if it has none.
  if (project.HasConfiguration(model.m_activeConfiguration.c_str())) return model.m_activeConfiguration;
  return project.m_configurations.empty() ? std::string() : project.m_configurations.front();
}

void InsertSectionFiles(CProjectData& model, CTreeCtrl& tree, COneProjectData& project, const std::string& section,
                        HTREEITEM parent, const std::string& configuration) {
  StringArray entries;
  ReadSourceList(section.c_str(), entries, project.m_workingCopy.c_str());
  for (const std::string& entry : entries) {
    if (entry.empty()) continue;
    // The entry is first matched as it is written in the profile, then as a full path. Relative
    // entries are resolved against the project file, although the list itself is read from the
    // working copy. Entries that match no source are left out.
    COneSourceFile* source = project.FindSourceByWrittenName(entry.c_str());
    if (!source) {
      std::string full;
      MakeAbsolutePath(project.m_projectFile.c_str(), entry.c_str(), full);
      source = project.FindSourceFile(full.c_str());
    }
    if (!source) continue;
    InsertFileItem(tree, model.ProjectTree(), parent, TVI_LAST, *source, configuration.c_str());
  }
}

// A folder's name is also the section that lists its contents, so the same function serves each
// level. Subfolders are inserted before files.
void InsertFolderBranch(CProjectData& model, CTreeCtrl& tree, COneProjectData& project, const std::string& section,
                        HTREEITEM parent, const std::string& configuration, std::set<std::string>& walked) {
  std::string list;
  ReadProfileStringEx(section.c_str(), "FOLDER", list, project.m_workingCopy.c_str());
  StringArray folders;
  StringToArray(list.c_str(), folders);
  for (const std::string& folder : folders) {
    // A folder list that names an ancestor is not followed again.
    if (!walked.insert(LowerText(folder)).second) continue;
    HTREEITEM item = tree.InsertItem(folder.c_str(), kItemFolder, kItemFolder, parent, TVI_LAST);
    InsertFolderBranch(model, tree, project, folder, item, configuration, walked);
    InsertSectionFiles(model, tree, project, folder, item, configuration);
  }
}

// The project's external dependencies: every include of its files that is
// not itself one of them, in file-name order.
void InsertExternalDependencies(CProjectData& model, CTreeCtrl& tree, COneProjectData& project, HTREEITEM projectItem,
                                const std::string& configuration) {
  // Assumed true until a missing file is met below, so a project without dependencies counts as
  // complete.
  project.m_allDependenciesFound = 1;
  if (!project.HasDependencyFile()) return;
  DWORD systemIncludes = 1;
  GetBuilderRegValue("TreeViewSystemInclude", &systemIncludes, 1);
  std::map<std::string, std::string> found;
  for (const auto& source : project.m_sources) {
    DependencyRecord* record = source->FindDependencyRecord(configuration.c_str());
    if (!record) continue;
    for (std::size_t i = 0; i < record->m_paths.size(); ++i) {
      // With the system include setting at 0, records of kind "0" are hidden. A path without a
      // stored kind is still shown.
      if (systemIncludes == 0 && i < record->m_kinds.size() && record->m_kinds[i] == "0") continue;
      // The lower-case key merges the same include from several sources: "Inc\A.h" and "inc\a.h"
      // give one entry, in the spelling met first.
      found.emplace(LowerText(record->m_paths[i]), record->m_paths[i]);
    }
  }
  StringArray dependencies;
  for (const auto& [key, text] : found) {
    std::string full;
    MakeAbsolutePath(project.m_projectFile.c_str(), text.c_str(), full);
    // Recorded paths are relative to the project file where possible, so they are made absolute
    // before the comparison with the project's own sources.
    if (project.FindSourceFile(full.c_str())) continue;
    dependencies.push_back(text);
  }
  if (dependencies.empty()) return;
  int sort = 0;
  project.ReadSortFlag(&sort);
  if (sort != 0)
    SortByFileNameDescending(dependencies);
  else
    SortByFileNameAscending(dependencies);
  const std::string& label = PrjSvcProFile().m_strDependencyGroupLabel;
  // In a full drawing the linked projects are not there yet and the group goes last. When only the
  // group is rebuilt they are, and it must be put back ahead of them.
  HTREEITEM group = tree.InsertItem(label.c_str(), kItemDependencyGroup, kItemDependencyGroup, projectItem,
                                    InsertPointBeforeLinks(tree, projectItem));
  for (const std::string& dependency : dependencies) {
    std::string full, name;
    MakeAbsolutePath(project.m_projectFile.c_str(), dependency.c_str(), full);
    GetFileNameWithExt(dependency.c_str(), name);
    HTREEITEM item = tree.InsertItem(name.c_str(), kItemDependency, kItemDependency, group, TVI_LAST);
    // These files have no COneSourceFile to lend its file info, so each item gets its own. The
    // model's list owns it and the item holds a bare pointer, so the list must not be cleared
    // while the item exists.
    auto info = std::make_unique<CBuilderFileInfo>();
    const bool exists = GetFileAttributesA(full.c_str()) != INVALID_FILE_ATTRIBUTES;
    info->m_flags = kFileInfoAlways | (exists ? kFileInfoExists : 0);
    tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(info.get()));
    model.m_itemInfos.push_back(std::move(info));
    // A missing file is registered under its recorded text. RefreshDependencyItems makes either
    // form absolute before it tests the file.
    model.ProjectTree().Add(item, exists ? full : dependency);
    if (!exists) project.m_allDependenciesFound = 0;
  }
  // A request for one drawing only; it is reset once the group has been opened.
  if (project.m_expandDependencyGroup) {
    tree.Expand(group, TVE_EXPAND);
    project.m_expandDependencyGroup = 0;
  }
}

// The order of the calls is the order in the tree: folders, files, the dependency group, then
// linked projects. InsertPointBeforeLinks relies on the links being last.
void InsertProjectBranch(CProjectData& model, CTreeCtrl& tree, COneProjectData& project, HTREEITEM root) {
  const std::string configuration = ShownFor(model, project);
  HTREEITEM item =
      tree.InsertItem(model.ProjectLabel(project.m_output).c_str(), kItemProject, kItemProject + 1, root, TVI_LAST);
  const bool active = project.m_output == model.m_activeProjectName;
  if (active) tree.SetItemState(item, TVIS_BOLD, TVIS_BOLD);
  std::set<std::string> walked;
  InsertFolderBranch(model, tree, project, "PROJECT", item, configuration, walked);
  InsertSectionFiles(model, tree, project, "PROJECT", item, configuration);
  InsertExternalDependencies(model, tree, project, item, configuration);
  // A link is drawn only if a project of that name can be found.
  for (const std::string& link : project.m_linkProjects)
    if (FindProject(link.c_str()))
      tree.InsertItem(link.c_str(), kItemLinkProject, kItemLinkProject + 1, item, TVI_LAST);
  if (active) {
    tree.SelectItem(item);
    tree.EnsureVisible(item);
  }
  // Done last, because a tree item without children cannot be expanded. State 2 leaves the project
  // closed.
  if (project.m_expandState != 2) tree.Expand(item, TVE_EXPAND);
}

// Builds the whole tree anew, so item handles held from before are no longer valid. InsertFileItem
// gives each source that is drawn its new handle.
void DrawProjectTree(CProjectData& model, HWND window) {
  CTreeNodeTable& table = model.ProjectTree();
  table.AttachTree(window);
  table.Clear();
  CTreeCtrl* tree = table.Tree();
  if (!tree) return;
  // The items go before their file infos, since their data points into m_itemInfos.
  tree->DeleteAllItems();
  model.m_itemInfos.clear();
  HTREEITEM root = tree->InsertItem(model.RootLabel(static_cast<int>(model.m_arrProjectKeys.size())).c_str(), kItemRoot,
                                    kItemRoot + 1, TVI_ROOT, TVI_LAST);
  for (const std::string& key : model.m_arrProjectKeys)
    if (COneProjectData* project = FindProjectByKey(key.c_str())) InsertProjectBranch(model, *tree, *project, root);
  tree->Expand(root, TVE_EXPAND);
}

// The small number a companion item carries for its source item's record.
LPARAM CompanionData(CTreeCtrl& tree, HTREEITEM item) {
  // Companion items carry a plain number, not a pointer to a CBuilderFileInfo, so their data must
  // not be dereferenced.
  const auto* info = reinterpret_cast<const CBuilderFileInfo*>(tree.GetItemData(item));
  if (!info) return 0;
  LPARAM value = info->m_flags & (kFileInfoOwnOptions | kFileInfoExists);
  if (info->m_flags & (kFileInfoLib | kFileInfoRel)) value |= 2;
  return value;
}

// Copies the children of `source`, level by level. DrawView starts at the workspace root with
// TVI_ROOT as parent, so projects are the first level of the companion tree and the workspace item
// has no copy there.
void CopyTreeItems(CProjectData& model, CTreeCtrl& from, HTREEITEM source, CTreeCtrl& to, HTREEITEM parent,
                   int family) {
  for (HTREEITEM child = from.GetChildItem(source); child; child = from.GetNextSiblingItem(child)) {
    int image = 0, selected = 0;
    from.GetItemImage(child, image, selected);
    // The function placeholder is the only child InsertFileItem gives a file, so nothing after it
    // is lost by stopping.
    if (image == kItemFunction) break;
    if (image == kItemLinkProject || image == kItemDependencyGroup || image == kItemDependency) continue;
    // A family of 0 means no filter. A project item whose project cannot be found is kept.
    if (image == kItemProject && family != 0) {
      COneProjectData* project = FindProject(CProjectData::ProjectNameOfLabel(ItemText(from, child)).c_str());
      if (project && GetFamilyGroup(project->m_cpu.c_str()) != family) continue;
    }
    HTREEITEM copy = to.InsertItem(ItemText(from, child).c_str(), image, selected, parent, TVI_LAST);
    to.SetItemData(copy, static_cast<DWORD_PTR>(CompanionData(from, child)));
    std::string path;
    // The path table is keyed by handle, so the copy needs an entry of its own under its new
    // handle.
    if (model.m_trees[1].Lookup(child, path)) model.m_trees[0].Add(copy, path);
    CopyTreeItems(model, from, child, to, copy, family);
    // Expanded after the recursion, when the copy has its children.
    if (image == kItemProject && (from.GetItemState(child, TVIS_EXPANDED) & TVIS_EXPANDED)) to.Expand(copy, TVE_EXPAND);
  }
}

HTREEITEM FindFirstLevelItem(CTreeCtrl& tree, const std::string& label) {
  for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
    if (ItemText(tree, item) == label) return item;
  return nullptr;
}

// Depth first below `parent`: the first item of that image and label.
HTREEITEM FindMatchingItem(CTreeCtrl& tree, HTREEITEM parent, int image, const std::string& label) {
  // Image and label must both match, so a folder and a file with the same text are not confused.
  for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child)) {
    if (ItemImage(tree, child) == image && ItemText(tree, child) == label) return child;
    if (HTREEITEM found = FindMatchingItem(tree, child, image, label)) return found;
  }
  return nullptr;
}

}  // namespace

int CProjectData::DrawFileViewEx(HWND tree) {
  DrawProjectTree(*this, tree);
  if (CTreeCtrl* control = ProjectTree().Tree()) {
    // A remembered index is applied once and reset to -1, which stands for none. The index is used
    // because the drawing has replaced the handles.
    if (m_nSelectAfterRedraw != -1) {
      if (HTREEITEM item = ItemAtIndex(*control, m_nSelectAfterRedraw)) control->SelectItem(item);
      m_nSelectAfterRedraw = -1;
    }
    control->Invalidate();
    control->UpdateWindow();
  }
  return 1;
}

int CProjectData::DrawView(HWND tree, int index) {
  // A marked re-sort refers to items that the drawing deletes.
  for (const auto& project : m_projects) CompletePendingSort(*project);
  // Only index 0 is the companion tree. It is copied from the project tree as that stands now and
  // stays empty if there is none.
  if (index != 0) {
    DrawProjectTree(*this, tree);
    return 1;
  }
  CTreeNodeTable& table = m_trees[0];
  table.AttachTree(tree);
  table.Clear();
  CTreeCtrl* to = table.Tree();
  CTreeCtrl* from = ProjectTree().Tree();
  if (!to) return 1;
  to->DeleteAllItems();
  if (from) {
    if (HTREEITEM root = from->GetRootItem())
      CopyTreeItems(*this, *from, root, *to, TVI_ROOT, GetFamilyGroup(m_strFamilyFilter.c_str()));
  }
  SyncCompanionSelection();
  return 1;
}

// The trees share no handles, so the matching item is found by image and label. With the workspace
// root or nothing selected, the active project is chosen.
void CProjectData::SyncCompanionSelection() {
  CTreeCtrl* from = ProjectTree().Tree();
  CTreeCtrl* to = m_trees[0].Tree();
  if (!from || !to) return;
  HTREEITEM selected = from->GetSelectedItem();
  const int image = selected ? ItemImage(*from, selected) : kItemRoot;
  HTREEITEM target;
  if (image == kItemRoot) {
    target = FindFirstLevelItem(*to, ProjectLabel(m_activeProjectName));
  } else if (image == kItemProject) {
    target = FindFirstLevelItem(*to, ItemText(*from, selected));
  } else {
    // Climbs to the project that holds the selected item, so the search stays within that
    // project's copy.
    HTREEITEM project = selected;
    while (project && ItemImage(*from, project) != kItemProject) project = from->GetParentItem(project);
    HTREEITEM top = project ? FindFirstLevelItem(*to, ItemText(*from, project)) : HTREEITEM();
    target = top ? FindMatchingItem(*to, top, image, ItemText(*from, selected)) : HTREEITEM();
    // Dependency items and linked projects are not copied, so selecting one ends here, at the
    // companion's first item.
    if (!target) target = to->GetRootItem();
  }
  if (target) to->SelectItem(target);
}

int CProjectData::RedrawTree() {
  if (HWND window = ProjectTree().m_hTreeWnd) DrawProjectTree(*this, window);
  if (CTreeCtrl* tree = ProjectTree().Tree()) {
    tree->Invalidate();
    tree->UpdateWindow();
  }
  return 1;
}

namespace {

// The dependency items below `item` (through folders and dependency
// groups) mark again whether their file exists.
void RefreshDependencyItems(CTreeCtrl& tree, const CTreeNodeTable& table, const COneProjectData& project,
                            HTREEITEM item) {
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
    const int image = ItemImage(tree, child);
    // Only these two kinds are entered. The flag changes in the item's file info; the images are
    // not touched here.
    if (image == kItemDependencyGroup || image == kItemFolder) {
      RefreshDependencyItems(tree, table, project, child);
      continue;
    }
    if (image != kItemDependency) continue;
    auto* info = reinterpret_cast<CBuilderFileInfo*>(tree.GetItemData(child));
    std::string path, full;
    // An item without file info or without a path in the table keeps its state, as there is
    // nothing to test.
    if (!info || !table.Lookup(child, path)) continue;
    MakeAbsolutePath(project.m_projectFile.c_str(), path.c_str(), full);
    if (GetFileAttributesA(full.c_str()) != INVALID_FILE_ATTRIBUTES)
      info->m_flags |= kFileInfoExists;
    else
      info->m_flags &= ~kFileInfoExists;
  }
}

}  // namespace

// The existence flags are renewed first, then the source control status, and the images last, so
// that they are chosen from the current state.
int CProjectData::RefreshFileView() {
  if (CTreeCtrl* tree = CurrentTree().Tree()) {
    HTREEITEM root = tree->GetRootItem();
    // The project tree has the workspace root above its projects.
    HTREEITEM first = root && ItemImage(*tree, root) == kItemRoot ? tree->GetChildItem(root) : root;
    for (HTREEITEM item = first; item; item = tree->GetNextSiblingItem(item)) {
      if (ItemImage(*tree, item) != kItemProject) continue;
      if (COneProjectData* project = FindProject(ProjectNameOfLabel(ItemText(*tree, item)).c_str())) {
        project->RefreshFileExistence();
        RefreshDependencyItems(*tree, CurrentTree(), *project, item);
      }
    }
  }
  UpdateAllSccStatus(m_pSccProvider);
  RefreshFileImages(m_activeConfiguration.c_str());
  return 1;
}

namespace {

// Takes the dependency group from a project item, table entries first.
void RemoveDependencyGroup(CTreeCtrl& tree, CTreeNodeTable& table, HTREEITEM projectItem) {
  // The table entries must go while the items still exist, because they are found by handle. After
  // DeleteItem the handle `child` is dead, so the function returns instead of asking for its
  // sibling.
  for (HTREEITEM child = tree.GetChildItem(projectItem); child; child = tree.GetNextSiblingItem(child)) {
    if (ItemImage(tree, child) != kItemDependencyGroup) continue;
    for (HTREEITEM dependency = tree.GetChildItem(child); dependency; dependency = tree.GetNextSiblingItem(dependency))
      table.Remove(dependency);
    tree.Expand(child, TVE_COLLAPSE);
    tree.DeleteItem(child);
    return;
  }
}

}  // namespace

// Replaces dependency groups in place. The source items keep their handles, so m_hTreeItem stays
// valid and no full redraw is needed.
int CProjectData::RefreshAllDependencies() {
  CTreeCtrl* tree = ProjectTree().Tree();
  HTREEITEM root = tree ? tree->GetRootItem() : HTREEITEM();
  if (!root) return 1;
  HTREEITEM item = tree->GetChildItem(root);
  for (const std::string& key : m_arrProjectKeys) {
    if (!item) break;
    if (COneProjectData* project = FindProjectByKey(key.c_str())) {
      RemoveDependencyGroup(*tree, ProjectTree(), item);
      InsertExternalDependencies(*this, *tree, *project, item, ShownFor(*this, *project));
    }
    item = tree->GetNextSiblingItem(item);
  }
  tree->Invalidate();
  tree->UpdateWindow();
  return 1;
}

// Reload and ReloadIfChanged call this after their scan. Nothing happens if the project tree is
// not attached or is empty.
int CProjectData::RefreshProjectDependencies(const char* name) {
  CTreeCtrl* tree = ProjectTree().Tree();
  HTREEITEM root = tree ? tree->GetRootItem() : HTREEITEM();
  if (!root) return 1;
  const std::string wanted = Str(name);
  for (HTREEITEM item = tree->GetChildItem(root); item; item = tree->GetNextSiblingItem(item)) {
    if (ItemText(*tree, item).rfind(wanted, 0) != 0) continue;
    COneProjectData* project = FindProject(ProjectNameOfLabel(ItemText(*tree, item)).c_str());
    if (!project) return 1;
    RemoveDependencyGroup(*tree, ProjectTree(), item);
    InsertExternalDependencies(*this, *tree, *project, item, ShownFor(*this, *project));
    break;
  }
  return 1;
}

// An empty key reloads every project; otherwise the key may be the project file or the output
// name, in any case. The redraw has to follow, since the tree items point to file infos inside the
// sources.
void CProjectData::RefreshProjects(const char* projectKey) {
  const std::string key = Str(projectKey);
  for (const auto& project : m_projects) {
    if (!key.empty() && !SameNoCase(project->m_projectFile, key) && !SameNoCase(project->m_output, key)) continue;
    project->LoadSources();
  }
  RedrawTree();
}

void CProjectData::RefreshFileImages(const char* configuration) {
  CTreeCtrl* tree = CurrentTree().Tree();
  for (const auto& project : m_projects) {
    std::string options;
    project->GetCompileOption(ShownFor(*this, *project).c_str(), options);
    for (const auto& source : project->m_sources) {
      // A source without a stored handle is looked up by its path; if that fails too, it is not in
      // the tree and is skipped.
      HTREEITEM item = source->m_hTreeItem;
      if (!item) item = CurrentTree().FindItem(source->GetFullPath());
      if (!item || !tree) continue;
      source->UpdateOwnOptionFlag(configuration, options.c_str());
      const int image = FileImage(*source, configuration);
      // The image is set only when it differs, which spares the control needless repainting. The
      // selected image keeps the image + 1 pairing of InsertFileItem.
      if (ItemImage(*tree, item) != image) tree->SetItemImage(item, image, image + 1);
    }
  }
  if (tree) {
    tree->Invalidate();
    tree->UpdateWindow();
  }
}

}  // namespace projhub
