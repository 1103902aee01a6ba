/*
 * Asks for confirmation with a warning icon and a box to stop further asking. The caller reads
 * m_bDoNotAsk after the dialog has closed.
 */
#include "dbgwin/rammonitorcleardlg.h"

#include "addin/addin.h"
#include "mfc/ddx.h"
#include "mfc/resscope.h"
#include "ui/controls.h"
#include "ui/messages.h"

CRamMonitorClearDlg::CRamMonitorClearDlg(UINT templateId, CWnd* pParent) : CAddinDialog(templateId, pParent) {}

void CRamMonitorClearDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kDoNotAskId, m_btnDoNotAsk);
}

BOOL CRamMonitorClearDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* icon = GetDlgItem(kIconId))
    icon->SendMessage(STM_SETICON, static_cast<WPARAM>(LoadIcon(HINSTANCE(), IDI_WARNING).v), 0);
  return TRUE;
}

void CRamMonitorClearDlg::OnOK() {
  // Read before EndDialog, while the check box still exists. Cancelling doesn't come through here,
  // so the member keeps its value.
  m_bDoNotAsk = m_btnDoNotAsk.GetCheck() == BST_CHECKED;
  EndDialog(IDOK);
}
