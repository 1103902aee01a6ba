// Named kernel objects shared with another process (kernel_helper).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "kernel_test_util.h"
#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/kernel.h"
#include "win/objnamespace.h"

namespace {

using kt::Eventually;
using kt::Handle;
using kt::kSafety;
using kt::UniqueName;

// The helper process, with its stdin and stdout on pipes; namespace, when
// given, replaces the object namespace of its environment.
class Helper {
 public:
  explicit Helper(std::vector<std::string> args, const char* objectNamespace = nullptr) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    std::string exe = zt::TestBinDir() + "/kernel_helper";
    args.insert(args.begin(), exe);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (!objectNamespace || std::string(*e).rfind(std::string(zw::kObjectNamespaceVariable) + "=", 0) != 0)
        env.emplace_back(*e);
    if (objectNamespace) env.push_back(std::string(zw::kObjectNamespaceVariable) + "=" + objectNamespace);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
  }
  ~Helper() {
    closeInput();
    if (fromChild_ >= 0) close(fromChild_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return pid_ > 0; }

  // One line of the helper's output ("" at its end or after the safety limit).
  std::string readLine() {
    std::string line;
    char c;
    for (;;) {
      pollfd p{fromChild_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(kSafety)) <= 0) return line;
      if (read(fromChild_, &c, 1) != 1 || c == '\n') return line;
      line += c;
    }
  }
  void closeInput() {
    if (toChild_ >= 0) close(toChild_);
    toChild_ = -1;
  }
  // Exit code, or 128 + signal.
  int wait() {
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return -1;
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  int crash() {
    kill(pid_, SIGKILL);
    return wait();
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool reaped_ = false;
};

std::string Code(DWORD e) { return std::to_string(e); }

TEST(KernelCrossProcess, NamedMutexIsSeenAsExistingByAnotherProcess) {
  std::string name = UniqueName("xm");
  {
    // Ours first: the helper finds it.
    Handle m(CreateMutexA(nullptr, FALSE, name.c_str()));
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    Helper h({"create-mutex", name});
    ASSERT_TRUE(h.started());
    EXPECT_EQ(h.readLine(), Code(ERROR_ALREADY_EXISTS));
    h.closeInput();
    EXPECT_EQ(h.wait(), 0);
  }
  {
    // The helper's first (the name was gone when we closed ours): we find it.
    Helper h({"create-mutex", name});
    EXPECT_EQ(h.readLine(), Code(ERROR_SUCCESS));
    Handle m(CreateMutexA(nullptr, FALSE, name.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    Handle o(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()));
    EXPECT_TRUE(o.h);
    // Another kind under the helper's name is refused.
    EXPECT_FALSE(CreateEventA(nullptr, FALSE, FALSE, name.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    h.closeInput();
    EXPECT_EQ(h.wait(), 0);
  }
  // The helper ended normally and we hold nothing: the name is free.
  EXPECT_FALSE(OpenMutexA(SYNCHRONIZE, FALSE, name.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Every test program runs in a namespace of its own; a process of another
// namespace makes its own object under the same name.
TEST(KernelCrossProcess, ProcessesOfAnotherNamespaceDoNotMeetByName) {
  if (zw::ObjectNamespace().empty()) GTEST_SKIP() << "run outside CTest: no namespace of its own";
  const std::string name = "Zelt_CONNECT";  // a fixed name, as components use
  Handle m(CreateMutexA(nullptr, FALSE, name.c_str()));
  ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  const std::string other = zw::ObjectNamespace() + ".other";
  {
    Helper h({"create-mutex", name}, other.c_str());
    ASSERT_TRUE(h.started());
    EXPECT_EQ(h.readLine(), Code(ERROR_SUCCESS)) << "its own mutex";
    h.closeInput();
    EXPECT_EQ(h.wait(), 0);
  }
  Helper same({"create-mutex", name});
  EXPECT_EQ(same.readLine(), Code(ERROR_ALREADY_EXISTS)) << "the same namespace meets ours";
  same.closeInput();
  EXPECT_EQ(same.wait(), 0);
}

TEST(KernelCrossProcess, EventSetByAnotherProcessWakesAWaiter) {
  std::string name = UniqueName("xe");
  Handle ev(CreateEventA(nullptr, FALSE, FALSE, name.c_str()));
  Handle local(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  DWORD result = 0;
  std::thread waiter([&] {
    HANDLE hs[2] = {local, ev};
    result = WaitForMultipleObjects(2, hs, FALSE, INFINITE);
  });
  ASSERT_TRUE(Eventually([&] { return zw::WaitersOn(ev) == 1; }));
  Helper h({"set-event", name});
  int rc = h.wait();
  EXPECT_EQ(rc, 0);
  if (rc != 0) SetEvent(local);  // do not leave the waiter hanging
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForSingleObject(ev, 0), WAIT_TIMEOUT) << "the auto-reset event was taken";
}

TEST(KernelCrossProcess, RequestAndAcknowledgeChannel) {
  // Two auto-reset events used as a request/acknowledge pair, as a channel
  // between processes uses them.
  std::string req = "Update-Event-" + UniqueName("ch");
  std::string ack = "Update-Ack-" + UniqueName("ch");
  Handle r(CreateEventA(nullptr, FALSE, FALSE, req.c_str()));
  Handle a(CreateEventA(nullptr, FALSE, FALSE, ack.c_str()));
  constexpr int kRounds = 50;
  Helper h({"echo", req, ack, std::to_string(kRounds)});
  ASSERT_EQ(h.readLine(), "ready");
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_TRUE(SetEvent(r));
    ASSERT_EQ(WaitForSingleObject(a, kSafety), WAIT_OBJECT_0) << "round " << i;
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT) << "one acknowledgement per request";
  }
  EXPECT_EQ(h.wait(), 0);
}

TEST(KernelCrossProcess, CrashedHolderLeavesNoName) {
  std::string mutexName = UniqueName("stale-m");
  std::string eventName = UniqueName("stale-e");
  {
    Helper hm({"create-mutex", mutexName});
    Helper he({"create-event", eventName});  // manual reset, signalled
    ASSERT_EQ(hm.readLine(), Code(ERROR_SUCCESS));
    ASSERT_EQ(he.readLine(), Code(ERROR_SUCCESS));
    EXPECT_EQ(hm.crash(), 128 + SIGKILL);
    EXPECT_EQ(he.crash(), 128 + SIGKILL);
  }
  Handle m(CreateMutexA(nullptr, FALSE, mutexName.c_str()));
  ASSERT_TRUE(m.h);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "a stale segment is not an existing mutex";
  EXPECT_FALSE(OpenEventA(SYNCHRONIZE, FALSE, eventName.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  Handle e(CreateEventA(nullptr, FALSE, FALSE, eventName.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT) << "our initial state, not the dead process's";
}

TEST(KernelCrossProcess, StaleSegmentsAreSweptByTheNextProcess) {
  std::string name = UniqueName("sweep");
  const std::string& space = zw::ObjectNamespace();
  std::string file =
      "/dev/shm/zelt." + std::to_string(getuid()) + ".k." + (space.empty() ? "" : space + "+") + "L%3A" + name;
  {
    Helper h({"create-event", name});
    ASSERT_EQ(h.readLine(), Code(ERROR_SUCCESS));
    ASSERT_EQ(access(file.c_str(), F_OK), 0) << file;
    EXPECT_EQ(h.crash(), 128 + SIGKILL) << "killed: it cleans nothing up";
  }
  // The crash leaves the segment behind; any process of the user that starts
  // now sweeps it (under a parallel test run another one may come first).
  Helper other({"set-event", UniqueName("absent")});  // any named-object use
  EXPECT_EQ(other.wait(), 1) << "opening an absent name fails";
  EXPECT_NE(access(file.c_str(), F_OK), 0) << "removed by the next process";
}

TEST(KernelCrossProcess, MutexOfAnEndedProcessIsAbandoned) {
  for (bool crash : {true, false}) {
    SCOPED_TRACE(crash ? "killed" : "ended normally");
    std::string name = UniqueName("xab");
    Handle m(CreateMutexA(nullptr, FALSE, name.c_str()));
    Helper h({"own-mutex", name});
    ASSERT_EQ(h.readLine(), "owned");
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
    Handle ev(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    HANDLE hs[2] = {ev, m};
    if (crash) {
      h.crash();
    } else {
      h.closeInput();
      EXPECT_EQ(h.wait(), 0);
    }
    EXPECT_EQ(WaitForMultipleObjects(2, hs, FALSE, kSafety), WAIT_ABANDONED_0 + 1);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0) << "abandonment is told once";
    EXPECT_TRUE(ReleaseMutex(m));
  }
}

TEST(KernelCrossProcess, WaiterInAnotherProcessGetsAReleasedMutex) {
  std::string name = UniqueName("xrel");
  Handle m(CreateMutexA(nullptr, TRUE, name.c_str()));
  Helper h({"own-mutex", name});  // waits for it
  Sleep(20);
  ASSERT_TRUE(ReleaseMutex(m));
  ASSERT_EQ(h.readLine(), "owned");
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
  h.closeInput();
  EXPECT_EQ(h.wait(), 0);
  EXPECT_EQ(WaitForSingleObject(m, kSafety), WAIT_ABANDONED_0);
  ReleaseMutex(m);
}

}  // namespace
