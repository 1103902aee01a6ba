// The driver's "eventwindow" script: in a session stopped at a break, the
// event window's command opens the event window; its rows and buttons are
// read while it is open and it is closed as a user would.
#include <string>

#include "simdriver.h"

#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/messages.h"

namespace simdriver {

namespace {

struct EventWindowSeen {
  std::string caption, rows, firstText, buttons;
} g_eventWindow;

void ReadEventWindow(HWND dialog) {
  EventWindowSeen& seen = g_eventWindow;
  char caption[64] = {};
  GetWindowTextA(dialog, caption, sizeof caption);
  seen.caption = caption;
  HWND tree = GetDlgItem(dialog, 10128);
  seen.rows = tree ? std::to_string(SendMessageA(tree, TVM_GETCOUNT, 0, 0)) : "none";
  if (tree) {
    const LRESULT root = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    char text[64] = {};
    TVITEMA item{};
    item.mask = TVIF_TEXT;
    item.hItem = HTREEITEM(static_cast<std::uint32_t>(root));
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    seen.firstText = "[" + std::string(text) + "]";
  }
  for (int id : {10140, 10141, 10142, 10311, 10312}) {
    HWND button = GetDlgItem(dialog, id);
    seen.buttons += button && IsWindowEnabled(button) ? "1" : "0";
  }
  zui::PressDialogButton(dialog, IDOK);
}

}  // namespace

void RunEventWindowScript() {
  StepConnect("connect");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  Flags("eventwindow", 39324);
  g_eventWindow = {};
  zui::SetModalHook(&ReadEventWindow);
  SendCommand(39324);
  zui::SetModalHook(nullptr);
  Line("eventwindow.caption: %s", g_eventWindow.caption.c_str());
  Line("eventwindow.rows: %s", g_eventWindow.rows.c_str());
  Line("eventwindow.first: %s", g_eventWindow.firstText.c_str());
  Line("eventwindow.buttons: %s", g_eventWindow.buttons.c_str());
  StepLeave("leave", false);
}

}  // namespace simdriver
