// The driver's "watch" script: the watch window on the simulator, opened
// and filled through its service by name; at the stop its rows show the
// globals, a value typed into a row goes to the target's memory, Go and
// Stop refresh the rows, and the RAM-monitoring command registers a row
// with the simulator's RAM trace.
#include <cstdint>
#include <string>
#include <vector>

#include "simdriver.h"

#include "mfc/cmdtarget.h"
#include "mfc/wnd.h"
#include "oleaut/bstr.h"
#include "toolkit/treectrl.h"
#include "ui/commctrl.h"
#include "ui/messages.h"

namespace simdriver {
namespace {

std::string FirstTab(HWND tab) {
  char text[64] = {};
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(tab, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  return text;
}

// The watch bar's tab window (its first tab "Watch0"), wherever it is docked.
HWND WatchTabs() {
  for (HWND top : TopLevelWindows())
    if (HWND tabs = FindBelow(top, [](HWND h) { return ClassOf(h) == "SysTabControl32" && FirstTab(h) == "Watch0"; }))
      return tabs;
  return HWND();
}

// The page the tab window shows.
SECTreeCtrl* ShownPage() {
  HWND tabs = WatchTabs();
  if (!tabs) return nullptr;
  for (HWND child = GetWindow(tabs, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child))
      if (auto* tree = dynamic_cast<SECTreeCtrl*>(CWnd::FromHandlePermanent(child))) return tree;
  return nullptr;
}

// The top-level row whose name column reads name.
HTREEITEM RowNamed(SECTreeCtrl* page, const std::string& name) {
  for (HTREEITEM row = page->GetRootItem(); row; row = page->GetNextSiblingItem(row))
    if (std::string(page->OnGetItemText(row, 0)) == name) return row;
  return HTREEITEM();
}

std::string ValueOf(const std::string& name) {
  SECTreeCtrl* page = ShownPage();
  HTREEITEM row = page ? RowNamed(page, name) : HTREEITEM();
  return row ? std::string(page->OnGetItemText(row, 1)) : std::string("-");
}

std::string RowNames(SECTreeCtrl* page) {
  std::string names;
  for (HTREEITEM row = page->GetRootItem(); row; row = page->GetNextSiblingItem(row))
    names += std::string(page->OnGetItemText(row, 0)) + "|";
  return names;
}

// The state a command's update handler gives (enabled, ticked).
class StateOfCommand : public CCmdUI {
 public:
  void Enable(BOOL on) override { enabled = on != FALSE; }
  void SetCheck(int check) override { checked = check; }
  bool enabled = false;
  int checked = 0;
};

constexpr UINT kRamTraceCommand = 38959;

std::string RamTraceState(SECTreeCtrl* page) {
  StateOfCommand ui;
  ui.m_nID = kRamTraceCommand;
  page->OnCmdMsg(kRamTraceCommand, CN_UPDATE_COMMAND_UI, &ui, nullptr);
  return std::to_string(ui.enabled ? 1 : 0) + " " + std::to_string(ui.checked);
}

std::string BarCaption() {
  HWND tabs = WatchTabs();
  for (HWND h = tabs ? GetParent(tabs) : HWND(); h; h = GetParent(h)) {
    char text[128] = {};
    GetWindowTextA(h, text, sizeof text);
    if (std::string(text).rfind("Watch", 0) == 0) return text;
  }
  return "-";
}

}  // namespace

void RunWatchWindow() {
  StepConnect("connect");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  Line("watch.open: %s", Hex(Call("ExprView.Service", "OpenWindow", {})).c_str());
  Line("watch.add: %s", Hex(Call("ExprView.Service", "AddItem", {CComVariant("counter")})).c_str());
  Call("ExprView.Service", "AddItem", {CComVariant("spin")});
  PumpFor(200);
  SECTreeCtrl* page = ShownPage();
  Line("watch.page: %d", page ? 1 : 0);
  if (!page) {
    StepLeave("leave", false);
    return;
  }
  Line("watch.rows: %s", RowNames(page).c_str());
  Line("watch.stop.counter: %s", ValueOf("counter").c_str());
  Line("watch.stop.evaluated: %s", Evaluate("counter").c_str());

  // 5 typed over the counter's value, as in the value column's editor.
  const LONG counter = EnvNumber("ZELT_E2E_COUNTER");
  HTREEITEM row = RowNamed(page, "counter");
  if (CWnd* edit = row ? page->EditItem(row, 1) : nullptr) {
    edit->SetWindowText("5");
    page->EndEditItem(FALSE);
  }
  PumpFor(200);
  Line("watch.typed.memory: %s", MemoryHex(counter, 4).c_str());
  Line("watch.typed.counter: %s", ValueOf("counter").c_str());

  // Go and Stop: the row is refreshed at the stop.
  TakeNotes();
  SendCommand(39000);
  PumpUntil(Running);
  PumpFor(500);
  SendCommand(39003);
  PumpUntil([] { return !Running(); });
  PumpFor(300);
  Line("watch.go.counter: %s", ValueOf("counter").c_str());
  Line("watch.go.evaluated: %s", Evaluate("counter").c_str());

  // RAM monitoring of the counter's row: registered with the simulator's
  // RAM trace (the caption counts the blocks left).
  Line("watch.caption.before: %s", BarCaption().c_str());
  Line("watch.ramtrace.before: %s", RamTraceState(page).c_str());
  row = RowNamed(page, "counter");
  if (row) {
    page->ClearSelection();
    page->SelectItem(row);
    page->SetSelected(row, TRUE);
    page->SendMessage(WM_COMMAND, kRamTraceCommand, 0);
    PumpFor(200);
  }
  Line("watch.ramtrace.after: %s", RamTraceState(page).c_str());
  Line("watch.caption.after: %s", BarCaption().c_str());
  StepLeave("leave", false);
}

// The driver's "watchmonitor" script: a RAM-monitored row follows the
// program while it runs (the watch bar's timer at the stored or default
// refresh cycle), before any stop; the page saved as a Cue script runs back
// through the script host and rebuilds its items.
void RunWatchMonitor() {
  StepConnect("connect");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  Call("ExprView.Service", "OpenWindow", {});
  Call("ExprView.Service", "AddItem", {CComVariant("spin")});
  PumpFor(200);
  SECTreeCtrl* page = ShownPage();
  HTREEITEM row = page ? RowNamed(page, "spin") : HTREEITEM();
  Line("monitor.row: %d", row ? 1 : 0);
  if (!row) {
    StepLeave("leave", false);
    return;
  }
  page->ClearSelection();
  page->SelectItem(row);
  page->SetSelected(row, TRUE);
  page->SendMessage(WM_COMMAND, kRamTraceCommand, 0);
  PumpFor(100);
  Line("monitor.ramtrace: %s", RamTraceState(page).c_str());
  const std::string before = ValueOf("spin");
  Line("monitor.before: %s", before.c_str());
  // Go: the value changes on screen while the target runs.
  TakeNotes();
  SendCommand(39000);
  PumpUntil(Running);
  std::string seen = before;
  const bool changed = PumpUntil(
      [&] {
        seen = ValueOf("spin");
        return seen != before && seen != "-";
      },
      30000);
  Line("monitor.changed: %d", changed ? 1 : 0);
  Line("monitor.running: %d", Running() ? 1 : 0);
  Line("monitor.stops: %d", StopNoted() ? 1 : 0);
  SendCommand(39003);
  PumpUntil([] { return !Running(); });
  PumpFor(200);

  // The page as a Cue script; the items gone; the script run back.
  const std::string file = "C:\\watch_page.zis";
  Line("monitor.savescript: %s",
       Hex(Call("ExprView.Watches", "SaveScript", {CComVariant(file.c_str()), CComVariant(LONG{0})})).c_str());
  Call("ExprView.Watches", "DeleteAll", {});
  PumpFor(100);
  Line("monitor.deleted: %s", RowNames(ShownPage()).c_str());
  TakeNotes();
  Line("monitor.run: %s", Hex(Call("CueHost.Service", "RunScriptFile", {CComVariant(file.c_str())})).c_str());
  PumpWhileNotified([] { return Noted("0x2901"); });
  PumpFor(300);
  page = ShownPage();
  Line("monitor.rebuilt: %s", page ? RowNames(page).c_str() : "-");
  row = page ? RowNamed(page, "spin") : HTREEITEM();
  if (row) {
    page->ClearSelection();
    page->SelectItem(row);
    page->SetSelected(row, TRUE);
  }
  Line("monitor.rebuilt.ramtrace: %s", page ? RamTraceState(page).c_str() : "-");
  StepLeave("leave", false);
}

}  // namespace simdriver
