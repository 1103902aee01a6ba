// OsmoView with the Quor i4 kernel as a person meets it: the fixture
// program carries the i4 kernel's records (three tasks, two mailboxes of
// two messages each) and runs on the Vorn simulator.  At the load the OS ID
// header file is asked for (No File); the names page of RTOS Settings lists
// the tasks' names on the button face, as names the user does not edit; with the
// mailbox messages limited to 3, each mailbox still lists its own two.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "harness.h"
#include "osmofixture.h"

namespace {

using gui::Item;
using gui::Match;
using gui::Tree;

class GuiOsmoI4 : public gui::GuiTest {
 protected:
  GuiOsmoI4() : workspace_("kernel_i4.asm") {
    built_ = workspace_.BuildWithKernel();
    args = {workspace_.WindowsPath("ws.zws")};
    registerServers = true;
  }
  static const Item* Row(const Tree& t, const std::string& name) { return t.item("row", name); }
  static bool MessageBox(const Tree& t) {
    for (const gui::Window& w : t.windows)
      if (w.visible && w.topLevel() && w.cls == "#32770" && gui::Plain(w.text) != "RTOS Settings" &&
          gui::Plain(w.text) != "Specify OS ID Header File")
        return true;
    return false;
  }
  // How many pixels of the area have the colour (red, green, blue).
  int PixelsOf(const gui::Rect& area, int red, int green, int blue) {
    const std::string pixels = pixelsIn(area);
    int n = 0;
    for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4)
      n += static_cast<unsigned char>(pixels[i]) == red && static_cast<unsigned char>(pixels[i + 1]) == green &&
           static_cast<unsigned char>(pixels[i + 2]) == blue;
    return n;
  }

  gui::OsmoKernelWorkspace workspace_;
  bool built_ = false;
};

TEST_F(GuiOsmoI4, NamesComeFromTheKernelOnTheButtonFaceAndEachMailboxKeepsItsMessages) {
  ASSERT_TRUE(built_) << workspace_.Read("p/build.log");
  ASSERT_TRUE(menu("Debug>Debug Mode"));
  // The i4 kernel asks for its OS ID header file after the load.
  const auto ask = waitWindow(Match().withText("Specify OS ID Header File").topLevel());
  ASSERT_TRUE(ask) << output();
  shot("os-id-file-asked");
  const auto noFile = waitWindow(Match().withText("No File").ofClass("Button").inside(*ask));
  ASSERT_TRUE(noFile);
  click(*noFile);
  ASSERT_TRUE(waitGone(Match().withText("Specify OS ID Header File").topLevel()));
  ASSERT_TRUE(waitUntil(gui::HasRtosButton, "the RTOS tool bar"));

  // The names page: the kernel's task names, drawn on the button face.
  ASSERT_TRUE(menu("View>RTOS>RTOS Settings..."));
  const auto sheet = waitWindow(Match().withText("RTOS Settings").topLevel());
  ASSERT_TRUE(sheet);
  // Task 1 by its start routine; the others' routines lie at odd addresses,
  // which the i4 kernel's code addresses never name: their default names.
  ASSERT_TRUE(waitUntil([](const Tree& t) { return Row(t, "_task_idle") && Row(t, "tsk2") && Row(t, "tsk3"); },
                        "the task names in the names page"));
  settle();
  {
    const Tree t = tree();
    const Item* row = Row(t, "tsk2");
    ASSERT_TRUE(row);
    // The right end of the row, past its texts.
    const gui::Rect blank{row->rect.right - 12, row->rect.top + 3, row->rect.right - 4, row->rect.bottom - 3};
    const int area = blank.width() * blank.height();
    EXPECT_EQ(area, PixelsOf(blank, 240, 240, 240)) << "the row on the button face";
    EXPECT_EQ(nullptr, t.find(Match().withText("Remove").ofClass("Button").inside(*sheet)));
    EXPECT_NE(nullptr, t.find(Match().withText("OS ID file...").ofClass("Button").inside(*sheet)));
  }
  shot("names-page");

  // The debugger page: three mailbox messages at most.
  const auto debuggerTab = waitItem("tab", "Debugger");
  ASSERT_TRUE(debuggerTab);
  click(*debuggerTab);
  const auto mail = waitWindow(Match().withId(14079).ofClass("Edit").inside(*sheet));
  ASSERT_TRUE(mail);
  ASSERT_TRUE(clickToFocus(*mail, "the mailbox limit"));
  key("ctrl+a");
  key("BackSpace");
  for (int i = 0; i < 4; ++i) key("Delete");
  type("3");
  ASSERT_TRUE(waitWindow(Match().withId(14079).withText("3").inside(*sheet))) << tree().describe();
  shot("mail-limit-3");
  const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*sheet));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(Match().withText("RTOS Settings").topLevel()));

  // The mailbox tab of the synchronization window: two messages each.
  ASSERT_TRUE(menu("View>RTOS>Event Flags and Synchronization"));
  const auto mailboxTab = waitItem("tab", "Mailbox");
  ASSERT_TRUE(mailboxTab);
  click(*mailboxTab);
  ASSERT_TRUE(
      waitUntil([](const Tree& t) { return (Row(t, "mbx1") && Row(t, "mbx2")) || MessageBox(t); }, "the mailboxes"));
  shot("mailboxes");
  const Tree t = tree();
  EXPECT_FALSE(MessageBox(t)) << "no message: each mailbox holds less than the limit\n" << t.describe();
  const Item* first = Row(t, "mbx1");
  const Item* second = Row(t, "mbx2");
  ASSERT_TRUE(first && second) << t.describe();
  EXPECT_EQ("1\t2\tTA_TFIFO|TA_MFIFO", first->accel);
  EXPECT_EQ("2\t2\tTA_TFIFO|TA_MFIFO", second->accel);
}

}  // namespace
