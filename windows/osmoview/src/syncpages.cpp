// The synchronization window's pages: event flags, semaphores, data
// queues, mailboxes and message buffers.
#include <algorithm>
#include <cstdio>

#include "addin/addin.h"
#include "kernelcodes.h"
#include "links.h"
#include "numbers.h"
#include "ossrv.h"
#include "pages.h"
#include "rtosmessage.h"
#include "shell.h"
#include "ui/commctrl.h"

namespace {

std::string Text(UINT id) { return zaddin::LoadAddinString(id); }
std::string Number(long value) { return std::to_string(value); }
COSsrv* Kernel() { return osmo::Shell().kernel; }
DWORD Kind() { return osmo::Shell().env.kernelKind; }

// Whether an item change gave or took the selected state (1 gained, -1 lost, 0 neither).
int SelectionChange(NMHDR* header) {
  const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
  if (!(change->uChanged & LVIF_STATE)) return 0;
  const bool now = (change->uNewState & LVIS_SELECTED) != 0, before = (change->uOldState & LVIS_SELECTED) != 0;
  return now && !before ? 1 : !now && before ? -1 : 0;
}

const char* PriorityOrder(BYTE attribute) { return attribute & 1 ? "TA_TPRI" : "TA_TFIFO"; }

}  // namespace

IMPLEMENT_DYNAMIC(ACSyncPage, ACObjectPage)

std::vector<UINT> ACSyncPage::TabIds() const {
  if (i4()) return {14132, 14133, 14148, 14134, 14135};
  return {14132, 14133, 14134, 14135};
}

void ACSyncPage::ClearDependents() {
  if (CUListCtrl* list = List(WaitList())) list->DeleteAllItems();
}

void ACSyncPage::OnListEvent(UINT id, UINT code, NMHDR* header) {
  if (id == ObjectList() && code == LVN_ITEMCHANGED) {
    const int change = SelectionChange(header);
    const auto* item = reinterpret_cast<NMLISTVIEW*>(header);
    if (change == 1 && List(id))
      FillDependents(static_cast<DWORD>(List(id)->GetItemData(item->iItem)));
    else if (change == -1)
      ClearDependents();
  } else if (id == WaitList() && code == NM_DBLCLK) {
    OnPageCommand(54167);
  }
}

void ACSyncPage::ShowSendReceiveWaiters(const osmo::TaskList& tasks, std::initializer_list<LONG> send,
                                        std::initializer_list<LONG> receive) {
  std::vector<Row> rows;
  bool sending = false, receiving = false;
  int number = 0;
  for (DWORD taskId : tasks) {
    std::string name;
    if (!osmo::ObjectName(taskId, osmo::kTypeTask, name)) continue;
    CInfoTask task;
    const int read = Kernel() ? Kernel()->ReadTask(taskId, task) : osmo::kNotReady;
    ReportError(read);
    if (read != 0) continue;
    const bool sends = std::find(send.begin(), send.end(), task.state) != send.end();
    const bool receives = std::find(receive.begin(), receive.end(), task.state) != receive.end();
    if (!sends && !receives) continue;
    sending = sending || sends;
    receiving = receiving || receives;
    rows.push_back({taskId, {Number(++number), name}});
  }
  FillList(List(WaitList()), rows, false);
  if (CWnd* label = GetDlgItem(kLabelSend)) label->EnableWindow(sending ? TRUE : FALSE);
  if (CWnd* label = GetDlgItem(kLabelReceive)) label->EnableWindow(receiving ? TRUE : FALSE);
}

CRect ACSyncPage::PlaceObjectList(const CRect& d) {
  const int a = d.Width() - 4 * mx_;
  const CRect objects(d.left + 2 * mx_, d.top + my_, d.left + 2 * mx_ + 2 * a / 3, d.bottom - my_);
  if (CUListCtrl* list = List(ObjectList())) list->MoveWindow(&objects);
  return CRect(objects.right + 2 * mx_, objects.top, objects.right + 2 * mx_ + std::max(0, a / 3 - 2 * mx_),
               objects.bottom);
}

int ACSyncPage::PlaceLabels(const CRect& column) {
  const int w = std::max<int>(1, osmo::GetCharSize(this).cx);
  int x = column.left;
  for (UINT id : {kLabelSend, kLabelReceive}) {
    CWnd* label = GetDlgItem(id);
    if (!label) continue;
    CString text;
    label->GetWindowText(text);
    const int width = text.GetLength() * w;
    label->MoveWindow(x, column.top, width, 3 * my_);
    x += width + w;
  }
  return column.top + 3 * my_;
}

