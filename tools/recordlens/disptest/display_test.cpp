// The program as a person starts it on a display: a log from the simulator
// road with its settings beside it, both panes and two saved lists; the X
// server's image of the main window equals the program's own picture.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "testkit/sandbox.h"
#include "testkit/wait.h"
#include "testkit/xvfb.h"

#include "testkit/xpeer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class RecordLensDisplay : public zt::SandboxTest {};

TEST_F(RecordLensDisplay, TheMainWindowShowsBothPanesAndTheSavedLists) {
  const fs::path set = fs::path(ZELT_SOURCE_DIR) / "tests/e2e/debugger_sim/testdata/logged_run";
  sandbox().writeFile(
      "logged/recordlens.ini",
      "[Settings]\r\nAbsFilePath=C:\\logged\r\nVIEW_LIST=ON\r\nOPE_MESSAGE=ON\r\n"
      "MainFrame_left=0\r\nMainFrame_top=0\r\nMainFrame_right=1000\r\nMainFrame_bottom=700\r\n"
      "[ChildView]\r\nNumber=2\r\nView1=CIEListView 0 0 560 230\r\nView2=CDTListView 0 230 720 460\r\n");
  for (const auto& [from, to] : {std::pair<const char*, const char*>{"quorsim.lvf", "quorsim.lvf"},
                                 {"prog.abs", "main.abs"},
                                 {"main.c", "main.c"}})
    fs::copy_file(set / from, sandbox().native(std::string("logged\\") + to), fs::copy_options::overwrite_existing);

  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  const std::string png = (fs::path(sandbox().root()) / "recordlens.png").string();
  const std::string script = "cd '" + std::string(ZELT_RUN_TREE) + "/bin' && ZELT_DRIVES='C=" + sandbox().root() +
                             "' ZELT_REGISTRY='" + sandbox().registryFile() + "' TMP='" + sandbox().tempDir() +
                             "' HOME='" + sandbox().root() + "' DISPLAY=" + server.name() + " ZELT_SNAPSHOT='" + png +
                             "' exec ./RecordLens -log 'C:\\logged\\quorsim.lvf' 2>'" + sandbox().root() +
                             "/stderr.txt'";
  const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);

  Display* dpy = XOpenDisplay(server.name().c_str());
  ASSERT_NE(dpy, nullptr);
  Window frame = 0;
  zgdi::Image snapshot;
  EXPECT_TRUE(zt::WaitUntil([&] {
    frame = zt::FindTopLevelNamed(dpy, "Log Viewer - C:\\logged\\quorsim.lvf");
    return frame && zgdi::ReadPng(png, &snapshot);
  }));
  ASSERT_TRUE(frame) << "no X window titled \"Log Viewer - ...\"; the program said:\n"
                     << (sandbox().exists("stderr.txt") ? sandbox().readFile("stderr.txt") : std::string());
  int different = -1;
  EXPECT_TRUE(zt::WaitUntil([&] {
    different = zgdi::CountDifferentPixels(zt::XWindowPixels(dpy, frame, snapshot.width, snapshot.height), snapshot, 0);
    return different == 0;
  })) << different
      << " pixels differ";
  // The picture, kept for a person to look at.
  std::error_code ec;
  fs::copy_file(png, fs::path(ZELT_TEST_OUTPUT_DIR) / "recordlens_main.png", fs::copy_options::overwrite_existing, ec);

  zt::SendCloseRequest(dpy, frame);
  int status = 0;
  const bool ended = zt::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended) << "the program did not end when its window was closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  XCloseDisplay(dpy);
}

}  // namespace
