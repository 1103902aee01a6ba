// CRamMonitorClearDlg: asks before the RAM monitors of the memory windows
// stop for another window; its check box declines further questions.
#pragma once

#include "mfc/ctrl.h"
#include "mfc/dialog.h"

class CRamMonitorClearDlg : public CDialog {
 public:
  enum { IDD = 9231 };
  enum : UINT { kDoNotAskId = 10399, kIconId = 10429 };

  explicit CRamMonitorClearDlg(CWnd* pParent = nullptr);
  INT_PTR DoModal() override;

  CButton m_btnDoNotAsk;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
