#include "toolchain/atomicoutput.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testkit/sandbox.h"

namespace tc_atomicoutput_test {

using TcAtomicOutput = zt::SandboxTest;

// A temporary a killed run left goes with the next output of that prefix; one a live writer holds, or
// one of another prefix, stays.
TEST_F(TcAtomicOutput, TemporariesOfAKilledRunGoWithTheNextRun) {
  sandbox().writeFile("QXa1b2c3.tmp", "left by a killed run");
  sandbox().writeFile("QXd4e5f6.tmp~", "left by a run killed while it made its temporary");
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

}  // namespace tc_atomicoutput_test
