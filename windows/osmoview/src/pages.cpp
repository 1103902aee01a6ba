#include "pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "addin/addin.h"
#include "kernelcodes.h"
#include "links.h"
#include "objectlink.h"
#include "osnames.h"
#include "ossrv.h"
#include "rtosmessage.h"
#include "shell.h"
#include "ui/commctrl.h"

namespace osmo {

bool ObjectName(DWORD id, LONG type, std::string& name) {
  return NameManager().GetName(id, type, name) == 0 && !name.empty();
}

int& ReadyQueueColumnCount() {
  static int columns = 10;
  return columns;
}

int ReadyQueueColumns() { return ReadyQueueColumnCount(); }

void RegisterObjectPages() {
  for (UINT group : {14005u, 14030u, 14031u, 14047u}) {
    RegisterPageClass(group, 0, 0, RUNTIME_CLASS(ACPageTaskList));
    RegisterPageClass(group, 0, 1, RUNTIME_CLASS(ACPageReadyQueue));
    RegisterPageClass(group, 0, 2, RUNTIME_CLASS(ACPageTimeoutQueue));
  }
  for (UINT group : {14006u, 14032u, 14033u, 14048u, 14034u, 14035u}) {
    for (DWORD kind : {DWORD{kKernelVorn}, DWORD{kKernelQuor}}) {
      RegisterPageClass(group, kind, 0, RUNTIME_CLASS(ACPageEventFlagList));
      RegisterPageClass(group, kind, 1, RUNTIME_CLASS(ACPageSemaphore));
      RegisterPageClass(group, kind, 2, RUNTIME_CLASS(ACPageMailBox2));
      RegisterPageClass(group, kind, 3, RUNTIME_CLASS(ACPageMsgBuffer2));
    }
    RegisterPageClass(group, kKernelQuori4, 0, RUNTIME_CLASS(ACPageEventFlagList));
    RegisterPageClass(group, kKernelQuori4, 1, RUNTIME_CLASS(ACPageSemaphore));
    RegisterPageClass(group, kKernelQuori4, 2, RUNTIME_CLASS(ACPageDataQueue));
    RegisterPageClass(group, kKernelQuori4, 3, RUNTIME_CLASS(ACPageMailBox2));
    RegisterPageClass(group, kKernelQuori4, 4, RUNTIME_CLASS(ACPageMsgBuffer2));
  }
}

}  // namespace osmo

namespace {

std::string Text(UINT id) { return zaddin::LoadAddinString(id); }

std::string Number(long value) { return std::to_string(value); }

COSsrv* Kernel() { return osmo::Shell().kernel; }

}  // namespace

IMPLEMENT_DYNAMIC(ACObjectPage, ACFormTabBase)

BEGIN_MESSAGE_MAP(ACObjectPage, ACFormTabBase)
ON_COMMAND_RANGE(54167, 54183, OnPageCommand)
ON_UPDATE_COMMAND_UI_RANGE(54167, 54183, OnUpdatePageCommand)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

bool ACObjectPage::i4() const { return osmo::Shell().env.kernelKind == osmo::kKernelQuori4; }

CUListCtrl* ACObjectPage::List(UINT id) {
  if (id < kList66 || id > kList68) return nullptr;
  CUListCtrl* list = &lists_[id - kList66];
  return list->m_hWnd ? list : nullptr;
}

