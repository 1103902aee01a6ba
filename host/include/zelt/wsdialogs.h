// Small dialogs of the workspace manager: the lock question and the
// project selection.
#pragma once

#include <string>
#include <vector>

#include "mfc/dialog.h"

namespace zelt {

// Dialog 13167: the workspace or one of its projects is in use.  OK
// opens read-only, button 13371 takes the locks over (ends with 3),
// button 13370 shows the help topic.
class CLOCKDialog : public CDialog {
 public:
  explicit CLOCKDialog(CWnd* pParent = nullptr);
  afx_msg void OnTakeOver();
  afx_msg void OnLockHelp();
  DECLARE_MESSAGE_MAP()
};

// Dialog 13160: a list (13347) to pick one entry from; OK is enabled
// once an entry was selected.
class CDlgSelectProject : public CDialog {
 public:
  explicit CDlgSelectProject(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChange();
  BOOL OnHelpInfo(HELPINFO* pHelpInfo);

  std::vector<std::string> m_entries;
  int m_nIndex = 0;
  std::string m_strText;
  DECLARE_MESSAGE_MAP()
};

// Opens a topic of the host's help file through the CPU family's help
// chooser.
void ShowHostHelpTopic(const char* topic);

}  // namespace zelt
