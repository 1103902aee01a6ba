#include "handlerpages.h"

#include <algorithm>
#include <cstdio>

#include "addin/addin.h"
#include "kernelcodes.h"
#include "links.h"
#include "objectlink.h"
#include "ossrv.h"
#include "rtosmessage.h"
#include "shell.h"
#include "ui/commctrl.h"

namespace {

std::string HpText(UINT id) { return zaddin::LoadAddinString(id); }
COSsrv* HpKernel() { return osmo::Shell().kernel; }
DWORD HpKernelKind() { return osmo::Shell().env.kernelKind; }
bool HpOnI4() { return HpKernelKind() == osmo::kKernelQuori4; }

std::string HpHex6(DWORD value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%06lx", static_cast<unsigned long>(value));
  return text;
}

// The selected row of a list (-1 none).
int HpSelectedRow(CUListCtrl* list) { return list ? list->GetNextItem(-1, LVNI_SELECTED) : -1; }

const CInfoHandler::Info* HpFindNumber(const CInfoHandler& record, DWORD number) {
  for (const CInfoHandler::Info& i : record.items)
    if (i.number == number) return &i;
  return nullptr;
}

}  // namespace

namespace osmo {

std::string HandlerTimeText(const Time48& time) {
  std::string text;
  FormatTime48(time, text);
  return text + "(ms)";
}

bool TimeBelow(const Time48& a, const Time48& b) {
  const auto value = [](const Time48& t) {
    return (static_cast<std::uint64_t>(t[0] & 0xFFFF) << 32) | (static_cast<std::uint64_t>(t[1] & 0xFFFF) << 16) |
           (t[2] & 0xFFFF);
  };
  return value(a) < value(b);
}

int InterruptTableKind(DWORD kernelKind, int tab) {
  static constexpr int kKinds[3][4] = {{0, -1, -1, -1}, {0, 1, 2, 3}, {0, 2, 3, -1}};
  const int row = kernelKind == kKernelQuor ? 1 : kernelKind == kKernelQuori4 ? 2 : 0;
  return kKinds[row][tab >= 0 && tab < 4 ? tab : 0];
}

void RegisterHandlerPages() {
  for (UINT group : {14008u, 14038u}) {
    RegisterPageClass(group, 0, 0, RUNTIME_CLASS(ACPageCycleHandler));
    RegisterPageClass(group, 0, 1, RUNTIME_CLASS(ACPageAlarmHandler));
  }
  for (UINT group : {14009u, 14037u, 14052u}) {
    for (DWORD kind : {DWORD{kKernelVorn}, DWORD{kKernelQuor}})
      for (int page : {0, 1}) RegisterPageClass(group, kind, page, RUNTIME_CLASS(ACPageInterruptList));
    RegisterPageClass(group, kKernelQuori4, 0, RUNTIME_CLASS(ACPageInterruptHandler));
  }
  for (UINT group : {14019u, 14050u}) RegisterPageClass(group, 0, 0, RUNTIME_CLASS(ACPageExcptionHandler));
  for (UINT group : {14018u, 14049u}) RegisterPageClass(group, 0, 0, RUNTIME_CLASS(ACPageInitializeHandler));
}

}  // namespace osmo

// --- common ---

IMPLEMENT_DYNAMIC(ACHandlerPage, ACObjectPage)

BEGIN_MESSAGE_MAP(ACHandlerPage, ACObjectPage)
ON_COMMAND_RANGE(54192, 54193, OnHandlerCommand)
ON_UPDATE_COMMAND_UI_RANGE(54192, 54193, OnUpdateHandlerCommand)
END_MESSAGE_MAP()

void ACHandlerPage::OnHandlerCommand(UINT id) { OnPageCommand(id); }
void ACHandlerPage::OnUpdateHandlerCommand(CCmdUI* pCmdUI) { OnUpdatePageCommand(pCmdUI); }

void ACHandlerPage::ShowHandlerSource(DWORD address) {
  if (!osmo::ShowSourceOfAddress(address)) CRtosMessage().ReportRtosMessage(128, 0, nullptr, nullptr, 3);
}

std::string ACHandlerPage::HandlerText(DWORD address) {
  const std::string name = static_cast<const char*>(osmo::ObjectLink().GetSymbolNameAt(address));
  return name.empty() ? HpHex6(address) : name;
}

