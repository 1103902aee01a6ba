// The qrbind program itself, started as a child process.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "linktest.h"
#include "win/error.h"
#include "win/file.h"
#include "win/kernel.h"
#include "win/process.h"
#include "testkit/sanitizers.h"
#include "testkit/wait.h"

namespace qrbind_test {
using namespace qrbind;
namespace {

struct ProgramResult {
  DWORD status = 0;
  std::string out;
  std::string err;
};

class LinkProgram : public LinkerTest {
 protected:
  void SetUp() override {
    LinkerTest::SetUp();
    std::filesystem::create_directories(sandbox().native("cap"));
    write("work/a.rel", module("DVorn", "a"));
  }

  HANDLE capture(const std::string& rel) {
    HANDLE h = CreateFileA(sandbox().native(rel).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    return h;
  }

  // Starts qrbind in C:\work; wait=false leaves it running (see finish()).
  PROCESS_INFORMATION start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    zw::ChildStdio io;
    io.output = capture("cap/out");
    io.error = capture("cap/err");
    PROCESS_INFORMATION pi{};
    BOOL ok = zw::CreateProcessArgv(QRBIND_PROGRAM, argv, &env, sandbox().native("work"), io, &pi);
    CloseHandle(io.output);
    CloseHandle(io.error);
    EXPECT_TRUE(ok) << GetLastError();
    return pi;
  }
  ProgramResult finish(PROCESS_INFORMATION pi) {
    ProgramResult r;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    GetExitCodeProcess(pi.hProcess, &r.status);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    r.out = sandbox().readFile("cap/out");
    r.err = sandbox().readFile("cap/err");
    const std::string report = zt::SanitizerReport(r.err);
    EXPECT_TRUE(report.empty()) << report;
    return r;
  }
  ProgramResult run(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"qrbind"};
    argv.insert(argv.end(), args.begin(), args.end());
    return finish(start(argv, zt::WithSanitizerEnvironment({"TMP=" + sandbox().tempDir()})));
  }
  // The block is the program's words: it takes no sanitizer settings.
  ProgramResult runBlock(const std::vector<std::string>& block) { return finish(start({"qrbind", "-z@"}, block)); }
};

constexpr DWORD kFatalStatus = 255;  // -1 as a process sees it

TEST_F(LinkProgram, UsageAndBanner) {
  ProgramResult usage = run({});
  EXPECT_EQ(usage.out, "usage: qrbind [ options ] files.\n");
  EXPECT_EQ(usage.err, "");
  EXPECT_EQ(usage.status, 0u);
  ProgramResult version = run({"-V"});
  EXPECT_EQ(version.out, "Vantori Unified Linker (32) V2.0l\n\n");
  EXPECT_EQ(version.status, 0u);
  EXPECT_EQ(filesIn("work"), std::vector<std::string>{"a.rel"});
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(LinkProgram, FatalEndsWithTheFailureStatusAndNoTemporaries) {
  ProgramResult r = run({"-T", "-T", "-r", "a.rel"});
  EXPECT_EQ(r.err,
            "qrbind-Warning-518: Illegal parameter \"-T\"\n"
            "qrbind-Fatal-112: '-r' option requires '-o' option\n");
  EXPECT_EQ(r.status, kFatalStatus);
  EXPECT_TRUE(tempFiles().empty());
  EXPECT_EQ(filesIn("work"), std::vector<std::string>{"a.rel"});

  ProgramResult again = run({"-o", "x.abs", "-o", "y.abs", "-Lnot", "-L", "-o"});
  EXPECT_EQ(again.err,
            "qrbind-Warning-518: Illegal parameter \"-o\"\n"
            "qrbind-Fatal-104: Bad parameter syntax\n");
  EXPECT_EQ(again.status, kFatalStatus);
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(LinkProgram, ArgumentsFromTheEnvironmentBlock) {
  const std::string fam = sandbox().native("fam"), home = sandbox().native("qr"), tmp = sandbox().tempDir();
  ProgramResult version = runBlock({" ", " ", " ", " ", fam, home, tmp, "-V"});
  EXPECT_EQ(version.out, "Vantori Unified Linker (32) V2.0l\n\n");
  EXPECT_EQ(version.err, "");
  EXPECT_EQ(version.status, 0u);

  ProgramResult shortBlock = runBlock({" ", " ", " ", " ", fam, home});
  EXPECT_EQ(shortBlock.out, "usage: qrbind [ options ] files.\n");
  EXPECT_EQ(shortBlock.status, 0u);

  // TMP of the block holds the temporaries; a fatal message removes them.
  ProgramResult fatal = runBlock({" ", " ", " ", " ", " ", " ", tmp, "-$", "-w1", "-w1", "-r", "a.rel"});
  EXPECT_EQ(fatal.out, "");
  EXPECT_EQ(fatal.err,
            "qrbind-Warning-518: Illegal parameter \"-w\"\n"
            "qrbind-Fatal-112: '-r' option requires '-o' option\n");
  EXPECT_EQ(fatal.status, kFatalStatus);
  EXPECT_TRUE(tempFiles().empty());
}

TEST_F(LinkProgram, InterruptRemovesTheTemporaries) {
  // Its messages go to a pipe nobody reads: once the pipe is full the run
  // waits in a write, with the message temporary made by the first warning.
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  std::vector<std::string> argv = {"qrbind"};
  for (int i = 0; i < 3000; ++i) argv.push_back("-T");  // 3000 warnings, more than a pipe holds
  argv.push_back("a.rel");
  zw::ChildStdio io;
  io.output = io.error = writeEnd;
  PROCESS_INFORMATION pi{};
  const std::vector<std::string> env = zt::WithSanitizerEnvironment({"TMP=" + sandbox().tempDir()});
  ASSERT_TRUE(zw::CreateProcessArgv(QRBIND_PROGRAM, argv, &env, sandbox().native("work"), io, &pi));
  CloseHandle(writeEnd);
  zt::WaitUntil([&] { return !tempFiles().empty(); });
  const pid_t pid = static_cast<pid_t>(GetProcessId(pi.hProcess));
  if (tempFiles().size() != 1u) {
    kill(pid, SIGKILL);
    CloseHandle(readEnd);
    finish(pi);
    FAIL() << "the run did not make its message temporary";
  }
  ASSERT_EQ(kill(pid, SIGINT), 0);
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) {
  }
  CloseHandle(readEnd);
  ProgramResult r = finish(pi);
  EXPECT_EQ(r.status, 1u);
  EXPECT_TRUE(tempFiles().empty());
}

}  // namespace
}  // namespace qrbind_test
