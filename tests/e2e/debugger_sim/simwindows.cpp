// The driver's scripts for the debugger windows on the simulator: the
// register, call-stack, memory and current-PC windows, reached through
// their script objects by name and, where a user would click or type,
// through the window messages the windows answer.  Pixels are read from
// the windows' surfaces (the host runs with raster drawing on).
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "simdriver.h"

#include "gdi/print.h"
#include "gdi/raster.h"
#include "mfc/cstring.h"
#include "mfc/propsheet.h"
#include "mfc/resids.h"
#include "mfc/tooltips.h"
#include "mfc/wnd.h"
#include "toolkit/workspace.h"
#include "oleaut/bstr.h"
#include "oleaut/byref.h"
#include "shell/commdlg.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "ui/commctrl.h"
#include "ui/dialog.h"
#include "ui/messages.h"
#include "win/textfile.h"

namespace simdriver {

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> all;
  EnumWindows(
      [](HWND hwnd, LPARAM list) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  return all;
}

namespace {

std::string TextOf(HWND hwnd) {
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = '|';
  return text;
}

void Repaint(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// Pixels of the changed-value colour (item 1, red by default) in a box of
// a window's surface.
int RedPixels(HWND hwnd, RECT box) {
  zgdi::Image image;
  if (!zgdi::WindowPixels(hwnd, &image)) return -1;
  int count = 0;
  for (int y = std::max(0L, static_cast<long>(box.top)); y < std::min<long>(image.height, box.bottom); ++y)
    for (int x = std::max(0L, static_cast<long>(box.left)); x < std::min<long>(image.width, box.right); ++x) {
      const COLORREF c = image.colorAt(x, y);
      if (GetRValue(c) >= 200 && GetGValue(c) <= 80 && GetBValue(c) <= 80) ++count;
    }
  return count;
}

RECT ClientBox(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc;
}

// --- the register window's tool tips ---

// The tip a window's own tool-tip control shows after the mouse moved to a
// point: the control's text is set to a mark first, so a point without a
// tip answers "".
class OwnTip {
 public:
  // The tool-tip control that holds a tool of the view.
  explicit OwnTip(HWND view) : view_(view) {
    for (HWND h : TopLevelWindows()) {
      if (ClassOf(h) != TOOLTIPS_CLASSA) continue;
      const int count = static_cast<int>(SendMessageA(h, TTM_GETTOOLCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        TOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        SendMessageA(h, TTM_ENUMTOOLSA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ti));
        if (ti.hwnd != view && static_cast<std::uint32_t>(ti.uId) != static_cast<std::uint32_t>(view)) continue;
        tip_ = h;
        tool_ = ti;
        return;
      }
    }
  }
  bool Found() const { return static_cast<bool>(tip_); }
  std::string At(int x, int y) {
    if (!tip_) return {};
    SendMessageA(view_, WM_MOUSEMOVE, 0, MAKELPARAM(-8, -8));  // off every cell: the view forgets its last tip
    Mark();
    SendMessageA(view_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    const std::string text = Text();
    return text == kMark ? std::string() : text;
  }

 private:
  static constexpr const char* kMark = "~";
  void Mark() {
    TOOLINFOA ti = tool_;
    ti.lpszText = const_cast<LPSTR>(kMark);
    SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  }
  std::string Text() {
    char text[1024] = {};
    TOOLINFOA ti = tool_;
    ti.lpszText = text;
    SendMessageA(tip_, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    return text;
  }
  HWND view_;
  HWND tip_;
  TOOLINFOA tool_{};
};

// The first point (in steps) whose tip begins with prefix.
bool FindTip(OwnTip& tip, HWND view, const std::string& prefix, POINT& at, std::string* text = nullptr) {
  const RECT rc = ClientBox(view);
  for (int y = 3; y < rc.bottom; y += 5)
    for (int x = 2; x < rc.right; x += 4) {
      const std::string t = tip.At(x, y);
      if (t.rfind(prefix, 0) != 0) continue;
      at = {x, y};
      if (text) *text = t;
      return true;
    }
  return false;
}

// The box around a point over which the tip stays the same.
RECT TipBox(OwnTip& tip, POINT at) {
  const std::string same = tip.At(at.x, at.y);
  RECT box{at.x, at.y, at.x + 1, at.y + 1};
  while (box.left > 0 && tip.At(box.left - 1, at.y) == same) --box.left;
  while (box.right < 2000 && tip.At(box.right, at.y) == same) ++box.right;
  while (box.top > 0 && tip.At(at.x, box.top - 1) == same) --box.top;
  while (box.bottom < 2000 && tip.At(at.x, box.bottom) == same) ++box.bottom;
  return box;
}

HWND RegisterView() {
  return FindBelow(MainWindow(), [](HWND h) { return ClassOf(h) == "RegisterWindow"; });
}

void Type(HWND target, const std::string& text) {
  for (char c : text) SendMessageA(target, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 0);
}

// --- the memory window ---

// The first point of a line of the memory view whose cell holds address:
// the framework's tip for a point names the cell's address.
bool MemoryCell(HWND view, DWORD address, POINT& at, std::string* text = nullptr) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "0x%06lX", static_cast<unsigned long>(address));
  CWnd* wnd = CWnd::FromHandle(view);
  const RECT rc = ClientBox(view);
  for (int y = 2; y < rc.bottom; y += 4)
    for (int x = 2; x < rc.right; x += 3) {
      AfxToolTip tip;
      AfxToolTipAt(wnd, CPoint(x, y), tip);  // the first ask at a cell arms the tip
      if (!AfxToolTipAt(wnd, CPoint(x, y), tip)) continue;
      if (std::string(static_cast<LPCSTR>(tip.text)).rfind(prefix, 0) != 0) continue;
      at = {x, y};
      if (text) *text = static_cast<LPCSTR>(tip.text);
      return true;
    }
  return false;
}

std::vector<HWND> MemoryViews() {
  std::vector<HWND> views;
  std::vector<HWND> stack{MainWindow()};
  while (!stack.empty()) {
    HWND h = stack.back();
    stack.pop_back();
    for (HWND child = GetWindow(h, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      if (TextOf(child) == "DumpView" && ClassOf(child) != "Static") views.push_back(child);
      stack.push_back(child);
    }
  }
  return views;
}

HWND NewMemoryView(const std::vector<HWND>& before) {
  for (HWND h : MemoryViews()) {
    bool known = false;
    for (HWND old : before) known = known || old == h;
    if (!known) return h;
  }
  return HWND();
}

std::string MemoryAddressText(LONG index) {
  CComVariant text;
  Call("DumpView.Memory", "Address", {CComVariant(index)}, &text, DISPATCH_PROPERTYGET);
  return text.vt == VT_BSTR ? zo::AnsiFromBstr(text.bstrVal) : std::string();
}

HRESULT OpenMemory(LONG address, LONG index) {
  const HRESULT hr = Call("DumpView.Memory", "Open", {CComVariant(address), CComVariant(index)});
  PumpFor(200);
  return hr;
}

// --- the call-stack window ---

HWND CallStackList() {
  return FindBelow(MainWindow(),
                   [](HWND h) { return ClassOf(h) == WC_LISTVIEWA && TextOf(GetParent(h)) == "Call Stack"; });
}

void DumpCallStack(const std::string& key) {
  HWND list = CallStackList();
  const int rows = list ? static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : -1;
  Line("%s.rows: %d", key.c_str(), rows);
  for (int row = 0; row < rows; ++row) {
    std::string text;
    for (int column = 0; column < 4; ++column) {
      char buffer[256] = {};
      LVITEMA item{};
      item.iSubItem = column;
      item.pszText = buffer;
      item.cchTextMax = sizeof buffer;
      SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      text += (column ? "|" : "") + std::string(buffer);
    }
    const UINT state =
        static_cast<UINT>(SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_OVERLAYMASK));
    Line("%s.row: %s%s", key.c_str(), text.c_str(), (state & LVIS_OVERLAYMASK) ? " (current)" : "");
  }
}

std::string CurrentFunction() {
  BSTR name = nullptr;
  Call("PilotHubLib.ExecutionCommand", "GetCurrentFunctionName", {zo::ByRef(&name)});
  std::string text = zo::AnsiFromBstr(name);
  SysFreeString(name);
  return text;
}

// The lines of a file a window saved.
std::vector<std::string> SavedLines(const char* file) {
  std::vector<std::string> lines;
  zw::ReadTextLines(file, lines);
  return lines;
}

VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

// The symbol window opened in the selected frame: its saved variable rows,
// the frame's base, and the target's bytes at the locals j's and k's
// addresses.
void SymbolWindowLocals(const std::string& key) {
  Call("NameView.Symbol", "Open", {});
  PumpFor(300);
  LONG base = -1;
  Call("PilotHubLib.ExecutionCommand", "GetCurrentFrameAddress", {zo::ByRef(&base)});
  Line("%s.base: %s", key.c_str(), Hex(base).c_str());
  const char* file = "C:\\names.txt";
  Line("%s.save: %s", key.c_str(), Hex(Call("NameView.Symbol", "Save", {CComVariant(file)})).c_str());
  for (const std::string& row : SavedLines(file)) {
    Line("%s.row: %s", key.c_str(), row.c_str());
    // Columns: name, type, attribute, address, size.
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (std::size_t tab; (tab = row.find('\t', from)) != std::string::npos; from = tab + 1)
      cells.push_back(row.substr(from, tab - from));
    if (cells.size() < 4 || (cells[0] != "j" && cells[0] != "k")) continue;
    const LONG address = static_cast<LONG>(std::strtoul(cells[3].c_str(), nullptr, 16));
    Line("%s.%s: %s %s", key.c_str(), cells[0].c_str(), Hex(address).c_str(), MemoryHex(address, 2).c_str());
  }
}

// The assemble window listing from an address, saved as text.
void AssembleListing(const std::string& key, LONG address, const char* file) {
  Call("InstrView.Service", "DisplayAddress", {CComVariant(address)}, nullptr, DISPATCH_PROPERTYPUT);
  PumpFor(300);
  Line("%s.save: %s", key.c_str(), Hex(Call("InstrView.Assemble", "SaveText", {CComVariant(file)})).c_str());
  for (const std::string& row : SavedLines(file)) Line("%s.row: %s", key.c_str(), row.c_str());
}

// The assemble window at main, then two lines written at scratch and listed
// from each (the first is two bytes long).
void AssembleWindow(const std::string& key, LONG main, LONG scratch) {
  Call("InstrView.Assemble", "Open", {});
  PumpFor(300);
  AssembleListing(key + ".main", main, "C:\\instr_main.txt");
  const HRESULT first = Call("InstrView.Assemble", "Write", {CComVariant(scratch), CComVariant("LD XWA,5")});
  const HRESULT second = Call("InstrView.Assemble", "Write", {Missing(), CComVariant("NOP")});
  Line("%s.write: %s %s", key.c_str(), Hex(first).c_str(), Hex(second).c_str());
  Line("%s.memory: %s", key.c_str(), MemoryHex(scratch, 4).c_str());
  AssembleListing(key + ".written", scratch, "C:\\instr_written.txt");
  AssembleListing(key + ".next", scratch + 2, "C:\\instr_next.txt");
}

HRESULT LogVariable(const char* member, const char* text) {
  return Call("IssSettings.SimulatorLogger", member, {CComVariant(text)});
}

}  // namespace

// Connect, stop at line B, open the register window: its names, SR's tip,
// an XWA value typed in place, and after Stepi the PC's changed mark.
void RunRegisterWindow() {
  StepConnect("connect");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  Call("CpuStateView.Service", "OpenWindow", {CComVariant(SHORT{0}), CComVariant(SHORT{0})});
  PumpFor(300);
  BSTR text = nullptr;
  Call("CpuStateView.Service", "GetText", {CComVariant(SHORT{0}), CComVariant(SHORT{-1}), zo::ByRef(&text)});
  Line("registers.text: %s", OneLine(zo::AnsiFromBstr(text)).c_str());
  SysFreeString(text);
  HWND view = RegisterView();
  OwnTip tip(view);
  Line("registers.view: %d %d", view ? 1 : 0, tip.Found() ? 1 : 0);
  Line("registers.SR: %s", Hex(Register("SR")).c_str());
  POINT at{};
  std::string tipText;
  if (FindTip(tip, view, "SYSM", at, &tipText)) Line("registers.srtip: %s", OneLine(tipText).c_str());
  // XWA typed over in place: a click on its value opens the editor.
  if (FindTip(tip, view, "XWA before", at)) {
    SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    HWND edit = FindBelow(view, [](HWND h) { return ClassOf(h) == "Edit" && IsWindowVisible(h); });
    std::string value = edit ? TextOf(edit) : std::string();
    Line("registers.xwa.shown: %s", value.c_str());
    if (value.size() >= 4) {
      value.replace(value.size() - 4, 4, "1234");
      Type(edit, value);
      if (IsWindowVisible(edit)) Type(edit, "\r");
    }
    PumpFor(200);
    Line("registers.xwa.typed: %s", value.c_str());
    Line("registers.xwa: %s", Hex(Register("XWA")).c_str());
  }
  StepStepi("stepi");
  PumpFor(200);
  Repaint(view);
  if (FindTip(tip, view, "PC before", at, &tipText)) {
    Line("stepi.pctip: %s", OneLine(tipText).c_str());
    Line("stepi.pcred: %d", RedPixels(view, TipBox(tip, at)));
  }
  StepLeave("leave", false);
}

// main -> f -> g run to a line of g: the rows, the symbol window's locals
// of g, the assemble window at main, a variable logged while stopped; Up to
// f, and Go empties the rows and the logger refuses a variable.
void RunCallStackWindow() {
  StepConnect("connect");
  Call("FrameView.CallStack", "Open", {});
  PumpFor(200);
  const LONG g = EnvNumber("ZELT_E2E_G"), line = EnvNumber("ZELT_E2E_GLINE");
  LONG address = -1;
  for (LONG a = g; a < g + 64 && address < 0; ++a)
    if (LineAt(a) == line) address = a;
  Line("callstack.address: %s", Hex(address).c_str());
  TakeNotes();
  const HRESULT hr = Call("PilotHubLib.ExecutionCommand", "GoToAddress", {CComVariant(address)});
  const bool stopped = WaitForStop();
  PumpFor(300);
  Line("callstack.goto: %s %d", Hex(hr).c_str(), stopped ? 1 : 0);
  Line("callstack.pc: %s", Hex(Pc()).c_str());
  DumpCallStack("callstack");
  SymbolWindowLocals("names");
  AssembleWindow("instr", EnvNumber("ZELT_E2E_MAIN"), EnvNumber("ZELT_E2E_SCRATCH"));
  const HRESULT added = LogVariable("AddVariable", "depth");
  Line("logger.stopped: %s %s", Hex(added).c_str(), Hex(LogVariable("RemoveVariable", "depth")).c_str());
  Call("FrameView.CallStack", "Up", {CComVariant(LONG{1})});
  PumpFor(300);
  LONG frame = -1;
  Call("PilotHubLib.ExecutionCommand", "GetCurrentFrame", {zo::ByRef(&frame)});
  Line("callstack.up.frame: %d", static_cast<int>(frame));
  Line("callstack.up.function: %s", CurrentFunction().c_str());
  DumpCallStack("callstack.up");
  TakeNotes();
  SendCommand(39000);
  PumpUntil(Running);
  Line("callstack.go.running: %d", Running() ? 1 : 0);
  DumpCallStack("callstack.go");
  Line("logger.running: %s", Hex(LogVariable("AddVariable", "depth")).c_str());
  StepLeave("leave", false);
}

// A program of two modules: a source break in the other module's function
// (ZELT_E2E_BREAKFILE, ZELT_E2E_BREAKLINE), the stop's position as the
// symbol store and the execution command tell it, the parameter's value,
// and the call-stack window's frames in both sources.
void RunCrossModule() {
  StepConnect("connect");
  const char* file = std::getenv("ZELT_E2E_BREAKFILE");
  AddBreakIn("cross", file ? file : "", EnvNumber("ZELT_E2E_BREAKLINE"));
  GoToBreak("cross1");
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  BSTR module = nullptr, source = nullptr, function = nullptr;
  LONG line = -1;
  const HRESULT hr =
      Call("SymStore.Omf", "GetPositionAt",
           {CComVariant(Pc()), zo::ByRef(&module), zo::ByRef(&source), zo::ByRef(&function), zo::ByRef(&line)});
  auto text = [](BSTR b) {
    std::string t = zo::AnsiFromBstr(b);
    SysFreeString(b);
    return t;
  };
  Line("cross1.position: %s %s|%s|%s|%d", Hex(hr).c_str(), text(module).c_str(), text(source).c_str(),
       text(function).c_str(), static_cast<int>(line));
  Line("cross1.function: %s", CurrentFunction().c_str());
  Line("cross1.x: %s", Evaluate("x").c_str());
  Call("FrameView.CallStack", "Open", {});
  PumpFor(200);
  DumpCallStack("cross1.stack");
  // The opened window has the focus, and the call-stack view takes the
  // run-control commands routed to it (38924 to 39520) without passing
  // them on: the main frame takes the focus back before leaving.
  SetFocus(MainWindow());
  StepLeave("leave", false);
}

// The memory window at the code and at the counter: the loaded bytes, the
// counter's changed mark after Go and Stop, the tip over a global, a byte
// typed in place and its undo, fill and copy, the address box enabled
// when stopped.
void RunMemoryWindow() {
  StepConnect("connect");
  const LONG code = EnvNumber("ZELT_E2E_STARTUP"), counter = EnvNumber("ZELT_E2E_COUNTER");
  std::vector<HWND> before = MemoryViews();
  OpenMemory(code, 0);
  HWND codeView = NewMemoryView(before);
  Line("memory.code.address: %s", MemoryAddressText(0).c_str());
  const std::string saved = std::getenv("ZELT_E2E_SAVE") ? std::getenv("ZELT_E2E_SAVE") : "";
  Line("memory.code.save: %s",
       Hex(Call("DumpView.Memory", "SaveData", {CComVariant(saved.c_str()), CComVariant(LONG{0})})).c_str());
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  before = MemoryViews();
  OpenMemory(counter, 1);
  HWND dataView = NewMemoryView(before);
  Line("memory.views: %d %d", codeView ? 1 : 0, dataView ? 1 : 0);
  TakeNotes();
  SendCommand(39000);
  PumpUntil(Running);
  PumpFor(500);  // the program's run to its spin
  SendCommand(39003);
  PumpUntil([] { return !Running(); });
  PumpFor(300);
  Line("memory.run.counter: %s", Evaluate("counter").c_str());
  Repaint(codeView);
  Repaint(dataView);
  Line("memory.run.red: %d %d", RedPixels(codeView, ClientBox(codeView)), RedPixels(dataView, ClientBox(dataView)));
  // A byte of the counter typed over in place, then undone.
  POINT at{};
  const std::string original = MemoryHex(counter, 1);
  std::string tip;
  if (MemoryCell(dataView, static_cast<DWORD>(EnvNumber("ZELT_E2E_SPIN")), at, &tip))
    Line("memory.tip: %s", tip.c_str());
  if (MemoryCell(dataView, static_cast<DWORD>(counter), at)) {
    SendMessageA(dataView, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(dataView, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    SendMessageA(dataView, WM_CHAR, '5', 0);
    HWND edit = FindBelow(dataView, [](HWND h) { return ClassOf(h) == "Edit" && IsWindowVisible(h); });
    if (edit) SendMessageA(edit, WM_CHAR, 'A', 0);
    PumpFor(200);
  }
  Line("memory.edit.before: %s", original.c_str());
  Line("memory.edit.after: %s", MemoryHex(counter, 1).c_str());
  SendMessageA(dataView, WM_COMMAND, ID_EDIT_UNDO, 0);
  PumpFor(200);
  Line("memory.edit.undone: %s", MemoryHex(counter, 1).c_str());
  // Fill and copy in RAM, read back through the memory command.
  const LONG scratch = EnvNumber("ZELT_E2E_SCRATCH");
  Line("memory.fill.hr: %s",
       Hex(Call("DumpView.Memory", "Fill", {CComVariant(scratch), CComVariant(LONG{8}), CComVariant(LONG{0x5A})}))
           .c_str());
  Line("memory.fill: %s", MemoryHex(scratch, 8).c_str());
  Line("memory.copy.hr: %s",
       Hex(Call("DumpView.Memory", "Copy", {CComVariant(code), CComVariant(LONG{8}), CComVariant(scratch + 16)}))
           .c_str());
  Line("memory.copy: %s %s", MemoryHex(scratch + 16, 8).c_str(), MemoryHex(code, 8).c_str());
  // Stopped again, the data window's address box is enabled.
  HWND box = FindBelow(GetParent(dataView), [](HWND h) { return GetDlgCtrlID(h) == 10001; });
  Line("memory.box.enabled: %d", box && IsWindowEnabled(box) ? 1 : 0);
  StepLeave("leave", false);
}

// --- the memory window's second session: two windows, the address box,
// the write protection ---

namespace {

// The caption and message of a dialog a window runs modally, closed with
// OK as a user would (the layer hands each modal dialog to its hook).
std::string g_dialogText;
void CloseDialogWithOk(HWND dialog) {
  char text[512] = {};
  if (HWND message = GetDlgItem(dialog, 10346)) GetWindowTextA(message, text, sizeof text);  // protection message
  g_dialogText = TextOf(dialog) + "|" + text;
  zui::PressDialogButton(dialog, IDOK);
}

// Types a byte's two digits over the cell of address in view.
bool TypeByte(HWND view, LONG address, const char* digits) {
  POINT at{};
  if (!MemoryCell(view, static_cast<DWORD>(address), at)) return false;
  SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  SendMessageA(view, WM_CHAR, static_cast<WPARAM>(digits[0]), 0);
  HWND edit = FindBelow(view, [](HWND h) { return ClassOf(h) == "Edit" && IsWindowVisible(h); });
  if (edit) SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(digits[1]), 0);
  PumpFor(200);
  return true;
}

HWND AddressBoxOf(HWND view) {
  return FindBelow(GetParent(view), [](HWND h) { return GetDlgCtrlID(h) == 10001; });
}

// An address typed into a window's box and confirmed with Enter.
void TypeAddress(const std::string& key, HWND view, LONG index, const char* text) {
  HWND box = AddressBoxOf(view);
  if (!box) return;
  SetWindowTextA(box, text);
  SendMessageA(view, WM_COMMAND, IDOK, 0);
  PumpFor(200);
  Line("%s: %s", key.c_str(), MemoryAddressText(index).c_str());
}

}  // namespace

// Two windows on the counter: a byte typed in the first is reread by the
// second (0x2020); undo.  The address box: "main" and "0x1010", its state
// while the target runs and after the stop.  A byte write-protected by
// AddMemoryProtect (start, size, access): typing over it shows the
// protection message, no editor.  A script exported from a window runs
// back through the script host; the window printed through the editor
// reaches a PDF.
void RunMemoryWindows() {
  StepConnect("connect");
  const LONG counter = EnvNumber("ZELT_E2E_COUNTER"), scratch = EnvNumber("ZELT_E2E_SCRATCH");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  std::vector<HWND> before = MemoryViews();
  OpenMemory(counter, 0);
  HWND first = NewMemoryView(before);
  before = MemoryViews();
  OpenMemory(counter, 1);
  HWND second = NewMemoryView(before);
  Line("memory2.views: %d %d", first ? 1 : 0, second ? 1 : 0);
  Repaint(second);
  Line("memory2.second.red.before: %d", RedPixels(second, ClientBox(second)));
  TakeNotes();
  const std::string original = MemoryHex(counter, 1);
  Line("memory2.typed: %d", TypeByte(first, counter, "5A") ? 1 : 0);
  Line("memory2.edit.notes: %s", TakeNotes().c_str());
  Line("memory2.edit.after: %s %s", original.c_str(), MemoryHex(counter, 1).c_str());
  Repaint(second);
  Line("memory2.second.red.after: %d", RedPixels(second, ClientBox(second)));
  std::string tip;
  POINT at{};
  if (MemoryCell(second, static_cast<DWORD>(counter), at, &tip)) Line("memory2.second.tip: %s", tip.c_str());
  SendMessageA(first, WM_COMMAND, ID_EDIT_UNDO, 0);
  PumpFor(200);
  Line("memory2.edit.undone: %s", MemoryHex(counter, 1).c_str());

  // The address box of the first window.
  TypeAddress("memory2.box.main", first, 0, "main");
  TypeAddress("memory2.box.number", first, 0, "0x1010");
  TypeAddress("memory2.box.nowhere", first, 0, "nowhere");

  // A write-protected byte: the protection message instead of the editor.
  char text[16];
  std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(scratch));
  Line("memory2.protect.hr: %s", Hex(Call("PilotHubLib.MemoryCommand", "AddMemoryProtect",
                                          {CComVariant(text), CComVariant("1"), CComVariant(LONG{2})}))
                                     .c_str());
  TypeAddress("memory2.protect.address", second, 1, text);
  Line("memory2.protect.check: %s", Hex(Call("PilotHubLib.MemoryCommand", "CheckMemoryAccess",
                                             {CComVariant(scratch), CComVariant(LONG{1}), CComVariant(LONG{2})}))
                                        .c_str());
  const std::string unprotected = MemoryHex(scratch, 1);
  g_dialogText.clear();
  zui::SetModalHook(&CloseDialogWithOk);
  Line("memory2.protect.typed: %d", TypeByte(second, scratch, "5A") ? 1 : 0);
  zui::SetModalHook(nullptr);
  Line("memory2.protect.dialog: %s", g_dialogText.c_str());
  HWND edit = FindBelow(second, [](HWND h) { return ClassOf(h) == "Edit" && IsWindowVisible(h); });
  Line("memory2.protect.editor: %d", edit ? 1 : 0);
  Line("memory2.protect.memory: %s %s", unprotected.c_str(), MemoryHex(scratch, 1).c_str());

  // A script exported from the first window (now at 0x1010, in RAM) runs
  // back through the script host after the bytes were filled over.
  const LONG area = 0x1010;
  Call("DumpView.Memory", "Fill", {CComVariant(area), CComVariant(LONG{8}), CComVariant(LONG{0x12})});
  Call("DumpView.Memory", "Fill", {CComVariant(area + 8), CComVariant(LONG{8}), CComVariant(LONG{0x34})});
  PumpFor(200);
  const std::string shown = MemoryHex(area, 16);
  Line(
      "memory2.script.save: %s",
      Hex(Call("DumpView.Memory", "SaveScript", {CComVariant("C:\\memory_script.zis"), CComVariant(LONG{0})})).c_str());
  Call("DumpView.Memory", "Fill", {CComVariant(area), CComVariant(LONG{16}), CComVariant(LONG{0x77})});
  Line("memory2.script.filled: %s", MemoryHex(area, 16).c_str());
  TakeNotes();
  Line("memory2.script.run: %s",
       Hex(Call("CueHost.Service", "RunScriptFile", {CComVariant("C:\\memory_script.zis")})).c_str());
  const bool ended = PumpWhileNotified([] {
    CComVariant state;
    Call("CueHost.Service", "ScriptState", {}, &state, DISPATCH_PROPERTYGET);
    return state.vt == VT_I2 && state.iVal == 0;
  });
  PumpFor(300);
  Line("memory2.script.ended: %d", ended ? 1 : 0);
  Line("memory2.script.notes: %s", TakeNotes().c_str());
  Line("memory2.script.memory: %s %s", shown.c_str(), MemoryHex(area, 16).c_str());

  // Printing the first window through the editor: the print file reaches a
  // PDF through the layer's printing (the host draws with raster on).
  zgdi::ClearPrintJobs();
  zsh::QueuePrintAnswer({});
  SendMessageA(first, WM_COMMAND, 0xE107, 0);  // ID_FILE_PRINT
  PumpUntil([] { return !zgdi::PrintJobs().empty(); }, 60000);
  PumpFor(300);
  const std::vector<zgdi::PrintJob> jobs = zgdi::PrintJobs();
  Line("memory2.print.jobs: %d", static_cast<int>(jobs.size()));
  if (!jobs.empty()) {
    Line("memory2.print.name: %s", jobs.back().name.c_str());
    Line("memory2.print.pdf: %s", jobs.back().pdf.c_str());
  }

  // The RAM monitor as the shipped definitions leave it: its kind and page size.
  SHORT monitorKind = 0, pageSize = 0;
  const HRESULT kindHr = Call("PilotHubLib.RamtraceCommand", "GetRamMonitorType", {zo::ByRef(&monitorKind)});
  const HRESULT pageHr = Call("PilotHubLib.RamtraceCommand", "GetRamMonitorPageSize", {zo::ByRef(&pageSize)});
  Line("memory2.rammonitor: %s %d %s %d", Hex(kindHr).c_str(), monitorKind, Hex(pageHr).c_str(), pageSize);

  // The box while the target runs (the shipped AccessRun) and after the stop.
  HWND box = AddressBoxOf(first);
  SendCommand(39000);
  PumpUntil([box] { return Running() && !(box && IsWindowEnabled(box)); }, 30000);
  Line("memory2.running: %d", Running() ? 1 : 0);
  Line("memory2.box.running: %d", box && IsWindowEnabled(box) ? 1 : 0);
  SendCommand(39003);
  PumpUntil([box] { return !Running() && box && IsWindowEnabled(box); }, 30000);
  Line("memory2.box.stopped: %d", box && IsWindowEnabled(box) ? 1 : 0);
  StepLeave("leave", false);
}

// The windows' state through the debugger profile: a window placed at the
// counter in one session (stored on 0x200D TRUE when the host saves the
// profile) comes back in the next (0x200D FALSE at the load).
void RunMemoryProfile() {
  const char* script = std::getenv("ZELT_E2E_SCRIPT");
  const bool restore = script && std::string(script) == "memrestore";
  const std::vector<HWND> before = MemoryViews();
  StepConnect("connect");
  PumpFor(300);
  const std::vector<HWND> after = MemoryViews();
  Line("memprofile.restored: %d", static_cast<int>(after.size() - before.size()));
  if (!restore) {
    OpenMemory(EnvNumber("ZELT_E2E_COUNTER"), 0);
  }
  Line("memprofile.address: %s", MemoryAddressText(0).c_str());
  StepLeave("leave", false);
  // The workspace saved: the debugger profile with it.
  SendCommand(ID_WORKSPACE_SAVE);
  PumpFor(300);
}

// A breakpoint stop at line B shown in the current-PC window.
void RunCurrentPcWindow() {
  StepConnect("connect");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  PumpFor(300);
  Flags("currentpc", 39576);
  HWND client = FindBelow(MainWindow(), [](HWND h) { return ClassOf(h) == "MDIClient"; });
  HWND active = client ? HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))) : HWND();
  Line("currentpc.active: %s", active ? TextOf(active).c_str() : "");
  for (const char* name : {"ActiveFileName", "ActiveLineNumber"}) {
    CComVariant value;
    const HRESULT hr = Call("TextDesk.SourceService", name, {}, &value, DISPATCH_PROPERTYGET);
    if (value.vt == VT_I4) value.ChangeType(VT_BSTR);  // addresses and lines as decimal text
    Line("currentpc.%s: %s %s", name, Hex(hr).c_str(),
         value.vt == VT_BSTR ? zo::AnsiFromBstr(value.bstrVal).c_str() : "-");
  }
  StepLeave("leave", false);
}

