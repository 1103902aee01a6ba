#include "fileview.h"

#include <algorithm>
#include <cstdint>

#include "internal.h"
#include "kitbag/convert.h"
#include "mfc/globals.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "prjsvc.h"
#include "projhub/fileitem.h"
#include "ui/input.h"
#include "win/kernel.h"
#include "win/syscolor.h"

namespace treedesk {

namespace {

CFileView* g_fileView = nullptr;

// A timer asked for from another thread, set on the view's own thread.
constexpr UINT kMsgSetViewTimer = WM_USER + 0x240;

constexpr COLORREF kStartColors[8] = {0x000000, 0xFFFFFF, 0xFFFFFF, 0x800000, 0xC0C0C0, 0xFFFFFF, 0x7F7F7F, 0xFFFFFF};

constexpr const char* kSourceExtensionList = "c;asm;cpp;cxx;cc;src;cl;mac;app;mpp;eas;rel;lib";

// Property ids of the host's find request object.
constexpr DISPID kJumpType = 1;
constexpr DISPID kJumpPrev = 2;
constexpr DISPID kJumpFindString = 3;
constexpr DISPID kJumpWordOnly = 4;
constexpr DISPID kJumpMatchCase = 5;

LONG JumpNumber(IDispatch* request, DISPID id) {
  CComVariant value;
  if (FAILED(zo::Invoke(request, id, DISPATCH_PROPERTYGET, {}, &value))) return 0;
  if (FAILED(value.ChangeType(VT_I4))) return 0;
  return value.lVal;
}

std::string JumpText(IDispatch* request, DISPID id) {
  CComVariant value;
  if (FAILED(zo::Invoke(request, id, DISPATCH_PROPERTYGET, {}, &value)) || value.vt != VT_BSTR) return std::string();
  return zo::AnsiFromBstr(value.bstrVal);
}

}  // namespace

bool IsFileKind(int kind) {
  switch (kind) {
    case kNodeCSource:
    case kNodeSource:
    case kNodeExcluded:
    case kNodeOtherFile:
    case kNodeCustomBuild:
    case kNodeLinkerFile:
      return true;
    default:
      return false;
  }
}

CFileView* GetFileView() { return g_fileView; }
void SetFileView(CFileView* view) { g_fileView = view; }

BEGIN_MESSAGE_MAP(CFileView, SECTreeCtrl)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_SETFOCUS()
ON_WM_MOUSEACTIVATE()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_HELPINFO()
ON_WM_CONTEXTMENU()
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGA, OnItemExpanding)
ON_NOTIFY_REFLECT(TVN_BEGINDRAGA, OnBeginDrag)
ON_MESSAGE(kMsgHostFind, OnHostFind)
ON_MESSAGE(kMsgSetViewTimer, OnTimerRequest)
ON_COMMAND(kCmdSelectAll, OnSelectAll)
END_MESSAGE_MAP()

CFileView::CFileView() {
  for (int i = 0; i < 8; ++i) colors[i] = kStartColors[i];
  sourceExtensions = SplitList(kSourceExtensionList);
  frameBrush.CreateSolidBrush(0xFF0000);
}

CFileView::~CFileView() {
  if (m_hWnd) DestroyWindow();
  if (g_fileView == this) g_fileView = nullptr;
}

BOOL CFileView::CreateView(CWnd* parent, UINT id) {
  SetListCtrlStyle(TVXS_MULTISEL);
  // Without TVS_DISABLEDRAGDROP: the view drags its nodes from TVN_BEGINDRAG.
  const DWORD style =
      WS_CHILD | WS_BORDER | WS_HSCROLL | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
  return CreateEx(0, style, CRect(0, 0, 200, 400), parent, id);
}

