// The Save As dialog of a debugger window.
#pragma once

#include <optional>
#include <string>

#include "mfc/wnd.h"

namespace dbgwin {

// Where the user chose to save: the path and the file type picked (the
// 1-based index of the filter).
struct SaveChoice {
  std::string path;
  DWORD filter = 0;
};

// The Save As dialog over view, asking before a file is replaced: name
// proposed, the default extension and the add-in's filter string
// filterId; nothing when cancelled.
std::optional<SaveChoice> AskSavePath(CWnd* view, const std::string& name, const char* extension, UINT filterId);
// A window's caption ("" for none), such as the bar's a Save As proposes.
std::string WindowCaption(const CWnd* wnd);

}  // namespace dbgwin
