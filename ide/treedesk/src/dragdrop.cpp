// Drag and drop in the file view: nodes dragged to another place of the
// workspace move there; files and folders dropped from the shell are added
// to a project or open a workspace or project file.
#include <algorithm>

#include "fileview.h"
#include "internal.h"
#include "kitbag/pathutil.h"
#include "mfc/waitcursor.h"
#include "operations.h"
#include "checklist.h"
#include "oleaut/ccomvariant.h"
#include "prjsvc.h"
#include "ui/imagedrag.h"
#include "shell/clipboard.h"
#include "shell/shellapi.h"
#include "win/filesys.h"

namespace treedesk {

namespace {

constexpr size_t kDropBatch = 1001;
constexpr LONG kHelpDuplicates = 5038;
constexpr LONG kHelpConflicts = 5067;

// The last drag-over point and its answer.
CPoint g_lastDragPoint(0, 0);

std::vector<std::string> DroppedPaths(COleDataObject* data) {
  std::vector<std::string> paths;
  HGLOBAL block = data ? data->GetGlobalData(CF_HDROP) : HGLOBAL();
  if (!block) return paths;
  HDROP drop = static_cast<HDROP>(block);
  const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char path[4096] = {};
    ::DragQueryFileA(drop, i, path, sizeof path);
    paths.push_back(path);
  }
  ::GlobalFree(block);
  return paths;
}

}  // namespace

// ---- the drop target

CFileView* COleDropTargetTreeView::ViewOf(CWnd* pWnd) {
  auto* view = dynamic_cast<CFileView*>(pWnd);
  if (!view || (view->front && view->front->IsBuilding())) return nullptr;
  return view;
}

DROPEFFECT COleDropTargetTreeView::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState,
                                               CPoint point) {
  CFileView* view = ViewOf(pWnd);
  return view ? view->OnViewDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTargetTreeView::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CFileView* view = ViewOf(pWnd);
  return view ? view->OnViewDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

BOOL COleDropTargetTreeView::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  CFileView* view = ViewOf(pWnd);
  return view ? view->OnViewDrop(pDataObject, dropEffect, point) : FALSE;
}

DROPEFFECT COleDropTargetTreeView::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                            DROPEFFECT dropList, CPoint point) {
  CFileView* view = ViewOf(pWnd);
  return view ? view->OnViewDropEx(pDataObject, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}

void COleDropTargetTreeView::OnDragLeave(CWnd* pWnd) {
  if (CFileView* view = ViewOf(pWnd)) view->OnViewDragLeave();
}

DROPEFFECT COleDropTargetTreeView::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) {
  CFileView* view = ViewOf(pWnd);
  const DROPEFFECT answer = view ? view->OnViewDragScroll(dwKeyState, point) : DROPEFFECT_NONE;
  // The scroll answer of the view stands for itself; the drag goes on.
  return answer == DROPEFFECT_SCROLL ? COleDropTarget::OnDragScroll(pWnd, dwKeyState, point) : DROPEFFECT_NONE;
}

// ---- positions and marks

bool CFileView::IsDropTargetKind(int kind) { return kind == kNodeProject || kind == kNodeFolder || IsFileKind(kind); }

int CFileView::GetDropPosition(int kind, int top, int height, int y) {
  if (kind == kNodeProject || kind == kNodeFolder) {
    if (kind == kNodeFolder && y <= top + 2) return 1;
    return y < top + height - 2 ? 0 : 2;
  }
  if (!IsDropTargetKind(kind)) return -1;
  return y < top + height / 2 ? 1 : 2;
}

void CFileView::SetInsertMark(HTREEITEM node, LONG position) {
  if (insertMark) {
    CRect row;
    if (GetItemRect(insertMark, &row, FALSE)) InvalidateRect(&row);
  }
  insertMark = node;
  insertPosition = node ? position : 0;
}

HTREEITEM CFileView::DropNodeAt(CPoint point, int& position) const {
  position = -1;
  UINT where = 0;
  HTREEITEM node = HitTest(point, &where);
  if (!node || !(where & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMINDENT))) return HTREEITEM();
  CRect row;
  GetItemRect(node, &row, FALSE);
  position = GetDropPosition(NodeKind(node), row.top, row.Height(), point.y);
  return node;
}

// ---- drag start

bool CFileView::CollectDraggedNodes() {
  draggedItems.clear();
  for (HTREEITEM node : SelectedNodes()) {
    const int kind = NodeKind(node);
    if (kind == kNodeFunction) continue;
    if (kind != kNodeFolder && !IsFileKind(kind)) {
      draggedItems.clear();
      return false;
    }
    draggedItems.push_back(node);
  }
  return !draggedItems.empty();
}

