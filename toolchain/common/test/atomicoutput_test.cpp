#include "toolchain/atomicoutput.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "testkit/sandbox.h"
#include "toolchain/crashcleanup.h"
#include "toolchain/interrupt.h"

namespace tc_atomicoutput_test {

using TcAtomicOutput = zt::SandboxTest;

// A temporary a killed run left goes with the next output of that prefix; one a live writer holds, or
// one of another prefix, stays.
TEST_F(TcAtomicOutput, TemporariesOfAKilledRunGoWithTheNextRun) {
  sandbox().writeFile("probe", "");
  if (::setxattr(sandbox().native("probe").c_str(), "user.probe", "1", 1, 0) != 0)
    GTEST_SKIP() << "the file system keeps no extended attributes: work files are never swept there";
  // Work files a killed run left: made as the writer makes them, then let go without a word.
  auto leftByAKilledRun = [&](const std::string& name) {
    tc::AtomicOutput killed;
    ASSERT_TRUE(killed.open(sandbox().native("killed.bin"), "QX"));
    const std::string temp = killed.name().substr(killed.name().find_last_of("\\/") + 1);
    ASSERT_EQ(std::rename(sandbox().native(temp).c_str(), sandbox().native(name).c_str()), 0);
    ASSERT_EQ(::link(sandbox().native(name).c_str(), sandbox().native(temp).c_str()), 0);
  };
  leftByAKilledRun("QXa1b2c3.tmp");
  leftByAKilledRun("QXd4e5f6.tmp~");
  sandbox().writeFile("QXuser12.tmp", "a file of the user's whose name matches");
  sandbox().writeFile("QYa1b2c3.tmp", "another program's");
  sandbox().writeFile("QXnotours.txt", "no temporary");
  tc::AtomicOutput live;
  ASSERT_TRUE(live.open(sandbox().native("live.bin"), "QX"));
  live.write("still writing");
  EXPECT_FALSE(sandbox().exists("QXa1b2c3.tmp"));
  EXPECT_FALSE(sandbox().exists("QXd4e5f6.tmp~"));
  tc::AtomicOutput next;
  ASSERT_TRUE(next.open(sandbox().native("next.bin"), "QX"));
  const std::string liveTemp = live.name().substr(live.name().find_last_of("\\/") + 1);
  EXPECT_TRUE(sandbox().exists(liveTemp)) << "a live writer's temporary stays";
  EXPECT_TRUE(sandbox().exists("QYa1b2c3.tmp"));
  EXPECT_TRUE(sandbox().exists("QXuser12.tmp")) << "only the writer's own files carry the mark";
  EXPECT_TRUE(sandbox().exists("QXnotours.txt"));
  ASSERT_TRUE(live.commit());
  ASSERT_TRUE(next.commit());
  EXPECT_EQ(sandbox().readFile("live.bin"), "still writing");
}

TEST_F(TcAtomicOutput, AReplacedTargetKeepsItsPermissions) {
  sandbox().writeFile("out.bin", "old");
  ASSERT_EQ(chmod(sandbox().native("out.bin").c_str(), 0640), 0);
  tc::AtomicOutput out;
  ASSERT_TRUE(out.open("C:\\out.bin", "~t"));
  out.write("new");
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(sandbox().readFile("out.bin"), "new");
  struct stat st {};
  ASSERT_EQ(stat(sandbox().native("out.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Pieces small and large, each side of the size the writer buffers up to,
// in every order: the file holds them all in the order written, once.
TEST_F(TcAtomicOutput, PiecesOfAnySizeArriveWholeAndInOrder) {
  const std::vector<std::vector<std::size_t>> rows = {
      {1, 65536, 2}, {65535, 1, 65536, 65537}, {300000}, {3, 300000, 5, 200000, 0, 7}, {65535, 65535, 65535}, {0},
  };
  int n = 0;
  for (const auto& sizes : rows) {
    std::string expected;
    tc::AtomicOutput out;
    const std::string name = "piece" + std::to_string(n++) + ".bin";
    ASSERT_TRUE(out.open(sandbox().native(name), "QP"));
    for (std::size_t size : sizes) {
      std::string piece(size, '\0');
      for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (expected.size() + i) % 23);
      out.write(piece);
      expected += piece;
    }
    ASSERT_TRUE(out.commit()) << name;
    EXPECT_TRUE(sandbox().readFile(name) == expected)
        << name << ": " << sandbox().readFile(name).size() << " bytes of " << expected.size();
  }
}

}  // namespace tc_atomicoutput_test

namespace tc_atomicoutput_test {

// Runs that write beside each other (a parallel build into one folder) never take each other's
// temporaries: each commit finds its own file, up to its rename.
TEST_F(TcAtomicOutput, WritersBesideEachOtherKeepTheirTemporariesUpToTheRename) {
  sandbox().writeFile("probe", "");
  if (::setxattr(sandbox().native("probe").c_str(), "user.probe", "1", 1, 0) != 0)
    GTEST_SKIP() << "the file system keeps no extended attributes: work files are never swept there";
  std::atomic<int> failures{0};
  auto writer = [&](const std::string& target) {
    for (int i = 0; i < 300; ++i) {
      tc::AtomicOutput out;
      if (!out.open(sandbox().native(target), "QR")) {
        ++failures;
        continue;
      }
      out.write("module");
      if (!out.commit()) ++failures;
    }
  };
  std::thread a(writer, "a.rel"), b(writer, "b.rel");
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(sandbox().readFile("a.rel"), "module");
}

// A writer that makes and drops outputs over and over, ended by a signal at
// whatever point it has reached: the temporary is registered as it is made,
// so the run never leaves one.  (A signal between the making and the
// registration used to leave it; these trials met that gap in about every
// second run.)
TEST_F(TcAtomicOutput, AnEndingSignalNeverLeavesATemporary) {
  const std::string folder = sandbox().native("");
  auto temporaries = [&] {
    std::string names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("QX", 0) == 0) names += name + " ";
    }
    return names;
  };
  for (int trial = 0; trial < 40; ++trial) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::to_string(trial) + " " + sigabbrev_np(signal));
      int ready[2];
      ASSERT_EQ(::pipe(ready), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::close(ready[0]);
        tc::CrashCleanupScope crash;
        tc::InterruptScope interrupt(tc::InterruptAction::kRemoveFilesAndExit);
        while (true) {
          // Told just before each output is made: the signal lands in or near the making.
          if (::write(ready[1], "r", 1) != 1) ::_exit(3);
          tc::AtomicOutput out;
          out.open(folder + "/out.bin", "QX");
          out.write("x");
          out.discard();
        }
      }
      ::close(ready[1]);
      char byte = 0;
      for (int i = 0; i <= trial % 4; ++i) ASSERT_EQ(::read(ready[0], &byte, 1), 1);
      ASSERT_EQ(::kill(child, signal), 0);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ::close(ready[0]);
      EXPECT_TRUE(signal == SIGINT ? WIFEXITED(status) : WIFSIGNALED(status)) << status;
      ASSERT_EQ(temporaries(), "");
    }
  }
}

}  // namespace tc_atomicoutput_test
