// The clone that starts children in the parent's memory against fork, the
// general start: every case must look the same to the child and to the
// caller.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "process_internal.h"
#include "process_test_util.h"

namespace {

namespace fs = std::filesystem;
using ProcessStart = zt::SandboxTest;

std::string Seen(const pt::Result& r) {
  std::string s = r.started ? "started code " + std::to_string(r.code) : "refused " + std::to_string(r.error);
  return s + "\nout[" + r.out + "]\nerr[" + r.err + "]";
}

struct Case {
  const char* what;
  std::function<std::string()> run;
};

void OnUsr1(int) {}

// A child's list of descriptors ("3 4 8 ") as the count and the names of
// those it holds of `named`.
std::string KeptOf(const std::string& list, const std::vector<std::pair<const char*, int>>& named) {
  std::istringstream in(list);
  std::vector<int> fds;
  for (int fd; in >> fd;) fds.push_back(fd);
  std::string out = std::to_string(fds.size()) + " kept:";
  for (const auto& [name, fd] : named)
    if (std::find(fds.begin(), fds.end(), fd) != fds.end()) out += std::string(" ") + name;
  return out;
}

// Each case as the caller and the child see it.
std::vector<Case> Cases(zt::Sandbox& box) {
  fs::create_directories(box.native("work/sub"));
  box.writeFile("tools/plain.txt", "data");
  return {
      {"environment block",
       [] {
         std::string env = pt::Block({"A=1", "fam", " ", "LD_main.c"});
         return Seen(pt::Run("proc_child.exe env", &env));
       }},
      {"arguments", [] { return Seen(pt::Run("proc_child.exe args \"a b\" c\\\\\\\"d \"\" C:\\dir\\")); }},
      {"argument vector",
       [] {
         return Seen(pt::RunArgv("proc_child", {"first", "args", "with blank"}));
       }},
      {"exit 0", [] { return Seen(pt::Run("proc_child.exe exit 0")); }},
      {"exit 3", [] { return Seen(pt::Run("proc_child.exe exit 3")); }},
      {"exit 255", [] { return Seen(pt::Run("proc_child.exe exit 255")); }},
      {"ended by a signal", [] { return Seen(pt::Run("proc_child.exe signal 15")); }},
      {"folder", [] { return Seen(pt::Run("proc_child.exe cwd", nullptr, "C:\\WORK\\Sub")); }},
      {"missing folder", [] { return Seen(pt::Run("proc_child.exe cwd", nullptr, "C:\\WORK\\none")); }},
      {"standard streams", [] { return Seen(pt::Run("proc_child.exe echo", nullptr, nullptr, "line one\nline two")); }},
      {"missing program", [] { return Seen(pt::Run("no_such_program.exe")); }},
      {"not a program", [] { return Seen(pt::Run("tools/plain.txt")); }},
      {"loader variable",
       [] {
         std::string env = pt::Block({"LD_PRELOAD=/tmp/x.so"});
         return Seen(pt::Run("proc_child.exe env", &env));
       }},
      {"inherited descriptors",
       [] {
         SECURITY_ATTRIBUTES yes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
         HANDLE ar, aw, br, bw;
         CreatePipe(&ar, &aw, &yes, 0);
         CreatePipe(&br, &bw, nullptr, 0);
         const int stray = open("/dev/null", O_RDONLY);
         // The child's descriptors by what they are here: their numbers are
         // this process's, which other threads' files can move between runs.
         const pt::Result fds = pt::Run("proc_child.exe fds");
         std::string seen = Seen(pt::Result{fds.started, fds.error, fds.code,
                                            KeptOf(fds.out, {{"a-read", pt::FdOf(ar)},
                                                             {"a-write", pt::FdOf(aw)},
                                                             {"b-read", pt::FdOf(br)},
                                                             {"b-write", pt::FdOf(bw)},
                                                             {"stray", stray}}),
                                            fds.err});
         seen += "\n" + Seen(pt::Run("proc_child.exe write-handle " + std::to_string(static_cast<DWORD>(aw)) + " hi"));
         CloseHandle(aw);
         seen += " read[" + pt::ReadAll(ar) + "]";
         seen += "\n" + Seen(pt::Run("proc_child.exe write-handle " + std::to_string(static_cast<DWORD>(bw)) + " hi"));
         close(stray);
         for (HANDLE h : {ar, br, bw}) CloseHandle(h);
         return seen;
       }},
      {"signal state",
       [] {
         // The parent blocks one signal, ignores another and handles a third: the child starts with
         // nothing blocked, the ignored one still ignored and the handled one at its default.
         struct sigaction handle {
         }, ignore{}, wasUsr1, wasHup;
         handle.sa_handler = OnUsr1;
         ignore.sa_handler = SIG_IGN;
         sigaction(SIGUSR1, &handle, &wasUsr1);
         sigaction(SIGHUP, &ignore, &wasHup);
         sigset_t usr2, was;
         sigemptyset(&usr2);
         sigaddset(&usr2, SIGUSR2);
         pthread_sigmask(SIG_BLOCK, &usr2, &was);
         std::string seen = Seen(pt::Run("proc_child.exe state"));
         // The starting thread's own mask is as it was.
         sigset_t after;
         pthread_sigmask(SIG_BLOCK, nullptr, &after);
         for (int sig : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGCHLD})
           seen += " " + std::to_string(sig) + (sigismember(&after, sig) ? " blocked" : " open");
         pthread_sigmask(SIG_SETMASK, &was, nullptr);
         sigaction(SIGHUP, &wasHup, nullptr);
         sigaction(SIGUSR1, &wasUsr1, nullptr);
         return seen;
       }},
      {"new process group",
       [] {
         return Seen(pt::Run("proc_child.exe state", nullptr, nullptr, "", nullptr, TRUE,
                             CREATE_NEW_PROCESS_GROUP | CREATE_NO_WINDOW));
       }},
  };
}

