// The debugger on the simulator, end to end: the real host on a private
// installation built from the run tree, a workspace with one Vorn project
// built by the toolchain, and a driver add-in that plays the user's
// debugging session and writes a transcript (simdriver.cpp).
// (Compiled on its own: Xlib's macros.)
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gdi/raster.h"
#include "helpers/programrun.h"
#include "testkit/pdf.h"
#include "testkit/sandbox.h"
#include "testkit/wait.h"
#include "testkit/xvfb.h"
#include "win/module.h"
#include "road.h"
#include "testkit/xpeer.h"  // Xlib: last

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace simroad;

// The second program: main calls f, f calls g, g has locals on the stack.
constexpr const char* kFrames =
    "int depth;\n"
    "\n"
    "void g(void)\n"
    "{\n"
    "    int j = 0x12, k = 0x37, *p = &j, *q = &k;\n"
    "    depth = *p + *q;\n"
    "}\n"
    "\n"
    "void f(void)\n"
    "{\n"
    "    depth = 2;\n"
    "    g(); depth = 4;\n"
    "}\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    depth = 1;\n"
    "    f(); depth = 5;\n"
    "    for (;;) depth++;\n"
    "}\n";
constexpr int kLineG = 6;
constexpr int kLineCallG = 12;
constexpr int kLineCallF = 18;

// The program of two modules: main.c calls f of d.c, which reads a variable
// of each module.
constexpr const char* kCrossMain =
    "int total;\n"
    "\n"
    "int f(int x);\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    int i;\n"
    "    for (i = 1; i < 4; i++) total = f(i);\n"
    "    for (;;) total++;\n"
    "}\n";
constexpr const char* kCrossF =
    "extern int total;\n"
    "int scale = 3;\n"
    "\n"
    "int f(int x)\n"
    "{\n"
    "    int y = x * scale;\n"
    "    return y + total;\n"
    "}\n";
constexpr int kLineInF = 6;
constexpr int kLineCallOfF = 8;

// The road: one session for all its checks.
class DebuggerOnSimulator : public zt::SandboxTest {
 protected:
  static void SetUpTestSuite() {
    road_ = new Road();
    const Road::Session s = road_->Run("road", "w", {});
    host_ = s.host;
    hostEnded_ = s.ended;
    transcript_ = s.transcript;
  }
  static void TearDownTestSuite() {
    delete road_;
    road_ = nullptr;
  }

  static unsigned long Symbol(const std::string& name) { return road_->Symbol(name); }
  static unsigned long CodeLength() { return road_->CodeLength(); }
  static std::string Hex(unsigned long value) { return Road::Hex(value); }

  const Transcript& T() {
    static Transcript* t = nullptr;
    if (!t) t = new Transcript(transcript_);
    return *t;
  }
  std::string Context() {
    return "\n--- transcript\n" + transcript_ + "--- host\n" + host_ + "--- build\n" + road_->build_;
  }

  static Road* road_;
  static std::string host_, transcript_;
  static bool hostEnded_;
};

Road* DebuggerOnSimulator::road_ = nullptr;
std::string DebuggerOnSimulator::host_, DebuggerOnSimulator::transcript_;
bool DebuggerOnSimulator::hostEnded_ = false;

TEST_F(DebuggerOnSimulator, TheSessionRunsToItsEnd) {
  EXPECT_NE(road_->registered.find("PilotHub.so"), std::string::npos) << road_->registered;
  ASSERT_TRUE(road_->box().exists("w/p/main.abs")) << road_->build_;
  EXPECT_TRUE(hostEnded_) << Context();
  EXPECT_EQ(T()["end"], "1") << Context();
  // Nothing on this road asks the user or reports a failure in a box.
  EXPECT_EQ(host_.find("message box without a queued answer"), std::string::npos) << host_;
}

TEST_F(DebuggerOnSimulator, TheKeysAnsweredByTheirDefaultsAreListed) {
  std::istringstream lines(host_);
  std::string line;
  std::set<std::string> keys;
  while (std::getline(lines, line))
    if (line.rfind("PilotHub: definition default ", 0) == 0) keys.insert(line.substr(29));
  std::string listed;
  for (const std::string& key : keys) listed += "  " + key + "\n";
  std::printf("Processor definition keys answered by their defaults on this road:\n%s", listed.c_str());
  EXPECT_FALSE(keys.empty());
  // What the road needs from the definition is there.
  for (const char* needed :
       {"[Register] RegPC0", "[Assemble] Library", "[Assemble] Devtype", "[BreakPoint] SoftBreakNum",
        "[Address] MaxAddress", "[Address] AddressMask", "[ConnectTarget] Simulator.Vorn"})
    for (const std::string& key : keys) EXPECT_NE(key.rfind(needed, 0), 0u) << key;
}

TEST_F(DebuggerOnSimulator, ConnectReachesTheSimulatorAsKindTwo) {
  EXPECT_EQ(T()["connect.connected"], "1") << Context();
  EXPECT_TRUE(InOrder(T()["connect.notes"], {"0x2000", "0x2072", "0x2713"})) << T()["connect.notes"];
  EXPECT_EQ(T()["connect.word0"], "2");
  std::printf("Connected key: %s, modules: %s\n", T()["connect.modulekey"].c_str(), T()["connect.modules"].c_str());
  EXPECT_EQ(T()["connect.modulekey"], "Proc2a0Type2Opt0");
  EXPECT_EQ(T()["connect.modules"], "FxRunVorn,FxHistVorn,FxMirraVorn,FxCalib,FxTrigger,FxLink,FxBase");
  EXPECT_EQ(T()["connect.profile.TargetType2"], "Simulator.Vorn");
  EXPECT_EQ(T()["connect.profile.ConnectType"], "2");
  std::string page;
  for (const std::string& line : T().All("connect.debug")) page += line + "\n";
  const std::size_t connecting = page.find("I-102-0100:");
  ASSERT_NE(connecting, std::string::npos) << page;
  EXPECT_NE(page.find("Simulator", connecting), std::string::npos) << page;
  EXPECT_NE(page.find("I-102-0400:Connected\n", connecting), std::string::npos) << page;
  // The simulator's own map, named by the attribute table.
  EXPECT_EQ(T().All("connect.map"),
            (std::vector<std::string>{"0x000000 0x001000 uio", "0x001000 0x002000 uram", "0xFE0000 0x020000 urom"}));
}

TEST_F(DebuggerOnSimulator, LoadWritesTheProgramAndPlacesThePcAtTheStartUpLabel) {
  EXPECT_TRUE(InOrder(T()["connect.notes"], {"0x2800", "0x2822", "0x2801"})) << T()["connect.notes"];
  EXPECT_EQ(T()["connect.notes"].find("0x2802"), std::string::npos) << T()["connect.notes"];
  EXPECT_EQ(T()["connect.pc"], "0x" + Hex(Symbol("_startup")));
  // The code in target memory equals the data part of the .abs file as the
  // hex converter reads it.
  std::map<unsigned long, std::string> bytes = road_->ProgramBytes();
  ASSERT_FALSE(bytes.empty());
  std::string expected;
  const unsigned long start = Symbol("_startup");
  for (unsigned long a = start; a < start + CodeLength(); ++a) expected += bytes.count(a) ? bytes[a] : "??";
  EXPECT_EQ(T()["load.code"], expected);
}

