/*
 * Shows the state of a task, of the system and of the memory pools of the debugged program in form
 * views, and saves the table of tasks as text. A view's Refresh reads through the kernel object in
 * Shell(), formats the values, writes them into the controls by id and places the controls.
 * ACTaskStateToString serves both the task view and the saved table. While OnInitialUpdate runs,
 * the initialising flag makes OnUpdate do nothing, and an explicit Refresh follows. The pool views
 * read the pools into one member first and fill their lists from that copy.
 */
#include "stateviews.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "addin/addin.h"
#include "kernelcodes.h"
#include "links.h"
#include "mfc/commdlg.h"
#include "mfc/waitcursor.h"
#include "numbers.h"
#include "ossrv.h"
#include "pages.h"
#include "rtosmessage.h"
#include "shell.h"
#include "win/atomicfile.h"
#include "win/pathmap.h"
#include "win/syscolor.h"

namespace {

std::string SvText(UINT id) { return zaddin::LoadAddinString(id); }
COSsrv* SvKernel() { return osmo::Shell().kernel; }
DWORD SvKind() { return osmo::Shell().env.kernelKind; }

std::string SvPrintf(const char* format, unsigned long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
std::string SvDecimal(long value) { return std::to_string(value); }
// Such a task is treated as having nothing on its stack: StackPointer shows the top and
// CurrentUsedStack shows 0x0.
bool SvDormant(const CInfoTask& t) { return t.state == 16; }
DWORD SvTop(const CInfoTask& t) { return static_cast<DWORD>(t.stackTop); }

void SvRtosMessage(UINT group) { CRtosMessage().ReportRtosMessage(group, 0, nullptr, nullptr, 3); }

}  // namespace

// --- the column table ---

DWORD ACTaskStateToString::KernelMask(DWORD kind) {
  // One bit per kernel kind, tested against the mask of a column: 4 limits a column to Quor i4, 6
  // to Quor and Quor i4, and 0xFFFF fits all three. Another kind gives 0, so no column matches and
  // Header and Line return empty text.
  return kind == osmo::kKernelVorn ? 1 : kind == osmo::kKernelQuor ? 2 : kind == osmo::kKernelQuori4 ? 4 : 0;
}

std::string ACTaskStateToString::Name(const Values& v) {
  std::string name;
  osmo::ObjectName(v.task.id, osmo::kTypeTask, name);
  return name;
}

std::string ACTaskStateToString::Attribute(const Values& v) {
  if (SvKind() != osmo::kKernelQuori4) return "";
  // With a = 11 (bits 1, 2 and 8) the text is "TA_ASM|TA_ACT|TA_ISA16"; with 0 it is
  // "TA_HLNG|TA_ISA32", since the first and the last part are written in either case.
  const BYTE a = v.task.attribute;
  std::string text = a & 1 ? "TA_ASM" : "TA_HLNG";
  if (a & 2) text += "|TA_ACT";
  if (a & 4) text += "|TA_RSTR";
  text += a & 8 ? "|TA_ISA16" : "|TA_ISA32";
  return text;
}

std::string ACTaskStateToString::Start(const Values& v) { return osmo::FormatAddress(v.task.startAddress, SvKind()); }

std::string ACTaskStateToString::State(const Values& v) {
  return v.task.state == 0 ? std::string() : std::string(TaskStateToText(v.task));
}

// Joins cause and object number for the saved table, the number padded to four places. The dialog
// has a field for each and takes them separately in Refresh.
std::string ACTaskStateToString::WaitText(const Values& v) {
  const std::string cause = WaitCauseToText(v.task);
  if (v.task.waitObject == 0 || cause.empty()) return cause;
  char text[96];
  std::snprintf(text, sizeof text, "%s = %4ld", cause.c_str(), static_cast<long>(v.task.waitObject));
  return text;
}

// The caller is looked up only for states whose low byte is 4 or 12. A failed lookup leaves the
// cell empty without a message, whereas Refresh passes failures other than kNoCaller to
// ReportError.
std::string ACTaskStateToString::WaitPosition(const Values& v) {
  const LONG s = v.task.state & 0xFF;
  if ((s != 4 && s != 12) || !SvKernel()) return "";
  DWORD address = 0;
  if (SvKernel()->GetTaskFunction(v.task.id, &address) != osmo::kDone) return "";
  return osmo::FormatAddress(address, SvKind());
}

std::string ACTaskStateToString::StackPointer(const Values& v) {
  return osmo::FormatAddress(SvDormant(v.task) ? SvTop(v.task) : v.task.stackPointer, SvKind());
}

std::string ACTaskStateToString::StackSize(const Values& v) {
  // A top of 0x2000 and a bottom of 0x1C00 give 0x400.
  return SvPrintf("0x%lx", static_cast<unsigned long>(SvTop(v.task) - v.task.stackBottom));
}

// Gives the deepest use as a size and a percentage. Refresh compares the result with the exact
// text "OVER" to colour the field, so the word must stay the same in both places. The result
// kInconsistent counts as an overrun too; other failures give an empty text.
std::string ACTaskStateToString::MaxUsedStack(const Values& v) {
  if (!SvKernel()) return "";
  int used = 0;
  const int result = SvKernel()->ReadTaskStackUsage(v.task.id, &used);
  if (result != osmo::kDone) return result == osmo::kInconsistent ? "OVER" : "";
  const DWORD size = SvTop(v.task) - v.task.stackBottom;
  DWORD use = static_cast<DWORD>(used);
  // A reported use of 0 with the stack pointer away from the top is replaced by the present depth,
  // top minus stack pointer. For a dormant task the 0 stands.
  if (use == 0 && v.task.stackPointer != SvTop(v.task)) {
    if (SvDormant(v.task)) return "0x0(0%)";
    use = SvTop(v.task) - v.task.stackPointer;
  }
  if (use > size) return "OVER";
  // An empty stack range must not reach the division below.
  if (size == 0) return SvPrintf("0x%X", use);
  // Adding 0.005 before the cast cuts the fraction rounds to the nearest percent: 0x159 of 0x400
  // is 33.7% and becomes 34.
  const int percent = std::min(100, static_cast<int>((static_cast<double>(use) / size + 0.005) * 100));
  char text[48];
  std::snprintf(text, sizeof text, "0x%X(%d%%)", use, percent);
  return text;
}

std::string ACTaskStateToString::CurrentUsedStack(const Values& v) {
  if (SvDormant(v.task)) return "0x0";
  // The used part lies between the stack pointer and the top, as the stack grows downwards: 0x2000
  // - 0x1F80 gives 0x80.
  return SvPrintf("0x%lx", static_cast<unsigned long>(SvTop(v.task) - v.task.stackPointer));
}

std::string ACTaskStateToString::TimeLeft(const Values& v) {
  // A task that is not in the timeout queue shows "0(ms)".
  std::string text = "0";
  if (v.queued) osmo::FormatTime48(v.left, text);
  return text + "(ms)";
}

std::string ACTaskStateToString::ExceptionState(const Values& v) {
  return v.task.exceptionState ? "TTEX_ENA" : "TTEX_DIS";
}

std::string ACTaskStateToString::PendingPattern(const Values& v) {
  // The WORD cast keeps the low 16 bits, so a sign-extended 0xFFFF8000 prints as 0x8000.
  return SvPrintf("0x%X", static_cast<unsigned long>(static_cast<WORD>(v.task.pendingPattern)));
}

const std::vector<ACTaskStateToString::Column>& ACTaskStateToString::Columns() {
  using V = const Values&;
  // The order here is the order of the saved columns. Header and Line filter with the same mask,
  // which keeps titles and cells in step.
  static const std::vector<Column> columns = {
      {0xFFFF, "Name", &Name},
      {0xFFFF, "ID", [](V v) { return SvDecimal(static_cast<long>(v.task.id)); }},
      {4, "Atr", &Attribute},
      {0xFFFF, "Task", &Start},
      {0xFFFF, "Stat", &State},
      {0xFFFF, "Pri", [](V v) { return SvDecimal(static_cast<long>(v.task.currentPriority)); }},
      {0xFFFF, "Wait", &WaitText},
      {6, "Wait position", &WaitPosition},
      {0xFFFF, "SP", &StackPointer},
      {0xFFFF, "Stack Size", &StackSize},
      {6, "Max Used Stack", &MaxUsedStack},
      {0xFFFF, "Current Used Stack", &CurrentUsedStack},
      {0xFFFF, "Lefttmo", &TimeLeft},
      {4, "Actcnt", [](V v) { return SvDecimal(static_cast<long>(v.task.activationCount)); }},
      {0xFFFF, "Wupcnt", [](V v) { return SvDecimal(static_cast<long>(v.task.wakeupCount)); }},
      {0xFFFF, "Suscnt", [](V v) { return SvDecimal(static_cast<long>(v.task.suspendCount)); }},
      {4, "Texstat", &ExceptionState},
      {4, "Pndptn", &PendingPattern},
  };
  return columns;
}

std::string ACTaskStateToString::Header() {
  std::string line;
  const DWORD mask = KernelMask(SvKind());
  for (const Column& c : Columns())
    if (c.mask & mask) line += (line.empty() ? "" : ",") + std::string(c.title);
  return line;
}

std::string ACTaskStateToString::Line(const Values& values) {
  std::string line;
  // A flag and not line.empty() as in Header: the first cell can be an empty name, and the comma
  // after it must still be written.
  bool first = true;
  const DWORD mask = KernelMask(SvKind());
  for (const Column& c : Columns()) {
    if (!(c.mask & mask)) continue;
    line += (first ? "" : ",") + c.format(values);
    first = false;
  }
  return line;
}

// --- the value fields ---

BEGIN_MESSAGE_MAP(ACViewTaskStateEdit, CEdit)
ON_WM_PAINT()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void ACViewTaskStateEdit::OnPaint() {
  if (!red) {
    Default();
    return;
  }
  // The edit draws no colour of its parent's: the red text drawn here.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  CString text;
  GetWindowText(text);
  CFont* font = GetFont();
  CFont* previous = font ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  // A COLORREF has red in its low byte, so this is red and not blue.
  dc.SetTextColor(0x0000FF);
  CRect area = client;
  area.DeflateRect(2, 0);
  dc.DrawText(text, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (rightAligned ? DT_RIGHT : DT_LEFT));
  // The field's font must not stay selected when the DC is released at the end of the function.
  if (previous) dc.SelectObject(previous);
}

// The focus moves to the clicked field so that the select and copy commands of the menu, which act
// on SvFocusedField, reach it. WM_CONTEXTMENU carries screen coordinates, hence the conversion.
void ACViewTaskStateEdit::OnRButtonDown(UINT, CPoint point) {
  SetFocus();
  ClientToScreen(&point);
  if (CWnd* view = GetParent()) view->SendMessage(WM_CONTEXTMENU, static_cast<WPARAM>(m_hWnd.v), MAKELPARAM(point.x, point.y));
}

// --- the task-state view ---

IMPLEMENT_DYNCREATE(ACViewTaskState, ACBaseView)

BEGIN_MESSAGE_MAP(ACViewTaskState, ACBaseView)
ON_CBN_SELCHANGE(ACViewTaskState::kCombo, OnSelectTask)
ON_COMMAND_RANGE(54184, 54191, OnStateCommand)
ON_UPDATE_COMMAND_UI_RANGE(54184, 54191, OnUpdateStateCommand)
ON_COMMAND_RANGE(54171, 54171, OnContextMenuCommand)
ON_COMMAND_RANGE(54180, 54180, OnContextMenuCommand)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

ACViewTaskState::ACViewTaskState() : ACBaseView(kForm) {}

// Fields() is shared by the instances of this class, and a newer view may have taken the wrappers
// over in OnInitialUpdate. So a wrapper is detached only if its window is still a child of this
// view.
ACViewTaskState::~ACViewTaskState() {
  // The process-wide fields keep their alignment, not this view's windows.
  for (ACViewTaskStateEdit& field : Fields())
    if (field.m_hWnd && ::IsWindow(field.m_hWnd) && ::GetParent(field.m_hWnd) == m_hWnd) field.UnsubclassWindow();
}

// One value for the class, which outlives the single view; it is -1 until another index is stored.
SHORT& ACViewTaskState::memoryWindow() {
  static SHORT index = -1;
  return index;
}

// Entry i belongs to Fields()[i], which takes its size from this list. The alignment state of the
// whole form is read from entry 0.
const std::vector<UINT>& ACViewTaskState::FieldIds() {
  static const std::vector<UINT> ids = {14123, 14081, 14086, 14083, 14098, 14084, 14085, 14087, 14090,
                                        14088, 14089, 14092, 14093, 14094, 14082, 14095, 14096, 14097};
  return ids;
}

// The vector keeps its size after the first call, so pointers into it, as SvFocusedField returns
// them, stay valid. The alignment flags outlive the view for the same reason.
std::vector<ACViewTaskStateEdit>& ACViewTaskState::Fields() {
  static std::vector<ACViewTaskStateEdit> fields(FieldIds().size());
  return fields;
}

// Commands take their addresses from the displayed text through this, so they act on what the user
// sees and read nothing new from the target. A missing control gives an empty text.
std::string ACViewTaskState::FieldText(UINT id) {
  CWnd* field = GetDlgItem(static_cast<int>(id));
  if (!field) return "";
  CString text;
  field->GetWindowText(text);
  return static_cast<const char*>(text);
}

void ACViewTaskState::OnInitialUpdate() {
  // MFC's OnInitialUpdate calls OnUpdate, which without the flag would refresh before the title
  // and the fields are set up.
  initialising = 1;
  ACBaseView::OnInitialUpdate();
  const std::string title = SvText(14287);
  objectName = title.c_str();
  if (CDocument* doc = GetDocument()) {
    doc->SetTitle(title.c_str());
    // FALSE keeps the title, which is no file path, out of the list of recent files.
    doc->SetPathName(title.c_str(), FALSE);
  }
  if (!subclassed_) {
    for (std::size_t i = 0; i < FieldIds().size(); ++i) {
      ACViewTaskStateEdit& field = Fields()[i];
      // The wrapper may still hold the window of an earlier view, and it can hold one window at a
      // time.
      if (field.m_hWnd) field.UnsubclassWindow();
      if (!field.SubclassDlgItem(FieldIds()[i], this)) continue;
      // The new window has the alignment of the dialog template, so it is made again when the kept
      // flag says right.
      if (field.rightAligned) RecreateField(field, FieldIds()[i], true);
    }
    subclassed_ = true;
  }
  const DWORD kind = SvKind();
  const bool i4 = kind == osmo::kKernelQuori4, vorn = kind == osmo::kKernelVorn;
  // Labels and fields of the values that belong to Quor i4 alone, the same four values as the
  // columns with mask 4.
  for (UINT id : {14101u, 14119u, 14122u, 14124u, 14081u, 14094u, 14096u, 14097u})
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) {
      w->ShowWindow(i4 ? SW_SHOW : SW_HIDE);
      w->EnableWindow(i4);
    }
  // The maximum stack use and the wait position with their labels, matching the columns with mask
  // 6.
  for (UINT id : {14111u, 14084u, 14117u, 14092u})
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) {
      w->ShowWindow(vorn ? SW_HIDE : SW_SHOW);
      w->EnableWindow(!vorn);
    }
  initialising = 0;
  Refresh();
}

