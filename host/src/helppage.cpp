/*
 * Opens the host's help file at a property page's own topic when help is asked for there, then
 * lets the base class handle the request too.
 */
#include "zelt/helppage.h"

#include "mfc/msgmap.h"
#include "shell/htmlhelp.h"
#include "zelt/zeltapp.h"

namespace zelt {

void ShowPageHelp(const char* topic) {
  CZeltApp* app = GetZeltApp();
  if (!app) return;
  HtmlHelpA(app->MainWindow(), app->HelpFilePath().c_str(), HH_DISPLAY_TOPIC, reinterpret_cast<DWORD_PTR>(topic));
}

IMPLEMENT_DYNAMIC(CHelpPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CHelpPage, CPropertyPage)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CHelpPage::OnHelpInfo(HELPINFO* pHelpInfo) {
  ShowPageHelp(HelpTopic());
  return CPropertyPage::OnHelpInfo(pHelpInfo);
}

}  // namespace zelt
