// The rows of a watch window as text: separated values, the indented tree
// listing, the Cue script of a watch page, and the files, printouts and
// script-log lines made from them.
#pragma once

#include <string>

#include "com/base.h"
#include "ui/commctrl.h"

namespace exprview {

class CWatchBaseWnd;
class CWatchPage;

// The tree line of a row without its line end.
std::string FormatTreeLine(const CWatchBaseWnd& window, HTREEITEM row);
// Every shown row (the blank row never): separated lines, or tree lines
// for the zero separator; each line ends with a line feed.
std::string RowsText(const CWatchBaseWnd& window, char separator);
// The script lines of a page (without "Dim w").
std::string ScriptLines(const CWatchPage& page, int pageIndex, const char* variable);
// The separator a file extension asks for: ',' csv, '\t' txt, ' ' prn;
// false for any other extension.
bool SeparatorOfExtension(const std::string& path, char& separator);

}  // namespace exprview
