// Tools connecting from other processes over the window broker, the tool
// descriptions, and the information requests.
#include <gtest/gtest.h>

#include "fixture.h"
#include "oleaut/bstr.h"

namespace tbtest {
namespace {

// Checks how a tool becomes known to the bridge and what it can ask afterwards, with real peer
// processes in the first test and local windows in the others. A connect succeeds only for a
// described window class, with a session started and the target not running, so SetUp provides the
// session and each test writes its descriptions before connecting. The bridge answers a connect
// and then sends a version request of its own, whose reply arrives later and feeds the version
// information.
class ToolBridgeConnection : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    Connect();
    StartSession();
  }
  // The peer's next packet as bytes.
  Bytes Received(zt::PipedProcess& peer) {
    // Reads in arrival order, so a test has to take each packet, even one it has no use for,
    // before it can see the next.
    const std::string line = PeerLine(peer, "recv ");
    Bytes out;
    EXPECT_TRUE(toolpeer::ParsePacketText(line.size() > 5 ? line.substr(5) : "", 0, out)) << line;
    return out;
  }
  // The text is handed over by the call and freed here once it has been copied.
  std::string VersionInfo() {
    BSTR text = nullptr;
    Info().version()->get_VersionInfo(&text);
    std::string out = zo::AnsiFromBstr(text);
    SysFreeString(text);
    return out;
  }
  // The empty case is handled because back() on an empty list is undefined.
  std::string LastLine() const { return output_.lines.empty() ? "" : output_.lines.back(); }
};

TEST_F(ToolBridgeConnection, AToolOfAnotherProcessConnectsGetsItsAnswerThenTheVersionRequest) {
  Describe(0, "Peer tool", "PeerToolClass");
  HWND window;
  zt::PipedProcess& peer = Peer("PeerToolClass", &window);
  // The peer reports the IDE window it found as eight hex digits, compared with the real frame
  // window; eight digits and the NUL fit the 16 bytes.
  EXPECT_EQ(
      peer.ask("find"), "ide " + [&] {
        char t[16];
        std::snprintf(t, sizeof t, "%08x", static_cast<unsigned>(frame_));
        return std::string(t);
      }());
  peer.say("sendfile " TOOLBRIDGE_TESTDATA "/connect.hex");
  // Words of an answer: length at 0, sending window at 4, command at 8, the request's own number
  // at 12 and the result at 16, where 0 is success.
  const Bytes answer = Received(peer);
  ASSERT_EQ(answer.size(), 20u);
  EXPECT_EQ(Word(answer, 0), 20u);
  EXPECT_EQ(Word(answer, 4), static_cast<std::uint32_t>(frame_));
  EXPECT_EQ(Word(answer, 8), 1u);
  EXPECT_EQ(Word(answer, 12), 7u) << "the stored request number";
  EXPECT_EQ(Word(answer, 16), 0u);
  const Bytes request = Received(peer);
  ASSERT_EQ(request.size(), 16u) << "a separate version request";
  EXPECT_EQ(Word(request, 8), 0x204u);
  EXPECT_EQ(Word(request, 12), 7u);
  ASSERT_TRUE(Info().server().findClient(window));
  // The whole list is searched, as the connect message need not be the last line printed.
  EXPECT_NE(std::find(output_.lines.begin(), output_.lines.end(), Line("I-201-0001:", 8113)), output_.lines.end());
  EXPECT_EQ(Info().server().findClient(window)->name(), "Peer tool");
  // The peer's five items reach the version information.
  PumpUntil([&] { return !Info().server().findClient(window)->versionText().empty(); }, "the version answer");
  // The message text serves as the format and must take exactly these five strings.
  char expected[512];
  std::snprintf(expected, sizeof expected, Text(8115).c_str(), "ToolPeer", "Peer Works", "Copyright(C) Peer Works",
                "2.0.0.0", "2.0.0.1");
  EXPECT_EQ(VersionInfo(), std::string(expected) + "\n");

  // A second tool with the same text: still one line.
  HWND second;
  zt::PipedProcess& again = Peer("PeerToolClass", &second);
  again.ask("find");
  again.say("sendfile " TOOLBRIDGE_TESTDATA "/connect.hex");
  // Both packets are read before waiting, as with the first peer: the connect answer and the
  // version request.
  Received(again);
  Received(again);
  // The client is looked up before its text is asked for, because findClient gives null until the
  // connect has been handled.
  PumpUntil(
      [&] { return Info().server().findClient(second) && !Info().server().findClient(second)->versionText().empty(); },
      "the second version answer");
  EXPECT_EQ(VersionInfo(), std::string(expected) + "\n");

  // Information requests from the connected tool.
  peer.say("sendfile " TOOLBRIDGE_TESTDATA "/cp_version.hex");
  const Bytes cp = Received(peer);
  ASSERT_EQ(cp.size(), 24u);
  EXPECT_EQ(Word(cp, 12), 0x0Du);
  EXPECT_EQ(Word(cp, 16), 0u);
  EXPECT_EQ(Word(cp, 20), 16u);
}

