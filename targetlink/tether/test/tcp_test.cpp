// The TCP channel and the manager against the pod emulator on loopback.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "channels_impl.h"
#include "podemu_client.h"
#include "tether_testing.h"
#include "testkit/dialogs.h"
#include "testkit/sandbox.h"
#include "testkit/wait.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"
#include "ui/window.h"
#include "ui/zui.h"
#include "win/file.h"
#include "win/kobject.h"
#include "win/module.h"

using namespace tethertest;

namespace tcptest {

UPChannel TcpChannel(int port) {
  UPChannel ch{};
  ch.kind = kChannelTcp;
  std::uint16_t p = static_cast<std::uint16_t>(port);
  std::memcpy(ch.first, &p, 2);
  std::strcpy(reinterpret_cast<char*>(ch.first + 2), "127.0.0.1");
  ch.notify = &RecordNotify;
  return ch;
}

class TcpTest : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    Rec().clear();
    ASSERT_TRUE(pod_.ready()) << pod_.diag;
    UPChannel ch = TcpChannel(pod_.port());
    ASSERT_TRUE(man_.wakeUp(&ch, 0, 0));
    man_.SetCallBackFunction(&RecordNotify);
  }
  void TearDown() override {
    ManTab tab;
    man_.kill(tab);
    zt::SandboxTest::TearDown();
  }
  // Sends a card; the result and the first n reply bytes.
  std::pair<int, std::vector<unsigned char>> exchange(int id, std::vector<unsigned char> data, int n = 0,
                                                      unsigned expect = 0) {
    Postcard* c = man_.get(id, static_cast<unsigned>(data.size()) + 8);
    if (!c) return {-999, {}};
    c->expectReplyData(expect);
    if (!data.empty()) c->data2buf_send(data.data(), static_cast<int>(data.size()));
    int r = man_.sendrecv(c);
    std::vector<unsigned char> got;
    for (int i = 0; i < n && r >= 0; ++i) got.push_back(static_cast<unsigned char>(c->byte2u_int_recv()));
    if (r >= 0) r = c->readErr();
    man_.release(c);
    return {r, got};
  }
  // The pod answers command 0x41 with the bytes: the card gets them whole.
  void expectReplyOf41(const std::string& hex, const std::vector<unsigned char>& bytes) {
    pod_.cmd("reply 41 " + hex);
    auto r = exchange(0x41, {}, static_cast<int>(bytes.size()));
    EXPECT_EQ(r.first, 0) << hex;
    EXPECT_EQ(r.second, bytes) << hex;
  }
  std::future<std::pair<int, std::vector<unsigned char>>> start(int id) {
    return std::async(std::launch::async, [this, id] { return exchange(id, {}); });
  }
  void waitForRefusal() {
    zt::WaitUntil([&] {
      std::lock_guard<std::mutex> g(Rec().m);
      for (auto& l : Rec().lines)
        if (l.rfind("error:", 0) == 0) return true;
      return false;
    });
  }
  // The refusal messages seen since the last call.
  std::vector<std::string> refusals() {
    std::lock_guard<std::mutex> g(Rec().m);
    std::vector<std::string> out;
    for (auto& l : Rec().lines)
      if (l.rfind("error:", 0) == 0) out.push_back(l.substr(6));
    Rec().lines.clear();
    return out;
  }

  PodEmu pod_;
  OpenMan man_;
};

}  // namespace tcptest

using tcptest::TcpChannel;
using tcptest::TcpTest;

TEST_F(TcpTest, RequestAndReplyOnTheWire) {
  auto r = exchange(0x41, {1, 2, 3});
  EXPECT_EQ(r.first, 0);
  auto log = pod_.log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], "0041 010203");

  EXPECT_EQ(pod_.cmd("reply 41 - 1 5"), "ok");
  EXPECT_EQ(exchange(0x41, {}).first, -5);

  // A reply that arrives in pieces is put together.
  pod_.cmd("segment 3");
  pod_.cmd("reply 42 a1b2c3d4e5f6");
  auto s = exchange(0x42, {}, 6);
  EXPECT_EQ(s.first, 0);
  EXPECT_EQ(s.second, (std::vector<unsigned char>{0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6}));
}

TEST_F(TcpTest, UnsolicitedErrorCompletesTheCardInFlight) {
  pod_.cmd("hold");
  auto f = start(0x41);
  zt::WaitUntil([&] { return !pod_.log().empty(); });
  pod_.cmd("send e0 - 1 7");
  ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(f.get().first, -7);
}

