#include "zelt/propsheet.h"

#include "ui/messages.h"
#include "ui/msgbox.h"
#include "ui/window.h"

namespace zelt {

namespace {
constexpr int kHelpButton = 9;
constexpr int kApplyButton = 12321;
}  // namespace

IMPLEMENT_DYNAMIC(CMyPropertySheet, CPropertySheet)

CMyPropertySheet::CMyPropertySheet(BOOL allowOK, UINT nIDCaption, CWnd* pParentWnd, CPropertyPage* pFirstPage)
    : CPropertySheet(nIDCaption, pParentWnd), allowOK_(allowOK) {
  if (pFirstPage) AddPage(pFirstPage);
}

BOOL CMyPropertySheet::OnInitDialog() {
  BOOL result = CPropertySheet::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  for (int id : {kHelpButton, kApplyButton})
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
  CWnd* ok = GetDlgItem(IDOK);
  if (ok && !allowOK_) ok->EnableWindow(FALSE);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  if (cancel) {
    CRect client, rect;
    GetClientRect(&client);
    cancel->GetWindowRect(&rect);
    ScreenToClient(&rect);
    int left = client.right - 8 - rect.Width();
    int top = client.bottom - 6 - rect.Height();
    cancel->MoveWindow(left, top, rect.Width(), rect.Height());
    if (ok) {
      CRect okRect;
      ok->GetWindowRect(&okRect);
      ScreenToClient(&okRect);
      ok->MoveWindow(left - 8 - okRect.Width(), top, okRect.Width(), okRect.Height());
    }
  }
  return result;
}

IMPLEMENT_DYNAMIC(CMyCustomPropertySheet, CMyPropertySheet)

BOOL CMyCustomPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != IDOK) return CMyPropertySheet::OnCommand(wParam, lParam);
  CPropertyPage* page = GetActivePage();
  if (!page) {
    EndDialog(IDOK);
    return TRUE;
  }
  auto* custom = dynamic_cast<CMyCustomSheetPage*>(page);
  if (!page->UpdateData(TRUE) || (custom && !custom->PrepareCreate())) return TRUE;
  ShowWindow(SW_HIDE);
  if (custom && !custom->CreateItem()) {
    ShowWindow(SW_SHOW);
    return TRUE;
  }
  EndDialog(IDOK);
  return TRUE;
}

}  // namespace zelt
