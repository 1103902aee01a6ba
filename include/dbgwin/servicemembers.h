// The members the debugger windows' services of one window have in common,
// as member lists (oleaut/memberlist.h): the window members they open with
// and the state members they end with; each service lists its own between.
#pragma once

#define ZELT_DBGWIN_SHOW_MEMBERS(X) \
  X(Method, OpenWindow, (), ())     \
  X(Method, CloseWindow, (), ())    \
  X(Method, ShowWindow, (SHORT nCmdShow), (VT_I2))

#define ZELT_DBGWIN_DOCKING_MEMBERS(X)                                   \
  X(PropGet, get_Docking, (VARIANT_BOOL * docked), (VT_BOOL | VT_BYREF)) \
  X(PropPut, put_Docking, (VARIANT_BOOL docked), (VT_BOOL))

#define ZELT_DBGWIN_WINDOW_MEMBERS(X)                                                                \
  ZELT_DBGWIN_SHOW_MEMBERS(X)                                                                        \
  X(Method, MoveWindow, (SHORT x, SHORT y, SHORT width, SHORT height), (VT_I2, VT_I2, VT_I2, VT_I2)) \
  ZELT_DBGWIN_DOCKING_MEMBERS(X)

#define ZELT_DBGWIN_VISIBLE_MEMBERS(X)                                    \
  X(PropGet, get_Visible, (VARIANT_BOOL * visible), (VT_BOOL | VT_BYREF)) \
  X(PropPut, put_Visible, (VARIANT_BOOL visible), (VT_BOOL))

#define ZELT_DBGWIN_STATE_MEMBERS(X)                                    \
  X(PropGet, get_Zoomed, (VARIANT_BOOL * zoomed), (VT_BOOL | VT_BYREF)) \
  X(PropGet, get_Iconic, (VARIANT_BOOL * iconic), (VT_BOOL | VT_BYREF))

// The members of a service over one bar that cannot be moved.
#define ZELT_DBGWIN_BAR_MEMBERS(X) \
  ZELT_DBGWIN_SHOW_MEMBERS(X)      \
  ZELT_DBGWIN_DOCKING_MEMBERS(X)   \
  ZELT_DBGWIN_VISIBLE_MEMBERS(X)   \
  ZELT_DBGWIN_STATE_MEMBERS(X)
