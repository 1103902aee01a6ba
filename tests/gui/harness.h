// The user road harness: the real IDE (out/root/bin/zelt) on a private X
// server, driven as a person drives it.
//
// Each test gets its own Xvfb (1600x1000), a sandbox (HOME, registry,
// TEMP, drive C:) and a freshly started program that serves the window
// system's inspection.  The test finds windows and their parts through
// the inspection, sends real X input from its own connection (XTest:
// pointer, buttons, wheel, keys), and keeps screenshots and the program's
// output under out/tests/gui-artifacts/<Suite>.<Test>/.  No answer is
// queued and nothing is called inside the program.
//
// Every wait polls for a condition until a generous deadline; none waits
// for a time.  A new area of tests is a new <area>_test.cpp beside this
// header (the CMake file takes every *_test.cpp); its suites start with
// "Gui" and derive from gui::GuiTest.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/raster.h"

namespace gui {

struct Point {
  int x = 0, y = 0;
};

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  Point center() const { return Point{(left + right) / 2, (top + bottom) / 2}; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool inside(const Rect& outer) const {
    return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
  }
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rect& r);

// One window as the inspection describes it (rectangles on the screen).
struct Window {
  std::uint32_t hwnd = 0, parent = 0, owner = 0;
  std::string cls, text;
  long long id = 0;
  std::uint32_t style = 0, exStyle = 0;
  Rect rect, client;
  bool visible = false, enabled = false, focused = false, active = false;
  bool captured = false;  // it holds the mouse capture
  bool topLevel() const { return parent == 0; }
};

// A part of a window: a menu-bar item, an item of a shown menu, ...
struct Item {
  std::uint32_t window = 0;
  std::string kind;
  int index = 0;
  long long id = 0;
  std::string text, accel;
  Rect rect;
  std::uint32_t state = 0;
  bool hot = false;
};

// Window texts compared as a person reads them: "&File" is "File".
std::string Plain(const std::string& text);
// A screenshot written as a PNG file (0x00RRGGBB pixels, rows top-down),
// compressed for speed rather than size; false, and no file, when the
// image is empty or its pixels do not fill it.
bool WriteScreenshot(const zgdi::Image& image, const std::string& path);
// Whether an item's text names it: the same text as a person reads it, or
// that text followed by the number of the window the item opens, as a
// command that opens one of several numbered windows says ("Memory[1]").
bool Names(const std::string& itemText, const std::string& name);

// What a window must be; unset fields match anything.  Texts compare
// without the mnemonic marks.
struct Match {
  std::optional<std::string> text, cls, textStart;
  std::optional<long long> id;
  std::uint32_t within = 0;  // a descendant of this window
  bool topLevelOnly = false;
  bool visibleOnly = true;
  Match& withText(std::string t) {
    text = std::move(t);
    return *this;
  }
  Match& startingWith(std::string t) {
    textStart = std::move(t);
    return *this;
  }
  Match& ofClass(std::string c) {
    cls = std::move(c);
    return *this;
  }
  Match& withId(long long i) {
    id = i;
    return *this;
  }
  Match& inside(const Window& w) {
    within = w.hwnd;
    return *this;
  }
  Match& topLevel() {
    topLevelOnly = true;
    return *this;
  }
  Match& hiddenToo() {
    visibleOnly = false;
    return *this;
  }
};
std::ostream& operator<<(std::ostream& out, const Match& m);
inline Match Text(std::string t) { return Match().withText(std::move(t)); }
inline Match Class(std::string c) { return Match().ofClass(std::move(c)); }

// The program's windows at one moment.
struct Tree {
  std::vector<Window> windows;  // pre-order, top of the z-order first
  std::vector<Item> items;
  unsigned long long changes = 0, shown = 0;  // the display's counters
  long long input = -1;                       // the last input mark the program reached (-1: none told)

  const Window* find(const Match& m) const;
  std::vector<const Window*> findAll(const Match& m) const;
  const Window* byHandle(std::uint32_t hwnd) const;
  bool isDescendant(std::uint32_t ancestor, std::uint32_t hwnd) const;
  // The first item of that kind whose text (without marks) is text.
  const Item* item(const std::string& kind, const std::string& text) const;
  std::vector<const Item*> itemsOf(std::uint32_t window) const;
  // The main frame: the first visible top-level window titled "Zelt..." or
  // "... - Zelt", or with titleStart given, one whose title begins with it.
  const Window* mainFrame(const std::string& titleStart = std::string()) const;
  // The active top-level window.
  const Window* active() const;
  // One line per visible window, for failure messages.
  std::string describe() const;
  // Indexes the windows by handle for byHandle (ParseTree does).
  void index();

