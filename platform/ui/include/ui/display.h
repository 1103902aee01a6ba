// A real display: the visible top-level windows of a UI thread shown as
// X11 windows (the composed window tree, titled with the window text), with
// the X server's input turned into the window system's messages.  Nothing
// of it runs unless StartDisplay is called; without it the window system
// stays headless.
#pragma once

#include <string>

#include "ui/types.h"

namespace zui {

// Opens the X display (null: $DISPLAY), turns raster mode on and starts
// the display thread, which shows the top-level windows of uiThread as they
// are painted.  Keys become WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN with Alt) for
// the thread's focus window, mouse buttons, moves and the wheel become mouse
// messages for the window under the pointer (or the capture), resizing
// sizes the window, and closing the X window sends WM_SYSCOMMAND SC_CLOSE.
// False (with the reason in *error) when the display cannot be opened.
bool StartDisplay(DWORD uiThread, const char* displayName = nullptr, std::string* error = nullptr);
void StopDisplay();
bool DisplayRunning();
// Takes the modifier keys (Shift, Control, Alt) as the X server's keyboard
// holds them now into the key state, as a program started with a key held
// sees it; without a display (null: $DISPLAY) nothing changes.
void SyncModifierKeys(const char* displayName = nullptr);
// The display's progress: every visible change counts one (windows
// invalidated, moved, shown, hidden, retitled, pixels drawn), and *shown is
// the count the X server's pictures hold.  False while no display runs.
bool DisplayProgress(unsigned long long* changes, unsigned long long* shown);
// The X window that shows a top-level window (0 while none does).
unsigned long DisplayWindowOf(HWND hwnd);
// The X font-cursor shape (X11/cursorfont.h) the display last gave that
// X window, from WM_SETCURSOR as the pointer moved (-1 while none).
int DisplayCursorShapeOf(HWND hwnd);
// Shows a cursor on the X window of hwnd's top-level window now, for a mode
// that holds the pointer and sets its own (no display: nothing).
void DisplayShowCursor(HWND hwnd, HCURSOR cursor);
// Holds the pointer for a top-level window (a menu being tracked) as the
// system's menus do: presses, releases and moves anywhere on the screen
// come to the program, those outside its windows as the held window's;
// null lets it go.  No display: nothing.
void DisplayHoldPointer(HWND hwnd);
// The X clipboard (CLIPBOARD) for text while the display runs; text is in
// the active code page.  Offer: our text becomes the X clipboard's.
// Foreign: another X client holds it (one question to the X server).
// Read: the text another X client holds (false when none does, when the
// clipboard is ours, or without an answer within a few seconds).  Neither
// waits for the display thread nor handles the calling thread's messages.
bool DisplayOfferClipboardText(const std::string& text);
bool DisplayClipboardForeign();
bool DisplayClipboardText(std::string* text);
// Posts a key from the keyboard (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN,
// WM_SYSKEYUP).  GetAsyncKeyState sees the key at once; GetKeyState when
// the thread takes the message from its queue, as the system's key state
// goes.  A non-empty text is what TranslateMessage types for the key (the
// active code page's bytes, one WM_CHAR each) instead of the US layout's
// character: the display's keyboard layout decides what a key types.
BOOL PostKeyInput(HWND hwnd, UINT msg, WPARAM vk, LPARAM lParam, const std::string& text);
// The same for a thread: the key goes to the window that has the thread's
// focus (else its active window) when the thread takes it from its queue.
BOOL PostKeyInputToFocus(DWORD thread, UINT msg, WPARAM vk, LPARAM lParam, const std::string& text);
// Queues an input mark behind the input queued so far: once the thread has
// taken all that input, InputMarkReached answers the mark (a peer driving
// the display knows when its input is in the program's hands).
bool PostInputMark(DWORD thread, unsigned long long mark);
unsigned long long InputMarkReached(DWORD thread);
// Without a hook, menus wait for a user's choice in pop-up menu windows
// while a person answers (ui/msgbox.h PersonAnswers), or after
// SetInteractiveMenus(true) (tests feed the keys and clicks through the
// queue); otherwise nothing is chosen.
void SetInteractiveMenus(bool on);
// The IDC_* number of a standard cursor (0 for any other cursor).
ULONG_PTR StandardCursorId(HCURSOR cursor);
// The IDI_* number of a standard icon (0 for any other icon).
ULONG_PTR StandardIconId(HICON icon);

}  // namespace zui
