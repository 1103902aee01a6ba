// The capture targets: the memory targets over a ring log in the fake
// target (the ring read whole, walked from the next-write entry or from the
// decoder's start marker, one turn at most); the event targets over the
// held "Tracker_Area" event, the emulator's trace, the trace module's
// settings and data trace, and the RAM monitor's block and records.
#include <gtest/gtest.h>

#include <array>
#include <map>

#include "debuggerfakes/fakeeventinfo.h"
#include "debuggerfakes/fakehost.h"
#include "debuggerfakes/faketrace.h"
#include "debuggerfakes/nodispatch.h"
#include "debuggerfakes/osmoramtrace.h"
#include "kernelcodes.h"
#include "oleaut/bstr.h"
#include "oleaut/ccomvariant.h"
#include "oleaut/safearray.h"
#include "win/handles.h"
#include "shell.h"
#include "support.h"
#include "trackcapture.h"

namespace ovtest {
namespace {

// Describes a ring of ten entries whose next write goes to entry 3. Entry 3 is thus the oldest,
// and a full walk runs from 3 to 9 and then from 0 to 2. A test changes next to move that point or
// to put it outside the ring.
class RingKernel : public NullKernel {
 public:
  int next = 3;
  int GetTrackerArea() override { return 10; }
  int ReadLogNext() override { return next; }
};

// The log is found in two steps: the symbol _Osmo_Rlog gives 0x1000, and the little-endian long
// stored there gives 0x2000. Entry e takes 16 bytes at 0x2000 + 16 * e and starts with the code
// 100 + e, so the codes show the walk order; entry 3, at 0x2030, holds 103.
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
    // The shell was given the address of a fixture member, so it is cleared before the fixture
    // goes away.
    osmo::Shell().kernel = nullptr;
    KernelTest::TearDown();
  }
  // The entry codes in walk order.
  static std::vector<LONG> Walk(CTrackTargetBrix& target, CTrackDataLog* decoder) {
    std::vector<LONG> codes;
    int index = target.FindRecordStart(-1, decoder);
    LONG offset = 0, value = 0;
    // NextPair moves index on and gives one field for each call. Every entry has a single field at
    // offset 0, its code, so keeping only those yields one value for each entry. When
    // FindRecordStart finds no start, the loop ends at once and the result is empty.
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
  // Ten entries of seven fields each.
  EXPECT_EQ(70u, target.pairCount);
  EXPECT_EQ((std::vector<LONG>{103, 104, 105, 106, 107, 108, 109, 100, 101, 102}), Walk(target, nullptr));
}

TEST_F(TrackCaptureTest, AStartMarkerStartsTheWalkThatStillEndsAtTheNextWriteEntry) {
  target_->Poke(0x2000 + 16 * 6, {0x00});  // entry 6 holds the marker (0, 0)
  CTrackTargetBrix target;
  ASSERT_EQ(0, target.Collect());
  CTrackDataLogOsmoVorn markerless;
  struct Marked : CTrackDataLogOsmoVorn {
    // The comma expression sets both outputs to 0 and then returns 1, which tells the walk that
    // this decoder has a marker. The pair (0, 0) means the value 0 at offset 0, which here only
    // entry 6 has.
    int GetStartMarker(LONG& offset, LONG& value) override { return offset = value = 0, 1; }
  } marked;
  // The walk takes entries 6 to 9, wraps to 0, 1 and 2, and stops before entry 3, the next to be
  // written: seven codes instead of ten.
  EXPECT_EQ((std::vector<LONG>{0, 107, 108, 109, 100, 101, 102}), Walk(target, &marked));
  // A next-write index beyond the ring: one whole turn from the marker.
  kernel_.next = 50;
  // No entry has index 50, so the walk ends after ten entries, from 6 round to 5. Collect is not
  // called again, which shows that the next-write index is read during the walk and not stored
  // with the pairs.
  EXPECT_EQ((std::vector<LONG>{0, 107, 108, 109, 100, 101, 102, 103, 104, 105}), Walk(target, &marked));
  EXPECT_TRUE(Walk(target, &markerless).empty());  // nothing to start from
}

TEST_F(TrackCaptureTest, RamMonitorRecordsInEitherByteOrder) {
  // Four words make one 16-byte entry: word 0 holds offsets 0, 1 and 2, word 1 holds 4 and 6, and
  // words 2 and 3 hold 8 and 12. The flag selects the byte order. From 0x11223344, false gives
  // 0x11 at offset 0 and 0x3344 at offset 2, while true gives 0x1122 at offset 2.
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
  // For this kernel the symbol is the address of the entry itself, with no pointer to follow, so a
  // write's offset is its address minus 0x1255.
  program_->symbols["OsmoC_EVT"] = 0x1255;
  auto layout = CreateTrackStruct();
  // The low bits hold 3 for a write to keep, and the bits from 4 up hold its size in bytes: 3 |
  // (2u << 4) is 0x23, a two-byte write. A four-byte write carries no size there.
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
  // Offset 0 keeps the low 16 bits of 0x12340001, which is 1, offset 2 keeps 9 in place of 8, and
  // offset 6 keeps 0x5555. The other three writes leave no pair.
  EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{{0, 1}, {2, 9}, {6, 0x5555}}), pairs);

  // A 32-bit field written as two 16-bit writes keeps the write at its start.
  osmo::Shell().env.kernelKind = osmo::kKernelQuori4;
  program_->symbols["_Osmo_Rlog"] = 0x1000;
  auto i4 = CreateTrackStruct();
  std::vector<std::pair<LONG, LONG>> halves;
  // The second half lies at offset 10, inside the field that starts at 8, so 0x2222 is dropped and
  // not joined to 0x1111.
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
  // The shell still holds the address of the local kernel, so the fixture's own is put back before
  // that local goes out of scope.
  osmo::Shell().kernel = &kernel_;
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

