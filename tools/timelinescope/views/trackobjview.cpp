#include "timeline/trackobjview.h"

#include "mfc/app.h"
#include "mfc/archive.h"
#include "mfc/exception.h"
#include "mfc/menu.h"
#include "timeline/panes.h"
#include "timeline/runtime.h"
#include "timeline/viewoptions.h"
#include "timeline/viewutil.h"
#include "ui/imagedrag.h"
#include "ui/imagelist.h"
#include "ui/input.h"

namespace timeline {

namespace {

// The data source this program last put on the clipboard; it lives until
// the next Copy or Cut replaces it.
std::unique_ptr<COleDataSource>& ClipboardSource() {
  static std::unique_ptr<COleDataSource> source;
  return source;
}

const int kQuorImages[16] = {2, 3, 4, 5, 6, 9, -1, 10, 11, 12, 13, 15, 14, 7, 8, 0};
const int kQuorI4Images[16] = {2, 3, 4, 5, 6, 9, -1, 10, 11, 12, 13, 15, 14, 7, 8, 16};
const int kVornImages[16] = {2, 3, 4, 5, 6, 3, -1, 10, 11, 12, 13, 15, 14, 7, 8, 0};

}  // namespace

IMPLEMENT_DYNCREATE(CTrackObjView, CScrollTreeView)

BEGIN_MESSAGE_MAP(CTrackObjView, CScrollTreeView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_CONTEXTMENU()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_COMMAND(kCmdNewGroup, OnNewGroup)
ON_UPDATE_COMMAND_UI(kCmdNewGroup, OnUpdateNewGroup)
ON_COMMAND(kCmdRenameGroup, OnRenameGroup)
ON_UPDATE_COMMAND_UI(kCmdRenameGroup, OnUpdateRenameGroup)
ON_COMMAND(kCmdDelete, OnDelete)
ON_UPDATE_COMMAND_UI(kCmdDelete, OnUpdateDelete)
ON_COMMAND(kCmdCut, OnCut)
ON_UPDATE_COMMAND_UI(kCmdCut, OnUpdateDelete)
ON_COMMAND(kCmdCopy, OnCopy)
ON_UPDATE_COMMAND_UI(kCmdCopy, OnUpdateCopy)
ON_COMMAND(kCmdPaste, OnPaste)
ON_UPDATE_COMMAND_UI(kCmdPaste, OnUpdatePaste)
ON_COMMAND(kCmdProperty, OnProperty)
ON_UPDATE_COMMAND_UI(kCmdProperty, OnUpdateProperty)
END_MESSAGE_MAP()

CTrackObjView::CTrackObjView() = default;
CTrackObjView::~CTrackObjView() = default;

BOOL CTrackObjView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_EDITLABELS | TVS_SHOWSELALWAYS;
  return CScrollTreeView::PreCreateWindow(cs);
}

int CTrackObjView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CScrollTreeView::OnCreate(lpcs) == -1) return -1;
  if (!m_images.Create()) return -1;
  SetImageList(&m_images);
  m_dropTarget.Register(this);
  // A new or reloaded track takes the data off the clipboard as this program's.
  if (!DocHooks().flushClipboard) DocHooks().flushClipboard = [] { COleDataSource::FlushClipboard(); };
  return 0;
}

void CTrackObjView::OnDestroy() {
  m_dropTarget.Revoke();
  if (ClipboardSource() && COleDataSource::GetClipboardOwner() == ClipboardSource().get())
    COleDataSource::FlushClipboard();
  ClipboardSource().reset();
  CScrollTreeView::OnDestroy();
}

void CTrackObjView::OnInitialUpdate() {
  CScrollTreeView::OnInitialUpdate();
  OnUpdate(nullptr, kHintContentsDropped, nullptr);
}

void CTrackObjView::OnSize(UINT nType, int cx, int cy) {
  CScrollTreeView::OnSize(nType, cx, cy);
  if (IsWindowVisible()) SyncSizes();
}

void CTrackObjView::SyncSizes() { SyncPaneScrollSizes(1, this); }

// ---- items ----

