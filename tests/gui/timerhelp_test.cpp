// The help key in Timer Settings, as a person meets it while debugging on
// the simulator: the help opens in the browser and the dialog stays.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "simsession.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;

class GuiTimerHelp : public gui::SimulatorSessionTest {
 protected:
  void Prepare() override { UseBrowserStandIn(); }
};

TEST_F(GuiTimerHelp, TheHelpKeyInTimerSettingsOpensTheHelpAndTheDialogStays) {
  StartSession();
  // A fatal assertion inside a helper returns only from that helper, so the test checks for one
  // itself and stops here.
  ASSERT_FALSE(HasFatalFailure());
  OpenTheTimerFolder();
  ASSERT_FALSE(HasFatalFailure());
  std::optional<Item> timer;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        // The row is matched by how its text begins, so anything may follow "Run Timer"; with
        // several such rows the last one is kept. It is copied, so it outlives the tree it was
        // found in.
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
  // Taken before the key is pressed: the wait below looks for text longer than this, so a page
  // opened earlier does not count as the help.
  const std::string before = BrowserPages();
  key("F1");
  ASSERT_TRUE(waitUntil([&](const Tree&) { return BrowserPages().size() > before.size(); }, "the help in the browser"))
      << BrowserPages() << output();
  EXPECT_NE(BrowserPages().find("/Help/"), std::string::npos) << BrowserPages();
  // Looked up by the handle found earlier, so a dialog closed and opened anew under another handle
  // would not pass.
  EXPECT_TRUE(tree().byHandle(dialog->hwnd)) << "the dialog stays";
  shot("help asked");
  PressIn(*dialog, "Cancel");
  EXPECT_TRUE(waitGone(Match().withText("Timer Settings").ofClass("#32770").topLevel()));
}

}  // namespace