void ACHandlerPage::AttachMarkImages(CUListCtrl* list) {
  if (!list) return;
  if (!marks_.GetSafeHandle()) {
    zmfc::ResourceHandleScope resources(zaddin::AddinResourceHandle());
    if (!marks_.Create(14024u, 16, 1, RGB(255, 0, 255))) return;
  }
  list->SetImageList(&marks_, LVSIL_SMALL);
}

void ACHandlerPage::FillNumbers(CUListCtrl* list, const CInfoHandler& handlers, LONG type, bool withEntries) {
  if (!list) return;
  const int top = list->GetTopIndex();
  const LONG selected = list->SelectedData();
  list->SetRedraw(FALSE);
  list->DeleteAllItems();
  int at = 0;
  const bool images = list->GetImageList(LVSIL_SMALL) != nullptr;
  for (const CInfoHandler::Info& entry : handlers.items) {
    std::string name;
    if (!osmo::ObjectName(entry.number, type, name)) continue;
    std::vector<std::string> texts = {name, std::to_string(static_cast<int>(entry.number))};
    if (withEntries) {
      texts.push_back(HpHex6(entry.entryAddress));
      texts.push_back(HandlerText(entry.handlers.empty() ? 0 : entry.handlers.front()));
    }
    const int index = list->InsertRow(at, texts);
    if (index < 0) continue;
    list->SetItemData(index, entry.number);
    if (images) {
      LVITEMA item{};
      item.mask = LVIF_IMAGE;
      item.iItem = index;
      item.iImage = handlers.IsDirect(entry.number) ? 1 : 0;
      list->SetItem(&item);
    }
    ++at;
  }
  if (selected != -1) list->SelectItemByData(static_cast<DWORD_PTR>(selected));
  if (top > 0) osmo::ScrollListToRow(list, top);
  list->SetRedraw(TRUE);
  list->Invalidate();
}

// --- time handlers ---

IMPLEMENT_DYNAMIC(ACPageTimeHandler, ACHandlerPage)

void ACPageTimeHandler::FillTimed(std::vector<TimedRow> rows) {
  CUListCtrl* list = List(kList67);
  if (!list) return;
  // The selected row by its id cell (the item value is the start address).
  LONG selectedId = -1;
  if (const int row = HpSelectedRow(list); row >= 0) selectedId = std::atol(list->GetItemText(row, 1));
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TimedRow& a, const TimedRow& b) { return osmo::TimeBelow(a.time, b.time); });
  std::vector<Row> ordered;
  for (const TimedRow& r : rows) ordered.push_back(r.row);
  FillList(list, ordered, false);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (static_cast<LONG>(rows[i].id) == selectedId) {
      list->SetItemState(static_cast<int>(i), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      break;
    }
}

void ACPageTimeHandler::Place(const CRect&) { PlaceToClientEdge(List(kList67)); }

void ACPageTimeHandler::NaturalLayout(const CSize& cell) {
  ACObjectPage::NaturalLayout(cell);
  NaturalSingleList(List(kList67), 60 * cell.cx, 8 * cell.cy);
}

void ACPageTimeHandler::OnListEvent(UINT list, UINT code, NMHDR*) {
  if (list == kList67 && code == NM_DBLCLK) OnPageCommand(54192);
}

void ACPageTimeHandler::Command(UINT id) {
  if (id != 54192) return ACObjectPage::Command(id);
  CUListCtrl* list = List(kList67);
  const int row = HpSelectedRow(list);
  if (row >= 0) ShowHandlerSource(static_cast<DWORD>(list->GetItemData(row)));
}

bool ACPageTimeHandler::CommandState(UINT id, int& check) {
  if (id != 54192) return ACObjectPage::CommandState(id, check);
  check = -1;
  return HpSelectedRow(List(kList67)) >= 0;
}

namespace {

std::string HpAttributeText(BYTE attribute, bool cyclic) {
  std::string text = attribute & 1 ? "TA_ASM" : "TA_HLNG";
  if (cyclic && (attribute & 2)) text += "|TA_STA";
  if (cyclic && (attribute & 4)) text += "|TA_PHS";
  return text;
}

template <class List>
std::string HpStateText(const List& list, const typename List::Info& info, const char* on, const char* off) {
  if (HpOnI4()) return info.active & 1 ? on : off;
  return list.GetStateText(info.id);
}

}  // namespace

IMPLEMENT_DYNCREATE(ACPageCycleHandler, ACPageTimeHandler)
int ACPageCycleHandler::widths[7] = {160, 40, 40, 80, 80, 80, 80};

