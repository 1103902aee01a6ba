#include "dialogs.h"

#include <cstdlib>

#include "addin/addin.h"
#include "mfc/resscope.h"
#include "regtext.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/window.h"

BEGIN_MESSAGE_MAP(CRegisterProperty, dbgwin::CAddinDialog)
ON_NOTIFY(UDN_DELTAPOS, CRegisterProperty::kCycleSpin, OnSpin)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRegisterBankDlg, CDialog)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

constexpr const char* kFormatNames[] = {"Unsigned decimal", "Signed decimal", "Hexadecimal"};

std::string ItemText(CWnd* dialog, UINT id) {
  char text[256] = {};
  ::GetDlgItemTextA(dialog->GetSafeHwnd(), static_cast<int>(id), text, sizeof text);
  return text;
}

}  // namespace

CRegisterProperty::CRegisterProperty(CWnd* pParent) : CAddinDialog(IDD, pParent, "html\\DBG_DLG_RegProp.htm") {}

std::string CRegisterProperty::StepCycle(const std::string& text, int delta) {
  return cpustateview::ClampCycle(std::strtod(text.c_str(), nullptr) - delta / 10.0);
}

BOOL CRegisterProperty::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND self = GetSafeHwnd();
  HWND box = ::GetDlgItem(self, static_cast<int>(kFormatBox));
  for (const char* name : kFormatNames) ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(m_nFormat), 0);
  ::SetDlgItemTextA(self, static_cast<int>(kCycleEdit), m_strCycle.c_str());
  ::CheckDlgButton(self, static_cast<int>(kKeepMarksCheck), m_bKeepMarks ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(self, static_cast<int>(kFloatCheck), m_bFloat ? BST_CHECKED : BST_UNCHECKED);
  if (!m_bPeriodicAllowed)
    for (UINT id : {kCycleLabel, kCycleEdit, kCycleSpin})
      ::EnableWindow(::GetDlgItem(self, static_cast<int>(id)), FALSE);
  if (!m_bFloatOption) {
    // The real-number option goes; what follows it moves up by its place.
    HWND check = ::GetDlgItem(self, static_cast<int>(kFloatCheck));
    CRect place, above;
    ::GetWindowRect(check, &place);
    ::GetWindowRect(::GetDlgItem(self, static_cast<int>(kKeepMarksCheck)), &above);
    const int shift = place.bottom - above.bottom;
    ::ShowWindow(check, SW_HIDE);
    for (HWND child = ::GetWindow(self, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      CRect rect;
      ::GetWindowRect(child, &rect);
      if (child == check || rect.top <= place.top) continue;
      ScreenToClient(&rect);
      ::MoveWindow(child, rect.left, rect.top - shift, rect.Width(), rect.Height(), FALSE);
    }
    CRect dialog;
    GetWindowRect(&dialog);
    MoveWindow(dialog.left, dialog.top, dialog.Width(), dialog.Height() - shift, FALSE);
  }
  return TRUE;
}

void CRegisterProperty::OnSpin(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* change = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  const std::string cycle = StepCycle(ItemText(this, kCycleEdit), change->iDelta);
  ::SetDlgItemTextA(GetSafeHwnd(), static_cast<int>(kCycleEdit), cycle.c_str());
  *pResult = 1;  // the spin keeps no position of its own
}

void CRegisterProperty::OnOK() {
  HWND self = GetSafeHwnd();
  const int format =
      static_cast<int>(::SendMessageA(::GetDlgItem(self, static_cast<int>(kFormatBox)), CB_GETCURSEL, 0, 0));
  if (format >= 0) m_nFormat = format;
  m_strCycle = cpustateview::ClampCycle(std::strtod(ItemText(this, kCycleEdit).c_str(), nullptr));
  m_bKeepMarks = ::IsDlgButtonChecked(self, static_cast<int>(kKeepMarksCheck)) == BST_CHECKED;
  m_bFloat = ::IsDlgButtonChecked(self, static_cast<int>(kFloatCheck)) == BST_CHECKED;
  EndDialog(IDOK);
}

CRegisterBankDlg::CRegisterBankDlg(bool extension, CWnd* pParent)
    : CAddinDialog(extension ? 9105 : 9106, pParent), extension_(extension) {}

BOOL CRegisterBankDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND self = GetSafeHwnd();
  HWND box = ::GetDlgItem(self, extension_ ? 11013 : 11012);
  bool alternative = false;
  for (const std::string& name : m_banks) {
    ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (name.find(extension_ ? "Coprocessor" : "Shadow") != std::string::npos) alternative = true;
  }
  ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(m_nPosition), 0);
  if (alternative) {
    SetWindowText(zaddin::LoadAddinString(extension_ ? 17538 : 17537).c_str());
    ::SetDlgItemTextA(self, static_cast<int>(kLabel), zaddin::LoadAddinString(extension_ ? 17536 : 17535).c_str());
  }
  return TRUE;
}

void CRegisterBankDlg::OnOK() {
  HWND box = ::GetDlgItem(GetSafeHwnd(), extension_ ? 11013 : 11012);
  m_nPosition = static_cast<int>(::SendMessageA(box, CB_GETCURSEL, 0, 0));
  EndDialog(IDOK);
}

BOOL CRegisterBankDlg::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp(extension_ ? "html\\DBG_DLG_RegExtention.htm" : "html\\DBG_DLG_RegBank.htm");
  return TRUE;
}
