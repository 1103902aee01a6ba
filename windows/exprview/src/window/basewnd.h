// The tree-list window that shows watch items: one row per item, member
// rows below composites, a name and a value column drawn from the items,
// colours by change state, in-place editing of both columns and value
// tips.  The base of the watch pages; its page manager is made by the
// watch manager for the window's kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addin/dbgdialogs.h"
#include "com/comptr.h"
#include "mfc/ole.h"
#include "mfc/ctrl.h"
#include "toolkit/treectrl.h"
#include "watch/pagemanager.h"
#include "watch/persistence.h"

namespace exprview {

class VariableDecorator;

// The record of one row: the item it shows (none for the blank row).
class _Node : public SECTreeNode {
 public:
  VariableDecorator* decorator = nullptr;
};

// The display options and radixes of the rows.
inline constexpr UINT kCmdShowType = 38931;
inline constexpr UINT kCmdShowAddress = 38946;
inline constexpr UINT kCmdShowScope = 39521;
inline constexpr UINT kCmdRadixNatural = 38960;
inline constexpr UINT kCmdRadixBinary = 38947;
inline constexpr UINT kCmdRadixOctal = 38948;
inline constexpr UINT kCmdRadixDecimal = 38949;
inline constexpr UINT kCmdRadixHex = 38950;
// The commands of the shared debug item: add an event, show in the memory
// window, show in the coverage window.
inline constexpr LONG kSharedAddEvent = 39137;
inline constexpr LONG kSharedShowMemory = 39138;
inline constexpr LONG kSharedShowCoverage = 39139;

// The memory-protection message (its dialog template).
inline constexpr UINT kProtectDialog = 9207;

// The command whose key a context-menu item shows (the host's command for
// the items that have one).
UINT ContextKeyCommand(UINT id);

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
  // The display switches and column widths of the window.
  ViewSettings SaveViewSettings();
  void RestoreViewSettings(const ViewSettings& settings);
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
  // The value tip's control and the row it was last shown for.
  CToolTipCtrl& TipControl() { return tip_; }
  HTREEITEM TipRow() const { return tipRow_; }
  // The width a double click on the divider after the column gives it:
  // its heading's or its widest shown row's text, with room around.
  int FittingColumnWidth(int column);

  HTREEITEM InsertVariable(VariableDecorator* item, HTREEITEM parent, HTREEITEM after);
  VariableDecorator* AddExpression(const std::string& text, VariableDecorator* after, SHORT radix);
  VariableDecorator* AddExpressionAt(const std::string& text, ItemPosition position, SHORT radix);
  BOOL DeleteAllRows();
  // An in-place edit of the blank row is open.
  bool EditingBlankRow() const;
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
  void EndBulk() override;
  // The shared font from the font-and-colour object, the row height that
  // follows it, and colour pair 0 as the control's own colours.
  void ApplyFontAndColors() override;

  // SECTreeCtrl
  CString OnGetItemText(HTREEITEM hItem, int nCol) const override;
  BOOL OnEndEditItem(HTREEITEM hItem, int nCol, const CString& text) override;
  SECTreeNode* CreateTreeNode(HTREEITEM hItem) override;
  void DrawItem(SECTreePaintContext& pc) override;

  bool suppressValues = false;

  // Selected rows in tree order; the top selection leaves out the blank
  // row and every row under another selected row.
  std::vector<HTREEITEM> SelectedRows() const;
  std::vector<HTREEITEM> TopSelection() const;
  // The target is stopped, or "AccessRun" lets it be read while running.
  bool TargetAccessible() const;
  // A shared command of the debug item filled from the item: 0 when it
  // ran (or, for a query, may run).
  int RunSharedCommand(VariableDecorator* item, LONG command, bool queryOnly);
  // The context menu of the window's kind (9029 pages, 9027 automatic
  // variables, 9028 evaluation).
  UINT ContextMenuId() const;
  // Removes the items a window does not offer.
  virtual void AdjustContextMenu(HMENU popup);
  // The questions of a bulk operation: whether to start it (count) and
  // whether to stop it when the user cancels.
  virtual UINT BulkQuestionId() const { return 11035; }
  virtual UINT BulkCancelQuestionId() const { return 11043; }
  CProgressDialog* Progress() const { return progress_.get(); }

