/*
 * Drives the shared trace object against a fake manager and a fake target, which keep the settings
 * and log the calls they get. Most tests go by name through IdOf and Call, so the lookup and the
 * dispatcher are exercised together with the function itself. Others set the object's fields
 * directly to reach a state, then check the sent conditions, the options or the returned values.
 * SetUp and TearDown reset the object, because it is a static that outlives each test.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "fxcworld.h"
#include "oleaut/safearray.h"
#include "tracefakes.h"
#include "tracefunctiona.h"

namespace fxhista {
namespace {

class TraceFunctionA : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxcfake::ModuleWorld>(fxhistah::ThePartners());
    fxcfake::OfferTraceHostObjects(*world_->host.Get());
    ASSERT_TRUE(manager().LoadDefinition(std::string(ZELT_FXHISTAH_TESTDATA) + "/trace.def"));
    fxhistah::ThePartners().SetTarget(&target_);
    // Initialize takes the pattern limits from this option, which gives the 16 address and 8 data
    // patterns expected below.
    target_.optionValues[257] = {16, 8};
    target_.extendedOut["GetDebugLevel"] = 3;
    // Settings left by the test before would otherwise leak in, since fn() returns the same object
    // each time.
    fn().Terminate();
    fn().pd = quorpath::PdSettings{};
    fn().pcPdDistinction = -1;
  }
  void TearDown() override {
    // Terminate runs while the fake world still exists; the object itself lives on after the world
    // is gone.
    fn().Terminate();
    world_.reset();
  }
  fxcfake::FakeManager& manager() { return *world_->manager.Get(); }
  CTraceFunctionBrixQuora& fn() { return TheTraceFunctionA(); }
  LONG IdOf(const std::string& name) {
    fxcfake::Text text(name);
    LONG id = -1;
    return fn().GetExtendedFunctionID(text, &id) == 0 ? id : -1;
  }
  // The fixture's helpers send the value as VT_I4, so functions that expect text or an array need
  // their own call.
  HRESULT Call(LONG id, LONG value, VARIANT* out = nullptr) {
    VARIANT in;
    in.vt = VT_I4;
    in.lVal = value;
    return fn().ExecuteExtendedFunction(id, in, out);
  }
  // The call's result is dropped, so 0xDEADBEEF in a failed comparison means that no VT_UI4 value
  // came back.
  ULONG Get(const char* name) {
    VARIANT out;
    VariantInit(&out);
    Call(IdOf(name), 0, &out);
    return out.vt == VT_UI4 ? out.ulVal : 0xDEADBEEFu;
  }
  std::unique_ptr<fxcfake::ModuleWorld> world_;
  fxcfake::TraceTarget target_;
};

TEST_F(TraceFunctionA, TheModuleOffersItsObjectByKindWithoutCase) {
  void* module = dlopen(ZELT_FXHISTA, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // The function is looked up by its exported name, so this test covers the module's export and
  // not just the class.
  auto get = reinterpret_cast<GetDbgFunctionObjectProc>(dlsym(module, dbgfunc::kGetDbgFunctionObject));
  ASSERT_NE(get, nullptr);
  EXPECT_NE(get("TRACEFUNCTION"), nullptr);
  EXPECT_EQ(get("ExecutionFunction"), nullptr);
  dlclose(module);
}

TEST_F(TraceFunctionA, NoTraceIsActiveUntilTheDistinctionIsSet) {
  manager().SetConfig("Trace", "FrameCount", "1024");
  ASSERT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().frameCount, 1024);  // no lower limit on this unit
  EXPECT_EQ(fn().maxAddressPatterns, 16);
  LONG cap = -1;
  fn().GetTraceCapability(&cap);
  EXPECT_EQ(cap, 0);
  // The value travels as an unsigned 0xFFFFFFFF; the cast turns it back into -1.
  EXPECT_EQ(LONG(Get("get_PcPdDistinction")), -1);
  // The profile's distinction is not applied while none was set.
  manager().SetProfile("TraceProperty", "TraceFunction", "2");
  ASSERT_EQ(fn().LoadProfile(), 0);
  EXPECT_EQ(fn().pcPdDistinction, -1);
  // Once set, the profile's value is applied (masked to the PC bit with one scope).
  fn().pcPdDistinction = 0;
  manager().SetProfile("TraceProperty", "TraceFunction", "3");
  ASSERT_EQ(fn().LoadProfile(), 0);
  EXPECT_EQ(fn().pcPdDistinction, 1);
}

TEST_F(TraceFunctionA, TheDistinctionNotificationOnlyOverridesAnUnsetValue) {
  ASSERT_EQ(fn().Initialize(), 0);
  VARIANT five, none;
  five.vt = VT_I4;
  five.lVal = 5;
  VariantInit(&none);
  fn().pcPdDistinction = 1;
  // 5 lies outside 0 to 2 and the distinction is already 1, so the notification is ignored.
  fn().OnDebugEvent(0x2401, five, none);
  EXPECT_EQ(fn().pcPdDistinction, 1);
  fn().pcPdDistinction = -1;
  fn().OnDebugEvent(0x2401, five, none);
  EXPECT_EQ(fn().pcPdDistinction, 1);  // 5 AND 1
  VARIANT two = five;
  two.lVal = 2;
  // With four scopes the 2 is kept whole; reduced to its lowest bit as above, it would become 0.
  fn().scopeCount = 4;
  fn().OnDebugEvent(0x2401, two, none);
  EXPECT_EQ(fn().pcPdDistinction, 2);
}

TEST_F(TraceFunctionA, TheTraceModeIsSentAsConditionFive) {
  ASSERT_EQ(fn().Initialize(), 0);
  struct Case {
    LONG scopes, distinction, mode;
    const char* sent;
  } cases[] = {
      {1, 1, 1, "SetTraceCondition 5 4"}, {4, 2, 1, "SetTraceCondition 5 6"}, {4, 1, 1, "SetTraceCondition 5 5"},
      {4, 3, 1, "SetTraceCondition 5 8"}, {1, 1, 2, "SetTraceCondition 5 5"}, {1, 1, 3, "SetTraceCondition 5 6"},
      {1, 1, 0, "SetTraceCondition 5 3"}, {4, 1, 0, "SetTraceCondition 5 7"},
  };
  // The log is cleared for each case, so exactly one condition 5 must come from this call. The
  // first row shows that one scope gives code 4 even with distinction 1, where four scopes give 5.
  for (const Case& c : cases) {
    fn().scopeCount = c.scopes;
    fn().pcPdDistinction = c.distinction;
    target_.trace.clear();
    ASSERT_EQ(Call(IdOf("put_TraceMode"), c.mode), 0);
    EXPECT_EQ(target_.Of("SetTraceCondition 5"), std::vector<std::string>{c.sent}) << c.scopes << c.distinction;
    EXPECT_TRUE(target_.Of("SetTraceCondition 12").empty());  // no re-arm on this unit
  }
  EXPECT_TRUE(target_.Of("WriteRegister").empty());  // no unit registers
  // Setting the mode while the target runs is refused.
  manager().stopped = false;
  EXPECT_EQ(Call(IdOf("put_TraceMode"), 1), static_cast<HRESULT>(0x80049130u));
}

TEST_F(TraceFunctionA, ThirtySixNamesWithTheirIds) {
  EXPECT_EQ(IdOf("GetSpConvExpectFlag"), 1000);
  EXPECT_EQ(IdOf("get_HeaderColumnSize"), 1003);
  EXPECT_EQ(IdOf("put_RecordingSize"), 4015);
  // The first three names stand after the 36th row of the shared table; the last differs from a
  // known name in case alone, which the exact lookup rejects.
  for (const char* gone : {"PdSetRecAddress", "get_TraceMCUMode", "get_OneStepUpdating", "put_tracemode"}) {
    fxcfake::Text text(gone);
    LONG id = -1;
    EXPECT_EQ(fn().GetExtendedFunctionID(text, &id), static_cast<HRESULT>(0x8004FF00u)) << gone;
    // The lookup writes 0 before it searches, so the preset -1 does not survive a failure.
    EXPECT_EQ(id, 0);
  }
  // Both ids have a case in the base class; this object refuses them by number as well as by name.
  EXPECT_EQ(Call(4016, 0), static_cast<HRESULT>(0x8004FF00u));
  EXPECT_EQ(Call(4027, 0), static_cast<HRESULT>(0x8004FF00u));
}

TEST_F(TraceFunctionA, SimpleValuesAreKeptWithoutSending) {
  ASSERT_EQ(fn().Initialize(), 0);
  // Initialize makes calls of its own, which must not count against the setters below.
  target_.trace.clear();
  target_.log.clear();
  EXPECT_EQ(Call(IdOf("put_TpcMode"), 4), 0);
  EXPECT_EQ(Get("get_TpcMode"), 4u);
  EXPECT_EQ(Call(IdOf("put_CpuAndDmaTrace"), 1), 0);
  EXPECT_EQ(Get("get_CpuAndDmaTrace"), 1u);
  EXPECT_EQ(Call(IdOf("put_RecordingSize"), 3), 0);
  EXPECT_EQ(Get("get_RecordingSize"), 3u);
  EXPECT_TRUE(target_.trace.empty());
  EXPECT_TRUE(target_.log.empty());
  manager().stopped = false;
  EXPECT_EQ(Call(IdOf("put_TpcMode"), 1), static_cast<HRESULT>(0x80049130u));
  // The refused call left the earlier 4 in place.
  EXPECT_EQ(fn().tpcWidth, 4);
}

TEST_F(TraceFunctionA, TheTriggerModeGoesThroughPodOptions) {
  // LoadProfile reads this option as the current trigger mode, so the resend of 1 below is
  // accepted.
  target_.optionValues[260] = {1};
  ASSERT_EQ(fn().Initialize(), 0);
  ASSERT_EQ(fn().LoadProfile(), 0);
  EXPECT_EQ(fn().triggerMode, 1);
  target_.log.clear();
  // Here 1 is the answer for success, and 0 means nothing was sent or the option was refused.
  EXPECT_EQ(Call(IdOf("put_TriggerMode"), 1), 1);
  EXPECT_EQ(target_.Calls("SetOption"), std::vector<std::string>{"SetOption 259 1"});
  target_.log.clear();
  EXPECT_EQ(Call(IdOf("put_TriggerMode"), 0), 0);  // a change is not applied
  EXPECT_TRUE(target_.Calls("SetOption").empty());
  target_.optionAnswer = -3;
  EXPECT_EQ(Call(IdOf("put_TriggerMode"), 1), 0);
}

TEST_F(TraceFunctionA, TheConditionBlockFlagsAndLayout) {
  ASSERT_EQ(fn().Initialize(), 0);
  fn().pcPdDistinction = 2;
  ULONG code = 0;
  // Selector 2 empties both tables to kind 15. It needs a distinction with PD traced, so that is
  // set first.
  fn().PdDeleteAll(2, &code);
  ASSERT_EQ(fn().PdSetAddress(0x80001233, 0, -1, &code), 0);
  std::vector<ULONG> words = fn().ConditionBlock();
  // Flag 0 cleared (condition 0 exact, 4, 8 and 12 unused); 1-3 stay set.
  EXPECT_EQ((words[0] >> 24) & 0xF, 0xEu);
  EXPECT_EQ(words[0] & 0x7F, 2u);
  EXPECT_EQ(words[1], 1u);
  EXPECT_EQ(words[2], 0u);
  // 16 address kinds in two words, 8 data kinds in one, 16 addresses, 8 values.
  ASSERT_EQ(words.size(), 3u + 2 + 1 + 16 + 8);
  EXPECT_EQ(words[3] & 0xF, 0u);
  // The seven unused patterns of this word each give a nibble of 15.
  EXPECT_EQ(words[3] >> 4, 0xFFFFFFFu);
  EXPECT_EQ(words[5], 0u);  // complements of kind 15
  // The two low bits of 0x80001233 are dropped.
  EXPECT_EQ(words[6], 0x80001230u);
  fn().pd.addressPatterns[0].kind = 3;
  // Kind 3 is no exact condition, so flag 0 comes back.
  EXPECT_EQ((fn().ConditionBlock()[0] >> 24) & 0xF, 0xFu);
  // Sent as option 257, then condition 7; a refusal is reported.
  fn().SetTraceRecording(0);
  target_.log.clear();
  target_.trace.clear();
  EXPECT_EQ(Call(IdOf("set_option_target"), 0), 0);
  ASSERT_EQ(target_.Calls("SetOption").size(), 1u);
  EXPECT_EQ(target_.Calls("SetOption")[0].rfind("SetOption 257 ", 0), 0u);
  EXPECT_EQ(target_.Of("SetTraceCondition 7"), std::vector<std::string>{"SetTraceCondition 7 0"});
  EXPECT_EQ(fn().pdOnly, 1);
  target_.optionAnswer = -2;
  EXPECT_EQ(fn().set_option_target(), static_cast<HRESULT>(0x80049102u));
  // LoadProfile passes on the refusal as a plain 1.
  EXPECT_EQ(fn().LoadProfile(), 1);
}

TEST_F(TraceFunctionA, FieldsAreReadFromTheFrameEndInsideTheFrame) {
  std::uint8_t frame[16] = {};
  // Each byte holds 0x10 plus its index, so a result tells which bytes were read.
  for (int i = 0; i < 16; ++i) frame[i] = std::uint8_t(0x10 + i);
  fn().rawOnly = 0;
  fn().pdBitCount = 4;
  // n = 4: the field at bit 0, 8 bits wide, is byte 3.
  EXPECT_EQ(fn().FrameBits(frame, 0, 8), 0x13u);
  EXPECT_EQ(fn().FrameBits(frame, 8, 8), 0x12u);
  EXPECT_EQ(fn().FrameBits(frame, 4, 4), 0x1u);
  // The word would reach past the frame: the missing bytes read 0.
  fn().pdBitCount = 32;
  // The count of 32 is capped at 16, so offset is 16 - 1 - 0 - 3 = 12 and bytes 12 to 15 are read,
  // byte 15 highest.
  EXPECT_EQ(fn().FrameBits(frame, 0, 32), 0x1F1E1D1Cu);
  EXPECT_EQ(fn().FrameBits(frame, 0, 8), 0x1Fu);
  EXPECT_EQ(fn().FrameBits(frame, 120, 8), 0x10u);
  // Starts at byte 0 and shifts 0x13121110 right by 4, so the low digit of byte 1 becomes the high
  // digit of the result.
  EXPECT_EQ(fn().FrameBits(frame, 124, 8), 0x11u);
  EXPECT_EQ(fn().FrameBits(frame, 120, 16), 0x1000u);  // the byte before the frame's start reads 0
  EXPECT_EQ(fn().FrameBits(nullptr, 0, 8), 0u);
  // Raw frames take their length from frameSize, here 2, instead of pdBitCount.
  fn().rawOnly = 1;
  fn().frameSize = 2;
  EXPECT_EQ(fn().FrameBits(frame, 0, 16), 0x1110u);
}

TEST_F(TraceFunctionA, StatusNamesOfTheTriggerMode) {
  manager().SetConfig("Trace", "PCST5", "JMP");
  manager().SetConfig("Trace", "MODE0PCST9", "EV0");
  // A decoy: codes from 8 up must use the key with the mode in it.
  manager().SetConfig("Trace", "PCST9", "wrong");
  ASSERT_EQ(fn().Initialize(), 0);
  fn().triggerMode = 0;
  EXPECT_EQ(fn().PcstName(5), "JMP");
  EXPECT_EQ(fn().PcstName(9), "EV0");
  EXPECT_EQ(fn().PcstName(32), "XXX");
  EXPECT_TRUE(fn().executedPcst.empty() || fn().executedPcst[0] == 0);
}

TEST_F(TraceFunctionA, PdTraceDataOfARecord) {
  ASSERT_EQ(fn().Initialize(), 0);
  target_.frames.assign(4, std::array<std::uint8_t, 16>{});
  target_.buffer = CTetherTraceProgress{4, 0, 0, 3, -1, 0};
  fn().recordingSize = 1;
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(Call(IdOf("GetPDTraceData"), 0, &out), static_cast<HRESULT>(0x8004FF00u));  // no PD trace yet
  fn().pcPdDistinction = 2;
  fn().recording = 0;
  ASSERT_EQ(fn().LoadTraceFormat(1), 0);
  ASSERT_EQ(fn().UploadTrace(), 0);
  ASSERT_TRUE(fn().pdPath);
  // The entry is written by hand after the upload, so the expected values do not depend on how
  // frames are decoded.
  quorpath::PdEntry& e = fn().pdPath->entries[1];
  e.direction = 0;
  e.address = 0x2000;
  e.data = 0x77;
  e.type = 0b0011;  // two bytes
  // Clearing out first makes a refused call show as an empty vector and not as the array of the
  // call before.
  auto values = [&](LONG record, HRESULT* answer) {
    VariantClear(&out);
    *answer = Call(IdOf("GetPDTraceData"), record, &out);
    std::vector<ULONG> v;
    if (out.vt != (VT_ARRAY | VT_UI4)) return v;
    for (LONG i = 0; i < 4; ++i) {
      ULONG x = 0;
      SafeArrayGetElement(out.parray, &i, &x);
      v.push_back(x);
    }
    return v;
  };
  HRESULT hr = 0;
  // Size 2 and status 3: an entry is present and the record is not the last.
  EXPECT_EQ(values(1, &hr), (std::vector<ULONG>{0x2000, 0x77, 2, 3}));
  EXPECT_EQ(hr, 0);
  EXPECT_EQ(values(3, &hr), (std::vector<ULONG>{0, 0, 0, 4}));  // the last record, nothing recorded
  EXPECT_EQ(values(4, &hr), std::vector<ULONG>{});
  EXPECT_EQ(hr, static_cast<HRESULT>(0x8004FF00u));
  VariantClear(&out);
}

TEST_F(TraceFunctionA, TheProfileHoldsTheUnitsKeys) {
  ASSERT_EQ(fn().Initialize(), 0);
  fn().cpuAndDmaTrace = 1;
  fn().pcPdDistinction = 1;
  ASSERT_EQ(fn().SaveProfile(), 0);
  EXPECT_EQ(manager().Profile("TraceProperty", "PDRecordFormat"), "1");
  EXPECT_EQ(manager().Profile("TraceProperty", "TraceFunction"), "1");
  // The fake answers this for a key that was not written; the three keys below must stay out of
  // this unit's profile.
  EXPECT_EQ(manager().Profile("TraceProperty", "PDRecAddressMax"), "<none>");
  EXPECT_EQ(manager().Profile("TraceProperty", "TraceAcriveMemory"), "<none>");
  EXPECT_EQ(manager().Profile("TraceProperty", "PDRecCPU"), "<none>");
}

}  // namespace
}  // namespace fxhista

namespace fxhista {
namespace {

TEST_F(TraceFunctionA, ThePdStartAtEventBitLooksAtTheEventsSequenceLevels) {
  ASSERT_EQ(fn().Initialize(), 0);
  auto startsAtEvent = [&] { return (fn().ConditionBlock()[0] >> 17) & 1; };
  fn().pcPdDistinction = 2;
  EXPECT_EQ(startsAtEvent(), 1u);  // no event at all
  fxcfake::FakeManager::TraceEvent e;
  e.number = 7;
  struct Case {
    SHORT level;
    bool set;
    ULONG bit;
  } cases[] = {{1, true, 0}, {2, true, 0}, {10, true, 0}, {3, true, 1}, {1, false, 1}};
  for (const Case& c : cases) {
    e.level = c.level;
    e.enabled = c.set;
    manager().traceEvents = {e};
    EXPECT_EQ(startsAtEvent(), c.bit) << c.level << " " << c.set;
  }
  manager().traceEvents.clear();
  // The bit needs distinction 2 exactly, so it stays 0 here although no event exists.
  fn().pcPdDistinction = 3;
  EXPECT_EQ(startsAtEvent(), 0u);
}

}  // namespace
}  // namespace fxhista
