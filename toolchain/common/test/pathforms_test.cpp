#include "toolchain/pathforms.h"

#include <gtest/gtest.h>

#include "testkit/sandbox.h"

namespace tc_pathforms_test {

using TcPathForms = zt::SandboxTest;

TEST_F(TcPathForms, ExistsAndFolderPrefix) {
  sandbox().writeFile("Work/Prog.rel", "x");
  EXPECT_EQ(tc::file_exists("C:\\Work\\Prog.rel"), 0);
  EXPECT_EQ(tc::file_exists("c:/work/prog.rel"), 0) << "letter case as the file system takes it";
  EXPECT_EQ(tc::file_exists("C:\\Work\\none.rel"), -1);
  EXPECT_EQ(tc::prefix_folder("C:\\Work", "a.rel"), "C:\\Work\\a.rel");
  EXPECT_EQ(tc::prefix_folder(std::string(250, 'f'), "name.rel").size(), 259u);
}

TEST_F(TcPathForms, LongAndShortForms) {
  sandbox().writeFile("Work/Prog.rel", "x");
  const tc::PathForms found = tc::long_short_path("c:\\work\\prog.rel");
  EXPECT_TRUE(tc::file_exists(found.longForm) == 0) << found.longForm;
  EXPECT_NE(found.longForm.find("Prog.rel"), std::string::npos) << "the name as the file system spells it";
  EXPECT_FALSE(found.shortForm.empty());
  const tc::PathForms missing = tc::long_short_path("C:\\Work\\gone\\x.rel");
  EXPECT_EQ(missing.longForm, "C:\\Work\\gone\\x.rel");
  EXPECT_EQ(missing.shortForm, "C:\\Work\\gone\\x.rel");
}

TEST_F(TcPathForms, OwnProgramIsTheRunningFile) {
  const tc::PathForms own = tc::own_program_path("tool");
  // The program's file as the module list presents it.
  EXPECT_NE(own.longForm.find("tccommon_test"), std::string::npos) << own.longForm;
  EXPECT_EQ(own.shortForm, own.longForm);
}

}  // namespace tc_pathforms_test