namespace {

// A script file run by the script host; pumps until its end notification.
HRESULT RunCueFile(const char* key, const char* path) {
  TakeNotes();
  const HRESULT hr = Call("CueHost.Service", "RunScriptFile", {CComVariant(path)});
  const bool ended = hr == S_OK && PumpWhileNotified([] { return Noted("0x2901"); });
  PumpFor(300);
  Line("%s.run: %s %d", key, Hex(hr).c_str(), ended ? 1 : 0);
  return hr;
}

LONG BreakCount() {
  CComVariant count;
  Call("TextDesk.BreakPoints", "Count", {}, &count, DISPATCH_PROPERTYGET);
  return count.vt == VT_I4 ? count.lVal : -1;
}

// Breakpoints set through the script objects (one disabled), saved as a
// script, and rebuilt by the script host running the script over them.
void BreakpointScript(LONG address) {
  CComVariant b, a, c;
  const HRESULT lineB =
      Call("TextDesk.BreakPoints", "AddAtLine",
           {CComVariant(EnvNumber("ZELT_E2E_LINE")), CComVariant("main.c"), CComVariant(LONG{1})}, &b);
  const HRESULT lineAdd =
      Call("TextDesk.BreakPoints", "AddAtLine",
           {CComVariant(EnvNumber("ZELT_E2E_ADDLINE")), CComVariant("main.c"), CComVariant(LONG{1})}, &a);
  VARIANT off;
  off.vt = VT_BOOL;
  off.boolVal = VARIANT_FALSE;
  const HRESULT disabled =
      a.vt == VT_DISPATCH ? zo::Invoke(a.pdispVal, "Enable", DISPATCH_PROPERTYPUT, {off}) : E_POINTER;
  const HRESULT atAddress =
      Call("TextDesk.BreakPoints", "AddAtAddress", {CComVariant(Hex(address).c_str()), CComVariant(LONG{1})}, &c);
  Line("scripts.bp.add: %s %s %s %s", Hex(lineB).c_str(), Hex(lineAdd).c_str(), Hex(disabled).c_str(),
       Hex(atAddress).c_str());
  Line("scripts.bp.count: %ld", static_cast<long>(BreakCount()));
  Line("scripts.bp.listed: %s",
       Hex(Call("TextDesk.BreakPoints", "SaveData", {CComVariant("C:\\bp_saved.txt")})).c_str());
  Line("scripts.bp.save: %s", Hex(Call("TextDesk.BreakPoints", "SaveScript", {CComVariant("C:\\bp.zis")})).c_str());
  // One more, which the script does not hold: its first line removes it
  // with the others.
  const HRESULT extra =
      Call("TextDesk.BreakPoints", "AddAtLine",
           {CComVariant(EnvNumber("ZELT_E2E_EXTRALINE")), CComVariant("main.c"), CComVariant(LONG{1})});
  Line("scripts.bp.extra: %s %ld", Hex(extra).c_str(), static_cast<long>(BreakCount()));
  RunCueFile("scripts.bp", "C:\\bp.zis");
  Line("scripts.bp.rebuilt: %ld", static_cast<long>(BreakCount()));
  Line("scripts.bp.relisted: %s",
       Hex(Call("TextDesk.BreakPoints", "SaveData", {CComVariant("C:\\bp_rebuilt.txt")})).c_str());
}

// The first address after the last "Assemble.Write &H...&" line; 0 when
// the script has none.
LONG LastScriptAddress(const char* file) {
  std::vector<std::string> lines;
  zw::ReadTextLines(file, lines);
  LONG last = 0;
  for (const std::string& line : lines)
    if (line.rfind("Assemble.Write &H", 0) == 0) last = static_cast<LONG>(std::strtoul(line.c_str() + 17, nullptr, 16));
  return last;
}

// Code of the program copied into RAM (NOPs behind it), shown by a mixed
// window, saved as a script, overwritten, and written back by the script
// host running the script; the window saved again after. key names the
// transcript lines and the script files.
void MixedScript(const std::string& key, LONG code, LONG length, LONG scratch) {
  const std::string script = "C:\\" + key + ".zis", again = "C:\\" + key + "_again.zis";
  const std::string k = "scripts." + key;
  Line("%s.fill: %s", k.c_str(),
       Hex(Call("DumpView.Memory", "Fill", {CComVariant(scratch), CComVariant(LONG{0x100}), CComVariant(LONG{0})}))
           .c_str());
  Line("%s.copy: %s", k.c_str(),
       Hex(Call("DumpView.Memory", "Copy", {CComVariant(code), CComVariant(length), CComVariant(scratch)})).c_str());
  CComVariant mix;
  Call("TextDesk.Documents", "MixDocument", {}, &mix);
  if (mix.vt != VT_DISPATCH || !mix.pdispVal) {
    Line("%s.object: 0", k.c_str());
    return;
  }
  auto member = [&](const char* name, WORD flags, std::initializer_list<VARIANT> args) {
    return Hex(zo::Invoke(mix.pdispVal, name, flags, args));
  };
  Line("%s.open: %s", k.c_str(), member("Open", DISPATCH_METHOD, {}).c_str());
  Line("%s.address: %s", k.c_str(), member("Address", DISPATCH_PROPERTYPUT, {CComVariant(scratch)}).c_str());
  Line("%s.save: %s", k.c_str(), member("SaveScript", DISPATCH_METHOD, {CComVariant(script.c_str())}).c_str());
  const LONG last = LastScriptAddress(script.c_str());
  Line("%s.last: %s", k.c_str(), Hex(last).c_str());
  if (last < scratch) return;
  const LONG span = last - scratch + 8;
  Line("%s.before: %s", k.c_str(), MemoryHex(scratch, span).c_str());
  Line("%s.overwrite: %s", k.c_str(),
       Hex(Call("DumpView.Memory", "Fill",
                {CComVariant(scratch), CComVariant(last - scratch + 1), CComVariant(LONG{0xFF})}))
           .c_str());
  Line("%s.overwritten: %s", k.c_str(), MemoryHex(scratch, span).c_str());
  RunCueFile(k.c_str(), script.c_str());
  Line("%s.after: %s", k.c_str(), MemoryHex(scratch, span).c_str());
  Line("%s.readdress: %s", k.c_str(), member("Address", DISPATCH_PROPERTYPUT, {CComVariant(scratch)}).c_str());
  Line("%s.again: %s", k.c_str(), member("SaveScript", DISPATCH_METHOD, {CComVariant(again.c_str())}).c_str());
}

}  // namespace

