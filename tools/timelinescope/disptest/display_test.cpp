// The program as a person starts it on a display, over a copy of the
// tracker's golden recording: the X server's image of the main window
// equals the program's own picture, which is kept for a person to look at.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testkit/sandbox.h"
#include "testkit/sanitizers.h"
#include "testkit/wait.h"
#include "testkit/xvfb.h"

#include "testkit/xpeer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class TsDisplay : public zt::SandboxTest {
 protected:
  // What every program of the case wrote to its error output is kept with
  // the pictures and holds no sanitizer report.
  void TearDown() override {
    if (sandbox().exists("stderr.txt")) {
      const std::string err = sandbox().readFile("stderr.txt");
      std::ofstream(ArtifactDir() / "timelinescope.stderr", std::ios::binary) << err;
      const std::string report = zt::SanitizerReport(err);
      EXPECT_TRUE(report.empty()) << "TimelineScope's error output holds a sanitizer report:\n" << report;
    }
    zt::SandboxTest::TearDown();
  }
  // The tracker's golden data file and its object list, side by side.
  void CopyGoldenTrack() {
    const fs::path set = fs::path(ZELT_SOURCE_DIR) / "windows/osmoview/testdata/tracker";
    fs::create_directories(sandbox().native("track"));
    for (const char* name : {"ANN&DTA490666PGG00000.zxk", "tmrE00000.zxl"})
      fs::copy_file(set / name, sandbox().native(std::string("track\\") + name), fs::copy_options::overwrite_existing);
  }
  // Starts the program on the server; with a picture file it writes its
  // picture there.
  pid_t StartProgram(const zt::Xvfb& server, const std::string& png, const std::string& arguments,
                     const std::string& helpLog = "") {
    std::string shot = png.empty() ? std::string() : " ZELT_SNAPSHOT='" + png + "'";
    if (!helpLog.empty()) shot += " ZELT_WINHELP_LOG='" + helpLog + "'";
    const std::string script = "cd '" + std::string(ZELT_RUN_TREE) + "/bin' && ZELT_DRIVES='C=" + sandbox().root() +
                               "' ZELT_REGISTRY='" + sandbox().registryFile() + "' TMP='" + sandbox().tempDir() +
                               "' HOME='" + sandbox().root() + "' DISPLAY=" + server.name() + shot +
                               " exec ./TimelineScope " + arguments + " 2>>'" + sandbox().root() + "/stderr.txt'";
    const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
    return pid;
  }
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
  // Where the harness keeps a test's pictures.
  static fs::path ArtifactDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir =
        fs::path(zt::TestBinDir()) / "gui-artifacts" / (std::string(info->test_suite_name()) + "." + info->name());
    fs::create_directories(dir);
    return dir;
  }
  // The shown top-level X windows other than the frame (menus, tips).
  static std::vector<Window> Popups(Display* dpy, Window frame) {
    // A menu or tip may go between the query and the look at it.
    const zt::IgnoredXErrors ignored(dpy);
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned int n = 0;
    std::vector<Window> shown;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &n)) n = 0;
    for (unsigned int i = 0; i < n; ++i) {
      XWindowAttributes a;
      if (children[i] != frame && XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
          a.width > 1)
        shown.push_back(children[i]);
    }
    if (children) XFree(children);
    return shown;
  }
  // Whether the column x of two pictures differs between the rows.
  static bool ColumnDiffers(const zgdi::Image& a, const zgdi::Image& b, int x, int top, int bottom) {
    if (a.width <= x || b.width <= x) return false;
    for (int y = top; y < bottom && y < a.height && y < b.height; ++y)
      if (a.colorAt(x, y) != b.colorAt(x, y)) return true;
    return false;
  }
  // The first picture of the frame once no menu is shown.
  static zgdi::Image UncoveredFrame(Display* dpy, Window frame) {
    zgdi::Image shown;
    EXPECT_TRUE(zt::WaitUntil([&] {
      if (!Popups(dpy, frame).empty()) return false;
      shown = zt::XWindowPixels(dpy, frame, 960, 768);
      return shown.width > 0;
    })) << "the menu did not close";
    return shown;
  }
  // Whether the three pixels wide cursor at x runs unbroken over the rows:
  // no pixel of the chart's white ground there.
  static bool CursorWhole(const zgdi::Image& a, int x, int top, int bottom) {
    for (int y = top; y < bottom && y < a.height; ++y)
      for (int dx = -1; dx <= 1; ++dx)
        if (x + dx < a.width && a.colorAt(x + dx, y) == RGB(255, 255, 255)) return false;
    return !a.pixels.empty();
  }
  static bool ColumnHas(const zgdi::Image& a, int x, int top, int bottom, COLORREF colour) {
    for (int y = top; y < bottom && y < a.height; ++y)
      if (a.colorAt(x, y) == colour) return true;
    return false;
  }
  // Whether dark (text) pixels lie inside the picture's edge of that width.
  static bool HasDarkInside(const zgdi::Image& image, int edge) {
    for (int y = edge; y < image.height - edge; ++y)
      for (int x = edge; x < image.width - edge; ++x) {
        const COLORREF c = image.colorAt(x, y);
        if (GetRValue(c) < 0x80 && GetGValue(c) < 0x80 && GetBValue(c) < 0x80) return true;
      }
    return false;
  }
  static bool Has(const zgdi::Image& image, COLORREF colour) {
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.colorAt(x, y) == colour) return true;
    return false;
  }
};

