// The status and map members that the target objects answer alike over
// their companions.
#include <gtest/gtest.h>

#include "tether_testing.h"
#include "tethercommon/relayforms.h"

namespace {

// Fixed standby and emulator states; counts the standby questions.
class FixedStatus : public tethertest::RecordingStatus {
 public:
  FixedStatus() { cpu = 0x41; }
  unsigned GetStandby() override {
    ++standbyAsked;
    return 5;
  }
  unsigned GetEmuStatus() override { return 9; }

  int standbyAsked = 0;
};

// Counts the map questions that reach the relay.
class CountingRelay : public RelayMan {
 public:
  bool SetStartMode(short) override { return true; }
  int GetMap(int, unsigned long&, int&, int&, int&) override { return ++asked, 0; }
  int asked = 0;
};

// An object over the shared members whose own CPU status adds bit 0x100.
class Target : public tethercommon::RelayStatus<Target>, public tethercommon::RelayMapping<Target> {
 public:
  int GetCpuStatus() override { return tab_.status ? static_cast<int>(tab_.status->GetCpuStatus()) | 0x100 : 0; }
  int SetStatusRequest(CTetherStatusRequest*) override { return -1; }
  int ReadStatusData(char**) override { return -1; }
  int GetVersionList(CStringArray&) override { return -1; }
  int HasMapping() override { return 1; }
  int SetMap(CMapObject*) override { return -1; }
  int ClearMap(CMapObject*) override { return -1; }
  int GetMapAlignment() override { return 1; }
  int CanUseMapAttribute(CString*) override { return 1; }

  ManTab tab_;
  int last_ = 7;
  CString settingsFile_;
  int product = 0;
  int productCode() const { return product; }
};

TEST(RelayStatus, KindsAnswerTheObjectsAndTheCompanionsStates) {
  struct Case {
    int product;
    int kind;
    int status;
    int standbyAsked;
  } const cases[] = {
      {0x1000, 0, 0x141, 0},                     // the object's own CPU status, not the companion's
      {0x1000, 2, 0x141, 0}, {0x1000, 1, 5, 1},  // the standby state
      {0x200, 1, 0, 0},                          // none for a Vorn controller
      {0x700, 1, 0, 0},      {0x1000, 3, 9, 0},  // the emulator's status
      {0x1000, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.product << " kind " << c.kind);
    FixedStatus status;
    Target target;
    target.tab_.status = &status;
    target.product = c.product;
    EXPECT_EQ(target.GetStatus(c.kind), c.status);
    EXPECT_EQ(status.standbyAsked, c.standbyAsked);
  }
}

TEST(RelayStatus, TheRunFlagIsTheCompanionsLowBitAndNothingWithoutIt) {
  FixedStatus status;
  Target target;
  EXPECT_EQ(target.GetRunFlag(), 0);
  for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(target.GetStatus(kind), 0);
  target.tab_.status = &status;
  EXPECT_EQ(target.GetRunFlag(), 1);
  status.cpu = 0x40;
  EXPECT_EQ(target.GetRunFlag(), 0);
}

TEST(RelayMapping, WithoutRelayOrMapTheAnswerIsAFailureKeptAsTheLast) {
  Target target;
  CPtrArray maps;
  CMapObject map;
  EXPECT_EQ(target.GetMapAll(maps), -1);
  EXPECT_EQ(target.last_, -1);
  EXPECT_EQ(maps.GetSize(), 0);
  target.last_ = 7;
  EXPECT_EQ(target.GetMap(&map), -1);
  EXPECT_EQ(target.last_, -1);

  CountingRelay relay;
  target.tab_.relay = &relay;
  target.last_ = 7;
  EXPECT_EQ(target.GetMap(nullptr), -1);
  EXPECT_EQ(target.last_, -1);
  EXPECT_EQ(relay.asked, 0);
  EXPECT_EQ(target.GetMap(&map), 0);
  EXPECT_EQ(target.last_, 0);
  EXPECT_EQ(relay.asked, 1);
}

}  // namespace