int CFileView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (SECTreeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  uiThread_ = GetCurrentThreadId();
  HINSTANCE previous = AfxGetResourceHandle();
  if (ResourceModule()) AfxSetResourceHandle(ResourceModule());
  if (images.Create(kBitmapNodes, 16, 0, RGB(255, 0, 255))) {
    images.SetBkColor(::GetSysColor(COLOR_WINDOW));
    SetImageList(&images, TVSIL_NORMAL);
  }
  checkImages.Create(kBitmapChecks, 7, 0, RGB(255, 0, 255));
  AfxSetResourceHandle(previous);
  DragAcceptFiles(TRUE);
  dropTarget.Register(this);
  SetListCtrlStyleEx(TVXS_EX_LABELTIPS);
  ApplyFontsAndColors();
  return 0;
}

// ---- nodes

int CFileView::NodeKind(HTREEITEM node) const {
  int image = -1, selected = -1;
  if (!node || !GetItemImage(node, image, selected)) return -1;
  return image;
}

bool CFileView::NodeFlags(HTREEITEM node, DWORD& flags) const {
  flags = 0;
  const DWORD_PTR data = node ? GetItemData(node) : 0;
  if (!data || NodeKind(node) == kNodeFunction) return false;
  flags = reinterpret_cast<const projhub::CBuilderFileInfo*>(data)->m_flags;
  return true;
}

std::string CFileView::NodeText(HTREEITEM node) const { return node ? GetItemText(node).str() : std::string(); }

std::string CFileView::ProjectNameOfText(const std::string& text) {
  size_t blank = text.find_last_of(' ');
  return blank == std::string::npos ? text : text.substr(0, blank);
}

// ---- look-ups

HTREEITEM CFileView::GetProjectItemOf(HTREEITEM node) const {
  for (HTREEITEM level = node; level; level = GetParentItem(level))
    for (HTREEITEM at = level; at; at = GetPrevSiblingItem(at))
      if (NodeKind(at) == kNodeProject) return at;
  return HTREEITEM();
}

BOOL CFileView::GetProjectNameOfItem(HTREEITEM node, std::string& name) const {
  name.clear();
  HTREEITEM project = GetProjectItemOf(node);
  if (!project) return FALSE;
  name = ProjectNameOfText(NodeText(project));
  return TRUE;
}

HTREEITEM CFileView::FindProjectItem(const std::string& name) const {
  HTREEITEM root = GetRootItem();
  for (HTREEITEM child = root ? GetChildItem(root) : HTREEITEM(); child; child = GetNextSiblingItem(child))
    if (NodeKind(child) == kNodeProject && EqualNoCase(ProjectNameOfText(NodeText(child)), name)) return child;
  return HTREEITEM();
}

HTREEITEM CFileView::FindProjectItemByName(const std::string& name) const {
  HTREEITEM root = GetRootItem();
  for (HTREEITEM child = root ? GetChildItem(root) : HTREEITEM(); child; child = GetNextSiblingItem(child)) {
    std::string project;
    if (GetProjectNameOfItem(child, project) && EqualNoCase(project, name)) return child;
  }
  return HTREEITEM();
}

BOOL CFileView::FindFolderItem(HTREEITEM start, const std::string& folder, HTREEITEM& found) const {
  for (HTREEITEM child = start ? GetChildItem(start) : HTREEITEM(); child; child = GetNextSiblingItem(child)) {
    if (NodeKind(child) != kNodeFolder) continue;
    if (EqualNoCase(NodeText(child), folder)) {
      found = child;
      return TRUE;
    }
    if (FindFolderItem(child, folder, found)) return TRUE;
  }
  return FALSE;
}

BOOL CFileView::FindFolderInProject(const std::string& project, const std::string& folder, HTREEITEM& found) const {
  HTREEITEM root = GetRootItem();
  for (HTREEITEM child = root ? GetChildItem(root) : HTREEITEM(); child; child = GetNextSiblingItem(child)) {
    std::string name;
    if (!GetProjectNameOfItem(child, name)) continue;
    size_t dot = project.find_last_of('.');
    const bool match =
        EqualNoCase(name, project) || (dot != std::string::npos && EqualNoCase(name, project.substr(0, dot)));
    if (!match) continue;
    if (folder.empty()) {
      found = child;
      return TRUE;
    }
    if (FindFolderItem(child, folder, found)) return TRUE;
  }
  return FALSE;
}

