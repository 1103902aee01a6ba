// What a person waits for in the IDE: the real zelt of this build's run
// tree on a private Xvfb, driven by real X input through the user road
// harness.  Each interval starts at the input and ends at the event a
// person sees: the window state the inspection reports, then the display
// having shown every change (the harness's settle), looked at once every
// 20 ms; the stepping rows (F10, F5) look again at each change the program
// makes and end the moment the display has shown it, so that their short
// intervals do not carry the harness's pace.  No interval ends at a sleep.
//
//   F10 on the simulator to the PC mark drawn, F5 to a breakpoint 10^8
//   instructions away (and 10^9), against vornrun's library running the
//   same instructions;
//   Debug Mode on a program of 200 KB (and 20 KB): Finish of the settings
//   wizard to stopped at the start;
//   a source of 10 MB (and 100 MB) opened by File > Open to its first
//   screen, Ctrl+End to its last line shown;
//   an IDE build of a project of 200 files (and 20) against GNU make on a
//   makefile of the same commands, -j1 and -j the machine's cores.
//
// Each figure prints as a "figure" or "ratio" line that bench/table.sh
// collects; the growth rows compare a case with the one ten times smaller
// or larger.  A GoogleTest program: the harness is a test fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "debugsettings.h"
#include "debugwindows.h"
#include "harness.h"
#include "newproject.h"
#include "paired.h"
#include "simsession.h"
#include "sourcemarks.h"
#include "vornrun.h"
#include "workspace.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using gui::Match;
using gui::Tree;
using gui::Window;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

using zbench::Rounds;

// Paired rounds of the F5 and build rows: enough to tell a change of a few
// per cent on a shared machine.
constexpr int kRounds = 7;

// The measures of the whole run by name, for the growth rows at the end.
std::map<std::string, Rounds>& Measured() {
  static std::map<std::string, Rounds> measured;
  return measured;
}

// The rounds' ratios of ours over the peer's, paired by round.
void Ratio(const std::string& what, const std::string& peer, const Rounds& ours, const Rounds& theirs) {
  zbench::Paired ratios;
  for (std::size_t i = 0; i < ours.size() && i < theirs.size(); ++i) ratios.add(ours.values[i], theirs.values[i]);
  ratios.print(what.c_str(), peer.c_str());
}

// A measure kept for the growth rows, and its figure in milliseconds.
void Keep(const std::string& key, const std::string& what, const std::string& peer, const Rounds& seconds) {
  Measured()[key] = seconds;
  zbench::PrintFigure(what, peer, seconds, "ms", 1000);
}

// The growth row of two kept measures: the larger's median over the
// smaller's (10 where the wait grows with the size).
void Growth(const std::string& larger, const std::string& smaller, const std::string& what, const std::string& peer) {
  const auto& m = Measured();
  const auto big = m.find(larger), small = m.find(smaller);
  if (big != m.end() && small != m.end()) zbench::PrintGrowth(what, peer, big->second, small->second);
}

// A longer deadline for the measured wait alone: the harness paces its
// retries (a click given again) by a quarter of its deadline.
class LongWait {
 public:
  LongWait(gui::Seconds& deadline, double seconds) : deadline_(deadline), kept_(deadline) {
    deadline_ = gui::Seconds(seconds);
  }
  ~LongWait() { deadline_ = kept_; }
  LongWait(const LongWait&) = delete;
  LongWait& operator=(const LongWait&) = delete;

 private:
  gui::Seconds& deadline_;
  const gui::Seconds kept_;
};

// ---------------------------------------------------------------- stepping

// Lines of the stepping program below.
constexpr int kStart = 9;   // counter = 0;
constexpr int kHead = 10;   // for (i = 0; ...
constexpr int kBody = 11;   // total += i;
constexpr int kCount = 12;  // counter++;
constexpr int kNear = 17;   // counter = 1;  (the near loop before it)
constexpr int kFar = 20;    // counter = 2;  (the far loop, ten times as long)

