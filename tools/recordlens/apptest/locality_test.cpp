// The locality views: granularity changes, the keyword test and the
// instruction buckets of a compiled program's log.
#include "appworld.h"
#include "rllocality.h"

namespace rltest {
namespace {

TEST(Granularity, ChangesStartAtTheFirstOrTheFocusedRow) {
  const std::vector<DWORD> rows = {0x1000, 0x8000, 0x20000};
  auto At = [&](int r) { return rows[static_cast<std::size_t>(r)]; };
  struct Case {
    int g, previous, focused;
    bool changes;
    DWORD bucket, start, end;
  } cases[] = {
      {0, 2, 2, true, 1, 0x1000, 0x10FFF},         // "Word" to "Byte": the first row
      {0, 3, 2, true, 1, 0x20000, 0x2FFFF},        // "16K" to "Byte": the focused row
      {1, 6, 1, true, 2, 0x8000, 0x27FFF},         // "Section" to "Half"
      {4, 2, 1, true, 0x8000, 0x1000, 0x8000FFF},  // coarser: the first row
      {3, 4, 1, true, 0x4000, 0x8000, 0x4007FFF},  // "32K" to "16K"
      {0, 0, 1, false, 0, 0, 0},                   // the same
      {2, 6, -1, false, 0, 0, 0},                  // no focused row
      {4, 6, -1, false, 0, 0, 0},
      {5, 2, -1, true, 0x10000, 0, 0xFFFFFFFF},  // "64K" applies
      {6, 0, -1, true, 0, 0, 0xFFFFFFFF},        // "Section" applies
  };
  for (const Case& c : cases) {
    const std::optional<GranularityRange> r = GranularityChange(c.g, c.previous, c.focused, 3, At);
    ASSERT_EQ(c.changes, r.has_value()) << c.g << " " << c.previous;
    if (!r) continue;
    EXPECT_EQ(c.bucket, r->bucketSize) << c.g << " " << c.previous;
    EXPECT_EQ(c.start, r->start) << c.g << " " << c.previous;
    EXPECT_EQ(c.end, r->end) << c.g << " " << c.previous;
  }
  // A start near the top of the address space ends at its top.
  const std::vector<DWORD> high = {0xFFFFF000};
  const auto top = GranularityChange(3, 0, 0, 1, [&](int) { return high[0]; });
  ASSERT_TRUE(top);
  EXPECT_EQ(0xFFFFFFFFu, top->end);
  // A focused row that is not there starts at 0xFFFFFFFF.
  EXPECT_EQ(0xFFFFFFFFu, GranularityChange(0, 3, 7, 3, At)->start);
}

TEST(Granularity, KeywordsMatchTheAddressWithoutItsPrefix) {
  const DWORD counts[4] = {12, 0, 12, 300};
  struct Case {
    const char* keyword;
    bool ignoreCase, match;
  } cases[] = {{"1f", false, true},   {"1F", false, false}, {"1F", true, true},   {"0x", false, false},
               {"loop", false, true}, {"LOOP", true, true}, {"300", false, true}, {"13", false, false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.match, LocalityRowMatches(0x0000001F, "loop", counts, c.keyword, c.ignoreCase)) << c.keyword;
}

class RlLocality : public RlLoggedApp {};

TEST_F(RlLocality, InstructionBucketsByZoom) {
  Start("-log " + log);
  auto* view = dynamic_cast<CLOISptView*>(Open(16));
  ASSERT_TRUE(view);
  EXPECT_EQ(kViewInstructionLocality, view->viewKind);
  EXPECT_EQ("Instruction Spatial List View", Title(view));
  // Per section at first: the code sections with their executions.
  ASSERT_GT(view->RowCount(), 0);
  view->SendMessage(WM_COMMAND, kCmdZoomFirst + 2, 0);  // "Word"
  EXPECT_EQ(2, view->granularity);
  // bump's two records share a word, main's lie in two; 0xFFFF0 lies outside the range.
  std::vector<std::string> rows;
  for (int r = 0; r < view->RowCount(); ++r) rows.push_back(view->CellText(r, 1) + ":" + view->CellText(r, 5));
  EXPECT_EQ((std::vector<std::string>{"_bump:2", "_main:1", ":1"}), rows) << ::testing::PrintToString(rows);
  // The condition and sort dialogs' row tests on the buckets.
  const ItemList all = *view->rowsInUse;
  auto Names = [&](const ItemList& rows) {
    std::vector<std::string> names;
    for (int slot : rows.indices) names.push_back(view->counters->GetBucketName(slot));
    return names;
  };
  EXPECT_EQ(std::vector<std::string>{"_bump"}, Names(*view->FilterBuckets(6, all, ">1")));
  EXPECT_EQ((std::vector<std::string>{"_bump", "_main"}), Names(*view->FilterBuckets(2, all, "_*")));
  // A number without a relation keeps no bucket.
  ASSERT_NE(nullptr, view->FilterBuckets(6, all, "1"));
  EXPECT_EQ(0, view->FilterBuckets(6, all, "1")->count());
  ItemList sorted = all;
  view->SortBuckets(sorted, {{6, false}, {1, true}});
  EXPECT_EQ((std::vector<std::string>{"", "_main", "_bump"}), Names(sorted));
  // The granularity bar's buttons wrap and tell the view; the Zoom menu shows in the bar.
  auto* frame = dynamic_cast<CLocalityFrame*>(view->GetParentFrame());
  ASSERT_TRUE(frame);
  EXPECT_EQ(2, frame->bar.index);
  struct Step {
    UINT button;
    int index;
  } steps[] = {{1045, 3}, {1045, 4}, {1045, 5}, {1045, 6}, {1045, 0}, {1046, 6}, {1046, 5}};
  for (const Step& s : steps) {
    frame->SendMessage(WM_COMMAND, s.button, 0);
    EXPECT_EQ(s.index, frame->bar.index);
    EXPECT_EQ(s.index, view->granularity) << s.button << " " << s.index;
    EXPECT_EQ(s.index, static_cast<int>(frame->bar.Combo(CB_GETCURSEL)));
  }
  auto* data = dynamic_cast<CLOISptView*>(Open(20));
  ASSERT_TRUE(data);
  EXPECT_EQ(kViewDataLocality, data->viewKind);
}

// The Zoom menu changes the granularity as the bar does: from "16K" to
// "Byte" the range starts at the focused row, and the bar follows.
TEST_F(RlLocality, ZoomingInFromSixteenKStartsAtTheFocusedRow) {
  Start("-log " + log);
  auto* view = dynamic_cast<CLOISptView*>(Open(16));
  ASSERT_TRUE(view);
  view->SendMessage(WM_COMMAND, kCmdZoomFirst + 2, 0);  // "Word"
  view->SendMessage(WM_COMMAND, kCmdZoomFirst + 3, 0);  // "16K": from the first row
  ASSERT_GE(view->RowCount(), 2);
  view->SelectRow(1, 0, false);
  const DWORD focused = view->counters->GetBucketAddress(view->RecordOfRow(1));
  view->SendMessage(WM_COMMAND, kCmdZoomFirst, 0);  // "Byte"
  EXPECT_EQ(0, view->granularity);
  EXPECT_EQ(1u, view->range.bucketSize);
  EXPECT_EQ(focused, view->range.start);
  EXPECT_EQ(focused + 0xFFFFu, view->range.end);
  EXPECT_EQ(0, dynamic_cast<CLocalityFrame*>(view->GetParentFrame())->bar.index);
  // From "Byte" to "Word": the first listed row's address.
  const DWORD first = view->counters->GetBucketAddress(view->RecordOfRow(0));
  view->SendMessage(WM_COMMAND, kCmdZoomFirst + 2, 0);
  EXPECT_EQ(first, view->range.start);
  // The export's titles follow the columns' order.
  for (ColumnEntry& e : view->columnCopy->entries) e.order = e.kind == 0 ? 1 : e.kind == 1 ? 0 : e.order;
  view->Refresh();
  ASSERT_TRUE(view->ExportBuckets("C:\\buckets.csv"));
  const std::string text = Read("buckets.csv");
  EXPECT_NE(std::string::npos, text.find("\n\nSymbol,Address,Read,Write,R/W,Exec\n")) << text;
  EXPECT_NE(std::string::npos, text.find("\n,0x000ffff0,0,0,0,1\n")) << text;  // the symbol cell first
}

}  // namespace
}  // namespace rltest