// --- event flags ---

IMPLEMENT_DYNCREATE(ACPageEventFlagList, ACSyncPage)
int ACPageEventFlagList::widths[4] = {100, 40, 278, 55};
int ACPageEventFlagList::waitWidths[4] = {40, 100, 258, 94};

void ACPageEventFlagList::SetupColumns() {
  objectName = Text(14132).c_str();
  if (i4())
    SetColumns(List(kList66), {14234, 14235, 14275, 14278}, widths, 4);
  else
    SetColumns(List(kList66), {14234, 14235, 14275}, widths, 3);
  SetColumns(List(kList68), {14293, 14286, 14238, 14239}, waitWidths, 4);
  if (!switchedIn) ResizeFrameToView(496, 252);
}

int ACPageEventFlagList::ReadKernel() { return Kernel() ? Kernel()->ReadEventFlags(record) : osmo::kNotReady; }

void ACPageEventFlagList::FillObjects() {
  static const char* const kAttributes[] = {
      "TA_TFIFO|TA_WSGL",        "TA_TPRI|TA_WSGL",        "TA_TFIFO|TA_WMUL",        "TA_TPRI|TA_WMUL",
      "TA_TFIFO|TA_WSGL|TA_CLR", "TA_TPRI|TA_WSGL|TA_CLR", "TA_TFIFO|TA_WMUL|TA_CLR", "TA_TPRI|TA_WMUL|TA_CLR"};
  std::vector<Row> rows;
  for (DWORD i = 1; i <= record.count; ++i) {
    const CInfoEventFlagRow& flag = *record.At(i);
    std::string name;
    if (!osmo::ObjectName(flag.id, osmo::kTypeEventFlag, name)) continue;
    Row row{flag.id, {name, Number(flag.id), FormatFlagPattern(flag.pattern, static_cast<int>(Kind()))}};
    if (i4()) row.texts.push_back(flag.attribute < 8 ? kAttributes[flag.attribute] : "");
    rows.push_back(row);
  }
  FillList(List(kList66), rows);
}

void ACPageEventFlagList::FillDependents(DWORD id) {
  const CInfoEventFlagRow* flag = nullptr;
  for (DWORD i = 1; i <= record.count; ++i)
    if (record.At(i)->id == id) flag = record.At(i);
  std::vector<Row> rows;
  int number = 0;
  for (const Flg_WtTsks& waiter : flag ? flag->waiters : std::vector<Flg_WtTsks>{}) {
    std::string name;
    if (!osmo::ObjectName(waiter.task, osmo::kTypeTask, name)) continue;
    const DWORD mode = waiter.mode & 0xFF;
    std::string modeText;
    if (i4())
      modeText = mode >= 4 ? "" : mode & 2 ? "TWF_ORW" : "TWF_ANDW";
    else
      modeText = FormatFlagWaitMode(mode);
    rows.push_back(
        {waiter.task,
         {Number(++number), name, FormatFlagPattern(waiter.waitPattern, static_cast<int>(Kind())), modeText}});
  }
  FillList(List(kList68), rows, false);
}

void ACPageEventFlagList::Place(const CRect& d) {
  const int a = d.Width() - 4 * mx_;
  const CRect flags(d.left + mx_, d.top + my_, d.left + mx_ + a + 2 * mx_, d.top + my_ + d.Height() / 2);
  if (CUListCtrl* list = List(kList66)) list->MoveWindow(&flags);
  if (CUListCtrl* list = List(kList68))
    list->MoveWindow(flags.left, flags.bottom + 4, flags.Width(), std::max<int>(0, d.bottom - my_ - flags.bottom));
}

// --- semaphores ---

IMPLEMENT_DYNCREATE(ACPageSemaphore, ACSyncPage)
int ACPageSemaphore::widths[4] = {100, 40, 120, 55};
int ACPageSemaphore::waitWidths[2] = {40, 100};

void ACPageSemaphore::SetupColumns() {
  objectName = Text(14133).c_str();
  if (i4())
    SetColumns(List(kList68), {14234, 14235, 14240, 14278}, widths, 4);
  else
    SetColumns(List(kList68), {14234, 14235, 14240}, widths, 3);
  SetColumns(List(kList66), {14293, 14286}, waitWidths, 2);
}