TEST_F(TsDisplay, TheGoldenTrackShowsItsTreeAndChartAsThePictureHasThem) {
  CopyGoldenTrack();
  zt::Xvfb server(1600, 1000);
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  const std::string png = (fs::path(sandbox().root()) / "timelinescope.png").string();
  const pid_t pid = StartProgram(server, png, "'C:\\track\\ANN&DTA490666PGG00000.zxk'");

  Display* dpy = XOpenDisplay(server.name().c_str());
  ASSERT_NE(dpy, nullptr);
  Window frame = 0;
  zgdi::Image snapshot;
  EXPECT_TRUE(zt::WaitUntil([&] {
    frame = zt::FindTopLevelNamed(dpy, "ANN&DTA490666PGG00000 - [********] - TimelineScope");
    return frame && zgdi::ReadPng(png, &snapshot);
  }));
  ASSERT_TRUE(frame) << "no X window titled after the track; the program said:\n"
                     << (sandbox().exists("stderr.txt") ? sandbox().readFile("stderr.txt") : std::string());
  int different = -1;
  zgdi::Image shown;
  EXPECT_TRUE(zt::WaitUntil([&] {
    shown = zt::XWindowPixels(dpy, frame, snapshot.width, snapshot.height);
    different = zgdi::CountDifferentPixels(shown, snapshot, 0);
    return different == 0;
  })) << different
      << " pixels differ";
  const fs::path dir = ArtifactDir();
  std::error_code ec;
  fs::copy_file(png, dir / "snapshot.png", fs::copy_options::overwrite_existing, ec);
  zgdi::WritePng(shown, (dir / "xwindow.png").string());
  // The chart draws the calls' icons in their colours on the task rows.
  EXPECT_TRUE(Has(snapshot, RGB(220, 180, 40))) << "no call icon in the chart";
  EXPECT_TRUE(Has(snapshot, RGB(120, 130, 160))) << "no second icon kind in the chart";

  EndProgram(dpy, frame, pid);
  XCloseDisplay(dpy);
}

