/*
 * Shows the add-in's dialogs modally and opens its help topics; the warning dialog fills in its
 * icon and text on start and handles the Help button itself, leaving other commands to CDialog.
 */
#include "warningdlg.h"

#include "addin.h"
#include "mfc/resscope.h"
#include "shell/htmlhelp.h"

namespace triggerview {

INT_PTR RunModalDialog(CDialog& dialog) {
  // Must stay in scope until DoModal returns, so that the dialog's resources are looked up in the
  // add-in's module.
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return dialog.DoModal();
}

void OpenHelpTopic(const char* topic) {
  const std::string path = zaddin::GetCpuHelpPath(Addin().app, topic);
  if (!path.empty()) HtmlHelp(nullptr, path.c_str(), HH_DISPLAY_TOPIC, 0);
}

BOOL CEventWarningDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* icon = GetDlgItem(10098))
    icon->SendMessage(STM_SETICON, static_cast<WPARAM>(LoadIcon(HINSTANCE(), IDI_EXCLAMATION).v), 0);
  SetDlgItemText(10097, m_text.c_str());
  return TRUE;
}

BOOL CEventWarningDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDHELP && HIWORD(wParam) == BN_CLICKED) {
    OpenHelpTopic("html\\DBG_DLG_EventSeqRelease.htm");
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

}  // namespace triggerview
