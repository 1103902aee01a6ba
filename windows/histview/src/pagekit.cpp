/*
 * Helpers that trace settings pages use to work on their controls by ID and to turn down an apply.
 * A missing control is tolerated: reads answer -1 or null and changes do nothing. FillComboCodes
 * stores each code as item data, and ComboData and SelectComboData later work on that data instead
 * of on positions or texts.
 */
#include "pagekit.h"

#include "addin.h"
#include "dbgwin/profile.h"
#include "pilothub/manager.h"
#include "tracesettings.h"

namespace histview {

LONG ComboData(CWnd* page, UINT id) {
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(id)));
  const int at = combo ? combo->GetCurSel() : -1;
  return at < 0 ? -1 : static_cast<LONG>(combo->GetItemData(at));
}

void SelectComboData(CWnd* page, UINT id, LONG value) {
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(id)));
  if (!combo) return;
  // The search goes by stored code, so it still finds the entry when the box orders its texts
  // differently from the code list.
  for (int i = 0; i < combo->GetCount(); ++i)
    if (static_cast<LONG>(combo->GetItemData(i)) == value) {
      combo->SetCurSel(i);
      return;
    }
  combo->SetCurSel(-1);
}

void FillComboCodes(CWnd* page, UINT id, const NumberList& codes, const std::function<std::string(LONG)>& text) {
  auto* combo = static_cast<CComboBox*>(page->GetDlgItem(static_cast<int>(id)));
  if (!combo) return;
  // AddString answers the index the entry really got, so the code stays with its text even in a
  // sorting box.
  for (DWORD code : codes) combo->SetItemData(combo->AddString(text(static_cast<LONG>(code)).c_str()), code);
}

void EnablePageControl(CWnd* page, UINT id, bool on) {
  if (CWnd* w = page->GetDlgItem(static_cast<int>(id))) w->EnableWindow(on ? TRUE : FALSE);
}

void HidePageControl(CWnd* page, UINT id) {
  if (CWnd* w = page->GetDlgItem(static_cast<int>(id))) w->ShowWindow(SW_HIDE);
}

CWnd* ControlBefore(CWnd* page, UINT id) {
  CWnd* w = page->GetDlgItem(static_cast<int>(id));
  return w ? w->GetWindow(GW_HWNDPREV) : nullptr;
}

bool TraceTargetRunning() {
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  return manager && manager->IsStopped() == 0;
}

BOOL RefuseApply(CPropertyPage* page, HRESULT hr) {
  ReportTraceFailure(hr);
  if (auto* sheet = dynamic_cast<CPropertySheet*>(page->GetParent())) sheet->SetActivePage(page);
  return FALSE;
}

}  // namespace histview
