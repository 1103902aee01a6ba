#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process_test_util.h"
#include "win/env.h"

namespace {

namespace fs = std::filesystem;
using Process = zt::SandboxTest;

void MakeExecutable(const std::string& nativePath) {
  fs::permissions(nativePath, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                  fs::perm_options::replace);
}

std::set<int> ParseFds(const std::string& text) {
  std::set<int> out;
  std::istringstream in(text);
  for (int fd; in >> fd;) out.insert(fd);
  return out;
}

// Words at blanks and tabs outside quotes; an empty pair of quotes is a
// word; the quotes kept or removed; backslashes plain.
TEST(QuotedWords, SplitAtBlanksOutsideQuotes) {
  using W = std::vector<std::string>;
  struct Case {
    const char* text;
    W removed, kept;
  } cases[] = {
      {"", {}, {}},
      {" \t ", {}, {}},
      {"t0 : t1", {"t0", ":", "t1"}, {"t0", ":", "t1"}},
      {"  a\tb  ", {"a", "b"}, {"a", "b"}},
      {"\"a b\" c", {"a b", "c"}, {"\"a b\"", "c"}},
      {"x\"y z\"w v", {"xy zw", "v"}, {"x\"y z\"w", "v"}},
      {"\"\" a", {"", "a"}, {"\"\"", "a"}},
      {"a \"open to end", {"a", "open to end"}, {"a", "\"open to end"}},
      {"C:\\dir\\ \\\"q", {"C:\\dir\\", "\\q"}, {"C:\\dir\\", "\\\"q"}},
      {"\"a\t\"\"b c\"", {"a\tb c"}, {"\"a\t\"\"b c\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(zw::SplitQuotedWords(c.text, true), c.removed);
    EXPECT_EQ(zw::SplitQuotedWords(c.text, false), c.kept);
  }
}

TEST_F(Process, ArgumentBlockReachesTheChildEnvironmentExactly) {
  const std::vector<std::string> block = {" ", " ", " ", " ", "fam", "home", "/tmp/x", "-V"};
  std::string env = pt::Block(block);
  auto r = pt::Run("proc_child.exe env", &env);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(pt::SplitNul(r.out), block);

  auto a = pt::RunArgv("proc_child", {"proc_child", "env"}, &block);
  ASSERT_TRUE(a.started) << a.error;
  EXPECT_EQ(pt::SplitNul(a.out), block);

  // An empty block is an empty environment.
  std::string none = pt::Block({});
  auto e = pt::Run("proc_child.exe env", &none);
  ASSERT_TRUE(e.started);
  EXPECT_EQ(e.out, "");
}

TEST_F(Process, LoaderVariablesNeverComeInThroughABlock) {
  for (const char* entry : {"LD_PRELOAD=/tmp/evil.so", "LD_LIBRARY_PATH=/tmp", "LD_AUDIT=x.so", "LD_=x"}) {
    std::vector<std::string> entries = {"A=1", entry};
    std::string env = pt::Block(entries);
    auto r = pt::Run("proc_child.exe env", &env);
    EXPECT_FALSE(r.started) << entry;
    EXPECT_EQ(r.error, static_cast<DWORD>(ERROR_BAD_ENVIRONMENT)) << entry;
    auto a = pt::RunArgv("proc_child", {"proc_child", "env"}, &entries);
    EXPECT_FALSE(a.started) << entry;
    EXPECT_EQ(a.error, static_cast<DWORD>(ERROR_BAD_ENVIRONMENT)) << entry;
  }
  EXPECT_FALSE(zw::SystemErrorText(ERROR_BAD_ENVIRONMENT).empty());

  // Only the loader's own spelling is refused; an argument such as a file
  // name "LD_main.c" in a -z@ block is no variable at all.
  const std::vector<std::string> harmless = {"ld_preload=x", "XLD_PRELOAD=y", "-DLD_X", "LD_main.c"};
  std::string env = pt::Block(harmless);
  auto r = pt::Run("proc_child.exe env", &env);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(pt::SplitNul(r.out), harmless);
}

TEST_F(Process, ArgumentsFollowTheCommandLineRules) {
  auto r = pt::Run("proc_child.exe args \"a b\" c\\\\\\\"d \"\" C:\\dir\\");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(pt::SplitNul(r.out),
            (std::vector<std::string>{"proc_child.exe", "args", "a b", "c\\\"d", "", "C:\\dir\\"}));

  auto a = pt::RunArgv("proc_child", {"first", "args", "with blank", "\"q\""});
  ASSERT_TRUE(a.started) << a.error;
  EXPECT_EQ(pt::SplitNul(a.out), (std::vector<std::string>{"first", "args", "with blank", "\"q\""}));
}

TEST_F(Process, ExitCodesReachTheParent) {
  for (int code : {0, 1, 3, 255}) {
    auto r = pt::Run("proc_child.exe exit " + std::to_string(code));
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.code, static_cast<DWORD>(code));
  }
}

TEST_F(Process, ChildEndedBySignalAnswersANonZeroCode) {
  for (int sig : {SIGTERM, SIGKILL, SIGUSR1}) {
    auto r = pt::Run("proc_child.exe signal " + std::to_string(sig));
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.code, 0xC0000000u | static_cast<DWORD>(sig)) << sig;
  }
}

std::set<std::string> ThreadIds() {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator("/proc/self/task")) out.insert(e.path().filename().string());
  return out;
}