int ACPageSemaphore::ReadKernel() { return Kernel() ? Kernel()->ReadSemaphores(record) : osmo::kNotReady; }

void ACPageSemaphore::FillObjects() {
  std::vector<Row> rows;
  for (DWORD i = 1; i <= record.count; ++i) {
    const CInfoSemaphoreRow& semaphore = *record.At(i);
    std::string name;
    if (!osmo::ObjectName(semaphore.id, osmo::kTypeSemaphore, name)) continue;
    Row row{semaphore.id, {name, Number(semaphore.id), Number(semaphore.semCount)}};
    if (i4()) row.texts.push_back(PriorityOrder(semaphore.attribute));
    rows.push_back(row);
  }
  FillList(List(kList68), rows);
}

void ACPageSemaphore::FillDependents(DWORD id) {
  for (DWORD i = 1; i <= record.count; ++i)
    if (record.At(i)->id == id) {
      ShowWaitingTasks(List(kList66), record.At(i)->waiting);
      return;
    }
  ClearDependents();
}

void ACPageSemaphore::OnListEvent(UINT id, UINT code, NMHDR* header) {
  if (id == kList68 && (code == NM_CLICK || code == NM_DBLCLK)) {
    const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
    if (row >= 0 && List(id)) FillDependents(static_cast<DWORD>(List(id)->GetItemData(row)));
    return;
  }
  ACSyncPage::OnListEvent(id, code, header);
}

void ACPageSemaphore::NaturalLayout(const CSize& cell) {
  ACSyncPage::NaturalLayout(cell);
  if (!tabs.m_hWnd) return;
  const int w = cell.cx, h = cell.cy;
  const CRect d = DisplayArea();
  const CRect objects(d.left + mx_, d.top + my_, d.left + mx_ + 40 * w, d.top + my_ + h);
  if (CUListCtrl* list = List(kList68)) list->MoveWindow(&objects);
  if (CUListCtrl* list = List(kList66)) list->MoveWindow(objects.right + 2 * mx_, objects.top, 20 * w, h);
  SizeTabsAround(CRect(d.left, d.top, d.left + 60 * w + 4 * mx_, d.top + h + 3 * my_ + 10 * (h + 4)));
}

void ACPageSemaphore::Place(const CRect& d) {
  const CRect column = PlaceObjectList(d);
  if (CUListCtrl* list = List(kList66)) list->MoveWindow(&column);
}

// --- data queues ---

IMPLEMENT_DYNCREATE(ACPageDataQueue, ACSyncPage)
int ACPageDataQueue::widths[5] = {100, 40, 70, 80, 55};
int ACPageDataQueue::waitWidths[2] = {40, 100};
int ACPageDataQueue::dataWidths[2] = {50, 100};

std::string ACPageDataQueue::FormatValue(DWORD value, int format) {
  char text[40];
  if (format == 0) {
    std::string bits = "0y";
    for (int bit = 31; bit >= 0; --bit) bits += (value >> bit) & 1 ? '1' : '0';
    return bits;
  }
  std::snprintf(text, sizeof text, format == 1 ? "%u" : "0x%x", value);
  return text;
}

int ACPageDataQueue::GetContextMenuIndex() {
  CUListCtrl* data = List(kList67);
  return data && data->SelectedData() != -1 ? 10 : 4;
}

void ACPageDataQueue::SetupColumns() {
  objectName = Text(14148).c_str();
  SetColumns(List(kList68), {14234, 14235, 14279, 14297, 14278}, widths, 5);
  SetColumns(List(kList66), {14293, 14286}, waitWidths, 2);
  SetColumns(List(kList67), {14290, 14291}, dataWidths, 2);
}

int ACPageDataQueue::ReadKernel() { return Kernel() ? Kernel()->ReadDataQueues(record) : osmo::kNotReady; }

void ACPageDataQueue::FillObjects() {
  std::vector<Row> rows;
  for (DWORD i = 1; i <= record.count; ++i) {
    const CInfoDataQueueRow& queue = *record.At(i);
    std::string name;
    if (!osmo::ObjectName(queue.id, osmo::kTypeDataQueue, name)) continue;
    rows.push_back({queue.id,
                    {name, Number(queue.id), Number(queue.capacity),
                     Number(static_cast<long>(queue.capacity) - static_cast<long>(queue.entryCount)),
                     PriorityOrder(queue.attribute)}});
  }
  FillList(List(kList68), rows);
}

