/*
 * Shows coverage results in a virtual, owner-drawn list with several views. The Show methods fill
 * rows with texts whose columns are split by kColumnBreak, with executed and hasCode running
 * parallel to it, while the data view keeps its rows in data. Only the row count is passed to the
 * control; drawing, searching and inspection fetch texts back through Column and CellText. Clear
 * and SetColumns must run before a new view is filled, since they reset the shared arrays and set
 * the mode that the other methods branch on. RowMarked is the common test behind colours and
 * marked-row navigation.
 */
#include "list.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "addin/dbgdialogs.h"
#include "mfc/gdi.h"
#include "oleaut/bstr.h"
#include "resources.h"
#include "ui/commctrl.h"
#include "ui/controls.h"
#include "ui/inspect.h"
#include "ui/messages.h"

namespace reachview {

namespace {

// Pads to at least four digits and lets longer addresses grow: 0x12 gives 0x0012 and 0x12345 stays
// 0x12345.
std::string Hex04(std::uint64_t address) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%04lx", static_cast<unsigned long>(address));
  return buf;
}

// Cuts at the line feed first and then drops a carriage return left at the end, so both
// line-ending styles work.
std::string FirstLine(std::string text) {
  if (const std::size_t lf = text.find('\n'); lf != std::string::npos) text.erase(lf);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// The progress dialog of one fill, when enabled.
class FillProgress {
 public:
  // dialog_ stays null when progress is off or the window cannot be created, and Step and the
  // destructor then do nothing, so callers need no test of their own.
  FillProgress(bool enabled, CWnd* parent, unsigned text, int count) {
    if (!enabled) return;
    dialog_ = new CProgressDialog(parent);
    dialog_->m_bCancelAllowed = FALSE;
    if (!dialog_->Create(AddinText(text).c_str(), 0, count)) {
      delete dialog_;
      dialog_ = nullptr;
    }
  }
  // Closing in the destructor takes the dialog down on every way out of a fill.
  ~FillProgress() {
    if (!dialog_) return;
    dialog_->DestroyProgress();
    delete dialog_;
  }
  void Step(int position) {
    if (dialog_) dialog_->SetPos(position);
  }

 private:
  CProgressDialog* dialog_ = nullptr;
};

}  // namespace

// LVS_OWNERDATA makes the control hold a count instead of texts, and LVS_OWNERDRAWFIXED sends each
// row to DrawItem.
BOOL CCoverageList::CreateList(CWnd* parent, const RECT& rect) {
  const DWORD style =
      WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS;
  if (!CreateEx(WS_EX_CLIENTEDGE, style, rect, parent, kListId)) return FALSE;
  AfxEnableToolTips(this, this, TRUE);
  ReadSettings();
  return TRUE;
}

// The defaults are stored first, so a missing coverage command or a failed call leaves form 1, no
// fixed width and 32 bytes.
void CCoverageList::ReadSettings() {
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  SHORT v = 0;
  model_.displayForm = 1;
  fixDisp = 0;
  fixDispLen = 32;
  if (!coverage) return;
  if (SUCCEEDED(coverage->GetDisplayForm(&v))) model_.displayForm = v;
  if (SUCCEEDED(coverage->GetFixDisp(&v))) fixDisp = v;
  if (SUCCEEDED(coverage->GetFixDispLen(&v))) fixDispLen = v;
}

// Never below 1, because the row width and hit test calculations divide by it.
int CCoverageList::CharWidth() const {
  if (!m_hWnd) return 8;
  return std::max(1, GetStringWidth("W"));
}

// Sets mode even without a window, so the fill and search methods still work then. A mode without
// a case, such as kViewEmpty, ends up with no columns.
void CCoverageList::SetColumns(int newMode) {
  while (m_hWnd && GetColumnCount() > 0) DeleteColumn(0);
  mode = newMode;
  if (!m_hWnd) return;
  auto add = [&](int at, unsigned text, int width) { InsertColumn(at, AddinText(text).c_str(), LVCFMT_LEFT, width); };
  switch (newMode) {
    case kViewSummary:
      for (int i = 0; i < 5; ++i) add(i, kTextColumnFile + static_cast<unsigned>(i), 100);
      break;
    case kViewSource:
      add(0, kTextColumnLines, 100);
      add(1, kTextColumnSource, 400);
      break;
    case kViewResult:
      add(0, kTextResult, 500);
      break;
    case kViewNone:
      add(0, kTextColumnFunction, 100);
      add(1, kTextResult, 400);
      break;
    case kViewCode:
      add(0, kTextColumnAddress, 100);
      add(1, kTextColumnCode, 400);
      break;
    case kViewData:
      add(0, kTextColumnAddress, 100);
      add(1, kTextColumnData, 400);
      break;
    default:
      break;
  }
}

void CCoverageList::SetRows(int count) {
  if (m_hWnd) SetItemCount(count);
}

// Empties every array together, because rows, executed and hasCode are read with the same index.
// The cached cells go too, as they are keyed by row number.
void CCoverageList::Clear() {
  rows.clear();
  executed.clear();
  hasCode.clear();
  data = DataRowSet();
  cells_.clear();
  if (m_hWnd) DeleteAllItems();
  SetColumns(kViewEmpty);
  source.clear();
  function.clear();
  codeStart.clear();
}

int CCoverageList::SelectedRow() const { return m_hWnd ? GetNextItem(-1, LVNI_SELECTED) : -1; }

// Clears the old selection before setting the new one. A row out of range therefore just deselects
// everything.
void CCoverageList::SelectRow(int row) {
  if (!m_hWnd) return;
  for (int i = GetNextItem(-1, LVNI_SELECTED); i >= 0; i = GetNextItem(i, LVNI_SELECTED))
    SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (row < 0 || row >= GetItemCount()) return;
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EnsureVisible(row, FALSE);
}

// Returns an empty string for a row or column that does not exist, which is what leaves the
// padding rows of the data view blank.
std::string CCoverageList::Column(int row, int column) const {
  if (mode == kViewData) {
    if (row < 0 || row >= static_cast<int>(data.rows.size())) return std::string();
    const DataRow& r = data.rows[static_cast<std::size_t>(row)];
    if (column == 1) return CellText(row);
    // The dashes of a gap row are as many as a formatted address has characters, which keeps the
    // column even.
    if (r.gap) return std::string(model_.FormatAddressText(0xFFFFFFFF).size(), '-');
    return model_.FormatAddressText(r.address);
  }
  if (row < 0 || row >= static_cast<int>(rows.size())) return std::string();
  const std::string& text = rows[static_cast<std::size_t>(row)];
  std::size_t at = 0;
  // Skips one break per column: for fields a, b and c, column 1 starts after the first break and
  // ends before the second.
  for (int c = 0; c < column; ++c) {
    at = text.find(kColumnBreak, at);
    if (at == std::string::npos) return std::string();
    ++at;
  }
  const std::size_t end = text.find(kColumnBreak, at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

void CCoverageList::ShowSummary(const std::vector<std::string>& lines) {
  Clear();
  SetColumns(kViewSummary);
  // Taken by value because the line is changed: one trailing line feed is dropped and the commas
  // become column breaks for Column to split at.
  for (std::string line : lines) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    std::replace(line.begin(), line.end(), ',', kColumnBreak);
    rows.push_back(line);
  }
  SetRows(static_cast<int>(rows.size()));
}

// executed stays empty here, so RowMarked is false and the message is drawn in the plain colours.
void CCoverageList::ShowMessage(const std::string& text) {
  Clear();
  SetColumns(kViewResult);
  rows = {text};
  SetRows(1);
}

void CCoverageList::ShowSource(const std::string& sourceName, const std::string& scope) {
  Clear();
  std::vector<std::string> text;
  std::vector<ListingEntry> entries;
  SetColumns(kViewSource);
  source = sourceName;
  // An empty function means that the whole source is shown.
  function = scope == sourceName ? std::string() : scope;
  const bool ok = reports_.ListingOf(sourceName, scope, text, entries, true);
  if (!ok || entries.empty()) {
    SetRows(0);
    return;
  }
  // SelectedLine adds the row number to this, so it depends on the entries being consecutive
  // lines.
  firstLine = entries.front().line;
  FillProgress progress(progressEnabled, GetParent(), kTextListingProgress, static_cast<int>(entries.size()));
  // About a hundred progress steps at most: 250 entries give a step of 3. Adding 1 keeps the
  // divisor above zero for short listings.
  const std::size_t step = entries.size() / 100 + 1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ListingEntry& e = entries[i];
    // Line numbers start at 1 and the text vector at 0.
    rows.push_back(std::to_string(e.line) + kColumnBreak + text[static_cast<std::size_t>(e.line - 1)]);
    hasCode.push_back(e.hasCode);
    executed.push_back(e.executed);
    if ((i + 1) % step == 0) progress.Step(static_cast<int>(i + 1));
  }
  SetRows(static_cast<int>(rows.size()));
  // Selects the first marked line that has code, once the control knows its row count.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (hasCode[i] && RowMarked(static_cast<int>(i))) {
      SelectRow(static_cast<int>(i));
      break;
    }
}

