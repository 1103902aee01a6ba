// Message queues: one per thread, made on the thread's first use of the
// window system.  Posting, sending across threads, retrieval with filters,
// dispatch, timers, quitting and waiting for messages.
//
// Retrieval order: messages sent by other threads are handled first (they
// are never answered by GetMessage/PeekMessage), then posted messages in
// order, then WM_QUIT, then WM_PAINT for windows that need painting, then
// WM_TIMER for timers that are due.  A timer is a flag, not a posted
// message: however many times it expires before the queue is read, it
// gives one WM_TIMER.  Timers run on the layer's clock (zw::Clock()), so a
// test's ManualClock decides when they are due.
//
// SendMessage to a window of another thread waits until that thread has
// handled the message (in GetMessage, PeekMessage, WaitMessage, a nested
// SendMessage or a modal loop); while it waits, the sending thread handles
// the messages that other threads send to it, so two threads that send to
// each other do not deadlock.
#pragma once

#include "ui/messages.h"
#include "ui/types.h"

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Answers 0 with ERROR_TIMEOUT when the window's thread has not handled the
// message in time, 0 with ERROR_INVALID_WINDOW_HANDLE for a window that
// does not exist; otherwise non-zero with the window's answer in *result.
LRESULT SendMessageTimeoutA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            PDWORD_PTR result);
BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL InSendMessage();
DWORD InSendMessageEx(LPVOID reserved);
BOOL ReplyMessage(LRESULT result);

// GetMessageA answers -1 for a window filter that is not a window of the
// calling thread, 0 for WM_QUIT, else TRUE.  A filter of (HWND)-1 takes
// thread messages only.  WM_QUIT passes every message-number filter.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
LRESULT DispatchMessageA(const MSG* msg);
// WM_KEYDOWN/WM_SYSKEYDOWN of a key that types a character puts
// WM_CHAR/WM_SYSCHAR before the other messages of the queue.
BOOL TranslateMessage(const MSG* msg);
LONG GetMessageTime();
DWORD GetMessagePos();
LPARAM GetMessageExtraInfo();
// High word: the kinds of messages in the queue; low word: the same (no
// record of what is new since the last call is kept).
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();

// Waits for objects or for input in the calling thread's queue (any input
// of the wake mask that is there, not only input that is new); answers
// WAIT_OBJECT_0 + count for input.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask);
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask, DWORD flags);

// Names shared by the process: the same name (without regard to case)
// answers the same number in 0xC000..0xFFFF.
UINT RegisterWindowMessageA(LPCSTR name);

// Timers of a window (answer: the id) or of the thread (hwnd NULL: a new
// id, or the id of the thread timer being replaced).  Elapse is clamped to
// USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define SendMessage SendMessageA
#define SendMessageTimeout SendMessageTimeoutA
#define SendNotifyMessage SendNotifyMessageA
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA
#define RegisterWindowMessage RegisterWindowMessageA
