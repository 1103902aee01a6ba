// Input state: focus, capture, the caret, scroll bars, the keyboard state
// table and the cursor.  Focus, active window, capture and caret belong to
// the calling thread, as each thread has its own input state.
#pragma once

#include "ui/messages.h"
#include "ui/types.h"

// Focus moves with WM_KILLFOCUS to the old window (wParam: the new one)
// and WM_SETFOCUS to the new one (wParam: the old one); the new window's
// top-level window is activated first.  Only windows of the calling
// thread take the focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// With the left button down at the screen point: captures the mouse and
// takes the thread's mouse messages until the pointer leaves the drag
// rectangle (SM_CXDRAG x SM_CYDRAG around the point: TRUE) or the button
// is released (FALSE; the button-up stays queued).  Without a display an
// empty queue ends it as no drag.
BOOL DragDetect(HWND hwnd, POINT pt);

// TME_LEAVE: WM_MOUSELEAVE is posted once the pointer leaves the window's
// client area (one window of the thread at a time); TME_CANCEL ends it,
// TME_QUERY fills the structure with what is tracked.
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
using LPTRACKMOUSEEVENT = TRACKMOUSEEVENT*;
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);

// One caret per thread, owned by a window; it starts hidden, HideCaret and
// ShowCaret nest.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

// Scroll bars: SB_HORZ/SB_VERT of a window, SB_CTL of a "ScrollBar"
// control.  Page and position are clamped to the range; a standard scroll
// bar whose range becomes empty is hidden (WS_HSCROLL/WS_VSCROLL cleared)
// unless SIF_DISABLENOSCROLL, and shown again when it is not empty.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
// OBJID_HSCROLL/OBJID_VSCROLL: the bar's screen rectangle and in rgstate[0]
// STATE_SYSTEM_INVISIBLE while the window does not show it (a control that
// shows its bar only while its content does not fit included); the thumb
// and button fields stay 0.
BOOL GetScrollBarInfo(HWND hwnd, LONG idObject, PSCROLLBARINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);
// Moves nothing on screen; sends nothing.  Answers SIMPLEREGION.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect,
                   UINT flags);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
#define SIMPLEREGION 2

// The keyboard state is a table that tests set (zui::SetKeyState): the
// high bit of the answer is set while a key is down, the low bit while it
// is toggled.  VK_SHIFT/VK_CONTROL/VK_MENU are down when either of their
// left or right keys is.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL GetKeyboardState(PBYTE state);
BOOL SetKeyboardState(PBYTE state);
// US layout: the character of a virtual key (MAPVK_VK_TO_CHAR) and back.
UINT MapVirtualKeyA(UINT code, UINT mapType);
SHORT VkKeyScanA(CHAR ch);
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2

// Cursors and icons are tokens: the standard ones (IDC_*, IDI_*) have one
// token each for the process; others come from resource modules.
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// An icon (IMAGE_ICON) or cursor (IMAGE_CURSOR) as LoadIconA and
// LoadCursorA find it: one shared object per resource whatever the size
// asked and with or without LR_SHARED; NULL for other types.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
#define LR_DEFAULTCOLOR 0x0000
#define LR_DEFAULTSIZE 0x0040
#define LR_SHARED 0x8000
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
DWORD GetDoubleClickTime();
BOOL MessageBeep(UINT type);

#define LoadCursor LoadCursorA
#define LoadIcon LoadIconA
#define LoadImage LoadImageA
#define MapVirtualKey MapVirtualKeyA
#define VkKeyScan VkKeyScanA
