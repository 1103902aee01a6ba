/*
 * Builds the docking bar of one register window and keeps its two bank combos in step with the
 * view below. CreateBar makes the tool bar, removes the buttons that do not apply to the target
 * and then creates the view. The view owns the bank lists and the chosen banks, and the bar reads
 * them to fill, select and enable the combos. In the other direction, the view's two selection
 * handlers at the end turn a combo position back into a bank for ChooseBank. A combo may not
 * exist, so the members test its pointer before use.
 */
#include "registerbar.h"

#include <cstdio>
#include <vector>

#include "addin/addin.h"
#include "context.h"
#include "dbgwin/windowservice.h"
#include "mfc/cmdtarget.h"
#include "mfc/frame.h"
#include "ui/controls.h"
#include "ui/messages.h"
#include "view.h"

using namespace cpustateview;

IMPLEMENT_DYNAMIC(CRegisterBar, CAddinBar)

BEGIN_MESSAGE_MAP(CRegisterBar, dbgwin::ViewBar<CCpuStateView>)
ON_WM_SIZE()
END_MESSAGE_MAP()

CRegisterBar::CRegisterBar(int number) : ViewBar("html\\DBG_WIN_Reg.htm", true), m_nNumber(number) {
  // The view's selection handlers reach the combos through this pointer and do nothing while it is
  // null.
  view_->m_pBar = this;
}

CRegisterBar::~CRegisterBar() = default;

BOOL CRegisterBar::CreateBar(CFrameWnd* pFrame, UINT nID) {
  if (!Create(pFrame, nID)) return FALSE;
  char caption[256];
  std::snprintf(caption, sizeof caption, "%s[%d]", zaddin::LoadAddinString(kBarBaseId).c_str(), m_nNumber);
  SetWindowText(caption);
  const bool banks = HasRegisterBanks();
  // Both tables must keep six entries, the count passed to CreateChildTools; 0 marks a separator.
  // The combo positions used below depend on this order.
  const UINT withBanks[] = {39527, 0, 38935, 0, 39511, 38951};
  const UINT withoutBanks[] = {0, 39527, 38935, 0, 39511, 38951};
  if (!dbgwin::CreateChildTools(*this, {kToolBarId, kBarBaseId, banks ? withBanks : withoutBanks, 6, 0,
                                        WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY}))
    return FALSE;
  const DWORD style = WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL;
  const bool bankList = BankCount(0) >= 1, extList = BankCount(1) >= 1;
  if (bankList) m_pBankCombo = m_pChildToolBar->InsertComboBox(banks ? 1 : 0, kBankCombo, style, 8, 5, FALSE);
  if (banks && extList) m_pExtCombo = m_pChildToolBar->InsertComboBox(3, kExtCombo, style, 8, 5, FALSE);
  // Separators share the id 0, so this removes all of them at once.
  if (!bankList || !extList) DeleteButtons(0);
  if (!banks) {
    DeleteButtons(38935);
    DeleteButtons(39527);
  }
  if (!RunningAccess()) DeleteButtons(39511);
  // Placed only after the deletions, since removing a button shifts the slots to its right.
  PlaceCombo(m_pBankCombo, kBankCombo);
  PlaceCombo(m_pExtCombo, kExtCombo);
  CRect rc;
  GetClientRect(&rc);
  if (!view_->CreateView(rc, this, kViewId, m_nNumber)) return FALSE;
  view_->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  LayoutChildren();
  return TRUE;
}

void CRegisterBar::OnSize(UINT nType, int cx, int cy) {
  CAddinBar::OnSize(nType, cx, cy);
  // A floating bar's frame without an icon takes the window's icon.
  if (!IsFloating() || IsMDIChild()) return;
  CFrameWnd* frame = GetParentFrame();
  // A frame that already has a small or big icon is left alone, so after the first WM_SETICON
  // later size messages stop here.
  if (!frame || frame == AfxGetMainWnd() || frame->SendMessage(WM_GETICON, ICON_SMALL, 0) ||
      frame->SendMessage(WM_GETICON, ICON_BIG, 0))
    return;
  if (HICON icon = ::LoadIconA(zaddin::AddinResourceHandle(), MAKEINTRESOURCEA(kBarBaseId)))
    frame->SendMessage(WM_SETICON, ICON_SMALL, static_cast<LPARAM>(icon.v));
}

