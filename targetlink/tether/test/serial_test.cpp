// The serial channel on a pty: the test plays the pod on the master side.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>

#include "podemu_client.h"
#include "serial_link.h"
#include "tether_testing.h"
#include "testkit/sandbox.h"
#include "testkit/wait.h"
#include "win/comm.h"

using namespace tethertest;

namespace serialtest {

class SerialTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    slave_ = ptsname(master_);
    zw::SetSerialPortDevice("COM7", slave_);
  }
  void TearDown() override {
    ManTab tab;
    man_.kill(tab);
    if (master_ >= 0) close(master_);
    zw::SetSerialPortDevice("COM7", "");
    zt::SandboxTest::TearDown();
  }
  UPChannel channel(DWORD baud, const char* settings) {
    UPChannel ch{};
    ch.kind = kChannelSerial;
    std::memcpy(ch.first, &baud, 4);
    std::strcpy(reinterpret_cast<char*>(ch.first + 4), "COM7");
    std::strcpy(reinterpret_cast<char*>(ch.second), settings);
    return ch;
  }
  // Reads n bytes from the pod side (at most 5 s).
  std::vector<unsigned char> podRead(size_t n) {
    std::vector<unsigned char> out;
    while (out.size() < n) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      unsigned char buf[256];
      ssize_t k = read(master_, buf, std::min(sizeof buf, n - out.size()));
      if (k <= 0) break;
      out.insert(out.end(), buf, buf + k);
    }
    return out;
  }
  void podWrite(const std::vector<unsigned char>& b) {
    ASSERT_EQ(write(master_, b.data(), b.size()), ssize_t(b.size()));
  }
  std::future<int> start(int id, std::vector<unsigned char> data) {
    return std::async(std::launch::async, [this, id, data] {
      Postcard* c = man_.get(id, static_cast<unsigned>(data.size()) + 8);
      if (!c) return -999;
      c->data2buf_send(data.data(), static_cast<int>(data.size()));
      int r = man_.sendrecv(c);
      man_.release(c);
      return r;
    });
  }
  static std::vector<unsigned char> Reply(int id, bool checksum, int flag = 0, int number = 0) {
    std::vector<unsigned char> b = {0,
                                    static_cast<unsigned char>(checksum ? 13 : 12),
                                    0,
                                    static_cast<unsigned char>(id),
                                    static_cast<unsigned char>(flag),
                                    static_cast<unsigned char>(number),
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0};
    if (checksum) {
      unsigned sum = 0;
      for (auto c : b) sum += c;
      b.push_back(static_cast<unsigned char>(sum));
    }
    return b;
  }
  termios slaveTermios() {
    termios t{};
    int fd = open(slave_.c_str(), O_RDWR | O_NOCTTY);
    tcgetattr(fd, &t);
    close(fd);
    return t;
  }

  int master_ = -1;
  std::string slave_;
  OpenMan man_;
};

}  // namespace serialtest

using serialtest::SerialTest;

TEST_F(SerialTest, PlainModeRequestsAndReplies) {
  UPChannel ch = channel(0, "-8:0:0:0");
  ASSERT_TRUE(man_.wakeUp(&ch, 0, 0));
  termios t = slaveTermios();
  EXPECT_EQ(cfgetospeed(&t), B115200);
  auto f = start(0x41, {1, 2, 3});
  EXPECT_EQ(podRead(8), (std::vector<unsigned char>{0x00, 0x08, 0x00, 0x41, 0x01, 0x02, 0x03, 0x4F}));
  podWrite(Reply(0x41, false, 1, 5));
  ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(f.get(), -5);
}

TEST_F(SerialTest, HandshakeModeAndChecksums) {
  UPChannel ch = channel(38400, "8:2:0:1");
  auto woke = std::async(std::launch::async, [&] { return man_.wakeUp(&ch, 0, 0); });
  auto block = podRead(100);
  ASSERT_EQ(block.size(), 100u);
  EXPECT_EQ(block[0], 0x1C);
  podWrite({'3', '8', '4', '0', '0'});
  // Whatever handshake blocks were still on their way, then the end marker.
  std::string seen;
  while (seen.find("BSET_END") == std::string::npos) {
    auto b = podRead(1);
    if (b.empty()) break;
    seen += static_cast<char>(b[0]);
  }
  EXPECT_NE(seen.find("BSET_END"), std::string::npos);
  ASSERT_TRUE(woke.get());
  termios t = slaveTermios();
  EXPECT_EQ(cfgetospeed(&t), B38400);
  // (a pty keeps no parity setting)
  auto f = start(0x41, {});
  EXPECT_EQ(podRead(5).size(), 5u);
  auto bad = Reply(0x41, true);
  bad.back() ^= 1;
  podWrite(bad);  // a wrong checksum: refused
  podWrite(Reply(0x41, true, 1, 3));
  ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(f.get(), -3);
}