void ACViewTaskState::OnUpdate(CView*, LPARAM hint, CObject* object) {
  if (initialising) return;
  // With hint 100 the object pointer carries a task id and must not be dereferenced.
  if (hint == 100) currentTask = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(object));
  Refresh();
}

void ACViewTaskState::Refresh() {
  if (!m_hWnd || !SvKernel()) return;
  CArray<DWORD, DWORD> ids;
  const int result = SvKernel()->GetObjectIds(osmo::kTypeTask, ids);
  const std::string title = SvText(14287);
  // The refresh goes on after the message with the ids that were read.
  if (result != osmo::kDone) CRtosMessage().ReportRtosMessage(98, 0, title.c_str(), nullptr, 3);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kCombo));
  if (combo) {
    combo->SendMessage(CB_RESETCONTENT);
    int select = -1;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
      std::string name;
      // A task without a name is listed by its number, such as "tsk7" for id 7.
      if (!osmo::ObjectName(ids[i], osmo::kTypeTask, name)) name = SvPrintf("tsk%lu", ids[i]);
      const int at = static_cast<int>(combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
      // The id travels with the entry, since OnSelectTask must get back from a position to a task.
      combo->SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(ids[i]));
      if (ids[i] == currentTask || (currentTask == 0 && select == -1)) select = at;
    }
    if (select >= 0) combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(select));
  }
  ACTaskStateToString::Values v;
  ReportError(SvKernel()->ReadTask(currentTask, v.task));
  // The formatters take the id from v.task, so it is set here whatever the read left in it.
  v.task.id = currentTask;
  std::string name;
  // Without a name the refresh ends here, and the fields keep the values shown before.
  if (!osmo::ObjectName(currentTask, osmo::kTypeTask, name)) {
    CRtosMessage().ReportRtosMessage(98, 0, title.c_str(), nullptr, 3);
    return;
  }
  CInfoTimeout timeouts;
  if (SvKernel()->ReadTimeoutQueue(timeouts) == osmo::kDone) v.queued = timeouts.Get(currentTask, v.left) == 0;
  using T = ACTaskStateToString;
  const bool vorn = SvKind() == osmo::kKernelVorn;
  const std::string wait = WaitCauseToText(v.task);
  std::string position;
  if (!vorn && !wait.empty() && SvKernel()) {
    DWORD address = 0;
    const int r = SvKernel()->GetTaskFunction(currentTask, &address);
    // kNoCaller is an ordinary outcome: it is reported as kDone, which leaves the position empty.
    ReportError(r == osmo::kNoCaller ? osmo::kDone : r);
    if (r == osmo::kDone) position = osmo::FormatAddress(address, SvKind());
  }
  // Vorn has no such value, so the stack usage is not read from the target and stackOver becomes
  // false.
  const std::string over = vorn ? std::string() : T::MaxUsedStack(v);
  stackOver = over == "OVER";
  const std::pair<UINT, std::string> values[] = {
      {14123, SvDecimal(static_cast<long>(currentTask))},
      {14081, T::Attribute(v)},
      {14086, T::Start(v)},
      {14083, T::StackPointer(v)},
      {14098, T::StackSize(v)},
      {14084, over},
      {14085, T::CurrentUsedStack(v)},
      {14087, T::State(v)},
      {14090, SvDecimal(static_cast<long>(v.task.currentPriority))},
      {14088, wait},
      {14089, v.task.waitObject != 0 && !wait.empty() ? SvDecimal(v.task.waitObject) : std::string()},
      {14092, position},
      {14093, T::TimeLeft(v)},
      {14094, SvDecimal(static_cast<long>(v.task.activationCount))},
      {14082, SvDecimal(static_cast<long>(v.task.wakeupCount))},
      {14095, SvDecimal(static_cast<long>(v.task.suspendCount))},
      {14096, T::ExceptionState(v)},
      {14097, T::PendingPattern(v)},
  };
  for (const auto& [id, text] : values)
    if (CWnd* field = GetDlgItem(static_cast<int>(id))) field->SetWindowText(text.c_str());
  for (std::size_t i = 0; i < FieldIds().size(); ++i)
    if (FieldIds()[i] == 14084) {
      // The text was set above while the old colour flag still held, so the field is drawn once
      // more with the new one.
      Fields()[i].red = stackOver;
      if (Fields()[i].m_hWnd) Fields()[i].Invalidate();
    }
  Layout();
}

