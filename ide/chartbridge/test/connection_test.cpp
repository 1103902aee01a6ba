// Connecting and disconnecting from either side, the run-state notices and
// the add-in's commands.
#include "cbfixture.h"
#include "testkit/dialogs.h"
#include "ui/msgbox.h"

namespace cbtest {
namespace {

using namespace chartbridge;

// Connects the add-in but leaves the session closed, so each test decides when StartSession runs
// and the refusals before it can be checked.
class ChartBridgeConnection : public ChartBridgeTest {
 protected:
  void SetUp() override {
    ChartBridgeTest::SetUp();
    Connect();
  }
  // Reduces the received packets to their command codes in order of arrival. Comparing the whole
  // list also catches a packet too many or two in the wrong order.
  static std::vector<std::uint16_t> Commands(const CbChart& chart) {
    std::vector<std::uint16_t> out;
    for (const Bytes& b : chart.received) out.push_back(U16(b, 0));
    return out;
  }
};

TEST_F(ChartBridgeConnection, RegistersCommandsAndMenu) {
  const std::vector<std::string>& r = host_->registrations;
  // Guards the indexed reads below; with fewer entries the test stops here.
  ASSERT_GE(r.size(), 5u);
  // rfind with position 0 can match only at the start, so this is a starts-with check. Whatever
  // stands between this prefix and the numbers below is not compared.
  EXPECT_EQ(r[0].rfind("SetBitmapInfo ", 0), 0u);
  EXPECT_NE(r[0].find(" 8001 8002 38910,38911 2 9"), std::string::npos) << r[0];
  EXPECT_EQ(r[1], "AddCommand " + MessageText(8002) + " 38910 1 9");
  EXPECT_EQ(r[2], "AddCommand " + MessageText(8003) + " 38911 1 9");
  ASSERT_EQ(host_->popups.size(), 1u);
  EXPECT_EQ(host_->popups[0].position, 5);
  EXPECT_EQ(host_->popups[0].flags, 1024);
}

TEST_F(ChartBridgeConnection, ChartConnectIsAnsweredAndFollowedByTheOwnInformationRequest) {
  StartSession();
  CbChart& chart = MakeChart();
  Deliver(chart.hwnd, Request(0x1000, 41));
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_CONNECTTED);
  EXPECT_EQ(Link().ZipcWindow(), chart.hwnd);
  // The order matters: the chart first gets the answer to its own request, then the add-in's
  // question. An answer code is the request code plus 0x1000, so 0x1000 is answered by 0x2000.
  ASSERT_EQ(Commands(chart), (std::vector<std::uint16_t>{0x2000, 0x1002}));
  // The answer repeats the chart's number 41, while the following 0x1002 carries a number of the
  // add-in's own.
  EXPECT_EQ(U32(chart.received[0], 4), 41u);
  EXPECT_EQ(U16(chart.received[0], 8), 0);
  EXPECT_EQ(chart.received[1].size(), 12u);
  EXPECT_EQ(U32(chart.received[1], 4), Link().RequestId());
  EXPECT_EQ(LastLine(), "I-200-0001:" + MessageText(8020));
  // The chart tool's version arrives in the answer.
  Bytes info;
  // The status and a second word, both 0, come before the text and put it at offset 12 of the
  // packet.
  Add16(info, 0);
  Add16(info, 0);
  // The comma inside "Chart, Pro" is part of the value. A parser that split at every comma would
  // cut the product name short.
  const Bytes text = Text("CompanyName \"Chart Works\",ProductName \"Chart, Pro\",FileVersion \"1.2\"");
  info.insert(info.end(), text.begin(), text.end());
  // The answer has to carry the number of the add-in's last request, or it would be refused as in
  // OwnConnectCompletesWithTheAnswer.
  Deliver(chart.hwnd, Request(0x2002, Link().RequestId(), info));
  EXPECT_EQ(Addin().chartVersion.CompanyName, "Chart Works");
  EXPECT_EQ(Addin().chartVersion.ProductName, "Chart, Pro");
  EXPECT_EQ(Addin().chartVersion.FileVersion, "1.2");
  EXPECT_NE(ZipcVersionInfoText().find("Chart, Pro"), std::string::npos);
}

TEST_F(ChartBridgeConnection, ConnectWhilePendingReplacesTheWindowAndASecondIsRefused) {
  StartSession();
  CbChart& first = MakeChart();
  CbChart& second = MakeChart();
  // A result of 0 means the request was sent. The link now waits for the first window, which never
  // answers in this test.
  ASSERT_EQ(Link().ZipcSndConnect(first.hwnd), 0u);
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_CONNECTING);
  EXPECT_EQ(Commands(first), (std::vector<std::uint16_t>{0x1000}));
  // A Connect from another window during the wait wins: the link moves to the sender and is
  // complete at once, without an answer from the first window.
  Deliver(second.hwnd, Request(0x1000, 3));
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_CONNECTTED);
  EXPECT_EQ(Link().ZipcWindow(), second.hwnd);
  EXPECT_EQ(Commands(second), (std::vector<std::uint16_t>{0x2000, 0x1002}));
  // A Connect while connected: the error to the sender, the link unchanged.
  first.received.clear();
  // The refusal goes to the window that asked and not to the linked one.
  Deliver(first.hwnd, Request(0x1000, 4));
  ASSERT_EQ(first.received.size(), 1u);
  EXPECT_EQ(U16(first.received[0], 8), 1);
  EXPECT_EQ(ErrorText(first.received[0]), MessageText(8054));
  EXPECT_EQ(Link().ZipcWindow(), second.hwnd);
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_CONNECTTED);
}

