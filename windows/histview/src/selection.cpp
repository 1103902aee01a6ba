/*
 * Turns the selected rows of a trace list into record numbers through rows_, which is indexed by
 * row, and supplies them as a VARIANT array or to a drag operation.
 */
#include "selection.h"

#include <algorithm>

#include "dbgwin/arrays.h"
#include "oleaut/safearray.h"

namespace histview {

void CTraceListSelection::CollectSelected(std::vector<DWORD>& out) const {
  out.clear();
  const UINT count = list_.GetSelectedCount();
  const int last = list_.GetItemCount() - 1;
  POSITION pos = list_.GetFirstSelectedItemPosition();
  for (UINT i = 0; i < count && pos; ++i) {
    const int row = list_.GetNextSelectedItem(pos);
    // The last list row is never collected, even when selected: with 5 rows, selecting 3 and 4
    // yields only rows_[3].
    if (row != last && row >= 0 && static_cast<std::size_t>(row) < rows_.size())
      out.push_back(rows_[static_cast<std::size_t>(row)]);
  }
}

// Returns FALSE with v untouched when no record is collected. On success v is overwritten without
// being cleared, so it must hold nothing that needs freeing.
BOOL CTraceListSelection::MakeDWordSafeArray(VARIANT* v) const {
  if (!v) return FALSE;
  std::vector<DWORD> records;
  CollectSelected(records);
  if (records.empty()) return FALSE;
  const VARIANT list = dbgwin::MakeIdArray(records);
  if (list.vt == VT_EMPTY) return FALSE;
  *v = list;
  return TRUE;
}

void CTraceListSelection::OnBeginDrag(LRESULT* result,
                                      const std::function<void(const std::vector<DWORD>&)>& startDrag) {
  CollectSelected(drag_);
  if (startDrag) startDrag(drag_);
  if (result) *result = 0;
}

BOOL CTraceListSelection::IsRowRecord(DWORD value) const {
  return std::find(rows_.begin(), rows_.end(), value) != rows_.end() ? TRUE : FALSE;
}

void RemoveMenuItems(UINT id, CMenu* menu, BOOL keep) {
  if (keep || !menu) return;
  menu->DeleteMenu(id, MF_BYCOMMAND);
}

}  // namespace histview
