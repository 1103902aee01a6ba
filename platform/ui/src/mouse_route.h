// Where the mouse goes: the window under a screen point as the system's
// hit test finds it, and a display's pointer events delivered as mouse
// messages.
#pragma once

#include "ui/messages.h"
#include "ui/types.h"

namespace zui::detail {

// The window of top's tree that takes the mouse at a screen point: hidden
// windows and disabled children are passed over (a disabled child's
// parent gets the point), children count only inside their parent's
// client area, siblings are tried topmost first, and a window of the
// calling thread that answers WM_NCHITTEST with HTTRANSPARENT lets the
// point through to the windows below it.  *hit gets the window's hit-test
// code; a disabled top-level window answers itself with HTERROR.  Null
// when nothing there takes the point.
HWND WindowAtPoint(HWND top, POINT screen, LRESULT* hit);

// One event of the pointer over the top-level window `top`.
struct PointerEvent {
  HWND top;
  POINT screen{0, 0};
  UINT msg = 0;     // WM_MOUSEMOVE, WM_?BUTTONDOWN, WM_?BUTTONUP or WM_MOUSEWHEEL
  WPARAM keys = 0;  // MK_* as they are after the event
  short wheel = 0;  // WM_MOUSEWHEEL's turn
  DWORD time = 0;   // the device's milliseconds, for double clicks
};

// What became of an event.
struct PointerOutcome {
  HWND target;  // the window that got it (null: none)
  LRESULT hit = HTNOWHERE;
  bool askedCursor = false;  // WM_SETCURSOR went to the target
  bool cursorSet = false;    // and the window set a cursor
  MSG message{};             // the mouse message it makes for the target (hwnd null: none)
};

// Delivers an event on the calling thread (the windows' own) as the
// system does: the capture window takes everything in client coordinates;
// otherwise the window under the point gets WM_SETCURSOR, a press first
// WM_MOUSEACTIVATE (activating its top-level window unless answered
// otherwise), and then the client or non-client mouse message is posted.
// A second press of the same button on the same window within the
// double-click time and distance becomes a double click in windows whose
// class has CS_DBLCLKS (and always in the non-client area).
PointerOutcome DeliverPointer(const PointerEvent& e);
// The same, with the mouse message answered in out.message rather than
// posted.
PointerOutcome RoutePointer(const PointerEvent& e);

// Queues an event for the thread as a device does: it is routed
// (RoutePointer) only when the thread's retrieval reaches it, after the
// input queued before it was taken, so that the capture, the focus and the
// windows a click before it changed hold for it; its message then takes
// its place in the queue.  A move without a button held replaces such a
// move queued just before it, unless that one is being routed.  With
// onlyIfNoneQueued nothing is queued while another event waits: one the
// thread made up itself would fall between the device's own.
bool QueuePointer(DWORD thread, const PointerEvent& e, bool onlyIfNoneQueued = false);
// The retrieval's part: routes a queued event (the message QueuePointer
// queued) and tells the hook.
PointerOutcome RouteQueuedPointer(const MSG& queued);
// Called on the routing thread after each queued event was routed (the
// display shows the cursor the window set); null: none.
// A window shown, hidden, moved, sized, restacked or destroyed on this
// thread: the next retrieval that takes moves looks at the resting pointer.
void NoteWindowsUnderPointer();
// If windows changed since the last look and the pointer rests (no button
// held, no capture, still over the top-level window of its last event)
// where another window or hit-test area than its last event's now lies,
// queues a move there for the thread, unless pointer input is queued for
// it already; true if it did.  Only a few such moves follow each other at
// one point.
bool MoveUnderRestingPointer(DWORD thread);
// From the display: the pointer entered a top-level window or left it.
void NotePointerOver(HWND top);
void NotePointerOut(HWND top);
using PointerRoutedHook = void (*)(const PointerEvent& e, const PointerOutcome& o);
void SetPointerRoutedHook(PointerRoutedHook hook);

}  // namespace zui::detail
