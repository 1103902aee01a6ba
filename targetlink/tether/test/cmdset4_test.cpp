// Flash transfers, the long flash operation and the guarded rows of the
// last command group, against the pod emulator.
#include <gtest/gtest.h>

#include <atomic>

#include "pod_fixture.h"

using namespace tethertest;

namespace cmdset4test {

class SetFourTest : public PodRowTest {
 protected:
  void TearDown() override {
    man_.SetTimeout0(10000);  // the time-outs are process-wide
    PodRowTest::TearDown();
  }
};

std::atomic<int> g_ticks{0};
std::atomic<long> g_timeoutSeen{0};
void CountTick(int a, int b, void* data) {
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(data, &g_ticks);
  ++g_ticks;
  g_timeoutSeen = static_cast<long>(tether::Timeout(0));
}

std::string HexBytes(int n, int first) {
  std::string s;
  char b[4];
  for (int i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02x", (first + i) & 0xFF);
    s += b;
  }
  return s;
}

// Records time-out 0 as each request goes out.
class EraseMan : public OpenMan {
 public:
  long timeout0 = 0;
  std::vector<long> atSend;
  int GetTimeout0(long* v) override {
    *v = timeout0;
    return 0;
  }
  int SetTimeout0(long v) override {
    timeout0 = v;
    return 0;
  }
  int send(Postcard* c) override {
    atSend.push_back(timeout0);
    return OpenMan::send(c);
  }
};

}  // namespace cmdset4test

using cmdset4test::SetFourTest;

TEST_F(SetFourTest, FlashBuffersMoveInChunksOfThePodBuffer) {
  man_.setInfo(4, 266, 4);
  std::vector<unsigned char> data(600);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
  EXPECT_EQ(man_.writeFlashBuf(0x100, 600, data.data()), 0);
  std::vector<std::string> starts;
  for (auto& l : sent()) starts.push_back(l.substr(5, 8));
  EXPECT_EQ(starts, (std::vector<std::string>{"010000fe", "01fe00fe", "02fc005c"}));

  std::vector<unsigned char> back(600, 0);
  int done = -1;
  EXPECT_EQ(man_.readFlashBuf(0x100, 600, done, back.data()), 0);
  EXPECT_EQ(done, 600);
  EXPECT_EQ(back, data);
  EXPECT_EQ(sent(), (std::vector<std::string>{"0c01 01000100", "0c01 02000100", "0c01 03000058"}));

  // A failing second chunk gives its error and leaves done alone.
  done = -1;
  script(0xc01, "0000" + cmdset4test::HexBytes(256, 0));
  script(0xc01, "", "1 9");
  EXPECT_EQ(man_.readFlashBuf(0, 600, done, back.data()), -9);
  EXPECT_EQ(done, -1);
  // A total of 0 still sends one request.
  EXPECT_EQ(man_.readFlashBuf(5, 0, done, nullptr), 0);
  EXPECT_EQ(done, 0);
}

TEST_F(SetFourTest, RefusedBeforeAConnectionOrBeyondTheFields) {
  int done = 7;
  unsigned char buf[16] = {};
  EXPECT_EQ(man_.readFlashBuf(0, 16, done, buf), -1);  // no pod buffer size yet
  EXPECT_EQ(man_.writeFlashBuf(0, 16, buf), -1);
  man_.setInfo(4, 266, 4);
  EXPECT_EQ(man_.readFlashBuf(0xFFF0, 0x20, done, buf), -1);
  EXPECT_EQ(man_.readFlashBuf(0, -1, done, buf), -1);
  std::string longName(256, 'f');
  EXPECT_EQ(man_.setFirmwareName(reinterpret_cast<const unsigned char*>(longName.c_str())), -1);
  EXPECT_TRUE(sent().empty());
  EXPECT_EQ(done, 7);
  EXPECT_EQ(man_.setFirmwareName(reinterpret_cast<const unsigned char*>("fw")), 0);
  EXPECT_EQ(sent(), std::vector<std::string>{"0300 026677"});
}

TEST_F(SetFourTest, FlashOperationTimeoutsAndProgress) {
  ASSERT_EQ(man_.SetTimeout0(10000), 0);
  EXPECT_EQ(man_.controlFlashEx(0x20, 1, 2, 3, nullptr, nullptr), 0);
  long t = 0;
  man_.GetTimeout0(&t);
  EXPECT_EQ(t, 3000);

  man_.SetTimeout0(10000);
  cmdset4test::g_ticks = 0;
  pod_.cmd("progress 5");
  EXPECT_EQ(man_.controlFlashEx(0xA0, 1, 2, 3, &cmdset4test::CountTick, &cmdset4test::g_ticks), 0);
  EXPECT_EQ(cmdset4test::g_ticks, 5);
  EXPECT_EQ(cmdset4test::g_timeoutSeen, 20000);
  man_.GetTimeout0(&t);
  EXPECT_EQ(t, 10000);

  man_.SetTimeout0(30000);
  pod_.cmd("progress 2");
  EXPECT_EQ(man_.controlFlashEx(0xA0, 1, 2, 3, nullptr, nullptr), 0);  // dropped silently
  man_.GetTimeout0(&t);
  EXPECT_EQ(t, 30000);
  auto log = sent();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "0c06 a00001000200000003");
}

TEST_F(SetFourTest, OptionsAndSecurityCode) {
  unsigned long* values = new unsigned long[2]{1, 2};
  int n = 2;
  script(0xd01, "0003 00000007 00000008 00000009");
  EXPECT_EQ(man_.getOption(4, n, values), 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(values[2], 9u);
  EXPECT_EQ(sent(), std::vector<std::string>{"0d01 000400020000000100000002"});
  delete[] values;
  values = nullptr;
  n = 0;
  script(0xd01, "", "1 4");
  EXPECT_EQ(man_.getOption(4, n, values), -4);
  EXPECT_EQ(values, nullptr);
  EXPECT_EQ(sent(), std::vector<std::string>{"0d01 0004"});

  unsigned char* regs = nullptr;
  script(0xc80, "0000 00");
  EXPECT_EQ(man_.getControlerRegister(0x10, 4, 1, 2, regs), 0);
  ASSERT_NE(regs, nullptr);
  delete[] regs;

  EXPECT_EQ(man_.setSecurityCode(0x1234), 0);
  script(0x0d, "", "1 3");
  EXPECT_EQ(man_.setSecurityCode(0x9999), -3);
}

TEST_F(SetFourTest, EraseRunsWithAtLeastAMinuteAndRestores) {
  cmdset4test::EraseMan man;
  ManTab none;
  man_.kill(none);
  UPChannel ch = channel();
  ASSERT_TRUE(man.wakeUp(&ch, 0, 0));
  struct Case {
    long before, during;
    int error;
  } cases[] = {{5000, 60000, 0}, {90000, 90000, 0}, {5000, 60000, 7}};
  for (const Case& c : cases) {
    man.timeout0 = c.before;
    man.atSend.clear();
    if (c.error) script(0xc13, "", "1 " + std::to_string(c.error));
    EXPECT_EQ(man.EraseFlashRomKavelC1(), -c.error);
    EXPECT_EQ(man.atSend, std::vector<long>{c.during});
    EXPECT_EQ(man.timeout0, c.before);
  }
  man.kill(none);
}
