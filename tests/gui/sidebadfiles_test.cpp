// The side programs on files that are not what they should be, on both
// desktops.  RecordLens handed a log that is not there (as the shell hands
// one over) tells it on the screen; a log that cannot be loaded, opened
// over a log that is shown, is told by name and the shown log stays, a log
// whose program the person does not choose too.  TimelineBrowse started
// on a data file that is missing, empty, garbage, a FIFO or a device tells
// the file and why, and shows its folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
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

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class GuiSideBadFile : public gui::SideProgramTest, public ::testing::WithParamInterface<bool> {
 protected:
  GuiSideBadFile() { windowManager = GetParam(); }
  // The open dialog now up cancelled.
  void CancelTheDialog() {
    const auto dialog = waitWindow(Match().withText("Open").topLevel());
    ASSERT_TRUE(dialog) << tree().describe();
    const auto cancel = waitWindow(Match().withText("Cancel").ofClass("Button").inside(*dialog));
    ASSERT_TRUE(cancel);
    click(*cancel);
    ASSERT_TRUE(waitGone(Match().withText("Open").topLevel()));
  }
  bool titled(const std::string& title) {
    return waitUntil(
        [&](const Tree& t) {
          const Window* frame = t.mainFrame(frameTitle);
          return frame && frame->enabled && gui::Plain(frame->text) == title;
        },
        "the title " + title);
  }
};

class GuiRecordLensBadLog : public GuiSideBadFile {
 protected:
  GuiRecordLensBadLog() {
    program = std::string(ZELT_BIN) + "/RecordLens";
    frameTitle = "Log Viewer";
    waitForFrame = false;
    args = {"-log", "C:\\logged\\quorsim.lvf"};
  }
  void Prepare() override {
    const fs::path set = RECORDLENS_LOG_SET, to = fs::path(root()) / "logged";
    fs::create_directories(to);
    fs::copy_file(set / "quorsim.lvf", to / "quorsim.lvf");
    fs::copy_file(set / "prog.abs", to / "main.abs");
    WriteBytes(to / "garbage.lvf", std::string(600, 'Z'));
    // The same log naming a program that is nowhere.
    std::string orphan = ReadBytes(set / "quorsim.lvf");
    const std::string gone = "C:\\gone\\prog.abs";
    std::fill(orphan.begin() + 8, orphan.begin() + 8 + 256, '\0');
    std::copy(gone.begin(), gone.end(), orphan.begin() + 8);
    WriteBytes(to / "orphan.lvf", orphan);
  }
};

