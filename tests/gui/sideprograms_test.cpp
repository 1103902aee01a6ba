// The side programs as a person meets them on files that fail.  RecordLens
// started from a shell on a log shows its questions and failures, its menu
// bar holds what its menu holds, and a failed open keeps the shown log; TimelineScope keeps the open document when
// another file fails and names the file and the reason; TimelineBrowse says why it cannot open a profile and shows its
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "sideprogram.h"

namespace {

namespace fs = std::filesystem;
using gui::BoxText;
using gui::Match;
using gui::Tree;
using gui::Window;
using gui::WriteBytes;

class GuiSideProgram : public gui::SideProgramTest {
 protected:
  std::vector<std::string> MenuBar() {
    const Tree t = tree();
    std::vector<std::string> bar;
    const gui::Window* frame = t.mainFrame(frameTitle);
    for (const gui::Item& i : t.items)
      if (frame && i.kind == "menubar" && i.window == frame->hwnd) bar.push_back(gui::Plain(i.text));
    return bar;
  }
  std::string Title() { return gui::Plain(mainFrame().text); }
  // The menu bar as drawn: its ink ends within its last item.
  bool BarDrawnAsItsMenu() {
    const Tree t = tree();
    const gui::Window* frame = t.mainFrame(frameTitle);
    const gui::Item* first = nullptr;
    const gui::Item* last = nullptr;
    for (const gui::Item& i : t.items)
      if (frame && i.kind == "menubar" && i.window == frame->hwnd) {
        if (!first) first = &i;
        last = &i;
      }
    if (!last) return false;
    const gui::Rect row{first->rect.left, first->rect.top + 2, frame->rect.right - 8, first->rect.bottom - 2};
    const gui::Rect ink = inkIn(row);
    return ink.right > last->rect.left && ink.right <= last->rect.right;
  }
  static bool TitleIs(const Tree& t, const std::string& start, const std::string& title) {
    const gui::Window* frame = t.mainFrame(start);
    return frame && gui::Plain(frame->text) == title;
  }
};

class GuiRecordLensStart : public GuiSideProgram {
 protected:
  GuiRecordLensStart() {
    program = std::string(ZELT_BIN) + "/RecordLens";
    frameTitle = "Log Viewer";
    waitForFrame = false;
    args = {"-log", "C:\\logged\\none.lvf"};
  }
  void Prepare() override {
    const fs::path set = RECORDLENS_LOG_SET, to = fs::path(root()) / "logged";
    fs::create_directories(to);
    fs::copy_file(set / "quorsim.lvf", to / "quorsim.lvf");
    fs::copy_file(set / "prog.abs", to / "main.abs");
    fs::copy_file(set / "main.c", to / "main.c");
    // The log cut short inside its execution part.
    std::ifstream log(set / "quorsim.lvf", std::ios::binary);
    std::string head(300, '\0');
    log.read(head.data(), static_cast<std::streamsize>(head.size()));
    WriteBytes(to / "cut.lvf", head);
  }
};

// Started from a shell on a log that is not there: the failure shows on
// the screen, the caption names no log and the menu bar holds the short
// menu, File and Help, as it is drawn: a click on its second item opens Help.
TEST_F(GuiRecordLensStart, AMissingLogAtTheStartIsToldOnTheScreen) {
  EXPECT_EQ("ERROR, Can not find log file (C:\\logged\\none.lvf)", answerBox("RecordLens", "the missing log"));
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return TitleIs(t, "Log Viewer", "Log Viewer"); }, "the frame"))
      << tree().describe();
  EXPECT_EQ(MenuBar(), (std::vector<std::string>{"File", "Help"}));
  const auto help = waitItem("menubar", "Help");
  ASSERT_TRUE(help);
  click(*help);
  EXPECT_TRUE(waitUntil(
      [](const Tree& t) {
        return std::any_of(t.items.begin(), t.items.end(), [](const gui::Item& i) {
          return i.kind == "menu" && gui::Plain(i.text).rfind("About", 0) == 0;
        });
      },
      "the Help menu"));
  shot("the short menu bar");
  key("Escape");
}

class GuiRecordLensStartOnALog : public GuiRecordLensStart {
 protected:
  GuiRecordLensStartOnALog() { args = {"-log", "C:\\logged\\quorsim.lvf"}; }
};

