// The USB channel through the pod access library's stand-in and the pod
// emulator on a Unix socket.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "podemu_client.h"
#include "tether_testing.h"
#include "testkit/sandbox.h"

using namespace tethertest;

namespace usbtest {

// Runs the manager over the USB channel against an emulator process listening on a socket inside
// the sandbox. SetUp starts the emulator and writes the table that ties a device number to that
// socket, but leaves the channel closed, so each test calls wake before it exchanges cards. Tests
// script the next replies with pod_->cmd and then check the result and bytes that exchange
// returns.
class UsbTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    Rec().clear();
    socketPath_ = sandbox().native("pod.sock");
    pod_ = std::make_unique<PodEmu>(std::vector<std::string>{"--unix", socketPath_});
    ASSERT_TRUE(pod_->ready());
    // Only device 3 is listed, which is why wake(3) connects and wake(4) fails.
    sandbox().writeFile("podlink.txt", "3 unix:" + socketPath_ + "\n");
    sandbox().setEnv("ZELT_PODLINK_TABLE", sandbox().native("podlink.txt"));
  }
  void TearDown() override {
    ManTab tab;
    // The channel is shut while its peer still runs, and the emulator goes before the sandbox that
    // holds its socket.
    man_.kill(tab);
    pod_.reset();
    zt::SandboxTest::TearDown();
  }
  bool wake(int number) {
    UPChannel ch{};
    ch.kind = kChannelUsb;
    std::memcpy(ch.first, &number, 4);
    ch.notify = &RecordNotify;
    return man_.wakeUp(&ch, 0, 0);
  }
  int exchange(int id, std::vector<unsigned char> data, std::vector<unsigned char>* got = nullptr, int n = 0) {
    Postcard* c = man_.get(id, static_cast<unsigned>(data.size()) + 8);
    // -999 marks that no card was to be had, distinct from the -160 and negated pod errors the
    // tests expect.
    if (!c) return -999;
    if (!data.empty()) c->data2buf_send(data.data(), static_cast<int>(data.size()));
    int r = man_.sendrecv(c);
    // Reply bytes are read before the release, as the card may be reused after it, and only when
    // the exchange succeeded.
    for (int i = 0; got && i < n && r >= 0; ++i) got->push_back(static_cast<unsigned char>(c->byte2u_int_recv()));
    man_.release(c);
    return r;
  }

  std::string socketPath_;
  std::unique_ptr<PodEmu> pod_;
  OpenMan man_;
};

}  // namespace usbtest

using usbtest::UsbTest;

TEST_F(UsbTest, UnknownDeviceNeverWakes) { EXPECT_FALSE(wake(4)); }

TEST_F(UsbTest, TransactionsSkipOtherReplies) {
  ASSERT_TRUE(wake(3));
  EXPECT_EQ(exchange(0x41, {1, 2, 3}), 0);
  EXPECT_EQ(pod_->log()[0], "0041 010203");
  // A reply of another id ahead of the expected one is skipped.
  pod_->cmd("send 42 aabb");
  pod_->cmd("reply 41 5566");
  std::vector<unsigned char> got;
  EXPECT_EQ(exchange(0x41, {}, &got, 2), 0);
  EXPECT_EQ(got, (std::vector<unsigned char>{0x55, 0x66}));
  EXPECT_EQ(exchange(0x1d, {0x00, 0x05}), 0);  // sets the device time-outs to 5 s
  pod_->cmd("reply 41 - 1 5");
  EXPECT_EQ(exchange(0x41, {}), -5);
}

TEST_F(UsbTest, PeerLostInTheMiddleOfAReply) {
  ASSERT_TRUE(wake(3));
  pod_->cmd("reply 41 0102030405060708");
  pod_->cmd("closeafter 6");
  EXPECT_EQ(exchange(0x41, {}), -160);
  // The loss lasts: a second card on the same channel fails too.
  EXPECT_EQ(exchange(0x41, {}), -160);
}

TEST_F(UsbTest, ReplyLongerThanTheReceiveBufferIsDropped) {
  ASSERT_TRUE(wake(3));
  // 12 bytes after the size: the id, two data bytes and the trailer.
  ASSERT_EQ(man_.SetSendRecvBufSize(12), 0);
  // Two data bytes fill the 12 exactly and pass, while three make 13 and are dropped. The empty
  // reply comes last, after two drops.
  struct Case {
    size_t dataBytes;
    int result;
  } cases[] = {{2, 0}, {3, -160}, {1200, -160}, {0, 0}};
  for (const Case& c : cases) {
    // Two hex digits make one byte, so 2 gives "aaaa", read back as 0xAA, 0xAA.
    std::string hex = c.dataBytes ? std::string(c.dataBytes * 2, 'a') : "-";
    pod_->cmd("reply 41 " + hex);
    std::vector<unsigned char> got;
    EXPECT_EQ(exchange(0x41, {}, &got, static_cast<int>(c.dataBytes < 2 ? c.dataBytes : 2)), c.result) << c.dataBytes;
    if (c.result == 0 && c.dataBytes) {
      EXPECT_EQ(got, (std::vector<unsigned char>{0xAA, 0xAA}));
    }
    // The dropped reply was read whole: the next exchange is in step.
    std::vector<unsigned char> next;
    pod_->cmd("reply 41 5566");
    EXPECT_EQ(exchange(0x41, {}, &next, 2), 0) << c.dataBytes;
    EXPECT_EQ(next, (std::vector<unsigned char>{0x55, 0x66})) << c.dataBytes;
  }
}
