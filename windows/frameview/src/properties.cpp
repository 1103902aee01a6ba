/*
 * Shows the chosen value form in the dialog's combo box and takes it back on OK, so m_nValueForm
 * carries the value both ways. The order of the added names must agree with PositionOfForm and
 * FormOfPosition.
 */
#include "properties.h"

#include "addin/addin.h"
#include "mfc/resscope.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "ui/window.h"

BEGIN_MESSAGE_MAP(CCallStackProperty, dbgwin::CAddinDialog)
END_MESSAGE_MAP()

CCallStackProperty::CCallStackProperty(CWnd* pParent) : CAddinDialog(IDD, pParent, "html\\DBG_DLG_CallStkProp.htm") {}

BOOL CCallStackProperty::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND box = ::GetDlgItem(GetSafeHwnd(), static_cast<int>(kFormBox));
  for (const char* name : {"Natural", "Decimal", "Hexadecimal"})
    ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(PositionOfForm(m_nValueForm)), 0);
  return TRUE;
}

void CCallStackProperty::OnOK() {
  HWND box = ::GetDlgItem(GetSafeHwnd(), static_cast<int>(kFormBox));
  const int position = static_cast<int>(::SendMessageA(box, CB_GETCURSEL, 0, 0));
  // With nothing selected CB_GETCURSEL gives -1, and the form stays as it was.
  if (position >= 0) m_nValueForm = FormOfPosition(position);
  EndDialog(IDOK);
}
