/*
 * Runs the performance list window: it fills the list, answers its commands, and handles drops,
 * the clipboard, saving, printing and the distribution charts. Refresh rebuilds the rows in a
 * fixed order: the optional timer rows, one row per section, then an empty row for a new one. Each
 * row's item data holds the section handle, or 0 for the other rows, and the handlers read their
 * handles back from there. Commands pass through Enabled and Command to the handlers. A
 * distribution takes two steps: SetUpDistribution stores the title and settings, and
 * ShowDistribution later reads the result and clears the title.
 */
#include "window.h"

#include <algorithm>

#include "addin.h"
#include "addin/dbgdialogs.h"
#include "addin/menukeys.h"
#include "charts.h"
#include "dbgwin/arrays.h"
#include "dbgwin/columnextent.h"
#include "dbgwin/debugobject.h"
#include "dbgwin/errors.h"
#include "dbgwin/fontcolor.h"
#include "dbgwin/listrows.h"
#include "dbgwin/output.h"
#include "dbgwin/owncommands.h"
#include "dbgwin/profile.h"
#include "dbgwin/savedialog.h"
#include "dbgwin/windowservice.h"
#include "dialogs.h"
#include "kitbag/pathutil.h"
#include "mfc/cmdtarget.h"
#include "mfc/commdlg.h"
#include "mfc/msgmap.h"
#include "mfc/ole.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/invoke.h"
#include "oleaut/safearray.h"
#include "omflinks.h"
#include "res/res.h"
#include "shell/clipboard.h"
#include "shell/waitcursor.h"
#include "ui/commctrl.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "win/textfile.h"
#include "win/text.h"