void CCoverageList::ShowResult() {
  Clear();
  SetColumns(kViewResult);
  std::vector<std::uint8_t> flags;
  std::vector<std::string> names;
  if (!reports_.ResultList(flags, names)) {
    SetRows(0);
    return;
  }
  rows = names;
  executed = flags;
  SetRows(static_cast<int>(rows.size()));
}

void CCoverageList::ShowCode(std::uint32_t start) {
  Clear();
  SetColumns(kViewCode);
  // Stored as a signed decimal, so start 0xFFFFFFF0 becomes -16. It is set ahead of the early
  // returns and so stays known when nothing is listed.
  codeStart = std::to_string(static_cast<LONG>(start));
  pilothub::ICoverageCommand* coverage = model_.Coverage();
  pilothub::IMemoryCommand* memory = model_.Memory();
  if (!coverage || !memory) return;
  LONG length = 0;
  const HRESULT hr = coverage->GetExAddSize(&length);
  if (FAILED(hr)) {
    model_.ShowError(hr);
    return;
  }
  const auto max = static_cast<std::uint32_t>(model_.MaxAddress());
  if (max < start) return;
  // The last address in 64 bits: a start near the top never wraps.
  const std::uint64_t wanted = static_cast<std::uint64_t>(start) + static_cast<std::uint32_t>(length);
  // The last byte is one below the end: start 0x100 and length 0x10 give 0x10F. The zero case
  // keeps the subtraction from wrapping when both start and length are 0.
  const std::uint64_t last = wanted == 0 ? start : std::min<std::uint64_t>(wanted - 1, max);
  FillProgress progress(progressEnabled, GetParent(), kTextListingProgress, static_cast<int>(length));
  // Roughly twenty progress steps; a length of 256 gives 13 bytes per step.
  const std::uint64_t step = static_cast<std::uint32_t>(length) / 20 + 1;
  std::uint64_t nextStep = start + step;
  // The test of length makes a zero or negative size list nothing.
  for (std::uint64_t address = start; address <= last && length > 0;) {
    VARIANT bytes;
    VariantInit(&bytes);
    const HRESULT read = memory->ReadMemoryArrayEx(static_cast<LONG>(address), 7, 0, &bytes);
    SHORT size = 0;
    std::string text = "???";
    bool done = false;
    if (FAILED(read) || !(bytes.vt & VT_ARRAY)) {
      HRESULT shown = read;
      if (((static_cast<DWORD>(read) >> 8) & 0xFF) == 0x2B &&
          memory->IsRangeUnmapped(static_cast<LONG>(address), 1) == S_FALSE)
        shown = static_cast<HRESULT>((static_cast<DWORD>(read) & 0xFF) | 0x6100 | 0x00040000 | 0x80000000);
      const std::string where = model_.FormatAddressText(static_cast<DWORD>(address));
      if (FAILED(shown)) model_.ShowError(shown, where.c_str());
    } else {
      BSTR out = nullptr;
      if (SUCCEEDED(memory->DisassembleMemory(instructionMode, static_cast<LONG>(address), bytes, &size, &out)) &&
          size > 0) {
        text = FirstLine(zo::AnsiFromBstr(out));
        done = model_.RangeExecuted(static_cast<DWORD>(address), static_cast<DWORD>(size));
      }
      // Freed whether or not the disassembly succeeded; SysFreeString accepts null.
      SysFreeString(out);
    }
    VariantClear(&bytes);
    // At least one byte per round, or the loop would never end on undecodable memory.
    if (size <= 0) size = 1;
    rows.push_back(Hex04(address) + kColumnBreak + text);
    executed.push_back(done);
    address += static_cast<std::uint64_t>(size);
    if (address >= nextStep) {
      progress.Step(static_cast<int>(address - start));
      nextStep = address + step;
    }
  }
  SetRows(static_cast<int>(rows.size()));
  // Nothing is selected after Clear, so the search begins at row 0.
  const int marked = NextMarked(-1, false);
  if (marked >= 0) SelectRow(marked);
}

