/*
 * Reads a list's selection as row numbers and sets it again, for instance around a refill.
 */
#include "dbgwin/listrows.h"

namespace dbgwin {

std::vector<int> SelectedRows(const CListCtrl& list) {
  std::vector<int> rows;
  for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) rows.push_back(i);
  return rows;
}

void SelectRows(CListCtrl& list, const std::vector<int>& rows) {
  const int count = list.GetItemCount();
  for (int i = 0; i < count; ++i) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  for (int row : rows) {
    // Rows past the end fall on the last one: with 4 rows, {2, 5} selects 2 and 3. In an empty
    // list the target is -1 and is skipped.
    const int target = row >= count ? count - 1 : row;
    if (target >= 0) list.SetItemState(target, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
}

}  // namespace dbgwin
