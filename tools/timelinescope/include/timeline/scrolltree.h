// A tree control drawn by the program on a scroll view: one row of fixed
// height per shown item, rows numbered in display order, and every scroll
// going through the parent splitter so that the panes of a row stay level.
// It knows nothing of its items' meaning; a derived view reacts through
// OnBeginDrag, OnItemExpanded, CanEditLabel and OnEndLabelEdit.
#pragma once

#include <cstdint>

#include "mfc/ctrl.h"
#include "mfc/cstring.h"
#include "mfc/formview.h"
#include "mfc/gdi.h"
#include "ui/commctrl.h"

namespace timeline {

// One item; the children of a node form a circular ring (the first
// child's prev is the last child).
struct TreeNode {
  int image = -1;
  CString text;
  DWORD_PTR itemData = 0;
  UINT state = 0;  // TVIS_SELECTED, TVIS_EXPANDED
  int level = -1;
  int row = -1;
  int extent = 0;
  int textWidth = 0;
  TreeNode* parent = nullptr;
  TreeNode* firstChild = nullptr;
  TreeNode* next = nullptr;
  TreeNode* prev = nullptr;
};

// The tree view's parent and insert positions by their platform values.
inline TreeNode* const kTreeRoot = reinterpret_cast<TreeNode*>(std::uintptr_t{0xFFFF0000u});
inline TreeNode* const kTreeFirst = reinterpret_cast<TreeNode*>(std::uintptr_t{0xFFFF0001u});
inline TreeNode* const kTreeLast = reinterpret_cast<TreeNode*>(std::uintptr_t{0xFFFF0002u});

class CScrollTreeView;

// The in-place label editor; it deletes itself once its window is gone.
class CScrollTreeEdit : public CEdit {
  DECLARE_DYNAMIC(CScrollTreeEdit)
 public:
  explicit CScrollTreeEdit(CScrollTreeView* tree) : m_pTree(tree) {}

 protected:
  void PostNcDestroy() override;
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  friend class CScrollTreeView;
  CScrollTreeView* m_pTree;
};

class CScrollTreeView : public CScrollView {
  DECLARE_DYNAMIC(CScrollTreeView)
 public:
  CScrollTreeView();
  ~CScrollTreeView() override;

  // Items.
  TreeNode* InsertItem(LPCSTR text, int image, TreeNode* parent = kTreeRoot, TreeNode* insertAfter = kTreeLast);
  void DeleteItem(TreeNode* item);
  void DeleteAllItems() { DeleteItem(kTreeRoot); }
  BOOL Expand(TreeNode* item, UINT code);
  void EnsureVisible(TreeNode* item);
  void SelectItem(TreeNode* item);
  void SelectDropTarget(TreeNode* item);
  TreeNode* GetSelectedItem() const;
  TreeNode* GetCaretItem() const { return m_pCaret; }
  TreeNode* GetDropHilightItem() const { return m_pDropHilite; }
  TreeNode* GetRootItem() const { return m_pRoot ? m_pRoot->firstChild : nullptr; }
  TreeNode* GetParentItem(TreeNode* item) const;
  TreeNode* GetChildItem(TreeNode* item) const { return item ? item->firstChild : nullptr; }
  TreeNode* GetNextSiblingItem(TreeNode* item) const;
  TreeNode* GetPrevSiblingItem(TreeNode* item) const;
  BOOL ItemHasChildren(TreeNode* item) const { return item && item->firstChild; }
  BOOL IsItemHidden(TreeNode* item) const;
  TreeNode* GetNextVisibleItem(TreeNode* item, BOOL all = FALSE) const;
  TreeNode* GetPrevVisibleItem(TreeNode* item, BOOL all = FALSE) const;
  TreeNode* GetFirstVisibleItem() const;
  TreeNode* GetNextVisibleInClient(TreeNode* item) const;
  UINT GetItemState(TreeNode* item, UINT mask) const { return item ? item->state & mask : 0; }
  DWORD_PTR GetItemData(TreeNode* item) const { return item ? item->itemData : 0; }
  void SetItemData(TreeNode* item, DWORD_PTR data) {
    if (item) item->itemData = data;
  }
  CString GetItemText(TreeNode* item) const { return item ? item->text : CString(); }
  // Document coordinates; the client variants subtract the scroll position.
  BOOL GetItemPosition(TreeNode* item, CPoint* pos) const;
  BOOL GetItemRect(TreeNode* item, CRect* rect, int code) const;
  BOOL GetClientItemRect(TreeNode* item, CRect* rect, int code) const;
  void SetItemText(TreeNode* item, LPCSTR text);
  CImageList* SetImageList(CImageList* list);
  CImageList* GetImageList() const { return m_pImageList; }
  TreeNode* HitTest(CPoint clientPoint, UINT* flags = nullptr) const;
  CEdit* EditLabel(TreeNode* item);
  CEdit* GetEditControl() const { return m_pEdit; }
  // Ends a running label edit: commit reads the text, else null is passed.
  void EndLabelEdit(BOOL commit);
  CImageList* CreateDragImage(TreeNode* item);
  void DrawItem(CDC* pDC, TreeNode* item);