CString CTrackObjView::GetItemTextFor(const CTrackObj* node) const {
  CTrackDoc* doc = GetDocument();
  if (!doc || !node) return CString();
  CString text = doc->GetNodeDisplayName(node);
  CTotalRunTimeOfEachTask* runTime = doc->GetRunTime();
  if (runTime) {
    if (text.CompareNoCase("All Objects") == 0)
      text += runTime->GetTotalText().c_str();
    else if (!node->IsGroup())
      text += runTime->GetTaskText(static_cast<std::uint32_t>(node->m_nId), node->m_nKind).c_str();
  }
  return text;
}

int CTrackObjView::GetObjectImage(const CTrackObj* node) const {
  if (!node) return -1;
  if (node->IsGroup()) return node->m_bFixed ? 1 : 0;
  if (node->m_nKind < 0 || node->m_nKind > 15) return -1;
  const int rtos = GetDocument() ? GetDocument()->GetRtosKind() : kRtosUnknown;
  const int* table = rtos == kRtosVorn ? kVornImages : rtos == kRtosQuorI4 ? kQuorI4Images : kQuorImages;
  return table[node->m_nKind];
}

TreeNode* CTrackObjView::AddObjectNode(CTrackObj* node, TreeNode* parentItem, TreeNode* insertAfter) {
  TreeNode* item = InsertItem(GetItemTextFor(node), GetObjectImage(node), parentItem, insertAfter);
  if (!item) return nullptr;
  SetItemData(item, reinterpret_cast<DWORD_PTR>(node));
  if (node->IsGroup())
    for (CTrackObj* c = node->m_pFirstChild; c; c = c->NextSibling()) AddObjectNode(c, item, kTreeLast);
  return item;
}

TreeNode* CTrackObjView::FindNode(CTrackObj* node) const {
  if (!node) return nullptr;
  TreeNode* first = nullptr;
  if (node->m_pParent) {
    TreeNode* parent = FindNode(node->m_pParent);
    if (!parent) return nullptr;
    first = GetChildItem(parent);
  } else {
    first = GetRootItem();
  }
  for (TreeNode* i = first; i; i = GetNextSiblingItem(i))
    if (NodeOf(i) == node) return i;
  return nullptr;
}

TreeNode* CTrackObjView::ShowObject(int kind, int id) {
  CTrackDoc* doc = GetDocument();
  if (!doc) return nullptr;
  TreeNode* last = nullptr;
  CRect client;
  GetClientRect(&client);
  for (CTrackObj* root : doc->GetRoots()) {
    for (CTrackObj* n = root->FindObject(kind, id); n; n = root->FindNextOccurrence(n)) {
      TreeNode* item = FindNode(n);
      if (!item) continue;
      last = item;
      CRect r;
      if (GetClientItemRect(item, &r, 4) && r.bottom > client.top && r.top < client.bottom) {
        EnsureVisible(item);
        return item;
      }
    }
  }
  if (last) EnsureVisible(last);
  return last;
}

void CTrackObjView::FillTree() {
  DeleteAllItems();
  if (CTrackDoc* doc = GetDocument())
    for (CTrackObj* root : doc->GetRoots()) AddObjectNode(root, kTreeRoot, kTreeLast);
}

void CTrackObjView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
  switch (lHint) {
    case kHintAdd: {
      CTrackObj* node = pHint ? static_cast<CUpdateHintAdd*>(pHint)->m_pNode : nullptr;
      if (!node || !node->m_pParent || FindNode(node)) return;
      TreeNode* parent = FindNode(node->m_pParent);
      if (!parent) return;
      TreeNode* after = kTreeFirst;
      if (node != node->m_pParent->m_pFirstChild)
        if (TreeNode* prev = FindNode(node->m_pPrev)) after = prev;
      AddObjectNode(node, parent, after);
      return;
    }
    case kHintDelete: {
      CTrackObj* node = pHint ? static_cast<CUpdateHintDelete*>(pHint)->m_pNode : nullptr;
      if (TreeNode* item = FindNode(node)) DeleteItem(item);
      return;
    }
    case kHintRename: {
      CTrackObj* node = pHint ? static_cast<CUpdateHintRename*>(pHint)->m_pNode : nullptr;
      if (TreeNode* item = FindNode(node)) SetItemText(item, GetItemTextFor(node));
      return;
    }
    case kHintRowsChanged:
    case kHintMagnification:
    case kHintRange:
    case kHintFileOpened:
      return;
    case kHintContentsDropped:
      FillTree();
      return;
    default:
      CScrollTreeView::OnUpdate(pSender, lHint, pHint);
  }
}

