// Files a person is handed that are not what their name says.  TimelineScope
// started on a track data file that is missing, empty, cut short, garbage or
// huge shows why it cannot open it and ends (status 1) once the message is
// answered; the IDE started on a workspace file that is empty, NUL-filled
// or garbage refuses it with its message, keeps running without a
// workspace, and makes nothing beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace {

namespace fs = std::filesystem;
using gui::BoxText;
using gui::Match;
using gui::Tree;
using gui::Window;
using gui::WriteBytes;

// A literal's bytes, NULs inside included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class GuiBadFileBase : public gui::GuiTest {
 protected:
  std::optional<Window> box(const std::string& caption) {
    return waitWindow(Match().withText(caption).ofClass("#32770").topLevel());
  }
  // The box's text, a picture of it, and its OK clicked.
  std::string answerBox(const std::string& caption, const std::string& step) {
    const auto shown = box(caption);
    if (!shown) return "<no box>";
    std::string text;
    EXPECT_TRUE(waitUntil(
        [&](const Tree& t) {
          text = BoxText(t, *shown);
          return !text.empty();
        },
        "the box's text"));
    shot(step);
    const auto ok = waitWindow(Match().withText("OK").ofClass("Button").inside(*shown));
    if (ok) click(*ok);
    return text;
  }
};

const char* const kTrackHeader =
    "Zelt:OsmoQuor:1.0\nSessionCode=B\nDate=2026,12,29,8,30,0,0\nComment=bad\nTaskList=b.zxl\n[Tracks]\n";

class GuiTimelineScopeBadFile : public GuiBadFileBase {
 protected:
  struct Case {
    const char* name;  // the file in C:\track ("missing" is not written)
    std::string bytes;
    const char* told;  // what the message says
  };
  std::vector<Case> cases = {
      {"missing", "", "C:\\track\\missing.zxk was not found."},
      {"empty", "", "Failed to open document C:\\track\\empty.zxk: the file is empty."},
      {"cut", "Zelt:OsmoQuor:1.0\nSessionCode=B\nDa",
       "Failed to open document C:\\track\\cut.zxk: it is not a track data file."},
      {"garbage", Bytes("\177ELF\2\1\1\0\0\0 garbage\n\377\376\n"),
       "Failed to open document C:\\track\\garbage.zxk: it is not a track data file."},
      // 32 MB in one line, far past the 256 an event line may have.
      {"huge", std::string(kTrackHeader) + std::string(32u << 20, '7'),
       "Failed to open document C:\\track\\huge.zxk: its events cannot be read."},
  };
  GuiTimelineScopeBadFile() {
    program = std::string(ZELT_BIN) + "/TimelineScope";
    frameTitle = "TimelineScope";
    waitForFrame = false;
    args = {"C:\\track\\missing.zxk"};
  }
  void Prepare() override {
    const fs::path folder = fs::path(root()) / "track";
    fs::create_directories(folder);
    WriteBytes(folder / "b.zxl", "Zelt:OsmoQuor:1.0\nSessionCode=B\nProject=b.zxp\n[Objects]\n0 1 0 Main\n");
    for (const Case& c : cases)
      if (std::string(c.name) != "missing") WriteBytes(folder / (std::string(c.name) + ".zxk"), c.bytes);
  }
};

TEST_F(GuiTimelineScopeBadFile, EachBadTrackFileIsToldAndTheProgramEndsWithAFailure) {
  const fs::path folder = fs::path(root()) / "track";
  const std::set<std::string> before = Names(folder);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (i > 0) {
      args = {std::string("C:\\track\\") + c.name + ".zxk"};
      restart();
    }
    EXPECT_EQ(c.told, answerBox("TimelineScope", c.name)) << c.name;
    EXPECT_EQ(1, waitExit()) << c.name << "\n" << output();
    if (std::string(c.name) != "missing") {
      EXPECT_EQ(c.bytes, ReadBytes(folder / (std::string(c.name) + ".zxk"))) << c.name;
    }
  }
  EXPECT_EQ(before, Names(folder));
}

class GuiBadWorkspace : public GuiBadFileBase {
 protected:
  struct Case {
    const char* name;
    std::string bytes;
    const char* why;  // the reason the message gives
  };
  std::vector<Case> cases = {
      {"empty", "", "It is empty."},
      {"zeros", std::string(4096, '\0'), "It is not a text file of settings."},
      {"garbage", Bytes("\177ELF\2\1\1\0\0\0 not = a workspace\n\377\376\n"), "It is not a text file of settings."},
  };
  GuiBadWorkspace() { args = {"C:\\bad\\empty.zws"}; }
  void Prepare() override {
    for (const Case& c : cases) WriteBytes(fs::path(root()) / "bad" / (std::string(c.name) + ".zws"), c.bytes);
  }
};

TEST_F(GuiBadWorkspace, AFileThatIsNoWorkspaceIsRefusedAndNothingIsMadeBesideIt) {
  const fs::path folder = fs::path(root()) / "bad";
  const std::set<std::string> before = Names(folder);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string path = std::string("C:\\bad\\") + c.name + ".zws";
    if (i > 0) {
      args = {path};
      restart();
    }
    EXPECT_EQ("The workspace file was not found, or it is not a workspace. " + path + " " + c.why,
              answerBox("Zelt", c.name))
        << c.name;
    // The IDE goes on without a workspace: its frame's title names none.
    EXPECT_TRUE(waitUntil(
        [](const Tree& t) {
          const Window* frame = t.mainFrame();
          return frame && frame->enabled && gui::Plain(frame->text) == "Zelt";
        },
        "the frame without a workspace"))
        << tree().describe();
    shot(std::string(c.name) + " refused");
    EXPECT_EQ(0, closeAnswering("No")) << c.name << "\n" << output();
    EXPECT_EQ(c.bytes, ReadBytes(folder / (std::string(c.name) + ".zws"))) << c.name;
  }
  EXPECT_EQ(before, Names(folder));
}

}  // namespace
