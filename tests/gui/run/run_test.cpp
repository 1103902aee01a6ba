// ./run, the command that starts the system's main job for a person: on a
// display the IDE's main frame shows there and the IDE runs until its frame
// is closed; without a reachable display, or when asked for the headless
// start, the host starts headless, prints its add-in lines and ends 0.
// ./run builds and starts out/root beside it, so the cases run only for
// that tree (the default preset's).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "harness.h"
#include "testkit/sandbox.h"
#include "testkit/xvfb.h"

namespace {

namespace fs = std::filesystem;

const std::string kRun = std::string(ZELT_SOURCE_DIR) + "/run";

bool RunStartsThisTree() {
  std::error_code ec;
  return fs::equivalent(fs::path(ZELT_BIN_DIR), fs::path(ZELT_SOURCE_DIR) / "out" / "root" / "bin", ec);
}

class GuiRunScript : public gui::GuiTest {
 protected:
  GuiRunScript() { program = kRun; }
  void SetUp() override {
    if (!RunStartsThisTree()) GTEST_SKIP() << "./run starts out/root/bin; these tests run " << ZELT_BIN_DIR;
    GuiTest::SetUp();
  }
};

// The frame is on the display (not the headless start, which shows
// nothing and ends by itself); it answers the person and ends when closed.
TEST_F(GuiRunScript, OnADisplayTheIdeShowsItsFrameUntilItIsClosed) {
  const gui::Window frame = mainFrame();
  EXPECT_TRUE(frame.visible);
  EXPECT_EQ(xTitle(frame), frame.text);
  shot("the-ide-on-the-display");
  ASSERT_TRUE(menu("Help>About Zelt..."));
  const auto about = waitWindow(gui::Match().withText("About Zelt").ofClass("#32770").topLevel());
  ASSERT_TRUE(about) << tree().describe();
  shot("about");
  const auto ok = waitWindow(gui::Match().withText("OK").ofClass("Button").inside(*about));
  ASSERT_TRUE(ok);
  click(*ok);
  ASSERT_TRUE(waitGone(gui::Match().withText("About Zelt").ofClass("#32770").topLevel()));
  EXPECT_TRUE(running());
  EXPECT_EQ(closeAnswering("No"), 0) << output();
}

// ./run with exactly the given environment; its output and status.
struct Ended {
  int status = -1;
  std::string output;
};
Ended RunScriptIn(const zt::Sandbox& box, const std::string& env, const std::string& words) {
  const std::string line = "cd '" + std::string(ZELT_SOURCE_DIR) + "' && env -i PATH=/usr/bin:/bin HOME='" +
                           box.root() + "' ZELT_REGISTRY='" + box.registryFile() + "' " + env + " ./run " + words +
                           " 2>&1 </dev/null";
  Ended ended;
  if (FILE* pipe = popen(line.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) ended.output.append(buffer, n);
    const int status = pclose(pipe);
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return ended;
}

// Headless: no DISPLAY, one that cannot be reached, a reachable one with
// --headless or with ZELT_DISPLAY=0.  Each ends by itself with the lines.
TEST(RunScript, HeadlessItPrintsTheAddinLinesAndEnds) {
  if (!RunStartsThisTree()) GTEST_SKIP() << "./run starts out/root/bin; these tests run " << ZELT_BIN_DIR;
  zt::Xvfb server;
  ASSERT_TRUE(server.ok());
  const struct {
    std::string env, words;
  } cases[] = {
      {"", ""},
      {"DISPLAY=:189", ""},
      {"DISPLAY=" + server.name(), "--headless"},
      {"DISPLAY=" + server.name() + " ZELT_DISPLAY=0", ""},
  };
  for (const auto& c : cases) {
    zt::Sandbox box;
    const Ended ended = RunScriptIn(box, c.env, c.words);
    const std::string what = c.env + " ./run " + c.words;
    EXPECT_EQ(ended.status, 0) << what << "\n" << ended.output;
    EXPECT_NE(ended.output.find("Connected add-in ProjHub (cookie "), std::string::npos) << what << "\n"
                                                                                         << ended.output;
    EXPECT_NE(ended.output.find(" add-in(s) connected"), std::string::npos) << what << "\n" << ended.output;
  }
}

// A second start on an unchanged tree builds nothing: no step of the
// build is out of date after a start, and out/build.log keeps the lines of
// the last build that did something.
TEST(RunScript, ASecondStartOnAnUnchangedTreeBuildsNothing) {
  if (!RunStartsThisTree()) GTEST_SKIP() << "./run starts out/root/bin; these tests run " << ZELT_BIN_DIR;
  zt::Sandbox box;
  const Ended first = RunScriptIn(box, "", "--headless");
  ASSERT_EQ(first.status, 0) << first.output;
  const fs::path log = fs::path(ZELT_SOURCE_DIR) / "out" / "build.log";
  ASSERT_TRUE(fs::exists(log));
  const auto written = fs::last_write_time(log);
  // The build step again: nothing to do.
  std::string again;
  if (FILE* pipe = popen(("cmake --build '" + std::string(ZELT_SOURCE_DIR) + "/out' 2>&1").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) again.append(buffer, n);
    pclose(pipe);
  }
  EXPECT_NE(again.find("ninja: no work to do."), std::string::npos) << again;
  const Ended second = RunScriptIn(box, "", "--headless");
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(written, fs::last_write_time(log)) << "out/build.log rewritten by a start that built nothing";
  EXPECT_FALSE(fs::exists(fs::path(ZELT_SOURCE_DIR) / "out" / "build.log.new"));
}

}  // namespace
