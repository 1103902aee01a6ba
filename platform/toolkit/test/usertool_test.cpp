// User tools: the tool file round trip, a damaged file, and starting a
// tool through the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/shellapi.h"
#include "testkit/sandbox.h"
#include "testkit/wait.h"
#include "toolkit/usertool.h"
#include "win/kernel.h"

namespace {

class ToolkitUserTools : public zt::SandboxTest {
 protected:
  void TearDown() override {
    zsh::SetShellLauncher(nullptr);
    zsh::ClearShellExecuteLog();
    zt::SandboxTest::TearDown();
  }
  static void Free(CObArray& a) {
    for (INT_PTR i = 0; i < a.GetSize(); ++i) delete a[i];
    a.RemoveAll();
  }
};

TEST_F(ToolkitUserTools, ToolFileRoundTrip) {
  CObArray tools;
  tools.Add(new SECUserTool("&Grep", "C:\\Tools\\grep.exe", "-n \"a b\" %1", "C:\\Work"));
  tools.Add(new SECUserTool("Ed\xE3\x81\x82", "ed.exe"));
  ASSERT_TRUE(SECUserTool::WriteUserToolFile("C:\\Tools.dat", tools));
  Free(tools);

  CObArray back;
  ASSERT_TRUE(SECUserTool::ReadUserToolFile("C:\\Tools.dat", back));
  ASSERT_EQ(back.GetSize(), 2);
  auto* grep = static_cast<SECUserTool*>(back[0]);
  EXPECT_EQ(grep->GetMenuText(), "&Grep");
  EXPECT_EQ(grep->GetArgs(), "-n \"a b\" %1");
  EXPECT_EQ(grep->GetDirectory(), "C:\\Work");
  EXPECT_EQ(static_cast<SECUserTool*>(back[1])->GetMenuText(), "Ed\xE3\x81\x82");
  EXPECT_EQ(static_cast<SECUserTool*>(back[1])->GetDirectory(), "");
  Free(back);

  // Missing, foreign and cut files give an empty list.
  EXPECT_FALSE(SECUserTool::ReadUserToolFile("C:\\None.dat", back));
  sandbox().writeFile("Bad.dat", "not a tool file at all");
  EXPECT_FALSE(SECUserTool::ReadUserToolFile("C:\\Bad.dat", back));
  std::string whole = sandbox().readFile("Tools.dat");
  sandbox().writeFile("Cut.dat", whole.substr(0, whole.size() - 3));
  EXPECT_FALSE(SECUserTool::ReadUserToolFile("C:\\Cut.dat", back));
  EXPECT_EQ(back.GetSize(), 0);
}

TEST_F(ToolkitUserTools, ExecuteStartsTheCommandAsItStands) {
  std::vector<std::vector<std::string>> started;
  std::vector<std::string> dirs;
  zsh::SetShellLauncher([&](const std::vector<std::string>& argv, const std::string& dir) {
    started.push_back(argv);
    dirs.push_back(dir);
    return true;
  });
  sandbox().writeFile("Tools/run.exe", "");
  SECUserTool tool("Run", "C:\\Tools\\run.exe", "one \"two three\"", "C:\\Tools");
  EXPECT_TRUE(tool.Execute());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"C:\\Tools\\run.exe", "one", "two three"}));
  EXPECT_EQ(dirs[0], "C:\\Tools");

  SECUserTool none("None", "");
  EXPECT_FALSE(none.Execute());
  SECUserTool missing("Missing", "C:\\Tools\\nothere.exe");
  EXPECT_FALSE(missing.Execute());
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(ToolkitUserTools, AProgramWithoutExtensionStartsDirectly) {
  std::vector<std::vector<std::string>> viaShell;
  zsh::SetShellLauncher([&](const std::vector<std::string>& argv, const std::string&) {
    viaShell.push_back(argv);
    return true;
  });
  sandbox().writeFile("Tools/mark", "#!/bin/sh\nprintf '%s|' \"$@\" > marks.tmp\nmv marks.tmp marks.txt\n");
  std::filesystem::permissions(std::filesystem::path(sandbox().root()) / "Tools" / "mark",
                               std::filesystem::perms::owner_all);
  SECUserTool tool("Mark", "mark", "one \"two three\" a\\\"b", "C:\\Tools");
  ASSERT_TRUE(tool.Execute());
  EXPECT_TRUE(viaShell.empty());
  std::string marks;
  zt::WaitUntil([&] {
    if (std::filesystem::exists(std::filesystem::path(sandbox().root()) / "Tools" / "marks.txt"))
      marks = sandbox().readFile("Tools/marks.txt");
    return !marks.empty();
  });
  EXPECT_EQ("one|two three|a\"b|", marks);

  // A folder or a file that cannot run is no program.
  SECUserTool folder("Folder", "C:\\Tools");
  EXPECT_FALSE(folder.Execute());
  sandbox().writeFile("Tools/plain", "text");
  SECUserTool plain("Plain", "C:\\Tools\\plain");
  EXPECT_FALSE(plain.Execute());
}

}  // namespace
