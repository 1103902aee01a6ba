// A list column widened to show a text whole.
#pragma once

#include <string>

class CListCtrl;

namespace dbgwin {

// Widens the report list's column to the text's width in the list's font
// and the cell's margins; a wider column stays as it is.
void FitColumnToText(CListCtrl* list, int column, const std::string& text);

}  // namespace dbgwin
