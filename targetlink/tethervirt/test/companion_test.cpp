// The simulator forms of RelayMan, StatusMan and TraceMan.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "addin/notifysend.h"
#include "fakehost.h"
#include "oleaut/safearray.h"
#include "oleaut/variant.h"
#include "simroad.h"
#include "testkit/sandbox.h"
#include "tethervirt/companions.h"
#include "tethervirt/tethermansim.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace {

using simroad::FakeLibrary;

class SimCompanionTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    ASSERT_TRUE(front_);
    UPChannel channel{};
    channel.notify = reinterpret_cast<NotifyFunction>(static_cast<IDispatch*>(app_.Get()));
    man_.wakeUp(&channel, 0);
    app_->service->cpu = "Kavel/C1";
    int start = 0;
    long value = 0;
    PRFminf info{};
    ASSERT_EQ(0, man_.connect(&start, &value, &info));
    ASSERT_TRUE(man_.boot(tab_, "", 0));
  }
  void TearDown() override {
    ManTab tab;
    man_.kill(tab);
    zt::SandboxTest::TearDown();
  }
  virt::RelayMan& relay() { return *static_cast<virt::RelayMan*>(tab_.relay); }
  virt::TraceMan& trace() { return *static_cast<virt::TraceMan*>(tab_.trace); }
  virt::StatusMan& status() { return *static_cast<virt::StatusMan*>(tab_.status); }

  FakeLibrary front_{"Simulator.so"};
  zc::ComPtr<zc::ComObject<simroad::FakeApplication>> app_ = zc::MakeObject<simroad::FakeApplication>();
  TetherManSim man_;
  ManTab tab_;
};

TEST_F(SimCompanionTest, MemoryUnitsFollowTheAccessSize) {
  const unsigned char bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55};
  std::memcpy(front_->memory.data(), bytes, sizeof bytes);
  struct Row {
    int size, length;
    std::vector<unsigned char> expected;
  } rows[] = {
      {1, 4, {0x22, 0x11, 0x44, 0x33}},       {2, 4, {0x44, 0x33, 0x22, 0x11}},
      {0, 4, {0x11, 0x22, 0x33, 0x44}},       {1, 3, {0x22, 0x11, 0x33}},  // the partial unit stays
      {2, 5, {0x44, 0x33, 0x22, 0x11, 0x55}},
  };
  for (const Row& row : rows) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(row.length));
    EXPECT_EQ(0, relay().GetMem(0, row.length, buffer.data(), row.size));
    EXPECT_EQ(row.expected, buffer) << row.size << "/" << row.length;
  }
  // Writing converts a copy; the caller's bytes stay.
  const unsigned char data[] = {1, 2, 3, 4};
  EXPECT_EQ(0, relay().SetMem(0x10, 4, data, 2));
  EXPECT_EQ(4, front_->memory[0x10]);
  EXPECT_EQ(1, front_->memory[0x13]);
  EXPECT_EQ(1, data[0]);
  // Run at an address: the front takes the address first.
  EXPECT_EQ(0, relay().RunAddress(2, 0x4000));
  EXPECT_EQ(1, front_->Count("RunAddress 16384 2"));
  unsigned long pc = 0;
  front_->status = 0x8001;
  EXPECT_EQ(0, relay().Run(0));
  EXPECT_EQ(0, relay().Stop(pc));
  EXPECT_EQ(0x1234u, pc);
  EXPECT_EQ(0x8000u, status().GetCpuStatus());
}

TEST_F(SimCompanionTest, RegistersMapsAndVersion) {
  int bank = 1, count = 2;
  const int ids[] = {3, 4};
  unsigned long values[2] = {};
  EXPECT_EQ(0, relay().GetReg(bank, ids, values, count));
  EXPECT_EQ(40u, values[1]);
  // The front's count is cut to the 256 areas the arrays hold.
  front_->mapCount = 300;
  unsigned n = 0;
  int *areas = new int[1], *sizes = nullptr, *attributes = nullptr, *options = nullptr;
  unsigned long* starts = nullptr;
  EXPECT_EQ(0, relay().GetMapAll(n, areas, starts, sizes, attributes, options));
  EXPECT_EQ(256u, n);
  EXPECT_EQ(256, areas[255]);
  EXPECT_EQ(0x100000ul, starts[255]);
  delete[] areas;
  delete[] starts;
  delete[] sizes;
  delete[] attributes;
  delete[] options;
  int first = 0, second = 0;
  EXPECT_EQ(0, relay().GetBreakInterruptState(first, second));
  EXPECT_EQ(1, first);

  struct Row {
    const char* text;
    std::vector<std::string> entries;
  } rows[] = {{"A\nB\n", {"A", "B"}}, {"A", {"A"}}, {"A\n\nC", {"A", "", "C"}}, {"", {}}};
  for (const Row& row : rows) {
    front_->version = row.text;
    CStringArray list;
    list.Add(CString("kept"));
    EXPECT_EQ(0, relay().GetVersion(list));
    ASSERT_EQ(static_cast<int>(row.entries.size()) + 1, list.GetSize()) << row.text;
    for (std::size_t i = 0; i < row.entries.size(); ++i) EXPECT_EQ(row.entries[i], list[static_cast<int>(i) + 1].str());
  }
}