// Saved scripts replayed by the script host: the breakpoints' script
// rebuilds them, the mixed window's script writes its bytes back.
void RunSavedScripts() {
  StepConnect("connect");
  BreakpointScript(EnvNumber("ZELT_E2E_MAIN"));
  GoToBreak("scripts.bp.go");
  // add's code (it ends where main begins).
  MixedScript("mix", EnvNumber("ZELT_E2E_ADD"), EnvNumber("ZELT_E2E_MAIN") - EnvNumber("ZELT_E2E_ADD"),
              EnvNumber("ZELT_E2E_SCRATCH"));
  // main's code (the last of the program) addresses the globals in 24 bits.
  MixedScript("mixmain", EnvNumber("ZELT_E2E_MAIN"), EnvNumber("ZELT_E2E_CODEEND") - EnvNumber("ZELT_E2E_MAIN"),
              EnvNumber("ZELT_E2E_SCRATCH") + 0x100);
  for (const std::string& line : TabLines("Script")) Line("scripts.output: %s", line.c_str());
  StepLeave("leave", false);
}

// --- the debugger option sheet ---

namespace {

// What a showing of the sheet looked like: its caption, the tabs' texts,
// per tab whether its page was made when the tab was clicked (and whether
// it is DumpView's protection page, which holds the range list), and the
// dialogs the sheet ran on top of itself.
struct SheetSeen {
  int shown = 0;
  std::string caption, tabs, pages, dialogs;
};
SheetSeen g_sheet;

std::string TabText(HWND tab, int index) {
  char text[128] = {};
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

HWND CurrentPage(HWND sheet) {
  return HWND(static_cast<std::uint32_t>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
}

// Clicks through the tabs; leaves DumpView's page active when it is there.
HWND VisitPages(HWND sheet) {
  HWND tab = GetDlgItem(sheet, AFX_IDC_TAB_CONTROL);
  const int count = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
  HWND protection = HWND();
  int protectionTab = -1;
  HWND previous = HWND();
  for (int i = 0; i < count; ++i) {
    zui::SimulateTabClick(tab, i);
    HWND page = CurrentPage(sheet);
    // A page that cannot be made leaves the one before it current.
    if (page == previous) page = HWND();
    previous = page ? page : previous;
    const bool ranges = page && GetDlgItem(page, 10046);
    if (ranges) {
      protection = page;
      protectionTab = i;
    }
    g_sheet.tabs += (i ? "|" : "") + TabText(tab, i);
    g_sheet.pages += std::string(i ? "|" : "") + (!page ? "-" : ranges ? "ranges" : "page");
  }
  if (protectionTab >= 0) zui::SimulateTabClick(tab, protectionTab);
  return protection;
}

void LookAtSheetAndCancel(HWND sheet) {
  ++g_sheet.shown;
  g_sheet.caption = TextOf(sheet);
  VisitPages(sheet);
  zui::PressDialogButton(sheet, IDCANCEL);
}

// A range typed into the protection page's entry dialog ("start,size,kind").
std::string g_range;

// The sheet, and the dialogs it opens: the entry dialog gets g_range, any
// other dialog (a message) is recorded and closed with OK.
void AddRangeAndOk(HWND dialog) {
  if (GetDlgItem(dialog, AFX_IDC_TAB_CONTROL)) {
    ++g_sheet.shown;
    g_sheet.caption = TextOf(dialog);
    HWND page = VisitPages(dialog);
    if (page) zui::ClickButton(GetDlgItem(page, 10131));  // Set: a new range on the blank row
    zui::PressDialogButton(dialog, IDOK);
    // An ended sheet is hidden; one a page kept open is closed with Cancel.
    const bool open = IsWindowVisible(dialog);
    g_sheet.dialogs += open ? "open" : "closed";
    if (open) zui::PressDialogButton(dialog, IDCANCEL);
    return;
  }
  if (GetDlgItem(dialog, 10004) && GetDlgItem(dialog, 10047)) {  // the entry dialog
    const std::size_t a = g_range.find(','), b = g_range.find(',', a + 1);
    SetDlgItemTextA(dialog, 10004, g_range.substr(0, a).c_str());
    SetDlgItemTextA(dialog, 10003, g_range.substr(a + 1, b - a - 1).c_str());
    HWND kind = GetDlgItem(dialog, 10047);
    const LRESULT at = SendMessageA(kind, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(g_range.c_str() + b + 1));
    SendMessageA(kind, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    g_sheet.dialogs += "entry ";
    zui::PressDialogButton(dialog, IDOK);
    return;
  }
  CloseDialogWithOk(dialog);
  g_sheet.dialogs += "message(" + g_dialogText + ") ";
}

void SheetLines(const std::string& key) {
  Line("%s.shown: %d", key.c_str(), g_sheet.shown);
  Line("%s.caption: %s", key.c_str(), g_sheet.caption.c_str());
  Line("%s.tabs: %s", key.c_str(), g_sheet.tabs.c_str());
  Line("%s.pages: %s", key.c_str(), g_sheet.pages.c_str());
  Line("%s.dialogs: %s", key.c_str(), g_sheet.dialogs.c_str());
  Line("%s.notes: %s", key.c_str(), TakeNotes().c_str());
  g_sheet = SheetSeen();
}

}  // namespace

// The debugger option sheet at a break: by its command (39415) and by name
// ("RunCtl.DebugOption"), its pages looked at and cancelled; then a range
// entered on DumpView's protection page and the sheet answered with OK:
// the range is the debugger server's and refuses an edit in the memory
// window (the protection message, the byte kept).
void RunOptionSheet() {
  StepConnect("connect");
  const LONG scratch = EnvNumber("ZELT_E2E_SCRATCH");
  AddBreak("break", EnvNumber("ZELT_E2E_LINE"));
  GoToBreak("break1");
  Call("PilotHubLib.EventCommand", "RemoveAllItems", {});
  Flags("sheet", 39415);
  // RunCtl's reset page is there only with a break-on-reset setting of 0 or 1.
  LONG breakOnReset = -1;
  const HRESULT resetHr = Call("PilotHubLib.ExecutionCommand", "GetBreakOnReset", {zo::ByRef(&breakOnReset)});
  Line("sheet.breakonreset: %s %ld", Hex(resetHr).c_str(), static_cast<long>(breakOnReset));
  TakeNotes();
  zui::SetModalHook(&LookAtSheetAndCancel);
  SendCommand(39415);
  zui::SetModalHook(nullptr);
  SheetLines("sheet.command");
  zui::SetModalHook(&LookAtSheetAndCancel);
  Line("sheet.byname.hr: %s", Hex(Call("RunCtl.DebugOption", "ShowDebugOptionSheet", {})).c_str());
  zui::SetModalHook(nullptr);
  SheetLines("sheet.byname");

  char start[16];
  std::snprintf(start, sizeof start, "0x%lX", static_cast<unsigned long>(scratch));
  g_range = std::string(start) + ",1,Write";
  Line("sheet.protect.before: %s", Hex(Call("PilotHubLib.MemoryCommand", "CheckMemoryAccess",
                                            {CComVariant(scratch), CComVariant(LONG{1}), CComVariant(LONG{2})}))
                                       .c_str());
  zui::SetModalHook(&AddRangeAndOk);
  SendCommand(39415);
  zui::SetModalHook(nullptr);
  SheetLines("sheet.apply");
  Line("sheet.protect.after: %s", Hex(Call("PilotHubLib.MemoryCommand", "CheckMemoryAccess",
                                           {CComVariant(scratch), CComVariant(LONG{1}), CComVariant(LONG{2})}))
                                      .c_str());

  // The memory window on the range: typing over the byte shows the
  // protection message, no editor, and keeps the value.
  std::vector<HWND> before = MemoryViews();
  OpenMemory(scratch, 0);
  HWND view = NewMemoryView(before);
  Line("sheet.memory.view: %d", view ? 1 : 0);
  const std::string value = MemoryHex(scratch, 1);
  g_dialogText.clear();
  zui::SetModalHook(&CloseDialogWithOk);
  Line("sheet.memory.typed: %d", view && TypeByte(view, scratch, "5A") ? 1 : 0);
  zui::SetModalHook(nullptr);
  Line("sheet.memory.dialog: %s", g_dialogText.c_str());
  HWND edit = view ? FindBelow(view, [](HWND h) { return ClassOf(h) == "Edit" && IsWindowVisible(h); }) : HWND();
  Line("sheet.memory.editor: %d", edit ? 1 : 0);
  Line("sheet.memory.value: %s %s", value.c_str(), MemoryHex(scratch, 1).c_str());
  StepLeave("leave", false);
}

}  // namespace simdriver
