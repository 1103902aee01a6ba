#include "conn/c1dialogs.h"

#include "conn/c1live.h"

#include "conn/pagebase.h"
#include "ui/controls.h"
#include "ui/dlgids.h"
#include "win/crypt.h"
#include "win/text.h"

namespace runctl::conn {

namespace {

constexpr int kC1EntryIds[] = {IDC_PASS_CHARACTERS, IDC_PASS_HEX,  IDC_PASS_FIRST,
                               IDC_PASS_SECOND,     IDC_PASS_CODE, IDC_PASS_REMEMBER};

std::string C1ItemText(HWND dialog, int id) {
  char text[600] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  std::string value = text;
  zw::SecureZero(text, sizeof text);
  return value;
}

void EntryToControls(HWND dialog, const FlashPasswordEntry& e) {
  ::CheckRadioButton(dialog, IDC_PASS_CHARACTERS, IDC_PASS_HEX, e.form == 1 ? IDC_PASS_HEX : IDC_PASS_CHARACTERS);
  ::SetDlgItemTextA(dialog, IDC_PASS_FIRST, e.firstText.c_str());
  ::SetDlgItemTextA(dialog, IDC_PASS_SECOND, e.secondText.c_str());
  ::SetDlgItemTextA(dialog, IDC_PASS_CODE, e.codeText.c_str());
  ::CheckDlgButton(dialog, IDC_PASS_REMEMBER, e.remember == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void ControlsToEntry(HWND dialog, FlashPasswordEntry& e) {
  e.form = ::IsDlgButtonChecked(dialog, IDC_PASS_HEX) == BST_CHECKED ? 1 : 0;
  e.firstText = C1ItemText(dialog, IDC_PASS_FIRST);
  e.secondText = C1ItemText(dialog, IDC_PASS_SECOND);
  zw::SecureClear(e.codeText);
  e.codeText = C1ItemText(dialog, IDC_PASS_CODE);
  e.remember = ::IsDlgButtonChecked(dialog, IDC_PASS_REMEMBER) == BST_CHECKED ? 1 : 0;
}

}  // namespace

std::string PasswordErrorTopic(UINT text) {
  switch (text) {
    case IDS_PASSWORD_ILLEGAL:
      return "html\\DBG_DLG_ConnectionPasswordC1_Illegal.htm";
    case IDS_PASSWORD_FAILED:
      return "html\\DBG_DLG_ConnectionPasswordC1_Fail.htm";
    case IDS_PASSWORD_READ_PROTECT:
      return "html\\DBG_DLG_ConnectionPasswordC1_ReadProtect.htm";
    case IDS_PASSWORD_ERASE_CONFIRM:
      return "html\\DBG_DLG_ConnectionPasswordC1_EraseConfirm.htm";
    default:
      return "html\\DBG_DLG_ConnectionPasswordC1.htm";
  }
}

CPasswordErrDlg::CPasswordErrDlg(ConnHost& host, UINT text, bool cancel, CWnd* parent)
    : CDialog(IDD_PASSWORD_ERROR, parent), host_(host), text_(text), cancel_(cancel) {}

BOOL CPasswordErrDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, IDC_PASSERR_TEXT, ResourceText(text_).c_str());
  if (!cancel_)
    if (CWnd* button = GetDlgItem(IDCANCEL)) button->ShowWindow(SW_HIDE);
  SendDlgItemMessageA(m_hWnd, IDC_PASSERR_ICON, STM_SETICON, static_cast<WPARAM>(LoadIconA(HINSTANCE(), IDI_WARNING).v),
                      0);
  return TRUE;
}

BOOL CPasswordErrDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (AnswersHelpButton(wParam, host_, PasswordErrorTopic(text_))) return TRUE;
  if (LOWORD(wParam) == IDCANCEL && !cancel_) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

CSelectBrixKavelC1PassDlg::CSelectBrixKavelC1PassDlg(ConnHost& host, FlashPasswordSequence& sequence, CWnd* parent)
    : CDialog(IDD_PASSWORD_ENTRY, parent), host_(host), sequence_(sequence) {}

BOOL CSelectBrixKavelC1PassDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  EntryToControls(m_hWnd, sequence_.entry);
  return TRUE;
}

void CSelectBrixKavelC1PassDlg::ReadControls() { ControlsToEntry(m_hWnd, sequence_.entry); }

