// Windows: classes, creation and destruction, the window tree, styles and
// window data, text, geometry, visibility, enabled state, properties,
// painting as a flag, hooks and system metrics.
//
// Every window is an object of the process-wide handle table; its HWND is a
// 32-bit token.  A window belongs to the thread that created it: messages
// sent to it from other threads are carried to that thread (ui/queue.h).
// Nothing is drawn.  Geometry is kept as numbers: a window's rectangle is
// in its parent's client coordinates (screen coordinates for top-level
// windows), and the client area is the whole window (no frame, caption or
// scroll bars take room).
#pragma once

#include "ui/messages.h"
#include "ui/types.h"

// Classes.  A class is found by name without regard to case; a class of
// the window's module is preferred to one of another module.  Predefined:
// "Button", "Edit", "Static", "ListBox", "ComboBox", "ScrollBar",
// "MDIClient" and "#32770" (dialogs).
ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA wc);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA wc);
int GetClassNameA(HWND hwnd, LPSTR buffer, int max);
DWORD GetClassLongA(HWND hwnd, int index);
ULONG_PTR GetClassLongPtrA(HWND hwnd, int index);
DWORD SetClassLongA(HWND hwnd, int index, LONG value);
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value);
WORD GetClassWord(HWND hwnd, int index);

// Creation sends WM_GETMINMAXINFO (top-level windows), WM_NCCREATE (FALSE
// fails the creation), WM_NCCALCSIZE, WM_CREATE (-1 fails it), WM_SIZE
// and WM_MOVE; a child then gives its parent WM_PARENTNOTIFY, and a window
// with WS_VISIBLE is shown.  A WH_CBT hook sees HCBT_CREATEWND first.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
inline HWND CreateWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                          HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowExA(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Only the owning thread destroys a window.  Owned windows go first; then
// WM_DESTROY reaches the window and then its children (parent first),
// WM_NCDESTROY the children and then the window (children first).  The
// window's timers, properties, caret and menu go with it.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowUnicode(HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);

// The tree.
HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
#define GetNextWindow(hwnd, cmd) GetWindow(hwnd, cmd)
HWND GetLastActivePopup(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param);
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
// The help context id a window's WM_HELP carries (0 until set).
BOOL SetWindowContextHelpId(HWND hwnd, DWORD id);
DWORD GetWindowContextHelpId(HWND hwnd);

// Window data.  GetWindowLongA cannot answer a window procedure (a pointer
// does not fit): GWLP_WNDPROC needs the Ptr form.  Indexes >= 0 address
// the class's cbWndExtra bytes.
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);

// Text goes through WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
int GetWindowTextA(HWND hwnd, LPSTR buffer, int max);
int GetWindowTextLengthA(HWND hwnd);
// Internal text, without messages (what DefWindowProc keeps).
int InternalGetWindowText(HWND hwnd, LPSTR buffer, int max);

// Visibility, state, activation.
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL ShowWindowAsync(HWND hwnd, int cmd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL CloseWindow(HWND hwnd);  // minimises
BOOL OpenIcon(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
BOOL FlashWindow(HWND hwnd, BOOL invert);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

// Geometry.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
// The window that takes the mouse at a screen point (hidden windows and
// disabled children passed over, HTTRANSPARENT answers honoured).
HWND WindowFromPoint(POINT point);
// The child of parent (or parent itself) whose rectangle holds a point of
// parent's client area; null for a point outside it.  The Ex form skips
// the children that its CWP_ flags name.
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
// Deferred positioning applies each position at EndDeferWindowPos.
using HDWP = HANDLE;
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL EndDeferWindowPos(HDWP info);

// Properties.
BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data);
HANDLE GetPropA(HWND hwnd, LPCSTR name);
HANDLE RemovePropA(HWND hwnd, LPCSTR name);

// Painting: an update flag per window.  WM_PAINT is produced by the queue
// for windows of the thread that need painting; BeginPaint clears the flag
// and answers a placeholder device context.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
BOOL LockWindowUpdate(HWND hwnd);

// Window procedures.  DefWindowProcA handles WM_NCCREATE (keeps the
// window name), WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH, WM_CLOSE
// (DestroyWindow), WM_WINDOWPOSCHANGED (WM_SIZE and WM_MOVE), WM_ACTIVATE
// (focus to the window), WM_NCACTIVATE, WM_SHOWWINDOW, WM_PAINT (validates),
// WM_ERASEBKGND, WM_SETREDRAW, WM_SYSCOMMAND (SC_CLOSE, SC_MINIMIZE,
// SC_MAXIMIZE, SC_RESTORE, SC_CONTEXTHELP), WM_CONTEXTMENU and WM_HELP (to the parent),
// WM_MOUSEACTIVATE, WM_SETCURSOR, WM_NCHITTEST, WM_GETICON/WM_SETICON.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Hooks of the calling thread.  WH_CBT (HCBT_CREATEWND, HCBT_DESTROYWND,
// HCBT_ACTIVATE, HCBT_SETFOCUS; a non-zero answer cancels), WH_CALLWNDPROC
// (CWPSTRUCT, before a sent message is handled), WH_GETMESSAGE (MSG*, as
// GetMessage/PeekMessage answer) and WH_MSGFILTER (CallMsgFilterA).
struct CBTACTIVATESTRUCT {
  BOOL fMouse;
  HWND hWndActive;
};
struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
HHOOK SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL CallMsgFilterA(LPMSG msg, int code);

// Metrics of the screen: the headless one is 1280 x 1024, all of it work
// area; while a display runs, the X screen (its work area as the window
// manager reports it).
int GetSystemMetrics(int index);
// SPI_GETWORKAREA: the work area into *(RECT*)pv.  SPI_GETWHEELSCROLLLINES:
// the wheel's line count (a setting, 3 until SPI_SETWHEELSCROLLLINES sets
// it from param) into *(UINT*)pv.  SPI_GETICONTITLELOGFONT: the icon
// title font (the catalogue's "MS Sans Serif" of 8 points) into
// *(LOGFONTA*)pv, param its size.  Others: FALSE with
// ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoA(UINT action, UINT param, PVOID pv, UINT winIni);

#define RegisterClass RegisterClassA
#define RegisterClassEx RegisterClassExA
#define UnregisterClass UnregisterClassA
#define GetClassInfo GetClassInfoA
#define GetClassInfoEx GetClassInfoExA
#define GetClassName GetClassNameA
#define GetClassLong GetClassLongA
#define GetClassLongPtr GetClassLongPtrA
#define SetClassLong SetClassLongA
#define SetClassLongPtr SetClassLongPtrA
#define CreateWindowEx CreateWindowExA
#define CreateWindow CreateWindowA
#define SystemParametersInfo SystemParametersInfoA
#define FindWindow FindWindowA
#define FindWindowEx FindWindowExA
#define GetWindowLong GetWindowLongA
#define SetWindowLong SetWindowLongA
#define GetWindowLongPtr GetWindowLongPtrA
#define SetWindowLongPtr SetWindowLongPtrA
#define SetWindowText SetWindowTextA
#define GetWindowText GetWindowTextA
#define GetWindowTextLength GetWindowTextLengthA
#define SetProp SetPropA
#define GetProp GetPropA
#define RemoveProp RemovePropA
#define DefWindowProc DefWindowProcA
#define CallWindowProc CallWindowProcA
#define SetWindowsHookEx SetWindowsHookExA
#define CallMsgFilter CallMsgFilterA
