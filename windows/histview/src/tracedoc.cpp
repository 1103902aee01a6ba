/*
 * Keeps the records of a trace for its views: the range that has arrived, cached texts, the rows
 * they make and a filter that hides some. An upload resets all this and reads the header;
 * OnTraceChanged then fetches the records added since the last call, rebuilds the row lists and
 * sends the views a hint. The row lists derive from the packed m_layout entries and the three show
 * flags, so RebuildRows must follow a change to either. Texts are read when first wanted, through
 * CachedRowTextOf, which reads nothing new while trace access is withdrawn.
 */
#include "tracedoc.h"

#include <algorithm>
#include <cstring>

#include "addin.h"
#include "addin/dbgdialogs.h"
#include "caps.h"
#include "dbgwin/split.h"
#include "filterline.h"
#include "modepage.h"
#include "dbgwin/errors.h"
#include "dbgwin/profile.h"
#include "mfc/gdi.h"
#include "mfc/waitcursor.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "traceframe.h"
#include "win/text.h"

namespace histview {
namespace {

// Most bytes a copy function hands out, not counting the terminating zero; a smaller caller buffer
// lowers it further.
constexpr std::size_t kCopyLimit = 1024;

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Reads the header line live and cuts it into column names. Trimming the whole line first also
// strips a trailing tab, which would otherwise add an empty last name. The result is empty when
// there is no trace command, the call fails or the header is blank.
std::vector<std::string> TrimmedHeader(pilothub::ITraceCommand* trace) {
  std::vector<std::string> names;
  if (!trace) return names;
  BSTR text = nullptr;
  if (FAILED(trace->GetHeaderText(&text))) return names;
  const std::string header = Trim(zo::AnsiFromBstr(text));
  SysFreeString(text);
  if (header.empty()) return names;
  for (const std::string& piece : dbgwin::SplitAt(header, '\t')) names.push_back(Trim(piece));
  return names;
}

LONG ColumnNamed(const std::vector<std::string>& names, const char* name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (zw::EqualNoCase(names[i], name)) return static_cast<LONG>(i);
  return -1;
}

// bits 0-7 record rows, 8-15 disassembly rows, 16-23 source rows, 24 visible.
constexpr std::uint32_t kRecordRow = 0x000001, kDisasmRow = 0x000100, kSourceRow = 0x010000;
// RowsOfRecord and RebuildRows skip a record without this bit, whatever row bits it has. A value
// of 0x01010101 is a visible record that can show all three rows.
constexpr std::uint32_t kVisible = 0x01000000;

// Maps a filter field name to the column header that carries it. Where two fields share a column,
// part tells MatchesFilter which side to take: 1 is the text before the colon, 2 the text after
// it, 0 the whole value.
struct Alias {
  const char* header;
  const char* field;
  int part;
};
constexpr Alias kAliases[] = {
    {"Ei", "extin", 0},         {"Eo", "extout", 0},
    {"Bus Size", "bus", 0},     {"Access Size", "access", 0},
    {"Event out", "ev_out", 0}, {"I-BUS", "I_address", 1},
    {"I-BUS", "I_data", 2},     {"O-BUS", "O_address", 1},
    {"O-BUS", "O_data", 2},     {"G-BUS", "G_address", 1},
    {"G-BUS", "G_data", 2},     {"REGISTER", "r_number", 1},
    {"REGISTER", "r_data", 2},  {"Trigger Status", "trigger_st", 0},
};

}  // namespace

// Finds the column for a filter name, going through the alias table first. "I_data" gives the
// column headed "I-BUS" with part 2; a name without an alias is compared with the headers as it
// stands, with part 0. When no column fits, part is reset and -1 returned.
LONG FindFilterColumn(const std::vector<std::string>& headers, const std::string& name, int& part) {
  std::string mapped = name;
  part = 0;
  for (const Alias& a : kAliases)
    if (zw::EqualNoCase(a.field, name)) {
      mapped = a.header;
      part = a.part;
      break;
    }
  for (std::size_t i = 0; i < headers.size(); ++i) {
    if (zw::EqualNoCase(headers[i], mapped)) return static_cast<LONG>(i);
    // A column headed "Ext" also answers to the name "Tag".
    if (zw::EqualNoCase(headers[i], "Ext") && zw::EqualNoCase(mapped, "Tag")) return static_cast<LONG>(i);
  }
  part = 0;
  return -1;
}

// Builds one condition from the separate criteria. A leading & or | is cut from the first piece,
// since nothing stands before it, and a later piece without one gets "& ". So "| A", "", "B", "|
// C" become "A & B | C".
void JoinFilterCriteria(std::string& text, const std::vector<std::string>& criteria) {
  text.clear();
  for (const std::string& c : criteria) {
    std::string piece = Trim(c);
    if (piece.empty()) continue;
    if (text.empty()) {
      if (piece[0] == '&' || piece[0] == '|') piece = Trim(piece.substr(1));
      text = piece;
    } else {
      if (piece[0] != '&' && piece[0] != '|') piece = "& " + piece;
      text += " " + piece;
    }
  }
}

IMPLEMENT_DYNCREATE(CTraceDoc, CDocument)

BEGIN_MESSAGE_MAP(CTraceDoc, CDocument)
ON_COMMAND(kRecordingCommand, OnRecordingCommand)
ON_UPDATE_COMMAND_UI(kRecordingCommand, OnUpdateRecording)
ON_COMMAND(kUploadCommand, OnUploadCommand)
ON_COMMAND(kStopCommand, OnUploadCommand)
ON_UPDATE_COMMAND_UI(kUploadCommand, OnUpdateUpload)
ON_UPDATE_COMMAND_UI(kStopCommand, OnUpdateUpload)
ON_COMMAND(kClearCommand, OnClearCommand)
ON_COMMAND(kClearCommand2, OnClearCommand)
ON_UPDATE_COMMAND_UI(kClearCommand, OnUpdateClear)
ON_UPDATE_COMMAND_UI(kClearCommand2, OnUpdateClear)
ON_COMMAND(kSourceCommand, OnSourceCommand)
ON_COMMAND(kDisasmCommand, OnDisasmCommand)
ON_COMMAND(kRecordsCommand, OnRecordsCommand)
ON_UPDATE_COMMAND_UI(kSourceCommand, OnUpdateKind)
ON_UPDATE_COMMAND_UI(kDisasmCommand, OnUpdateKind)
ON_UPDATE_COMMAND_UI(kRecordsCommand, OnUpdateKind)
ON_COMMAND(kFilterCommand, OnFilterCommand)
ON_UPDATE_COMMAND_UI(kFilterCommand, OnUpdateFilter)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateSave)
END_MESSAGE_MAP()