TEST_F(DebuggerOnSimulator, GoStopsAtLineBAndTheValuesReadAtTheThirdStopInAdd) {
  EXPECT_EQ(T()["break.add"], "0x0");
  EXPECT_EQ(T()["break1.stopped"], "1") << Context();
  const std::string notes = T()["break1.notes"];
  EXPECT_EQ(notes.find("0x2011"), notes.rfind("0x2011")) << "one stop notification: " << notes;
  // Line B's first address: the byte before it belongs to another line.
  EXPECT_EQ(T()["break1.line"], std::to_string(kLineB));
  EXPECT_NE(T()["break1.lineBefore"], std::to_string(kLineB));
  EXPECT_EQ(T()["break1.counter"], "0");
  for (int stop = 1; stop <= 3; ++stop) {
    const std::string k = "break.add" + std::to_string(stop);
    EXPECT_EQ(T()[k + ".stopped"], "1") << k;
    EXPECT_EQ(T()[k + ".line"], std::to_string(kLineAdd)) << k;
    EXPECT_EQ(T()[k + ".pc"], "0x" + Hex(Symbol("_add"))) << k;
  }
  // The third call: add(counter = 1, i = 2).
  EXPECT_EQ(T()["break.add3.b"], "2");
  EXPECT_EQ(T()["break.add3.counter"], "1");
  EXPECT_EQ(T()["break.add3.memory"], "0100");
}

TEST_F(DebuggerOnSimulator, RegistersAreTheStopsAndTheDefinitionsNames) {
  EXPECT_EQ(T()["registers.pc"], T()["break.add3.pc"]);
  const unsigned long sp = std::stoul(T()["registers.XSP"], nullptr, 16);
  EXPECT_GE(sp, 0x1000u);  // VornD2's RAM
  EXPECT_LT(sp, 0x3000u);
  // The register window's names are the definition's display pack.
  std::string pack = T()["registers.pack"], names;
  std::istringstream items(pack);
  std::string item;
  while (std::getline(items, item, '|')) {
    std::istringstream fields(item);
    std::string field;
    while (std::getline(fields, field, '\t')) names += field.substr(0, field.find(':')) + " ";
  }
  EXPECT_EQ(names, "PC XSP SR XWA XBC XDE XHL XIX XIY XIZ XWA' XBC' XDE' XHL' XNSP INTNEST ") << pack;
}

TEST_F(DebuggerOnSimulator, StepiAdvancesByTheInstructionsLength) {
  const unsigned long before = std::stoul(T()["stepi.before"], nullptr, 16);
  const unsigned long after = std::stoul(T()["stepi.after"], nullptr, 16);
  EXPECT_EQ(T()["stepi.stopped"], "1");
  EXPECT_GT(std::stoi(T()["stepi.length"]), 0);
  EXPECT_EQ(after, before + std::stoul(T()["stepi.length"])) << T()["stepi.notes"];
  // The step ends inside the target's step request: no run start, one stop
  // with the step flag.
  EXPECT_EQ(T()["stepi.notes"].find("0x2010"), std::string::npos) << T()["stepi.notes"];
  EXPECT_NE(T()["stepi.notes"].find("0x2011(2)"), std::string::npos) << T()["stepi.notes"];
}

// From the third stop in add (counter 1, i 2): Step returns to main, which
// stores 3 and calls add again, and stops at add's line.
TEST_F(DebuggerOnSimulator, StepStopsAtAddsFirstLine) {
  EXPECT_EQ(T()["step.stopped"], "1") << T()["step.debug"];
  EXPECT_EQ(T()["step.line"], std::to_string(kLineAdd));
  EXPECT_EQ(T()["step.counter"], "3");
}

// Next from add's line runs the rest of the loop (the calls stepped over)
// to the next line with code.
TEST_F(DebuggerOnSimulator, NextReachesTheNextLineWithoutStoppingInAdd) {
  EXPECT_EQ(T()["next.stopped"], "1") << T()["next.debug"];
  EXPECT_EQ(T()["next.line"], std::to_string(kLineB + 1));
  EXPECT_EQ(T()["next.counter"], "45");
  EXPECT_EQ(T()["next.notes"].find("0x2011(0) 0x2011"), std::string::npos) << "one stop: " << T()["next.notes"];
}

TEST_F(DebuggerOnSimulator, RunAndStop) {
  EXPECT_EQ(T()["run.removed"], "0x0");
  EXPECT_EQ(T()["run.running"], "1");
  EXPECT_EQ(T()["run.cmdui39000"].substr(0, 3), "0x2") << "Go checked while running";
  EXPECT_EQ(T()["run.stopped"], "1");
  EXPECT_TRUE(InOrder(T()["run.notes"], {"0x2500", "0x2011"})) << T()["run.notes"];
  EXPECT_EQ(T()["run.counter"], "45");
  EXPECT_EQ(T()["run.spinchanged"], "0x0") << "_spin changed since the last stop";
}

TEST_F(DebuggerOnSimulator, LeavingWhileRunningStopsAndDisconnectsAndASecondSessionWorks) {
  EXPECT_EQ(T()["leave.runningbefore"], "1");
  EXPECT_EQ(T()["leave.disconnected"], "1");
  EXPECT_TRUE(InOrder(T()["leave.notes"], {"0x2011", "0x2001"})) << T()["leave.notes"];
  EXPECT_EQ(T()["leave.modules"], "FxRunVorn,FxHistVorn,FxMirraVorn,FxCalib,FxTrigger,FxLink,FxBase");
  EXPECT_NE(T()["leave.cmdui39013"].find("Debug Mode"), std::string::npos) << "back in build mode";
  EXPECT_EQ(T()["again.connected"], "1");
  EXPECT_TRUE(InOrder(T()["again.notes"], {"0x2000", "0x2800", "0x2801"})) << T()["again.notes"];
  EXPECT_EQ(T()["again.break1.stopped"], "1");
  EXPECT_EQ(T()["again.break1.line"], std::to_string(kLineB));
  EXPECT_EQ(T()["again.leave.disconnected"], "1");
}

// The status bar's run-status panes: added at the connection (the CPU
// status shows the stop), removed when the session ends.
TEST_F(DebuggerOnSimulator, RunStatusPanesComeWithTheConnectionAndGoAtLeave) {
  const std::string before = T()["connect.panesbefore"], stopped = T()["break1.panes"];
  ASSERT_NE(before, "-");
  EXPECT_GT(std::count(stopped.begin(), stopped.end(), '|'), std::count(before.begin(), before.end(), '|'));
  EXPECT_NE(stopped.substr(stopped.rfind('|') + 1), "") << stopped;
  EXPECT_EQ(T()["leave.panes"], before);
  EXPECT_EQ(T()["again.leave.panes"], before);
}