HTREEITEM CFileView::FindFileItem(HTREEITEM first, const std::string& path, int mode) const {
  for (HTREEITEM node = first; node; node = GetNextSiblingItem(node)) {
    const int kind = NodeKind(node);
    if (kind == kNodeDependencyGroup) continue;
    if (IsFileKind(kind)) {
      std::string itemPath;
      if (front && front->GetItemPath(HandleArg(node), itemPath)) {
        const bool same = mode == 1 ? EqualNoCase(FileNameOf(itemPath), FileNameOf(path)) : EqualNoCase(itemPath, path);
        if (same) return node;
      }
      continue;
    }
    if (HTREEITEM child = GetChildItem(node))
      if (HTREEITEM found = FindFileItem(child, path, mode)) return found;
  }
  return HTREEITEM();
}

BOOL CFileView::SetActiveProject(const std::string& name, BOOL select) {
  HTREEITEM root = GetRootItem();
  for (HTREEITEM child = root ? GetChildItem(root) : HTREEITEM(); child; child = GetNextSiblingItem(child)) {
    if (NodeKind(child) != kNodeProject) continue;
    const bool active = ProjectNameOfText(NodeText(child)) == name;
    const UINT mask = TVIS_BOLD | (select ? TVIS_SELECTED : 0u);
    const UINT wanted = active ? mask : 0u;
    if ((GetItemState(child, mask) & mask) != wanted) SetItemState(child, wanted, mask);
    if (active && select) SelectItem(child);
  }
  Invalidate();
  return TRUE;
}

void CFileView::RefreshImages(HTREEITEM parent) {
  for (HTREEITEM child = GetChildItem(parent); child; child = GetNextSiblingItem(child)) {
    // A node the project service has no image for keeps its own.
    const LONG image = front ? front->GetFileImage(HandleArg(child)) : -1;
    if (image >= 0 && image != NodeKind(child)) SetItemImage(child, image, image + 1);
    if (ItemHasChildren(child)) RefreshImages(child);
  }
}

BOOL CFileView::DrawBuildCheck() {
  if (HTREEITEM root = GetRootItem()) RefreshImages(root);
  return TRUE;
}

BOOL CFileView::CollectSourceFiles(HTREEITEM node, std::vector<std::string>& paths) const {
  std::vector<LONG> items;
  std::vector<HTREEITEM> pending{node};
  while (!pending.empty()) {
    HTREEITEM at = pending.back();
    pending.pop_back();
    for (HTREEITEM child = GetChildItem(at); child; child = GetNextSiblingItem(child)) {
      const int kind = NodeKind(child);
      if (kind == kNodeFolder) {
        pending.push_back(child);
      } else if (IsFileKind(kind)) {
        items.push_back(HandleArg(child));
      }
    }
  }
  std::vector<std::string> found;
  if (front && !items.empty() && front->GetItemPaths(items, found))
    paths.insert(paths.end(), found.begin(), found.end());
  return TRUE;
}

BOOL CFileView::CollectSelectedFilePaths(HTREEITEM node, std::vector<std::string>& paths, BOOL all) const {
  for (HTREEITEM child = GetChildItem(node); child; child = GetNextSiblingItem(child)) {
    const int kind = NodeKind(child);
    const bool counts = all || IsSelected(child);
    if (counts) {
      if (kind == kNodeFolder) {
        CollectSourceFiles(child, paths);
      } else if (kind != kNodeLinkProject && kind != kNodeDependencyGroup && kind != kNodeDependency) {
        std::string path;
        if (front && front->GetItemPath(HandleArg(child), path) && !path.empty() &&
            std::find(paths.begin(), paths.end(), path) == paths.end())
          paths.push_back(path);
      }
    } else if (kind == kNodeFolder) {
      CollectSelectedFilePaths(child, paths, FALSE);
    }
  }
  return TRUE;
}

