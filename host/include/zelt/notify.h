// The host's notification ids and the window messages that carry them.
#pragma once

#include "win/base.h"

namespace zelt {

enum NotifyId : LONG {
  NOTIFY_APP_EXIT = 0x1000,
  NOTIFY_WORKSPACE_OPENED = 0x1001,
  NOTIFY_WORKSPACE_CLOSE = 0x1002,
  NOTIFY_PROJECT_ACTIVATED = 0x1003,
  NOTIFY_PROJECT_CLOSE = 0x1004,
  NOTIFY_OPEN_FILE_AS_TYPE = 0x1005,
  NOTIFY_OPEN_TYPE_OPTIONS = 0x1006,
  NOTIFY_SAVE_DATA_AS_TYPE = 0x1007,
  NOTIFY_SAVE_TYPE_OPTIONS = 0x1008,
  NOTIFY_COMBO_INIT = 0x1009,
  NOTIFY_COMBO_ACTION = 0x100A,
  NOTIFY_WORKSPACE_SAVE = 0x100B,
  NOTIFY_STARTUP_DONE = 0x100C,
  NOTIFY_COMBO_SELCHANGE = 0x100D,
  NOTIFY_WORKSPACE_QUERY_CLOSE = 0x100E,
  NOTIFY_PROJECT_QUERY_CLOSE = 0x100F,
  NOTIFY_APP_QUERY_EXIT = 0x1010,
  NOTIFY_WORKSPACE_QUERY_MODIFIED = 0x1011,
  NOTIFY_JUMP_TARGET = 0x1014,
  NOTIFY_WORKSPACE_OPEN_DONE = 0x1016,
  NOTIFY_COMBO_SELENDOK = 0x1017,
  NOTIFY_POWER_EVENT = 0x1018,
  NOTIFY_COPYDATA = 0x4002,
  NOTIFY_COPYDATA_4168 = 0x4012,
  NOTIFY_QUERY_DISCONNECT = 0xFFFF,
};

// A broadcast carried to the user-interface thread (sent to the main
// frame): wParam = SAFEARRAY* of {VT_I4 id, VT_VARIANT -> v1}, lParam =
// VARIANT* v2.
inline constexpr UINT WM_HOST_NOTIFY_ALL = 0x0600;
// A notification to named add-ins (posted or sent to the main window or
// the UI thread): wParam = heap VARIANT* holding a SAFEARRAY of
// {VT_I4 id, VT_BSTR name...}, lParam = heap VARIANT* v1 or NULL.
inline constexpr UINT WM_HOST_NOTIFY_NAMED = 0x1C00;
// A find, replace or jump request to the frame's edit target.
inline constexpr UINT WM_EDITJUMP_REQUEST = 0x1C01;

}  // namespace zelt
