#include "toolchain/uniquefile.h"

#include <gtest/gtest.h>

#include "testkit/sandbox.h"

namespace tc_uniquefile_test {

using TcUniqueFile = zt::SandboxTest;

TEST_F(TcUniqueFile, EachCallMakesANewFileOpenForUpdate) {
  sandbox().writeFile("Work/keep.txt", "k");
  std::string names[2], natives[2];
  for (int i = 0; i < 2; ++i) {
    std::FILE* fp = tc::open_unique_file("C:\\Work\\", "TP", names[i], natives[i]);
    ASSERT_TRUE(fp) << i;
    ASSERT_GE(std::fputs("abc", fp), 0);
    std::rewind(fp);
    char back[4] = {};
    EXPECT_EQ(std::fread(back, 1, 3, fp), 3u);
    EXPECT_STREQ(back, "abc");
    std::fclose(fp);
    const std::string file = names[i].substr(names[i].find_last_of('\\') + 1);
    EXPECT_EQ(file.size(), 8u) << names[i];
    EXPECT_EQ(file.substr(0, 2), "TP") << names[i];
    EXPECT_EQ(sandbox().readFile("Work/" + file), "abc");
    EXPECT_FALSE(natives[i].empty());
  }
  EXPECT_NE(names[0], names[1]);
}

TEST_F(TcUniqueFile, AMissingFolderGivesNoFileAndKeepsTheName) {
  std::string name = "before", native = "before";
  EXPECT_EQ(tc::open_unique_file("C:\\None\\", "TP", name, native), nullptr);
  EXPECT_EQ(name, "before");
}

}  // namespace tc_uniquefile_test
