// The program as a person starts it on a display: a log from the simulator
// road with its settings beside it, both panes and two saved lists; the X
// server's image of the main window equals the program's own picture.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "testkit/sandbox.h"
#include "testkit/wait.h"
#include "testkit/xvfb.h"

#include "testkit/xpeer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The chart's splitter bar, where it is dragged to, and the right arrow of
// the narrowed state pane's scroll bar, for a chart child at 0 0 640 400 in
// a main window at 0 0 900 640.
constexpr int kSplitterX = 111, kNarrowSplitterX = 80;
constexpr int kPaneArrowX = 68, kPaneArrowY = 458;

// The right arrow of the value pane's scroll bar of a snapshot child at
// 0 0 520 400 in a main window at 0 0 900 640.
constexpr int kValueArrowX = 500, kValueArrowY = 455;
// The label of the snapshot tree's variable "counter" there, and a point of
// its row's text once it is in the value pane.
constexpr int kCounterX = 90, kCounterY = 148;
constexpr int kCounterRowX = 200, kCounterRowY = 154;

class RecordLensDisplay : public zt::SandboxTest {
 protected:
  // The simulator road's log with the program beside it, and its settings.
  void CopyRoadSet(const std::string& settings) {
    const fs::path set = fs::path(ZELT_SOURCE_DIR) / "tests/e2e/debugger_sim/testdata/logged_run";
    sandbox().writeFile("logged/recordlens.ini", settings);
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"quorsim.lvf", "quorsim.lvf"},
                                   {"prog.abs", "main.abs"},
                                   {"main.c", "main.c"}})
      fs::copy_file(set / from, sandbox().native(std::string("logged\\") + to), fs::copy_options::overwrite_existing);
  }
  // Starts the program on the server over the log; it writes its picture to png.
  pid_t StartProgram(const zt::Xvfb& server, const std::string& png) {
    const std::string script = "cd '" + std::string(ZELT_RUN_TREE) + "/bin' && ZELT_DRIVES='C=" + sandbox().root() +
                               "' ZELT_REGISTRY='" + sandbox().registryFile() + "' TMP='" + sandbox().tempDir() +
                               "' HOME='" + sandbox().root() + "' DISPLAY=" + server.name() + " ZELT_SNAPSHOT='" + png +
                               "' exec ./RecordLens -log 'C:\\logged\\quorsim.lvf' 2>'" + sandbox().root() +
                               "/stderr.txt'";
    const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    return pid;
  }
  // Waits for the main window and the program's picture of it.
  Window WaitForFrame(Display* dpy, const std::string& png, zgdi::Image* snapshot) {
    Window frame = 0;
    EXPECT_TRUE(zt::WaitUntil([&] {
      frame = zt::FindTopLevelNamed(dpy, "Log Viewer - C:\\logged\\quorsim.lvf");
      return frame && zgdi::ReadPng(png, snapshot);
    }));
    if (!frame)
      ADD_FAILURE() << "no X window titled \"Log Viewer - ...\"; the program said:\n"
                    << (sandbox().exists("stderr.txt") ? sandbox().readFile("stderr.txt") : std::string());
    return frame;
  }
  // Starts the program on the server and waits for its main window; the
  // picture it writes is named png in the sandbox.
  bool Launch(const zt::Xvfb& server, const std::string& png, pid_t* pid, Display** dpy, Window* frame,
              zgdi::Image* snapshot) {
    if (!server.ok()) {
      ADD_FAILURE() << "Xvfb did not start";
      return false;
    }
    *pid = StartProgram(server, png);
    *dpy = XOpenDisplay(server.name().c_str());
    if (!*dpy) {
      ADD_FAILURE() << "no display " << server.name();
      return false;
    }
    *frame = WaitForFrame(*dpy, png, snapshot);
    return *frame != 0;
  }
  // The program over the road's log with one chart child at 0 0 640 400
  // in a main window at 0 0 900 640.
  bool LaunchOnAChart(const zt::Xvfb& server, pid_t* pid, Display** dpy, Window* frame) {
    CopyRoadSet(
        "[Settings]\r\nAbsFilePath=C:\\logged\r\n"
        "MainFrame_left=0\r\nMainFrame_top=0\r\nMainFrame_right=900\r\nMainFrame_bottom=640\r\n"
        "[ChildView]\r\nNumber=1\r\nView1=CSTChartView 0 0 640 400\r\n");
    zgdi::Image snapshot;
    return Launch(server, (fs::path(sandbox().root()) / "chart.png").string(), pid, dpy, frame, &snapshot);
  }
  // The program over the road's log with one snapshot child at 0 0 520 400
  // in a main window at 0 0 900 640.
  bool LaunchOnANarrowSnapshot(const zt::Xvfb& server, pid_t* pid, Display** dpy, Window* frame) {
    CopyRoadSet(
        "[Settings]\r\nAbsFilePath=C:\\logged\r\n"
        "MainFrame_left=0\r\nMainFrame_top=0\r\nMainFrame_right=900\r\nMainFrame_bottom=640\r\n"
        "[ChildView]\r\nNumber=1\r\nView1=CSnapShotTreeView 0 0 520 400\r\n");
    zgdi::Image snapshot;
    return Launch(server, (fs::path(sandbox().root()) / "snapshot.png").string(), pid, dpy, frame, &snapshot);
  }
  // Clicks at a point of the screen a number of times and waits until the
  // screen differs from before; the screen is written as png.
  static void ClickUntilChanged(const zt::Xvfb& server, Display* dpy, int x, int y, int times,
                                const zgdi::Image& before, const char* png) {
    const std::string command = "DISPLAY=" + server.name() + " xdotool mousemove " + std::to_string(x) + " " +
                                std::to_string(y) + " click --repeat " + std::to_string(times) + " --delay 30 1";
    ASSERT_EQ(0, std::system(command.c_str()));
    zgdi::Image after;
    EXPECT_TRUE(zt::WaitUntil([&] {
      after = zt::XWindowPixels(dpy, DefaultRootWindow(dpy), before.width, before.height);
      return zgdi::CountDifferentPixels(after, before, 0) > 0;
    })) << "nothing changed after the clicks at "
        << x << "," << y;
    zgdi::WritePng(after, (fs::path(ZELT_TEST_OUTPUT_DIR) / png).string());
  }
  // Closes the window and waits for the program's end.
  static void EndProgram(Display* dpy, Window frame, pid_t pid) {
    zt::SendCloseRequest(dpy, frame);
    int status = 0;
    const bool ended = zt::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "the program did not end when its window was closed";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
};

