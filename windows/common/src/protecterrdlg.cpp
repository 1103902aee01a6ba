/*
 * Shows a memory protection error with its message, error icon and help page. m_nKind selects both
 * text and help, where 1 means writing and any other value reading, so it must be set before the
 * dialog opens.
 */
#include "dbgwin/protecterrdlg.h"

#include "addin/addin.h"
#include "mfc/resscope.h"
#include "ui/controls.h"
#include "ui/messages.h"

BEGIN_MESSAGE_MAP(CMemoryProtectErrDlg, CDialog)
ON_BN_CLICKED(9, OnHelp)
END_MESSAGE_MAP()

CMemoryProtectErrDlg::CMemoryProtectErrDlg(UINT templateId, CWnd* pParent) : CAddinDialog(templateId, pParent) {}

BOOL CMemoryProtectErrDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_strMessage = zaddin::LoadAddinString(m_nKind == 1 ? kWriteText : kReadText).c_str();
  // The icon is a shared system one, so nothing has to destroy it.
  if (CWnd* icon = GetDlgItem(kIconId))
    icon->SendMessage(STM_SETICON, static_cast<WPARAM>(LoadIcon(HINSTANCE(), IDI_HAND).v), 0);
  SetDlgItemText(kMessageId, m_strMessage);
  return TRUE;
}

void CMemoryProtectErrDlg::OnHelp() {
  zaddin::ShowCpuHelp(m_nKind == 1 ? "html\\DBG_DLG_MemoryWriteProtect.htm" : "html\\DBG_DLG_MemoryReadProtect.htm");
}