void ACPageCycleHandler::SetupColumns() {
  objectName = HpText(14145).c_str();
  CUListCtrl* list = List(kList67);
  if (!list) return;
  if (HpOnI4()) {
    SetColumns(list, {14234, 14235, 14278, 14246, 14288, 14248, 14250}, widths, 7);
    for (int column : {4, 5, 6}) list->SetColumnTrim(column, "(ms)", 0);
  } else {
    static int plain[5] = {160, 40, 80, 80, 80};
    SetColumns(list, {14234, 14235, 14246, 14248, 14250}, plain, 5);
    for (int column : {3, 4}) list->SetColumnTrim(column, "(ms)", 0);
  }
}

int ACPageCycleHandler::ReadKernel() {
  record_ = CInfoCyclic();
  return HpKernel() ? HpKernel()->ReadCyclicHandlers(record_) : osmo::kNotReady;
}

void ACPageCycleHandler::FillObjects() {
  std::vector<TimedRow> rows;
  for (const CInfoCyclic::Info& info : record_.items) {
    std::string name;
    if (!osmo::ObjectName(info.id, osmo::kTypeCyclic, name)) continue;
    TimedRow r{info.id, info.time, {info.handler, {name, std::to_string(static_cast<int>(info.id))}}};
    if (HpOnI4()) r.row.texts.push_back(HpAttributeText(info.attribute, true));
    r.row.texts.push_back(HpStateText(record_, info, "TCYC_STA", "TCYC_STP"));
    if (HpOnI4()) r.row.texts.push_back(osmo::HandlerTimeText(info.phase));
    r.row.texts.push_back(osmo::HandlerTimeText(info.cycle));
    r.row.texts.push_back(osmo::HandlerTimeText(info.time));
    rows.push_back(r);
  }
  FillTimed(rows);
}

IMPLEMENT_DYNCREATE(ACPageAlarmHandler, ACPageTimeHandler)
int ACPageAlarmHandler::widths[5] = {160, 40, 40, 80, 80};

void ACPageAlarmHandler::SetupColumns() {
  objectName = HpText(14146).c_str();
  CUListCtrl* list = List(kList67);
  if (!list) return;
  if (HpOnI4()) {
    SetColumns(list, {14234, 14235, 14278, 14246, 14250}, widths, 5);
    list->SetColumnTrim(4, "(ms)", 0);
  } else {
    static int plain[4] = {160, 40, 80, 80};
    SetColumns(list, {14234, 14235, 14246, 14250}, plain, 4);
    list->SetColumnTrim(3, "(ms)", 0);
  }
}

int ACPageAlarmHandler::ReadKernel() {
  record_ = CInfoAlarm();
  return HpKernel() ? HpKernel()->ReadAlarmHandlers(record_) : osmo::kNotReady;
}

void ACPageAlarmHandler::FillObjects() {
  std::vector<TimedRow> rows;
  for (const CInfoAlarm::Info& info : record_.items) {
    std::string name;
    if (!osmo::ObjectName(info.id, osmo::kTypeAlarm, name)) continue;
    TimedRow r{info.id, info.time, {info.handler, {name, std::to_string(static_cast<int>(info.id))}}};
    if (HpOnI4()) r.row.texts.push_back(HpAttributeText(info.attribute, false));
    r.row.texts.push_back(HpStateText(record_, info, "TALM_STA", "TALM_STP"));
    r.row.texts.push_back(osmo::HandlerTimeText(info.time));
    rows.push_back(r);
  }
  FillTimed(rows);
}

// --- interrupt list ---

IMPLEMENT_DYNCREATE(ACPageInterruptList, ACHandlerPage)
int ACPageInterruptList::widths[4][4] = {
    {160, 60, 160, 160}, {160, 60, 160, 160}, {160, 60, 160, 160}, {160, 60, 160, 160}};

int ACPageInterruptList::CurrentTab() {
  auto* frame = dynamic_cast<ACBaseFrame*>(GetParentFrame());
  const int tab = frame ? frame->currentPage() : 0;
  // A frame that has not switched pages yet holds -1: row 0 of the tables.
  return tab >= 0 && tab < 4 ? tab : 0;
}

std::vector<UINT> ACPageInterruptList::TabIds() const {
  if (HpKernelKind() == osmo::kKernelQuor) return {14142, 14143};
  return {14137};
}

void ACPageInterruptList::SetupColumns() {
  objectName = HpText(14137).c_str();
  CUListCtrl* list = List(kList68);
  if (!list) return;
  SetColumns(list, {14234, 14245, 14251, 14252}, widths[CurrentTab()], 4);
  if (HpKernelKind() == osmo::kKernelQuor) AttachMarkImages(list);
  if (tabs.m_hWnd) tabs.SetCurSel(CurrentTab() < tabs.GetItemCount() ? CurrentTab() : 0);
}

