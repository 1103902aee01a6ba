// Run control, break points, timers, the callbacks and a core that hangs.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine_support.h"
#include "front_support.h"

extern "C" {
int Run(int mode, simfront::Status* status);
int Stop(simfront::Word* pc, simfront::Status* status);
int RunAddress(simfront::Word address, int ignored, simfront::Status* status);
int StepAddress(int count, simfront::Word address, simfront::Status* status);
int Reset(int ignored, simfront::Status* status);
int SetBreak(int number, simfront::Word address, simfront::Status* status);
int GetBreak(int number, simfront::Word* address, simfront::Status* status);
int ClearBreak(int number, simfront::Status* status);
int SetMap(int area, simfront::Word start, simfront::Word size, int attribute, int options, simfront::Status* status);
int ControlTimer(int timer, int ignored, int operation, simfront::Status* status);
int GetTimer(int timer, int ignored, simfront::Word* zero, simfront::Word* cycles, simfront::Status* status);
int SetEmergency(void* user, simfront::EmergencyFn emergency, simfront::PrintFn print);
int SetReg(int bank, const int* ids, const int* values, int count, simfront::Status* status);
int GetReg(int bank, const int* ids, int* values, int count, simfront::Status* status);
}

namespace fronttest {
namespace {

constexpr int kPcId = 0;
constexpr int kXwaId = 12;

// What the callbacks saw; the test thread waits on it.
struct Callbacks {
  std::mutex mutex;
  std::condition_variable changed;
  int stops = 0;
  std::thread::id stopThread;
  void* stopUser = nullptr;
  std::vector<std::pair<std::string, int>> lines;