// The debugger windows on the simulator: each case is a host session of
// its own, the driver playing one script, on an installation and registry
// of the case's own.  The host reopens the last workspace of its registry
// before the one of its command line, so a shared registry would start a
// case on what an earlier case's session left.
class WindowsOnSimulator : public zt::SandboxTest {
 protected:
  void SetUp() override {
    zt::SandboxTest::SetUp();
    road_ = std::make_unique<Road>(Configuration());
  }
  // The shipped configuration the case's programs are built in.
  virtual std::string Configuration() const { return "Debug"; }
  void TearDown() override {
    road_.reset();
    zt::SandboxTest::TearDown();
  }
  // The session's transcript; the host's output and the transcript on
  // failure.
  Transcript Run(const std::string& script, const std::string& folder, std::vector<std::string> extra = {}) {
    extra.push_back("ZELT_RASTER=1");
    const Road::Session s = road_->Run(script, folder, extra);
    context_ = "\n--- transcript\n" + s.transcript + "--- host\n" + s.host;
    EXPECT_TRUE(s.ended) << context_;
    EXPECT_EQ(s.host.find("message box without a queued answer"), std::string::npos) << context_;
    return Transcript(s.transcript);
  }
  static std::string Hex(unsigned long value) { return "0x" + Road::Hex(value); }
  Transcript NestedCall();

  std::unique_ptr<Road> road_;
  std::string context_;
};

// The cases that need no source lines or local symbols, on a program built
// in each shipped configuration.
class WindowsOnEachConfiguration : public WindowsOnSimulator, public ::testing::WithParamInterface<std::string> {
 protected:
  std::string Configuration() const override { return GetParam(); }
};

TEST_F(WindowsOnSimulator, RegisterWindowShowsTheVornRegistersAndEditsInPlace) {
  const Transcript t = Run("registers", "w");
  ASSERT_EQ(t["end"], "1") << context_;
  ASSERT_EQ(t["break1.stopped"], "1") << context_;
  // The window's names are the simulator's Vorn registers.
  // The window's text: "NAME   :value" cells, lines joined by "||".
  std::string names;
  std::istringstream cells(t["registers.text"]);
  std::string cell;
  while (std::getline(cells, cell, ':')) {
    const std::size_t end = cell.find_last_not_of(' ');
    if (end == std::string::npos || cell[end] == '|') continue;
    const std::size_t start = cell.find_last_of(" |", end);
    const std::size_t first = start == std::string::npos ? 0 : start + 1;
    names += cell.substr(first, end - first + 1) + " ";
  }
  EXPECT_EQ(names, "PC XSP SR XWA XBC XDE XHL XIX XIY XIZ XWA' XBC' XDE' XHL' XNSP INTNEST ") << t["registers.text"];
  EXPECT_EQ(t["registers.view"], "1 1") << context_;
  // SR's tip: the fields of "RegisterFormat.SR" in order, IFF from the
  // register's bits 14-12.
  const std::string tip = t["registers.srtip"];
  std::size_t at = 0;
  for (const char* field : {"SYSM", "IFF", "MAX", "RFP"}) {
    at = tip.find(field, at);
    ASSERT_NE(at, std::string::npos) << field << ": " << tip;
  }
  const unsigned long sr = std::stoul(t["registers.SR"], nullptr, 16);
  const std::string iff = tip.substr(tip.find(':', tip.find("IFF")) + 1);
  EXPECT_EQ(std::stoul(iff), (sr >> 12) & 7) << tip;
  // XWA typed over in place reads back from the target.
  const std::string typed = t["registers.xwa.typed"];
  ASSERT_GE(typed.size(), 4u) << context_;
  EXPECT_EQ(std::stoul(t["registers.xwa"], nullptr, 16), std::stoul(typed, nullptr, 16)) << typed;
  EXPECT_EQ(typed.substr(typed.size() - 4), "1234");
  // After Stepi the PC is marked changed: its previous value in the tip,
  // its value drawn in the changed colour.
  EXPECT_EQ(t["stepi.stopped"], "1");
  const unsigned long before = std::stoul(t["stepi.before"], nullptr, 16);
  const std::string pcTip = t["stepi.pctip"];
  ASSERT_NE(pcTip.find("PC before :"), std::string::npos) << context_;
  EXPECT_EQ(std::stoul(pcTip.substr(pcTip.find(':') + 1), nullptr, 16), before) << pcTip;
  EXPECT_GT(std::stoi(t["stepi.pcred"]), 0) << context_;
}

// The session stopped in g (main -> f -> g): the call-stack, symbol and
// assemble windows and the simulator's logger.
Transcript WindowsOnSimulator::NestedCall() {
  road_->BuildWorkspace("w2", kFrames);
  return Run("callstack", "w2",
             {"ZELT_E2E_G=" + Hex(road_->Symbol("_g", "w2")), "ZELT_E2E_GLINE=" + std::to_string(kLineG),
              "ZELT_E2E_MAIN=" + Hex(road_->Symbol("_main", "w2")), "ZELT_E2E_SCRATCH=0x2800"});
}

// A break at a line of f in d.c, the other module of a program built in the
// Debug configuration: the stop is at that line of d.c, in f with its
// first argument, called from main.c.
TEST_F(WindowsOnSimulator, ABreakInAFunctionOfTheOtherModuleStopsAtItsSourceLine) {
  road_->BuildWorkspace("w3", {{"main.c", kCrossMain}, {"d.c", kCrossF}});
  ASSERT_TRUE(road_->box().exists("w3/p/main.abs")) << road_->build_;
  const Transcript t =
      Run("crossmodule", "w3", {"ZELT_E2E_BREAKFILE=d.c", "ZELT_E2E_BREAKLINE=" + std::to_string(kLineInF)});
  ASSERT_EQ(t["end"], "1") << context_;
  ASSERT_EQ(t["connect.connected"], "1") << context_;
  EXPECT_EQ(t["cross.add"], "0x0") << context_;
  ASSERT_EQ(t["cross1.stopped"], "1") << context_;
  EXPECT_EQ(t["cross1.line"], std::to_string(kLineInF)) << context_;
  const unsigned long pc = std::stoul(t["cross1.pc"], nullptr, 16), f = road_->Symbol("_f", "w3");
  ASSERT_NE(f, 0u) << road_->MapText("w3");
  EXPECT_GE(pc, f);
  EXPECT_LT(pc, f + 16);
  // The symbol store's position: the module of d.c, its source, f, the line.
  std::istringstream position(t["cross1.position"]);
  std::string status, module, source, function, line;
  std::getline(position, status, ' ');
  std::getline(position, module, '|');
  std::getline(position, source, '|');
  std::getline(position, function, '|');
  std::getline(position, line);
  EXPECT_EQ(status, "0x0") << t["cross1.position"];
  EXPECT_EQ(module, "d_c") << t["cross1.position"];
  ASSERT_GE(source.size(), 4u) << t["cross1.position"];
  EXPECT_EQ(source.substr(source.size() - 4), "\\d.c") << t["cross1.position"];
  EXPECT_EQ(function, "f") << t["cross1.position"];
  EXPECT_EQ(line, std::to_string(kLineInF)) << t["cross1.position"];
  EXPECT_EQ(t["cross1.function"].rfind("f", 0), 0u) << t["cross1.function"];
  EXPECT_EQ(t["cross1.x"], "1") << context_;
  // The frames: f in d.c, main at its call in main.c.
  const std::vector<std::string> rows = t.All("cross1.stack.row");
  ASSERT_GE(rows.size(), 2u) << context_;
  EXPECT_EQ(rows[0].rfind("f", 0), 0u) << rows[0];
  EXPECT_NE(rows[0].find("|" + std::to_string(kLineInF) + "|"), std::string::npos) << rows[0];
  EXPECT_NE(rows[0].find("|d.c"), std::string::npos) << rows[0];
  EXPECT_EQ(rows[1].rfind("main", 0), 0u) << rows[1];
  EXPECT_NE(rows[1].find("|" + std::to_string(kLineCallOfF) + "|"), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("|main.c"), std::string::npos) << rows[1];
  EXPECT_EQ(t["leave.disconnected"], "1") << context_;
}