BOOL CFileView::CollectSelectedProjects(std::vector<std::string>& names) const {
  names.clear();
  for (HTREEITEM node = GetFirstSelectedItem(); node; node = GetNextSelectedItem(node)) {
    std::string name;
    if (NodeKind(node) == kNodeProject && GetProjectNameOfItem(node, name)) names.push_back(name);
  }
  return TRUE;
}

bool CFileView::ContainsSource(HTREEITEM node) const {
  const int kind = NodeKind(node);
  if (IsFileKind(kind)) {
    const std::string extension = LowerText(ExtensionOf(NodeText(node)));
    return !extension.empty() &&
           std::find(sourceExtensions.begin(), sourceExtensions.end(), extension) != sourceExtensions.end();
  }
  if (kind != kNodeProject && kind != kNodeFolder) return false;
  for (HTREEITEM child = GetChildItem(node); child; child = GetNextSiblingItem(child))
    if (ContainsSource(child)) return true;
  return false;
}

BOOL CFileView::SelectionContainsSource() const {
  for (HTREEITEM node = GetFirstSelectedItem(); node; node = GetNextSelectedItem(node))
    if (ContainsSource(node)) return TRUE;
  return FALSE;
}

bool CFileView::IsCSourceItem(HTREEITEM node) const {
  const int kind = NodeKind(node);
  if (kind == kNodeCSource) return true;
  // The project service shows its compiled sources with the image of other
  // sources: a source it gives an object file is one.
  std::string object;
  return kind == kNodeSource && front && front->GetFileData(0, HandleArg(node), object) && !object.empty();
}

bool CFileView::IsCompileItem(HTREEITEM node) const {
  return node && (NodeKind(node) == kNodeCustomBuild || IsCSourceItem(node));
}

BOOL CFileView::GetSelectedCompileFile(BOOL& flag, std::string& text) const {
  flag = FALSE;
  text.clear();
  if (GetSelectedCount() != 1) return TRUE;
  HTREEITEM node = GetFirstSelectedItem();
  if (IsCompileItem(node)) {
    flag = TRUE;
    text = NodeText(node);
  }
  return TRUE;
}

HTREEITEM CFileView::ActiveSourceItem() const {
  if (!front || !front->sources) return HTREEITEM();
  BSTR path = nullptr;
  if (FAILED(front->sources->get_ActiveFileName(&path)) || !path) return HTREEITEM();
  const std::string file = zo::AnsiFromBstr(path);
  SysFreeString(path);
  HTREEITEM root = GetRootItem();
  HTREEITEM node = file.empty() || !root ? HTREEITEM() : FindFileItem(root, file, 0);
  return IsCompileItem(node) ? node : HTREEITEM();
}

bool CFileView::SelectCompileSource() {
  BOOL source = FALSE;
  std::string ignored;
  if (GetSelectedCompileFile(source, ignored) && source) return true;
  HTREEITEM node = ActiveSourceItem();
  if (!node) return false;
  ClearSelection();
  SetSelected(node, TRUE);
  SelectItem(node);
  Invalidate();
  return true;
}

void CFileView::DeselectAll() {
  const int count = GetVisibleItemCount();
  if (count > 0) SelectRange(0, count - 1, FALSE);
}

void CFileView::SelectAllNodes() {
  if (HTREEITEM root = GetRootItem()) SelectAllUnder(root, TRUE);
  Invalidate();
}

std::vector<HTREEITEM> CFileView::PreOrder() const { return AllItems(); }