// Places the form in character cells. l0 is the longest label of the top block, l1 that of the
// left column and l2 that of the right. The row pitch u is one and a half field heights: with ch =
// 16, h is 20 and u is 30.
void ACViewTaskState::Layout() {
  const CSize cell = osmo::GetCharSize(this);
  const int cw = std::max<int>(1, cell.cx), ch = std::max<int>(1, cell.cy), h = ch + 4, u = h + h / 2;
  const auto length = [this](UINT id) {
    CWnd* w = GetDlgItem(static_cast<int>(id));
    CString text;
    if (w) w->GetWindowText(text);
    return static_cast<int>(text.GetLength());
  };
  const int l0 = std::max({length(14107), length(14108), length(14101)});
  int l1 = 0, l2 = 0;
  for (UINT id : {14109u, 14110u, 14125u, 14111u, 14112u}) l1 = std::max(l1, length(id));
  for (UINT id : {14113u, 14114u, 14115u, 14116u, 14117u, 14118u, 14119u, 14120u, 14121u, 14122u, 14124u})
    l2 = std::max(l2, length(id));
  const auto place = [this](UINT id, int x, int y, int w, int hh) {
    if (CWnd* c = GetDlgItem(static_cast<int>(id))) c->MoveWindow(x, y, w, hh);
  };
  // Makes the upper fields end where the left column ends: if 14101 is the longest top label, l0 +
  // 3 + l1 - l0 + 16 is l1 + 19, the same as l1 + 3 + 16 below.
  const int comboWidth = (l1 - length(14101) + 16) * cw;
  place(14107, cw, 10, l0 * cw, ch);
  // The height of a combo box includes its dropped list, hence eight rows.
  place(kCombo, (l0 + 3) * cw, 10, comboWidth, h * 8);
  place(14108, cw, u + 10, l0 * cw, ch);
  place(14123, (l0 + 3) * cw, u + 10, comboWidth, h);
  const int y101 = u + 10 + h + h / 2;
  place(14101, cw, y101, l0 * cw, ch);
  place(14081, (l0 + 3) * cw, y101, comboWidth, h);
  // The pair of zeros leaves an empty row between the start address and stack pointer and the
  // stack sizes.
  const std::pair<UINT, UINT> left[] = {{14109, 14086}, {14110, 14083}, {0, 0}, {14125, 14098}, {14111, 14084},
                                        {14112, 14085}};
  for (int row = 0; row < 6; ++row) {
    const int y = y101 + (row + 1) * u;
    if (left[row].first == 0) continue;
    place(left[row].first, cw, y, l1 * cw, ch);
    place(left[row].second, (l1 + 3) * cw, y, 16 * cw, h);
  }
  const UINT rightLabels[] = {14113, 14114, 14115, 14116, 14117, 14118, 14119, 14120, 14121, 14122, 14124};
  const UINT rightFields[] = {14087, 14090, 14088, 14089, 14092, 14093, 14094, 14082, 14095, 14096, 14097};
  for (int row = 0; row < 11; ++row) {
    const int y = 10 + row * u;
    place(rightLabels[row], (l1 + 22) * cw, y, l2 * cw, ch);
    place(rightFields[row], (l1 + l2 + 23) * cw, y, 16 * cw, h);
  }
  // The right fields end at cell l1 + l2 + 39; two more cells are the margin.
  SetScrollSizes(MM_TEXT, CSize((l1 + l2 + 41) * cw, 11 * u + 20));
  // A maximised frame keeps its size. FALSE lets the frame grow as well as shrink.
  if (CFrameWnd* frame = GetParentFrame(); frame && !frame->IsZoomed()) ResizeParentToFit(FALSE);
}

