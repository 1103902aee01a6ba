// Runs that end early: a driver killed while its pass works, and a disk that takes no more bytes.  The
// passes end with the driver, a full disk is named on the standard error stream, and an old output
// stays whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "helpers/configurations.h"
#include "helpers/programrun.h"
#include "testkit/wait.h"
#include "win/process.h"
#include "win/pathmap.h"

namespace {

namespace fs = std::filesystem;

using e2e::ReadAll;
using e2e::WriteAll;

class Interrupted : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zelt-interrupted-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    work_ = root_ / "work";
    tmp_ = root_ / "tmp";
    fs::create_directories(work_);
    fs::create_directories(tmp_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  std::vector<std::string> environment() const {
    return zt::WithSanitizerEnvironment({"PATH=/usr/bin:/bin", "TMP=" + tmp_.string(), "TZ=UTC",
                                         "SOURCE_DATE_EPOCH=1059458845", "QRHOME=" + zw::ToWindows(ZELT_RUN_TREE)});
  }
  static std::string program(const std::string& name) { return std::string(ZELT_RUN_TREE) + "/bin/" + name; }

  // Runs the program with files limited to no byte at all (as on a full disk; SIGXFSZ ignored, so a write
  // fails with an error); standard output and error come back through a pipe.
  e2e::Outcome runOnFullDisk(const std::string& name, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"sh", "-c", "ulimit -f 0; trap '' XFSZ; exec \"$0\" \"$@\"", program(name)};
    argv.insert(argv.end(), args.begin(), args.end());
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    e2e::Outcome o;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return o;
    zw::ChildStdio stdio;
    stdio.output = stdio.error = writeEnd;
    PROCESS_INFORMATION info{};
    const std::vector<std::string> env = environment();
    o.started = zw::CreateProcessArgv("/bin/sh", argv, &env, zw::ToWindows(work_.string()), stdio, &info);
    CloseHandle(writeEnd);
    if (o.started) {
      char buf[4096];
      DWORD got = 0;
      while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) o.text.append(buf, got);
      WaitForSingleObject(info.hProcess, INFINITE);
      DWORD code = 0;
      GetExitCodeProcess(info.hProcess, &code);
      o.status = static_cast<int>(code);
      CloseHandle(info.hProcess);
      CloseHandle(info.hThread);
    }
    CloseHandle(readEnd);
    const std::string report = zt::SanitizerReport(o.text);
    EXPECT_TRUE(report.empty()) << name << ":\n" << report;
    return o;
  }

  std::vector<std::string> leftIn(const fs::path& folder, const std::vector<std::string>& keep) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      bool kept = false;
      for (const std::string& k : keep) kept = kept || k == name;
      if (!kept) names.push_back(name);
    }
    return names;
  }

  fs::path root_, work_, tmp_;
};

