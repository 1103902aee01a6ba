// The driver's "osmo" script: a program that carries the Osmo kernel's
// event symbol makes the debugger server connect OsmoView from
// System/Target_Dependent as a conditional add-in.  The driver records the
// add-in's object through the host, the RTOS popup of the View menu with
// its commands and their states, and what is left after leaving.
#include <string>

#include "simdriver.h"

#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "ui/menu.h"

namespace simdriver {

namespace {

std::string MenuText(HMENU menu, int position) {
  char text[128] = {};
  GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
  return text;
}

// The RTOS popup of the View menu: its items' ids ("-" for a separator).
std::string RtosMenu() {
  HMENU bar = GetMenu(MainWindow());
  for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
    if (MenuText(bar, i) != "&View") continue;
    HMENU view = GetSubMenu(bar, i);
    for (int k = 0; view && k < GetMenuItemCount(view); ++k) {
      if (MenuText(view, k) != "&RTOS") continue;
      HMENU rtos = GetSubMenu(view, k);
      std::string ids;
      for (int n = 0; rtos && n < GetMenuItemCount(rtos); ++n) {
        const UINT id = GetMenuItemID(rtos, n);
        ids += (ids.empty() ? "" : " ") + (id == 0 ? std::string("-") : std::to_string(id));
      }
      return ids;
    }
  }
  return "<none>";
}

std::string WindowName() {
  BSTR name = nullptr;
  const HRESULT hr = Call("OsmoView.FontColor", "GetWindowName", {zo::ByRef(&name)});
  const std::string text = SUCCEEDED(hr) && name ? zo::AnsiFromBstr(name) : "<none>";
  SysFreeString(name);
  return text;
}

}  // namespace

void RunOsmoScript() {
  Line("osmo.before.window: %s", WindowName().c_str());
  StepConnect("connect");
  Line("osmo.window: %s", WindowName().c_str());
  Line("osmo.menu: %s", RtosMenu().c_str());
  for (LONG id : {54150L, 54153L, 54162L, 54163L}) Flags("osmo", id);
  StepLeave("leave", false);
  Line("osmo.after.window: %s", WindowName().c_str());
  Line("osmo.after.menu: %s", RtosMenu().c_str());
}

}  // namespace simdriver
