/*
 * Checks text file reading through FCLASS and the text dump of a memory image. Both tests work on
 * files in the sandbox, whose root appears to the code as C:\.
 */
#include "symbols/fclass.h"

#include <gtest/gtest.h>

#include "mfc/exception.h"
#include "symbols/memimage.h"
#include "testkit/sandbox.h"
#include "win/filesys.h"

namespace fclass_test {

class SymFileClass : public zt::SandboxTest {};

// The limit is the size in bytes: 7 for "line1" with CR LF plus 7 for "line22" with LF. The
// consumed count leaves line ends out, so two reads give 5 + 6 = 11.
TEST_F(SymFileClass, OpenSetsTheLimitAndLinesCount) {
  sandbox().writeFile("a.txt", "line1\r\nline22\n");
  FCLASS file;
  ASSERT_TRUE(file.Open("C:\\a.txt", CFile::modeRead | CFile::typeText));
  EXPECT_EQ(14, file.m_lengthLimit);
  EXPECT_EQ(0, file.m_consumed);
  CString line;
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_STREQ("line1", line);
  ASSERT_TRUE(file.ReadString(line));
  EXPECT_EQ(11, file.m_consumed);
  EXPECT_FALSE(file.ReadString(line));
  file.Close();

  FCLASS missing;
  EXPECT_FALSE(missing.Open("C:\\none.txt", CFile::modeRead));
  EXPECT_EQ(0, missing.m_lengthLimit);
  bool thrown = false;
  try {
    missing.SetFilePath(nullptr);
  } catch (CException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  missing.SetFilePath("C:\\x.abs");
  EXPECT_STREQ("C:\\x.abs", missing.GetFilePath());
}

TEST_F(SymFileClass, ImageDebugDump) {
  CSymStoreAreaManager image;
  BYTE bytes[18];
  for (int i = 0; i < 18; ++i) bytes[i] = static_cast<BYTE>(i);
  image.AddData(0x100, 18, bytes);
  image.EndArea();
  // The dump is then read back from the sandbox root, so the current directory has to be that
  // root.
  ASSERT_TRUE(SetCurrentDirectoryA("C:\\"));
  ASSERT_EQ(1, image.DebugDump());
  EXPECT_EQ(
      "<<Section>>  address: 0x00000100, size: 0x12. page-number: 1\r\n"
      "<<<<range: 0x00000100 - 0x00000111)>>>>\r\n"
      "00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \r\n10 11 \r\n\r\n",
      sandbox().readFile("CSymStoreAreaManager_DebugDump.txt"));
}

}  // namespace fclass_test