TEST_F(Interrupted, AKilledDriverEndsItsPass) {
  // A unit the parser works on for a while.
  std::string source;
  for (int i = 0; i < 200000; ++i) source += "int g" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  WriteAll(work_ / "big.c", source);
  PROCESS_INFORMATION info{};
  const std::vector<std::string> env = environment();
  const fs::path log = root_ / "log.txt";
  HANDLE out = CreateFileA(zw::ToWindows(log.string()).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  zw::ChildStdio stdio;
  stdio.output = stdio.error = out;
  ASSERT_TRUE(zw::CreateProcessArgv(program("qrdrive"), {"qrdrive", "-c", "big.c"}, &env, zw::ToWindows(work_.string()),
                                    stdio, &info));
  CloseHandle(out);
  std::vector<DWORD> passes;
  ASSERT_TRUE(zt::WaitUntil([&] {
    passes = zw::ChildProcesses(info.dwProcessId);
    return !passes.empty() || WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0;
  }));
  ASSERT_FALSE(passes.empty()) << "the driver ended before its first pass was seen: " << ReadAll(log);
  ASSERT_TRUE(TerminateProcess(info.hProcess, 137));  // SIGKILL: the driver cannot clean up
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  for (DWORD pass : passes)
    EXPECT_TRUE(zt::WaitUntil([&] { return !zw::ProcessRunning(pass); })) << "pass " << pass << " outlived it";
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  // Nothing the pass made stays beside the source.
  EXPECT_EQ(leftIn(work_, {"big.c"}), std::vector<std::string>{});
}

// The driver's own temporaries in TMP (its message file, the intermediates between passes, the passes'
// standard streams and the .ver file): a run killed by SIGKILL leaves them, a run beside it keeps its hands
// off them while the killed one lives, and the next run after the kill removes them.
TEST_F(Interrupted, TheDriversTemporariesOfAKilledRunGoWithTheNextRun) {
  WriteAll(tmp_ / "probe", "");
  const bool marks = ::setxattr((tmp_ / "probe").c_str(), "user.probe", "1", 1, 0) == 0;
  fs::remove(tmp_ / "probe");
  if (!marks) GTEST_SKIP() << "the file system keeps no extended attributes: work files are never swept there";
  std::string source;
  for (int i = 0; i < 200000; ++i) source += "int g" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  WriteAll(work_ / "big.c", source);
  WriteAll(work_ / "small.c", "int f(void) { return 1; }\n");
  const std::vector<std::string> env = environment();
  auto driversOwn = [&] {
    std::vector<std::string> names;
    for (const std::string& name : leftIn(tmp_, {}))
      for (const char* prefix : {"TC", "TA", "TB", "STD"})
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    for (const std::string& name : leftIn(tmp_, {}))
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ver") == 0) names.push_back(name);
    return names;
  };
  auto compile = [&](const char* file) {
    e2e::Outcome o = e2e::RunProgram(program("qrdrive"), {"qrdrive", "-c", file}, env, work_, root_ / "small.txt");
    return o.started && !o.signalled && !o.timedOut && o.status == 0 ? std::string() : o.text + "(failed)";
  };

  PROCESS_INFORMATION info{};
  zw::ChildStdio stdio;
  ASSERT_TRUE(zw::CreateProcessArgv(program("qrdrive"), {"qrdrive", "-c", "big.c"}, &env, zw::ToWindows(work_.string()),
                                    stdio, &info));
  std::vector<DWORD> passes;
  ASSERT_TRUE(zt::WaitUntil([&] {
    passes = zw::ChildProcesses(info.dwProcessId);
    return !passes.empty() || WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0;
  }));
  ASSERT_FALSE(passes.empty()) << "the driver ended before its first pass was seen";
  const std::vector<std::string> live = driversOwn();
  EXPECT_FALSE(live.empty());
  // A run beside the live one leaves its files alone.
  EXPECT_EQ(compile("small.c"), "");
  for (const std::string& name : live) EXPECT_TRUE(fs::exists(tmp_ / name)) << name << " of the live run went";

  ASSERT_TRUE(TerminateProcess(info.hProcess, 137));  // SIGKILL: the driver cannot clean up
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  for (DWORD pass : passes) EXPECT_TRUE(zt::WaitUntil([&] { return !zw::ProcessRunning(pass); }));
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  EXPECT_FALSE(driversOwn().empty()) << "the killed run left nothing to sweep";
  EXPECT_EQ(compile("small.c"), "");
  EXPECT_EQ(driversOwn(), std::vector<std::string>{});
}

// A driver ended by SIGINT, SIGTERM or SIGHUP in the middle of its pass takes every temporary of its run
// along (its message file, the intermediates, the pass's standard streams, the .ver file), and the pass
// ends with it; in both configurations of the shipped template.
class InterruptedRun : public Interrupted, public ::testing::WithParamInterface<const char*> {};

TEST_P(InterruptedRun, AnEndedDriverLeavesNoTemporary) {
  std::string source;
  for (int i = 0; i < 200000; ++i) source += "int g" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  WriteAll(work_ / "big.c", source);
  const std::vector<std::string> env = environment();
  std::vector<std::string> argv = {"qrdrive"};
  for (const std::string& o : e2e::ConfigurationOptions(GetParam())) argv.push_back(o);
  argv.insert(argv.end(), {"-c", "big.c"});
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    PROCESS_INFORMATION info{};
    zw::ChildStdio stdio;
    ASSERT_TRUE(zw::CreateProcessArgv(program("qrdrive"), argv, &env, zw::ToWindows(work_.string()), stdio, &info));
    // In its first pass, with every temporary of the run made.
    std::vector<DWORD> passes;
    ASSERT_TRUE(zt::WaitUntil([&] {
      passes = zw::ChildProcesses(info.dwProcessId);
      return !passes.empty() || WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0;
    }));
    ASSERT_FALSE(passes.empty()) << "the driver ended before its first pass was seen";
    const std::vector<std::string> made = leftIn(tmp_, {});
    EXPECT_NE(std::find(made.begin(), made.end(), "big.ver"), made.end()) << ::testing::PrintToString(made);
    ASSERT_EQ(::kill(static_cast<pid_t>(info.dwProcessId), signal), 0);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    // The interrupt ends the driver with status 2; the other two end it by the signal itself.
    EXPECT_EQ(code, signal == SIGINT ? 2u : (0xC0000000u | static_cast<DWORD>(signal)));
    for (DWORD pass : passes) EXPECT_TRUE(zt::WaitUntil([&] { return !zw::ProcessRunning(pass); }));
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    EXPECT_EQ(leftIn(tmp_, {}), std::vector<std::string>{});
    EXPECT_EQ(leftIn(work_, {"big.c"}), std::vector<std::string>{});
  }
}

