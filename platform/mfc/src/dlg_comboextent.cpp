/*
 * Sets a combo box's horizontal extent to its widest entry, measured in the combo's own font, plus
 * the width of a vertical scroll bar.
 */
#include "mfc/comboextent.h"

#include <algorithm>

#include "mfc/ctrl.h"
#include "mfc/gdi.h"
#include "ui/window.h"

namespace zmfc {

void FitComboExtentToEntries(CComboBox* combo) {
  if (!combo || !combo->GetSafeHwnd() || combo->GetCount() <= 0) return;
  CDC* dc = combo->GetDC();
  if (!dc) return;
  CFont* font = combo->GetFont();
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  int widest = 0;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString text;
    combo->GetLBText(i, text);
    widest = std::max<int>(widest, dc->GetTextExtent(text).cx);
  }
  // The device context gets its former font back before it is released.
  if (old) dc->SelectObject(old);
  combo->ReleaseDC(dc);
  combo->SendMessage(CB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + ::GetSystemMetrics(SM_CXVSCROLL)));
}

}  // namespace zmfc