// ---- tree operations ----

void CTrackObjView::OnItemExpanded(TreeNode*) {
  if (CTrackDoc* doc = GetDocument()) doc->UpdateAllViews(this, kHintRowsChanged);
  SyncSizes();
}

BOOL CTrackObjView::CanEditLabel(TreeNode* item) {
  CTrackObj* n = NodeOf(item);
  if (!n || !n->IsGroup() || n->m_bFixed || !n->m_pParent) return FALSE;
  m_pEditNode = item;
  return TRUE;
}

void CTrackObjView::OnEndLabelEdit(LPCSTR text) {
  TreeNode* item = m_pEditNode;
  m_pEditNode = nullptr;
  CTrackDoc* doc = GetDocument();
  CTrackObj* node = NodeOf(item);
  if (!item || !doc || !node || !text || !*text || doc->GetNodeDisplayName(node) == text) return;
  doc->RenameGroup(node, text);
  SetItemText(item, GetItemTextFor(node));
  CUpdateHintRename hint(node);
  doc->UpdateAllViews(this, kHintRename, &hint);
}

void CTrackObjView::RemoveItemOf(CTrackObj* node, TreeNode* item) {
  CTrackDoc* doc = GetDocument();
  if (item) DeleteItem(item);
  CUpdateHintDelete hint(node);
  doc->UpdateAllViews(this, kHintDelete, &hint);
  SyncSizes();
  doc->DeleteNode(node);
}

// ---- clipboard and drag format ----

COleDataSource* CTrackObjView::CreateDataSource(CTrackObj* node) {
  auto* source = new COleDataSource;
  CSharedFile file(GMEM_MOVEABLE, 4096);
  try {
    CArchive ar(&file, CArchive::store, 4096);
    ar.WriteObject(node);
    ar.Close();
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    delete source;
    return nullptr;
  }
  HGLOBAL block = file.Detach();
  if (!block) {
    delete source;
    return nullptr;
  }
  source->CacheGlobalData(kTrackObjFormat, block);
  return source;
}

CTrackObj* CTrackObjView::ReadDataObject(COleDataObject* dataObject) {
  if (!dataObject) return nullptr;
  HGLOBAL block = dataObject->GetGlobalData(kTrackObjFormat);
  if (!block) return nullptr;
  CSharedFile file;
  file.SetHandle(block, FALSE);
  ::GlobalFree(block);
  CTrackObj* node = nullptr;
  try {
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_strFileName = "DataSource";
    node = static_cast<CTrackObj*>(ar.ReadObject(RUNTIME_CLASS(CTrackObj)));
    ar.Close();
  } catch (CArchiveException* e) {
    e->m_strFileName = "DataSource";
    e->ReportError();
    e->Delete();
    return nullptr;
  } catch (CFileException* e) {
    e->m_strFileName = "DataSource";
    e->ReportError();
    e->Delete();
    return nullptr;
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return nullptr;
  }
  return node;
}

BOOL CTrackObjView::CanAcceptData(COleDataObject* dataObject, BOOL forDrag) {
  if (!dataObject || !dataObject->IsDataAvailable(kTrackObjFormat)) return FALSE;
  if (forDrag) return GetDocument() && GetDocument()->m_pDragNode;
  return COleDataSource::GetClipboardOwner() != nullptr;
}

BOOL CTrackObjView::InsertObjectAt(CTrackObj* newNode, TreeNode* target) {
  CTrackDoc* doc = GetDocument();
  CTrackObj* t = NodeOf(target);
  if (!doc || !target || !newNode || !t || t->m_bFixed) {
    delete newNode;
    return FALSE;
  }
  if (!t->IsGroup()) {
    doc->InsertNode(newNode, t->m_pParent, t);
    AddObjectNode(newNode, GetParentItem(target) ? GetParentItem(target) : kTreeRoot, target);
  } else {
    doc->InsertNode(newNode, t, t->GetLastChild());
    AddObjectNode(newNode, target, kTreeLast);
  }
  CUpdateHintAdd hint(newNode);
  doc->UpdateAllViews(this, kHintAdd, &hint);
  SyncSizes();
  return TRUE;
}