void CFileView::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* info = reinterpret_cast<const NMTREEVIEW*>(pNMHDR);
  BeginNodeDrag(CPoint(info->ptDrag.x, info->ptDrag.y));
  *pResult = 0;
}

bool CFileView::BeginNodeDrag(CPoint point) {
  if (front && front->IsBuilding()) return false;
  if (!CollectDraggedNodes()) return false;
  // The image covers the labels of the selected nodes.
  CRect all(0, 0, 0, 0);
  for (HTREEITEM node : SelectedNodes()) {
    CRect label;
    if (!GetItemRect(node, &label, TRUE)) continue;
    label.NormalizeRect();
    all = all.IsRectEmpty() ? label : (all | label);
  }
  dragImage.DeleteImageList();
  const int width = std::max(1, static_cast<int>(all.Width())), height = std::max(1, static_cast<int>(all.Height()));
  if (dragImage.Create(width, height, ILC_COLOR | ILC_MASK, 1, 0)) ImageList_SetImageCount(dragImage, 1);
  ImageList_DragShowNolock(TRUE);
  ImageList_SetDragCursorImage(dragImage, 0, 0, 0);
  ImageList_BeginDrag(dragImage, 0, 0, 0);
  ImageList_DragMove(point.x, point.y);
  ImageList_DragEnter(GetSafeHwnd(), point.x, point.y);
  COleDataSource source;
  const DROPEFFECT result = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
  if (result == DROPEFFECT_NONE && dragImage.GetSafeHandle()) {
    EndDragImage();
    Invalidate();
  }
  return true;
}

void CFileView::EndDragImage() {
  if (!dragImage.GetSafeHandle()) return;
  ImageList_DragLeave(GetSafeHwnd());
  ImageList_EndDrag();
  RedrawNow();
  dragImage.DeleteImageList();
}

// ---- drop side

DROPEFFECT CFileView::OnViewDragEnter(COleDataObject*, DWORD, CPoint) {
  return draggedItems.empty() ? DROPEFFECT_NONE : DROPEFFECT_MOVE;
}

DROPEFFECT CFileView::OnViewDragOver(COleDataObject* data, DWORD, CPoint point) {
  const bool internal = dragImage.GetSafeHandle() != HIMAGELIST();
  if (!internal && !(data && data->IsDataAvailable(CF_HDROP))) return DROPEFFECT_NONE;
  int position = -1;
  HTREEITEM node = DropNodeAt(point, position);
  for (HTREEITEM up = node; up && internal; up = GetParentItem(up)) {
    if (std::find(draggedItems.begin(), draggedItems.end(), up) == draggedItems.end()) continue;
    SetInsertMark(HTREEITEM(), 0);
    UpdateWindow();
    SelectDropTarget(HTREEITEM());
    ImageList_DragMove(point.x, point.y);
    return DROPEFFECT_NONE;
  }
  if (point == g_lastDragPoint) return internal && position < 0 ? DROPEFFECT_NONE : DROPEFFECT_MOVE;
  g_lastDragPoint = point;
  SetInsertMark(HTREEITEM(), 0);
  UpdateWindow();
  if (internal) {
    ImageList_DragLeave(GetSafeHwnd());
    ImageList_DragMove(point.x, point.y);
  }
  SelectDropTarget(HTREEITEM());
  if (node && position >= 0) {
    if (position == 0) {
      SelectDropTarget(node);
    } else if (position == 1) {
      if (HTREEITEM above = GetPrevVisibleItem(node)) {
        const int kind = NodeKind(above);
        if (kind == kNodeWorkspace || kind == kNodeLinkProject || kind == kNodeDependencyGroup ||
            kind == kNodeDependency)
          SetInsertMark(node, 2);
        else
          SetInsertMark(above, 1);
      }
    } else {
      SetInsertMark(node, 2);
    }
    if (internal) ImageList_DragEnter(GetSafeHwnd(), point.x, point.y);
    return DROPEFFECT_MOVE;
  }
  if (internal) {
    ImageList_DragEnter(GetSafeHwnd(), point.x, point.y);
    return DROPEFFECT_NONE;
  }
  SelectDropTarget(node);
  return DROPEFFECT_MOVE;
}

void CFileView::OnViewDragLeave() {
  SetInsertMark(HTREEITEM(), 0);
  SelectDropTarget(HTREEITEM());
  Invalidate();
}

