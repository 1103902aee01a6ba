// What HistView's dialogs share: their templates and texts from the
// add-in's resources while they run, and switching a control on or off.
#pragma once

#include "addin/addin.h"
#include "mfc/dialog.h"
#include "mfc/resscope.h"

namespace histview {

class CHistDialog : public CDialog {
 public:
  using CDialog::CDialog;
  INT_PTR DoModal() override {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    return CDialog::DoModal();
  }
};

inline void EnableDlgControl(CWnd* dialog, UINT id, bool on) {
  if (HWND item = ::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(id))) ::EnableWindow(item, on);
}

}  // namespace histview