// An edit gets its alignment when it is created, so the window is destroyed and made again with
// the same text, place, id and remaining styles. The wrapper object is reused, which keeps its
// place in Fields(). Without a window nothing is done, not even to the flag.
void ACViewTaskState::RecreateField(ACViewTaskStateEdit& field, UINT id, bool right) {
  if (!field.m_hWnd) return;
  CString text;
  field.GetWindowText(text);
  CRect rect;
  field.GetWindowRect(&rect);
  // CreateEx expects the rectangle in the parent's client coordinates.
  ScreenToClient(&rect);
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongA(field.m_hWnd, GWL_EXSTYLE));
  // The low two bits hold the alignment; clearing both and setting 2 (ES_RIGHT) or nothing (left)
  // also removes a centred style.
  const DWORD style = (static_cast<DWORD>(::GetWindowLongA(field.m_hWnd, GWL_STYLE)) & ~DWORD{3}) | (right ? 2u : 0u);
  field.DestroyWindow();
  field.CreateEx(exStyle, "Edit", text, style, rect, this, id);
  // A newly created edit starts with the system font and not with that of the form.
  if (font.GetSafeHandle()) field.SetFont(&font);
  field.rightAligned = right ? 1 : 0;
  field.Invalidate();
}

// The first field decides the direction for all, so fields that differ are brought together again.
void ACViewTaskState::ToggleAlignment() {
  const bool right = Fields().empty() || Fields()[0].rightAligned == 0;
  for (std::size_t i = 0; i < FieldIds().size(); ++i) RecreateField(Fields()[i], FieldIds()[i], right);
  // RecreateField leaves the flag of a field without a window alone; this sets it there too, for
  // the next view that attaches it.
  for (std::size_t i = 0; i < FieldIds().size(); ++i) Fields()[i].rightAligned = right ? 1 : 0;
}

// False means that the path could not be converted or the file not written, and Save then shows a
// message. Without a kernel, or when the ids cannot be read, the result is true although no file
// is made.
bool ACViewTaskState::SaveTable(const std::string& path) {
  if (!SvKernel()) return true;
  CArray<DWORD, DWORD> ids;
  const int result = SvKernel()->GetObjectIds(osmo::kTypeTask, ids);
  if (result == osmo::kNoHostMemory || result == osmo::kReadFailed) return true;  // nothing is written
  CInfoTimeout timeouts;
  // The queue is read once, so the remaining times of all rows come from the same reading.
  const bool queue = SvKernel()->ReadTimeoutQueue(timeouts) == osmo::kDone;
  std::string text = ACTaskStateToString::Header() + "\n";
  for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
    ACTaskStateToString::Values v;
    SvKernel()->ReadTask(ids[i], v.task);
    v.task.id = ids[i];
    // True only if the queue was read and holds the task; otherwise TimeLeft writes "0(ms)".
    v.queued = queue && timeouts.Get(ids[i], v.left) == 0;
    text += ACTaskStateToString::Line(v) + "\n";
  }
  // An empty native path marks a failed conversion and must not reach the writer.
  const std::string native = zw::ToNative(path);
  return !native.empty() && zw::WriteFileAtomic(native, zw::ToCrLf(text));
}

