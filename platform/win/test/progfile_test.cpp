// Program files named with and without ".exe".
#include "win/progfile.h"

#include <gtest/gtest.h>

#include "testkit/sandbox.h"

class ProgramFile : public zt::SandboxTest {};

TEST_F(ProgramFile, ExeNameFindsTheFileWithoutExtension) {
  sandbox().writeFile("home/bin/qrdrive", "");
  sandbox().writeFile("home/bin/tool.exe", "");
  sandbox().writeFile("home/bin/dir.exe/x", "");
  EXPECT_TRUE(zw::ProgramFileExists("C:\\home\\bin\\qrdrive.exe"));
  EXPECT_TRUE(zw::ProgramFileExists("C:\\home\\bin\\QRDRIVE.EXE"));
  EXPECT_TRUE(zw::ProgramFileExists("C:\\home\\bin\\qrdrive"));
  EXPECT_TRUE(zw::ProgramFileExists("C:\\home\\bin\\tool.exe"));
  EXPECT_FALSE(zw::ProgramFileExists("C:\\home\\bin\\dir.exe"));
  EXPECT_FALSE(zw::ProgramFileExists("C:\\home\\bin\\other.exe"));
  EXPECT_FALSE(zw::ProgramFileExists(".exe"));
}
