// A workspace made through File > New is written whole: once the questions
// of the first Exit are answered, the next session on it exits without
// asking whether the workspace changed, since nothing did.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

constexpr const char* kNewWorkspaceChanged = "The workspace has changed. Save the changes?";

class GuiNewWorkspace : public gui::NewProjectTest {
 protected:
  // File > Exit, each message box answered with button until the program
  // ends; answers the texts of the questions asked, in order.
  std::vector<std::string> exitAnswering(const std::string& button) {
    return ExitAnswering([&](const std::string&) { return button; });
  }
};

TEST_F(GuiNewWorkspace, ReopenedNewWorkspaceExitsWithoutAskingToSave) {
  NewProject();
  ASSERT_TRUE(waitWindow(Match().withText("C:\\Hello\\main.c"))) << tree().describe();
  shot("project-made");
  exitAnswering("Yes");
  const std::string written = Read(Folder() / "Hello.zws");
  EXPECT_NE(written.find("LinkProject0=Hello.abs;"), std::string::npos) << written;

  // The next start opens the workspace again.
  StartAgainOnTheWorkspace();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(waitWindow(Match().withText("C:\\Hello\\main.c"))) << tree().describe();
  shot("reopened");
  const std::vector<std::string> asked = exitAnswering("No");
  for (const std::string& text : asked) EXPECT_NE(text, kNewWorkspaceChanged);
  EXPECT_EQ(Read(Folder() / "Hello.zws"), written);
}

}  // namespace