TEST_F(WindowsOnSimulator, CallStackListsGFAndMainAndFollowsUpAndGo) {
  const Transcript t = NestedCall();
  ASSERT_EQ(t["end"], "1") << context_;
  EXPECT_NE(t["callstack.address"], "0xFFFFFFFF") << context_;
  EXPECT_EQ(t["callstack.goto"], "0x0 1") << context_;
  EXPECT_EQ(t["callstack.pc"], t["callstack.address"]);
  // g, f and main with their lines and file; g's row is the current frame.
  // (A fourth row is the start-up code's, which has no function.)
  const std::vector<std::string> rows = t.All("callstack.row");
  ASSERT_EQ(rows.size(), 4u) << context_;
  EXPECT_EQ(rows[3].rfind("<Unknown>|", 0), 0u) << rows[3];
  const struct {
    const char* function;
    int line;
  } frames[] = {{"g", kLineG}, {"f", kLineCallG}, {"main", kLineCallF}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].rfind(frames[i].function, 0), 0u) << rows[i];
    EXPECT_NE(rows[i].find("|" + std::to_string(frames[i].line) + "|"), std::string::npos) << rows[i];
    EXPECT_NE(rows[i].find("|main.c"), std::string::npos) << rows[i];
  }
  EXPECT_NE(rows[0].find("(current)"), std::string::npos) << rows[0];
  // Up selects f's frame.
  EXPECT_EQ(t["callstack.up.frame"], "1") << context_;
  EXPECT_EQ(t["callstack.up.function"].rfind("f", 0), 0u) << t["callstack.up.function"];
  const std::vector<std::string> up = t.All("callstack.up.row");
  ASSERT_EQ(up.size(), 4u) << context_;
  EXPECT_NE(up[1].find("(current)"), std::string::npos) << up[1];
  // Go empties the list.
  EXPECT_EQ(t["callstack.go.running"], "1");
  EXPECT_EQ(t["callstack.go.rows"], "0") << context_;
}

TEST_F(WindowsOnSimulator, TheSymbolWindowShowsGsLocalsAtTheFrameBasePlusTheirOffsets) {
  const Transcript t = NestedCall();
  ASSERT_EQ(t["end"], "1") << context_;
  EXPECT_EQ(t["names.save"], "0x0") << context_;
  // Opened while stopped in g, the window lists the global and g's locals
  // (j = 0x12, k = 0x37 on the stack; the pointers in registers).
  const std::vector<std::string> rows = t.All("names.row");
  ASSERT_EQ(rows.size(), 5u) << context_;
  char depth[16];
  std::snprintf(depth, sizeof depth, "0x%06lX", road_->Symbol("_depth", "w2"));
  EXPECT_EQ(rows[0], "depth\tint\t\t" + std::string(depth) + "\t0x000002") << rows[0];
  EXPECT_EQ(rows[3].rfind("p\tint*\tP\t@", 0), 0u) << rows[3];
  EXPECT_EQ(rows[4].rfind("q\tint*\tP\t@", 0), 0u) << rows[4];
  // Each stack local's address is the frame's base plus its offset: the
  // target holds its value there.
  const unsigned long base = std::stoul(t["names.base"], nullptr, 16);
  std::set<unsigned long> offsets;
  for (const auto& [name, value] : {std::pair<const char*, const char*>{"j", "1200"}, {"k", "3700"}}) {
    std::istringstream cells(t["names." + std::string(name)]);
    std::string address, bytes;
    cells >> address >> bytes;
    EXPECT_EQ(bytes, value) << name << ": " << context_;
    const unsigned long at = std::stoul(address, nullptr, 16);
    EXPECT_GE(at, base) << name;
    EXPECT_LT(at, base + 16) << name;
    offsets.insert(at - base);
  }
  EXPECT_EQ(offsets.size(), 2u);
}

TEST_F(WindowsOnSimulator, TheAssembleWindowDisassemblesMainAndReadsBackWrittenRows) {
  const Transcript t = NestedCall();
  ASSERT_EQ(t["end"], "1") << context_;
  // main's first statement, depth = 1, as the target's code disassembles:
  // the compiler's 24-bit address form, shown with its width below 0x10000.
  char depth[16];
  std::snprintf(depth, sizeof depth, "0x%lX", road_->Symbol("_depth", "w2"));
  char main[16];
  std::snprintf(main, sizeof main, "0x%06lX", road_->Symbol("_main", "w2"));
  EXPECT_EQ(t["instr.main.save"], "0x0") << context_;
  EXPECT_EQ(t.All("instr.main.row"), std::vector<std::string>{std::string(main) + ":   LDW     L(" + depth + "),0x1"})
      << context_;
  // Two lines written by the script object reach the target and list back.
  EXPECT_EQ(t["instr.write"], "0x0 0x0") << context_;
  EXPECT_EQ(t["instr.memory"].substr(0, 6), "E8AD00") << context_;
  EXPECT_EQ(t["instr.written.row"], "0x002800:   LDL     XWA,0x5") << context_;
  EXPECT_EQ(t["instr.next.row"], "0x002802:   NOP") << context_;
}

TEST_F(WindowsOnSimulator, TheLoggerTakesAVariableWhileStoppedAndNotWhileRunning) {
  const Transcript t = NestedCall();
  ASSERT_EQ(t["end"], "1") << context_;
  EXPECT_EQ(t["logger.stopped"], "0x0 0x0") << context_;  // added, then removed
  EXPECT_EQ(t["callstack.go.running"], "1");
  EXPECT_EQ(t["logger.running"], "0x1") << context_;  // S_FALSE: the simulator refuses while running
}

