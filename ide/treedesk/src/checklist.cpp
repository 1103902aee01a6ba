#include "checklist.h"

#include "mfc/globals.h"
#include "ui/msgbox.h"
#include "mfc/wnd.h"
#include "prjsvc.h"
#include "win/syscolor.h"

namespace treedesk {

CCheckListCtrl::CCheckListCtrl() {
  HINSTANCE previous = AfxGetResourceHandle();
  if (ResourceModule()) AfxSetResourceHandle(ResourceModule());
  if (checkImages.Create(kBitmapCheckBoxes, 12, 0, RGB(255, 0, 255)))
    checkImages.SetBkColor(::GetSysColor(COLOR_WINDOW));
  AfxSetResourceHandle(previous);
}

void CCheckListCtrl::AttachImages() {
  if (m_hWnd && checkImages.GetSafeHandle()) SetImageList(&checkImages, LVSIL_SMALL);
}

BOOL CCheckListCtrl::UseCheckImages() {
  AttachImages();
  SetExtendedStyle(LVS_EX_FULLROWSELECT);
  return 1;
}

void CCheckListCtrl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  UINT flags = 0;
  const int hit = HitTest(point, &flags);
  if (hit < 0) {
    for (int i = 0; i < GetItemCount(); ++i) DeselectItem(i);
    return;
  }
  if (flags == LVHT_ONITEMLABEL) {
    if (IsItemSelected(hit))
      DeselectItem(hit);
    else
      SelectItem(hit);
    return;
  }
  if (flags != LVHT_ONITEMICON) return;
  if (!IsItemSelected(hit)) {
    if (GetCheck(hit))
      ClearCheck(hit);
    else
      SetCheck(hit);
    return;
  }
  const bool check = !GetCheck(hit);
  for (int i = 0; i < GetItemCount(); ++i) {
    if (!IsItemSelected(i)) continue;
    if (check)
      SetCheck(i);
    else
      ClearCheck(i);
  }
}

LRESULT CCheckListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    OnLButtonDown(static_cast<UINT>(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    return 0;
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

void CCheckListCtrl::SelectItem(int item) {
  SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CCheckListCtrl::DeselectItem(int item) { SetItemState(item, LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }

BOOL CCheckListCtrl::IsItemSelected(int item) const { return (GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED) != 0; }

void CCheckListCtrl::SetImage(int item, int image) {
  LVITEM row = {};
  row.mask = LVIF_IMAGE;
  row.iItem = item;
  row.iImage = image;
  SetItem(&row);
}

void CCheckListCtrl::SetCheck(int item) { SetImage(item, 1); }

void CCheckListCtrl::ClearCheck(int item) { SetImage(item, 0); }

BOOL CCheckListCtrl::GetCheck(int item) const {
  LVITEM row = {};
  row.mask = LVIF_IMAGE;
  row.iItem = item;
  if (!GetItem(&row)) return FALSE;
  return row.iImage != 0;
}

int ConfirmFolderDrop(CWnd* view) {
  const std::string text = LoadText(4514), caption = LoadText(4515);
  HWND owner = view ? view->GetSafeHwnd() : HWND();
  return ::MessageBoxA(owner, text.c_str(), caption.c_str(), MB_ICONWARNING | MB_YESNO) == IDYES ? 1 : 0;
}

}  // namespace treedesk
