// The toolkit's tree-list control over the tree-view control: columns with
// headings (column 0 is the tree) shown in a heading row above the rows
// while any column has one, texts per column, multiple selection
// with a caret, visible indexes, selection of ranges and of whole
// branches, and in-place editing in any column.  Nothing is painted; a
// derived window supplies texts through OnGetItemText.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/header.h"
#include "mfc/tooltips.h"

class CDC;

// What the drawing of one row gets: colours, images, states, where.
struct SECTreePaintContext {
  CDC* pDC = nullptr;
  HTREEITEM hItem;
  UINT nState = 0;        // TVIS_ bits (TVIS_SELECTED of this selection)
  DWORD dwUserState = 0;  // the row's own state word
  bool disabled = false;  // the row's disabled look (grey text unless selected)
  COLORREF rgbText = 0;
  COLORREF rgbBk = 0;
  int iImage = 0;  // the image to draw (the selected one for the caret)
  int iSelectedImage = 0;
  CRect rectLabel;  // the label of column 0
  int xOffset = 0;  // the row's indent
  int yOffset = 0;
};

// List styles of the tree-list (SetListCtrlStyle).
#define TVXS_MULTISEL 0x00100000L
#define TVXS_FULLROWSELECT 0x00400000L
#define TVXS_HORZLINES 0x02000000L

// Extended list styles (SetListCtrlStyleEx).
// A row whose label the window's right edge cuts off shows its whole text
// as a tip (the framework's tool tips).
#define TVXS_EX_LABELTIPS 0x00100000L

// The record the control keeps for each row (made by the control's node
// factory, SECTreeCtrl::CreateTreeNode, when the row is inserted; deleted
// with the row).  Windows derive their own records from it.
class SECTreeNode {
 public:
  SECTreeNode() = default;
  virtual ~SECTreeNode() = default;
  SECTreeNode(const SECTreeNode&) = delete;
  SECTreeNode& operator=(const SECTreeNode&) = delete;

  HTREEITEM GetItem() const { return m_hItem; }
  // Flag bits of the row's record.
  virtual BOOL GetFlag(UINT nFlag) const { return (m_nFlags & nFlag) != 0; }
  virtual void SetFlag(UINT nFlag, BOOL bSet) { m_nFlags = bSet ? (m_nFlags | nFlag) : (m_nFlags & ~nFlag); }
  // How many children the record says the row has (0: none known).
  virtual int GetChildCountHint() const { return 0; }

  HTREEITEM m_hItem;
  UINT m_nFlags = 0;
};

class SECTreeCtrl : public CTreeCtrl {
  DECLARE_DYNCREATE(SECTreeCtrl)
 public:
  SECTreeCtrl();
  ~SECTreeCtrl() override;

  // List styles.
  void SetListCtrlStyle(DWORD dwAdd, DWORD dwRemove = 0) { m_dwListStyle = (m_dwListStyle & ~dwRemove) | dwAdd; }
  DWORD GetListCtrlStyle() const { return m_dwListStyle; }
  BOOL IsMultiSelect() const { return (m_dwListStyle & TVXS_MULTISEL) != 0; }
  // Extended list styles; label tips take effect on the window that
  // exists when they are set.
  void SetListCtrlStyleEx(DWORD dwAdd, DWORD dwRemove = 0);
  DWORD GetListCtrlStyleEx() const { return m_dwListStyleEx; }
  // Hides a shown label tip (as a key press does before its key is handled).
  void CloseLabelTip();

