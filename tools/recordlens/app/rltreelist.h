// The tree-list control: a tree whose rows carry column texts under a
// header, with up to two push buttons per top-level row, inside a frame
// window with a horizontal scroll bar.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mfc/bitmapbutton.h"
#include "mfc/ctrl.h"
#include "mfc/header.h"
#include "mfc/wnd.h"

namespace recordlens {

inline constexpr char kTreeListSeparator = '\xB6';
inline constexpr UINT kTreeListFirstButton = 6000;

// Piece n of a text of pieces joined by the separator ("" when missing).
std::string TreeListPiece(const std::string& text, int n);
// Sets piece n, appending separators up to it when the text is shorter.
void SetTreeListPiece(std::string& text, int n, const std::string& piece);
// The sort order of two column texts: the numbers after equal prefixes by
// value, else case-insensitively.  <0, 0 or >0.
int CompareTreeListTexts(const std::string& a, const std::string& b);

class CTLButton : public CBitmapButton {};

struct TreeListItem {
  int user = 0;
  std::string texts;
  char separator = kTreeListSeparator;
  int spare = 0;
  COLORREF colour = 0;
  std::unique_ptr<CTLButton> buttons[2];
};

// Every column owner-drawn: its title clipped to the cell, by the
// column's alignment, two blanks' width inside each edge.
class CNewHeaderCtrl : public CHeaderCtrl {
 public:
  std::map<int, int> columns;
  void DrawItem(LPDRAWITEMSTRUCT item) override;
};

class CNewTreeListCtrl : public CTreeCtrl {
 public:
  CNewTreeListCtrl();
  ~CNewTreeListCtrl() override;
  // alignment 0 left, 1 right, 2 centred; width -1 leaves it unset.
  int InsertColumn(int index, const char* title, int alignment, int width);
  HTREEITEM InsertRow(const std::string& text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  HTREEITEM InsertRowWithButtons(UINT firstCommand, CWnd* receiver, const std::string& text,
                                 HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
  void CreateRowButtons(UINT firstCommand, CWnd* receiver, HTREEITEM item);
  void DestroyRowButtons();
  // changed 1: the row's text is drawn red, else black.
  void SetRowText(HTREEITEM item, int column, const std::string& text, int changed);
  void SetRowTexts(HTREEITEM item, const std::string& text1, const std::string& text2, int changed);
  std::string RowText(HTREEITEM item, int column) const;
  // Of the top-level row of that index; "" when there is none.
  std::string TopRowText(int index, int column) const;
  TreeListItem* Record(HTREEITEM item) const;
  void SortRows(int column, bool ascending, HTREEITEM parent);
  BOOL DeleteRow(HTREEITEM item);
  void DeleteAllRows();
  int ColumnCount() const { return static_cast<int>(widths.size()); }
  // The texts of a row's children in braces, nested for their children.
  std::string BracedValues(HTREEITEM row, int column) const;

  std::vector<int> widths, alignments;
  std::vector<std::string> titles;
  int totalWidth = 0, itemCount = 0, buttonCount = 0, scrollOffset = 0;
  CSize buttonSize{17, 16};
  CWnd* receiver = nullptr;
  CNewHeaderCtrl* header = nullptr;

  afx_msg void OnPaint();
  // A click selects the row; on the expand button left of column 0's
  // right edge it also toggles the row.
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  // The item records and their buttons go before the window.
  afx_msg void OnDestroy();
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  void FreeRecords(HTREEITEM item);
  void PlaceButtons();
  std::map<HTREEITEM, std::unique_ptr<TreeListItem>> records_;
  DECLARE_MESSAGE_MAP()
};

class CTLFrame : public CWnd {
 public:
  BOOL Create(CWnd* parent, const CRect& rect, UINT id);
  void Layout();
  // The header's width: the tree's client width, or the columns' width
  // rounded up to whole client widths when wider.
  int HeaderWidth() const;
  void SortAll(int column, bool ascending);
  CNewTreeListCtrl tree;
  CNewHeaderCtrl header;
  CScrollBar scrollBar;
  CSize charSize{8, 16};
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // A column width changed in the header: the widths follow and the
  // layout is redone; other notifications go to the parent.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 protected:
  DECLARE_MESSAGE_MAP()
};

}  // namespace recordlens
