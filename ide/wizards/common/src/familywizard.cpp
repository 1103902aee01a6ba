/*
 * Runs the wizard sheet whose pages depend on a chosen device family, and the finish page that
 * lists the files to be made. The sheet looks up the template folder once while it starts, and the
 * pages share the sheet's state. Each time the finish page is shown it asks FilesToMake for its
 * rows again, and on Finish it leaves its check box in the sheet's finishFlag as text.
 */
#include "wizardkit/familywizard.h"

#include "mfc/ddx.h"
#include "ui/commctrl.h"
#include "ui/window.h"
#include "wizardkit/wizardpages.h"

namespace wizardkit {

CFamilySheet::CFamilySheet(const char* caption, CWnd* parent) : CPropertySheet(caption, parent) { SetWizardMode(); }

BOOL CFamilySheet::OnInitDialog() {
  ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
  // Set before the base call, so the folder is known to whatever that call starts.
  templateFolder = FindTemplateFolder();
  const BOOL answer = CPropertySheet::OnInitDialog();
  HideSheetHelp(m_hWnd);
  return answer;
}

BOOL CFamilyPage::OnSetActive() {
  const BOOL answer = CPropertyPage::OnSetActive();
  SetButtons();
  return answer;
}

BOOL CFamilyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == familyCombo_ && HIWORD(wParam) == CBN_SELCHANGE) {
    // The family change is handled first, so SetButtons judges the new choice.
    FamilyChanged();
    SetButtons();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

void CFinishPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Check(dx, layout_.check, checked);
}

BOOL CFinishPage::OnInitDialog() {
  const BOOL answer = CPropertyPage::OnInitDialog();
  AddFileColumn(::GetDlgItem(m_hWnd, layout_.list), layout_.loadText(layout_.columnText));
  return answer;
}

BOOL CFinishPage::OnSetActive() {
  const BOOL answer = CPropertyPage::OnSetActive();
  auto* sheet = dynamic_cast<CFamilySheet*>(GetSheet());
  if (!sheet) return answer;
  // With three pages, index 1 gives 2 < 3 and shows Next; index 2 gives 3 < 3 and shows Finish.
  const bool follows = sheet->GetPageIndex(this) + 1 < sheet->GetPageCount();
  sheet->SetWizardButtons(PSWIZB_BACK | (follows ? PSWIZB_NEXT : PSWIZB_FINISH));
  HWND list = ::GetDlgItem(m_hWnd, layout_.list);
  ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  std::vector<std::string> rows;
  if (FilesToMake(*sheet, rows)) ShowFileRows(list, rows, layout_.alwaysScrollBar);
  return answer;
}

BOOL CFinishPage::OnWizardFinish() {
  // Copies the check box into checked through DoDataExchange; without it finishFlag would get an
  // old value.
  UpdateData(TRUE);
  if (auto* sheet = dynamic_cast<CFamilySheet*>(GetSheet())) sheet->finishFlag = std::to_string(checked);
  return CPropertyPage::OnWizardFinish();
}

}  // namespace wizardkit