  // Columns.  Column 0 always exists (the tree); InsertColumn puts others
  // at nCol (1 .. count) and answers the index, -1 when refused.
  int InsertColumn(int nCol, LPCSTR lpszHeading, int nFormat = LVCFMT_LEFT, int nWidth = 100);
  BOOL DeleteColumn(int nCol);
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  CString GetColumnHeading(int nCol) const;
  BOOL SetColumnHeading(int nCol, LPCSTR lpszHeading);
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int nCol, int nWidth);
  int GetColumnFormat(int nCol) const;
  // The heading row: a header control along the top of the window, its
  // dividers dragged to size the columns (null while no column has a
  // heading).  A right click on it gets the control's default handling.
  CHeaderCtrl* GetHeadingCtrl() { return m_wndHeading.m_hWnd ? &m_wndHeading : nullptr; }

  // Texts per column (column 0 is the item's own text).
  BOOL SetItemString(HTREEITEM hItem, int nCol, LPCSTR lpszText);
  CString GetItemString(HTREEITEM hItem, int nCol) const;
  // The text shown: the stored one unless a derived window supplies it.
  virtual CString OnGetItemText(HTREEITEM hItem, int nCol) const;

  // Visible rows: roots and the children of expanded rows, top down.
  BOOL IsExpanded(HTREEITEM hItem) const;
  int GetVisibleItemCount() const;
  HTREEITEM GetItemAtIndex(int nIndex) const;
  std::vector<HTREEITEM> VisibleItems() const;  // the rows from the top, as GetItemAtIndex counts them
  int GetItemIndex(HTREEITEM hItem) const;      // -1 when not visible

  // Selection.  SelectItem (of the tree) moves the caret and, without
  // multiple selection, the only selected row.  With it, selected rows
  // stay selected until cleared.
  HTREEITEM GetCaretItem() const { return GetSelectedItem(); }
  BOOL SetCaretItem(HTREEITEM hItem);
  BOOL IsSelected(HTREEITEM hItem) const;
  BOOL SetSelected(HTREEITEM hItem, BOOL bSelect);
  // Selected rows in tree order (all rows, visible or not).
  HTREEITEM GetFirstSelectedItem() const;
  HTREEITEM GetNextSelectedItem(HTREEITEM hItem) const;
  UINT GetSelectedCount() const;
  // Selects or clears the visible rows nFirst .. nLast (either order).
  BOOL SelectRange(int nFirst, int nLast, BOOL bSelect = TRUE);
  // Every row below hParent (not hParent itself).
  void SelectAllUnder(HTREEITEM hParent, BOOL bSelect = TRUE);
  void ClearSelection();
  // Item states with the selected bit (TVIS_SELECTED) of this selection;
  // the other bits are the tree's.
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);

  // In-place editing of a column: column 0 is the tree's own label edit;
  // another column gets an "Edit" window over its cell (control id 1).
  CWnd* EditItem(HTREEITEM hItem, int nCol);
  // Ends the edit of a column other than 0; unless cancelled,
  // OnEndEditItem decides and the text is stored.
  BOOL EndEditItem(BOOL bCancel);
  virtual BOOL OnEndEditItem(HTREEITEM hItem, int nCol, const CString& text);
  HTREEITEM GetEditItem() const { return m_hEditItem; }
  int GetEditColumn() const { return m_nEditCol; }
  CWnd* GetColumnEdit() { return m_wndEdit.m_hWnd ? &m_wndEdit : nullptr; }

  // The width the widest visible row needs (indent per level, image and
  // text at the bar's fixed character width).
  virtual int GetContentWidth() const;
  // The kit's client-rectangle query: the area the rows are shown in.  A
  // label that ends beyond it is cut (its label tip shows it whole); a row
  // wholly outside it is not drawn.  The client rectangle unless a derived
  // window answers otherwise.
  virtual void GetInsideRect(LPRECT rect) const;

  // The node factory: a record for a new row (the control owns it).
  virtual SECTreeNode* CreateTreeNode(HTREEITEM hItem);
  SECTreeNode* GetTreeNode(HTREEITEM hItem) const;

  // A state word per row, kept for the window (the tree does not use it).
  BOOL SetItemUserState(HTREEITEM hItem, DWORD dwState);
  DWORD GetItemUserState(HTREEITEM hItem) const;
  // The disabled look of a row: its text is drawn grey while it is not
  // selected.
  BOOL SetItemDisabled(HTREEITEM hItem, BOOL bDisabled);
  BOOL IsItemDisabled(HTREEITEM hItem) const;

  // Drawing: every visible row, top down, through DrawItem; the default
  // DrawItem is DrawItemBase (background of the label, then the texts of
  // all columns).  Selected rows take the highlight colours.
  void DrawVisibleItems(CDC* pDC);
  virtual void DrawItem(SECTreePaintContext& pc);
  void DrawItemBase(SECTreePaintContext& pc);
  // A window's paint: the tree paints its rows and names, then the rows
  // are drawn again with their colours and every column, in the window's
  // font.
  void PaintRowsOverTree();

  // Keeps the selection and the column texts in step with the caret and
  // with deleted rows, whoever sends the tree's messages; a caret moved by
  // a click, a key or TVM_SELECTITEM has the selection in step before the
  // parent gets TVN_SELCHANGED.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnDestroy();

 protected:
  void Walk(HTREEITEM hFirst, std::vector<HTREEITEM>& out, bool visibleOnly) const;
  std::vector<HTREEITEM> AllItems() const;
  // With full-row selection, a click on a row beside its label stands for
  // a click on the label: it selects the row, and on the selected row's
  // first column it arms the label edit as the label does.  Answers the
  // click's position (lParam) as the tree is to see it.
  LPARAM FullRowClick(WPARAM keys, LPARAM lParam) const;
  // Makes the heading row show the columns (or go when none has a
  // heading) and leaves its room above the rows.
  void SyncHeading();
  void PlaceHeading();

  struct Column {
    std::string heading;
    int width = 100;
    int format = LVCFMT_LEFT;
  };
  std::vector<Column> m_columns;
  std::map<std::uint32_t, std::vector<std::string>> m_texts;  // columns 1.. by item
  std::set<std::uint32_t> m_selected;
  std::map<std::uint32_t, DWORD> m_userStates;
  std::set<std::uint32_t> m_disabled;
  std::map<std::uint32_t, std::unique_ptr<SECTreeNode>> m_nodes;
  DWORD m_dwListStyle = 0;
  DWORD m_dwListStyleEx = 0;
  CHeaderCtrl m_wndHeading;
  int m_headingHeight = 0;
  // The hit test of the label tips.
  class LabelTips : public CToolHitTester {
   public:
    explicit LabelTips(SECTreeCtrl& tree) : m_tree(tree) {}
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) override;

   private:
    SECTreeCtrl& m_tree;
    std::string m_text;
  };
  LabelTips m_labelTips{*this};
  // What a caret move does to the selection, by the message being handled.
  enum { kCaretIgnored, kCaretSelectsAlone, kCaretKeepsSelection, kCaretJoinsSelection };
  int m_caretRule = kCaretIgnored;
  HTREEITEM m_hEditItem;
  int m_nEditCol = -1;
  // The column editor: Return keeps the text, Escape cancels, and losing
  // the focus keeps it, as the label editor does.
  class ColumnEdit : public CWnd {
   public:
    explicit ColumnEdit(SECTreeCtrl& tree) : m_tree(tree) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

   private:
    SECTreeCtrl& m_tree;
  };
  ColumnEdit m_wndEdit{*this};
  DECLARE_MESSAGE_MAP()
};
