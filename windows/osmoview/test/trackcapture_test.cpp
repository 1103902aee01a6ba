// The memory capture targets over a ring log in the fake target: the ring
// read whole, walked from the next-write entry or from the decoder's start
// marker, one turn at most; the RAM monitor's record pairs.
#include <gtest/gtest.h>

#include "debuggerfakes/fakeeventinfo.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/faketrace.h"
#include "debuggerfakes/nodispatch.h"
#include "kernelcodes.h"
#include "win/handles.h"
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

namespace ovtest {
namespace {

class OneEntryKernel : public NullKernel {
 public:
  int GetTrackerArea() override { return 1; }
};

// The trace's records of the log entry's writes: (address, data, status).
class TraceWrites : public zc::ComClass<TraceWrites, dbgfake::TraceCommandDefaults> {
 public:
  ZELT_FAKE_SLOT_ONLY_DISPATCH
  struct Write {
    LONG address, data;
    SHORT status;
  };
  std::vector<Write> writes;
  HRESULT rangeAnswer = S_OK;
  LONG flag = 0;
  int clears = 0;
  HRESULT GetTraceRange(LONG* end, LONG* rangeFlag, LONG* start, LONG* extra) override {
    *end = static_cast<LONG>(writes.size());
    *rangeFlag = flag;
    *start = 0;
    *extra = 0;
    return rangeAnswer;
  }
  HRESULT GetTraceData(LONG index, LONG* address, LONG* data, LONG* extra, SHORT* status) override {
    const Write& w = writes[static_cast<std::size_t>(index)];
    *address = w.address;
    *data = w.data;
    *extra = 0;
    *status = w.status;
    return S_OK;
  }
  HRESULT SetTraceOptionA(LONG) override { return S_OK; }
  HRESULT ClearTraceMemory() override {
    ++clears;
    return S_OK;
  }
};

class MirraTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    osmo::Shell().env.kernelKind = osmo::kKernelQuori4;
    osmo::Shell().kernel = &kernel_;
    program_->typeSizes = {{"unsigned short", 2}, {"unsigned long", 4}, {"unsigned int", 4}, {"char", 1}};
    program_->symbols["_Osmo_Rlog"] = 0x1000;
    target_->Poke(0x1000, {0x00, 0x20, 0x00, 0x00});  // the entry at 0x2000
    events_ = dbgfake::NewScripted();
    events_->members["CopyFirstHeldEvent"] = [this](dbgfake::ScriptArgs& a) -> HRESULT {
      if (!held_) return static_cast<HRESULT>(0x8004FF00);
      held_->AddRef();
      *a[0]->ppunkVal = held_.Get();
      return S_OK;
    };
    events_->members["RemoveHeldEvents"] = [this](dbgfake::ScriptArgs&) {
      held_ = nullptr;
      ++removed_;
      return S_OK;
    };
    events_->members["SetHeldEvent"] = [this](dbgfake::ScriptArgs& a) {
      held_ = static_cast<IUnknown*>(zw::PointerFromToken(a[0]->ulVal));
      return S_OK;
    };
    trace_ = zc::MakeObject<TraceWrites>();
    histview_ = dbgfake::NewScripted();
    histview_->members["Suspended"] = [this](dbgfake::ScriptArgs& a) {
      suspended_.push_back(a[0]->boolVal != VARIANT_FALSE);
      return S_OK;
    };
    host_->SetObject("HistView.Service", histview_.Get());
    osmo::Shell().events = events_.Get();
    osmo::Shell().trace = trace_.Get();
    osmo::Shell().app = static_cast<zaddin::IApplication*>(host_.Get());
  }
  void TearDown() override {
    osmo::Shell().events = nullptr;
    osmo::Shell().trace = nullptr;
    osmo::Shell().app = nullptr;
    osmo::Shell().kernel = nullptr;
    held_ = nullptr;
    KernelTest::TearDown();
  }
  dbgfake::FakeEventInfo* Held() { return static_cast<dbgfake::FakeEventInfo*>(held_.Get()); }

  OneEntryKernel kernel_;
  dbgfake::FakeEventInfoClass infos_;
  zc::ComPtr<dbgfake::ScriptedObject> events_, histview_;
  zc::ComPtr<zc::ComObject<TraceWrites>> trace_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<IUnknown> held_;
  int removed_ = 0;
  std::vector<bool> suspended_;
};

TEST_F(MirraTest, TheAreaEventIsHeldAndTheCaptureSwitchesItsTriggerAndTheTraceWindow) {
  CTrackTargetMirra mirra;
  EXPECT_EQ(1, mirra.UsesTraceEvent());
  EXPECT_EQ(0, mirra.capturing);
  ASSERT_EQ(0, mirra.CheckReady());
  EXPECT_EQ(0, removed_) << "nothing was held";
  ASSERT_NE(nullptr, Held());
  EXPECT_EQ("Tracker_Area", Held()->texts["Name"]);
  EXPECT_EQ("0x2000", Held()->texts["AddressS"]);
  EXPECT_EQ("0x200f", Held()->texts["AddressE"]);
  EXPECT_EQ("Write", Held()->texts["Status"]);
  EXPECT_EQ(-1, Held()->numbers["AddressType"]);
  EXPECT_EQ(5, Held()->numbers["AddressCondition"]);
  // A second check replaces the held event.
  ASSERT_EQ(0, mirra.CheckReady());
  EXPECT_EQ(1, removed_);
  EXPECT_EQ(0, mirra.ToggleCapture());
  EXPECT_EQ(1, mirra.capturing);
  EXPECT_EQ(3, Held()->numbers["Trigger"]);
  EXPECT_EQ(0, mirra.ToggleCapture());
  EXPECT_EQ(0, mirra.capturing);
  EXPECT_EQ(-1, Held()->numbers["Trigger"]);
  EXPECT_EQ((std::vector<bool>{false, true}), suspended_);
  // Without the trace window the flag still changes.
  host_->SetObject("HistView.Service", nullptr);
  EXPECT_EQ(-9, mirra.ToggleCapture());
  EXPECT_EQ(1, mirra.capturing);
  EXPECT_EQ(1, mirra.StopTrace());
  EXPECT_EQ(1, trace_->clears);
}

TEST_F(MirraTest, TheTraceKeepsTheWritesAtFieldStartsAndTheLaterOfTwoAtOneAddress) {
  CTrackTargetMirra mirra;
  EXPECT_EQ(-5, mirra.Collect()) << "an empty range holds no record";
  trace_->writes = {{0x2000, 5, 0x13},
                    {0x2000, 7, 0x13},  // the later data at one address
                    {0x2008, 0x1111, 0x23},
                    {0x200A, 0x2222, 0x23},  // a 32-bit field in two halves
                    {0x2004, 9, 0x11}};      // not a write to keep
  ASSERT_EQ(0, mirra.Collect());
  EXPECT_EQ((std::vector<LONG>{0, 8}), mirra.offsets);
  EXPECT_EQ((std::vector<LONG>{7, 0x1111}), mirra.values);
  trace_->flag = 1;
  EXPECT_EQ(-11, mirra.Collect());
  trace_->flag = 0;
  trace_->writes = {{0x2004, 9, 0x11}};
  EXPECT_EQ(-5, mirra.Collect());
  trace_->rangeAnswer = S_FALSE;
  EXPECT_EQ(-4, mirra.Collect());
}

}  // namespace
}  // namespace ovtest