  // The three clipboard formats for the rows: the debug items of the
  // debugger windows, CF_TEXT and the watch records.
  virtual void FillDataSource(COleDataSource& source, const std::vector<HTREEITEM>& rows);
  // The row's top-level item is RAM-monitored (watch pages only).
  virtual bool RowMonitored(HTREEITEM) { return false; }
  // The top selection on the clipboard; false when it cannot be taken.
  bool CopyRows();
  // The shared debug item filled from the item (a size of 0 given as 1
  // when asked); null when it cannot be.
  zc::ComPtr<IDispatch> FilledDebugItem(VariableDecorator* item, bool sizeAtLeastOne);
  // Rows dragged out of the window with the effects allowed.
  DROPEFFECT DragRows(const std::vector<HTREEITEM>& rows, DROPEFFECT allowed);

  // The script lines of the window's items (watch pages only).
  virtual std::string WriteScript(const char*) { return {}; }
  // The title of the parent (or of its parent when empty).
  std::string WindowTitle() const;
  void PrintRows(bool preview);
  // Every shown row's tree line to the script log.
  HRESULT LogRows();
  afx_msg void OnSaveRowsAs();
  afx_msg void OnPrint() { PrintRows(false); }
  afx_msg void OnPreview() { PrintRows(true); }
  afx_msg void OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }

 protected:
  void StepHistory(bool back);
  bool OneRowReady(LONG command) const;
  afx_msg void OnCopy();
  afx_msg void OnUpdateCopy(CCmdUI* ui);
  afx_msg void OnUndo();
  afx_msg void OnUpdateUndo(CCmdUI* ui);
  afx_msg void OnRedo();
  afx_msg void OnUpdateRedo(CCmdUI* ui);
  afx_msg void OnClearMarks();
  afx_msg void OnUpdateClearMarks(CCmdUI* ui);
  afx_msg void OnDisplayOption(UINT id);
  afx_msg void OnUpdateDisplayOption(CCmdUI* ui);
  afx_msg void OnRadix(UINT id);
  afx_msg void OnUpdateRadix(CCmdUI* ui);
  afx_msg void OnAddEvent();
  afx_msg void OnUpdateAddEvent(CCmdUI* ui);
  afx_msg void OnAddToWatch();
  afx_msg void OnUpdateAddToWatch(CCmdUI* ui);
  afx_msg void OnShowMemory();
  afx_msg void OnUpdateShowMemory(CCmdUI* ui);
  afx_msg void OnShowCoverage();
  afx_msg void OnUpdateShowCoverage(CCmdUI* ui);
  afx_msg void OnEditName();
  afx_msg void OnUpdateEditName(CCmdUI* ui);
  afx_msg void OnEditValueCommand();
  afx_msg void OnUpdateEditValue(CCmdUI* ui);
  afx_msg void OnSelectAll();
  afx_msg void OnUpdateSelectAll(CCmdUI* ui);
  // A right click on a row (in any column) that is not selected selects it
  // alone, so the context menu acts on the row under the pointer.
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
  void InsertBlankRow();
  // Ends an in-place edit before rows are inserted or removed, unless it is
  // the blank row's.
  void EndEditForRowChange();
  afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnPaint();
  afx_msg void OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDestroy();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  int kind_;
  UINT headingsId_;
  HTREEITEM blankRow_;
  bool hasBlankRow_ = false;
  HTREEITEM editRow_ = HTREEITEM();  // the row of the open in-place edit of the names
  PageManager* page_ = nullptr;
  std::unique_ptr<CProgressDialog> progress_;
  CToolTipCtrl tip_;
  HTREEITEM tipRow_ = HTREEITEM();
  std::string tipText_;
  DECLARE_MESSAGE_MAP()
};

}  // namespace exprview
