// Interruption from another thread and suspension at the engine's gate.
#include <gtest/gtest.h>

#include <atomic>

#include "engine_support.h"
#include "win/kernel.h"
#include "win/kobject.h"

using namespace vbstest;

namespace {

struct ScriptThread {
  ScriptRunner* run;
  std::string script;
  HRESULT hr = E_PENDING;
};

DWORD RunScriptThread(LPVOID p) {
  auto* t = static_cast<ScriptThread*>(p);
  CoInitialize(nullptr);
  t->hr = t->run->Run(t->script);
  CoUninitialize();
  return 0;
}

// A member "Block" that signals when it is entered and returns when released.
struct BlockedCall {
  HANDLE inCall = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  explicit BlockedCall(ScriptRunner& run) {
    Answer block;
    block.during = [this] {
      SetEvent(inCall);
      WaitForSingleObject(release, INFINITE);
    };
    run.Object("X").SetAnswer("Block", block);
  }
  ~BlockedCall() {
    CloseHandle(inCall);
    CloseHandle(release);
  }
};

}  // namespace

TEST_F(EngineTest, InterruptDuringABlockedCallStopsBeforeTheNextStatement) {
  ScriptRunner run;
  BlockedCall blocked(run);
  HANDLE inCall = blocked.inCall, release = blocked.release;
  ScriptThread t{&run, "X.Before\nX.Block\nX.After\n"};
  HANDLE thread = CreateThread(nullptr, 0, RunScriptThread, &t, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(inCall, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(run.active);
  EXPECT_EQ(run.active->InterruptScriptThread(SCRIPTTHREADID_ALL, nullptr, 0), S_OK);
  SetEvent(release);
  WaitForSingleObject(thread, INFINITE);
  EXPECT_EQ(t.hr, SCRIPT_E_REPORTED);
  EXPECT_EQ(run.Names(), (std::vector<std::string>{"X.Before", "X.Block"}));
  ASSERT_EQ(run.Errors().size(), 1u);
  EXPECT_EQ(run.Errors()[0].line, 2u);
  EXPECT_NE(run.Errors()[0].description.find("interrupted"), std::string::npos);
  CloseHandle(thread);
}

TEST_F(EngineTest, ThreadSuspendedDuringACallGoesOnOnlyAfterResume) {
  ScriptRunner run;
  BlockedCall blocked(run);
  HANDLE inCall = blocked.inCall, release = blocked.release;
  ScriptThread t{&run, "X.Block\nX.After\n"};
  HANDLE thread = CreateThread(nullptr, 0, RunScriptThread, &t, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(inCall, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(SuspendThread(thread), 0u);
  SetEvent(release);
  // The script thread now stands at the gate; it must not reach the next statement.
  EXPECT_EQ(WaitForSingleObject(thread, 100), DWORD(WAIT_TIMEOUT));
  EXPECT_EQ(run.Names(), std::vector<std::string>{"X.Block"});
  EXPECT_EQ(ResumeThread(thread), 1u);
  WaitForSingleObject(thread, INFINITE);
  EXPECT_EQ(t.hr, S_OK);
  EXPECT_EQ(run.Names(), (std::vector<std::string>{"X.Block", "X.After"}));
  CloseHandle(thread);
}
