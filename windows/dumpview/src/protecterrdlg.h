// CMemoryProtectErrDlg: the message that a range is protected against
// reading (kind 0) or writing (kind 1), with an error icon and Help.
#pragma once

#include "mfc/dialog.h"

class CMemoryProtectErrDlg : public CDialog {
 public:
  enum { IDD = 9206 };
  enum : UINT { kMessageId = 10346, kIconId = 10347, kWriteText = 11292, kReadText = 11293 };

  explicit CMemoryProtectErrDlg(CWnd* pParent = nullptr);
  INT_PTR DoModal() override;

  CString m_strMessage;
  short m_nKind = 0;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()
};
