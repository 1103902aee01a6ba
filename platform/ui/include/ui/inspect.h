// Inspection: a read-only description of a UI thread's windows, served on
// a Unix socket for programs that drive the user interface from outside
// (the user road tests).  Off unless asked: the display starts it when
// ZELT_INSPECT names the socket's path.
//
// A client connects and reads until the end; the server writes one line
// per window and per item, then closes:
//   zelt-inspect 1
//   display changes=12 shown=12 input=3   (while a display runs: see DisplayProgress;
//                                          input: the last input mark reached, PostInputMark)
//   window hwnd=0x00010004 parent=0 owner=0 class="Button" text="OK" id=1
//          style=0x50010001 exstyle=0x0 rect=10,10,85,33 client=10,10,85,33
//          visible=1 enabled=1 focused=0 active=0 captured=0
//   item window=0x00010009 kind="menu" index=0 id=57600 text="&New..."
//          accel="Ctrl+N" rect=.. state=0x0 hot=1
//   end
// (each record on one line).  Handles are hexadecimal, rectangles are
// left,top,right,bottom in screen coordinates, texts are quoted with
// C escapes (\" \\ \n \r \t \xHH).  Windows come in pre-order, top-level
// windows and siblings from the top of the z-order.  The description is
// made on the UI thread when it next looks at its queue and only reads:
// no message is sent, no command runs.
//
// Beside it, at path + ".wait", a client that writes one line
//   changes N MS    (until the display's change count passes N)
//   shown N MS      (until the display has shown N changes)
// is answered with the display's line above once the count gets there or
// MS milliseconds (at most 10,000) have passed; without the UI thread.
// There, "look N MS" is answered with the description, or, while the UI
// thread has not reached input mark N, with its first two lines, "early"
// and "end".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/types.h"

namespace zui {

// A part of a window that a user clicks: a menu-bar or menu item, a
// button of a bar, a row of a list.
struct InspectItem {
  std::string kind;  // "menubar", "menu", "row" (of a list view), ...
  int index = 0;
  UINT_PTR id = 0;
  std::string text;
  std::string accel;
  RECT rect{0, 0, 0, 0};  // screen coordinates
  UINT state = 0;         // MF_*/TBSTATE_*/... of the kind
  bool hot = false;       // highlighted, selected or pressed
};

// Adds the items of a window that the provider knows (it is asked about
// every window and leaves the others alone).  Providers run on the UI
// thread, must only read, and stay for the process's life.
using InspectItemsProvider = std::function<void(HWND hwnd, std::vector<InspectItem>* items)>;
void AddInspectItems(InspectItemsProvider provider);

// The description of uiThread's windows (see above), made on the calling
// thread: call it on the UI thread.
std::string DescribeWindows(DWORD uiThread);

// Serves the description of uiThread's windows on a Unix socket at path,
// and the waits at path + ".wait" (made 0600; a stale socket there is
// replaced).  False with the reason in
// *error when the socket cannot be made.  One server per process: a
// second start answers true and changes nothing.
bool StartInspection(DWORD uiThread, const std::string& path, std::string* error = nullptr);
// Stops the server and removes its socket.
void StopInspection();

}  // namespace zui