TEST_P(GuiRecordLensBadLog, AFailedOpenKeepsTheShownLog) {
  // The log's program is chosen as the viewer asks for it; the log shows.
  EXPECT_NE(answerBox("RecordLens", "the program asked for").find("Can not find abs file"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(OpenInTheDialog("C:\\logged\\main.abs"));
  const std::string shown = "Log Viewer - C:\\logged\\quorsim.lvf";
  ASSERT_TRUE(titled(shown)) << tree().describe();
  shot("the log open");
  // A garbage file: told by name, the log stays.
  ASSERT_TRUE(menu("File>Open..."));
  ASSERT_NO_FATAL_FAILURE(OpenInTheDialog("C:\\logged\\garbage.lvf"));
  EXPECT_EQ("ERROR, Invalid log file version (C:\\logged\\garbage.lvf)", answerBox("RecordLens", "the garbage told"));
  EXPECT_TRUE(titled(shown));
  shot("the log kept");
  // A log whose program is nowhere and is not chosen: told, the log stays.
  ASSERT_TRUE(menu("File>Open..."));
  ASSERT_NO_FATAL_FAILURE(OpenInTheDialog("C:\\logged\\orphan.lvf"));
  EXPECT_NE(answerBox("RecordLens", "its program asked for").find("Can not find abs file (C:\\gone\\prog.abs)"),
            std::string::npos);
  ASSERT_NO_FATAL_FAILURE(CancelTheDialog());
  EXPECT_EQ("ERROR, Failure to load object file (C:\\gone\\prog.abs)", answerBox("RecordLens", "not chosen told"));
  EXPECT_TRUE(titled(shown));
  // Its records are still there: the view list opens a view of them.
  ASSERT_TRUE(menu("View"));
  EXPECT_TRUE(waitItem("menu", "View List"));
  key("Escape");
  key("Escape");
  shot("the log kept again");
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiRecordLensBadLog, ::testing::Bool(), gui::DesktopName);

class GuiRecordLensBareMissingLog : public GuiSideBadFile {
 protected:
  GuiRecordLensBareMissingLog() {
    program = std::string(ZELT_BIN) + "/RecordLens";
    frameTitle = "Log Viewer";
    waitForFrame = false;
    args = {"C:\\logged\\missing.lvf"};
  }
};

// As the shell opens a ".lvf": the bare word that names no file is the log, told on the screen.
TEST_P(GuiRecordLensBareMissingLog, AMissingLogHandedOverIsTold) {
  EXPECT_EQ("ERROR, Can not find log file (C:\\logged\\missing.lvf)", answerBox("RecordLens", "the missing log"));
  EXPECT_TRUE(titled("Log Viewer")) << tree().describe();
  shot("the empty viewer");
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiRecordLensBareMissingLog, ::testing::Bool(), gui::DesktopName);

class GuiTimelineBrowseBadDataFile : public GuiSideBadFile {
 protected:
  GuiTimelineBrowseBadDataFile() {
    program = std::string(ZELT_BIN) + "/TimelineBrowse";
    frameTitle = "TimelineBrowse";
    waitForFrame = false;
    args = {"/noshare", "C:\\track\\missing.zxk"};
  }
  void Prepare() override {
    const fs::path to = fs::path(root()) / "track";
    fs::create_directories(to);
    WriteBytes(to / "empty.zxk", "");
    WriteBytes(to / "garbage.zxk", "\177ELF garbage\n\377\376\n");
    ASSERT_EQ(::mkfifo((to / "fifo.zxk").c_str(), 0600), 0);
  }
};

TEST_P(GuiTimelineBrowseBadDataFile, EachIsToldAndItsFolderShown) {
  const struct {
    const char *file, *told, *title;
  } cases[] = {
      {"C:\\track\\missing.zxk", "Cannot open C:\\track\\missing.zxk: the file was not found.",
       "TimelineBrowse - track"},
      {"C:\\track\\empty.zxk", "Cannot open C:\\track\\empty.zxk: the file is empty.", "TimelineBrowse - track"},
      {"C:\\track\\garbage.zxk", "Cannot open C:\\track\\garbage.zxk: it is not a track data file.",
       "TimelineBrowse - track"},
      {"C:\\track\\fifo.zxk", "Cannot open C:\\track\\fifo.zxk: it is a pipe or device, not a file.",
       "TimelineBrowse - track"},
      {"/dev/zero", "Cannot open Z:\\dev\\zero: it is a pipe or device, not a file.", "TimelineBrowse - dev"},
  };
  bool first = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    if (!first) {
      args = {"/noshare", c.file};
      restart();
    }
    first = false;
    EXPECT_EQ(c.told, answerBox("TimelineBrowse", c.file));
    EXPECT_TRUE(titled(c.title)) << tree().describe();
    shot(std::string(c.file) + " folder");
    ASSERT_TRUE(menu("File>Exit"));
    EXPECT_EQ(0, waitExit()) << output();
  }
  EXPECT_TRUE(fs::is_fifo(fs::path(root()) / "track/fifo.zxk"));
}

INSTANTIATE_TEST_SUITE_P(Desktops, GuiTimelineBrowseBadDataFile, ::testing::Bool(), gui::DesktopName);

}  // namespace