int ACPageInterruptList::ReadKernel() {
  record = CInfoHandler();
  if (!HpKernel()) return osmo::kNotReady;
  return osmo::InterruptTableKind(HpKernelKind(), CurrentTab()) == 1 ? HpKernel()->ReadInterruptList(record)
                                                                  : HpKernel()->ReadInterruptHandlers(record);
}

void ACPageInterruptList::FillObjects() {
  const bool soft = osmo::InterruptTableKind(HpKernelKind(), CurrentTab()) == 1;
  FillNumbers(List(kList68), record, soft ? osmo::kTypeSoftInterrupt : osmo::kTypeInterrupt, true);
}

void ACPageInterruptList::Place(const CRect&) { PlaceToClientEdge(List(kList68)); }

void ACPageInterruptList::NaturalLayout(const CSize& cell) {
  ACObjectPage::NaturalLayout(cell);
  NaturalSingleList(List(kList68), 66 * cell.cx, 10 * cell.cy);
}

void ACPageInterruptList::OnListEvent(UINT list, UINT code, NMHDR*) {
  if (list == kList68 && code == NM_DBLCLK) OnPageCommand(54193);
}

void ACPageInterruptList::Command(UINT id) {
  if (id != 54193) return ACObjectPage::Command(id);
  const LONG number = List(kList68) ? List(kList68)->SelectedData() : -1;
  if (number == -1) return;
  const CInfoHandler::Info* entry = HpFindNumber(record, static_cast<DWORD>(number));
  ShowHandlerSource(entry && !entry->handlers.empty() ? entry->handlers.front() : 0);
}

bool ACPageInterruptList::CommandState(UINT id, int& check) {
  if (id != 54193) return ACObjectPage::CommandState(id, check);
  check = -1;
  return HpSelectedRow(List(kList68)) >= 0;
}

// --- i4 interrupt handlers ---

IMPLEMENT_DYNCREATE(ACPageInterruptHandler, ACHandlerPage)

void ACPageInterruptHandler::SetupColumns() {
  objectName = HpText(14137).c_str();
  static int numberWidths[2] = {120, 40};
  static int handlerWidths[2] = {120, 160};
  SetColumns(List(kList66), {14234, 14245}, numberWidths, 2);
  SetColumns(List(kList67), {14234, 14280}, handlerWidths, 2);
  AttachMarkImages(List(kList66));
  if (!switchedIn) ResizeFrameToView(380, 218);
}

int ACPageInterruptHandler::ReadKernel() {
  record = CInfoHandler();
  return HpKernel() ? HpKernel()->ReadInterruptHandlers(record) : osmo::kNotReady;
}

void ACPageInterruptHandler::FillObjects() {
  FillNumbers(List(kList66), record, osmo::kTypeInterrupt, false);
  FillHandlers();
}

void ACPageInterruptHandler::FillHandlers() {
  CUListCtrl* handlers = List(kList67);
  CUListCtrl* numbers = List(kList66);
  if (!handlers) return;
  std::vector<Row> rows;
  const LONG number = numbers ? numbers->SelectedData() : -1;
  if (const CInfoHandler::Info* entry = number == -1 ? nullptr : HpFindNumber(record, static_cast<DWORD>(number)))
    for (DWORD address : entry->handlers) rows.push_back({address, {HandlerText(address), HpHex6(address)}});
  FillList(handlers, rows, false);
}

void ACPageInterruptHandler::Place(const CRect&) {
  CUListCtrl* numbers = List(kList66);
  CUListCtrl* handlers = List(kList67);
  CWnd* label = GetDlgItem(14102);
  CWnd* label2 = GetDlgItem(14103);
  if (!numbers || !handlers || !label) return;
  CRect client;
  GetClientRect(&client);
  const int h = std::max<int>(1, static_cast<int>(osmo::GetCharSize(this).cy));
  const CRect at = ChildRect(label);
  const int m = std::max<int>(0, at.left - client.left);
  const int half = client.Width() / 2 - m;
  label->MoveWindow(at.left, at.top, std::max(0, half - at.left), h);
  const int top = at.top + h + 4;
  const int bottom = std::max(top, static_cast<int>(client.bottom) - m);
  const CRect n = ChildRect(numbers);
  numbers->MoveWindow(n.left, top, std::max(0, half - n.left), bottom - top);
  const int left = half + m;
  handlers->MoveWindow(left, top, std::max(0, static_cast<int>(client.right) - m - left), bottom - top);
  if (label2) {
    const CRect l2 = ChildRect(label2);
    label2->MoveWindow(left, l2.top, std::max(0, static_cast<int>(client.right) - m - left), h);
  }
}

