// The coverage object on the emulator object over the pod emulator.
#include <gtest/gtest.h>

#include "coveragevorn.h"
#include "fxcworld.h"
#include "mirrapod.h"
#include "mirrarange.h"

namespace fxmirra {
namespace {

class OnTheMirraPod : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxcfake::ModuleWorld>(ThePartners());
    world_->manager->SetConfig("Coverage", "Sensitive", "1");
    world_->sandbox->writeFile("settings/TetherMirra.ini", "");
    ASSERT_NO_FATAL_FAILURE(pod_.Start());
    // 24 address bits (CPU information byte 4), 4-byte addresses.
    pod_.pod->cmd("reply 10 0001020318041000070200090a0202");
    ULONG ignored = 0;
    ASSERT_EQ(static_cast<CTetherInfo*>(pod_.object->GetInterface(kTetherInfo))->GetCpuInfo(0, &ignored), 0);
    ThePartners().SetTarget(pod_.object.get());
    fn().Terminate();
    ASSERT_EQ(fn().Initialize(), 0);
  }
  void TearDown() override {
    fn().Terminate();
    ThePartners().SetTarget(nullptr);
    pod_.Stop();
    world_.reset();
  }
  CCoverageFunctionVorn& fn() { return TheCoverageFunction(); }
  HRESULT Read(LONG start, LONG length) {
    VARIANT v = MirraRange(start, length);
    const HRESULT hr = fn().GetCoverageData(v);
    VariantClear(&v);
    return hr;
  }
  // The coverage requests (0xc0 kinds, 0xc2 reads) since the last call.
  std::vector<std::string> Take(const std::string& id) {
    std::vector<std::string> sent = pod_.Sent(id);
    pod_.pod->cmd("clear");
    return sent;
  }

  std::unique_ptr<fxcfake::ModuleWorld> world_;
  fxfake::MirraPod pod_;
};

TEST_F(OnTheMirraPod, KindsAndPagesReachThePod) {
  EXPECT_EQ(Take("00c0").size(), 1u);  // Initialize's kind
  ASSERT_EQ(fn().SetCoverageKind(7), 0);
  EXPECT_EQ(Take("00c0").size(), 1u);
  ASSERT_EQ(fn().PageCount(), 4096u);
  // Addresses 0x1000-0x1007 and 0x2008 covered on the pod.
  ASSERT_EQ(pod_.pod->cmd("coverage 1000 ff"), "ok");
  ASSERT_EQ(pod_.pod->cmd("coverage 2008 01"), "ok");
  ASSERT_EQ(Read(0x1000, 0x1000), 0);
  const std::vector<std::string> reads = Take("00c2");
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_NE(reads[0].find("1000"), std::string::npos);
  EXPECT_TRUE(fn().Covered(0x1007));
  EXPECT_FALSE(fn().Covered(0x1008));
  EXPECT_TRUE(fn().Covered(0x2008));
  // The same stop sends nothing; the next one reads both pages again.
  ASSERT_EQ(Read(0x1000, 0x1000), 0);
  EXPECT_TRUE(Take("00c2").empty());
  world_->manager->stopCount = 2;
  ASSERT_EQ(Read(0x1000, 0x1000), 0);
  EXPECT_EQ(Take("00c2").size(), 2u);
  SHORT covered = 0;
  ASSERT_EQ(fn().GetCoverageRange(0x2000, 9, &covered), 0);
  EXPECT_EQ(covered, 1);
  EXPECT_TRUE(Take("00c2").empty());
}

}  // namespace
}  // namespace fxmirra