TEST_F(WindowsOnSimulator, MemoryWindowShowsTheProgramMarksChangesEditsUndoesFillsAndCopies) {
  const Transcript t = Run("memory", "w",
                           {"ZELT_E2E_STARTUP=" + Hex(road_->Symbol("_startup")), "ZELT_E2E_SAVE=C:\\memory_code.txt",
                            "ZELT_E2E_SCRATCH=0x2800"});
  ASSERT_EQ(t["end"], "1") << context_;
  EXPECT_EQ(t["memory.views"], "1 1") << context_;
  EXPECT_EQ(t["memory.code.address"], Hex(road_->Symbol("_startup")));
  // The load address shows the .abs data bytes.
  EXPECT_EQ(t["memory.code.save"], "0x0") << context_;
  // The saved window: "address<TAB>byte<TAB>...<TAB>text" lines.
  ASSERT_TRUE(road_->box().exists("memory_code.txt")) << context_;
  std::istringstream saved(road_->box().readFile("memory_code.txt"));
  std::map<unsigned long, std::string> bytes = road_->ProgramBytes();
  std::string line;
  int lines = 0;
  while (std::getline(saved, line) && lines < 4) {
    std::istringstream cells(line);
    std::string address, cell;
    std::getline(cells, address, '\t');
    unsigned long a = std::stoul(address, nullptr, 16);
    EXPECT_EQ(a, road_->Symbol("_startup") + 16ul * static_cast<unsigned long>(lines)) << line;
    for (int i = 0; i < 16 && std::getline(cells, cell, '\t'); ++i, ++a) {
      for (char& c : cell) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(cell, bytes[a]) << "at " << Hex(a) << ": " << line;
    }
    ++lines;
  }
  EXPECT_EQ(lines, 4);
  // After Go and Stop the counter draws in item 1's colour, the code does not.
  EXPECT_EQ(t["memory.run.counter"], "45");
  std::istringstream red(t["memory.run.red"]);
  int codeRed = -1, dataRed = -1;
  red >> codeRed >> dataRed;
  EXPECT_EQ(codeRed, 0) << context_;
  EXPECT_GT(dataRed, 0) << context_;
  // The tip over spin's cell names the global.
  EXPECT_NE(t["memory.tip"].find(":<spin> before:"), std::string::npos) << t["memory.tip"];
  // A byte typed in place reads back; undo restores it.
  EXPECT_EQ(t["memory.edit.after"], "5A") << context_;
  EXPECT_EQ(t["memory.edit.undone"], t["memory.edit.before"]);
  EXPECT_NE(t["memory.edit.before"], "5A");
  // Fill and copy change RAM as reads show.
  EXPECT_EQ(t["memory.fill"], "5A5A5A5A5A5A5A5A");
  const std::string copy = t["memory.copy"];
  EXPECT_EQ(copy.substr(0, copy.find(' ')), copy.substr(copy.find(' ') + 1)) << copy;
  // Stopped again after Go, the address box is enabled (AccessRun 0).
  EXPECT_EQ(t["memory.box.enabled"], "1") << context_;
}

// The watch window at the stop: the globals' rows through its service, a
// value typed into a row written to the target, Go and Stop refreshing the
// row, and the RAM-monitoring command taking the row into the simulator's
// RAM trace.
TEST_F(WindowsOnSimulator, TheWatchWindowShowsWritesAndMonitorsTheCounter) {
  const Transcript t = Run("watch", "w");
  ASSERT_EQ(t["end"], "1") << context_;
  ASSERT_EQ(t["break1.stopped"], "1") << context_;
  EXPECT_EQ(t["watch.open"], "0x0") << context_;
  EXPECT_EQ(t["watch.add"], "0x0") << context_;
  ASSERT_EQ(t["watch.page"], "1") << context_;
  EXPECT_EQ(t["watch.rows"], "counter|spin||") << context_;
  EXPECT_EQ(t["watch.stop.counter"], t["watch.stop.evaluated"]) << context_;
  EXPECT_EQ(t["watch.stop.counter"], "0") << context_;
  // 5 typed into the row is in the memory at counter (little-endian int).
  EXPECT_EQ(t["watch.typed.memory"], "05000000") << context_;
  // Go and Stop: the loop added 0..9 to the typed 5.
  EXPECT_EQ(t["watch.go.evaluated"], "50") << context_;
  EXPECT_EQ(t["watch.go.counter"], "50") << context_;
  // The command is off with nothing selected; on the counter's row it
  // ticks: the simulator's RAM trace took the row, and the caption counts
  // the blocks it holds.
  EXPECT_EQ(t["watch.ramtrace.before"], "0 0") << context_;
  EXPECT_EQ(t["watch.ramtrace.after"], "1 1") << context_;
  EXPECT_EQ(t["watch.caption.before"], "Watch - RAM monitor: 1024 blocks free") << context_;
  EXPECT_EQ(t["watch.caption.after"], "Watch - RAM monitor: 1022 blocks free") << context_;
}

// A RAM-monitored row changes on screen while the program runs, before any
// stop; the page saved as a Cue script and run back rebuilds the row with
// its monitoring.
TEST_F(WindowsOnSimulator, AMonitoredWatchRowChangesWhileRunningAndItsScriptRebuildsIt) {
  const Transcript t = Run("watchmonitor", "w");
  ASSERT_EQ(t["end"], "1") << context_;
  ASSERT_EQ(t["monitor.row"], "1") << context_;
  EXPECT_EQ(t["monitor.ramtrace"], "1 1") << context_;
  EXPECT_EQ(t["monitor.changed"], "1") << context_;
  EXPECT_EQ(t["monitor.running"], "1") << context_;
  EXPECT_EQ(t["monitor.stops"], "0") << "no stop came before the change" << context_;
  EXPECT_EQ(t["monitor.savescript"], "0x0") << context_;
  EXPECT_EQ(t["monitor.deleted"], "|") << context_;
  EXPECT_EQ(t["monitor.rebuilt"], "spin||") << context_;
  EXPECT_EQ(t["monitor.rebuilt.ramtrace"], "1 1") << context_;
}

TEST_F(WindowsOnSimulator, ABreakpointStopShowsItsLineInTheCurrentPcWindow) {
  const Transcript t = Run("currentpc", "w");
  ASSERT_EQ(t["end"], "1") << context_;
  ASSERT_EQ(t["break1.stopped"], "1") << context_;
  // The current-PC window is shown, active, on the stop's line.
  EXPECT_EQ(t["currentpc.cmdui39576"].substr(0, 3), "0x3") << context_;  // enabled, checked
  EXPECT_EQ(t["currentpc.active"].rfind("CurrentPC ", 0), 0u) << context_;
  EXPECT_NE(t["currentpc.active"].find("main.c"), std::string::npos) << context_;
  EXPECT_EQ(t["currentpc.ActiveLineNumber"], "0x0 " + std::to_string(kLineB)) << context_;
}

