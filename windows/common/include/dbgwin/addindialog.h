// A modal dialog of a window add-in: its template and texts come from the
// add-in's resource module while it runs; with a help topic, F1 shows that
// page of the CPU help.
#pragma once

#include "mfc/dialog.h"

namespace dbgwin {

class CAddinDialog : public CDialog {
 public:
  using CDialog::CDialog;
  // helpTopic is kept, not copied.
  CAddinDialog(UINT templateId, CWnd* parent, const char* helpTopic)
      : CDialog(templateId, parent), helpTopic_(helpTopic) {}
  INT_PTR DoModal() override;

 protected:
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  DECLARE_MESSAGE_MAP()

 private:
  const char* helpTopic_ = nullptr;
};

}  // namespace dbgwin
