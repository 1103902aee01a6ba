// The driver's "trace" script: HistView connected at start by the start
// list; in a session on the simulator its window command opens the trace
// window as an MDI child, hides it and brings the same window back.
#include <string>

#include "simdriver.h"

#include "oleaut/bstr.h"
#include "oleaut/byref.h"

namespace simdriver {

namespace {

// The shown or hidden MDI child of the trace window (its title begins "Trace").
HWND TraceFrame() {
  HWND client = HWND();
  for (HWND child = GetWindow(MainWindow(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassNameA(child, name, sizeof name);
    if (std::string(name) == "MDIClient") client = child;
  }
  for (HWND child = client ? GetWindow(client, GW_CHILD) : HWND(); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char text[64] = {};
    GetWindowTextA(child, text, sizeof text);
    if (std::string(text).rfind("Trace", 0) == 0) return child;
  }
  return HWND();
}

}  // namespace

void RunTraceWindow() {
  Line("trace.docking: %s", Hex(Call("HistView.Service", "Docking", {}, nullptr, DISPATCH_PROPERTYGET)).c_str());
  Line("trace.before: %d", TraceFrame() ? 1 : 0);
  StepConnect("connect");
  Flags("trace.closed", 39390);
  SendCommand(39390);
  PumpUntil([] { return TraceFrame() && IsWindowVisible(TraceFrame()); }, 30000);
  const HWND frame = TraceFrame();
  Line("trace.open: %d", frame && IsWindowVisible(frame) ? 1 : 0);
  Flags("trace.open", 39390);
  SendCommand(39390);
  PumpUntil([frame] { return !IsWindowVisible(frame); }, 30000);
  Line("trace.hidden: %d %d", IsWindow(frame) ? 1 : 0, IsWindowVisible(frame) ? 0 : 1);
  Flags("trace.hidden", 39390);
  SendCommand(39390);
  PumpUntil([frame] { return IsWindowVisible(frame); }, 30000);
  Line("trace.again: %d %d", IsWindowVisible(frame) ? 1 : 0, TraceFrame() == frame ? 1 : 0);
  CComVariant visible;
  const HRESULT shown = Call("HistView.Service", "Visible", {}, &visible, DISPATCH_PROPERTYGET);
  Line("trace.toolbar: %s %d %d", Hex(shown).c_str(), static_cast<int>(visible.vt), static_cast<int>(visible.boolVal));
  StepLeave("leave", false);
}

}  // namespace simdriver
