// The register object over the emulator object talking to the pod
// emulator: the register table from the pod's register information, reads
// and writes as register requests, and the previous value after a run.
#include <memory>
#include <string>
#include <vector>

#include "fxworld.h"
#include "mirrapod.h"
#include "oleaut/bstr.h"
#include "otherfunctions.h"

namespace fxbasetest {
namespace {

class MirraRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxfake::FxWorld>(nullptr, fxfake::FxWorld::NoTarget{});
    world_->sandbox().writeFile("settings/TetherMirra.ini", "");
    ASSERT_NO_FATAL_FAILURE(pod_.Start());
    world_->ConnectTarget(pod_.object.get());
    world_->manager->SetConfig("Register", "RegPC0", "PC 16");
    // Two 16-bit registers: PC (id 0, image offset 0) and R0 (id 1, offset 2).
    pod_.pod->cmd(
        "reply f0 00020000"
        "5043000000000000"
        "00000200"
        "00"
        "5230000000000000"
        "00010200"
        "02");
    ASSERT_EQ(reg().Initialize(), S_OK);
    pod_.pod->cmd("clear");
  }
  void TearDown() override {
    reg().Terminate();
    world_.reset();
    pod_.Stop();
  }
  static fxbase::CRegisterFunctionCommon& reg() { return fxbase::RegisterObject(); }
  LONG Get(const char* name, HRESULT want = S_OK) {
    LONG value = -1;
    EXPECT_EQ(reg().GetRegisterValue(0, -1, CComBSTR(name), &value), want) << name;
    return value;
  }

  std::unique_ptr<fxfake::FxWorld> world_;
  fxfake::MirraPod pod_;
};

// Each register is read by its identifier in the current bank (0xffff);
// the pod answers the bank, the count and the values.
TEST_F(MirraRegisterTest, ReadsAndWritesAreRegisterRequestsAndARunKeepsThePreviousValue) {
  pod_.pod->cmd("reply 31 ffff00011234");
  pod_.pod->cmd("reply 31 ffff0001abcd");
  reg().RefreshRegisters();
  EXPECT_EQ(Get("PC"), 0x1234);
  EXPECT_EQ(Get("R0"), 0xABCD);
  EXPECT_EQ(pod_.Sent("0031"), (std::vector<std::string>{"ffff00010000", "ffff00010001"}));
  EXPECT_EQ(Get("R0"), 0xABCD) << "from the cache";
  EXPECT_EQ(pod_.Sent("0031").size(), 2u);

  pod_.pod->cmd("clear");
  pod_.pod->cmd("reply 30 ffff");
  EXPECT_EQ(reg().SetRegisterValue(0, -1, CComBSTR("R0"), 0x5555), S_OK);
  EXPECT_EQ(pod_.Sent("0030"), std::vector<std::string>{"ffff000100015555"});
  EXPECT_EQ(Get("R0"), 0x5555);
  EXPECT_TRUE(pod_.Sent("0031").empty()) << "the written value is cached";

  pod_.pod->cmd("clear");
  pod_.pod->cmd("reply 31 ffff00015678");
  world_->manager->runCount = 2;
  reg().RefreshRegisters();
  EXPECT_EQ(Get("R0"), 0x5678);
  LONG previous = -1;
  EXPECT_EQ(reg().GetPreviousRegisterValue(0, -1, CComBSTR("R0"), &previous), S_OK);
  EXPECT_EQ(previous, 0x5555);
  EXPECT_EQ(pod_.Sent("0031"), std::vector<std::string>{"ffff00010001"});
}

}  // namespace
}  // namespace fxbasetest
