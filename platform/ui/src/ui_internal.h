// Shared state of the window system.
//
// Locks: UiMutex() (recursive) guards the window tree, windows, classes,
// menus and the per-thread input state; zw::WaitMutex() guards the message
// queues (they are Waitables).  UiMutex is taken before WaitMutex, never
// after it, and neither is held while a window procedure runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ui/winuser.h"
#include "win/kernel.h"
#include "win/kobject.h"

namespace zui::detail {

std::recursive_mutex& UiMutex();

struct WndClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE inst;
  HICON icon;
  HICON iconSm;
  HCURSOR cursor;
  HBRUSH background;
  const char* menuNameInt = nullptr;  // an integer resource name
  std::string menuName;
  ATOM atom = 0;
  int windows = 0;
  bool system = false;
  std::vector<BYTE> extra;
};

struct ScrollState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int track = 0;
  bool set = false;
  UINT disabled = 0;  // ESB_* arrows
};

enum class Life { Alive, Destroying, Dead };

struct Wnd : zw::HandleObject {
  HWND hwnd;
  std::shared_ptr<WndClass> cls;
  WNDPROC proc = nullptr;
  DWORD thread = 0;  // 0: any thread (desktop)
  HWND parent;       // the desktop or message root for top-level windows
  HWND owner;
  std::vector<HWND> children;  // z-order: front is the top
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT_PTR id = 0;
  DWORD helpId = 0;  // SetWindowContextHelpId
  LONG_PTR userData = 0;
  HINSTANCE inst;
  std::string text;
  RECT rect{0, 0, 0, 0};    // in the parent's client coordinates
  RECT normal{0, 0, 0, 0};  // restored position while minimised/maximised
  bool restoreToMax = false;
  POINT minPos{-1, -1};
  POINT maxPos{-1, -1};
  HMENU menu;
  HMENU sysMenu;
  std::vector<BYTE> extra;
  std::vector<std::pair<std::string, HANDLE>> props;
  ScrollState hs, vs, ctl;
  bool needsPaint = false;
  bool erase = false;
  bool redraw = true;
  // Made while windows are drawn into pixels: it has a frame, caption,
  // menu bar and scroll bars around its client area.  Decided once, so
  // that a window's geometry never changes with the drawing mode.
  bool framed = false;
  Life life = Life::Alive;
  HICON iconBig;
  HICON iconSmall;
  HFONT font;  // WM_SETFONT / WM_GETFONT
  HWND lastActivePopup;
  // MDI client state (class "MDIClient").
  HMENU mdiWindowMenu;
  UINT mdiFirstChild = 0;
  HWND mdiActive;
  std::vector<HWND> mdiChildren;  // creation order
  HMENU mdiFrameMenu;
  // Frees a control's state behind its first extra pointer when the window
  // goes without messages (its thread ended).
  void (*stateDeleter)(void*) = nullptr;
};

// Under UiMutex: the class a creation uses (the instance's own first);
// exact: only the instance's own, global and system classes.
std::shared_ptr<WndClass> FindClass(LPCSTR name, HINSTANCE inst, bool exact);

std::shared_ptr<Wnd> GetWnd(HWND hwnd);         // live or being destroyed
std::shared_ptr<Wnd> GetWndOrError(HWND hwnd);  // sets ERROR_INVALID_WINDOW_HANDLE
HWND DesktopHwnd();
HWND MessageRootHwnd();
bool IsTopLevel(const Wnd& w);                            // parent is the desktop or the message root
HWND RootOf(HWND hwnd);                                   // the top-level ancestor
bool IsDescendant(HWND ancestor, HWND hwnd);              // hwnd == ancestor or below it
std::vector<HWND> Subtree(HWND hwnd);                     // hwnd and descendants, pre-order
RECT ScreenRect(const Wnd& w);                            // under UiMutex
POINT ClientOrigin(const Wnd& w);                         // its client area's top left on the screen
void SetNeedsPaint(Wnd& w, bool on, bool erase);          // under UiMutex
std::vector<HWND> ThreadWindows(DWORD thread);            // top-level windows of a thread
void FreeThreadWindows(DWORD thread);                     // at thread end, without messages
void SetStateDeleter(HWND hwnd, void (*deleter)(void*));  // see Wnd::stateDeleter
int ClampScreenW();
int ClampScreenH();
// While one lives on a thread, the client origins worked out there are kept
// for its life: for a pass that only reads the windows (their places stay).
class ClientOriginsKept {
 public:
  ClientOriginsKept();
  ~ClientOriginsKept();
  ClientOriginsKept(const ClientOriginsKept&) = delete;
  ClientOriginsKept& operator=(const ClientOriginsKept&) = delete;

 private:
  bool outer_;
};

namespace broker {
struct ForeignWnd;
}
// Another process's window of the broker scope (never one of ours).
bool ForeignWindow(HWND hwnd, broker::ForeignWnd* out);

// The window procedure of a window (null when it is gone).
WNDPROC ProcOf(HWND hwnd);
// Calls the window's procedure on the calling thread with WH_CALLWNDPROC.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Hooks of the calling thread.
LRESULT CallHooks(int idHook, int code, WPARAM wParam, LPARAM lParam, bool* called = nullptr);
bool HasHooks(int idHook);

// ---- queues ----