LRESULT CFileView::FindFromHost(WPARAM request, IDispatch* editJump) {
  if (!editJump) return 0;
  const LONG jumpType = JumpNumber(editJump, kJumpType);
  if (request == 0) {
    if (jumpType == 2) return 0;
    const std::string text = NodeText(GetCaretItem());
    if (!text.empty()) {
      CComVariant value(text);
      zo::Invoke(editJump, kJumpFindString, DISPATCH_PROPERTYPUT, {value});
    }
    return 0;
  }
  if (request != 1 || jumpType != 0) return 0;
  const bool backwards = JumpNumber(editJump, kJumpPrev) != 0;
  const BOOL wordOnly = JumpNumber(editJump, kJumpWordOnly) != 0;
  const bool matchCase = JumpNumber(editJump, kJumpMatchCase) != 0;
  std::string wanted = JumpText(editJump, kJumpFindString);
  if (!matchCase) wanted = LowerText(wanted);
  const std::vector<HTREEITEM> nodes = PreOrder();
  const int count = static_cast<int>(nodes.size());
  int start = backwards ? count : -1;
  const HTREEITEM caret = GetCaretItem();
  for (int i = 0; i < count; ++i)
    if (nodes[static_cast<size_t>(i)] == caret) start = i;
  for (int i = backwards ? start - 1 : start + 1; i >= 0 && i < count; i += backwards ? -1 : 1) {
    HTREEITEM node = nodes[static_cast<size_t>(i)];
    std::string text = NodeText(node);
    if (!matchCase) text = LowerText(text);
    if (!KbgFindWord(text.c_str(), wanted.c_str(), wordOnly)) continue;
    ClearSelection();
    SelectItem(node);
    EnsureVisible(node);
    Invalidate();
    return 1;
  }
  return 0;
}

// ---- display

