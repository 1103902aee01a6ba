// Target updates and command lines with real files and child programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine.h"
#include "forge_fixture.h"
#include "win/atomicfile.h"
#include "win/filesys.h"
#include "win/kobject.h"
#include "win/file.h"
#include "win/threaddir.h"

namespace {

using forgetest::ForgeTest;
using ForgeUpdateTest = ForgeTest;

int countOf(const std::vector<int>& v, int x) { return static_cast<int>(std::count(v.begin(), v.end(), x)); }

TEST_F(ForgeUpdateTest, MissingDependencies) {
  Write("mk.mak", "prog.abs : main.rel\n\techo link\n");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"link"});
  // "No rule" answers for the dependency; named as a goal after it, the target is looked at again.
  EXPECT_EQ(Run("-f mk.mak prog.abs main.rel"), 2);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"link"});
  EXPECT_NE(AllC().find("E-008-0330:No rule to make target 'main.rel'"), std::string::npos) << AllC();

  Write("mk.mak", ".SUFFIXES: .rel .c\n.c.rel :\n\techo compile\n\nprog.abs : main.rel\n\techo link\n");
  EXPECT_EQ(Run("-f mk.mak"), 2);
  EXPECT_TRUE(Echoes().empty());
  EXPECT_NE(AllC().find("E-008-0320:File not found 'main.rel' mk.mak,5\n"), std::string::npos) << AllC();
  // A target named on the command line without any rule.
  EXPECT_EQ(Run("-f mk.mak other.txt"), 2);
  EXPECT_NE(AllC().find("E-008-0330:No rule to make target 'other.txt'"), std::string::npos) << AllC();
}

TEST_F(ForgeUpdateTest, TimesDecide) {
  Write("a.c", "");
  Write("mk.mak", "a.o : a.c\n\techo build\n");
  Write("a.o", "");
  // Equal times count as up to date; a newer source remakes.
  EXPECT_EQ(Run("-f mk.mak"), 0);
  EXPECT_TRUE(Echoes().empty());
  EXPECT_EQ(Run("-a -f mk.mak"), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"build"});
  FILETIME later{0xFFFFFFFFu, 0x7FFFFFFFu};
  HANDLE h = CreateFileA("a.c", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SYSTEMTIME st{2031, 1, 0, 1, 0, 0, 0, 0};
  SystemTimeToFileTime(&st, &later);
  SetFileTime(h, nullptr, nullptr, &later);
  CloseHandle(h);
  EXPECT_EQ(Run("-f mk.mak"), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"build"});
}