void ACPageDataQueue::ClearDependents() {
  ACSyncPage::ClearDependents();
  if (CUListCtrl* data = List(kList67)) data->DeleteAllItems();
  for (UINT id : {kLabelSend, kLabelReceive})
    if (CWnd* label = GetDlgItem(id)) label->EnableWindow(FALSE);
}

void ACPageDataQueue::FillDependents(DWORD id) {
  const CInfoDataQueueRow* queue = nullptr;
  for (DWORD i = 1; i <= record.count; ++i)
    if (record.At(i)->id == id) queue = record.At(i);
  osmo::TaskList tasks;
  for (const Dtq_WtTsks& waiter : queue ? queue->waiters : std::vector<Dtq_WtTsks>{}) tasks.push_back(waiter.task);
  ShowSendReceiveWaiters(tasks, {0x20004, 0x2000C}, {0x40004, 0x4000C});
  FillData(id);
}

void ACPageDataQueue::FillData(DWORD id) {
  std::vector<Row> rows;
  for (DWORD i = 1; i <= record.count; ++i) {
    if (record.At(i)->id != id) continue;
    DWORD position = 0;
    for (const Dtq_DumpData& entry : record.At(i)->data) {
      rows.push_back({position, {Number(static_cast<long>(position)), FormatValue(entry.value, format)}});
      ++position;
    }
  }
  FillList(List(kList67), rows, false);
}

void ACPageDataQueue::Command(UINT id) {
  if (id >= 54181 && id <= 54183) {
    format = static_cast<int>(id - 54181);
    CUListCtrl* queues = List(kList68);
    const LONG selected = queues ? queues->SelectedData() : -1;
    if (selected != -1) FillData(static_cast<DWORD>(selected));
    return;
  }
  ACSyncPage::Command(id);
}

bool ACPageDataQueue::CommandState(UINT id, int& check) {
  if (id >= 54181 && id <= 54183) {
    check = format == static_cast<int>(id - 54181) ? 1 : 0;
    CUListCtrl* data = List(kList67);
    return data && data->SelectedData() != -1;
  }
  return ACSyncPage::CommandState(id, check);
}

void ACPageDataQueue::Place(const CRect& d) {
  const CRect column = PlaceObjectList(d);
  const int top = PlaceLabels(column);
  const int g = std::max(0, (d.bottom - my_ - 3 * my_ - column.top) / 2);
  if (CUListCtrl* list = List(kList66)) list->MoveWindow(column.left, top, column.Width(), g);
  if (CUListCtrl* list = List(kList67))
    list->MoveWindow(column.left, top + g + my_, column.Width(), std::max(0, g - my_));
}

// --- mailboxes ---

IMPLEMENT_DYNCREATE(ACPageMailBox2, ACSyncPage)
int ACPageMailBox2::widths[4] = {100, 40, 120, 55};
int ACPageMailBox2::waitWidths[2] = {40, 100};
int ACPageMailBox2::messageWidths[2] = {100, 50};

SHORT& ACPageMailBox2::memoryWindow() {
  static SHORT window = -1;
  return window;
}

void ACPageMailBox2::SetupColumns() {
  objectName = Text(14134).c_str();
  if (i4())
    SetColumns(List(kList68), {14234, 14235, 14241, 14278}, widths, 4);
  else
    SetColumns(List(kList68), {14234, 14235, 14241}, widths, 3);
  SetColumns(List(kList66), {14293, 14286}, waitWidths, 2);
  if (i4())
    SetColumns(List(kList67), {14289, 14236}, messageWidths, 2);
  else
    SetColumns(List(kList67), {14289}, messageWidths, 1);
}

int ACPageMailBox2::ReadKernel() { return Kernel() ? Kernel()->ReadMailboxes(record) : osmo::kNotReady; }

void ACPageMailBox2::FillObjects() {
  std::vector<Row> rows;
  for (DWORD i = 1; i <= record.count; ++i) {
    const CInfoMailboxRow& box = *record.At(i);
    std::string name;
    if (!osmo::ObjectName(box.id, osmo::kTypeMailbox, name)) continue;
    Row row{box.id, {name, Number(box.id), Number(static_cast<long>(box.messages.size()))}};
    if (i4())
      row.texts.push_back(std::string(PriorityOrder(box.attribute)) + (box.attribute & 2 ? "|TA_MPRI" : "|TA_MFIFO"));
    rows.push_back(row);
  }
  FillList(List(kList68), rows);
}

