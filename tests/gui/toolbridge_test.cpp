// An outside tool drives the debugger: with the program of a new project
// loaded on the simulator, a tool process finds the IDE's main frame,
// connects (answer, then the IDE's version request), asks for the IDE's
// version, the target type and status, shows in the tool selection
// dialog, where the user connects a second tool with the Connect button,
// and is disconnected when the user leaves debug mode.  With a counting
// program stopped in debug mode, a tool reads and writes its variable, runs
// it and stops it, and is told of both.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "debugsettings.h"
#include "harness.h"
#include "newproject.h"
#include "owninstallation.h"
#include "packettext.h"
#include "testkit/piped.h"
#include "workspace.h"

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

class GuiToolBridge : public gui::NewProjectDebugTest {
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
  // Connects as a tool does: while the debugger still finishes the
  // program's load (the stop shows first) the request is refused, and the
  // tool asks again once it has the refusal.
  bool ConnectTool(zt::PipedProcess& tool) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      tool.say("sendfile " + Golden("connect.hex"));
      const Bytes answer = Received(tool);
      if (answer.size() == 20 && Word(answer, 16) == 0) return Word(Received(tool), 8) == 0x204u;
      if (answer.empty()) return false;
    }
    return false;
  }

  ToolInstallation installation_;
};