void ACPageInterruptHandler::OnListEvent(UINT list, UINT code, NMHDR*) {
  if (list == kList66 && (code == LVN_ITEMCHANGED || code == NM_CLICK)) FillHandlers();
  if (code == NM_DBLCLK) OnPageCommand(54193);
}

void ACPageInterruptHandler::Command(UINT id) {
  if (id != 54193) return ACObjectPage::Command(id);
  CUListCtrl* handlers = List(kList67);
  CUListCtrl* numbers = List(kList66);
  const HWND focus = ::GetFocus();
  if (handlers && focus == handlers->m_hWnd) {
    const int row = HpSelectedRow(handlers);
    if (row >= 0) ShowHandlerSource(static_cast<DWORD>(handlers->GetItemData(row)));
  } else if (numbers && focus == numbers->m_hWnd) {
    const LONG number = numbers->SelectedData();
    const CInfoHandler::Info* entry = number == -1 ? nullptr : HpFindNumber(record, static_cast<DWORD>(number));
    if (entry && record.IsDirect(entry->number))
      ShowHandlerSource(entry->handlers.empty() ? 0 : entry->handlers.front());
  }
}

bool ACPageInterruptHandler::CommandState(UINT id, int& check) {
  if (id != 54193) return ACObjectPage::CommandState(id, check);
  check = -1;
  CUListCtrl* handlers = List(kList67);
  CUListCtrl* numbers = List(kList66);
  const HWND focus = ::GetFocus();
  if (handlers && focus == handlers->m_hWnd) return HpSelectedRow(handlers) >= 0;
  if (numbers && focus == numbers->m_hWnd) {
    const LONG number = numbers->SelectedData();
    return number != -1 && record.IsDirect(static_cast<DWORD>(number)) != 0;
  }
  return false;
}

// --- exception and initialize handlers ---

IMPLEMENT_DYNAMIC(ACPageHandlerTable, ACHandlerPage)

void ACPageHandlerTable::SetupColumns() {
  objectName = HpText(TitleId()).c_str();
  static int tableWidths[2] = {160, 40};
  SetColumns(List(kList66), {14234, 14245}, tableWidths, 2);
  if (!switchedIn) ResizeFrameToView(380, 218);
}

void ACPageHandlerTable::FillObjects() { FillNumbers(List(kList66), record, NameType(), false); }

void ACPageHandlerTable::Place(const CRect&) { PlaceToClientEdge(List(kList66)); }

void ACPageHandlerTable::OnListEvent(UINT list, UINT code, NMHDR*) {
  if (list == kList66 && code == NM_DBLCLK) OnPageCommand(54193);
}

void ACPageHandlerTable::Command(UINT id) {
  if (id != 54193) return ACObjectPage::Command(id);
  const LONG number = List(kList66) ? List(kList66)->SelectedData() : -1;
  if (number == -1) return;
  const CInfoHandler::Info* entry = HpFindNumber(record, static_cast<DWORD>(number));
  ShowHandlerSource(entry && !entry->handlers.empty() ? entry->handlers.front() : 0);
}

bool ACPageHandlerTable::CommandState(UINT id, int& check) {
  if (id != 54193) return ACObjectPage::CommandState(id, check);
  check = -1;
  return HpSelectedRow(List(kList66)) >= 0;
}

IMPLEMENT_DYNCREATE(ACPageExcptionHandler, ACPageHandlerTable)
UINT ACPageExcptionHandler::TitleId() const { return HpOnI4() ? 14150 : 14144; }
int ACPageExcptionHandler::ReadKernel() {
  record = CInfoHandler();
  return HpKernel() ? HpKernel()->ReadExceptionHandlers(record) : osmo::kNotReady;
}

IMPLEMENT_DYNCREATE(ACPageInitializeHandler, ACPageHandlerTable)
UINT ACPageInitializeHandler::TitleId() const { return HpOnI4() ? 14149 : 14141; }
int ACPageInitializeHandler::ReadKernel() {
  record = CInfoHandler();
  return HpKernel() ? HpKernel()->ReadInitializeHandlers(record) : osmo::kNotReady;
}
