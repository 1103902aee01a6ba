// The communication thread over a scripted channel: the test plays the pod.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>

#include "comthread_impl.h"
#include "tether_testing.h"
#include "testkit/sandbox.h"
#include "testkit/ui.h"
#include "testkit/wait.h"
#include "win/kernel.h"

using namespace tethertest;

namespace comthreadtest {

class ScriptedThread : public tether::CComThread {
 public:
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::pair<int, std::vector<unsigned char>>> sent;
  };
  explicit ScriptedThread(std::shared_ptr<Shared> s) : shared_(std::move(s)) {}
  BOOL InitInstance() override {
    open_ = 1;
    SignalInit();
    return TRUE;
  }
  void SendCard(Postcard* c) override {
    std::lock_guard<std::mutex> g(shared_->m);
    shared_->sent.push_back(
        {c->commandid(), std::vector<unsigned char>(c->sendbuf() + 4, c->sendbuf() + c->sendbufSize())});
    shared_->cv.notify_all();
  }

 private:
  std::shared_ptr<Shared> shared_;
};

class ComThreadTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    Rec().clear();
    shared_ = std::make_shared<ScriptedThread::Shared>();
    thread_ = new ScriptedThread(shared_);
    thread_->setNotify(&RecordNotify);
    Recycler* pool = nullptr;
    ASSERT_TRUE(tether::StartComThread(thread_, pool, grip_));
    man_.attach(pool, grip_);
    man_.SetCallBackFunction(&RecordNotify);
    BuddyTab tab{nullptr, &status_};
    TellBuddyTab(tab, grip_);
  }
  void TearDown() override {
    ComThreadKill(grip_);
    man_.attach(nullptr, ThreadGrip{});
    zt::SandboxTest::TearDown();
  }

  // Waits until n cards were sent.
  bool waitSent(size_t n) {
    std::unique_lock<std::mutex> g(shared_->m);
    return shared_->cv.wait_for(g, std::chrono::seconds(60), [&] { return shared_->sent.size() >= n; });
  }
  void reply(int id, std::vector<unsigned char> data, int flag = 0, int number = 0, unsigned cpu = 0) {
    std::vector<unsigned char> b = {static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(id)};
    b.insert(b.end(), data.begin(), data.end());
    unsigned char trailer[8] = {static_cast<unsigned char>(flag),
                                static_cast<unsigned char>(number),
                                static_cast<unsigned char>(cpu >> 8),
                                static_cast<unsigned char>(cpu),
                                0,
                                0,
                                0,
                                0};
    b.insert(b.end(), trailer, trailer + 8);
    auto* body = new unsigned char[b.size()];
    std::memcpy(body, b.data(), b.size());
    thread_->Receive(body, static_cast<int>(b.size()), static_cast<int>(b.size()) - 8);
  }
  // Sends a card on another thread; the future gives the result and the
  // reply's first data bytes.
  std::future<std::pair<int, std::vector<unsigned char>>> start(int id, std::vector<unsigned char> data = {}) {
    return std::async(std::launch::async, [this, id, data] {
      Postcard* c = man_.get(id, static_cast<unsigned>(data.size()) + 8);
      if (!c) return std::make_pair(-999, std::vector<unsigned char>{});
      if (!data.empty()) c->data2buf_send(data.data(), static_cast<int>(data.size()));
      int r = man_.sendrecv(c);
      std::vector<unsigned char> got;
      if (r >= 0)
        for (int i = 0; i < 2; ++i) got.push_back(static_cast<unsigned char>(c->byte2u_int_recv()));
      man_.release(c);
      return std::make_pair(r, got);
    });
  }
  template <typename F>
  static bool ready(F& f, int ms = 60000) {
    return f.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
  }
  // Lets the thread see the clock: its timer is looked at every 10 ms.
  void advance(DWORD ms) { sandbox().clock().advance(ms); }

  std::shared_ptr<ScriptedThread::Shared> shared_;
  ScriptedThread* thread_ = nullptr;
  ThreadGrip grip_;
  OpenMan man_;
  RecordingStatus status_;
};

// A trace companion that keeps what it is handed.
class RecordingTrace : public TraceBuddy {
 public:
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::pair<WPARAM, std::vector<unsigned char>>> got;
  std::int32_t state[7] = {};
  void Dispatch(WPARAM wParam, LPARAM lParam) override {
    auto* body = reinterpret_cast<unsigned char*>(lParam);
    std::lock_guard<std::mutex> g(m);
    // The body is new[]: id, data, then the 8-byte trailer.
    got.push_back({wParam, body ? std::vector<unsigned char>(body, body + 2) : std::vector<unsigned char>{}});
    delete[] body;
    cv.notify_all();
  }
  const std::int32_t* GetTraceState() override { return state; }
  bool wait(size_t n, int ms = 60000) {
    std::unique_lock<std::mutex> g(m);
    return cv.wait_for(g, std::chrono::milliseconds(ms), [&] { return got.size() >= n; });
  }
};

}  // namespace comthreadtest

