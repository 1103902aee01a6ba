#include "dependencyview.h"

#include <algorithm>
#include <vector>

#include "internal.h"
#include "prjsvc.h"

namespace treedesk {

BOOL CDependencyView::CreateView(CWnd* parent, UINT id) {
  if (!CFileView::CreateView(parent, id)) return FALSE;
  ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_BORDER);
  DragAcceptFiles(FALSE);
  Invalidate();
  return TRUE;
}

void CDependencyView::Rebuild() {
  links.clear();
  if (!front) return;
  std::string list;
  front->GetProjectData(4, "", "", list);
  for (const auto& name : SplitList(list)) {
    std::string linked;
    front->GetProjectData(7, name, "", linked);
    links[name] = linked;
  }
  DeleteAllItems();
  if (!front->GetProjectData(4, "", "", list)) return;
  for (const auto& name : SplitList(list)) {
    HTREEITEM node = InsertItem(name.c_str(), kNodeProject, kNodeProject + 1, TVI_ROOT, TVI_LAST);
    std::vector<std::string> path{name};
    InsertLinks(node, name, path);
  }
  RedrawNow();
}

// Depth first along the link lists; a project already on the path from
// the top-level node is shown but not descended into, so a cycle ends.
void CDependencyView::InsertLinks(HTREEITEM parent, const std::string& name, std::vector<std::string>& path) {
  auto found = links.find(name);
  if (found == links.end()) return;
  for (const auto& linked : SplitList(found->second)) {
    HTREEITEM node = InsertItem(linked.c_str(), kNodeLinkProject, kNodeLinkProject + 1, parent, TVI_LAST);
    if (!node || std::find(path.begin(), path.end(), linked) != path.end()) continue;
    path.push_back(linked);
    InsertLinks(node, linked, path);
    path.pop_back();
  }
}

BOOL CDependencyView::SetActiveProject(const std::string& name, BOOL select) {
  for (HTREEITEM node = GetRootItem(); node; node = GetNextSiblingItem(node)) {
    if (NodeKind(node) != kNodeProject) continue;
    const bool active = NodeText(node) == name;
    const UINT mask = TVIS_BOLD | (select ? TVIS_SELECTED : 0u);
    if ((GetItemState(node, mask) & mask) != (active ? mask : 0u)) SetItemState(node, active ? mask : 0u, mask);
    if (active && select) SelectItem(node);
  }
  Invalidate();
  return 1;
}

}  // namespace treedesk