// A pass that is told to end still writes (here: appends to the .ver file, as the parser does when it
// starts).  The ended driver ends its pass and waits for it before its files go, so none comes back.
TEST_F(Interrupted, AnEndedDriverOutlivesItsPassSoNoFileComesBack) {
  const fs::path family = root_ / "family";
  fs::create_directories(family / "bin");
  const fs::path ready = root_ / "ready";
  const fs::path ver = tmp_ / "x.ver";
  WriteAll(family / "bin" / "qrparse",
           "#!/bin/sh\n"
           "trap 'kill $s; echo again >> \"" +
               ver.string() +
               "\"; exit 0' TERM\n"
               "/bin/sleep 100000 & s=$!\n"
               ": > \"" +
               ready.string() +
               "\"\n"
               "wait $s\n");
  fs::permissions(family / "bin" / "qrparse", fs::perms::owner_all, fs::perm_options::replace);
  WriteAll(work_ / "x.c", "int x;\n");
  std::vector<std::string> env = environment();
  env.push_back("QRHOMEVorn=" + zw::ToWindows(family.string()));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    fs::remove(ready);
    PROCESS_INFORMATION info{};
    zw::ChildStdio stdio;
    ASSERT_TRUE(zw::CreateProcessArgv(program("qrdrive"), {"qrdrive", "-c", "x.c"}, &env, zw::ToWindows(work_.string()),
                                      stdio, &info));
    ASSERT_TRUE(
        zt::WaitUntil([&] { return fs::exists(ready) || WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0; }));
    ASSERT_TRUE(fs::exists(ready)) << "the driver ended before its pass was ready";
    const std::vector<DWORD> passes = zw::ChildProcesses(info.dwProcessId);
    EXPECT_TRUE(fs::exists(ver));
    ASSERT_EQ(::kill(static_cast<pid_t>(info.dwProcessId), signal), 0);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    EXPECT_EQ(code, signal == SIGINT ? 2u : (0xC0000000u | static_cast<DWORD>(signal)));
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    for (DWORD pass : passes) EXPECT_TRUE(zt::WaitUntil([&] { return !zw::ProcessRunning(pass); }));
    EXPECT_EQ(leftIn(tmp_, {}), std::vector<std::string>{});
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(tmp_)) fs::remove(e.path(), ec);
  }
}

INSTANTIATE_TEST_SUITE_P(Interrupted, InterruptedRun, ::testing::ValuesIn(e2e::kConfigurations));

TEST_F(Interrupted, AFullDiskIsNamedAndKeepsThePreviousOutput) {
  WriteAll(work_ / "ok.c", "int main(void) { return 0; }\n");
  e2e::Outcome drive = runOnFullDisk("qrdrive", {"-c", "ok.c"});
  EXPECT_NE(drive.status, 0);
  EXPECT_NE(drive.text.find("qrdrive-Fatal-23 : Can't write \""), std::string::npos) << drive.text;
  EXPECT_EQ(leftIn(tmp_, {}), std::vector<std::string>{});

  fs::copy_file(std::string(ZELT_SOURCE_DIR) + "/toolchain/qrbind/testdata/a.rel", work_ / "a.rel");
  fs::copy_file(std::string(ZELT_SOURCE_DIR) + "/toolchain/qrtrans/testdata/arith.asm", work_ / "ok.asm");
  const struct {
    const char* program;
    std::vector<std::string> args;
    const char* output;
  } cases[] = {
      {"qrbind", {"a.rel"}, "a.abs"},
      {"qrtrans", {"ok.asm"}, "ok.rel"},
  };
  for (const auto& c : cases) {
    WriteAll(work_ / c.output, "previous");
    e2e::Outcome o = runOnFullDisk(c.program, c.args);
    EXPECT_NE(o.status, 0) << c.program << "\n" << o.text;
    EXPECT_EQ(ReadAll(work_ / c.output), "previous") << c.program << "\n" << o.text;
    EXPECT_EQ(leftIn(work_, {"a.rel", "ok.asm", "ok.c", c.output}), std::vector<std::string>{}) << c.program;
    fs::remove(work_ / c.output);
  }
}