// A short loop to step in with F10, then, round and round, a loop of `near`
// turns before kNear and one of ten times as many before kFar.
std::string SteppingProgram(long near) {
  return "long spins;\n"
         "int counter;\n"
         "int total;\n"
         "\n"
         "void main(void)\n"
         "{\n"
         "    int i;\n"
         "    long n;\n"
         "    counter = 0;\n"
         "    for (i = 0; i < 10000; i++) {\n"
         "        total += i;\n"
         "        counter++;\n"
         "    }\n"
         "    for (;;) {\n"
         "        for (n = 0; n < " +
         std::to_string(near) +
         "L; n++)\n"
         "            spins++;\n"
         "        counter = 1;\n"
         "        for (n = 0; n < " +
         std::to_string(10 * near) +
         "L; n++)\n"
         "            spins++;\n"
         "        counter = 2;\n"
         "    }\n"
         "}\n";
}

// The same loop alone, ending: what vornrun runs as the peer.
std::string LoopProgram(long turns) {
  return "long spins;\n\nvoid main(void)\n{\n    long n;\n    for (n = 0; n < " + std::to_string(turns) +
         "L; n++)\n        spins++;\n}\n";
}

// A program built by the run tree's toolchain (as the road's workspaces
// are) and run to its end by vornrun's library: its instructions, its
// seconds (-1 each when it did not build or halt).
struct LoopRun {
  double instructions = -1, seconds = -1;
};
LoopRun RunLoop(const gui::SimulatorWorkspace& built) {
  vornrun::Options options;
  options.module = (built.Folder() / "p" / "main.abs").string();
  options.steps = 0xFFFFFFFFu;
  const Clock::time_point start = Clock::now();
  const vornrun::Result r = vornrun::Run(options);
  const double seconds = SecondsSince(start);
  if (r.status != vornrun::kHalt) return {};
  return {static_cast<double>(r.executed), seconds};
}

// The turns of the loop that make 10^8 instructions: the instructions of a
// turn from two lengths of the loop alone.
long TurnsForHundredMillion() {
  gui::SimulatorWorkspace a(LoopProgram(1000)), b(LoopProgram(3000));
  if (!a.Build(ZELT_BIN) || !b.Build(ZELT_BIN)) return -1;
  const LoopRun ra = RunLoop(a), rb = RunLoop(b);
  if (ra.instructions < 0 || rb.instructions <= ra.instructions) return -1;
  const double perTurn = (rb.instructions - ra.instructions) / 2000.0;
  return static_cast<long>(1e8 / perTurn + 0.5);
}

class GuiWaitsStepping : public gui::SimulatorSessionTest {
 protected:
  GuiWaitsStepping()
      : near_(TurnsForHundredMillion()),
        workspace_(SteppingProgram(near_)),
        nearLoop_(LoopProgram(near_)),
        farLoop_(LoopProgram(10 * near_)) {
    registerServers = true;
    lookOnChange = true;
    built_ = near_ > 0 && workspace_.Build(ZELT_BIN) && nearLoop_.Build(ZELT_BIN) && farLoop_.Build(ZELT_BIN);
    args = {workspace_.WindowsPath("ws.zws")};
  }
  // The main.c window of the workspace (the simulator session's helpers
  // look for that title).
  void EnterDebugMode() {
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    ASSERT_TRUE(waitUntil(
        [](const Tree& t) {
          return gui::PaneShows(t, "STOP") && gui::Child(t, "CurrentPC") &&
                 !t.find(Match().withText("Writing to Target").ofClass("#32770").topLevel());
        },
        "the program written and stopped"))
        << output();
  }
  // The key, then the PC mark of main.c on exactly that line and drawn:
  // the seconds from the key.
  double KeyToMark(const std::string& chord, int line) {
    settle();
    const LongWait wait(deadline, 600);  // 10^9 instructions on a busy machine
    const Clock::time_point start = Clock::now();
    key(chord);
    const bool stopped = waitUntil(
        [&](const Tree& t) {
          return gui::PaneShows(t, "STOP") &&
                 gui::MarkedLines(t, gui::Child(t, "main.c"), gui::kPcMark) == std::vector<int>{line};
        },
        chord + " to the PC mark on line " + std::to_string(line));
    settle();
    const double seconds = SecondsSince(start);
    EXPECT_TRUE(stopped) << output();
    return stopped ? seconds : -1;
  }
  void Breakpoint(int line) {
    CaretTo(line);
    key("F9");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const auto marked = gui::MarkedLines(t, gui::Child(t, "main.c"), gui::kBreakMark);
          return std::find(marked.begin(), marked.end(), line) != marked.end();
        },
        "the breakpoint mark on line " + std::to_string(line)))
        << output();
  }

  long near_;
  gui::SimulatorWorkspace workspace_, nearLoop_, farLoop_;
  bool built_ = false;
};