// A person's input on the display: a click in the chart moves the cursor
// to that column, the context menu's Set Mark > Mark0 (then Mark1 on
// another column) puts a mark there, and the mouse resting on a call's
// icon shows its tool tip.
TEST_F(TsDisplay, AClickMovesTheCursorTheMenuSetsAMarkAndTheTipNamesTheCall) {
  CopyGoldenTrack();
  // The frame takes three quarters of the screen: 960 x 768, the size the
  // places below are measured in.
  zt::Xvfb server(1280, 1024);
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  const pid_t pid = StartProgram(server, "", "'C:\\track\\ANN&DTA490666PGG00000.zxk'");
  Display* dpy = XOpenDisplay(server.name().c_str());
  ASSERT_NE(dpy, nullptr);
  Window frame = 0;
  zgdi::Image before;
  EXPECT_TRUE(zt::WaitUntil([&] {
    frame = zt::FindTopLevelNamed(dpy, "ANN&DTA490666PGG00000 - [********] - TimelineScope");
    if (frame) before = zt::XWindowPixels(dpy, frame, 960, 768);
    return frame && Has(before, RGB(220, 180, 40));
  }));
  ASSERT_TRUE(frame) << (sandbox().exists("stderr.txt") ? sandbox().readFile("stderr.txt") : std::string());
  const fs::path dir = ArtifactDir();
  const std::string xdotool = "DISPLAY=" + server.name() + " xdotool ";
  const std::string on = "mousemove --window " + std::to_string(frame) + " ";
  // Event 5's column of the chart (margin 16, magnification 8), right of
  // the tree and the split bar.
  constexpr int kColumn = 384, kTop = 120, kBottom = 740;
  // The cursor (highlight) under a mark's exclusive-or white dot; a tip's ground.
  const COLORREF kMarkDot = RGB(0xff, 0x87, 0x28), kInfoBack = RGB(255, 255, 225);
  ASSERT_EQ(std::system((xdotool + on + std::to_string(kColumn) + " 400 click 1").c_str()), 0);
  zgdi::Image clicked;
  EXPECT_TRUE(zt::WaitUntil([&] {
    clicked = zt::XWindowPixels(dpy, frame, 960, 768);
    return ColumnDiffers(before, clicked, kColumn, kTop, kBottom);
  })) << "no cursor line in the clicked column";
  zgdi::WritePng(clicked, (dir / "cursor.png").string());

  ASSERT_EQ(std::system((xdotool + "click 3").c_str()), 0);
  EXPECT_TRUE(zt::WaitUntil([&] { return Popups(dpy, frame).size() == 1; })) << "no context menu";
  ASSERT_EQ(std::system((xdotool + "key Down Right").c_str()), 0);
  EXPECT_TRUE(zt::WaitUntil([&] { return Popups(dpy, frame).size() == 2; })) << "no Set Mark submenu";
  ASSERT_EQ(std::system((xdotool + "key Return").c_str()), 0);
  // Where the menu lay the chart shows again at once, its cursor whole.
  zgdi::Image marked = UncoveredFrame(dpy, frame);
  zgdi::WritePng(marked, (dir / "uncovered.png").string());
  EXPECT_TRUE(CursorWhole(marked, kColumn, kTop, kBottom)) << "the cursor has a gap where the menu was";
  EXPECT_TRUE(zt::WaitUntil([&] {
    marked = zt::XWindowPixels(dpy, frame, 960, 768);
    return ColumnHas(marked, kColumn, kTop, kBottom, kMarkDot);
  })) << "no mark drawn over the cursor";
  EXPECT_TRUE(CursorWhole(marked, kColumn, kTop, kBottom)) << "the mark broke the cursor";
  zgdi::WritePng(marked, (dir / "mark.png").string());
  // A second mark, Mark1, on event 8.
  constexpr int kSecond = 408;
  ASSERT_EQ(std::system((xdotool + on + std::to_string(kSecond) + " 400 click 1").c_str()), 0);
  EXPECT_TRUE(zt::WaitUntil([&] {
    clicked = zt::XWindowPixels(dpy, frame, 960, 768);
    return ColumnDiffers(marked, clicked, kSecond, kTop, kBottom);
  })) << "the cursor did not move to the second column";
  ASSERT_EQ(std::system((xdotool + "click 3").c_str()), 0);
  EXPECT_TRUE(zt::WaitUntil([&] { return Popups(dpy, frame).size() == 1; })) << "no context menu";
  ASSERT_EQ(std::system((xdotool + "key Down Right").c_str()), 0);
  EXPECT_TRUE(zt::WaitUntil([&] { return Popups(dpy, frame).size() == 2; })) << "no Set Mark submenu";
  ASSERT_EQ(std::system((xdotool + "key Down Return").c_str()), 0);
  marked = UncoveredFrame(dpy, frame);
  EXPECT_TRUE(CursorWhole(marked, kSecond, kTop, kBottom)) << "the cursor has a gap where the menu was";
  EXPECT_TRUE(zt::WaitUntil([&] {
    marked = zt::XWindowPixels(dpy, frame, 960, 768);
    return ColumnHas(marked, kSecond, kTop, kBottom, kMarkDot);
  })) << "no second mark drawn over the cursor";

  // Task(1)'s call icon at event 5: two moves, as a hand rests there.
  ASSERT_EQ(std::system((xdotool + on + "380 222").c_str()), 0);
  ASSERT_EQ(std::system((xdotool + on + "382 223").c_str()), 0);
  std::vector<Window> tips;
  EXPECT_TRUE(zt::WaitUntil([&] { return (tips = Popups(dpy, frame)).size() == 1; })) << "no tool tip";
  // The tip is drawn from the moment it shows: its background and its text.
  if (tips.size() == 1) {
    XWindowAttributes a{};
    {
      const zt::IgnoredXErrors ignored(dpy);
      XGetWindowAttributes(dpy, tips[0], &a);
    }
    const zgdi::Image tip = zt::XWindowPixels(dpy, tips[0], a.width, a.height);
    zgdi::WritePng(tip, (dir / "tip.png").string());
    EXPECT_TRUE(Has(tip, kInfoBack)) << "the tip has no tip background";
    EXPECT_TRUE(HasDarkInside(tip, 3)) << "the tip shows no text";
  }
  const zgdi::Image screen = zt::XWindowPixels(dpy, DefaultRootWindow(dpy), 1600, 1000);
  zgdi::WritePng(screen, (dir / "tooltip.png").string());

  EndProgram(dpy, frame, pid);
  XCloseDisplay(dpy);
}

