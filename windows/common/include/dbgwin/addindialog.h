// A modal dialog of a window add-in: its template and texts come from the
// add-in's resource module while it runs.
#pragma once

#include "mfc/dialog.h"

namespace dbgwin {

class CAddinDialog : public CDialog {
 public:
  using CDialog::CDialog;
  INT_PTR DoModal() override;
};

}  // namespace dbgwin
