// SECFileSystem: canonical paths and path parts.
#include <gtest/gtest.h>

#include "toolkit/filesys.h"

namespace {

TEST(ToolkitFileSystem, CanonicalPaths) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"C:\\Work\\.\\src\\..\\inc\\a.h", "C:\\Work\\inc\\a.h"},
      {"C:\\Work\\..\\..\\a.h", "C:\\a.h"},  // never above the root
      {"C:/Work//src/", "C:\\Work\\src\\"},
      {"\\\\server\\share\\x\\..\\y", "\\\\server\\share\\y"},
      {"..\\lib\\.\\m.lib", "..\\lib\\m.lib"},  // relative: unresolved ".." stays
      {"a\\..\\..\\b", "..\\b"},
      {"\\dir\\.", "\\dir"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SECFileSystem::MakeCanonical(c.in), c.out) << c.in;
}

TEST(ToolkitFileSystem, SplitPath) {
  CString drive, dir, name, ext;
  SECFileSystem::SplitPath("C:\\Work\\src\\main.c", &drive, &dir, &name, &ext);
  EXPECT_EQ(drive, "C:");
  EXPECT_EQ(dir, "\\Work\\src\\");
  EXPECT_EQ(name, "main");
  EXPECT_EQ(ext, ".c");
  SECFileSystem::SplitPath("make", &drive, &dir, &name, &ext);
  EXPECT_EQ(drive, "");
  EXPECT_EQ(dir, "");
  EXPECT_EQ(name, "make");
  EXPECT_EQ(ext, "");
}

}  // namespace