namespace timingview {

namespace {

constexpr UINT kButtons[] = {39429, 0, 39430, 39431, 0, 39432};
// The ids this window answers itself. The ranges in the message map are wider (54001 lies in one
// but not in this list), so RunOwnCommand and UpdateOwnCommand are given the list with each id. A
// new command needs an entry here as well as a case in Command.
constexpr UINT kCommands[] = {54000, 54002, 39430, 39429, 54003, 39431, 57632,
                              39432, 57604, 57607, 57609, 57634, 57637};

std::string FormatAddress(LONG address) {
  zc::ComPtr<pilothub::IManager> manager = Manager();
  BSTR text = nullptr;
  if (manager && SUCCEEDED(manager->FormatAddress(address, &text))) return zo::TakeText(text);
  SysFreeString(text);
  char fallback[16];
  // Used without a manager or when it cannot format the address. The cast through ULONG keeps a
  // negative LONG to 32 bits, so -1 prints as 0xFFFFFFFF.
  std::snprintf(fallback, sizeof fallback, "0x%lX", static_cast<unsigned long>(static_cast<ULONG>(address)));
  return fallback;
}

}  // namespace

// --- CTimingView ---

BEGIN_MESSAGE_MAP(CTimingView, CListCtrl)
ON_WM_LBUTTONDBLCLK()
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
ON_COMMAND_EX_RANGE(39429, 39432, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(39429, 39432, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(54000, 54003, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(54000, 54003, OnUpdateCommandRange)
ON_COMMAND_EX_RANGE(57604, 57637, OnCommandRange)
ON_UPDATE_COMMAND_UI_RANGE(57604, 57637, OnUpdateCommandRange)
END_MESSAGE_MAP()

CTimingView::CTimingView() = default;

// The window is destroyed here, while the object is still a CTimingView, so that OnDestroy runs
// and the drop target is revoked. In a base class destructor the handlers of this class would no
// longer be reached.
CTimingView::~CTimingView() {
  if (m_hWnd) DestroyWindow();
}

BOOL CTimingView::CreateList(const RECT& rect, CWnd* parent, UINT id) {
  if (!Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS, rect, parent, id))
    return FALSE;
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  // One resource string holds the captions, separated by newlines. If it has fewer than the list
  // has columns, the remaining columns get empty captions.
  std::string captions = zaddin::LoadAddinString(11299);
  for (int c = 0; c < kColumnCount; ++c) {
    const std::size_t at = captions.find('\n');
    InsertColumn(c, captions.substr(0, at).c_str(), LVCFMT_LEFT, 100);
    captions = at == std::string::npos ? std::string() : captions.substr(at + 1);
  }
  SetColumnWidth(1, 200);
  // Stored widths are applied after the defaults of 100 and 200, so a column whose key is not
  // stored keeps its default.
  const std::vector<ColumnWidth> stored =
      ParseColumnWidths(dbgwin::ProfileString(Manager().Get(), "PerformanceColumnWidth"));
  for (int c = 0; c < kColumnCount; ++c) {
    int width = 0;
    if (StoredWidth(stored, kColumnKeys[c], width)) SetColumnWidth(c, width);
  }
  ApplyFontAndColours();
  auto* drop = new CDebuggrDropTarget;
  // The two callbacks capture nothing and fetch the service through Addin() on each call. Without
  // a service the drag is answered with DROPEFFECT_NONE and a drop with E_FAIL.
  drop->m_pfnDragOver = [](IDispatch* item, HWND) {
    VARIANT_BOOL enable = VARIANT_FALSE;
    if (Addin().service) Addin().service->EnableEntryByPilotAgent(item, &enable);
    return enable ? static_cast<int>(DROPEFFECT_COPY) : static_cast<int>(DROPEFFECT_NONE);
  };
  drop->m_pfnDrop = [](IDispatch* item, HWND) {
    const HRESULT hr = Addin().service ? Addin().service->EntryByPilotAgent(item) : E_FAIL;
    if (FAILED(hr)) ShowError(hr);
    return SUCCEEDED(hr) ? 1 : 0;
  };
  drop->m_dwUserValue = static_cast<DWORD>(Addin().cookie);
  // The outcome is kept because OnDestroy may revoke only a registration that succeeded. The
  // object goes to dropTarget_ in either case, which then owns it.
  registeredDrop_ = drop->Register(this) != FALSE;
  dropTarget_.reset(drop);
  Refresh(0);
  return TRUE;
}

void CTimingView::OnDestroy() {
  // The target is revoked before the base class handles the message, while the window still
  // exists.
  if (dropTarget_ && registeredDrop_) dropTarget_->Revoke();
  CListCtrl::OnDestroy();
}

void CTimingView::ApplyFontAndColours() {
  dbgwin::ApplyListFontAndColours(*this, Addin().fontColor, font, textColour, backColour);
}

LRESULT CTimingView::OnSysColorChange(WPARAM, LPARAM) {
  ApplyFontAndColours();
  return Default();
}

std::vector<int> CTimingView::SelectedRows() const { return dbgwin::SelectedRows(*this); }

void CTimingView::SelectRows(const std::vector<int>& rows) { dbgwin::SelectRows(*this, rows); }

// Mode -1 only applies font and colours again; other modes rebuild all rows from the command
// object.
void CTimingView::Refresh(int mode) {
  if (mode == -1) {
    ApplyFontAndColours();
    return;
  }
  if (!m_hWnd) return;
  // Selection and scroll position are remembered as row numbers, not handles. After sections have
  // been added or removed they mean the same positions, which may hold other sections.
  const std::vector<int> selected = SelectedRows();
  const int top = static_cast<int>(SendMessage(LVM_GETTOPINDEX));
  // Drawing stays off while the list is emptied and filled, so the intermediate states are not
  // painted. It must be turned on again before the method ends.
  SetRedraw(FALSE);
  DeleteAllItems();
  std::vector<Row> rows;
  std::vector<std::uint32_t> data;
  pilothub::IPerformanceCommand* command = Addin().performance;
  if (showCpuRunTime) {
    // Rows and data grow in step, one entry each per row; the insertion loop relies on equal
    // indices. Timer rows carry 0 because they have no handle.
    rows.push_back(CpuRunTimeRow(command));
    data.push_back(0);
  }
  if (showEventLapTime) {
    rows.push_back(EventLapTimeRow(command, TimerCommand().Get()));
    data.push_back(0);
  }
  Handles handles;
  HRESULT listed = S_OK;
  // The return value is not needed: no sections means an empty handle list, and the answer in
  // listed tells an empty list from a failed call.
  ListSections(command, handles, &listed);
  for (std::uint32_t h : handles) {
    rows.push_back(SectionRow(command, h));
    data.push_back(h);
  }
  // Taken before the empty row is added, so it is the index of that row. With both timer rows and
  // three sections, the rows are 0 and 1, 2 to 4, and lastRow is 5.
  lastRow = static_cast<int>(rows.size());
  rows.emplace_back(kColumnCount);
  data.push_back(0);
  // A target that measures no section says so in the row for a new one.
  if (FAILED(listed)) rows.back()[1] = dbgwin::ServerErrorText(Manager().Get(), listed, kErrorBase);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int index = InsertItem(static_cast<int>(r), rows[r][0].c_str());
    for (int c = 1; c < kColumnCount; ++c) SetItemText(index, c, rows[r][static_cast<std::size_t>(c)].c_str());
    SetItemData(index, data[r]);
  }
  // The word is read whole: its column grows to hold it.
  if (FAILED(listed)) dbgwin::FitColumnToText(this, 1, rows.back()[1]);
  SetRedraw(TRUE);
  // The list may have become shorter, so the old top row is limited to the last existing one.
  if (top > 0) EnsureVisible(std::min(top, GetItemCount() - 1), FALSE);
  SelectRows(selected);
  Invalidate();
}

// Reads the cells back from the list control, so the result is what is displayed, including the
// last row meant for a new section.
std::vector<Row> CTimingView::Rows() const {
  std::vector<Row> rows;
  for (int r = 0; r < GetItemCount(); ++r) {
    Row row;
    for (int c = 0; c < kColumnCount; ++c) row.push_back(static_cast<LPCSTR>(GetItemText(r, c)));
    rows.push_back(row);
  }
  return rows;
}

std::string CTimingView::ListAsText(bool aligned, const std::string& separator) const {
  return aligned ? AlignedText(Rows()) : SeparatedText(Rows(), separator);
}

HRESULT CTimingView::SaveListToFile(const std::string& path, bool aligned) {
  // An extension other than the three list types is refused before text is built or a file
  // touched.
  if (!ListExtension(path)) return E_INVALIDARG;
  const std::string text = ListAsText(aligned, SeparatorOf(path));
  zsh::BeginWaitCursor();
  const bool written = zw::WriteTextFile(path, text, true);
  // The wait cursor ends before the message box below can open. That box has already told the user
  // when E_FAIL is returned.
  zsh::EndWaitCursor();
  if (written) return S_OK;
  dbgwin::ShowFileNotWritten(GetSafeHwnd(), path, MB_ICONEXCLAMATION);
  return E_FAIL;
}

void CTimingView::SaveColumnWidths() {
  if (!m_hWnd) return;
  zc::ComPtr<pilothub::IManager> manager = Manager();
  const std::string before = dbgwin::ProfileString(manager.Get(), "PerformanceColumnWidth");
  // Starts from the stored list and merges the current widths into it, so keys that belong to none
  // of these columns survive the rewrite.
  std::vector<ColumnWidth> widths = ParseColumnWidths(before);
  bool changed = false;
  for (int c = 0; c < kColumnCount; ++c) {
    const SHORT width = static_cast<SHORT>(GetColumnWidth(c));
    auto it = std::find_if(widths.begin(), widths.end(),
                           [&](const ColumnWidth& w) { return zw::EqualNoCase(w.key, kColumnKeys[c]); });
    if (it == widths.end()) {
      widths.push_back({kColumnKeys[c], width});
      changed = true;
    } else if (it->width != width) {
      it->width = width;
      changed = true;
    }
  }
  // The profile is written and marked as modified only after a real difference. If "No:40" is
  // stored and the column is still 40 wide, that key counts as unchanged, but a column without a
  // stored key counts as a change.
  if (!changed) return;
  dbgwin::WriteProfileString(manager.Get(), "PerformanceColumnWidth", FormatColumnWidths(widths).c_str());
  dbgwin::SetProfileModified(manager.Get());
}

bool CTimingView::Enabled(UINT id) const {
  const std::vector<int> rows = SelectedRows();
  switch (id) {
    // Stays available with no row or several rows selected, since NewOrEdit then opens an empty
    // entry; only a single selected CPU row rules it out.
    case 39430:
      return !(rows.size() == 1 && IsCpuRow(rows[0]));
    // Deleting is blocked while pendingTitle is set, that is, from a confirmed distribution setup
    // until ShowDistribution has read the result. Otherwise one section in the selection is
    // enough, as DeleteSections passes over the other rows.
    case 39431:
    case 57632:
      return pendingTitle.empty() && std::any_of(rows.begin(), rows.end(), [this](int r) { return IsSectionRow(r); });
    case 39432:
      return rows.size() == 1 && IsSectionRow(rows[0]);
    // Tests the first selected row only; Copy itself leaves out the last row wherever it occurs in
    // the selection.
    case 57634:
      return !rows.empty() && rows[0] != lastRow;
    case 57637:
      return ::IsClipboardFormatAvailable(::RegisterClipboardFormatA(dbgwin::kDebuggerFormat)) != FALSE;
    default:
      return true;
  }
}

BOOL CTimingView::OnCommandRange(UINT id) {
  return dbgwin::RunOwnCommand(
      kCommands, id, [this](UINT c) { return Enabled(c); }, [this](UINT c) { Command(c); });
}

void CTimingView::OnUpdateCommandRange(CCmdUI* ui) {
  dbgwin::UpdateOwnCommand(kCommands, ui, [this](UINT c) { return Enabled(c); });
}

void CTimingView::Command(UINT id) {
  // File commands are tried first and end here when handled, which is why saving and printing have
  // no case below.
  if (dbgwin::RunFileCommand(
          id, [this] { SaveAs(); }, [this](const char* member) { Print(member); }))
    return;
  switch (id) {
    case 54000:
      Refresh(0);
      break;
    case 54002:
      Properties();
      break;
    case 39430:
      NewOrEdit();
      break;
    case 39429:
    case 54003:
      ClearResults();
      break;
    case 39431:
    case 57632:
      DeleteSections();
      break;
    case 39432:
      SetUpDistribution();
      break;
    case 57634:
      Copy();
      break;
    case 57637:
      Paste();
      break;
    default:
      break;
  }
}

void CTimingView::OnLButtonDblClk(UINT, CPoint point) {
  LVHITTESTINFO hit{};
  hit.pt = point;
  int row = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // A double click below the rows hits nothing and gives -1. It is taken as a click on the empty
  // last row, so it opens the entry for a new section.
  if (row < 0) row = lastRow;
  SelectRows({row});
  // Goes to Command directly, without asking Enabled; NewOrEdit turns the CPU row away by itself.
  Command(39430);
}

HMENU CTimingView::LoadContextMenu(HMENU& popup) const {
  HMENU menu = dbgwin::LoadContextMenu(kBarId, popup);
  if (!menu) return HMENU();
  // Delete and clear show the keys of their edit-menu twins.
  zaddin::SetMenuKeyTexts(popup, Addin().app, [](UINT id) -> UINT {
    if (id == 39431) return 57632;
    if (id == 39429) return 54003;
    return id;
  });
  return menu;
}

void CTimingView::OnContextMenu(CWnd*, CPoint point) {
  // Clicks in the column header are left to the default handling and do not get the list's menu.
  if (dbgwin::InListHeader(this, point)) {
    Default();
    return;
  }
  HMENU popup;
  HMENU menu = LoadContextMenu(popup);
  if (menu) dbgwin::TrackContextMenu(this, point, menu, popup);
}

// The selection decides what opens: a single lap row leads to the event window, a single section
// fills the dialog with its data, and no row, the last row or several rows give an empty dialog. A
// CPU row in first place ends the call.
void CTimingView::NewOrEdit() {
  const std::vector<int> rows = SelectedRows();
  const int first = rows.empty() ? -1 : rows[0];
  if (first >= 0 && IsCpuRow(first)) return;
  if (rows.size() == 1 && IsLapRow(first)) {
    zc::ComPtr<IDispatch> events;
    CComBSTR name("TriggerView.Service");
    if (Addin().app && SUCCEEDED(Addin().app->get_Object(name, events.GetAddressOf())) && events) {
      EXCEPINFO excep{};
      const HRESULT hr = zo::Invoke(events.Get(), "OpenWindowForTimer", DISPATCH_METHOD, {}, nullptr, &excep);
      // Only an exception raised by the called object is reported; other failures of the call stay
      // silent. An exception without a code becomes E_FAIL, so that ShowError receives a failure.
      if (hr == DISP_E_EXCEPTION) ShowError(excep.scode ? excep.scode : E_FAIL);
      // Runs on each outcome, because the structure may hold strings that have to be freed.
      zo::ClearExcepInfo(&excep);
    }
    SetFocus();
    return;
  }
  CPerformanceEntry entry(this);
  if (rows.size() == 1 && IsSectionRow(first)) {
    pilothub::IPerformanceCommand* command = Addin().performance;
    const std::uint32_t handle = static_cast<std::uint32_t>(GetItemData(first));
    entry.handle = handle;
    entry.hasHandle = true;
    SHORT kind = 0;
    command->GetItemAreaType(handle, &kind);
    // The dialog numbers its kinds differently from the command: area type 1, a function, becomes
    // 0 and the others become 1. An area given by lines is therefore shown as an address range.
    entry.kind = kind != 1 ? 1 : 0;
    // Starts at 1, so submodules stay included if the setting cannot be read.
    LONG sub = 1;
    command->GetItemSubModule(handle, &sub);
    entry.subModule = sub != 0;
    if (kind == 1) {
      BSTR function = nullptr, file = nullptr;
      command->GetItemFunctionName(handle, &function);
      command->GetItemFileName(handle, &file);
      const std::string fileText = zo::TakeText(file);
      // The command gives a source file, but the dialog expects "module:function". If no module is
      // known for the file, the function name stands alone. Just one branch of the next line runs,
      // so the function string is taken once.
      const std::string module = fileText.empty() ? std::string() : ModuleOfSource(fileText);
      entry.functionText = module.empty() ? zo::TakeText(function) : module + ":" + zo::TakeText(function);
    } else {
      LONG start = 0, end = 0;
      command->GetItemRange(handle, &start, &end);
      entry.startExpr = FormatAddress(start);
      entry.endExpr = FormatAddress(end);
    }
  }
  entry.DoModal();
  SetFocus();
}

void CTimingView::ClearResults() {
  pilothub::IPerformanceCommand* command = Addin().performance;
  if (!command) return;
  HRESULT hr = S_OK;
  // Only timers whose rows are shown are cleared. A failure stops the sequence, so the second
  // timer and the section results are then left as they were.
  if (showCpuRunTime) hr = command->ClearTimer(0);
  if (SUCCEEDED(hr) && showEventLapTime) hr = command->ClearTimer(1);
  if (FAILED(hr)) {
    ShowError(hr);
    return;
  }
  Handles handles;
  // With no sections the call is left out, so no empty array is sent.
  if (ListSections(command, handles)) {
    VARIANT list = dbgwin::MakeIdArray(handles);
    hr = command->ClearMeasureResults(list);
    VariantClear(&list);
    if (FAILED(hr)) ShowError(hr);
  }
  SetFocus();
}

void CTimingView::DeleteSections() {
  Handles handles;
  // Handles are collected from the rows before the command is called, so the call does not depend
  // on the list staying as it is. Timer rows and the last row in the selection are skipped, and
  // the rows themselves are not changed here.
  for (int r : SelectedRows())
    if (IsSectionRow(r)) handles.push_back(static_cast<std::uint32_t>(GetItemData(r)));
  if (handles.empty() || !Addin().performance) return;
  VARIANT list = dbgwin::MakeIdArray(handles);
  const HRESULT hr = Addin().performance->RemoveMeasureItems(list);
  VariantClear(&list);
  if (FAILED(hr)) ShowError(hr);
}

void CTimingView::SetUpDistribution() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1 || !IsSectionRow(rows[0])) return;
  CPerformanceRandomEntry dialog(this);
  dialog.handle = static_cast<std::uint32_t>(GetItemData(rows[0]));
  dialog.title = AreaTitle(static_cast<LPCSTR>(GetItemText(rows[0], 1)));
  dialog.chartKind = chartKind;
  dialog.warningAcknowledged = warningAcknowledged;
  // The acknowledged warning is kept whether the dialog is confirmed or cancelled. Cancelling also
  // clears the pending title, which makes deleting available again, but leaves the chart kind and
  // the setup flag as they were.
  if (dialog.DoModal() == IDOK) {
    chartKind = dialog.chartKind;
    pendingTitle = dialog.title;
    warningAcknowledged = dialog.warningAcknowledged;
    setupOk = dialog.setupOk;
  } else {
    warningAcknowledged = dialog.warningAcknowledged;
    pendingTitle.clear();
  }
}

