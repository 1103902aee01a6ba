// The driver's "source" script: the source window on the real debugger
// server.  A breakpoint's tag in the opened source, lines typed above it,
// the save that hands the new lines to the server, and the file changed
// outside while the window is clean and while it is modified.  The marks
// and the text are read from the window's edit buffer.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "simdriver.h"

#include "engine/decor.h"
#include "engine/editview.h"
#include "engine/secedit.h"
#include "mfc/frame.h"
#include "mfc/tooltips.h"
#include "mfc/wnd.h"
#include "oleaut/byref.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "ui/commctrl.h"
#include "ui/messages.h"
#include "ui/msgbox.h"
#include "win/pathmap.h"

namespace simdriver {
namespace {

SECEditView* EditViewBelow(HWND root) {
  for (HWND h = GetWindow(root, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (auto* view = dynamic_cast<SECEditView*>(CWnd::FromHandlePermanent(h))) return view;
    if (SECEditView* below = EditViewBelow(h)) return below;
  }
  return nullptr;
}

// The edit view below the active MDI child.
SECEditView* ActiveEditView() {
  HWND client = nullptr;
  for (HWND h = GetWindow(MainWindow(), GW_CHILD); h && !client; h = GetWindow(h, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassNameA(h, name, sizeof name);
    if (std::string(name) == "MDIClient") client = h;
  }
  HWND child = client ? HWND(static_cast<std::uint32_t>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0))) : HWND();
  return child ? EditViewBelow(child) : nullptr;
}

// The road's source file (ZELT_E2E_SOURCE), as the host names it.
std::string RoadSource() { return std::getenv("ZELT_E2E_SOURCE") ? std::getenv("ZELT_E2E_SOURCE") : ""; }

// Opens the road's source file as a jump to its first line does, and notes
// the answer; the source window's view, or null.
SECEditView* OpenRoadSource() {
  const HRESULT hr = Call("TextDesk.SourceService", "Jump", {CComVariant(RoadSource().c_str()), CComVariant(LONG{1})});
  PumpFor(300);
  SECEditView* view = ActiveEditView();
  Line("open: %s %d", Hex(hr).c_str(), view ? 1 : 0);
  return view;
}

// "line:image@layer,... line:..." for the lines that carry marks.
std::string Marks(SECEditView* view) {
  SECEdit* edit = view->GetEdit();
  std::string out;
  for (int n = 1; edit && edit->GetLine(n); ++n) {
    int count = 0;
    LONG* ids = nullptr;
    if (!edit->GetLineMarks(n, count, ids) || count <= 0 || !ids) continue;
    std::string line;
    for (int i = 0; i < count; ++i) {
      int image = -1, layer = -1;
      if (ids[i] < 0 || !edit->GetLineMarkImage(static_cast<int>(ids[i]), image)) continue;
      edit->GetLineMarkLayer(static_cast<int>(ids[i]), layer);
      line += (line.empty() ? "" : ",") + std::to_string(image) + "@" + std::to_string(layer);
    }
    if (line.empty()) continue;
    out += (out.empty() ? "" : " ") + std::to_string(n) + ":" + line;
  }
  return out;
}

// The buffer's last line and its line count.
std::string Tail(SECEditView* view) {
  SECEdit* edit = view->GetEdit();
  int n = 0;
  while (edit && edit->GetLine(n + 1)) ++n;
  EditLine* last = n ? edit->GetLine(n) : nullptr;
  std::string text = last && last->m_pText ? last->m_pText : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return std::to_string(n) + " " + text;
}

// A line appended to the file by another program (with the file's LF line
// ends), its time two seconds on.
bool ChangeOutside(const std::string& path, const std::string& line) {
  const std::string native = zw::ToNative(path);
  std::error_code ec;
  const auto before = std::filesystem::last_write_time(native, ec);
  if (ec) return false;
  std::ofstream(native, std::ios::app | std::ios::binary) << line << "\n";
  std::filesystem::last_write_time(native, before + std::chrono::seconds(2), ec);
  return !ec;
}

// The index of the event's picture in the server's picture strip.
LONG Picture(const VARIANT& event) {
  LONG index = -1;
  Call("PilotHubLib.EventCommand", "GetEventImageIndex", {event, zo::ByRef(&index)});
  return index;
}

// "image@layer/colours-line-flag:back" of the marks on a line.
std::string Looks(SECEditView* view, int line) {
  SECEdit* edit = view->GetEdit();
  int count = 0;
  LONG* ids = nullptr;
  std::string out;
  if (!edit || !edit->GetLineMarks(line, count, ids) || !ids) return out;
  for (int i = 0; i < count; ++i) {
    const LineMarkType* type = ids[i] >= 0 ? edit->GetLineMarkType(static_cast<int>(ids[i])) : nullptr;
    if (!type) continue;
    COLORREF back = 0;
    edit->GetLineMarkBackColor(static_cast<int>(ids[i]), back);
    char text[64];
    std::snprintf(text, sizeof text, "%ld@%ld/%d:%06lX", static_cast<long>(type->m_image),
                  static_cast<long>(type->m_layer), type->m_colorsLine ? 1 : 0,
                  static_cast<unsigned long>(back & 0xFFFFFF));
    out += (out.empty() ? "" : ",") + std::string(text);
  }
  return out;
}

VARIANT HandleRef(ULONG* event) {
  VARIANT v;
  v.vt = VT_BYREF | VT_UI4;
  v.pulVal = event;
  return v;
}

// The address of the instruction after the one at address (the memory
// command's disassembler on the target's bytes); -1 when it cannot tell.
LONG NextInstruction(LONG address) {
  CComVariant data;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &data;
  if (FAILED(Call("PilotHubLib.MemoryCommand", "ReadMemoryArray",
                  {CComVariant(address), CComVariant(LONG{8}), CComVariant(LONG{0}), ref})))
    return -1;
  SHORT length = 0;
  BSTR text = nullptr;
  const HRESULT hr = Call("PilotHubLib.MemoryCommand", "DisassembleMemory",
                          {CComVariant(LONG{0}), CComVariant(address), data, zo::ByRef(&length), zo::ByRef(&text)});
  SysFreeString(text);
  return FAILED(hr) || length <= 0 ? -1 : address + length;
}

CComVariant Handle(ULONG event) {
  CComVariant v;
  v.vt = VT_UI4;
  v.ulVal = event;
  return v;
}

// The call-stack window's list.
HWND FrameList(HWND root = MainWindow()) {
  for (HWND h = GetWindow(root, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char name[64] = {}, parent[64] = {};
    GetClassNameA(h, name, sizeof name);
    GetWindowTextA(GetParent(h), parent, sizeof parent);
    if (std::string(name) == WC_LISTVIEWA && std::string(parent) == "Call Stack") return h;
    if (HWND below = FrameList(h)) return below;
  }
  return HWND();
}

// The tip of the gutter's event column at a line of the view ("" when it
// shows none).
std::string EventColumnTip(SECEditView* view, int line) {
  CWnd* wnd = CWnd::FromHandle(view->GetSafeHwnd());
  for (int y = 1; y < 2000; y += 2)
    for (int x = 0; x < 120; ++x) {
      int column = 0, at = 0;
      if (!view->HitTest(x, y, &column, &at)) continue;
      if (at > line) return "";
      if (at != line || column != -2) continue;
      AfxToolTip tip;
      AfxToolTipAt(wnd, CPoint(x, y), tip);  // the first ask at a point arms the tip
      return AfxToolTipAt(wnd, CPoint(x, y), tip) ? std::string(static_cast<LPCSTR>(tip.text)) : std::string();
    }
  return "";
}

// How many events the server lists.
int EventCount() {
  SAFEARRAY* all = nullptr;
  VARIANT list;
  list.vt = VT_BYREF | VT_ARRAY | VT_UI4;
  list.pparray = &all;
  if (FAILED(Call("PilotHubLib.EventCommand", "GetEventItems", {list}))) return -1;
  LONG lo = 0, hi = -1;
  if (all) {
    SafeArrayGetLBound(all, 1, &lo);
    SafeArrayGetUBound(all, 1, &hi);
    SafeArrayDestroy(all);
  }
  return static_cast<int>(hi - lo + 1);
}

// The selected frame's level.
LONG SelectedFrame() {
  LONG frame = -1;
  Call("PilotHubLib.ExecutionCommand", "GetCurrentFrame", {zo::ByRef(&frame)});
  return frame;
}

std::string BoxesSince(std::size_t from) {
  std::string out;
  const auto& log = zui::MessageBoxLog();
  for (std::size_t i = from; i < log.size(); ++i) {
    std::string text = log[i].text;
    for (char& c : text)
      if (c == '\r' || c == '\n') c = ' ';
    out += (out.empty() ? "" : "|") + text;
  }
  return out;
}

}  // namespace

// The tags of events as the server describes them: an address break at its
// line, switched off and on; two breaks sharing a line, one switched off; a
// break at a line without code.
void RunSourceTags() {
  StepConnect("connect");
  const LONG line = EnvNumber("ZELT_E2E_LINE");
  const LONG addLine = EnvNumber("ZELT_E2E_ADDLINE");
  const LONG emptyLine = EnvNumber("ZELT_E2E_EMPTYLINE");
  const char* events = "PilotHubLib.EventCommand";
  // The address of add's line, from a break placed there and taken away again.
  AddBreak("probe", addLine);
  ULONG probe = 0;
  Call(events, "FindBreakAtLine", {CComVariant("main.c"), CComVariant(addLine), HandleRef(&probe)});
  LONG address = -1, end = -1;
  HRESULT hr = Call(events, "GetEventAddressRange", {Handle(probe), zo::ByRef(&address), zo::ByRef(&end)});
  Line("address.range: %s %s", Hex(hr).c_str(), Hex(address).c_str());
  Call(events, "RemoveEventItems", {Handle(probe)});
  hr = Call(events, "AddBreakAtAddress", {CComVariant(address), CComVariant(LONG{0})});
  ULONG byAddress = 0;
  Call(events, "FindBreakAtAddress", {CComVariant(address), HandleRef(&byAddress)});
  Line("address.add: %s %d", Hex(hr).c_str(), byAddress ? 1 : 0);
  // Two software breaks on one line (the simulator offers no hardware break
  // or event point besides them): by line, and at the line's second instruction.
  AddBreak("shared", line);
  ULONG shared = 0;
  Call(events, "FindBreakAtLine", {CComVariant("main.c"), CComVariant(line), HandleRef(&shared)});
  LONG sharedAddress = -1;
  Call(events, "GetEventAddressRange", {Handle(shared), zo::ByRef(&sharedAddress), zo::ByRef(&end)});
  // A second software break at the line's second instruction.
  const LONG next = NextInstruction(sharedAddress);
  hr = next == -1 ? E_FAIL : Call(events, "AddBreakAtAddress", {CComVariant(next), CComVariant(LONG{0})});
  ULONG second = 0;
  Call(events, "FindBreakAtAddress", {CComVariant(next), HandleRef(&second)});
  Line("shared.second: %s %d %d", Hex(hr).c_str(), next != -1 && LineAt(next) == line ? 1 : 0, second ? 1 : 0);
  // A break where the program has no code: the event the server keeps
  // unresolved is the one of kind 8 in its list.
  hr = Call(events, "AddBreakAtLine",
            {CComVariant("main.c"), CComVariant(emptyLine), CComVariant(LONG{0}), CComVariant(SHORT{0})});
  ULONG loose = 0;
  SAFEARRAY* all = nullptr;
  VARIANT list;
  list.vt = VT_BYREF | VT_ARRAY | VT_UI4;
  list.pparray = &all;
  Call(events, "GetEventItems", {list});
  LONG lo = 0, hi = -1;
  if (all && SUCCEEDED(SafeArrayGetLBound(all, 1, &lo)) && SUCCEEDED(SafeArrayGetUBound(all, 1, &hi)))
    for (LONG i = lo; i <= hi; ++i) {
      ULONG item = 0;
      LONG kind = -1;
      SafeArrayGetElement(all, &i, &item);
      Call(events, "GetItemKind", {Handle(item), zo::ByRef(&kind)});
      if (kind == 8) loose = item;
    }
  if (all) SafeArrayDestroy(all);
  Line("loose.add: %s %d", Hex(hr).c_str(), loose ? 1 : 0);

  SECEditView* view = OpenRoadSource();
  if (!view) {
    StepLeave("leave", false);
    return;
  }
  Line("marks: %s", Marks(view).c_str());
  Line("address.looks: %s", Looks(view, addLine).c_str());
  Line("address.picture: %d", static_cast<int>(Picture(Handle(byAddress))));
  Line("shared.looks: %s", Looks(view, line).c_str());
  Line("loose.looks: %s", Looks(view, emptyLine).c_str());
  Line("loose.picture: %d", static_cast<int>(Picture(Handle(loose))));
  // The address break switched off, then on again.
  TakeNotes();
  hr = Call(events, "SetEventsEnabled", {Handle(byAddress), CComVariant(LONG{0})});
  PumpFor(100);
  Line("address.off: %s", Hex(hr).c_str());
  Line("address.offNotes: %s", TakeNotes().c_str());
  Line("address.offLooks: %s", Looks(view, addLine).c_str());
  Line("address.offPicture: %d", static_cast<int>(Picture(Handle(byAddress))));
  hr = Call(events, "SetEventsEnabled", {Handle(byAddress), CComVariant(LONG{1})});
  PumpFor(100);
  Line("address.on: %s", Hex(hr).c_str());
  Line("address.onLooks: %s", Looks(view, addLine).c_str());
  // One of the two breaks on the shared line switched off.
  hr = Call(events, "SetEventsEnabled", {Handle(second), CComVariant(LONG{0})});
  PumpFor(100);
  Line("shared.off: %s", Hex(hr).c_str());
  Line("shared.offLooks: %s", Looks(view, line).c_str());

  // A stop inside add called from main, the events taken away: the current
  // frame's tag at add's line, the caller's frame tag at main's line.
  Call(events, "RemoveAllItems", {});
  AddBreak("frame.break", addLine);
  GoToBreak("frame.stop");
  Call(events, "RemoveAllItems", {});
  PumpFor(200);
  Line("frame.addLooks: %s", Looks(view, addLine).c_str());
  Line("frame.mainLooks: %s", Looks(view, line).c_str());

  // The caller's frame chosen in the call-stack window (its row selected and
  // double-clicked), then the current frame again the same way; then the
  // same by the source windows' frame commands (Up Frame, Current Frame).
  Call("FrameView.CallStack", "Open", {});
  PumpFor(200);
  HWND frames = FrameList();
  const int rows = frames ? static_cast<int>(SendMessageA(frames, LVM_GETITEMCOUNT, 0, 0)) : -1;
  Line("frame.rows: %d", rows);
  struct Choice {
    const char* key;
    int row;       // the call-stack window's row, or -1
    LONG command;  // else the command
  };
  for (const Choice& c : {Choice{"frame.caller", 1, 0}, Choice{"frame.back", 0, 0}, Choice{"frame.up", -1, 39467},
                          Choice{"frame.current", -1, 39469}}) {
    TakeNotes();
    if (c.row >= 0 && c.row < rows) {
      LVITEMA item{};
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageA(frames, LVM_SETITEMSTATE, static_cast<WPARAM>(c.row), reinterpret_cast<LPARAM>(&item));
      SendMessageA(frames, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(4, 4));
    } else if (c.command) {
      Flags(c.key, c.command);
      SendCommand(c.command);
    }
    PumpFor(200);
    Line("%s.notes: %s", c.key, TakeNotes().c_str());
    Line("%s.frame: %d", c.key, static_cast<int>(SelectedFrame()));
    Line("%s.addLooks: %s", c.key, Looks(view, addLine).c_str());
    Line("%s.mainLooks: %s", c.key, Looks(view, line).c_str());
  }
  StepLeave("leave", false);
}

// The event tags' tips with the user's own TextDesk profile, whose row for
// an enabled software break has no hint: an enabled break at line B, a
// disabled one at add's line; then the source service's commands, and the
// breaks deleted by its command.
void RunSourceHints() {
  StepConnect("connect");
  const LONG line = EnvNumber("ZELT_E2E_LINE");
  const LONG addLine = EnvNumber("ZELT_E2E_ADDLINE");
  const char* events = "PilotHubLib.EventCommand";
  AddBreak("on", line);
  AddBreak("off", addLine);
  ULONG on = 0, off = 0;
  Call(events, "FindBreakAtLine", {CComVariant("main.c"), CComVariant(line), HandleRef(&on)});
  Call(events, "FindBreakAtLine", {CComVariant("main.c"), CComVariant(addLine), HandleRef(&off)});
  HRESULT hr = Call(events, "SetEventsEnabled", {Handle(off), CComVariant(LONG{0})});
  Line("off.disabled: %s", Hex(hr).c_str());
  // What the tip of a row without a hint falls back to: the event's trigger.
  SHORT trigger = -1;
  hr = Call(events, "GetEventTrigger", {Handle(on), zo::ByRef(&trigger)});
  Line("on.trigger: %s", Hex(hr).c_str());
  SECEditView* view = OpenRoadSource();
  if (view) {
    Line("on.looks: %s", Looks(view, line).c_str());
    Line("on.tip: %s|", EventColumnTip(view, line).c_str());
    Line("off.tip: %s|", EventColumnTip(view, addLine).c_str());
    // The source service's own commands as the host offers them; the
    // tool button that deletes every breakpoint.
    for (LONG id : {39208L, 39421L, 39569L}) Flags("service", id);
    SendCommand(39421);
    PumpFor(200);
    Line("cleared.items: %d", EventCount());
    Line("cleared.marks: %s", Marks(view).c_str());
  }
  StepLeave("leave", false);
}

void RunSourceWindow() {
  StepConnect("connect");
  const LONG line = EnvNumber("ZELT_E2E_LINE");
  AddBreak("break", line);
  ULONG event = 0;
  VARIANT eventRef;
  eventRef.vt = VT_BYREF | VT_UI4;
  eventRef.pulVal = &event;
  HRESULT hr =
      Call("PilotHubLib.EventCommand", "FindBreakAtLine", {CComVariant("main.c"), CComVariant(line), eventRef});
  Line("break.event: %s %lu", Hex(hr).c_str(), event);
  const std::string path = RoadSource();
  SECEditView* view = OpenRoadSource();
  if (!view) {
    StepLeave("leave", false);
    return;
  }
  Line("marks.opened: %s", Marks(view).c_str());
  CComVariant handle;
  handle.vt = VT_UI4;
  handle.ulVal = event;
  Line("picture.opened: %d", static_cast<int>(Picture(handle)));

  // Three lines typed at the top (the jump's selection dropped first), then
  // saved under the same path.
  SendMessageA(view->GetSafeHwnd(), WM_CHAR, 27, 0);
  for (int i = 0; i < 3; ++i) SendMessageA(view->GetSafeHwnd(), WM_CHAR, 13, 0);
  Line("marks.typed: %s", Marks(view).c_str());
  hr = Call("TextDesk.SourceService", "SaveAll", {});
  PumpFor(200);
  Line("save: %s %d", Hex(hr).c_str(), view->GetEdit()->IsModified() ? 1 : 0);
  LONG start = -1, end = -1;
  hr = Call("PilotHubLib.EventCommand", "GetEventSourceLines", {handle, zo::ByRef(&start), zo::ByRef(&end)});
  Line("commit.lines: %s %d %d", Hex(hr).c_str(), static_cast<int>(start), static_cast<int>(end));
  Line("marks.saved: %s", Marks(view).c_str());
  // The program has no code at the new line: the server keeps the event, unassigned.
  LONG kind = -1;
  hr = Call("PilotHubLib.EventCommand", "GetItemKind", {handle, zo::ByRef(&kind)});
  Line("commit.kind: %s %d", Hex(hr).c_str(), static_cast<int>(kind));
  Line("picture.saved: %d", static_cast<int>(Picture(handle)));

  // With reloading on: a clean window takes the outside change without a question.
  hr = Call("TextDesk.EditorOptionAuto", "Option", {CComVariant("ShowReviewMessage"), CComVariant(true)}, nullptr,
            DISPATCH_PROPERTYPUT);
  Line("autoreload: %s", Hex(hr).c_str());
  std::size_t boxes = zui::MessageBoxLog().size();
  Line("clean.changed: %d", ChangeOutside(path, "int outside1;") ? 1 : 0);
  Call("TextDesk.SourceService", "CheckFileUpdates", {});
  PumpFor(100);
  Line("clean.boxes: %s", BoxesSince(boxes).c_str());
  Line("clean.tail: %s", Tail(view).c_str());

  // A modified window asks; No keeps the buffer and is not asked again for that file time.
  SendMessageA(view->GetSafeHwnd(), WM_CHAR, ' ', 0);
  Line("modified.changed: %d", ChangeOutside(path, "int outside2;") ? 1 : 0);
  boxes = zui::MessageBoxLog().size();
  zui::QueueMessageBoxAnswer(IDNO);
  Call("TextDesk.SourceService", "CheckFileUpdates", {});
  PumpFor(100);
  Line("modified.boxes: %s", BoxesSince(boxes).c_str());
  Line("modified.tail: %s", Tail(view).c_str());
  boxes = zui::MessageBoxLog().size();
  Call("TextDesk.SourceService", "CheckFileUpdates", {});
  PumpFor(100);
  Line("modified.again: %s", BoxesSince(boxes).c_str());

  // The target disconnected while the question is open: Yes reloads nothing
  // and the remembered file time stays, so the next activation (a jump to
  // the file) asks again.
  Line("disconnect.changed: %d", ChangeOutside(path, "int outside3;") ? 1 : 0);
  boxes = zui::MessageBoxLog().size();
  zui::SetMessageBoxHook([](const zui::MessageBoxRecord&) {
    SendCommand(39013);
    PumpUntil([] { return !Connected(); });
    PumpFor(100);
  });
  zui::QueueMessageBoxAnswer(IDYES);
  Call("TextDesk.SourceService", "CheckFileUpdates", {});
  zui::SetMessageBoxHook(nullptr);
  PumpFor(100);
  Line("disconnect.connected: %d", Connected() ? 1 : 0);
  Line("disconnect.boxes: %s", BoxesSince(boxes).c_str());
  Line("disconnect.tail: %s %d", Tail(view).c_str(), view->GetEdit()->IsModified() ? 1 : 0);
  boxes = zui::MessageBoxLog().size();
  zui::QueueMessageBoxAnswer(IDNO);
  Call("TextDesk.SourceService", "Jump", {CComVariant(path.c_str()), CComVariant(LONG{1})});
  PumpFor(100);
  Line("disconnect.again: %s", BoxesSince(boxes).c_str());
  StepConnect("reconnect");

  // The file made read-only outside while the window is modified: asked to
  // save (No reloads), the buffer then read-only and clean, the title marked.
  const std::string native = zw::ToNative(path);
  std::error_code ec;
  std::filesystem::permissions(native, std::filesystem::perms::all, std::filesystem::perm_options::remove, ec);
  std::filesystem::permissions(native, std::filesystem::perms::owner_read, std::filesystem::perm_options::add, ec);
  Line("readonly.made: %d %d", ec ? 0 : 1, view->GetEdit()->IsModified() ? 1 : 0);
  boxes = zui::MessageBoxLog().size();
  zui::QueueMessageBoxAnswer(IDNO);
  Call("TextDesk.SourceService", "CheckFileUpdates", {});
  PumpFor(100);
  Line("readonly.boxes: %s", BoxesSince(boxes).c_str());
  Line("readonly.state: %d %d", view->GetEdit()->IsReadOnly() ? 1 : 0, view->GetEdit()->IsModified() ? 1 : 0);
  Line("readonly.tail: %s", Tail(view).c_str());
  char title[256] = "";
  CFrameWnd* frame = view->GetParentFrame();
  if (frame) GetWindowTextA(frame->GetSafeHwnd(), title, sizeof title);
  Line("readonly.title: %s|", title);
  std::filesystem::permissions(native, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, ec);
  StepLeave("leave", false);
}

}  // namespace simdriver