 private:
  std::unordered_map<std::uint32_t, std::size_t> byHwnd_;
};

// Whether pixels (as GuiTest::pixelsIn gives them) show a colour other than
// greys: a picture rather than a frame or an etched (greyed) image.
inline bool ShowsColour(const std::string& pixels) {
  for (std::size_t i = 0; i + 4 <= pixels.size(); i += 4) {
    const int r = static_cast<unsigned char>(pixels[i]), g = static_cast<unsigned char>(pixels[i + 1]),
              b = static_cast<unsigned char>(pixels[i + 2]);
    if (std::max({r, g, b}) - std::min({r, g, b}) > 60) return true;
  }
  return false;
}

// Parses the inspection's text (false when it is not a whole description).
bool ParseTree(const std::string& text, Tree* out);
// Fails the running test for each message box of the tree (once per box)
// whose title is empty or a run-tree module's name; every tree the
// harness reads is checked.
void CheckMessageBoxCaptions(const Tree& t);
// The texts of a message box's static parts, joined by blanks (line ends
// read as blanks).
std::string BoxText(const Tree& t, const Window& box);
// Writes a file whole, making its folder.
void WriteBytes(const std::string& path, const std::string& bytes);

// What the X server and a window manager see of a top-level window's X
// window (read from the test's own connection).
struct XView {
  bool found = false;
  bool overrideRedirect = false;
  bool reparented = false;         // a manager's frame holds it
  bool viewable = false;           // mapped (not iconified)
  std::uint32_t transientFor = 0;  // the window WM_TRANSIENT_FOR names
  std::string type;                // _NET_WM_WINDOW_TYPE: "normal", "dialog", "utility"
  long hintFlags = 0;              // WM_NORMAL_HINTS
  Rect hinted;                     // the position and size they give
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  bool undecorated = false;  // _MOTIF_WM_HINTS asks for no decoration
  std::string wmClass;       // "name.Class"
  long pid = 0;
  int iconWidth = 0, iconHeight = 0;  // _NET_WM_ICON's first picture
  std::vector<std::string> state;     // _NET_WM_STATE's atoms
  Rect outer;                         // the outermost window below the root (the manager's frame, else itself)
  int stacking = -1;                  // its place among the root's children, bottom first
};

using Seconds = std::chrono::duration<double>;

class GuiTest : public ::testing::Test {
 protected:
  GuiTest();
  ~GuiTest() override;
  // Starts the X server and the program and waits for its main frame.
  void SetUp() override;
  // Ends the program and checks its runs (endAndCheckRuns; each finding
  // fails the test), removes the sandbox.
  void TearDown() override;

  // Set in a derived fixture's constructor: the screen, extra environment
  // ("NAME=value") and command-line words for the program.
  int screenWidth = 1600, screenHeight = 1000;
  std::vector<std::string> extraEnv;
  std::vector<std::string> args;
  // Registers the debugger side's COM servers (System/Lib) and the New
  // dialog's wizard libraries (Config/Addins/Template) in the sandbox's
  // registry before the first start, as an installation does.
  bool registerServers = false;
  // The program to start: the run tree's zelt when empty (an installation
  // of the test's own, whose folders the program finds beside itself).
  std::string program;
  // How another program's main frame title begins (the IDE's rule when
  // empty).
  std::string frameTitle;
  // Whether a start waits for the main frame; a case whose program may end
  // before it has one (a file it refuses at its start) waits for what it
  // expects itself.
  bool waitForFrame = true;
  // Whether a window manager starts on the X server before the program
  // (the start waits until it manages the screen: its
  // _NET_SUPPORTING_WM_CHECK). Unset: as ZELT_GUI_WM in the test's
  // environment says ("openbox", "xfwm4" or "xfwm4-composited": with that
  // one), else without.
  std::optional<bool> windowManager;
  // Which manager that is: "openbox", or "xfwm4" (Xfce's, in a D-Bus
  // session of its own as dbus-run-session gives it, without compositing),
  // or "xfwm4-composited" (the same with its compositor on, as Xfce's
  // desktop runs it: the screen shows what it paints, and every wait for
  // the display waits for its paint too).
  std::string manager = "openbox";
  // Whether xfwm4 keeps its default keys; otherwise it has them as a person
  // running the IDE under it sets them: without Ctrl+F1..F12 (workspaces),
  // which are the IDE's.
  bool managerDefaultKeys = false;
  // Sets both from a desktop's name (DesktopNames): empty for a bare one.
  void onDesktop(const std::string& name) {
    windowManager = !name.empty();
    if (!name.empty()) manager = name;
  }
  // Runs before the first start, once the sandbox (root()) exists: the files
  // the program is started on.
  virtual void Prepare() {}
  // How long a wait may take before it fails (a slow, busy machine too).
  Seconds deadline{60};
  // Whether a look that finds its condition unmet looks again at the
  // program's next change to the display (at most the usual pause later),
  // and settle returns as soon as the display has shown the changes, not
  // at its next look: for waits that are measured.
  bool lookOnChange = false;

