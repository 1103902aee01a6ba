// The tracker window over the Quor i4 ring log: the command states by
// target kind and run state, an upload on its worker thread with its
// progress, a second upload while one runs, the stop-trace warning, and
// the window as it is drawn halfway through a collection.
#include <gtest/gtest.h>

#include "gdi/raster.h"
#include "kernelcodes.h"
#include "oleaut/safearray.h"
#include "rtoswindows.h"
#include "testkit/dialogs.h"
#include "testkit/golden.h"
#include "trackmain.h"
#include "trackview.h"
#include "ui/msgbox.h"
#include "ui/snapshot.h"
#include "win/kernel.h"

namespace ovtest {
namespace {

class RingOfTen : public NullKernel {
 public:
  int GetTrackerArea() override { return 10; }
  int ReadLogNext() override { return 0; }
};

// A memory target that counts its trace stops.
class CountingTarget : public CTrackTargetBrix {
 public:
  int StopTrace() override {
    ++stops;
    return 1;
  }
  int stops = 0;
};

// Holds the first viewer's wait until released.
class HeldStarter : public osmo::ViewerStarter {
 public:
  bool Start(const std::string&, PROCESS_INFORMATION& info) override {
    info = PROCESS_INFORMATION{};
    ++starts;
    if (started) SetEvent(started);
    return true;
  }
  DWORD WaitIdle(HANDLE, DWORD) override {
    if (hold) WaitForSingleObject(hold, INFINITE);
    return 0;
  }
  std::atomic<int> starts{0};
  HANDLE hold = nullptr;
  HANDLE started = nullptr;
};

class TrackerWindowTest : public RtosWindowsTest {
 protected:
  TrackerWindowTest() : RtosWindowsTest("TrackerWindowTest") {}
  void SetUp() override {
    RtosWindowsTest::SetUp();
    program_->omf->members["GetFileName"] = [](dbgfake::ScriptArgs& a) {
      if (!a.empty()) dbgfake::ScriptedObject::PutText(*a.back(), "C:\\w\\p\\main.abs");
      return S_OK;
    };
    program_->typeSizes = {{"unsigned short", 2}, {"unsigned long", 4}, {"unsigned int", 4}, {"char", 1}};
    program_->symbols["_Osmo_Rlog"] = 0x1000;
    target_->Poke(0x1000, {0x00, 0x20, 0x00, 0x00});
    for (int e = 0; e < 10; ++e) target_->Poke(0x2000 + 16 * e, {static_cast<std::uint8_t>(16 + e)});
    Start(&kernel_, osmo::kKernelQuori4);
    osmo::Shell().env.targetFlags = 0x1000;
    osmo::Shell().app = static_cast<zaddin::IApplication*>(host_.Get());
    sandbox().writeFile("proj/readme", "");
    host_->SetProjectPath("C:\\proj");
    osmo::SeedTrackerRandom(7);
    osmo::TrackViewerStarter() = &starter_;
    osmo::Tracker() = std::make_unique<CTrackMain>();
    ASSERT_EQ(1, osmo::Tracker()->PrepareForProgram());
    zui::ClearMessageBoxes();
  }
  void TearDown() override {
    if (view_) view_->JoinUpload();
    osmo::Tracker().reset();
    osmo::TrackViewerStarter() = nullptr;
    osmo::TrackerFolder().clear();
    RtosWindowsTest::TearDown();
  }
  ACTrackerView* Open() {
    view_ = dynamic_cast<ACTrackerView*>(OpenView(54162));
    return view_;
  }
  std::string Status() {
    CString text;
    view_->GetDlgItemText(14070, text);
    return static_cast<const char*>(text);
  }
  int Position() { return static_cast<int>(view_->GetDlgItem(14069)->SendMessage(PBM_GETPOS, 0, 0)); }

