// The module's object, its life cycle and extended functions, the
// recording settings and the profile section.
#include "kcworld.h"
#include "oleaut/ccomvariant.h"

extern "C" CDbgFunction* GetDbgFunctionObject(const char* kind);

namespace fxhistkc {
namespace {

using Settings = KavelWorld;

TEST_F(Settings, KindsAndExtendedFunctionNames) {
  EXPECT_EQ(GetDbgFunctionObject("tracefunction"), &fn());
  EXPECT_EQ(GetDbgFunctionObject("ExecutionFunction"), nullptr);
  LONG id = 7;
  BSTR lower = fxc::NewBstr("setblockpc"), exact = fxc::NewBstr("SetBlockPC");
  EXPECT_EQ(fn().GetExtendedFunctionID(lower, &id), HRESULT(0x8004FF00u));
  EXPECT_EQ(id, 0);
  EXPECT_EQ(fn().GetExtendedFunctionID(exact, &id), 0);
  EXPECT_EQ(id, 4028);
  SysFreeString(lower);
  SysFreeString(exact);
  VARIANT none, out;
  VariantInit(&none);
  VariantInit(&out);
  EXPECT_EQ(fn().ExecuteExtendedFunction(4999, none, &out), HRESULT(0x8004FF00u));
}

TEST_F(Settings, InitializeSetsTheDefaultsAndTheTarget) {
  ASSERT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().desc.addressHeader, 0);
  EXPECT_EQ(fn().executeLetter, 'E');
  EXPECT_EQ(fn().recording, 1);
  EXPECT_EQ(fn().overwrite, 1);
  EXPECT_EQ(fn().recordingSize, 0x10000 / 1024);
  EXPECT_EQ(Requests("SetTraceCondition 8").size(), 1u);  // the frame size
  // The sized-recording target records 64 K frames in 16-frame samples.
  Variant(3, 0x690);
  ASSERT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().recordingSize, 64);
  EXPECT_EQ(fn().sampleCount, 16);
  // A path target whose flash mode is not 1 keeps what it had.
  Variant(4, 0x690);
  manager().flashMode = 2;
  fn().radix = 0;
  EXPECT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().radix, 0);
  // Without the source service Initialize answers 1.
  Variant(3, 0x680);
  world_->host->SetObject("TextDesk.SourceService", nullptr);
  EXPECT_EQ(fn().Initialize(), 1);
}

TEST_F(Settings, TriggerPointsInTheProfile) {
  ASSERT_EQ(fn().Initialize(), 0);
  ASSERT_EQ(fn().SetTraceMode(1), 0);
  ASSERT_EQ(fn().SetTraceModeAndSize(0, 5), 0);
  ASSERT_EQ(fn().SaveProfile(), 0);
  EXPECT_EQ(manager().Profile("TraceProperty", "point"), "3");
  EXPECT_EQ(manager().Profile("TraceProperty", "mod"), "2");
  EXPECT_EQ(manager().Profile("TraceProperty", "ovrw"), "<none>");
  struct {
    const char* point;
    SHORT expected;
  } cases[] = {{"3", 0}, {"7", 1}, {"4", 3}, {"1", 2}};
  for (const auto& c : cases) {
    manager().SetProfile("TraceProperty", "mod", "2");
    manager().SetProfile("TraceProperty", "point", c.point);
    ASSERT_EQ(fn().LoadProfile(), 0) << c.point;
    EXPECT_EQ(fn().triggerPoint, c.expected) << c.point;
  }
}

TEST_F(Settings, ModesAndRecordModes) {
  ASSERT_EQ(fn().Initialize(), 0);
  // Delay-mode settings outside delay mode are refused and not kept.
  EXPECT_EQ(fn().SetTraceModeAndSize(3, 77), 1);
  EXPECT_NE(fn().delayCount, 77);
  // Sample mode resets point 3 to 1; delay mode keeps it.
  ASSERT_EQ(fn().SetTraceMode(1), 0);
  ASSERT_EQ(fn().SetTraceModeAndSize(3, 9), 0);
  EXPECT_EQ(fn().delayCount, 9);
  ASSERT_EQ(fn().SetTraceMode(1), 0);
  EXPECT_EQ(fn().triggerPoint, 3);
  target_.trace.clear();
  ASSERT_EQ(fn().SetTraceMode(2), 0);
  EXPECT_EQ(fn().triggerPoint, 1);
  EXPECT_EQ(Requests("SetTraceMode").front(), "SetTraceMode 1 3");  // the old point's code first
  // "RecordMode" 0,2: record mode 1 is not offered.
  ASSERT_EQ(fn().SetTraceMode(0), 0);
  manager().SetConfig("Trace", "RecordMode", "0,2");
  const LONG before = fn().fullBreak;
  target_.trace.clear();
  EXPECT_EQ(fn().SetRecordMode(1), 1);
  EXPECT_EQ(fn().fullBreak, before);
  EXPECT_TRUE(target_.trace.empty());
  EXPECT_EQ(fn().SetRecordMode(0), 0);
  SHORT mode = 9;
  EXPECT_EQ(fn().GetRecordMode(&mode), 0);
  EXPECT_EQ(mode, 0);
  // While the target runs settings are refused unless the definition allows it.
  manager().stopped = false;
  EXPECT_EQ(fn().SetTraceMode(1), HRESULT(0x80049130u));
  manager().SetConfig("Trace", "ModeChangeSetRun", "1");
  EXPECT_EQ(fn().SetTraceMode(1), 0);
}

