// The trace window's document: it mirrors the trace that the debugger
// server's trace command object keeps, fetches the records' texts lazily
// and caches them, lays the records out as display rows (record, source
// and disassembly rows), applies the find filter and carries out the
// document commands (upload, stop, clear, recording, row kinds, filter).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "find.h"
#include "mfc/doc.h"

class CProgressDialog;
class CDC;

namespace histview {

// View hints.
enum : LPARAM {
  kHintAll = 0,
  kHintReceived = 1,
  kHintFont = 2,
  kHintNothingNew = 3,
  kHintSplitRows = 5,
  kHintLayout = 6,
};

// What one receive hint tells the views.
class CTraceReceiveHint : public CObject {
 public:
  LONG data = 0, second = 0, first = 0, last = 0, fetchFrom = 0, fetchTo = 0, rows = 0;
};

// Commands the document handles.
enum : UINT {
  kRecordingCommand = 39391,
  kUploadCommand = 39393,
  kStopCommand = 39406,
  kClearCommand = 39394,
  kClearCommand2 = 54003,
  kSourceCommand = 39395,
  kDisasmCommand = 39397,
  kRecordsCommand = 39396,
  kFilterCommand = 39399,
};

class CTraceDoc : public CDocument {
  DECLARE_DYNCREATE(CTraceDoc)
 public:
  CTraceDoc();
  ~CTraceDoc() override;

  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCSTR lpszPathName) override;
  // The trace holds no file: it keeps its own name whatever path it is
  // opened with, and never enters the recent-file list.
  void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE) override;
  BOOL IsModified() override { return m_modified; }
  void SetModifiedFlag(BOOL bModified = TRUE) override { m_modified = bModified; }

  void ResetRecords();
  void ClearRecordCaches();
  void OnTraceChanged();
  LONG FetchRecords(LONG from, LONG to);
  void RebuildRows();
  LONG GetRowCount() const { return static_cast<LONG>(m_rowRecord.size()); }
  int GetRowInfo(LONG row, LONG* record) const;
  LONG RowOfRecord(LONG record, int kind) const;
  LONG FindSourceRow(LONG row, BOOL forward) const;
  // S_OK when a text exists (existsOnly) or was had.
  HRESULT GetRecordText(LONG record, std::string& text, BOOL existsOnly = FALSE);
  int CopyRecordText(LONG record, char* buffer, int size);
  int GetRowText(LONG row, std::string& text);
  int CopyRowText(LONG record, int kind, char* buffer, int size);
  void DropDisasmCache();
  // Every held record's texts are asked again; the views redraw (hint 6).
  void DropRecordTexts();
  void SetRowKinds(BOOL source, BOOL disasm, BOOL records);
  BOOL GetHeaderColumns(std::vector<std::string>& names);
  LONG GetDataColumn();
  LONG GetPcColumn();
  int GetColumnWidth(int column, CDC* dc);
  // The fitted widths are measured again (after a font change).
  void ClearColumnWidths() { m_columnWidths.clear(); }
  SHORT GetRadix() const { return m_radix; }
  void SetTraceAccess(BOOL flag);
  BOOL GetTraceAccess() const { return m_traceAccess; }

  int SetFilter(const std::vector<std::string>& criteria, LONG wholeWord, LONG matchCase);
  // The filter page's condition lines, converted into one expression: 0
  // when a line does not convert or the expression does not parse.
  int SetFilterLines(const std::vector<std::string>& lines, LONG wholeWord, LONG matchCase);
  // The condition lines last set (none when the filter came as criteria).
  std::vector<std::string> GetFilterLines() const {
    return m_criteriaAreLines ? m_criteria : std::vector<std::string>();
  }
  void GetFilter(std::vector<std::string>& criteria, LONG& wholeWord, LONG& matchCase) const;
  void ToggleFilter();
  void ApplyFilter(BOOL on);
  int MatchesFilter(LONG record);
  BOOL IsFilterOn() const { return m_filterOn; }

  LONG GetAnchorRecord() const;
  BOOL IsTraceBusy() const;
  void BeginProgress(int mode, LONG range);
  int StepProgress(LONG i);
  void EndProgress();

  // The rows on display to a text file: by extension tab ("txt"), comma
  // ("csv") or blank ("prn") separated, a script ("zis"), or formatted in
  // columns.  No rows: TRUE without a file.  A cancel keeps the rows done.
  BOOL SaveText(const char* path, BOOL formatted);
  // The trace settings and the event window's lines as a Cue script.
  static BOOL SaveScript(const char* path);

  // Commands (also called by the tests).
  void OnRecording();
  void OnUploadOrStop();
  void OnClear();
  void OnToggleKind(UINT id);

  LONG FirstRecord() const { return m_first; }
  LONG LastRecord() const { return m_last; }
  LONG Capacity() const { return m_capacity; }
  BOOL ShowSource() const { return m_showSource; }
  BOOL ShowDisasm() const { return m_showDisasm; }
  BOOL ShowRecords() const { return m_showRecords; }
  const std::vector<std::string>& HeaderNames() const { return m_headerNames; }
  CProgressDialog* ProgressDialog() const { return m_progress.get(); }

 protected:
  afx_msg void OnUpdateRecording(CCmdUI* pCmdUI);
  afx_msg void OnUpdateUpload(CCmdUI* pCmdUI);
  afx_msg void OnUpdateClear(CCmdUI* pCmdUI);
  afx_msg void OnUpdateKind(CCmdUI* pCmdUI);
  afx_msg void OnFilterCommand();
  afx_msg void OnUpdateFilter(CCmdUI* pCmdUI);
  afx_msg void OnUpdateSave(CCmdUI* pCmdUI);
  afx_msg void OnRecordingCommand() { OnRecording(); }
  afx_msg void OnUploadCommand() { OnUploadOrStop(); }
  afx_msg void OnClearCommand() { OnClear(); }
  afx_msg void OnSourceCommand() { OnToggleKind(kSourceCommand); }
  afx_msg void OnDisasmCommand() { OnToggleKind(kDisasmCommand); }
  afx_msg void OnRecordsCommand() { OnToggleKind(kRecordsCommand); }
  DECLARE_MESSAGE_MAP()

 private:
  int SetFilterText(const std::string& text, const std::vector<std::string>& criteria, bool lines, LONG wholeWord,
                    LONG matchCase);
  // A cache entry: not fetched yet, fetched and empty, or the text.
  struct CachedText {
    bool fetched = false;
    bool empty = true;
    std::string text;
  };
  enum Cache { kRecordCache = 0, kSourceCache = 1, kDisasmCache = 2 };
  bool ValidRecord(LONG record) const { return record >= 0 && record < m_capacity; }
  // The cached text of a row kind (fetched and cached when needed); false
  // when empty.
  bool CachedRowText(LONG record, int kind, std::string& text);
  // The cached text itself; null when empty.
  const std::string* CachedRowTextOf(LONG record, int kind);
  bool FetchText(LONG record, int kind, std::string& text);
  LONG RowsOfRecord(LONG record) const;
  void SendReceiveHint(LONG data, LONG second, LONG first, LONG last, LONG from, LONG to, LONG rows);
  void ReportFailure(HRESULT hr);
  void RepaintToolBar();
  // The header column and part of each cell binding.
  void BindCellColumns();

  BOOL m_modified = FALSE;
  LONG m_anchor = -1;
  LONG m_capacity = 0;
  LONG m_first = -1, m_last = -1;
  std::vector<std::uint32_t> m_layout;
  std::vector<CachedText> m_caches[3];
  BOOL m_showSource = FALSE, m_showDisasm = FALSE, m_showRecords = TRUE;
  BOOL m_filterOn = FALSE;
  std::vector<std::string> m_headerNames;
  std::vector<std::string> m_trimmedHeaderNames;
  LONG m_dataColumn = -1, m_pcColumn = -1;
  std::vector<std::string> m_criteria;
  bool m_criteriaAreLines = false;
  LONG m_wholeWord = 0, m_matchCase = 0;
  SHORT m_radix = 3;
  std::unique_ptr<CFindStringInfo> m_findInfo;
  std::unique_ptr<std::vector<CFindStringView>> m_cells;
  std::vector<std::pair<LONG, int>> m_cellColumns;
  BOOL m_traceAccess = TRUE;
  std::vector<int> m_columnWidths;
  std::unique_ptr<CProgressDialog> m_progress;
  std::vector<LONG> m_rowRecord;
  std::vector<SHORT> m_rowKind;
  BOOL m_busy = FALSE;
};

// The column alias table's lookup: the header column of a field name and
// the part of the field (0 all, 1 before ":", 2 after it); -1 when none.
LONG FindFilterColumn(const std::vector<std::string>& headers, const std::string& name, int& part);
// Joins filter criteria texts, each of which may begin with "&" or "|".
void JoinFilterCriteria(std::string& text, const std::vector<std::string>& criteria);

}  // namespace histview
