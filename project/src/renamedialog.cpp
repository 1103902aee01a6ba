// The rename dialog of the conversion: proposes "<old>_1" and accepts a
// name whose project file does not exist yet.
#include "projhub/renamedialog.h"

#include "projhub/pathhelpers.h"
#include "projinternal.h"
#include "ui/msgbox.h"
#include "win/filesys.h"

namespace projhub {

BOOL CDlgChgName::OnInitDialog() {
  m_strNewName = m_strOldName + "_1";
  const BOOL result = CDialog::OnInitDialog();
  SetDlgItemTextA(m_hWnd, kOldNameControl, m_strOldName.c_str());
  ::EnableWindow(::GetDlgItem(m_hWnd, kOldNameControl), FALSE);
  SetDlgItemTextA(m_hWnd, kNewNameControl, m_strNewName.c_str());
  return result;
}

void CDlgChgName::OnOK() {
  char text[MAX_PATH] = {};
  GetDlgItemTextA(m_hWnd, kNewNameControl, text, sizeof text);
  m_strNewName = text;
  m_strPath = m_strBaseFolder + m_strNewName + "\\" + m_strNewName + "." + m_strExt;
  if (GetFileAttributesA(m_strPath.c_str()) == INVALID_FILE_ATTRIBUTES) {
    EndDialog(IDOK);
    return;
  }
  MessageBoxA(zui::QuestionOwner(), LoadResourceText(5076).c_str(), "Zelt", MB_ICONWARNING | MB_OK);
}

}  // namespace projhub