void ACViewTaskState::Save() {
  static std::string previous;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[32];
  // The local time makes the suggested name: at 09:05:07 it ends in 090507.
  std::snprintf(name, sizeof name, "Tether_%02d%02d%02d", local.tm_hour, local.tm_min, local.tm_sec);
  const std::string filter = SvText(14294), title = SvText(14295);
  CFileDialog dialog(FALSE, nullptr, name, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, filter.c_str(), this);
  dialog.m_ofn.lpstrTitle = title.c_str();
  if (!previous.empty()) dialog.m_ofn.lpstrInitialDir = previous.c_str();
  // A cancelled dialog leaves previous as it was.
  if (dialog.DoModal() != IDOK) return;
  const std::string path = static_cast<const char*>(dialog.GetPathName());
  {
    CWaitCursor wait;
    if (!SaveTable(path))
      AfxMessageBox(osmo::FormatWithArgument(SvText(14193), path.c_str()).c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
  previous = path;
}

void ACViewTaskState::OnSelectTask() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kCombo));
  if (!combo) return;
  const LRESULT at = combo->SendMessage(CB_GETCURSEL);
  // CB_GETCURSEL gives -1 when nothing is selected.
  if (at < 0) return;
  currentTask = static_cast<DWORD>(combo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(at)));
  Refresh();
}

namespace {

// The value field that has the focus (null for none).
ACViewTaskStateEdit* SvFocusedField() {
  // Without a focus window this is null, which would equal the handle of an unattached field; so
  // the loop tests the field's handle first.
  const HWND focus = ::GetFocus();
  for (ACViewTaskStateEdit& field : ACViewTaskState::Fields())
    if (field.m_hWnd && field.m_hWnd == focus) return &field;
  return nullptr;
}

}  // namespace

// The result tells whether the command is enabled. check gets 0 or 1 for the one command with a
// check mark and -1 for the rest. Commands that need an address are enabled only while their field
// shows some text.
bool ACViewTaskState::CommandState(UINT id, int& check) {
  check = -1;
  switch (id) {
    case 54191:
      return !FieldText(14086).empty();
    case 54184:
      return !FieldText(14092).empty();
    case 54190:
      return !FieldText(14083).empty();
    case 54185:
      check = !Fields().empty() && Fields()[0].rightAligned ? 1 : 0;
      return true;
    case 54186:
      return SvFocusedField() != nullptr;
    case 54187: {
      ACViewTaskStateEdit* field = SvFocusedField();
      int start = 0, end = 0;
      if (field) field->GetSel(start, end);
      // Copying needs a real selection; a mere caret has start equal to end.
      return field && end > start;
    }
    case 54188:
      return true;
    default:
      return false;
  }
}

void ACViewTaskState::Command(UINT id) {
  switch (id) {
    case 54191:
    case 54184: {
      DWORD address = 0;
      // 54191 goes to the start address of the task, 54184 to its wait position.
      const std::string text = FieldText(id == 54191 ? 14086 : 14092);
      if (text.empty() || !osmo::ParseUnsignedNumber(text.c_str(), address) || !osmo::ShowSourceLineOfAddress(address))
        SvRtosMessage(128);
      break;
    }
    case 54190: {
      DWORD sp = 0, used = 0, size = 0;
      if (!osmo::ParseUnsignedNumber(FieldText(14083).c_str(), sp) ||
          !osmo::ParseUnsignedNumber(FieldText(14085).c_str(), used) ||
          !osmo::ParseUnsignedNumber(FieldText(14098).c_str(), size)) {
        SvRtosMessage(129);
        break;
      }
      // sp + used is the top of the stack and subtracting size gives its bottom. With sp 0x1F80,
      // used 0x80 and size 0x400 the range is 0x1C00 to 0x1FFF, and the view opens at sp.
      const int window = osmo::ShowMemoryInDumpView(sp, sp + used - size, sp + used - 1, GetMemoryViewIndex());
      if (window == -1) SvRtosMessage(129);
      // A failure stores -1 as well, so the former index is not kept.
      SetMemoryViewIndex(static_cast<SHORT>(window));
      break;
    }
    case 54185:
      ToggleAlignment();
      break;
    case 54186:
      if (ACViewTaskStateEdit* field = SvFocusedField()) {
        field->SetSel(0, -1);
        field->SendMessage(EM_SCROLLCARET);
      }
      break;
    case 54187:
      if (ACViewTaskStateEdit* field = SvFocusedField()) field->Copy();
      break;
    case 54188:
      Save();
      break;
    default:
      break;
  }
}

void ACViewTaskState::OnStateCommand(UINT id) {
  int check = -1;
  // The state is asked again here, so a command runs only while its menu entry would be enabled.
  if (CommandState(id, check)) Command(id);
}

void ACViewTaskState::OnUpdateStateCommand(CCmdUI* pCmdUI) {
  int check = -1;
  pCmdUI->Enable(CommandState(pCmdUI->m_nID, check) ? TRUE : FALSE);
  // -1 means that the entry has no check mark to set.
  if (check != -1) pCmdUI->SetCheck(check);
}

void ACViewTaskState::OnContextMenuCommand(UINT id) {
  if (id == 54171) osmo::ShowRtosProperties(0);
  if (id == 54180) osmo::ShowTimeoutQueue();
}

BOOL ACViewTaskState::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\RTOS_TSK_Property.htm");
  return TRUE;
}

// --- the system-state view ---

IMPLEMENT_DYNCREATE(ACViewSystemState, ACBaseView)

BEGIN_MESSAGE_MAP(ACViewSystemState, ACBaseView)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

ACViewSystemState::ACViewSystemState() : ACBaseView(14053) {}

void ACViewSystemState::OnInitialUpdate() {
  initialising = 1;
  ACBaseView::OnInitialUpdate();
  const std::string title = SvText(14281);
  objectName = title.c_str();
  if (CDocument* doc = GetDocument()) {
    doc->SetTitle(title.c_str());
    doc->SetPathName(title.c_str(), FALSE);
  }
  initialising = 0;
  Refresh();
}

void ACViewSystemState::OnUpdate(CView*, LPARAM, CObject*) {
  if (!initialising) Refresh();
}

