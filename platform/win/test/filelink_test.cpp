/*
 * Builds real symbolic links to a folder and a file in a sandbox and checks that the link query
 * answers for the name itself, not for its target.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "testkit/sandbox.h"
#include "win/error.h"
#include "win/filelink.h"

namespace {

class FileLinkTest : public zt::SandboxTest {};

TEST_F(FileLinkTest, TellsLinksFromWhatTheyPointTo) {
  sandbox().writeFile("w/sub/f.txt", "x");
  ASSERT_EQ(symlink(sandbox().native("w").c_str(), sandbox().native("w/sub/up").c_str()), 0);
  ASSERT_EQ(symlink(sandbox().native("w/sub/f.txt").c_str(), sandbox().native("w/f.lnk").c_str()), 0);
  EXPECT_TRUE(zw::IsSymbolicLinkA("C:\\w\\sub\\up"));
  EXPECT_TRUE(zw::IsSymbolicLinkA("C:\\w\\f.lnk"));
  EXPECT_FALSE(zw::IsSymbolicLinkA("C:\\w\\sub"));
  EXPECT_FALSE(zw::IsSymbolicLinkA("C:\\w\\sub\\f.txt"));
  // Clears the last error, so a nonzero value afterwards comes from the missing name.
  SetLastError(0);
  EXPECT_FALSE(zw::IsSymbolicLinkA("C:\\w\\missing"));
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_FALSE(zw::IsSymbolicLinkA(nullptr));
}

}  // namespace
