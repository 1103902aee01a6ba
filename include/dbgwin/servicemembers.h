// The members the services and window objects of one window have in
// common, as member lists (oleaut/memberlist.h): the window members they
// open with and the state members they end with; each lists its own between.
#pragma once

// Opening, closing and placing the window; Coord is the type of the
// placement's coordinates and CoordVt its dispatch type.
#define ZELT_DBGWIN_PLACE_MEMBERS(X, Coord, CoordVt) \
  X(Method, OpenWindow, (), ())                      \
  X(Method, CloseWindow, (), ())                     \
  X(Method, MoveWindow, (Coord x, Coord y, Coord width, Coord height), (CoordVt, CoordVt, CoordVt, CoordVt))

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

// The state members of a window object that also sets the state.
#define ZELT_DBGWIN_SETTABLE_STATE_MEMBERS(X)                           \
  X(PropGet, get_Zoomed, (VARIANT_BOOL * zoomed), (VT_BOOL | VT_BYREF)) \
  X(PropPut, put_Zoomed, (VARIANT_BOOL zoomed), (VT_BOOL))              \
  X(PropGet, get_Iconic, (VARIANT_BOOL * iconic), (VT_BOOL | VT_BYREF)) \
  X(PropPut, put_Iconic, (VARIANT_BOOL iconic), (VT_BOOL))

// The same members of a window's script object, each setter before its
// getter.
#define ZELT_DBGWIN_SCRIPT_DOCKING_MEMBERS(X)               \
  X(PropPut, put_Docking, (VARIANT_BOOL docked), (VT_BOOL)) \
  X(PropGet, get_Docking, (VARIANT_BOOL * docked), (VT_BOOL | VT_BYREF))

#define ZELT_DBGWIN_SCRIPT_STATE_MEMBERS(X)                             \
  X(PropPut, put_Zoomed, (VARIANT_BOOL zoomed), (VT_BOOL))              \
  X(PropGet, get_Zoomed, (VARIANT_BOOL * zoomed), (VT_BOOL | VT_BYREF)) \
  X(PropPut, put_Iconic, (VARIANT_BOOL iconic), (VT_BOOL))              \
  X(PropGet, get_Iconic, (VARIANT_BOOL * iconic), (VT_BOOL | VT_BYREF))

// A script object's members over its window's bar.
#define ZELT_DBGWIN_SCRIPT_BAR_MEMBERS(X)                               \
  ZELT_DBGWIN_SCRIPT_DOCKING_MEMBERS(X)                                 \
  X(PropPut, put_ToolBar, (VARIANT_BOOL shown), (VT_BOOL))              \
  X(PropGet, get_ToolBar, (VARIANT_BOOL * shown), (VT_BOOL | VT_BYREF)) \
  ZELT_DBGWIN_SCRIPT_STATE_MEMBERS(X)

// The bar members of a service over several windows, by window index.
#define ZELT_DBGWIN_INDEXED_BAR_MEMBERS(X)                                                   \
  X(PropGet, get_Docking, (SHORT index, VARIANT_BOOL * docked), (VT_I2, VT_BOOL | VT_BYREF)) \
  X(PropPut, put_Docking, (SHORT index, VARIANT_BOOL docked), (VT_I2, VT_BOOL))              \
  X(PropGet, get_ToolBar, (SHORT index, VARIANT_BOOL * shown), (VT_I2, VT_BOOL | VT_BYREF))  \
  X(PropPut, put_ToolBar, (SHORT index, VARIANT_BOOL shown), (VT_I2, VT_BOOL))               \
  X(PropGet, get_Zoomed, (SHORT index, VARIANT_BOOL * zoomed), (VT_I2, VT_BOOL | VT_BYREF))  \
  X(PropPut, put_Zoomed, (SHORT index, VARIANT_BOOL zoomed), (VT_I2, VT_BOOL))               \
  X(PropGet, get_Iconic, (SHORT index, VARIANT_BOOL * iconic), (VT_I2, VT_BOOL | VT_BYREF))  \
  X(PropPut, put_Iconic, (SHORT index, VARIANT_BOOL iconic), (VT_I2, VT_BOOL))

// An argument a script may leave out (it arrives as VT_ERROR
// DISP_E_PARAMNOTFOUND).
#define ZELT_DBGWIN_OPTIONAL (VT_VARIANT | zo::kOptional)

// The same members of a script object over several windows, each setter
// before its getter; a missing index names the current window.
#define ZELT_DBGWIN_SCRIPT_INDEXED_BAR_MEMBERS(X)                                                         \
  X(PropPut, put_Docking, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))              \
  X(PropGet, get_Docking, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF)) \
  X(PropPut, put_ToolBar, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))              \
  X(PropGet, get_ToolBar, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF)) \
  X(PropPut, put_Zoomed, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))               \
  X(PropGet, get_Zoomed, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF))  \
  X(PropPut, put_Iconic, (VARIANT index, VARIANT_BOOL on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL))               \
  X(PropGet, get_Iconic, (VARIANT index, VARIANT_BOOL * on), (ZELT_DBGWIN_OPTIONAL, VT_BOOL | VT_BYREF))

// The members of a service over one bar that cannot be moved.
#define ZELT_DBGWIN_BAR_MEMBERS(X) \
  ZELT_DBGWIN_SHOW_MEMBERS(X)      \
  ZELT_DBGWIN_DOCKING_MEMBERS(X)   \
  ZELT_DBGWIN_VISIBLE_MEMBERS(X)   \
  ZELT_DBGWIN_STATE_MEMBERS(X)
