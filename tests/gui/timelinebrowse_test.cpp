// TimelineBrowse as a person meets it: started on a copy of the tracker's
// set (its profile, object list and track data file), the X window shows
// exactly the program's own picture of the set with its lists and
// comments; a double click on the list's row opens the object list with
// its data file, the row's menu edits that file's comment, and Up Folder
// goes back to the profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "gdi/raster.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using gui::Tree;

constexpr const char* kTbDataFile = "ANN&DTA490666PGG00000.zxk";

class GuiTimelineBrowse : public gui::GuiTest {
 protected:
  GuiTimelineBrowse() {
    program = std::string(ZELT_BIN) + "/TimelineBrowse";
    frameTitle = "TimelineBrowse";
    args = {"C:\\tracker\\main.zxp"};
    extraEnv = {"ZELT_SNAPSHOT=browse.png"};  // in the program's folder, the sandbox
  }
  // The set as the tracker stores it: the profile, its data folder with
  // the object list and the data file.
  void Prepare() override {
    const fs::path golden = TIMELINE_TRACKER_GOLDEN;
    const fs::path set = fs::path(root()) / "tracker";
    fs::create_directories(set / "DataDirectory");
    fs::copy_file(golden / "main.zxp", set / "main.zxp");
    for (const char* name : {"tmrE00000.zxl", kTbDataFile})
      fs::copy_file(golden / name, set / "DataDirectory" / name);
  }
  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The shown rows of the file list (the list view's items).
  static std::vector<const gui::Item*> Rows(const Tree& t) {
    std::vector<const gui::Item*> rows;
    for (const gui::Item& i : t.items)
      if (i.kind == "row") rows.push_back(&i);
    return rows;
  }
  static const gui::Item* SelectedTreeItem(const Tree& t) {
    for (const gui::Item& i : t.items)
      if (i.kind == "treeitem" && i.hot) return &i;
    return nullptr;
  }
  static bool TitleIs(const Tree& t, const std::string& title) {
    const gui::Window* frame = t.mainFrame("TimelineBrowse");
    return frame && gui::Plain(frame->text) == title;
  }
};

TEST_F(GuiTimelineBrowse, TheSetShowsAsItsPictureAndItsDataFilesCommentIsEdited) {
  // The program's picture once it is up, and the X window beside it.
  const std::string png = root() + "/browse.png";
  zgdi::Image picture;
  ASSERT_TRUE(waitUntil([&](const Tree&) { return zgdi::ReadPng(png, &picture); }, "the program's picture"));
  fs::copy_file(png, fs::path(artifactDir()) / "snapshot.png", fs::copy_options::overwrite_existing);
  const gui::Window frame = mainFrame();
  ASSERT_EQ(frame.rect.width(), picture.width);
  ASSERT_EQ(frame.rect.height(), picture.height);
  std::string expected;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t c = picture.colorAt(x, y);
      expected.append(reinterpret_cast<const char*>(&c), sizeof c);
    }
  EXPECT_TRUE(waitUntil([&](const Tree&) { return pixelsIn(frame.rect) == expected; },
                        "the X window to show the program's picture"));
  shot("profile");
  Tree t = tree();
  EXPECT_TRUE(TitleIs(t, "TimelineBrowse - tracker - [main.zxp]")) << t.describe();
  const gui::Item* selected = SelectedTreeItem(t);
  ASSERT_NE(selected, nullptr) << t.describe();
  EXPECT_EQ(selected->text, "main.zxp");
  ASSERT_EQ(Rows(t).size(), 1u) << t.describe();  // the profile's one object list, number 0
  EXPECT_EQ(Rows(t)[0]->text, "0");

  // A double click on the list's row opens it: the tree selects the list,
  // the file list holds its data file.
  doubleClick(Rows(t)[0]->rect.center());
  ASSERT_TRUE(waitUntil([](const Tree& now) { return TitleIs(now, "TimelineBrowse - tracker - [main.zxp] - [tmrE00000.zxl]"); },
                        "the object list's title"));
  ASSERT_TRUE(waitUntil(
      [](const Tree& now) {
        const gui::Item* s = SelectedTreeItem(now);
        return s && s->text == "tmrE00000.zxl" && Rows(now).size() == 1;
      },
      "the list selected in the tree and its data file listed"));
  shot("object-list");

  // The row's menu: Comment..., a new text typed and confirmed with Enter.
  // A click selects the row: the list's buttons come on.
  t = tree();
  click(Rows(t)[0]->rect.center());
  EXPECT_TRUE(waitUntil(
      [](const Tree& now) {
        for (const gui::Item& i : now.items)
          if (i.kind == "toolbutton" && i.id == 32776) return (i.state & 0x400) == 0;  // TBBS_DISABLED
        return false;
      },
      "the Delete button enabled"));
  shot("row-selected");
  rightClick(Rows(tree())[0]->rect.center());
  const auto comment = waitItem("menu", "Comment...");
  ASSERT_TRUE(comment);
  shot("row-menu");
  click(*comment);
  const auto sheet = waitWindow(gui::Text("Comment").topLevel());
  ASSERT_TRUE(sheet);
  const auto edit = waitWindow(gui::Match().withId(1001).inside(*sheet));
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->text, "********");
  ASSERT_TRUE(clickToFocus(*edit, "the comment field"));
  key("End");
  key("shift+Home");  // the old text selected, the new replaces it
  type("second run");
  shot("comment-typed");
  key("Return");
  ASSERT_TRUE(waitGone(gui::Text("Comment").topLevel()));
  const fs::path dataFile = fs::path(root()) / "tracker" / "DataDirectory" / kTbDataFile;
  EXPECT_TRUE(waitUntil([&](const Tree&) { return Read(dataFile).find("\nComment=second run\n") != std::string::npos; },
                        "the comment in the data file"))
      << Read(dataFile).substr(0, 300);
  shot("comment-written");

  // Up Folder on the tool bar: back to the profile and its list.
  std::optional<gui::Item> upButton;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        for (const gui::Item& i : now.items)
          if (i.kind == "toolbutton" && i.id == 32780) upButton = i;
        return upButton.has_value();
      },
      "the Up Folder button"));
  click(*upButton);
  EXPECT_TRUE(waitUntil([](const Tree& now) { return TitleIs(now, "TimelineBrowse - tracker - [main.zxp]"); },
                        "the profile's title again"));
  shot("up-folder");
}

}  // namespace