TEST_F(ToolBridgeConnection, ConnectRefusals) {
  Describe(0, "Local tool", "LocalToolClass");
  LocalTool& tool = MakeTool("LocalToolClass");
  LocalTool& stranger = MakeTool("StrangerClass");
  Deliver(tool.hwnd, Golden("connect_20.hex", tool.hwnd));
  EXPECT_EQ(LastLine(), Line("E-201-1012:", 8142));
  // Its window class has no description, so it is refused although the packet is the same one the
  // described tool uses below.
  Deliver(stranger.hwnd, Golden("connect.hex", stranger.hwnd));
  EXPECT_EQ(LastLine(), Line("E-201-1000:", 8130));
  Notify(toolbridge::NOTIFY_TARGET_RUN_START);
  Deliver(tool.hwnd, Golden("connect.hex", tool.hwnd));
  EXPECT_EQ(LastLine(), Line("E-201-1003:", 8133));
  // The run is ended before the session is reset, so that the last refusal can only come from the
  // missing session and not from a running target.
  Notify(toolbridge::NOTIFY_TARGET_RUN_END);
  Notify(toolbridge::NOTIFY_DEBUG_SESSION_RESET);
  Deliver(tool.hwnd, Golden("connect.hex", tool.hwnd));
  EXPECT_EQ(LastLine(), Line("E-201-1002:", 8132));
  EXPECT_EQ(Info().server().getClientList().size(), 0u);
  for (const Bytes& answer : tool.received) EXPECT_EQ(Word(answer, 16), 1u) << "every refusal is an error answer";
  // Four connects were refused, but one came from the stranger's window and was not answered here.
  EXPECT_EQ(tool.received.size(), 3u);
}

// Description files are read from 0 upwards until one is missing. With 0, 2 and 3 present the gap
// at 1 ends the reading, so "ToolTwo" is not found though its window exists.
TEST_F(ToolBridgeConnection, ToolDescriptionsAreNumberedWithoutGapsAndMatchTheClassExactly) {
  Describe(0, "Zero", "ToolZero");
  Describe(2, "Two", "ToolTwo");
  Describe(3, "Case", "ToolCase");
  const HWND zero = MakeTool("ToolZero").hwnd;
  MakeTool("ToolTwo");
  MakeTool("toolcase");
  toolbridge::ClientList found;
  toolbridge::SearchClient().search(found, frame_);
  ASSERT_EQ(found.size(), 1u) << "only the tool of file 0 is known";
  EXPECT_EQ(found.items()[0]->name(), "Zero");
  Describe(1, "One", "ToolZero");
  toolbridge::ClientList again;
  toolbridge::SearchClient().search(again, frame_);
  // File 1 closes the gap, so all four are read. "ToolZero" is described twice but is one window,
  // "ToolTwo" is the second, and "toolcase" does not match "ToolCase".
  ASSERT_EQ(again.size(), 2u) << "the edited descriptions count at the next search; a class in other case is not found";
  ASSERT_TRUE(again.find(zero));
  EXPECT_EQ(again.find(zero)->name(), "Zero") << "two files with one class: the lower file's name";
}

