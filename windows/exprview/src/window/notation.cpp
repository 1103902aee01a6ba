/*
 * Provides the option page for the number notation and releases the watch window's RAM monitoring
 * on request. The page reads the notation from the add-in's service, maps it to a combo index and
 * writes it back on Apply. One static slot owns the page together with the token under which the
 * option sheet receives it.
 */
#include "window/notation.h"

#include <memory>

#include "addin.h"
#include "addin/addin.h"
#include "addin/debugoption.h"
#include "dbgwin/connect.h"
#include "dbgwin/rammonitorcleardlg.h"
#include "mfc/app.h"
#include "mfc/ctrl.h"
#include "mfc/resscope.h"
#include "symstore/evalobjects.h"
#include "watch/rammonitor.h"
#include "watch/watchmanager.h"
#include "win/handles.h"

namespace exprview {

namespace {

constexpr UINT kNotationCombo = 10559;
// The page's place in the debugger option sheet.
constexpr SHORT kNotationPagePosition = 6;

// The token stands for the address of the page, so both are made and given up together.
struct NotationSlot {
  std::unique_ptr<CNotationOptionPage> page;
  std::uint32_t token = 0;
};

NotationSlot& Slot() {
  static NotationSlot slot;
  return slot;
}

}  // namespace

// The combo order differs from the notation numbers: 3 maps to index 1 and back to 3. Unknown
// values fall to index 0, General.
int NotationIndex(LONG notation) {
  switch (notation) {
    case 3:
      return 1;
    case 2:
      return 2;
    default:
      return 0;
  }
}

SHORT NotationOfIndex(int index) { return index == 1 ? 3 : index == 2 ? 2 : 1; }

BEGIN_MESSAGE_MAP(CNotationOptionPage, CPropertyPage)
ON_CBN_SELCHANGE(kNotationCombo, OnChanged)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

CNotationOptionPage::CNotationOptionPage() : CPropertyPage(9258) { m_psp.dwFlags &= ~PSP_HASHELP; }

BOOL CNotationOptionPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SHORT notation = 1;
  // Without a service, or when the call fails, the page starts with General.
  if (!Addin().service || FAILED(Addin().service->get_Notation(&notation))) notation = 1;
  index = NotationIndex(notation);
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kNotationCombo))) {
    for (const char* name : {"General", "Exponent", "Fixed-point"}) combo->AddString(name);
    combo->SetCurSel(index);
  }
  return TRUE;
}

BOOL CNotationOptionPage::OnApply() {
  // With no selection the index is -1, which NotationOfIndex maps to 1, General.
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kNotationCombo))) index = combo->GetCurSel();
  // Sets the evaluator's notation, announces it and redraws the windows.
  if (Addin().service) Addin().service->put_Notation(NotationOfIndex(index));
  return CPropertyPage::OnApply();
}

BOOL CNotationOptionPage::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\DBG_DLG_DbgOptNotation.htm");
  return TRUE;
}

void InsertNotationPage() {
  // The slot holds one page, so an earlier one is released before it is replaced.
  ReleaseNotationPage();
  zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
  NotationSlot& slot = Slot();
  slot.page = std::make_unique<CNotationOptionPage>();
  slot.token = zw::TokenFromPointer(slot.page.get());
  // A failure of the sheet's call is not the page's to report.
  zaddin::InsertDebugOptionPage(Addin().app, slot.token, kNotationPagePosition);
}

void ReleaseNotationPage() {
  NotationSlot& slot = Slot();
  // The token goes before the page it refers to. Every step tests or clears its part, so a second
  // call does nothing.
  if (slot.token) zw::ReleasePointerToken(slot.token);
  slot.token = 0;
  if (slot.page && slot.page->m_hWnd) slot.page->DestroyWindow();
  slot.page.reset();
}

bool& RamTraceAskAgain() {
  static bool ask = true;
  return ask;
}

bool ReleaseWatchRamTrace(bool ask) {
  RamMonitor& monitor = RamMonitor::Get();
  if (monitor.GetPeriodicalCount() == 0) return true;
  if (ask && RamTraceAskAgain()) {
    CRamMonitorClearDlg dialog(9229, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK) return false;
    // Reached after OK alone: a refusal returns above and leaves the question switched on.
    if (dialog.m_bDoNotAsk) RamTraceAskAgain() = false;
  }
  monitor.RemoveAllPeriodical();
  if (Addin().watches) Addin().watches->Redraw();
  return true;
}

}  // namespace exprview
