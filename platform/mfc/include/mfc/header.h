// The header control: a row of column items (text, width, format) over a
// list, drawn as buttons in the window's font.  Dragging a divider sends
// HDN_TRACK while it moves and HDN_ENDTRACK when it ends; a left-button
// double click on a divider sends HDN_DIVIDERDBLCLICK; each as WM_NOTIFY
// with an NMHEADER to the parent.  An HDF_OWNERDRAW item's contents come
// from DrawItem, with ODS_SELECTED while the item is held down.
#pragma once

#include <string>
#include <vector>

#include "mfc/gdi.h"
#include "mfc/wnd.h"
#include "ui/commctrl.h"

class CHeaderCtrl : public CWnd {
  DECLARE_DYNAMIC(CHeaderCtrl)

 public:
  CHeaderCtrl() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  // At nPos (clamped to the count); answers the index, -1 when refused.
  int InsertItem(int nPos, HDITEM* phdi);
  BOOL DeleteItem(int nPos);
  // The masked fields; text into pszText up to cchTextMax (NUL included).
  BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
  BOOL SetItem(int nPos, HDITEM* pHeaderItem);
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
  // The divider (right edge) of item n: the sum of the widths up to it.
  int DividerPosition(int nIndex) const;
  // The contents of an HDF_OWNERDRAW item, over the cell's frame; a
  // pressed item comes with ODS_SELECTED.  Draws nothing by default.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  struct Item {
    std::string text;
    int width = 0;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
  };
  // The item whose divider lies within a few pixels of x (-1: none).
  int DividerAt(int x) const;
  LRESULT Notify(UINT code, int item, int button, int width);

  std::vector<Item> m_items;
  HFONT m_font{};
  int m_tracking = -1;
  int m_trackFrom = 0, m_widthFrom = 0;
  int m_pressed = -1;  // the owner-drawn item held down
};
