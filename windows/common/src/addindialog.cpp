#include "dbgwin/addindialog.h"

#include "addin/addin.h"
#include "mfc/msgmap.h"
#include "mfc/resscope.h"

namespace dbgwin {

BEGIN_MESSAGE_MAP(CAddinDialog, CDialog)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

INT_PTR CAddinDialog::DoModal() {
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  return CDialog::DoModal();
}

BOOL CAddinDialog::OnHelpInfo(HELPINFO* info) {
  if (!helpTopic_) return CDialog::OnHelpInfo(info);
  zaddin::ShowCpuHelp(helpTopic_);
  return TRUE;
}

}  // namespace dbgwin
