// CUListCtrl: the RTOS pages' report list: fixed columns whose widths go
// back into the caller's array when the control is destroyed, owner-drawn
// rows with four highlight modes, a row height that follows the font, and
// sorting by a column heading (numbers by value, else text) with
// per-column characters stripped first.  One sort direction for the process.
#pragma once

#include <string>
#include <vector>

#include "mfc/ctrl.h"

class CDC;

struct TRIM_DATA {
  virtual ~TRIM_DATA() = default;
  int column = 0;
  std::string characters;
  int side = 0;  // 0 strip from the end, 1 from the start
};

class CColumnTrim {
 public:
  virtual ~CColumnTrim() = default;
  void Set(int column, const std::string& characters, int side);
  const TRIM_DATA* Find(int column) const;
  // text without the column's characters at its side, repeatedly.
  std::string Apply(int column, const std::string& text) const;

 private:
  std::vector<TRIM_DATA> rules_;
};

struct CLT_DATA {
  virtual ~CLT_DATA() = default;
  DWORD_PTR value = 0;
  std::string text;
};

struct CUSortRequestData {
  virtual ~CUSortRequestData() = default;
  int column = 0;
  std::vector<CLT_DATA> entries;
  const std::string* Find(DWORD_PTR value) const;
};

class CUListCtrl : public CListCtrl {
 public:
  CUListCtrl();
  int SetColumns(int count, const char* const* headings, const int* formats, int* widths);
  int InsertRow(int row, const std::vector<std::string>& texts);
  int SelectItemByData(DWORD_PTR value);
  int SetColumnTrim(int column, const char* characters, int side);
  int SetHighlightColumns(int first, int last);
  void GetHighlightColumns(int& first, int& last) const {
    first = firstColumn_;
    last = lastColumn_;
  }
  int GetColumnsWidthBefore(int n) const;
  int GetColumnsWidthThrough(int n) const;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  // The column-click sort (LVN_COLUMNCLICK).
  void SortByColumn(int column);
  // The item data of the selected row, -1 for none.
  LONG SelectedData() const;

  // The colour of unselected rows (the window colour at construction).
  void SetRowBackground(COLORREF colour) { background_ = colour; }

  LONG highlightMode = 1;
  int columnCount() const { return count_; }
  int lastSortedColumn() const { return sorted_; }
  static int& SortDirection();

 protected:
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The state image at the row's top-left and the small image (with its
  // overlay, blended at 50 % when selected) at the icon rectangle.
  void DrawImages(CDC* dc, int row, const CRect& bounds, bool selected);
  static int CALLBACK CompareSortEntries(LPARAM a, LPARAM b, LPARAM request);
  COLORREF background_;
  int count_ = -1;
  int* widths_ = nullptr;
  int sorted_ = -1;
  int firstColumn_ = 0;
  int lastColumn_ = 0;
  CColumnTrim trim_;
};