void ACPageMailBox2::FillDependents(DWORD id) {
  const CInfoMailboxRow* box = nullptr;
  for (DWORD i = 1; i <= record.count; ++i)
    if (record.At(i)->id == id) box = record.At(i);
  if (!box) {
    ClearDependents();
    return;
  }
  ShowWaitingTasks(List(kList66), box->waiting);
  std::vector<Row> rows;
  for (const Mbx_DtAdrs& message : box->messages) {
    Row row{message.address, {osmo::FormatAddress(message.address, Kind())}};
    if (i4()) row.texts.push_back(box->attribute & 2 ? Number(static_cast<long>(message.priority)) : "-");
    rows.push_back(row);
  }
  FillList(List(kList67), rows, false);
}

void ACPageMailBox2::OnListEvent(UINT id, UINT code, NMHDR* header) {
  if (id == kList67 && code == NM_DBLCLK) {
    OnPageCommand(54173);
    return;
  }
  ACSyncPage::OnListEvent(id, code, header);
}

void ACPageMailBox2::Command(UINT id) {
  if (id == 54171) {
    osmo::ShowRtosProperties(1);
    return;
  }
  if (id == 54173) {
    CUListCtrl* messages = List(kList67);
    const LONG address = messages ? messages->SelectedData() : -1;
    if (address == -1) return;
    const DWORD at = static_cast<DWORD>(address);
    SetMemoryViewIndex(static_cast<SHORT>(osmo::ShowMemoryInDumpView(at, at, at, GetMemoryViewIndex())));
    if (GetMemoryViewIndex() == -1) CRtosMessage().ReportRtosMessage(129, 0, nullptr, nullptr, 3);
    return;
  }
  ACSyncPage::Command(id);
}

namespace {
bool TargetStopped() {
  pilothub::IManager* manager = osmo::Shell().manager;
  return manager && manager->IsStopped() != 0;
}
}  // namespace

bool ACPageMailBox2::CommandState(UINT id, int& check) {
  if (id == 54173) {
    check = -1;
    CUListCtrl* messages = List(kList67);
    return messages && messages->SelectedData() != -1 && TargetStopped();
  }
  return ACSyncPage::CommandState(id, check);
}

void ACPageMailBox2::ClearDependents() {
  ACSyncPage::ClearDependents();
  if (CUListCtrl* list = List(kList67)) list->DeleteAllItems();
}

void ACPageMailBox2::Place(const CRect& d) {
  const CRect column = PlaceObjectList(d);
  const int f = std::max(0, (d.bottom - 8 * my_ - column.top) / 2);
  if (CUListCtrl* list = List(kList66)) list->MoveWindow(column.left, column.top, column.Width(), f);
  if (CUListCtrl* list = List(kList67))
    list->MoveWindow(column.left, column.top + f + my_, column.Width(), f + 6 * my_);
}

// --- message buffers ---

IMPLEMENT_DYNCREATE(ACPageMsgBuffer2, ACSyncPage)
int ACPageMsgBuffer2::widths[5] = {100, 40, 80, 80, 80};
int ACPageMsgBuffer2::waitWidths[2] = {40, 100};
int ACPageMsgBuffer2::messageWidths[1] = {100};

SHORT& ACPageMsgBuffer2::memoryWindow() {
  static SHORT window = -1;
  return window;
}

void ACPageMsgBuffer2::SetupColumns() {
  objectName = Text(14135).c_str();
  if (i4())
    SetColumns(List(kList68), {14234, 14235, 14241, 14242, 14278}, widths, 5);
  else
    SetColumns(List(kList68), {14234, 14235, 14241, 14242}, widths, 4);
  if (CUListCtrl* list = List(kList68)) list->SetColumnTrim(3, "byte", 0);
  SetColumns(List(kList66), {14293, 14286}, waitWidths, 2);
  SetColumns(List(kList67), {14289}, messageWidths, 1);
  if (!i4())
    for (UINT label : {kLabelSend, kLabelReceive})
      if (CWnd* w = GetDlgItem(label)) w->ShowWindow(SW_HIDE);
}