TEST_F(ChartBridgeConnection, OwnConnectCompletesWithTheAnswer) {
  StartSession();
  CbChart& chart = MakeChart();
  ASSERT_EQ(Link().ZipcSndConnect(chart.hwnd), 0u);
  Bytes ok;
  Add16(ok, 0);
  Deliver(chart.hwnd, Request(0x2000, Link().RequestId(), ok));
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_CONNECTTED);
  // No 0x2000 appears here because the chart was the one to answer. The version question follows
  // in both directions of connecting.
  EXPECT_EQ(Commands(chart), (std::vector<std::uint16_t>{0x1000, 0x1002}));
  // A wrong request number is refused.
  Deliver(chart.hwnd, Request(0x2000, 999, ok));
  EXPECT_EQ(LastLine(), "E-200-1013:" + MessageText(8057));
}

TEST_F(ChartBridgeConnection, ConnectWithoutASessionOrWhileRunningIsRefused) {
  CbChart& chart = MakeChart();
  // Without a session the sender still gets an answer, so the chart tool learns the reason instead
  // of waiting.
  Deliver(chart.hwnd, Request(0x1000, 1));
  ASSERT_EQ(chart.received.size(), 1u);
  EXPECT_EQ(ErrorText(chart.received[0]), MessageText(8050));
  StartSession();
  // A running target gives a message of its own, 8052 instead of 8050, and the link stays idle in
  // both cases.
  Notify(NOTIFY_ZIPC_RUN_START);
  chart.received.clear();
  Deliver(chart.hwnd, Request(0x1000, 2));
  ASSERT_EQ(chart.received.size(), 1u);
  EXPECT_EQ(ErrorText(chart.received[0]), MessageText(8052));
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_IDEL);
}

TEST_F(ChartBridgeConnection, LoadSendsNothingUntilItsEnd) {
  StartSession();
  CbChart& chart = Linked();
  Notify(NOTIFY_ZIPC_LOAD_START);
  EXPECT_TRUE(Link().GetReloadStatus());
  EXPECT_TRUE(chart.received.empty());
  // Outside a load this notice would send run state 0. During a load it is held back.
  Notify(NOTIFY_ZIPC_RUN_END);
  EXPECT_TRUE(chart.received.empty());
  // A request meanwhile is refused.
  Deliver(chart.hwnd, Request(0x1003, 50));
  ASSERT_EQ(chart.received.size(), 1u);
  EXPECT_EQ(ErrorText(chart.received[0]), MessageText(8069));
  chart.received.clear();
  Notify(NOTIFY_ZIPC_LOAD_END);
  EXPECT_FALSE(Link().GetReloadStatus());
  ASSERT_EQ(chart.received.size(), 1u);
  // One packet with state 8 stands for the whole load; the run end held back earlier is not sent
  // afterwards.
  EXPECT_EQ(chart.received[0], ZipcRunState(8));
}

