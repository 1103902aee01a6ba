// A combo box's horizontal extent fitted to its entries.
#pragma once

class CComboBox;

namespace zmfc {

// The widest entry text in the box's font plus a vertical scroll bar's
// width; nothing when the box holds no entries.
void FitComboExtentToEntries(CComboBox* combo);

}  // namespace zmfc
