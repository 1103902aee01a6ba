// A report list view that draws its own rows: a selected row is lit over
// the whole width of the list, in the highlight colours while the list
// has the focus and on the button face otherwise; a cell text too long for
// its column is cut and ends in "..".
#pragma once

#include "mfc/ctrlview.h"
#include "mfc/gdi.h"
#include "win/syscolor.h"

namespace timelinebrowse {

class CListViewEx : public CListView {
  DECLARE_DYNCREATE(CListViewEx)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The text as a cell of that width shows it: whole when it fits with 12
  // pixels to spare, else cut from the end and followed by "..".
  static CString CellText(CDC* dc, const CString& text, int columnWidth);

  COLORREF m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
  COLORREF m_clrTextBk = ::GetSysColor(COLOR_WINDOW);
  COLORREF m_clrBkgnd = ::GetSysColor(COLOR_WINDOW);

 protected:
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()
};

}  // namespace timelinebrowse