  RingOfTen kernel_;
  HeldStarter starter_;
  zc::ComPtr<zc::ComObject<dbgfake::FakeHost>> host_ = zc::MakeObject<dbgfake::FakeHost>();
  ACTrackerView* view_ = nullptr;
};

TEST_F(TrackerWindowTest, TheCommandsFollowTheTargetKindAndAreAllOffWhileTheTargetRuns) {
  ACTrackerView* view = Open();
  ASSERT_NE(nullptr, view);
  const UINT commands[] = {54177, 54176, 54174, 54175, 54003};
  auto states = [&] {
    std::string s;
    for (UINT id : commands) s += view->CommandEnabled(id) ? '1' : '0';
    return s;
  };
  struct Case {
    DWORD kind, flags;
    const char* states;
  };
  // Kind 2 with a Quor kernel: only the upload; with the Vorn kernel the
  // emulator's column; a memory target on a debug unit: the upload.
  for (const Case c : {Case{osmo::kKernelQuor, 0x1, "00100"}, Case{osmo::kKernelVorn, 0x1, "11101"},
                       Case{osmo::kKernelQuori4, 0x100, "11101"}, Case{osmo::kKernelQuori4, 0x1000, "00100"},
                       Case{osmo::kKernelQuori4, 0x10, "00000"}}) {
    SCOPED_TRACE(c.states);
    osmo::Shell().env.kernelKind = c.kind;
    osmo::Shell().env.targetFlags = c.flags;
    EXPECT_EQ(c.states, states());
    target_->running = true;
    EXPECT_EQ("00000", states());
    target_->running = false;
  }
  // While a collection is under way only the reset mark of the emulator's column.
  osmo::Shell().env.targetFlags = 0x100;
  osmo::TrackerCollectBusy() = 1;
  EXPECT_EQ("00010", states());
  osmo::TrackerCollectBusy() = 0;
}

TEST_F(TrackerWindowTest, AnUploadCollectsOnItsWorkerAndASecondOneStartsNothing) {
  ACTrackerView* view = Open();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(view->statusTexts[0], Status().c_str());
  starter_.hold = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  starter_.started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  view->SendMessage(WM_COMMAND, 54174, 0);
  EXPECT_EQ(1, view->uploadRunning.load());
  // The worker waits for the first viewer: the collection is written.
  while (MsgWaitForMultipleObjects(1, &starter_.started, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG msg;
    while (PeekMessageA(&msg, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  view->SendMessage(WM_COMMAND, 54174, 0);
  SetEvent(starter_.hold);
  view->JoinUpload();
  CloseHandle(starter_.hold);
  CloseHandle(starter_.started);
  starter_.hold = starter_.started = nullptr;
  EXPECT_EQ(2, starter_.starts.load()) << "one collection, both viewers";
  EXPECT_EQ(0, view->uploadRunning.load());
  EXPECT_EQ(0, osmo::TrackerCollectBusy().load());
  EXPECT_TRUE(sandbox().exists("proj/DataDirectory/" + osmo::Tracker()->profile->baseName + "00000.zxk"));
  EXPECT_FALSE(sandbox().exists("proj/DataDirectory/" + osmo::Tracker()->profile->baseName + "00001.zxk"));
  // The full bar stays half a second on the layer's clock.
  EXPECT_EQ(100, Position());
  sandbox().clock().advance(500);
  zt::PumpUntilIdle();
  EXPECT_EQ(0, Position());
  EXPECT_EQ(view->statusTexts[0], Status().c_str());
}

TEST_F(TrackerWindowTest, CancelOnTheStopTraceWarningStopsNothing) {
  ACTrackerView* view = Open();
  ASSERT_NE(nullptr, view);
  auto* counting = new CountingTarget;
  osmo::Tracker()->target.reset(counting);
  osmo::Shell().env.targetFlags = 0x100;  // the stop is offered on the emulator
  zt::AnswerMessageBoxes({IDCANCEL});
  view->SendMessage(WM_COMMAND, 54003, 0);
  EXPECT_EQ(1u, zui::MessageBoxLog().size());
  EXPECT_EQ(0, counting->stops);
  zt::AnswerMessageBoxes({IDOK});
  view->SendMessage(WM_COMMAND, 54189, 0);
  EXPECT_EQ(1, counting->stops);
}

TEST_F(TrackerWindowTest, TheWindowHalfwayThroughACollection) {
  ACTrackerView* view = Open();
  ASSERT_NE(nullptr, view);
  view->SendMessage(osmo::kTrackerProgress, 1, 0);
  view->SendMessage(osmo::kTrackerProgress, 2, 0);
  EXPECT_EQ(50, Position());
  EXPECT_EQ(view->statusTexts[2], Status().c_str());
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_NE(nullptr, frame);
  frame->SetWindowPos(nullptr, 0, 0, 360, 280, SWP_NOMOVE | SWP_NOZORDER);
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  zt::PumpUntilIdle();
  zgdi::Image image;
  ASSERT_TRUE(zui::SnapshotWindow(frame->GetSafeHwnd(), &image));
  EXPECT_TRUE(zt::MatchesGolden(image, OSMOVIEW_GOLDEN_DIR, "tracker_window.png"));
}

}  // namespace
}  // namespace ovtest