  static void OnStop(void* user) {
    auto* self = static_cast<Callbacks*>(user);
    std::lock_guard<std::mutex> hold(self->mutex);
    ++self->stops;
    self->stopThread = std::this_thread::get_id();
    self->stopUser = user;
    self->changed.notify_all();
  }
  static void OnPrint(void* user, char* text, int number) {
    auto* self = static_cast<Callbacks*>(user);
    std::lock_guard<std::mutex> hold(self->mutex);
    self->lines.emplace_back(text, number);
  }
  // Waits for n stop callbacks; the limit only ends a hung test.
  bool WaitStops(int n) {
    std::unique_lock<std::mutex> hold(mutex);
    return changed.wait_for(hold, std::chrono::seconds(30), [&] { return stops >= n; });
  }
};

class RunTest : public FrontTest {
 protected:
  void SetUp() override {
    FrontTest::SetUp();
    ASSERT_EQ(0, SetEmergency(&calls_, &Callbacks::OnStop, &Callbacks::OnPrint));
  }
  void SetPc(simfront::Word pc) {
    int value = static_cast<int>(pc);
    ASSERT_EQ(0, SetReg(0, &kPcId, &value, 1, &status_));
  }
  Callbacks calls_;
};

TEST_F(RunTest, FreeRunStartsOnceAndReportsItsEndOnTheCoreThread) {
  Bytes(kCode, {0x68, 0xFE});  // JR $
  SetPc(kCode);
  status_ = simfront::kStopped;
  ASSERT_EQ(0, ::Run(0, &status_));
  EXPECT_EQ(simfront::kRunning, status_);
  ASSERT_EQ(0, ::Run(0, &status_));  // already running: nothing more starts
  EXPECT_EQ(-48, StepAddress(1, kCode, &status_));
  EXPECT_EQ(-48, SetMap(0, 0, 0, 0, 0, &status_));  // before any check
  // Memory requests go on and mark the status word.
  simfront::Status memoryStatus = 0x8000;
  Read(kCode, 2);
  unsigned char b = 0;
  ASSERT_EQ(0, GetMem(kCode, 1, &b, 0, &memoryStatus));
  EXPECT_EQ(0x8001u, memoryStatus);
  simfront::Word pc = 0;
  ASSERT_EQ(0, Stop(&pc, &status_));
  EXPECT_EQ(kCode, pc);
  ASSERT_TRUE(calls_.WaitStops(1));
  EXPECT_EQ(1, calls_.stops);
  EXPECT_NE(std::this_thread::get_id(), calls_.stopThread);
  EXPECT_EQ(&calls_, calls_.stopUser);
  EXPECT_FALSE(session_->running());
}

TEST_F(RunTest, RunModesAndBreakPoints) {
  Bytes(kCode, {0x00, 0x00, 0x68, 0xFE});  // NOP; NOP; JR $
  SetPc(kCode);
  status_ = simfront::kStopped;
  EXPECT_EQ(0, ::Run(3, &status_));
  EXPECT_EQ(0, ::Run(7, &status_));
  EXPECT_EQ(0, RunAddress(kCode, 0, &status_));
  EXPECT_EQ(simfront::kStopped, status_);
  EXPECT_FALSE(session_->running());

  ASSERT_EQ(0, SetBreak(5, kCode, &status_));
  EXPECT_EQ(-35, SetBreak(5, kCode + 2, &status_));
  EXPECT_EQ(-35, SetBreak(256, kCode, &status_));
  simfront::Word at = 0;
  ASSERT_EQ(0, GetBreak(5, &at, &status_));
  EXPECT_EQ(kCode, at);
  EXPECT_EQ(-35, GetBreak(6, &at, &status_));
  // A Vorn run that starts on a break point starts nothing; the stop is
  // that break point's.
  EXPECT_EQ(0, ::Run(0, &status_));
  EXPECT_EQ(simfront::kStopped, status_);
  EXPECT_FALSE(session_->running());
  EXPECT_EQ(0, calls_.stops);
  EXPECT_EQ(simfront::stopcause::kBreakPoint, session_->stopCause() & 0xFFFF);

  // Steps run on the caller's thread and report their end there too.
  ASSERT_EQ(0, ::Run(1, &status_));
  EXPECT_EQ(simfront::kStopped, status_);
  int pc = 0;
  GetReg(0, &kPcId, &pc, 1, &status_);
  EXPECT_EQ(static_cast<int>(kCode + 1), pc);
  EXPECT_EQ(1, calls_.stops);
  ASSERT_EQ(0, StepAddress(1, kCode + 1, &status_));
  GetReg(0, &kPcId, &pc, 1, &status_);
  EXPECT_EQ(static_cast<int>(kCode + 2), pc);

  EXPECT_EQ(0, ClearBreak(5, &status_));
  EXPECT_EQ(-35, ClearBreak(5, &status_));
  EXPECT_EQ(0, ClearBreak(static_cast<int>(0xFFFFFFFF), &status_));
}

TEST_F(RunTest, TimersAndTheirOperations) {
  Bytes(kCode, {0x00, 0x00, 0x00});
  ASSERT_EQ(0, StepAddress(3, kCode, &status_));
  simfront::Word zero = 7, cycles = 0;
  ASSERT_EQ(0, GetTimer(0, 0, &zero, &cycles, &status_));
  EXPECT_EQ(0u, zero);
  EXPECT_EQ(3u, cycles);
  for (int op : {6, -1}) EXPECT_EQ(-35, ControlTimer(0, 0, op, &status_)) << op;
  EXPECT_EQ(0, ControlTimer(0, 0, 3, &status_));
  EXPECT_EQ(-35, ControlTimer(2, 0, 0, &status_));
  GetTimer(1, 0, &zero, &cycles, &status_);
  EXPECT_EQ(3u, cycles);
  ASSERT_EQ(0, ControlTimer(1, 0, 0, &status_));
  GetTimer(1, 0, &zero, &cycles, &status_);
  EXPECT_EQ(0u, cycles);
  GetTimer(0, 0, &zero, &cycles, &status_);
  EXPECT_EQ(3u, cycles);
  ASSERT_EQ(0, ControlTimer(-1, 0, 0, &status_));
  GetTimer(0, 0, &zero, &cycles, &status_);
  EXPECT_EQ(0u, cycles);
}

TEST_F(RunTest, ConsoleLinesReachTheOutputCallback) {
  // LD A,'H'; LD (0x0FF0),A; LD A,0x0A; LD (0x0FF0),A; HALT
  Bytes(kCode, {0x21, 0x48, 0xF1, 0xF0, 0x0F, 0x41, 0x21, 0x0A, 0xF1, 0xF0, 0x0F, 0x41, 0x05});
  ASSERT_EQ(0, StepAddress(5, kCode, &status_));
  ASSERT_FALSE(calls_.lines.empty());
  EXPECT_EQ("H", calls_.lines[0].first);
  EXPECT_EQ(1, calls_.lines[0].second);
}

TEST_F(RunTest, ResetAndGoRestartsWithoutAStopReport) {
  Bytes(kCode, {0x68, 0xFE});
  const std::uint8_t vector[4] = {0x00, 0x00, 0xFE, 0x00};
  ASSERT_EQ(0, SetMem(0xFFFF00, 4, vector, 0, &status_));
  int marker = 0x1234;
  SetReg(0, &kXwaId, &marker, 1, &status_);
  ASSERT_EQ(0, ::Run(2, &status_));
  EXPECT_TRUE(session_->running());
  int xwa = -1;
  GetReg(static_cast<int>(0xFFFFFFFF), &kXwaId, &xwa, 1, &status_);
  EXPECT_EQ(0, xwa);
  simfront::Word pc = 0;
  ASSERT_EQ(0, Stop(&pc, &status_));
  EXPECT_EQ(kCode, pc);
  ASSERT_TRUE(calls_.WaitStops(1));
}

TEST_F(RunTest, DisconnectDuringARunStopsItFirst) {
  Bytes(kCode, {0x68, 0xFE});
  SetPc(kCode);
  ASSERT_EQ(0, ::Run(0, &status_));
  ASSERT_TRUE(session_->running());
  ASSERT_EQ(0, DisConnect(&status_));
  // The run's end was reported before the session went.
  std::lock_guard<std::mutex> hold(calls_.mutex);
  EXPECT_EQ(1, calls_.stops);
  EXPECT_EQ(nullptr, simfront::CurrentSession());
}

// A stepper that holds the core's thread inside an instruction until released.
class HeldStepper : public iss::IStepper {
 public:
  void reset(iss::InstanceInfo&) override {}
  std::uint32_t step(iss::InstanceInfo&) override {
    std::unique_lock<std::mutex> hold(mutex_);
    inside_ = true;
    changed_.notify_all();
    changed_.wait(hold, [&] { return released_; });
    return 1;
  }
  bool acceptInterrupt(iss::InstanceInfo&, iss::Address, int) override { return false; }
  iss::Address getPC() const override { return pc_; }
  void setPC(iss::Address pc) override { pc_ = pc; }
  bool WaitInside() {
    std::unique_lock<std::mutex> hold(mutex_);
    return changed_.wait_for(hold, std::chrono::seconds(30), [&] { return inside_; });
  }
  void Release() {
    std::lock_guard<std::mutex> hold(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool inside_ = false, released_ = false;
  iss::Address pc_ = 0;
};

TEST_F(RunTest, StopAndResetGiveUpOnAHungCore) {
  auto held = std::make_unique<HeldStepper>();
  HeldStepper* stepper = held.get();
  in_->execution->setStepper(std::move(held));
  session_->setStopWait(20);
  const std::uint32_t before = in_->executeCycle->getExecuteCount();
  int marker = 0x5A5A;
  SetReg(0, &kXwaId, &marker, 1, &status_);
  ASSERT_EQ(0, ::Run(0, &status_));
  ASSERT_TRUE(stepper->WaitInside());

  simfront::Word pc = 0xDEAD;
  EXPECT_EQ(-35, Stop(&pc, &status_));
  EXPECT_EQ(0xDEADu, pc);
  EXPECT_EQ(-35, Reset(0, &status_));
  int xwa = 0;
  GetReg(0, &kXwaId, &xwa, 1, &status_);
  EXPECT_EQ(marker, xwa);  // nothing was reset
  EXPECT_EQ(before, in_->executeCycle->getExecuteCount());

  int timeouts = 0;
  for (const auto& r : isstest::ReadMessagePart(in_->messageLog->getLog()))
    if (r.kind == simfront::kMessageStopTimedOut) {
      ++timeouts;
      EXPECT_EQ(20u, r.b);
    }
  EXPECT_EQ(2, timeouts);

  stepper->Release();
  ASSERT_TRUE(calls_.WaitStops(1));
  EXPECT_FALSE(session_->running());
}

}  // namespace
}  // namespace fronttest