TEST_F(SerialTest, XonXoffCharacters) {
  UPChannel ch = channel(9600, "-8:0:0:2:11:13");
  ASSERT_TRUE(man_.wakeUp(&ch, 0, 0));
  termios t = slaveTermios();
  EXPECT_EQ(t.c_cc[VSTART], 0x11);
  EXPECT_EQ(t.c_cc[VSTOP], 0x13);
  EXPECT_TRUE(t.c_iflag & IXON);
}

TEST_F(SerialTest, SecurityModeScramblesEveryByte) {
  UPChannel ch = channel(0, "");
  ASSERT_TRUE(man_.wakeUp(&ch, 0, 0));
  Postcard* c = man_.get(34, 16);
  c->long2dword_send(0x12345678);
  c->int2word_send(0);
  EXPECT_EQ(man_.sendCommand(c), 0);
  man_.release(c);
  auto f = start(0x41, {1, 2, 3});
  std::vector<unsigned char> expect = {0x00, 0x08, 0x00, 0x41, 0x01, 0x02, 0x03, 0x4F};
  for (auto& b : expect) b = tether::Scramble(b, 5);
  EXPECT_EQ(podRead(8), expect);
  auto reply = Reply(0x41, false);
  for (auto& b : reply) b = tether::Scramble(b, 5);
  podWrite(reply);
  ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(f.get(), 0);
}

TEST_F(SerialTest, DeviceGoneInTheMiddleOfAReply) {
  UPChannel ch = channel(0, "-8:0:0:0");
  ASSERT_TRUE(man_.wakeUp(&ch, 0, 0));
  auto f = start(0x41, {});
  podRead(5);
  podWrite({0x00, 0x0c, 0x00});
  close(master_);
  master_ = -1;
  ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(f.get(), -160);
  auto g = start(0x41, {});
  ASSERT_EQ(g.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(g.get(), -160);
}

TEST_F(SerialTest, UnknownPortNeverWakes) {
  UPChannel ch = channel(0, "");
  std::strcpy(reinterpret_cast<char*>(ch.first + 4), "COM9");
  EXPECT_FALSE(man_.wakeUp(&ch, 0, 0));
}

namespace serialtest {
class LateStatus : public RecordingStatus {
 public:
  std::atomic<bool> late{false};
  bool IsStatusLate(DWORD) override { return late; }
  bool SetExtraStatus(int) override { return true; }
};
}  // namespace serialtest

TEST_F(SerialTest, PlainLinkWatchEntersAndLeavesTheDisorder) {
  UPChannel ch = channel(0, "-8:0:0:0");
  ch.notify = &RecordNotify;
  ASSERT_TRUE(man_.wakeUp(&ch, 100000, 0));
  serialtest::LateStatus status;
  TellBuddyTab(BuddyTab{nullptr, &status}, const_cast<ThreadGrip&>(man_.grip()));
  Rec().clear();
  auto f = start(0x41, {});  // starts the thread's timer
  podRead(5);
  podWrite(Reply(0x41, false));
  ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  status.late = true;
  for (int i = 0; i < 300 && Rec().count(0x2406, 0) == 0; ++i) {
    sandbox().clock().advance(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Rec().count(0x2406, 0), 1);
  EXPECT_EQ(Rec().count(0x2400, 6), 1);
  // The pod's recovery packet (id 4) ends the disorder's recovery.
  podWrite({0x00, 0x0c, 0x00, 0x04, 0, 0, 0, 0, 0, 0, 0, 0});
  zt::WaitUntil([&] { return Rec().count(0x2406, 2) != 0; });
  EXPECT_EQ(Rec().count(0x2406, 2), 1);
  EXPECT_EQ(Rec().count(0x2400, 8), 1);
}

TEST(SerialEmulator, HandshakeAndScrambledLinkToThePodEmulator) {
  zt::Sandbox box;
  PodEmu pod({"--pty", "handshake", "38400"});
  ASSERT_TRUE(pod.ready());
  ASSERT_FALSE(pod.pty().empty());
  zw::SetSerialPortDevice("COM8", pod.pty());
  OpenMan man;
  UPChannel ch{};
  ch.kind = kChannelSerial;
  DWORD baud = 38400;
  std::memcpy(ch.first, &baud, 4);
  std::strcpy(reinterpret_cast<char*>(ch.first + 4), "COM8");
  std::strcpy(reinterpret_cast<char*>(ch.second), "8:0:0:0");
  ASSERT_TRUE(man.wakeUp(&ch, 0, 0));
  int a = 0;
  long b = 0;
  PRFminf info{};
  EXPECT_EQ(man.connect(&a, &b, &info), 0);
  EXPECT_EQ(info[7], 1024);
  // Security on: both sides scramble from here.
  Postcard* c = man.get(34, 16);
  c->long2dword_send(0x12345678);
  c->int2word_send(4);
  c->data2buf_send("ABCD", 4);
  EXPECT_EQ(man.sendCommand(c), 0);
  man.release(c);
  pod.cmd("scramble 3");
  pod.cmd("reply 41 - 1 4");
  c = man.get(0x41, 11);
  const unsigned char data[] = {1, 2, 3};
  c->data2buf_send(data, 3);
  EXPECT_EQ(man.sendrecv(c), -4);
  man.release(c);
  auto log = pod.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1], "0041 010203");
  ManTab tab;
  man.kill(tab);
  zw::SetSerialPortDevice("COM8", "");
}