TEST_F(GuiWaitsStepping, F10ToTheMarkAndF5ToABreakpoint) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  EnterDebugMode();
  if (HasFatalFailure()) return;
  OpenMain();
  if (HasFatalFailure()) return;
  // Every breakpoint set while main.c is in front (a stop brings the
  // current-PC window over it).
  for (int line : {kStart, kNear, kFar}) {
    Breakpoint(line);
    if (HasFatalFailure()) return;
  }
  ASSERT_GE(KeyToMark("F5", kStart), 0);
  shot("at the start of main");

  // F10 round the short loop: kStart, kHead, kBody, kCount, kHead, ...
  Rounds f10;
  int at = kStart;
  for (int round = 0; round < 15; ++round) {
    const int next = at == kBody ? kCount : at == kCount || at == kStart ? kHead : kBody;
    const double s = KeyToMark("F10", next);
    ASSERT_GE(s, 0);
    f10.add(s);
    at = next;
  }
  shot("after the steps");
  Keep("f10", "F10 on the simulator to the PC mark drawn", "-", f10);

  // The first F5 leaves the short loop: not a round.
  ASSERT_GE(KeyToMark("F5", kNear), 0);
  Rounds nearIde, nearPeer, farIde, farPeer;
  const LoopRun counted = RunLoop(nearLoop_);
  for (int round = 0; round < kRounds; ++round) {
    const double far = KeyToMark("F5", kFar);
    ASSERT_GE(far, 0);
    farIde.add(far);
    farPeer.add(RunLoop(farLoop_).seconds);
    const double near = KeyToMark("F5", kNear);
    ASSERT_GE(near, 0);
    nearIde.add(near);
    nearPeer.add(RunLoop(nearLoop_).seconds);
  }
  shot("at the near breakpoint");
  std::printf("the near loop: %ld turns, %.4g instructions by vornrun\n", near_, counted.instructions);
  Keep("f5", "F5 on the simulator to a breakpoint 10^8 instructions away", "-", nearIde);
  Ratio("F5 on the simulator to a breakpoint 10^8 instructions away", "vornrun over the same instructions", nearIde,
        nearPeer);
  Keep("f5x10", "F5 on the simulator to a breakpoint 10^9 instructions away", "-", farIde);
  Ratio("F5 on the simulator to a breakpoint 10^9 instructions away", "vornrun over the same instructions", farIde,
        farPeer);
  Growth("f5x10", "f5", "F5 to a breakpoint 10^9 instructions away", "10^8 away");
}

// ---------------------------------------------------------------- debug mode

// `functions` functions of locals and a structure, with their debug
// information: about 0.36 KB of program file each.
std::string ManyFunctions(int functions) {
  std::string text = "struct rec { int a; long b; char name[8]; };\n";
  for (int i = 0; i < functions; ++i) {
    const std::string k = std::to_string(i);
    text += "int f" + k + "(int a, long b)\n{\n    int x = a + " + k +
            ";\n    struct rec t;\n    t.a = x;\n    t.b = b;\n    return t.a + (int)t.b;\n}\n";
  }
  return text;
}

