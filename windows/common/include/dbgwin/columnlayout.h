// The resize helper of the debugger windows' dialogs: controls recorded
// with anchors on the right and bottom edges keep those edges' distance to
// the dialog's right and bottom edges when it is sized; a control recorded
// without anchors keeps its place.
#pragma once

#include <vector>

#include "mfc/wnd.h"

namespace dbgwin {

class CColumnLayout {
 public:
  enum : unsigned { kAnchorRight = 1, kAnchorBottom = 2 };
  explicit CColumnLayout(CWnd* dialog) : m_dialog(dialog) {}
  // Records a child control by id with its place now; FALSE when it has none.
  BOOL Add(UINT id, unsigned anchors);
  // Moves and sizes the recorded controls to the dialog's client area now.
  void Resize();

 private:
  struct Entry {
    UINT id;
    unsigned anchors;
    CRect rect;  // in the client area when recorded
  };
  CWnd* m_dialog;
  std::vector<Entry> m_entries;
  CSize m_base;  // the client size the places were recorded at
  bool m_haveBase = false;
};

}  // namespace dbgwin
