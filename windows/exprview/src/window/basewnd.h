// The tree-list window that shows watch items: one row per item, member
// rows below composites, a name and a value column drawn from the items,
// colours by change state, in-place editing of both columns and value
// tips.  The base of the watch pages; its page manager is made by the
// watch manager for the window's kind.
#pragma once

#include <string>

#include "toolkit/treectrl.h"
#include "watch/pagemanager.h"

namespace exprview {

class VariableDecorator;

// The record of one row: the item it shows (none for the blank row).
class _Node : public SECTreeNode {
 public:
  VariableDecorator* decorator = nullptr;
};

// Texts given to the control fit its buffer with their terminating zero.
inline constexpr int kRowTextBuffer = 260;
inline constexpr int kTipTextLimit = 79;

// The text cut to at most limit bytes without splitting a character.
std::string CutAtCharacter(const std::string& text, std::size_t limit);

class CWatchBaseWnd : public SECTreeCtrl, public PageWindow {
 public:
  CWatchBaseWnd(int kind, UINT headingsId);
  ~CWatchBaseWnd() override;

  BOOL CreateWatchWindow(CWnd* parent, const CRect& rect, UINT id);
  PageManager* Page() const { return page_; }
  HTREEITEM BlankRow() const { return blankRow_; }
  VariableDecorator* DecoratorOf(HTREEITEM row) const;
  HTREEITEM RowOf(const VariableDecorator* item) const;
  // A real row: not none and not the blank row.
  bool IsRealRow(HTREEITEM row) const { return row && row != blankRow_ && DecoratorOf(row); }

  // The pair of colours for an item by its change state.
  void GetItemColors(VariableDecorator* item, COLORREF& text, COLORREF& back) const;
  virtual bool CanEditValue(HTREEITEM row);
  virtual void ChangeExpression(HTREEITEM row, const std::string& text);
  virtual void GetItemImages(HTREEITEM row, int& image, int& selectedImage);
  virtual std::string GetTipText(HTREEITEM row);
  // The tip of the row, cut at 79 bytes (none for the blank row).
  std::string TipOf(HTREEITEM row);

  HTREEITEM InsertVariable(VariableDecorator* item, HTREEITEM parent, HTREEITEM after);
  VariableDecorator* AddExpression(const std::string& text, VariableDecorator* after, SHORT radix);
  BOOL DeleteAllRows();
  // A failed value write or read in a message box.
  void ShowAccessError(HRESULT code);
  // Ends an edit of the value column with the text (as the editor does).
  void EditValue(HTREEITEM row, const std::string& text);
  // The expression column's edit ended with the text.
  void EditExpression(HTREEITEM row, const std::string& text);

  // PageWindow
  void InsertEntry(VariableDecorator* item, VariableDecorator* parent, VariableDecorator* after, bool head) override;
  void RemoveEntry(VariableDecorator* item) override;
  void RedrawItems() override;
  void ExpandStateChanged(VariableDecorator* item) override;
  void ClearEntries() override;
  VariableDecorator* GetTopEntry() override;
  void SetTopEntry(VariableDecorator* item) override;
  bool BeginBulk(std::uint32_t count) override;
  bool StepBulk(std::uint32_t done) override;
  void EndBulk() override {}

  // SECTreeCtrl
  CString OnGetItemText(HTREEITEM hItem, int nCol) const override;
  BOOL OnEndEditItem(HTREEITEM hItem, int nCol, const CString& text) override;
  SECTreeNode* CreateTreeNode(HTREEITEM hItem) override;
  void DrawItem(SECTreePaintContext& pc) override;

  bool suppressValues = false;

 protected:
  void InsertBlankRow();
  afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnPaint();
  afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDestroy();

  int kind_;
  UINT headingsId_;
  HTREEITEM blankRow_;
  bool hasBlankRow_ = false;
  PageManager* page_ = nullptr;
  DECLARE_MESSAGE_MAP()
};

}  // namespace exprview