// The threads the layer starts for a child block every signal, so one sent to the process is taken by a
// thread of the program, where the program's blocking applies.
TEST_F(Process, TheLayersThreadsLeaveSignalsToTheProgram) {
  // Whatever the starting thread blocks.
  sigset_t none, was;
  sigemptyset(&none);
  pthread_sigmask(SIG_SETMASK, &none, &was);
  const std::set<std::string> before = ThreadIds();
  HANDLE inR, inW;
  ASSERT_TRUE(CreatePipe(&inR, &inW, nullptr, 0));
  zw::ChildStdio io;
  io.input = inR;
  PROCESS_INFORMATION pi{};
  const BOOL created = zw::CreateProcessArgv("proc_child", {"proc_child", "hold"}, nullptr, "", io, &pi);
  pthread_sigmask(SIG_SETMASK, &was, nullptr);
  ASSERT_TRUE(created);
  CloseHandle(inR);
  int started = 0;
  for (const std::string& tid : ThreadIds()) {
    if (before.count(tid)) continue;
    ++started;
    std::ifstream status("/proc/self/task/" + tid + "/status");
    unsigned long long blocked = 0;
    for (std::string line; std::getline(status, line);)
      if (line.rfind("SigBlk:", 0) == 0) blocked = std::stoull(line.substr(7), nullptr, 16);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGCHLD})
      EXPECT_TRUE(blocked & (1ull << (signal - 1))) << "thread " << tid << " takes signal " << signal;
  }
  EXPECT_GT(started, 0) << "the child's waiter runs in a thread of its own";
  CloseHandle(inW);
  EXPECT_EQ(pt::WaitExitCode(pi.hProcess), 0u);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

TEST_F(Process, RunningChildIsStillActiveUntilItEndsOrIsTerminated) {
  HANDLE inR, inW;
  ASSERT_TRUE(CreatePipe(&inR, &inW, nullptr, 0));
  zw::ChildStdio io;
  io.input = inR;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(zw::CreateProcessArgv("proc_child", {"proc_child", "hold"}, nullptr, "", io, &pi));
  CloseHandle(inR);
  EXPECT_EQ(GetProcessId(pi.hProcess), pi.dwProcessId);
  EXPECT_EQ(WaitForInputIdle(pi.hProcess, 1000), 0u);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(zw::ProcessAlive(pi.dwProcessId));
  EXPECT_TRUE(zw::ProcessAlive(GetCurrentProcessId()));

  ASSERT_TRUE(TerminateProcess(pi.hProcess, 42));
  // The thread handle is signalled with the process.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, pt::kSafetyMs), WAIT_OBJECT_0);
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_FALSE(TerminateProcess(pi.hProcess, 1)) << "already ended";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_FALSE(zw::ProcessAlive(pi.dwProcessId)) << "an ended child no longer runs";
  EXPECT_FALSE(zw::ProcessAlive(0));
  CloseHandle(inW);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);

  // One that ends by itself, waited for among other objects.
  ASSERT_TRUE(CreatePipe(&inR, &inW, nullptr, 0));
  io.input = inR;
  ASSERT_TRUE(zw::CreateProcessArgv("proc_child", {"proc_child", "hold"}, nullptr, "", io, &pi));
  CloseHandle(inR);
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE both[2] = {never, pi.hProcess};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  CloseHandle(inW);  // the child reads end of input and exits 0
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, pt::kSafetyMs), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(pt::WaitExitCode(pi.hProcess), 0u);
  CloseHandle(never);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