void CTimingView::ShowDistribution() {
  // Reset first, so the flag is true only after a result that could be read.
  distributionShown = false;
  pilothub::IPerformanceCommand* command = Addin().performance;
  if (!command) return;
  zc::ComPtr<IUnknown> result;
  const HRESULT hr = command->ReadDistribution(result.GetAddressOf());
  zc::ComPtr<pilothub::IPerformanceInfo> info;
  if (SUCCEEDED(hr) && result)
    result->QueryInterface(pilothub::IID_IPerformanceInfo, reinterpret_cast<void**>(info.GetAddressOf()));
  // The title is copied and then cleared before the refresh and the modal charts, so deleting is
  // no longer blocked while a chart is open. It is cleared after a failed read too, but not when
  // there is no command object.
  const std::string title = pendingTitle;
  pendingTitle.clear();
  Refresh(0);
  if (FAILED(hr)) {
    ShowError(hr);
    return;
  }
  // Without a section there is nothing to draw.
  if (!info || !ReadDistribution(info.Get(), setupOk, title, lastDistribution)) return;
  distributionShown = true;
  if (chartKind == 0) {
    CPerformanceBarChart chart(lastDistribution, this);
    chart.DoModal();
  } else {
    CPerformanceListChart chart(lastDistribution, this);
    chart.DoModal();
  }
}

