// The memory capture targets over a ring log in the fake target: the ring
// read whole, walked from the next-write entry or from the decoder's start
// marker, one turn at most; the RAM monitor's record pairs.
#include <gtest/gtest.h>

#include "kernelcodes.h"
#include "shell.h"
#include "support.h"
#include "trackcapture.h"

namespace ovtest {
namespace {

class RingKernel : public NullKernel {
 public:
  int next = 3;
  int GetTrackerArea() override { return 10; }
  int ReadLogNext() override { return next; }
};

class TrackCaptureTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    osmo::Shell().env.kernelKind = osmo::kKernelQuori4;
    osmo::Shell().kernel = &kernel_;
    program_->typeSizes = {{"unsigned short", 2}, {"unsigned long", 4}, {"unsigned int", 4}, {"char", 1}};
    program_->symbols["_Osmo_Rlog"] = 0x1000;
    target_->Poke(0x1000, {0x00, 0x20, 0x00, 0x00});  // the log at 0x2000
    for (int e = 0; e < 10; ++e) target_->Poke(0x2000 + 16 * e, {static_cast<std::uint8_t>(100 + e)});
  }
  void TearDown() override {
    osmo::Shell().kernel = nullptr;
    KernelTest::TearDown();
  }
  // The entry codes in walk order.
  static std::vector<LONG> Walk(CTrackTargetBrix& target, CTrackDataLog* decoder) {
    std::vector<LONG> codes;
    int index = target.FindRecordStart(-1, decoder);
    LONG offset = 0, value = 0;
    while (target.NextPair(index, offset, value))
      if (offset == 0) codes.push_back(value);
    return codes;
  }
  RingKernel kernel_;
};

TEST_F(TrackCaptureTest, TheRingIsWalkedFromTheNextWriteEntry) {
  CTrackTargetUsingUserMemory target;
  EXPECT_EQ(0, target.CheckReady());
  EXPECT_EQ(1, target.ToggleCapture());  // a memory target stays on
  ASSERT_EQ(0, target.Collect());
  EXPECT_EQ(70u, target.pairCount);
  EXPECT_EQ((std::vector<LONG>{103, 104, 105, 106, 107, 108, 109, 100, 101, 102}), Walk(target, nullptr));
}

TEST_F(TrackCaptureTest, AStartMarkerStartsTheWalkThatStillEndsAtTheNextWriteEntry) {
  target_->Poke(0x2000 + 16 * 6, {0x00});  // entry 6 holds the marker (0, 0)
  CTrackTargetBrix target;
  ASSERT_EQ(0, target.Collect());
  CTrackDataLogOsmoVorn markerless;
  struct Marked : CTrackDataLogOsmoVorn {
    int GetStartMarker(LONG& offset, LONG& value) override { return offset = value = 0, 1; }
  } marked;
  EXPECT_EQ((std::vector<LONG>{0, 107, 108, 109, 100, 101, 102}), Walk(target, &marked));
  // A next-write index beyond the ring: one whole turn from the marker.
  kernel_.next = 50;
  EXPECT_EQ((std::vector<LONG>{0, 107, 108, 109, 100, 101, 102, 103, 104, 105}), Walk(target, &marked));
  EXPECT_TRUE(Walk(target, &markerless).empty());  // nothing to start from
}

TEST_F(TrackCaptureTest, RamMonitorRecordsInEitherByteOrder) {
  const DWORD words[4] = {0x11223344, 0x55667788, 9, 10};
  std::vector<std::pair<LONG, LONG>> big, little;
  osmo::RamMonitorPairs(words, false, big);
  osmo::RamMonitorPairs(words, true, little);
  EXPECT_EQ((std::pair<LONG, LONG>{2, 0x3344}), big[2]);  // bits 0-15 of w0
  EXPECT_EQ((std::pair<LONG, LONG>{2, 0x1122}), little[2]);
  EXPECT_EQ((std::pair<LONG, LONG>{0, 0x11}), big[0]);
  EXPECT_EQ((std::pair<LONG, LONG>{12, 10}), big[6]);
  EXPECT_EQ(7u, little.size());
}

TEST_F(TrackCaptureTest, TraceWritesBecomePairsAtTheFieldsStarts) {
  osmo::Shell().env.kernelKind = osmo::kKernelVorn;
  program_->symbols["OsmoC_EVT"] = 0x1255;
  auto layout = CreateTrackStruct();
  const DWORD write2 = 3 | (2u << 4), write4 = 3;
  std::vector<osmo::TraceWrite> writes = {
      {0x1255, 0x12340001, write2},       // the code, a 16-bit write: masked
      {0x1255 + 2, 8, write2},            //
      {0x1255 + 2, 9, write2},            // the same address again: the later data
      {0x1255 + 3, 0x77, 3 | (1u << 4)},  // not a field's start
      {0x1255 + 4, 0xAAAA, 1},            // not a kept write
      {0x1255 + 6, 0x5555, write4},       //
      {0x2000, 1, write4},                // outside the entry
  };
  std::vector<std::pair<LONG, LONG>> pairs;
  osmo::TraceWritesToPairs(writes, *layout, true, pairs);
  EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{{0, 1}, {2, 9}, {6, 0x5555}}), pairs);

  // A 32-bit field written as two 16-bit writes keeps the write at its start.
  osmo::Shell().env.kernelKind = osmo::kKernelQuori4;
  program_->symbols["_Osmo_Rlog"] = 0x1000;
  auto i4 = CreateTrackStruct();
  std::vector<std::pair<LONG, LONG>> halves;
  osmo::TraceWritesToPairs({{0x2000 + 8, 0x1111, write2}, {0x2000 + 10, 0x2222, write2}}, *i4, true, halves);
  EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{{8, 0x1111}}), halves);
}

TEST_F(TrackCaptureTest, ALogWithoutEntriesIsNotReady) {
  struct Empty : NullKernel {
    int GetTrackerArea() override { return 0; }
  } empty;
  osmo::Shell().kernel = &empty;
  CTrackTargetBrix target;
  EXPECT_EQ(-10, target.CheckReady());
  osmo::Shell().kernel = &kernel_;
}

}  // namespace
}  // namespace ovtest
