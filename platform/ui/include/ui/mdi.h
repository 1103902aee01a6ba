// The MDI client window ("MDIClient") and the default procedures of MDI
// frames and children.
//
// The client creates its children (WM_MDICREATE; their lpCreateParams is
// the MDICREATESTRUCTA), activates them (WM_MDIACTIVATE is sent to the
// child losing and the child gaining activation, wParam = the one
// deactivated, lParam = the one activated), destroys them (WM_MDIDESTROY),
// answers the active child (WM_MDIGETACTIVE; *lParam = maximised), cycles
// (WM_MDINEXT), maximises and restores, arranges (cascade, tile: geometry
// only) and keeps the frame's menu (WM_MDISETMENU).  The window menu named
// in CLIENTCREATESTRUCT lists the children after a separator as "&1 title"
// ... with ids idFirstChild + n, the active one checked.
#pragma once

#include "ui/messages.h"
#include "ui/types.h"

struct CLIENTCREATESTRUCT {
  HANDLE hWindowMenu;  // an HMENU's token
  UINT idFirstChild;
};
using LPCLIENTCREATESTRUCT = CLIENTCREATESTRUCT*;

struct MDICREATESTRUCTA {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;  // the module (an HINSTANCE's token)
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};
using LPMDICREATESTRUCTA = MDICREATESTRUCTA*;
using MDICREATESTRUCT = MDICREATESTRUCTA;

LRESULT DefFrameProcA(HWND hwnd, HWND mdiClient, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes and Ctrl+F6 / Ctrl+Shift+F6 cycle the active child.
BOOL TranslateMDISysAccel(HWND mdiClient, LPMSG msg);
HWND CreateMDIWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                      HWND parent, HINSTANCE instance, LPARAM param);

#define DefFrameProc DefFrameProcA
#define DefMDIChildProc DefMDIChildProcA
#define CreateMDIWindow CreateMDIWindowA
