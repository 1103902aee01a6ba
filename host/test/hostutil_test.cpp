// The host's small helpers.
#include "zelt/hostutil.h"

#include <gtest/gtest.h>

namespace {

TEST(HostUtil, SplitpathPieces) {
  struct Case {
    const char* path;
    const char *drive, *driveFolder, *name, *ext, *fileName, *withoutExt;
  } cases[] = {
      {"C:\\Work\\Proj\\main.zpr", "C:", "C:\\Work\\Proj\\", "main", "zpr", "main.zpr", "C:\\Work\\Proj\\main"},
      {"a.b.c", "", "", "a.b", "c", "a.b.c", "a.b"},
      {"C:\\dir.x\\file", "C:", "C:\\dir.x\\", "file", "", "file", "C:\\dir.x\\file"},
      {"", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    zelt::CSplitpath s(c.path);
    EXPECT_EQ(c.drive, s.GetDrive()) << c.path;
    EXPECT_EQ(c.driveFolder, s.GetDriveFolder()) << c.path;
    EXPECT_EQ(c.name, s.GetName()) << c.path;
    EXPECT_EQ(c.ext, s.GetExtension()) << c.path;
    EXPECT_EQ(c.fileName, s.GetFileName()) << c.path;
    EXPECT_EQ(c.withoutExt, s.GetPathWithoutExtension()) << c.path;
  }
}

TEST(HostUtil, TextAfterLastLineFeed) {
  std::string text = "Long prompt\nmore\nTip";
  EXPECT_TRUE(zelt::TextAfterLastLineFeed(text));
  EXPECT_EQ("Tip", text);
  EXPECT_FALSE(zelt::TextAfterLastLineFeed(text));
  EXPECT_EQ("Tip", text);
}

}  // namespace
