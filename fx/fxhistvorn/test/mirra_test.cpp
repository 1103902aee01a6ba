// The Vorn trace object on the emulator object over the pod emulator.
#include <gtest/gtest.h>

#include "emupod.h"
#include "fxcworld.h"
#include "mirrapod.h"
#include "tracefakes.h"
#include "tracevorn.h"

namespace fxhistvorn {
namespace {

std::string VornFixture(const std::string& name) { return std::string(ZELT_FXHISTVORN_TESTDATA) + "/" + name; }

// Runs the trace object against a pod emulator instead of hand-made frames. Events from the pod
// reach the object through notices_, so uploads complete asynchronously and a test has to wait for
// them.
class OnTheVornPod : public ::testing::Test {
 protected:
  void SetUp() override {
    world_ = std::make_unique<fxcfake::ModuleWorld>(ThePartners());
    ASSERT_TRUE(world_->manager->LoadDefinition(VornFixture("vornpod.def")));
    sources_ = zc::MakeObject<fxcfake::EmuSourceService>();
    world_->host->SetObject("TextDesk.SourceService", sources_.Get());
    world_->sandbox->writeFile("settings/TetherMirra.ini", "");
    pod_.messagePost = &fxcfake::EmuPodNotices::Post;  // the default pod is a Vorn emulator
    ASSERT_NO_FATAL_FAILURE(pod_.Start(fxcfake::EmuPodInfo(4)));
    ASSERT_EQ(pod_.pod->cmd("tracefile " + VornFixture("mirra_frames.txt")), "ok");
    ThePartners().SetTarget(pod_.object.get());
    // TheTraceFunction hands out one object shared by the tests, so state left by an earlier test
    // is dropped here before Initialize.
    fn().Terminate();
  }
  void TearDown() override {
    // The object is terminated while its target is still set; the target pointer is cleared before
    // the pod behind it stops.
    fn().Terminate();
    ThePartners().SetTarget(nullptr);
    pod_.Stop();
    world_.reset();
  }
  CTraceFunctionVorn& fn() { return TheTraceFunction(); }

  std::unique_ptr<fxcfake::ModuleWorld> world_;
  zc::ComPtr<zc::ComObject<fxcfake::EmuSourceService>> sources_;
  fxfake::MirraPod pod_;
  // Passes each posted event id to the trace object with two empty arguments, standing in for the
  // host's event delivery.
  fxcfake::EmuPodNotices notices_{[this](LONG id) {
    VARIANT none;
    VariantInit(&none);
    fn().OnDebugEvent(id, none, none);
  }};
};

TEST_F(OnTheVornPod, AFormatReadsTheTraceAndShowsItsRecords) {
  ASSERT_EQ(fn().Initialize(), 0);
  EXPECT_EQ(fn().frameCount, 4);
  world_->host->ClearNotifications();
  ASSERT_EQ(fn().LoadTraceFormat(3), 0);
  // The records can be read only after this wait, since LoadTraceFormat returns before the upload
  // is announced.
  ASSERT_TRUE(notices_.WaitForUpload());
  ASSERT_EQ(world_->host->Notifications().size(), 1u);
  // The token 3 given to LoadTraceFormat comes back as the first value of the single notification.
  EXPECT_EQ(world_->host->Notifications()[0].firstValue, 3u);
  EXPECT_EQ(fn().formatLoaded, 0);
  LONG total = 0, state = -1, first = -1, last = -1;
  ASSERT_EQ(fn().GetTraceRange(&total, &state, &first, &last), 0);
  EXPECT_EQ(total, 4);
  EXPECT_EQ(last, 3);
  std::vector<std::string> lines;
  for (LONG i = first; i <= last; ++i) {
    BSTR text = nullptr;
    ASSERT_EQ(fn().GetRecordText(i, &text), 0);
    lines.push_back(fxc::TextOf(text));
    SysFreeString(text);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"(1)\t004000\t1234\tR \t0100\t\t", "(2)\t004001\t56\t W\t0101\t\t",
                                             "(3)\t004002\t00\t  \t0102\t<<\t", "(4)\t004004\t\t  \t0103\t\t"}));
  // The byte write at an odd address stays one byte; the word read is two.
  LONG address = 0, data = 0, status = 0;
  SHORT flags = 2 | 4;
  ASSERT_EQ(fn().GetTraceData(0, &address, &data, &status, &flags), 0);
  EXPECT_EQ(data, 0x1234);
  // Bits 4 to 7 of the returned flags hold the byte count, here 2 for the word 0x1234.
  EXPECT_EQ((flags >> 4) & 0xF, 2);
}

}  // namespace
}  // namespace fxhistvorn