// Gives the event targets a log of a single entry. CTrackTargetBrix2 and CTrackTargetRAMMonitor
// refuse a log of 20 entries with -10.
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
  // Reports a range from 0 up to, but not including, writes.size(), so an empty list gives equal
  // ends. A test can change the answer or the flag separately, since the outputs are filled in
  // either case.
  HRESULT GetTraceRange(LONG* end, LONG* rangeFlag, LONG* start, LONG* extra) override {
    *end = static_cast<LONG>(writes.size());
    *rangeFlag = flag;
    *start = 0;
    *extra = 0;
    return rangeAnswer;
  }
  HRESULT GetTraceData(LONG index, LONG* address, LONG* data, LONG* extra, SHORT* status) override {
    // The index is not checked, so a reader must stay below the end that GetTraceRange gave.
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

// Here held_ acts as the event command's single slot: SetHeldEvent fills it, CopyFirstHeldEvent
// hands it out and RemoveHeldEvents empties it. Through Held() a test reads what a target wrote
// into its event. Each TraceAccess call adds its argument to traceAccess_, which records when the
// trace window was switched.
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
      // An empty slot is reported as a failure, which lets a target skip the removal when there is
      // nothing to remove; removed_ counts the removals that do happen.
      if (!held_) return static_cast<HRESULT>(0x8004FF00);
      // The caller gets a reference of its own through the out parameter. Without this AddRef, its
      // release would drop the reference that held_ relies on.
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
    histview_->members["TraceAccess"] = [this](dbgfake::ScriptArgs& a) {
      traceAccess_.push_back(a[0]->boolVal != VARIANT_FALSE);
      return S_OK;
    };
    host_->SetObject("HistView.Service", histview_.Get());
    osmo::Shell().events = events_.Get();
    osmo::Shell().trace = trace_.Get();
    osmo::Shell().app = static_cast<zaddin::IApplication*>(host_.Get());
  }
  void TearDown() override {
    // Targets created in a test body are destroyed before TearDown runs, so one that is still
    // capturing can use these partners in its destructor. They are cleared only afterwards.
    osmo::Shell().events = nullptr;
    osmo::Shell().trace = nullptr;
    osmo::Shell().app = nullptr;
    osmo::Shell().kernel = nullptr;
    held_ = nullptr;
    KernelTest::TearDown();
  }
  // The cast is unchecked and holds only while the slot contains an event of the fake class. An
  // empty slot gives null.
  dbgfake::FakeEventInfo* Held() { return static_cast<dbgfake::FakeEventInfo*>(held_.Get()); }

  OneEntryKernel kernel_;
  dbgfake::FakeEventInfoClass infos_;
  zc::ComPtr<dbgfake::ScriptedObject> events_, histview_;
  zc::ComPtr<zc::ComObject<TraceWrites>> trace_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  zc::ComPtr<IUnknown> held_;
  int removed_ = 0;
  std::vector<bool> traceAccess_;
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
  // The end address is inclusive: one 16-byte entry at 0x2000 ends at 0x2000 + 15 = 0x200f.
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
  // Starting the capture sends false and stopping it sends true, so the trace window goes without
  // trace access while the capture runs.
  EXPECT_EQ((std::vector<bool>{false, true}), traceAccess_);
  // Without the trace window the flag still changes.
  host_->SetObject("HistView.Service", nullptr);
  // The answer -9 reports the missing window and not the capture state; that has to be read from
  // capturing.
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
  // Five writes leave two pairs. 0x2000 keeps the later value 7 and 0x2008 keeps 0x1111, while
  // 0x200A is offset 10, where no field starts, and status 0x11 has 1 in its low bits instead of
  // 3.
  EXPECT_EQ((std::vector<LONG>{0, 8}), mirra.offsets);
  EXPECT_EQ((std::vector<LONG>{7, 0x1111}), mirra.values);
  // A raised range flag is refused with its own answer, although the writes behind it are the ones
  // just collected.
  trace_->flag = 1;
  EXPECT_EQ(-11, mirra.Collect());
  trace_->flag = 0;
  trace_->writes = {{0x2004, 9, 0x11}};
  EXPECT_EQ(-5, mirra.Collect());
  // S_FALSE counts as success under the COM rules, yet the target does not accept it from the
  // range call. The answer -4 is distinct from -5, which means that the range was readable but
  // held no write to keep.
  trace_->rangeAnswer = S_FALSE;
  EXPECT_EQ(-4, mirra.Collect());
}

}  // namespace
}  // namespace ovtest

