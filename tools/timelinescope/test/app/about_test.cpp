// The about box's texts come from the program file's version record, and
// read "Unknown" and "Program" for a file without one.
#include <gtest/gtest.h>

#include "testkit/sandbox.h"
#include "tsapp.h"

namespace timeline {
namespace {

class TsAbout : public zt::SandboxTest {};

TEST_F(TsAbout, TheTextsComeFromTheProgramsVersionRecord) {
  CAboutDlg about(ZELT_RUN_TREE "/bin/TimelineScope");
  EXPECT_EQ(about.m_strVersion, "TimelineScope Version 1.0");
  EXPECT_EQ(about.m_strFile, "(TimelineScope.exe: Version 1.0.0.1)");
  EXPECT_EQ(about.m_strSpecial, "");
  EXPECT_EQ(about.m_strCopyright, "Copyright(C) Vantori Corporation");

  sandbox().writeFile("plain.txt", "no record\n");
  CAboutDlg none((sandbox().root() + "/plain.txt").c_str());
  EXPECT_EQ(none.m_strVersion, "TimelineScope Version Unknown");
  EXPECT_EQ(none.m_strFile, "(Program: Version 0.0.0.0)");
  EXPECT_EQ(none.m_strCopyright, "");
}

}  // namespace
}  // namespace timeline