TEST_F(ToolBridgeConnection, InformationAnswers) {
  Describe(0, "Local tool", "LocalToolClass");
  LocalTool& tool = MakeTool("LocalToolClass");
  Deliver(tool.hwnd, Golden("connect.hex", tool.hwnd));
  tool.received.clear();
  // Counted after the connect, which prints a line itself.
  const std::size_t printed = output_.lines.size();
  // size and value are compared only when result is 0; the length of an error answer is worked out
  // from its message text instead.
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* packet;
    std::uint32_t size, result, value;
  };
  // The cases share one target and run in order, so what a setup changes stays in force for the
  // cases after it. State code 6 reports the lost power, which shows as 0x8000 in the status.
  const Case cases[] = {
      {"FamilyGet of 0x0690", [&] { target_.identification = 0x0690; }, "family_get.hex", 24, 0, 1},
      {"FamilyGet of 0x0300", [&] { target_.identification = 0x0300; }, "family_get.hex", 21 + 0, 1, 0},
      {"TargetStatus stopped and powered", nullptr, "target_status.hex", 24, 0, 0},
      {"TargetStatus without power",
       [&] {
         VARIANT code;
         VariantInit(&code);
         code.vt = VT_I4;
         code.lVal = 6;
         VARIANT empty;
         VariantInit(&empty);
         Notify(toolbridge::NOTIFY_TARGET_STATE_CHANGED, code, empty);
       },
       "target_status.hex", 24, 0, 0x8000},
      {"TTypeGet of a simulator", [&] { runTarget_.kind = 2; }, "ttype_get.hex", 24, 0, 3},
      {"TTypeGet of a debug monitor", [&] { runTarget_.kind = 1; }, "ttype_get.hex", 24, 0, 0},
      {"TTypeGet of no known kind", [&] { runTarget_.kind = 9; }, "ttype_get.hex", 0, 1, 0},
      {"IDEVersion without the host's version record", nullptr, "ide_version.hex", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A nullptr setup makes an empty function, and calling that would throw.
    if (c.setup) c.setup();
    Deliver(tool.hwnd, Golden(c.packet, tool.hwnd));
    ASSERT_FALSE(tool.received.empty());
    const Bytes answer = tool.received.back();
    EXPECT_EQ(Word(answer, 16), c.result);
    if (c.result == 0) {
      EXPECT_EQ(answer.size(), c.size);
      EXPECT_EQ(Word(answer, 20), c.value);
    } else {
      // Five words make 20 bytes, then the message text and one closing byte.
      EXPECT_EQ(answer.size(), 21 + Text(8160).size());
    }
  }
  // Only the version request's failure is printed.
  ASSERT_EQ(output_.lines.size(), printed + 1);
  EXPECT_EQ(output_.lines.back(), Line("E-201-1040:", 8164));

  // A version answer shorter than 20 bytes leaves the version text.
  Info().server().findClient(tool.hwnd)->setVersionText("kept");
  const std::size_t answers = tool.received.size();
  // One word after the 12-byte head makes 16 bytes, below the 20 a version answer needs.
  Deliver(tool.hwnd, Packet(tool.hwnd, 0x204, 5));
  EXPECT_EQ(output_.lines.back(), Line("E-201-1000:", 8130));
  EXPECT_EQ(Info().server().findClient(tool.hwnd)->versionText(), "kept");
  EXPECT_EQ(tool.received.size(), answers) << "a tool's answer is not answered";

  // Disconnect: answered with the stored request number, then gone.
  Deliver(tool.hwnd, Golden("disconnect.hex", tool.hwnd));
  // Just one more packet: the refused version answer added none.
  ASSERT_EQ(tool.received.size(), answers + 1);
  const Bytes bye = tool.received.back();
  EXPECT_EQ(bye.size(), 20u);
  EXPECT_EQ(Word(bye, 8), 2u);
  EXPECT_EQ(Word(bye, 12), 0x0Fu);
  EXPECT_EQ(Word(bye, 16), 0u);
  EXPECT_EQ(output_.lines.back(), Line("I-201-0002:", 8114));
  EXPECT_FALSE(Info().server().findClient(tool.hwnd));
}

}  // namespace
}  // namespace tbtest
