/*
 * Checks what Initialize and Terminate set up, read afresh and clear around a connection, and how
 * debug events and an aborted read change the state in between. The tests mostly set the object's
 * fields directly, make one call and look at the fields again. Small stubs of the quorpath
 * interfaces supply just enough code to build a jump map.
 */
#include "world.h"

namespace fxhistah {
namespace {

VARIANT Long(LONG value) {
  VARIANT v;
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT None() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

TEST_F(TraceFunction, TheTargetsByteOrderIsReadAtInitialize) {
  // Initialize runs twice without a Terminate between, so the second pass shows that the value is
  // read again and not kept from the first.
  for (SHORT order : {SHORT(0), SHORT(1)}) {
    manager().targetItem8 = order;
    ASSERT_EQ(fn().Initialize(), 0);
    EXPECT_EQ(fn().targetInfoItem, order);
  }
  fn().Terminate();
  EXPECT_EQ(fn().targetInfoItem, 1);
}

TEST_F(TraceFunction, WithoutTheHostsSourceServiceOrObjectFileManagerNothingStarts) {
  for (const char* missing : {"TextDesk.SourceService", "SymStore.Omf"}) {
    // Offering the full set again first leaves just one object missing in each pass.
    fxcfake::OfferTraceHostObjects(*world_->host.Get());
    world_->host->SetObject(missing, nullptr);
    fn().Terminate();
    // Cleared after Terminate, so that only what Initialize does could fill it.
    target_.trace.clear();
    EXPECT_EQ(fn().Initialize(), 1) << missing;
    EXPECT_EQ(fn().frameCount, 0) << missing;  // the definition was not read
    EXPECT_TRUE(target_.trace.empty()) << missing;
  }
  fxcfake::OfferTraceHostObjects(*world_->host.Get());
  // The same object starts once both are back, so the failed attempts leave nothing behind that
  // blocks it.
  EXPECT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().frameCount, 8192);
}

TEST_F(TraceFunction, TheBuiltInMemorysStepStateFollowsTheServer) {
  ASSERT_EQ(fn().Initialize(), 0);
  fn().traceMemoryMode = 1;
  // Recording ended after a step: the stop's snapshot uploads.
  ASSERT_EQ(fn().OnDebugEvent(0x2300, None(), None()), 0);
  EXPECT_EQ(fn().uploadAfterStep, 1);

  // The target leaving debugger control forgets the recorded start, unless
  // the built-in defaults apply.
  VARIANT six = Long(6), seven = Long(7);
  // The flag ends equal to defaults: with 0 the event clears it, with 1 it stays 1.
  for (LONG defaults : {0, 1}) {
    fn().defaultSettings = defaults;
    fn().stepStartValid = 1;
    ASSERT_EQ(fn().OnDebugEvent(0x2400, ServerBusy(six), None()), 0);
    EXPECT_EQ(fn().stepStartValid, defaults) << defaults;
    // Sent after each check, so the second six does not directly follow the first.
    fn().OnDebugEvent(0x2400, ServerBusy(seven), None());
  }
  fn().defaultSettings = 0;

  // Aborting the read stops a listing being built.
  fn().abortListing = 0;
  ASSERT_EQ(fn().AbortTraceRead(), 0);
  EXPECT_EQ(fn().abortListing, 1);
  // In mode 2 the abort still returns 0 but leaves abortListing alone.
  fn().traceMemoryMode = 2;
  fn().abortListing = 0;
  ASSERT_EQ(fn().AbortTraceRead(), 0);
  EXPECT_EQ(fn().abortListing, 0);

  // A new connection starts without a pending snapshot upload.
  fn().oneStepUpdating = 1;
  fn().uploadAfterStep = 1;
  fn().Terminate();
  EXPECT_EQ(fn().oneStepUpdating, 0);
  EXPECT_EQ(fn().uploadAfterStep, 0);
  // Set again because Terminate has just cleared them; otherwise Initialize's own clearing would
  // go unproved.
  fn().oneStepUpdating = 1;
  fn().uploadAfterStep = 1;
  ASSERT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().oneStepUpdating, 0);
  EXPECT_EQ(fn().uploadAfterStep, 0);
}

// One entry point whose first instruction returns.
struct ReturningCode : quorpath::CodeMemory {
  int ReadCodeBytes(std::uint32_t, int count, std::uint8_t* buffer) override {
    for (int i = 0; i < count; ++i) buffer[i] = 0;
    return 0;
  }
  int QueryInstructionLength(int, const std::uint8_t*) override { return 4; }
  bool QueryIsCall(int, std::uint32_t, const std::uint8_t*) override { return false; }
  bool QueryIsJump(int, std::uint32_t, const std::uint8_t*) override { return false; }
  bool QueryIsReturn(int, std::uint32_t, const std::uint8_t*) override { return true; }
};
// One function entry and no static ones, which is why the map below holds a single element.
struct OneEntry : quorpath::EntrySource {
  std::vector<std::uint32_t> CollectFunctionEntries() override { return {0x1000}; }
  std::vector<std::uint32_t> CollectStaticEntries() override { return {}; }
  int CodeSectionMode(std::uint32_t) override { return 0; }
};
struct NoProgress : quorpath::Progress {
  void Open(int) override {}
  bool Step(int) override { return true; }
  void Close() override {}
};

TEST_F(TraceFunction, TheJumpInformationGoesWithTheConnection) {
  ASSERT_EQ(fn().Initialize(), 0);
  ReturningCode code;
  fn().jumpInfo = std::make_unique<quorpath::JumpInformation>(code, true);
  OneEntry entries;
  NoProgress progress;
  ASSERT_EQ(fn().jumpInfo->BuildJumpInformation(entries, progress), 1);
  // Guards the last check, which an already empty map would pass without Terminate doing anything.
  ASSERT_EQ(fn().jumpInfo->Map().size(), 1u);
  fn().Terminate();
  // Dropping the object and emptying its map both count as letting go.
  EXPECT_TRUE(!fn().jumpInfo || fn().jumpInfo->Map().empty());
}

}  // namespace
}  // namespace fxhistah