// A debugger profile of an older release added through the debugger tree:
// ProfileMigrate converts it (the old file kept as ".bak"), the tree lists
// it, it is activated and its breakpoint is in the event list.  (The
// connection itself is refused: the simulator's target object names no
// target type while the converted profile's [Target] Type is "Simulator".)
TEST_P(WindowsOnEachConfiguration, AnOldProfileAddedThroughTheTreeIsConvertedListedAndConnects) {
  road_->BuildWorkspace("w5", kMain);
  zt::Sandbox& box = road_->box();
  box.writeFile("w5/legacy/legacy.zdp",
                "[Version]\r\nSignature=Orbel:ZDP:2\r\n[Connection]\r\nConnectType=2\r\n"
                "[Target]\r\nType=sim\r\nProcessor=VornD2\r\n[Break]\r\nMaxNum=1\r\n"
                "[Breakpoint0]\r\nbrk=1\r\nsrc=main.c\r\nstm=12\r\n");
  const Transcript t = Run("oldprofile", "w5");
  ASSERT_EQ(t["end"], "1") << context_;
  ASSERT_EQ(t["tree.found"], "1") << context_;
  EXPECT_EQ(t["added.boxes"], "") << context_;
  EXPECT_EQ(t["added.signature"], "Orbel:ZDP:3.0") << context_;
  EXPECT_EQ(t["added.backup"], "1") << context_;
  ASSERT_EQ(t["added.entry"], "1") << context_;
  EXPECT_NE(t["activated.profile"].find("legacy.zdp"), std::string::npos) << context_;
  EXPECT_EQ(t["connect.connected"], "1") << "the converted profile reaches the simulator" << context_;
  EXPECT_EQ(t["connected.breaks"], "(0)[S]\"main.c\":12") << context_;
  EXPECT_EQ(t["connected.event"].substr(0, 16), "2,,0,1,main.c,,1") << context_;
}

// The debugger tree in the workspace window: a workspace with two
// profiles and a ".zop" that keeps the profile folder open.
TEST_P(WindowsOnEachConfiguration, TheDebuggerTreeShowsImportsRenamesAndActivatesProfilesAndLeavesWithTheWorkspace) {
  road_->BuildWorkspace("w3", kMain);
  zt::Sandbox& box = road_->box();
  box.writeFile("w3/p/P.zpr",
                "[SIGNATURE]\r\nTYPE=Zelt_PRJ\r\n[PROFILE]\r\nTYPE=zdp\r\nzdp=main.zdp\r\n[PROFILE.zdp]\r\n"
                "main.zdp=.\r\nsecond.zdp=.\r\n");
  box.writeFile("w3/p/second.zdp",
                "[Version]\r\nSignature=Orbel:ZDP:3.0\r\n[Connection]\r\nTargetType2=Simulator\r\nConnectType=1\r\n"
                "Port=COM2\r\nBaud=9600\r\n[Target]\r\nType2=Simulator\r\nProcessor=VornD2\r\n");
  box.writeFile("w3/ws.zop", "[DebugView]\r\nProfileFolderExpand=1\r\n");
  const Transcript t = Run("tree", "w3");
  ASSERT_EQ(t["end"], "1") << context_;
  ASSERT_EQ(t["tree.found"], "1") << context_;
  EXPECT_EQ(t["tree.tab"], "Debugger");
  // The active profile first (named by its target: the simulator, image 4),
  // the profile folder open as the .zop keeps it, the active entry
  // with the overlay.
  const std::string items = t["tree.items"];
  EXPECT_EQ(items.rfind("main:SIM_2#4#1", 0), 0u) << items;
  EXPECT_NE(items.find("Debugger Profiles#7#0(main:SIM_2#4#1,second:SIO2(9600)_2#4#0)"), std::string::npos) << items;
  EXPECT_NE(t["tree.profile"].find("main.zdp"), std::string::npos) << t["tree.profile"];
  // The workspace window's font, in the Shift-JIS character set.
  const std::string spaceFont = t["tree.spacefont"];
  const std::size_t blank = spaceFont.rfind(' ');
  ASSERT_TRUE(blank != std::string::npos && blank > 0) << context_;  // a face name and a height
  EXPECT_EQ(t["tree.font"], spaceFont + " 128") << context_;
  // Connected: the breakpoint in the tree, gone, then imported from a file.
  ASSERT_EQ(t["connect.connected"], "1") << context_;
  const std::string breaks = t["connected.breaks"];
  EXPECT_NE(breaks, "") << context_;
  EXPECT_EQ(t["connected.serialized"], "1") << context_;
  EXPECT_EQ(t["removed.breaks"], "") << context_;
  EXPECT_EQ(t["imported.breaks"], breaks) << context_;
  EXPECT_EQ(t["import.boxes"], "") << context_;
  EXPECT_EQ(t["leave.disconnected"], "1") << context_;
  // Renamed in place: the edit shows the name alone; the file and the
  // entry follow.
  EXPECT_EQ(t["rename.shown"], "second") << context_;
  EXPECT_NE(t["rename.items"].find("(main:SIM_2#4#1,third:SIO2(9600)_2#4#0)"), std::string::npos) << t["rename.items"];
  EXPECT_TRUE(box.exists("w3/p/third.zdp"));
  EXPECT_FALSE(box.exists("w3/p/second.zdp"));
  // Activated through the tree: the server's profile and the tree follow.
  ASSERT_EQ(t["tree.renamed"], "1") << context_;
  // The host's command state of the chosen entry, and its context menu.
  EXPECT_EQ(t["tree.chosen.cmdui39438"].substr(0, 3), "0x1") << context_;
  EXPECT_EQ(t["tree.menu"].rfind("39438 39437 39440 39439", 0), 0u) << t["tree.menu"];
  EXPECT_NE(t["activated.profile"].find("third.zdp"), std::string::npos) << context_;
  const std::string after = t["activated.items"];
  EXPECT_EQ(after.rfind("third:SIO2(9600)_2#4#1", 0), 0u) << after;
  EXPECT_NE(after.find("(main:SIM_2#4#0,third:SIO2(9600)_2#4#1)"), std::string::npos) << after;
  EXPECT_EQ(t["activated.cmdui39438"].substr(0, 3), "0x0") << context_;
  // Closing the workspace removes the page and keeps the folder's state.
  EXPECT_EQ(t["closed.window"], "0") << context_;
  EXPECT_EQ(t["closed.tree"], "0") << context_;
  EXPECT_NE(t["closed.tab"], "Debugger");
  EXPECT_NE(box.readFile("w3/ws.zop").find("ProfileFolderExpand=0"), std::string::npos) << box.readFile("w3/ws.zop");
}