TEST_F(TcpTest, HeldReplyTimesOutEveryQueuedCard) {
  pod_.cmd("hold");
  auto a = start(0x41);
  zt::WaitUntil([&] { return !pod_.log().empty(); });
  auto b = start(0x42);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  sandbox().clock().advance(10000);
  ASSERT_EQ(a.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  ASSERT_EQ(b.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(a.get().first, -160);
  EXPECT_EQ(b.get().first, -160);
}

// Faults of the pod's replies: a reply lost ends its card only, a reply under another id answers no card.
TEST_F(TcpTest, ReplyFaultsEndOnlyTheirOwnCard) {
  auto sent = [&](std::size_t n) {
    for (int i = 0; i < 2000 && pod_.log().size() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pod_.log().size() >= n;
  };
  // Ticks the clock until the card is answered; the deadline only stops a hang.
  auto answered = [&](std::future<std::pair<int, std::vector<unsigned char>>>& f) {
    for (int i = 0; i < 500; ++i) {
      if (f.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready) return true;
      sandbox().clock().advance(100);
    }
    return false;
  };
  const struct { const char* fault; } cases[] = {{"drop"}, {"wrongid"}};
  std::size_t requests = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(pod_.cmd(c.fault), "ok");
    auto a = std::async(std::launch::async, [this] { return exchange(0x41, {}, 2); });
    ASSERT_TRUE(sent(++requests)) << c.fault;
    sandbox().clock().advance(10000);
    ASSERT_EQ(a.wait_for(std::chrono::seconds(5)), std::future_status::ready) << c.fault;
    EXPECT_EQ(a.get().first, -160) << c.fault;
    sandbox().clock().advance(100);
    // The next card of the same id gets its own reply.
    EXPECT_EQ(pod_.cmd("reply 41 bbbb"), "ok");
    auto b = std::async(std::launch::async, [this] { return exchange(0x41, {}, 2); });
    ASSERT_TRUE(sent(++requests)) << c.fault;
    ASSERT_TRUE(answered(b)) << c.fault;
    auto rb = b.get();
    EXPECT_EQ(rb.first, 0) << c.fault;
    EXPECT_EQ(rb.second, (std::vector<unsigned char>{0xbb, 0xbb})) << c.fault;
    sandbox().clock().advance(100);
  }
  // The reply under another id was refused with a message.
  EXPECT_EQ(refusals(), std::vector<std::string>{"Reply of command 0042 refused: no request of it is waiting"});
}

// A stale reply (the pod repeats its previous reply of the command before the
// real one) is refused when it differs from what the request expects in a
// field the packet carries: here its data length.  A repeat that matches in
// every field (command, length, trailer) cannot be told from the real reply,
// since the wire packet carries no sequence number: the card takes it, and
// the real reply that follows answers no request and is refused.
TEST_F(TcpTest, StaleRepliesAreRefusedWhereThePacketTellsThemApart) {
  EXPECT_EQ(pod_.cmd("reply 41 aaaa"), "ok");
  EXPECT_EQ(exchange(0x41, {}, 2).first, 0);
  refusals();

  pod_.cmd("stale");
  pod_.cmd("reply 41 b1b2b3b4");
  auto r = exchange(0x41, {}, 4, 4);
  EXPECT_EQ(r.first, 0);
  EXPECT_EQ(r.second, (std::vector<unsigned char>{0xb1, 0xb2, 0xb3, 0xb4}));
  EXPECT_EQ(refusals(), std::vector<std::string>{"Reply of command 0041 refused: 2 data bytes where the request "
                                                 "asks for 4"});
  // An error reply carries no data and is taken as it is.
  pod_.cmd("reply 41 - 1 5");
  EXPECT_EQ(exchange(0x41, {}, 0, 4).first, -5);

  // The same length: indistinguishable.
  pod_.cmd("reply 41 c1c2c3c4");
  EXPECT_EQ(exchange(0x41, {}, 4, 4).first, 0);
  refusals();
  pod_.cmd("stale");
  pod_.cmd("reply 41 d1d2d3d4");
  auto same = exchange(0x41, {}, 4, 4);
  EXPECT_EQ(same.first, 0);
  EXPECT_EQ(same.second, (std::vector<unsigned char>{0xc1, 0xc2, 0xc3, 0xc4}));
  waitForRefusal();
  EXPECT_EQ(refusals(), std::vector<std::string>{"Reply of command 0041 refused: no request of it is waiting"});
  // The channel keeps step: the next request gets its own reply.
  expectReplyOf41("e1e2", {0xe1, 0xe2});
}

// A frame whose length is too small for a reply is refused with a message;
// the rest of what the pod sent goes, the card ends at its time-out, and the
// channel stays open for the next request.
TEST_F(TcpTest, ACorruptFrameIsRefusedAndTheChannelResynchronises) {
  pod_.cmd("badsize");
  pod_.cmd("reply 41 0102030405060708");
  auto f = start(0x41);
  waitForRefusal();
  EXPECT_EQ(refusals(), std::vector<std::string>{"Corrupt reply frame refused: a frame length too small for a reply"});
  sandbox().clock().advance(10000);
  ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(f.get().first, -160);
  pod_.cmd("reply 42 a1a2");
  auto g = std::async(std::launch::async, [this] { return exchange(0x42, {}, 2); });
  ASSERT_EQ(g.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  auto r = g.get();
  EXPECT_EQ(r.first, 0);
  EXPECT_EQ(r.second, (std::vector<unsigned char>{0xa1, 0xa2}));
}

TEST_F(TcpTest, PeerLostInTheMiddleOfAReply) {
  struct Case {
    const char* fault;
  } cases[] = {{"closeafter 7"}};
  for (const Case& c : cases) {
    ManTab tab;
    man_.kill(tab);
    UPChannel ch = TcpChannel(pod_.port());
    ASSERT_TRUE(man_.wakeUp(&ch, 0, 0));
    pod_.cmd("reply 41 0102030405060708");
    pod_.cmd(c.fault);
    auto f = start(0x41);
    ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready) << c.fault;
    EXPECT_EQ(f.get().first, -160) << c.fault;
    // The channel is closed: later cards end at once.
    EXPECT_EQ(exchange(0x41, {}).first, -160) << c.fault;
  }
}

TEST_F(TcpTest, PodThatDiesEndsTheCard) {
  pod_.cmd("exitafter 5");
  auto f = start(0x41);
  ASSERT_EQ(f.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(f.get().first, -160);
}

namespace tcptest {

// A loopback socket of the test's, bound to a port of its own; closed with the object.
struct LoopbackSocket {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  LoopbackSocket() {
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "no loopback socket";
  }
  ~LoopbackSocket() {
    if (fd >= 0) ::close(fd);
  }
  int port() const { return ntohs(address.sin_port); }
};

}  // namespace tcptest

// Where nothing takes the connection the wake-up fails and the manager
// stays usable: a port bound but not listening refuses at once; a listener
// whose queue is full never answers, and the channel's 20-second time-out,
// on the layer's clock, cancels the connect.
TEST_F(TcpTest, AConnectionRefusedOrNeverAnsweredFailsTheWakeUp) {
  {
    tcptest::LoopbackSocket closed;
    OpenMan man;
    UPChannel ch = TcpChannel(closed.port());
    EXPECT_FALSE(man.wakeUp(&ch, 0, 0));
    ManTab tab;
    man.kill(tab);
  }
  tcptest::LoopbackSocket full;
  ASSERT_EQ(::listen(full.fd, 0), 0);
  // One connection fills a queue of length 0; the next one's handshake is dropped.
  tcptest::LoopbackSocket filler;
  ::fcntl(filler.fd, F_SETFL, O_NONBLOCK);
  ::connect(filler.fd, reinterpret_cast<const sockaddr*>(&full.address), sizeof full.address);
  ASSERT_TRUE(zt::WaitUntil([&] {
    pollfd queued{full.fd, POLLIN, 0};
    return ::poll(&queued, 1, 0) == 1;
  })) << "the listener's queue did not fill";
  OpenMan man;
  UPChannel ch = TcpChannel(full.port());
  auto woken = std::async(std::launch::async, [&] { return man.wakeUp(&ch, 0, 0); });
  // Ticks the clock past the time-out until the connect gives up (once its
  // timer runs); the deadline only stops a hang.
  for (int i = 0; i < 500 && woken.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++i)
    sandbox().clock().advance(20000);
  ASSERT_EQ(woken.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_FALSE(woken.get());
  ManTab tab;
  man.kill(tab);
  // The fixture's own channel was never disturbed.
  expectReplyOf41("c1c2", {0xc1, 0xc2});
}

extern "C" BOOL DllMain(HINSTANCE, DWORD reason, LPVOID);

namespace tcptest {
BOOL NoSockets() { return FALSE; }
}  // namespace tcptest

TEST_F(TcpTest, WithoutTheSocketLayerTheUserIsToldAndNothingConnects) {
  tether::SetSocketInit(&tcptest::NoSockets);
  zui::ClearMessageBoxes();
  zui::QueueMessageBoxAnswer(IDOK);
  OpenMan man;
  UPChannel ch = TcpChannel(pod_.port());
  EXPECT_FALSE(man.wakeUp(&ch, 0, 0));
  EXPECT_EQ(man.get(0x41, 8), nullptr);
  ManTab tab;
  man.kill(tab);
  // The library's load fails the same way.
  zui::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(DllMain(HINSTANCE(), DLL_PROCESS_ATTACH, nullptr), FALSE);
  EXPECT_EQ(DllMain(HINSTANCE(), DLL_PROCESS_DETACH, nullptr), TRUE);
  tether::SetSocketInit(nullptr);
  EXPECT_EQ(DllMain(HINSTANCE(), DLL_PROCESS_ATTACH, nullptr), TRUE);
  auto boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.text, "Failed to initialize Windows Socket");
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
  }
  // The fixture's own channel was never disturbed.
  expectReplyOf41("c1c2", {0xc1, 0xc2});
}

// The pod's corrupt fault spoils a reply's data behind an intact length, id
// and trailer.  TCP frames carry no checksum, so the card takes the data as
// it came; the stream keeps step and the next reply answers its own card.
TEST_F(TcpTest, ACorruptReplyOnTcpArrivesAsSentAndTheStreamKeepsStep) {
  pod_.cmd("corrupt");
  pod_.cmd("reply 41 a1a2a3");
  auto spoiled = exchange(0x41, {}, 3);
  EXPECT_EQ(spoiled.first, 0);
  EXPECT_EQ(spoiled.second, (std::vector<unsigned char>{0xa1 ^ 0x5a, 0xa2 ^ 0x5a, 0xa3 ^ 0x5a}));
  expectReplyOf41("b1b2b3", {0xb1, 0xb2, 0xb3});
  EXPECT_TRUE(refusals().empty());
}

TEST_F(TcpTest, ConnectReadsTheFirmwareInformation) {
  int a = 0;
  long b = 0;
  PRFminf info{};
  EXPECT_EQ(man_.connect(&a, &b, &info), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(info[4], 0x200);
  EXPECT_EQ(info[7], 1024);
  EXPECT_EQ(info[9], 4);
  EXPECT_EQ(info[12], 3);
  EXPECT_EQ(info[13], 4);
  EXPECT_EQ(man_.getbufsiz(), 1024);
  EXPECT_EQ(man_.is_connected(), 1);
  unsigned long ca = 0, cb = 0;
  int cc = 0;
  man_.cpuinf()[5] = 4;
  EXPECT_EQ(man_.check(&ca, &cb, &cc), 0);
  EXPECT_EQ(ca, 0x1000u);
  EXPECT_EQ(cb, 0x2000u);
  EXPECT_EQ(cc, 3);
  // kill closes the connection.
  ManTab tab;
  EXPECT_TRUE(man_.kill(tab));
  auto log = pod_.log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "0009 -");
}

TEST_F(TcpTest, DummyModeSendsNothing) {
  ManTab tab;
  man_.kill(tab);
  UPChannel ch = TcpChannel(pod_.port());
  ASSERT_TRUE(man_.wakeUp(&ch, 0, 1));
  PRFminf info{};
  EXPECT_EQ(man_.connect(nullptr, nullptr, &info), 0);
  const std::int32_t expect[18] = {0, 3, 2, 0x10, 0x200, 0x4C0911, 0x34, 1024, 0x4C09, 3, 1, 512, 3, 4, 1, 0, 1, 1};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(info[i], expect[i]) << i;
  unsigned long x = 7;
  EXPECT_EQ(man_.check(&x, nullptr, nullptr), 0);
  EXPECT_EQ(x, 7u);
  EXPECT_EQ(man_.close(), 0);
  long t = 0;
  EXPECT_EQ(man_.GetTimeout0(&t), 0);
  EXPECT_EQ(t, 10000);
  EXPECT_TRUE(pod_.log().empty());
}

TEST_F(TcpTest, KillWithoutConnectionSendsNoClose) {
  ManTab tab;
  EXPECT_TRUE(man_.kill(tab));
  EXPECT_TRUE(pod_.log().empty());
  EXPECT_EQ(man_.get(0x41, 8), nullptr);
  EXPECT_EQ(man_.send(nullptr), -1);
}

namespace tcptest {

// Ends the progress dialog: lets the clock run until the worker is done.
zt::ModalHookScope* DriveDialog(zt::Sandbox& box, std::string* caption, std::string* line) {
  return new zt::ModalHookScope([&box, caption, line](HWND dlg) {
    char text[256] = {};
    GetWindowTextA(dlg, text, sizeof text);
    *caption = text;
    GetDlgItemTextA(dlg, 14303, text, sizeof text);
    *line = text;
    for (int i = 0; i < 1000 && IsWindowVisible(dlg); ++i) {
      box.clock().advance(500);
      zui::PumpUntilIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
}

}  // namespace tcptest

TEST_F(TcpTest, FirmwareDownloadInBlocks) {
  EXPECT_EQ(man_.firmDownload("image.bin", 0x1000, 1), -1);  // not connected
  ASSERT_EQ(man_.connect(nullptr, nullptr, nullptr), 0);
  sandbox().writeFile("image.bin", std::string(2018, 'x'));
  pod_.cmd("clear");
  std::string caption, line;
  std::unique_ptr<zt::ModalHookScope> hook(tcptest::DriveDialog(sandbox(), &caption, &line));
  std::string file = sandbox().native("image.bin") + " (Ver.1.2)";
  EXPECT_EQ(man_.firmDownload(file.c_str(), 0x1000, 1), 0);
  EXPECT_EQ(caption, "Downloading Firmware");
  EXPECT_EQ(line, "Downloading image.bin (Ver.1.2)");
  auto log = pod_.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].substr(0, 19), "000a 010000100003f1");
  EXPECT_EQ(log[1].substr(0, 19), "000a 00000013f103f1");

  // The replacement texts; a failing block does not stop the download, whose
  // answer is the error of the last block that failed.
  CString texts("downloading firmware=Transfer;DOWNLOADING %s=Sending %s %d");
  man_.SetResourceMessage(texts);
  pod_.cmd("clear");
  pod_.cmd("reply 0a - 1 9");
  EXPECT_EQ(man_.firmDownload(file.c_str(), 0x1000, 1), -9);
  EXPECT_EQ(caption, "Transfer");
  EXPECT_EQ(line, "Sending image.bin (Ver.1.2) %d");
  log = pod_.log();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[1].substr(0, 19), "000a 00000013f103f1");

  // A file that cannot be opened is an error.
  EXPECT_LT(man_.firmDownload(sandbox().native("missing.bin").c_str(), 0x1000, 1), 0);
}

TEST_F(TcpTest, ConnectWithAPodDefinition) {
  const unsigned char block[] = {0xAA, 0xBB};
  int a = 0;
  long b = 0;
  PRFminf info{};
  PRFpgainf fpga{};
  EXPECT_EQ(man_.connectTopdown(2, const_cast<unsigned char*>(block), &a, &b, &info, &fpga), 0);
  EXPECT_EQ(fpga.kind, 2);
  EXPECT_EQ(fpga.version, 7);
  EXPECT_EQ(info[7], 1024);
  EXPECT_EQ(man_.is_connected(), 1);
  auto log = pod_.log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "000c 0002aabb");
  // -5 counts as connected; other errors do not.
  pod_.cmd("reply 0c 0100000002000302100200004C09110000000034000004004C09040100000200000207 1 5");
  EXPECT_EQ(man_.connectTopdown(0, nullptr, nullptr, nullptr, nullptr, nullptr), -5);
  EXPECT_EQ(man_.is_connected(), 1);
  pod_.cmd("reply 0c - 1 6");
  EXPECT_EQ(man_.connectTopdown(0, nullptr, nullptr, nullptr, nullptr, nullptr), -6);
  EXPECT_EQ(man_.is_connected(), 0);
}

TEST_F(TcpTest, PostedCardsGoBackToThePool) {
  man_.checkEx();
  zt::WaitUntil([&] { return !pod_.log().empty(); });
  EXPECT_EQ(pod_.log()[0], "00f1 -");
  // Every card is free again once the reply was handled.
  std::vector<Postcard*> cards;
  for (int i = 0; i < 200; ++i) {
    while (Postcard* c = man_.get(0x41, 8)) cards.push_back(c);
    if (cards.size() == 16) break;
    for (Postcard* c : cards) man_.release(c);
    cards.clear();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(cards.size(), 16u);
  for (Postcard* c : cards) man_.release(c);
}

TEST_F(TcpTest, ConnectRefusesAFlashAddressWiderThanFourBytes) {
  // The firmware information with the flash address width and the buffer size
  // as the case gives them.
  struct Case {
    const char* width;
    const char* bufsiz;
    int result;
  } cases[] = {{"05", "00000400", -160}, {"ff", "00000400", -160}, {"04", "80000000", -160}, {"04", "00000800", 0}};
  for (const Case& c : cases) {
    std::string data =
        std::string("0100000002000302100200004C0911000000003400000400") + "4C09" + c.width + "01" + "00000200";
    data.replace(40, 8, c.bufsiz);
    pod_.cmd("reply 08 " + data);
    PRFminf info{};
    info[9] = 99;
    EXPECT_EQ(man_.connect(nullptr, nullptr, &info), c.result) << c.width << " " << c.bufsiz;
    EXPECT_EQ(man_.is_connected(), c.result == 0 ? 1 : 0) << c.width;
    if (c.result == 0) {
      EXPECT_EQ(info[9], 4);
      EXPECT_EQ(man_.getbufsiz(), 0x800);
    } else {
      EXPECT_EQ(info[9], 99) << c.width;  // nothing handed out
      EXPECT_NE(man_.fminf()[9], 5);
    }
  }
}

TEST_F(TcpTest, DownloadBlocksFitTheirSixteenBitSizes) {
  ASSERT_EQ(man_.connect(nullptr, nullptr, nullptr), 0);
  sandbox().writeFile("big.bin", std::string(0x20000, 'y'));
  // The pod's buffer size against the block length the request carries: a
  // block stays below 0xFFFF so that its whole request fits a card.
  struct Case {
    int bufsiz;
    int block;
  } cases[] = {{0x1000, 0x1000 - 15}, {0x10000, 0xFFF1}, {0x30000, 0xFFF1}};
  for (const Case& c : cases) {
    man_.setInfo(4, c.bufsiz, 4);
    HANDLE f = CreateFileA(sandbox().native("big.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, HANDLE());
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    pod_.cmd("clear");
    unsigned long address = 0x1000;
    int more = 0;
    EXPECT_EQ(man_.firmDownloadFunc(&f, &address, &more, 0x20000), 0) << c.bufsiz;
    CloseHandle(f);
    EXPECT_EQ(more, 1);
    EXPECT_EQ(address, 0x1000u + static_cast<unsigned>(c.block)) << c.bufsiz;
    auto log = pod_.log();
    ASSERT_EQ(log.size(), 1u) << c.bufsiz;
    // "000a ", the flag, the address, the length, then the block.
    EXPECT_EQ(log[0].size(), 5 + 2 * (1 + 4 + 2 + static_cast<size_t>(c.block))) << c.bufsiz;
    EXPECT_EQ(std::stoul(log[0].substr(5 + 10, 4), nullptr, 16), static_cast<unsigned long>(c.block)) << c.bufsiz;
  }
  // An image shorter than the size the download counts on (cut while it runs): the first block goes, the
  // next read finds nothing and the download fails instead of sending empty blocks.
  sandbox().writeFile("cut.bin", std::string(10, 'z'));
  man_.setInfo(4, 0x1000, 4);
  HANDLE f = CreateFileA(sandbox().native("cut.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, HANDLE());
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  pod_.cmd("clear");
  unsigned long address = 0x1000;
  int more = 0;
  EXPECT_EQ(man_.firmDownloadFunc(&f, &address, &more, 0x20000), 0);
  EXPECT_EQ(more, 1);
  EXPECT_EQ(man_.firmDownloadFunc(&f, &address, &more, 0x20000 - 10), -1);
  EXPECT_EQ(more, -1);
  EXPECT_EQ(address, 0x100Au);
  CloseHandle(f);
  EXPECT_EQ(pod_.log().size(), 1u);
}
