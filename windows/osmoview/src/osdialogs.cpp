#include "osdialogs.h"

#include "addin/addin.h"
#include "mfc/commdlg.h"
#include "mfc/resscope.h"
#include "osnames.h"
#include "rtospaths.h"
#include "rtosmessage.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "win/filesys.h"

BEGIN_MESSAGE_MAP(CDialogSelectIDFile, CDialog)
ON_BN_CLICKED(CDialogSelectIDFile::kNoFile, OnNoFile)
ON_BN_CLICKED(CDialogSelectIDFile::kBrowse, OnBrowse)
ON_BN_CLICKED(CDialogSelectIDFile::kHelp, OnHelpButton)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace osmo {

LONG& RamTraceNoAsk() {
  static LONG flag = 0;
  return flag;
}

bool IdFileMatches(COSIDFile& file, const char* path) { return file.Load(path) && file.IsUpToDate(); }

}  // namespace osmo

CDialogSelectIDFile::CDialogSelectIDFile(CWnd* parent, COSIDFile& file, BOOL cancelEnabled)
    : CAddinDialog(IDD, parent), file_(file), cancelEnabled_(cancelEnabled) {}

std::string CDialogSelectIDFile::EditText() const {
  char text[1024] = {};
  ::GetDlgItemTextA(m_hWnd, kPathEdit, text, sizeof text);
  return text;
}

BOOL CDialogSelectIDFile::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SetDlgItemTextA(m_hWnd, kPathEdit, path);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), cancelEnabled_ ? TRUE : FALSE);
  return TRUE;
}

void CDialogSelectIDFile::OnNoFile() {
  path = "";
  EndDialog(kNoFileResult);
}

void CDialogSelectIDFile::OnBrowse() {
  const std::string text = EditText();
  const DWORD attributes = GetFileAttributesA(text.c_str());
  std::string folder = text;
  if (!text.empty() && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    folder = osmo::GetDrivePrefix(text) + osmo::GetFolderPart(text, false);
  const std::string filter = zaddin::LoadAddinString(14296);
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  if (dialog.DoModal() != IDOK) return;
  ::SetDlgItemTextA(m_hWnd, kPathEdit, dialog.GetPathName());
}

void CDialogSelectIDFile::OnOK() {
  const std::string text = EditText();
  path = text.c_str();
  const DWORD attributes = GetFileAttributesA(text.c_str());
  if (!text.empty() && attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (osmo::IdFileMatches(file_, text.c_str())) {
      EndDialog(IDOK);
      return;
    }
    AfxMessageBox(zaddin::LoadAddinString(14204).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  AfxMessageBox(osmo::FormatWithArgument(zaddin::LoadAddinString(14194), text.c_str()).c_str(),
                MB_OK | MB_ICONEXCLAMATION);
}

void CDialogSelectIDFile::OnHelpButton() { zaddin::ShowCpuHelp("html\\RTOS_SpecifyIDHeader.htm"); }

BOOL CDialogSelectIDFile::OnHelpInfo(HELPINFO*) {
  OnHelpButton();
  return TRUE;
}

CDlgRamTraceClear::CDlgRamTraceClear(CWnd* parent) : CAddinDialog(IDD, parent) {}

void CDlgRamTraceClear::OnOK() {
  osmo::RamTraceNoAsk() = ::IsDlgButtonChecked(m_hWnd, kNoAsk) == BST_CHECKED ? 1 : 0;
  EndDialog(IDOK);
}