// The signals the child must find ignored: those this process ignores
// (a shell that starts a job in the background ignores SIGINT and SIGQUIT
// for it) with SIGHUP, which the case ignores, and without SIGPIPE, which
// a child gets at its default; as /proc/self/status writes the set.
std::string IgnoredWithHangUp() {
  unsigned long long set = 0;
  for (int sig = 1; sig <= 64; ++sig) {
    struct sigaction now {};
    if (sig != SIGPIPE && sigaction(sig, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
        now.sa_handler == SIG_IGN)
      set |= 1ull << (sig - 1);
  }
  set |= 1ull << (SIGHUP - 1);
  char text[17];
  snprintf(text, sizeof text, "%016llx", set);
  return text;
}

std::vector<std::string> RunAll(const std::vector<Case>& cases) {
  std::vector<std::string> out;
  for (const Case& c : cases) out.push_back(c.run());
  return out;
}

struct ByFork {
  ByFork() { zw::detail::StartChildrenByFork(true); }
  ~ByFork() { zw::detail::StartChildrenByFork(false); }
};

TEST_F(ProcessStart, TheCloneStartsEveryChildAsForkDoes) {
  const std::vector<Case> cases = Cases(sandbox());
  const std::vector<std::string> cloned = RunAll(cases);
  std::vector<std::string> forked;
  {
    ByFork fork;
    forked = RunAll(cases);
  }
  ASSERT_EQ(cloned.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cloned[i], forked[i]) << cases[i].what;

  // The comparison sees the child at all: a few cases by what they must show.
  EXPECT_EQ(cloned[4], "started code 3\nout[]\nerr[]");
  EXPECT_EQ(cloned[7], "started code 0\nout[" + sandbox().native("work/sub") + "]\nerr[]");
  EXPECT_NE(cloned[13].find(" kept: a-read a-write]"), std::string::npos) << cloned[13];
  EXPECT_NE(cloned[14].find("SigBlk:\t0000000000000000"), std::string::npos) << cloned[14];
  EXPECT_NE(cloned[14].find("SigIgn:\t" + IgnoredWithHangUp()), std::string::npos) << cloned[14];
  EXPECT_NE(cloned[14].find("2 open 15 open 10 open 12 blocked 17 open"), std::string::npos) << cloned[14];
  EXPECT_NE(cloned[15].find("leads its group"), std::string::npos) << cloned[15];
}

// A parent with a gibibyte of touched memory starts its children as a
// small one does (the clone copies none of it; bench/child_start_bench
// shows the time).
TEST_F(ProcessStart, ALargeParentStartsItsChildrenAsASmallOneDoes) {
  const std::vector<Case> cases = Cases(sandbox());
  const std::vector<std::string> small = RunAll(cases);
  constexpr std::size_t kBytes = std::size_t{1} << 30;
  void* big = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(big, MAP_FAILED);
  const long page = sysconf(_SC_PAGESIZE);
  for (std::size_t at = 0; at < kBytes; at += static_cast<std::size_t>(page)) static_cast<char*>(big)[at] = 1;
  const std::vector<std::string> large = RunAll(cases);
  munmap(big, kBytes);
  ASSERT_EQ(large.size(), small.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(large[i], small[i]) << cases[i].what;
}

}  // namespace