int ACPageMsgBuffer2::ReadKernel() { return Kernel() ? Kernel()->ReadMessageBuffers(record) : osmo::kNotReady; }

void ACPageMsgBuffer2::FillObjects() {
  std::vector<Row> rows;
  for (DWORD i = 1; i <= record.count; ++i) {
    const CInfoMsgBufferRow& buffer = *record.At(i);
    std::string name;
    if (!osmo::ObjectName(buffer.id, osmo::kTypeMessageBuffer, name)) continue;
    Row row{buffer.id,
            {name, Number(buffer.id), Number(static_cast<long>(buffer.messageAddresses.size())),
             Number(static_cast<long>(buffer.freeSize)) + "byte"}};
    if (i4()) row.texts.push_back(PriorityOrder(buffer.attribute));
    rows.push_back(row);
  }
  FillList(List(kList68), rows);
}

void ACPageMsgBuffer2::ClearDependents() {
  ACSyncPage::ClearDependents();
  if (CUListCtrl* list = List(kList67)) list->DeleteAllItems();
  for (UINT id : {kLabelSend, kLabelReceive})
    if (CWnd* label = GetDlgItem(id)) label->EnableWindow(FALSE);
}

void ACPageMsgBuffer2::FillDependents(DWORD id) {
  DWORD index = 0;
  for (DWORD i = 1; i <= record.count; ++i)
    if (record.At(i)->id == id) index = i;
  if (!index) {
    ClearDependents();
    return;
  }
  const CInfoMsgBufferRow& buffer = *record.At(index);
  if (!i4()) {
    ShowWaitingTasks(List(kList66), buffer.waiting);
  } else {
    ShowSendReceiveWaiters(buffer.waiting, {0x4004, 0x400C}, {0x2004, 0x200C});
  }
  std::vector<Row> rows;
  for (DWORD start : buffer.messageAddresses) {
    char text[48];
    std::snprintf(text, sizeof text, "0x%06lx - 0x%06lx", static_cast<unsigned long>(start),
                  static_cast<unsigned long>(record.GetMessageEnd(index, start)));
    rows.push_back({start, {text}});
  }
  FillList(List(kList67), rows, false);
}

void ACPageMsgBuffer2::OnListEvent(UINT id, UINT code, NMHDR* header) {
  if (id == kList67 && code == NM_DBLCLK) {
    OnPageCommand(54173);
    return;
  }
  ACSyncPage::OnListEvent(id, code, header);
}

void ACPageMsgBuffer2::Command(UINT id) {
  if (id != 54173) {
    ACSyncPage::Command(id);
    return;
  }
  CUListCtrl* messages = List(kList67);
  CUListCtrl* buffers = List(kList68);
  const LONG start = messages ? messages->SelectedData() : -1;
  const LONG buffer = buffers ? buffers->SelectedData() : -1;
  if (start == -1) return;
  const DWORD s = static_cast<DWORD>(start);
  DWORD end = s;
  for (DWORD i = 1; i <= record.count; ++i) {
    const CInfoMsgBufferRow& row = *record.At(i);
    if (static_cast<LONG>(row.id) != buffer) continue;
    for (DWORD address : row.messageAddresses)
      if (address == s) end = record.GetMessageEnd(i, s);
  }
  SetMemoryViewIndex(static_cast<SHORT>(osmo::ShowMemoryInDumpView(s, s, end, GetMemoryViewIndex())));
  if (GetMemoryViewIndex() == -1) CRtosMessage().ReportRtosMessage(129, 0, nullptr, nullptr, 3);
}

bool ACPageMsgBuffer2::CommandState(UINT id, int& check) {
  if (id == 54173) {
    check = -1;
    CUListCtrl* messages = List(kList67);
    return messages && messages->SelectedData() != -1 && TargetStopped();
  }
  return ACSyncPage::CommandState(id, check);
}

void ACPageMsgBuffer2::Place(const CRect& d) {
  const CRect column = PlaceObjectList(d);
  const int top = i4() ? PlaceLabels(column) : column.top;
  const int t = std::max(0, (d.bottom - 8 * my_ - column.top) / 2);
  if (CUListCtrl* list = List(kList66)) list->MoveWindow(column.left, top, column.Width(), t);
  if (CUListCtrl* list = List(kList67))
    list->MoveWindow(column.left, top + t + my_, column.Width(), t + (i4() ? 3 : 6) * my_);
}