using comthreadtest::ComThreadTest;

TEST_F(ComThreadTest, ReplyDataAndErrorIds) {
  auto a = start(0x41, {1, 2, 3});
  ASSERT_TRUE(waitSent(1));
  EXPECT_EQ(shared_->sent[0].second, (std::vector<unsigned char>{1, 2, 3}));
  reply(0x41, {0xAB, 0xCD});
  ASSERT_TRUE(ready(a));
  auto ra = a.get();
  EXPECT_EQ(ra.first, 0);
  EXPECT_EQ(ra.second, (std::vector<unsigned char>{0xAB, 0xCD}));

  auto b = start(0x41);
  ASSERT_TRUE(waitSent(2));
  reply(0x41, {}, 1, 5);
  ASSERT_TRUE(ready(b));
  EXPECT_EQ(b.get().first, -5);

  // An unsolicited 0xe0 completes whatever is in flight.
  auto c = start(0x52);
  ASSERT_TRUE(waitSent(3));
  reply(0x99, {});  // matches nothing: dropped
  reply(0xe0, {}, 1, 7);
  ASSERT_TRUE(ready(c));
  EXPECT_EQ(c.get().first, -7);
}

TEST_F(ComThreadTest, QueuedCardWaitsForTheFirst) {
  auto a = start(0x41);
  ASSERT_TRUE(waitSent(1));
  auto b = start(0x42);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(shared_->sent.size(), 1u);
  reply(0x41, {});
  ASSERT_TRUE(waitSent(2));
  reply(0x42, {});
  ASSERT_TRUE(ready(a));
  ASSERT_TRUE(ready(b));
  EXPECT_EQ(b.get().first, 0);
}

TEST_F(ComThreadTest, TimeOutEndsEveryQueuedCardAndEntersTheDisorder) {
  auto a = start(0x41);
  ASSERT_TRUE(waitSent(1));
  auto b = start(0x42);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The 100 ms tick sees the time-out.
  advance(9900);
  EXPECT_FALSE(ready(a, 100));
  advance(100);
  ASSERT_TRUE(ready(a));
  ASSERT_TRUE(ready(b));
  EXPECT_EQ(a.get().first, -160);
  EXPECT_EQ(b.get().first, -160);
  EXPECT_TRUE(thread_->inDisorder());
  // With the recovery interval 0 the disorder ends at the next idle tick.
  advance(100);
  zt::WaitUntil([&] { return !thread_->inDisorder(); });
  EXPECT_FALSE(thread_->inDisorder());
}

TEST_F(ComThreadTest, TimeOutsByCommand) {
  struct Case {
    int id;
    DWORD limit;
  } cases[] = {{0xf0, 20000}, {0x0a, 30000}, {0x11, 30000}, {0x20, 10000}};
  size_t n = 0;
  for (const Case& c : cases) {
    auto f = start(c.id);
    ASSERT_TRUE(waitSent(++n));
    advance(c.limit - 100);
    EXPECT_FALSE(ready(f, 60)) << c.id;
    advance(100);
    ASSERT_TRUE(ready(f)) << c.id;
    EXPECT_EQ(f.get().first, -160);
    advance(100);  // leave the disorder
  }
}

TEST_F(ComThreadTest, LateReplyNeverAnswersTheNextCard) {
  auto a = start(0x41);
  ASSERT_TRUE(waitSent(1));
  advance(10000);
  ASSERT_TRUE(ready(a));
  EXPECT_EQ(a.get().first, -160);
  advance(100);
  auto b = start(0x41);
  ASSERT_TRUE(waitSent(2));
  reply(0x41, {0xAA, 0xAA});  // A's late reply
  EXPECT_FALSE(ready(b, 50));
  reply(0x41, {0xBB, 0xBB});
  ASSERT_TRUE(ready(b));
  auto rb = b.get();
  EXPECT_EQ(rb.first, 0);
  EXPECT_EQ(rb.second, (std::vector<unsigned char>{0xBB, 0xBB}));
}

