// The log viewer and the track-file viewer started without a display on
// files that are not what they should be: missing, empty, garbage, cut
// short, a FIFO, a device, named by a native absolute path.  Each run ends
// (never waits on a FIFO), with status 1 and its reason on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "helpers/programrun.h"

namespace {

namespace fs = std::filesystem;

using e2e::Outcome;
using e2e::ReadAll;
using e2e::WriteAll;

// Far above a loaded machine's start; only a hang reaches it.
constexpr DWORD kHangLimitMs = 120000;

class SideProgramBadInput : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zelt-sidebad-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "tmp");
    fs::create_directories(root_ / "logged");
    // The simulator road's log with its program beside it and the settings
    // that name the folder, and a copy cut inside its execution part.
    const fs::path set = fs::path(ZELT_SOURCE_DIR) / "tests/e2e/debugger_sim/testdata/logged_run";
    fs::copy_file(set / "quorsim.lvf", root_ / "logged/quorsim.lvf");
    fs::copy_file(set / "prog.abs", root_ / "logged/main.abs");
    WriteAll(root_ / "logged/recordlens.ini", "[Settings]\r\nAbsFilePath=C:\\logged\r\n");
    WriteAll(root_ / "logged/cut.lvf", ReadAll(root_ / "logged/quorsim.lvf").substr(0, 300));
    WriteAll(root_ / "logged/empty.lvf", "");
    WriteAll(root_ / "logged/garbage.lvf", std::string(600, '\x5a'));
    ASSERT_EQ(mkfifo((root_ / "logged/fifo.lvf").c_str(), 0600), 0);
    fs::create_directories(root_ / "track");
    const fs::path track = fs::path(ZELT_SOURCE_DIR) / "tools/timelinescope/testdata";
    fs::copy_file(track / "good.zxl", root_ / "track/good.zxl");
    WriteAll(root_ / "track/empty.zxk", "");
    WriteAll(root_ / "track/garbage.zxk", "\177ELF\2\1\1 garbage\n\377\376\n");
    ASSERT_EQ(mkfifo((root_ / "track/fifo.zxk").c_str(), 0600), 0);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Outcome Run(const std::string& program, const std::vector<std::string>& words, const std::string& more = "") {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<std::string> env = {"HOME=" + root_.string(),
                                    "TMP=" + (root_ / "tmp").string(),
                                    "ZELT_REGISTRY=" + (root_ / "registry.txt").string(),
                                    "ZELT_DRIVES=C=" + root_.string(),
                                    "ZELT_DISPLAY=0",
                                    "PATH=/usr/bin:/bin"};
    if (!more.empty()) env.push_back(more);
    return e2e::RunProgram(std::string(ZELT_RUN_TREE) + "/bin/" + program, argv, env, root_, root_ / "output.txt",
                           kHangLimitMs);
  }
  fs::path root_;
};

