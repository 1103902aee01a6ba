// What the wizard sheets of the New dialog and of a project conversion
// share: the sheet without its Help button, and the finish page's list of
// the files to be made.
#pragma once

#include <string>
#include <vector>

#include "ui/window.h"

namespace wizardkit {

// Hides a wizard sheet's Help button; Cancel takes its place at the lower
// right corner.
void HideSheetHelp(HWND sheet);

// Gives a list view one column as wide as its client area.
void AddFileColumn(HWND list, const std::string& title);

// Puts the rows into a one-column list view and widens the column to the
// widest row (at least the client width), plus a scroll bar's width always
// or only when a row is wider than the client area.
void ShowFileRows(HWND list, const std::vector<std::string>& rows, bool alwaysScrollBar);

}  // namespace wizardkit
