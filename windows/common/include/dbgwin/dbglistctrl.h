// The report list of the trace window's dialogs: created owner-drawn
// (LVS_OWNERDRAWFIXED) in report view, it draws every row itself so that
// a selected row is highlighted over all its columns, a cell text that
// does not fit ends in "..", and an unselected row whose fifth column
// reads exactly "2" stands out in red.  The selection queries serve the
// dialogs' buttons.
#pragma once

#include <string>

#include "mfc/coll.h"
#include "mfc/ctrl.h"

class CDbgListCtrl : public CListCtrl {
  DECLARE_DYNAMIC(CDbgListCtrl)
 public:
  CDbgListCtrl();

  // The one selected row; -1 with none or several.
  int GetSelectedItem() const;
  // Appends the selected rows' indexes in list order; the count.
  int GetSelectedItems(CDWordArray& items) const;
  // 1: any row selected; 2: exactly one; 4: more than one; else FALSE.
  BOOL CheckSelection(int kind) const;

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The text a cell of width w with margin m each side shows (the text
  // itself when it fits); shortened tells whether it was cut.  Cuts fall
  // on character boundaries of the active code page.
  static std::string MakeShortString(HDC dc, const std::string& text, int width, int margin, bool* shortened = nullptr);

  BOOL m_bFullRowSel = 1;
  BOOL m_bClientWidthSel = 1;
  int m_cxClient = 0;
  int m_cxStateImageOffset = 0;
  COLORREF m_clrText;
  COLORREF m_clrTextBk;
  COLORREF m_clrBkgnd;

 private:
  void RepaintSelectedItems();
  void OnPaint();
};
