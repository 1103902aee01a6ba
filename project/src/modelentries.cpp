// The item-path query, the label change of a file-view item and the
// dependency update of one project.
#include "projhub/modelentries.h"

#include <cstdint>
#include <string>

#include "mfc/ctrl.h"
#include "oleaut/variant.h"
#include "projhub/pathhelpers.h"
#include "projhub/projectdata.h"
#include "projhub/sourcefile.h"
#include "projinternal.h"
#include "treehelpers.h"

namespace projhub {

namespace {

HTREEITEM ItemOfValue(LONG value) { return HTREEITEM(static_cast<std::uint32_t>(value)); }

// The project's source named by the text: its written name, its path, or
// its file name with extension (no two sources of a project share one).
COneSourceFile* SourceNamed(const COneProjectData& project, const std::string& text) {
  if (COneSourceFile* source = project.FindSourceByWrittenName(text.c_str())) return source;
  std::string full;
  MakeAbsolutePath(project.m_projectFile.c_str(), text.c_str(), full);
  if (COneSourceFile* source = project.FindSourceFile(full.c_str())) return source;
  for (const auto& source : project.m_sources)
    if (SameNoCase(GetFileNamePart(source->GetFullPath().c_str()), text)) return source.get();
  return nullptr;
}

}  // namespace

BOOL ModelGetItemPath(const tagVARIANT& items, std::string& path) {
  CProjectData& data = GetProjectData();
  data.ClearLastError();
  if (items.vt == VT_I4) {
    const HTREEITEM item = ItemOfValue(items.lVal);
    if (data.ProjectTree().Lookup(item, path)) return TRUE;
    return data.m_trees[0].Lookup(item, path);
  }
  if (items.vt == (VT_BYREF | VT_I4) && items.plVal) {
    // A zero-terminated array of handles, known to the current view.
    std::string text;
    for (const LONG* at = items.plVal; *at != 0; ++at) {
      std::string one;
      if (data.CurrentTree().Lookup(ItemOfValue(*at), one)) text += one + ";";
    }
    path = text;
    return TRUE;
  }
  data.SetLastError(kErrorBadArgument, 5050);
  return FALSE;
}

BOOL ModelSetItemText(const tagVARIANT& item, const std::string& text) {
  CProjectData& data = GetProjectData();
  data.ClearLastError();
  if (item.vt != VT_I4) {
    data.SetLastError(kErrorBadArgument, 5050);
    return FALSE;
  }
  const HTREEITEM handle = ItemOfValue(item.lVal);
  CTreeCtrl* tree = data.ProjectTree().Tree();
  if (!tree) return TRUE;
  tree->SetItemText(handle, text.c_str());
  HTREEITEM node = handle;
  while (node && ItemImage(*tree, node) != kItemProject) node = tree->GetParentItem(node);
  if (!node) return TRUE;
  COneProjectData* project = FindProject(CProjectData::ProjectNameOfLabel(ItemText(*tree, node)).c_str());
  if (!project) return TRUE;
  project->m_workspaceFlag = 1;
  project->m_workspacePointer = node;
  if (COneSourceFile* source = SourceNamed(*project, text)) {
    source->m_hTreeItem = handle;
    tree->SetItemData(handle, reinterpret_cast<DWORD_PTR>(&source->m_fileInfo));
    // The node table gives the item's path to the file view (open, build).
    data.ProjectTree().Add(handle, source->GetFullPath());
  }
  return TRUE;
}

BOOL ModelReloadProject(const std::string& project, const tagVARIANT&) {
  CProjectData& data = GetProjectData();
  data.ClearLastError();
  if (!data.IsWorkspaceOpen()) {
    data.SetLastError(kErrorNoWorkspace, 5031);
    return FALSE;
  }
  std::string key;
  COneProjectData* p =
      !project.empty() && data.GetProjectFileByName(project.c_str(), key) ? FindProjectByKey(key.c_str()) : nullptr;
  if (!p) {
    data.SetLastError(kErrorNoProject, 5036);
    return FALSE;
  }
  p->UpdateDependencies(0, HWND());
  p->WriteDependencyFile(FALSE);
  return TRUE;
}

}  // namespace projhub
