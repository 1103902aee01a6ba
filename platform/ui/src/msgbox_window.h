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

// A standard icon (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK)
// drawn as the boxes draw it, 32 pixels square from the rectangle's top
// left; nothing for another number.
void DrawStandardIcon(HDC dc, const RECT& r, ULONG_PTR idi);

}  // namespace zui::detail
