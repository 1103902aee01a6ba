// The kernel log's decoding over pair lists as a capture delivers them:
// each kernel's classes, the records an entry keeps, error records, the
// call-text and time-stamp helpers.
#include <gtest/gtest.h>

#include "kernelcodes.h"
#include "osnames.h"
#include "shell.h"
#include "support.h"
#include "trackdecode.h"

namespace ovtest {
namespace {

// The creation functions take no kernel argument; they go by the shell's state, so a test calls
// Kind before it creates a log or a layout.
class TrackDecodeTest : public KernelTest {
 protected:
  // The fixture owns the table and the global accessor only borrows it. A second call, as in the
  // layout test, frees the old table at the reset, so nothing may use ObjectTypes() until the last
  // line has stored the new pointer.
  void Kind(DWORD kind) {
    osmo::Shell().env.kernelKind = kind;
    types_.reset(MakeObjectTypeTable(kind));
    osmo::ObjectTypes() = types_.get();
  }
  // The entries' pairs in order, each entry {offset, value}...
  static CTrackPairSource Pairs(std::initializer_list<std::pair<LONG, LONG>> pairs) {
    // Offsets and values are parallel lists: index i of both describes one pair. A pair with
    // offset 0 begins a new entry, so the entries need no other separator.
    CTrackPairSource source;
    for (const auto& [offset, value] : pairs) {
      source.offsets.push_back(offset);
      source.values.push_back(value);
    }
    return source;
  }
  std::unique_ptr<COSObjTyp> types_;
};

// Values arrive as unsigned 16-bit numbers and are read as signed: 0xFFFB is 65531 - 65536 = -5,
// 0xFFF9 is -7 and 0xFFD7 is -41. Three entries of seven pairs each must give three records.
TEST_F(TrackDecodeTest, QuorEntriesKeepTheirRecords) {
  Kind(osmo::kKernelQuor);
  program_->symbols["_Osmo_Wlog"] = 0x9000;
  auto log = CreateDataLog();
  ASSERT_TRUE(log);
  // -5: class 10 with the offset-5, signed offset-2 and offset-4 values.
  CTrackPairSource source = Pairs({{0, 0xFFFB},
                                   {2, 0xFFFE},
                                   {4, 7},
                                   {5, 3},
                                   {6, 0},
                                   {8, 0},
                                   {12, 0},
                                   // a system call (-7) whose offset-2 value is 0: current only
                                   {0, 0xFFF9},
                                   {2, 0},
                                   {4, 9},
                                   {5, 0},
                                   {6, 0},
                                   {8, 0},
                                   {12, 0},
                                   // the same with -41: previous only, class 10
                                   {0, 0xFFF9},
                                   {2, 0xFFD7},
                                   {4, 9},
                                   {5, 2},
                                   {6, 0},
                                   {8, 0},
                                   {12, 0}});
  EXPECT_EQ(0, log->Decode(source));
  ASSERT_EQ(3u, log->records.size());
  // After the class come the values of offsets 5, 2 and 4, here 3, -2 and 7.
  EXPECT_EQ("10 3 -2 7 -1 ", log->records[0]->Format());
  EXPECT_TRUE(log->records[1]->current && !log->records[1]->previous);
  EXPECT_EQ("1 0 -7 9 1 ", log->records[1]->Format());
  EXPECT_TRUE(!log->records[2]->current && log->records[2]->previous);
  EXPECT_EQ(10, log->records[2]->previous->values[0]);
  EXPECT_EQ(-41, log->records[2]->previous->values[2]);
}

// The first entry has only two pairs; the next offset 0 ends it. Its unknown code 0x1234 shows up
// as 4660, after the log address 0x9000, which is 36864. Decode returns the error and still keeps
// both records.
TEST_F(TrackDecodeTest, UnknownCodesAndFieldsBecomeErrorRecords) {
  Kind(osmo::kKernelQuor);
  program_->symbols["_Osmo_Wlog"] = 0x9000;
  auto log = CreateDataLog();
  CTrackPairSource source = Pairs({{0, 0x1234}, {2, 1}, {0, 0xFFFB}, {2, 1}, {12, 0}});
  EXPECT_EQ(-8, log->Decode(source));
  ASSERT_EQ(2u, log->records.size());
  EXPECT_EQ("-7 36864 4660 -1 -1 ", log->records[0]->Format());  // at the log address + 0
  EXPECT_EQ(10, log->records[1]->current->values[0]);            // decoding goes on with the next entry
}

// In this layout offsets 0 and 1 are separate bytes: the code 20 and 0xCE, which as a signed byte
// is 206 - 256 = -50. One entry gives one record whose text holds two lines, with 20 and -50 in
// swapped roles.
TEST_F(TrackDecodeTest, AnI4EntryWithMinusFiftyWritesTwoLines) {
  Kind(osmo::kKernelQuori4);
  auto log = CreateDataLog();
  CTrackPairSource source = Pairs({{0, 20}, {1, 0xCE}, {2, 5}, {4, 2}, {6, 0}, {8, 0}, {12, 0}});
  EXPECT_EQ(0, log->Decode(source));
  ASSERT_EQ(1u, log->records.size());
  EXPECT_EQ("1 2 20 5 -50 \n10 2 -50 20 -1 ", log->records[0]->Format());
}

TEST_F(TrackDecodeTest, VornFieldsComeInOrderAndClassSixHasNoFourthField) {
  Kind(osmo::kKernelVorn);
  program_->symbols["OsmoC_EVT"] = 0x1255;
  auto log = CreateDataLog();
  // The second field is halved like the fourth: 8 becomes 4 and 10 becomes 5, while 0xFFDD stays
  // whole as -35.
  CTrackPairSource ok = Pairs({{0, 1}, {2, 8}, {4, 0xFFDD}, {6, 10}});
  EXPECT_EQ(0, log->Decode(ok));
  ASSERT_EQ(1u, log->records.size());
  EXPECT_EQ("1 4 -35 5 -1 ", log->records[0]->Format());  // -35: the fourth field halved
  auto six = CreateDataLog();
  // The error record names the place of the refused field, the log symbol plus offset 6, and the
  // value 99 found there.
  CTrackPairSource bad = Pairs({{0, 6}, {2, 8}, {4, 6}, {6, 99}});
  EXPECT_EQ(-7, six->Decode(bad));
  ASSERT_EQ(1u, six->records.size());
  EXPECT_EQ("-7 " + std::to_string(0x1255 + 6) + " 99 -1 -1 ", six->records[0]->Format());
  auto order = CreateDataLog();
  // Offset 4 straight after offset 0 skips the field at 2, which is an error of its own even
  // though code and value could be read.
  CTrackPairSource skipped = Pairs({{0, 7}, {4, 1}});
  EXPECT_EQ(-7, order->Decode(skipped));
  EXPECT_EQ(-7, CTrackDataLogOsmoVorn().Classify(10));
  EXPECT_EQ(-6, CTrackDataLogOsmoVorn().Classify(-6));
}

TEST_F(TrackDecodeTest, CallTextsAndTimeStamps) {
  Kind(osmo::kKernelQuor);
  auto log = CreateDataLog();  // no log flag: the call-text helper
  // The values at offsets 8 and 12 become the two halves of the quoted text, 12 and 34.
  CTrackPairSource source = Pairs({{0, 0xFF0A}, {2, 5}, {4, 0}, {5, 1}, {6, 0}, {8, 12}, {12, 34}});
  ASSERT_EQ(0, log->Decode(source));
  ASSERT_EQ(1u, log->records.size());
  ASSERT_TRUE(log->records[0]->current);
  EXPECT_EQ("\"12:34\"", log->records[0]->current->text);

  // A 16-bit timer count that wraps still gives increasing times.
  CTrackTimeStamp stamp;
  stamp.countPerMsec = 1000;  // a count a microsecond, a 66 ms tick
  stamp.periodMs = 66;
  // The stamp keeps state between calls, so these two must run in this order. 200 is below the
  // 65000 before it, which counts as a wrap and adds 66 * 1000 microseconds.
  const DWORD first = stamp.ToMicroseconds(65000);
  const DWORD second = stamp.ToMicroseconds(200);
  EXPECT_EQ(65000u, first);
  EXPECT_EQ(200u + 66000u, second);  // one period added
}

TEST_F(TrackDecodeTest, TheLayoutsOfTheKernels) {
  Kind(osmo::kKernelVorn);
  program_->symbols["OsmoC_EVT"] = 0x1255;
  auto vorn = CreateTrackStruct();
  EXPECT_EQ(8, vorn->EntrySize());
  EXPECT_EQ(1u, vorn->entryCount);
  EXPECT_EQ(4, vorn->NextOffset(2));
  EXPECT_EQ(-1, vorn->NextOffset(6));
  // An address maps to an offset only where a field starts: base + 6 does, base + 7 lies inside
  // the 8-byte entry but starts nothing, and 0x1254 is below the log.
  EXPECT_EQ(6, vorn->OffsetOf(0x1255 + 6));
  EXPECT_EQ(-1, vorn->OffsetOf(0x1255 + 7));
  EXPECT_EQ(-1, vorn->OffsetOf(0x1254));
  Kind(osmo::kKernelQuor);
  auto quor = CreateTrackStruct();
  EXPECT_EQ(16, quor->EntrySize());
  // The field at 5 is one byte wide; 3 is the inside of a field, so its width is 0.
  EXPECT_EQ(1, quor->WidthAt(5));
  EXPECT_EQ(0, quor->WidthAt(3));
}

}  // namespace
}  // namespace ovtest
