// The state chart tool link on the simulator road: with a counting program
// stopped in debug mode, a chart tool process is listed in the connection
// dialog, picked by the person, connected (the IDE's Connect, the tool's
// answer, the IDE's information request), and then asks for the address
// and size of the program's variable, runs and stops the program, and has
// the program's functions listed into a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "newproject.h"
#include "owninstallation.h"
#include "packettext.h"
#include "testkit/piped.h"
#include "workspace.h"

namespace {

using gui::Match;
using gui::Tree;
using CbBytes = std::vector<std::uint8_t>;

std::uint32_t CbWord16(const CbBytes& b, std::size_t at) {
  return b.size() < at + 2 ? 0xFFFFu : static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t CbWord32(const CbBytes& b, std::size_t at) {
  return b.size() < at + 4 ? 0xFFFFFFFFu : CbWord16(b, at) | CbWord16(b, at + 2) << 16;
}

const char kCbCounting[] =
    "int counter;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        counter++;\n"
    "    }\n"
    "}\n";

class GuiChartBridge : public gui::NewProjectTest {
 protected:
  GuiChartBridge() : workspace_(kCbCounting) {
    registerServers = true;
    program = installation_.program();
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }
  // The tool's next packet of that command (its "recv" lines).
  CbBytes Next(zt::PipedProcess& tool, std::uint32_t command) {
    for (int i = 0; i < 12; ++i) {
      const std::string line = tool.line();
      if (line.empty()) break;
      if (line.rfind("recv ", 0) != 0) continue;
      CbBytes out;
      EXPECT_TRUE(toolpeer::ParsePacketText(line.substr(5), 0, out)) << line;
      if (CbWord16(out, 0) == command) return out;
    }
    ADD_FAILURE() << "no packet 0x" << std::hex << command;
    return {};
  }
  // A request as the tool's "send" line: header, then the payload bytes.
  static std::string Request(std::uint16_t command, std::uint32_t request, const std::string& payload) {
    char head[40];
    std::snprintf(head, sizeof head, "send %02x%02x %02x%02x %02x%02x%02x%02x", command & 0xFF, command >> 8,
                  static_cast<unsigned>(payload.size() & 0xFF), static_cast<unsigned>(payload.size() >> 8),
                  request & 0xFF, (request >> 8) & 0xFF, (request >> 16) & 0xFF, request >> 24);
    std::string out = head;
    if (!payload.empty())
      out += " " + toolpeer::HexLine(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
    return out;
  }
  static std::string Z(const std::string& text) { return text + std::string(1, '\0'); }
  // The answer to a Run and the run-state notice it causes, in whichever
  // order they come (the simulator announces the run inside the call).
  void RunAndState(zt::PipedProcess& tool, std::uint32_t request, char command, std::uint32_t state) {
    tool.say(Request(0x1004, request, std::string{command, '\0'}));
    std::optional<CbBytes> answer, notice;
    for (int i = 0; i < 12 && !(answer && notice); ++i) {
      const std::string line = tool.line();
      if (line.empty()) break;
      if (line.rfind("recv ", 0) != 0) continue;
      CbBytes b;
      toolpeer::ParsePacketText(line.substr(5), 0, b);
      if (CbWord16(b, 0) == 0x2004) answer = b;
      if (CbWord16(b, 0) == 0x4002) notice = b;
    }
    ASSERT_TRUE(answer) << output();
    EXPECT_EQ(CbWord32(*answer, 4), request);
    EXPECT_EQ(CbWord16(*answer, 8), 0u);
    ASSERT_TRUE(notice) << "the run-state notice";
    EXPECT_EQ(CbWord16(*notice, 8), state);
  }

  gui::OwnInstallation installation_;
  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiChartBridge, AChartToolIsPickedConnectedAndDrivesTheProgram) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  const auto stopped = [](const Tree& t) {
    for (const gui::Item& i : t.items)
      if (i.kind == "statuspane" && i.text == "STOP") return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(stopped, "the program loaded and stopped")) << output();

  zt::PipedProcess tool("toolpeer", {"--chart", "ZIPC_MAIN_WINDOW", "Chart Peer"});
  ASSERT_EQ(tool.line().rfind("hwnd ", 0), 0u);

  ASSERT_TRUE(menu("Tools>State Chart>Connect to the State Chart Tool...")) << tree().describe();
  const auto dialog = waitWindow(Match().withText("Connect to the State Chart Tool").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog);
  std::optional<gui::Item> row;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "row" && i.text == "Chart Peer") row = i;
        return row.has_value();
      },
      "the chart tool listed"))
      << tree().describe();
  click(*row);
  const auto connect = waitWindow(Match().withText("Connect").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(connect);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return t.byHandle(connect->hwnd)->enabled; }, "Connect enabled"));
  shot("chart tool picked");
  click(*connect);

  const CbBytes request = Next(tool, 0x1000);
  ASSERT_EQ(request.size(), 12u) << output();
  EXPECT_EQ(CbWord32(request, 8), 0u);
  const CbBytes info = Next(tool, 0x1002);
  ASSERT_EQ(info.size(), 12u) << "the IDE's information request follows the answer";
  ASSERT_TRUE(waitGone(Match().withText("Connect to the State Chart Tool").ofClass("#32770").topLevel()));

  // The variable's address and size.
  tool.say(Request(0x100D, 0x21, Z("counter")));
  const CbBytes address = Next(tool, 0x200D);
  ASSERT_EQ(address.size(), 20u) << output();
  EXPECT_EQ(CbWord16(address, 8), 0u) << output();
  EXPECT_NE(CbWord32(address, 12), 0u);
  tool.say(Request(0x100E, 0x22, Z("counter")));
  const CbBytes size = Next(tool, 0x200E);
  ASSERT_EQ(size.size(), 16u) << output();
  EXPECT_EQ(CbWord16(size, 12), 2u) << "an int of this target";
  // The address the link map gives the variable.
  const std::string map = workspace_.Read("p/main.map");
  const std::size_t entry = map.find("_counter ");
  ASSERT_NE(entry, std::string::npos) << map;
  EXPECT_EQ(CbWord32(address, 12), std::strtoul(map.c_str() + entry + 9, nullptr, 16)) << map.substr(entry, 40);
  std::printf("counter at 0x%X, %u bytes\n", CbWord32(address, 12), CbWord16(size, 12));

  const auto tab = waitItem("tab", "ChartBridge");
  ASSERT_TRUE(tab) << "the link's output tab";
  click(*tab);
  ASSERT_TRUE(waitItem("editline", "I-200-0001:The state chart tool is connected."));
  shot("chart tool connected");

  // Run 1: the answer, then the run state 2; Run 0: the stop, state 0.
  RunAndState(tool, 0x23, 1, 2);
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !stopped(t); }, "the program running"));
  RunAndState(tool, 0x24, 0, 0);
  ASSERT_TRUE(waitUntil(stopped, "the program stopped"));

  // The program's functions into a file.
  const std::string list = workspace_.WindowsPath("functions.txt");
  tool.say(Request(0x1009, 0x25, Z(list)));
  const CbBytes count = Next(tool, 0x2009);
  ASSERT_EQ(count.size(), 20u) << output();
  EXPECT_GE(CbWord32(count, 12), 1u);
  const std::string text = workspace_.Read("functions.txt");
  EXPECT_NE(text.find("\",\"main\"\r\n"), std::string::npos) << text;
  shot("functions listed");
  tool.say("exit");
}

}  // namespace