struct SentItem {
  HWND hwnd;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::function<void()> task;  // CallOnThread
  bool notify = false;         // nobody waits
  bool started = false;
  bool done = false;
  bool cancelled = false;
  bool aborted = false;  // the receiving thread ended
  bool replied = false;
  LRESULT result = 0;
  std::exception_ptr error;
  // Sent by another process of the broker scope: keep holds what lParam
  // points at while it is handled; onDone answers the sender (once, outside
  // the locks, see FinishSent).
  bool foreign = false;
  std::shared_ptr<void> keep;
  std::function<void(SentItem&)> onDone;
  // A send to another process's window: the answer's status (wire::Status).
  int foreignStatus = 0;
};

// Runs the item's onDone once, if it has one (item done).
void FinishSent(const std::shared_ptr<SentItem>& item);
// Queues a message sent by another process for a thread; false when the
// thread has no live queue.
bool EnqueueSent(DWORD thread, const std::shared_ptr<SentItem>& item);

struct Timer {
  HWND hwnd;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  std::uint64_t due = 0;
  bool system = false;  // the window system's own: WM_SYSTIMER, out of SetTimer's and KillTimer's reach
  UINT message() const { return system ? WM_SYSTIMER : WM_TIMER; }
};

struct Caret {
  HWND owner;
  HBITMAP bitmap;
  int width = 0;
  int height = 0;
  POINT pos{0, 0};
  int hideLevel = 1;
  bool on = true;  // the blink's phase
};

class Queue : public zw::Waitable {
 public:
  explicit Queue(DWORD t) : thread(t) {}
  bool signaled(DWORD threadId) const override;

  // Guarded by zw::WaitMutex().
  const DWORD thread;
  bool alive = true;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentItem>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  int paintCount = 0;
  int toFocus = 0;              // posted keys whose window is the focus when taken
  bool routingPointer = false;  // a queued pointer event is being routed
  // What a wait of the owning thread wakes for.
  DWORD waitMask = QS_ALLINPUT;
  HWND filterHwnd;
  UINT filterMin = 0;
  UINT filterMax = 0;
  bool filtered = false;

  // Guarded by UiMutex(): the thread's input state.
  HWND focus;
  HWND active;
  HWND capture;
  Caret caret;
  DWORD messageTime = 0;
  POINT messagePos{0, 0};      // the cursor when the last message read was posted
  int lastKeyDown = 0;         // the last key pressed, as taken from the queue (0 after a click or a cancel)
  std::uint64_t lastRead = 0;  // real milliseconds of the last queue read (hang detection)
  std::vector<std::shared_ptr<SentItem>> inSend;  // messages being handled, innermost last
  // The last input mark reached (PostInputMark): the input queued before it was taken.
  std::atomic<unsigned long long> inputMark{0};
};

// Where the cursor is now (screen coordinates), as messages record it.
POINT CursorNow();

// The calling thread's queue (made on first use) and another thread's.
std::shared_ptr<Queue> CurrentQueue();
std::shared_ptr<Queue> QueueOf(DWORD thread);
// A queue's wake categories for a posted message.
DWORD QsOf(UINT msg);
// With WaitMutex held: is a timer of q due now that matches the filter
// (window, and message range when filtered)?
bool TimerDue(const Queue& q, std::uint64_t now, HWND filter, bool filtered, UINT mn = 0, UINT mx = 0);
// The window system's own timers of a window of the calling thread (WM_SYSTIMER).
void SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse);
void KillSystemTimer(HWND hwnd, UINT_PTR id);
// Drops the timers and posted messages of a window (at its destruction).
void ForgetWindow(HWND hwnd, DWORD thread);
void KillWindowTimers(HWND hwnd, DWORD thread);
// The key state GetKeyState reports, and the one GetAsyncKeyState does.
void SetSyncKeyState(int vk, bool down);
void SetAsyncKeyState(int vk, bool down);
// A message taken from the owning thread's queue: the keyboard's keys up
// to it change the key state.
void TakeKeyInput(Queue& q, const MSG& m);
// Handles the messages and calls that other threads sent to this thread.
bool ProcessSent(Queue& q);
// Waits for an event, handling meanwhile what other threads send to the
// calling thread (a helper thread may be waiting for it while it ends).
void WaitHandlingSent(HANDLE event);
// Runs fn on that thread when it next handles sent messages; nobody waits.
bool PostTask(DWORD thread, std::function<void()> fn);
// Puts a posted message into a thread's queue; front = before the others.
bool PostTo(DWORD thread, const MSG& msg, bool front);

// ---- menus ----
void DestroyMenuTree(HMENU menu);
HMENU CopySystemMenu();
// Finds a menu item by command through sub-menus; answers the menu holding it.
bool FindMenuCommand(HMENU menu, UINT id, HMENU* holder, int* pos);
bool MenuItemDisabled(HMENU menu, UINT id, bool* found);

// ---- MDI ----
LRESULT MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- apartments ----
void OnThreadEnd(DWORD thread);
// A thread reads its queue: the first single-threaded-apartment thread to
// do so becomes the UI thread when none was named.
void NoteMessageLoop();

// The name with its ASCII letters in lower case: a key that matches any case.
std::string Lower(const char* s);
// The mnemonic of a menu item's or control's text: the character after the
// first single '&' ("&&" is a literal '&'), an ASCII letter upper-cased;
// 0 for none.  Typed keys match it after the same folding (MnemonicKey).
char MnemonicOf(std::string_view text);
char MnemonicKey(char ch);
// Whether a usable control of the dialog that holds the window (its
// top-level window) has the mnemonic: Alt and that key are the dialog's.
bool DialogHasMnemonic(HWND window, char ch);

// Records an InvalidateRect while the window's invalidation log is on
// (invalidation_log.cpp).
void LogInvalidation(HWND hwnd, const RECT* rect, const RECT& client, bool erase);

}  // namespace zui::detail