void CTimingView::Properties() {
  CPerformanceProperty dialog(this);
  dialog.showCpuRunTime = showCpuRunTime;
  dialog.showEventLapTime = showEventLapTime;
  if (dialog.DoModal() != IDOK) return;
  showCpuRunTime = dialog.showCpuRunTime;
  showEventLapTime = dialog.showEventLapTime;
  Refresh(0);
}

// Writes one line per selected row, with tabs between the cells and "\r\n" at the end, unlike the
// "\n" of saved lists. A selection without usable rows still passes an empty text to the
// clipboard.
void CTimingView::Copy() {
  std::string text;
  for (int r : SelectedRows()) {
    if (r == lastRow) continue;
    for (int c = 0; c < kColumnCount; ++c)
      text += (c ? "\t" : "") + std::string(static_cast<LPCSTR>(GetItemText(r, c)));
    text += "\r\n";
  }
  dbgwin::PutClipboardText(GetSafeHwnd(), text);
}

void CTimingView::Paste() {
  COleDataObject data;
  if (!data.AttachClipboard()) return;
  STGMEDIUM medium;
  IStream* stream = zaddin::TakeDebuggerItemStream(
      &data, static_cast<CLIPFORMAT>(::RegisterClipboardFormatA(dbgwin::kDebuggerFormat)), medium);
  if (!stream) return;
  // The stream may hold several items one after another, and each ReadStream starts where the
  // previous one stopped. The limit of 1024 ends the loop even if an item is read without moving
  // the position.
  for (int n = 0; n < 1024; ++n) {
    zc::ComPtr<IDispatch> item = dbgwin::NewDebugItem();
    if (!item || FAILED(zo::Invoke(item.Get(), "ReadStream", DISPATCH_METHOD,
                                   {CComVariant(static_cast<IUnknown*>(stream)), CComVariant(VARIANT_TRUE, VT_BOOL)})))
      break;
    const HRESULT hr = Addin().service ? Addin().service->EntryByPilotAgent(item.Get()) : E_FAIL;
    // An item that is refused shows its error, and the loop goes on with the next one.
    if (FAILED(hr)) ShowError(hr);
    ULARGE_INTEGER at{}, size{};
    LARGE_INTEGER zero{};
    // Finding the size moves the position to the end, so the current one is noted first and
    // restored below. With 300 bytes and a first item ending at 120, the stream returns to 120 for
    // the next; at 300 the loop stops.
    stream->Seek(zero, STREAM_SEEK_CUR, &at);
    stream->Seek(zero, STREAM_SEEK_END, &size);
    if (at.QuadPart >= size.QuadPart) break;
    LARGE_INTEGER back{};
    back.QuadPart = static_cast<LONGLONG>(at.QuadPart);
    stream->Seek(back, STREAM_SEEK_SET, nullptr);
  }
  // The medium is released only after the loop, since the stream taken from it is used until then.
  // That is why a failed read leaves by break and not by return.
  ReleaseStgMedium(&medium);
}

