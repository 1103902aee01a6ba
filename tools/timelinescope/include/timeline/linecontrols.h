// The controls of the view option dialog that edit a line category: the
// line-style combo box, the line sample and the colour button.
#pragma once

#include "mfc/ctrl.h"
#include "mfc/ddx.h"
#include "mfc/gdi.h"
#include "timeline/viewoptions.h"

namespace timeline {

// An owner-drawn, fixed-height drop-down list of the seven line styles
// (empty texts, the style number as item data).
class CMiscLineComboBox : public CComboBox {
  DECLARE_DYNAMIC(CMiscLineComboBox)
 public:
  void FillStyles();
  // The index of the item of that style, searched from start + 1 round the
  // end back to start (from the first item with start -1); -1 when none.
  int FindStyle(int start, int style) const;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

 protected:
  DECLARE_MESSAGE_MAP()
};
void DDX_LineStyleCombo(CDataExchange* pDX, int nIDC, int& style);

// Shows a horizontal and a vertical line in the current colour and style.
class CMiscLineSampleButton : public CButton {
  DECLARE_DYNAMIC(CMiscLineSampleButton)
 public:
  void SetLine(COLORREF color, int style);
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  LineStyle m_line;

 protected:
  DECLARE_MESSAGE_MAP()
};

// A button filled with its colour; a click chooses another.
class CColorButton : public CButton {
  DECLARE_DYNAMIC(CColorButton)
 public:
  CColorButton();
  ~CColorButton() override;
  void SetColor(COLORREF color);
  virtual COLORREF GetContrastColor() const;
  COLORREF m_color = 0;

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  DECLARE_MESSAGE_MAP()
  CBitmap m_bitmap;
  bool m_bColorSet = false;
};
void DDX_ColorButton(CDataExchange* pDX, int nIDC, COLORREF& color);

}  // namespace timeline
