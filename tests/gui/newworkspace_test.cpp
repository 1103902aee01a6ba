// A workspace made through File > New is written whole: once the questions
// of the first Exit are answered, the next session on it exits without
// asking whether the workspace changed, since nothing did.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "newproject.h"

namespace {

using gui::Match;
using gui::Tree;
using gui::Window;

constexpr const char* kWorkspaceChanged = "The workspace has changed. Save the changes?";

class GuiNewWorkspace : public gui::NewProjectTest {
 protected:
  // File > Exit, each message box answered with button until the program
  // ends; answers the texts of the questions asked, in order.
  std::vector<std::string> exitAnswering(const std::string& button) {
    std::vector<std::string> asked;
    EXPECT_TRUE(menu("File>Exit"));
    std::uint32_t answered = 0;
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (running() && std::chrono::steady_clock::now() < until) {
      const Tree t = tree();
      const Window* box = t.find(Match().withText("Zelt").ofClass("#32770").topLevel());
      const Window* b = box ? t.find(Match().withText(button).ofClass("Button").inside(*box)) : nullptr;
      if (b && box->hwnd != answered) {
        for (const Window& w : t.windows)
          if (w.cls == "Static" && !w.text.empty() && t.isDescendant(box->hwnd, w.hwnd)) asked.push_back(w.text);
        shot("asked");
        answered = box->hwnd;
        click(*b);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(0, waitExit()) << output();
    return asked;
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
  args.clear();
  restart();
  ASSERT_TRUE(waitUntil(
      [](const Tree& t) {
        const Window* f = t.mainFrame();
        return f && f->text == "Hello - Zelt";
      },
      "the workspace open"))
      << output();
  ASSERT_TRUE(waitWindow(Match().withText("C:\\Hello\\main.c"))) << tree().describe();
  shot("reopened");
  const std::vector<std::string> asked = exitAnswering("No");
  for (const std::string& text : asked) EXPECT_NE(text, kWorkspaceChanged);
  EXPECT_EQ(Read(Folder() / "Hello.zws"), written);
}

}  // namespace