BOOL CTrackObjView::CopyToClipboard(CTrackObj* node) {
  COleDataSource* source = CreateDataSource(node);
  if (!source) return FALSE;
  source->SetClipboard();
  if (COleDataSource::GetClipboardOwner() != source) {
    delete source;
    return FALSE;
  }
  ClipboardSource().reset(source);
  return TRUE;
}

// ---- dragging ----

void CTrackObjView::OnBeginDrag(TreeNode* item, int, int) {
  CTrackDoc* doc = GetDocument();
  CTrackObj* node = NodeOf(item);
  if (!doc || !node) return;
  COleDataSource* source = CreateDataSource(node);
  if (!source) return;
  DROPEFFECT effects = DROPEFFECT_SCROLL | DROPEFFECT_COPY;
  if (!node->m_bFixed && node->m_pParent) effects |= DROPEFFECT_MOVE;
  CImageList* image = CreateDragImage(item);
  if (!image) {
    delete source;
    return;
  }
  doc->m_pDragNode = node;
  ::ImageList_BeginDrag(image->GetSafeHandle(), 0, 0, 0);
  const DROPEFFECT effect = source->DoDragDrop(effects);
  delete source;
  ::ImageList_EndDrag();
  delete image;
  doc->m_pDragNode = nullptr;
  if ((effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) == DROPEFFECT_MOVE) RemoveItemOf(node, FindNode(node));
}

DWORD CTrackObjView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  if (CanAcceptData(pDataObject, TRUE)) ::ImageList_DragEnter(m_hWnd, point.x, point.y);
  return CScrollTreeView::OnDragEnter(pDataObject, dwKeyState, point);
}

DWORD CTrackObjView::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CTrackDoc* doc = GetDocument();
  if (!doc || !doc->m_pDragNode || !CanAcceptData(pDataObject, TRUE)) return DROPEFFECT_NONE;
  CTrackObj* dragged = doc->m_pDragNode;
  TreeNode* hit = HitTest(point);
  ::ImageList_DragMove(point.x, point.y);
  if (hit != GetDropHilightItem()) {
    ::ImageList_DragShowNolock(FALSE);
    SelectDropTarget(hit);
    ::ImageList_DragShowNolock(TRUE);
  }
  const DWORD effect = (dragged->m_bFixed || (dwKeyState & MK_CONTROL)) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  CTrackObj* target = NodeOf(hit);
  if (!target || target->m_bFixed) return DROPEFFECT_NONE;
  if (effect == DROPEFFECT_MOVE && dragged->IsAncestorOf(target)) return DROPEFFECT_NONE;
  if ((target == dragged || target == dragged->m_pParent) && effect == DROPEFFECT_MOVE) return DROPEFFECT_NONE;
  return effect;
}

void CTrackObjView::OnDragLeave() {
  ::ImageList_DragLeave(m_hWnd);
  SelectDropTarget(nullptr);
}

BOOL CTrackObjView::OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint) {
  ::ImageList_DragLeave(m_hWnd);
  if (!CanAcceptData(pDataObject, TRUE)) return FALSE;
  CTrackObj* copy = ReadDataObject(pDataObject);
  if (!copy) return FALSE;
  TreeNode* target = GetDropHilightItem();
  SelectDropTarget(nullptr);
  if (dropEffect != DROPEFFECT_COPY && dropEffect != DROPEFFECT_MOVE) {
    delete copy;
    return FALSE;
  }
  return InsertObjectAt(copy, target);
}

// ---- commands ----

void CTrackObjView::OnUpdateNewGroup(CCmdUI* pCmdUI) {
  CTrackObj* n = SelectedNode();
  pCmdUI->Enable(n && !m_pEditNode && !n->m_bFixed);
}

void CTrackObjView::OnNewGroup() {
  CTrackDoc* doc = GetDocument();
  TreeNode* item = GetSelectedItem();
  CTrackObj* n = NodeOf(item);
  if (!doc || !n || m_pEditNode || n->m_bFixed) return;
  CTrackObj* group = nullptr;
  if (!n->IsGroup()) {
    group = doc->NewGroup(nullptr, n->m_pParent, n);
    AddObjectNode(group, GetParentItem(item) ? GetParentItem(item) : kTreeRoot, item);
  } else {
    group = doc->NewGroup(nullptr, n, n->GetLastChild());
    AddObjectNode(group, item, kTreeLast);
  }
  CUpdateHintAdd hint(group);
  doc->UpdateAllViews(this, kHintAdd, &hint);
  SyncSizes();
}