DROPEFFECT CFileView::OnViewDragScroll(DWORD, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (!GetRootItem() || client.Height() <= 12) return DROPEFFECT_MOVE;
  if (point.y <= 12)
    SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  else if (point.y > client.bottom - 12)
    SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  return DROPEFFECT_MOVE;
}

BOOL CFileView::OnViewDrop(COleDataObject*, DROPEFFECT, CPoint) {
  SelectDropTarget(HTREEITEM());
  EndDragImage();
  draggedItems.clear();
  return TRUE;
}

DROPEFFECT CFileView::OnViewDropEx(COleDataObject* data, DROPEFFECT, DROPEFFECT, CPoint point) {
  if (dragImage.GetSafeHandle()) {
    EndDragImage();
    MoveDraggedNodes(point);
    SetInsertMark(HTREEITEM(), 0);
    SelectDropTarget(HTREEITEM());
    if (front && front->project) front->project->RefreshFileView();
  } else {
    DropShellFiles(DroppedPaths(data), point);
    SetInsertMark(HTREEITEM(), 0);
    SelectDropTarget(HTREEITEM());
    RedrawNow();
    SetViewTimer(kTimerFolderChanged, 1);
  }
  draggedItems.clear();
  if (front) {
    front->ClearWatchFiles();
    front->RegisterWatches();
  }
  return DROPEFFECT_MOVE;
}

// ---- moving nodes

void CFileView::MoveDraggedNodes(CPoint point) {
  if (!front) return;
  CPrjSvc& f = *front;
  int position = -1;
  HTREEITEM target = DropNodeAt(point, position);
  if (!target || !IsDropTargetKind(NodeKind(target)) ||
      std::find(draggedItems.begin(), draggedItems.end(), target) != draggedItems.end())
    return;
  SelectDropTarget(HTREEITEM());
  for (auto& entry : pasteList) entry->Reset();
  CopySelection(pasteList);
  HTREEITEM targetProject = GetProjectItemOf(target);
  MarkDuplicates(targetProject, pasteList);
  std::string projectName;
  GetProjectNameOfItem(target, projectName);
  std::vector<std::string> names;
  if (f.project) {
    StringArrayArg list;
    CComBSTR text(projectName);
    if (f.project->GetProjectFileList(0, text.m_str, list.arg) == S_OK) names = list.Items();
  }
  std::vector<std::string> duplicates, conflicts;
  std::function<void(const CFVCopyData&)> check = [&](const CFVCopyData& entry) {
    if (entry.IsFolder()) {
      for (const auto& child : entry.children) check(*child);
      return;
    }
    for (const auto& name : names) {
      if (EqualNoCase(FileNameOf(name), entry.GetFileName())) {
        duplicates.push_back(entry.path);
        return;
      }
    }
    for (const auto& name : names) {
      if (CompareFileNameAnsExt(entry.path.c_str(), name.c_str()) == 1) {
        conflicts.push_back(entry.path);
        return;
      }
    }
  };
  for (const auto& entry : pasteList)
    if (!EqualNoCase(entry->project, projectName)) check(*entry);
  if (!duplicates.empty() || !conflicts.empty()) {
    const UINT textId = duplicates.empty() ? kHelpConflicts : kHelpDuplicates;
    std::string text = LoadText(textId);
    for (const auto& path : duplicates) text += "\n" + path;
    for (const auto& path : conflicts) text += "\n" + path;
    f.ShowMessageText(GetSafeHwnd(), text, static_cast<LONG>(textId), 0, kMbIconExclamation);
    return;
  }
  for (auto& entry : pasteList) entry->Reset();
  std::string linkerFile;
  for (auto& entry : pasteList) {
    entry->moved = 1;
    f.DeleteItems({HandleArg(entry->sourceNode)});
    const std::vector<HTREEITEM> all = AllItems();
    if (std::find(all.begin(), all.end(), entry->sourceNode) != all.end()) DeleteItem(entry->sourceNode);
    if (entry->kind == kNodeLinkerFile && !EqualNoCase(entry->project, projectName)) linkerFile = entry->path;
  }
  currentProject = projectName;
  const LONG kept = insertPosition;
  insertPosition = position;
  PasteItems(target, pasteList);
  insertPosition = kept;
  if (!linkerFile.empty()) {
    std::string list;
    f.GetProjectData(6, projectName, "", list);
    for (const auto& configuration : SplitList(list)) f.PutProjectData(19, projectName, configuration, linkerFile);
    DrawBuildCheck();
  }
  f.PutProjectData(20, "", "", "");
  f.UpdateProjectDependencies(projectName);
}

