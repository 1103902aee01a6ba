// The locality views.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "mfc/commdlg.h"
#include "mfc/waitcursor.h"
#include "rlcoverage.h"
#include "rllocality.h"
#include "win/textfile.h"

namespace recordlens {

namespace {

// Index 0 to 4 is the granularity, so this table and the next must stay in step. Window divided by
// bucket size gives 65536 buckets for the first three entries (0x40000 / 4) and 4096 for the last
// two (0x8000000 / 0x8000).
constexpr DWORD kLocalityBuckets[] = {1, 2, 4, 0x4000, 0x8000};
constexpr DWORD kLocalityRanges[] = {0x10000, 0x20000, 0x40000, 0x4000000, 0x8000000};

// The format must consume exactly one unsigned 32-bit value. Output beyond 31 characters would be
// cut, which the short number formats used here do not reach.
std::string LocalityText(const char* format, DWORD value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Granularities 0 to 4 start at address 0 and end on the last byte of their window, so 3 yields 0
// to 0x3FFFFFF. From 5 on the whole 32-bit space is covered; 6, like a number outside the list,
// carries bucket size 0.
GranularityRange GranularityDefault(int g) {
  if (g >= 0 && g <= 4) return {kLocalityBuckets[g], 0, kLocalityRanges[g] - 1};
  if (g == 5) return {0x10000, 0, 0xFFFFFFFFu};
  return {0, 0, 0xFFFFFFFFu};
}

// An empty result tells the caller to keep its range: the granularity is the same, is unknown, or
// needs a focused row and there is none. Only 5 and 6 work without focus, because they ignore the
// current rows.
std::optional<GranularityRange> GranularityChange(int g, int previous, int focusedRow, int rowCount,
                                                  const std::function<DWORD(int row)>& addressOf) {
  if (g == previous || g < 0 || g > 6) return std::nullopt;
  if (focusedRow < 0 && g != 5 && g != 6) return std::nullopt;
  if (g >= 5) return GranularityDefault(g);
  const bool fromCoarse = previous >= 3 && previous <= 6;
  // Going finer from a coarse list (3 to 6) opens the window at the focused row. With previous 5,
  // g 3 and the focus on a bucket at 0x20000, the result is 0x20000 to 0x401FFFF. Otherwise the
  // window starts at the first row's address.
  const int row = g < previous && fromCoarse ? focusedRow : 0;
  const DWORD start = row >= 0 && row < rowCount ? addressOf(row) : 0xFFFFFFFFu;
  // The sum is made in 64 bits because it can pass the top of the address space: start 0xFFFF0000
  // with g 1 gives 0x10000FFFF, which the next line clamps to 0xFFFFFFFF.
  const std::uint64_t end = std::uint64_t{start} + kLocalityRanges[g] - 1;
  return GranularityRange{kLocalityBuckets[g], start, end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(end)};
}

// A row matches when the keyword occurs anywhere in one of its texts, so an empty keyword matches
// every row. The address is searched as bare hex digits: 0x00001000 is compared as "1000".
bool LocalityRowMatches(DWORD address, const std::string& symbol, const DWORD (&counts)[4], std::string keyword,
                        bool ignoreCase) {
  auto Lower = [](std::string s) {
    // The cast to unsigned char is required, since std::tolower is undefined for negative values
    // other than EOF and char may be signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  if (ignoreCase) keyword = Lower(keyword);
  std::vector<std::string> candidates = {LocalityText("%x", address), symbol};
  for (DWORD c : counts) candidates.push_back(std::to_string(static_cast<int>(c)));
  for (std::string& c : candidates) {
    if (ignoreCase) c = Lower(c);
    if (c.find(keyword) != std::string::npos) return true;
  }
  return false;
}

IMPLEMENT_DYNCREATE(CLocalityFrame, CComListFrame)

namespace {
// The position in this list is the granularity number. The combo box selection is used directly as
// that number, so the order must match the bucket and window tables.
const char* const kGranularityTexts[] = {"Byte", "Half", "Word", "16K", "32K", "64K", "Section"};
}  // namespace

BOOL CLocalityFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (bar.Create(this, 110, WS_VISIBLE | CBRS_TOP, 112)) {
    for (const char* text : kGranularityTexts) bar.Combo(CB_ADDSTRING, 0, zmfc::Lp(text));
    bar.Combo(CB_SETCURSEL, static_cast<WPARAM>(bar.index), 0);
  }
  return CComListFrame::OnCreateClient(lpcs, pContext);
}

// The bar takes the new index before the view hears of it, so the old one is saved first and sent
// along; the view needs both to decide where its window starts.
void CLocalityFrame::Choose(int index) {
  const int old = bar.index;
  bar.index = index;
  if (bar.m_hWnd) bar.Combo(CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  if (CView* view = GetActiveView()) view->SendMessage(kMsgGranularity, static_cast<WPARAM>(index), old);
}

BOOL CLocalityFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The two step commands wrap around: 1045 goes from 6 to 0, and 1046 goes from 0 to 6.
  if (id == 1045) {
    Choose(bar.index > 5 ? 0 : bar.index + 1);
    return TRUE;
  }
  if (id == 1046) {
    Choose(bar.index <= 0 ? 6 : bar.index - 1);
    return TRUE;
  }
  // One pick can raise both notifications. The second finds the index already set, sends equal old
  // and new values, and GranularityChange turns it down, so the view counts once.
  if (id == 1040 && (HIWORD(wParam) == CBN_SELCHANGE || HIWORD(wParam) == CBN_CLOSEUP)) {
    const int chosen = static_cast<int>(bar.Combo(CB_GETCURSEL));
    if (chosen >= 0 && chosen <= 6) Choose(chosen);
    return TRUE;
  }
  return CComListFrame::OnCommand(wParam, lParam);
}

LRESULT CLocalityFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only the bar is moved here. Sending the message on to the view, as Choose does, would make it
  // process its own change again.
  if (message == kMsgGranularity) {
    // The view changed its granularity itself.
    bar.index = static_cast<int>(wParam);
    if (bar.m_hWnd) bar.Combo(CB_SETCURSEL, wParam, 0);
    return 0;
  }
  return CComListFrame::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNCREATE(CLOISptView, CComListView)
IMPLEMENT_DYNCREATE(CLODSptView, CLOISptView)

CLODSptView::CLODSptView() : CLOISptView(kViewDataLocality) {}

BEGIN_MESSAGE_MAP(CLOISptView, CComListView)
ON_COMMAND_RANGE(32835, 32841, OnZoom)
ON_UPDATE_COMMAND_UI_RANGE(32835, 32841, OnUpdateZoom)
ON_MESSAGE(kMsgGranularity, OnGranularity)
ON_COMMAND(32813, OnKeywordBuckets)
ON_COMMAND(32826, OnSaveBuckets)
END_MESSAGE_MAP()

CLOISptView::CLOISptView() : CLOISptView(kViewInstructionLocality) {}
CLOISptView::CLOISptView(int kind) : CComListView(kind, 179, StaticColumns()) {}

const ColumnTable& CLOISptView::StaticColumns() {
  static const ColumnTable table{{MakeColumn(0, 90, 0, 1, "Address"), MakeColumn(1, 100, 0, 1, "Symbol"),
                                  MakeColumn(2, 70, 0, 1, "Read"), MakeColumn(3, 70, 0, 1, "Write"),
                                  MakeColumn(4, 70, 0, 1, "R/W"), MakeColumn(5, 70, 0, 1, "Exec")}};
  return table;
}

const ItemList* CLOISptView::DocumentRows() const { return buckets.get(); }

void CLOISptView::OnInitialUpdate() {
  if (!counters) counters = std::make_unique<SpatialCounters>(App().db);
  CComListView::OnInitialUpdate();
  Recount();
}

void CLOISptView::OnUpdate(CView* pSender, LPARAM lHint, CObject*) {
  // Only an update without a sender, and with neither the time nor the range hint, leads to a
  // recount.
  if (pSender || lHint == kHintTime || lHint == kHintRange) return;
  Recount();
}

void CLOISptView::Recount() {
  CWaitCursor wait;
  CRecordLensApp& app = App();
  // For data locality while online, counting waits until app.handling clears, looking again every
  // 200 ms. Redrawing is still on during the wait.
  if (viewKind == kViewDataLocality && app.online)
    while (app.handling) Sleep(200);
  SetRedraw(FALSE);
  if (!app.db.objectFilePath().empty()) {
    if (!counters) counters = std::make_unique<SpatialCounters>(app.db);
    // The old list is released before the new one is built, so both are not held at once. If
    // building fails, buckets stays null, and redrawing must be switched back on before the early
    // return.
    buckets.reset();
    buckets = counters->BuildBuckets(viewKind, range.bucketSize, range.start, range.end);
    if (!buckets) {
      CDBServer::showMemoryFailure();
      SetRedraw(TRUE);
      return;
    }
  }
  BindTables();
  CComListView::RebuildRows();
  Refresh();
  SetRedraw(TRUE);
}

std::string CLOISptView::CellText(int row, int column) {
  const int slot = RecordOfRow(row);
  if (slot < 0 || !counters) return std::string();
  switch (ColumnKind(column)) {
    case 0:
      // The precision pads to eight digits and the flag adds 0x to nonzero values: 4096 shows as
      // 0x00001000, while zero shows as 00000000.
      return LocalityText("%#.8x", counters->GetBucketAddress(slot));
    case 1:
      return counters->GetBucketName(slot);
    case 2:
      return LocalityText("%u", counters->GetReadCount(slot));
    case 3:
      return LocalityText("%u", counters->GetWriteCount(slot));
    case 4:
      return LocalityText("%u", counters->GetReadWriteCount(slot));
    case 5:
      return LocalityText("%u", counters->GetExecCount(slot));
    default:
      return std::string();
  }
}

bool CLOISptView::MatchRow(int row, const std::string& keyword, bool ignoreCase) {
  const int slot = RecordOfRow(row);
  if (slot < 0 || !counters) return false;
  const DWORD counts[4] = {counters->GetReadCount(slot), counters->GetWriteCount(slot),
                           counters->GetReadWriteCount(slot), counters->GetExecCount(slot)};
  return LocalityRowMatches(counters->GetBucketAddress(slot), counters->GetBucketName(slot), counts, keyword,
                            ignoreCase);
}

namespace {

// The bucket's value of a numeric column (1 address, 3 .. 6 the counts).
DWORD LocalityValue(const SpatialCounters& c, int slot, int field) {
  switch (field) {
    case 1:
      return c.GetBucketAddress(slot);
    case 3:
      return c.GetReadCount(slot);
    case 4:
      return c.GetWriteCount(slot);
    case 5:
      return c.GetReadWriteCount(slot);
    // Field 6 lands here. Field 2, the name, is no number, and both callers handle it before
    // calling.
    default:
      return c.GetExecCount(slot);
  }
}

}  // namespace

// Returns null when nothing can be filtered, which differs from an empty list, where no row met
// the condition. The result holds bucket slots rather than row numbers, in the order of the
// incoming rows.
std::unique_ptr<ItemList> CLOISptView::FilterBuckets(int field, const ItemList& rows, const std::string& text) {
  if (!counters || field < 1 || field > 6) return nullptr;
  auto kept = std::make_unique<ItemList>();
  const ConditionTerm t = ParseConditionText(text);
  const std::string pattern = TrimText(text);
  for (int i = 0; i < rows.shown && i < rows.count(); ++i) {
    const int slot = rows.indices[static_cast<std::size_t>(i)];
    bool keep = false;
    if (field == 2) {
      keep = CDBServer::matchWildcard(pattern.c_str(), counters->GetBucketName(slot).c_str());
    } else {
      const DWORD v = LocalityValue(*counters, slot, field);
      switch (t.relation) {
        case 1:
          // Both bounds are exclusive: low 10 and high 20 keep 11 to 19.
          keep = v > t.low && v < t.high;
          break;
        case 2:
          keep = v <= t.low;
          break;
        case 3:
          keep = v >= t.low;
          break;
        case 4:
          keep = v < t.low;
          break;
        case 5:
          keep = v > t.low;
          break;
        case 6:
          keep = v == t.low;
          break;
        default:  // no relation keeps nothing
          break;
      }
    }
    if (keep) kept->indices.push_back(slot);
  }
  kept->shown = kept->count();
  return kept;
}

void CLOISptView::SortBuckets(ItemList& rows, const std::vector<std::pair<int, bool>>& keys) {
  if (!counters) return;
  // The first key that differs decides, and later keys only break ties. With reads descending,
  // then address ascending, (5, 0x2000), (5, 0x1000), (9, 0x3000) becomes 0x3000, 0x1000, 0x2000.
  // Full equality must return false, because the sort requires a strict ordering.
  auto Less = [&](int a, int b) {
    for (const auto& [field, descending] : keys) {
      int order = 0;
      if (field == 2) {
        order = counters->GetBucketName(a).compare(counters->GetBucketName(b));
      } else {
        const DWORD x = LocalityValue(*counters, a, field), y = LocalityValue(*counters, b, field);
        // The values are compared, not subtracted, as an unsigned difference would wrap.
        order = x < y ? -1 : x > y ? 1 : 0;
      }
      if (order != 0) return descending ? order > 0 : order < 0;
    }
    return false;
  };
  // Only the shown part at the front is sorted; slots behind it keep their places. Rows with equal
  // keys keep their earlier order.
  std::stable_sort(rows.indices.begin(), rows.indices.begin() + std::min(rows.shown, rows.count()), Less);
}

void CLOISptView::Prepare(CDialogCondition& dialog) {
  // The callback captures this view's raw pointer, so it may be called only while the view exists.
  dialog.rowFilter = [this](int field, const ItemList& rows, const std::string& text) {
    return FilterBuckets(field, rows, text);
  };
}

void CLOISptView::Prepare(CDialogSortOption& dialog) {
  dialog.rowSorter = [this](ItemList& rows, const std::vector<std::pair<int, bool>>& keys) { SortBuckets(rows, keys); };
}

// The Zoom menu: the granularity's default range, then the change from the
// frame's granularity as the bar's change makes it, the bar following.
void CLOISptView::OnZoom(UINT id) {
  const int g = static_cast<int>(id - kCmdZoomFirst);
  // This default stays in force when ChangeRange below declines, for example when the same
  // granularity is picked again.
  range = GranularityDefault(g);
  CFrameWnd* frame = GetParentFrame();
  auto* locality = dynamic_cast<CLocalityFrame*>(frame);
  // The index must be read before the message is sent, because the frame overwrites it with g
  // while handling that message.
  const int previous = locality ? locality->bar.index : granularity;
  if (frame) frame->SendMessage(kMsgGranularity, g, previous);
  // This has to come before Recount: the start address is read from the buckets still on display.
  ChangeRange(g, previous);
  granularity = g;
  Recount();
}

void CLOISptView::OnUpdateZoom(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(static_cast<int>(pCmdUI->m_nID - kCmdZoomFirst) == granularity ? 1 : 0);
}

bool CLOISptView::ChangeRange(int g, int previous) {
  const int focused = GetListCtrl().GetNextItem(-1, LVNI_FOCUSED);
  const std::optional<GranularityRange> next = GranularityChange(
      g, previous, focused, RowCount(), [this](int r) { return counters->GetBucketAddress(RecordOfRow(r)); });
  if (next) range = *next;
  return next.has_value();
}

LRESULT CLOISptView::OnGranularity(WPARAM wParam, LPARAM lParam) {
  const int g = static_cast<int>(wParam);
  // Granularity and range change together or not at all; a declined change also saves the recount.
  if (!ChangeRange(g, static_cast<int>(lParam))) return 0;
  granularity = g;
  Recount();
  return 0;
}

void CLOISptView::OnKeywordBuckets() {
  CComListView::OnKeyword();
  CRecordLensApp& app = App();
  // The matcher is set after the base handler has run, and only if the dialog now targets this
  // view, so another view's search is left alone.
  if (app.keywordDialog && app.keywordDialog->target == this)
    app.keywordDialog->matcher = [this](int row, const std::string& k, bool ic) { return MatchRow(row, k, ic); };
}

bool CLOISptView::ExportBuckets(const std::string& path) {
  // The titles in display order; the rows' six cells are the list's columns.
  std::string titles;
  const int entries = columnsInUse ? columnsInUse->count() : 0;
  // Each pass over p looks for the column at that display position, and shown counts the titles
  // written so that commas fall only between them. Address at 1 and Symbol at 0 give
  // "Symbol,Address".
  for (int p = 0, shown = 0; p < entries; ++p)
    for (const ColumnEntry& e : columnsInUse->entries)
      if (e.order == p) titles += std::string(shown++ ? "," : "") + e.title;
  return WriteExport(path, titles, [this](int r) {
    std::string line;
    for (int c = 0; c < 6; ++c) line += (c ? "," : "") + CellText(r, c);
    return line;
  });
}

void CLOISptView::OnSaveBuckets() {
  if (std::optional<std::string> path = RlChooseCsvPath(this)) ExportBuckets(*path);
}

}  // namespace recordlens