CTraceDoc::CTraceDoc() = default;

// The global pointer is cleared only if it names this document, so closing a second document
// leaves the registered one in place.
CTraceDoc::~CTraceDoc() {
  ResetRecords();
  EndProgress();
  if (Addin().traceDoc == this) {
    Addin().traceDoc = nullptr;
    SignalTraceEvent();
  }
}

// The first document to get here registers itself as the global trace document; a later one does
// not replace it while it exists.
BOOL CTraceDoc::OnNewDocument() {
  SetPathName(nullptr, FALSE);
  m_modified = FALSE;
  ResetRecords();
  if (!Addin().traceDoc) Addin().traceDoc = this;
  return TRUE;
}

BOOL CTraceDoc::OnOpenDocument(LPCSTR) { return OnNewDocument(); }

// Ignores the path it is given, as the document has no file of its own; title and path name both
// come from the same resource string.
void CTraceDoc::SetPathName(LPCSTR, BOOL) {
  const std::string title = zaddin::LoadAddinString(kTemplateId);
  SetTitle(title.c_str());
  m_strPathName = title.c_str();
}

// Returns to the state before any record arrived. m_capacity has to be read before
// ClearRecordCaches, which sizes the arrays by it; it stays 0 when the count can't be read. The
// parsed filter is dropped but m_criteria is kept, so that ToggleFilter can build the filter
// again.
void CTraceDoc::ResetRecords() {
  m_capacity = 0;
  if (pilothub::ITraceCommand* trace = Addin().trace) {
    LONG capacity = 0;
    if (SUCCEEDED(trace->GetTraceFrameCount(&capacity)) && capacity > 0) m_capacity = capacity;
  }
  ClearRecordCaches();
  m_headerNames.clear();
  m_dataColumn = m_pcColumn = -1;
  m_trimmedHeaderNames.clear();
  m_filterOn = FALSE;
  m_findInfo.reset();
  m_cells.reset();
  m_cellColumns.clear();
  m_columnWidths.clear();
  // Without a service nothing can withdraw access, so it counts as granted.
  m_traceAccess = Addin().service ? (Addin().traceAccess ? TRUE : FALSE) : TRUE;
}

// Empties the range, the caches and the row lists together. An m_first of -1 is the mark for "no
// records" that the other methods test.
void CTraceDoc::ClearRecordCaches() {
  m_anchor = m_first = m_last = -1;
  m_layout.assign(static_cast<std::size_t>(m_capacity), 0);
  for (auto& cache : m_caches) cache.assign(static_cast<std::size_t>(m_capacity), CachedText{});
  m_rowRecord.clear();
  m_rowKind.clear();
}

// The hint is deleted as soon as UpdateAllViews returns, so a view must copy what it needs and not
// keep the pointer.
void CTraceDoc::SendReceiveHint(LONG data, LONG second, LONG first, LONG last, LONG from, LONG to, LONG rows) {
  auto* hint = new CTraceReceiveHint;
  hint->data = data;
  hint->second = second;
  hint->first = first;
  hint->last = last;
  hint->fetchFrom = from;
  hint->fetchTo = to;
  hint->rows = rows;
  UpdateAllViews(nullptr, kHintReceived, hint);
  delete hint;
}