// The reply of the card that timed out never comes: the next card of that id still gets its own.
TEST_F(ComThreadTest, ALostReplyDoesNotEndTheNextCardOfItsId) {
  auto a = start(0x41);
  ASSERT_TRUE(waitSent(1));
  advance(10000);
  ASSERT_TRUE(ready(a));
  EXPECT_EQ(a.get().first, -160);
  advance(100);
  auto b = start(0x41);
  ASSERT_TRUE(waitSent(2));
  reply(0x41, {0xBB, 0xBB});
  // No second reply follows within a tick: this one was B's.
  EXPECT_FALSE(ready(b, 50));
  advance(100);
  const bool answered = ready(b);
  if (!answered) advance(10000);  // the card ends by its time-out, and so does the test
  ASSERT_TRUE(answered);
  auto rb = b.get();
  EXPECT_EQ(rb.first, 0);
  EXPECT_EQ(rb.second, (std::vector<unsigned char>{0xBB, 0xBB}));
  // And the card after it is answered at once again.
  auto c = start(0x41);
  ASSERT_TRUE(waitSent(3));
  reply(0x41, {0xCC, 0xCC});
  ASSERT_TRUE(ready(c));
  EXPECT_EQ(c.get().second, (std::vector<unsigned char>{0xCC, 0xCC}));
}

TEST_F(ComThreadTest, PollAfterHalfASecondOfSilence) {
  EnablePollingCheck(true, grip_);
  auto a = start(0x41);
  ASSERT_TRUE(waitSent(1));
  reply(0x41, {});
  ASSERT_TRUE(ready(a));
  advance(400);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(status_.pollCount(), 0);
  advance(100);
  zt::WaitUntil([&] { return status_.pollCount() != 0; });
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(status_.pollCount(), 1);
}

TEST_F(ComThreadTest, StopNotifications) {
  struct Case {
    int id;
    std::vector<unsigned char> data;
    int stops;
  } cases[] = {{0x41, {}, 1}, {0x11, {}, 0}, {0x13, {0x00, 0x01, 0x00}, 1}};
  size_t n = 0;
  for (const Case& c : cases) {
    status_.cpu = 1;  // running
    Rec().clear();
    auto f = start(c.id);
    ASSERT_TRUE(waitSent(++n));
    reply(c.id, c.data, 0, 0, 0);
    ASSERT_TRUE(ready(f));
    EXPECT_EQ(Rec().count(0x2200, 0), c.stops) << c.id;
  }
  // CPU status bit 1 going up and down.
  Rec().clear();
  status_.cpu = 0;
  auto g = start(0x41);
  ASSERT_TRUE(waitSent(++n));
  reply(0x41, {}, 0, 0, 2);
  ASSERT_TRUE(ready(g));
  EXPECT_EQ(Rec().count(0x2400, 1), 1);
}

TEST_F(ComThreadTest, CommunicationLog) {
  man_.SetWriteLog(1);
  auto a = start(0x41, {1, 2, 3});
  ASSERT_TRUE(waitSent(1));
  reply(0x41, {9});
  ASSERT_TRUE(ready(a));
  auto s = start(0x0d, {0x12, 0x34});
  ASSERT_TRUE(waitSent(2));
  advance(10000);
  ASSERT_TRUE(ready(s));
  std::lock_guard<std::mutex> g(Rec().m);
  ASSERT_EQ(Rec().lines.size(), 4u);
  EXPECT_NE(Rec().lines[0].find(":(Send) COMMAND_ID:0041 ,DATA: 01 02 03 "), std::string::npos) << Rec().lines[0];
  EXPECT_NE(Rec().lines[1].find("(Recv) COMMAND_ID:0041 ,ERROR_ID:0000, CPU_STATUS:0000, STANDBY:00, EMU_STATUS:00"),
            std::string::npos)
      << Rec().lines[1];
  EXPECT_EQ(Rec().lines[2].find("DATA"), std::string::npos) << Rec().lines[2];
  EXPECT_NE(Rec().lines[2].find("COMMAND_ID:000d"), std::string::npos);
  EXPECT_NE(Rec().lines[3].find("ERROR_ID:ffffff60"), std::string::npos) << Rec().lines[3];
}

TEST_F(ComThreadTest, ClosedChannelEndsCardsAtOnce) {
  auto a = start(0x09);
  ASSERT_TRUE(waitSent(1));
  reply(0x09, {});
  ASSERT_TRUE(ready(a));
  EXPECT_EQ(a.get().first, 0);
  auto b = start(0x41);
  ASSERT_TRUE(ready(b));
  EXPECT_EQ(b.get().first, -160);
}

TEST_F(ComThreadTest, ThreadCommandsAndTimeouts) {
  long v = 0;
  EXPECT_EQ(man_.GetTimeout0(&v), 0);
  EXPECT_EQ(v, 10000);
  EXPECT_EQ(man_.GetTimeout1(&v), 0);
  EXPECT_EQ(v, 20000);
  EXPECT_EQ(man_.SetTimeout2(31000), 0);
  EXPECT_EQ(man_.GetTimeout2(&v), 0);
  EXPECT_EQ(v, 31000);
  EXPECT_EQ(man_.SetTimeout2(30000), 0);
  EXPECT_EQ(man_.GetTraceReceiveSize(&v), 0);
  EXPECT_EQ(v, 128);
}