// A fixed width is held to 1 to 64. Otherwise it is what fits into the second column after its
// margin of 6 pixels: 400 pixels at 8 per character give 394 / 8 = 49 bytes. DrawDataRow and
// ByteAt use the same margin and must change with it.
std::uint32_t CCoverageList::BytesPerRowNow() const {
  if (fixDisp) return static_cast<std::uint32_t>(std::clamp<int>(fixDispLen, 1, 64));
  const int width = m_hWnd && GetColumnCount() > 1 ? GetColumnWidth(1) : 400;
  return static_cast<std::uint32_t>(std::max(1, (width - 6) / CharWidth()));
}

void CCoverageList::ShowData(std::uint32_t base, bool rebuild, bool ask) {
  // Cleared only when coming from another view, so that showing the data view again can reuse its
  // rows.
  if (mode != kViewData) {
    const std::string keepSource, keepFunction;
    Clear();
    SetColumns(kViewData);
  }
  const std::uint32_t perRow = BytesPerRowNow();
  // A new base alone does not rebuild: the rows keep their old alignment and the list just scrolls
  // to the row holding the address.
  if (data.rows.empty() || perRow != bytesPerRow || rebuild) {
    bytesPerRow = perRow;
    const auto max = static_cast<std::uint32_t>(model_.MaxAddress());
    FillProgress progress(progressEnabled && ask, GetParent(), kTextListingProgress, 100);
    data = BuildDataRows(MappedAreas(model_), base, perRow, max);
    progress.Step(100);
  }
  // Dropped even when the rows are reused, since the executed state behind the cells may have
  // changed.
  cells_.clear();
  const int perPage = m_hWnd ? std::max(1, GetCountPerPage()) : 1;
  // The extra blank rows let the last data row scroll up to the top edge: 100 rows with 20 per
  // page give 119 items.
  SetRows(static_cast<int>(data.rows.size()) + perPage - 1);
  const int top = RowOfAddress(data, base, bytesPerRow);
  if (top >= 0 && m_hWnd) {
    // EnsureVisible scrolls no further than needed, so going to the very end first makes the
    // second call bring the wanted row in at the top edge instead of the bottom.
    EnsureVisible(static_cast<int>(data.rows.size()) + perPage - 2, FALSE);
    EnsureVisible(top, FALSE);
  }
}