void CSelectBrixKavelC1PassDlg::OnOK() {
  ReadControls();
  if (sequence_.DialogOk()) EndDialog(IDOK);
}

BOOL CSelectBrixKavelC1PassDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDC_PASS_ERASE) {
      ReadControls();
      sequence_.EraseFromDialog();
      return TRUE;
    }
    if (LOWORD(wParam) == IDHELP) {
      host_.ShowHelp("html\\DBG_DLG_ConnectionPasswordC1.htm");
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

CSelectBrixKavelC1Password::CSelectBrixKavelC1Password(ConnHost& host, const std::string& profile)
    : CConnectionPage(host, profile, 9267, "html\\DBG_DLG_ConnectionPasswordC1.htm") {}

void CSelectBrixKavelC1Password::InitPage() {
  entry_.ClearCode();
  if (LoadRememberedCode(host_, Profile(), entry_, 0) == 1) entry_.form = 0;
  loaded_ = entry_;
  // Running: the active profile connected and the target not stopped.
  readOnly_ = IsLive() && !host_.TargetStopped();
  EntryToControls(m_hWnd, entry_);
  if (readOnly_)
    for (int id : kC1EntryIds)
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
  // The erase button acts on a connected target: the wizard's page only.
  if (CWnd* erase = GetDlgItem(IDC_PASS_ERASE)) erase->ShowWindow(IsWizardPage() ? SW_SHOW : SW_HIDE);
}

bool CSelectBrixKavelC1Password::ApplyPage() {
  if (readOnly_) return true;
  ControlsToEntry(m_hWnd, entry_);
  if (entry_.remember == 0 || (entry_.firstText.empty() && entry_.secondText.empty() && entry_.codeText.empty())) {
    entry_.remember = 0;
    SaveRememberedCode(host_, Profile(), entry_);
    return true;
  }
  const bool changed = entry_.form != loaded_.form || !zw::EqualNoCase(entry_.firstText, loaded_.firstText) ||
                       !zw::EqualNoCase(entry_.secondText, loaded_.secondText) ||
                       !zw::EqualNoCase(entry_.codeText, loaded_.codeText) || entry_.remember != loaded_.remember;
  if (!changed) {
    SaveRememberedCode(host_, Profile(), loaded_);
    return true;
  }
  // The addresses must lie in the connected target's flash areas, when it
  // names them.
  std::vector<ULONG> areas;
  if (host_.FlashAreaList(areas) != S_OK) areas.clear();
  if (ValidateCode(entry_, RangesFromPairs(areas))) {
    SaveRememberedCode(host_, Profile(), entry_);
    SetModified(FALSE);
    return true;
  }
  CPasswordErrDlg dialog(host_, IDS_PASSWORD_ILLEGAL, false, this);
  dialog.DoModal();
  return false;
}

// ---- as a page of the new-profile wizard: its Next sends the password

void CSelectBrixKavelC1Password::WizardInitPage() {
  InitPage();
  // A new profile keeps the password unless the user says otherwise.
  ::CheckDlgButton(m_hWnd, IDC_PASS_REMEMBER, BST_CHECKED);
}

BOOL CSelectBrixKavelC1Password::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_PASS_ERASE && HIWORD(wParam) == BN_CLICKED && IsWizardPage()) {
    LiveFlashPasswordTarget target(wizard_->KavelTarget());
    LiveFlashPasswordUi ui(host_);
    FlashPasswordSequence sequence(host_, target, ui);
    ControlsToEntry(m_hWnd, entry_);
    sequence.entry = entry_;
    sequence.EraseFromDialog();
    return TRUE;
  }
  return CConnectionPage::OnCommand(wParam, lParam);
}

LRESULT CSelectBrixKavelC1Password::WizardNext() {
  LiveFlashPasswordTarget target(wizard_->KavelTarget());
  LiveFlashPasswordUi ui(host_);
  FlashPasswordSequence sequence(host_, target, ui);
  ControlsToEntry(m_hWnd, entry_);
  sequence.entry = entry_;
  const int answer = sequence.WizardNext(Profile());
  if (answer == 0) return -1;
  if (answer == 1) return 0;
  entry_ = sequence.entry;
  // The target restarts without loading the program meanwhile.
  const bool pending = host_.LoadPending();
  host_.SetLoadPending(true);
  wizard_->ResetTarget();
  host_.SetLoadPending(pending);
  return 0;
}

}  // namespace runctl::conn