void CTraceDoc::OnTraceChanged() {
  pilothub::ITraceCommand* trace = Addin().trace;
  if (!trace) return;
  LONG data = 0, second = 0, first = -1, last = -1;
  if (trace->GetTraceRange(&data, &second, &first, &last) != S_OK) return;
  LONG from, to;
  // The first range since a reset: the anchor is fixed here and the whole range is fetched. The
  // anchor is the trigger position if there is one, else the last or first record, depending on
  // IsTriggerBefore.
  if (m_anchor == -1) {
    if (data == 0) {
      UpdateAllViews(nullptr, kHintAll);
      return;
    }
    const LONG position = GetTriggerPosition();
    if (position != -1)
      m_anchor = position;
    else
      m_anchor = IsTriggerBefore() ? last : first;
    from = first;
    to = last;
  } else if (first == m_first) {
    if (last == m_last) {
      UpdateAllViews(nullptr, kHintNothingNew);
      return;
    }
    from = m_last + 1;
    to = last;
  } else {
    if (last != m_last) {
      const LONG tailFrom = m_last + 1;
      const LONG rows = FetchRecords(tailFrom, last);
      SendReceiveHint(data, second, first, last, tailFrom, last, rows);
    }
    from = first;
    to = m_first - 1;
  }
  const LONG rows = FetchRecords(from, to);
  // The range has to be stored before RebuildRows, which walks m_first..m_last, and the rows must
  // be ready before the views hear of them.
  m_first = first;
  m_last = last;
  RebuildRows();
  SendReceiveHint(data, second, first, last, from, to, rows);
}

// Fills the layout and prepares the caches for from..to, and returns how many rows these records
// add under the current show flags and filter. An empty range returns 0.
LONG CTraceDoc::FetchRecords(LONG from, LONG to) {
  NumberList levels;
  const bool progress = GetTraceLevels(levels) && !IsOnChipDebugQuorAH();
  if (progress) BeginProgress(0, to - from);
  pilothub::ITraceCommand* trace = Addin().trace;
  LONG result = 0, done = 0;
  for (LONG r = from; r <= to; ++r) {
    // Records beyond the arrays (an index at or past the capacity) are ignored.
    if (ValidRecord(r) && trace) {
      const auto i = static_cast<std::size_t>(r);
      // Must come before MatchesFilter: with a filter on, that call reads the text and stores it
      // in this entry, so clearing afterwards would throw the text away, and not clearing would
      // match the old text.
      m_caches[kRecordCache][i] = CachedText{};
      const std::uint32_t visible = static_cast<std::uint32_t>(MatchesFilter(r));
      std::uint32_t layout;
      // A nonzero result leaves the record with its record row alone. The other two entries are
      // marked fetched and empty, so that CachedRowTextOf returns null for them without asking the
      // trace command.
      if (trace->CheckRecordIndex(r) != 0) {
        m_caches[kDisasmCache][i] = CachedText{true, true, {}};
        m_caches[kSourceCache][i] = CachedText{true, true, {}};
        layout = kRecordRow;
      } else {
        m_caches[kDisasmCache][i] = CachedText{};
        // Nonzero here means that no source row is laid out; zero gives the record all three rows.
        if (trace->HasRecordSource(r) != 0) {
          m_caches[kSourceCache][i] = CachedText{true, true, {}};
          layout = kRecordRow | kDisasmRow;
        } else {
          m_caches[kSourceCache][i] = CachedText{};
          layout = kRecordRow | kDisasmRow | kSourceRow;
        }
      }
      // Stored before the count, because RowsOfRecord reads the entry back from m_layout.
      m_layout[i] = (visible << 24) | layout;
      if (visible) result += RowsOfRecord(r);
    }
    // Cancelling ends the loop early; the records not reached keep the layout they had, which
    // after a reset is 0 and makes no rows.
    if (!StepProgress(++done)) break;
  }
  EndProgress();
  return result;
}

// Counts the rows a record takes on screen: a row needs its bits in the layout and its show flag
// set. A hidden or invalid record counts 0.
LONG CTraceDoc::RowsOfRecord(LONG record) const {
  if (!ValidRecord(record)) return 0;
  const std::uint32_t l = m_layout[static_cast<std::size_t>(record)];
  if (!(l & kVisible)) return 0;
  LONG n = 0;
  if (m_showRecords && (l & 0xFF)) ++n;
  if (m_showSource && (l & 0xFF0000)) ++n;
  if (m_showDisasm && (l & 0xFF00)) ++n;
  return n;
}

// Writes one entry per screen row into two parallel lists, with kind 0 for record, 1 for source
// and 2 for disassembly. If record 5 has all three rows and record 6 only the first, the lists are
// 5,5,5,6 and 0,1,2,0. RowOfRecord counts in the same order within a record, so the two must
// change together.
void CTraceDoc::RebuildRows() {
  m_rowRecord.clear();
  m_rowKind.clear();
  if (m_first == -1) return;
  std::size_t count = 0;
  // This pass only finds the size to reserve, so that the lists don't grow step by step.
  for (LONG r = m_first; r <= m_last; ++r) count += static_cast<std::size_t>(RowsOfRecord(r));
  m_rowRecord.reserve(count);
  m_rowKind.reserve(count);
  for (LONG r = std::max<LONG>(m_first, 0); r <= m_last && r < m_capacity; ++r) {
    const std::uint32_t l = m_layout[static_cast<std::size_t>(r)];
    if (!(l & kVisible)) continue;
    if (m_showRecords && (l & 0xFF)) {
      m_rowRecord.push_back(r);
      m_rowKind.push_back(0);
    }
    if (m_showSource && (l & 0xFF0000)) {
      m_rowRecord.push_back(r);
      m_rowKind.push_back(1);
    }
    if (m_showDisasm && (l & 0xFF00)) {
      m_rowRecord.push_back(r);
      m_rowKind.push_back(2);
    }
  }
}