void CFileView::ApplyFontsAndColors() {
  static const UINT kItems[4] = {kColorItemNormal, kColorItemSelected, kColorItemNotBuilt, kColorItemVersioned};
  if (front)
    for (int i = 0; i < 4; ++i) front->GetViewColors(kItems[i], colors[2 * i], colors[2 * i + 1]);
  std::string face;
  LONG height = 0;
  if (front && front->GetViewFont(face, height) && !face.empty()) {
    CFont font;
    if (font.CreateFont(static_cast<int>(height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str())) {
      if (m_hWnd) SetFont(&font, FALSE);
      viewFont.DeleteObject();
      viewFont.Attach(font.Detach());
    }
  }
  RedrawNow();
}

void CFileView::RedrawNow() {
  if (!m_hWnd) return;
  UpdateWindow();
  Invalidate(TRUE);
}

bool CFileView::ViewHasFocus() const {
  if (focusOverride >= 0) return focusOverride != 0;
  return m_hWnd && ::GetFocus() == m_hWnd;
}

void CFileView::DrawNodeImage(CDC* dc, CImageList& list, int image, int x, int y) {
  if (list.GetSafeHandle()) ImageList_Draw(list.GetSafeHandle(), image, dc->GetSafeHdc(), x, y, ILD_TRANSPARENT);
}

void CFileView::DrawItem(SECTreePaintContext& pc) {
  const HTREEITEM node = pc.hItem;
  const int kind = NodeKind(node);
  const bool focusSelected = ViewHasFocus() && (pc.nState & TVIS_SELECTED) != 0;
  const bool selected = (pc.nState & TVIS_SELECTED) != 0;
  COLORREF text = colors[2 * kColorNormal], back = colors[2 * kColorNormal + 1];
  if (focusSelected) {
    text = colors[2 * kColorSelected];
    back = colors[2 * kColorSelected + 1];
  }
  LONG archive = 0;
  if (front) {
    std::string project;
    if (kind == kNodeWorkspace) {
      archive = front->WorkspaceArchiveStatus();
    } else if (kind == kNodeProject) {
      if (GetProjectNameOfItem(node, project)) archive = front->ProjectArchiveStatus(project);
    } else if (IsFileKind(kind)) {
      std::string path;
      if (GetProjectNameOfItem(node, project) && front->GetItemPath(HandleArg(node), path))
        archive = front->FileArchiveStatus(project, path);
    }
  }
  if (archive == 1 || archive == 2) {
    text = colors[2 * kColorVersioned];
    if (!focusSelected) back = colors[2 * kColorVersioned + 1];
  }
  DWORD flags = 0;
  const bool hasData = NodeFlags(node, flags);
  const bool notBuilt = hasData && (flags & kFileFlagBuilt) == 0;
  if (notBuilt) {
    text = colors[2 * kColorNotBuilt];
    if (!focusSelected) back = colors[2 * kColorNotBuilt + 1];
  }
  if (GetDropHilightItem() == node) {
    text = colors[2 * kColorSelected];
    back = colors[2 * kColorSelected + 1];
  }
  pc.rgbText = text;
  pc.rgbBk = back;

  int image = pc.iImage;
  const bool expandedWithChildren = IsExpanded(node) && ItemHasChildren(node);
  if (kind == kNodeFolder && expandedWithChildren) {
    image = kNodeFolder + 1;
  } else if (kind == kNodeDependencyGroup && expandedWithChildren) {
    image = kNodeDependencyGroup + 1;
  } else if (notBuilt) {
    if (kind == kNodeCSource || kind == kNodeLinkerFile)
      image = kImageGreySource;
    else if (kind == kNodeExcluded)
      image = kImageGreyExcluded;
    else if (kind == kNodeDependency)
      image = kImageGreyOther;
    else if (kind == kNodeSource)
      image = (flags & kFileFlagCLook) ? kImageGreySource : kImageGreyOther;
  } else if (kind == kNodeSource && hasData && (flags & kFileFlagCLook)) {
    image = node == GetCaretItem() ? kNodeCSource + 1 : kNodeCSource;
  }
  pc.iImage = image;
  const int iconLeft = pc.rectLabel.left - 18;
  DrawNodeImage(pc.pDC, images, image, iconLeft, pc.rectLabel.top);
  DrawItemBase(pc);

  CDC* dc = pc.pDC;
  const int dx = pc.xOffset, dy = pc.yOffset;
  const CRect& label = pc.rectLabel;
  if (!ViewHasFocus() && selected) {
    CRect frame(label.left + dx - 3, label.top + dy + 1, label.right + dx + 2, label.bottom + dy + 1);
    dc->FrameRect(&frame, &frameBrush);
  }
  if (archive == 2) DrawNodeImage(dc, checkImages, 0, iconLeft - 8, label.top + dy);
  if (hasData && (flags & kFileFlagMark))
    DrawNodeImage(dc, images, kImageMark, label.right + dx + 2, label.top + dy + 1);
  if (insertMark && insertMark == node) {
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int y = label.bottom + dy;
    for (int line = -1; line <= 1; ++line) {
      dc->MoveTo(0, y + line);
      dc->LineTo(width - 1, y + line);
    }
    for (int stroke = 0; stroke < 3; ++stroke) {
      dc->MoveTo(stroke, y - 4 + stroke);
      dc->LineTo(stroke, y + 4 - stroke);
      dc->MoveTo(width - 1 - stroke, y - 4 + stroke);
      dc->LineTo(width - 1 - stroke, y + 4 - stroke);
    }
  }
}

void CFileView::OnExpanding(HTREEITEM node, UINT action) {
  if (action != TVE_EXPAND || !node) return;
  HTREEITEM first = GetChildItem(node);
  if (!first || NodeKind(first) != kNodeFunction) return;
  while (HTREEITEM child = GetChildItem(node)) {
    if (NodeKind(child) != kNodeFunction) break;
    DeleteItem(child);
  }
  if (!front) return;
  std::string ignored, path;
  front->GetFileData(104, HandleArg(node), ignored);
  front->GetFileData(13, HandleArg(node), path);
  if (!path.empty()) front->notify.AddWatchFile(path);
  RedrawNow();
}

void CFileView::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* info = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  OnExpanding(info->itemNew.hItem, info->action);
  *pResult = 0;
}

// ---- timers

void CFileView::SetViewTimer(UINT id, UINT milliseconds) {
  if (!m_hWnd) return;
  if (GetCurrentThreadId() == uiThread_)
    SetTimer(id, milliseconds, nullptr);
  else
    PostMessage(kMsgSetViewTimer, id, milliseconds);
}

