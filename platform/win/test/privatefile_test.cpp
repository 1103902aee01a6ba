#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testkit/sandbox.h"
#include "win/filesys.h"
#include "win/pathmap.h"

namespace {

class PrivateFiles : public zt::SandboxTest {};

TEST_F(PrivateFiles, FoldersAndUniqueFilesAreForTheOwnerOnly) {
  ASSERT_TRUE(zw::CreatePrivateFolder("C:\\Work"));
  EXPECT_TRUE(zw::CreatePrivateFolder("C:\\Work"));  // there already
  EXPECT_FALSE(zw::CreatePrivateFolder("C:\\Missing\\Sub"));
  sandbox().writeFile("plain", "");
  EXPECT_FALSE(zw::CreatePrivateFolder("C:\\plain"));
  struct stat st {};
  ASSERT_EQ(::stat(sandbox().native("Work").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::string first, second;
  ASSERT_TRUE(zw::CreatePrivateUniqueFile("C:\\Work", "a_zdp_", "", &first));
  ASSERT_TRUE(zw::CreatePrivateUniqueFile("C:\\Work", "a_zdp_", "", &second));
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind("C:\\Work\\a_zdp_", 0), 0u);
  EXPECT_EQ(first.size(), std::string("C:\\Work\\a_zdp_").size() + 6);
  ASSERT_EQ(::stat(zw::ToNative(first).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 0);
}

}  // namespace
