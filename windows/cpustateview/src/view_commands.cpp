// The register window's properties and bank dialogs and its context menu.

#include "addin/addin.h"
#include "addin/menukeys.h"
#include "context.h"
#include "dbgwin/output.h"
#include "dialogs.h"
#include "mfc/app.h"
#include "mfc/cmdtarget.h"
#include "registerbar.h"
#include "res/res.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "view.h"
#include "win/text.h"

using namespace cpustateview;

void CCpuStateView::OnProperties() {
  CRegisterProperty dialog(this);
  dialog.m_nFormat = m_prop.format;
  dialog.m_strCycle = m_prop.refreshCycle;
  dialog.m_bKeepMarks = m_prop.keepMarks;
  dialog.m_bFloat = m_prop.floatDisplay;
  dialog.m_bPeriodicAllowed = PeriodicRefreshAllowed();
  int floatOption = 0;
  dialog.m_bFloatOption = HasRegisterBanks(&floatOption) && floatOption == 1;
  if (dialog.DoModal() != IDOK) return;
  const bool formatChanged = dialog.m_nFormat != m_prop.format;
  m_prop.format = dialog.m_nFormat;
  if (!zw::EqualNoCase(dialog.m_strCycle, m_prop.refreshCycle)) SetRefreshCycle(dialog.m_strCycle);
  m_prop.keepMarks = dialog.m_bKeepMarks ? 1 : 0;
  m_prop.floatDisplay = dialog.m_bFloat ? 1 : 0;
  FetchRegisters();
  Refresh(FALSE, FALSE);
  if (formatChanged) RecalcLayout();
}

void CCpuStateView::BankDialog(int group) {
  CRegisterBankDlg dialog(group == 1, this);
  dialog.m_banks = m_banks[group];
  dialog.m_nPosition = BankOf(group) + (m_hasCurrent[group] ? 1 : 0);
  if (dialog.DoModal() != IDOK || dialog.m_nPosition < 0) return;
  (group == 0 ? m_prop.bankIndex : m_prop.extBankIndex) = dialog.m_nPosition - (m_hasCurrent[group] ? 1 : 0);
  if (m_pBar) m_pBar->SelectBankPositions();
  ChooseBank(group, BankOf(group));
}

void CCpuStateView::OnBankDialog() { BankDialog(0); }

void CCpuStateView::OnExtBankDialog() { BankDialog(1); }

void CCpuStateView::OnUpdateBankDialog(CCmdUI* pCmdUI) { pCmdUI->Enable(m_banks[0].size() > 1); }

void CCpuStateView::OnUpdateExtBankDialog(CCmdUI* pCmdUI) { pCmdUI->Enable(m_banks[1].size() > 1); }

HMENU CCpuStateView::LoadContextMenu(HMENU& popup) {
  HMENU menu = dbgwin::LoadContextMenu(kBarBaseId, popup);
  if (!menu) return HMENU();
  pilothub::IRegisterCommand* command = Addin().registerCommand;
  VARIANT answer;
  VariantInit(&answer);
  const bool noBanks = !command || command->HasExtendedSet(&answer) == S_FALSE;
  VariantClear(&answer);
  if (noBanks || GroupBlocked(1)) {
    ::DeleteMenu(popup, kShowExtensionCommand, MF_BYCOMMAND);
    ::DeleteMenu(popup, kShowRegistersCommand, MF_BYCOMMAND);
  }
  if (!m_pBar || !m_pBar->GetBankCombo(0) || !m_prop.showRegisters || GroupBlocked(0))
    ::DeleteMenu(popup, kBankDialogCommand, MF_BYCOMMAND);
  if (!m_pBar || !m_pBar->GetBankCombo(1) || !m_prop.showExtension || GroupBlocked(1))
    ::DeleteMenu(popup, kExtBankDialogCommand, MF_BYCOMMAND);
  if (!PeriodicRefreshAllowed()) ::DeleteMenu(popup, kPeriodicCommand, MF_BYCOMMAND);
  if (!m_pBar || !m_pBar->GetChildToolBar() || m_pBar->GetChildToolBar()->GetCount() == 0)
    ::DeleteMenu(popup, 39170, MF_BYCOMMAND);
  // The clear-marks item shows the key of its key id.
  zaddin::SetMenuKeyTexts(popup, Addin().app,
                          [](UINT id) { return id == kClearMarksCommand ? static_cast<UINT>(kClearMarksKey) : id; });
  return menu;
}

void CCpuStateView::OnContextMenu(CWnd*, CPoint point) {
  HMENU popup;
  HMENU menu = LoadContextMenu(popup);
  dbgwin::TrackContextMenu(this, point, menu, popup);
}
