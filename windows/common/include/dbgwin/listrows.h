// The row selection of the windows' report lists.
#pragma once

#include <vector>

#include "mfc/ctrl.h"

namespace dbgwin {

// The selected rows, top to bottom.
std::vector<int> SelectedRows(const CListCtrl& list);
// Selects and focuses rows alone (a row past the end stands for the last
// one); every other row loses its selection and focus.
void SelectRows(CListCtrl& list, const std::vector<int>& rows);

}  // namespace dbgwin