void ACObjectPage::OnInitialUpdate() {
  for (UINT id = kList66; id <= kList68; ++id) {
    CUListCtrl& list = lists_[id - kList66];
    HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    if (!list.m_hWnd && control && !CWnd::FromHandlePermanent(control)) list.SubclassDlgItem(id, this);
  }
  ACFormTabBase::OnInitialUpdate();
  initialising = 1;
  if (CDocument* doc = GetDocument()) doc->SetTitle(Text(TitleId()).c_str());
  if (tabs.m_hWnd && tabs.GetItemCount() == 0) {
    int i = 0;
    for (UINT id : TabIds()) tabs.InsertItem(i++, Text(id).c_str());
  }
  if (tabs.m_hWnd) {
    tabs.SetCurSel(OwnTab());
    // The lists lie on the tab control: it goes below them.
    ::SetWindowPos(tabs.m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  SetupColumns();
  initialising = 0;
  if (!switchedIn && !ReadsBeforeSwitchIn()) return;
  Refresh();
}

void ACObjectPage::OnUpdate(CView*, LPARAM, CObject*) {
  if (initialising || (!switchedIn && !ReadsBeforeSwitchIn())) return;
  Refresh();
}

void ACObjectPage::Refresh() {
  if (initialising || !m_hWnd) return;
  lastRead = ReadKernel();
  ReportError(lastRead);
  ClearDependents();
  FillObjects();
  NaturalLayout(osmo::GetCharSize(this));
  CRect client;
  GetClientRect(&client);
  LayoutControls(client.Width(), client.Height());
  SetScrollSizes(MM_TEXT, CSize(1, 1));
}

void ACObjectPage::LayoutControls(int width, int height) {
  ACFormTabBase::LayoutControls(width, height);
  if (!tabs.m_hWnd) return;
  CRect area;
  GetClientRect(&area);
  area.DeflateRect(mx_, my_);
  tabs.AdjustRect(FALSE, &area);
  if (area.Width() <= 0 || area.Height() <= 0) return;
  Place(area);
}

void ACObjectPage::NaturalLayout(const CSize& cell) {
  mx_ = std::max<int>(1, cell.cx / 2);
  my_ = std::max<int>(1, cell.cy / 2);
}

CRect ACObjectPage::ChildRect(CWnd* child) {
  CRect rect;
  if (!child || !child->m_hWnd) return rect;
  child->GetWindowRect(&rect);
  ScreenToClient(&rect);
  return rect;
}

CRect ACObjectPage::DisplayArea() {
  CRect area = ChildRect(tabs.m_hWnd ? &tabs : nullptr);
  if (tabs.m_hWnd) tabs.AdjustRect(FALSE, &area);
  return area;
}

void ACObjectPage::SizeTabsAround(const CRect& content) {
  if (!tabs.m_hWnd) return;
  CRect outer = content;
  tabs.AdjustRect(TRUE, &outer);
  tabs.MoveWindow(&outer);
}

void ACObjectPage::NaturalSingleList(CWnd* list, int width, int height) {
  if (!list || !tabs.m_hWnd) return;
  const CRect d = DisplayArea();
  list->MoveWindow(d.left + mx_, d.top + my_, width, height);
  SizeTabsAround(CRect(d.left, d.top, d.left + width + 2 * mx_, d.top + height + 2 * my_));
}

void ACObjectPage::ClearDependents() {}

void ACObjectPage::OnListEvent(UINT, UINT, NMHDR*) {}

BOOL ACObjectPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<NMHDR*>(lParam);
  const BOOL handled = ACFormTabBase::OnNotify(wParam, lParam, pResult);
  if (header && header->idFrom >= kList66 && header->idFrom <= kList68 &&
      (header->code == LVN_ITEMCHANGED || header->code == NM_CLICK || header->code == NM_DBLCLK) &&
      List(static_cast<UINT>(header->idFrom)))
    OnListEvent(static_cast<UINT>(header->idFrom), header->code, const_cast<NMHDR*>(header));
  return handled;
}

LONG ACObjectPage::SelectedTask() {
  CUListCtrl* list = List(kList68);
  return list ? list->SelectedData() : -1;
}

void ACObjectPage::Command(UINT id) {
  switch (id) {
    case 54167:
      ShowTask(SelectedTask());
      break;
    case 54170:
      ShowTaskSource(SelectedTask());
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

bool ACObjectPage::CommandState(UINT id, int& check) {
  check = -1;
  switch (id) {
    case 54167:
    case 54170:
      return SelectedTask() != -1;
    case 54171:
    case 54180:
      return true;
    default:
      return false;
  }
}

void ACObjectPage::OnPageCommand(UINT id) {
  int check = -1;
  if (CommandState(id, check)) Command(id);
}

void ACObjectPage::OnUpdatePageCommand(CCmdUI* pCmdUI) {
  int check = -1;
  pCmdUI->Enable(CommandState(pCmdUI->m_nID, check) ? TRUE : FALSE);
  if (check != -1) pCmdUI->SetCheck(check);
}

BOOL ACObjectPage::OnHelpInfo(HELPINFO*) {
  zaddin::ShowCpuHelp(HelpTopic());
  return TRUE;
}

void ACObjectPage::SetColumns(CUListCtrl* list, std::initializer_list<UINT> headings, int* widths, int count) {
  osmo::SetListColumns(list, headings, widths, count);
}

void osmo::SetListColumns(CUListCtrl* list, std::initializer_list<UINT> headings, int* widths, int count) {
  if (!list || list->columnCount() != -1) return;
  std::vector<std::string> texts;
  for (UINT id : headings) texts.push_back(Text(id));
  std::vector<const char*> pointers;
  std::vector<int> formats(static_cast<std::size_t>(count), LVCFMT_LEFT);
  for (int i = 0; i < count; ++i) pointers.push_back(texts[static_cast<std::size_t>(i)].c_str());
  list->SetColumns(count, pointers.data(), formats.data(), widths);
}

void ACObjectPage::FillList(CUListCtrl* list, const std::vector<Row>& rows, bool keepSelection) {
  if (!list) return;
  const int top = list->GetTopIndex();
  const LONG selected = keepSelection ? list->SelectedData() : -1;
  list->SetRedraw(FALSE);
  list->DeleteAllItems();
  int at = 0;
  for (const Row& row : rows) {
    const int index = list->InsertRow(at, row.texts);
    if (index < 0) continue;
    list->SetItemData(index, row.value);
    ++at;
  }
  if (selected != -1) list->SelectItemByData(static_cast<DWORD_PTR>(selected));
  if (top > 0) osmo::ScrollListToRow(list, top);
  list->SetRedraw(TRUE);
  list->Invalidate();
}

void ACObjectPage::PlaceToClientEdge(CWnd* list) {
  if (!list || !list->m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const CRect at = ChildRect(list);
  const int left = at.left, top = at.top;
  const int margin = left - client.left;
  list->MoveWindow(left, top, std::max<int>(0, client.right - margin - left),
                   std::max<int>(0, client.bottom - margin - top));
}

void ACObjectPage::ShowTask(LONG task) {
  if (task != -1) osmo::ShowTaskState(static_cast<DWORD>(task));
}

void ACObjectPage::ShowTaskSource(LONG task) {
  if (task == -1) return;
  CInfoTask info;
  ReportError(Kernel() ? Kernel()->ReadTask(static_cast<DWORD>(task), info) : osmo::kNotReady);
  if (!osmo::ShowSourceOfAddress(info.startAddress)) CRtosMessage().ReportRtosMessage(128, 0, nullptr, nullptr, 3);
}

void ACObjectPage::ShowWaitingTasks(CUListCtrl* list, const osmo::TaskList& tasks) {
  std::vector<Row> rows;
  int number = 0;
  for (DWORD task : tasks) {
    std::string name;
    if (!osmo::ObjectName(task, osmo::kTypeTask, name)) continue;
    rows.push_back({task, {Number(++number), name}});
  }
  FillList(list, rows, false);
}

// --- task list ---

IMPLEMENT_DYNCREATE(ACPageTaskList, ACObjectPage)
int ACPageTaskList::widths[5] = {120, 40, 60, 60, 160};

void ACPageTaskList::SetupColumns() {
  objectName = Text(14130).c_str();
  CUListCtrl* list = List(kList68);
  if (i4())
    SetColumns(list, {14234, 14235, 14236, 14237, 14276}, widths, 5);
  else
    SetColumns(list, {14234, 14235, 14236, 14237}, widths, 4);
  if (!switchedIn) ResizeFrameToView(454, 224);
  if (list && i4()) list->SetHighlightColumns(0, 3);
}

int ACPageTaskList::ReadKernel() {
  tasks_.clear();
  COSsrv* kernel = Kernel();
  if (!kernel) return osmo::kNotReady;
  CArray<DWORD, DWORD> ids;
  const int result = kernel->GetObjectIds(osmo::kTypeTask, ids);
  for (INT_PTR i = 0; result == 0 && i < ids.GetSize(); ++i) {
    CInfoTask task;
    ReportError(kernel->ReadTask(ids[i], task));
    task.id = ids[i];
    tasks_.push_back(task);
  }
  return result;
}

void ACPageTaskList::FillObjects() {
  CUListCtrl* list = List(kList68);
  if (!list) return;
  int first = 0, last = 0;
  list->GetHighlightColumns(first, last);
  const bool exceptionHighlight = i4() && list->SelectedData() != -1 && first == 4;
  std::vector<Row> rows;
  for (const CInfoTask& task : tasks_) {
    const DWORD state = static_cast<DWORD>(task.state) & 0xFF;
    if (filter == 2 && !(state & 3)) continue;
    if (filter == 4 && !(state & 12)) continue;
    std::string name;
    if (!osmo::ObjectName(task.id, osmo::kTypeTask, name)) continue;
    Row row{task.id, {name, Number(task.id), Number(task.currentPriority), TaskStateToText(task)}};
    if (i4()) {
      std::string routine;
      if (task.exceptionRoutine != 0)
        routine = static_cast<const char*>(osmo::ObjectLink().GetSymbolNameAt(task.exceptionRoutine));
      row.texts.push_back(routine.empty() ? "     ---" : routine);
    }
    rows.push_back(row);
  }
  FillList(list, rows);
  if (i4() && list->SelectedData() != -1) {
    if (exceptionHighlight)
      list->SetHighlightColumns(4, 4);
    else
      list->SetHighlightColumns(0, 3);
  }
}

void ACPageTaskList::Place(const CRect&) { PlaceToClientEdge(List(kList68)); }

void ACPageTaskList::NaturalLayout(const CSize& cell) {
  mx_ = std::max<int>(1, cell.cx / 2);
  my_ = std::max<int>(1, cell.cy / 3);
  NaturalSingleList(List(kList68), 50 * cell.cx, 8 * cell.cy);
}

void ACPageTaskList::ChooseHighlight(NMHDR* header) {
  CUListCtrl* list = List(kList68);
  if (!list || !i4()) return;
  const auto* item = reinterpret_cast<NMITEMACTIVATE*>(header);
  LVHITTESTINFO hit{};
  hit.pt = item->ptAction;
  if (header->code == LVN_ITEMCHANGED) {
    ::GetCursorPos(&hit.pt);
    list->ScreenToClient(&hit.pt);
  }
  if (list->SubItemHitTest(&hit) < 0) return;
  if (hit.iSubItem == 4)
    list->SetHighlightColumns(4, 4);
  else
    list->SetHighlightColumns(0, 3);
  list->Invalidate();
}

void ACPageTaskList::OnListEvent(UINT id, UINT code, NMHDR* header) {
  if (id != kList68) return;
  if (code == NM_CLICK || code == LVN_ITEMCHANGED) {
    ChooseHighlight(header);
    return;
  }
  if (code != NM_DBLCLK) return;
  if (!i4()) {
    OnPageCommand(54167);
    return;
  }
  CUListCtrl* list = List(kList68);
  LVHITTESTINFO hit{};
  hit.pt = reinterpret_cast<NMITEMACTIVATE*>(header)->ptAction;
  if (!list || list->SubItemHitTest(&hit) < 0) return;
  ChooseHighlight(header);
  OnPageCommand(hit.iSubItem == 4 ? 54179 : 54167);
}

void ACPageTaskList::Command(UINT id) {
  switch (id) {
    case 54178:
    case 54168:
    case 54169:
      filter = id == 54178 ? 255 : id == 54168 ? 2 : 4;
      Refresh();
      return;
    case 54179: {
      const LONG task = SelectedTask();
      CInfoTask info;
      if (task == -1 || !Kernel()) return;
      ReportError(Kernel()->ReadTask(static_cast<DWORD>(task), info));
      if (info.exceptionRoutine == 0) return;
      if (!osmo::ShowSourceOfAddress(info.exceptionRoutine))
        CRtosMessage().ReportRtosMessage(128, 0, nullptr, nullptr, 3);
      return;
    }
    default:
      ACObjectPage::Command(id);
  }
}

bool ACPageTaskList::CommandState(UINT id, int& check) {
  check = -1;
  switch (id) {
    case 54178:
    case 54168:
    case 54169:
      check = filter == (id == 54178 ? 255 : id == 54168 ? 2 : 4) ? 1 : 0;
      return true;
    case 54179: {
      const LONG task = SelectedTask();
      CInfoTask info;
      return i4() && task != -1 && Kernel() && Kernel()->ReadTask(static_cast<DWORD>(task), info) == 0 &&
             info.exceptionRoutine != 0;
    }
    default:
      return ACObjectPage::CommandState(id, check);
  }
}

// --- ready queue ---

IMPLEMENT_DYNCREATE(ACPageReadyQueue, ACObjectPage)

BEGIN_MESSAGE_MAP(ACPageReadyQueue, ACObjectPage)
ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
END_MESSAGE_MAP()

void ACPageReadyQueue::OnInitialUpdate() {
  if (!grid.m_hWnd && GetDlgItem(kList68)) grid.SubclassDlgItem(kList68, this);
  // The display area as the form made it, before font and layout move it.
  if (HWND tab = ::GetDlgItem(m_hWnd, kTabs); tab && !haveOrigin_) {
    CRect area;
    ::GetWindowRect(tab, &area);
    ScreenToClient(&area);
    ::SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(static_cast<RECT*>(&area)));
    displayOrigin_ = area.TopLeft();
    haveOrigin_ = true;
  }
  objectName = Text(14131).c_str();
  columns = osmo::ReadyQueueColumns();
  ACObjectPage::OnInitialUpdate();
}

int ACPageReadyQueue::ReadKernel() {
  columns = osmo::ReadyQueueColumns();
  return Kernel() ? Kernel()->ReadReadyQueue(record) : osmo::kNotReady;
}

void ACPageReadyQueue::FillGrid() {
  if (!grid.m_hWnd) return;
  const int selectedRow = grid.GetNextItem(-1, LVNI_SELECTED);
  const int column = grid.currentColumn;
  const int top = grid.GetTopIndex();
  grid.SetRedraw(FALSE);
  grid.DeleteAllItems();
  while (grid.DeleteColumn(0)) {
  }
  const int w = std::max<int>(1, osmo::GetCharSize(this).cx);
  grid.InsertColumn(0, Text(14236).c_str(), LVCFMT_LEFT, 10 * w);
  for (int c = 0; c < columns; ++c) grid.InsertColumn(c + 1, "", LVCFMT_LEFT, 12 * w);
  const DWORD kind = osmo::Shell().env.kernelKind;
  const int rows = kind == osmo::kKernelVorn ? 15 : kind == osmo::kKernelQuori4 ? 32 : 31;
  cells.assign(static_cast<std::size_t>(rows), std::vector<DWORD>(static_cast<std::size_t>(columns), 0));
  for (int r = 0; r < rows; ++r) {
    char priority[16];
    std::snprintf(priority, sizeof priority, "%2d", r + 1);
    grid.InsertItem(r, priority);
    grid.SetItemData(r, static_cast<DWORD_PTR>(r + 1));
  }
  for (DWORD p = 1; p <= record.count && p <= static_cast<DWORD>(rows); ++p) {
    const osmo::TaskList& tasks = record.At(p)->tasks;
    for (std::size_t l = 0; l < tasks.size() && l < static_cast<std::size_t>(columns); ++l) {
      std::string name;
      if (!osmo::ObjectName(tasks[l], osmo::kTypeTask, name)) continue;
      const std::string text = name + "(" + std::to_string(tasks[l]) + ")";
      grid.SetItemText(static_cast<int>(p - 1), static_cast<int>(l + 1), text.c_str());
      cells[p - 1][l] = tasks[l];
    }
  }
  if (selectedRow >= 0 && selectedRow < rows)
    grid.SetItemState(selectedRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  grid.currentColumn = std::min(column, columns);
  if (top > 0) osmo::ScrollListToRow(&grid, top);
  grid.SetRedraw(TRUE);
  grid.Invalidate();
}

DWORD ACPageReadyQueue::TaskAt(CPoint point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  const int row = grid.HitTest(&hit);
  if (row < 0 || row >= static_cast<int>(cells.size())) return 0;
  CRect bounds;
  grid.GetItemRect(row, &bounds, LVIR_BOUNDS);
  int x = bounds.left;
  for (int c = 0; c <= columns; ++c) {
    x += grid.GetColumnWidth(c);
    if (point.x < x) return c == 0 ? 0 : cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(c - 1)];
  }
  return 0;
}

LONG ACPageReadyQueue::SelectedTask() {
  const int row = grid.m_hWnd ? grid.GetNextItem(-1, LVNI_SELECTED) : -1;
  const int c = grid.currentColumn;
  if (row < 0 || row >= static_cast<int>(cells.size()) || c < 1 || c > columns) return -1;
  const DWORD task = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(c - 1)];
  return task ? static_cast<LONG>(task) : -1;
}

BOOL ACPageReadyQueue::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header && header->idFrom == kList68 && header->code == NM_DBLCLK) {
    const DWORD task = TaskAt(reinterpret_cast<const NMITEMACTIVATE*>(header)->ptAction);
    if (task) osmo::ShowTaskState(task);
  }
  return ACFormTabBase::OnNotify(wParam, lParam, pResult);
}