LRESULT CFileView::OnTimerRequest(WPARAM wParam, LPARAM lParam) {
  SetTimer(static_cast<UINT_PTR>(wParam), static_cast<UINT>(lParam), nullptr);
  return 0;
}

void CFileView::RedrawView() { RedrawNow(); }

void CFileView::RunTimer(UINT_PTR id) {
  if (id != kTimerFolderChanged && id != kTimerUpdateQueued) return;
  if (timerEnabled != 1) return;  // left running: its work is done at a later tick
  if (m_hWnd) KillTimer(id);
  if (!front) return;
  if (id == kTimerFolderChanged) {
    std::string ignored;
    front->GetProjectData(1019, "", "", ignored);
    RedrawNow();
  } else {
    front->TakeBufferUpdate();
  }
}

void CFileView::OnTimer(UINT_PTR nIDEvent) {
  RunTimer(nIDEvent);
  SECTreeCtrl::OnTimer(nIDEvent);
}

// ---- mouse and keys

void CFileView::MarkActiveDockWindow() {
  if (front) front->SetActiveDockWindow(m_hWnd);
}

void CFileView::RefreshVersionControlFlags() {
  if (front) front->GetMenuStatus(versionControlFlags);
}

void CFileView::OnLButtonDown(UINT nFlags, CPoint point) {
  UINT where = 0;
  HTREEITEM node = HitTest(point, &where);
  if (node && (where & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMBUTTON))) {
    if (!(where & TVHT_ONITEMBUTTON) && !((nFlags & MK_SHIFT) && ExtendSelection(node))) {
      if (!(nFlags & MK_CONTROL)) ClearSelection();
      if ((nFlags & MK_CONTROL) && IsSelected(node) && node != GetCaretItem()) {
        SetSelected(node, FALSE);
      } else {
        SelectItem(node);
      }
    }
    SECTreeCtrl::OnLButtonDown(nFlags, point);
    caretAtClick_ = GetCaretItem();
  } else {
    ClearSelection();
    Invalidate();
    SetFocus();
  }
  RefreshVersionControlFlags();
}

bool CFileView::ExtendSelection(HTREEITEM node) {
  const HTREEITEM caret = GetCaretItem();
  if (!IsMultiSelect() || !caret || node == caret || GetSelectedCount() == 0) return false;
  const int row = GetItemIndex(node);
  int first = -1, last = -1;
  const int count = GetVisibleItemCount();
  for (int i = 0; i < count; ++i) {
    if (!IsSelected(GetItemAtIndex(i))) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (row < 0 || first < 0) return false;
  ClearSelection();
  if (row < first)
    SelectRange(row, last, TRUE);
  else
    SelectRange(first, row, TRUE);
  SelectItem(node);
  Invalidate();
  return true;
}

void CFileView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  UINT where = 0;
  HTREEITEM node = HitTest(point, &where);
  if (node && (where & (TVHT_ONITEMICON | TVHT_ONITEMLABEL))) {
    const bool alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    const int kind = NodeKind(node);
    if (IsFileKind(kind) && front) {
      openMode = alt ? 5 : 4;
      front->OpenSelectedFiles();
      openMode = 0;
      return;
    }
    if (kind == kNodeFunction && front) {
      openMode = alt ? 5 : 4;
      OpenFunctionSource(node, alt);
      openMode = 0;
      return;
    }
  }
  SECTreeCtrl::OnLButtonDblClk(nFlags, point);
}

void CFileView::OnSetFocus(CWnd* pOldWnd) {
  SECTreeCtrl::OnSetFocus(pOldWnd);
  MarkActiveDockWindow();
}

int CFileView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  MarkActiveDockWindow();
  return SECTreeCtrl::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

// A key press first closes the kit's label tip.
void CFileView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CloseLabelTip();
  // Enter on a file opens the selected files, as the context menu's Open does.
  if (nChar == VK_RETURN && front) {
    HTREEITEM node = GetCaretItem();
    if (node && IsFileKind(NodeKind(node))) {
      openMode = 1;
      front->OpenSelectedFiles();
      openMode = 0;
      return;
    }
  }
  SECTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CFileView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CloseLabelTip();
  SECTreeCtrl::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CFileView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  SECTreeCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
  Invalidate();
}