void CTimingView::SaveAs() {
  const auto choice = dbgwin::AskSavePath(this, dbgwin::WindowCaption(GetParent()), "csv", 11343);
  if (!choice) return;
  const std::string& path = choice->path;
  // A script path takes its own route and never reaches the list writer, which would refuse the
  // extension. Only a failed write is reported; without sections no file appears and no message
  // either.
  if (zw::EqualNoCase(kbg::ExtensionOf(path), "zis")) {
    if (WriteCueScript(Addin().performance, path) == WriteResult::Failed) {
      dbgwin::ShowFileNotWritten(GetSafeHwnd(), path, MB_ICONEXCLAMATION);
    }
    return;
  }
  // Filter 4 chooses aligned columns; the other filters use the separator that belongs to the
  // extension.
  SaveListToFile(path, choice->filter == 4);
}

void CTimingView::Print(const char* member) {
  const HRESULT hr = dbgwin::PrintText(Addin().app, member, ListAsText(true), zaddin::LoadAddinString(kBarId));
  // E_FAIL is passed over without a message; other failures are shown.
  if (FAILED(hr) && hr != E_FAIL) ShowError(hr);
}

// --- CPerformanceBar ---

IMPLEMENT_DYNAMIC(CPerformanceBar, CAddinBar)

CPerformanceBar::CPerformanceBar()
    : ListViewBar("html\\DBG_WIN_Pfm.htm", kBarId,
                  {kToolBarId, kBarId, kButtons, static_cast<int>(std::size(kButtons))}, kListId) {}

}  // namespace timingview