void ACPageReadyQueue::Command(UINT id) {
  if (id != 54171) {
    ACObjectPage::Command(id);
    return;
  }
  osmo::ShowRtosProperties(1);
  const int now = osmo::ReadyQueueColumns();
  if (now != columns) {
    columns = now;
    FillGrid();
  }
}

bool ACPageReadyQueue::CommandState(UINT id, int& check) {
  if (id == 54180) return false;
  return ACObjectPage::CommandState(id, check);
}

void ACPageReadyQueue::Place(const CRect&) { PlaceToClientEdge(&grid); }

void ACPageReadyQueue::NaturalLayout(const CSize& cell) {
  ACObjectPage::NaturalLayout(cell);
  if (!grid.m_hWnd || !tabs.m_hWnd) return;
  // The grid keeps its place inside the display area when the font (or
  // the first layout) moves that area.
  const CPoint origin = DisplayArea().TopLeft();
  if (haveOrigin_ && origin != displayOrigin_) {
    CRect at = ChildRect(&grid);
    at.OffsetRect(origin - displayOrigin_);
    grid.MoveWindow(&at);
  }
  displayOrigin_ = origin;
  haveOrigin_ = true;
}

LRESULT ACPageReadyQueue::OnMeasureItem(WPARAM, LPARAM lParam) {
  auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (!m || m->CtlID != kList68) return FALSE;
  CFont* shown = grid.m_hWnd ? grid.GetFont() : nullptr;
  if (!shown && font.GetSafeHandle()) shown = &font;
  LOGFONTA face{};
  if (shown && shown->GetLogFont(&face) && face.lfHeight != 0)
    m->itemHeight = static_cast<UINT>(std::abs(face.lfHeight));
  return TRUE;
}