void CTrackObjView::OnUpdateRenameGroup(CCmdUI* pCmdUI) {
  CTrackObj* n = SelectedNode();
  pCmdUI->Enable(n && !m_pEditNode && n->IsGroup() && n->m_pParent && !n->m_bFixed);
}

void CTrackObjView::OnRenameGroup() {
  CTrackObj* n = SelectedNode();
  if (n && !m_pEditNode && n->IsGroup() && n->m_pParent && !n->m_bFixed) EditLabel(GetSelectedItem());
}

void CTrackObjView::OnUpdateDelete(CCmdUI* pCmdUI) {
  CTrackObj* n = SelectedNode();
  pCmdUI->Enable(n && !m_pEditNode && n->m_pParent && !n->m_bFixed);
}

void CTrackObjView::OnDelete() {
  CTrackObj* n = SelectedNode();
  if (!n || m_pEditNode || !n->m_pParent || n->m_bFixed) return;
  RemoveItemOf(n, GetSelectedItem());
}

void CTrackObjView::OnCut() {
  CTrackObj* n = SelectedNode();
  if (!n || m_pEditNode || !n->m_pParent || n->m_bFixed) return;
  if (CopyToClipboard(n)) RemoveItemOf(n, GetSelectedItem());
}

void CTrackObjView::OnUpdateCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(SelectedNode() != nullptr); }

void CTrackObjView::OnCopy() {
  if (CTrackObj* n = SelectedNode()) CopyToClipboard(n);
}

void CTrackObjView::OnUpdatePaste(CCmdUI* pCmdUI) {
  CTrackObj* n = SelectedNode();
  BOOL enable = FALSE;
  if (n && !n->m_bFixed) {
    COleDataObject clip;
    enable = clip.AttachClipboard() && CanAcceptData(&clip, FALSE);
  }
  pCmdUI->Enable(enable);
}

void CTrackObjView::OnPaste() {
  CTrackObj* n = SelectedNode();
  if (!n || n->m_bFixed) return;
  COleDataObject clip;
  if (!clip.AttachClipboard() || !CanAcceptData(&clip, FALSE)) return;
  if (CTrackObj* copy = ReadDataObject(&clip)) InsertObjectAt(copy, GetSelectedItem());
}

void CTrackObjView::OnUpdateProperty(CCmdUI* pCmdUI) {
  CTrackObj* n = SelectedNode();
  pCmdUI->Enable(n && !n->IsGroup());
}

void CTrackObjView::OnProperty() {
  CTrackDoc* doc = GetDocument();
  TreeNode* item = GetSelectedItem();
  CTrackObj* n = NodeOf(item);
  if (!doc || !n || n->IsGroup() || !ViewHooks().showObjectProperty) return;
  HICON icon = item->image >= 0 ? m_images.ExtractIcon(item->image) : HICON();
  CString id;
  id.Format("%d", n->m_nId);
  ViewHooks().showObjectProperty(this, icon, doc->GetNodeDisplayName(n), doc->GetKindDisplayName(n->m_nKind), id);
  if (icon) ::DestroyIcon(icon);
}

void CTrackObjView::OnContextMenu(CWnd*, CPoint point) {
  point = ContextMenuPoint(this, point);
  CMenu menu;
  CMenu* popup = nullptr;
  if (menu.LoadMenu(kObjViewMenu)) {
    popup = menu.GetSubMenu(0);
  } else if (menu.CreatePopupMenu()) {
    menu.AppendMenu(MF_STRING, kCmdCut, "Cu&t");
    menu.AppendMenu(MF_STRING, kCmdCopy, "&Copy");
    menu.AppendMenu(MF_STRING, kCmdPaste, "&Paste");
    menu.AppendMenu(MF_STRING, kCmdDelete, "&Delete");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kCmdNewGroup, "&New Group");
    menu.AppendMenu(MF_STRING, kCmdRenameGroup, "&Rename Group");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kCmdProperty, "P&roperty");
    popup = &menu;
  }
  CWnd* main = AfxGetMainWnd();
  if (popup) popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, main ? main : this);
}

LRESULT CTrackObjView::OnHelpHitTest(WPARAM, LPARAM) { return static_cast<LRESULT>(kObjViewHelpContext); }

}  // namespace timeline
