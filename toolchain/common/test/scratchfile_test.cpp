#include "toolchain/scratchfile.h"

#include <gtest/gtest.h>

#include <string>

#include "testkit/sandbox.h"

namespace tc_scratchfile_test {

using TcScratchFile = zt::SandboxTest;

std::string readAll(tc::ScratchFile& f) {
  std::string text;
  char buf[4];
  for (long got; (got = f.read(buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(got));
  return text;
}

// The same reads and writes in both forms; a disk file is gone once closed.
TEST_F(TcScratchFile, ReadsAndWritesAtThePositionInMemoryAndOnDisk) {
  sandbox().writeFile("Work/keep.txt", "k");
  for (bool disk : {false, true}) {
    SCOPED_TRACE(disk ? "disk" : "memory");
    tc::MemFiles layer;
    tc::ScratchFile f(&layer);
    EXPECT_FALSE(f.isOpen());
    ASSERT_TRUE(f.create("C:\\Work\\", "TK", disk));
    EXPECT_TRUE(f.isOpen());
    EXPECT_EQ(f.onDisk(), disk);
    ASSERT_TRUE(f.write("abcdef", 6));
    ASSERT_TRUE(f.seek(2));
    char mid[3] = {};
    EXPECT_EQ(f.read(mid, 3), 3);
    EXPECT_EQ(std::string(mid, 3), "cde");
    ASSERT_TRUE(f.seek(2));
    ASSERT_TRUE(f.write("XY", 2));  // overwrites in place
    ASSERT_TRUE(f.seek(6));         // at the end
    ASSERT_TRUE(f.write("gh", 2));
    ASSERT_TRUE(f.rewind());
    EXPECT_EQ(readAll(f), "abXYefgh");
    const std::string file = f.name().substr(f.name().find_last_of('\\') + 1);
    EXPECT_EQ(file.substr(0, 2), "TK") << f.name();
    EXPECT_EQ(sandbox().exists("Work/" + file), disk);
    EXPECT_TRUE(f.closeAndRemove());
    EXPECT_FALSE(f.isOpen());
    EXPECT_FALSE(sandbox().exists("Work/" + file));
    EXPECT_EQ(layer.remove(f.name()), 0) << "the memory slot is released";
  }
}

TEST_F(TcScratchFile, AMissingFolderGivesNoFile) {
  tc::MemFiles layer;
  tc::ScratchFile f(&layer, 0);
  EXPECT_FALSE(f.create("C:\\None\\", "TK", true));
  EXPECT_FALSE(f.isOpen());
  EXPECT_TRUE(f.closeAndRemove());
}

}  // namespace tc_scratchfile_test
