// CUGridCtrl: the RTOS pages' owner-drawn report list, drawn as a grid
// with one current cell (the clicked column of the selected row) and texts
// shortened with "..." to fit their columns.
#pragma once

#include <string>

#include "mfc/ctrl.h"

class CDC;

class CUGridCtrl : public CListCtrl {
 public:
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  LONG currentColumn = 0;
  LONG currentRow = 0;

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void TakeColumnAt(CPoint point);
};

namespace osmo {

// text as it fits width with a 4-pixel margin: whole, or cut from its end
// (at least one character left) with "..." appended.
std::string ShortenToFit(CDC* dc, const std::string& text, int width, bool* shortened = nullptr);
// Scrolls the list by row times the height of an item: 0, or -1 for an
// empty list or row -1.
int ScrollListToRow(CListCtrl* list, int row);

}  // namespace osmo
