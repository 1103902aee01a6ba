// Operations on the items of the project tree: what an item stands for,
// deleting items, folders and their files, and the items' images.
#include <cstdlib>
#include <set>

#include "kitbag/convert.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "projhub/functiontree.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/projutil.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "treehelpers.h"
#include "win/file.h"

namespace projhub {

namespace {

// The item handles of a SAFEARRAY of 32-bit values (directly or by
// reference); the array is destroyed afterwards.
std::vector<HTREEITEM> TakeItemArray(tagVARIANT* items) {
  std::vector<HTREEITEM> handles;
  if (!items || !(items->vt & VT_ARRAY)) return handles;
  SAFEARRAY** place = (items->vt & VT_BYREF) ? items->pparray : &items->parray;
  if (!place || !*place) return handles;
  SAFEARRAY* array = *place;
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  VARTYPE type = VT_EMPTY;
  SafeArrayGetVartype(array, &type);
  for (LONG i = lower; i <= upper; ++i) {
    LONG value = 0;
    if (type == VT_VARIANT) {
      VARIANT element;
      VariantInit(&element);
      if (SUCCEEDED(SafeArrayGetElement(array, &i, &element)) && element.vt == VT_I4) value = element.lVal;
      VariantClear(&element);
    } else {
      SafeArrayGetElement(array, &i, &value);
    }
    handles.push_back(HTREEITEM(static_cast<std::uint32_t>(value)));
  }
  SafeArrayDestroy(array);
  *place = nullptr;
  return handles;
}

// The project and source file an item of the current tree shows.
bool ItemSource(CProjectData& model, HTREEITEM item, COneProjectData*& project, COneSourceFile*& source) {
  std::string path;
  CTreeNodeTable* table = &model.CurrentTree();
  if (!table->Lookup(item, path)) {
    // Item handles are unique across controls: an item of the other tree
    // (the build-settings dialog draws the companion copy) names its source too.
    table = table == &model.m_trees[0] ? &model.m_trees[1] : &model.m_trees[0];
    if (!table->Lookup(item, path)) return false;
  }
  CTreeCtrl* tree = table->Tree();
  if (!tree) return false;
  HTREEITEM at = item;
  while (at && ItemImage(*tree, at) != kItemProject) at = tree->GetParentItem(at);
  if (!at) return false;
  project = FindProject(CProjectData::ProjectNameOfLabel(ItemText(*tree, at)).c_str());
  if (!project) return false;
  source = project->FindSourceFile(path.c_str());
  return source != nullptr;
}

void RemoveDescendants(CTreeCtrl& tree, CTreeNodeTable& table, HTREEITEM item) {
  for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
    RemoveDescendants(tree, table, child);
    table.Remove(child);
  }
}

// The folder lists of a build profile may name a section more than once or
// an ancestor: every section is walked once.
StringArray FolderList(const char* section, const char* file) {
  std::string list;
  ReadProfileStringEx(section, "FOLDER", list, file);
  StringArray items;
  StringToArray(list.c_str(), items);
  return items;
}

void DeleteFolderSectionsOnce(const char* section, const char* file, std::set<std::string>& walked) {
  if (!walked.insert(LowerText(Str(section))).second) return;
  for (const std::string& item : FolderList(section, file)) DeleteFolderSectionsOnce(item.c_str(), file, walked);
  WritePrivateProfileStringA(section, nullptr, nullptr, file);
  FlushProfile(Str(file));
}

int RemoveFolderFromListOnce(const char* folder, const char* section, const char* file, std::set<std::string>& walked) {
  if (!walked.insert(LowerText(Str(section))).second) return 0;
  StringArray items = FolderList(section, file);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (SameNoCase(items[i], folder)) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      std::string joined;
      ArrayToString(joined, items);
      WriteProfileStringEx(section, "FOLDER", joined.c_str(), file);
      // Sections walked on the way here stay, also when a damaged list
      // names them below the folder.
      std::set<std::string> kept = walked;
      DeleteFolderSectionsOnce(folder, file, kept);
      FlushProfile(Str(file));
      return 1;
    }
    if (RemoveFolderFromListOnce(folder, items[i].c_str(), file, walked)) return 1;
  }
  return 0;
}

}  // namespace

