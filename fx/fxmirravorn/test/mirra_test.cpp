// The coverage object on the emulator object over the pod emulator.
#include <gtest/gtest.h>

#include "coveragevorn.h"
#include "debuggerfakes/fakeperformance.h"
#include "fxcworld.h"
#include "mirrapod.h"
#include "mirrarange.h"
#include "perfvorn.h"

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

TEST_F(OnTheMirraPod, TheDistributionOnThePod) {
  dbgfake::FakePerformanceInfoClass infoClass;
  world_->manager->SetConfig("Performance", "Sensitive", "1");
  CPerformanceFunctionVorn& perf = ThePerformanceFunction();
  perf.Terminate();
  Take("010d");
  ASSERT_EQ(perf.Initialize(), 0);
  EXPECT_EQ(Take("010d"), std::vector<std::string>{"01"});
  auto settings = zc::MakeObject<dbgfake::FakePerformanceInfo>();
  settings->numbers = {{"AreaType", 0}, {"SubModule", 1}, {"StartAddress", 0x1000}, {"EndAddress", 0x1FFF}};
  ASSERT_EQ(perf.AddMeasureItem(settings.Get()), 0);
  const ULONG item = perf.Entries().at(0).token;
  ASSERT_EQ(perf.StartDistribution(item, 5, 100, 119), 0);
  EXPECT_EQ(pod_.Sent("010d"), std::vector<std::string>{"a2"});
  // Parameter, middle, class count and width, then the section's range.
  EXPECT_EQ(Take("0104"), std::vector<std::string>{"000000050000006e0008000000030000100000001fff"});
  // The record the pod answers: three values and three class counts.
  ASSERT_EQ(pod_.pod->cmd("reply 106 0000000700000008000000090003000000010000000200000003"), "ok");
  IUnknown* measured = nullptr;
  ASSERT_EQ(perf.ReadDistribution(&measured), 0);
  auto* info = dynamic_cast<dbgfake::FakePerformanceInfo*>(perf.Entries().at(0).info.Get());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->Number("Value2"), 7);
  EXPECT_EQ(info->Number("MinTime"), 9);
  EXPECT_EQ(info->Number("Number"), 0);
  perf.Terminate();
}

}  // namespace
}  // namespace fxmirra
