// The manager's operations over all twelve command objects and its
// session members.
#include <gtest/gtest.h>

#include <algorithm>

#include "manager_fixture.h"

namespace phtest {
namespace {

const char* const kKinds[] = {"TargetFunction",      "TargetFunctionKavel", "MemoryFunction", "ExecutionFunction",
                              "RegisterFunction",    "EventFunction",       "TraceFunction",  "TimerFunction",
                              "PerformanceFunction", "CoverageFunction",    "TuningFunction", "RamtraceFunction"};

class Session : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    WriteConfig("pilothub.ini", "[FunctionModule]\nVorn=A\n");
    StartUp();
    a.AnswerAll(S_OK);
    a.ClearAll();
  }
  // The kinds whose object got the operation, once per call.
  std::vector<std::string> Asked(const char* operation) {
    std::vector<std::string> kinds;
    for (const char* kind : kKinds)
      for (const dbgtest::Call& call : a.Of(kind).Calls())
        if (call.name == operation) kinds.push_back(kind);
    return kinds;
  }
  TestModule a{"A"};
};

TEST_F(Session, ModeZeroLoadsOnlyTheSettingsThatDoNotNeedTheTarget) {
  EXPECT_TRUE(manager().LoadProfileIntoCommands(0));
  std::vector<std::string> asked = Asked("LoadProfile");
  std::sort(asked.begin(), asked.end());
  std::vector<std::string> expected = {"RegisterFunction",    "EventFunction",    "TraceFunction",  "TimerFunction",
                                       "PerformanceFunction", "CoverageFunction", "TuningFunction", "RamtraceFunction"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(asked, expected);
  EXPECT_FALSE(pilothub::Flags().loadPending);
}

TEST_F(Session, LoadFailuresStopTheLoadUnlessTolerated) {
  struct Case {
    int mode;
    const char* kind;
    HRESULT failure;
    bool result;
    HRESULT reported;
  };
  const HRESULT tolerated = static_cast<HRESULT>(0x80042101);
  const Case cases[] = {
      {2, "MemoryFunction", tolerated, false, static_cast<HRESULT>(0x8004F100)},
      {1, "MemoryFunction", tolerated, true, S_OK},
      {1, "MemoryFunction", E_FAIL, false, S_OK},
      {1, "TargetFunction", static_cast<HRESULT>(0x80049C00), false, static_cast<HRESULT>(0x80049C00)},
      {1, "TargetFunctionKavel", tolerated, true, tolerated},
      {0, "EventFunction", E_FAIL, false, S_OK},
      {0, "RamtraceFunction", tolerated, true, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " mode " + std::to_string(c.mode));
    a.ClearAll();
    a.Of(c.kind).On("LoadProfile", c.failure);
    pilothub::Flags().loadPending = true;
    HRESULT reported = E_UNEXPECTED;
    EXPECT_EQ(manager().LoadProfileIntoCommands(c.mode, &reported), c.result);
    EXPECT_EQ(reported, c.reported);
    EXPECT_TRUE(pilothub::Flags().loadPending);
    a.Of(c.kind).On("LoadProfile", S_OK);
  }
  // A stop leaves the later objects unasked.
  a.ClearAll();
  a.Of("EventFunction").On("LoadProfile", E_FAIL);
  manager().LoadProfileIntoCommands(0);
  EXPECT_TRUE(a.Of("TraceFunction").Calls().empty());
}

TEST_F(Session, InitializeCountsOnlyRegisterEventAndKavelTarget) {
  a.Of("ExecutionFunction").On("Initialize", E_FAIL);
  a.Of("MemoryFunction").On("Initialize", E_FAIL);
  EXPECT_EQ(manager().InitializeCommands(), S_OK);
  a.Of("RegisterFunction").On("Initialize", E_ACCESSDENIED);
  a.Of("TargetFunctionKavel").On("Initialize", E_OUTOFMEMORY);
  EXPECT_EQ(manager().InitializeCommands(), E_OUTOFMEMORY);
  EXPECT_EQ(Asked("Initialize").size(), 24u);
}

TEST_F(Session, SavingStopsAtTheFirstUntoleratedFailure) {
  EXPECT_TRUE(manager().SaveProfileFromCommands(false));
  EXPECT_EQ(Asked("SaveProfile").size(), 10u);
  a.Of("ExecutionFunction").On("SaveProfile", E_FAIL);
  EXPECT_TRUE(manager().SaveProfileFromCommands(false));
  EXPECT_EQ(manager().SaveCommandSettings(), static_cast<HRESULT>(0x80042000));
  a.Of("ExecutionFunction").Clear();
  a.Of("ExecutionFunction").On("SaveProfile", static_cast<HRESULT>(0x80042001));
  EXPECT_EQ(manager().SaveCommandSettings(), S_OK);
}

TEST_F(Session, SessionMembersWithoutATarget) {
  host_->ClearNotifications();
  EXPECT_EQ(imanager()->CloseSession(), S_FALSE);
  EXPECT_TRUE(host_->Notifications().empty());
  EXPECT_TRUE(Asked("SaveProfile").empty());

  EXPECT_EQ(imanager()->ReleaseSession(), S_OK);
  EXPECT_EQ(Asked("Terminate").size(), 12u);
  EXPECT_EQ(host_->NotificationIds(), std::vector<long>{0x2009});

  host_->ClearNotifications();
  EXPECT_EQ(imanager()->ResetSession(), S_OK);
  ASSERT_EQ(host_->NotificationIds(), (std::vector<long>{0x200E, 0x1015}));
  EXPECT_EQ(host_->Notifications()[1].firstType, VT_BSTR);
  EXPECT_EQ(host_->Notifications()[1].first, "");
}

TEST_F(Session, CloseSessionWithATargetSavesDisconnectsAndReloads) {
  FakeTarget target;
  SetTarget(&target);
  host_->ClearNotifications();
  EXPECT_EQ(imanager()->CloseSession(), S_OK);
  EXPECT_EQ(Asked("SaveProfile").size(), 12u);
  EXPECT_FALSE(Asked("LoadProfile").empty());
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x2001, 0x2009}));
}

TEST_F(Session, HostEventsReachEveryCommand) {
  VARIANT empty;
  VariantInit(&empty);
  EXPECT_EQ(imanager()->OnNotify(0x1234, empty, empty), S_OK);
  EXPECT_EQ(Asked("OnDebugEvent").size(), 12u);
}

}  // namespace
}  // namespace phtest
