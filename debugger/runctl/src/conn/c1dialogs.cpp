#include "conn/c1dialogs.h"

#include "conn/pagebase.h"
#include "ui/controls.h"
#include "ui/dlgids.h"
#include "win/crypt.h"

namespace runctl::conn {

namespace {

std::string C1ItemText(HWND dialog, int id) {
  char text[600] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  std::string value = text;
  zw::SecureZero(text, sizeof text);
  return value;
}

}  // namespace

std::string PasswordErrorTopic(UINT text) {
  switch (text) {
    case IDS_PASSWORD_ILLEGAL: return "html\\DBG_DLG_ConnectionPasswordC1_Illegal.htm";
    case IDS_PASSWORD_FAILED: return "html\\DBG_DLG_ConnectionPasswordC1_Fail.htm";
    case IDS_PASSWORD_READ_PROTECT: return "html\\DBG_DLG_ConnectionPasswordC1_ReadProtect.htm";
    case IDS_PASSWORD_ERASE_CONFIRM: return "html\\DBG_DLG_ConnectionPasswordC1_EraseConfirm.htm";
    default: return "html\\DBG_DLG_ConnectionPasswordC1.htm";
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
  if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) {
    host_.ShowHelp(PasswordErrorTopic(text_));
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL && !cancel_) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

CSelectBrixKavelC1PassDlg::CSelectBrixKavelC1PassDlg(ConnHost& host, FlashPasswordSequence& sequence, CWnd* parent)
    : CDialog(IDD_PASSWORD_ENTRY, parent), host_(host), sequence_(sequence) {}

BOOL CSelectBrixKavelC1PassDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const FlashPasswordEntry& e = sequence_.entry;
  ::CheckRadioButton(m_hWnd, IDC_PASS_CHARACTERS, IDC_PASS_HEX, e.form == 1 ? IDC_PASS_HEX : IDC_PASS_CHARACTERS);
  ::SetDlgItemTextA(m_hWnd, IDC_PASS_FIRST, e.firstText.c_str());
  ::SetDlgItemTextA(m_hWnd, IDC_PASS_SECOND, e.secondText.c_str());
  ::SetDlgItemTextA(m_hWnd, IDC_PASS_CODE, e.codeText.c_str());
  ::CheckDlgButton(m_hWnd, IDC_PASS_REMEMBER, e.remember == 1 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CSelectBrixKavelC1PassDlg::ReadControls() {
  FlashPasswordEntry& e = sequence_.entry;
  e.form = ::IsDlgButtonChecked(m_hWnd, IDC_PASS_HEX) == BST_CHECKED ? 1 : 0;
  e.firstText = C1ItemText(m_hWnd, IDC_PASS_FIRST);
  e.secondText = C1ItemText(m_hWnd, IDC_PASS_SECOND);
  zw::SecureClear(e.codeText);
  e.codeText = C1ItemText(m_hWnd, IDC_PASS_CODE);
  e.remember = ::IsDlgButtonChecked(m_hWnd, IDC_PASS_REMEMBER) == BST_CHECKED ? 1 : 0;
}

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

}  // namespace runctl::conn
