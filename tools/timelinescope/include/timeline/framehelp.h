// The framework's help commands of a main frame, with the application's
// help file: Help Topics (the finder), Help (the frame's topic), default
// help (the index) and context help (the topic of the window clicked next).
#pragma once

#include "mfc/wnd.h"

#ifndef WM_HELPHITTEST
#define WM_HELPHITTEST 0x0366  // the framework's context-help query
#endif

namespace timeline {

// The topic of a main frame made from resource 128: the framework's
// resource help base and 128.
constexpr DWORD kFrameHelpContext = 0x20000 + 128;

// Carries out one of ID_HELP_FINDER, ID_HELP, ID_DEFAULT_HELP and
// ID_CONTEXT_HELP for the frame; FALSE for any other command.
BOOL FrameHelpCommand(CWnd& frame, UINT id);

}  // namespace timeline
