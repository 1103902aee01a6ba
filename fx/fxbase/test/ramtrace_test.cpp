// The RAM monitor and RAM trace object and its block descriptors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbgfunc/datainfo.h"
#include "fxbase_testing.h"
#include "fxreadings.h"
#include "otherfunctions.h"

namespace fxbasetest {
namespace {

// Drives the one RAM trace object that fxbase::RamtraceObject() hands out against a scripted
// target. A test writes keys of section "RamTrace", calls Initialize so that the object builds its
// block descriptor from them, and then adds areas or pages, updates, and compares bytes and
// status. The order matters, since the settings and the target's sizes have to be in place before
// Initialize. The object outlives a test, so TearDown terminates it first and the world it talks
// to goes afterwards.
class RamTest : public FxBaseTest {
 protected:
  void TearDown() override {
    ram().Terminate();
    FxBaseTest::TearDown();
  }
  fxbase::CRamtraceFunctionCommon& ram() { return fxbase::RamtraceObject(); }
  void Set(const std::string& key, long value) { manager().SetConfig("RamTrace", key, value); }
  // Monitor kind 1 over 1024 bytes in blocks of 64.
  void MonitorKind1() {
    // With a ratio of 64 over 1024 bytes the monitor has 1024 / 64 = 16 blocks, which the page and
    // size tests below count on.
    Set("Sensitive", 1);
    Set("Rammonitor", 1);
    target().kinds.insert(kTetherRamTrace);
    target().ramTraceRatio = 64;
    target().ramTraceSize = 1024;
    ASSERT_EQ(ram().Initialize(), S_OK);
  }
  // Gives one pair for each traced byte: the value first, then the status bits. In these tests a
  // status of 1 marks a valid byte, and further bits such as 4 are added to it, so 5 reads as
  // valid and changed.
  std::vector<std::pair<int, int>> Data(LONG address, LONG size) { return fxfake::RamtraceData(ram(), address, size); }
};

// Initialize succeeds even when there is nothing to trace with, so callers learn it from the later
// calls: the getters put -1 in their result, while most of the operations answer 0x8004FF00.
// Adding an area has its own code, 0x80049000, because the address check refuses it first. An
// update has nothing to do and stays S_OK.
TEST_F(RamTest, ATargetWithoutRamTrace) {
  ASSERT_EQ(ram().Initialize(), S_OK);
  SHORT value = 0;
  ram().GetRamMonitorType(&value);
  EXPECT_EQ(value, -1);
  ram().GetRamMonitorSize(&value);
  EXPECT_EQ(value, -1);
  ram().GetRamMonitorPageCount(&value);
  EXPECT_EQ(value, -1);
  LONG size = 0;
  EXPECT_EQ(ram().GetFreeRamtraceSize(&size), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(size, -1);
  EXPECT_EQ(ram().AddRamtraceArea(0x100, 4), static_cast<HRESULT>(0x80049000));
  EXPECT_EQ(ram().UpdateRamtrace(0), S_OK);
  // With no descriptor the answer is S_FALSE; the kind 1 test below gets S_OK once two areas are
  // held.
  EXPECT_EQ(ram().IsRamtraceEmpty(), S_FALSE);
  VARIANT data;
  VariantInit(&data);
  LONG address = 0x100;
  EXPECT_EQ(ram().GetRamtraceData(0x100, 4, &data), static_cast<HRESULT>(0x8004FF00)) << "no descriptor, no crash";
  EXPECT_EQ(ram().AddRamMonitorPage(&address, 1), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(ram().RemoveRamtraceArea(0x100, 4), static_cast<HRESULT>(0x8004FF00));

  // A block size of 0 makes no descriptor either.
  Set("Sensitive", 1);
  // Monitor kind 0 with no "BlockSize" key leaves the block size at 0, so Initialize still answers
  // S_OK but MainDescriptor stays null.
  Set("Rammonitor", 0);
  ASSERT_EQ(ram().Initialize(), S_OK);
  EXPECT_EQ(ram().MainDescriptor(), nullptr);
  EXPECT_EQ(ram().AddRamtraceArea(0x100, 1), static_cast<HRESULT>(0x80049000));
}

// Monitor kinds 2 and 3 watch only RAM areas of the map the debugger owns.
TEST_F(RamTest, BlocksOfMonitorKind2LieInAMappedRamArea) {
  // Four kinds of place are needed to tell the rule apart: an own RAM area at 0x1000 to 0x1FFF, a
  // ROM, a RAM area on the target's side, and the unmapped gap between them.
  ASSERT_EQ(Add("RAM", "0x1000", "0x1000", "ram"), S_OK);
  ASSERT_EQ(Add("ROM", "0x4000", "0x1000", "rom"), S_OK);
  ASSERT_EQ(Add("TARGET", "0x6000", "0x1000", "uram"), S_OK);
  Set("Sensitive", 1);
  Set("Rammonitor", 2);
  Set("BlockSize", 64);
  ASSERT_EQ(ram().Initialize(), S_OK);
  ASSERT_NE(ram().MainDescriptor(), nullptr);
  // The whole length has to lie in one area. 0x1000 with 0x1000 bytes ends exactly at 0x1FFF and
  // passes, although it is far longer than a block of 64. 0x1FF0 with 0x20 bytes ends at 0x200F
  // and fails, and a length of 0 is refused even at a good address.
  const struct {
    LONG address, size;
    HRESULT answer;
  } cases[] = {
      {0x1010, 4, S_OK},
      {0x1000, 0x1000, S_OK},
      {0x1FF0, 0x20, S_FALSE} /* leaves the area */,
      {0x3000, 4, S_FALSE} /* unmapped */,
      {0x4010, 4, S_FALSE} /* ROM */,
      {0x6010, 4, S_FALSE} /* target side */,
      {0x1010, 0, S_FALSE},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ram().CheckBlockAddress(c.address, c.size), c.answer) << std::hex << c.address << " " << c.size;
  // The protection comes after Initialize and still counts, so the check looks at the map as it is
  // when called and not at a copy taken earlier.
  ASSERT_EQ(Protect("0x1100", "0x10", 1), S_OK);
  EXPECT_EQ(ram().CheckBlockAddress(0x1100, 4), S_FALSE) << "protected against reads";
}

TEST_F(RamTest, PageSizesFollowTheMinimumAndTheMonitorSize) {
  MonitorKind1();
  // The asked size is fitted between 16 and the monitor size divided by the page count. 100 comes
  // down to 96, a multiple of 16; 2000 is cut to 1024; 5 is raised to 16; and with four pages 1000
  // is cut to 1024 / 4 = 256.
  struct Case {
    SHORT count, asked, kept;
  } cases[] = {{1, 100, 96}, {1, 2000, 1024}, {1, 5, 16}, {4, 1000, 256}};
  for (const Case& c : cases) {
    ram().SetRamMonitorPageCount(c.count);
    EXPECT_EQ(ram().SetRamMonitorPageSize(c.asked), S_OK);
    SHORT size = 0;
    ram().GetRamMonitorPageSize(&size);
    EXPECT_EQ(size, c.kept) << c.count << " pages, " << c.asked;
  }
  // With a count of 0 there is no share to divide, so the size is stored unfitted and S_FALSE
  // tells the caller so. Adding a page must then fail before it works out blocks per page.
  ram().SetRamMonitorPageCount(0);
  EXPECT_EQ(ram().SetRamMonitorPageSize(100), S_FALSE);
  SHORT size = 0;
  ram().GetRamMonitorPageSize(&size);
  EXPECT_EQ(size, 100) << "no pages: the raw size is kept";
  LONG address = 0x100;
  EXPECT_EQ(ram().AddRamMonitorPage(&address, 1), static_cast<HRESULT>(0x8004FF00)) << "no division by zero";
}

TEST_F(RamTest, TheExcludedRangeTakesTheWholeLength) {
  // The range is hexadecimal with both ends included, and it is set before Initialize runs.
  manager().defineValues["dmadisable"] = "1000-1FFF";
  MonitorKind1();
  // The start 0x0FF0 lies below the range but the last byte, 0x100F, lies inside, so testing the
  // start alone would let this through. The next area has both ends outside, 0x0F00 and 0x20FF,
  // and is caught because it encloses the range.
  EXPECT_EQ(ram().AddRamtraceArea(0x0FF0, 0x20), static_cast<HRESULT>(0x80043400));
  EXPECT_EQ(ram().AddRamtraceArea(0x0F00, 0x1200), static_cast<HRESULT>(0x80043400)) << "covering it";
  // The last byte is 0x0FFF, directly below the range, so a neighbour is accepted.
  EXPECT_EQ(ram().AddRamtraceArea(0x0F00, 0x100), S_OK);
  // The length 0x10000 has 16 low bits of zero; kept in 16 bits it would look like an empty area.
  EXPECT_EQ(ram().AddRamtraceArea(0x0000, 0x10000), static_cast<HRESULT>(0x80043400)) << "64 KB does not wrap";
}

TEST_F(RamTest, MonitorKind1PagesAndReads) {
  MonitorKind1();
  ram().SetRamMonitorPageCount(2);
  LONG address = 0x2010;
  ASSERT_EQ(ram().AddRamMonitorPage(&address, 7), S_OK);
  // The start is aligned downwards and written back through the pointer. The caller needs this
  // value, since removal below is asked with 0x2000 and not with 0x2010.
  EXPECT_EQ(address, 0x2000);
  ASSERT_EQ(target().monitorMaps.size(), 8u) << "16 blocks, two pages: 8 blocks a page";
  for (std::size_t i = 0; i < 8; ++i) {
    // Map areas are numbered from 1, and each map starts 64 bytes after the one before, so the
    // page runs from 0x2000 to 0x21FF.
    EXPECT_EQ(target().monitorMaps[i].area, static_cast<LONG>(i + 1));
    EXPECT_EQ(target().monitorMaps[i].start, 0x2000 + 64 * i);
  }
  // Address and number must both match the added page: 9 is refused, and the page is still there
  // for the removal with 7.
  EXPECT_EQ(ram().RemoveRamMonitorPage(0x2000, 9), static_cast<HRESULT>(0x8004FF00));
  EXPECT_EQ(ram().RemoveRamMonitorPage(0x2000, 7), S_OK);

  // An area reads only the span from its first to its last asked byte.
  target().monitorReads.clear();
  // Both areas fall in the block 0x3000 to 0x303F and so share one read. It runs from 0x3005 to
  // 0x3010, which is 12 bytes, and not over the whole 64.
  ASSERT_EQ(ram().AddRamtraceArea(0x3005, 3), S_OK);
  ASSERT_EQ(ram().AddRamtraceArea(0x3010, 1), S_OK);
  target().Poke(0x3005, {0x11, 0x22, 0x33});
  EXPECT_EQ(ram().IsRamtraceEmpty(), S_OK);
  ASSERT_EQ(ram().UpdateRamtrace(0), S_OK);
  ASSERT_EQ(target().monitorReads.size(), 1u);
  EXPECT_EQ(target().monitorReads[0], std::make_pair(ULONG{0x3005}, 12));
  EXPECT_EQ(Data(0x3005, 3), (std::vector<std::pair<int, int>>{{0x11, 7}, {0x22, 7}, {0x33, 7}}));
  // Clearing takes the access bits away and keeps the valid bit, so 7 becomes 1 while the byte
  // 0x11 stays.
  EXPECT_EQ(ram().ClearRamtraceStatus(0x3005, 3), S_OK);
  EXPECT_EQ(Data(0x3005, 1), (std::vector<std::pair<int, int>>{{0x11, 1}}));
  EXPECT_EQ(Data(0x3005, 0), (std::vector<std::pair<int, int>>{}));
  VARIANT none;
  VariantInit(&none);
  EXPECT_EQ(ram().GetRamtraceData(0x3005, 0, &none), static_cast<HRESULT>(0x8004FF00));

  // While the target is suspended nothing is read.
  CComVariant six(LONG{6}), empty;
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &six;
  ram().OnDebugEvent(0x2400, byRef, empty);
  // The update still answers S_OK; the unchanged read count is what shows that it was skipped.
  // Event 0x2000 lets reading go on, and the next update adds the second read.
  EXPECT_EQ(ram().UpdateRamtrace(0), S_OK);
  EXPECT_EQ(target().monitorReads.size(), 1u);
  ram().OnDebugEvent(0x2000, empty, empty);
  ram().UpdateRamtrace(0);
  EXPECT_EQ(target().monitorReads.size(), 2u);
}

TEST_F(RamTest, MonitorKind2MarksChangedBytes) {
  ASSERT_EQ(Add("E", "0x1000", "0x1000", "eram"), S_OK);
  Set("Sensitive", 1);
  Set("Rammonitor", 2);
  Set("BlockSize", 64);
  Set("MaxPage", 2);
  target().kinds.insert(kTetherRamTrace);
  ASSERT_EQ(ram().Initialize(), S_OK);
  // The bytes are in place before the area is added, so they belong to the baseline and the first
  // update reports them with status 1.
  target().Poke(0x1100, {1, 2});
  ASSERT_EQ(ram().AddRamtraceArea(0x1100, 2), S_OK);
  ASSERT_FALSE(target().monitorMaps.empty());
  EXPECT_EQ(target().monitorMaps.back().count, 1);
  ASSERT_EQ(ram().UpdateRamtrace(0), S_OK);
  EXPECT_EQ(Data(0x1100, 2), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}})) << "unchanged since the baseline";
  // Changes are judged against the latest update and not against the first baseline. The 9 gets 4
  // added once, giving 5, and falls back to 1 when the next update reads it again.
  target().Poke(0x1101, {9});
  ASSERT_EQ(ram().UpdateRamtrace(0), S_OK);
  EXPECT_EQ(Data(0x1100, 2), (std::vector<std::pair<int, int>>{{1, 1}, {9, 5}}));
  ASSERT_EQ(ram().UpdateRamtrace(0), S_OK);
  EXPECT_EQ(Data(0x1101, 1), (std::vector<std::pair<int, int>>{{9, 1}})) << "read twice unchanged";