void CFileView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  SECTreeCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
  Invalidate();
}

BOOL CFileView::OnHelpInfo(HELPINFO* pHelpInfo) {
  if (front && front->ShowHelpTopic(helpTopic)) return TRUE;
  return SECTreeCtrl::OnHelpInfo(pHelpInfo);
}

LRESULT CFileView::OnHostFind(WPARAM wParam, LPARAM lParam) {
  return FindFromHost(wParam, reinterpret_cast<IDispatch*>(lParam));
}

void CFileView::OnSelectAll() { SelectAllNodes(); }

void CFileView::OnContextMenu(CWnd*, CPoint pos) {
  MarkActiveDockWindow();
  const bool keyboard = pos.x == -1 && pos.y == -1;
  ShowContextMenu(pos, (keyboard ? 1u : 0u) | ContextMenuOrigin());
}

}  // namespace treedesk

namespace treedesk {

bool CFileView::RequestBuild(LONG kind) {
  if (!front) return false;
  CPrjSvc& f = *front;
  f.buildProjects.clear();
  f.compileTargets.clear();
  if (f.sources && f.sources->SaveAll() == S_FALSE) return true;
  f.SendOutputMode("DeleteString");
  std::vector<HTREEITEM> selected;
  for (HTREEITEM node = GetFirstSelectedItem(); node; node = GetNextSelectedItem(node)) selected.push_back(node);
  if (kind == 2) {
    for (HTREEITEM node : selected) {
      if (!IsCompileItem(node)) continue;
      std::string projectName;
      if (!GetProjectNameOfItem(node, projectName)) continue;
      std::string target;
      if (NodeKind(node) != kNodeCustomBuild) {
        std::string cfg;
        f.ResolveConfiguration(projectName, "", cfg);
        f.GetFileDataFor(CPrjSvc::kFileDataMakeTarget, HandleArg(node), cfg, target);
      } else {
        f.GetFileData(201, HandleArg(node), target);
        if (target.size() > 2 && target[0] == '.') target = target.substr(2);
      }
      f.buildProjects.push_back(projectName);
      f.compileTargets.push_back(target);
    }
    if (!f.buildProjects.empty()) f.BuildSelection(kCompile, "");
    return true;
  }
  for (HTREEITEM node : selected) {
    if (NodeKind(node) != kNodeProject) continue;
    const std::string projectName = ProjectNameOfText(NodeText(node));
    if (node == contextNode) currentProject = projectName;
    std::string links;
    if (!f.GetProjectData(8, projectName, "", links)) return false;
    auto add = [&f](const std::string& name) {
      if (std::find(f.buildProjects.begin(), f.buildProjects.end(), name) == f.buildProjects.end())
        f.buildProjects.push_back(name);
    };
    for (const auto& name : SplitList(links)) add(name);
    add(projectName);
  }
  if (!f.buildProjects.empty()) f.BuildSelection(kind, "");
  return true;
}

}  // namespace treedesk

namespace treedesk {

bool CFileView::OpenFunctionSource(HTREEITEM node, bool invertEditor) {
  const DWORD_PTR data = node && NodeKind(node) == kNodeFunction ? GetItemData(node) : 0;
  if (!data || !front || !front->sources) return false;
  const auto* place =
      static_cast<const projhub::CFunctionPlace*>(reinterpret_cast<const projhub::CBuilderFileInfo*>(data)->m_pData);
  if (!place) return false;
  bool external = front->readExternalEditor && front->readExternalEditor() != 0;
  if (invertEditor) external = !external;
  CComBSTR path(place->m_path), text("");
  return front->sources->OpenSource(external ? 8 : 7, path.m_str, text.m_str, place->m_line, -1) == S_OK;
}

}  // namespace treedesk
