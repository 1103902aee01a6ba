// Booting and killing the companions, and the library's entry points.
#include <gtest/gtest.h>

#include <string>

#include "tether_testing.h"
#include "testkit/sandbox.h"
#include "win/module.h"

using namespace tethertest;

namespace boottest {

class BootTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    UPChannel ch{};
    ch.kind = kChannelLocal;  // never wakes: the manager boots without a thread
    EXPECT_FALSE(man_.wakeUp(&ch, 0, 0));
    stub_ = LoadLibraryA(ZELT_RELAYSTUB);
    ASSERT_TRUE(stub_);
    calls_ = reinterpret_cast<std::string* (*)()>(GetProcAddress(stub_, "StubCalls"))();
    setStartMode_ = reinterpret_cast<void (*)(bool)>(GetProcAddress(stub_, "StubSetStartMode"));
    startModes_ = reinterpret_cast<int (*)()>(GetProcAddress(stub_, "StubStartModes"));
    calls_->clear();
    setStartMode_(true);
  }
  void TearDown() override {
    FreeLibrary(stub_);
    zt::SandboxTest::TearDown();
  }
  OpenMan man_;
  HMODULE stub_{};
  std::string* calls_ = nullptr;
  void (*setStartMode_)(bool) = nullptr;
  int (*startModes_)() = nullptr;
};

}  // namespace boottest

using boottest::BootTest;

TEST_F(BootTest, BootThenKillUnloadsInOrder) {
  ManTab tab;
  man_.fminf()[1] = 1;  // no start mode
  ASSERT_TRUE(man_.boot(tab, ZELT_RELAYSTUB, 0));
  EXPECT_TRUE(tab.relay && tab.trace && tab.status);
  EXPECT_EQ(*calls_, "RelayNew StsNew TraceNew ");
  EXPECT_EQ(startModes_(), 0);
  // The emergency goes to the message-post function once a status companion is there.
  Rec().clear();
  man_.SetMessagePostFunction(&RecordNotify);
  man_.RecvEmergency();
  EXPECT_EQ(Rec().count(0x2200, 0), 1);
  calls_->clear();
  EXPECT_TRUE(man_.kill(tab));
  EXPECT_EQ(*calls_, "StsDelete TraceDelete RelayDelete ");
  EXPECT_FALSE(tab.relay || tab.trace || tab.status);
}

TEST_F(BootTest, RefusedStartModeUnloadsEverything) {
  ManTab tab;
  man_.fminf()[1] = 3;
  setStartMode_(false);
  EXPECT_FALSE(man_.boot(tab, ZELT_RELAYSTUB, 2));
  EXPECT_EQ(startModes_(), 1);
  EXPECT_EQ(*calls_, "RelayNew StsNew TraceNew StsDelete TraceDelete RelayDelete ");
  EXPECT_FALSE(tab.relay || tab.trace || tab.status);
  Rec().clear();
  man_.SetMessagePostFunction(&RecordNotify);
  man_.RecvEmergency();  // no status companion: nothing
  EXPECT_EQ(Rec().count(0x2200, 0), 0);
  // A library without the creation functions boots nothing.
  EXPECT_FALSE(man_.boot(tab, "NoSuchRelay", 0));
}

TEST(TetherEntry, OneManagerPerLibrary) {
  TetherMan* a = TetherNew("pod");
  EXPECT_EQ(TetherNew("other"), a);
  EXPECT_STREQ(a->name().GetString(), "pod");
  TetherMan other;
  TetherDelete(&other);  // not the library's: ignored
  EXPECT_EQ(TetherNew("x"), a);
  TetherDelete(a);
  TetherMan* b = TetherNew("again");
  EXPECT_STREQ(b->name().GetString(), "again");
  TetherDelete(b);
}

TEST(TetherEntry, SwitchesAndChecks) {
  OpenMan man;
  EXPECT_EQ(man.GetWriteLogProc(), nullptr);
  man.SetCallBackFunction(&RecordNotify);
  EXPECT_EQ(man.GetWriteLogProc(), nullptr);
  man.SetMessagePostFunction(&RecordNotify);
  EXPECT_EQ(man.GetWriteLogProc(), &RecordNotify);
  man.SetWriteLog(0);
  EXPECT_EQ(man.GetWriteLogProc(), nullptr);
  EXPECT_EQ(man.emuinf()[14], static_cast<std::int32_t>(0x80000000u));
  EXPECT_EQ(man.CheckPcbusError(-128), -128);
  man.setProduct(0x700);
  EXPECT_EQ(man.CheckPcbusError(-128), 0);
  man.setProduct(0x1007);
  EXPECT_TRUE(man.IsQuor());
  EXPECT_FALSE(man.IsQuorA());
  CString text("x");
  EXPECT_FALSE(man.errorOut(1, text));
}
