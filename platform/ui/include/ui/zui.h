// Window-system services beyond the Win32 names: the keyboard state table,
// pumping a thread's queue until it is idle, running code on another
// thread's queue, the popup-menu hook and readable snapshots of menus,
// carets and windows, for tests and for the layers above.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/types.h"

namespace zui {

// The whole text of a window (as GetWindowTextA gives it).
std::string WindowText(HWND hwnd);

// The key-state table of GetKeyState/GetAsyncKeyState/GetKeyboardState.
void SetKeyState(int vk, bool down);
void SetKeyToggled(int vk, bool toggled);
void ResetKeyState();

// Handles on the calling thread whatever its queue holds: messages sent by
// other threads, posted messages (translated and dispatched), WM_PAINT and
// due timers, until nothing is left.  A WM_QUIT stays in the queue and
// ends the pump.  Answers the number of messages handled.
std::size_t PumpUntilIdle();

// The track position a bar's thumb drag would set (what GetScrollInfo
// answers for SIF_TRACKPOS), for tests that send the scroll messages of a
// drag themselves.
void SetScrollTrackPosition(HWND hwnd, int bar, int pos);

// True when the thread has a message queue.
bool HasQueue(DWORD threadId);

// Runs fn on the thread with that id when the thread next looks at its
// queue (as a message sent to it is handled) and waits for it; the waiting
// thread handles messages sent to it meanwhile.  On the thread itself fn
// runs at once.  false with ERROR_INVALID_THREAD_ID when the thread has no
// queue (or loses it before fn runs), with ERROR_TIMEOUT when fn has not
// started within timeoutMs (it is then dropped).  Exceptions thrown by fn
// reach the caller.
bool CallOnThread(DWORD threadId, const std::function<void()>& fn, DWORD timeoutMs = INFINITE);

// TrackPopupMenu asks this hook which command the user chooses (0: none).
using TrackPopupMenuHook = std::function<UINT(HMENU menu, UINT flags, int x, int y, HWND owner)>;
void SetTrackPopupMenuHook(TrackPopupMenuHook hook);

// A menu as tests read it.
struct MenuNode {
  std::string text;
  UINT id = 0;     // command id (a pop-up's: its sub-menu handle's value)
  UINT type = 0;   // MFT_*
  UINT state = 0;  // MFS_*
  ULONG_PTR data = 0;
  HMENU subMenu;
  std::vector<MenuNode> children;
  bool separator() const;
  bool checked() const;
  bool grayed() const;  // MFS_GRAYED or MFS_DISABLED
};
std::vector<MenuNode> MenuTree(HMENU menu);
// One line per item, two spaces of indent per level:
// "&File", "  &Open...\tCtrl+O [101]", "  ----", "  &Save [103] grayed checked".
std::string DumpMenu(HMENU menu);

// The caret of the calling thread.
struct CaretState {
  HWND owner;
  int width = 0;
  int height = 0;
  POINT pos{0, 0};
  int hideLevel = 0;  // 0: shown
  bool exists() const { return static_cast<bool>(owner); }
  bool visible() const { return exists() && hideLevel == 0; }
};
CaretState GetCaretState();

// True while the window needs painting.
bool NeedsPaint(HWND hwnd);

// A pointer event as a display reports it, for tests: the pointer at a
// screen point over the top-level window `top`, routed at once on the
// calling thread as the display's events are when taken (capture, hit test,
// WM_SETCURSOR, activation, double clicks by `time` in milliseconds); the
// mouse message is posted.  msg is WM_MOUSEMOVE, WM_?BUTTONDOWN,
// WM_?BUTTONUP or WM_MOUSEWHEEL (`wheel`: its turn); keys are the MK_*
// after the event.  Answers the window that took it (null: none).
HWND SimulatePointer(HWND top, POINT screen, UINT msg, WPARAM keys = 0, DWORD time = 0, short wheel = 0);
// The same event queued for the calling thread as the display queues its
// events: it is routed only when the thread's retrieval reaches it, after
// the input queued before it was taken (false: the thread has no queue).
bool QueuePointer(HWND top, POINT screen, UINT msg, WPARAM keys = 0, DWORD time = 0, short wheel = 0);

// The number of MessageBeep calls so far.
unsigned BeepCount();

// A window and its descendants, one per line with class, text, id, style
// and rectangle; for diagnostics.
std::string DumpWindows(HWND root);

// Invalidation log: while logging is on for a window, every InvalidateRect
// on it (visible or not) is recorded with its rectangle (the whole client
// area for NULL) and erase flag, for tests that check how much a window
// asks to repaint.  Turning logging off forgets the entries.
struct Invalidation {
  RECT rect;
  bool erase;
};
void SetInvalidationLogging(HWND hwnd, bool on);
std::vector<Invalidation> InvalidationLog(HWND hwnd);
void ClearInvalidationLog(HWND hwnd);

}  // namespace zui