  EXPECT_EQ(ram().AddRamtraceArea(0x5000, 1), static_cast<HRESULT>(0x80049000)) << "outside every map area";
  // "MaxPage" allows two blocks. The area at 0x1100 holds one and this one takes the second, so
  // 0x1900 finds none left, while 0x1104 needs no new block because it fits in the first.
  ASSERT_EQ(ram().AddRamtraceArea(0x1800, 4), S_OK);
  EXPECT_EQ(ram().AddRamtraceArea(0x1900, 4), static_cast<HRESULT>(0x8004FF00)) << "two blocks at most";
  EXPECT_EQ(ram().AddRamtraceArea(0x1104, 4), S_OK) << "an existing block takes it within 64 bytes";

  // A map the target refuses gives that call's block back.
  target().setMapAnswer2 = -7;
  ASSERT_EQ(ram().RemoveRamtraceArea(0x1800, 4), S_OK);
  EXPECT_EQ(ram().AddRamtraceArea(0x1A00, 4), static_cast<HRESULT>(0x8004FF07));
  target().setMapAnswer2 = 0;
  EXPECT_EQ(ram().AddRamtraceArea(0x1A00, 4), S_OK);
}

TEST_F(RamTest, MonitorKind3SendsEveryMapAgainInListOrder) {
  ASSERT_EQ(Add("E", "0x1000", "0x1000", "eram"), S_OK);
  Set("Sensitive", 1);
  Set("Rammonitor", 3);
  // "MaxPage" asks for 8 pages, but with a trace size of 64 the object settles on 4 pages of 32,
  // so callers should ask for the count and size after Initialize.
  Set("BlockSize", 1);
  Set("MaxPage", 8);
  target().kinds.insert(kTetherRamTrace);
  target().ramTraceSize = 64;
  ASSERT_EQ(ram().Initialize(), S_OK);
  SHORT value = 0;
  ram().GetRamMonitorPageCount(&value);
  EXPECT_EQ(value, 4);
  ram().GetRamMonitorPageSize(&value);
  EXPECT_EQ(value, 32);
  LONG a = 0x1000, b = 0x1100, c = 0x1200, d = 0x1300;
  ASSERT_EQ(ram().AddRamMonitorPage(&a, 1), S_OK);
  ASSERT_EQ(ram().AddRamMonitorPage(&b, 2), S_OK);
  ASSERT_EQ(ram().AddRamMonitorPage(&c, 3), S_OK);
  // The middle page is taken out so that the list has a gap: pages a and c remain on maps 1 and 3.
  ASSERT_EQ(ram().RemoveRamMonitorPage(b, 2), S_OK);
  EXPECT_EQ(target().clearedMaps.back(), 2) << "the middle page's own map";
  // Both records are emptied here so that the checks below see what the next add alone sends.
  target().clearedMaps.clear();
  target().monitorMaps.clear();
  ASSERT_EQ(ram().AddRamMonitorPage(&d, 4), S_OK);
  // The remaining maps are cleared under their old numbers before the list is sent again. Page c
  // thereby moves from map 3 to map 2, and the new page d takes map 3. A map number is therefore
  // no lasting name for a page.
  EXPECT_EQ(target().clearedMaps, (std::vector<int>{1, 3}));
  ASSERT_EQ(target().monitorMaps.size(), 3u);
  std::vector<std::pair<LONG, ULONG>> sent;
  for (const auto& map : target().monitorMaps) sent.emplace_back(map.area, map.start);
  EXPECT_EQ(sent, (std::vector<std::pair<LONG, ULONG>>{{1, 0x1000}, {2, 0x1200}, {3, 0x1300}}));
}

TEST_F(RamTest, TraceWordPairsAreNumberedAndMarked) {
  Set("Sensitive", 1);
  Set("Rammonitor", 0);
  Set("RamTraceType", 0);
  Set("BlockSize", 1);
  Set("WordAccess", 2);
  target().kinds.insert(kTetherRamTrace);
  target().ramTraceSize = 16;
  ASSERT_EQ(ram().Initialize(), S_OK);
  LONG free = 0;
  ASSERT_EQ(ram().GetFreeRamtraceSize(&free), S_OK);
  // A block size of 1 makes each of the 16 bytes a block, so the area of four below brings the
  // free size to 12.
  EXPECT_EQ(free, 16);
  ASSERT_EQ(ram().AddRamtraceArea(0x100, 4), S_OK);
  ASSERT_EQ(target().traceNumbers.size(), 1u);
  EXPECT_EQ(target().traceNumbers[0], (std::vector<WORD>{1, 2, 3, 4}));
  // The target gets 0x10000 added to each address, so 0x100 goes out as 0x10100. Callers go on
  // using the plain address.
  EXPECT_EQ(target().traceAddresses[0], (std::vector<ULONG>{0x10100, 0x10101, 0x10102, 0x10103}));
  EXPECT_EQ(target().traceModes[0], 1);
  ram().GetFreeRamtraceSize(&free);
  EXPECT_EQ(free, 12);
  // An add sends the complete list and not just the new byte: the second request holds five
  // numbers, starting at 1 again.
  ASSERT_EQ(ram().AddRamtraceArea(0x200, 1), S_OK);
  ASSERT_EQ(target().traceNumbers.size(), 2u);
  EXPECT_EQ(target().traceNumbers[1], (std::vector<WORD>{1, 2, 3, 4, 5})) << "every byte numbered again";

  // Without access bit maps a valid byte gets status 1 and 4.
  target().Poke(0x100, {0x5A});
  ASSERT_EQ(ram().UpdateRamtrace(0), S_OK);
  EXPECT_EQ(Data(0x100, 1), (std::vector<std::pair<int, int>>{{0x5A, 5}}));
  // Removal gives the byte back to the free size, which returns to 12, and a second removal of the
  // same area finds nothing and fails.
  ASSERT_EQ(ram().RemoveRamtraceArea(0x200, 1), S_OK);
  ram().GetFreeRamtraceSize(&free);
  EXPECT_EQ(free, 12);
  EXPECT_EQ(ram().RemoveRamtraceArea(0x200, 1), static_cast<HRESULT>(0x8004FF00));
}

TEST_F(RamTest, TraceKind2TakesSingleBytesAndReadsEachAtItsAddress) {
  Set("Sensitive", 1);
  // "Rammonitor" is not set here, so the trace type picks the descriptor.
  Set("RamTraceType", 2);
  Set("BlockSize", 4);
  Set("BlockNum", 2);
  target().kinds.insert(kTetherRamTrace);
  target().kinds.insert(kTetherKavelC1BrixCommand);
  ASSERT_EQ(ram().Initialize(), S_OK);
  EXPECT_EQ(ram().CheckBlockAddress(0x100, 2), S_FALSE);
  // The object refuses two bytes through its address check, with 0x80049000. The descriptor
  // refuses them itself too when called directly, with its own code 0x8004FF00.
  EXPECT_EQ(ram().AddRamtraceArea(0x100, 2), static_cast<HRESULT>(0x80049000));
  ASSERT_EQ(ram().AddRamtraceArea(0x101, 1), S_OK);
  ASSERT_EQ(ram().AddRamtraceArea(0x102, 1), S_OK);
  EXPECT_EQ(ram().MainDescriptor()->AddArea(0x103, 2), static_cast<HRESULT>(0x8004FF00));
  target().Poke(0x101, {0x31, 0x32});
  // Emptied after the adds so that the log holds the reads of the update alone; 257 and 258 are
  // 0x101 and 0x102 in decimal.
  target().log.clear();
  ASSERT_EQ(ram().UpdateRamtrace(0), S_OK);
  EXPECT_EQ(target().log, (std::vector<std::string>{"ReadFlashMemory 257", "ReadFlashMemory 258"}))
      << "each byte at its own address";
  EXPECT_EQ(Data(0x101, 2), (std::vector<std::pair<int, int>>{{0x31, 5}, {0x32, 5}}));
  ASSERT_EQ(ram().UpdateRamtrace(0), S_OK);
  // Nothing was poked between the two updates, so the 4 is gone and the valid bit remains.
  EXPECT_EQ(Data(0x101, 2), (std::vector<std::pair<int, int>>{{0x31, 1}, {0x32, 1}}));
}

TEST_F(RamTest, StoppingTheTrace) {
  MonitorKind1();
  // The argument 4 asks for a stop instead of a read. Whether it can be done depends on the
  // descriptor's kind and then on the target's stop flag.
  EXPECT_EQ(ram().UpdateRamtrace(4), static_cast<HRESULT>(0x8004FF00)) << "kind 1 cannot stop";
  Set("Rammonitor", 2);
  Set("BlockSize", 16);
  // Initialize is called again without Terminate, and the new settings replace the kind 1
  // descriptor.
  ASSERT_EQ(ram().Initialize(), S_OK);
  target().stopFlag = 0;
  EXPECT_EQ(ram().UpdateRamtrace(4), static_cast<HRESULT>(0x8004FF00));
  target().stopFlag = 1;
  EXPECT_EQ(ram().UpdateRamtrace(4), S_OK);
  EXPECT_EQ(target().log.back(), "SetRamTraceStop 2 4");
}

}  // namespace
}  // namespace fxbasetest