BOOL CProjectData::GetFileItemData(int command, const tagVARIANT& configuration, const tagVARIANT& item,
                                   std::string& text) {
  if (item.vt != VT_I4) {
    SetLastError(kErrorBadArgument, 5050);
    return FALSE;
  }
  COneProjectData* project = nullptr;
  COneSourceFile* source = nullptr;
  if (!ItemSource(*this, HTREEITEM(static_cast<std::uint32_t>(item.lVal)), project, source)) return FALSE;
  std::string cfg;
  if (command != 10 && command != 12 && command != 13 && command != 103) {
    VariantTOCString(configuration, cfg);
    std::string targets;
    ReadProfileStringEx("PROJECT", "TARGET", targets, project->m_workingCopy.c_str());
    StringArray list;
    StringToArray(targets.c_str(), list);
    if (SearchArrayByString(cfg.c_str(), list) < 0) return FALSE;
    if (command == 0 && LowerText(project->m_output).find(".lib") != std::string::npos) return TRUE;
  }
  const char* c = cfg.c_str();
  switch (command) {
    case 0:
      source->GetObjectFilePath(c, text);
      break;
    case 1:
    case 2:
    case 100:
      source->GetCompileOption(c, text);
      break;
    case 3:
      source->GetListingPath(c, text);
      break;
    case 10:
      text = source->GetListedPath();
      break;
    case 11:
      source->GetAssemblerSourceName(c, text);
      break;
    case 12:
      text = source->GetFullPath();
      break;
    case 13:
      text = source->GetFolder();
      break;
    case 20:
      if (!source->m_functionRecords.empty()) {
        text = source->m_functionStamp + "\n" + std::to_string(source->m_functionRecords.size()) + "\n";
        for (const auto& record : source->m_functionRecords) text += record->ToText() + "\n";
      }
      break;
    case 21:
      text = std::to_string(source->m_functionRecords.empty() ? 0 : 1);
      break;
    case 101:
      text = source->IsBuilt(c) ? "1" : "0";
      break;
    case 102:
      text = std::to_string(source->IsCustomBuild(c));
      break;
    case 103:
      text = std::to_string(FileImage(*source, m_activeConfiguration.c_str()));
      break;
    case 104:
      project->FillFunctionItems(*source);
      break;
    case 105:
      // The placeholder marks a file changed since its functions were read.
      if (FunctionItemsOn() && source->IsFunctionSource() && source->m_hTreeItem) {
        CTreeCtrl* tree = CurrentTree().Tree();
        const std::string stamp = FunctionDatabaseStamp(source->GetFullPath());
        HTREEITEM first = tree ? tree->GetChildItem(source->m_hTreeItem) : HTREEITEM();
        if (tree && !stamp.empty() && stamp != source->m_functionStamp && !(first && ItemText(*tree, first) == "!"))
          tree->InsertItem("!", kItemFunction, kItemFunction, source->m_hTreeItem, TVI_LAST);
      }
      break;
    case 201:
      if (source->IsCustomBuild(c) == 1) {
        for (const std::string& command : ExpandedCustomBuildList(*source, c, false, MakeSingle)) {
          std::string relative;
          MakeRelativePathDot(project->m_projectFile.c_str(), command.c_str(), relative);
          text += relative + ";";
        }
      } else if (source->GetKind() >= CC && source->GetKind() < LINK) {
        source->GetCompileOption(c, text);
      } else if (source->GetKind() == LINK) {
        std::string target;
        project->GetTargetPath(c, target, 0);
        MakeRelativePathDot(project->m_projectFile.c_str(), target.c_str(), text);
      }
      break;
    case 202:
      if (source->IsCustomBuild(c) == 1) {
        for (const std::string& output : ExpandedCustomBuildList(*source, c, true, MakeSingle)) {
          std::string absolute;
          MakeAbsolutePath(project->m_projectFile.c_str(), output.c_str(), absolute);
          text += (IsExistingPath(absolute) ? absolute : output) + ";";
        }
      }
      break;
    case 200: {
      const int kind = FileImage(*source, c);
      if (source->IsCustomBuild(c) == 1)
        text = "Custom Build";
      else if (kind < 7 || (kind & 8))
        text = "Lang Tool";
      break;
    }
    default:
      break;
  }
  return TRUE;
}

BOOL CProjectData::CountFileOutputs(int command, const tagVARIANT& configuration, tagVARIANT* items,
                                    std::string& text) {
  std::string cfg;
  VariantTOCString(configuration, cfg);
  if (cfg.empty()) cfg = m_activeConfiguration;
  int objects = 0, assemblers = 0, existingAssemblers = 0, listings = 0, scripts = 0;
  for (HTREEITEM item : TakeItemArray(items)) {
    std::string key;
    if (!GetProjectOfItem(item, key)) continue;
    COneProjectData* project = FindProjectByKey(key.c_str());
    if (!project || project->m_configurations.empty()) continue;
    const std::string used = project->HasConfiguration(cfg.c_str()) ? cfg : project->m_configurations.front();
    COneSourceFile* source = project->FindSourceByTreeItem(item);
    if (!source) continue;
    std::string path;
    if (source->GetObjectFilePath(used.c_str(), path) && !path.empty()) ++objects;
    if (command != 301) continue;
    path.clear();
    const bool kavelC = SameNoCase(project->m_cpu, "Kavel/C") || SameNoCase(project->m_cpu, "Kavel/C1");
    if (source->GetAssemblerSourceName(used.c_str(), path) && !path.empty() && !kavelC) {
      ++assemblers;
      if (IsExistingPath(path)) ++existingAssemblers;
    }
    path.clear();
    if (source->GetListingPath(used.c_str(), path) && IsExistingPath(path)) ++listings;
    if (SameNoCase(source->m_ext, ".zis") && IsExistingPath(source->GetFullPath())) ++scripts;
  }
  text = command == 300 ? std::to_string(objects)
                        : zw::Format("%d;%d;%d;%d;%d", objects, assemblers, existingAssemblers, listings, scripts);
  return TRUE;
}

