// The screen the windows live on: its size and work area (the fixed
// headless screen, or the X screen while a display runs), and the note
// that something on it changed, which wakes the display.
#pragma once

#include "ui/types.h"

namespace zui::detail {

// 1280 x 1024 with the whole screen as work area until a display sets them.
int ScreenWidth();
int ScreenHeight();
RECT WorkArea();
// Sets the screen (the desktop window follows); the work area is clipped
// to it (an empty one: the whole screen).  reset: back to the headless screen.
void SetScreen(int width, int height, const RECT& work);
void ResetScreen();
// Whether a window manager runs on the screen: it holds a maximised
// top-level window, frame and all, to the work area (reset: none).
void SetScreenManaged(bool managed);
bool ScreenManaged();
// Moves the top-level windows of the calling thread into the work area:
// maximised ones fill it again, the others are moved (and if need be
// sized down) to lie inside it.
void FitTopLevelWindows();
// Where a maximised window lies: a top-level one fills the work area with
// its frame outside it, a child its parent's client area with its caption
// outside too (under UiMutex).
struct Wnd;
RECT MaximizedRect(const Wnd& w);
// A rectangle of a top-level window moved, and if need be sized down, to
// lie inside the work area.
RECT FitInWorkArea(const RECT& r);
// Where a box of that size opens for an owner: centred on the owner's
// top-level window (a floating tool window stands for the frame that owns
// it), on the work area when that is not shown, and inside the work area.
RECT CentredOnOwner(HWND owner, int width, int height);

// Something visible changed: a window was invalidated, moved, shown,
// hidden, retitled or destroyed, or pixels were drawn.  Counts the change
// and calls the display's wake-up (none while no display runs).
void NoteScreenChange();
using ScreenChangeHook = void (*)();
void SetScreenChangeHook(ScreenChangeHook hook);

}  // namespace zui::detail
