// Menus and accelerator tables.
//
// A menu is a list of items (strings, separators, pop-ups opening a
// sub-menu) in the handle table.  MF_BYPOSITION addresses an item of the
// menu itself; MF_BYCOMMAND searches the menu and its sub-menus depth
// first for the item with that command id (a pop-up item's id is its
// sub-menu handle).  Nothing is drawn: TrackPopupMenu asks the test hook
// (zui::SetTrackPopupMenuHook) which command the user picks.
#pragma once

#include "ui/messages.h"
#include "ui/types.h"

struct MENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
};
using LPMENUITEMINFOA = MENUITEMINFOA*;
using LPCMENUITEMINFOA = const MENUITEMINFOA*;
using MENUITEMINFO = MENUITEMINFOA;

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
// Inserts before the item named by position (-1: at the end) or command.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
// Replaces an item; a sub-menu that the item opened and no longer opens is
// destroyed.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
// DeleteMenu destroys the item's sub-menu, RemoveMenu keeps it.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);
// The command id; -1 for a pop-up item or an item that does not exist.
UINT GetMenuItemID(HMENU menu, int pos);
HMENU GetSubMenu(HMENU menu, int pos);
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags);
// MF_* flags of the item; for a pop-up item the high byte holds the number
// of items of its sub-menu.  -1 when there is no such item.
UINT GetMenuState(HMENU menu, UINT id, UINT flags);
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
// Answer the previous MF_CHECKED / MF_ENABLED|MF_GRAYED|MF_DISABLED state,
// or -1 when there is no such item.
DWORD CheckMenuItem(HMENU menu, UINT id, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT id, UINT enable);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT hilite);
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked);
LONG GetMenuCheckMarkDimensions();
DWORD GetMenuContextHelpId(HMENU menu);
BOOL SetMenuContextHelpId(HMENU menu, DWORD id);

// The menu bar of a top-level window.  A window's menu is destroyed with
// the window.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
BOOL DrawMenuBar(HWND hwnd);
// The window's own copy of the standard system menu (restore, move, size,
// minimise, maximise, close); revert = TRUE drops the copy and answers NULL.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

// Sends WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP and
// WM_EXITMENULOOP to the owner (not with TPM_NONOTIFY), asks the test hook
// for the command, then answers it (TPM_RETURNCMD) or posts WM_COMMAND to
// the owner and answers TRUE.  Without a hook the menu is dismissed (0).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
BOOL EndMenu();

// Accelerator tables.  ACCEL is the 6-byte record of the resource format.
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
static_assert(sizeof(ACCEL) == 6, "ACCEL is 6 bytes");
using LPACCEL = ACCEL*;

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count);
// With entries NULL, answers the number of entries of the table.
int CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// A WM_KEYDOWN/WM_SYSKEYDOWN whose key and FCONTROL/FSHIFT/FALT (from the
// key state) match a FVIRTKEY entry, or a WM_CHAR/WM_SYSCHAR matching a
// character entry, is sent to hwnd as WM_COMMAND with HIWORD(wParam) = 1
// (WM_SYSCOMMAND for a command of the system menu).  When the command is an
// item of the window's menu, WM_INITMENU is sent first, and a disabled or
// grayed item sends nothing.  Answers TRUE when an entry matched.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, LPMSG msg);

#define AppendMenu AppendMenuA
#define InsertMenu InsertMenuA
#define InsertMenuItem InsertMenuItemA
#define ModifyMenu ModifyMenuA
#define GetMenuString GetMenuStringA
#define GetMenuItemInfo GetMenuItemInfoA
#define SetMenuItemInfo SetMenuItemInfoA
#define CreateAcceleratorTable CreateAcceleratorTableA
#define CopyAcceleratorTable CopyAcceleratorTableA
#define TranslateAccelerator TranslateAcceleratorA