// Shows the system time and two status values. The control ids belong to this form, so 14081 and
// 14092 are not the fields of the same ids in the task view.
void ACViewSystemState::Refresh() {
  if (!m_hWnd || !SvKernel()) return;
  CInfoSystemTime time;
  time.Read(SvKernel());
  if (CWnd* field = GetDlgItem(14106)) field->SetWindowText(time.GetDisplay().c_str());
  int flags = 0;
  const int result = SvKernel()->ReadSystemStatus(&flags);
  // On a failed read both status fields keep their former text, while the layout below is still
  // done.
  if (result != osmo::kDone) {
    CRtosMessage().ReportRtosMessage(98, 0, SvText(14281).c_str(), nullptr, 3);
  } else {
    // A set bit 0x1 takes the higher of its two text ids, a set bit 0x10 the lower of its pair.
    if (CWnd* field = GetDlgItem(14080)) field->SetWindowText(SvText(flags & 0x1 ? 14283 : 14282).c_str());
    if (CWnd* field = GetDlgItem(14081)) field->SetWindowText(SvText(flags & 0x10 ? 14284 : 14285).c_str());
  }
  // The rows in character cells from label 14091's corner.
  const CSize cell = osmo::GetCharSize(this);
  const int cw = std::max<int>(1, cell.cx), ch = std::max<int>(1, cell.cy);
  // The label's present corner is the origin and the label is placed there again, so repeated
  // refreshes do not shift the form. Without the label the origin is 6, 6.
  CRect at(6, 6, 6, 6);
  if (CWnd* label = GetDlgItem(14091)) {
    label->GetWindowRect(&at);
    ScreenToClient(&at);
  }
  const int x0 = at.left, y0 = at.top;
  const auto place = [this](UINT id, int x, int y, int w, int h) {
    if (CWnd* c = GetDlgItem(static_cast<int>(id))) c->MoveWindow(x, y, w, h);
  };
  place(14091, x0, y0, 22 * cw, ch);
  place(14106, x0 + 22 * cw, y0, 20 * cw, ch + 4);
  place(14092, x0, y0 + 2 * ch, 42 * cw, 5 * ch);
  // With ch = 16 the rows lie 56 and 80 below y0, inside control 14092, which spans 32 to 112.
  const int row1 = y0 + 7 * ch / 2, row2 = y0 + 5 * ch;
  place(14093, x0 + 2 * cw, row1, 20 * cw, ch);
  place(14080, x0 + 22 * cw, row1, 12 * cw, ch + 4);
  place(14094, x0 + 35 * cw, row1, 6 * cw, ch);
  place(14095, x0 + 2 * cw, row2, 20 * cw, ch);
  place(14081, x0 + 22 * cw, row2, 12 * cw, ch + 4);
  place(14096, x0 + 35 * cw, row2, 6 * cw, ch);
  SetScrollSizes(MM_TEXT, CSize(42 * cw + 2 * x0, 9 * ch));
  if (CFrameWnd* frame = GetParentFrame(); frame && !frame->IsZoomed()) ResizeParentToFit(FALSE);
}

BOOL ACViewSystemState::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp("html\\RTOS_System_State.htm");
  return TRUE;
}

// --- the memory-pool views ---

IMPLEMENT_DYNCREATE(ACViewMemPool, ACBaseView)
IMPLEMENT_DYNCREATE(ACViewMPF, ACViewMemPool)
IMPLEMENT_DYNCREATE(ACViewMPL, ACViewMPF)

BEGIN_MESSAGE_MAP(ACViewMemPool, ACBaseView)
ON_CBN_SELCHANGE(ACViewMemPool::kCombo, OnSelectPool)
ON_WM_SIZE()
ON_COMMAND_RANGE(54167, 54180, OnPoolCommand)
ON_UPDATE_COMMAND_UI_RANGE(54167, 54180, OnUpdatePoolCommand)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

ACViewMemPool::ACViewMemPool() : ACBaseView(kForm) {}

// Each of the three pool classes has a static of its own, so an index stored for one kind of pool
// does not replace that of another.
SHORT& ACViewMemPool::memoryWindow() {
  static SHORT index = -1;
  return index;
}
SHORT& ACViewMPF::memoryWindow() {
  static SHORT index = -1;
  return index;
}
SHORT& ACViewMPL::memoryWindow() {
  static SHORT index = -1;
  return index;
}

void ACViewMemPool::OnInitialUpdate() {
  initialising = 1;
  // The test lets each list be attached just once, since a wrapper that already holds a window
  // cannot take another.
  if (!blocks.m_hWnd) blocks.SubclassDlgItem(kBlocks, this);
  if (!waiting.m_hWnd) waiting.SubclassDlgItem(kWaiting, this);
  ACBaseView::OnInitialUpdate();
  const std::string title = SvText(TitleId());
  objectName = title.c_str();
  if (CDocument* doc = GetDocument()) {
    doc->SetTitle(title.c_str());
    doc->SetPathName(title.c_str(), FALSE);
  }
  SetupBlockColumns();
  SetupWaitColumns();
  HideUnusedControls();
  ResizeFrameToView(540, 340);
  initialising = 0;
  Refresh();
}

void ACViewMemPool::OnUpdate(CView*, LPARAM, CObject*) {
  if (!initialising) Refresh();
}

int ACViewMemPool::ReadPools() {
  // The former pools are dropped before the read, so a failure does not leave old blocks on
  // display.
  pools = CInfoMemPool();
  return SvKernel() ? SvKernel()->ReadFixedMemoryPools(pools) : osmo::kNotReady;
}

int ACViewMPL::ReadPools() {
  pools = CInfoMemPool();
  return SvKernel() ? SvKernel()->ReadVariableMemoryPools(pools) : osmo::kNotReady;
}

// The order matters: the combo is filled from the pools just read, and the selected pool is then
// taken from the combo. The steps also run after a failed read, so that the view does not go on
// showing outdated lists.
void ACViewMemPool::Refresh() {
  if (!m_hWnd) return;
  ReportError(ReadPools());
  FillPoolCombo();
  ShowSelectedPool();
  LayoutPoolView();
}

void ACViewMemPool::FillPoolCombo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kCombo));
  if (!combo) return;
  combo->SendMessage(CB_RESETCONTENT);
  // Pool numbers start at 1. A pool without a name is left out, so position and number can differ:
  // with pool 2 unnamed the entries carry 1 and 3. The number is therefore kept as item data.
  for (DWORD number = 1; number <= pools.count; ++number) {
    std::string name;
    if (!osmo::ObjectName(number, NameType(), name)) continue;
    const int at = static_cast<int>(combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str())));
    combo->SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(number));
  }
  // Restores the selection by position. If the list has become too short, the combo has no
  // selection and ShowSelectedPool shows pool 0, that is none.
  combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(selectedEntry));
}

void ACViewMemPool::ShowSelectedPool() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kCombo));
  const LRESULT at = combo ? combo->SendMessage(CB_GETCURSEL) : -1;
  // selectedEntry changes only with a real selection, so the position survives a refresh that
  // finds no pools.
  if (at >= 0) selectedEntry = static_cast<LONG>(at);
  const DWORD pool = at >= 0 ? static_cast<DWORD>(combo->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(at))) : 0;
  FillBlockList(pool);
  ShowPoolValues(pool);
  FillWaitingTaskList(pool);
}

void ACViewMemPool::OnSelectPool() { ShowSelectedPool(); }

