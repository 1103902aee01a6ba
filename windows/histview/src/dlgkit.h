// What HistView's dialogs share: their templates and texts from the
// add-in's resources while they run, switching a control on or off and
// bitmap buttons.
#pragma once

#include "dbgwin/addindialog.h"
#include "addin/addin.h"
#include "mfc/bitmapbutton.h"
#include "mfc/dialog.h"
#include "mfc/resscope.h"

namespace histview {

using CHistDialog = dbgwin::CAddinDialog;

inline void EnableDlgControl(CWnd* dialog, UINT id, bool on) {
  if (HWND item = ::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(id))) ::EnableWindow(item, on);
}

// A dialog's push button drawn with the add-in's bitmaps (up, and pressed
// unless 0); without the up bitmap it keeps its caption.
inline void LoadBitmapButton(CBitmapButton& button, CWnd* dialog, UINT id, UINT up, UINT pressed) {
  if (!button.SubclassDlgItem(id, dialog)) return;
  if (button.LoadBitmaps(up, pressed)) button.ModifyStyle(0x0F, BS_OWNERDRAW);
}

}  // namespace histview