// The lines of a listing with the breakpoint numbers "(n) " left out, sorted.
std::vector<std::string> UnnumberedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t close = line.find(") ");
    lines.push_back(close == std::string::npos ? line : line.substr(close + 2));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Saved scripts run by the real script host: the breakpoints' script
// rebuilds the breakpoints it was saved from, the mixed window's script
// writes the bytes the window showed back into the target.
TEST_F(WindowsOnSimulator, SavedScriptsRunByTheScriptHostRebuildWhatWasSaved) {
  const unsigned long main = road_->Symbol("_main");
  const Transcript t = Run("scripts", "w",
                           {"ZELT_E2E_ADD=" + Hex(road_->Symbol("_add")), "ZELT_E2E_MAIN=" + Hex(main),
                            "ZELT_E2E_CODEEND=" + Hex(road_->Symbol("_startup") + road_->CodeLength()),
                            "ZELT_E2E_SCRATCH=0x2800", "ZELT_E2E_EXTRALINE=" + std::to_string(kLineB + 1)});
  ASSERT_EQ(t["end"], "1") << context_;
  // Lines B and 6 (disabled) and main's address, saved: the disabled first.
  EXPECT_EQ(t["scripts.bp.add"], "0x0 0x0 0x0 0x0") << context_;
  EXPECT_EQ(t["scripts.bp.count"], "3") << context_;
  EXPECT_EQ(t["scripts.bp.save"], "0x0") << context_;
  ASSERT_TRUE(road_->box().exists("bp.zis")) << context_;
  char address[16];
  std::snprintf(address, sizeof address, "0x%06lX", main);
  EXPECT_EQ(road_->box().readFile("bp.zis"),
            "BreakPoints.DeleteAll\r\n"
            "Dim Break1\r\nset Break1 = BreakPoints.AddAtLine(" +
                std::to_string(kLineAdd) +
                ",\"main.c\",1)\r\n"
                "Break1.Enable = false\r\n"
                "Dim Break0\r\nset Break0 = BreakPoints.AddAtLine(" +
                std::to_string(kLineB) +
                ",\"main.c\",1)\r\n"
                "Dim Break2\r\nset Break2 = BreakPoints.AddAtAddress(\"" +
                address + "\",1)\r\n");
  // A fourth at the line after B, then the script: its BreakPoints.DeleteAll
  // removes all four, and it adds the saved three again in the same states
  // (numbered in the order the script added them); the run stops at main's
  // address.
  EXPECT_EQ(t["scripts.bp.extra"], "0x0 4") << context_;
  EXPECT_EQ(t["scripts.bp.run"], "0x0 1") << context_;
  EXPECT_EQ(t["scripts.bp.rebuilt"], "3") << context_;
  const std::vector<std::string> saved = UnnumberedLines(road_->box().readFile("bp_saved.txt"));
  EXPECT_EQ(UnnumberedLines(road_->box().readFile("bp_rebuilt.txt")), saved);
  EXPECT_NE(std::find(saved.begin(), saved.end(),
                      "break at line " + std::to_string(kLineAdd) + " in \"main.c\". [disable now]"),
            saved.end())
      << road_->box().readFile("bp_saved.txt");
  EXPECT_EQ(t["scripts.bp.go.stopped"], "1") << context_;
  EXPECT_EQ(t["scripts.bp.go.pc"], Hex(main)) << context_;
  for (const std::string& line : t.All("scripts.output")) EXPECT_EQ(line.find("E-"), std::string::npos) << line;

  // The mixed window over add's code copied to 0x2800: its script names
  // every instruction, and run after the block was overwritten it writes
  // the same bytes back; the window then shows the same instructions.
  EXPECT_EQ(t["scripts.mix.save"], "0x0") << context_;
  ASSERT_TRUE(road_->box().exists("mix.zis")) << context_;
  const std::string script = road_->box().readFile("mix.zis");
  EXPECT_EQ(script.rfind("Assemble.Write &H2800&,\"LDW     HL,(XSP+0x4)\"\r\n"
                         "Assemble.Write &H2803&,\"ADDW    HL,(XSP+0x6)\"\r\n"
                         "Assemble.Write &H2806&,\"RET\"\r\n"
                         "Assemble.Write &H2807&,\"NOP\"\r\n",
                         0),
            0u)
      << script.substr(0, 400);
  EXPECT_NE(t["scripts.mix.overwritten"], t["scripts.mix.before"]) << context_;
  EXPECT_EQ(t["scripts.mix.run"], "0x0 1") << context_;
  EXPECT_EQ(t["scripts.mix.after"], t["scripts.mix.before"]) << context_;
  EXPECT_EQ(t["scripts.mix.again"], "0x0") << context_;
  EXPECT_EQ(road_->box().readFile("mix_again.zis"), script);

  // main's code copied to 0x2900: the compiler addresses counter and spin in
  // 24 bits, which the script names, so it writes the same bytes back.
  EXPECT_EQ(t["scripts.mixmain.save"], "0x0") << context_;
  ASSERT_TRUE(road_->box().exists("mixmain.zis")) << context_;
  const std::string mainScript = road_->box().readFile("mixmain.zis");
  char counter[16], spin[16];
  std::snprintf(counter, sizeof counter, "0x%lX", road_->Symbol("_counter"));
  std::snprintf(spin, sizeof spin, "0x%lX", road_->Symbol("_spin"));
  for (const std::string& text :
       {std::string("\"PUSHW   L(") + counter + ")\"\r\n", std::string("\"LDW     L(") + counter + "),HL\"\r\n",
        std::string("\"INCW    0x1,L(") + spin + ")\"\r\n"})
    EXPECT_NE(mainScript.find(text), std::string::npos) << text << mainScript.substr(0, 800);
  EXPECT_NE(t["scripts.mixmain.overwritten"], t["scripts.mixmain.before"]) << context_;
  EXPECT_EQ(t["scripts.mixmain.run"], "0x0 1") << context_;
  EXPECT_EQ(t["scripts.mixmain.after"], t["scripts.mixmain.before"]) << context_;
  EXPECT_EQ(road_->box().readFile("mixmain_again.zis"), mainScript);
}

