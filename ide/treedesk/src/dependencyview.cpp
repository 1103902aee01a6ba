#include "dependencyview.h"

#include <algorithm>
#include <vector>

#include "internal.h"
#include "prjsvc.h"
#include "ui/imagedrag.h"

namespace treedesk {

BEGIN_MESSAGE_MAP(CDependencyView, CFileView)
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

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

bool CDependencyView::IsCommandEnabled(UINT id) {
  switch (id) {
    case 57632: {
      HTREEITEM node = GetFirstSelectedItem();
      return node && NodeKind(node) == kNodeLinkProject;
    }
    case 36710:
      return true;
    case 57642:
    case 57634:
    case 57635:
    case 57637:
      return false;
    default:
      return CFileView::IsCommandEnabled(id);
  }
}

bool CDependencyView::RunCommand(UINT id) {
  if (!front || !IsCommandEnabled(id)) return false;
  if (id == 57632) {
    RemoveSelectedLink();
    return true;
  }
  if (id == 36710) return front->ShowDependencies(NodeText(GetFirstSelectedItem()));
  return CFileView::RunCommand(id);
}

void CDependencyView::RemoveSelectedLink() {
  HTREEITEM node = GetFirstSelectedItem();
  if (!node || NodeKind(node) != kNodeLinkProject || !front) return;
  if (front->ShowMessage(GetSafeHwnd(), 4455, 0, kMbYesNoExclamation) != IDYES) {
    SetFocus();
    return;
  }
  front->RemoveLinkProject(NodeText(GetParentItem(node)), NodeText(node));
  Rebuild();
  front->RedrawDependencyView();
}

bool CDependencyView::DropProject(HTREEITEM target, const std::vector<HTREEITEM>& dragged) {
  if (!front || !target || dragged.empty() || std::find(dragged.begin(), dragged.end(), target) != dragged.end()) {
    SelectDropTarget(HTREEITEM());
    return false;
  }
  const std::string projectName = NodeText(dragged.front());
  const std::string targetName = NodeText(target);
  std::string needed;
  front->GetProjectData(8, projectName, "", needed);
  for (const auto& name : SplitList(needed)) {
    if (!EqualNoCase(name, targetName)) continue;
    front->ShowMessage(HWND(), 5041, 0, kMbIconExclamation);
    SelectDropTarget(HTREEITEM());
    return false;
  }
  const bool added = front->AddLinkProject(targetName, projectName);
  SelectDropTarget(HTREEITEM());
  if (!added) return false;
  Rebuild();
  front->RedrawDependencyView();
  return true;
}

bool CDependencyView::CollectDraggedNodes() {
  draggedItems = SelectedNodes();
  return !draggedItems.empty();
}

DROPEFFECT CDependencyView::OnViewDragOver(COleDataObject*, DWORD, CPoint point) {
  if (!dragImage.GetSafeHandle()) return DROPEFFECT_NONE;
  ImageList_DragShowNolock(FALSE);
  ImageList_DragMove(point.x, point.y);
  SelectDropTarget(HTREEITEM());
  UINT where = 0;
  HTREEITEM node = HitTest(point, &where);
  DROPEFFECT answer = DROPEFFECT_NONE;
  if (node && (where & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))) {
    SelectDropTarget(node);
    answer = DROPEFFECT_MOVE;
  }
  ImageList_DragShowNolock(TRUE);
  return answer;
}

DROPEFFECT CDependencyView::OnViewDropEx(COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
  EndDragImage();
  const std::vector<HTREEITEM> dragged = draggedItems;
  draggedItems.clear();
  DropProject(GetDropHilightItem(), dragged);
  return DROPEFFECT_NONE;
}

// The file view's project node is found by the project name of its text
// (before its last blank).
void CDependencyView::ShowInFileView(HTREEITEM node) {
  CFileView* files = front ? front->FileView() : nullptr;
  if (!files || !files->GetSafeHwnd() || !node) return;
  const std::string wanted = NodeText(node);
  files->ClearSelection();
  HTREEITEM root = files->GetRootItem();
  for (HTREEITEM child = root ? files->GetChildItem(root) : HTREEITEM(); child;
       child = files->GetNextSiblingItem(child)) {
    if (!EqualNoCase(ProjectNameOfText(files->NodeText(child)), wanted)) continue;
    files->SelectItem(child);
    break;
  }
  if (front->tabs) front->tabs->ActivateTab(LoadText(kTextFileViewTab));
}

void CDependencyView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  UINT where = 0;
  HTREEITEM node = HitTest(point, &where);
  if (node && (where & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) && front && front->FileView()) {
    ShowInFileView(node);
    return;
  }
  SECTreeCtrl::OnLButtonDblClk(nFlags, point);
}

}  // namespace treedesk