TEST_F(Process, ChildThatEndsWithItsParentGoesWhenTheParentIsKilled) {
  HANDLE outR, outW;
  ASSERT_TRUE(CreatePipe(&outR, &outW, nullptr, 0));
  zw::ChildStdio io;
  io.output = outW;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(zw::CreateProcessArgv("proc_child", {"proc_child", "spawn-pause"}, nullptr, "", io, &pi));
  CloseHandle(outW);
  // The grandchild's process id, on one line.
  const pid_t grandchild = pt::ReadPid(outR);
  ASSERT_GT(grandchild, 0) << "no process id from the parent";
  EXPECT_EQ(kill(grandchild, 0), 0) << "the grandchild runs while its parent does";
  ASSERT_TRUE(TerminateProcess(pi.hProcess, 9));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, pt::kSafetyMs), WAIT_OBJECT_0);
  // The grandchild ends and is reaped by whoever adopted it.
  EXPECT_TRUE(pt::WaitGone(grandchild)) << "the grandchild outlived its parent";
  CloseHandle(outR);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

// A job ends the process it holds with the programs that one started (a
// shell's background sleep here), which TerminateProcess alone leaves.
TEST_F(Process, AJobEndsItsProcessWithItsDescendants) {
  HANDLE outR, outW;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  ASSERT_TRUE(CreatePipe(&outR, &outW, &inherit, 0));
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = outW;
  PROCESS_INFORMATION pi{};
  char line[] = "/bin/sh -c \"sleep 600 & echo $!; wait\"";
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  ASSERT_TRUE(job);
  ASSERT_TRUE(
      CreateProcessA(nullptr, line, nullptr, nullptr, TRUE, CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si, &pi));
  CloseHandle(outW);
  ASSERT_TRUE(AssignProcessToJobObject(job, pi.hProcess));
  const pid_t sleeper = pt::ReadPid(outR);
  ASSERT_GT(sleeper, 0) << "no process id from the shell";
  ASSERT_TRUE(TerminateJobObject(job, 7));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, pt::kSafetyMs), WAIT_OBJECT_0);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_TRUE(pt::WaitGone(sleeper)) << "the shell's sleep outlived the job";
  EXPECT_TRUE(TerminateJobObject(job, 1)) << "an ended member is passed over";
  EXPECT_FALSE(CreateJobObjectA(nullptr, "named"));
  CloseHandle(job);
  CloseHandle(outR);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

