// RunCtl's modal dialogs of the start sequence and program load, on
// templates of the resource library.
#pragma once

#include <functional>
#include <string>

#include "com/server.h"

namespace runctl {

// 9161: IDYES or IDNO; dontAsk receives the box 10205.
int RunLoadConfirmDialog(HINSTANCE resources, HWND parent, bool& dontAsk);
// 9219: IDYES, IDNO or IDCANCEL; remember starts as given, receives 10399
// (cleared on Cancel).
int RunBuildConfirmDialog(HINSTANCE resources, HWND parent, const std::string& files, bool& remember);
// 9291: TRUE on OK.
bool RunDebugMonitorDialog(HINSTANCE resources, HWND parent);
// 9280: IDYES or IDNO.
int RunPasswordConfirmDialog(HINSTANCE resources, HWND parent);
// 9249 polls check every second until it passes (OK) or Cancel (10500);
// 9250 (askOnce) runs it once on 10505 and ends with OK.  TRUE on OK.
bool RunSecurityReleaseDialog(HINSTANCE resources, HWND parent, bool askOnce, const std::function<bool()>& check);

// The build dialog's file list: no leading line feed, CR LF between lines.
std::string BuildListText(const std::string& files);

}  // namespace runctl