// ---- shell files

void CFileView::DropShellFiles(const std::vector<std::string>& paths, CPoint point) {
  if (!front) return;
  CPrjSvc& f = *front;
  auto openOldFile = [&](const std::string& path, const std::string& extension) {
    if (paths.size() != 1) return;
    if (extension == "zws") {
      if (f.hostWorkspace) {
        CComBSTR text(path);
        SHORT done = 0;
        f.hostWorkspace->OpenWorkspace(text.m_str, &done);
      }
    } else if (f.AddProject(path)) {
      if (f.project) f.project->DrawDependencyView(HandleArg(GetSafeHwnd()));
      f.RedrawDependencyView();
      LONG bits = 0;
      f.GetMenuStatus(bits);
      versionControlFlags = bits;
    } else {
      f.ShowMessageText(GetSafeHwnd(), f.lastErrorText, f.lastErrorCode, 0, kMbIconExclamation);
    }
  };
  int position = -1;
  HTREEITEM node = DropNodeAt(point, position);
  if (!node) {
    for (const auto& path : paths) {
      const DWORD attributes = GetFileAttributesA(path.c_str());
      if (attributes == INVALID_FILE_ATTRIBUTES) {
        f.ShowMessageText(GetSafeHwnd(), FormatText(4496, path), 4496, 0, kMbIconExclamation);
      } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        f.ShowMessageText(GetSafeHwnd(), FormatText(4494, path), 4494, 0, kMbIconExclamation);
      } else {
        const std::string extension = LowerText(ExtensionOf(path));
        if (extension == "zws" || extension == "zpr") openOldFile(path, extension);
      }
    }
    RedrawNow();
    DrawBuildCheck();
    return;
  }
  // The hint and the index come from the node under the point.
  HTREEITEM hinted = NodeKind(node) == kNodeFunction ? GetParentItem(node) : node;
  const LONG hint = position != 0 && IsProjectItem(hinted) ? 0 : 1;
  LONG index = -1;
  if (position != 0 && IsFolderItem(hinted)) {
    index = IsExpanded(hinted) && GetChildItem(hinted) ? 0 : -1;
  } else if (position != 0 && IsFileItem(hinted)) {
    index = 0;
    for (HTREEITEM at = hinted; at && !IsFolderItem(at) && !IsProjectItem(at); at = GetPrevSiblingItem(at)) ++index;
  }
  HTREEITEM target = node;
  if (position == 1) {
    HTREEITEM above = GetPrevVisibleItem(node);
    if (above) target = above;
  }
  if (NodeKind(target) == kNodeFunction) target = GetParentItem(target);
  if (IsFileItem(target)) target = GetParentItem(target);
  std::string projectName;
  GetProjectNameOfItem(target, projectName);
  CWaitCursor wait;
  bool askedFolder = false, cleared = false, failed = false;
  std::vector<std::string> batch;
  auto flush = [&]() {
    if (batch.empty()) return;
    std::vector<std::string> failures;
    bool done = true;
    if (IsProjectItem(target))
      done = f.AddFiles(projectName, batch, failures, hint);
    else if (IsFolderItem(target))
      f.AddFilesToFolder(projectName, HandleArg(target), batch, failures, index);
    failed = failed || !done || !failures.empty();
    batch.clear();
  };
  for (const auto& path : paths) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      f.ShowMessageText(GetSafeHwnd(), FormatText(4495, path), 4495, 0, kMbIconExclamation);
      continue;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!askedFolder && !ConfirmFolderDrop(this)) break;
      askedFolder = true;
      AnalizeDropNode place(*this, node, position);
      if (!place.target) continue;
      std::string placeProject;
      GetProjectNameOfItem(place.target, placeProject);
      OperateFolderDrop(f, *this, place.target, place.after, path, placeProject).Run();
      continue;
    }
    const std::string extension = LowerText(ExtensionOf(path));
    if (extension == "zws" || extension == "zpr") {
      openOldFile(path, extension);
      continue;
    }
    if (extension == "bprj" || extension == "zdp") continue;
    if (!cleared) {
      ClearSelection();
      cleared = true;
    }
    if (!IsProjectItem(target) && !IsFolderItem(target)) continue;
    batch.push_back(path);
    if (batch.size() == kDropBatch) flush();
  }
  flush();
  if (failed) f.ShowMessageText(HWND(), f.lastErrorText, f.lastErrorCode, 0, kMbIconExclamation);
  f.UpdateProjectDependencies(projectName);
  DrawBuildCheck();
  RedrawNow();
}

}  // namespace treedesk
