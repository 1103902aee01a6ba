// The event object on the emulator object talking to the pod emulator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "mirrapod.h"
#include "testkit/sandbox.h"

namespace fxtest {
namespace {

// Emulator information: 4 hardware events, 2 events, break map size 0x4000.
constexpr const char* kEmulatorInfo =
    "00000000"
    "00"
    "0004"
    "0002"
    "000000000000"
    "000000000000"
    "00000000"
    "00000000"
    "00"
    "000000000000000000000000"
    "00004000";

class MirraEventTest : public EventObjectFixture {
 protected:
  void SetUp() override {
    sandbox_ = std::make_unique<zt::Sandbox>();
    sandbox_->writeFile("settings/TetherMirra.ini", "");
    EventObjectFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(pod_.Start(kEmulatorInfo));
    fxtrigger::KeepTarget(pod_.object.get());
  }
  void TearDown() override {
    EventObjectFixture::TearDown();
    pod_.Stop();
    sandbox_.reset();
  }
  std::vector<std::string> Sent(const std::string& id) { return pod_.Sent(id); }
  void Script(const std::string& line) { pod_.pod->cmd(line); }

  fxfake::MirraPod pod_;

 private:
  std::unique_ptr<zt::Sandbox> sandbox_;
};

// Clear target, mask 14: every event.
TEST_F(MirraEventTest, TerminateClearsAllOnThePodAndReportsItsError) {
  ev->m_pHeldEvent1 = MakeEvent(fxtrigger::kSoft);
  Script("reply f6 - 1 5");
  EXPECT_EQ(ev->Terminate(), static_cast<HRESULT>(0x80042205));
  EXPECT_EQ(Sent("00f6"), std::vector<std::string>{"000e"});
  EXPECT_TRUE(ev->m_pHeldEvent1) << "held events stay after a failed clear-all";

  Script("clear");
  EXPECT_EQ(ev->Terminate(), S_OK);
  EXPECT_EQ(Sent("00f6"), std::vector<std::string>{"000e"});
  EXPECT_FALSE(ev->m_pHeldEvent1);
}

// Set trap map: area, start, end.
TEST_F(MirraEventTest, TheEmulatorsCountsAndMapSizeSetTheBreakMap) {
  manager->configInts["BreakPoint/MappingNum"] = 4;
  manager->configInts["BreakPoint/MappingSize"] = 0x1000;
  manager->maxAddress = 0xFFFFFF;
  ASSERT_EQ(ev->ReadProcessorSettings(), S_OK);
  EXPECT_EQ(ev->ResourceManager().GetMax(fxtrigger::kHard, -1), 4);
  EXPECT_EQ(ev->ResourceManager().GetMax(fxtrigger::kEvent, -1), 2);
  EXPECT_EQ(ev->m_MapAreaCount, 2);
  EXPECT_EQ(ev->m_MapAreaSize, 0x2000u);
  EXPECT_EQ(Sent("0023"), (std::vector<std::string>{"00010000000000001fff", "00020000200000003fff"}));

  Script("clear");
  Script("reply 23 - 1 5");
  EXPECT_EQ(ev->SetBreakMapArea(1, 0x5000), static_cast<HRESULT>(0x8004FF05));
  // The new area, then the object's own restore of what the pod reported.
  const std::vector<std::string> sets = Sent("0023");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0], "00020000400000005fff");
  EXPECT_EQ(sets[1].substr(0, 4), "0002");
  EXPECT_EQ(ev->m_MapAreas, (std::vector<ULONG>{0x0000, 0x2000}));
  EXPECT_TRUE(ev->m_MapAuto);
}

// Set option: number, value count, values.
TEST_F(MirraEventTest, TheTriggerOutOptionIsARequestToThePod) {
  ev->m_TriggerOutMode = 3;
  EXPECT_EQ(ev->SetTriggerOutOption(7), S_OK);
  EXPECT_EQ(Sent("0d00"), std::vector<std::string>{"020100020000000700000001"});
}

// Mode 2: the time in steps of a hundred, then the level.
TEST_F(MirraEventTest, TheTriggerOutTimeReachesThePodAndAnErrorKeepsTheOldTime) {
  ev->m_TriggerOutMode = 2;
  ASSERT_EQ(ev->SetTriggerOutTime(149), S_OK);
  EXPECT_EQ(Sent("0d00"), std::vector<std::string>{"020100020000006400000000"});
  EXPECT_EQ(ev->m_TriggerOutTime, 100u);

  Script("clear");
  Script("reply d00 - 1 5");
  EXPECT_EQ(ev->SetTriggerOutTime(5000), static_cast<HRESULT>(0x8004FF05));
  EXPECT_EQ(ev->m_TriggerOutTime, 100u);
}

}  // namespace
}  // namespace fxtest