// --- time-out queue ---

IMPLEMENT_DYNCREATE(ACPageTimeoutQueue, ACObjectPage)
int ACPageTimeoutQueue::widths[4] = {120, 40, 60, 60};

void ACPageTimeoutQueue::OnInitialUpdate() {
  if (auto* frame = dynamic_cast<ACBaseFrame*>(GetParentFrame())) frame->ShowToolBar(FALSE);
  ACObjectPage::OnInitialUpdate();
}

void ACPageTimeoutQueue::SetupColumns() {
  objectName = Text(14147).c_str();
  SetColumns(List(kList68), {14234, 14235, 14243, 14277}, widths, 4);
}

int ACPageTimeoutQueue::ReadKernel() { return Kernel() ? Kernel()->ReadTimeoutQueue(record) : osmo::kNotReady; }

void ACPageTimeoutQueue::FillObjects() {
  std::vector<Row> rows;
  for (DWORD task = record.Next(0); task != 0; task = record.Next(task)) {
    std::string name;
    if (!osmo::ObjectName(task, osmo::kTypeTask, name)) continue;
    osmo::Time48 time{};
    record.Get(task, time);
    std::string left;
    osmo::FormatTime48(time, left);
    CInfoTask info;
    ReportError(Kernel() ? Kernel()->ReadTask(task, info) : osmo::kNotReady);
    rows.push_back({task, {name, Number(task), left, WaitCauseToText(info)}});
  }
  FillList(List(kList68), rows);
}

void ACPageTimeoutQueue::Place(const CRect&) { PlaceToClientEdge(List(kList68)); }

void ACPageTimeoutQueue::NaturalLayout(const CSize& cell) {
  mx_ = std::max<int>(1, cell.cx / 2);
  my_ = std::max<int>(1, cell.cy / 3);
  NaturalSingleList(List(kList68), 50 * cell.cx, 8 * cell.cy);
}

void ACPageTimeoutQueue::OnListEvent(UINT id, UINT code, NMHDR*) {
  if (id == kList68 && code == NM_DBLCLK) OnPageCommand(54167);
}