TEST_F(ComThreadTest, QuorErrorSeventeenFetchesTheErrorText) {
  man_.setProduct(0x1004);
  auto a = start(0x41);
  ASSERT_TRUE(waitSent(1));
  reply(0x41, {}, 1, 17);
  ASSERT_TRUE(ready(a));
  EXPECT_EQ(a.get().first, -17);
  ASSERT_TRUE(waitSent(2));
  EXPECT_EQ(shared_->sent[1].first, 0xe9);
  reply(0xe9, {0x00, 0x11, 0x03, 'b', 'a', 'd'});
  for (int i = 0; i < 300 && Rec().count(0x2302, 0x11) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::lock_guard<std::mutex> g(Rec().m);
  ASSERT_FALSE(Rec().lines.empty());
  EXPECT_EQ(Rec().lines.back(), "error:bad");
}

TEST_F(ComThreadTest, UnsolicitedStatusPackets) {
  reply(0x202, {}, 0, 0, 0x0005);
  reply(0x201, {}, 0, 0, 0x0020);  // a stop cause in the CPU status
  reply(0x201, {}, 0, 0, 0x0000);
  EXPECT_EQ(Rec().count(0x2300, 5), 1);
  EXPECT_EQ(Rec().count(0x2200, 0), 1);
  // They answer no card.
  auto a = start(0x41);
  ASSERT_TRUE(waitSent(1));
  reply(0x201, {});
  EXPECT_FALSE(ready(a, 50));
  reply(0x41, {});
  ASSERT_TRUE(ready(a));
  EXPECT_EQ(a.get().first, 0);
}

TEST_F(ComThreadTest, TraceRepliesGoToTheTraceCompanion) {
  comthreadtest::RecordingTrace trace;
  BuddyTab tab{&trace, &status_};
  TellBuddyTab(tab, grip_);
  const int ids[] = {0x64, 0x110, 0x305};
  size_t n = 0;
  for (int id : ids) {
    Postcard* c = man_.get(id, 8);
    ASSERT_NE(c, nullptr);
    man_.post(c);  // the thread returns the card to the pool
    ASSERT_TRUE(waitSent(++n)) << id;
    reply(id, {0x11, 0x22});
    ASSERT_TRUE(trace.wait(n)) << id;
    std::lock_guard<std::mutex> g(trace.m);
    EXPECT_EQ(trace.got.back().first, 3u) << id;
    EXPECT_EQ(trace.got.back().second,
              (std::vector<unsigned char>{static_cast<unsigned char>(id >> 8), static_cast<unsigned char>(id)}))
        << id;
  }
  // A posted card of another command hands nothing to the companion.
  Postcard* c = man_.get(0x41, 8);
  ASSERT_NE(c, nullptr);
  man_.post(c);
  ASSERT_TRUE(waitSent(++n));
  reply(0x41, {0x11});
  EXPECT_FALSE(trace.wait(n, 100));
  // Without a companion the body is dropped.
  TellBuddyTab(BuddyTab{nullptr, &status_}, grip_);
  c = man_.get(0x64, 8);
  ASSERT_NE(c, nullptr);
  man_.post(c);
  ASSERT_TRUE(waitSent(++n));
  reply(0x64, {});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::lock_guard<std::mutex> g(trace.m);
  EXPECT_EQ(trace.got.size(), 3u);
}

TEST_F(ComThreadTest, PostedCardTellsItsWindow) {
  zt::MessageRecorder rec;
  HWND w = rec.create("card");
  ASSERT_TRUE(w);
  auto pumpFor = [&](size_t count) {
    for (int i = 0; i < 300 && rec.count(0x401) < count; ++i) {
      zt::PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  Postcard* c = man_.get(0x41, 8);
  ASSERT_NE(c, nullptr);
  c->setWindow(w);
  man_.post(c);
  ASSERT_TRUE(waitSent(1));
  reply(0x41, {}, 1, 4);  // an error reply tells the window as well
  pumpFor(1);
  ASSERT_EQ(rec.count(0x401), 1u);
  EXPECT_EQ(rec.of(0x401)[0].wParam, 0u);
  EXPECT_EQ(rec.of(0x401)[0].lParam, 0);
  // A card that is waited for tells no window.
  auto f = std::async(std::launch::async, [&] {
    Postcard* s = man_.get(0x41, 8);
    if (!s) return -999;
    s->setWindow(w);
    int r = man_.sendrecv(s);
    man_.release(s);
    return r;
  });
  ASSERT_TRUE(waitSent(2));
  reply(0x41, {});
  ASSERT_TRUE(ready(f));
  EXPECT_EQ(f.get(), 0);
  zt::PumpUntilIdle();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  zt::PumpUntilIdle();
  EXPECT_EQ(rec.count(0x401), 1u);
}