TEST_F(Process, FailuresToStartAreReportedByCreateProcess) {
  sandbox().writeFile("tools/plain.txt", "data");
  sandbox().writeFile("tools/badinterp", "#!/nonexistent/interpreter\n");
  MakeExecutable(sandbox().native("tools/badinterp"));
  sandbox().writeFile("tools/garbage", std::string("\x01\x02\x03 not a program", 18));
  MakeExecutable(sandbox().native("tools/garbage"));
  struct Case {
    const char* app;
    const char* line;
    const char* cwd;
    DWORD error;
  } cases[] = {
      {nullptr, "no_such_program_zq -x", nullptr, ERROR_FILE_NOT_FOUND},
      {nullptr, "C:\\missing\\tool.exe", nullptr, ERROR_PATH_NOT_FOUND},
      {"C:\\tools\\missing.exe", "missing", nullptr, ERROR_FILE_NOT_FOUND},
      {nullptr, "C:\\tools\\plain.txt", nullptr, ERROR_ACCESS_DENIED},
      {nullptr, "C:\\tools\\badinterp", nullptr, ERROR_FILE_NOT_FOUND},
      {nullptr, "C:\\tools\\garbage", nullptr, ERROR_BAD_EXE_FORMAT},
      {nullptr, "proc_child.exe exit 0", "C:\\no\\such\\folder", ERROR_DIRECTORY},
      {nullptr, "   ", nullptr, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    auto r = pt::Run(c.line, nullptr, c.cwd, "", c.app);
    EXPECT_FALSE(r.started) << c.line;
    EXPECT_EQ(r.error, c.error) << c.line;
  }

  STARTUPINFOA si{};
  PROCESS_INFORMATION pi{};
  char line[] = "proc_child.exe exit 0";
  EXPECT_FALSE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(pi.hProcess, nullptr);
}

TEST_F(Process, StandardStreamsGoThroughPipes) {
  auto r = pt::Run("proc_child.exe echo", nullptr, nullptr, "hello\r\nworld");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.out, "hello\r\nworld");
  EXPECT_EQ(r.err, "E:12");

  // More than a pipe holds, in both directions at once.
  std::string big(300000, 'x');
  for (std::size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>('a' + i % 26);
  r = pt::Run("proc_child.exe echo", nullptr, nullptr, big);
  EXPECT_EQ(r.out, big);
  EXPECT_EQ(r.err, "E:300000");
}

TEST_F(Process, ProgramNamesAreFoundAsOnWindows) {
  // The folder of the running program comes first; "X.exe" is the file X.
  for (const char* name : {"proc_child.exe", "PROC_CHILD.EXE", "proc_child", "Proc_Child"}) {
    auto r = pt::Run(std::string(name) + " exit 7");
    ASSERT_TRUE(r.started) << name << " " << r.error;
    EXPECT_EQ(r.code, 7u) << name;
  }

  // Then PATH, here set in Windows form.
  sandbox().writeFile("tools/greet", "#!/bin/sh\necho hi-from-path\n");
  MakeExecutable(sandbox().native("tools/greet"));
  const char* oldPath = std::getenv("PATH");
  sandbox().setEnv("PATH", oldPath ? std::optional<std::string>(oldPath) : std::nullopt);
  std::string winPath = "C:\\Tools;" + zw::GetEnv("PATH").value_or("");
  ASSERT_TRUE(SetEnvironmentVariableA("PATH", winPath.c_str()));
  auto r = pt::Run("greet.exe");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.out, "hi-from-path\n");
  EXPECT_EQ(zw::FindProgram("greet"), sandbox().native("tools/greet"));

  // Never the current folder, as itself or as an empty or relative entry of PATH: a program beside a
  // document does not run in place of the one PATH names.
  sandbox().writeFile("cur/greet", "#!/bin/sh\necho hi-from-here\n");
  MakeExecutable(sandbox().native("cur/greet"));
  sandbox().writeFile("cur/onlyhere", "#!/bin/sh\necho only-here\n");
  MakeExecutable(sandbox().native("cur/onlyhere"));
  ASSERT_EQ(chdir(sandbox().native("cur").c_str()), 0);
  r = pt::Run("greet");
  EXPECT_EQ(r.out, "hi-from-path\n");
  EXPECT_EQ(zw::FindProgram("greet"), sandbox().native("tools/greet"));
  for (const char* path : {"", ".", "C:\\Tools;;.;cur"}) {
    ASSERT_TRUE(SetEnvironmentVariableA("PATH", path));
    EXPECT_EQ(zw::FindProgram("onlyhere"), "") << "PATH=" << path;
    EXPECT_FALSE(pt::Run("onlyhere").started) << "PATH=" << path;
  }
  // Named with its folder, it runs from there.
  r = pt::Run(".\\onlyhere");
  EXPECT_EQ(r.out, "only-here\n");
  ASSERT_TRUE(SetEnvironmentVariableA("PATH", winPath.c_str()));

  // An application name is taken as it is, never searched.
  r = pt::Run("greet", nullptr, nullptr, "", "C:\\tools\\greet.exe");
  EXPECT_EQ(r.out, "hi-from-path\n");
  ASSERT_EQ(chdir("/"), 0);
  r = pt::Run("greet", nullptr, nullptr, "", "greet.exe");
  EXPECT_FALSE(r.started);
  EXPECT_EQ(r.error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Process, ChildRunsInTheGivenFolder) {
  fs::create_directories(sandbox().native("work/sub"));
  auto r = pt::Run("proc_child.exe cwd", nullptr, "C:\\WORK\\Sub");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.out, sandbox().native("work/sub"));
}

