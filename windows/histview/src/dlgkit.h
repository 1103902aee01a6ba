// What HistView's dialogs share: their templates and texts from the
// add-in's resources while they run, and switching a control on or off.
#pragma once

#include "dbgwin/addindialog.h"
#include "addin/addin.h"
#include "mfc/dialog.h"
#include "mfc/resscope.h"

namespace histview {

using CHistDialog = dbgwin::CAddinDialog;

inline void EnableDlgControl(CWnd* dialog, UINT id, bool on) {
  if (HWND item = ::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(id))) ::EnableWindow(item, on);
}

}  // namespace histview