// The picture of a shown top-level window, kept under name.
static zgdi::Image Picture(Display* dpy, Window w, const fs::path& file) {
  XWindowAttributes a{};
  {
    const zt::IgnoredXErrors ignored(dpy);
    XGetWindowAttributes(dpy, w, &a);
  }
  const zgdi::Image image = zt::XWindowPixels(dpy, w, a.width, a.height);
  zgdi::WritePng(image, file.string());
  return image;
}

// The shown top-level window of that name; menus and dialogs may go while
// it is looked for.
static Window Named(Display* dpy, const std::string& name) {
  const zt::IgnoredXErrors ignored(dpy);
  return zt::FindTopLevelNamed(dpy, name);
}

// Print Setup from the File menu shows "More Settings..." below the common
// dialog's controls; the help key on it, reached with Tab, pops its topic up
// through the help viewer, and the space bar opens the print settings.
TEST_F(TsDisplay, PrintSetupShowsMoreSettingsWithItsPopUpHelp) {
  CopyGoldenTrack();
  zt::Xvfb server(1280, 1024);
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  const std::string helpLog = sandbox().root() + "/winhelp.txt";
  const pid_t pid = StartProgram(server, "", "'C:\\track\\ANN&DTA490666PGG00000.zxk'", helpLog);
  Display* dpy = XOpenDisplay(server.name().c_str());
  ASSERT_NE(dpy, nullptr);
  Window frame = 0;
  EXPECT_TRUE(zt::WaitUntil([&] {
    frame = Named(dpy, "ANN&DTA490666PGG00000 - [********] - TimelineScope");
    return frame && Has(zt::XWindowPixels(dpy, frame, 960, 768), RGB(220, 180, 40));
  }));
  ASSERT_TRUE(frame) << (sandbox().exists("stderr.txt") ? sandbox().readFile("stderr.txt") : std::string());
  const fs::path dir = ArtifactDir();
  const std::string xdotool = "DISPLAY=" + server.name() + " xdotool ";
  // A click on the chart gives the program the keys.
  ASSERT_EQ(std::system((xdotool + "mousemove --window " + std::to_string(frame) + " 384 400 click 1").c_str()), 0);
  ASSERT_EQ(std::system((xdotool + "key alt+f").c_str()), 0);
  EXPECT_TRUE(zt::WaitUntil([&] { return Popups(dpy, frame).size() == 1; })) << "no File menu";
  // From "Open..." down to "Print Setup..." ("&Reload" shares its mnemonic).
  ASSERT_EQ(std::system((xdotool + "key Down Down Down Down Return").c_str()), 0);
  Window setup = 0;
  EXPECT_TRUE(zt::WaitUntil([&] { return (setup = Named(dpy, "Print Setup")) != 0; })) << "no Print Setup dialog";
  ASSERT_TRUE(setup);
  zgdi::Image shown;
  EXPECT_TRUE(zt::WaitUntil([&] {
    shown = Picture(dpy, setup, dir / "printsetup.png");
    return HasDarkInside(shown, 8);
  }));

  // OK keeps the focus the common dialog gave it; Cancel, then the button.
  ASSERT_EQ(std::system((xdotool + "key Tab Tab F1").c_str()), 0);
  std::vector<std::string> calls;
  EXPECT_TRUE(zt::WaitUntil([&] {
    std::ifstream in(helpLog);
    calls.clear();
    for (std::string line; std::getline(in, line);) calls.push_back(line);
    return calls.size() >= 2;
  })) << "no help asked";
  Picture(dpy, setup, dir / "helpasked.png");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].substr(0, 6), "0x000D") << "the pop-up's place first: " << calls[0];
  EXPECT_EQ(calls[1].substr(0, 17), "0x0008 0x808703ED") << "then the button's topic: " << calls[1];
  EXPECT_NE(calls[1].find(">gui"), std::string::npos) << "TimelineScope's help file: " << calls[1];
  // The place lies on the dialog: its top-left corner in screen pixels.
  const unsigned long place = std::stoul(calls[0].substr(7, 10), nullptr, 16);
  const int x = static_cast<int>(place & 0xFFFF), y = static_cast<int>(place >> 16);
  int dx = 0, dy = 0;
  {
    const zt::IgnoredXErrors ignored(dpy);
    Window child;
    XTranslateCoordinates(dpy, setup, DefaultRootWindow(dpy), 0, 0, &dx, &dy, &child);
  }
  EXPECT_GT(x, dx + shown.width / 2) << "the button lies at the right";
  EXPECT_GT(y, dy + shown.height / 2) << "the button lies at the bottom";
  EXPECT_LT(x, dx + shown.width);
  EXPECT_LT(y, dy + shown.height);

  ASSERT_EQ(std::system((xdotool + "key space").c_str()), 0);
  Window settings = 0;
  EXPECT_TRUE(zt::WaitUntil([&] { return (settings = Named(dpy, "TimelineScope Print Settings")) != 0; }))
      << "no print settings";
  if (settings) {
    EXPECT_TRUE(zt::WaitUntil([&] { return HasDarkInside(Picture(dpy, settings, dir / "settings.png"), 8); }));
    ASSERT_EQ(std::system((xdotool + "key Escape").c_str()), 0);
    EXPECT_TRUE(zt::WaitUntil([&] { return Named(dpy, "TimelineScope Print Settings") == 0; }));
  }
  ASSERT_EQ(std::system((xdotool + "key Escape").c_str()), 0);
  EXPECT_TRUE(zt::WaitUntil([&] { return Named(dpy, "Print Setup") == 0; })) << "Print Setup did not close";
  EndProgram(dpy, frame, pid);
  XCloseDisplay(dpy);
}

