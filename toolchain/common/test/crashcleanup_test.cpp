#include "toolchain/crashcleanup.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "testkit/sandbox.h"
#include "toolchain/atomicoutput.h"

namespace tc_crashcleanup_test {

using TcCrashCleanup = zt::SandboxTest;

int TemporaryFiles(const std::string& folder) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".tmp";
  return n;
}

// The child dies as a program whose signal handling is the default one
// behind the scope: a sanitizer's own handler of SIGSEGV would end it by a
// report and an exit instead of the signal.
void Die(int signal) {
  struct rlimit none = {0, 0};
  setrlimit(RLIMIT_CORE, &none);
  ::signal(signal, SIG_DFL);
  tc::CrashCleanupScope scope;
  raise(signal);
  std::exit(7);
}

// A committed output, one still open and a work file, then the signal.
void WriteAndDie(const std::string& folder, int signal) {
  tc::AtomicOutput done, open, work;
  done.open(folder + "/done.bin", "QX");
  done.write("whole");
  done.commit();
  open.open(folder + "/open.bin", "QX");
  open.write("half");
  work.openTemporary(folder, "TW");
  Die(signal);
}

// A death by a signal takes the output temporaries with it and still ends
// by that signal; what was committed stays.
TEST_F(TcCrashCleanup, ASignalRemovesTheTemporariesAndStillEndsTheProgram) {
  const std::string folder = sandbox().native("");
  for (int signal : {SIGSEGV, SIGABRT, SIGTERM}) {
    EXPECT_EXIT(WriteAndDie(folder, signal), ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(TemporaryFiles(folder), 0) << signal;
    int work = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      work += e.path().filename().string().rfind("TW", 0) == 0;
    EXPECT_EQ(work, 0) << signal;
    EXPECT_EQ(sandbox().readFile("done.bin"), "whole");
    EXPECT_FALSE(sandbox().exists("open.bin"));
  }
}

TEST_F(TcCrashCleanup, TheScopePutsTheHandlingBackAndADroppedFileStays) {
  struct sigaction before;
  sigaction(SIGSEGV, nullptr, &before);
  {
    tc::CrashCleanupScope scope;
    struct sigaction now;
    sigaction(SIGSEGV, nullptr, &now);
    if (before.sa_handler == SIG_DFL && !(before.sa_flags & SA_SIGINFO)) {
      EXPECT_NE(now.sa_handler, SIG_DFL);
    }
  }
  struct sigaction after;
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  // A file dropped from the list, or never on it, stays.
  sandbox().writeFile("kept.bin", "x");
  int slot = tc::AddCrashFile(sandbox().native("kept.bin").c_str());
  EXPECT_GE(slot, 0);
  tc::DropCrashFile(slot);
  EXPECT_EQ(tc::AddCrashFile(std::string(5000, 'x').c_str()), -1);
  EXPECT_EXIT(Die(SIGTERM), ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_TRUE(sandbox().exists("kept.bin"));
}

}  // namespace tc_crashcleanup_test
