// The driver's "osmotasks" script: the Vorn kernel fixture program on the
// simulator.  After the load the driver opens the task window, runs to a
// break in main and stops; it records the task list's rows, then opens the
// interrupt window and records its rows.
#include <cstdlib>
#include <string>

#include "simdriver.h"

#include "ui/commctrl.h"

namespace simdriver {

namespace {

// An RTOS list by its control id, other than the one already seen.
HWND OsmoList(int id, HWND except = HWND()) {
  return FindBelow(MainWindow(), [id, except](HWND h) {
    return ClassOf(h) == WC_LISTVIEWA && GetDlgCtrlID(h) == id && h != except && IsWindowVisible(h);
  });
}

// The list's rows as "cell|cell|..." lines under key.
void DumpOsmoList(const std::string& key, HWND list, int columns) {
  const int rows = list ? static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : -1;
  Line("%s.rows: %d", key.c_str(), rows);
  for (int row = 0; row < rows; ++row) {
    std::string text;
    for (int column = 0; column < columns; ++column) {
      char buffer[256] = {};
      LVITEMA item{};
      item.iSubItem = column;
      item.pszText = buffer;
      item.cchTextMax = sizeof buffer;
      SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      text += (column ? "|" : "") + std::string(buffer);
    }
    Line("%s.row: %s", key.c_str(), text.c_str());
  }
}

}  // namespace

void RunOsmoTasksScript() {
  StepConnect("connect");
  Flags("osmotasks", 54150);
  SendCommand(54150);
  PumpFor(300);
  const char* line = std::getenv("ZELT_E2E_OSMOLINE");
  AddBreak("break", line ? std::atol(line) : 1);
  GoToBreak("break");
  HWND tasks = OsmoList(14068);
  PumpUntil([&tasks] { return (tasks = OsmoList(14068)) && SendMessageA(tasks, LVM_GETITEMCOUNT, 0, 0) > 0; }, 30000);
  DumpOsmoList("tasks", tasks, 4);
  Flags("osmotasks", 54157);
  SendCommand(54157);
  HWND interrupts = HWND();
  PumpUntil([&] { return (interrupts = OsmoList(14068, tasks)) && SendMessageA(interrupts, LVM_GETITEMCOUNT, 0, 0) > 0; },
            30000);
  DumpOsmoList("interrupts", interrupts, 4);
  StepLeave("leave", false);
}

}  // namespace simdriver