// Answers -1 outside the data view or without rows. The top index is clamped because the list can
// be scrolled into the blank rows at its end.
LONG CCoverageList::TopDataAddress() const {
  if (mode != kViewData || data.rows.empty()) return -1;
  int top = m_hWnd ? GetTopIndex() : 0;
  top = std::clamp(top, 0, static_cast<int>(data.rows.size()) - 1);
  const DataRow& row = data.rows[static_cast<std::size_t>(top)];
  if (!row.gap) return static_cast<LONG>(row.address);
  // For a gap the row just before the next listed one is given: with the next row at 0x200 and 16
  // bytes per row that is 0x1F0.
  if (static_cast<std::size_t>(top) + 1 < data.rows.size())
    return static_cast<LONG>(data.rows[static_cast<std::size_t>(top) + 1].address - bytesPerRow);
  return static_cast<LONG>(row.address);
}

// Keeps room for at least one byte. If the bytes per row do not change, a repaint is enough;
// otherwise the rows are rebuilt with the current top address as base, so the view stays where it
// was.
void CCoverageList::OnColumnEndTrack(int column, int width) {
  if (mode != kViewData || column != 1) return;
  const int least = CharWidth() + 6;
  if (width < least && m_hWnd) SetColumnWidth(1, least);
  const std::uint32_t perRow = BytesPerRowNow();
  if (fixDisp || perRow == bytesPerRow) {
    if (m_hWnd) Invalidate();
    return;
  }
  ShowData(static_cast<std::uint32_t>(TopDataAddress()), true, false);
}

