// The list control with check marks of TreeDesk's property pages, and the
// view's own question before dropped folders are added.
#pragma once

#include "mfc/ctrl.h"

class CWnd;

namespace treedesk {

inline constexpr UINT kBitmapCheckBoxes = 4415;

class CCheckListCtrl : public CListCtrl {
 public:
  // Makes the image list: the empty box (0) and the checked box (1).
  CCheckListCtrl();
  ~CCheckListCtrl() override = default;

  // Gives the control its check images (once its window exists).
  void AttachImages();
  // The check images as small images and full-row selection as the one
  // extended style; answers 1.
  BOOL UseCheckImages();
  // A click: on no item deselects all, on a label toggles its selection,
  // on the check image of a selected item gives every selected item the
  // opposite of its check (else only the item's check toggles).
  void OnLButtonDown(UINT flags, CPoint point);
  void SelectItem(int item);
  void DeselectItem(int item);
  BOOL IsItemSelected(int item) const;
  void SetCheck(int item);
  void ClearCheck(int item);
  BOOL GetCheck(int item) const;

  CImageList checkImages;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetImage(int item, int image);
};

// Asks text 4514 (caption 4515, warning, Yes and No) over the view: 1 for
// Yes, 0 for No.
int ConfirmFolderDrop(CWnd* view);

}  // namespace treedesk
