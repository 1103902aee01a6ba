// OsmoView's add-in shell: the COM classes, the connection to the host and
// the debugger server, the commands with their menu and tool bar, and the
// host and debugger events that drive the RTOS windows.
#pragma once

#include "addin/addin.h"
#include "com/server.h"
#include "dbgwin/connect.h"

namespace osmo {

inline constexpr GUID LIBID_OsmoView = zc::MakeGuid("{3439D0D0-0149-11d4-9B32-009027BFEFF8}");
inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{9D479060-0146-11D4-9B32-009027BFEFF8}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{9D479062-0146-11D4-9B32-009027BFEFF8}");
inline constexpr CLSID CLSID_FontColor = zc::MakeGuid("{79429444-8493-11D4-944F-009027BFEFF8}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{364BC2F2-8FB1-11D4-9462-009027BFEFF8}");
inline constexpr CLSID CLSID_CoreDump = zc::MakeGuid("{89339F16-C304-4300-A0BB-C0EE073AE4A1}");

inline constexpr LONG kFirstCommand = 54150;
inline constexpr LONG kLastCommand = 54164;
inline constexpr LONG kSettingsCommand = 54163;
inline constexpr LONG kTrackerCommand = 54162;
inline constexpr LONG kSystemToolBar = 59404;

ZELT_DBGWIN_ADDIN_SHELL_CLASSES();

// The load handling of NOTIFY_PROGRAM_LOADED.
void HandleProgramLoaded();
// Whether the window of a command is visible (kept in the row's checked).
bool UpdateCommandCheck(LONG id);

extern const zc::ServerInfo kOsmoViewServer;

// The entry point's attach: FALSE when the resource module cannot be had.
BOOL OsmoViewProcessAttach(HINSTANCE self);

}  // namespace osmo