// The driver's temporaries in TMP (seen while its first pass works) are their owner's alone; the outputs
// made from work files get the bits of any new file.
TEST_F(Interrupted, TemporariesAreTheOwnersAloneAndOutputsAreNot) {
  std::string source;
  for (int i = 0; i < 200000; ++i) source += "int g" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  WriteAll(work_ / "big.c", source);
  WriteAll(work_ / "ok.c", "int main(void) { return 0; }\n");
  const std::vector<std::string> env = environment();
  PROCESS_INFORMATION info{};
  zw::ChildStdio stdio;
  ASSERT_TRUE(zw::CreateProcessArgv(program("qrdrive"), {"qrdrive", "-c", "big.c"}, &env, zw::ToWindows(work_.string()),
                                    stdio, &info));
  std::vector<DWORD> passes;
  ASSERT_TRUE(zt::WaitUntil([&] {
    passes = zw::ChildProcesses(info.dwProcessId);
    return !passes.empty() || WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0;
  }));
  ASSERT_FALSE(passes.empty()) << "the driver ended before its first pass was seen";
  std::vector<std::string> shared;
  std::size_t seen = 0;
  for (const auto& e : fs::directory_iterator(tmp_)) {
    ++seen;
    std::error_code ec;
    const fs::perms bits = fs::status(e.path(), ec).permissions();
    if (!ec && (bits & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
      shared.push_back(e.path().filename().string());
  }
  EXPECT_GT(seen, 0u);
  EXPECT_EQ(shared, std::vector<std::string>{});
  ASSERT_TRUE(TerminateProcess(info.hProcess, 137));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  CloseHandle(info.hProcess);
  CloseHandle(info.hThread);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  const e2e::Outcome o =
      e2e::RunProgram(program("qrdrive"), {"qrdrive", "-la", "ok.c", "-o", "ok.abs"}, env, work_, root_ / "ok.txt");
  EXPECT_EQ(o.status, 0) << o.text;
  for (const char* made : {"ok.rel", "ok.abs"}) {
    std::error_code ec;
    const fs::perms bits = fs::status(work_ / made, ec).permissions();
    ASSERT_FALSE(ec) << made;
    EXPECT_EQ(static_cast<unsigned>(bits & fs::perms::mask), 0666u & ~static_cast<unsigned>(mask)) << made;
  }
}

// A full output folder (a small file system filled up, mounted in a user namespace of the run's own) is
// named so by the assembler, with the file it could not write; no temporary stays there.
TEST_F(Interrupted, AFullOutputFolderIsToldAsAFullDiskWithTheFile) {
  fs::copy_file(std::string(ZELT_SOURCE_DIR) + "/toolchain/qrtrans/testdata/arith.asm", work_ / "ok.asm");
  fs::create_directories(work_ / "full");
  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs full || exit 99\n"
      "dd if=/dev/zero of=full/filler bs=4k 2>/dev/null\n"
      "\"$0\" \"$@\"; rc=$?\n"
      "ls -A full > listing.txt\n"
      "exit $rc\n";
  const std::vector<std::string> argv = {"unshare",          "-rm", "sh",          "-c",    script,
                                         program("qrtrans"), "-o",  "full/ok.rel", "ok.asm"};
  const std::vector<std::string> env = environment();
  const e2e::Outcome o = e2e::RunProgram("/usr/bin/unshare", argv, env, work_, root_ / "out.txt");
  ASSERT_TRUE(o.started);
  if (o.status == 99 || (o.status != 0 && o.text.find("unshare:") != std::string::npos))
    GTEST_SKIP() << "no file system can be mounted here: " << o.text;
  EXPECT_NE(o.status, 0) << o.text;
  EXPECT_NE(o.text.find("qrtrans-Fatal-  25 : The disk is full, can't write \"full/ok.rel\""), std::string::npos)
      << o.text;
  EXPECT_EQ(ReadAll(work_ / "listing.txt"), "filler\n");
}

}  // namespace