// Builds one character per byte: '*' executed, '.' mapped but not executed, '-' not mapped. The
// result is cached by row until ShowData or Clear empties the cache, so repainting does not query
// the model again.
std::string CCoverageList::CellText(int row) const {
  if (mode != kViewData || row < 0 || row >= static_cast<int>(data.rows.size())) return std::string();
  if (const auto it = cells_.find(row); it != cells_.end()) return it->second;
  const DataRow& r = data.rows[static_cast<std::size_t>(row)];
  std::string cells;
  if (r.gap) {
    cells.assign(bytesPerRow, '-');
  } else {
    // One query for the whole row saves the query per byte in the usual case of a fully mapped
    // row.
    const bool whole = model_.IsMapped(r.address, bytesPerRow);
    for (std::uint32_t i = 0; i < bytesPerRow; ++i) {
      // Counted in 64 bits so that a row at 0xFFFFFFF8 with 16 bytes shows '-' for its last eight
      // instead of wrapping to address 0.
      const std::uint64_t at = static_cast<std::uint64_t>(r.address) + i;
      if (at > 0xFFFFFFFFull || (!whole && !model_.IsMapped(static_cast<DWORD>(at), 1)))
        cells += '-';
      else
        cells += model_.RangeExecuted(static_cast<DWORD>(at), 1) ? '*' : '.';
    }
  }
  cells_[row] = cells;
  return cells;
}

// Only the source view has rows without code; in the others each row counts as code. Views that
// fill no executed flags have no marked rows.
bool CCoverageList::RowMarked(int row) const {
  if (row < 0 || row >= static_cast<int>(executed.size())) return false;
  const bool code = mode == kViewSource ? hasCode[static_cast<std::size_t>(row)] != 0 : true;
  return model_.IsMarked(code, executed[static_cast<std::size_t>(row)] != 0);
}

// Pair 0 is the plain text and background and pair 1 the marked one; a selected row swaps the two
// colours of its pair.
void CCoverageList::RowColours(int row, bool selected, COLORREF& fore, COLORREF& back) const {
  int item = 0;
  if ((mode == kViewSource || mode == kViewResult || mode == kViewCode) && RowMarked(row)) item = 1;
  fore = colours[item][0];
  back = colours[item][1];
  if (selected) std::swap(fore, back);
}

// Searches after the given row, or after the selection when from is negative; with nothing
// selected that is -1 and row 0 is tested first. Returns -1 when no marked row follows, and the
// selection then stays.
int CCoverageList::NextMarked(int from, bool move) {
  if (mode == kViewSummary || mode == kViewData || mode == kViewEmpty) return -1;
  const int start = from >= 0 ? from : SelectedRow();
  for (int row = start + 1; row < static_cast<int>(rows.size()); ++row) {
    if (mode == kViewSource && !hasCode[static_cast<std::size_t>(row)]) continue;
    if (RowMarked(row)) {
      if (move) SelectRow(row);
      return row;
    }
  }
  return -1;
}

int CCoverageList::PreviousMarked(int from, bool move) {
  if (mode == kViewSummary || mode == kViewData || mode == kViewEmpty) return -1;
  int start = from >= 0 ? from : SelectedRow();
  // With nothing selected the search starts past the end, so the last row is included.
  if (start < 0) start = static_cast<int>(rows.size());
  for (int row = start - 1; row >= 0; --row) {
    if (mode == kViewSource && !hasCode[static_cast<std::size_t>(row)]) continue;
    if (RowMarked(row)) {
      if (move) SelectRow(row);
      return row;
    }
  }
  return -1;
}

// Compares the first column exactly. The data view leaves rows empty, so nothing is found there.
bool CCoverageList::FindText(const std::string& text) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (Column(static_cast<int>(i), 0) == text) {
      SelectRow(static_cast<int>(i));
      return true;
    }
  return false;
}

// Also accepts the name with an underscore in front, so that main finds _main.
bool CCoverageList::FindName(const std::string& name) {
  if (mode != kViewResult) return false;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == name || rows[i] == "_" + name) {
      SelectRow(static_cast<int>(i));
      return true;
    }
  return false;
}

LONG CCoverageList::SelectedLine() const {
  const int row = SelectedRow();
  return row < 0 ? 0 : row + firstLine;
}

BOOL CCoverageList::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