namespace ovtest {
namespace {

// The trace module's settings behind the trace command's named calls,
// "get_<name>" and "put_<name>", and its data-trace records behind
// "GetPDTraceData": (address, data, 0, status) each.
class TraceModuleTest : public MirraTest {
 protected:
  void SetUp() override {
    MirraTest::SetUp();
    // From here on the trace module takes the place of the base fixture's trace_, so these tests
    // count the clearing of trace memory on module_.
    osmo::Shell().trace = module_.Get();
    osmo::Shell().cookie = 7;
    for (const auto& [name, initial] :
         std::vector<std::pair<std::string, CComVariant>>{{"CpuAndDmaTrace", CComVariant(ULONG{1}, VT_UI4)},
                                                          {"AdrCPatterns", CComVariant("0x10:0x1;")},
                                                          {"PcPdDistinction", CComVariant(ULONG{2}, VT_UI4)},
                                                          {"TraceMode", CComVariant(ULONG{1}, VT_UI4)}}) {
      settings_[name] = initial;
      // The init capture gives each closure its own copy of the name. A structured binding cannot
      // be captured directly in C++17, and a reference to it would dangle once the loop's list is
      // gone.
      module_->namedCalls["get_" + name] = [this, name = name](const VARIANT&, VARIANT* out) {
        return VariantCopy(out, &settings_[name]);
      };
      module_->namedCalls["put_" + name] = [this, name = name](const VARIANT& in, VARIANT*) {
        settings_[name] = in;
        return S_OK;
      };
    }
    module_->namedCalls["set_option_target"] = [](const VARIANT&, VARIANT*) { return S_OK; };
    module_->namedCalls["GetPDTraceData"] = [this](const VARIANT& in, VARIANT* out) -> HRESULT {
      const std::size_t i = static_cast<std::size_t>(in.lVal);
      // The call fails past the last record. CTrackTargetRAMMonitor takes that as the end of its
      // data, while CTrackTargetBrix2 needs a record marked as the last and answers -4 when the
      // call fails before one.
      if (i >= records_.size()) return E_FAIL;
      SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, 4);
      for (LONG w = 0; w < 4; ++w) SafeArrayPutElement(array, &w, &records_[i][static_cast<std::size_t>(w)]);
      // The variant takes over the array, so whoever clears it also destroys the array; it must
      // not be destroyed here.
      out->vt = VT_ARRAY | VT_UI4;
      out->parray = array;
      return S_OK;
    };
    // Sampling at 5 over 100 records, the trigger position 7.
    module_->mode = 2;
    module_->samplingPosition = 5;
    module_->samplingLength = 100;
    module_->triggerPosition = 7;
  }
  void TearDown() override {
    osmo::Shell().trace = nullptr;
    MirraTest::TearDown();
  }
  std::string Setting(const std::string& name) {
    CComVariant text;
    // Settings are held as numbers or strings, so each is converted to text for comparison: the
    // ULONG 1 reads as "1". A value that cannot be converted reads as "?".
    return SUCCEEDED(VariantChangeType(&text, &settings_[name], 0, VT_BSTR)) ? zo::AnsiFromBstr(text.bstrVal) : "?";
  }
  std::vector<std::string> Settings() {
    return {Setting("CpuAndDmaTrace"), Setting("AdrCPatterns"), Setting("PcPdDistinction"), Setting("TraceMode")};
  }
  // These must match the starting values in SetUp, in the order that Settings() lists them.
  // Comparing the two shows whether a capture has put everything back.
  std::vector<std::string> Initial() { return {"1", "0x10:0x1;", "2", "1"}; }