BOOL CProjectData::DeleteItem(const tagVARIANT& item) {
  if (item.vt != VT_I4) {
    SetLastError(kErrorBadArgument, 5050);
    return FALSE;
  }
  CTreeCtrl* tree = ProjectTree().Tree();
  if (!tree) return TRUE;
  const HTREEITEM handle(static_cast<std::uint32_t>(item.lVal));
  const int image = ItemImage(*tree, handle);
  if (image == kItemProject) {
    std::string key;
    if (!GetProjectOfItem(handle, key)) return TRUE;
    COneProjectData* project = FindProjectByKey(key.c_str());
    if (!project) return TRUE;
    std::string output;
    ReadProfileString("PROJECT", "OUTPUT", "", output, project->m_workingCopy.c_str());
    HTREEITEM root = tree->GetRootItem();
    for (HTREEITEM other = tree->GetChildItem(root); other; other = tree->GetNextSiblingItem(other)) {
      for (HTREEITEM child = tree->GetChildItem(other); child;) {
        HTREEITEM next = tree->GetNextSiblingItem(child);
        if (ItemImage(*tree, child) == kItemLinkProject && SameNoCase(ItemText(*tree, child), output))
          tree->DeleteItem(child);
        child = next;
      }
    }
    RemoveDescendants(*tree, ProjectTree(), handle);
    tree->SetItemText(root, RootLabel(static_cast<int>(m_projects.size()) - 1).c_str());
  } else if (image == kItemFolder) {
    RemoveFolderFiles(ProjectTree(), handle);
    std::string key;
    if (GetProjectOfItem(handle, key))
      if (COneProjectData* project = FindProjectByKey(key.c_str()))
        RemoveFolder(ItemText(*tree, handle).c_str(), project->m_workingCopy.c_str());
  } else if (IsFileItemKind(image)) {
    std::string path, key;
    if (ProjectTree().Lookup(handle, path) && GetProjectOfItem(handle, key))
      if (COneProjectData* project = FindProjectByKey(key.c_str())) project->RemoveSourceByPath(path.c_str());
    ProjectTree().Remove(handle);
  }
  return TRUE;
}

BOOL CProjectData::DeleteItems(tagVARIANT* items) {
  CTreeCtrl* tree = ProjectTree().Tree();
  const std::vector<HTREEITEM> handles = TakeItemArray(items);
  if (!tree) return FALSE;
  COneProjectData* project = nullptr;
  std::string section;
  for (HTREEITEM item : handles) {
    HTREEITEM parent = tree->GetParentItem(item);
    if (!parent) continue;
    std::string key;
    if (GetProjectOfItem(item, key)) project = FindProjectByKey(key.c_str());
    section = ItemImage(*tree, parent) == kItemFolder ? ItemText(*tree, parent) : "PROJECT";
    break;
  }
  if (!project) return FALSE;
  project->RemoveSources(handles, section.c_str());
  for (HTREEITEM item : handles) ProjectTree().Remove(item);
  return TRUE;
}

BOOL CProjectData::RemoveFolderFiles(CTreeNodeTable& table, HTREEITEM folderItem) {
  CTreeCtrl* tree = table.Tree();
  if (!tree) return FALSE;
  std::string key;
  COneProjectData* project = GetProjectOfItem(folderItem, key) ? FindProjectByKey(key.c_str()) : nullptr;
  std::vector<HTREEITEM> collected;
  for (HTREEITEM child = tree->GetChildItem(folderItem); child; child = tree->GetNextSiblingItem(child)) {
    if (ItemImage(*tree, child) == kItemFolder && tree->ItemHasChildren(child))
      RemoveFolderFiles(table, child);
    else
      collected.push_back(child);
  }
  if (project) project->RemoveSources(collected, ItemText(*tree, folderItem).c_str());
  for (HTREEITEM item : collected) table.Remove(item);
  return TRUE;
}

int CProjectData::RemoveFolder(const char* folder, const char* file) {
  return RemoveFolderFromList(folder, "PROJECT", file);
}

int CProjectData::RemoveFolderFromList(const char* folder, const char* section, const char* file) {
  std::set<std::string> walked;
  return RemoveFolderFromListOnce(folder, section, file, walked);
}

void CProjectData::DeleteFolderSections(const char* section, const char* file) {
  std::set<std::string> walked;
  DeleteFolderSectionsOnce(section, file, walked);
}

void CProjectData::ActivateFirstLinkerCommandFiles() {
  CTreeCtrl* tree = ProjectTree().Tree();
  for (const auto& project : m_projects) {
    for (const std::string& configuration : project->m_configurations) {
      COneSourceFile* first = nullptr;
      bool active = false;
      for (const auto& source : project->m_sources) {
        if (!source->IsLcf()) continue;
        if (!first) first = source.get();
        if (source->IsLcfUsed(configuration.c_str())) active = true;
      }
      if (active || !first) continue;
      first->SetLcfUsed(configuration.c_str(), TRUE);
      if (tree && first->m_hTreeItem) tree->SetItemImage(first->m_hTreeItem, kImageLcf, kImageLcf + 1);
    }
  }
}

}  // namespace projhub
