// The log viewer as a person sees it: its tool bar's buttons come from the
// program's tool-bar resource with their pictures, not framed stand-ins, and
// each row of its view list shows its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "harness.h"
#include "pictures.h"

namespace {

using gui::Item;
using gui::Tree;
using gui::Window;

// A tool-bar button's state bit while it is greyed.
constexpr unsigned kDisabled = 0x0400;

class GuiRecordLens : public gui::GuiTest {
 protected:
  GuiRecordLens() {
    program = std::string(ZELT_BIN) + "/RecordLens";
    frameTitle = "Log Viewer";
  }
};

TEST_F(GuiRecordLens, TheToolBarShowsThePicturesOfItsButtons) {
  std::vector<Item> buttons;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        buttons.clear();
        for (const Item& i : t.items)
          if (i.kind == "toolbutton") buttons.push_back(i);
        return buttons.size() == 4;
      },
      "the four buttons"))
      << tree().describe();
  std::vector<long long> ids;
  for (const Item& b : buttons) ids.push_back(b.id);
  EXPECT_EQ((std::vector<long long>{57601, 32842, 57664, 57669}), ids);
  // The greyed ones (Update waits for a simulator, context help has no
  // command here) draw their picture etched: greys only.  The buttons'
  // states and their pixels are read as one: states that changed while
  // the pixels were read (the idle update greys or enables a button) are
  // read again, until the pixels show the states read with them.
  const auto states = [](const Tree& t) {
    std::vector<std::pair<long long, bool>> out;
    for (const Item& i : t.items)
      if (i.kind == "toolbutton") out.emplace_back(i.id, !(i.state & kDisabled));
    return out;
  };
  std::vector<long long> plain;
  int enabled = 0;
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const auto before = states(t);
        settle();
        plain.clear();
        enabled = 0;
        for (const Item& b : t.items)
          if (b.kind == "toolbutton" && !(b.state & kDisabled)) {
            ++enabled;
            if (!gui::ShowsColour(pixelsIn(b.rect))) plain.push_back(b.id);
          }
        return states(tree()) == before && plain.empty() && enabled >= 2;
      },
      "the enabled buttons drawn with their pictures"))
      << "without a picture: " << ::testing::PrintToString(plain) << ", enabled " << enabled;
  shot("the tool bar");
}

// The log viewer on a log of the simulator road (with its program and
// source beside it), opened as a person opens one: File > Open..., the
// log's path, and the program's path when asked for it.
class GuiRecordLensOnALog : public GuiRecordLens {
 protected:
  void Prepare() override {
    const std::filesystem::path set = RECORDLENS_LOG_SET, to = std::filesystem::path(root()) / "logged";
    std::filesystem::create_directories(to);
    for (const auto& [from, name] : {std::pair<const char*, const char*>{"quorsim.lvf", "quorsim.lvf"},
                                     {"prog.abs", "main.abs"},
                                     {"main.c", "main.c"}})
      std::filesystem::copy_file(set / from, to / name, std::filesystem::copy_options::overwrite_existing);
  }
  // In the open dialog now up: the name typed into its name box, Enter.
  void OpenInTheDialog(const std::string& path) {
    const auto dialog = waitWindow(gui::Match().withText("Open").topLevel());
    ASSERT_TRUE(dialog) << tree().describe();
    const auto name = waitWindow(gui::Match().withId(0x480).inside(*dialog));
    ASSERT_TRUE(name);
    ASSERT_TRUE(clickToFocus(*name, "the name box"));
    type(path);
    ASSERT_TRUE(waitWindow(gui::Match().withId(0x480).withText(path).inside(*dialog)));
    key("Return");
    ASSERT_TRUE(waitGone(gui::Match().withText("Open").topLevel()));
  }
  void OpenTheLog() {
    ASSERT_TRUE(menu("File>Open..."));
    ASSERT_NO_FATAL_FAILURE(OpenInTheDialog("C:\\logged\\quorsim.lvf"));
    // The log names its program without a folder: the viewer asks for it.
    const auto box = waitWindow(gui::Match().ofClass("#32770").topLevel().startingWith("RecordLens"));
    ASSERT_TRUE(box) << tree().describe();
    shot("the program asked for");
    key("Return");
    ASSERT_NO_FATAL_FAILURE(OpenInTheDialog("C:\\logged\\main.abs"));
  }
};

