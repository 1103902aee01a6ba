// The connection failure dialogs: a small error dialog with a message, the
// error icon and a help button, and the firmware-definition dialog on it.
#pragma once

#include "mfc/dialog.h"

namespace pilothub {

class CManager;

class CConnectErrDlg_Base : public CDialog {
 public:
  CConnectErrDlg_Base(UINT templateId, CWnd* parent);
  ~CConnectErrDlg_Base() override;

  // Only the dialog itself is disabled and enabled again.
  void BeginModalState();
  void EndModalState();
  // Modeless, from the template given at construction.
  BOOL Create(UINT templateId, CWnd* parent) override;

  CString m_message;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnHelp();
  UINT templateId_;
  DECLARE_MESSAGE_MAP()
};

class CFirmDefErrDlg : public CConnectErrDlg_Base {
 public:
  enum { IDD = 9293 };
  CFirmDefErrDlg(CManager& manager, const CString& failure, BOOL forced, CWnd* parent = nullptr);
  ~CFirmDefErrDlg() override;

  // The message for the failure: variant 0 for an in-circuit emulator of
  // model 1 or 2 not forced, 2 for the on-chip debug emulator, else 1.
  CString ComposeMessage();

 protected:
  BOOL OnInitDialog() override;

 private:
  CManager& manager_;
  CString failure_;
  BOOL forced_;
};

}  // namespace pilothub
