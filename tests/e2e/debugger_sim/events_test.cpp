// Event points, hardware breaks, connections and the trace on the
// simulator in the real host: each is set through the debugger server's
// event command object, the compiled program runs to its stop, and the
// stop's place, the program's variables and the "Stop_Factor" pane are
// checked (simevents.cpp plays the user).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "road.h"

namespace {

using namespace simroad;

// second runs before first, restart clears between them; the loop stores
// counter; first then second again after it.
constexpr const char* kEvents =
    "int counter;\n"
    "int seen;\n"
    "int spin;\n"
    "\n"
    "void first(void)\n"
    "{\n"
    "    seen = 1;\n"
    "}\n"
    "\n"
    "void second(void)\n"
    "{\n"
    "    seen = 2;\n"
    "}\n"
    "\n"
    "void restart(void)\n"
    "{\n"
    "    seen = 3;\n"
    "}\n"
    "\n"
    "int add(int a, int b)\n"
    "{\n"
    "    return a + b;\n"
    "}\n"
    "\n"
    "void main(void)\n"
    "{\n"
    "    int i;\n"
    "    second();\n"
    "    first();\n"
    "    restart();\n"
    "    second();\n"
    "    for (i = 0; i < 10; i++) counter = add(counter, i);\n"
    "    first();\n"
    "    second();\n"
    "    for (;;) spin++;\n"
    "}\n";
constexpr int kFirstLine = 7, kSecondLine = 12, kRestartLine = 17, kAddLine = 22, kMainLine = 28, kLoopLine = 32;

struct EventScript {
  static constexpr const char* kName = "events";
  static std::vector<std::string> Extra() {
    return {
        "ZELT_E2E_FIRSTLINE=" + std::to_string(kFirstLine),     "ZELT_E2E_SECONDLINE=" + std::to_string(kSecondLine),
        "ZELT_E2E_RESTARTLINE=" + std::to_string(kRestartLine), "ZELT_E2E_SUMLINE=" + std::to_string(kAddLine),
        "ZELT_E2E_MAINLINE=" + std::to_string(kMainLine),       "ZELT_E2E_LOOPLINE=" + std::to_string(kLoopLine)};
  }
  static void Prepare(Road& road) { road.BuildWorkspace("w", kEvents); }
};

class EventsOnSimulator : public RoadSuite<EventScript> {
 protected:
  static std::string Hex(unsigned long value) { return "0x" + Road::Hex(value); }
  static unsigned long Number(const std::string& text) { return std::stoul(text, nullptr, 16); }
  // The letters of the "Stop_Factor" pane ("[text]|tip"): blanks dropped.
  static std::string Letters(const std::string& factor) {
    std::string letters;
    for (char c : factor.substr(0, factor.find(']')))
      if (c != ' ' && c != '[') letters += c;
    return letters;
  }
  static std::string Tip(const std::string& factor) { return factor.substr(factor.find("]|") + 2); }
  // A stop: its line, the pane's letters and tip.
  void ExpectStop(const std::string& key, int line, const char* letters, const char* tip) {
    EXPECT_EQ(t_[key + ".stopped"], "1") << key << context_;
    EXPECT_EQ(t_[key + ".line"], std::to_string(line)) << key;
    EXPECT_EQ(Letters(t_[key + ".factor"]), letters) << key << " " << t_[key + ".factor"];
    EXPECT_EQ(Tip(t_[key + ".factor"]), tip) << key;
  }
};

TEST_F(EventsOnSimulator, TheSessionRunsToItsEnd) {
  EXPECT_TRUE(session_->ended) << context_;
  EXPECT_EQ(t_["end"], "1") << context_;
  EXPECT_EQ(t_["leave.disconnected"], "1") << context_;
  EXPECT_EQ(session_->host.find("message box without a queued answer"), std::string::npos) << context_;
}

// A software break, a step, a run to an address and a stop asked for show
// their letters; a reset brings the PC back to the start-up label.
TEST_F(EventsOnSimulator, BreaksStepsAndStopsShowTheirLetters) {
  ExpectStop("soft", kMainLine, "S", "Software break");
  EXPECT_EQ(t_["soft.factor"], "[  S            ]|Software break");
  EXPECT_EQ(Letters(t_["stepi.factor"]), "");
  EXPECT_EQ(Tip(t_["stepi.factor"]), "No stop cause");
  const std::string startup = Hex(road_->Symbol("_startup"));
  EXPECT_EQ(t_["loop.reset"].substr(0, t_["loop.reset"].find(' ')), startup) << "reset after runs";
  EXPECT_EQ(t_["goto.run"], "0x0");
  const std::string gotoPc = t_["goto.pc"];
  EXPECT_EQ(gotoPc.substr(0, gotoPc.find(' ')), Hex(road_->Symbol("_add")));
  EXPECT_EQ(Letters(t_["goto.factor"]), "G");
  EXPECT_EQ(Tip(t_["goto.factor"]), "Go to address reached");
  EXPECT_EQ(Letters(t_["user.factor"]), "U");
  EXPECT_EQ(Tip(t_["user.factor"]), "User stop");
}

// A hardware break on a line stops there, before the line's code: second
// has run, first not yet.
TEST_F(EventsOnSimulator, AHardwareBreakOnALineStopsThere) {
  EXPECT_EQ(t_["hard.add"], "0x0");
  ExpectStop("hard", kFirstLine, "H", "Hardware break");
  EXPECT_EQ(t_["hard.seen"], "2");
  EXPECT_EQ(Number(t_["hard.cpustatus"]) & 0x4, 0x4u);
}

// An execution event point at restart's line: the letter of an event.
TEST_F(EventsOnSimulator, AnExecutionEventStopsAtItsAddress) {
  EXPECT_EQ(t_["exec.add"], "0x0");
  ExpectStop("exec", kRestartLine, "E", "Event");
  EXPECT_EQ(t_["exec.seen"], "1");
}

// A store event on counter: the run stops after the instruction that
// stored (the last access the trace holds is that store, made by the
// instruction just before the PC), with the data-event letter.
TEST_F(EventsOnSimulator, AStoreToCounterStopsAtTheStoringInstruction) {
  ASSERT_EQ(t_["loop.line"], std::to_string(kLoopLine)) << context_;
  EXPECT_EQ(t_["store.add"], "0x0");
  ExpectStop("store", kLoopLine, "WP", "Watch point");
  EXPECT_EQ(t_["store.counter"], "0");
  std::istringstream access(t_["store.access"]);
  std::string status, address, value, pc;
  int length = 0;
  ASSERT_TRUE(access >> status >> address >> value >> pc >> length) << t_["store.access"];
  EXPECT_EQ(Number(status) & 0xFFF, 0x402u) << "a store";
  EXPECT_EQ(address, Hex(road_->Symbol("_counter")));
  EXPECT_GT(length, 0);
  EXPECT_EQ(Hex(Number(pc) + static_cast<unsigned long>(length)), t_["store.pc"]);
}

// A read of counter whose value is 3: the loop's first reads (0, 0, 1)
// pass, the fourth stops; without the value the first read would.
TEST_F(EventsOnSimulator, AReadWithAValueConditionStopsOnlyWhenTheValueMatches) {
  EXPECT_EQ(t_["read.add"], "0x0");
  ExpectStop("read", kLoopLine, "WP", "Watch point");
  EXPECT_EQ(t_["read.counter"], "3");
  EXPECT_NE(t_["read.pc"], t_["store.pc"]);
}

// first then second: second's first call (before first) and its second
// call (after restart cleared the sequence) pass; its third call stops,
// after the loop.  Without the clear, its second call stops.
TEST_F(EventsOnSimulator, ASequenceStopsAtItsSecondEventOnlyAfterTheFirstAndItsClearRestartsIt) {
  EXPECT_EQ(t_["sequence.add"], "0x0 0x0 0x0");
  EXPECT_EQ(t_["sequence.sequence"], "0x0");
  ExpectStop("sequence", kSecondLine, "SE", "Sequential event");
  EXPECT_EQ(t_["sequence.counter"], "45");
  EXPECT_EQ(t_["sequence.seen"], "1");
  EXPECT_EQ(t_["noclear.sequence"], "0x0");
  ExpectStop("noclear", kSecondLine, "SE", "Sequential event");
  EXPECT_EQ(t_["noclear.counter"], "0");
  EXPECT_EQ(t_["noclear.seen"], "3");
}

// A store to seen AND an instruction of second: the first store in second
// stops (after it); the instruction alone would stop on second's first.
TEST_F(EventsOnSimulator, AnAndConnectionStopsWhereBothEventsMeet) {
  EXPECT_EQ(t_["and.add"], "0x0 0x0");
  EXPECT_EQ(t_["and.connect"], "0x0");
  EXPECT_EQ(Letters(t_["and.factor"]), "WP");
  EXPECT_EQ(t_["and.seen"], "2");
  const unsigned long second = road_->Symbol("_second"), pc = Number(t_["and.pc"]);
  EXPECT_GT(pc, second);
  EXPECT_LT(pc, road_->Symbol("_restart"));
}

// Ten instructions stepped from the break in add: the execution trace
// lists the PCs the steps went through, in order, all in the program's
// code as the map places it, from add's address on.
TEST_F(EventsOnSimulator, AnExecutionTraceOfTenInstructionsListsTheProgramsAddresses) {
  ASSERT_EQ(t_["trace.tracemode"], "0 0 0") << context_;
  EXPECT_EQ(t_["trace.progress"], "10 0 0 9");
  EXPECT_EQ(t_["trace.frames"], t_["trace.pcs"]);
  std::istringstream frames(t_["trace.frames"]);
  std::vector<unsigned long> pcs;
  for (std::string pc; frames >> pc;) pcs.push_back(Number(pc));
  ASSERT_EQ(pcs.size(), 10u);
  EXPECT_EQ(pcs.front(), road_->Symbol("_add"));
  const unsigned long start = road_->Symbol("_startup"), end = start + road_->CodeLength();
  for (unsigned long pc : pcs) {
    EXPECT_GE(pc, start);
    EXPECT_LT(pc, end);
  }
  // add's own instructions come first, main's follow after its return.
  EXPECT_LT(pcs[1], road_->Symbol("_main"));
  EXPECT_GT(pcs.back(), road_->Symbol("_main"));
}

// With full break on, a run stops when the trace memory is full: the
// trace-full letter, and every frame of the memory uploaded.
TEST_F(EventsOnSimulator, TraceFullWithFullBreakStopsTheRun) {
  EXPECT_EQ(t_["full.fullbreak"], "0");
  EXPECT_EQ(t_["full.stopped"], "1");
  EXPECT_EQ(Letters(t_["full.factor"]), "T");
  EXPECT_EQ(Tip(t_["full.factor"]), "Trace full");
  EXPECT_EQ(t_["full.frames"], t_["full.size"]);
  EXPECT_EQ(t_["full.progress"], t_["full.size"] + " 0 0 " + std::to_string(std::stoi(t_["full.size"]) - 1));
}

// The simulator keeps no break map.
TEST_F(EventsOnSimulator, TheSimulatorHasNoBreakMap) { EXPECT_EQ(t_["breakmap"], "0x1"); }

}  // namespace