TEST(SerialEmulator, SecurityExchangeTurnsTheLinkScrambled) {
  zt::Sandbox box;
  Rec().clear();
  PodEmu pod({"--pty", "handshake", "38400"});
  ASSERT_TRUE(pod.ready());
  zw::SetSerialPortDevice("COM8", pod.pty());
  OpenMan man;
  UPChannel ch{};
  ch.kind = kChannelSerial;
  DWORD baud = 38400;
  std::memcpy(ch.first, &baud, 4);
  std::strcpy(reinterpret_cast<char*>(ch.first + 4), "COM8");
  std::strcpy(reinterpret_cast<char*>(ch.second), "8:0:0:0");
  ASSERT_TRUE(man.wakeUp(&ch, 0, 0));
  man.SetCallBackFunction(&RecordNotify);
  man.SetWriteLog(1);
  int a = 0;
  long b = 0;
  ASSERT_EQ(man.connect(&a, &b, nullptr), 0);
  pod.cmd("clear");

  // The text goes scrambled with the number's key, the answer comes back so.
  const int numberKey = tether::SecurityKey(0x12345678, nullptr, 0);
  char answerHex[16];
  std::snprintf(answerHex, sizeof answerHex, "0002%02x%02x", tether::Scramble('O', numberKey),
                tether::Scramble('K', numberKey));
  pod.cmd(std::string("reply 6 ") + answerHex);
  std::string answer;
  ASSERT_EQ(man.setSecurityNumber(0x12345678, "ABCD", answer), 0);
  EXPECT_EQ(answer, "OK");
  char sentHex[64];
  std::snprintf(sentHex, sizeof sentHex, "0006 123456780004%02x%02x%02x%02x", tether::Scramble('A', numberKey),
                tether::Scramble('B', numberKey), tether::Scramble('C', numberKey), tether::Scramble('D', numberKey));
  // A failed code leaves the stored one: the link keys from 0xCAFE.
  ASSERT_NE(tether::SecurityKey(0xCAFE, "ABCD", 4), tether::SecurityKey(0x9997, "ABCD", 4));
  ASSERT_EQ(man.setSecurityCode(0xCAFE), 0);
  pod.cmd("reply d - 1 3");
  EXPECT_EQ(man.setSecurityCode(0x9997), -3);
  const unsigned char password[3] = {7, 8, 9};
  EXPECT_EQ(man.setPasswordKavelC1(3, 0x10, 0x20, password), 0);
  EXPECT_EQ(man.startSecurity(), 0);
  pod.cmd("scramble " + std::to_string(tether::SecurityKey(0xCAFE, "ABCD", 4)));
  pod.cmd("reply e 00024f4b");
  ASSERT_EQ(man.setSecurityTest("TEST", answer), 0);
  EXPECT_EQ(answer, "OK");
  auto log = pod.log();
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], sentHex);
  EXPECT_EQ(log[4], "000e 000454455354");

  // The log shows the secret rows without their data.
  ManTab tab;
  man.kill(tab);
  std::lock_guard<std::mutex> g(Rec().m);
  int secretLines = 0;
  for (auto& line : Rec().lines) {
    const bool secret = line.find("COMMAND_ID:0006") != std::string::npos ||
                        line.find("COMMAND_ID:000d") != std::string::npos ||
                        line.find("COMMAND_ID:0c10") != std::string::npos;
    if (!secret) continue;
    ++secretLines;
    EXPECT_EQ(line.find("DATA"), std::string::npos) << line;
  }
  EXPECT_EQ(secretLines, 8);
  zw::SetSerialPortDevice("COM8", "");
}

