#include "toolchain/atomicoutput.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testkit/sandbox.h"

namespace tc_atomicoutput_test {

using TcAtomicOutput = zt::SandboxTest;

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