TEST_F(Process, OnlyInheritableHandlesReachTheChild) {
  SECURITY_ATTRIBUTES yes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE ar, aw, br, bw, cr, cw;
  ASSERT_TRUE(CreatePipe(&ar, &aw, &yes, 0));
  ASSERT_TRUE(CreatePipe(&br, &bw, nullptr, 0));
  ASSERT_TRUE(CreatePipe(&cr, &cw, nullptr, 0));
  ASSERT_TRUE(SetHandleInformation(cw, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
  // A descriptor opened outside the layer without close-on-exec.
  int stray = open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 0);

  auto r = pt::Run("proc_child.exe fds");
  ASSERT_TRUE(r.started) << r.error;
  auto fds = ParseFds(r.out);
  for (HANDLE h : {ar, aw, cw}) EXPECT_TRUE(fds.count(pt::FdOf(h))) << pt::FdOf(h) << " in " << r.out;
  for (HANDLE h : {br, bw, cr}) EXPECT_FALSE(fds.count(pt::FdOf(h))) << pt::FdOf(h) << " in " << r.out;
  EXPECT_FALSE(fds.count(stray));

  // Without inheritance the child has its standard descriptors only.
  r = pt::Run("proc_child.exe fds", nullptr, nullptr, "", nullptr, FALSE);
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.out, "");
  close(stray);
  for (HANDLE h : {ar, aw, br, bw, cr, cw}) CloseHandle(h);
}

TEST_F(Process, ChildFindsAnInheritedPipeByItsHandleValue) {
  SECURITY_ATTRIBUTES yes{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE r1, w1, r2, w2;
  ASSERT_TRUE(CreatePipe(&r1, &w1, &yes, 0));
  ASSERT_TRUE(CreatePipe(&r2, &w2, nullptr, 0));
  auto r = pt::Run("proc_child.exe write-handle " + std::to_string(static_cast<DWORD>(w1)) + " hello");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.code, 0u);
  CloseHandle(w1);
  EXPECT_EQ(pt::ReadAll(r1), "hello");

  r = pt::Run("proc_child.exe write-handle " + std::to_string(static_cast<DWORD>(w2)) + " hello");
  EXPECT_EQ(r.code, 2u) << "a handle that was not inherited";
  for (HANDLE h : {r1, r2, w2}) CloseHandle(h);
}

TEST_F(Process, StandardHandlesStandForDescriptorsZeroToTwo) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  EXPECT_EQ(out, GetStdHandle(STD_OUTPUT_HANDLE));
  EXPECT_EQ(pt::FdOf(GetStdHandle(STD_INPUT_HANDLE)), 0);
  EXPECT_EQ(pt::FdOf(out), 1);
  EXPECT_EQ(pt::FdOf(GetStdHandle(STD_ERROR_HANDLE)), 2);
  EXPECT_EQ(GetStdHandle(12345), INVALID_HANDLE_VALUE);

  // Closing the handle leaves the descriptor open.
  ASSERT_TRUE(CloseHandle(out));
  EXPECT_NE(fcntl(1, F_GETFD), -1);
  out = GetStdHandle(STD_OUTPUT_HANDLE);
  EXPECT_EQ(pt::FdOf(out), 1);

  // A child given no standard handles gets what SetStdHandle set.
  HANDLE r, w;
  ASSERT_TRUE(CreatePipe(&r, &w, nullptr, 0));
  ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, w));
  EXPECT_EQ(GetStdHandle(STD_OUTPUT_HANDLE), w);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(zw::CreateProcessArgv("proc_child", {"proc_child", "args", "x"}, nullptr, "", {}, &pi));
  ASSERT_TRUE(SetStdHandle(STD_OUTPUT_HANDLE, out));
  CloseHandle(w);
  EXPECT_EQ(pt::ReadAll(r), std::string("proc_child\0args\0x\0", 18));
  EXPECT_EQ(pt::WaitExitCode(pi.hProcess), 0u);
  for (HANDLE h : {r, pi.hProcess, pi.hThread}) CloseHandle(h);
}

