#include "toolchain/interrupt.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "testkit/sandbox.h"
#include "toolchain/atomicoutput.h"
#include "toolchain/crashcleanup.h"

namespace tc_interrupt_test {

bool HandlerIs(void (*handler)(int)) {
  struct sigaction now;
  sigaction(SIGINT, nullptr, &now);
  return now.sa_handler == handler;
}

TEST(TcInterrupt, FlagFormRaisesTheFlagAndPutsTheHandlerBack) {
  ASSERT_TRUE(HandlerIs(SIG_DFL));
  tc::RaiseInterrupt();
  {
    tc::InterruptScope scope(tc::InterruptAction::kSetFlag);
    EXPECT_FALSE(tc::InterruptRaised()) << "a new scope starts clear";
    raise(SIGINT);
    EXPECT_TRUE(tc::InterruptRaised());
  }
  EXPECT_TRUE(HandlerIs(SIG_DFL));
  tc::ClearInterrupt();
  EXPECT_FALSE(tc::InterruptRaised());
}

TEST(TcInterrupt, AHeldInterruptIsTakenWhenTheHoldEnds) {
  tc::InterruptScope scope(tc::InterruptAction::kSetFlag);
  {
    tc::InterruptHold hold;
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_FALSE(tc::InterruptRaised());
  }
  EXPECT_TRUE(tc::InterruptRaised());
}

TEST(TcInterrupt, AnIgnoredInterruptStaysIgnored) {
  signal(SIGINT, SIG_IGN);
  {
    tc::InterruptScope scope(tc::InterruptAction::kSetFlag);
    raise(SIGINT);
    EXPECT_FALSE(tc::InterruptRaised());
  }
  EXPECT_TRUE(HandlerIs(SIG_IGN));
  {
    tc::InterruptScope scope(tc::InterruptAction::kSetFlag, tc::InterruptStart::kAlwaysCatch);
    raise(SIGINT);
    EXPECT_TRUE(tc::InterruptRaised()) << "caught whatever the handling was";
  }
  EXPECT_TRUE(HandlerIs(SIG_IGN));
  tc::ClearInterrupt();
  signal(SIGINT, SIG_DFL);
}

using TcInterruptFiles = zt::SandboxTest;

TEST_F(TcInterruptFiles, RemoveFormRemovesTheFilesNotKeptAndEndsWithOne) {
  for (const char* name : {"a.tmp", "b.tmp", "out.bin"}) sandbox().writeFile(name, "x");
  std::string a = sandbox().native("a.tmp"), b = sandbox().native("b.tmp"), out = sandbox().native("out.bin");
  EXPECT_EXIT(
      {
        tc::InterruptScope scope(tc::InterruptAction::kRemoveFilesAndExit);
        tc::SetInterruptFile(0, a.c_str());
        tc::SetInterruptFile(1, b.c_str());
        tc::SetInterruptFile(1, nullptr);
        tc::SetInterruptFile(2, out.c_str());
        tc::SetInterruptKeepsFile(2, true);
        raise(SIGINT);
        std::exit(7);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_FALSE(sandbox().exists("a.tmp"));
  EXPECT_TRUE(sandbox().exists("b.tmp")) << "a cleared slot";
  EXPECT_TRUE(sandbox().exists("out.bin")) << "a kept slot";
}

// SIGINT, SIGTERM and SIGHUP each take both lists: the interrupt's files and the atomic writer's temporaries.
TEST_F(TcInterruptFiles, InterruptAndTerminationRemoveEveryRegisteredFile) {
  const std::string folder = sandbox().native("");
  auto leftOver = [&] {
    std::string names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (name == "work.tmp" || name.rfind("QX", 0) == 0) names += name + " ";
    }
    return names;
  };
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    sandbox().writeFile("work.tmp", "x");
    sandbox().writeFile("out.bin", "previous");
    const std::string work = sandbox().native("work.tmp");
    auto run = [&] {
      tc::CrashCleanupScope crash;
      tc::InterruptScope scope(tc::InterruptAction::kRemoveFilesAndExit);
      tc::SetInterruptFile(0, work.c_str());
      tc::AtomicOutput out;
      out.open(folder + "/out.bin", "QX");
      out.write("half");
      raise(signal);
      std::exit(7);
    };
    if (signal == SIGINT)
      EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
    else
      EXPECT_EXIT(run(), ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(leftOver(), "") << signal;
    EXPECT_EQ(sandbox().readFile("out.bin"), "previous") << signal;
  }
}

// A hold keeps every ending signal back until a file made under it is
// registered; the signal is taken when it ends, and the file goes.
TEST_F(TcInterruptFiles, AnEndingSignalWaitsForTheHold) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::string made = sandbox().native("made.tmp"), during = sandbox().native("during");
    auto run = [&] {
      tc::CrashCleanupScope crash;
      tc::InterruptScope scope(tc::InterruptAction::kRemoveFilesAndExit);
      {
        tc::InterruptHold hold;
        raise(signal);
        std::FILE* f = std::fopen(made.c_str(), "w");
        if (f) std::fclose(f);
        tc::AddCrashFile(made.c_str());
        f = std::fopen(during.c_str(), "w");  // still running under the hold
        if (f) std::fclose(f);
      }
      std::exit(7);
    };
    if (signal == SIGINT)
      EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
    else
      EXPECT_EXIT(run(), ::testing::KilledBySignal(signal), "");
    EXPECT_TRUE(sandbox().exists("during"));
    EXPECT_FALSE(sandbox().exists("made.tmp"));
    std::filesystem::remove(during);
  }
}

}  // namespace tc_interrupt_test