// RunCtl's script objects called by name as a script calls them, on the
// simulator: "Debugger" connects without a name (an unknown name connects
// nothing), "Target" and "Timer" answer on the connected simulator (its
// timers are not refused and count the executed cycles), "Debugger" steps
// and leaves; the profile is found by its name once it names its type.
TEST_P(WindowsOnEachConfiguration, TheScriptObjectsConnectStepAndReadTheSimulatorsTimer) {
  const Transcript t = Run("scriptobjects", "w");
  ASSERT_EQ(t["end"], "1") << context_;
  EXPECT_EQ(t["objects.unknown"], "0x80004005") << context_;
  EXPECT_EQ(t["objects.unknown.debugmode"], "0") << context_;
  EXPECT_EQ(t["objects.connect"], "0x0") << context_;
  ASSERT_EQ(t["objects.connected"], "1") << context_;
  EXPECT_EQ(t["objects.debugmode"], "-1") << context_;
  EXPECT_EQ(t["objects.target.simulator"], "-1") << "connection type 2" << context_;
  EXPECT_EQ(t["objects.target.running"], "0") << context_;
  EXPECT_EQ(t["objects.timer.clear"], "0x0") << context_;
  EXPECT_EQ(t["objects.timer.before"], "0") << context_;
  EXPECT_EQ(t["objects.stepi"], "0x0") << context_;
  EXPECT_EQ(t["objects.stepi.moved"], "1") << context_;
  EXPECT_GT(std::stoll(t["objects.timer.after"]), 0) << context_;
  EXPECT_EQ(t["objects.timer.output"], "0x0") << context_;
  // The map collection lists the memory function's areas.
  EXPECT_EQ(t["objects.maps.count"], t["objects.maps.areas"]) << context_;
  EXPECT_GT(std::stoi(t["objects.maps.areas"]), 0) << context_;
  const std::string first = t["objects.maps.first"];
  ASSERT_NE(first.find('|'), std::string::npos) << context_;
  EXPECT_EQ(first.substr(0, first.find('|')), first.substr(first.find('|') + 1)) << context_;
  // A protected range made, listed and deleted again.
  EXPECT_EQ(t["objects.protect.set"], "0x0") << context_;
  EXPECT_EQ(std::stoi(t["objects.protect.added"]), std::stoi(t["objects.protect.before"]) + 1) << context_;
  EXPECT_EQ(t["objects.protect.line"], "( 0) 0x001000   - 0x0010FF   , read") << context_;
  EXPECT_EQ(t["objects.protect.delete"], "0x0") << context_;
  EXPECT_EQ(t["objects.protect.after"], t["objects.protect.before"]) << context_;
  EXPECT_EQ(t["objects.connect.again"], "0x80004005") << "already connected" << context_;
  EXPECT_EQ(t["objects.quit"], "0x0") << context_;
  EXPECT_EQ(t["objects.disconnected"], "1") << context_;
  EXPECT_EQ(t["objects.untyped"], "0x0") << "a profile without a target type takes the connected target's" << context_;
  EXPECT_EQ(t["objects.find"], "0x0 0") << "the workspace's first profile" << context_;
}

#include "memory_cases.inc"
#include "optionsheet_cases.inc"

INSTANTIATE_TEST_SUITE_P(Configurations, WindowsOnEachConfiguration, kConfigurations, ConfigurationName);

template <class Done>
bool WaitFor(Done done, std::chrono::milliseconds deadline = zt::kEventDeadline) {
  return zt::WaitUntil(done, deadline) || done();
}

class DebuggerOnADisplay : public zt::SandboxTest {};

// The road's first stop under an X server of the test's own: the main frame
// is an X window titled with its caption, the X server's picture of it
// equals the layer's own (both kept in the test's output folder), a key
// typed there reaches the focused window, and closing it ends the host.
TEST_F(DebuggerOnADisplay, AtTheBreakTheFrameIsAnXWindowShowingTheLayersPicture) {
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  Road road;
  const fs::path kept = ZELT_TEST_OUTPUT_DIR;
  fs::create_directories(kept);
  const fs::path layerPng = kept / "frame_at_break.layer.png", xPng = kept / "frame_at_break.x.png";
  fs::remove(layerPng);
  fs::remove(xPng);
  const std::string done = road.box().native("x_shot.done");

  // The test's side, while the driver waits at the stop: the X window and
  // the X server's picture of it.
  std::string caption;
  Window frame = 0;
  int different = -1;
  zgdi::Image layer, x;
  // A request about a window the host has taken away is answered with an X
  // error; Xlib's default handler would end the test program in the middle.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  std::thread peer([&] {
    Display* dpy = XOpenDisplay(server.name().c_str());
    const std::string dump = "display.transcript.txt";
    if (dpy &&
        WaitFor(
            [&] {
              const std::string text = road.box().exists(dump) ? road.box().readFile(dump) : std::string();
              if (text.find("display.png: ") == std::string::npos) return false;
              caption = Transcript(text)["display.caption"];
              return true;
            },
            std::chrono::seconds(120)) &&
        zgdi::ReadPng(layerPng.string(), &layer) &&
        WaitFor([&] { return (frame = zt::FindTopLevelNamed(dpy, caption)); })) {
      WaitFor([&] {
        x = zt::XWindowPixels(dpy, frame, layer.width, layer.height);
        different = zgdi::CountDifferentPixels(x, layer, 0);
        return different == 0;
      });
      zgdi::WritePng(x, xPng.string());
    }
    road.box().writeFile("x_shot.done", "");
    if (!frame) {
      if (dpy) XCloseDisplay(dpy);
      return;
    }
    // Escape typed into the X window; when the session is over, the
    // window closed as a window manager does.
    XSetInputFocus(dpy, frame, RevertToParent, CurrentTime);
    XSync(dpy, False);
    const KeyCode escape = XKeysymToKeycode(dpy, XK_Escape);
    XTestFakeKeyEvent(dpy, escape, True, CurrentTime);
    XTestFakeKeyEvent(dpy, escape, False, CurrentTime);
    XFlush(dpy);
    if (WaitFor([&] { return road.box().readFile(dump).find("end: 1") != std::string::npos; },
                std::chrono::seconds(120)))
      zt::SendCloseRequest(dpy, frame);
    XCloseDisplay(dpy);
  });
  const Road::Session s =
      road.Run("display", "w",
               {"DISPLAY=" + server.name(), "ZELT_E2E_FRAME=" + layerPng.string(), "ZELT_E2E_SHOT_DONE=" + done});
  peer.join();
  const Transcript t(s.transcript);
  const std::string context = "\n--- transcript\n" + s.transcript + "--- host\n" + s.host;
  EXPECT_TRUE(s.ended) << context;  // closing the X window ran the host's exit
  ASSERT_EQ(t["break1.stopped"], "1") << context;
  EXPECT_EQ(t["break1.line"], std::to_string(kLineB));
  ASSERT_EQ(t["display.png"], "1") << context;
  EXPECT_NE(caption.find("Zelt"), std::string::npos) << caption;
  ASSERT_TRUE(frame) << "no X window titled \"" << caption << "\"";
  EXPECT_GT(layer.width, 0);
  EXPECT_EQ(different, 0) << "pixels differ between " << layerPng << " and " << xPng;
  EXPECT_EQ(t["display.shot"], "1") << context;
  // The key reached the focused window as the key and its character.
  EXPECT_EQ(t["display.keys"].rfind("WM_KEYDOWN(0x1B) WM_CHAR(0x1B)", 0), 0u) << t["display.keys"];
  EXPECT_EQ(t["leave.disconnected"], "1") << context;
  EXPECT_EQ(t["end"], "1") << context;
}

}  // namespace
