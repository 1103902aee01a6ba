// The help key in Timer Settings, as a person meets it while debugging on
// the simulator: the help opens in the browser and the dialog stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"
#include "simsession.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class GuiTimerHelp : public gui::SimulatorSessionTest {
 protected:
  fs::path browser() const { return fs::path(root()) / "desktop" / "browse"; }
  fs::path browserLog() const { return browser().string() + ".log"; }
  // The browser stand-in writes the pages it was asked to show.
  void Prepare() override {
    fs::create_directories(browser().parent_path());
    std::ofstream(browser()) << "#!/bin/sh\necho \"$@\" >> '" << browserLog().string() << "'\n";
    fs::permissions(browser(), fs::perms::owner_all);
    extraEnv.push_back("BROWSER=" + browser().string());
  }
};

TEST_F(GuiTimerHelp, TheHelpKeyInTimerSettingsOpensTheHelpAndTheDialogStays) {
  StartSession();
  ASSERT_FALSE(HasFatalFailure());
  OpenTheTimerFolder();
  ASSERT_FALSE(HasFatalFailure());
  std::optional<Item> timer;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const Item& i : t.items)
          if (i.kind == "treeitem" && i.text.rfind("Run Timer", 0) == 0) timer = i;
        return timer.has_value();
      },
      "the run timer in the debugger tree"))
      << tree().describe();
  click(*timer);
  rightClick(timer->rect.center());
  const auto item = waitItem("menu", "Timer &Settings...");
  ASSERT_TRUE(item) << tree().describe();
  click(*item);
  const auto dialog = waitWindow(Match().withText("Timer Settings").ofClass("#32770").topLevel());
  ASSERT_TRUE(dialog) << tree().describe() << output();
  settle();
  shot("timer settings");
  const std::string before = ReadAll(browserLog());
  key("F1");
  ASSERT_TRUE(
      waitUntil([&](const Tree&) { return ReadAll(browserLog()).size() > before.size(); }, "the help in the browser"))
      << ReadAll(browserLog()) << output();
  EXPECT_NE(ReadAll(browserLog()).find("/Help/"), std::string::npos) << ReadAll(browserLog());
  EXPECT_TRUE(tree().byHandle(dialog->hwnd)) << "the dialog stays";
  shot("help asked");
  PressIn(*dialog, "Cancel");
  EXPECT_TRUE(waitGone(Match().withText("Timer Settings").ofClass("#32770").topLevel()));
}

}  // namespace
