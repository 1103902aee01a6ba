// The Kavel/C1 flash password's windows: the warning dialog and the
// connect-time password dialog of the sequence.
#pragma once

#include <string>

#include "conn/c1sequence.h"
#include "conn/connhost.h"
#include "conn/pagebase.h"
#include "mfc/dialog.h"

namespace runctl::conn {

enum : int {
  IDD_PASSWORD_ERROR = 9269,
  IDD_PASSWORD_ENTRY = 9270,
  IDC_PASSERR_ICON = 10600,
  IDC_PASSERR_TEXT = 10601,
  IDC_PASS_CHARACTERS = 10577,
  IDC_PASS_HEX = 10578,
  IDC_PASS_FIRST = 10579,
  IDC_PASS_SECOND = 10580,
  IDC_PASS_CODE = 10582,
  IDC_PASS_REMEMBER = 10583,
  IDC_PASS_ERASE = 10638,
};

// The help topic of a warning text.
std::string PasswordErrorTopic(UINT text);

class CPasswordErrDlg : public CDialog {
 public:
  CPasswordErrDlg(ConnHost& host, UINT text, bool cancel, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  ConnHost& host_;
  UINT text_;
  bool cancel_;
};

class CSelectBrixKavelC1PassDlg : public CDialog {
 public:
  CSelectBrixKavelC1PassDlg(ConnHost& host, FlashPasswordSequence& sequence, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  // Control values into the sequence's entry (the code text wiped from
  // the control's buffer).
  void ReadControls();

  ConnHost& host_;
  FlashPasswordSequence& sequence_;
};

// The settings sheet's page of the remembered code (template 9267).
class CSelectBrixKavelC1Password : public CConnectionPage {
 public:
  CSelectBrixKavelC1Password(ConnHost& host, const std::string& profile);
  const FlashPasswordEntry& Entry() const { return entry_; }

 protected:
  void InitPage() override;
  bool ApplyPage() override;
  // As a page of the new-profile wizard.
  void WizardInitPage() override;
  bool WizardActivate() override;
  LRESULT WizardNext() override;
  // The wizard page's erase button: the flash erased at once, outside the
  // Next sequence.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  FlashPasswordEntry entry_, loaded_;
  bool readOnly_ = false;
};

}  // namespace runctl::conn
