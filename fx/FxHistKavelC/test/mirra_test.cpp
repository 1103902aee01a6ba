// The trace object on the emulator object over the pod emulator: a Kavel/C
// pod whose trace memory holds testdata/mirra_frames.txt.
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>

#include "kcworld.h"
#include "mirrapod.h"
#include "testkit/ui.h"

namespace fxhistkc {
namespace {

std::atomic<HWND> g_kavelNotices{};

// The object's notices arrive on its threads; the trace read's end goes to
// the test's window, as the debugger server hands it on.
long KavelNotice(unsigned code, unsigned, long) {
  if (code == 0x2301)
    if (HWND w = g_kavelNotices.load()) PostMessageA(w, WM_APP, 0x2301, 0);
  return 0;
}

std::string KavelFixture(const std::string& name) { return std::string(ZELT_FXHISTKC_TESTDATA) + "/" + name; }

class OnTheKavelPod : public KavelWorld {
 protected:
  void SetUp() override {
    KavelWorld::SetUp();
    world_->sandbox->writeFile("settings/TetherMirra.ini", "");
    ThePartners().SetTarget(nullptr);
    pod_.firmware = "0100000002000302100680004c09100000000034000020004c09040000000200";
    pod_.messagePost = &KavelNotice;
    // Emulator information: 1-byte stamp extension, 1 "Other" byte, 4-byte
    // stamps, 8 frames of trace memory.
    ASSERT_NO_FATAL_FAILURE(pod_.Start("0000000008" + std::string(20, '0') + "010400000000" + "00000000" + "00000008" +
                                       "00" + std::string(32, '0')));
    ASSERT_EQ(pod_.pod->cmd("tracefile " + KavelFixture("mirra_frames.txt")), "ok");
    ThePartners().SetTarget(pod_.object.get());
    window_ = recorder_.create("notices");
    g_kavelNotices = window_;
    VARIANT none;
    VariantInit(&none);
    recorder_.setHandler([this, none](HWND, UINT msg, WPARAM code, LPARAM, LRESULT&) {
      if (msg != WM_APP) return false;
      ++notices_;
      fn().OnDebugEvent(LONG(code), none, none);
      return true;
    });
  }
  void TearDown() override {
    g_kavelNotices = nullptr;
    fn().Terminate();
    ThePartners().SetTarget(nullptr);
    pod_.Stop();
    KavelWorld::TearDown();
  }
  // Pumps until the read's end was handled; false after half a minute.
  bool WaitForUpload() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (notices_ == 0 && std::chrono::steady_clock::now() < until) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
      zt::PumpUntilIdle();
    }
    return notices_ > 0;
  }

  fxfake::MirraPod pod_;
  zt::MessageRecorder recorder_;
  HWND window_{};
  int notices_ = 0;
};

TEST_F(OnTheKavelPod, AFormatReadsTheTraceAndItsRecordsMatchTheGolden) {
  ASSERT_EQ(fn().Initialize(), 0);
  world_->host->ClearNotifications();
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
    lines << hr << " " << text << "\n";
  }
  std::ifstream in(KavelFixture("mirra_records.txt"));
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(lines.str(), golden.str());
}

}  // namespace
}  // namespace fxhistkc