class GuiWaitsDebugMode : public gui::NewProjectDebugTest {
 protected:
  // The new project with the generated source added through Project > Add
  // to Project > Files..., built, Debug Mode through the wizard: the
  // seconds from the wizard closed by Finish to stopped at the start.
  void Measure(int functions, const std::string& tag) {
    NewProject();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitWindow(Match().withText("C:\\Hello\\main.c"))) << tree().describe();
    std::ofstream(Folder() / "many.c", std::ios::binary) << ManyFunctions(functions);
    ASSERT_TRUE(menu("Project>Add to Project>Files..."));
    const auto dialog = waitWindow(Match().ofClass("#32770").topLevel().startingWith("Add Files"));
    ASSERT_TRUE(dialog) << tree().describe();
    const auto name = waitWindow(Match().withId(0x480).inside(*dialog));
    ASSERT_TRUE(name);
    ASSERT_TRUE(clickToFocus(*name, "the file name box"));
    type("C:\\Hello\\many.c");
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          const Window* now = t.byHandle(name->hwnd);
          return now && now->text == "C:\\Hello\\many.c";
        },
        "the name typed"));
    key("Return");
    ASSERT_TRUE(waitGone(Match().ofClass("#32770").topLevel().startingWith("Add Files")));
    std::string last;
    ASSERT_TRUE(build("Debug", &last)) << last;
    ASSERT_NE(last.find(" 0 error(s)"), std::string::npos) << last;
    std::error_code ec;
    const auto bytes = fs::file_size(Folder() / "Debug" / "Hello.abs", ec);
    ASSERT_FALSE(ec) << "no Debug\\Hello.abs";
    ASSERT_TRUE(menu("Debug>Debug Mode"));
    WalkTheSettingsWizardOnTheSimulator();
    if (HasFatalFailure()) return;
    // The walk ends when Finish has closed the wizard.
    const Clock::time_point finished = Clock::now();
    const LongWait wait(deadline, 300);
    ASSERT_TRUE(waitUntil(
        [&](const Tree& t) {
          AnswerNoToTheBuilder(t);
          return gui::StoppedInDebugMode(t);
        },
        "the program written and stopped"))
        << tree().describe() << output();
    settle();
    Rounds r;
    r.add(SecondsSince(finished));
    shot("stopped at the start");
    std::ostringstream what;
    what << "Debug Mode on a program of " << (bytes + 512) / 1024 << " KB, wizard finished to stopped at the start";
    Keep(tag, what.str(), "-", r);
  }
};

TEST_F(GuiWaitsDebugMode, AProgramOf20KB) { Measure(45, "debug20"); }
TEST_F(GuiWaitsDebugMode, AProgramOf200KB) {
  Measure(560, "debug200");
  Growth("debug200", "debug20", "Debug Mode on a program of 200 KB", "of 20 KB");
}

// ---------------------------------------------------------------- editor

// A C source of about `bytes` bytes: numbered definitions, 40 bytes a line.
// Answers its line count.
int WriteSource(const fs::path& file, std::size_t bytes) {
  std::ofstream out(file, std::ios::binary);
  std::string line;
  int lines = 0;
  char text[64];
  for (std::size_t written = 0; written < bytes; written += line.size()) {
    std::snprintf(text, sizeof text, "int value%07d = %7d; /* a line */\r\n", lines, lines % 9973);
    line = text;
    out << line;
    ++lines;
  }
  return lines;
}

class GuiWaitsEditor : public gui::GuiTest {
 protected:
  // Rounds of File > Open of the source to its first screen, Ctrl+End to
  // its last line shown, File > Close.
  void Measure(std::size_t megabytes, const std::string& tag) {
    const std::string name = "big" + std::to_string(megabytes) + ".c";
    const int lines = WriteSource(fs::path(root()) / name, megabytes * 1000 * 1000);
    Rounds open, end;
    for (int round = 0; round < 3; ++round) {
      ASSERT_TRUE(menu("File>Open..."));
      const auto dialog = waitWindow(Match().withText("Open").topLevel());
      ASSERT_TRUE(dialog);
      const auto box = waitWindow(Match().withId(0x480).inside(*dialog));
      ASSERT_TRUE(box);
      ASSERT_TRUE(clickToFocus(*box, "the file name box"));
      type("C:\\" + name);
      ASSERT_TRUE(waitWindow(Match().withId(0x480).withText("C:\\" + name).inside(*dialog)));
      settle();
      const LongWait wait(deadline, 300);
      Clock::time_point start = Clock::now();
      key("Return");
      ASSERT_TRUE(waitUntil([&](const Tree& t) { return !gui::Lines(t, gui::Child(t, name)).empty(); },
                            "the first screen of " + name))
          << output();
      settle();
      open.add(SecondsSince(start));
      if (round == 0) shot("first screen");
      start = Clock::now();
      key("ctrl+End");
      ASSERT_TRUE(waitUntil(
          [&](const Tree& t) {
            for (const gui::Item* i : gui::Lines(t, gui::Child(t, name)))
              if (i->index >= lines) return true;
            return false;
          },
          "the last line of " + name))
          << output();
      settle();
      end.add(SecondsSince(start));
      if (round == 0) shot("last screen");
      ASSERT_TRUE(menu("File>Close"));
      ASSERT_TRUE(waitUntil([&](const Tree& t) { return gui::Child(t, name) == nullptr; }, name + " closed"));
    }
    const std::string size = std::to_string(megabytes) + " MB";
    Keep(tag + "open", "a source of " + size + " opened to its first screen", "-", open);
    Keep(tag + "end", "a source of " + size + ", Ctrl+End to its last line shown", "-", end);
  }
};