  // ---- finding ----
  // The windows now (waits while the program is too busy to answer).
  Tree tree();
  // Polls until pred holds on the tree (false at the deadline).
  bool waitUntil(const std::function<bool(const Tree&)>& pred, const std::string& what);
  // Polls until the window shows one of its states (&Window::enabled,
  // visible or focused); false at the deadline or when it is gone.
  bool waitState(const Window& w, bool Window::*state, const std::string& what);
  // Waits for a window; a failure names what was there and keeps a screenshot.
  std::optional<Window> waitWindow(const Match& m);
  bool waitGone(const Match& m);
  std::optional<Item> waitItem(const std::string& kind, const std::string& text);
  // The file view's row of a file: the Files tab, then each closed folder
  // opened by its button (a folder is open when the row under it lies
  // deeper; a click that did not take is given again) until the row shows.
  std::optional<Item> fileViewRow(const std::string& name);
  // A docking window along the frame's bottom, by the start of its caption, made
  // `pixels` deeper by a drag of its top edge, as a person makes room for
  // more rows; false when it did not grow.
  bool deepenBottomBar(const std::string& title, int pixels);
  // The main frame as it is now.
  Window mainFrame();

  // ---- input: real X events from the test's own connection ----
  void move(Point p);
  void press(int button);
  void release(int button);
  void click(Point p, int button = 1);
  void doubleClick(Point p);
  void rightClick(Point p) { click(p, 3); }
  // Press at from, move there in steps, release at to.
  void drag(Point from, Point to, int button = 1);
  // Notches of the wheel: positive turns it away from the user (up).
  void wheel(Point p, int notches);
  // A click on a window or an item waits until it can take it (shown,
  // enabled with its ancestors, an item not greyed) and goes to where it
  // is then.
  void click(const Window& w);
  void click(const Item& i);
  // Every input first waits until the display shows every change (the X
  // windows are where the program's windows are); keys also wait until
  // the program has an active window that holds the focus (under a window
  // manager, the X focus too).  Each input
  // is logged in input.txt of the artifacts.
  // A chord like "ctrl+z", "alt+f", "shift+tab", "F10", "Return", "Escape".
  void key(const std::string& chord);
  // Types ASCII text key by key (shift where the character needs it).
  void type(const std::string& text);
  // Holds a modifier ("ctrl", "shift", "alt") down, or lets it go: the
  // pointer's events in between carry it (a drag with Ctrl held).
  void holdModifier(const std::string& name, bool down);
  // Clicks the window until it has the focus (again, as a person does,
  // when the program was still busy).
  bool clickToFocus(const Window& box, const std::string& what);
  // Opens menu-bar item then the items of the path by clicks: "File>New...".
  // False (with a failure) when a part is missing.
  bool menu(const std::string& path);
  // Tools > Run Script File... on a file (its path as the program sees it),
  // typed into the Open dialog's name box; false (with a failure) when the
  // dialog did not come or stayed.
  bool runScriptFile(const std::string& path);
  // The X server's pointer position.
  Point pointer();

  // ---- the window manager's part ----
  // Whether a window manager runs on the test's X server.
  bool managed() const;
  XView xView(const Window& w);
  // Maximises (or restores) the window as a taskbar does: a _NET_WM_STATE
  // request to the root for the window manager.
  void managerMaximize(const Window& w, bool maximize);
  // Activates the window as a taskbar does (_NET_ACTIVE_WINDOW to the root):
  // a minimised one comes back.
  void managerActivate(const Window& w);
  // A panel of that height along the screen's foot, as a desktop's taskbar
  // (a dock window that reserves it); waits until the manager's work area
  // leaves it out.
  void managerPanel(int height);
  // Alt+Tab as a person gives it to a window manager: Alt held until the
  // manager's switcher shows, then let go (openbox, xfwm4).
  void managerSwitch();
  // The work area a window manager reports (_NET_WORKAREA), else the screen.
  Rect workArea();
  // Asks the window to close as a window manager's close button does.
  void closeRequest(const Window& w);
  // The X window's title and position as the X server shows them.
  std::string xTitle(const Window& w);
  std::optional<Rect> xGeometry(const Window& w);

  // The text of the X clipboard (CLIPBOARD) as its owner hands it over
  // (UTF-8); empty when nobody holds it or the owner does not answer.
  std::string clipboardText();
  // Runs a shell command as another program on the test's X server
  // (DISPLAY set) and answers its standard output.
  std::string runOnDisplay(const std::string& command);

