// The object tree view: the document's "All Objects" and "Favorites" as a
// program-drawn tree, with groups made, renamed and deleted, objects and
// groups copied, cut, pasted and dragged into "Favorites", every change
// announced to the other views by update hints.
#pragma once

#include <memory>

#include "mfc/ole.h"
#include "timeline/framehelp.h"
#include "timeline/images.h"
#include "timeline/scrolltree.h"
#include "timeline/trackdoc.h"

namespace timeline {

// Update hints of the views.
constexpr LPARAM kHintAdd = 1;
// No hint here has the value 0, because that is what UpdateAllViews passes when its caller names
// no hint.
constexpr LPARAM kHintDelete = 2;
constexpr LPARAM kHintRowsChanged = 3;
constexpr LPARAM kHintRename = 4;
constexpr LPARAM kHintMagnification = 5;
constexpr LPARAM kHintRange = 6;
constexpr LPARAM kHintFileOpened = 8;

// Hint objects: the node a hint is about; the sender owns them.
class CUpdateHintAdd : public CObject {
 public:
  // The hint keeps a bare pointer and does not free the node, so the node has to outlive the
  // update that carries it.
  explicit CUpdateHintAdd(CTrackObj* node) : m_pNode(node) {}
  CTrackObj* m_pNode;
};
class CUpdateHintDelete : public CObject {
 public:
  explicit CUpdateHintDelete(CTrackObj* node) : m_pNode(node) {}
  CTrackObj* m_pNode;
};
class CUpdateHintRename : public CObject {
 public:
  explicit CUpdateHintRename(CTrackObj* node) : m_pNode(node) {}
  CTrackObj* m_pNode;
};

// Commands of the view.
constexpr UINT kCmdNewGroup = 32771;
constexpr UINT kCmdDelete = 32772;
constexpr UINT kCmdProperty = 32773;
constexpr UINT kCmdRenameGroup = 32797;
constexpr UINT kCmdCut = 57635;
constexpr UINT kCmdCopy = 57634;
constexpr UINT kCmdPaste = 57637;
// Formats from the private range need no registration. In return the system does not free their
// data when the clipboard is emptied, and another program may use the same number for something
// else.
constexpr CLIPFORMAT kTrackObjFormat = 0x200;  // CF_PRIVATEFIRST
constexpr UINT kObjViewMenu = 137;
constexpr DWORD kObjViewHelpContext = 0x5801F;

class CTrackObjView : public CScrollTreeView {
  // The framework makes the view through its runtime class and so needs the constructor without
  // arguments. The document is attached only afterwards.
  DECLARE_DYNCREATE(CTrackObjView)
 public:
  CTrackObjView();
  ~CTrackObjView() override;

  // The cast is unchecked: the view has to be attached to a CTrackDoc, and before that the result
  // is null.
  CTrackDoc* GetDocument() const { return static_cast<CTrackDoc*>(m_pDocument); }

  TreeNode* AddObjectNode(CTrackObj* node, TreeNode* parentItem, TreeNode* insertAfter);
  TreeNode* FindNode(CTrackObj* node) const;
  TreeNode* ShowObject(int kind, int id);
  COleDataSource* CreateDataSource(CTrackObj* node);
  CTrackObj* ReadDataObject(COleDataObject* dataObject);
  BOOL CanAcceptData(COleDataObject* dataObject, BOOL forDrag);
  BOOL InsertObjectAt(CTrackObj* newNode, TreeNode* target);
  CString GetItemTextFor(const CTrackObj* node) const;
  int GetObjectImage(const CTrackObj* node) const;
  // Each item's data is read as a CTrackObj pointer without a check, so whatever adds an item has
  // to store its node there.
  CTrackObj* NodeOf(TreeNode* item) const { return reinterpret_cast<CTrackObj*>(GetItemData(item)); }
  CObjImageList& GetObjectImages() { return m_images; }

  // The drop side (called by the registered drop target).
  DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  // The returned DROPEFFECT tells the drag source what a release at this point would do;
  // DROPEFFECT_NONE refuses the drop.
  DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  void OnDragLeave() override;
  BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point) override;

  // The hint classes declare no runtime class, so IsKindOf cannot tell them apart. The cast of
  // pHint has to rest on lHint, and a sender has to pass a matching pair.
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  void OnInitialUpdate() override;

  afx_msg void OnNewGroup();
  afx_msg void OnUpdateNewGroup(CCmdUI* pCmdUI);
  afx_msg void OnRenameGroup();
  afx_msg void OnUpdateRenameGroup(CCmdUI* pCmdUI);
  afx_msg void OnDelete();
  afx_msg void OnUpdateDelete(CCmdUI* pCmdUI);
  afx_msg void OnCut();
  afx_msg void OnCopy();
  afx_msg void OnUpdateCopy(CCmdUI* pCmdUI);
  afx_msg void OnPaste();
  afx_msg void OnUpdatePaste(CCmdUI* pCmdUI);
  afx_msg void OnProperty();
  afx_msg void OnUpdateProperty(CCmdUI* pCmdUI);

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnBeginDrag(TreeNode* item, int x, int y) override;
  void OnItemExpanded(TreeNode* item) override;
  BOOL CanEditLabel(TreeNode* item) override;
  void OnEndLabelEdit(LPCSTR text) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  COleDropTarget m_dropTarget;
  CObjImageList m_images;
  // A tree item and not a track object; NodeOf gives the object behind it.
  TreeNode* m_pEditNode = nullptr;

 private:
  // Read from the tree on each call. A handler that changes the selection or removes items has to
  // fetch the node first and keep it.
  CTrackObj* SelectedNode() const { return NodeOf(GetSelectedItem()); }
  void SyncSizes();
  void RemoveItemOf(CTrackObj* node, TreeNode* item);
  BOOL CopyToClipboard(CTrackObj* node);
  void FillTree();
};

}  // namespace timeline
