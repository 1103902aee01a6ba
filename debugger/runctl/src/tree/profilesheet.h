// The profile property sheet that the debugger tree opens: the one place
// that decides which sheet that is.
#pragma once

#include <string>

#include "conn/sheet.h"

namespace runctl {

// Runs the sheet on the profile file modally; true when it ended with OK.
bool ShowProfileProperties(conn::ConnHost& host, conn::PagePartners& partners, HINSTANCE resources,
                           const std::string& profile, CWnd* parent, const conn::SheetPageTests& tests);

}  // namespace runctl
