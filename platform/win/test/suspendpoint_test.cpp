// zw::SuspendPoint: a running thread stops there while its suspend count is above 0.
#include <gtest/gtest.h>

#include <atomic>

#include "win/kernel.h"

namespace {

struct GateState {
  HANDLE atGate;
  HANDLE go;
  std::atomic<int> passed{0};
};

DWORD PassGateTwice(LPVOID p) {
  auto* s = static_cast<GateState*>(p);
  zw::SuspendPoint();  // not suspended: returns at once
  s->passed = 1;
  SetEvent(s->atGate);
  WaitForSingleObject(s->go, INFINITE);  // the test has suspended the thread meanwhile
  zw::SuspendPoint();
  s->passed = 2;
  return 0;
}

}  // namespace

TEST(SuspendPoint, HoldsTheThreadUntilItsCountIsBackToZero) {
  zw::SuspendPoint();  // the calling thread is not suspended
  GateState state;
  state.atGate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  state.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = CreateThread(nullptr, 0, PassGateTwice, &state, 0, nullptr);
  ASSERT_EQ(WaitForSingleObject(state.atGate, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(SuspendThread(thread), 0u);
  EXPECT_EQ(SuspendThread(thread), 1u);
  SetEvent(state.go);
  EXPECT_EQ(WaitForSingleObject(thread, 50), DWORD(WAIT_TIMEOUT));
  EXPECT_EQ(state.passed.load(), 1);
  EXPECT_EQ(ResumeThread(thread), 2u);
  EXPECT_EQ(WaitForSingleObject(thread, 50), DWORD(WAIT_TIMEOUT)) << "still suspended once";
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(state.passed.load(), 2);
  CloseHandle(thread);
  CloseHandle(state.go);
  CloseHandle(state.atGate);
}
