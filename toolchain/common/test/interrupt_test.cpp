#include "toolchain/interrupt.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "testkit/sandbox.h"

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

}  // namespace tc_interrupt_test
