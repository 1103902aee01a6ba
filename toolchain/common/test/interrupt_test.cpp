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

// SIGINT and SIGTERM each take both lists: the interrupt's files and the atomic writer's temporaries.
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
  for (int signal : {SIGINT, SIGTERM}) {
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
      EXPECT_EXIT(run(), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(leftOver(), "") << signal;
    EXPECT_EQ(sandbox().readFile("out.bin"), "previous") << signal;
  }
}

}  // namespace tc_interrupt_test