TEST_F(ChartBridgeConnection, RunStatesFollowTheTarget) {
  StartSession();
  CbChart& chart = Linked();
  const std::pair<LONG, std::uint16_t> cases[] = {
      {NOTIFY_ZIPC_RUN_START, 2}, {NOTIFY_ZIPC_RUN_END, 0}, {NOTIFY_ZIPC_TARGET_RESET, 6}};
  for (const auto& [event, state] : cases) {
    // Emptied in each round, so the count of 1 proves one packet per notice.
    chart.received.clear();
    Notify(event);
    ASSERT_EQ(chart.received.size(), 1u) << event;
    EXPECT_EQ(chart.received[0], ZipcRunState(state)) << event;
  }
}

TEST_F(ChartBridgeConnection, ASendToAGoneWindowLeavesTheLinkIdle) {
  StartSession();
  CbChart& chart = Linked();
  // Nothing tells the link that its window has gone. It finds out at the next send.
  DestroyWindow(chart.hwnd);
  // A run-state notice returns 0 even though the window is lost. The loss shows only in the link,
  // which falls back to idle and forgets the window.
  EXPECT_EQ(Link().ZipcSndNFRun(2), 0u);
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_IDEL);
  EXPECT_EQ(Link().ZipcWindow(), HWND());
  // The own Connect reports the lost window.
  EXPECT_EQ(Link().ZipcSndConnect(chart.hwnd), ZIPC_ERR_CONNECT_FAILED);
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_IDEL);
  EXPECT_EQ(LastLine(), "E-200-1000:" + MessageText(8063));
  // The lower-level call has its own code, ZIPC_ERR_SEND, while ZipcSndConnect above returns
  // ZIPC_ERR_CONNECT_FAILED for the same lost window.
  EXPECT_EQ(Link().SendPacket(chart.hwnd, ZipcOwnRequest(0x1000, 1), true), ZIPC_ERR_SEND);
}

TEST_F(ChartBridgeConnection, DisconnectFromEitherSide) {
  StartSession();
  CbChart& chart = Linked();
  // This only asks. The link counts as connected until the 0x2001 answer with the right request
  // number arrives.
  EXPECT_EQ(Link().ZipcSndDisconnect(), 0u);
  ASSERT_EQ(Commands(chart), (std::vector<std::uint16_t>{0x1001}));
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_CONNECTTED);
  Bytes ok;
  Add16(ok, 0);
  Deliver(chart.hwnd, Request(0x2001, Link().RequestId(), ok));
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_IDEL);
  EXPECT_EQ(LastLine(), "I-200-0002:" + MessageText(8021));
  // The chart tool's own Disconnect.
  Deliver(chart.hwnd, Request(0x1000, 60));
  chart.received.clear();
  // In this direction the add-in answers and ends the link in the same step, with no packet to
  // wait for.
  Deliver(chart.hwnd, Request(0x1001, 61));
  ASSERT_EQ(chart.received.size(), 1u);
  EXPECT_EQ(U16(chart.received[0], 0), 0x2001);
  EXPECT_EQ(U16(chart.received[0], 8), 0);
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_IDEL);
  // An end notice from another window changes nothing.
  Deliver(chart.hwnd, Request(0x1000, 62));
  CbChart& other = MakeChart();
  // The end notice carries request number 0, so the sending window is what decides whether it
  // counts.
  Deliver(other.hwnd, Request(0x4001, 0));
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_CONNECTTED);
  Deliver(chart.hwnd, Request(0x4001, 0));
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_IDEL);
}

TEST_F(ChartBridgeConnection, DisconnectCommandAsksFirst) {
  StartSession();
  CbChart& chart = Linked();
  // The answers are used in order, one per box: the first command is cancelled and the second
  // confirmed.
  zt::AnswerMessageBoxes({IDCANCEL, IDOK});
  ASSERT_EQ(command_->OnCommand(ID_ZIPC_DISCONNECT), S_OK);
  EXPECT_TRUE(chart.received.empty());
  ASSERT_EQ(command_->OnCommand(ID_ZIPC_DISCONNECT), S_OK);
  EXPECT_EQ(Commands(chart), (std::vector<std::uint16_t>{0x1001}));
  const std::vector<zui::MessageBoxRecord> boxes = zui::MessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, MessageText(8008));
  EXPECT_EQ(boxes[0].caption, MessageText(8007));
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OKCANCEL | MB_ICONINFORMATION));
}