TEST_F(GuiWaitsEditor, ASourceOf10MB) { Measure(10, "edit10"); }
TEST_F(GuiWaitsEditor, ASourceOf100MB) {
  Measure(100, "edit100");
  Growth("edit100open", "edit10open", "a source of 100 MB opened", "of 10 MB");
  Growth("edit100end", "edit10end", "a source of 100 MB, Ctrl+End", "of 10 MB");
}

// ---------------------------------------------------------------- build

// A blank Vorn project of the shipped template's settings with main.c and
// `units` generated units, each a few functions.
class GuiWaitsBuild : public gui::GuiTest {
 protected:
  void Write(int units) {
    units_ = units;
    std::string sources = "SOURCECOUNT=" + std::to_string(units + 1) + "\r\nSOURCE0=main.c\r\n";
    for (int u = 0; u < units; ++u) {
      const std::string k = std::to_string(u);
      sources += "SOURCE" + std::to_string(u + 1) + "=u" + k + ".c\r\n";
      std::string unit = "int u" + k + "_count;\n";
      for (int f = 0; f < 8; ++f) {
        const std::string name = "u" + k + "_f" + std::to_string(f);
        unit += "int " + name + "(int a, int b)\n{\n    int i, s = 0;\n    for (i = a; i < b; i++)\n        s += i * " +
                std::to_string(f + 1) + ";\n    u" + k + "_count++;\n    return s;\n}\n";
      }
      workspace_.Write("a/u" + k + ".c", unit);
    }
    workspace_.Write("a/main.c", "void main(void)\n{\n    for (;;) ;\n}\n");
    workspace_.Write("a/A.zbp",
                     "[PROJECT]\r\nName=.\\A.abs\r\nOutput=A.abs\r\nCPU=Vorn\r\nCPUFAMILY=Vorn\r\nCPUxx=Vorn\r\n"
                     "Target=Debug;Release;\r\n" +
                         sources +
                         "LCFOPEN=1\r\n[PROJECT!MACRO!Debug]\r\nDefaultCompile=-g\r\nDefaultOUTPUT=.\\Debug\r\n"
                         "DefaultTEMP=.\\Debug\r\nDefaultDEBUG=.\\Debug\\A.abs\r\nTARGET_NAME=A.abs\r\n"
                         "DefaultLink=-ga -o.\\Debug\\A.abs -lf .\\Debug\\A.map cVornstart.rel cVornio.lib cVornml.lib "
                         "VornD2.lcf\r\nDefaultConvert=-Fs32\r\nProjectConvert=-Fs32\r\n[PROJECT!MACRO!Release]\r\n"
                         "DefaultCompile=-O\r\nDefaultOUTPUT=.\\Release\r\nDefaultTEMP=.\\Release\r\n"
                         "DefaultDEBUG=.\\Release\\A.abs\r\nTARGET_NAME=A.abs\r\nDefaultLink=-o.\\Release\\A.abs -lf "
                         ".\\Release\\A.map cVornstart.rel cVornio.lib cVornml.lib VornD2.lcf\r\n"
                         "DefaultConvert=-Fs32\r\nProjectConvert=-Fs32\r\n");
    args = {workspace_.WindowsPath("ws.zws")};
  }
  fs::path Project() const { return workspace_.Folder() / "a"; }
  // The build's outputs and log gone: the next build makes every object
  // and writes its summary anew.
  void Clean() {
    std::error_code ec;
    fs::remove_all(Project() / "Debug", ec);
    fs::remove_all(Project() / "gnu", ec);
    fs::remove(Project() / "A.plg", ec);
  }
  std::string Log() const { return workspace_.Read("a/A.plg"); }
  // F7 to the build log's summary; the seconds, -1 when it failed.
  double IdeBuild() {
    Clean();
    settle();
    const LongWait wait(deadline, 900);
    const Clock::time_point start = Clock::now();
    key("F7");
    const bool ended = waitUntil(
        [&](const Tree& t) {
          for (const Window* box : t.findAll(Match().ofClass("#32770").topLevel()))
            if (const Window* yes = t.find(Match().withText("Yes").ofClass("Button").inside(*box))) {
              click(*yes);
              return false;
            }
          return Log().find(" error(s), ") != std::string::npos;
        },
        "the build to end");
    const double seconds = SecondsSince(start);
    std::error_code ec;
    if (!ended || Log().find(" 0 error(s)") == std::string::npos || !fs::exists(Project() / "Debug" / "A.s32", ec)) {
      ADD_FAILURE() << Log();
      return -1;
    }
    // The build's end shown (its stop button given back) before the next.
    settle();
    return seconds;
  }
  // GNU make on a makefile of the commands the IDE's build runs: each unit
  // compiled by qrdrive into its object, the objects linked, the program
  // converted to S-records.
  void WriteMakefile() {
    const std::string drive = std::string(ZELT_BIN) + "/qrdrive";
    const std::string hex = std::string(ZELT_BIN) + "/qrhex";
    std::string objects, rules;
    for (int u = -1; u < units_; ++u) {
      const std::string stem = u < 0 ? "main" : "u" + std::to_string(u);
      objects += " gnu/" + stem + ".rel";
      rules += "gnu/" + stem + ".rel : " + stem + ".c\n\tcd gnu && '" + drive + "' -g -c ../" + stem + ".c\n";
    }
    workspace_.Write("a/gnu.mak", ".PHONY : all\nall : gnu/A.abs\ngnu/A.abs :" + objects + "\n\tcd gnu && '" + drive +
                                      "' -ga -la" + objects_in_gnu(objects) +
                                      " cVornstart.rel cVornio.lib cVornml.lib VornD2.lcf -o A.abs\n\tcd gnu && '" +
                                      hex + "' -Fs32 A.abs\n" + rules);
  }
  static std::string objects_in_gnu(const std::string& objects) {
    std::string out = objects;
    for (std::size_t at; (at = out.find(" gnu/")) != std::string::npos;) out.replace(at, 5, " ");
    return out;
  }
  double MakeBuild(int jobs) {
    Clean();
    fs::create_directories(Project() / "gnu");
    const std::string dir = Project().string();
    const std::string home = dir + "/gnu";
    const double seconds = zbench::PeerSeconds({"env", "HOME=" + home, "ZELT_REGISTRY=" + home + "/registry.txt",
                                                "make", "-s", "-j" + std::to_string(jobs), "-f", "gnu.mak"},
                                               dir);
    std::error_code ec;
    return fs::exists(Project() / "gnu" / "A.s32", ec) ? seconds : -1;
  }
  void Measure(int units, const std::string& tag) {
    ASSERT_TRUE(waitUntil([](const Tree& t) { return t.item("treebutton", "A.abs files") != nullptr; },
                          "the project in the file view"))
        << tree().describe();
    WriteMakefile();
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Rounds ide, one, all;
    for (int round = 0; round < kRounds; ++round) {
      const double s = IdeBuild();
      ASSERT_GE(s, 0);
      ide.add(s);
      if (round == 0) shot("built");
      const double j1 = MakeBuild(1), jn = MakeBuild(cores);
      ASSERT_GE(j1, 0) << "make -j1 failed";
      ASSERT_GE(jn, 0) << "make -j" << cores << " failed";
      one.add(j1);
      all.add(jn);
    }
    const std::string what = "IDE build of " + std::to_string(units) + " files";
    Keep(tag, what, "-", ide);
    Ratio(what, "GNU make -j1 on the same commands", ide, one);
    Ratio(what, "GNU make -j" + std::to_string(cores) + " on the same commands", ide, all);
    Measured()[tag + "make1"] = one;
  }

  gui::TestWorkspace workspace_;
  int units_ = 0;
};

class GuiWaitsBuildOf20 : public GuiWaitsBuild {
 protected:
  GuiWaitsBuildOf20() { Write(20); }
};
class GuiWaitsBuildOf200 : public GuiWaitsBuild {
 protected:
  GuiWaitsBuildOf200() { Write(200); }
};

TEST_F(GuiWaitsBuildOf20, F7AgainstGnuMake) { Measure(20, "build20"); }
TEST_F(GuiWaitsBuildOf200, F7AgainstGnuMake) {
  Measure(200, "build200");
  Growth("build200", "build20", "IDE build of 200 files", "of 20 files");
  Growth("build200make1", "build20make1", "GNU make -j1 of 200 files", "of 20 files");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
