// A state chart tool in a process of its own (toolpeer --chart): found by
// its class, connected from the IDE's side, its version taken, and its own
// requests answered across the processes.
#include <atomic>
#include <chrono>
#include <thread>

#include "cbfixture.h"
#include "packettext.h"
#include "testkit/piped.h"
#include "ui/queue.h"
#include "ui/window.h"

namespace cbtest {
namespace {

using namespace chartbridge;

class ChartBridgePeer : public ChartBridgeTest {
 protected:
  void SetUp() override {
    ChartBridgeTest::SetUp();
    Connect();
    StartSession();
  }
  void TearDown() override {
    if (peer_) {
      peer_->say("exit");
      peer_->wait();
    }
    ChartBridgeTest::TearDown();
  }
  HWND StartPeer() {
    peer_ = std::make_unique<zt::PipedProcess>("toolpeer", std::vector<std::string>{"--chart", "ZIPC_TEST", "Peer"});
    const std::string hello = peer_->line();
    EXPECT_EQ(hello.rfind("hwnd ", 0), 0u) << hello;
    return HWND(static_cast<std::uint32_t>(std::strtoul(hello.c_str() + 5, nullptr, 16)));
  }
  // Serves this side's messages until cond holds.
  void PumpUntil(const std::function<bool()>& cond, const std::string& what) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "gave up waiting for " << what;
        return;
      }
      MSG m;
      while (PeekMessageA(&m, HWND(), 0, 0, PM_REMOVE)) DispatchMessageA(&m);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
  }
  // The peer's next line starting with prefix, this side served meanwhile.
  std::string PeerLine(const std::string& prefix) {
    std::string found = "<none>";
    std::atomic<bool> done{false};
    std::thread reader([&] {
      for (int i = 0; i < 50; ++i) {
        std::string l = peer_->line();
        if (l.empty()) break;
        if (l.rfind(prefix, 0) == 0) {
          found = l;
          break;
        }
      }
      done = true;
    });
    PumpUntil([&] { return done.load(); }, "a line " + prefix + " from the peer");
    reader.join();
    return found;
  }
  std::unique_ptr<zt::PipedProcess> peer_;
};

TEST_F(ChartBridgePeer, ThePeerIsFoundConnectedAndAnswersItsVersion) {
  const HWND peer = StartPeer();
  ASSERT_TRUE(Link().FindChartWindows("ZIPC_TEST"));
  EXPECT_EQ(Link().FoundWindows(), std::vector<HWND>{peer});
  ASSERT_EQ(Link().ZipcSndConnect(peer), 0u);
  EXPECT_EQ(PeerLine("recv "), "recv " + toolpeer::HexLine(ZipcOwnRequest(0x1000, 1).data(), 12));
  PumpUntil([&] { return Link().GetZipcStatus() == ZIPC_CONNECTTED; }, "the connect answer");
  EXPECT_EQ(PeerLine("recv "), "recv " + toolpeer::HexLine(ZipcOwnRequest(0x1002, 2).data(), 12));
  PumpUntil([&] { return !Addin().chartVersion.ProductName.empty(); }, "the chart tool's version");
  EXPECT_EQ(Addin().chartVersion.ProductName, "ChartPeer");
  EXPECT_EQ(Addin().chartVersion.CompanyName, "Peer Works");
  // The peer's own request across the processes.
  symbols_["counter"] = {0x2468, 4};
  char frame[16];
  std::snprintf(frame, sizeof frame, "%08x", static_cast<unsigned>(frame_));
  peer_->say(std::string("target ") + frame);
  PeerLine("ok");
  peer_->say("send 0D10 0800 09000000 636F756E74657200");
  const std::string answer = PeerLine("recv ");
  EXPECT_EQ(answer, "recv " + toolpeer::HexLine(ZipcNumberAnswer(0x200D, 9, 0x2468, true).data(), 20));
  // Run 1, then the run-state notice the execution server's events cause.
  peer_->say("send 0410 0200 0A000000 0100");
  EXPECT_EQ(PeerLine("recv "), "recv " + toolpeer::HexLine(ZipcStatusAnswer(0x2004, 10, 0).data(), 16));
  EXPECT_EQ(debugger_.log, (std::vector<std::string>{"Go"}));
  Notify(NOTIFY_ZIPC_RUN_START);
  EXPECT_EQ(PeerLine("recv "), "recv " + toolpeer::HexLine(ZipcRunState(2).data(), 16));
}

}  // namespace
}  // namespace cbtest
