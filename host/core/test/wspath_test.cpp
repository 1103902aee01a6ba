// Paths that workspace and project files store.
#include "zelthost/wspath.h"

#include <gtest/gtest.h>

#include "testkit/sandbox.h"
#include "win/filesys.h"

namespace {

struct RelativeCase {
  const char* target;
  const char* relative;
  const char* folder;
};

TEST(WorkspacePaths, TargetsAreStoredAgainstTheBaseFilesFolder) {
  static const RelativeCase kCases[] = {
      {"C:\\w\\A.zpr", ".\\A.zpr", "."},
      {"C:\\W\\Sub\\B.zpr", ".\\Sub\\B.zpr", ".\\Sub"},
      {"C:\\sib\\C.zpr", "..\\sib\\C.zpr", "..\\sib"},
      // A sibling that shares the beginning of the folder's name.
      {"C:\\wx\\D.zpr", "..\\wx\\D.zpr", "..\\wx"},
      {"C:\\a\\b\\E.zpr", "..\\a\\b\\E.zpr", "..\\a\\b"},
      {"D:\\x\\F.zpr", "D:\\x\\F.zpr", "D:\\x"},
      {"d:\\x\\", "d:\\x", "d:"},
  };
  for (const RelativeCase& c : kCases) {
    EXPECT_EQ(c.relative, zhost::MakeRelativePath("C:\\w\\n.zws", c.target)) << c.target;
    EXPECT_EQ(c.folder, zhost::RelativeFolder("C:\\w\\n.zws", c.target)) << c.target;
  }
  EXPECT_EQ("..\\..\\up.zpr", zhost::MakeRelativePath("C:\\a\\b\\n.zws", "C:\\up.zpr"));
  // Without drive letters the target stays as it is.
  EXPECT_EQ("w\\A.zpr", zhost::MakeRelativePath("n.zws", "w\\A.zpr\\"));
}

class WorkspacePathFiles : public zt::SandboxTest {};

TEST_F(WorkspacePathFiles, ResolvingComposesWithoutMovingTheCurrentFolder) {
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  EXPECT_EQ("C:\\w\\A.zpr", zhost::ResolvePath("C:\\w\\n.zws", ".\\A.zpr"));
  EXPECT_EQ("C:\\w\\sub\\B.zpr", zhost::ResolvePath("C:\\w\\n.zws", ".\\sub\\B.zpr"));
  EXPECT_EQ("C:\\sib\\C.zpr", zhost::ResolvePath("C:\\w\\n.zws", "..\\sib\\C.zpr"));
  EXPECT_EQ("C:\\x\\E.zpr", zhost::ResolvePath("C:\\w\\n.zws", "C:\\x\\E.zpr"));
  EXPECT_EQ("C:\\r.zpr", zhost::ResolvePath("C:\\n.zws", ".\\r.zpr"));
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof current, current);
  EXPECT_STREQ("C:\\", current);
}

TEST_F(WorkspacePathFiles, FoldersAreCreatedFromTheDriveDown) {
  zhost::CreateFolders("C:\\one\\two\\three\\file.zws");
  EXPECT_TRUE(sandbox().exists("one/two/three"));
  EXPECT_FALSE(sandbox().exists("one/two/three/file.zws"));
  EXPECT_EQ("C:\\", zhost::FolderOf("C:\\file.zws"));
  EXPECT_EQ("C:\\one", zhost::FolderOf("C:\\one\\file.zws"));
}

TEST(WorkspacePaths, TokensOfAList) {
  std::string token = "unchanged";
  EXPECT_FALSE(zhost::ExtractToken("", 0, ',', token));
  EXPECT_EQ("unchanged", token);
  EXPECT_TRUE(zhost::ExtractToken("zdp,zbp,,x", 1, ',', token));
  EXPECT_EQ("zbp", token);
  EXPECT_TRUE(zhost::ExtractToken("zdp,zbp,,x", 2, ',', token));
  EXPECT_EQ("", token);
  EXPECT_FALSE(zhost::ExtractToken("zdp,zbp", 2, ',', token));
}

}  // namespace
