// ToolBridge's add-in objects: Connect, Command and its own Version.
#pragma once

#include <string>

#include "addin/addin.h"
#include "com/server.h"
#include "idekit/version.h"

namespace toolbridge {

inline constexpr CLSID CLSID_Connect = zc::MakeGuid("{FFA29BA4-759C-4227-9833-08494E5B58C1}");
inline constexpr CLSID CLSID_Command = zc::MakeGuid("{E147A310-A47F-4BAB-8F8A-2C947820CB51}");
inline constexpr CLSID CLSID_Version = zc::MakeGuid("{1CDB68FA-3D15-4F41-A367-729152040420}");
inline constexpr GUID LIBID_ToolBridge = zc::MakeGuid("{BCB942E3-36AB-4135-A17C-D6D79650F204}");

inline constexpr LONG ID_TOOLBRIDGE_SELECT = 0x9800;

enum : LONG {
  NOTIFY_DEBUGGER_ADDINS_LOADED = 0x2002,
  NOTIFY_DEBUG_SESSION_RESET = 0x200E,
  NOTIFY_TARGET_RUN_START = 0x2010,
  NOTIFY_TARGET_RUN_END = 0x2011,
  NOTIFY_TARGET_RESET = 0x2013,
  NOTIFY_FLASH_OPERATION_START = 0x2026,
  NOTIFY_FLASH_OPERATION_END = 0x2027,
  NOTIFY_EVENT_CHANGED = 0x2030,
  NOTIFY_TARGET_STATE_CHANGED = 0x2400,
  NOTIFY_LOAD_START = 0x2800,
  NOTIFY_LOAD_END = 0x2801,
  NOTIFY_LOAD_FAILED = 0x2802,
  NOTIFY_TOOL_PACKET_RECEIVED = 0x4012,
};

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CConnect = zaddin::ConnectOf<zaddin::ServerKind::Component, ConnectShell, DisconnectShell>;

extern const zaddin::CommandHooks kCommandHooks;
using CCommand = zaddin::CommandOf<kCommandHooks>;

// One line per distinct version text (five items through text 8115).
std::string VersionInfoText();
// The Version object: the add-in's product version and the connected
// tools' texts.
using CToolBridgeVersion = idekit::VersionOf<true, VersionInfoText>;

extern const zc::ServerInfo kToolBridgeServer;

}  // namespace toolbridge
