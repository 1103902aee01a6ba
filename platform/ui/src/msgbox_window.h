// A message box as a dialog window, for a person to answer.
#pragma once

#include "ui/msgbox.h"

namespace zui::detail {

// The Help button of a box with MB_HELP: the box's help callback gets the
// help context, or the owner gets WM_HELP; the box stays open.
void MessageBoxHelp(const MSGBOXPARAMSA& p);

// Shows the box modal to its owner and waits for a person's answer (a
// button's id); 0 when the box could not be shown or the loop ended first.
int RunMessageBoxWindow(const MSGBOXPARAMSA& p, const std::string& text, const std::string& caption);

// The classic picture of a box's icon (MB_ICONHAND, MB_ICONQUESTION,
// MB_ICONEXCLAMATION, MB_ICONASTERISK), 32 pixels square at the rectangle's
// top left; the standard icons (IDI_*) show it too.
void DrawBoxIcon(HDC dc, const RECT& r, UINT kind);
// The box kind a standard icon shows (0: none).
UINT BoxIconKindOf(HICON icon);

}  // namespace zui::detail