TEST_F(Settings, ARefusedDelayKeepsTheDelayAndSendsTheOldPointBack) {
  ASSERT_EQ(fn().Initialize(), 0);
  ASSERT_EQ(fn().SetTraceMode(1), 0);
  ASSERT_EQ(fn().SetTraceModeAndSize(1, 4), 0);
  target_.failures["SetTraceCondition 0"] = -5;
  target_.trace.clear();
  EXPECT_EQ(fn().SetTraceModeAndSize(3, 100), HRESULT(0x80049105u));
  EXPECT_EQ(fn().delayCount, 1);
  EXPECT_EQ(fn().triggerPoint, 1);
  const auto modes = Requests("SetTraceMode");
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[0], "SetTraceMode 2 3");
  EXPECT_EQ(modes[1], "SetTraceMode 2 1");  // point 1's code
  // Recording was on: paused around the requests and resumed after them.
  EXPECT_EQ(Requests("EnableTrace").back(), "EnableTrace 1");
}

TEST_F(Settings, AnInsensitiveDefinitionLoadsNothing) {
  manager().SetConfig("Trace", "Sensitive", "0");
  ASSERT_EQ(fn().Initialize(), 0);
  target_.trace.clear();
  manager().SetProfile("TraceProperty", "mod", "3");
  EXPECT_EQ(fn().LoadProfile(), 1);
  EXPECT_TRUE(target_.trace.empty());
  EXPECT_EQ(fn().traceMode, 0);
}

TEST_F(Settings, ARefusedModeReinitializesAndFailsTheProfile) {
  ASSERT_EQ(fn().Initialize(), 0);
  fn().radix = 1;
  target_.failures["SetTraceMode"] = -2;
  manager().SetProfile("TraceProperty", "mod", "2");
  EXPECT_EQ(fn().LoadProfile(), HRESULT(0x80042100u));
  EXPECT_EQ(fn().radix, 3);
}

TEST_F(Settings, WithoutATargetSettingsAreKeptForTheNextLoad) {
  ASSERT_EQ(fn().Initialize(), 0);
  ThePartners().SetTarget(nullptr);
  EXPECT_EQ(fn().SetTraceMode(5), 1);
  EXPECT_EQ(fn().traceMode, 0);
  EXPECT_EQ(fn().SetTraceMode(2), 1);
  EXPECT_EQ(fn().SetTraceTrigger(2, 40), 1);
  EXPECT_EQ(fn().sampleCount, 40);
  EXPECT_EQ(fn().SetTraceRecording(1), 1);
  ThePartners().SetTarget(&target_);
}

TEST_F(Settings, NotificationsOfTheObject) {
  ASSERT_EQ(fn().Initialize(), 0);
  CComVariant zero(LONG(0)), one(LONG(1)), empty;
  fn().recordType = 1;
  EXPECT_EQ(fn().OnDebugEvent(0x2403, zero, empty), 1);
  fn().recordType = 0;
  EXPECT_EQ(fn().OnDebugEvent(0x2403, zero, empty), 0);
  // Target reset restarts the stamp timer on the sized-recording target only.
  target_.trace.clear();
  fn().OnDebugEvent(0x2013, empty, empty);
  EXPECT_TRUE(Requests("SetTimer").empty());
  Variant(3, 0x690);
  fn().OnDebugEvent(0x2013, empty, empty);
  EXPECT_EQ(Requests("SetTimer"), (std::vector<std::string>{"SetTimer 2 1"}));
  // A load end drops the cached instructions.
  fn().instructionCache[0x100] = {2, "x"};
  fn().OnDebugEvent(0x2801, empty, empty);
  EXPECT_TRUE(fn().instructionCache.empty());
  // Recording size: sent on the sized-recording target, refused when the target refuses.
  CComVariant size(LONG(32));
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(fn().ExecuteExtendedFunction(4015, size, &out), 0);
  EXPECT_EQ(Requests("NotifyTraceFrames").back(), "NotifyTraceFrames 32768 0");
  target_.failures["NotifyTraceFrames"] = -1;
  CComVariant other(LONG(8));
  EXPECT_EQ(fn().ExecuteExtendedFunction(4015, other, &out), 1);
  EXPECT_EQ(fn().ExecuteExtendedFunction(4014, empty, &out), 0);
  EXPECT_EQ(out.vt, VT_UI4);
  EXPECT_EQ(out.ulVal, 32u);
}

}  // namespace
}  // namespace fxhistkc