namespace {

void SvColumns(CUListCtrl& list, std::initializer_list<UINT> headings, std::vector<int> widths) {
  // A column count of -1 marks a list without columns yet; a second call for the same list does
  // nothing.
  if (!list.m_hWnd || list.columnCount() != -1) return;
  std::vector<std::string> texts;
  for (UINT id : headings) texts.push_back(SvText(id));
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  std::vector<int> formats(texts.size(), LVCFMT_LEFT);
  static std::vector<std::vector<int>> kept;  // the list keeps the widths it is given
  // Growing kept moves the inner vectors, and a moved vector keeps its buffer, so pointers handed
  // to earlier lists stay valid.
  kept.push_back(widths);
  list.SetColumns(static_cast<int>(texts.size()), pointers.data(), formats.data(), kept.back().data());
}

void SvRows(CUListCtrl& list, const std::vector<std::pair<DWORD, std::vector<std::string>>>& rows) {
  if (!list.m_hWnd) return;
  list.DeleteAllItems();
  int at = 0;
  for (const auto& [value, texts] : rows) {
    // at advances only after a successful insertion, so a failed row leaves no gap. The value
    // stored with a row is a block address or a task id, which the commands read back.
    const int index = list.InsertRow(at, texts);
    if (index < 0) continue;
    list.SetItemData(index, value);
    ++at;
  }
}

}  // namespace

void ACViewMemPool::SetupBlockColumns() { SvColumns(blocks, {14298, 14271, 14272}, {40, 140, 60}); }
void ACViewMPL::SetupBlockColumns() { SvColumns(blocks, {14298, 14271, 14272}, {40, 180, 60}); }
void ACViewMPF::SetupWaitColumns() { SvColumns(waiting, {14293, 14286}, {40, 160}); }
void ACViewMPL::SetupWaitColumns() { SvColumns(waiting, {14293, 14286}, {40, 120}); }

void ACViewMemPool::HideUnusedControls() {
  // The waiting order with its label is shown for Quor i4 alone.
  const bool i4 = SvKind() == osmo::kKernelQuori4;
  for (UINT id : {14127u, 14132u})
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->ShowWindow(i4 ? SW_SHOW : SW_HIDE);
  for (UINT id : {14128u, 14129u, 14133u})
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->ShowWindow(SW_HIDE);
  // The plain class, which is registered for Vorn, has no waiting list to show; ACViewMPF and the
  // derived ACViewMPL keep theirs.
  if (!dynamic_cast<ACViewMPF*>(this) && waiting.m_hWnd) waiting.ShowWindow(SW_HIDE);
}

void ACViewMemPool::FillBlockList(DWORD pool) {
  std::vector<std::pair<DWORD, std::vector<std::string>>> rows;
  const char* between = Variable() ? "-" : " - ";
  // Pool 0 stands for no selection and gives an empty list, which still clears the old rows.
  for (DWORD i = 0; pool != 0 && i < pools.GetBlockCount(pool); ++i) {
    const Mem_BLOCK b = pools.GetBlock(pool, i);
    // The range is inclusive: a block at 0x1000 with size 0x20 ends at 0x101F. The address is also
    // the row's value, by which OnBlockDoubleClick finds the block again.
    rows.push_back({b.address,
                    {b.state == 1 ? "Free" : "Used",
                     osmo::FormatAddress(b.address, SvKind()) + between +
                         osmo::FormatAddress(b.address + b.size - 1, SvKind()),
                     SvPrintf("%#lx", b.size)}});
  }
  SvRows(blocks, rows);
}
void ACViewMPL::FillBlockList(DWORD pool) { ACViewMemPool::FillBlockList(pool); }

void ACViewMemPool::ShowPoolValues(DWORD pool) {
  const auto set = [this](UINT id, const std::string& text) {
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->SetWindowText(text.c_str());
  };
  set(14130, pool ? SvDecimal(static_cast<long>(pool)) : "");
  set(14131, pool && pools.GetBlockCount(pool) ? SvPrintf("%#lx", pools.GetBlock(pool, 0).size) : "");
  const CInfoMemPool::Info* info = pools.At(pool);
  set(14132, info ? (info->attribute & 1 ? "TA_TPRI" : "TA_TFIFO") : "");
}

// Runs the general step first and then replaces the block size in 14131 by the size of the whole
// pool. With a header of 0x10 and blocks of 0x40 used, 0x80 free and 0x20 free the total is 0xF0
// and the largest free block 0x80.
void ACViewMPL::ShowPoolValues(DWORD pool) {
  ACViewMemPool::ShowPoolValues(pool);
  DWORD total = 0, largest = 0, header = 0;
  pools.GetHeaderTotal(pool, header);
  for (DWORD i = 0; pool != 0 && i < pools.GetBlockCount(pool); ++i) {
    const Mem_BLOCK b = pools.GetBlock(pool, i);
    total += b.size;
    if (b.state == 1) largest = std::max(largest, b.size);
  }
  if (CWnd* w = GetDlgItem(14131)) w->SetWindowText(pool ? SvPrintf("0x%lx", header + total).c_str() : "");
  if (CWnd* w = GetDlgItem(14133)) w->SetWindowText(pool ? SvPrintf("0x%lx", largest).c_str() : "");
}

void ACViewMPF::FillWaitingTaskList(DWORD pool) {
  std::vector<std::pair<DWORD, std::vector<std::string>>> rows;
  for (DWORD i = 0; pool != 0 && i < pools.GetWaiterCount(pool); ++i) {
    const DWORD task = pools.GetWaiter(pool, i).task;
    std::string name;
    if (!osmo::ObjectName(task, osmo::kTypeTask, name)) break;  // the list ends at a task without a name
    // The first column is the place in the queue, counted from 1; the task id becomes the row's
    // value for the commands.
    rows.push_back({task, {SvDecimal(static_cast<long>(i + 1)), name}});
  }
  SvRows(waiting, rows);
}

void ACViewMemPool::LayoutPoolView() {
  const CSize cell = osmo::GetCharSize(this);
  const int cw = std::max<int>(1, cell.cx), ch = std::max<int>(1, cell.cy);
  const int mx = cw / 2, my = ch / 2, r = ch + 4, x0 = 2 * mx;
  CRect client;
  GetClientRect(&client);
  const int W = client.Width(), H = client.Height();
  // Two columns of equal width with margins of 2 * mx. At W = 540 and cw = 8, mx is 4 and c is
  // 258; the block list then runs from 274 to 532, which leaves 8 at the right.
  const int c = std::max(0, W / 2 - 3 * mx);
  const auto place = [this](UINT id, int x, int y, int w, int h) {
    if (CWnd* w2 = GetDlgItem(static_cast<int>(id))) w2->MoveWindow(x, y, std::max(0, w), std::max(0, h));
  };
  place(kCombo, x0, x0, c, r * 8);
  int y = x0;
  // Labels 14125 to 14128 and values 14130 to 14133 are addressed by counting, so both groups of
  // ids must stay consecutive.
  for (int k = 1; k <= 4; ++k) {
    y = x0 + k * (r + my);
    place(14125 + k - 1, x0, y, 12 * cw, ch);
    place(14130 + k - 1, x0 + 12 * cw, y, c - 12 * cw, r);
  }
  place(14129, x0, y + ch, 12 * cw, ch);
  const int top = y + ch + my + r;
  place(kWaiting, x0, top, c, H - 2 * mx - top);
  place(kBlocks, x0 + 2 * mx + c, x0, c, H - x0);
  // A content of one pixel needs no scroll bars; the controls are fitted to the window instead.
  SetScrollSizes(MM_TEXT, CSize(1, 1));
}