TEST_F(ChartBridgeConnection, ProgramLoadDeletesTheChartToolsEvents) {
  StartSession();
  Linked();
  // Two zero words and then the function name form the payload of 0x100A.
  Bytes fn;
  Add16(fn, 0);
  Add16(fn, 0);
  const Bytes name = Text("main");
  fn.insert(fn.end(), name.begin(), name.end());
  // Creates the event ZIPC_FNC_0 for main, which the load below has to delete.
  Ask(0x100A, fn);
  Notify(NOTIFY_ZIPC_LOAD_START);
  EXPECT_EQ(events_.deleted, (std::vector<std::string>{"ZIPC_FNC_0"}));
  // The record stays until the change notice finds its event gone.
  EXPECT_TRUE(Link().Breaks().GetAt(0));
}

TEST_F(ChartBridgeConnection, SessionResetEndsTheLink) {
  StartSession();
  CbChart& chart = Linked();
  // Unlike a Disconnect, this does not wait for the chart's answer: the request goes out, the
  // message appears and the state drops to ZIPC_NONE, not to idle.
  Notify(NOTIFY_ZIPC_SESSION_RESET);
  EXPECT_EQ(Commands(chart), (std::vector<std::uint16_t>{0x1001}));
  EXPECT_EQ(Link().GetZipcStatus(), ZIPC_NONE);
  EXPECT_EQ(Link().GetDbgStatus(), ZIPC_DBG_NONE);
  EXPECT_EQ(LastLine(), "I-200-0002:" + MessageText(8021));
}

TEST_F(ChartBridgeConnection, WorkspaceCloseQueryCountsEveryPointAndWatch) {
  StartSession();
  // With no points or watches set, nothing stands against closing and the answer is S_OK.
  EXPECT_EQ(Notify(NOTIFY_ZIPC_WORKSPACE_CLOSE_QUERY), S_OK);
  symbols_["table"] = {0x1000, 40, 9};
  Linked();
  Bytes fn;
  Add16(fn, 0);
  Add16(fn, 0);
  const Bytes name = Text("main");
  fn.insert(fn.end(), name.begin(), name.end());
  // The same function is requested twice on purpose, so the total also covers a repeated request.
  Ask(0x100A, fn);
  Ask(0x100A, fn);
  // Words with the low byte first: 2, 3, and then four zero bytes. The symbol's name follows.
  Bytes trc{2, 0, 3, 0, 0, 0, 0, 0};
  const Bytes sym = Text("table");
  trc.insert(trc.end(), sym.begin(), sym.end());
  Ask(0x100F, trc);
  // Three expressions, each ended by a newline. Together with the two function requests and the
  // trace request they bring the count to 6.
  Ask(0x100C, Text("a\nb\nc\n"));
  EXPECT_EQ(Link().ZipcGetAllEventCount(), 6);
  EXPECT_EQ(Notify(NOTIFY_ZIPC_WORKSPACE_CLOSE_QUERY), S_FALSE);
}

TEST_F(ChartBridgeConnection, ConnectCommandIsEnabledOnlyWhenStoppedInASession) {
  EXPECT_EQ(CmdUI(ID_ZIPC_CONNECT), 0);
  StartSession();
  EXPECT_EQ(CmdUI(ID_ZIPC_CONNECT), zaddin::CMDUI_ENABLE);
  EXPECT_EQ(CmdUI(ID_ZIPC_DISCONNECT), 0);
  Notify(NOTIFY_ZIPC_RUN_START);
  EXPECT_EQ(CmdUI(ID_ZIPC_CONNECT), 0);
  // The target has to stop before Linked, because a Connect during a run is refused.
  Notify(NOTIFY_ZIPC_RUN_END);
  Linked();
  // Once linked the two commands swap: connecting is disabled and disconnecting enabled.
  EXPECT_EQ(CmdUI(ID_ZIPC_CONNECT), 0);
  EXPECT_EQ(CmdUI(ID_ZIPC_DISCONNECT), zaddin::CMDUI_ENABLE);
}

}  // namespace
}  // namespace cbtest