// Turns a point into the address of the byte under it. With a first column of 100 pixels and 8 per
// character, x = 130 gives (130 - 106) / 8 = byte 3. Gap rows, blank rows, the margin, the space
// after the last byte and addresses above the maximum all fail, and address is then left unset.
bool CCoverageList::ByteAt(CPoint point, std::uint32_t& address) const {
  if (mode != kViewData || !m_hWnd || GetColumnCount() < 2) return false;
  const int row = HitTest(point);
  if (row < 0 || row >= static_cast<int>(data.rows.size()) || data.rows[static_cast<std::size_t>(row)].gap)
    return false;
  const int x = point.x - (GetColumnWidth(0) + 6);
  const int w = CharWidth();
  if (x < 0 || point.x >= GetColumnWidth(0) + GetColumnWidth(1)) return false;
  const std::uint32_t byte = static_cast<std::uint32_t>(x / w);
  if (byte >= bytesPerRow) return false;
  const std::uint64_t at = static_cast<std::uint64_t>(data.rows[static_cast<std::size_t>(row)].address) + byte;
  if (at > static_cast<std::uint32_t>(model_.MaxAddress())) return false;
  address = static_cast<std::uint32_t>(at);
  return true;
}

INT_PTR CCoverageList::OnToolHitTest(CPoint point, TOOLINFO* pTI) {
  std::uint32_t address = 0;
  if (!ByteAt(point, address)) {
    // tipAddress_ is -1 while no byte is under the pointer; its 64-bit type keeps that apart from
    // address 0xFFFFFFFF.
    if (tipAddress_ != -1) AfxCancelToolTips();
    tipAddress_ = -1;
    return -1;
  }
  // Another byte: the shown tip goes.
  if (tipAddress_ != static_cast<std::int64_t>(address)) AfxCancelToolTips();
  tipAddress_ = address;
  if (pTI) {
    pTI->hwnd = m_hWnd;
    pTI->uId = static_cast<UINT_PTR>(static_cast<std::uint32_t>(m_hWnd));
    // The text is asked for later with TTN_NEEDTEXTA, which WindowProc answers from tipAddress_.
    pTI->lpszText = LPSTR_TEXTCALLBACKA;
    pTI->uFlags |= TTF_IDISHWND | TTF_NOTBUTTON;
  }
  // The same hit code for every byte, so the framework cannot see a move between bytes; that is
  // why the old tip is cancelled above.
  return 1;
}

LRESULT CCoverageList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    auto* tip = reinterpret_cast<NMTTDISPINFOA*>(lParam);
    if (tip && tip->hdr.code == TTN_NEEDTEXTA && tipAddress_ >= 0) {
      // Kept in a member because the tooltip reads the pointer after this method has returned.
      tipText_ = model_.FormatAddressText(static_cast<DWORD>(tipAddress_));
      tip->lpszText = const_cast<LPSTR>(tipText_.c_str());
      return 1;
    }
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHEADERA*>(lParam);
    if (header && header->hdr.code == HDN_ENDTRACKA && header->pitem && (header->pitem->mask & HDI_WIDTH)) {
      // The base class goes first so that the column already has its new width when
      // OnColumnEndTrack measures it.
      const LRESULT result = CListCtrl::WindowProc(message, wParam, lParam);
      OnColumnEndTrack(header->iItem, header->pitem->cxy);
      return result;
    }
  }
  return CListCtrl::WindowProc(message, wParam, lParam);
}

// A drop target is drawn as selected too, and with LVS_SHOWSELALWAYS the selection stays visible
// without the focus. Data rows are handed on because their colours change within the row.
void CCoverageList::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const int row = static_cast<int>(item->itemID);
  const UINT state = m_hWnd ? GetItemState(row, LVIS_SELECTED | LVIS_DROPHILITED | LVIS_FOCUSED) : 0;
  const bool focused = m_hWnd && ::GetFocus() == m_hWnd;
  const bool selected =
      (state & LVIS_DROPHILITED) || ((state & LVIS_SELECTED) && (focused || (GetStyle() & LVS_SHOWSELALWAYS)));
  if (mode == kViewData) {
    DrawDataRow(*dc, *item, selected);
    return;
  }
  COLORREF fore = 0, back = 0;
  RowColours(row, selected, fore, back);
  CRect rect(item->rcItem);
  dc->FillSolidRect(&rect, back);
  dc->SetTextColor(fore);
  dc->SetBkMode(TRANSPARENT);
  int x = rect.left;
  const int columns = GetColumnCount();
  for (int c = 0; c < columns; ++c) {
    const int width = GetColumnWidth(c);
    // The text margin is 2 pixels in the first column and 6 in the others.
    CRect cell(x + (c == 0 ? 2 : 6), rect.top, x + width, rect.bottom);
    const std::string text = Column(row, c);
    dc->DrawText(text.c_str(), static_cast<int>(text.size()), &cell,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT);
    x += width;
  }
  if (state & LVIS_FOCUSED) dc->DrawFocusRect(&rect);
}

