// The base of TreeDesk's dialogs that work through the project front.
#pragma once

#include "mfc/dialog.h"

namespace treedesk {

class CPrjSvc;

// The dialog's resource template is Dialog::kTemplate.
template <class Dialog>
class CFrontDialog : public CDialog {
 public:
  explicit CFrontDialog(CPrjSvc* front, CWnd* parent = nullptr) : CDialog(Dialog::kTemplate, parent), front_(front) {}

 protected:
  CPrjSvc* front_;
};

}  // namespace treedesk
