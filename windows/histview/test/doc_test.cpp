// The trace document over the trace command double: how a trace range is
// received and announced, the row layout, the text caches, the filter,
// the upload and its failures.
#include <cstring>
#include <string>
#include <vector>

#include "addin/dbgdialogs.h"
#include "mfc/gdi.h"
#include "support.h"
#include "tracedoc.h"
#include "traceframe.h"

namespace hvtest {
namespace {

using histview::CTraceDoc;

class TraceDocTest : public HistViewTest {
 protected:
  void SetUp() override {
    HistViewTest::SetUp();
    ASSERT_EQ(S_OK, Connect());
    ASSERT_EQ(S_OK, Service()->OpenWindow());
    ASSERT_NE(nullptr, Doc());
    Doc()->OnUploadOrStop();
    AttachHintLog(Doc(), log_);
  }
  void TearDown() override {
    if (Doc()) DetachHintLogs(Doc());
    HistViewTest::TearDown();
  }
  std::vector<std::string> RowTexts() {
    std::vector<std::string> out;
    for (LONG row = 0; row < Doc()->GetRowCount(); ++row) {
      std::string text;
      Doc()->GetRowText(row, text);
      out.push_back(text);
    }
    return out;
  }
  HintLog log_;
};

TEST_F(TraceDocTest, AnUnchangedRangeSaysNothingNewAndFetchesNothing) {
  Announce(0, 4);
  ASSERT_EQ((std::vector<LPARAM>{1}), log_.Hints());
  EXPECT_EQ(0, log_.entries[0].from);
  EXPECT_EQ(4, log_.entries[0].to);
  EXPECT_EQ(5, log_.entries[0].rows);
  const int marks = trace_->Calls("CheckRecordIndex");
  log_.entries.clear();
  Notify(0x2040, Long(273), Long(0));
  EXPECT_EQ((std::vector<LPARAM>{3}), log_.Hints());
  EXPECT_EQ(marks, trace_->Calls("CheckRecordIndex"));
  // A grown range fetches only the new records.
  log_.entries.clear();
  Announce(0, 7);
  ASSERT_EQ(1u, log_.entries.size());
  EXPECT_EQ(5, log_.entries[0].from);
  EXPECT_EQ(7, log_.entries[0].to);
  EXPECT_EQ(marks + 3, trace_->Calls("CheckRecordIndex"));
}

TEST_F(TraceDocTest, AMovedStartAnnouncesTheNewTailThenTheNewHead) {
  Announce(5, 14);
  log_.entries.clear();
  Announce(0, 20);
  ASSERT_EQ((std::vector<LPARAM>{1, 1}), log_.Hints());
  EXPECT_EQ(15, log_.entries[0].from);
  EXPECT_EQ(20, log_.entries[0].to);
  EXPECT_EQ(5, log_.entries[0].storedFirst);
  EXPECT_EQ(14, log_.entries[0].storedLast);
  EXPECT_EQ(0, log_.entries[1].from);
  EXPECT_EQ(4, log_.entries[1].to);
  EXPECT_EQ(0, log_.entries[1].storedFirst);
  EXPECT_EQ(20, log_.entries[1].storedLast);
  EXPECT_EQ(21, Doc()->GetRowCount());
}

TEST_F(TraceDocTest, RowKindsAndNonCodeRecords) {
  trace_->Fill(0, 2, Record);
  trace_->records[1].nonCode = true;
  trace_->records[2].noSource = true;
  trace_->hasTrace = true;
  trace_->first = 0;
  trace_->last = 2;
  Notify(0x2040, Long(273), Long(0));
  Doc()->SetRowKinds(TRUE, TRUE, TRUE);
  EXPECT_EQ((std::vector<std::string>{Record(0).text, "line 0", "NOP ; 0", Record(1).text, Record(2).text, "NOP ; 2"}),
            RowTexts());
  EXPECT_EQ(4, Doc()->RowOfRecord(2, 0));
  EXPECT_EQ(5, Doc()->RowOfRecord(2, 2));
  EXPECT_EQ(1, Doc()->FindSourceRow(0, TRUE));
  EXPECT_EQ(-1, Doc()->FindSourceRow(1, TRUE));
  // All kinds off keeps the record rows.
  Doc()->SetRowKinds(FALSE, FALSE, FALSE);
  EXPECT_TRUE(Doc()->ShowRecords());
  EXPECT_EQ(3, Doc()->GetRowCount());
  EXPECT_EQ(log_.Hints().back(), 6);
  // A hidden kind gives the row where it would stand.
  EXPECT_EQ(2, Doc()->RowOfRecord(2, 1));
  EXPECT_EQ(-1, Doc()->RowOfRecord(2, 3));
}

TEST_F(TraceDocTest, RecordsAtOrBeyondTheCapacityAreIgnored) {
  trace_->capacity = 10;
  Doc()->OnUploadOrStop();  // the capacity is read again
  Announce(5, 14);
  EXPECT_EQ(5, Doc()->GetRowCount());
  LONG record = -1;
  EXPECT_EQ(0, Doc()->GetRowInfo(4, &record));
  EXPECT_EQ(9, record);
  char buffer[8];
  EXPECT_EQ(0, Doc()->CopyRecordText(12, buffer, sizeof buffer));
}

TEST_F(TraceDocTest, CopiesAreTerminatedWithinTheBuffer) {
  trace_->Fill(0, 1, Record);
  trace_->records[0].text = std::string(40, 'x');
  Announce(0, 1);
  char buffer[9];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(8, Doc()->CopyRecordText(0, buffer, sizeof buffer));
  EXPECT_STREQ("xxxxxxxx", buffer);
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(6, Doc()->CopyRowText(1, 1, buffer, sizeof buffer));
  EXPECT_STREQ("line 1", buffer);
}

TEST_F(TraceDocTest, WithoutTraceAccessEveryReceivedRowStaysReadable) {
  Announce(0, 3);
  Doc()->SetRowKinds(TRUE, TRUE, TRUE);
  ASSERT_EQ(S_OK, Service()->put_TraceAccess(VARIANT_FALSE));
  // Each uncached text was fetched once.
  EXPECT_EQ(12, trace_->TextCalls());
  const int calls = trace_->TextCalls();
  const std::vector<std::string> rows = RowTexts();
  EXPECT_EQ(12u, rows.size());
  EXPECT_EQ("NOP ; 3", rows.back());
  EXPECT_EQ(calls, trace_->TextCalls());
  VARIANT_BOOL access = VARIANT_TRUE;
  Service()->get_TraceAccess(&access);
  EXPECT_EQ(VARIANT_FALSE, access);
}

TEST_F(TraceDocTest, TheFilterHidesRowsAndAFailedParseChangesNothing) {
  // Unsigned decimal: the data cells 0010, 0020 ... read as 10, 20 ...
  trace_->radix = 2;
  Doc()->OnUploadOrStop();
  Announce(0, 9);
  EXPECT_EQ(1, Doc()->SetFilter({"%data% 40-20"}, 1, 0));
  EXPECT_TRUE(Doc()->IsFilterOn());
  std::vector<LONG> shown;
  for (LONG row = 0; row < Doc()->GetRowCount(); ++row) {
    LONG record = -1;
    Doc()->GetRowInfo(row, &record);
    shown.push_back(record);
  }
  EXPECT_EQ((std::vector<LONG>{2, 3, 4}), shown);
  Doc()->ToggleFilter();
  EXPECT_EQ(10, Doc()->GetRowCount());
  Doc()->ToggleFilter();
  EXPECT_EQ(3, Doc()->GetRowCount());
  // With the filter on a record without text is hidden.
  trace_->Fill(0, 11, Record);
  trace_->records[11].text.clear();
  Announce(0, 11);
  EXPECT_EQ(1, Doc()->SetFilter({"!%status% ERR"}, 0, 0));
  EXPECT_EQ(5, Doc()->GetRowCount());
  EXPECT_EQ(0, Doc()->SetFilter({"%data% 1 & %frame% 2 | %frame% 3"}, 0, 0));
  EXPECT_EQ(5, Doc()->GetRowCount());
  std::vector<std::string> criteria;
  LONG whole = -1, cased = -1;
  Doc()->GetFilter(criteria, whole, cased);
  EXPECT_EQ((std::vector<std::string>{"!%status% ERR"}), criteria);
}

TEST_F(TraceDocTest, UploadFailuresAreReportedUnderTheWindowsBase) {
  trace_->failures["LoadTraceFormat"] = static_cast<HRESULT>(0x80040305);
  log_.entries.clear();
  Doc()->OnUploadOrStop();
  ASSERT_EQ(1u, trace_->errors.size());
  EXPECT_EQ(0xE1110305u, trace_->errors[0].code);
  EXPECT_EQ((std::vector<LPARAM>{0}), log_.Hints());
  EXPECT_FALSE(Doc()->IsTraceBusy());
  // A running upload is stopped instead.
  trace_->uploading = 1;
  Doc()->OnUploadOrStop();
  EXPECT_EQ(1, trace_->Calls("AbortTraceRead"));
  // Recording toggles; the clear command resets.
  Doc()->OnRecording();
  EXPECT_EQ(1, trace_->recording);
  Announce(0, 2);
  Doc()->OnClear();
  EXPECT_EQ(0, Doc()->GetRowCount());
  EXPECT_EQ(-1, Doc()->FirstRecord());
}

TEST_F(TraceDocTest, ColumnWidthsNeedRecordsAndAreCachedOnceMeasured) {
  CClientDC dc(histview::TraceFrame());
  EXPECT_EQ(0, Doc()->GetColumnWidth(0, &dc));
  Announce(0, 2);
  const int width = Doc()->GetColumnWidth(1, &dc);
  EXPECT_GT(width, 0);
  EXPECT_EQ(0, Doc()->GetColumnWidth(3, &dc));
  const int calls = trace_->TextCalls();
  EXPECT_EQ(width, Doc()->GetColumnWidth(1, &dc));
  EXPECT_EQ(calls, trace_->TextCalls());
}

}  // namespace
}  // namespace hvtest

namespace hvtest {
namespace {

TEST_F(TraceDocTest, LongFetchesShowTheirProgressAndCancelStopsThem) {
  trace_->namedCalls["get_DebugLevel"] = [](const VARIANT&, VARIANT* out) {
    out->vt = VT_I4;
    out->lVal = 1;
    return S_OK;
  };
  std::string caption, message;
  trace_->onRecordMark = [&](LONG record) {
    CProgressDialog* progress = Doc()->ProgressDialog();
    if (!progress) return;
    CString text;
    progress->GetWindowText(text);
    caption = static_cast<const char*>(text);
    progress->GetDlgItemText(10400, text);
    message = static_cast<const char*>(text);
    if (record == 3) progress->SendMessage(WM_COMMAND, IDCANCEL, 0);
  };
  Announce(0, 9);
  EXPECT_EQ("Trace", caption);
  EXPECT_EQ("Reading the trace...", message);
  EXPECT_EQ(nullptr, Doc()->ProgressDialog());
  // The fetch stopped after the record during which Cancel was pressed.
  EXPECT_EQ(4, trace_->Calls("CheckRecordIndex"));
}

}  // namespace
}  // namespace hvtest