// Fits the widths and the list heights to a new window size but takes the tops from where
// LayoutPoolView put the controls. A missing control yields an empty rectangle, and move then
// skips it.
void ACViewMemPool::ResizePoolView() {
  const CSize cell = osmo::GetCharSize(this);
  const int cw = std::max<int>(1, cell.cx), ch = std::max<int>(1, cell.cy);
  const int mx = cw / 2, x0 = 2 * mx;
  CRect client;
  GetClientRect(&client);
  const int W = client.Width(), H = client.Height(), c = std::max(0, W / 2 - 3 * mx);
  const auto rect = [this](UINT id) {
    CRect at;
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) {
      w->GetWindowRect(&at);
      ScreenToClient(&at);
    }
    return at;
  };
  const auto move = [this](UINT id, int x, int y, int w, int h) {
    if (CWnd* w2 = GetDlgItem(static_cast<int>(id))) w2->MoveWindow(x, y, std::max(0, w), std::max(0, h));
  };
  const CRect combo = rect(kCombo);
  move(kCombo, combo.left, combo.top, c, combo.Height());
  for (UINT id = 14130; id <= 14133; ++id) {
    const CRect v = rect(id);
    // The left edge stays after the label and the right edge follows that of the combo.
    move(id, v.left, v.top, combo.left + c - v.left, v.Height());
  }
  const CRect w = rect(kWaiting);
  move(kWaiting, w.left, w.top, c, H - 2 * mx - w.top);
  move(kBlocks, W - 2 * mx - c, x0, c, H - 2 * mx - x0);
  (void)ch;
}

void ACViewMemPool::OnSize(UINT nType, int cx, int cy) {
  ACBaseView::OnSize(nType, cx, cy);
  // WM_SIZE can arrive before OnInitialUpdate has attached the lists, when there is nothing to
  // arrange yet.
  if (blocks.m_hWnd) ResizePoolView();
}

void ACViewMemPool::OnBlockDoubleClick() {
  pilothub::IManager* manager = osmo::Shell().manager;
  if (!manager || manager->IsStopped() == 0) return;  // only while the target is stopped
  const int row = blocks.GetNextItem(-1, LVNI_SELECTED);
  if (row < 0) return;
  const DWORD address = static_cast<DWORD>(blocks.GetItemData(row));
  // The pool number comes from the entry's item data, as its position need not match.
  const DWORD pool = selectedEntry >= 0 ? static_cast<DWORD>(
                                              static_cast<CComboBox*>(GetDlgItem(kCombo))
                                                  ->SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(selectedEntry)))
                                        : 0;
  // If no block has this address any more, the range shrinks to the one address.
  DWORD end = address;
  for (DWORD i = 0; pool != 0 && i < pools.GetBlockCount(pool); ++i)
    if (pools.GetBlock(pool, i).address == address) end = address + pools.GetBlock(pool, i).size - 1;
  const int window = osmo::ShowMemoryInDumpView(address, address, end, GetMemoryViewIndex());
  if (window == -1) SvRtosMessage(129);
  SetMemoryViewIndex(static_cast<SHORT>(window));
}

BOOL ACViewMemPool::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<NMHDR*>(lParam);
  // The base class handles the message first, and its result is returned even when a double click
  // is acted on below.
  const BOOL handled = ACBaseView::OnNotify(wParam, lParam, pResult);
  if (header && header->code == NM_DBLCLK) {
    if (header->idFrom == kBlocks) OnBlockDoubleClick();
    // A double click on a waiting task does the same as the menu command that opens its state.
    if (header->idFrom == kWaiting) OnPoolCommand(54167);
  }
  return handled;
}

void ACViewMemPool::OnPoolCommand(UINT id) {
  // -1 means that no waiting task is selected; the commands that need one then do nothing.
  const LONG task = waiting.m_hWnd ? waiting.SelectedData() : -1;
  switch (id) {
    case 54167:
      if (task != -1) osmo::ShowTaskState(static_cast<DWORD>(task));
      break;
    case 54170:
      if (task != -1) {
        CInfoTask info;
        ReportError(SvKernel() ? SvKernel()->ReadTask(static_cast<DWORD>(task), info) : osmo::kNotReady);
        if (!osmo::ShowSourceOfAddress(info.startAddress)) SvRtosMessage(128);
      }
      break;
    case 54171:
      osmo::ShowRtosProperties(0);
      break;
    case 54180:
      osmo::ShowTimeoutQueue();
      break;
    default:
      break;
  }
}

void ACViewMemPool::OnUpdatePoolCommand(CCmdUI* pCmdUI) {
  const UINT id = pCmdUI->m_nID;
  const bool task = waiting.m_hWnd && waiting.SelectedData() != -1;
  // The message map covers the whole range 54167 to 54180, so ids not named here are disabled.
  pCmdUI->Enable(id == 54171 || id == 54180 || ((id == 54167 || id == 54170) && task));
}

BOOL ACViewMemPool::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp(HelpTopic());
  return TRUE;
}

namespace osmo {

void RegisterStateViews() {
  for (UINT group : {14020u, 14042u}) RegisterPageClass(group, 0, 0, RUNTIME_CLASS(ACViewTaskState));
  for (UINT group : {14021u, 14053u}) RegisterPageClass(group, 0, 0, RUNTIME_CLASS(ACViewSystemState));
  // Both groups show the plain view for Vorn and the view with a waiting list for the other two
  // kernels. ACViewMPL below is registered once, with kind 0.
  for (UINT group : {14010u, 14040u}) {
    RegisterPageClass(group, kKernelVorn, 0, RUNTIME_CLASS(ACViewMemPool));
    RegisterPageClass(group, kKernelQuor, 0, RUNTIME_CLASS(ACViewMPF));
    RegisterPageClass(group, kKernelQuori4, 0, RUNTIME_CLASS(ACViewMPF));
  }
  RegisterPageClass(14017, 0, 0, RUNTIME_CLASS(ACViewMPL));
}

}  // namespace osmo
