// The add-in shell: its registrations and objects, the host events it
// follows, the settings file and its target sections, the trace log, the
// call bracket, and the transport's failures.
#include <gtest/gtest.h>

#include <csignal>

#include "fixture.h"
#include "oleaut/bstr.h"

namespace tbtest {
namespace {

VARIANT I4(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}

class ToolBridgeShell : public BridgeTest {
 protected:
  void StateChanged(const VARIANT& v) {
    VARIANT empty;
    VariantInit(&empty);
    Notify(toolbridge::NOTIFY_TARGET_STATE_CHANGED, v, empty);
  }
  std::pair<HRESULT, bool> Object(const char* name) {
    BSTR b = zo::BstrFromAnsi(name);
    IDispatch* object = nullptr;
    const HRESULT hr = command_->get_Object(b, &object);
    SysFreeString(b);
    const bool found = object != nullptr;
    if (object) object->Release();
    return {hr, found};
  }
};

TEST_F(ToolBridgeShell, ConnectionRegistersTheCommandAndOffersOnlyTheVersionObject) {
  Connect();
  BSTR type = nullptr;
  connect_->QueryServerType(&type);
  EXPECT_EQ(zo::AnsiFromBstr(type), "COMPONENT");
  SysFreeString(type);
  ASSERT_EQ(host_->menuItems.size(), 1u);
  EXPECT_EQ(host_->menuItems[0].path, Text(8102));
  EXPECT_EQ(host_->menuItems[0].position, -1);
  EXPECT_EQ(host_->menuItems[0].id, 0x9800);
  EXPECT_EQ(host_->commands, (std::vector<LONG>{0x9800}));
  EXPECT_EQ(Object("x.version"), std::make_pair(S_OK, true));
  EXPECT_EQ(Object("x.Service"), std::make_pair(S_OK, false));
}

TEST_F(ToolBridgeShell, TheDebuggerStatusFollowsTheHostsEventsWithNoToolConnected) {
  Connect();
  EXPECT_EQ(CmdUI(0x9800), 0) << "not in debug mode";
  StartSession();
  EXPECT_EQ(CmdUI(0x9800), 1);
  Notify(toolbridge::NOTIFY_TARGET_RUN_START);
  EXPECT_TRUE(Info().status().isRunning()) << "no tool is connected, the run is seen all the same";
  EXPECT_EQ(CmdUI(0x9800), 0);
  Notify(toolbridge::NOTIFY_TARGET_RUN_END);
  EXPECT_EQ(CmdUI(0x9800), 1);
  Notify(toolbridge::NOTIFY_LOAD_START);
  EXPECT_TRUE(Info().status().isLoading());
  Notify(toolbridge::NOTIFY_LOAD_FAILED);
  EXPECT_FALSE(Info().status().isLoading());

  // The target-state code plain or behind a reference.
  StateChanged(I4(1));
  EXPECT_TRUE(Info().status().isHalt());
  VARIANT held = I4(6);
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &held;
  StateChanged(ref);
  EXPECT_FALSE(Info().status().isPowerOn());
  StateChanged(I4(5));
  EXPECT_FALSE(Info().status().isPowerOn()) << "code 5 changes nothing";
  EXPECT_TRUE(Info().status().isHalt());
  held = I4(8);
  StateChanged(ref);
  EXPECT_TRUE(Info().status().isPowerOn());
  Notify(toolbridge::NOTIFY_DEBUG_SESSION_RESET);
  EXPECT_FALSE(Info().status().isDebugMode());
  EXPECT_EQ(CmdUI(0x9800), 0);
}

TEST_F(ToolBridgeShell, StatusTextsComeFromTheMostSpecificTargetSectionThatHasTheKey) {
  Settings(
      "[SYSTEM]\r\nLogFile=\r\n[CPU-0x12-0x680-A-C]\r\nFuncBreakStatus=Level0\r\n[CPU-0x12-0x680]\r\n"
      "datab"
      "reakstatus=Level3\r\n[AllCPUSupportInfo]\r\nFuncBreakStatus=All\r\n");
  Connect();
  toolbridge::ExtToolProfile& profile = Info().profile();
  profile.setIdentity("CPU", 0x12, 0x680, "A", "", "C");
  EXPECT_EQ(profile.sections(), (std::vector<std::string>{"CPU-0x12-0x680-A-C", "CPU-0x12-0x680-A", "CPU-0x12-0x680-A",
                                                          "CPU-0x12-0x680", "CPU-0x12", "AllCPUSupportInfo"}));
  EXPECT_EQ(profile.getFuncBreakStatus(), "Level0");
  EXPECT_EQ(profile.getDataBreakStatus(), "Level3") << "keys compare without case";
  profile.setIdentity("CPU", 0x12, 0x690, "A", "", "C");
  EXPECT_EQ(profile.getDataBreakStatus(), "ReadWrite");
  EXPECT_EQ(profile.getFuncBreakStatus(), "All");
  // The identity read at the session's start.
  StartSession();
  EXPECT_EQ(profile.sections()[0], "-0x12-0x680-A-C") << "no file view: no CPU name";
}

TEST_F(ToolBridgeShell, TheLogIsNewAtEachConnectionAndAbsentWithoutAName) {
  Connect();
  EXPECT_EQ(Info().logger().write("x %d\n", 1), 1) << "no file name: nothing written, 1 answered";
  connect_->OnDisconnection();
  connect_->Release();
  connect_ = nullptr;
  command_->Release();
  command_ = nullptr;
  sandbox().writeFile("log/tb.log", "old connection's log\r\n");
  Settings("[SYSTEM]\r\nLogFile=C:\\log\\tb.log\r\n");
  Connect();
  EXPECT_FALSE(sandbox().exists("log/tb.log")) << "the last connection's log is deleted";
  std::uint8_t bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<std::uint8_t>(i == 0 ? 'A' : i);
  Info().logger().dump(bytes, 20);
  const std::string log = sandbox().readFile("log/tb.log");
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < log.size();) {
    const std::size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(log.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " Address:+0 +1 +2 +3 +4 +5 +6 +7 +8 +9 +A +B +C +D +E +F");
  EXPECT_EQ(lines[1].substr(9), "41 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F A...............");
  EXPECT_EQ(lines[2].substr(9), "10 11 12 13 " + std::string(12 * 3, ' ') + "....");
}

TEST_F(ToolBridgeShell, TheCallBracketRaisesTheAccessEventsOnlyAtTheOutermostLevel) {
  Connect();
  host_->ClearNotifications();
  toolbridge::ApplicationHolder& app = Info().application();
  toolbridge::Wrapper::enter(app);
  toolbridge::Wrapper::enter(app);
  toolbridge::Wrapper::leave(app);
  toolbridge::Wrapper::leave(app);
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x4000, 0x4001}));
  StartSession();
  host_->ClearNotifications();
  Info().pilotHubTarget().getFamily();
  EXPECT_EQ(host_->NotificationIds(), (std::vector<long>{0x4000, 0x4001}));
}

