/*
 * Lets a window handle the command ids it lists as its own and leave the rest to normal routing.
 * Running and updating ask the same kind of enabled callback, so a greyed command can't be run by
 * another route.
 */
#include "dbgwin/owncommands.h"

#include <algorithm>

namespace dbgwin {

BOOL RunOwnCommand(std::span<const UINT> own, UINT id, const std::function<bool(UINT)>& enabled,
                   const std::function<void(UINT)>& run) {
  if (std::find(own.begin(), own.end(), id) == own.end()) return FALSE;
  if (enabled(id)) run(id);
  // A disabled command still counts as handled, so it isn't passed on to another handler.
  return TRUE;
}

bool UpdateOwnCommand(std::span<const UINT> own, CCmdUI* ui, const std::function<bool(UINT)>& enabled) {
  if (std::find(own.begin(), own.end(), ui->m_nID) == own.end()) {
    // Leaves the item to the next handler in the route, which can then set its state.
    ui->ContinueRouting();
    return false;
  }
  ui->Enable(enabled(ui->m_nID));
  return true;
}

// Both print commands share one callback, told apart by the name it receives; false means the id
// is none of these three.
bool RunFileCommand(UINT id, const std::function<void()>& saveAs, const std::function<void(const char*)>& print) {
  switch (id) {
    case 57604:
      saveAs();
      return true;
    case 57607:
      print("FilePrint");
      return true;
    case 57609:
      print("FilePrintPreView");
      return true;
    default:
      return false;
  }
}

}  // namespace dbgwin