TEST_F(Process, PeekNamedPipeLooksWithoutTaking) {
  HANDLE r, w;
  ASSERT_TRUE(CreatePipe(&r, &w, nullptr, 0));
  DWORD got = 99, avail = 99, left = 99;
  ASSERT_TRUE(PeekNamedPipe(r, nullptr, 0, nullptr, &avail, nullptr));
  EXPECT_EQ(avail, 0u);

  pt::WriteAll(w, "abcdef");
  char buf[8] = {};
  ASSERT_TRUE(PeekNamedPipe(r, buf, 4, &got, &avail, &left));
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(avail, 6u);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  CloseHandle(w);
  EXPECT_EQ(pt::ReadAll(r), "abcdef") << "peeking took nothing";

  EXPECT_FALSE(PeekNamedPipe(r, buf, 4, &got, &avail, &left));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
  CloseHandle(r);
  EXPECT_FALSE(PeekNamedPipe(r, buf, 4, &got, &avail, &left));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Process, ConcurrentStartsKeepTheirStreamsApart) {
  std::vector<std::thread> threads;
  std::vector<std::string> failures(8);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 4; ++i) {
        std::string input = "thread " + std::to_string(t) + " run " + std::to_string(i);
        auto r = pt::Run("proc_child.exe echo", nullptr, nullptr, input);
        if (!r.started || r.out != input || r.code != 0) failures[t] += "[" + input + " -> " + r.out + "]";
      }
    });
  }
  for (auto& th : threads) th.join();
  for (const auto& f : failures) EXPECT_EQ(f, "");
}

TEST(CommandLine, SplitsByTheMsvcRules) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog  \ta\t b  ", {"prog", "a", "b"}},
      {"\"C:\\Program Files\\x.exe\" -o out", {"C:\\Program Files\\x.exe", "-o", "out"}},
      {"C:\\dir\\prog.exe a\\b \\\\server", {"C:\\dir\\prog.exe", "a\\b", "\\\\server"}},
      {"p \"a b\" c", {"p", "a b", "c"}},
      {"p \"ab\\\"c\" \"\\\\\" d", {"p", "ab\"c", "\\", "d"}},
      {"p a\\\\\\b d\"e f\"g h", {"p", "a\\\\\\b", "de fg", "h"}},
      {"p a\\\\\\\"b c d", {"p", "a\\\"b", "c", "d"}},
      {"p a\\\\\\\\\"b c\" d e", {"p", "a\\\\b c", "d", "e"}},
      {"p a\"b\"\" c d", {"p", "ab\" c d"}},
      {"p \"\" x \"unclosed tail", {"p", "", "x", "unclosed tail"}},
      {"p -z@", {"p", "-z@"}},
      {"\"C:\\a b\\\" x", {"C:\\a b\\", "x"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(zw::SplitCommandLine(c.line), c.words) << c.line;
}

TEST(CommandLine, JoinedWordsSplitBackUnchanged) {
  const std::vector<std::vector<std::string>> lists = {
      {"prog"},
      {"C:\\Program Files\\q.exe", "a b", "", "tail\\", "with \"quote\"", "\\\\\"", "x\\\\ y\\"},
      {"p", "\t", "\\", "\"", "a\\\\b", "-Dx=\"1 2\""},
  };
  for (const auto& words : lists) EXPECT_EQ(zw::SplitCommandLine(zw::JoinCommandLine(words)), words);
}

}  // namespace