TEST_F(ToolBridgeShell, AStalledToolTimesOutAKilledOneCannotBeReachedAndResetDisconnectsEveryTool) {
  Describe(0, "Peer tool", "PeerToolClass");
  Connect();
  StartSession();
  HWND first, second;
  zt::PipedProcess& stalled = Peer("PeerToolClass", &first);
  zt::PipedProcess& killed = Peer("PeerToolClass", &second);
  for (zt::PipedProcess* p : {&stalled, &killed}) {
    p->ask("find");
    p->say("answer 0x204 off");
    p->line();
    p->say("sendfile " TOOLBRIDGE_TESTDATA "/connect.hex");
    PeerLine(*p, "recv ");
    PeerLine(*p, "recv ");
  }
  ASSERT_EQ(Info().server().getClientList().size(), 2u);
  // The tool's window thread is blocked until released: the send can only
  // run out of time, however short the time.
  ASSERT_EQ(stalled.ask("stall"), "stalled");
  toolbridge::Client::SetSendTimeoutForTests(100);
  toolbridge::Client* client = Info().server().findClient(first);
  const Bytes request = Packet(frame_, 0x204, 1);
  EXPECT_EQ(client->send(request.data(), 16), 1);
  toolbridge::Client::SetSendTimeoutForTests(0);
  EXPECT_EQ(output_.lines.back(), Line("E-201-1006:", 8136));
  EXPECT_TRUE(Info().server().findClient(first)) << "the connection is kept";
  stalled.say("release");
  EXPECT_EQ(stalled.ask("ping"), "pong");

  killed.kill();
  EXPECT_EQ(Info().server().findClient(second)->send(request.data(), 16), 1);
  EXPECT_EQ(output_.lines.back(), Line("E-201-1009:", 8139));

  Notify(toolbridge::NOTIFY_DEBUG_SESSION_RESET);
  const Bytes bye = [&] {
    const std::string line = PeerLine(stalled, "recv 10000000");
    Bytes out;
    toolpeer::ParsePacketText(line.substr(5), 0, out);
    return out;
  }();
  EXPECT_EQ(Word(bye, 8), 0x203u);
  EXPECT_EQ(Info().server().getClientList().size(), 0u) << "the book is empty";
}

}  // namespace
}  // namespace tbtest