TEST_F(GuiToolBridge, AToolConnectsAsksForInformationAndIsDisconnectedWhenDebugModeEnds) {
  NewProject();
  // Debug Mode as a person enters it: through the settings wizard.
  EnterSession();
  if (HasFatalFailure()) return;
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

// A program that counts in a loop, for a tool that reads and writes its
// variable and runs and stops it.
const char kBtCounting[] =
    "int counter;\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        counter++;\n"
    "    }\n"
    "}\n";

// A request as the tool's "send" line: little-endian words after the
// header ({WND} the tool's window), then the texts with their NULs.
std::string BtRequest(std::uint32_t command, std::uint32_t request, const std::vector<std::uint32_t>& words,
                      const std::vector<std::string>& texts = {}) {
  std::size_t length = 16 + 4 * words.size();
  for (const std::string& t : texts) length += t.size() + 1;
  auto hex = [](std::uint32_t v) {
    char cell[12];
    std::snprintf(cell, sizeof cell, "%02x%02x%02x%02x", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
    return std::string(cell);
  };
  std::string out = "send " + hex(static_cast<std::uint32_t>(length)) + " {WND} " + hex(command) + " " + hex(request);
  for (std::uint32_t w : words) out += " " + hex(w);
  for (const std::string& t : texts) {
    out += " ";
    for (unsigned char c : t) {
      char cell[4];
      std::snprintf(cell, sizeof cell, "%02x", c);
      out += cell;
    }
    out += "00";
  }
  return out;
}

std::string BtText(const Bytes& answer, std::size_t offset = 20) {
  if (answer.size() <= offset) return "<none>";
  std::string text(answer.begin() + static_cast<std::ptrdiff_t>(offset), answer.end());
  if (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

class GuiToolBridgeRun : public GuiToolBridge {
 protected:
  GuiToolBridgeRun() : workspace_(kBtCounting) {
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }
  // The tool's next packets until one of that command, the others kept.
  Bytes Next(zt::PipedProcess& tool, std::uint32_t command, std::vector<Bytes>* before = nullptr) {
    for (int i = 0; i < 6; ++i) {
      Bytes b = Received(tool);
      if (b.empty() || Word(b, 8) == command) return b;
      if (before) before->push_back(b);
    }
    return {};
  }
  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

// With the program stopped in debug mode, a tool of another process reads
// the program's variable by its name and at its address, writes it, runs
// the program and stops it: the stop notification's program counter is
// the one the register window shows.
TEST_F(GuiToolBridgeRun, AToolReadsAndWritesAVariableRunsAndStopsTheProgram) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  const auto stopped = [](const Tree& t) {
    for (const gui::Item& i : t.items)
      if (i.kind == "statuspane" && i.text == "STOP") return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(stopped, "the program loaded and stopped")) << output();

  zt::PipedProcess tool("toolpeer", {"ZeltTestToolClass", "Test Tool"});
  ASSERT_EQ(tool.line().rfind("hwnd ", 0), 0u);
  const std::uint32_t frame = mainFrame().hwnd;
  ASSERT_EQ(tool.ask("find"), "ide " + Hex(frame));
  ASSERT_TRUE(ConnectTool(tool)) << output();

  // The variable's address and size from the symbol list.
  tool.say(BtRequest(0x0A1, 0x40, {0}));
  const Bytes list = Next(tool, 0x0A1);
  ASSERT_GT(list.size(), 25u) << output();
  EXPECT_GE(Word(list, 20), 1u);
  const std::string lines = BtText(list, 24);
  const std::size_t at = lines.find("counter,0x");
  ASSERT_NE(at, std::string::npos) << lines;
  char* end = nullptr;
  const auto address = static_cast<std::uint32_t>(std::strtoul(lines.c_str() + at + 8, &end, 16));
  ASSERT_EQ(*end, ',');
  const auto size = static_cast<std::uint32_t>(std::strtoul(end + 1, nullptr, 16));
  ASSERT_TRUE(size == 1 || size == 2 || size == 4) << lines;

  // By name and at the address: the same value.
  tool.say(BtRequest(0x043, 0x41, {1}, {"counter"}));
  const Bytes byName = Next(tool, 0x043);
  ASSERT_EQ(Word(byName, 16), 0u) << output();
  tool.say(BtRequest(0x041, 0x42, {address, size}));
  const Bytes byAddress = Next(tool, 0x041);
  ASSERT_EQ(Word(byAddress, 16), 0u) << output();
  EXPECT_EQ(std::strtoul(BtText(byName).c_str(), nullptr, 16), std::strtoul(BtText(byAddress).c_str(), nullptr, 16))
      << BtText(byName) << " " << BtText(byAddress);

  // Written by name, read back by name and at the address.
  tool.say(BtRequest(0x042, 0x43, {1}, {"counter", "0x12"}));
  const Bytes written = Next(tool, 0x042);
  ASSERT_EQ(written.size(), 20u) << output();
  EXPECT_EQ(Word(written, 16), 0u);
  tool.say(BtRequest(0x043, 0x44, {1}, {"counter"}));
  const std::string readBack = BtText(Next(tool, 0x043));
  EXPECT_EQ(std::strtoul(readBack.c_str(), nullptr, 16), 0x12u) << readBack;
  tool.say(BtRequest(0x041, 0x45, {address, size}));
  EXPECT_EQ(BtText(Next(tool, 0x041)), "0x12");

  const auto tab = waitItem("tab", "ToolBridge");
  ASSERT_TRUE(tab);
  click(*tab);
  ASSERT_TRUE(waitItem("editline", "I-201-0001:The tool is connected."));
  ASSERT_TRUE(menu("View>Register"));
  shot("variable written");

  // Go: the answer and the run notification.
  tool.say(BtRequest(0x080, 0x46, {}));
  std::vector<Bytes> go = {Received(tool), Received(tool)};
  int answers = 0, runs = 0;
  for (const Bytes& b : go) {
    if (Word(b, 8) == 0x080 && b.size() == 20 && Word(b, 16) == 0) ++answers;
    if (Word(b, 8) == 0x200 && b.size() == 20 && Word(b, 12) == 1 && Word(b, 16) == 0) ++runs;
  }
  EXPECT_EQ(answers, 1) << output();
  EXPECT_EQ(runs, 1) << "a 20-byte run notification";
  EXPECT_EQ(Word(go[0], 8), 0x080u) << "the answer first, then the run it set off";
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return !stopped(t); }, "the program running"));
  shot("running");

  // Stop: the answer and the stop notification with the program counter.
  tool.say(BtRequest(0x081, 0x47, {}));
  std::vector<Bytes> others;
  const Bytes stop = Next(tool, 0x200, &others);
  ASSERT_EQ(stop.size(), 24u) << output();
  EXPECT_EQ(Word(stop, 12), 0u);
  EXPECT_EQ(Word(stop, 16), 1u);
  const std::uint32_t pc = Word(stop, 20);
  ASSERT_TRUE(waitUntil(stopped, "the program stopped"));
  // The register window's PC; the notification carries the evaluator's "$PC".
  std::optional<gui::Item> shown;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "register" && i.text == "PC") shown = i;
        return shown && !shown->accel.empty();
      },
      "the register window's PC"));
  EXPECT_NE(pc, 0u) << "the stop notification's PC";
  EXPECT_EQ(pc, std::strtoul(shown->accel.c_str(), nullptr, 16)) << shown->accel;
  std::printf("stop notification PC 0x%X, register window PC %s\n", pc, shown->accel.c_str());
  shot("stopped by the tool");
  tool.say("exit");
}

