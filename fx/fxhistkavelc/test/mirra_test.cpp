// The trace object on the emulator object over the pod emulator: a Kavel/C
// pod whose trace memory holds testdata/mirra_frames.txt.
#include <fstream>
#include <sstream>

#include "emupod.h"
#include "kcworld.h"
#include "mirrapod.h"

namespace fxhistkc {
namespace {

std::string KavelFixture(const std::string& name) { return std::string(ZELT_FXHISTKC_TESTDATA) + "/" + name; }

class OnTheKavelPod : public KavelWorld {
 protected:
  // The base class installs its in-memory target double, so that is withdrawn first, and the pod's
  // object becomes the target only once the pod runs and has its trace file.
  // ASSERT_NO_FATAL_FAILURE is needed because a fatal failure inside Start would otherwise return
  // from Start alone.
  void SetUp() override {
    KavelWorld::SetUp();
    world_->sandbox->writeFile("settings/TetherMirra.ini", "");
    ThePartners().SetTarget(nullptr);
    pod_.firmware = "0100000002000302100680004c09100000000034000020004c09040000000200";  // product 0x680
    pod_.messagePost = &fxcfake::EmuPodNotices::Post;
    ASSERT_NO_FATAL_FAILURE(pod_.Start(fxcfake::EmuPodInfo(8)));
    ASSERT_EQ(pod_.pod->cmd("tracefile " + KavelFixture("mirra_frames.txt")), "ok");
    ThePartners().SetTarget(pod_.object.get());
  }
  // The pod's object stops being the target before the pod is stopped, so no pointer to it stays
  // behind.
  void TearDown() override {
    fn().Terminate();
    ThePartners().SetTarget(nullptr);
    pod_.Stop();
    KavelWorld::TearDown();
  }
  bool WaitForUpload() { return notices_.WaitForUpload(); }

  fxfake::MirraPod pod_;
  // Passes each notice's id on to the trace object as a debug event, with both values empty.
  fxcfake::EmuPodNotices notices_{[this](LONG id) {
    VARIANT none;
    VariantInit(&none);
    fn().OnDebugEvent(id, none, none);
  }};
};

TEST_F(OnTheKavelPod, AFormatReadsTheTraceAndItsRecordsMatchTheGolden) {
  ASSERT_EQ(fn().Initialize(), 0);
  // Cleared after Initialize, so the single notification expected below belongs to the format
  // load.
  world_->host->ClearNotifications();
  // UploadTrace is not called here: loading the format starts the read, and its end arrives later
  // as a notice, hence the wait.
  ASSERT_EQ(fn().LoadTraceFormat(2), 0);
  ASSERT_TRUE(WaitForUpload());
  ASSERT_EQ(world_->host->Notifications().size(), 1u);
  const auto& note = world_->host->Notifications()[0];
  EXPECT_EQ(note.id, 0x2040);
  EXPECT_EQ(note.firstType, VT_I4);
  EXPECT_EQ(note.firstValue, 2u);
  LONG total = 0, state = -1, first = -1, last = -1;
  ASSERT_EQ(fn().GetTraceRange(&total, &state, &first, &last), 0);
  EXPECT_EQ(total, 8);
  EXPECT_EQ(state, 0);
  std::ostringstream lines;
  BSTR header = nullptr;
  ASSERT_EQ(fn().GetHeaderText(&header), 0);
  lines << fxc::TextOf(header) << "\n";
  SysFreeString(header);
  for (LONG i = first; i <= last; ++i) {
    HRESULT hr = 0;
    const std::string text = RecordText(i, &hr);
    // The result code goes in front of each text, so the golden file pins both.
    lines << hr << " " << text << "\n";
  }
  std::ifstream in(KavelFixture("mirra_records.txt"));
  std::stringstream golden;
  golden << in.rdbuf();
  // If the golden file does not open, its side is empty and the comparison fails, since the header
  // line is present in any case.
  EXPECT_EQ(lines.str(), golden.str());
}

}  // namespace
}  // namespace fxhistkc
