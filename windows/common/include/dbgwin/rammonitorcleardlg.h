// CRamMonitorClearDlg: asks before a window's RAM monitoring stops for
// another window; its check box declines further questions.  The dialog
// template is the add-in's own.
#pragma once

#include "mfc/ctrl.h"
#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"

class CRamMonitorClearDlg : public dbgwin::CAddinDialog {
 public:
  enum : UINT { kDoNotAskId = 10399, kIconId = 10429 };

  explicit CRamMonitorClearDlg(UINT templateId, CWnd* pParent = nullptr);

  CButton m_btnDoNotAsk;
  // Confirmed with the check box ticked.
  bool m_bDoNotAsk = false;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