  int GetRowHeight() const { return m_nRowHeight; }
  int GetIndent() const { return m_nIndent; }
  int GetTextHeight() const { return m_nTextHeight; }
  int GetRowCount() const { return m_nRowCount; }
  CSize GetTotalExtent() const { return CSize(m_nTotalWidth, m_nTotalHeight); }
  UINT GetTreeStyle() const { return m_nStyle; }
  BOOL GetAllWidths() const { return m_bAllWidths; }
  CFont* GetTreeFont() { return &m_font; }
  // Scrolls to the document position, through the splitter when a pane.
  void ScrollTo(CPoint pos);

  // The scroll sizes from the extents and the client area.
  void UpdateScrollSizes();

  BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE) override;

 protected:
  virtual void OnBeginDrag(TreeNode* item, int x, int y);
  virtual void OnItemExpanded(TreeNode* item);
  virtual BOOL CanEditLabel(TreeNode* item);
  // text is null when editing was cancelled.
  virtual void OnEndLabelEdit(LPCSTR text);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  TreeNode* m_pRoot = nullptr;
  TreeNode* m_pDropHilite = nullptr;
  TreeNode* m_pCaret = nullptr;
  CFont m_font;
  CImageList* m_pImageList = nullptr;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
  int m_nAveCharWidth = 0;
  int m_nTextHeight = 0;
  UINT m_nStyle = 0;
  int m_nIndent = 19;
  int m_nRowHeight = 0;
  int m_nGap = 3;
  int m_nTotalWidth = 0;
  int m_nTotalHeight = 0;
  int m_nRowCount = 0;
  BOOL m_bAllWidths = FALSE;
  CScrollTreeEdit* m_pEdit = nullptr;

 private:
  friend class CScrollTreeEdit;
  int ItemX(const TreeNode* n) const;
  int MeasureText(const CString& text);
  TreeNode* LastShown(TreeNode* n) const;
  TreeNode* NextAfterSubtree(TreeNode* n) const;
  void Renumber(TreeNode* from, int row);
  void MoveRows(int fromRow, int diff);
  int ComputeExtent(const TreeNode* n) const;
  void UpdateExtentsUp(TreeNode* n);
  void RecomputeAllExtents(TreeNode* n);
  void UpdateTotalWidth();
  void InvalidateItem(TreeNode* item);
  void InvalidateButtonArea(TreeNode* item, int toRow);
  void FreeSubtree(TreeNode* n);
  bool InSubtree(const TreeNode* top, const TreeNode* n) const;
  bool ParentIsSplitter() const;
  BOOL EvaluateAllWidths() const;
  void MoveTo(TreeNode* target);
};

}  // namespace timeline