// Returns the kind of a row and, if asked, its record. A row outside the lists gives -1 for both.
int CTraceDoc::GetRowInfo(LONG row, LONG* record) const {
  if (record) *record = -1;
  if (m_first == -1 || row < 0 || row >= GetRowCount()) return -1;
  if (record) *record = m_rowRecord[static_cast<std::size_t>(row)];
  return m_rowKind[static_cast<std::size_t>(row)];
}

// Finds the row of a record by adding up the rows of the records before it, so the cost grows with
// the distance from m_first. With records 5 and 6 as in the RebuildRows example, record 5 with
// kind 2 gives row 2. An unknown kind gives -1, but an empty trace or a record past the end gives
// 0.
LONG CTraceDoc::RowOfRecord(LONG record, int kind) const {
  if (kind > 2) return -1;
  if (m_first == -1 || record > m_last) return 0;
  // A kind that is switched off is replaced by one that is shown. The order matters: with only
  // disassembly on, kind 0 becomes 1 here and then 2 in the last test. SetRowKinds keeps at least
  // one kind on, which this relies on.
  if (kind == 0 && !m_showRecords) kind = 1;
  if (kind == 2 && !m_showDisasm) kind = m_showRecords ? 0 : 1;
  if (kind == 1 && !m_showSource) kind = m_showRecords ? 0 : 2;
  LONG row = 0;
  for (LONG r = m_first; r < record; ++r) row += RowsOfRecord(r);
  if (!ValidRecord(record)) return row;
  const std::uint32_t l = m_layout[static_cast<std::size_t>(record)];
  if (kind >= 1 && m_showRecords && (l & 0xFF)) ++row;
  if (kind == 2 && m_showSource && (l & 0xFF0000)) ++row;
  return row;
}

// Searches from the row next to the given one, which is itself not considered. A row of -1 going
// forward starts at the top, and one past the end going backward starts at the last row.
LONG CTraceDoc::FindSourceRow(LONG row, BOOL forward) const {
  if (!m_showSource || m_first == -1) return -1;
  const LONG n = GetRowCount();
  if (forward) {
    for (LONG i = std::max<LONG>(row + 1, 0); i < n; ++i)
      if (m_rowKind[static_cast<std::size_t>(i)] == 1) return i;
  } else {
    for (LONG i = std::min(row - 1, n - 1); i >= 0; --i)
      if (m_rowKind[static_cast<std::size_t>(i)] == 1) return i;
  }
  return -1;
}

// Reads one text from the trace command, bypassing the cache. An empty text counts as a failure,
// and the callers then record the entry as empty. SysFreeString accepts null, so the string is
// freed on every path after the call.
bool CTraceDoc::FetchText(LONG record, int kind, std::string& text) {
  text.clear();
  pilothub::ITraceCommand* trace = Addin().trace;
  if (!trace) return false;
  BSTR b = nullptr;
  HRESULT hr;
  if (kind == 0)
    hr = trace->GetRecordText(record, &b);
  else if (kind == 1)
    hr = trace->GetRecordSourceText(record, &b);
  else
    hr = trace->GetRecordBusText(record, &b);
  if (SUCCEEDED(hr) && b) text = zo::AnsiFromBstr(b);
  SysFreeString(b);
  return SUCCEEDED(hr) && !text.empty();
}

// Returns the text from the cache, reading it at the first request. A failed read is remembered
// too and is not tried again until the entry is cleared. The pointer leads into m_caches and must
// not be kept across a reset or a cache drop.
const std::string* CTraceDoc::CachedRowTextOf(LONG record, int kind) {
  if (!ValidRecord(record) || kind < 0 || kind > 2) return nullptr;
  CachedText& entry = m_caches[kind][static_cast<std::size_t>(record)];
  if (!entry.fetched) {
    // While another component holds the trace unit nothing new is read.
    if (!m_traceAccess) return nullptr;
    std::string fetched;
    const bool ok = FetchText(record, kind, fetched);
    entry.fetched = true;
    entry.empty = !ok;
    entry.text = ok ? std::move(fetched) : std::string();
  }
  return entry.empty ? nullptr : &entry.text;
}

bool CTraceDoc::CachedRowText(LONG record, int kind, std::string& text) {
  const std::string* cached = CachedRowTextOf(record, kind);
  text = cached ? *cached : std::string();
  return cached != nullptr;
}