  // ---- artifacts ----
  // Waits until the display has shown every change so far, then writes
  // NN-<step>.png of the screen; answers its path.
  std::string shot(const std::string& step);
  // Waits until the display has shown every change made so far.
  bool settle();
  // The display's shown count once its count of kind ("changes": past
  // count; "shown": at count) gets there, or at most a pause later; none
  // when the program does not answer (after a pause).
  std::optional<unsigned long long> waitDisplay(const char* kind, unsigned long long count);
  // The mark behind the input just sent, and whether a look precedes the
  // program's taking that input.
  void markInput();
  bool inputNotReached(const Tree& t) const;
  // Whether input sent to the running program may not be taken yet (a
  // program that does not take it within a few seconds is not waited for).
  bool inputPending() const;
  // One look at the windows: whole, early (the input not taken: t kept), none.
  enum class Look { kNone, kEarly, kWhole };
  Look look(Tree* t, bool whole);
  unsigned long long inputMarksSent() const;
  // Where something is drawn in an area of the screen as it is now (after
  // settle, and under a window manager once it shows the windows there):
  // the bounding box of the pixels there that are not near white; an empty
  // rectangle when there are none.
  Rect inkIn(const Rect& area);
  // The colours of an area of the screen as it is now (read as inkIn reads
  // them), row by row: two drawings of an area compare equal when they look
  // alike.
  std::string pixelsIn(const Rect& area);
  const std::string& artifactDir() const;
  // The program's standard output and error so far.
  std::string output() const;

  // ---- the program ----
  bool running();
  // Waits for the program to end; its exit status (-1: still running or
  // ended by a signal).  A run whose status the test takes here is judged
  // by the test: the check at the end looks only at its error output.
  int waitExit();
  // The sandbox's folder (drive C: of the program).
  const std::string& root() const;
  // Ends the program as a person does: the window manager's close on the
  // main frame, every question on the way answered with the button of
  // that text; the exit status (-1: it did not end).
  int closeAnswering(const std::string& button);
  // Answers each box that comes up with the button the policy names for
  // its text (a file dialog's title; OK where the box has no such button),
  // keeping a screenshot of each, until the program ends or the deadline
  // passes; the texts answered, in order.
  std::vector<std::string> answerUntilEnded(const std::function<std::string(const std::string&)>& policy);
  // Starts the program again, with args as they are now, on the same X
  // server and sandbox (registry, home, temporary folder) once it ended,
  // and waits for its main frame; its output goes to zelt.<n>.stdout and
  // .stderr, which output() then reads.
  void restart();
  // Ends a program still running as a person does (a last screenshot, a
  // dialog left open closed, the main frame closed, each question on the way
  // answered: No to saving or keeping, else Yes or OK), then checks every
  // run of the test not checked before: each ended by itself (within
  // `deadline` of the close), with status 0, and its error output holds no
  // sanitizer report.  Answers what failed, one finding each.
  std::vector<std::string> endAndCheckRuns();

 private:
  void launch();
  void startWindowManager();
  void endAsAPerson();
  std::string picture(const std::string& step);
  // Waits until input of that kind can reach the program; logs it.
  void beforePointer(const std::string& what);
  void beforeKeys(const std::string& what, bool forTheProgram = true);
  // Whether the top-level window of that window is on the screen where the
  // program has it: under a window manager a new one shows only once the
  // manager has mapped it, and one it moved only once the program knows.
  bool onScreen(const Tree& t, std::uint32_t hwnd);
  // Whether a press at p reaches that window's top-level window (or a popup
  // of the program over it): under a window manager the frame of a window
  // that went stays over what lies below until the manager takes it away.
  bool pointReaches(const Tree& t, std::uint32_t hwnd, Point p);
  // Whether the X focus is where keys reach the program's top-level window:
  // without a window manager, always.
  bool xFocusOn(const Window& top);
  // The screen once the display has shown every change and the windows over
  // the area are on the screen where the program has them.
  zgdi::Image screenOver(const Rect& area);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The name of a case run on both desktops (a GuiTest with a bool parameter
// that sets windowManager): "Bare" or "WithOpenbox".
inline std::string DesktopName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "WithOpenbox" : "Bare";
}

// The three desktops a case about a manager's ways runs on (a GuiTest with
// a string parameter given to onDesktop): bare, openbox and xfwm4.
inline const std::vector<std::string>& DesktopNames() {
  static const std::vector<std::string> names = {"", "openbox", "xfwm4"};
  return names;
}
inline std::string DesktopOf(const ::testing::TestParamInfo<std::string>& info) {
  if (info.param.empty()) return "Bare";
  std::string name = info.param;
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return "With" + name;
}

}  // namespace gui