TEST_F(SimCompanionTest, StatusHeader) {
  const unsigned char header[8] = {0, 0, 0x80, 0x01, 0x00, 0x05, 0x03, 0};
  status().SetCpuStatus(0x8000);
  EXPECT_EQ(0x8000u, status().UpdateStatus(header));
  EXPECT_EQ(0x8001u, status().GetCpuStatus());
  EXPECT_EQ(0x8001u, status().SetCpuStatus(0x8000));
  EXPECT_EQ(0x8000u, status().SetCpuStatus(0x8001));
  EXPECT_EQ(5u, status().GetStandby());
  EXPECT_EQ(3u, status().GetEmuStatus());
  EXPECT_EQ(0, status().SetStatusFormat(1, 2, 0, nullptr));
}

class TraceWindow {
 public:
  TraceWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "SimTraceTestWindow";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "SimTraceTestWindow", "", 0, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr);
  }
  ~TraceWindow() { DestroyWindow(window); }
  HWND window{};
};

TEST_F(SimCompanionTest, UploadStoresFramesAndPostsTheEnd) {
  TraceWindow w;
  ASSERT_TRUE(w.window);
  front_->traceFirst = 0;
  front_->traceLast = 9;
  front_->traceMark = 4;
  EXPECT_NE(0, trace().Dispatch(1, w.window));
  const std::int32_t* progress = trace().GetReadProgress();
  EXPECT_EQ(10, progress[0]);
  EXPECT_EQ(0, progress[1]);
  EXPECT_EQ(0, progress[2]);
  EXPECT_EQ(9, progress[3]);
  EXPECT_EQ(10, front_->Count("GetTraceEx 0"));
  EXPECT_EQ(1, front_->Count("GetTraceEx 0 9 1 -1 0 127"));
  auto* frame = static_cast<TraceFrame*>(trace().GetFrameValue(9));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(144u, frame->v[0]);
  EXPECT_EQ(148u, frame->v[4]);
  EXPECT_EQ(149u, frame->v[5]);
  EXPECT_EQ(150u, frame->v[6]);
  EXPECT_EQ(0u, frame->v[7]);
  int mark = 0;
  EXPECT_EQ(4, trace().GetMarkFrame(mark));

  // The end goes to the debugger server as the host's named notification.
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, w.window, 0x1C00, 0x1C00, PM_REMOVE));
  zaddin::NamedNotify note;
  ASSERT_TRUE(zaddin::TakeNamedNotify(msg.wParam, msg.lParam, note));
  EXPECT_EQ(0x2301, note.id);
  EXPECT_EQ(std::vector<std::string>{"PilotHubLib"}, note.names);
  EXPECT_EQ(VT_EMPTY, note.value.vt);

  EXPECT_EQ(2, trace().Dispatch(3, w.window));
  EXPECT_FALSE(PeekMessageA(&msg, w.window, 0, 0, PM_REMOVE));
}

TEST_F(SimCompanionTest, TraceSettingsAndClientSize) {
  EXPECT_EQ(8192, trace().GetClient()->capacity());
  front_->emuBlock[25] = 0x00;
  front_->emuBlock[26] = 0x40;  // 16384 frames
  PREmuinf e{};
  ASSERT_EQ(0, man_.getEmuInf(&e));
  EXPECT_EQ(0, trace().SetTraceMode(1, 3));
  EXPECT_EQ(16384, trace().GetClient()->capacity());
  EXPECT_EQ(1, front_->Count("SetTraceMode 1 3"));
  int settings[9] = {0, 11, 0, 0, 0, 0, 66, 0, 0};
  int out = 0;
  front_->results["SetTraceCollectionMode"] = -32;
  EXPECT_EQ(0, trace().SetTraceCollectionMode(28, settings, out));
  EXPECT_EQ(11, out);
  EXPECT_EQ(66, trace().GetTraceState()[6]);
  ASSERT_EQ(9u, front_->collection.size());
  EXPECT_EQ(11, front_->collection[1]);
  // The whole record comes back, not one value.
  int read[9] = {};
  EXPECT_EQ(0, trace().GetTraceStatus(1, read));
  EXPECT_EQ(100, read[0]);
  EXPECT_EQ(108, read[8]);
  EXPECT_EQ(106, trace().GetTraceState()[6]);
}

TEST_F(SimCompanionTest, PodTraceBlockDecoding) {
  // Widths: emulator item 8, 4 bytes of flags, CPU items 5, 14 and 12,
  // emulator items 20 and 7.  Emulator item 4 takes no part.
  man_.emuinf()[8] = 2;
  man_.emuinf()[4] = 3;
  man_.cpuinf()[5] = 2;
  man_.cpuinf()[14] = 1;
  man_.cpuinf()[12] = 1;
  const unsigned char block[] = {0, 0, 0, 0, 0, 1, 0x12, 0x34, 0xA1, 0xA2, 0xA3, 0xA4, 0x56, 0x78, 0x9A, 0xBC};
  EXPECT_EQ(2, trace().StoreTraceData(block, 0, 3));
  const auto* f = static_cast<TraceFrame*>(trace().GetFrameValue(0));
  const std::uint32_t expected[8] = {0x1234, 0xA1A2A3A4, 0x5678, 0x9A, 0, 0xBC, 0, 0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(expected[k], f->v[k]) << k;
}

}  // namespace