// The pod's corrupt mode spoils a reply's data after its checksum was made:
// the frame is refused with a message, its card ends at the time-out, and the
// link keeps step for the next request.
TEST(SerialEmulator, ACorruptReplyIsRefusedByItsChecksum) {
  zt::Sandbox box;
  Rec().clear();
  PodEmu pod({"--pty", "handshake", "38400"});
  ASSERT_TRUE(pod.ready());
  zw::SetSerialPortDevice("COM8", pod.pty());
  OpenMan man;
  UPChannel ch{};
  ch.kind = kChannelSerial;
  DWORD baud = 38400;
  std::memcpy(ch.first, &baud, 4);
  std::strcpy(reinterpret_cast<char*>(ch.first + 4), "COM8");
  std::strcpy(reinterpret_cast<char*>(ch.second), "8:0:0:0");
  ch.notify = &RecordNotify;
  ASSERT_TRUE(man.wakeUp(&ch, 0, 0));
  auto exchange = [&man] {
    Postcard* c = man.get(0x41, 8);
    int r = man.sendrecv(c);
    std::vector<unsigned char> got;
    for (int i = 0; i < 2 && r >= 0; ++i) got.push_back(static_cast<unsigned char>(c->byte2u_int_recv()));
    if (r >= 0) r = c->readErr();
    man.release(c);
    return std::make_pair(r, got);
  };
  auto refused = [] {
    std::lock_guard<std::mutex> g(Rec().m);
    for (auto& l : Rec().lines)
      if (l == "error:Corrupt reply frame refused: its checksum does not match") return true;
    return false;
  };
  pod.cmd("corrupt");
  pod.cmd("reply 41 a1a2");
  auto bad = std::async(std::launch::async, exchange);
  zt::WaitUntil(refused);
  EXPECT_TRUE(refused());
  box.clock().advance(10000);
  ASSERT_EQ(bad.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(bad.get().first, -160);
  pod.cmd("reply 41 b1b2");
  auto good = std::async(std::launch::async, exchange);
  // Ticks the clock until the card is answered (a reply after a time-out waits a tick); the deadline only stops
  // a hang.
  for (int i = 0; i < 500 && good.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i)
    box.clock().advance(100);
  ASSERT_EQ(good.wait_for(std::chrono::seconds(1)), std::future_status::ready);
  auto r = good.get();
  EXPECT_EQ(r.first, 0);
  EXPECT_EQ(r.second, (std::vector<unsigned char>{0xb1, 0xb2}));
  ManTab tab;
  man.kill(tab);
  zw::SetSerialPortDevice("COM8", "");
}

// A reply broken off when its card times out: leaving the disorder drops the
// rest of it, and the next reply is read from its own start.
TEST_F(SerialTest, LeavingTheDisorderDropsAReplyBrokenOff) {
  UPChannel ch = channel(0, "-8:0:0:0");
  ch.notify = &RecordNotify;
  ASSERT_TRUE(man_.wakeUp(&ch, 0, 0));
  RecordingStatus status;
  TellBuddyTab(BuddyTab{nullptr, &status}, const_cast<ThreadGrip&>(man_.grip()));
  EnablePollingCheck(true, const_cast<ThreadGrip&>(man_.grip()));
  auto f = start(0x41, {});
  podRead(5);
  podWrite({0x00, 0x0c, 0x00, 0x41});  // 4 of its 12 bytes
  for (int i = 0; i < 300 && f.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i)
    sandbox().clock().advance(10000);
  ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(f.get(), -160);
  // The status poll, held back while the link is in disorder, says when the
  // disorder is left.
  for (int i = 0; i < 300 && status.pollCount() == 0; ++i) {
    sandbox().clock().advance(100);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(status.pollCount(), 0);
  auto g = start(0x42, {});
  EXPECT_EQ(podRead(5).size(), 5u);
  podWrite(Reply(0x42, false));
  ASSERT_EQ(g.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(g.get(), 0);
}