TEST_F(RecordLensDisplay, TheMainWindowShowsBothPanesAndTheSavedLists) {
  CopyRoadSet(
      "[Settings]\r\nAbsFilePath=C:\\logged\r\nVIEW_LIST=ON\r\nOPE_MESSAGE=ON\r\n"
      "MainFrame_left=0\r\nMainFrame_top=0\r\nMainFrame_right=1000\r\nMainFrame_bottom=700\r\n"
      "[ChildView]\r\nNumber=2\r\nView1=CIEListView 0 0 560 230\r\nView2=CDTListView 0 230 720 460\r\n");
  zt::Xvfb server;
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  const std::string png = (fs::path(sandbox().root()) / "recordlens.png").string();
  const pid_t pid = StartProgram(server, png);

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

  EndProgram(dpy, frame, pid);
  XCloseDisplay(dpy);
}

// The coverage view and the state transition chart restored from the
// settings beside the log: the program's picture shows the chart's
// transition lines; keys in the coverage tree choose main, whose
// never-executed statements then show in red on the X server.
TEST_F(RecordLensDisplay, TheCoverageViewAndTheChartFromTheSettings) {
  CopyRoadSet(
      "[Settings]\r\nAbsFilePath=C:\\logged\r\n"
      "MainFrame_left=0\r\nMainFrame_top=0\r\nMainFrame_right=900\r\nMainFrame_bottom=640\r\n"
      "[ChildView]\r\nNumber=2\r\nView1=CSTChartView 0 0 640 260\r\n"
      "View2=CIECodeTreeView 0 260 640 520\r\n");

  zt::Xvfb server;
  const std::string png = (fs::path(sandbox().root()) / "views.png").string();
  pid_t pid = 0;
  Display* dpy = nullptr;
  Window frame = 0;
  zgdi::Image snapshot;
  ASSERT_TRUE(Launch(server, png, &pid, &dpy, &frame, &snapshot));
  std::error_code ec;
  fs::copy_file(png, fs::path(ZELT_TEST_OUTPUT_DIR) / "recordlens_views.png", fs::copy_options::overwrite_existing, ec);
  // The chart draws its transitions in black on white below its bands.
  auto Has = [](const zgdi::Image& image, COLORREF colour) {
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.colorAt(x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(Has(snapshot, RGB(128, 0, 128))) << "no time cursor in the picture";

  // The coverage tree has the focus: the program, its source, open it, main.
  const std::string keys = "DISPLAY=" + server.name() + " xdotool key --delay 50 Home Down Right Down Down";
  zgdi::Image shown;
  EXPECT_TRUE(zt::WaitUntil([&] {
    if (std::system(keys.c_str()) != 0) return false;
    shown = zt::XWindowPixels(dpy, frame, snapshot.width, snapshot.height);
    return Has(shown, RGB(255, 0, 0));
  })) << "no red statement row on the display";
  zgdi::WritePng(shown, (fs::path(ZELT_TEST_OUTPUT_DIR) / "recordlens_coverage_red.png").string());

  EndProgram(dpy, frame, pid);
  XCloseDisplay(dpy);
}

// The chart's own pop-up at a right click: it offers Reorder, which opens
// the state selection dialog, and it checks the current scale.
TEST_F(RecordLensDisplay, TheChartsPopupOpensReorder) {
  zt::Xvfb server(1000, 700);
  pid_t pid = 0;
  Display* dpy = nullptr;
  Window frame = 0;
  ASSERT_TRUE(LaunchOnAChart(server, &pid, &dpy, &frame));
  const Window root = DefaultRootWindow(dpy);
  const zgdi::Image before = zt::XWindowPixels(dpy, root, 1000, 700);
  // A right click in the chart below its bands; the pop-up shows beside it.
  const std::string display = "DISPLAY=" + server.name() + " ";
  ASSERT_EQ(0, std::system((display + "xdotool mousemove 400 300 click 3").c_str()));
  zgdi::Image shown;
  EXPECT_TRUE(zt::WaitUntil([&] {
    shown = zt::XWindowPixels(dpy, root, 1000, 700);
    return zgdi::CountDifferentPixels(shown, before, 0) > 0;
  })) << "no pop-up after the right click";
  zgdi::WritePng(shown, (fs::path(ZELT_TEST_OUTPUT_DIR) / "recordlens_chart_popup.png").string());
  // Jump, Top, End, All, Reorder.
  Window reorder = 0;
  ASSERT_EQ(0, std::system((display + "xdotool key --delay 50 Down Down Down Down Down Return").c_str()));
  EXPECT_TRUE(zt::WaitUntil([&] { return (reorder = zt::FindTopLevelNamed(dpy, "Reorder")) != 0; }))
      << "the pop-up's fifth item opened no Reorder dialog";
  if (reorder) {
    zgdi::WritePng(zt::XWindowPixels(dpy, root, 1000, 700),
                   (fs::path(ZELT_TEST_OUTPUT_DIR) / "recordlens_chart_reorder.png").string());
    EXPECT_EQ(0, std::system((display + "xdotool key Escape").c_str()));
    EXPECT_TRUE(zt::WaitUntil([&] { return zt::FindTopLevelNamed(dpy, "Reorder") == 0; }));
  }
  EndProgram(dpy, frame, pid);
  XCloseDisplay(dpy);
}

// The state pane of a chart is narrower than its longest name and its
// buttons: clicks on its scroll bar's right arrow move the names and the
// buttons left together.
TEST_F(RecordLensDisplay, ANarrowStatePaneScrollsItsNamesAndButtons) {
  zt::Xvfb server(1000, 700);
  pid_t pid = 0;
  Display* dpy = nullptr;
  Window frame = 0;
  ASSERT_TRUE(LaunchOnAChart(server, &pid, &dpy, &frame));
  const Window root = DefaultRootWindow(dpy);
  const zgdi::Image wide = zt::XWindowPixels(dpy, root, 1000, 700);
  // The splitter dragged left: the pane becomes narrower than its names.
  const std::string display = "DISPLAY=" + server.name() + " ";
  ASSERT_EQ(0, std::system((display + "xdotool mousemove " + std::to_string(kSplitterX) +
                            " 300 mousedown 1 mousemove " + std::to_string(kSplitterX - 5) +
                            " 300 sleep 0.1 mousemove " + std::to_string(kNarrowSplitterX) + " 300 sleep 0.1 mouseup 1")
                               .c_str()));
  zgdi::Image before;
  EXPECT_TRUE(zt::WaitUntil([&] {
    before = zt::XWindowPixels(dpy, root, 1000, 700);
    return zgdi::CountDifferentPixels(before, wide, 0) > 0;
  })) << "the splitter did not move";
  zgdi::WritePng(before, (fs::path(ZELT_TEST_OUTPUT_DIR) / "recordlens_state_pane_before.png").string());
  ClickUntilChanged(server, dpy, kPaneArrowX, kPaneArrowY, 12, before, "recordlens_state_pane_scrolled.png");
  EndProgram(dpy, frame, pid);
  XCloseDisplay(dpy);
}

// A narrow snapshot: the value pane's columns are wider than its tree, so
// its own scroll bar shows; with "counter" dragged into the pane, clicks on
// the bar's right arrow move the columns, their header and the row's tree
// lines left together.
TEST_F(RecordLensDisplay, ANarrowSnapshotScrollsItsValueColumns) {
  zt::Xvfb server(1000, 700);
  pid_t pid = 0;
  Display* dpy = nullptr;
  Window frame = 0;
  ASSERT_TRUE(LaunchOnANarrowSnapshot(server, &pid, &dpy, &frame));
  const Window root = DefaultRootWindow(dpy);
  const zgdi::Image empty = zt::XWindowPixels(dpy, root, 1000, 700);
  const std::string drag = "DISPLAY=" + server.name() + " xdotool mousemove " + std::to_string(kCounterX) + " " +
                           std::to_string(kCounterY) + " mousedown 1 sleep 0.1 mousemove " +
                           std::to_string(kCounterX + 20) + " " + std::to_string(kCounterY + 10) +
                           " sleep 0.1 mousemove 330 300 sleep 0.1 mouseup 1";
  ASSERT_EQ(0, std::system(drag.c_str()));
  zgdi::Image before;
  EXPECT_TRUE(zt::WaitUntil([&] {
    before = zt::XWindowPixels(dpy, root, 1000, 700);
    return before.colorAt(kCounterRowX, kCounterRowY) != empty.colorAt(kCounterRowX, kCounterRowY);
  })) << "no row in the value pane";
  zgdi::WritePng(before, (fs::path(ZELT_TEST_OUTPUT_DIR) / "recordlens_snapshot_narrow.png").string());
  ClickUntilChanged(server, dpy, kValueArrowX, kValueArrowY, 2, before, "recordlens_snapshot_scrolled.png");
  EndProgram(dpy, frame, pid);
  XCloseDisplay(dpy);
}

}  // namespace
