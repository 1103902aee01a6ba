// TimelineBrowse as a person meets it: started on a copy of the tracker's
// set (its profile, object list and track data file), the X window shows
// exactly the program's own picture of the set with its lists and
// comments; a double click on the list's row opens the object list with
// its data file, the row's menu edits that file's comment, Up Folder
// goes back to the profile, and a second start with the data file hands
// it to the running one.  Started on a data file it chooses that file's
// set and marks its row, and "Date" clicked twice sorts up, then down.
#include <gtest/gtest.h>

#include <algorithm>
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
    for (const char* name : {"tmrE00000.zxl", kTbDataFile}) fs::copy_file(golden / name, set / "DataDirectory" / name);
  }
  // The program's picture once it is up (kept), and the X window showing
  // exactly that.
  void ShowsItsPicture() {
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

// The menu bar holds one menu, File: Delete (Del), Object Name... and,
// after a separator, Exit; the browser opens its sets from its tree, not
// by a file dialog.
TEST_F(GuiTimelineBrowse, ItsMenuBarHoldsTheFileMenuOnly) {
  Tree t = tree();
  std::vector<std::string> bar;
  for (const gui::Item& i : t.items)
    if (i.kind == "menubar" && i.window == mainFrame().hwnd) bar.push_back(gui::Plain(i.text));
  EXPECT_EQ(bar, std::vector<std::string>{"File"}) << t.describe();
  const auto file = waitItem("menubar", "File");
  ASSERT_TRUE(file);
  click(*file);
  std::vector<std::string> entries;
  ASSERT_TRUE(waitUntil(
      [&](const Tree& now) {
        entries.clear();
        for (const gui::Item& i : now.items)
          if (i.kind == "menu") entries.push_back(gui::Plain(i.text) + (i.accel.empty() ? "" : " " + i.accel));
        return !entries.empty();
      },
      "the File menu"));
  shot("file-menu");
  EXPECT_EQ(entries, (std::vector<std::string>{"Delete Del", "Object Name...", "Exit"}));
  key("Escape");
  key("Escape");
  EXPECT_TRUE(waitUntil(
      [](const Tree& now) {
        return std::none_of(now.items.begin(), now.items.end(), [](const gui::Item& i) { return i.kind == "menu"; });
      },
      "the menu closed"));
}

TEST_F(GuiTimelineBrowse, TheSetShowsAsItsPictureAndItsDataFilesCommentIsEdited) {
  ShowsItsPicture();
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
  ASSERT_TRUE(
      waitUntil([](const Tree& now) { return TitleIs(now, "TimelineBrowse - tracker - [main.zxp] - [tmrE00000.zxl]"); },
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

  // A second start with the data file hands it to this one and ends; this
  // one shows the file's list with its row marked.
  const std::string second =
      runOnDisplay("cd '" + root() + "' && timeout 60 '" + program + "' 'C:\\tracker\\DataDirectory\\" + kTbDataFile +
                   "' >/dev/null 2>&1; echo $?");
  EXPECT_EQ(second, "0\n");
  EXPECT_TRUE(waitUntil(
      [](const Tree& now) {
        return TitleIs(now, "TimelineBrowse - tracker - [main.zxp] - [tmrE00000.zxl]") && Rows(now).size() == 1 &&
               Rows(now)[0]->hot;
      },
      "the handed-over data file shown"));
  shot("handed-over");
}

// Started on a data file: its set's folder, profile and list are chosen
// in the tree and its row is marked; a second data file of the list, an
// older one, shows how "Date" clicked twice sorts up and then down.
class GuiTimelineBrowseDataFile : public GuiTimelineBrowse {
 protected:
  GuiTimelineBrowseDataFile() { args = {std::string("C:\\tracker\\DataDirectory\\") + kTbDataFile}; }
  void Prepare() override {
    GuiTimelineBrowse::Prepare();
    const fs::path data = fs::path(root()) / "tracker" / "DataDirectory";
    std::string older = Read(data / kTbDataFile);
    const std::size_t date = older.find("Date=2000,1,1,");
    ASSERT_NE(date, std::string::npos);
    older.replace(date, 14, "Date=1999,6,1,");
    std::ofstream(data / "ANN&DTA490666PGG00001.zxk", std::ios::binary) << older;
    // The profile counts the list's data files.
    std::string profile = Read(fs::path(root()) / "tracker" / "main.zxp");
    const std::size_t entry = profile.find("ANN&DTA490666PGG,1");
    ASSERT_NE(entry, std::string::npos);
    profile.replace(entry, 18, "ANN&DTA490666PGG,2");
    std::ofstream(fs::path(root()) / "tracker" / "main.zxp", std::ios::binary) << profile;
  }
  // The "No." texts of the rows from the top.
  static std::vector<std::string> RowNumbers(const Tree& t) {
    std::vector<const gui::Item*> rows = Rows(t);
    std::sort(rows.begin(), rows.end(),
              [](const gui::Item* a, const gui::Item* b) { return a->rect.top < b->rect.top; });
    std::vector<std::string> out;
    for (const gui::Item* r : rows) out.push_back(r->text);
    return out;
  }
};

TEST_F(GuiTimelineBrowseDataFile, ItsSetIsChosenItsRowMarkedAndDateSortsUpThenDown) {
  ShowsItsPicture();
  shot("data-file");
  Tree t = tree();
  EXPECT_TRUE(TitleIs(t, "TimelineBrowse - tracker - [main.zxp] - [tmrE00000.zxl]")) << t.describe();
  const gui::Item* selected = SelectedTreeItem(t);
  ASSERT_NE(selected, nullptr) << t.describe();
  EXPECT_EQ(selected->text, "tmrE00000.zxl");
  ASSERT_EQ(RowNumbers(t), (std::vector<std::string>{"0", "1"})) << t.describe();
  for (const gui::Item* r : Rows(t)) EXPECT_EQ(r->hot, r->text == "0") << "row " << r->text;  // the file's row marked

  // The list's header row, its "Date" cell: after "No." (40) and "File
  // Name" (192), 128 wide.
  const gui::Window* list = t.find(gui::Class("SysListView32").inside(mainFrame()));
  ASSERT_NE(list, nullptr) << t.describe();
  const gui::Point date{list->client.left + 40 + 192 + 64, list->client.top + 8};
  click(date);
  EXPECT_TRUE(waitUntil(
      [](const Tree& now) {
        return RowNumbers(now) == std::vector<std::string>{"1", "0"};
      },
      "the older file first"));
  const Tree sorted = tree();  // the rows point into it
  for (const gui::Item* r : Rows(sorted)) EXPECT_EQ(r->hot, r->text == "0") << "row " << r->text << " after sorting";
  shot("date-up");
  click(gui::Point{date.x + 20, date.y});  // elsewhere in the cell: a second click, not a double click
  EXPECT_TRUE(waitUntil(
      [](const Tree& now) {
        return RowNumbers(now) == std::vector<std::string>{"0", "1"};
      },
      "the newer file first"));
  shot("date-down");
}

}  // namespace
