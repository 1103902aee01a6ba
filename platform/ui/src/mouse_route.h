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

}  // namespace zui::detail
