// Callers on other threads than the owner: they wait for the stop the
// owner processes, and every cancel frees them with a failure.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "dbglock/debuggerlock.h"
#include "runworld.h"

namespace {

using runfake::RunWorld;

constexpr HRESULT kCancelled = static_cast<HRESULT>(0x8004FF00);

// Starts GoToAddress on a script thread and returns once the run is pending.
std::future<HRESULT> GoToOnAnotherThread(RunWorld& w) {
  auto result = std::async(std::launch::async, [&w] { return w.execution->GoToAddress(0x1050); });
  w.host->ServeUntil([&] {
    return w.execution->RunPending() || result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  return result;
}

TEST(ExecutionThreads, ScriptThreadWaitsForTheOwnersStop) {
  RunWorld w;
  w.Start();
  auto result = GoToOnAnotherThread(w);
  ASSERT_EQ(w.execution->RunPending(), 1);
  w.target->runFlag = 0;
  w.execution->OnDebugEvent(fxexec::kNotifyPoll, VARIANT(), VARIANT());
  EXPECT_EQ(runfake::Await(*w.host.Get(), result), S_OK);
  EXPECT_EQ(w.manager->Calls("SetTemporaryBreak"), (std::vector<std::string>{"SetTemporaryBreak 0x1050"}));
}

TEST(ExecutionThreads, WaiterLetsTheDebuggerLockGo) {
  RunWorld w;
  w.Start();
  auto result = std::async(std::launch::async, [&w] {
    zdbg::DebuggerLockHeld forwarding;  // as the command object's forwarding holds it
    const HRESULT hr = w.execution->GoToAddress(0x1050);
    return std::make_pair(hr, zdbg::DebuggerLockLevels());
  });
  w.host->ServeUntil([&] { return w.execution->RunPending() != 0; });
  {
    zdbg::DebuggerLockHeld dispatch;  // the owner's notification dispatch
    w.target->runFlag = 0;
    w.execution->OnDebugEvent(fxexec::kNotifyPoll, VARIANT(), VARIANT());
  }
  const auto [hr, levels] = runfake::Await(*w.host.Get(), result);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(levels, 1);  // taken again after the wait
}

TEST(ExecutionThreads, EveryCancelFreesTheWaiter) {
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kind);
    RunWorld w;
    w.Start();
    auto result = GoToOnAnotherThread(w);
    ASSERT_EQ(w.execution->RunPending(), 1);
    if (kind == 0) w.execution->Terminate();
    if (kind == 1) w.execution->OnTargetDisconnected();
    if (kind == 2) w.execution->OnDebugEvent(fxexec::kNotifyUnloading, VARIANT(), VARIANT());
    EXPECT_EQ(runfake::Await(*w.host.Get(), result), kCancelled);
    // A new connection waits again.
    if (kind != 1) {
      w.target->runFlag = 0;
      w.Start();
      EXPECT_EQ(w.execution->IsStopped(), 1);
    }
  }
}

}  // namespace
