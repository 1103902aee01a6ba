// ChartBridge's add-in objects: Connect, Command and Version.
#pragma once

#include <string>

#include "addin/addin.h"
#include "com/server.h"
#include "idekit/version.h"

namespace chartbridge {

inline constexpr CLSID CLSID_ChartBridgeConnect = zc::MakeGuid("{6A1F5C20-3B7E-4C1D-9E52-8F0B4D2A7C11}");
inline constexpr CLSID CLSID_ChartBridgeCommand = zc::MakeGuid("{6A1F5C21-3B7E-4C1D-9E52-8F0B4D2A7C11}");
inline constexpr CLSID CLSID_ChartBridgeVersion = zc::MakeGuid("{6A1F5C22-3B7E-4C1D-9E52-8F0B4D2A7C11}");
inline constexpr GUID LIBID_ChartBridge = zc::MakeGuid("{6A1F5C2F-3B7E-4C1D-9E52-8F0B4D2A7C11}");

inline constexpr LONG ID_ZIPC_CONNECT = 38910;
inline constexpr LONG ID_ZIPC_DISCONNECT = 38911;

enum : LONG {
  NOTIFY_ZIPC_WORKSPACE_CLOSE_QUERY = 4113,
  NOTIFY_ZIPC_ADDINS_LOADED = 0x2002,
  NOTIFY_ZIPC_WORKSPACE_SAVE = 0x200C,
  NOTIFY_ZIPC_SESSION_RESET = 0x200E,
  NOTIFY_ZIPC_RUN_START = 0x2010,
  NOTIFY_ZIPC_RUN_END = 0x2011,
  NOTIFY_ZIPC_TARGET_RESET = 0x2013,
  NOTIFY_ZIPC_FLASH_START = 0x2026,
  NOTIFY_ZIPC_FLASH_END = 0x2027,
  NOTIFY_ZIPC_EVENT_CHANGED = 0x2030,
  NOTIFY_ZIPC_LOAD_HANDLED = 0x2073,
  NOTIFY_ZIPC_LOAD_START = 0x2800,
  NOTIFY_ZIPC_LOAD_END = 0x2801,
  NOTIFY_ZIPC_LOAD_FAILED = 0x2802,
  NOTIFY_COPYDATA_RECEIVED = 0x4002,
};

// The add-in's connection work, run by its Connect object.
HRESULT ConnectShell(zaddin::IApplication* app, bool first, LONG cookie);
void DisconnectShell();
using CChartBridgeConnect = zaddin::ConnectOf<zaddin::ServerKind::Component, ConnectShell, DisconnectShell>;

extern const zaddin::CommandHooks kCommandHooks;
using CChartBridgeCommand = zaddin::CommandOf<kCommandHooks>;

// The chart tool's version information while a link exists, else "".
std::string ZipcVersionInfoText();
// The Version object: the add-in's file version and that text.
using CChartBridgeVersion = idekit::VersionOf<false, ZipcVersionInfoText>;

// The main frame the link sends from (tests set their own).
void SetZipcMainWindowForTests(HWND window);

extern const zc::ServerInfo kChartBridgeServer;

}  // namespace chartbridge