TEST_F(SideProgramBadInput, RecordLensEndsWithStatusOneAndItsReason) {
  const std::string native = (root_ / "logged/none.lvf").string();
  const struct {
    std::string log, told;
  } cases[] = {
      {"C:\\logged\\none.lvf", "ERROR, Can not find log file (C:\\logged\\none.lvf)"},
      {native, "ERROR, Can not find log file (" + native + ")"},
      {"C:\\logged\\empty.lvf", "ERROR, The log file is shorter than its header (C:\\logged\\empty.lvf, 0 bytes)"},
      {"C:\\logged\\cut.lvf",
       "ERROR, The log file ends before the records its header names (C:\\logged\\cut.lvf, 300 bytes)"},
      {"C:\\logged\\garbage.lvf", "ERROR, Invalid log file version (C:\\logged\\garbage.lvf)"},
      {"C:\\logged\\fifo.lvf", "ERROR, Not a log file but a pipe or device (C:\\logged\\fifo.lvf)"},
      {"/dev/null", "ERROR, Not a log file but a pipe or device (/dev/null)"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run("RecordLens", {"-log", c.log});
    ASSERT_TRUE(o.started);
    EXPECT_FALSE(o.timedOut) << c.log << ": still running\n" << o.text;
    EXPECT_EQ(o.status, 1) << c.log << "\n" << o.text;
    EXPECT_NE(o.text.find(c.told + "\n"), std::string::npos) << c.log << "\n" << o.text;
  }
  // The readable log opens with no message; the start-up picture ends the run.
  const Outcome good =
      Run("RecordLens", {"-log", "C:\\logged\\quorsim.lvf"}, "ZELT_SNAPSHOT=" + (root_ / "good.png").string());
  EXPECT_FALSE(good.timedOut);
  EXPECT_EQ(good.status, 0) << good.text;
  EXPECT_EQ(good.text.find("ERROR"), std::string::npos) << good.text;
}

// Started on a file it cannot read, TimelineScope says why and ends with
// status 1; a native absolute path is that file, not a switch.
TEST_F(SideProgramBadInput, TimelineScopeNamesTheFileAndTheReason) {
  const std::string native = (root_ / "track/none.zxk").string();
  const std::string nativeGarbage = (root_ / "track/garbage.zxk").string();
  const struct {
    std::string file, told;
  } cases[] = {
      // Made absolute, a native path shows in the Windows form (here on C:).
      {native, "C:\\track\\none.zxk was not found."},
      {nativeGarbage, "Failed to open document C:\\track\\garbage.zxk: it is not a track data file."},
      {"C:\\track\\empty.zxk", "Failed to open document C:\\track\\empty.zxk: the file is empty."},
      {"C:\\track\\fifo.zxk", "Failed to open document C:\\track\\fifo.zxk: it is a pipe or device, not a file."},
      {"/dev/zero", "Failed to open document Z:\\dev\\zero: it is a pipe or device, not a file."},
  };
  for (const auto& c : cases) {
    const Outcome o = Run("TimelineScope", {"/noshare", c.file});
    ASSERT_TRUE(o.started);
    EXPECT_FALSE(o.timedOut) << c.file << ": still running\n" << o.text;
    EXPECT_EQ(o.status, 1) << c.file << "\n" << o.text;
    EXPECT_NE(o.text.find(c.told), std::string::npos) << c.file << "\n" << o.text;
  }
}

// TimelineBrowse started without a display on a file it cannot show says which and why, and ends with
// status 1 (it waited in its message loop before); a folder is shown, not refused.
TEST_F(SideProgramBadInput, TimelineBrowseNamesTheFileAndTheReason) {
  const std::string none = (root_ / "track/none.zxk").string();
  const struct {
    std::string file, told;
  } cases[] = {
      {none, "Cannot open C:\\track\\none.zxk: the file was not found."},
      {"C:\\track\\empty.zxk", "Cannot open C:\\track\\empty.zxk: the file is empty."},
      {"C:\\track\\garbage.zxk", "Cannot open C:\\track\\garbage.zxk: it is not a track data file."},
      {"C:\\track\\fifo.zxk", "Cannot open C:\\track\\fifo.zxk: it is a pipe or device, not a file."},
      {"/dev/zero", "Cannot open Z:\\dev\\zero: it is a pipe or device, not a file."},
      {"C:\\track\\good.zxl", "Cannot open C:\\track\\good.zxl: its track file set was not found beside it."},
  };
  for (const auto& c : cases) {
    const Outcome o = Run("TimelineBrowse", {"/noshare", c.file});
    ASSERT_TRUE(o.started);
    EXPECT_FALSE(o.timedOut) << c.file << ": still running\n" << o.text;
    EXPECT_EQ(o.status, 1) << c.file << "\n" << o.text;
    EXPECT_NE(o.text.find(c.told + "\n"), std::string::npos) << c.file << "\n" << o.text;
  }
  const Outcome folder =
      Run("TimelineBrowse", {"/noshare", "C:\\track"}, "ZELT_SNAPSHOT=" + (root_ / "folder.png").string());
  EXPECT_FALSE(folder.timedOut);
  EXPECT_EQ(folder.status, 0) << folder.text;
  EXPECT_EQ(folder.text.find("Cannot open"), std::string::npos) << folder.text;
}

// RecordLens handed a log as a bare word (as the shell opens a ".lvf") that does not exist says so and
// ends with status 1, as with "-log"; a bare word that is a settings file stays the settings file.
TEST_F(SideProgramBadInput, RecordLensTakesABareMissingLogForTheLog) {
  const Outcome o = Run("RecordLens", {"C:\\logged\\missing.lvf"});
  ASSERT_TRUE(o.started);
  EXPECT_FALSE(o.timedOut) << o.text;
  EXPECT_EQ(o.status, 1) << o.text;
  EXPECT_NE(o.text.find("ERROR, Can not find log file (C:\\logged\\missing.lvf)\n"), std::string::npos) << o.text;
  const Outcome settings =
      Run("RecordLens", {"C:\\logged\\recordlens.ini"}, "ZELT_SNAPSHOT=" + (root_ / "settings.png").string());
  EXPECT_FALSE(settings.timedOut);
  EXPECT_EQ(settings.status, 0) << settings.text;
  EXPECT_EQ(settings.text.find("ERROR"), std::string::npos) << settings.text;
}

}  // namespace