// Shift held at the start turns "noshare" round: the second instance hands
// its file to the first and ends, and the first shows that file.
TEST_F(TsDisplay, NoshareWithShiftHeldHandsTheFileOver) {
  CopyGoldenTrack();
  sandbox().writeFile("other/b00000.zxk",
                      "Zelt:OsmoQuor:1.0\nSessionCode=S1\nDate=2026,12,29,8,30,0,0\nComment=********\n"
                      "TaskList=b.zxl\nFootmarkNumber=0\n[Tracks]\n6 0 1 0 0 1000\n");
  sandbox().writeFile("other/b.zxl",
                      "Zelt:OsmoQuor:1.0\nSessionCode=S1\nObjectFileName=prog.abs\n"
                      "Date=2026,12,29,8,30,0,0\nComment=********\nProject=p.zxp\n[Objects]\n0 1 0 Main\n");
  zt::Xvfb server(1600, 1000);
  ASSERT_TRUE(server.ok()) << "Xvfb did not start";
  const pid_t first = StartProgram(server, "", "'C:\\track\\ANN&DTA490666PGG00000.zxk'");
  Display* dpy = XOpenDisplay(server.name().c_str());
  ASSERT_NE(dpy, nullptr);
  Window frame = 0;
  EXPECT_TRUE(zt::WaitUntil([&] {
    frame = zt::FindTopLevelNamed(dpy, "ANN&DTA490666PGG00000 - [********] - TimelineScope");
    return frame != 0;
  }));
  ASSERT_TRUE(frame) << (sandbox().exists("stderr.txt") ? sandbox().readFile("stderr.txt") : std::string());

  const std::string xdotool = "DISPLAY=" + server.name() + " xdotool ";
  ASSERT_EQ(std::system((xdotool + "keydown shift").c_str()), 0);
  const pid_t second = StartProgram(server, "", "-noshare 'C:\\other\\b00000.zxk'");
  int status = 0;
  const bool ended = zt::WaitUntil([&] { return waitpid(second, &status, WNOHANG) == second; });
  EXPECT_EQ(std::system((xdotool + "keyup shift").c_str()), 0);
  if (!ended) {
    kill(second, SIGKILL);
    waitpid(second, &status, 0);
  }
  EXPECT_TRUE(ended) << "the second instance did not hand over and end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(zt::WaitUntil([&] { return zt::FindTopLevelNamed(dpy, "b00000 - [********] - TimelineScope") != 0; }))
      << "the first instance does not show the handed file";
  EndProgram(dpy, frame, first);
  XCloseDisplay(dpy);
}

}  // namespace
