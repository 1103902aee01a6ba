// Non-client areas of windows (frame, caption, menu bar, scroll bars):
// sizes and painting.  They exist only in raster mode; headless, a
// window's client area is the whole window.
#pragma once

#include <vector>

#include "ui/inspect.h"
#include "ui_internal.h"

namespace zui::detail {

// Widths in pixels of the parts around a client area.
struct NonClient {
  int frame = 0;  // sizing frame 4, dialog frame 3, border 1
  bool thinBorder = false;
  int edge = 0;  // client edge 2, static edge 1
  bool staticEdge = false;
  int caption = 0;  // caption bar with the line under it
  int menu = 0;     // menu bar of a top-level window
  int vscroll = 0;
  int hscroll = 0;
  bool empty() const { return frame + edge + caption + menu + vscroll + hscroll == 0; }
  int left() const { return frame + edge; }
  int top() const { return frame + edge + caption + menu; }
  int right() const { return frame + edge + vscroll; }
  int bottom() const { return frame + edge + hscroll; }
};

NonClient NonClientOf(DWORD style, DWORD exStyle, bool menuBar);
NonClient NonClientOf(const Wnd& w);  // under UiMutex
// Was the window made with a frame (while drawing into pixels)?
bool HasFrame(HWND hwnd);
// The client area in window coordinates (under UiMutex).
RECT ClientInWindow(const Wnd& w);
// Draws the frame, caption, menu bar and scroll bars (WM_NCPAINT).
void PaintNonClient(HWND hwnd);
// A list, tree or list view's own scroll state (its style is left alone):
// its bar shows while the range is larger than the page (a list box with
// LBS_DISABLENOSCROLL: always, disabled when everything fits).
void SetControlScrollState(HWND hwnd, int bar, const SCROLLINFO& si);
// WM_NCHITTEST: the HT code of a screen point.
LRESULT NonClientHit(HWND hwnd, POINT screen);
// A left click on a frame part (WM_NCLBUTTONDOWN): scroll-bar arrows and
// track send WM_VSCROLL/WM_HSCROLL, caption buttons WM_SYSCOMMAND.  False
// when the part does nothing.
bool NonClientClick(HWND hwnd, int hit, POINT screen);
// WM_SYSCOMMAND SC_MOVE/SC_SIZE with the mouse, taken hold of at the screen
// point origin: moves the window with the pointer (the screen point of each
// mouse message, MSG.pt; sizes it by the edge of
// WMSZ_* code `edge`) until the left button is let go; Escape or a lost
// capture puts it back.  Only while a person works the mouse (a display
// runs); a maximised window stays.
void MoveSizeLoop(HWND hwnd, int edge, bool sizing, POINT origin);
// WM_SYSCOMMAND SC_CONTEXTHELP (the caption's help button): the help
// cursor holds the pointer until the next left click; a click on one of the
// window's controls (or its client area) sends that window WM_HELP with a
// HELPINFO of its id, context help id and the click's screen point, which
// windows pass up to their parents as for F1.  Escape, another button or a
// click outside the window ends the mode with nothing sent.
void ContextHelpLoop(HWND hwnd);
// A press on a scroll bar (SB_HORZ, SB_VERT of a window or the control's
// SB_CTL) at a screen point: an arrow or the track scrolls a line or page
// (WM_HSCROLL/WM_VSCROLL to the window, to the control's parent), again
// while the button stays down on it; the thumb follows the pointer
// (SB_THUMBTRACK, then SB_THUMBPOSITION); SB_ENDSCROLL at the release.
// Without a held button, one step.
void TrackScrollBar(HWND hwnd, int bar, POINT screen);
// The scroll-bar control's client area (WM_PAINT).
void PaintScrollBarControl(HWND hwnd);
// A menu bar's items laid out from bar's left; answers their count.
int MenuBarItems(HMENU menu, HDC dc, const RECT& bar, std::vector<RECT>* items);
// A menu bar with item hot (-1: none) drawn pressed.
void PaintMenuBar(HDC dc, HMENU menu, const RECT& bar, int hot);
// Where item index of a window's menu bar lies on the screen.
bool MenuBarItemRect(HWND hwnd, int index, RECT* screen);
// The menu-bar item drawn pressed while its menu is open (-1: none).
void SetMenuBarHot(HWND hwnd, int index);
// The menu-bar item at a screen point, -1 for none.
int MenuBarItemAt(HWND hwnd, POINT screen);
// A press on the buttons that a maximised MDI child shows in the frame's
// menu bar: the child gets the system command (false: not on one).
bool MdiButtonClick(HWND frame, POINT screen);
// The items of a window's menu bar, for the inspection (with the buttons
// of a maximised MDI child, "mdibutton").
void MenuBarInspectItems(HWND hwnd, std::vector<InspectItem>* items);
// The caption's parts ("title", "minimize", "maximize" or "restore", "close").
void CaptionInspectItems(HWND hwnd, std::vector<InspectItem>* items);

}  // namespace zui::detail
