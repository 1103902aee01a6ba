// The event window's warning dialog (template 9142): a text beside the
// exclamation icon, OK and Help; and the modal run of the add-in's dialogs
// over its resource module.
#pragma once

#include <string>

#include "mfc/dialog.h"

namespace triggerview {

class CEventWarningDlg : public CDialog {
 public:
  enum { IDD = 9142 };
  explicit CEventWarningDlg(CWnd* parent) : CDialog(IDD, parent) {}
  std::string m_text;

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// DoModal with the add-in's resource module.
INT_PTR RunModalDialog(CDialog& dialog);
// Opens a topic of the CPU family's help file.
void OpenHelpTopic(const char* topic);

}  // namespace triggerview