TEST_F(ForgeUpdateTest, CleanRuleAlwaysRunsAndSelfDependencyDoesNotRecurse) {
  Write("mk.mak", "Clean :\n\techo cleaning\n\nloop : loop\n\techo loop\n");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Run("-f mk.mak Clean"), 0);
    EXPECT_EQ(Echoes(), std::vector<std::string>{"cleaning"});
  }
  // The dependency on itself is skipped: nothing makes "loop" out of date.
  EXPECT_EQ(Run("-f mk.mak loop"), 0);
  EXPECT_TRUE(Echoes().empty());
  EXPECT_EQ(AllC(), "");
  // So is a longer cycle, which would otherwise recurse without end; the
  // dependency that closes it is named, with its rule's line.
  Write("cycle.mak", "a : b\n\techo a\n\nb : c\n\techo b\n\nc : a\n\techo c\n");
  EXPECT_EQ(Run("-f cycle.mak"), 0);
  EXPECT_EQ(Echoes(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(AllC(), "W-008-0510:Circular dependency 'c : a' dropped cycle.mak,7\n");
  // An empty dependency word names nothing and is skipped like the
  // dependency on itself; it used to become the default goal again and
  // recurse until the stack ran out.
  Write("empty.mak", "E =\ntop : \"\" $(E)\n\techo top\n");
  EXPECT_EQ(Run("-f empty.mak"), 0);
  EXPECT_TRUE(Echoes().empty());
  // A pattern rule whose dependency matches its own target pattern is
  // applied once in a chain: x.a.a is a plain file here, not x.a.a.a's goal.
  Write("grow.mak", "%.a : %.a.a\n\techo $@\n");
  Write("x.a.a", "");
  EXPECT_EQ(Run("-f grow.mak x.a"), 0);
  EXPECT_EQ(Echoes(), std::vector<std::string>{"x.a"});
}

// A chain far deeper than a thread's stack would hold in recursion builds
// from its end; one that closes on its start is cut there, with a message.
TEST_F(ForgeUpdateTest, ADeepDependencyChainBuilds) {
  constexpr int kDepth = 20000;
  for (const bool cyclic : {false, true}) {
    SCOPED_TRACE(cyclic ? "cyclic" : "open");
    std::string text;
    for (int i = 0; i < kDepth; ++i) text += "t" + std::to_string(i) + " : t" + std::to_string(i + 1) + "\n\n";
    text += "t" + std::to_string(kDepth) + " :" + (cyclic ? " t0" : "") + "\n\techo end\n";
    Write("deep.mak", text);
    EXPECT_EQ(Run("-f deep.mak"), 0) << AllC();
    // Cut at its end, the last rule has a dependency list (now empty) and runs no more.
    EXPECT_EQ(Echoes(), cyclic ? std::vector<std::string>{} : std::vector<std::string>{"end"});
    EXPECT_EQ(AllC(), cyclic ? "W-008-0510:Circular dependency 't20000 : t0' dropped deep.mak,40001\n" : "");
  }
}

// "Strictly newer" at the file system's own resolution: a source saved
// within the same second as its target is newer when its time is.
TEST_F(ForgeUpdateTest, TimeStampsCompareAtFullResolution) {
  using namespace std::chrono;
  const auto base = std::filesystem::file_time_type(
      duration_cast<std::filesystem::file_time_type::duration>(seconds(1800000000) + milliseconds(250)));
  struct Case {
    const char* what;
    nanoseconds sourceAfterTarget;
    bool remade;
  } cases[] = {
      {"equal", nanoseconds(0), false},         {"a nanosecond newer", nanoseconds(1), true},
      {"100 ns newer", nanoseconds(100), true}, {"a millisecond newer", milliseconds(1), true},
      {"a second newer", seconds(1), true},     {"a nanosecond older", nanoseconds(-1), false},
      {"a second older", seconds(-1), false},
  };
  Write("mk.mak", "out.o : in.c\n\techo build\n");
  Write("in.c", "");
  Write("out.o", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::last_write_time(sandbox().native("work/out.o"), base);
    std::filesystem::last_write_time(sandbox().native("work/in.c"), base + c.sourceAfterTarget);
    EXPECT_EQ(Run("-f mk.mak"), 0);
    EXPECT_EQ(Echoes(), c.remade ? std::vector<std::string>{"build"} : std::vector<std::string>{});
    // $? names the dependencies newer than the target the same way.
    Write("q.mak", "out.o : in.c\n\techo [$?]\n");
    EXPECT_EQ(Run("-a -f q.mak"), 0);
    EXPECT_EQ(Echoes(), std::vector<std::string>{c.remade ? "[in.c ]" : "[]"});
  }
}

// Build, change the source at once, build again: the copy has the new text.
TEST_F(ForgeUpdateTest, ASourceChangedAtOnceIsRebuilt) {
  Write("mk.mak", "out.txt : in.txt\n\tcp in.txt out.txt\n");
  Write("in.txt", "first");
  EXPECT_EQ(Run("-f mk.mak"), 0) << AllC();
  EXPECT_EQ(Read("out.txt"), "first");
  // The copy keeps its source's time; the next write is later by as little
  // as the file system's clock allows (it moves in ticks of a few ms).
  const auto built = std::filesystem::last_write_time(sandbox().native("work/out.txt"));
  do {
    Write("in.txt", "second");
  } while (std::filesystem::last_write_time(sandbox().native("work/in.txt")) <= built);
  EXPECT_EQ(Run("-f mk.mak"), 0) << AllC();
  EXPECT_EQ(Read("out.txt"), "second");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  EXPECT_NE(AllB().find("'out.txt' is up to date."), std::string::npos) << AllB();
}

TEST_F(ForgeUpdateTest, IgnoredFailureAndBuiltInCopy) {
  Write("a", "content");
  Write("mk.mak", "all :\n\t-del x.tmp & cp a b\n");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  EXPECT_EQ(Read("b"), "content");
  // The interpreter ran the deletion and said why it failed; the engine adds nothing.
  EXPECT_NE(AllC().find("Could Not Find C:\\work\\x.tmp"), std::string::npos) << AllC();
  EXPECT_EQ(AllC().find("-008-"), std::string::npos) << AllC();
  EXPECT_EQ(countOf(Statuses(), FORGE_LINE_OK), 1);
  EXPECT_EQ(countOf(Statuses(), FORGE_LINE_FAILED), 0);
}

TEST_F(ForgeUpdateTest, RemoveDeletesEveryNamedFile) {
  Write("a", "");
  Write("b", "");
  Write("mk.mak", "all :\n\trm a b\n");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  EXPECT_FALSE(Exists("a"));
  EXPECT_FALSE(Exists("b"));
}

TEST_F(ForgeUpdateTest, NestedMakeRunsInItsFolderAndTheFolderReturns) {
  Write("sub/marker.txt", "in sub");
  Write("sub/sub.mak", "all :\n\tcp marker.txt copied.txt\n");
  Write("top.txt", "at top");
  Write("mk.mak", "all :\n\tcd sub&&Forge $(MAKEFLAGS) -f sub.mak\n\tcp top.txt here.txt\n");
  EXPECT_EQ(Run("-f mk.mak"), 0) << AllC();
  EXPECT_EQ(Read("sub/copied.txt"), "in sub");
  EXPECT_EQ(Read("here.txt"), "at top");
  EXPECT_EQ(countOf(Statuses(), FORGE_RUN_BEGIN), 2);
  char cur[1024];
  DWORD n = GetCurrentDirectoryA(sizeof cur, cur);
  EXPECT_EQ(std::string(cur, n), "C:\\work");
}

TEST_F(ForgeUpdateTest, NestingBeyondFiveLevelsFailsTheCommand) {
  Write("mk.mak", "all :\n\tForge -f mk.mak\n");
  EXPECT_EQ(Run("-f mk.mak"), 2);
  EXPECT_EQ(countOf(Statuses(), FORGE_RUN_BEGIN), 5);
  EXPECT_NE(AllC().find("E-008-0400:Can't execute \"Forge -f mk.mak\" mk.mak,2\n"), std::string::npos) << AllC();
}

TEST_F(ForgeUpdateTest, NoExecuteReportsEachTargetOnceAndRunsNothing) {
  InstallTools({"tool"});
  Write("a.c", "");
  Write("b.c", "");
  Write("mk.mak",
        "prog.abs : a.rel b.rel\n\ttool -o prog.abs\n\ttool again\n\n"
        "a.rel : a.c\n\ttool -o a.rel\n\nb.rel : b.c\n\ttool -o b.rel\n");
  EXPECT_EQ(Run("-n -f mk.mak"), 0);
  std::vector<int> s = Statuses();
  EXPECT_EQ(countOf(s, FORGE_WOULD_MAKE), 3);
  EXPECT_EQ(countOf(s, FORGE_LINE_BEGIN), 0);
  EXPECT_EQ(countOf(s, FORGE_TOOL_BEGIN), 0);
  EXPECT_FALSE(Exists("a.rel"));
  EXPECT_FALSE(Exists("prog.abs"));
}

// A dependency shared by several targets is made once in a run; targets
// that all depend on one another are each walked once, not once per path.
TEST_F(ForgeUpdateTest, ASharedDependencyIsMadeOnce) {
  Write("mk.mak",
        "all : x y z\n\techo all\n\nx : common\n\techo x\n\ny : common\n\techo y\n\n"
        "z : common\n\techo z\n\ncommon :\n\techo common\n");
  EXPECT_EQ(Run("-f mk.mak"), 0);
  EXPECT_EQ(Echoes(), (std::vector<std::string>{"common", "x", "y", "z", "all"}));
  std::string names;
  for (int i = 0; i < 12; ++i) names += "t" + std::to_string(i) + " ";
  Write("mk.mak", names + ": " + names + "\n\techo one\n");
  EXPECT_EQ(Run("-n -f mk.mak"), 0);
}

// A program that ran and failed is reported by its own messages; the engine
// speaks only for a command that could not be started, or for a program
// that failed without a word.
TEST_F(ForgeUpdateTest, FailingCommandEndsTheRun) {
  InstallTools({"tool"});
  struct Case {
    const char* command;
    std::string atFailure;  // capture file C at the program's failure status (14)
    std::string atLine;     // and at the line's (4)
  } cases[] = {
      {"tool --exit=3", "err:tool\n", ""},
      {"tool --exit=3 --quiet", "", "E-008-0410:Command failed with status 3 \"tool --exit=3 --quiet\" mk.mak,2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Write("mk.mak", std::string("all :\n\t") + c.command + "\n\techo not reached\n");
    EXPECT_EQ(Run("-f mk.mak"), 2);
    ASSERT_EQ(Statuses(), (std::vector<int>{0, 5, 2, 13, 14, 4, 4, 1}));
    EXPECT_EQ(calls_[4].c, c.atFailure);
    EXPECT_EQ(calls_[5].c, c.atLine);
    EXPECT_EQ(AllC().find("E-008-0400"), std::string::npos) << AllC();
    EXPECT_TRUE(Echoes().empty());
    // -k reports and goes on; -i ignores the failure for the run's status.
    EXPECT_EQ(Run("-k -f mk.mak"), 0);
    EXPECT_EQ(Echoes(), std::vector<std::string>{"not reached"});
  }
  // A command that cannot be started at all: "Can't execute".
  Write("mk.mak", "all :\n\tcd no-such-folder\n");
  EXPECT_EQ(Run("-f mk.mak"), 2);
  EXPECT_NE(AllC().find("E-008-0400:Can't execute \"cd no-such-folder\" mk.mak,2\n"), std::string::npos) << AllC();
}

TEST_F(ForgeUpdateTest, SeparatorsOfACommandLine) {
  struct Case {
    const char* line;
    std::vector<std::string> echoes;
    int lineStatus;
  } cases[] = {
      {"echo one || echo two", {"one"}, FORGE_LINE_OK},       {"tool --exit=1 || echo two", {"two"}, FORGE_LINE_OK},
      {"tool --exit=1 && echo two", {}, FORGE_LINE_FAILED},   {"echo one && echo two", {"one", "two"}, FORGE_LINE_OK},
      {"-tool --exit=1 && echo two", {"two"}, FORGE_LINE_OK}, {"tool --exit=1 & echo two", {"two"}, FORGE_LINE_OK},
  };
  InstallTools({"tool"});
  for (const Case& c : cases) {
    Write("mk.mak", std::string("all :\n\t") + c.line + "\n");
    Run("-f mk.mak");
    EXPECT_EQ(Echoes(), c.echoes) << c.line;
    EXPECT_EQ(countOf(Statuses(), c.lineStatus), c.lineStatus == FORGE_LINE_FAILED ? 2 : 1) << c.line;
  }
}

TEST_F(ForgeUpdateTest, EchoWithRedirectionRunsThroughABatchFile) {
  Write("mk.mak", "all :\n\techo hello> out.txt\n\techo %FORGE_X%>>out.txt\n");
  sandbox().setEnv("FORGE_X", "expanded");
  EXPECT_EQ(Run("-f mk.mak"), 0) << AllC();
  EXPECT_EQ(Read("out.txt"), "hello\r\nexpanded\r\n");
  EXPECT_TRUE(Echoes().empty());
}

// A command that its batch file would only hand to the interpreter is
// started directly: everything the callback and the program see is as
// through the batch file (the batch file's own trace aside).
TEST_F(ForgeUpdateTest, ProgramsStartedDirectlyAsThroughTheirBatchFile) {
  InstallTools({"tool", "TOOL2.exe"});
  std::filesystem::create_directories(sandbox().native("work/sub"));
  Write("in.txt", "");
  sandbox().setEnv("FORGE_TOOL_LOG", sandbox().native("tool.log"));
  const char* lines[] = {
      "tool -o out.bin a b",
      "tool --exit=3",
      "tool --exit=3 --quiet",
      "tool --exit=256 --quiet",
      "tool --die --quiet -o half.bin",
      "tool --env",
      "tool \"two words\" 'single' back\\slash \"\"",
      "tool2 -o out.bin mixed case",
      "C:\\bin\\tool -o out.bin windows path",
      "cd sub && tool -o out.bin in sub",
      "no-such-program x",
      "tool %FORGE_TOOL_LOG%",
      "@tool at",
      "tool > redirected.txt",
      "tool ^ caret",
      "tool2 & rem trailing",
      "del no-such-file.txt",
      "copy in.txt copied.txt",
      "ren copied.txt renamed.txt",
      "echo. dot",
      "echo:colon",
      "set FORGE_Y=1",
      "if exist in.txt tool if",
      "rem remark",
      "exit 4",
      "in.txt",
  };
  auto runOnce = [&](const std::string& line, bool direct) {
    forge::SetDirectStartsForTest(direct);
    for (const char* f : {"out.bin", "half.bin", "redirected.txt", "copied.txt", "renamed.txt", "sub/out.bin"})
      DeleteFileA(f);
    std::filesystem::remove(sandbox().native("tool.log"));
    Write("mk.mak", "all :\n\t" + line + "\n\techo after\n");
    std::string seen = "exit " + std::to_string(Run("-f mk.mak")) + "\n";
    forge::SetDirectStartsForTest(true);
    for (const forgetest::Call& c : calls_)
      seen += std::to_string(c.status) + " [" + c.a + "][" + c.b + "][" + c.c + "] " + c.program + " " + c.echo + "\n";
    for (const char* f : {"out.bin", "half.bin", "redirected.txt", "copied.txt", "renamed.txt", "sub/out.bin"})
      seen += std::string(f) + ": " + (Exists(f) ? Read(f) : "-") + "\n";
    std::string log;
    zw::ReadWholeFile(sandbox().native("tool.log"), log);
    return seen + "log: " + log;
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    const std::string batch = runOnce(line, false);
    EXPECT_EQ(runOnce(line, true), batch);
  }
}

// The capture files emptied in place after each status call hold at each
// call what files deleted and made anew would.
TEST_F(ForgeUpdateTest, CapturesEmptiedInPlaceHoldWhatNewFilesWould) {
  InstallTools({"tool", "qrhex"});
  Write("in.txt", "");
  Write("sub/sub.mak", "inner :\n\ttool -o inner.bin\n\techo inner\n");
  const char* makefiles[] = {
      "all : a.bin b.bin\n\techo done\n\na.bin : in.txt\n\ttool -o a.bin\n\nb.bin : in.txt\n\ttool --exit=2 -o b.bin\n",
      "all :\n\ttool --quiet --exit=5\n",
      "all :\n\ttool --say=line1 & tool --say=line2 && qrhex -Fs32 x.abs\n",
      "all :\n\tcd sub && Forge -f sub.mak\n\techo back\n",
      "all :\n\tno-such-program\n",
  };
  auto runOnce = [&](const std::string& makefile, const std::string& options, bool inPlace) {
    forge::SetCapturesEmptiedInPlaceForTest(inPlace);
    for (const char* f : {"a.bin", "b.bin", "sub/inner.bin"}) DeleteFileA(f);
    Write("mk.mak", makefile);
    std::string seen = "exit " + std::to_string(Run(options + " -f mk.mak")) + "\n";
    forge::SetCapturesEmptiedInPlaceForTest(true);
    for (const forgetest::Call& c : calls_)
      seen += std::to_string(c.status) + " [" + c.a + "][" + c.b + "][" + c.c + "] " + c.program + " " + c.echo + "\n";
    return seen;
  };
  for (const char* makefile : makefiles)
    for (const char* options : {"", "-k", "-p"}) {
      SCOPED_TRACE(std::string(options) + " " + makefile);
      const std::string anew = runOnce(makefile, options, false);
      EXPECT_EQ(runOnce(makefile, options, true), anew);
    }
}

// Each call finds the captures holding only what was written since the
// last one, also when the callback itself wrote to them.
TEST_F(ForgeUpdateTest, WhatTheCallbackWritesToTheCapturesIsGoneAtTheNextCall) {
  InstallTools({"tool"});
  Write("mk.mak", "all :\n\ttool --quiet\n\techo two\n");
  scribble_ = "#";
  EXPECT_EQ(Run("-f mk.mak"), 0);
  scribble_.clear();
  ASSERT_GE(calls_.size(), 3u);
  for (const forgetest::Call& c : calls_) {
    EXPECT_EQ(c.a.find('#'), std::string::npos) << c.status << " [" << c.a << "]";
    EXPECT_EQ(c.b.find('#'), std::string::npos) << c.status << " [" << c.b << "]";
    EXPECT_EQ(c.c.find('#'), std::string::npos) << c.status << " [" << c.c << "]";
  }
}

TEST_F(ForgeUpdateTest, HalfWrittenTargetsAreDeleted) {
  InstallTools({"tool"});
  Write("in.txt", "");
  struct Case {
    const char* commands;
    int cancelAtLine;  // answer -1 to this status 2 (1-based), 0 none
  } cases[] = {
      {"\ttool --exit=1 -o out.bin\n", 0},
      {"\ttool --die -o out.bin\n", 0},
      {"\ttool -o out.bin\n\techo second\n", 2},
  };
  for (const Case& c : cases) {
    Write("mk.mak", std::string("out.bin : in.txt\n") + c.commands);
    answers_.clear();
    if (c.cancelAtLine) answers_[FORGE_LINE_BEGIN] = {0, -1};
    EXPECT_EQ(Run("-f mk.mak"), 2) << c.commands;
    EXPECT_FALSE(Exists("out.bin")) << c.commands;
  }
  answers_.clear();
  // A target the failing commands did not touch stays.
  Write("out.bin", "old");
  Write("mk.mak", "out.bin : in.txt\n\ttool --exit=1\n");
  EXPECT_EQ(Run("-a -f mk.mak"), 2);
  EXPECT_EQ(Read("out.bin"), "old");
}

TEST_F(ForgeUpdateTest, TargetRefusedAtItsStart) {
  Write("mk.mak", "all :\n\techo x\n");
  answers_[FORGE_TARGET_BEGIN] = {-1};
  EXPECT_EQ(Run("-f mk.mak"), 2);
  EXPECT_TRUE(Echoes().empty());
}

TEST_F(ForgeUpdateTest, FolderChangesStayOnTheRunsThread) {
  InstallTools({"tool"});
  Write("sub/.keep", "");
  Write("mk.mak", "all :\n\tcd sub&&tool --touch=made.txt\n");
  char before[1024];
  DWORD n = GetCurrentDirectoryA(sizeof before, before);
  std::string mainFolder(before, n);
  int result = -1;
  std::thread worker([&] {
    zw::BeginThreadCurrentDirectory("C:\\work");
    result = Run("-f mk.mak");
    zw::EndThreadCurrentDirectory();
  });
  worker.join();
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Exists("sub/made.txt"));
  n = GetCurrentDirectoryA(sizeof before, before);
  EXPECT_EQ(std::string(before, n), mainFolder);
}

// A program named with its extension is of the kind of its name: a
// compiler driver's or the macro program's start is a compile step unless
// it links a program.
TEST_F(ForgeUpdateTest, ProgramKindFollowsTheNameWithoutItsExtension) {
  InstallTools({"qrdrive", "verOvidida1", "tool"});
  struct Case {
    const char* command;
    int begin;
  } cases[] = {
      {"qrdrive.exe -o a.rel", FORGE_COMPILE_BEGIN},     {"QRDRIVE.EXE -o a.rel", FORGE_COMPILE_BEGIN},
      {"verOvidida1.exe -o a.rel", FORGE_COMPILE_BEGIN}, {"qrdrive.exe -o prog.abs", FORGE_TOOL_BEGIN},
      {"tool.exe -o a.rel", FORGE_TOOL_BEGIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Write("mk.mak", std::string("all :\n\t") + c.command + "\n");
    EXPECT_EQ(Run("-f mk.mak"), 0) << AllC();
    const std::vector<int> s = Statuses();
    EXPECT_EQ(countOf(s, c.begin), 1);
    EXPECT_EQ(countOf(s, c.begin == FORGE_COMPILE_BEGIN ? FORGE_TOOL_BEGIN : FORGE_COMPILE_BEGIN), 0);
  }
}

}  // namespace

namespace {

// One file of a case with its time, seconds after a fixed base.
struct TimedFile {
  const char* path;
  int seconds;
};

}  // namespace

// Each file's time is asked once until something runs: the decisions, the
// calls and the files are those of every time asked afresh, with the
// caller's callback and without, also where a command, a nested make in
// another folder or a folder change makes an earlier answer stale.  Each
// command leaves a file "<target>.made" behind.
TEST_F(ForgeUpdateTest, TimesKeptUntilSomethingRunsDecideAsTimesAskedAfresh) {
  InstallTools({"tool"});
  struct Case {
    const char* what;
    const char* makefile;
    std::vector<TimedFile> files;
    std::vector<std::string> made;  // with every time asked afresh
    const char* subMakefile = "x : dep.txt\n\ttool --touch=inner.made\n";
  } cases[] = {
      {"a chain up to date",
       "a : b\n\ttool --touch=a.made\n\nb : c\n\ttool --touch=b.made\n\nc : src\n\ttool --touch=c.made\n",
       {{"src", 0}, {"c", 1}, {"b", 2}, {"a", 3}},
       {}},
      {"a fan-out up to date",
       "all : x.o y.o\n\ttool --touch=all.made\n\nx.o : x.c\n\ttool --touch=x.made\n\ny.o : y.c\n\ttool "
       "--touch=y.made\n",
       {{"x.c", 0}, {"y.c", 0}, {"x.o", 1}, {"y.o", 1}, {"all", 2}},
       {}},
      // b's command makes b newer than a, whose time was asked before.
      {"a dependency remade newer",
       "a : b\n\ttool --touch=a.made\n\nb : c\n\ttool --touch=b --touch=b.made\n",
       {{"c", 100}, {"b", 10}, {"a", 50}},
       {"a", "b"}},
      {"a dependency made where it was missing",
       "a : gen\n\ttool --touch=a.made\n\ngen : c\n\ttool --touch=gen --touch=gen.made\n",
       {{"c", 10}, {"a", 50}},
       {"a", "gen"}},
      // The nested make asks the same names in its own folder.
      {"a nested make in another folder",
       "top : dep.txt\n\tcd sub&&Forge -f sub.mak\n\ttool --touch=top.made\n",
       {{"dep.txt", 100}, {"top", 50}, {"sub/dep.txt", 20}, {"sub/x", 60}, {"sub/sub.mak", 0}},
       {"top"}},
      {"a shared dependency remade once",
       "all : p q\n\ttool --touch=all.made\n\np : s\n\ttool --touch=p.made\n\nq : s\n\ttool --touch=q.made\n\n"
       "s : t\n\ttool --touch=s --touch=s.made\n",
       {{"t", 30}, {"s", 5}, {"p", 10}, {"q", 40}, {"all", 45}},
       {"p", "q", "s"}},
      // The nested make asked names that the outer level asks after it.
      {"names asked again after a nested make",
       "all : one two\n\ttool --touch=all.made\n\none :\n\tcd sub&&Forge -f sub.mak\n\n"
       "two : src2\n\ttool --touch=two.made\n",
       {{"two", 10}, {"src2", 50}, {"all", 60}, {"sub/two", 60}, {"sub/src2", 20}},
       {"all", "two"},
       "two : src2\n\ttool --touch=inner.made\n"},
  };
  const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  const char* targets[] = {"a", "b", "c", "gen", "all", "x", "y", "top", "p", "q", "s", "two", "sub/x", "sub/inner"};
  auto runCase = [&](const Case& c, bool kept, bool callback) {
    for (const auto& entry : std::filesystem::directory_iterator(sandbox().native("work")))
      std::filesystem::remove_all(entry.path());
    Write("sub/sub.mak", c.subMakefile);
    for (const TimedFile& f : c.files) {
      if (!Exists(f.path)) Write(f.path, "");
      std::filesystem::last_write_time(sandbox().native(std::string("work/") + f.path),
                                       base + std::chrono::seconds(f.seconds));
    }
    Write("mk.mak", c.makefile);
    forge::SetTimesKeptForTest(kept);
    std::string line = "-f mk.mak";
    const int status = callback ? Run(line) : Forge(line.data(), nullptr);
    forge::SetTimesKeptForTest(true);
    std::string seen = "exit " + std::to_string(status) + "\n";
    if (callback)
      for (const forgetest::Call& call : calls_) seen += std::to_string(call.status) + " [" + call.c + "]\n";
    std::vector<std::string> made;
    for (const char* t : targets)
      if (Exists(std::string(t) + ".made")) made.push_back(t);
    return std::make_pair(seen, made);
  };
  for (const Case& c : cases) {
    for (bool callback : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (callback ? "" : " (no callback)"));
      const auto afresh = runCase(c, false, callback);
      EXPECT_EQ(afresh.second, c.made);
      EXPECT_EQ(runCase(c, true, callback), afresh);
    }
  }
}
