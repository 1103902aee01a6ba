// CSymbolPage: one page of the symbol window, a report list whose rows
// are symbol items of one class.  It sorts by a column, finds a text for
// the host's Find sheet, writes its rows as text, and hands the selected
// rows over: to the clipboard, by drag and drop, and as debugger commands.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfc/ctrl.h"
#include "symbolitems.h"

class COleDataSource;

namespace nameview {

// A Find request of the host's sheet.
struct FindRequest {
  std::string text;
  bool prev = false;
  bool wordOnly = false;
  bool matchCase = false;
};

class CSymbolPage : public CListCtrl {
 public:
  CSymbolPage(int index, const char* key, std::vector<const char*> columnKeys);
  ~CSymbolPage() override;

  BOOL CreatePage(CWnd* parent, UINT id, const std::vector<std::string>& titles);
  int Index() const { return index_; }
  const char* Key() const { return key_; }
  const std::vector<const char*>& ColumnKeys() const { return columnKeys_; }

  // The column of address ranges ("start - end"), -1 for none.  Until
  // the page's widths are set from the profile, it is made wide enough for
  // a range in the page's font.
  void SetRangeColumn(int column) { rangeColumn_ = column; }
  void KeepWidths() { widthsKept_ = true; }
  void FitRangeColumn();

  // Appends a row owning the item.
  int InsertRow(std::unique_ptr<CSymbolItem> item);
  CSymbolItem* Item(int row) const;
  // Deletes every row, or only those whose item is a scope item.
  void DeleteRows(bool scopeOnly);

  // A header click: ascending, or the other direction on the same column.
  void SortByColumn(int column);
  // Sorts again with the page's column and direction.
  void Resort();
  int SortColumn() const { return sortColumn_; }
  bool Ascending() const { return ascending_; }

  // The first matching row after (or before) the selection becomes the
  // only selected and focused row; FALSE when none matches.
  BOOL Find(const FindRequest& request);

  std::vector<int> SelectedRows() const;
  void SelectOnly(int row);
  // The page as text: columns joined by the separator, or fixed columns
  // (separator empty); each line ends with "\n".
  std::string Text(const std::string& separator) const;

  // The data of the selected rows: their names as text and, when one can
  // be dragged, the debug items in the debugger format.  FALSE: nothing
  // selected.
  BOOL BuildDataSource(COleDataSource& source) const;
  void CopyToClipboard();

  // Commands on the selected rows, and their state in the menus.
  void RunCommand(UINT id);
  bool CommandEnabled(UINT id) const;

 protected:
  afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg BOOL OnCommandRange(UINT nID);
  afx_msg void OnUpdateCommandRange(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM page);
  bool Matches(const CSymbolItem& item, const FindRequest& request) const;

  int index_;
  const char* key_;
  std::vector<const char*> columnKeys_;
  int sortColumn_ = -1;
  bool ascending_ = true;
  int rangeColumn_ = -1;
  bool widthsKept_ = false;
  std::unique_ptr<COleDataSource> clipSource_;
};

}  // namespace nameview
