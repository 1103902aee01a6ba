// An outside tool drives the debugger: with the program of a new project
// loaded on the simulator, a tool process finds the IDE's main frame,
// connects (answer, then the IDE's version request), asks for the IDE's
// version, the target type and status, shows in the tool selection
// dialog, where the user connects a second tool with the Connect button,
// and is disconnected when the user leaves debug mode.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "newproject.h"
#include "owninstallation.h"
#include "packettext.h"
#include "testkit/piped.h"

namespace {

namespace fs = std::filesystem;
using gui::Match;
using gui::Tree;
using gui::Window;
using Bytes = std::vector<std::uint8_t>;

std::uint32_t Word(const Bytes& b, std::size_t at) {
  if (b.size() < at + 4) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// An installation of the test's own: the run tree's programs and modules
// by link, the program itself and the shipped data as copies, and a tool
// description for the tool of this test.
// The run tree's installation with one external tool defined.
class ToolInstallation : public gui::OwnInstallation {
 public:
  ToolInstallation() {
    std::ofstream(config() / "Addins/ToolBridge/ExtTool0.ini", std::ios::binary)
        << "[SYSTEM]\r\nName=Test Tool\r\nWndClass=ZeltTestToolClass\r\n";
  }
};

class GuiToolBridge : public gui::NewProjectTest {
 protected:
  GuiToolBridge() {
    registerServers = true;
    program = installation_.program();
  }
  // The next packet the tool received (its "recv" line).
  Bytes Received(zt::PipedProcess& tool) {
    for (int i = 0; i < 20; ++i) {
      const std::string line = tool.line();
      if (line.empty()) break;
      if (line.rfind("recv ", 0) != 0) continue;
      Bytes out;
      EXPECT_TRUE(toolpeer::ParsePacketText(line.substr(5), 0, out)) << line;
      return out;
    }
    ADD_FAILURE() << "the tool received nothing";
    return {};
  }
  static std::string Hex(std::uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
  }
  static std::string Golden(const std::string& name) { return std::string(TOOLBRIDGE_TESTDATA) + "/" + name; }

  ToolInstallation installation_;
};

TEST_F(GuiToolBridge, AToolConnectsAsksForInformationAndIsDisconnectedWhenDebugModeEnds) {
  NewProject();
  std::string last;
  ASSERT_TRUE(build("Debug", &last));
  addSimulatorProfile();
  key("F5");
  ASSERT_TRUE(waitItem("editline", "I-117-0001:Hello from Hello!")) << output();
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "statuspane" && i.text == "STOP") return true;
        return false;
      },
      "the program stopped"));

  zt::PipedProcess tool("toolpeer", {"ZeltTestToolClass", "Test Tool"});
  ASSERT_EQ(tool.line().rfind("hwnd ", 0), 0u);
  const std::uint32_t frame = mainFrame().hwnd;
  ASSERT_EQ(tool.ask("find"), "ide " + Hex(frame)) << "the tool finds the IDE's main frame by its class";

  tool.say("sendfile " + Golden("connect.hex"));
  const Bytes answer = Received(tool);
  ASSERT_EQ(answer.size(), 20u) << output();
  EXPECT_EQ(Word(answer, 4), frame);
  EXPECT_EQ(Word(answer, 8), 1u);
  EXPECT_EQ(Word(answer, 12), 7u);
  EXPECT_EQ(Word(answer, 16), 0u);
  const Bytes versionRequest = Received(tool);
  ASSERT_EQ(versionRequest.size(), 16u);
  EXPECT_EQ(Word(versionRequest, 8), 0x204u) << "the IDE asks the new tool for its version";

  tool.say("sendfile " + Golden("ide_version.hex"));
  const Bytes version = Received(tool);
  ASSERT_GT(version.size(), 21u);
  EXPECT_EQ(Word(version, 16), 0u);
  EXPECT_EQ(std::string(version.begin() + 20, version.end() - 1),
            "Zelt Integrated Development Environment\nVantori Corporation\nCopyright(C) Vantori Corporation\n"
            "1.0.0.1\n1.0.0.1");
  tool.say("sendfile " + Golden("ttype_get.hex"));
  const Bytes type = Received(tool);
  ASSERT_EQ(type.size(), 24u);
  EXPECT_EQ(Word(type, 20), 3u) << "the simulator";
  tool.say("sendfile " + Golden("target_status.hex"));
  const Bytes status = Received(tool);
  ASSERT_EQ(status.size(), 24u);
  EXPECT_EQ(Word(status, 20), 0u) << "stopped and powered";

  const auto tab = waitItem("tab", "ToolBridge");
  ASSERT_TRUE(tab) << "the tool link's output tab";
  click(*tab);
  ASSERT_TRUE(waitItem("editline", "I-201-0001:The tool is connected."));
  shot("connected");

  // A second tool of the same kind is found but not connected.
  zt::PipedProcess other("toolpeer", {"ZeltTestToolClass", "Other Tool"});
  ASSERT_EQ(other.line().rfind("hwnd ", 0), 0u);
  ASSERT_TRUE(menu("Tools>Connect Tools..."));
  const auto dialog = waitWindow(Match().withText("Connect Tools").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        int rows = 0;
        for (const gui::Item& i : t.items)
          if (i.kind == "row" && i.text == "Test Tool") ++rows;
        return rows == 2;
      },
      "the two tools listed"))
      << tree().describe();
  shot("tool selection");

  // The user connects the other tool from the dialog: the IDE's connect
  // request, the tool's answer, and the dialog shows it connected.
  const auto found = waitWindow(Match().withId(8104).inside(*dialog));
  const auto connected = waitWindow(Match().withId(8106).inside(*dialog));
  ASSERT_TRUE(found && connected);
  const auto rowsOf = [](const Tree& t, std::uint32_t list) {
    int rows = 0;
    for (const gui::Item& i : t.items)
      if (i.kind == "row" && i.window == list) ++rows;
    return rows;
  };
  std::optional<gui::Item> row;
  for (const gui::Item& i : tree().items)
    if (i.kind == "row" && i.window == found->hwnd) row = i;
  ASSERT_TRUE(row);
  click(*row);
  const auto connect = waitWindow(Match().withText("Connect").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(connect);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return t.byHandle(connect->hwnd)->enabled; }, "Connect enabled"));
  click(*connect);
  const Bytes request = Received(other);
  ASSERT_EQ(request.size(), 16u);
  EXPECT_EQ(Word(request, 8), 0x202u) << "the IDE's connect request";
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return rowsOf(t, found->hwnd) == 0 && rowsOf(t, connected->hwnd) == 2; },
                        "both tools connected"));
  shot("both connected");
  const auto close = waitWindow(Match().withText("Close").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(close);
  click(*close);
  ASSERT_TRUE(waitGone(Match().withText("Connect Tools").ofClass("#32770").topLevel()));

  ASSERT_TRUE(menu("Debug>Build Mode"));
  // The tool's packet is read meanwhile; a question to leave is answered Yes.
  Bytes bye;
  std::atomic<bool> got{false};
  std::thread reader([&] {
    bye = Received(tool);
    got = true;
  });
  waitUntil(
      [&](const Tree& t) {
        for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
          if (const Window* b = t.find(Match().withText("Yes").ofClass("Button").inside(*box))) click(*b);
        return got.load();
      },
      "the tool's disconnect request");
  reader.join();
  ASSERT_EQ(bye.size(), 16u) << output();
  EXPECT_EQ(Word(bye, 8), 0x203u) << "leaving debug mode disconnects the tool";
  shot("debug mode left");
  tool.say("exit");
  other.say("exit");
}

}  // namespace