// Started on a log whose program lies in no searched folder: the question
// shows, the program is chosen in the open dialog and the log opens with
// the full menu; a log cut short opened afterwards is told so before the
// shown log goes: its caption and full menu stay.
TEST_F(GuiRecordLensStartOnALog, TheQuestionShowsAndAFailedOpenKeepsTheShownLog) {
  const auto question = waitWindow(Match().ofClass("#32770").topLevel().startingWith("RecordLens"));
  ASSERT_TRUE(question) << tree().describe() << output();
  EXPECT_NE(BoxText(tree(), *question).find("Can not find abs file"), std::string::npos);
  shot("the program asked for");
  key("Return");
  ASSERT_NO_FATAL_FAILURE(OpenInTheDialog("C:\\logged\\main.abs"));
  ASSERT_TRUE(waitUntil([&](const Tree& t) { return TitleIs(t, "Log Viewer", "Log Viewer - C:\\logged\\quorsim.lvf"); },
                        "the log's caption"))
      << tree().describe();
  EXPECT_EQ(MenuBar(), (std::vector<std::string>{"File", "View", "Option", "Config", "Window", "Help"}));
  EXPECT_TRUE(waitUntil([&](const Tree&) { return BarDrawnAsItsMenu(); }, "the full menu drawn"));
  shot("the log open");

  ASSERT_TRUE(menu("File>Open..."));
  ASSERT_NO_FATAL_FAILURE(OpenInTheDialog("C:\\logged\\cut.lvf"));
  EXPECT_EQ(
      "ERROR, Invalid identifier in log file ERROR, The log file ends before the records its header names "
      "(C:\\logged\\cut.lvf, 300 bytes)",
      answerBox("RecordLens", "the cut log"));
  EXPECT_TRUE(waitUntil([&](const Tree& t) { return TitleIs(t, "Log Viewer", "Log Viewer - C:\\logged\\quorsim.lvf"); },
                        "the caption still naming the log"));
  EXPECT_EQ(MenuBar(), (std::vector<std::string>{"File", "View", "Option", "Config", "Window", "Help"}));
  EXPECT_TRUE(waitUntil([&](const Tree&) { return BarDrawnAsItsMenu(); }, "the full menu drawn"));
  shot("the log kept");
}

class GuiTimelineScopeOpen : public GuiSideProgram {
 protected:
  GuiTimelineScopeOpen() {
    program = std::string(ZELT_BIN) + "/TimelineScope";
    frameTitle = "good";
    args = {"C:\\track\\good.zxk"};
  }
  void Prepare() override {
    const fs::path data = fs::path(ZELT_SOURCE_DIR) / "tools/timelinescope/testdata", to = fs::path(root()) / "track";
    fs::create_directories(to);
    for (const char* name : {"good.zxk", "good.zxl"}) fs::copy_file(data / name, to / name);
    WriteBytes(to / "empty.zxk", "");
    WriteBytes(to / "garbage.zxk", "\177ELF garbage\n\377\376\n");
  }
};

// File > Open on an empty and on a garbage file: each is told with its
// name and reason, and the open document stays with its title and tree.
TEST_F(GuiTimelineScopeOpen, AFileThatFailsKeepsTheOpenDocument) {
  const std::string title = Title();
  EXPECT_EQ(title, "good - [********] - TimelineScope");
  shot("the document");
  const struct {
    const char *file, *told;
  } cases[] = {
      {"C:\\track\\empty.zxk", "Failed to open document C:\\track\\empty.zxk: the file is empty."},
      {"C:\\track\\garbage.zxk", "Failed to open document C:\\track\\garbage.zxk: it is not a track data file."},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(menu("File>Open..."));
    ASSERT_NO_FATAL_FAILURE(OpenInTheDialog(c.file));
    EXPECT_EQ(c.told, answerBox("TimelineScope", c.file));
    EXPECT_EQ(Title(), title);
  }
  shot("the document kept");
}

class GuiTimelineBrowseBadProfile : public GuiSideProgram {
 protected:
  GuiTimelineBrowseBadProfile() {
    program = std::string(ZELT_BIN) + "/TimelineBrowse";
    frameTitle = "TimelineBrowse";
    waitForFrame = false;
    args = {"C:\\tracker\\missing.zxp"};
  }
  void Prepare() override {
    WriteBytes(fs::path(root()) / "tracker/empty.zxp", "");
    WriteBytes(fs::path(root()) / "tracker/garbage.zxp", "\177ELF garbage\n\377\376\n");
  }
};

// Missing, empty and garbage profiles: the first given at the start, the
// others handed over by later starts as the shell does; each is told and the
// profile's folder shown.
TEST_F(GuiTimelineBrowseBadProfile, EachBadProfileIsToldAndItsFolderShown) {
  const struct {
    const char *file, *told;
  } cases[] = {
      {"C:\\tracker\\missing.zxp", "Cannot open C:\\tracker\\missing.zxp: the file was not found."},
      {"C:\\tracker\\empty.zxp", "Cannot open C:\\tracker\\empty.zxp: the file is empty."},
      {"C:\\tracker\\garbage.zxp", "Cannot open C:\\tracker\\garbage.zxp: it is not a track file set profile."},
  };
  bool first = true;
  for (const auto& c : cases) {
    // The later start waits for the box to be answered: it runs on its own.
    if (!first)
      runOnDisplay("cd '" + root() + "' && (timeout 60 '" + program + "' '" + c.file + "' >/dev/null 2>&1 &)");
    first = false;
    EXPECT_EQ(c.told, answerBox("TimelineBrowse", c.file));
    EXPECT_TRUE(waitUntil([&](const Tree& t) { return TitleIs(t, "TimelineBrowse", "TimelineBrowse - tracker"); },
                          "the folder's title"));
  }
  shot("the folder");
}

}  // namespace