// A program whose loop calls a function, for a tool's breakpoint on it.
const char kBtTicking[] =
    "int ticks;\n"
    "\n"
    "void tick(void)\n"
    "{\n"
    "    ticks++;\n"
    "}\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        tick();\n"
    "    }\n"
    "}\n";

class GuiToolBridgeBreak : public GuiToolBridge {
 protected:
  GuiToolBridgeBreak() : workspace_(kBtTicking) {
    built_ = workspace_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }
  Bytes Next(zt::PipedProcess& tool, std::uint32_t command) {
    for (int i = 0; i < 6; ++i) {
      Bytes b = Received(tool);
      if (b.empty() || Word(b, 8) == command) return b;
    }
    return {};
  }
  static std::vector<gui::Item> Rows(const Tree& t, const char* title) {
    std::vector<gui::Item> rows;
    const Window* dialog = t.find(Match().withText(title).topLevel());
    if (!dialog) return rows;
    for (const gui::Item& i : t.items)
      if (i.kind == "treeitem" && t.isDescendant(dialog->hwnd, i.window)) rows.push_back(i);
    return rows;
  }
  gui::SimulatorWorkspace workspace_;
  bool built_ = false;
};

// A tool sets a breakpoint on a function: the person sees it in the event
// window, Go stops there and the tool is told of the stop.
TEST_F(GuiToolBridgeBreak, AToolsBreakpointIsListedInTheEventWindowAndStopsTheProgram) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  const auto stopped = [](const Tree& t) {
    for (const gui::Item& i : t.items)
      if (i.kind == "statuspane" && i.text == "STOP") return true;
    return false;
  };
  ASSERT_TRUE(waitUntil(stopped, "the program loaded and stopped")) << output();

  zt::PipedProcess tool("toolpeer", {"ZeltTestToolClass", "Test Tool"});
  ASSERT_EQ(tool.line().rfind("hwnd ", 0), 0u);
  ASSERT_EQ(tool.ask("find"), "ide " + Hex(mainFrame().hwnd));
  ASSERT_TRUE(ConnectTool(tool)) << output();

  tool.say(BtRequest(0x090, 0x50, {}, {"tick"}));
  const Bytes set = Next(tool, 0x090);
  ASSERT_EQ(set.size(), 24u) << output();
  ASSERT_EQ(Word(set, 16), 0u) << output();
  const std::uint32_t number = Word(set, 20);
  // A second one has a number of its own, which the tool switches by.
  tool.say(BtRequest(0x090, 0x52, {}, {"main"}));
  const Bytes second = Next(tool, 0x090);
  ASSERT_EQ(second.size(), 24u) << output();
  EXPECT_NE(Word(second, 20), number);
  tool.say(BtRequest(0x094, 0x53, {Word(second, 20), 0}));
  EXPECT_EQ(Next(tool, 0x094).size(), 20u) << output();

  ASSERT_TRUE(menu("View>Event...")) << output();
  const auto dialog = waitWindow(Match().withText("Events").topLevel());
  ASSERT_TRUE(dialog) << output();
  std::string row;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const gui::Item& i : Rows(t, "Events"))
          if (i.text.find("EXT_EVENT_BREAK_0_0") != std::string::npos) row = i.text;
        return !row.empty();
      },
      "the tool's breakpoint listed"))
      << tree().describe();
  shot("the tool's breakpoint in the event window");
  const auto close = waitWindow(Match().withText("Close").ofClass("Button").inside(*dialog));
  ASSERT_TRUE(close);
  click(*close);
  ASSERT_TRUE(waitGone(Match().withText("Events").topLevel()));

  tool.say(BtRequest(0x080, 0x51, {}));
  ASSERT_EQ(Next(tool, 0x080).size(), 20u) << output();
  const Bytes stop = Next(tool, 0x200);
  ASSERT_EQ(stop.size(), 20u) << "the run";
  const Bytes atBreak = Next(tool, 0x200);
  ASSERT_EQ(atBreak.size(), 24u) << output();
  EXPECT_EQ(Word(atBreak, 12), 0u) << "stopped";
  ASSERT_TRUE(waitUntil(stopped, "stopped at the breakpoint"));
  // The source window's caret on the stop: line 5, "ticks++;" in tick.
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        for (const gui::Item& i : t.items)
          if (i.kind == "statuspane" && i.text == "Ln 5, Col 1") return true;
        return false;
      },
      "the stop in tick"))
      << tree().describe();
  shot("stopped at the tool's breakpoint");
  std::printf("breakpoint %u: %s\n", number, row.c_str());
  tool.say("exit");
}

}  // namespace
