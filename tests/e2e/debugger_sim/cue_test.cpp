// The debugger on the simulator driven by a user's Cue script: the script
// host of the real host runs the script file, which connects, sets breaks,
// runs, steps and reads through the script objects ("Debugger",
// "BreakPoints", "Register", "Memory"); the driver add-in only starts the
// script and writes what it printed to the transcript (simcue.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "road.h"

namespace {

using namespace simroad;

constexpr int kLineSpin = 13;

// The script as a user writes it, with the program's counter address.
std::string RoadScript(unsigned long counter) {
  const std::string c = "&H" + Road::Hex(counter);
  const std::string read = "Memory.Read " + c + ", 2, v\n";
  auto go = [] { return std::string("Debugger.Go\nDebugger.Wait\n"); };
  return "' connect, break at the loop, run, read, step, run and stop\n"
         "Sub Show(key, value)\n"
         "  Cue.AddLogString \"cue.\" & key & \": \" & value\n"
         "End Sub\n"
         "Show \"mode.before\", Debugger.DebugMode\n"
         "Debugger.Connect\n"
         "Show \"mode.connected\", Debugger.DebugMode\n"
         "Set b = BreakPoints.AddAtLine(" +
         std::to_string(kLineB) +
         ", \"main.c\")\n"
         "Show \"breaks\", BreakPoints.Count\n" +
         go() + "Show \"go.pc\", Register.Value(\"PC\")\n" + read +
         "Show \"go.counter\", v\n"
         "BreakPoints.DeleteAll\n"
         "Set b = BreakPoints.AddAtLine(" +
         std::to_string(kLineAdd) + ", \"main.c\")\n" + go() + go() + go() +
         "Show \"add3.pc\", Register.Value(\"PC\")\n"
         "Show \"add3.sp\", Register.Value(\"XSP\")\n" +
         read +
         "Show \"add3.counter\", v\n"
         "BreakPoints.DeleteAll\n"
         "Show \"stepi.before\", Register.Value(\"PC\")\n"
         "Debugger.Stepi\n"
         "Show \"stepi.after\", Register.Value(\"PC\")\n"
         "Debugger.Step\n"
         "Show \"step.pc\", Register.Value(\"PC\")\n" +
         read +
         "Show \"step.counter\", v\n"
         "Debugger.Next\n"
         "Show \"next.pc\", Register.Value(\"PC\")\n" +
         read +
         "Show \"next.counter\", v\n"
         "Debugger.Go\n"
         "Cue.Wait 300\n"
         "Debugger.Stop\n" +
         read +
         "Show \"stop.counter\", v\n"
         "Set b = BreakPoints.AddAtLine(" +
         std::to_string(kLineSpin) + ", \"main.c\")\n" + go() +
         "Show \"last.pc\", Register.Value(\"PC\")\n"
         "Register.Value(\"XWA\") = &H1234\n"
         "Show \"last.xwa\", Register.Value(\"XWA\")\n"
         "Show \"end\", 1\n";
}

struct CueScript {
  static constexpr const char* kName = "cue";
  static std::vector<std::string> Extra() { return {"ZELT_E2E_CUE=C:\\w\\road.zis"}; }
  static void Prepare(Road& road) { road.box().writeFile("w/road.zis", RoadScript(road.Symbol("_counter"))); }
};

class CueScriptOnSimulator : public RoadSuite<CueScript> {
 protected:
  static unsigned long Number(const std::string& text) { return std::stoul(text, nullptr, 0); }
};

TEST_F(CueScriptOnSimulator, TheScriptHostRunsTheScriptToItsEnd) {
  EXPECT_TRUE(session_->ended) << context_;
  EXPECT_EQ(t_["end"], "1") << context_;
  EXPECT_EQ(t_["cue.run"], "0x0") << context_;
  EXPECT_EQ(t_["cue.ended"], "1") << context_;
  EXPECT_TRUE(InOrder(t_["cue.notes"], {"0x2900", "0x2000", "0x2800", "0x2822", "0x2801", "0x2011", "0x2901"}))
      << t_["cue.notes"];
  EXPECT_EQ(t_["cue.end"], "1") << context_;
  // No script error and no question on the way.
  EXPECT_EQ(session_->host.find("message box without a queued answer"), std::string::npos) << context_;
  EXPECT_EQ(t_["leave.disconnected"], "1") << context_;
}

// Connected by the script; nothing the simulator lacks (the debug
// communication, option and command-set services) fails the connection.
TEST_F(CueScriptOnSimulator, DebuggerConnectReachesTheSimulator) {
  EXPECT_EQ(t_["cue.mode.before"], "False") << context_;
  EXPECT_EQ(t_["cue.mode.connected"], "True") << context_;
  EXPECT_EQ(t_["cue.connect.processor"], "VornD2");
  EXPECT_EQ(t_["cue.connect.hostname"], "Simulator");
  // The time-out is written back although the target has no communication
  // service to take it.
  EXPECT_EQ(t_["cue.connect.timeout"], "20");
  // The factory made the local (simulator) target object.
  EXPECT_EQ(t_["cue.connect.library.TetherHere.dll"], "1") << context_;
  EXPECT_EQ(t_["cue.connect.library.TetherBrix.dll"], "0");
  EXPECT_EQ(t_["cue.connect.library.TetherMirra.dll"], "0");
  std::string page;
  for (const std::string& line : t_.All("cue.debug")) page += line + "\n";
  EXPECT_NE(page.find("I-102-0400:"), std::string::npos) << page;
  for (const std::string& line : t_.All("cue.debug")) {
    EXPECT_NE(line.rfind("E-", 0), 0u) << page;
    EXPECT_NE(line.rfind("W-", 0), 0u) << page;
  }
}

TEST_F(CueScriptOnSimulator, BreaksStopGoAtTheirLinesAndTheScriptReadsTheTarget) {
  EXPECT_EQ(t_["cue.breaks"], "1");
  EXPECT_EQ(t_["cue.go.line"], std::to_string(kLineB)) << context_;
  EXPECT_EQ(t_["cue.go.counter"], "0");
  // The third stop in add: counter 1 in memory, the stack in VornD2's RAM.
  EXPECT_EQ(t_["cue.add3.line"], std::to_string(kLineAdd)) << context_;
  EXPECT_EQ(Number(t_["cue.add3.pc"]), road_->Symbol("_add"));
  EXPECT_EQ(t_["cue.add3.counter"], "1");
  const unsigned long sp = Number(t_["cue.add3.sp"]);
  EXPECT_GE(sp, 0x1000u);
  EXPECT_LT(sp, 0x3000u);
  // At the last stop a register written by the script reads back.
  EXPECT_EQ(t_["cue.last.xwa"], "4660") << context_;
}

TEST_F(CueScriptOnSimulator, TheScriptsStepsEndWhereTheMenusDo) {
  EXPECT_GT(Number(t_["cue.stepi.after"]), Number(t_["cue.stepi.before"])) << context_;
  // Step leaves add, stores 3 and stops in add again; Next runs the rest
  // of the loop to the next line with code.
  EXPECT_EQ(t_["cue.step.line"], std::to_string(kLineAdd)) << context_;
  EXPECT_EQ(t_["cue.step.counter"], "3");
  EXPECT_EQ(t_["cue.next.line"], std::to_string(kLineSpin)) << context_;
  EXPECT_EQ(t_["cue.next.counter"], "45");
  EXPECT_EQ(t_["cue.stop.counter"], "45") << context_;
}

// At the last break (spin's line) the run-status panes show the stop: the
// software break's bit (0x8) and its letter in the stop-cause pane's
// second field, with its tip.
TEST_F(CueScriptOnSimulator, AtABreakTheRunStatusPanesShowTheStop) {
  EXPECT_EQ(t_["cue.last.line"], std::to_string(kLineSpin)) << context_;
  EXPECT_EQ(t_["cue.cpustatus"], "0x8008");
  EXPECT_EQ(t_["cue.stopfactor"], "[  S" + std::string(12, ' ') + "]") << context_;
  EXPECT_EQ(t_["cue.stopfactor.tip"], "Software break");
  EXPECT_EQ(t_["cue.cpu"], "[STOP]");
  EXPECT_EQ(t_["cue.cpu.tip"], "The program is stopped");
}

}  // namespace
