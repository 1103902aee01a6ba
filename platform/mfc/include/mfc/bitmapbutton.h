// A push button drawn with bitmaps: the up picture, and when given the
// pushed, focused and disabled pictures (otherwise the up picture drawn
// shifted when pushed and greyed when disabled), centred on the button's
// face.  The button becomes owner-drawn; the parent's WM_DRAWITEM reaches
// DrawItem.
#pragma once

#include "mfc/ctrl.h"
#include "mfc/gdi.h"

class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)
 public:
  CBitmapButton() = default;
  // The bitmaps by resource number (0: none).  FALSE when the up bitmap
  // is missing.
  BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                   UINT nIDBitmapResourceDisabled = 0);
  // Takes over the dialog's control nID and loads the bitmap of the same
  // number.
  BOOL AutoLoad(UINT nID, CWnd* pParent);
  // The button sized to its up bitmap.
  void SizeToContent();
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  CBitmap m_bitmap, m_bitmapSel, m_bitmapFocus, m_bitmapDisabled;
};