  zc::ComPtr<zc::ComObject<dbgfake::FakeTraceCommand>> module_ = zc::MakeObject<dbgfake::FakeTraceCommand>();
  std::map<std::string, CComVariant> settings_;
  std::vector<std::array<DWORD, 4>> records_;
};

using Brix2Test = TraceModuleTest;

TEST_F(Brix2Test, TheCaptureSwitchesTheTraceModuleToTheIramPatternAndPutsEverythingBack) {
  CTrackTargetBrix2 brix2;
  // Each area is a start, a length and a name. The RAM area is passed over, and 0xFFE000 is taken
  // before the later 0xFFF000.
  target_->mapAreas = {{0x100, 0x100, "RAM"}, {0xFFE000, 0x1000, "IRAM"}, {0xFFF000, 0x100, "iram"}};
  target_->configInts["DefaultTrigger/Trace on"] = 12;
  EXPECT_EQ(1, brix2.UsesTraceEvent());
  EXPECT_EQ(0, brix2.capturing);
  ASSERT_EQ(0, brix2.CheckReady());
  EXPECT_EQ("0xffe000:0x3;", brix2.adrCPatterns) << "the first iram area, its start and 3";
  EXPECT_EQ(1, Held()->numbers["AddressCondition"]);
  EXPECT_EQ("0x2000", Held()->texts["AddressS"]);
  // This event has a start address alone, with condition 1, where CTrackTargetMirra sets both ends
  // and condition 5.
  EXPECT_EQ(0u, Held()->texts.count("AddressE"));

  ASSERT_EQ(0, brix2.ToggleCapture());
  EXPECT_EQ(1, brix2.capturing);
  EXPECT_EQ(12, Held()->numbers["Trigger"]);
  // Compared with Initial(), all four settings differ: 1 becomes 0, the address pattern becomes
  // the one CheckReady built, 2 becomes 3 and 1 becomes 3.
  EXPECT_EQ((std::vector<std::string>{"0", "0xffe000:0x3;", "3", "3"}), Settings());
  EXPECT_EQ(0, module_->mode);
  EXPECT_EQ(5, module_->samplingPosition);
  EXPECT_EQ(175, module_->samplingLength);
  // This call has to come after the puts, both when the capture starts and when it stops, so the
  // test looks for it at the end of the log.
  EXPECT_EQ("set_option_target()", module_->namedLog.back());

  ASSERT_EQ(0, brix2.ToggleCapture());
  EXPECT_EQ(0, brix2.capturing);
  EXPECT_EQ(-1, Held()->numbers["Trigger"]);
  EXPECT_EQ(Initial(), Settings());
  EXPECT_EQ(2, module_->mode) << "the saved kind";
  EXPECT_EQ(0, module_->samplingPosition);
  EXPECT_EQ(100, module_->samplingLength);
  EXPECT_EQ(7, module_->triggerPosition);
  EXPECT_EQ(0, module_->triggerDelay);
  EXPECT_EQ("set_option_target()", module_->namedLog.back());
  EXPECT_EQ((std::vector<bool>{false, true}), traceAccess_);

  // Without an iram area there is no pattern.
  target_->mapAreas = {{0x100, 0x100, "RAM"}, {0, 0x100, "IRAM"}};
  ASSERT_EQ(0, brix2.CheckReady());
  // The area named IRAM starts at 0, and a start of 0 counts as no area found. CheckReady still
  // succeeds, so an empty pattern is a valid state.
  EXPECT_EQ("", brix2.adrCPatterns);
  EXPECT_EQ(1, brix2.StopTrace());
  EXPECT_EQ(1, module_->Calls("ClearTraceMemory"));
}

TEST_F(Brix2Test, ARefusalPutsBackWhatWasChangedAndLeavesTheCaptureOff) {
  {
    CTrackTargetBrix2 brix2;
    ASSERT_EQ(0, brix2.CheckReady());
    // This put stores nothing, so the setting still reads 2 after the refusal, and the comparison
    // with Initial() shows whether the settings changed before it were put back.
    module_->namedCalls["put_PcPdDistinction"] = [](const VARIANT&, VARIANT*) { return E_FAIL; };
    EXPECT_EQ(-6, brix2.ToggleCapture());
    EXPECT_EQ(0, brix2.capturing);
    EXPECT_EQ(-1, Held()->numbers["Trigger"]);
    EXPECT_EQ(Initial(), Settings());
    EXPECT_EQ(2, module_->mode) << "the trace command's values were not reached";
    EXPECT_EQ(0, module_->Calls("SetTraceMode"));
    EXPECT_TRUE(traceAccess_.empty());
  }
  settings_["PcPdDistinction"] = CComVariant(ULONG{2}, VT_UI4);
  module_->namedCalls["put_PcPdDistinction"] = [this](const VARIANT& in, VARIANT*) {
    settings_["PcPdDistinction"] = in;
    return S_OK;
  };
  {
    // The event command refuses the event after every setting changed:
    // the trace command's values go back too.
    CTrackTargetBrix2 brix2;
    ASSERT_EQ(0, brix2.CheckReady());
    // The replacement waits until CheckReady has run, because that call uses SetHeldEvent itself
    // to place the event.
    events_->members["SetHeldEvent"] = [](dbgfake::ScriptArgs&) { return E_FAIL; };
    EXPECT_EQ(-6, brix2.ToggleCapture());
    EXPECT_EQ(0, brix2.capturing);
    EXPECT_EQ(Initial(), Settings());
    EXPECT_EQ(2, module_->mode);
    EXPECT_EQ(100, module_->samplingLength);
    EXPECT_EQ(7, module_->triggerPosition);
  }
  // A new target has no event to put a trigger on, so CheckReady must come before ToggleCapture.
  EXPECT_EQ(-6, CTrackTargetBrix2().ToggleCapture()) << "no event kept";
}

TEST_F(Brix2Test, DestructionWhileCapturingPutsTheSettingsBack) {
  {
    // The inner block ends the target's life while it is capturing, so the checks that follow see
    // what its destructor did.
    CTrackTargetBrix2 brix2;
    ASSERT_EQ(0, brix2.CheckReady());
    ASSERT_EQ(0, brix2.ToggleCapture());
    // Without this check the comparison after the block could pass even if the capture had never
    // changed a setting.
    ASSERT_NE(Initial(), Settings());
  }
  EXPECT_EQ(Initial(), Settings());
  EXPECT_EQ(2, module_->mode);
  EXPECT_EQ(100, module_->samplingLength);
  EXPECT_EQ("set_option_target()", module_->namedLog.back());
}

TEST_F(Brix2Test, TheDataTraceKeepsTheLaterWriteAtOneAddressUnmaskedUpToTheLastRecord) {
  CTrackTargetBrix2 brix2;
  // In the status, 3 in the low two bits marks a write and bit 2 marks the last record. So 7 is a
  // last record that is also kept, and 4 in the later list is one that is not. Reading stops at
  // the 7, and the write at 0x2001 after it is not collected.
  records_ = {{0x2000, 5, 0, 3},
              {0x2000, 7, 0, 3},              // the later data at one address
              {0x2008, 0x12345678, 0, 0x23},  // a 16-bit size, not masked
              {0x2004, 9, 0, 1},              // not a write to keep
              {0x2006, 0x44, 0, 7},           // the last record
              {0x2001, 1, 0, 3}};
  ASSERT_EQ(0, brix2.Collect());
  // Offsets keep the order in which they were first seen, 0, 8, 6, and are not sorted; the second
  // write at 0x2000 replaces the value in its place.
  EXPECT_EQ((std::vector<LONG>{0, 8, 6}), brix2.offsets);
  EXPECT_EQ((std::vector<LONG>{7, 0x12345678, 0x44}), brix2.values);
  // Status 4 closes this trace, so it is read to its end and found to hold no write. That gives
  // -5, while a trace with no closing record gives -4.
  records_ = {{0x2004, 9, 0, 1}, {0x2006, 1, 0, 4}};
  EXPECT_EQ(-5, brix2.Collect()) << "no write to keep";
  records_ = {{0x2000, 5, 0, 3}};
  EXPECT_EQ(-4, brix2.Collect()) << "the trace ended before its last record";
  module_->namedCalls.erase("GetPDTraceData");
  EXPECT_EQ(-4, brix2.Collect());
}

class RamMonitorTest : public TraceModuleTest {
 protected:
  void SetUp() override {
    TraceModuleTest::SetUp();
    // The scripted events object must also answer to this interface, because the RAM monitor
    // target needs the manager object that the host supplies.
    events_->identities = {pilothub::IID_IEventCommand};
    host_->SetObject("PilotHubLib.Manager", events_.Get());
    host_->SetObject("PilotHubLib.RamtraceCommand", ramtrace_.Get());
  }
  // Picks the notifications with id 0x2600 and keeps their two values in the order sent. The first
  // value is the channel, so (0, 1) followed by (1, 1) means that both were asked for.
  std::vector<std::pair<unsigned long, unsigned long>> ChannelRequests() {
    std::vector<std::pair<unsigned long, unsigned long>> asked;
    for (const auto& n : host_->Notifications())
      if (n.id == 0x2600) asked.emplace_back(n.firstValue, n.secondValue);
    return asked;
  }
  zc::ComPtr<zc::ComObject<dbgfake::OsmoRamMonitorTrace>> ramtrace_ = zc::MakeObject<dbgfake::OsmoRamMonitorTrace>();
};

TEST_F(RamMonitorTest, TheCaptureTakesBothChannelsAndOneBlockAndGivesThemBack) {
  CTrackTargetRAMMonitor monitor;
  EXPECT_EQ(1, monitor.UsesTraceEvent());
  EXPECT_EQ(1, monitor.NeedsTraceStop());
  ASSERT_EQ(0, monitor.CheckReady());
  EXPECT_EQ("0x2000", Held()->texts["AddressS"]);
  EXPECT_EQ("0xFF", Held()->texts["DataMask"]);
  EXPECT_EQ("0x00", Held()->texts["DataS"]);
  for (const char* one : {"AddressCondition", "DataType", "DataCondition"}) EXPECT_EQ(1, Held()->numbers[one]) << one;

  // The granted address differs from the requested 0x2000, so the test can tell that the stop
  // gives back what was granted.
  ramtrace_->grantedBlock = 0x3000;
  ASSERT_EQ(0, monitor.ToggleCapture());
  EXPECT_EQ(1, monitor.capturing);
  EXPECT_EQ((std::vector<std::pair<unsigned long, unsigned long>>{{0, 1}, {1, 1}}), ChannelRequests());
  EXPECT_EQ(55, Held()->numbers["Trigger"]) << "the default \"Read data\" trigger";
  EXPECT_EQ((std::vector<std::string>{"AddRamMonitorPage 0x2000 7", "GetRamMonitorPageSize", "SetRamMonitorPageSize 32",
                                      "UpdateRamtrace 2"}),
            ramtrace_->log);
  // Unlike CTrackTargetBrix2, this capture leaves the address pattern and TraceMode as they were
  // and changes only the other two settings.
  EXPECT_EQ((std::vector<std::string>{"0", "0x10:0x1;", "4", "1"}), Settings());

  ramtrace_->log.clear();
  ASSERT_EQ(0, monitor.ToggleCapture());
  EXPECT_EQ(0, monitor.capturing);
  EXPECT_EQ(-1, Held()->numbers["Trigger"]);
  // The stop undoes the start in reverse: the RAM trace is updated first, then the page size
  // returns from 32 to 16, and the block is removed last.
  EXPECT_EQ((std::vector<std::string>{"UpdateRamtrace 3", "SetRamMonitorPageSize 16", "RemoveRamMonitorPage 0x3000 7"}),
            ramtrace_->log);
  EXPECT_EQ(Initial(), Settings());
  EXPECT_EQ((std::vector<bool>{false, true}), traceAccess_);
  EXPECT_EQ(1, monitor.StopTrace());
  EXPECT_EQ(1, module_->Calls("ClearTraceMemory"));
}

TEST_F(RamMonitorTest, ARefusalRunsTheStopSequenceForWhatWasTaken) {
  CTrackTargetRAMMonitor monitor;
  EXPECT_EQ(-6, monitor.ToggleCapture()) << "not checked";
  ASSERT_EQ(0, monitor.CheckReady());
  host_->SetNotifyAnswer(false);
  EXPECT_EQ(-6, monitor.ToggleCapture()) << "a channel owner refused";
  EXPECT_TRUE(ramtrace_->log.empty());
  // Channel 0 was refused, so channel 1 is not asked for and the RAM trace object is not called at
  // all.
  EXPECT_EQ((std::vector<std::pair<unsigned long, unsigned long>>{{0, 1}}), ChannelRequests());
  host_->SetNotifyAnswer(true);

  ramtrace_->failures["AddRamMonitorPage"] = E_FAIL;
  EXPECT_EQ(-6, monitor.ToggleCapture());
  // The stop sequence still sends UpdateRamtrace 3, but it skips the steps for things that were
  // never obtained.
  EXPECT_EQ((std::vector<std::string>{"AddRamMonitorPage 0x2000 7", "UpdateRamtrace 3"}), ramtrace_->log)
      << "no block and no size to give back";
  ramtrace_->failures.clear();
  ramtrace_->log.clear();

  module_->namedCalls["put_PcPdDistinction"] = [](const VARIANT&, VARIANT*) { return E_FAIL; };
  EXPECT_EQ(-6, monitor.ToggleCapture());
  EXPECT_EQ(0, monitor.capturing);
  EXPECT_EQ(-1, Held()->numbers["Trigger"]);
  // The block and the page size were taken before the put was refused, so both go back.
  // UpdateRamtrace 2 is missing, which shows that a start changes the settings before it makes
  // that call.
  EXPECT_EQ((std::vector<std::string>{"AddRamMonitorPage 0x2000 7", "GetRamMonitorPageSize", "SetRamMonitorPageSize 32",
                                      "UpdateRamtrace 3", "SetRamMonitorPageSize 16", "RemoveRamMonitorPage 0x2000 7"}),
            ramtrace_->log);
  EXPECT_EQ(Initial(), Settings());
  EXPECT_TRUE(traceAccess_.empty());
}

TEST_F(RamMonitorTest, CheckReadyBindsEachPartnerInTurn) {
  struct Case {
    const char* missing;
    IDispatch* object;
    int answer;
  };
  // Each pass removes one object from the host, checks a fresh target and puts the object back, so
  // the answer depends on that partner alone.
  for (const Case& c :
       {Case{"PilotHubLib.RamtraceCommand", ramtrace_.Get(), -6}, Case{"PilotHubLib.Manager", events_.Get(), -6},
        Case{"HistView.Service", histview_.Get(), -9}}) {
    SCOPED_TRACE(c.missing);
    host_->SetObject(c.missing, nullptr);
    EXPECT_EQ(c.answer, CTrackTargetRAMMonitor().CheckReady());
    host_->SetObject(c.missing, c.object);
  }
  EXPECT_EQ(0, CTrackTargetRAMMonitor().CheckReady());
  events_->members["SetHeldEvent"] = [](dbgfake::ScriptArgs&) { return E_FAIL; };
  EXPECT_EQ(-3, CTrackTargetRAMMonitor().CheckReady());
  osmo::Shell().trace = nullptr;
  // SetHeldEvent still fails at this point, yet the answer is -6 and not -3: the trace command is
  // checked before the event is placed.
  EXPECT_EQ(-6, CTrackTargetRAMMonitor().CheckReady()) << "no trace command";
}

TEST_F(RamMonitorTest, ALogOfManyEntriesIsRefused) {
  struct Ring : NullKernel {
    int GetTrackerArea() override { return 20; }
  } ring;
  osmo::Shell().kernel = &ring;
  // Both targets follow a single entry, so a ring gets the same -10 that CTrackTargetBrix gives
  // for a log with no entries.
  EXPECT_EQ(-10, CTrackTargetRAMMonitor().CheckReady());
  EXPECT_EQ(-10, CTrackTargetBrix2().CheckReady());
  osmo::Shell().kernel = &kernel_;
}

TEST_F(RamMonitorTest, EachRecordIsOneLogEntryInTheTargetsByteOrder) {
  records_ = {{0x11223344, 0x55667788, 9, 10}, {0x01020304, 0x05060708, 11, 12}};
  CTrackTargetRAMMonitor monitor;
  target_->bigEndian = true;
  ASSERT_EQ(0, monitor.Collect());
  ASSERT_EQ(14u, monitor.pairCount);
  EXPECT_EQ((std::vector<LONG>{0, 1, 2, 4, 6, 8, 12}),
            std::vector<LONG>(monitor.offsets.begin(), monitor.offsets.begin() + 7));
  EXPECT_EQ((std::vector<LONG>{0x11, 0x22, 0x3344, 0x55, 0x7788, 9, 10}),
            std::vector<LONG>(monitor.values.begin(), monitor.values.begin() + 7));
  // Each record gives seven pairs, so index 9 is the third field of the second record: the low
  // half of 0x01020304 in big-endian order.
  EXPECT_EQ(0x0304, monitor.values[9]);
  target_->bigEndian = false;
  ASSERT_EQ(0, monitor.Collect());
  // The same words now give their upper half at offset 2 and their lowest byte at offset 0. The
  // byte order is taken from the target at each Collect.
  EXPECT_EQ(0x1122, monitor.values[2]);
  EXPECT_EQ(0x44, monitor.values[0]);
  records_.clear();
  // The first read already fails, which counts as a log without records. When the module lacks the
  // call altogether, the answer is -4 instead.
  EXPECT_EQ(-5, monitor.Collect());
  module_->namedCalls.erase("GetPDTraceData");
  EXPECT_EQ(-4, monitor.Collect());
}

// The one entry either target collected is walked from its start by the
// i4 kernel's decoder.
TEST_F(RamMonitorTest, TheCollectedEntryIsDecodedWhole) {
  // Both blocks describe the same entry, so they share one expected text. The byte 0xCE is shown
  // as -50 because it is read as signed: 206 - 256.
  const std::string expected = "1 2 20 5 -50 \n10 2 -50 20 -1 ";
  {
    // Packed for little-endian order: 20 in bits 0-7, 0xCE in bits 8-15 and 5 from bit 16 up,
    // which makes 0x0005CE14.
    records_ = {{20 | (0xCE << 8) | (5 << 16), 2, 0, 0}};
    CTrackTargetRAMMonitor monitor;
    ASSERT_EQ(0, monitor.Collect());
    auto log = CreateDataLog();
    EXPECT_EQ(0, log->Decode(monitor));
    ASSERT_EQ(1u, log->records.size());
    EXPECT_EQ(expected, log->records[0]->Format());
  }
  {
    // The same entry as one write for each of its seven fields. The status of the final one, 7,
    // ends the trace; without it Collect would answer -4.
    records_ = {{0x2000, 20, 0, 0x13}, {0x2001, 0xCE, 0, 0x13}, {0x2002, 5, 0, 0x23}, {0x2004, 2, 0, 0x13},
                {0x2006, 0, 0, 0x23},  {0x2008, 0, 0, 3},       {0x200C, 0, 0, 7}};
    CTrackTargetBrix2 brix2;
    ASSERT_EQ(0, brix2.Collect());
    auto log = CreateDataLog();
    EXPECT_EQ(0, log->Decode(brix2));
    ASSERT_EQ(1u, log->records.size());
    EXPECT_EQ(expected, log->records[0]->Format());
  }
}

TEST_F(RamMonitorTest, DestructionWhileCapturingGivesBackTheBlockAndRemovesTheEvent) {
  {
    CTrackTargetRAMMonitor monitor;
    ASSERT_EQ(0, monitor.CheckReady());
    ASSERT_EQ(0, monitor.ToggleCapture());
    // The log and the count are cleared while the capture is on, so what they hold after the block
    // comes from the destructor.
    ramtrace_->log.clear();
    removed_ = 0;
  }
  EXPECT_EQ((std::vector<std::string>{"UpdateRamtrace 3", "SetRamMonitorPageSize 16", "RemoveRamMonitorPage 0x2000 7"}),
            ramtrace_->log);
  EXPECT_EQ(Initial(), Settings());
  EXPECT_EQ(1, removed_);
  EXPECT_EQ(nullptr, held_.Get());
}

}  // namespace
}  // namespace ovtest
