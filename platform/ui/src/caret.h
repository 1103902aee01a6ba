// The caret on a display: it blinks on a system timer of its window and is
// drawn over the composed picture of the window tree (inverted pixels), so
// that a blink repaints nothing of the window itself.  Headless, and in
// snapshots taken without a display, it is state only.
#pragma once

#include "gdi/raster.h"
#include "ui/types.h"

namespace zui::detail {

// The id of the caret's blink timer (WM_SYSTIMER to the caret's window).
constexpr UINT_PTR kCaretBlinkTimer = 0xCA4E;

// After a caret call of the calling thread: a shown caret starts its blink
// anew in the visible phase (or stops it when hidden); the screen is told
// when what it shows changes.
void CaretChanged(bool wasVisible);
// The blink timer of a window fell due.
void BlinkCaret(HWND hwnd);
// The drag image of the image lists moved, showed or hid: like the caret's
// changes, it leaves the windows' pixels as they were.
void NoteOverlayChange();
// Draws the image lists' drag image, while it is shown, into the picture
// of root (see DrawCaret), half see-through.
void DrawDragImage(HWND root, zgdi::Image& picture, const RECT& origin);
// The display's count of changes, less those of carets and drag images alone (their
// shows, moves and blinks leave the windows' pixels as they were).
unsigned long long ChangesBesideCarets();
// Inverts the calling thread's caret into the picture of root (a
// top-level window whose screen rectangle is origin), clipped to its
// window's client area, while it is shown in its visible phase.
void DrawCaret(HWND root, zgdi::Image& picture, const RECT& origin);

}  // namespace zui::detail
