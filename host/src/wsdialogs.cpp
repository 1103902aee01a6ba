#include "zelt/wsdialogs.h"

#include "addin/addin.h"
#include "shell/htmlhelp.h"
#include "ui/controls.h"
#include "zelt/zeltapp.h"

namespace zelt {

void ShowHostHelpTopic(const char* topic) {
  CZeltApp* app = GetZeltApp();
  if (!app) return;
  IDispatch* application = app->ApplicationDispatch();
  std::string path = application ? zaddin::GetCpuHelpPath(application, topic) : std::string();
  // Without the project's help file the host's own topic is shown.
  if (path.empty()) path = topic;
  HtmlHelpA(app->MainWindow(), app->HelpFilePath().c_str(), HH_DISPLAY_TOPIC,
            reinterpret_cast<DWORD_PTR>(path.c_str()));
}

BEGIN_MESSAGE_MAP(CLOCKDialog, CDialog)
ON_BN_CLICKED(13371, OnTakeOver)
ON_BN_CLICKED(13370, OnLockHelp)
END_MESSAGE_MAP()

CLOCKDialog::CLOCKDialog(CWnd* pParent) : CDialog(13167, pParent) {}

void CLOCKDialog::OnTakeOver() { EndDialog(3); }

void CLOCKDialog::OnLockHelp() { ShowHostHelpTopic("html\\FRM_DLG_LocFile.htm"); }

BEGIN_MESSAGE_MAP(CDlgSelectProject, CDialog)
ON_LBN_SELCHANGE(13347, OnSelChange)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CDlgSelectProject::CDlgSelectProject(CWnd* pParent) : CDialog(13160, pParent) {}

BOOL CDlgSelectProject::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, 13347);
  for (const std::string& entry : m_entries)
    ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
  return TRUE;
}

void CDlgSelectProject::OnSelChange() { ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE); }

void CDlgSelectProject::OnOK() {
  HWND list = ::GetDlgItem(m_hWnd, 13347);
  LRESULT sel = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
  m_nIndex = sel == LB_ERR ? 0 : static_cast<int>(sel);
  if (sel != LB_ERR) {
    LRESULT len = ::SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    std::string text(static_cast<size_t>(len > 0 ? len : 0) + 1, '\0');
    ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    m_strText = text;
  }
  CDialog::OnOK();
}

BOOL CDlgSelectProject::OnHelpInfo(HELPINFO* pHelpInfo) {
  ShowHostHelpTopic("html\\FRM_DLG_Projects.htm");
  return CWnd::OnHelpInfo(pHelpInfo);
}

}  // namespace zelt
