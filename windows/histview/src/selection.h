// What the trace view's lists hand on of their selection: the record
// numbers of the selected rows (the trailing row shows no record and never
// counts), as a plain array, as an automation array, as the drag list, and
// the context menus' entries that do not apply dropped.
#pragma once

#include <functional>
#include <vector>

#include "mfc/ctrl.h"
#include "mfc/menu.h"
#include "oleaut/variant.h"

namespace histview {

class CTraceListSelection {
 public:
  // The list and, per list row, the record it shows.
  CTraceListSelection(CListCtrl& list, const std::vector<DWORD>& rowRecords) : list_(list), rows_(rowRecords) {}

  // The selected records in selection order (out emptied first).
  void CollectSelected(std::vector<DWORD>& out) const;
  // VT_ARRAY | VT_UI4 of the selected records; FALSE (v untouched) when
  // none are selected or the array cannot be made.
  BOOL MakeDWordSafeArray(VARIANT* v) const;
  // The selected records become the drag list, handed to startDrag; the
  // notification's result is 0.
  void OnBeginDrag(LRESULT* result, const std::function<void(const std::vector<DWORD>&)>& startDrag);
  BOOL IsRowRecord(DWORD value) const;
  const std::vector<DWORD>& DragList() const { return drag_; }

 private:
  CListCtrl& list_;
  const std::vector<DWORD>& rows_;
  std::vector<DWORD> drag_;
};

// Without keep, deletes the first entry of the menu whose command is id.
void RemoveMenuItems(UINT id, CMenu* menu, BOOL keep);

}  // namespace histview