// With existsOnly and nothing cached, only asks whether a text can be had: the string is freed,
// the cache is left alone and text stays empty. Otherwise the text is delivered through the cache.
HRESULT CTraceDoc::GetRecordText(LONG record, std::string& text, BOOL existsOnly) {
  text.clear();
  if (!ValidRecord(record)) return E_INVALIDARG;
  const CachedText& entry = m_caches[kRecordCache][static_cast<std::size_t>(record)];
  if (existsOnly && !entry.fetched) {
    pilothub::ITraceCommand* trace = Addin().trace;
    if (!trace || !m_traceAccess) return S_FALSE;
    BSTR b = nullptr;
    const HRESULT hr = trace->GetRecordText(record, &b);
    SysFreeString(b);
    return hr == S_OK ? S_OK : S_FALSE;
  }
  return CachedRowText(record, 0, text) ? S_OK : S_FALSE;
}

// Copies the text with a terminating zero and returns the length without it. A text of 40
// characters and a size of 16 give min(40, 1024, 15) = 15.
int CTraceDoc::CopyRecordText(LONG record, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!ValidRecord(record)) return 0;
  CachedText& entry = m_caches[kRecordCache][static_cast<std::size_t>(record)];
  std::string text;
  if (entry.fetched) {
    // An entry cached as empty holds an empty string, so it needs no test of its own.
    text = entry.text;
  } else if (m_traceAccess) {
    // Fetched here without caching; a failed or empty fetch is cached as empty.
    if (!FetchText(record, 0, text)) entry = CachedText{true, true, {}};
  }
  const std::size_t n = std::min({text.size(), kCopyLimit, static_cast<std::size_t>(size - 1)});
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Returns the kind even when the text could not be had; -1 means that there is no such row.
int CTraceDoc::GetRowText(LONG row, std::string& text) {
  text.clear();
  LONG record = -1;
  const int kind = GetRowInfo(row, &record);
  if (kind < 0) return -1;
  CachedRowText(record, kind, text);
  return kind;
}

