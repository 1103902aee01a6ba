#include "dbgwin/windowbar.h"

#include "addin/addin.h"
#include "mfc/cmdtarget.h"

namespace dbgwin {

BEGIN_MESSAGE_MAP(WindowBar, CAddinBar)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL WindowBar::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp(helpTopic_);
  return TRUE;
}

}  // namespace dbgwin