BOOL CRegisterBar::PreTranslateMessage(MSG* pMsg) {
  // wParam holds a virtual key code, which for letters is the capital, so the state of Shift does
  // not matter. TRUE consumes the key; without a usable combo it goes on to the base class.
  if (pMsg->message == WM_SYSKEYDOWN && (pMsg->wParam == 'C' || pMsg->wParam == 'X')) {
    CWnd* combo = GetBankCombo(pMsg->wParam == 'C' ? 0 : 1);
    if (combo && combo->m_hWnd && m_pChildToolBar->m_hWnd && m_pChildToolBar->IsWindowVisible()) {
      combo->SetFocus();
      return TRUE;
    }
  }
  return CAddinBar::PreTranslateMessage(pMsg);
}

void CRegisterBar::DeleteButtons(UINT nID) {
  // Runs from the end, so a deletion does not shift the entries still to be checked.
  for (int i = m_pChildToolBar->GetCount() - 1; i >= 0; --i)
    if (m_pChildToolBar->GetItemID(i) == nID) m_pChildToolBar->DeleteButton(i);
}

void CRegisterBar::PlaceCombo(CWnd* combo, UINT nID) {
  if (!combo) return;
  for (int i = 0; i < m_pChildToolBar->GetCount(); ++i) {
    if (m_pChildToolBar->GetItemID(i) != nID) continue;
    CRect slot, now;
    m_pChildToolBar->GetItemRect(i, &slot);
    combo->GetWindowRect(&now);
    // Position and width come from the tool bar slot, but the combo keeps its own height.
    combo->MoveWindow(slot.left, slot.top, slot.Width(), now.Height());
    return;
  }
}

std::vector<UINT> CRegisterBar::ButtonIds() const {
  std::vector<UINT> ids;
  for (int i = 0; i < m_pChildToolBar->GetCount(); ++i) ids.push_back(m_pChildToolBar->GetItemID(i));
  return ids;
}

void CRegisterBar::FillBankCombos() {
  for (int g = 0; g < 2; ++g) {
    CWnd* combo = GetBankCombo(g);
    if (!combo || !combo->m_hWnd) continue;
    combo->SendMessage(CB_RESETCONTENT);
    const std::vector<std::string>& names = view_->m_banks[g];
    // A lone entry in the bank group is shown as "current" in place of its name.
    if (g == 0 && names.size() == 1) {
      combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("current"));
      continue;
    }
    for (const std::string& name : names) combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  // CB_RESETCONTENT also drops the selection, so it has to be set again after filling.
  SelectBankPositions();
}

void CRegisterBar::SelectBankPositions() {
  for (int g = 0; g < 2; ++g) {
    CWnd* combo = GetBankCombo(g);
    if (!combo || !combo->m_hWnd) continue;
    // With m_hasCurrent the list starts with an entry for bank -1, which moves the banks down by
    // one: bank -1 is position 0 and bank 2 is position 3. Without it, bank 2 is position 2.
    const int position = view_->BankOf(g) + (view_->m_hasCurrent[g] ? 1 : 0);
    combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(position));
  }
}

int CRegisterBar::ComboSelection(int group) const {
  CWnd* combo = GetBankCombo(group);
  // A missing combo answers like one with nothing selected, so callers need a single test.
  if (!combo || !combo->m_hWnd) return CB_ERR;
  return static_cast<int>(combo->SendMessage(CB_GETCURSEL));
}

void CRegisterBar::EnableCombos(bool bankAllowed, bool extAllowed) {
  for (int g = 0; g < 2; ++g) {
    CWnd* combo = GetBankCombo(g);
    if (!combo || !combo->m_hWnd) continue;
    const bool shown = g == 0 ? view_->m_prop.showRegisters != 0 : view_->m_prop.showExtension != 0;
    const bool allowed = g == 0 ? bankAllowed : extAllowed;
    combo->EnableWindow(shown && allowed && view_->m_banks[g].size() > 1);
  }
}

void CRegisterBar::EnableCombos() { EnableCombos(view_->CanSelectBank(0), view_->CanSelectBank(1)); }

// --- the view's bank selection from the combos ---

void CCpuStateView::OnBankSelected() {
  if (!m_pBar) return;
  const int position = m_pBar->ComboSelection(0);
  // CB_ERR is -1 and would pass for a bank number after the subtraction below, so it is caught
  // first.
  if (position == CB_ERR) return;
  // The reverse of SelectBankPositions: with a current entry, position 0 gives bank -1 and
  // position 3 gives bank 2.
  ChooseBank(0, position - (m_hasCurrent[0] ? 1 : 0));
}

void CCpuStateView::OnExtBankSelected() {
  if (!m_pBar) return;
  const int position = m_pBar->ComboSelection(1);
  if (position == CB_ERR) return;
  ChooseBank(1, position - (m_hasCurrent[1] ? 1 : 0));
}