// Draws the address and then the cells in runs of equal characters, each with one fill and one
// text call: "**..-" takes three runs of 2, 2 and 1.
void CCoverageList::DrawDataRow(CDC& dc, const DRAWITEMSTRUCT& item, bool selected) {
  const int row = static_cast<int>(item.itemID);
  CRect rect(item.rcItem);
  COLORREF fore = colours[0][0], back = colours[0][1];
  if (selected) std::swap(fore, back);
  dc.FillSolidRect(&rect, colours[0][selected ? 0 : 1]);
  dc.SetBkMode(TRANSPARENT);
  const int width0 = GetColumnWidth(0);
  CRect first(rect.left + 2, rect.top, rect.left + width0, rect.bottom);
  dc.SetTextColor(fore);
  const std::string address = Column(row, 0);
  dc.DrawText(address.c_str(), static_cast<int>(address.size()), &first, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  const std::string cells = CellText(row);
  const int w = CharWidth();
  const int width1 = GetColumnWidth(1);
  // No more cells are drawn than fit into the column, even when a fixed width asks for more.
  const int fit = std::max(0, (width1 - 6) / w);
  const int count = std::min<int>(static_cast<int>(cells.size()), fixDisp ? std::min<int>(fixDispLen, fit) : fit);
  int x = rect.left + width0 + 6;
  for (int i = 0; i < count;) {
    int j = i;
    while (j < count && cells[static_cast<std::size_t>(j)] == cells[static_cast<std::size_t>(i)]) ++j;
    const char ch = cells[static_cast<std::size_t>(i)];
    // Form 1 gives the marked colours to executed bytes, any other form to the unexecuted ones. A
    // '-' keeps the plain pair in both.
    int colour = 0;
    if (ch == '*') colour = model_.displayForm == 1 ? 1 : 0;
    if (ch == '.') colour = model_.displayForm == 1 ? 0 : 1;
    COLORREF f = colours[colour][0], b = colours[colour][1];
    if (selected) std::swap(f, b);
    CRect run(x, rect.top, x + (j - i) * w, rect.bottom);
    dc.FillSolidRect(&run, b);
    dc.SetTextColor(f);
    const std::string text = cells.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(j - i));
    dc.DrawText(text.c_str(), static_cast<int>(text.size()), &run, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    x += (j - i) * w;
    i = j;
  }
}

namespace {

// The inspection's view of the list: one "coverageline" item per row in
// sight (text: its first column, accel: the others joined by tabs).
void CoverageLineInspectItems(HWND hwnd, std::vector<zui::InspectItem>* items) {
  // A window that is not a coverage list gives null here and adds no items.
  auto* list = dynamic_cast<CCoverageList*>(CWnd::FromHandlePermanent(hwnd));
  if (!list) return;
  CRect client;
  list->GetClientRect(&client);
  const int columns = list->GetColumnCount();
  for (int row = 0; row < list->GetItemCount(); ++row) {
    CRect bounds, shown;
    // Rows outside the client area are skipped, and a partly visible one is reported with just its
    // visible part.
    if (!list->GetItemRect(row, &bounds, LVIR_BOUNDS) || !shown.IntersectRect(&bounds, &client)) continue;
    zui::InspectItem item;
    item.kind = "coverageline";
    item.index = row;
    item.text = list->Column(row, 0);
    for (int c = 1; c < columns; ++c) item.accel += (c > 1 ? "\t" : "") + list->Column(row, c);
    list->ClientToScreen(&shown);
    item.rect = shown;
    items->push_back(std::move(item));
  }
}

// The constant exists for its initializer, which registers the function when the program's static
// objects are set up.
const bool kCoverageLinesInspected = (zui::AddInspectItems(&CoverageLineInspectItems), true);

}  // namespace

}  // namespace reachview
