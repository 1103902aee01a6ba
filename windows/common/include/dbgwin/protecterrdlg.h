// CMemoryProtectErrDlg: the message that memory is protected against
// reading (kind 0) or writing (kind 1), with an error icon and Help; the
// dialog template is the add-in's own.
#pragma once

#include "dbgwin/addindialog.h"
#include "mfc/dialog.h"

class CMemoryProtectErrDlg : public dbgwin::CAddinDialog {
 public:
  enum : UINT { kMessageId = 10346, kIconId = 10347, kWriteText = 11292, kReadText = 11293 };

  explicit CMemoryProtectErrDlg(UINT templateId, CWnd* pParent = nullptr);

  CString m_strMessage;
  short m_nKind = 0;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnHelp();
  DECLARE_MESSAGE_MAP()
};