// The view list: the root, each group and each kind's leaf show their
// picture left of the label.
TEST_F(GuiRecordLensOnALog, EachRowOfTheViewListShowsItsPicture) {
  ASSERT_NO_FATAL_FAILURE(OpenTheLog());
  ASSERT_TRUE(menu("View>View List"));
  const std::vector<std::string> rows = {
      "RecordLens",       "Data Transition", "SnapShot", "Execution Flow",      "Function Profiler", "Source Coverage",
      "State Transition", "Chart",           "Locality", "Instruction Spatial", "Execution Message"};
  ASSERT_TRUE(waitUntil(
      [&](const Tree& t) {
        for (const std::string& row : rows)
          if (!t.item("treeitem", row)) return false;
        return true;
      },
      "the view list's rows"))
      << tree().describe();
  settle();
  const Tree t = tree();
  int shown = 0;
  for (const Item& i : t.items) {
    if (i.kind != "treeitem") continue;
    ++shown;
    const gui::Rect image{i.rect.left - 18, i.rect.top, i.rect.left - 1, i.rect.bottom};
    EXPECT_TRUE(gui::Pictured(pixelsIn(image), image)) << i.text << " at " << i.rect;
  }
  EXPECT_GE(shown, 15);
  shot("the view list");

  // The state chart's two time cursors carry their handle pictures.
  const Item* chart = t.item("treeitem", "Chart");
  ASSERT_NE(nullptr, chart);
  click(*chart);
  ASSERT_TRUE(waitWindow(gui::Match().withText("State Transition Chart View"))) << tree().describe();
  settle();
  shot("the state chart");
}

// Reorder on the execution message list: a column in use stays grey and
// unmarked when clicked on the left; one given back with "<< DEL" is the
// left's selection, ready for "ADD >>".
TEST_F(GuiRecordLensOnALog, ReorderGivesBackTheColumnItTakesOut) {
  ASSERT_NO_FATAL_FAILURE(OpenTheLog());
  ASSERT_TRUE(menu("View>View List"));
  ASSERT_TRUE(waitItem("treeitem", "Execution Message")) << tree().describe();
  // The kind's leaf "List" right below its group.
  const Tree listed = tree();
  const Item* group = listed.item("treeitem", "Execution Message");
  const Item* leaf = nullptr;
  for (const Item& i : listed.items)
    if (i.kind == "treeitem" && i.text == "List" && i.rect.top > group->rect.top &&
        (!leaf || i.rect.top < leaf->rect.top))
      leaf = &i;
  ASSERT_NE(nullptr, leaf) << listed.describe();
  click(*leaf);
  const auto frame = waitWindow(gui::Match().withText("Execution Message View"));
  ASSERT_TRUE(frame) << tree().describe();
  // Below the rows, in the list.
  rightClick({frame->rect.left + 120, frame->rect.bottom - 60});
  const auto reorder = waitItem("menu", "Reorder");
  ASSERT_TRUE(reorder) << tree().describe();
  click(*reorder);
  const auto dialog = waitWindow(gui::Match().withText("Reorder").topLevel());
  ASSERT_TRUE(dialog) << tree().describe();
  const auto available = waitWindow(gui::Match().withId(1009).inside(*dialog));
  const auto chosen = waitWindow(gui::Match().withId(1010).inside(*dialog));
  ASSERT_TRUE(available && chosen);
  // "Time" is shown: on the left it is in use.
  const auto rowOf = [&](const Window& list, const std::string& text) -> std::optional<Item> {
    for (const Item* i : tree().itemsOf(list.hwnd))
      if (i->kind == "listitem" && i->text == text) return *i;
    return std::nullopt;
  };
  const auto time = rowOf(*available, "Time");
  ASSERT_TRUE(time) << tree().describe();
  click(*time);
  settle();
  EXPECT_FALSE(gui::ShowsColour(pixelsIn(time->rect))) << "a column in use is not marked";
  shot("a column in use clicked");
  const auto chosenTime = rowOf(*chosen, "Time");
  ASSERT_TRUE(chosenTime);
  click(*chosenTime);
  const auto del = waitWindow(gui::Match().withText("<< DEL").inside(*dialog));
  ASSERT_TRUE(del);
  click(*del);
  EXPECT_TRUE(waitUntil([&](const Tree&) { return !rowOf(*chosen, "Time"); }, "Time taken out")) << tree().describe();
  EXPECT_TRUE(waitUntil([&](const Tree&) { return gui::ShowsColour(pixelsIn(time->rect)); }, "Time marked on the left"))
      << tree().describe();
  EXPECT_TRUE(waitUntil(
      [&](const Tree& t) {
        const gui::Window* add = t.find(gui::Match().withText("ADD >>").inside(*dialog));
        return add && add->enabled;
      },
      "ADD >> offered"))
      << tree().describe();
  shot("time given back");
  const auto cancel = waitWindow(gui::Match().withText("CANCEL").inside(*dialog));
  ASSERT_TRUE(cancel);
  click(*cancel);
  ASSERT_TRUE(waitGone(gui::Match().withText("Reorder").topLevel()));
}

}  // namespace