int CTraceDoc::CopyRowText(LONG record, int kind, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  std::string text;
  CachedRowText(record, kind, text);
  const std::size_t n = std::min({text.size(), kCopyLimit, static_cast<std::size_t>(size - 1)});
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// Clears the disassembly texts so that the next request reads them afresh. The layout is
// untouched, so the row lists stay valid.
void CTraceDoc::DropDisasmCache() {
  if (m_first != -1)
    for (LONG r = std::max<LONG>(m_first, 0); r <= m_last && r < m_capacity; ++r) {
      CachedText& entry = m_caches[kDisasmCache][static_cast<std::size_t>(r)];
      // Records without a disassembly row keep their empty entry.
      if (m_layout[static_cast<std::size_t>(r)] & 0xFF00) entry = CachedText{};
    }
  UpdateAllViews(nullptr, kHintLayout);
}

// DropDisasmCache comes last because it sends the hint, by which time both kinds of text are
// cleared. The visible bits are not worked out again here.
void CTraceDoc::DropRecordTexts() {
  if (m_first != -1)
    for (LONG r = std::max<LONG>(m_first, 0); r <= m_last && r < m_capacity; ++r)
      m_caches[kRecordCache][static_cast<std::size_t>(r)] = CachedText{};
  DropDisasmCache();
}

void CTraceDoc::SetRowKinds(BOOL source, BOOL disasm, BOOL records) {
  m_showSource = source ? TRUE : FALSE;
  m_showDisasm = disasm ? TRUE : FALSE;
  // Records are switched on when nothing else is, so a visible record doesn't lose all its rows.
  m_showRecords = records || (!source && !disasm) ? TRUE : FALSE;
  RebuildRows();
  UpdateAllViews(nullptr, kHintLayout);
}

// Uses the names stored by the upload if there are any. Otherwise the header is read live, and the
// remembered column numbers are forgotten because they may belong to another header.
BOOL CTraceDoc::GetHeaderColumns(std::vector<std::string>& names) {
  if (!m_headerNames.empty()) {
    names = m_headerNames;
    return TRUE;
  }
  names = TrimmedHeader(Addin().trace);
  m_dataColumn = m_pcColumn = -1;
  return names.empty() ? FALSE : TRUE;
}

// Here -1 stands both for "not looked up yet" and "no such column", so a missing column is
// searched for again at each call. GetHeaderColumns may reset m_dataColumn, which is why the
// result is stored after it.
LONG CTraceDoc::GetDataColumn() {
  if (m_dataColumn == -1) {
    std::vector<std::string> names;
    GetHeaderColumns(names);
    m_dataColumn = ColumnNamed(names, "data");
  }
  return m_dataColumn;
}

LONG CTraceDoc::GetPcColumn() {
  if (m_pcColumn == -1) {
    std::vector<std::string> names;
    GetHeaderColumns(names);
    m_pcColumn = ColumnNamed(names, "pc");
  }
  return m_pcColumn;
}

// Measures the texts from the newest record backwards and stops once each measured column has had
// some text, so long traces need not be read in full. The widths are then kept until ResetRecords.
int CTraceDoc::GetColumnWidth(int column, CDC* dc) {
  if (column < 0 || static_cast<std::size_t>(column) >= m_headerNames.size()) return 0;
  if (!m_columnWidths.empty()) return m_columnWidths[static_cast<std::size_t>(column)];
  if (m_first == -1 || !dc) return 0;
  std::vector<int> widths(m_headerNames.size(), 0);
  for (LONG r = std::min(m_last, m_capacity - 1); r >= std::max<LONG>(m_first, 0); --r) {
    std::string text;
    if (!CachedRowText(r, 0, text) || text.empty()) continue;
    const std::vector<std::string> fields = dbgwin::SplitAt(text, '\t');
    bool all = true;
    // The last field of a line is left out of the measuring; a column that is the last field in
    // every line gets only the margin added below.
    for (std::size_t c = 0; c + 1 < fields.size() && c < widths.size(); ++c) {
      const CSize extent = dc->GetTextExtent(fields[c].c_str(), static_cast<int>(fields[c].size()));
      widths[c] = std::max(widths[c], static_cast<int>(extent.cx));
    }
    for (std::size_t c = 0; c + 1 < fields.size() && c < widths.size(); ++c)
      if (widths[c] == 0) all = false;
    if (all) break;
  }
  TEXTMETRICA tm{};
  dc->GetTextMetrics(&tm);
  for (int& w : widths) w += tm.tmAveCharWidth;
  m_columnWidths = widths;
  return m_columnWidths[static_cast<std::size_t>(column)];
}

void CTraceDoc::SetTraceAccess(BOOL flag) {
  // Reads all texts while that is still possible, so that the views can go on showing them. This
  // has to precede the change of the flag, since CachedRowTextOf reads nothing new once it is off.
  if (!flag && m_first != -1 && m_traceAccess) {
    for (LONG r = std::max<LONG>(m_first, 0); r <= m_last && r < m_capacity; ++r)
      for (int kind = 0; kind < 3; ++kind) {
        std::string ignored;
        CachedRowText(r, kind, ignored);
      }
  }
  m_traceAccess = flag ? TRUE : FALSE;
}

// Makes one column and part pair per cell, in the order of m_cells, with column -1 for a name that
// no header matches. A cell without a name takes the text of its field id, with each % turned into
// a blank.
void CTraceDoc::BindCellColumns() {
  m_cellColumns.clear();
  if (!m_cells) return;
  for (const CFindStringView& cell : *m_cells) {
    std::string name = cell.name;
    if (name.empty() && FindEnv().text) {
      name = FindEnv().text(cell.fieldId);
      std::replace(name.begin(), name.end(), '%', ' ');
      name = Trim(name);
    }
    int part = 0;
    const LONG column = FindFilterColumn(m_trimmedHeaderNames, name, part);
    m_cellColumns.emplace_back(column, part);
  }
}

// Fills the cells from the record's text and lets the parsed condition decide. Without a complete
// filter each record passes; with one, a record whose text can't be had does not.
int CTraceDoc::MatchesFilter(LONG record) {
  if (!m_filterOn || !m_findInfo || !m_cells) return 1;
  const std::string* text = CachedRowTextOf(record, 0);
  if (!text) return 0;
  // ResetRecords and SetFilterText clear the bindings, so a differing size shows that they must be
  // made again.
  if (m_cellColumns.size() != m_cells->size()) BindCellColumns();
  const std::string line = Trim(*text);
  for (std::size_t k = 0; k < m_cells->size(); ++k) {
    CFindStringView& cell = (*m_cells)[k];
    cell.cell.clear();
    const auto [column, part] = m_cellColumns[k];
    if (column < 0) continue;
    // The field of that column.
    std::size_t at = 0;
    // Steps over one tab for each column: in "12\tA\tB", column 2 starts at offset 5. A line with
    // too few tabs leaves the cell empty.
    for (LONG c = 0; c < column && at != std::string::npos; ++c) {
      at = line.find('\t', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) continue;
    const std::size_t tab = line.find('\t', at);
    std::string value = Trim(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    const std::size_t colon = value.find(':');
    // For "R 1000:55AA", part 1 takes "R 1000" and then drops what stands before the first blank,
    // giving "1000"; part 2 gives "55AA". Without a colon part 2 is empty.
    if (part == 1) {
      value = value.substr(0, colon);
      if (const std::size_t blank = value.find(' '); blank != std::string::npos) value = value.substr(blank + 1);
    } else if (part == 2) {
      value = colon == std::string::npos ? std::string() : value.substr(colon + 1);
    }
    value = Trim(value);
    // A value in parentheses is compared without them, so "(12)" becomes "12".
    if (!value.empty() && value[0] == '(') value = value.size() >= 2 ? value.substr(1, value.size() - 2) : "";
    cell.cell = std::move(value);
  }
  return m_findInfo->MatchLine(*m_cells, m_radix, m_wholeWord != 0, m_matchCase != 0);
}

void CTraceDoc::ApplyFilter(BOOL on) {
  if (m_first == -1) return;
  CWaitCursor wait;
  m_filterOn = on ? TRUE : FALSE;
  if (on && m_findInfo) m_findInfo->PrepareNumbers(m_radix);
  BindCellColumns();
  for (LONG r = std::max<LONG>(m_first, 0); r <= m_last && r < m_capacity; ++r) {
    std::uint32_t& l = m_layout[static_cast<std::size_t>(r)];
    // The low 24 bits describe which rows the record can have and don't depend on the filter, so
    // they are kept.
    l = (l & 0x00FFFFFF) | (static_cast<std::uint32_t>(MatchesFilter(r)) << 24);
  }
  // Called with the flags unchanged, for its rebuilding of the rows and its hint to the views.
  SetRowKinds(m_showSource, m_showDisasm, m_showRecords);
}

int CTraceDoc::SetFilter(const std::vector<std::string>& criteria, LONG wholeWord, LONG matchCase) {
  std::string text;
  JoinFilterCriteria(text, criteria);
  return SetFilterText(text, criteria, false, wholeWord, matchCase);
}

// A list that can't be converted returns 0 and leaves the present filter as it was.
int CTraceDoc::SetFilterLines(const std::vector<std::string>& lines, LONG wholeWord, LONG matchCase) {
  std::string text;
  if (!ConvertFilterList(lines, TraceEventNumbers(), text)) return 0;
  return SetFilterText(text, lines, true, wholeWord, matchCase);
}

// Parses into a local object first, so that a faulty condition returns 0 before any member has
// changed. An empty text turns the filter off and forgets the criteria.
int CTraceDoc::SetFilterText(const std::string& text, const std::vector<std::string>& criteria, bool lines,
                             LONG wholeWord, LONG matchCase) {
  if (text.empty()) {
    m_criteria.clear();
    m_filterOn = FALSE;
  } else {
    auto info = std::make_unique<CFindStringInfo>();
    if (!info->ParseCondition(text)) return 0;
    m_cells = std::make_unique<std::vector<CFindStringView>>(info->MakeCellList());
    m_cellColumns.clear();
    m_findInfo = std::move(info);
    m_criteria = criteria;
    m_filterOn = TRUE;
  }
  // Tells ToggleFilter which of the two setters can read m_criteria again.
  m_criteriaAreLines = lines && !text.empty();
  m_wholeWord = wholeWord;
  m_matchCase = matchCase;
  ApplyFilter(m_filterOn);
  return 1;
}

void CTraceDoc::GetFilter(std::vector<std::string>& criteria, LONG& wholeWord, LONG& matchCase) const {
  criteria = m_criteria;
  wholeWord = m_wholeWord;
  matchCase = m_matchCase;
}

// Switching on reuses the parsed filter if it is still there; after a reset it is parsed again
// from m_criteria. The setters get a copy, because SetFilterText clears or assigns m_criteria
// while it holds a reference to its argument.
void CTraceDoc::ToggleFilter() {
  if (m_filterOn)
    ApplyFilter(FALSE);
  else if (m_findInfo && m_cells)
    ApplyFilter(TRUE);
  else if (m_criteriaAreLines)
    SetFilterLines(std::vector<std::string>(m_criteria), m_wholeWord, m_matchCase);
  else
    SetFilter(std::vector<std::string>(m_criteria), m_wholeWord, m_matchCase);
}

// The trigger position as it is now comes first; the anchor chosen when the first records arrived
// is the fallback.
LONG CTraceDoc::GetAnchorRecord() const {
  const LONG position = GetTriggerPosition();
  return position != -1 ? position : m_anchor;
}

// m_busy covers the time spent in OnUploadOrStop; beyond that the trace command is asked, and a
// nonzero answer counts as busy.
BOOL CTraceDoc::IsTraceBusy() const {
  if (m_busy) return TRUE;
  LONG busy = 0;
  if (pilothub::ITraceCommand* trace = Addin().trace) trace->IsTraceAvailable(&busy);
  return busy ? TRUE : FALSE;
}

// Opens the progress dialog unless one is already up. In mode 0 one resource string holds both
// texts: "A;B" gives the caption "A" and the message "B".
void CTraceDoc::BeginProgress(int mode, LONG range) {
  if (mode == 0 && NeedsPcTraceMessage()) return;
  if (m_progress) return;
  std::string caption, message;
  if (mode == 0) {
    const std::string text = zaddin::LoadAddinString(17616);
    const std::size_t semi = text.find(';');
    caption = text.substr(0, semi);
    message = semi == std::string::npos ? std::string() : text.substr(semi + 1);
  } else {
    caption = zaddin::LoadAddinString(17473);
    message = zaddin::LoadAddinString(17474);
  }
  ProgressDialogLayout layout;
  layout.templateId = 9220;
  layout.progressId = 10401;
  layout.textId = 10400;
  layout.caption = caption;
  auto dialog = std::make_unique<CProgressDialog>(layout);
  if (!dialog->Create(message.c_str(), 0, static_cast<int>(range))) return;
  // Kept only if it was created; without a dialog StepProgress returns 1 and the work goes on
  // unseen.
  m_progress = std::move(dialog);
}

int CTraceDoc::StepProgress(LONG i) {
  if (!m_progress) return 1;
  if (m_progress->CheckCancelButton()) return 0;
  m_progress->SetPos(static_cast<int>(i));
  return 1;
}

void CTraceDoc::EndProgress() {
  if (!m_progress) return;
  m_progress->DestroyProgress();
  m_progress.reset();
}

void CTraceDoc::ReportFailure(HRESULT hr) {
  dbgwin::ReportServerError(dbgwin::ManagerOf(Addin().trace).Get(), hr, kErrorBase);
}

void CTraceDoc::RepaintToolBar() {
  if (CTraceFrame* frame = TraceFrame()) frame->RefreshToolBar();
}

// Reverses the current recording state. If that can't be read, on stays 0 and recording is
// requested.
void CTraceDoc::OnRecording() {
  pilothub::ITraceCommand* trace = Addin().trace;
  if (!trace) return;
  LONG on = 0;
  trace->GetTraceRecording(&on);
  const HRESULT hr = trace->SetTraceRecording(on ? 0 : 1);
  if (FAILED(hr)) ReportFailure(hr);
}

void CTraceDoc::OnUploadOrStop() {
  pilothub::ITraceCommand* trace = Addin().trace;
  if (!trace) return;
  // In this case BeginProgress shows no dialog in mode 0, and the same string goes to the trace
  // command instead.
  if (NeedsPcTraceMessage()) {
    CComVariant text(zaddin::LoadAddinString(17616).c_str());
    CallNamed(trace, "put_PCTraceMessage", text, nullptr);
  }
  const BOOL busy = IsTraceBusy();
  if (busy) {
    trace->AbortTraceRead();
  } else {
    ResetRecords();
    // Set before the toolbar is repainted, so that the update handlers already see the document as
    // busy; both ways out of this branch clear it.
    m_busy = TRUE;
    RepaintToolBar();
    const HRESULT hr = trace->LoadTraceFormat(kComponent);
    if (FAILED(hr)) {
      ReportFailure(hr);
      UpdateAllViews(nullptr, kHintAll);
      m_busy = FALSE;
      return;
    }
    // Must follow the reset, which empties these names, and come before the records arrive, as the
    // filter binds its cells to these headers.
    m_headerNames = TrimmedHeader(trace);
    m_trimmedHeaderNames = m_headerNames;
    m_dataColumn = m_pcColumn = -1;
    SHORT radix = 3;
    trace->GetDisplayRadix(&radix);
    m_radix = radix;
    UpdateAllViews(nullptr, kHintAll);
    m_busy = FALSE;
  }
  if (CTraceFrame* frame = TraceFrame()) frame->SetUploadButton(busy);
}

// The records are dropped only after the trace command has cleared its memory; on failure the
// views keep what they show.
void CTraceDoc::OnClear() {
  pilothub::ITraceCommand* trace = Addin().trace;
  if (!trace) return;
  const HRESULT hr = trace->ClearTraceMemory();
  if (FAILED(hr)) {
    ReportFailure(hr);
    return;
  }
  ResetRecords();
  UpdateAllViews(nullptr, kHintAll);
}

// Switching off the only kind shown brings the records back, through the rule in SetRowKinds; if
// that kind was records, nothing changes.
void CTraceDoc::OnToggleKind(UINT id) {
  BOOL source = m_showSource, disasm = m_showDisasm, records = m_showRecords;
  if (id == kSourceCommand) source = !source;
  if (id == kDisasmCommand) disasm = !disasm;
  if (id == kRecordsCommand) records = !records;
  SetRowKinds(source, disasm, records);
}

void CTraceDoc::OnUpdateRecording(CCmdUI* pCmdUI) {
  LONG on = 0;
  if (pilothub::ITraceCommand* trace = Addin().trace) trace->GetTraceRecording(&on);
  pCmdUI->SetCheck(on ? 1 : 0);
  pCmdUI->Enable(!IsTraceLocked() && m_traceAccess);
}

// Serves both the upload and the stop command. It stays enabled while busy, since the same handler
// then aborts the reading.
void CTraceDoc::OnUpdateUpload(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(IsTraceBusy() ? 1 : 0);
  pCmdUI->Enable(!IsTraceLocked() && m_traceAccess);
}

void CTraceDoc::OnUpdateClear(CCmdUI* pCmdUI) {
  if (IsTraceLocked()) {
    pCmdUI->Enable(FALSE);
    return;
  }
  zc::ComPtr<pilothub::IManager> manager = dbgwin::ManagerOf(Addin().trace);
  const bool stopped = manager && manager->IsStopped() != S_OK;
  pCmdUI->Enable((stopped || IsClearRunAllowed()) && !IsTraceBusy() && m_traceAccess);
}

// Shared by the three kind commands; the command id picks the flag to show as checked.
void CTraceDoc::OnUpdateKind(CCmdUI* pCmdUI) {
  const UINT id = pCmdUI->m_nID;
  pCmdUI->SetCheck(id == kSourceCommand ? m_showSource : id == kDisasmCommand ? m_showDisasm : m_showRecords);
  pCmdUI->Enable(!IsTraceBusy() && m_traceAccess);
}

void CTraceDoc::OnFilterCommand() { ToggleFilter(); }

void CTraceDoc::OnUpdateFilter(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(m_filterOn ? 1 : 0);
  // Tests m_criteria and not the parsed filter, because a reset drops the latter while
  // ToggleFilter can rebuild it from the criteria.
  pCmdUI->Enable(m_first != -1 && !m_criteria.empty() && !IsTraceBusy() && m_traceAccess);
}

// Keeps the standard save command disabled, as there is no file to write.
void CTraceDoc::OnUpdateSave(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

}  // namespace histview
