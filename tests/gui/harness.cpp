// The user road harness: a private X server, the real program in a
// sandbox, the inspection client, XTest input and the screenshots.
#include "harness.h"

#include <cstdio>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>
#include <thread>

#include <png.h>

#include "gdi/raster.h"
#include "testkit/sandbox.h"
#include "testkit/sanitizers.h"
#include "testkit/unixsocket.h"
#include "testkit/xvfb.h"
#include "win/atomicfile.h"

// Xlib last: its macros.
#include "testkit/xpeer.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fs = std::filesystem;

namespace gui {

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ") " << r.width() << "x"
             << r.height();
}

// Drops the mnemonic marks a caption carries, so texts compare as a person reads them. "&Save &&
// Close" becomes "Save & Close": the first "&" is skipped and "S" kept, and of the pair the second
// is kept. A "&" at the very end has nothing to mark and stays.
std::string Plain(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;  // "&&" is one "&"; "&x" is x
    }
    out += text[i];
  }
  return out;
}

// Compressed for speed: a run writes thousands of them.
bool WriteScreenshot(const zgdi::Image& image, const std::string& path) {
  // The copy below walks image.pixels but writes into a buffer sized from width and height, so the
  // counts must agree or it would write past the end. An empty picture is turned away here too.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return false;
  std::vector<unsigned char> rgb(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
  unsigned char* to = rgb.data();
  // A pixel is 0xRRGGBB with the top byte unused: 0x00FF8040 gives the bytes FF, 80, 40, in the
  // order PNG_FORMAT_RGB wants.
  for (std::uint32_t p : image.pixels) {
    *to++ = static_cast<unsigned char>(p >> 16);
    *to++ = static_cast<unsigned char>(p >> 8);
    *to++ = static_cast<unsigned char>(p);
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  png.flags = PNG_IMAGE_FLAG_FAST;
  png_alloc_size_t size = 0;
  // With no buffer given, libpng only works out how many bytes the file takes and stores that in
  // size. The second call then writes into a string of that length.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr)) return false;
  std::string bytes(size, '\0');
  const bool written = png_image_write_to_memory(&png, bytes.data(), &size, 0, rgb.data(), 0, nullptr);
  png_image_free(&png);
  if (!written) return false;
  // The second call leaves the number of bytes really written in size, so the string is cut to it
  // before it goes to the file.
  bytes.resize(size);
  return zw::WriteFileAtomic(path, bytes);
}

// Tells whether an item's text is the name itself or the name with a bracketed number behind it.
// With the name "Build", both "&Build" and "Build[12]" match, while "Build[1a]" and "Builder" do
// not. Tree::item and GuiTest::menu find menu items through it.
bool Names(const std::string& itemText, const std::string& name) {
  const std::string text = Plain(itemText), plain = Plain(name);
  if (text == plain) return true;
  // The three extra characters are "[", at least one digit and "]". "Build[]" is two longer than
  // "Build" and fails here, so the digit loop below has at least one character to check.
  if (text.size() < plain.size() + 3 || text.compare(0, plain.size(), plain) != 0 || text[plain.size()] != '[' ||
      text.back() != ']')
    return false;
  for (std::size_t k = plain.size() + 1; k + 1 < text.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
  return true;
}

std::ostream& operator<<(std::ostream& out, const Match& m) {
  out << "window";
  if (m.text) out << " text \"" << *m.text << "\"";
  if (m.textStart) out << " text starting \"" << *m.textStart << "\"";
  if (m.cls) out << " class \"" << *m.cls << "\"";
  if (m.id) out << " id " << *m.id;
  // The stream belongs to the caller, so it is set back to decimal after the handle; otherwise
  // numbers written later would come out in hexadecimal.
  if (m.within) out << " inside 0x" << std::hex << m.within << std::dec;
  if (m.topLevelOnly) out << " top-level";
  return out;
}

// ---- the inspection's text ----

namespace {

// The key=value words of one line, each handed to take(key, value) as it is
// read; values may be quoted with C escapes.  Returns the line's kind.
template <typename Take>
std::string_view Fields(std::string_view line, std::string& value, Take&& take) {
  // A line of one word has no space: the kind is then the whole line and the loop does not run.
  std::size_t i = line.find(' ');
  const std::string_view kind = line.substr(0, i);
  while (i != std::string_view::npos && i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    // Without a further "=" the rest of the line holds no field and is dropped.
    const std::size_t eq = line.find('=', i);
    if (eq == std::string_view::npos) break;
    const std::string_view key = line.substr(i, eq - i);
    // The buffer is the caller's and is used again for each field, so take() must copy what it
    // wants to keep: the next field overwrites it.
    value.clear();
    i = eq + 1;
    if (i < line.size() && line[i] == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // A backslash that is the last character of the line escapes nothing and is taken as it
        // stands.
        if (line[i] != '\\' || i + 1 >= line.size()) {
          value += line[i];
          continue;
        }
        const char c = line[++i];
        switch (c) {
          case 'n':
            value += '\n';
            break;
          case 'r':
            value += '\r';
            break;
          case 't':
            value += '\t';
            break;
          case 'x':
            // "\x41" gives "A". The two digits are stepped over here and the loop's own ++i goes
            // on behind them. std::stoi throws on text that is no hexadecimal number, so the
            // writer of the line has to give two digits.
            if (i + 2 < line.size()) {
              value += static_cast<char>(std::stoi(std::string(line.substr(i + 1, 2)), nullptr, 16));
              i += 2;
            }
            break;
          default:
            value += c;
        }
      }
      // Steps over the closing quote. If the quote is missing, i ends up beyond the line, which
      // the outer loop's bound check takes as the end.
      ++i;
    } else {
      // An unquoted value runs to the next space or to the end of the line. In the second case i
      // becomes npos, which ends the outer loop after this last field is handed over.
      const std::size_t end = line.find(' ', i);
      value.assign(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
      i = end;
    }
    take(key, value);
  }
  return kind;
}

// Base 0 lets the prefix decide: "0x1F" and "31" both give 31, and a leading zero means octal, so
// "010" gives 8. An empty value counts as 0; text that is no number makes std::stoll throw.
long long Number(const std::string& s) { return s.empty() ? 0 : std::stoll(s, nullptr, 0); }

// Reads "left,top,right,bottom". Numbers that are missing leave their fields as Rect sets them up,
// with no error told.
Rect RectOf(const std::string& s) {
  Rect r;
  std::sscanf(s.c_str(), "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);
  return r;
}

}  // namespace

// Builds a tree from the text of one look. It returns true only on reaching the "end" line, so a
// reply cut off half way is refused although *out may already hold some of its windows. Callers
// therefore parse into a tree of their own and use it only on true.
bool ParseTree(const std::string& text, Tree* out) {
  *out = Tree();
  std::string_view rest(text);
  const auto nextLine = [&](std::string_view* line) {
    if (rest.empty()) return false;
    const std::size_t nl = rest.find('\n');
    *line = rest.substr(0, nl);
    // The last line may lack its newline. npos + 1 would wrap to 0, remove nothing and hand out
    // the same line for ever, so that case drops all that is left.
    rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
    return true;
  };
  std::string_view line;
  if (!nextLine(&line) || line != "zelt-inspect 1") return false;
  std::string value;
  while (nextLine(&line)) {
    const std::string_view kind = line.substr(0, line.find(' '));
    if (kind == "end") {
      // The index is made once all windows are in, because it stores their positions in the
      // vector.
      out->index();
      return true;
    }
    if (kind == "display") {
      // Keys without a test here are passed over, so a program that tells more does not upset the
      // reader. The same holds for windows and items below.
      Fields(line, value, [&](std::string_view key, const std::string& v) {
        if (key == "changes") out->changes = static_cast<unsigned long long>(Number(v));
        if (key == "shown") out->shown = static_cast<unsigned long long>(Number(v));
        // Kept signed, unlike the two counts: inputNotReached takes a negative value as a program
        // that tells no mark.
        if (key == "input") out->input = Number(v);
      });
    } else if (kind == "window") {
      // The reference holds until the next emplace_back, which may move the vector's elements. It
      // is used for this one line of text only.
      Window& w = out->windows.emplace_back();
      Fields(line, value, [&](std::string_view key, const std::string& v) {
        if (key == "hwnd")
          w.hwnd = static_cast<std::uint32_t>(Number(v));
        else if (key == "parent")
          w.parent = static_cast<std::uint32_t>(Number(v));
        else if (key == "owner")
          w.owner = static_cast<std::uint32_t>(Number(v));
        else if (key == "class")
          w.cls = v;
        else if (key == "text")
          w.text = v;
        else if (key == "id")
          w.id = Number(v);
        else if (key == "style")
          w.style = static_cast<std::uint32_t>(Number(v));
        else if (key == "exstyle")
          w.exStyle = static_cast<std::uint32_t>(Number(v));
        else if (key == "rect")
          w.rect = RectOf(v);
        else if (key == "client")
          w.client = RectOf(v);
        else if (key == "visible")
          w.visible = v == "1";
        else if (key == "enabled")
          w.enabled = v == "1";
        else if (key == "focused")
          w.focused = v == "1";
        else if (key == "active")
          w.active = v == "1";
        else if (key == "captured")
          w.captured = v == "1";
      });
    } else if (kind == "item") {
      Item& it = out->items.emplace_back();
      Fields(line, value, [&](std::string_view key, const std::string& v) {
        if (key == "window")
          it.window = static_cast<std::uint32_t>(Number(v));
        else if (key == "kind")
          it.kind = v;
        else if (key == "index")
          it.index = static_cast<int>(Number(v));
        else if (key == "id")
          it.id = Number(v);
        else if (key == "text")
          it.text = v;
        else if (key == "accel")
          it.accel = v;
        else if (key == "rect")
          it.rect = RectOf(v);
        else if (key == "state")
          it.state = static_cast<std::uint32_t>(Number(v));
        else if (key == "hot")
          it.hot = v == "1";
      });
    } else {
      return false;  // "busy", or a description cut short
    }
  }
  // The text ran out before an "end" line, so what was read may be incomplete.
  return false;
}

// ---- the tree ----

void Tree::index() {
  // Starts afresh, so a second call after the windows changed leaves no old positions behind.
  byHwnd_.clear();
  byHwnd_.reserve(windows.size());
  for (std::size_t k = 0; k < windows.size(); ++k) byHwnd_.emplace(windows[k].hwnd, k);
}

// Finds a window by its handle, or gives null. The pointer leads into windows and is good only
// while that vector is left alone, so callers that keep a window beyond the tree copy it.
const Window* Tree::byHandle(std::uint32_t hwnd) const {
  // The index holds while the windows are those it was made of.
  if (byHwnd_.size() == windows.size() && !windows.empty()) {
    const auto at = byHwnd_.find(hwnd);
    // As long as the sizes agree, a handle missing from the index is missing from the tree, and no
    // scan is made.
    if (at == byHwnd_.end()) return nullptr;
    // A hit is checked against the window at that position. If that is another one, the scan below
    // decides instead of handing out the wrong window.
    if (at->second < windows.size() && windows[at->second].hwnd == hwnd) return &windows[at->second];
  }
  for (const Window& w : windows)
    if (w.hwnd == hwnd) return &w;
  return nullptr;
}

// Climbs from the window through its parents. The window is not its own descendant, and owners are
// not followed, so a dialog is not inside the frame that owns it. The climb ends at a window
// without a parent or at a parent the tree does not hold.
bool Tree::isDescendant(std::uint32_t ancestor, std::uint32_t hwnd) const {
  for (const Window* w = byHandle(hwnd); w; w = w->parent ? byHandle(w->parent) : nullptr)
    if (w->parent == ancestor) return true;
  return false;
}

// Each condition set in the match must hold; those not set are skipped. The result keeps the order
// of the inspection, which find() relies on for its first match, and its pointers last no longer
// than this tree.
std::vector<const Window*> Tree::findAll(const Match& m) const {
  std::vector<const Window*> out;
  for (const Window& w : windows) {
    if (m.visibleOnly && !w.visible) continue;
    if (m.topLevelOnly && !w.topLevel()) continue;
    if (m.text && Plain(w.text) != Plain(*m.text)) continue;
    // rfind with position 0 tests only the beginning of the text. Both sides go through Plain, so
    // a test may write the title with or without its mnemonic mark.
    if (m.textStart && Plain(w.text).rfind(Plain(*m.textStart), 0) != 0) continue;
    if (m.cls && w.cls != *m.cls) continue;
    if (m.id && w.id != *m.id) continue;
    if (m.within && !isDescendant(m.within, w.hwnd)) continue;
    out.push_back(&w);
  }
  return out;
}

const Window* Tree::find(const Match& m) const {
  auto all = findAll(m);
  return all.empty() ? nullptr : all.front();
}

// Menu items are compared through Names, which lets a bracketed number follow the text. Other
// kinds must match in full once the mnemonic marks are gone. The first fitting item wins,
// whichever window it is in.
const Item* Tree::item(const std::string& kind, const std::string& text) const {
  for (const Item& i : items)
    if (i.kind == kind && (kind == "menu" ? Names(i.text, text) : Plain(i.text) == Plain(text))) return &i;
  return nullptr;
}

std::vector<const Item*> Tree::itemsOf(std::uint32_t window) const {
  std::vector<const Item*> out;
  for (const Item& i : items)
    if (i.window == window) out.push_back(&i);
  return out;
}

const Window* Tree::mainFrame(const std::string& titleStart) const {
  // "Zelt", or "<workspace> - Zelt" once a workspace is open.
  static const std::string kEnd = " - Zelt";
  for (const Window& w : windows) {
    // A message box captioned "Zelt" is owned, or a dialog of its own class.
    if (!w.topLevel() || !w.visible || w.owner != 0 || w.cls == "#32770") continue;
    const std::string t = Plain(w.text);
    // A title given by the caller replaces the usual two forms altogether: a frame called "Zelt"
    // is then passed over unless it begins with the given text.
    if (!titleStart.empty()) {
      if (t.rfind(titleStart, 0) == 0) return &w;
      continue;
    }
    // "demo - Zelt" has 11 characters and its last 7 are kEnd, so it passes. " - Zelt" alone
    // fails, since at least one character must stand in front.
    if (t.rfind("Zelt", 0) == 0 ||
        (t.size() > kEnd.size() && t.compare(t.size() - kEnd.size(), kEnd.size(), kEnd) == 0))
      return &w;
  }
  return nullptr;
}

// Null while no window is flagged active, which can be so for a moment as one dialog gives way to
// another. beforeKeys waits for that to pass.
const Window* Tree::active() const {
  for (const Window& w : windows)
    if (w.active) return &w;
  return nullptr;
}

// Lists the visible windows with their items, indented by depth, for the message of a wait that
// failed.
std::string Tree::describe() const {
  std::ostringstream out;
  for (const Window& w : windows) {
    if (!w.visible) continue;
    int depth = 0;
    // Counts the parents found in the tree. A parent it does not hold makes p null and ends the
    // loop before the count goes up or p is read again.
    for (const Window* p = &w; p->parent && (p = byHandle(p->parent));) ++depth;
    out << std::string(static_cast<std::size_t>(2 * depth), ' ') << "0x" << std::hex << w.hwnd << std::dec << " \""
        << w.cls << "\" \"" << w.text << "\" id " << w.id << " " << w.rect << (w.enabled ? "" : " disabled")
        << (w.focused ? " focused" : "") << (w.active ? " active" : "") << "\n";
    for (const Item* i : itemsOf(w.hwnd))
      out << std::string(static_cast<std::size_t>(2 * depth + 2), ' ') << i->kind << " \"" << i->text << "\" id "
          << i->id << " " << i->rect << (i->hot ? " hot" : "") << "\n";
  }
  return out.str();
}

namespace {
class CompositorMark;  // below
}  // namespace

// ---- the fixture ----

struct GuiTest::Impl {
  // The X server has to outlast the connections to it, so TearDown closes x and the compositor's
  // mark before letting it go.
  std::unique_ptr<zt::Xvfb> server;
  std::unique_ptr<zt::Sandbox> sandbox;
  std::string root;
  // The harness's own connection to the server, used for input, for window properties and for
  // reading the screen.
  Display* x = nullptr;
  pid_t manager = -1;  // the window manager's process
  // The program's process, -1 before the first launch and between restart() and the next one.
  pid_t pid = -1;
  int status = 0;
  // Set once waitpid has collected the process. From then on pid may belong to another process and
  // must not be waited for or killed.
  bool ended = false;
  // The test asked the program to end: its ending while a wait runs is the
  // outcome, not a failure.
  bool endingAsked = false;
  // Input marks sent (markInput) and when the last one went.
  unsigned long long marksSent = 0;
  // inputPending gives up on a mark some seconds after this time, so a busy program does not hold
  // up a test for good.
  std::chrono::steady_clock::time_point markSentAt;
  // The marks sent before the running program started (which it never sees).
  unsigned long long marksBefore = 0;
  std::string artifacts;
  int shots = 0;
  // Where the program answers with its whole tree. The same path with ".wait" added takes requests
  // such as "look", "changes" and "shown".
  std::string socket;
  // The main frame's handle, found in launch(). It is kept because the frame's title changes when
  // a workspace is opened. It stays 0 if the first launch does not wait for a frame.
  std::uint32_t mainHwnd = 0;
  // The property that holds a window's inspection handle on its X window, the link between the
  // tree and the X server.
  Atom hwndAtom = 0;
  int runs = 0;  // programs started in this test
  // How each run ended (waitpid's status, by run from 1); the runs that
  // endAndCheckRuns looked at.
  std::map<int, int> endings;
  // Runs whose status the test took through waitExit and judged itself.
  std::set<int> statusTaken;
  // Runs up to this number have been judged, so a second call of endAndCheckRuns does not report
  // them again.
  int checkedRuns = 0;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  // Under a compositing manager: what it has yet to paint.
  std::unique_ptr<CompositorMark> compositor;
  // Notes one input in input.txt: when, what.
  void log(const std::string& what) const {
    const double at = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%9.3f ", at);
    // The file is opened and closed for each line, so the lines written so far are there to read
    // even if the test process dies in the middle.
    std::ofstream(artifacts + "/input.txt", std::ios::app) << stamp << what << "\n";
  }
  // The output files of a run (the one now running, or the last).
  std::string outputBase(int run) const { return artifacts + (run > 1 ? "/zelt." + std::to_string(run) : "/zelt"); }
  // The first run writes zelt.stdout and the second zelt.2.stdout, so a restart keeps the output
  // of the run before it.
  std::string stdoutFile() const { return outputBase(runs) + ".stdout"; }
  std::string stderrFile(int run) const { return outputBase(run) + ".stderr"; }
  std::string stderrFile() const { return stderrFile(runs); }
};

namespace {

// Makes a test's or a step's name fit for a path: "asked: Save it? No" becomes
// "asked__Save_it__No". Names that differ only in the replaced characters become equal, which the
// number in front of a picture's name makes harmless.
std::string Sanitized(const std::string& s) {
  std::string out;
  for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ? c : '_';
  return out;
}

// A file that is missing or cannot be read gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pause between two looks at a condition.
void Breathe() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// Whether a compositing manager has put on the screen what the windows were
// given. Under one, windows draw off the screen and the manager paints the
// screen after them, in the order it learnt of their changes: once a change
// of a window of its own shows, all earlier ones do. That window is one pixel
// in the screen's bottom right corner, near black, on top.
class CompositorMark {
 public:
  // Uses a connection of its own. When that cannot be opened, mark_ stays 0 and ok() tells so;
  // painted() may be called only when ok() is true.
  explicit CompositorMark(const std::string& display) : x_(XOpenDisplay(display.c_str())) {
    if (!x_) return;
    const int screen = DefaultScreen(x_);
    cornerX_ = DisplayWidth(x_, screen) - 1;
    cornerY_ = DisplayHeight(x_, screen) - 1;
    XSetWindowAttributes a{};
    // With override_redirect the window manager leaves the window alone: it gets no frame and
    // stays in its corner.
    a.override_redirect = True;
    a.background_pixel = kShades[0];
    mark_ = XCreateWindow(x_, DefaultRootWindow(x_), cornerX_, cornerY_, 1, 1, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(x_, mark_);
    XSync(x_, False);
  }
  ~CompositorMark() {
    if (x_) XCloseDisplay(x_);
  }
  CompositorMark(const CompositorMark&) = delete;
  CompositorMark& operator=(const CompositorMark&) = delete;
  bool ok() const { return mark_ != 0; }

  // Waits until the manager has painted all the windows were given before
  // the call; false when it has not within that time.
  bool painted(std::chrono::duration<double> within) {
    const auto until = std::chrono::steady_clock::now() + within;
    // Changes to the other shade on each call, so the colour waited for differs from the one the
    // last call left on the screen. The first call goes from 0x010101 to 0x020202.
    shade_ = 1 - shade_;
    // A window mapped since the last call may lie over the corner and hide the mark, which would
    // make the wait run to its end.
    XRaiseWindow(x_, mark_);
    XSetWindowBackground(x_, mark_, kShades[shade_]);
    // Setting the background alone changes nothing on the screen; clearing the window paints it
    // with the new shade.
    XClearWindow(x_, mark_);
    XSync(x_, False);
    while (shown() != kShades[shade_]) {
      if (std::chrono::steady_clock::now() >= until) return false;
      Breathe();
    }
    return true;
  }

 private:
  static constexpr unsigned long kShades[2] = {0x010101, 0x020202};
  // Reads the corner from the root window, where the manager paints, and not from the mark itself,
  // which has its new colour at once. A failed read gives a value that is neither shade, so the
  // wait goes on.
  unsigned long shown() {
    XImage* image = XGetImage(x_, DefaultRootWindow(x_), cornerX_, cornerY_, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    // Bits above the 24 of the colour vary with the depth of the screen and are cut off before
    // comparing.
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }
  Display* x_ = nullptr;
  ::Window mark_ = 0;
  int cornerX_ = 0, cornerY_ = 0;
  int shade_ = 0;
};

// Turns a key's name from a chord into an X keysym, or NoSymbol if X does not know it. Single
// letters are made small, so "ctrl+S" and "ctrl+s" mean the same keys and Shift has to be named.
KeySym KeyNamed(const std::string& name) {
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    return std::isalpha(c) ? static_cast<KeySym>(std::tolower(c)) : static_cast<KeySym>(c);
  }
  static const std::map<std::string, const char*> aliases = {{"enter", "Return"},
                                                             {"return", "Return"},
                                                             {"esc", "Escape"},
                                                             {"escape", "Escape"},
                                                             {"del", "Delete"},
                                                             {"delete", "Delete"},
                                                             {"ins", "Insert"},
                                                             {"insert", "Insert"},
                                                             {"pgup", "Prior"},
                                                             {"pageup", "Prior"},
                                                             {"pgdn", "Next"},
                                                             {"pagedown", "Next"},
                                                             {"backspace", "BackSpace"},
                                                             {"bksp", "BackSpace"},
                                                             {"tab", "Tab"},
                                                             {"space", "space"},
                                                             {"up", "Up"},
                                                             {"down", "Down"},
                                                             {"left", "Left"},
                                                             {"right", "Right"},
                                                             {"home", "Home"},
                                                             {"end", "End"},
                                                             {"plus", "plus"},
                                                             {"minus", "minus"}};
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto it = aliases.find(lower);
  if (it != aliases.end()) return XStringToKeysym(it->second);
  // "f5" and "F12" become "F5" and "F12". The digit test keeps other short names that begin with f
  // out of this branch.
  if ((lower[0] == 'f') && lower.size() <= 3 && std::isdigit(static_cast<unsigned char>(lower[1])))
    return XStringToKeysym(("F" + lower.substr(1)).c_str());
  // Anything else must be X's own name of the keysym, and there capitals count.
  return XStringToKeysym(name.c_str());
}

// Gives the left-hand key of each modifier. NoSymbol tells key() that the chord's modifiers have
// ended.
KeySym ModifierNamed(const std::string& name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "ctrl" || lower == "control") return XK_Control_L;
  if (lower == "shift") return XK_Shift_L;
  if (lower == "alt") return XK_Alt_L;
  if (lower == "super" || lower == "win") return XK_Super_L;
  return NoSymbol;
}

// The X window (at any depth below root) that shows the window handle.
::Window XWindowOfHandle(Display* x, Atom atom, ::Window under, std::uint32_t hwnd) {
  ::Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(x, under, &root, &parent, &children, &n)) return 0;
  ::Window found = 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Xlib delivers a property of format 32 as an array of long, which has 64 bits on many
    // systems. So the value is read as unsigned long and then cut to the handle's 32 bits.
    if (XGetWindowProperty(x, children[i], atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1 &&
        static_cast<std::uint32_t>(*reinterpret_cast<unsigned long*>(data)) == hwnd)
      found = children[i];
    if (data) XFree(data);
    // Looks below this child before going to the next. A managed window sits inside the manager's
    // frame, and the frame itself carries no handle, so the top layer is not enough.
    if (!found) found = XWindowOfHandle(x, atom, children[i], hwnd);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

GuiTest::GuiTest() : impl_(std::make_unique<Impl>()) {}
// Defined here and not in the class, because destroying impl_ needs the whole of Impl, which is
// known only in this file.
GuiTest::~GuiTest() = default;

const std::string& GuiTest::artifactDir() const { return impl_->artifacts; }
const std::string& GuiTest::root() const { return impl_->root; }

// Brings things up in the order they need each other: the artifact folder for the logs, the X
// server, the connection, the sandbox, the window manager, and last the program. A fatal assertion
// in here returns at once and leaves the rest undone, so TearDown checks what there is.
void GuiTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  impl_->artifacts =
      zt::TestBinDir() + "/gui-artifacts/" + Sanitized(std::string(info->test_suite_name()) + "." + info->name());
  std::error_code ec;
  // Pictures and logs of an earlier run of the same test are removed, so what is found there
  // afterwards belongs to this run.
  fs::remove_all(impl_->artifacts, ec);
  fs::create_directories(impl_->artifacts);

  impl_->server = std::make_unique<zt::Xvfb>(screenWidth, screenHeight);
  ASSERT_TRUE(impl_->server->ok()) << "Xvfb did not start";
  impl_->x = XOpenDisplay(impl_->server->name().c_str());
  ASSERT_NE(impl_->x, nullptr) << "cannot open " << impl_->server->name();
  int event = 0, error = 0, major = 0, minor = 0;
  ASSERT_TRUE(XTestQueryExtension(impl_->x, &event, &error, &major, &minor)) << "the X server lacks XTest";
  impl_->hwndAtom = XInternAtom(impl_->x, "_ZELT_HWND", False);

  impl_->sandbox = std::make_unique<zt::Sandbox>();
  impl_->root = impl_->sandbox->root();
  fs::create_directories(impl_->root + "/home");
  impl_->socket = impl_->root + "/inspect.sock";
  // A fixture that has set windowManager itself is obeyed and the environment is not read.
  // Otherwise ZELT_GUI_WM chooses, and a name not in the list means no manager.
  if (!windowManager) {
    const char* wm = std::getenv("ZELT_GUI_WM");
    const std::string named = wm ? wm : "";
    windowManager = named == "openbox" || named == "xfwm4" || named == "xfwm4-composited";
    if (*windowManager) manager = named;
  }
  if (*windowManager) startWindowManager();
  // The place for a fixture's own files: the sandbox exists by now and the program has not
  // started, so it finds them from its first moment.
  Prepare();
  launch();
}

namespace {

// A window property of 32-bit items (empty when it is not set).
std::vector<unsigned long> Property32(Display* x, ::Window w, Atom name, Atom type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  // The items are copied out before the memory goes back to Xlib. A property of another type or
  // format gives no items, just like one that is not set.
  if (XGetWindowProperty(x, w, name, 0, 1 << 20, False, type, &actual, &format, &count, &after, &data) == Success &&
      data && format == 32)
    items.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
  if (data) XFree(data);
  return items;
}

}  // namespace

// Tells whether a window manager is at work and ready: the root names its check window, that
// window names itself, and the work area is set. startWindowManager waits for all of it, since
// workArea() and managerPanel() depend on the last.
bool GuiTest::managed() const {
  Display* x = impl_->x;
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
  const auto named = Property32(x, DefaultRootWindow(x), check, XA_WINDOW);
  if (named.empty()) return false;
  // The named window names itself (a manager that ended leaves a stale name).
  std::vector<unsigned long> self;
  {
    // The window a departed manager named may no longer exist. Asking it for a property then
    // raises an X error, which by default would end the test process.
    zt::IgnoredXErrors quiet(x);
    self = Property32(x, named[0], check, XA_WINDOW);
  }
  return !self.empty() && self[0] == named[0] &&
         !Property32(x, DefaultRootWindow(x), XInternAtom(x, "_NET_WORKAREA", False), XA_CARDINAL).empty();
}

namespace {

// xfwm4's own key set, as the installed defaults give it, without
// Ctrl+F1..F12, made the user's (its settings' custom set) in configHome.
void WriteXfwmKeysWithoutWorkspaces(const std::string& configHome) {
  std::ifstream defaults("/etc/xdg/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml");
  std::string line, keys;
  // xfwm is set inside the manager's part of the file and set inside that part's "default" list.
  // Only lines read while set is true are copied, so the other shortcuts in the file stay out.
  bool xfwm = false, set = false;
  while (std::getline(defaults, line)) {
    if (line.find("<property name=\"xfwm4\"") != std::string::npos) {
      xfwm = true;
    } else if (xfwm && !set && line.find("<property name=\"default\"") != std::string::npos) {
      set = true;
    } else if (set && line == "    </property>") {
      // The comparison is exact, four spaces included, because this list closes at that depth and
      // a deeper closing tag must not end the copy.
      break;
    } else if (set && !(line.find("\"&lt;Primary&gt;F") != std::string::npos &&
                        line.find("workspace_") != std::string::npos)) {
      keys += line + "\n";
    }
  }
  // Without an installed defaults file there is nothing to copy, and no settings are written, so
  // the manager uses what it has.
  if (keys.empty()) return;
  WriteBytes(configHome + "/xfce4/xfconf/xfce-perchannel-xml/xfce4-keyboard-shortcuts.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<channel name=\"xfce4-keyboard-shortcuts\" version=\"1.0\">\n"
             "  <property name=\"xfwm4\" type=\"empty\">\n"
             "    <property name=\"custom\" type=\"empty\">\n"
             "      <property name=\"override\" type=\"bool\" value=\"true\"/>\n" +
                 keys + "    </property>\n  </property>\n</channel>\n");
}

}  // namespace

void GuiTest::startWindowManager() {
  const bool composited = manager == "xfwm4-composited";
  const bool xfwm = manager == "xfwm4" || composited;
  const std::string log = impl_->artifacts + "/" + manager + ".log";
  // Has to come before the manager starts, which reads the keys from the configuration folder its
  // environment names below.
  if (xfwm && !managerDefaultKeys) WriteXfwmKeysWithoutWorkspaces(impl_->root + "/home/.config");
  std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                  "HOME=" + impl_->root + "/home",
                                  "XDG_CONFIG_HOME=" + impl_->root + "/home/.config",
                                  "XDG_CACHE_HOME=" + impl_->root + "/home/.cache",
                                  "XDG_DATA_HOME=" + impl_->root + "/home/.local/share",
                                  "NO_AT_BRIDGE=1",
                                  "DISPLAY=" + impl_->server->name()};
  // xfwm4 keeps its settings in xfconf, which a session bus of its own
  // starts for it. Its compositor, when on (as Xfce's desktop runs it),
  // paints without waiting for a vertical blank: Xvfb has no GL.
  std::vector<std::string> words = xfwm ? std::vector<std::string>{"/usr/bin/dbus-run-session", "--", "/usr/bin/xfwm4",
                                                                   composited ? "--compositor=on" : "--compositor=off"}
                                        : std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"};
  if (composited) words.push_back("--vblank=off");
  // The arrays hold pointers into the strings of words and env. Neither vector may change between
  // here and posix_spawn.
  std::vector<char*> wargv, wenv;
  for (auto& w : words) wargv.push_back(w.data());
  wargv.push_back(nullptr);
  for (auto& e : env) wenv.push_back(e.data());
  wenv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // A process group of its own: the bus and the services it starts end with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  const int rc = posix_spawn(&impl_->manager, wargv[0], &actions, &attributes, wargv.data(), wenv.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(0, rc) << "cannot start " << manager << ": " << std::strerror(rc);
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!managed()) {
    int status = 0;
    // waitpid gives 0 while the manager runs and its pid once it has ended. Noticing the end here
    // saves waiting out the whole deadline for a manager that could not start.
    ASSERT_NE(waitpid(impl_->manager, &status, WNOHANG), impl_->manager) << manager << " ended; see " << log;
    ASSERT_LT(std::chrono::steady_clock::now(), until) << manager << " did not manage the screen; see " << log;
    Breathe();
  }
  // A compositing one has taken the screen's compositing selection too.
  if (composited) {
    const Atom selection = XInternAtom(impl_->x, "_NET_WM_CM_S0", False);
    while (XGetSelectionOwner(impl_->x, selection) == None) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << manager << " did not composite the screen; see " << log;
      Breathe();
    }
    // The mark is made only now that a compositor owns the selection, since painted() waits for
    // what that compositor puts on the screen.
    impl_->compositor = std::make_unique<CompositorMark>(impl_->server->name());
    ASSERT_TRUE(impl_->compositor->ok()) << "cannot open " << impl_->server->name();
  }
  impl_->log(manager + " manages the screen");
}

// Closes the main frame and presses the given button in each dialog that comes up, until the
// program ends. The result is waitExit()'s: the exit status, or -1 when the program did not end in
// time or a signal ended it.
int GuiTest::closeAnswering(const std::string& button) {
  closeRequest(mainFrame());
  // The answer ends the program, maybe while a later look at the question
  // box still waits for the display.
  impl_->endingAsked = true;
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (running() && std::chrono::steady_clock::now() < until) {
    const Tree t = tree();
    if (const Window* box = t.find(Match().ofClass("#32770").topLevel()))
      if (const Window* b = t.find(Match().withText(button).ofClass("Button").inside(*box))) click(*b);
    Breathe();
  }
  return waitExit();
}

// Answers each dialog with the button the policy names for its text and returns the texts in the
// order they came. The policy may be asked more than once about the same box, as long as neither
// its button nor "OK" is found there.
std::vector<std::string> GuiTest::answerUntilEnded(const std::function<std::string(const std::string&)>& policy) {
  std::vector<std::string> asked;
  std::uint32_t answered = 0;
  const auto until = std::chrono::steady_clock::now() + deadline;
  // The program may end at any look: each look is a round trip to it.
  while (running() && std::chrono::steady_clock::now() < until) {
    const Tree t = tree();
    const Window* box = t.find(Match().ofClass("#32770").topLevel());
    // A box just answered can still be in the tree while it closes. Its handle keeps it from being
    // recorded and clicked again.
    if (!box || box->hwnd == answered) continue;
    // A file dialog is known by its name field, an Edit of id 1152 (0x480). Its labels say little,
    // so the policy gets its title and not the text of its statics.
    const bool fileDialog = t.find(Match().withId(1152).ofClass("Edit").inside(*box)) != nullptr;
    const std::string text = fileDialog ? box->text : BoxText(t, *box);
    const std::string choice = policy(text);
    const Window* button = t.find(Match().withText(choice).ofClass("Button").inside(*box));
    if (!button) button = t.find(Match().withText("OK").ofClass("Button").inside(*box));
    if (!button) continue;
    // Recorded only once a button to press is known, so the list holds each question as it was
    // answered and not each look at it.
    asked.push_back(text);
    answered = box->hwnd;
    shot("asked: " + text.substr(0, 40) + " " + choice);
    click(*button);
  }
  return asked;
}

// Starts the program again in the same sandbox, on the same display and under the same manager, so
// it finds the files and registry its last run left. The run counter goes on, which gives the new
// run its own output files.
void GuiTest::restart() {
  ASSERT_FALSE(running()) << "restart() wants the program ended first";
  impl_->ended = false;
  impl_->endingAsked = false;
  impl_->pid = -1;
  impl_->status = 0;
  launch();
}

void GuiTest::launch() {
  ++impl_->runs;
  // A new program will not see marks sent to the one before it. Without this, inputPending could
  // take those old marks as input still on its way.
  impl_->marksBefore = impl_->marksSent;
  // The environment is built from nothing and not inherited, so settings of the person or machine
  // that runs the tests reach the program only through the lines below.
  std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                  "HOME=" + impl_->root + "/home",
                                  "ZELT_REGISTRY=" + impl_->sandbox->registryFile(),
                                  "TEMP=" + impl_->sandbox->tempDir(),
                                  "TMP=" + impl_->sandbox->tempDir(),
                                  "ZELT_DRIVES=C=" + impl_->root,
                                  "DISPLAY=" + impl_->server->name(),
                                  "ZELT_RASTER=1",
                                  "ZELT_INSPECT=" + impl_->socket,
                                  "LANG=C.UTF-8"};
  // The user's font cache saves every program a scan of the fonts.
  if (const char* cache = std::getenv("XDG_CACHE_HOME"))
    env.push_back(std::string("XDG_CACHE_HOME=") + cache);
  else if (const char* home = std::getenv("HOME"))
    env.push_back(std::string("XDG_CACHE_HOME=") + home + "/.cache");
  // The test's window-broker scope: the program's windows are the test's
  // to reach (and no other test's).
  if (const char* scope = std::getenv("ZELT_WINDOW_SCOPE")) env.push_back(std::string("ZELT_WINDOW_SCOPE=") + scope);
  // The sanitizers' settings of the test run (their suppressions) hold for the program too.
  for (const std::string& setting : zt::SanitizerEnvironment()) env.push_back(setting);
  // A fixture's setting replaces the harness's own of that name (PATH).
  for (const std::string& e : extraEnv) {
    // The "=" is part of the name compared: "PATH=/x" replaces "PATH=..." but leaves "PATHEXT=..."
    // alone. When extraEnv gives a name twice, the later one wins.
    const std::string name = e.substr(0, e.find('=') + 1);
    env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& had) { return had.rfind(name, 0) == 0; }),
              env.end());
    env.push_back(e);
  }
  // The debugger side's servers, the New dialog's wizard libraries (the
  // debugger's settings wizard is created by its ProgID) and the installed
  // product's packages.
  const std::string rootDir = fs::path(ZELT_BIN_DIR).parent_path().string();
  // Done for the first run only: the registry file lies in the sandbox and is still there after a
  // restart().
  if (registerServers && impl_->runs == 1) {
    const std::string tool = std::string(ZELT_BIN_DIR) + "/regserver";
    std::vector<std::string> words = {tool, rootDir + "/System/Lib", rootDir + "/Config/Addins/Template",
                                      rootDir + "/Config/Zelt"};
    std::vector<char*> wargv, wenv;
    for (auto& w : words) wargv.push_back(w.data());
    wargv.push_back(nullptr);
    for (auto& e : env) wenv.push_back(e.data());
    wenv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    const std::string log = impl_->artifacts + "/regserver.log";
    posix_spawn_file_actions_addopen(&quiet, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&quiet, 1, 2);
    pid_t toolPid = -1;
    const int spawned = posix_spawn(&toolPid, tool.c_str(), &quiet, nullptr, wargv.data(), wenv.data());
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(0, spawned) << "cannot start " << tool << ": " << std::strerror(spawned);
    int toolStatus = 0;
    // The program reads the registry from its start, so the tool must have finished writing it
    // before the launch goes on.
    waitpid(toolPid, &toolStatus, 0);
    ASSERT_TRUE(WIFEXITED(toolStatus) && WEXITSTATUS(toolStatus) == 0) << "regserver failed; see " << log;
  }
  const std::string program = this->program.empty() ? std::string(ZELT_BIN_DIR) + "/zelt" : this->program;
  std::vector<std::string> argv = {program};
  for (const std::string& a : args) argv.push_back(a);

  // As with the manager, these pointers lead into argv and env, which must stay as they are until
  // the program has been spawned.
  std::vector<char*> cargv, cenv;
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  for (auto& e : env) cenv.push_back(e.data());
  cenv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = impl_->stdoutFile(), err = impl_->stderrFile();
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const int mode = O_WRONLY | O_CREAT | O_TRUNC;
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), mode, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), mode, 0644);
  // The program starts with the sandbox's root as its working folder, so relative paths it opens
  // stay in there.
  posix_spawn_file_actions_addchdir_np(&actions, impl_->root.c_str());
  const int rc = posix_spawn(&impl_->pid, program.c_str(), &actions, nullptr, cargv.data(), cenv.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(0, rc) << "cannot start " << program << ": " << std::strerror(rc);

  // A fixture that expects no main frame takes over from here: mainHwnd is not set for this run
  // and nothing has been settled.
  if (!waitForFrame) return;
  ASSERT_TRUE(waitUntil([this](const Tree& t) { return t.mainFrame(frameTitle) != nullptr; }, "the main frame"));
  impl_->mainHwnd = tree().mainFrame(frameTitle)->hwnd;
  settle();
}

// Takes things down in the reverse of the order SetUp needs. The program is ended first, while
// display and manager still work, since closing it takes clicks and windows. Then come the
// manager, the connection, the server and last the sandbox.
void GuiTest::TearDown() {
  for (const std::string& finding : endAndCheckRuns()) ADD_FAILURE() << finding;
  impl_->compositor.reset();
  if (impl_->manager > 0) {
    // The negative number addresses the manager's whole process group, so its session bus and the
    // services started there get the signal too.
    kill(-impl_->manager, SIGTERM);
    waitpid(impl_->manager, nullptr, 0);
    impl_->manager = -1;
  }
  if (impl_->x) XCloseDisplay(impl_->x);
  impl_->x = nullptr;
  impl_->server.reset();
  impl_->sandbox.reset();
}

// Asks about the process and also collects its ending: the first call that finds it gone stores
// the status under the run's number. Later calls answer from ended and do not wait again, because
// a process can be collected only once.
bool GuiTest::running() {
  if (impl_->pid <= 0 || impl_->ended) return false;
  if (waitpid(impl_->pid, &impl_->status, WNOHANG) == impl_->pid) {
    impl_->ended = true;
    impl_->endings[impl_->runs] = impl_->status;
  }
  return !impl_->ended;
}

// ---- the end of the program ----

namespace {

// The button a person presses on a question that comes while the program
// ends: No to saving or keeping something, else Yes, else OK.
const Window* ExitAnswer(const Tree& t, const Window& box) {
  // The words are looked for in the texts of all parts of the box, its buttons included. "Save
  // changes?" gets "No", a question without either word gets "Yes", and a plain message gets "OK".
  bool keeps = false;
  for (const Window* w : t.findAll(Match().inside(box)))
    keeps = keeps || w->text.find("Save") != std::string::npos || w->text.find("Keep") != std::string::npos;
  for (const char* button : {keeps ? "No" : "Yes", "OK"})
    if (const Window* b = t.find(Match().withText(button).ofClass("Button").inside(box))) return b;
  // No known button: the caller looks again until its deadline.
  return nullptr;
}

// Puts waitpid's number into words: a program that called exit(3) gives "status 3", one ended by a
// signal gives that signal's name.
std::string Ending(int status) {
  if (WIFEXITED(status)) return "status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "wait status " + std::to_string(status);
}

}  // namespace

// Ends the program through its windows, so that its own closing code runs. One deadline covers the
// dialogs, the frame and the questions together. It may return with the program still running, and
// endAndCheckRuns then ends it by force.
void GuiTest::endAsAPerson() {
  if (impl_->x) shot("end");
  const auto until = std::chrono::steady_clock::now() + deadline;
  // A dialog the test left open is closed first (the title bar's close
  // button: Cancel), then the main frame.
  Tree t = tree();
  for (const Window* box = t.find(Match().ofClass("#32770").topLevel());
       box && running() && std::chrono::steady_clock::now() < until;
       box = t.find(Match().ofClass("#32770").topLevel())) {
    impl_->log("close the dialog \"" + box->text + "\" left open");
    closeRequest(*box);
    const std::uint32_t closed = box->hwnd;
    while (running() && std::chrono::steady_clock::now() < until && tree().byHandle(closed)) Breathe();
    // box points into t and is no longer valid after this assignment. The loop's step finds the
    // next box in the new tree.
    t = tree();
  }
  const Window* frame = t.mainFrame(frameTitle);
  if (!frame || !running()) return;
  impl_->log("close the main frame");
  closeRequest(*frame);
  std::uint32_t answered = 0;
  // After a message that the program cannot end yet (OK its only answer)
  // the frame is closed again once the message has gone.
  bool again = false;
  while (running() && std::chrono::steady_clock::now() < until) {
    t = tree();
    const Window* box = t.find(Match().ofClass("#32770").topLevel());
    // A box already answered is passed over while it closes, so one question gets one click.
    const Window* button = box && box->hwnd != answered ? ExitAnswer(t, *box) : nullptr;
    if (button) {
      std::string question;
      for (const Window* w : t.findAll(Match().ofClass("Static").inside(*box))) question += " " + w->text;
      impl_->log("answer" + question + ": " + button->text);
      answered = box->hwnd;
      again = Plain(button->text) == "OK";
      click(*button);
    } else if (!box && again) {
      // Cleared first, so each "OK" leads to one more close request and not to one on every pass.
      again = false;
      if (const Window* frame = t.mainFrame(frameTitle)) {
        impl_->log("close the main frame again");
        closeRequest(*frame);
      }
    }
    Breathe();
  }
}

// Ends the program if it still runs and judges the runs not judged before. It returns its findings
// as text and raises no failure itself, so TearDown decides what becomes of them.
std::vector<std::string> GuiTest::endAndCheckRuns() {
  std::vector<std::string> findings;
  if (impl_->pid > 0 && running()) {
    endAsAPerson();
    if (!running()) impl_->log("the program ended");
    if (running()) {
      findings.push_back("run " + std::to_string(impl_->runs) + " did not end within " +
                         std::to_string(static_cast<int>(deadline.count())) +
                         " s of its main frame being closed (ended by the harness)");
      std::ofstream(impl_->artifacts + "/ended.txt") << findings.back() << "\n";
      if (impl_->x) picture("not-ended");
      kill(impl_->pid, SIGKILL);
      waitpid(impl_->pid, &impl_->status, 0);
      impl_->ended = true;
      // -1 stands for a run ended by the harness. The loop below passes over it, as the finding
      // above has already told of it.
      impl_->endings[impl_->runs] = -1;
    }
  }
  for (int run = impl_->checkedRuns + 1; run <= impl_->runs; ++run) {
    const std::string name = "run " + std::to_string(run);
    const auto ending = impl_->endings.find(run);
    // A run whose status the test took through waitExit() is not judged by its ending here.
    if (ending != impl_->endings.end() && ending->second != -1 && !impl_->statusTaken.count(run) &&
        !(WIFEXITED(ending->second) && WEXITSTATUS(ending->second) == 0))
      findings.push_back(name + " ended with " + Ending(ending->second));
    // Done for each run, even one whose status the test took: an expected exit status does not
    // excuse a sanitizer's report.
    const std::string report = zt::SanitizerReport(ReadFile(impl_->stderrFile(run)));
    if (!report.empty())
      findings.push_back(name + "'s error output (" + impl_->stderrFile(run) + ") holds a sanitizer report:\n" +
                         report);
  }
  impl_->checkedRuns = impl_->runs;
  return findings;
}

// Waits for the end and hands the exit status to the test, which is then the one to judge it. -1
// means either that the program still runs at the deadline or that a signal ended it; running()
// tells the two apart.
int GuiTest::waitExit() {
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (running() && std::chrono::steady_clock::now() < until) Breathe();
  if (running()) return -1;
  impl_->statusTaken.insert(impl_->runs);
  return WIFEXITED(impl_->status) ? WEXITSTATUS(impl_->status) : -1;
}

// Gives the output of the current or last run; files of earlier runs are not read.
std::string GuiTest::output() const { return ReadFile(impl_->stdoutFile()) + ReadFile(impl_->stderrFile()); }

// ---- finding ----

std::string BoxText(const Tree& t, const Window& box) {
  // Joins the statics in tree order with a space between them and turns line breaks into spaces,
  // so "Save\nchanges?" reads "Save changes?" and a policy can search it as one line.
  std::string text;
  for (const Window* part : t.findAll(Match().inside(box)))
    if (part->cls == "Static" && !part->text.empty()) text += (text.empty() ? "" : " ") + part->text;
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Makes the folders on the way to the file and replaces a file that is already there.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every message box the harness meets has a title a person can read: not
// empty, not the name of one of the run tree's modules ("RunCtl").  A box
// is a dialog holding its text (a static of id 0xFFFF) and buttons only.
void CheckMessageBoxCaptions(const Tree& t) {
  // Read from the folders once for the whole test process. A folder that does not exist gives an
  // empty walk, because the error goes into ec and does not throw.
  static const std::set<std::string> modules = [] {
    std::set<std::string> names;
    const fs::path root = fs::path(ZELT_BIN_DIR).parent_path();
    for (const char* folder : {"bin", "System/Lib", "System/Target_Dependent", "Config/Addins/Template"}) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(root / folder, ec)) {
        std::string stem = e.path().stem().string();
        for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (e.path().extension() == ".so") names.insert(stem);
      }
    }
    return names;
  }();
  // The same box is seen by many looks. Test name and handle together make it one failure per box
  // and test, as handles may come up again in a later test.
  static std::set<std::pair<std::string, std::uint32_t>> reported;
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (const Window& box : t.windows) {
    if (!box.topLevel() || box.cls != "#32770" || !box.visible) continue;
    std::string text;
    bool plain = true, hasText = false;
    for (const Window& w : t.windows) {
      if (w.parent != box.hwnd) continue;
      if (w.cls == "Static" && (w.id == 0xFFFF || w.id == -1)) {
        hasText = true;
        text = w.text;
      } else if (!(w.cls == "Button" && w.id >= 1 && w.id <= 11)) {
        // Any other child makes it a real dialog and not a message box, and its title is left
        // unchecked.
        plain = false;
      }
    }
    if (!plain || !hasText) continue;
    std::string caption = Plain(box.text);
    for (char& c : caption) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The insert stands last, so only boxes with a bad title are noted, and its result lets just
    // the first sight of them through.
    if ((caption.empty() || modules.count(caption)) && reported.insert({test, box.hwnd}).second)
      ADD_FAILURE() << "a message box titled \"" << box.text << "\" (empty or a module's name): \"" << text << "\"";
  }
}

// The first look of a wait is whole; while the input is not taken, later
// ones answer only that (the last whole look stands).
GuiTest::Look GuiTest::look(Tree* t, bool whole) {
  // Mark 0 is the number of no input, so the program has none to wait for. A later look names the
  // last mark only while that one may still be on its way.
  const unsigned long long mark = whole || !inputPending() ? 0 : impl_->marksSent;
  std::string text = zt::ReadUnixSocket(impl_->socket + ".wait", "look " + std::to_string(mark) + " 0\n");
  // A reply without the header line, an empty one included, is no description; the plain socket is
  // then asked for the tree.
  if (text.rfind("zelt-inspect 1\n", 0) != 0) text = zt::ReadUnixSocket(impl_->socket);
  Tree now;
  if (!ParseTree(text, &now)) return Look::kNone;
  // ParseTree stops at "end", so this word can only stand behind it. In that case, as after a
  // failed parse, *t keeps the last whole look.
  if (text.find("\nearly\n") != std::string::npos) return Look::kEarly;
  *t = std::move(now);
  return Look::kWhole;
}

// Gives the program's windows as they are once it has taken the input sent so far. Callers must
// cope with an empty tree, which comes back when the program is not running or gives no usable
// answer before the deadline.
Tree GuiTest::tree() {
  Tree t;
  bool early = false;  // the last look came before the program took the input
  bool whole = true;
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (running() && std::chrono::steady_clock::now() < until) {
    if (const Look got = look(&t, whole); got != Look::kNone) {
      whole = false;
      early = got == Look::kEarly || inputNotReached(t);
      if (early) {
        // Input is taken within moments as a rule, so this pause is far shorter than Breathe's 20
        // milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      CheckMessageBoxCaptions(t);
      return t;
    }
    Breathe();
  }
  // Ended on the input (an exit's last answer): its last look stands.
  return early ? t : Tree();
}

// Looks again and again until pred holds, and adds a test failure with a picture when it does not
// in time. pred runs once for each usable look and may act on the program itself, as clickToFocus
// does. Its tree is replaced by the next look, so what is wanted afterwards must be copied.
bool GuiTest::waitUntil(const std::function<bool(const Tree&)>& pred, const std::string& what) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  Tree t;
  // A program that ends on the input (an exit's last answer) never takes
  // the mark behind it: its last look stands then.
  bool early = false, whole = true;
  while (std::chrono::steady_clock::now() < until) {
    if (!running()) {
      if (early && pred(t)) return true;
      // Ending early is a failure unless the test asked for it, but the wait returns false in both
      // cases.
      if (!impl_->endingAsked) ADD_FAILURE() << "the program ended while waiting for " << what << "\n" << output();
      return false;
    }
    if (const Look got = look(&t, whole); got != Look::kNone) {
      whole = false;
      early = got == Look::kEarly || inputNotReached(t);
      if (early) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      CheckMessageBoxCaptions(t);
      if (pred(t)) return true;
      // Waits at the program's own socket with the count of changes just seen, not for a fixed
      // time. If that gives no readable answer, waitDisplay pauses by itself, so the loop does not
      // run hot.
      if (lookOnChange) {
        waitDisplay("changes", t.changes);
        continue;
      }
    }
    Breathe();
  }
  const std::string screen = impl_->x ? picture("timeout") : std::string();
  ADD_FAILURE() << "no " << what << " within " << deadline.count() << " s (screenshot " << screen
                << "); visible windows:\n"
                << t.describe();
  return false;
}

// Returns a copy, since the tree the window was found in is gone after the wait. Without a match
// the result is empty and waitUntil has already added the failure.
std::optional<Window> GuiTest::waitWindow(const Match& m) {
  std::optional<Window> found;
  std::ostringstream what;
  what << m;
  waitUntil(
      [&](const Tree& t) {
        if (const Window* w = t.find(m)) found = *w;
        return found.has_value();
      },
      what.str());
  return found;
}

// The state is given as a member, for example &Window::enabled, and read from the newest tree. A
// window that is not there counts as not yet in that state.
bool GuiTest::waitState(const Window& w, bool Window::*state, const std::string& what) {
  return waitUntil(
      [&](const Tree& t) {
        const Window* now = t.byHandle(w.hwnd);
        return now && now->*state;
      },
      what);
}

// The end means that nothing matches any more. A match that asks for visible windows is therefore
// also met by a window that was only hidden.
bool GuiTest::waitGone(const Match& m) {
  std::ostringstream what;
  what << "end of " << m;
  return waitUntil([&](const Tree& t) { return t.find(m) == nullptr; }, what.str());
}

std::optional<Item> GuiTest::waitItem(const std::string& kind, const std::string& text) {
  std::optional<Item> found;
  waitUntil(
      [&](const Tree& t) {
        if (const Item* i = t.item(kind, text)) found = *i;
        return found.has_value();
      },
      kind + " item \"" + text + "\"");
  return found;
}

// A tree item's state bit while its children are shown (TVIS_EXPANDED).
constexpr std::uint32_t kTreeExpanded = 0x20;

// Makes a bar at the bottom deeper by dragging its upper edge upwards. With a height of 150 and
// 100 pixels asked for, the drag ends 100 pixels higher and the wait is for a height of at least
// 248; two pixels are allowed for rounding.
bool GuiTest::deepenBottomBar(const std::string& title, int pixels) {
  // The caption may say more after the title ("Watch - RAM monitor: ...").
  std::optional<Item> caption;
  if (!waitUntil(
          [&](const Tree& t) {
            for (const Item& i : t.items)
              if (i.kind == "barcaption" && i.text.rfind(title, 0) == 0) caption = i;
            return caption.has_value();
          },
          "the caption of " + title))
    return false;
  // A fresh tree gives the bar's size before the drag, which the wait at the end compares with.
  const Tree before = tree();
  const Window* bar = before.byHandle(caption->window);
  if (!bar) return false;
  const int height = bar->rect.height(), top = bar->client.top + 2;  // in the edge above the caption
  drag(Point{caption->rect.center().x, top}, Point{caption->rect.center().x, top - pixels});
  return waitUntil(
      [&](const Tree& t) {
        const Window* now = t.byHandle(caption->window);
        return now && now->rect.height() >= height + pixels - 2;
      },
      "the " + title + " window " + std::to_string(pixels) + " pixels deeper");
}

// Shows the file view and opens its closed folders one after another until a row of that name
// appears. The row comes back as a copy with its place on the screen, and is empty if no folder
// holds the name.
std::optional<Item> GuiTest::fileViewRow(const std::string& name) {
  const auto tab = waitItem("tab", "Files");
  if (!tab) return std::nullopt;
  click(*tab);
  std::optional<Item> row;
  waitUntil(
      [&](const Tree& t) {
        // The file view's tree only (other windows' trees list files too).
        const Window* bar = t.find(Match().withText("Workspace").ofClass("ZmfcControlBar"));
        // Without the bar there is no view to look in, and the wait goes on.
        const Window* view = bar ? t.find(Match().ofClass("SysTreeView32").inside(*bar)) : nullptr;
        if (!view) return false;
        for (const Item& i : t.items)
          if (i.kind == "treeitem" && i.window == view->hwnd && i.text == name) {
            row = i;
            return true;
          }
        // A folder counts as open when a row starts exactly where it ends and is set further
        // right: that row is its first child.
        const auto open = [&](const Item& folder) {
          for (const Item& r : t.items)
            if (r.kind == "treeitem" && r.window == folder.window && r.rect.top == folder.rect.bottom &&
                r.rect.left > folder.rect.left)
              return true;
          return false;
        };
        for (const Item& b : t.items) {
          if (b.kind != "treebutton" || b.window != view->hwnd) continue;
          const Item* folder = nullptr;
          for (const Item& i : t.items)
            if (i.kind == "treeitem" && i.window == b.window && i.text == b.text && i.rect.top == b.rect.top)
              folder = &i;
          // Both the rows and the state bit must say closed. A click on the button of an open
          // folder would close it, and the search could go round in circles.
          if (folder && !open(*folder) && !(folder->state & kTreeExpanded)) {
            click(b);
            // The click is taken once the folder says it is expanded; only a
            // click that never arrives is given again, after a quarter of
            // the deadline (a second click while the first is still queued
            // would close the folder again).
            const std::string text = folder->text;
            // Text and window are copied, as folder points into the tree of this one look while
            // the loop below reads new ones.
            const std::uint32_t window = folder->window;
            const auto until = std::chrono::steady_clock::now() + deadline / 4;
            Tree now;
            while (running() && std::chrono::steady_clock::now() < until) {
              // Reads the plain socket directly. Calling tree() or waitUntil here would start a
              // wait of its own with its own deadline and failures.
              if (ParseTree(zt::ReadUnixSocket(impl_->socket), &now)) {
                bool expanded = false;
                for (const Item& i : now.items)
                  expanded |= i.kind == "treeitem" && i.window == window && i.text == text && (i.state & kTreeExpanded);
                if (expanded) break;
              }
              Breathe();
            }
            settle();
            // The rows below have moved since the click, so the rest of this tree is out of date.
            // One folder is opened per look.
            break;
          }
        }
        return false;
      },
      name + " in the file view");
  return row;
}

// Looks the frame up by the handle from launch(). When the frame is gone, the result is a Window
// as newly made, which stands for no window.
Window GuiTest::mainFrame() {
  const Tree t = tree();
  const Window* w = t.byHandle(impl_->mainHwnd);
  return w ? *w : Window();
}

// ---- input ----

namespace {

std::string At(Point p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

// Whether an item is greyed as its kind tells (menu items: MF_GRAYED or
// MF_DISABLED; tool bar buttons: TBBS_DISABLED).
bool ItemGreyed(const Item& i) {
  if (i.kind == "menu") return (i.state & 0x3) != 0;
  if (i.kind == "toolbutton") return (i.state & 0x400) != 0;
  // For other kinds no greyed bit is read, so a click on them waits for their window only.
  return false;
}

// The window, its ancestors and its top-level window shown and enabled.
bool TakesPointer(const Tree& t, std::uint32_t hwnd) {
  const Window* w = t.byHandle(hwnd);
  // Only the window's own visible flag is read, while the enabled flag is checked on the way up. A
  // frame disabled behind a modal dialog keeps clicks from its children too.
  if (!w || !w->visible) return false;
  for (; w; w = w->parent ? t.byHandle(w->parent) : nullptr)
    if (!w->enabled) return false;
  return true;
}

}  // namespace

// What the X server shows is what the program has: a window just made is
// mapped, one just gone is unmapped, before the pointer acts on them.
void GuiTest::beforePointer(const std::string& what) {
  // Waiting comes before the note in the log, so the time noted is that of the input itself.
  if (running()) settle();
  impl_->log(what);
}

// Keys go to the focus of the active window; while a window is being
// activated or closed (a dialog shown, ended) they wait for it, and under a
// window manager until the manager has given that window the X focus too
// (keys typed before would reach no window of the program); keys for the
// manager itself need not.
void GuiTest::beforeKeys(const std::string& what, bool forTheProgram) {
  if (running()) {
    waitUntil(
        [&](const Tree& t) {
          // A predicate that stays false here holds the keys back: there is no active window yet,
          // or the manager has not handed it the X focus.
          const Window* active = t.active();
          if (!active || (forTheProgram && !xFocusOn(*active))) return false;
          for (const Window& w : t.windows) {
            if (!w.focused) continue;
            // The focus's top-level window is the active one or a window it owns.
            const Window* top = &w;
            while (top->parent && t.byHandle(top->parent)) top = t.byHandle(top->parent);
            // Climbs the owners from the focus's top-level window. The limit of 16 ends the walk
            // even if owners should point at each other in a ring.
            for (int depth = 0; top && depth < 16; ++depth, top = top->owner ? t.byHandle(top->owner) : nullptr)
              if (top->hwnd == active->hwnd) return true;
            return false;
          }
          // No window holds the focus at all. That is no sign of a change under way, so the keys
          // are sent.
          return true;
        },
        "an active window that holds the focus for \"" + what + "\"");
    settle();
  }
  impl_->log(what);
}

bool GuiTest::xFocusOn(const Window& top) {
  // Without a window manager there is nobody to move the X focus, and there is nothing to wait
  // for.
  if (!impl_->x || impl_->manager <= 0) return true;
  zt::IgnoredXErrors quiet(impl_->x);
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(impl_->x, &focus, &revert);
  if (focus == None || focus == PointerRoot) return false;
  const auto handle = Property32(impl_->x, focus, impl_->hwndAtom, XA_CARDINAL);
  if (handle.empty()) return false;
  if (static_cast<std::uint32_t>(handle[0]) == top.hwnd) return true;
  // A window the manager does not manage (no caption) takes no X focus: a
  // window of the program holds it for it.
  const ::Window xwin = XWindowOfHandle(impl_->x, impl_->hwndAtom, DefaultRootWindow(impl_->x), top.hwnd);
  XWindowAttributes a{};
  return xwin && XGetWindowAttributes(impl_->x, xwin, &a) && a.override_redirect;
}

namespace {

// The top-level window of a window of the tree (null: not in it).
const Window* TopLevelOf(const Tree& t, std::uint32_t hwnd) {
  const Window* w = t.byHandle(hwnd);
  while (w && w->parent && t.byHandle(w->parent)) w = t.byHandle(w->parent);
  return w;
}

}  // namespace

// Tells whether the X server shows the window's top-level window where the tree has it. It says no
// only when it knows better: a window it cannot find or ask about counts as shown, so that a click
// is not held back for ever.
bool GuiTest::onScreen(const Tree& t, std::uint32_t hwnd) {
  if (!impl_->x || impl_->manager <= 0) return true;
  const Window* w = TopLevelOf(t, hwnd);
  if (!w) return true;
  zt::IgnoredXErrors quiet(impl_->x);
  const ::Window xwin = XWindowOfHandle(impl_->x, impl_->hwndAtom, DefaultRootWindow(impl_->x), w->hwnd);
  XWindowAttributes a{};
  if (!xwin || !XGetWindowAttributes(impl_->x, xwin, &a)) return true;
  if (a.map_state != IsViewable) return false;
  // Where the manager put it is where the program has it: a window it
  // moved takes clicks at its new place only once the program knows it.
  int rx = 0, ry = 0;
  ::Window child = 0;
  // Asks for the origin in root coordinates, because the window's own x and y count from the
  // manager's frame. If that gives (10,30) while the tree still says (0,0), the answer is no until
  // the program has learnt of the move.
  if (!XTranslateCoordinates(impl_->x, xwin, DefaultRootWindow(impl_->x), 0, 0, &rx, &ry, &child)) return true;
  return rx == w->rect.left && ry == w->rect.top;
}

bool GuiTest::pointReaches(const Tree& t, std::uint32_t hwnd, Point p) {
  if (!impl_->x || impl_->manager <= 0) return true;
  const Window* w = TopLevelOf(t, hwnd);
  if (!w) return true;
  zt::IgnoredXErrors quiet(impl_->x);
  Display* x = impl_->x;
  const ::Window root = DefaultRootWindow(x);
  // The X windows at the point from the root down, to the first of the
  // program's.
  ::Window at = root;
  for (int depth = 0; depth < 16; ++depth) {
    int cx = 0, cy = 0;
    ::Window child = None;
    // child is the window directly below "at" that holds the point. The first step usually meets
    // the manager's frame, the next the program's window inside it. No child means the point meets
    // nothing of the program.
    if (!XTranslateCoordinates(x, root, at, p.x, p.y, &cx, &cy, &child) || child == None) return false;
    const auto handle = Property32(x, child, impl_->hwndAtom, XA_CARDINAL);
    if (!handle.empty()) {
      if (static_cast<std::uint32_t>(handle[0]) == w->hwnd) return true;
      XWindowAttributes a{};
      // Another window of the program lies at the point. It is accepted only if the manager does
      // not manage it, as with a pop-up.
      return XGetWindowAttributes(x, child, &a) && a.override_redirect;
    }
    at = child;
  }
  return false;
}

// Waits until the window can really be hit, then clicks its centre. The place comes from the
// newest tree and not from the window passed in, which may be an old copy. If the wait fails, the
// failure is noted and the click goes to the last place known.
void GuiTest::click(const Window& w) {
  std::ostringstream what;
  what << "the window 0x" << std::hex << w.hwnd << std::dec << " \"" << w.cls << "\" \"" << w.text
       << "\" shown, enabled and not covered";
  Rect now = w.rect;
  bool gone = false;
  waitUntil(
      [&](const Tree& t) {
        // A window destroyed meanwhile (a question answered by an earlier
        // click) takes no click: one where it was would reach another.
        gone = t.byHandle(w.hwnd) == nullptr;
        if (gone) return true;
        if (!TakesPointer(t, w.hwnd) || !onScreen(t, w.hwnd)) return false;
        now = t.byHandle(w.hwnd)->rect;
        return pointReaches(t, w.hwnd, now.center());
      },
      what.str());
  // With the program ended there is nothing to click, and the wait above has already dealt with
  // the ending.
  if (!running()) return;
  if (gone) {
    impl_->log("no click: " + what.str().substr(0, what.str().find(" shown")) + " is gone");
    return;
  }
  click(now.center());
}

void GuiTest::click(const Item& i) {
  // The same part of the same window as the tree shows it now.
  auto same = [&](const Tree& t) -> const Item* {
    // Window, kind, index and id tell which part it is. Text and place are left out, since both
    // can change between the look and the click.
    for (const Item& n : t.items)
      if (n.window == i.window && n.kind == i.kind && n.index == i.index && n.id == i.id) return &n;
    return nullptr;
  };
  Rect now = i.rect;
  waitUntil(
      [&](const Tree& t) {
        const Item* n = same(t);
        if (!n) return true;  // gone: the click goes where it was
        if (ItemGreyed(*n) || !TakesPointer(t, n->window) || !onScreen(t, n->window)) return false;
        now = n->rect;
        return pointReaches(t, n->window, now.center());
      },
      i.kind + " item \"" + i.text + "\" enabled");
  click(now.center());
}

// Puts a mark behind the input sent so far: a ClientMessage to the root,
// which the program's display reads after that input and queues behind it;
// a look waits until the program has reached the mark, so what it sees
// follows the input (or the input's effect is still to come, as for a
// person).
void GuiTest::markInput() {
  Display* x = impl_->x;
  if (!x) return;
  static Atom mark = XInternAtom(x, "_ZELT_INPUT_MARK", False);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = DefaultRootWindow(x);
  e.xclient.message_type = mark;
  e.xclient.format = 32;
  // Marks are numbered from 1 without gaps, so the one number the program tells says that it has
  // reached all marks up to it.
  e.xclient.data.l[0] = static_cast<long>(++impl_->marksSent);
  XSendEvent(x, DefaultRootWindow(x), False, PropertyChangeMask, &e);
  XSync(x, False);
  impl_->markSentAt = std::chrono::steady_clock::now();
}

unsigned long long GuiTest::inputMarksSent() const { return impl_->marksSent; }

bool GuiTest::inputNotReached(const Tree& t) const {
  // A program that tells no mark (no display line) is not waited for; one
  // that does not reach it within a few seconds is busy or in a loop that
  // takes no input: the look goes on as before.
  return t.input >= 0 && static_cast<unsigned long long>(t.input) < impl_->marksSent && inputPending();
}

// After a restart with marksBefore and marksSent both 7 nothing is pending. The next input makes
// it 8 against 7, and looks wait for that mark for at most five seconds.
bool GuiTest::inputPending() const {
  return impl_->marksSent > impl_->marksBefore &&
         std::chrono::steady_clock::now() - impl_->markSentAt < std::chrono::seconds(5);
}

// The -1 stands for the screen the pointer is on. Like the other input methods this one ends with
// a mark, so the next look sees the program after the move.
void GuiTest::move(Point p) {
  XTestFakeMotionEvent(impl_->x, -1, p.x, p.y, CurrentTime);
  markInput();
}

void GuiTest::press(int button) {
  XTestFakeButtonEvent(impl_->x, static_cast<unsigned>(button), True, CurrentTime);
  markInput();
}

void GuiTest::release(int button) {
  XTestFakeButtonEvent(impl_->x, static_cast<unsigned>(button), False, CurrentTime);
  markInput();
}

// Moves first, so the program sees the pointer arrive before the button goes down.
void GuiTest::click(Point p, int button) {
  beforePointer("click " + At(p) + " button " + std::to_string(button));
  move(p);
  press(button);
  release(button);
}

void GuiTest::doubleClick(Point p) {
  beforePointer("double click " + At(p));
  move(p);
  // Four events in one go: the server stamps them close together.
  for (int i = 0; i < 2; ++i) {
    XTestFakeButtonEvent(impl_->x, 1, True, CurrentTime);
    XTestFakeButtonEvent(impl_->x, 1, False, CurrentTime);
  }
  markInput();
}

// Moves in steps with the button held, because a single jump gives the program one motion event
// and a drag often needs several. From x 100 to 180 the steps are 110, 120 and so on. Multiplying
// before dividing makes the last step land exactly on the end point.
void GuiTest::drag(Point from, Point to, int button) {
  beforePointer("drag " + At(from) + " to " + At(to) + " button " + std::to_string(button));
  move(from);
  press(button);
  const int steps = 8;
  for (int i = 1; i <= steps; ++i)
    move(Point{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  release(button);
}

void GuiTest::wheel(Point p, int notches) {
  beforePointer("wheel " + At(p) + " " + std::to_string(notches));
  move(p);
  // X has no wheel event: a notch up is a click of button 4 and a notch down one of button 5. Zero
  // notches only move the pointer.
  const unsigned button = notches > 0 ? 4 : 5;
  for (int i = 0; i < std::abs(notches); ++i) {
    XTestFakeButtonEvent(impl_->x, button, True, CurrentTime);
    XTestFakeButtonEvent(impl_->x, button, False, CurrentTime);
  }
  markInput();
}

// Presses a chord such as "ctrl+shift+F5": modifiers down in the order written, the key down and
// up, then the modifiers up in reverse.
void GuiTest::key(const std::string& chord) {
  std::vector<KeySym> mods;
  std::string rest = chord;
  // The size test lets "+" itself be the key: from "ctrl++" the modifier is cut off and the "+"
  // that is left ends the loop.
  for (std::size_t plus; rest.size() > 1 && (plus = rest.find('+')) != std::string::npos;) {
    const KeySym m = ModifierNamed(rest.substr(0, plus));
    if (m == NoSymbol) break;
    mods.push_back(m);
    rest = rest.substr(plus + 1);
  }
  const KeySym sym = KeyNamed(rest);
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(impl_->x, sym);
  // Checked before any key goes down, so a misspelt chord leaves no modifier pressed.
  if (!code) {
    ADD_FAILURE() << "no key for \"" << chord << "\"";
    return;
  }
  beforeKeys("key " + chord);
  for (KeySym m : mods) XTestFakeKeyEvent(impl_->x, XKeysymToKeycode(impl_->x, m), True, CurrentTime);
  XTestFakeKeyEvent(impl_->x, code, True, CurrentTime);
  XTestFakeKeyEvent(impl_->x, code, False, CurrentTime);
  for (auto it = mods.rbegin(); it != mods.rend(); ++it)
    XTestFakeKeyEvent(impl_->x, XKeysymToKeycode(impl_->x, *it), False, CurrentTime);
  markInput();
}

// Presses or releases one modifier and leaves it so, for clicks and drags made with it held. The
// test has to release it again. Only pressing waits for the focus; a release is sent at once.
void GuiTest::holdModifier(const std::string& name, bool down) {
  const KeySym m = ModifierNamed(name);
  if (m == NoSymbol) {
    ADD_FAILURE() << "no modifier \"" << name << "\"";
    return;
  }
  if (down) beforeKeys("hold " + name);
  XTestFakeKeyEvent(impl_->x, XKeysymToKeycode(impl_->x, m), down ? True : False, CurrentTime);
  markInput();
}

void GuiTest::type(const std::string& text) {
  beforeKeys("type \"" + text + "\"");
  const KeyCode shift = XKeysymToKeycode(impl_->x, XK_Shift_L);
  for (unsigned char c : text) {
    const KeySym sym = c == '\n' ? XK_Return : c == '\t' ? XK_Tab : static_cast<KeySym>(c);
    // Takes printable ASCII, newline and tab. For the printable ones the X keysym has the same
    // number as the character.
    const KeyCode code = (c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t' ? XKeysymToKeycode(impl_->x, sym) : 0;
    if (!code) {
      ADD_FAILURE() << "no key types '" << c << "'";
      return;
    }
    // Shift is needed when the character is on the key's second level and not on its first. On the
    // usual layout "A" shares a key with "a" and is shifted, while "a" is not.
    const bool shifted =
        XkbKeycodeToKeysym(impl_->x, code, 0, 0) != sym && XkbKeycodeToKeysym(impl_->x, code, 0, 1) == sym;
    if (shifted) XTestFakeKeyEvent(impl_->x, shift, True, CurrentTime);
    XTestFakeKeyEvent(impl_->x, code, True, CurrentTime);
    XTestFakeKeyEvent(impl_->x, code, False, CurrentTime);
    if (shifted) XTestFakeKeyEvent(impl_->x, shift, False, CurrentTime);
  }
  markInput();
}

// The click is part of the condition: each look that finds the box without the focus clicks it
// again, until one shows it focused.
bool GuiTest::clickToFocus(const Window& box, const std::string& what) {
  return waitUntil(
      [&](const Tree& t) {
        const Window* now = t.byHandle(box.hwnd);
        if (now && now->focused) return true;
        click(box);
        return false;
      },
      what + " focused");
}

// Runs a script through the menu and the file dialog as a person would. True means that the dialog
// has closed, not that the script has finished.
bool GuiTest::runScriptFile(const std::string& path) {
  if (!menu("Tools>Run Script File...")) return false;
  const auto open = waitWindow(Match().withText("Open").topLevel());
  const auto name = open ? waitWindow(Match().withId(0x480).inside(*open)) : std::nullopt;
  if (!name) {
    ADD_FAILURE() << "the Open dialog's name box\n" << output();
    return false;
  }
  click(*name);
  type(path);
  key("Return");
  return waitGone(Match().withText("Open").topLevel());
}

// Walks a path such as "Tools>Run Script File...": the first part is clicked on the menu bar, each
// later one in the pop-up the click before it opened. It returns after the last click and does not
// wait for what the command does.
bool GuiTest::menu(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t gt; (gt = path.find('>', start)) != std::string::npos; start = gt + 1)
    parts.push_back(path.substr(start, gt - start));
  parts.push_back(path.substr(start));
  // A pop-up of an earlier command may still be closing: a click meant for
  // the new one would land in it.
  if (!waitUntil([](const Tree& t) { return t.find(Class("#32768")) == nullptr; },
                 "the menus of earlier commands closed"))
    return false;
  auto bar = waitItem("menubar", parts[0]);
  if (!bar) return false;
  click(*bar);
  // Each item is taken from a shown pop-up that is not one of those the
  // items before it were in: the one the last click opened.
  std::vector<std::uint32_t> passed;
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::optional<Item> item;
    if (!waitUntil(
            [&](const Tree& t) {
              for (const Item& candidate : t.items) {
                if (candidate.kind != "menu" || !Names(candidate.text, parts[i])) continue;
                // Keeps an item of the same name in a pop-up already passed from being taken for
                // the one in the new pop-up.
                if (std::find(passed.begin(), passed.end(), candidate.window) != passed.end()) continue;
                const Window* popup = t.byHandle(candidate.window);
                if (!popup || !popup->visible) continue;
                item = candidate;
                return true;
              }
              return false;
            },
            "menu item \"" + parts[i] + "\" in the pop-up just opened"))
      return false;
    passed.push_back(item->window);
    click(*item);
  }
  return true;
}

Point GuiTest::pointer() {
  ::Window root, child;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  XQueryPointer(impl_->x, DefaultRootWindow(impl_->x), &root, &child, &rx, &ry, &wx, &wy, &mask);
  return Point{rx, ry};
}

// Fetches the clipboard as another program would: it asks the owner to put the text on a window
// made for this and waits for the note that it is there. The result is empty without an owner,
// when the owner refuses, or when no answer comes in time.
std::string GuiTest::clipboardText() {
  Display* x = impl_->x;
  const Atom clipboard = XInternAtom(x, "CLIPBOARD", False), utf8 = XInternAtom(x, "UTF8_STRING", False);
  const Atom property = XInternAtom(x, "GUI_HARNESS_CLIPBOARD", False);
  if (XGetSelectionOwner(x, clipboard) == 0L) return std::string();
  const ::Window asker = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(x, clipboard, utf8, property, asker, CurrentTime);
  XFlush(x);
  std::string text;
  const auto until = std::chrono::steady_clock::now() + deadline;
  XEvent e;
  while (std::chrono::steady_clock::now() < until) {
    // Takes only this window's notification from the queue and leaves other events where they are.
    if (!XCheckTypedWindowEvent(x, asker, SelectionNotify, &e)) {
      Breathe();
      continue;
    }
    // No property in the answer means that the owner cannot give the text as UTF-8.
    if (e.xselection.property != 0L) {
      Atom type = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      // The length counts units of four bytes, so up to 64 MiB are read in one go. The property is
      // deleted with the read, which tells the owner that its text was taken.
      if (XGetWindowProperty(x, asker, property, 0, 1 << 24, True, AnyPropertyType, &type, &format, &count, &after,
                             &data) == Success &&
          data && format == 8)
        text.assign(reinterpret_cast<const char*>(data), count);
      if (data) XFree(data);
    }
    break;
  }
  XDestroyWindow(x, asker);
  XFlush(x);
  return text;
}

// ---- the window manager's part ----

void GuiTest::closeRequest(const Window& w) {
  const ::Window xwin = XWindowOfHandle(impl_->x, impl_->hwndAtom, DefaultRootWindow(impl_->x), w.hwnd);
  if (!xwin) {
    ADD_FAILURE() << "no X window shows 0x" << std::hex << w.hwnd;
    return;
  }
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xwin;
  e.xclient.message_type = XInternAtom(impl_->x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(impl_->x, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(impl_->x, xwin, False, NoEventMask, &e);
  XSync(impl_->x, False);
}

// Collects what the X server and the window manager know of a window. If its X window is not
// there, found stays false and the rest keeps its first values.
XView GuiTest::xView(const Window& w) {
  Display* x = impl_->x;
  XView v;
  zt::IgnoredXErrors quiet(x);  // the window may go meanwhile
  const ::Window xwin = XWindowOfHandle(x, impl_->hwndAtom, DefaultRootWindow(x), w.hwnd);
  XWindowAttributes a{};
  if (!xwin || !XGetWindowAttributes(x, xwin, &a)) return v;
  v.found = true;
  v.overrideRedirect = a.override_redirect;
  v.viewable = a.map_state == IsViewable;
  ::Window root = 0, parent = 0, *children = nullptr, outer = xwin;
  unsigned int n = 0;
  // Climbs to the window directly below the root, which is the manager's frame if it made one and
  // otherwise the window itself. Each list of children is freed on the way, as only the parent is
  // wanted.
  for (::Window at = xwin; XQueryTree(x, at, &root, &parent, &children, &n); at = parent) {
    if (children) XFree(children);
    children = nullptr;
    if (parent == root || !parent) break;
    outer = parent;
  }
  v.reparented = outer != xwin;
  if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n)) {
    // XQueryTree lists children from the lowest to the topmost, so a greater number here means
    // nearer to the viewer.
    for (unsigned int i = 0; i < n; ++i)
      if (children[i] == outer) v.stacking = static_cast<int>(i);
    if (children) XFree(children);
    children = nullptr;
  }
  XWindowAttributes o{};
  if (XGetWindowAttributes(x, outer, &o)) v.outer = Rect{o.x, o.y, o.x + o.width, o.y + o.height};
  ::Window transient = 0;
  if (XGetTransientForHint(x, xwin, &transient) && transient) {
    const auto handle = Property32(x, transient, impl_->hwndAtom, XA_CARDINAL);
    if (!handle.empty()) v.transientFor = static_cast<std::uint32_t>(handle[0]);
  }
  auto atomName = [&](unsigned long atom) {
    char* name = XGetAtomName(x, static_cast<Atom>(atom));
    std::string text = name ? name : "";
    if (name) XFree(name);
    return text;
  };
  const auto type = Property32(x, xwin, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), XA_ATOM);
  if (!type.empty()) {
    const std::string name = atomName(type[0]);
    const std::string prefix = "_NET_WM_WINDOW_TYPE_";
    // "_NET_WM_WINDOW_TYPE_DIALOG" becomes "dialog"; a type without the usual prefix is kept
    // whole, in small letters.
    v.type = name.rfind(prefix, 0) == 0 ? name.substr(prefix.size()) : name;
    for (char& c : v.type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(x, xwin, &hints, &supplied)) {
    v.hintFlags = hints.flags;
    v.hinted = Rect{hints.x, hints.y, hints.x + hints.width, hints.y + hints.height};
    v.minWidth = hints.min_width;
    v.minHeight = hints.min_height;
    v.maxWidth = hints.max_width;
    v.maxHeight = hints.max_height;
  }
  const Atom motif = XInternAtom(x, "_MOTIF_WM_HINTS", False);
  const auto m = Property32(x, xwin, motif, motif);
  // The first item holds flags, and its bit 2 says that the third, the decorations, counts.
  // Decorations of 0 under that flag ask for no frame; without the flag the 0 means nothing.
  v.undecorated = m.size() >= 3 && (m[0] & 2) && m[2] == 0;
  XClassHint cls{};
  if (XGetClassHint(x, xwin, &cls)) {
    v.wmClass = std::string(cls.res_name ? cls.res_name : "") + "." + (cls.res_class ? cls.res_class : "");
    if (cls.res_name) XFree(cls.res_name);
    if (cls.res_class) XFree(cls.res_class);
  }
  const auto pid = Property32(x, xwin, XInternAtom(x, "_NET_WM_PID", False), XA_CARDINAL);
  if (!pid.empty()) v.pid = static_cast<long>(pid[0]);
  const auto icon = Property32(x, xwin, XInternAtom(x, "_NET_WM_ICON", False), XA_CARDINAL);
  // The property starts with width and height, then one item per pixel: an icon of 16 by 16 needs
  // 258 items. A shorter one is taken as no icon.
  if (icon.size() >= 2 && icon.size() >= 2 + icon[0] * icon[1]) {
    v.iconWidth = static_cast<int>(icon[0]);
    v.iconHeight = static_cast<int>(icon[1]);
  }
  for (unsigned long atom : Property32(x, xwin, XInternAtom(x, "_NET_WM_STATE", False), XA_ATOM))
    v.state.push_back(atomName(atom));
  return v;
}

void GuiTest::managerMaximize(const Window& w, bool maximize) {
  Display* x = impl_->x;
  const ::Window xwin = XWindowOfHandle(x, impl_->hwndAtom, DefaultRootWindow(x), w.hwnd);
  ASSERT_NE(xwin, 0u) << "no X window shows 0x" << std::hex << w.hwnd;
  impl_->log(std::string(maximize ? "maximise" : "restore") + " \"" + w.text + "\" by the window manager");
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xwin;
  e.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
  e.xclient.format = 32;
  // 1 adds the two states and 0 removes them. Both directions go in one message, so the manager
  // does not pass through a half maximised window.
  e.xclient.data.l[0] = maximize ? 1 : 0;
  e.xclient.data.l[1] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  e.xclient.data.l[2] = static_cast<long>(XInternAtom(x, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  e.xclient.data.l[3] = 2;  // from a pager or taskbar
  // The request goes to the root with these masks because the window manager is the one listening
  // there; the window itself would not act on it.
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(x, False);
}

void GuiTest::managerActivate(const Window& w) {
  Display* x = impl_->x;
  const ::Window xwin = XWindowOfHandle(x, impl_->hwndAtom, DefaultRootWindow(x), w.hwnd);
  ASSERT_NE(xwin, 0u) << "no X window shows 0x" << std::hex << w.hwnd;
  impl_->log("activate \"" + w.text + "\" by the window manager");
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xwin;
  e.xclient.message_type = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;  // from a pager or taskbar
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(x, False);
}

// Puts up a panel as a desktop has one and waits until the manager keeps that strip free. The
// panel stays until the connection is closed in TearDown.
void GuiTest::managerPanel(int height) {
  Display* x = impl_->x;
  const int width = DisplayWidth(x, DefaultScreen(x)), screen = DisplayHeight(x, DefaultScreen(x));
  const ::Window panel = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, screen - height, static_cast<unsigned>(width),
                                             static_cast<unsigned>(height), 0, 0, 0x404040);
  const Atom dock = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(x, panel, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dock), 1);
  // left, right, top, bottom, then the bottom's extent along the screen's width
  const unsigned long strut[12] = {0, 0, 0, static_cast<unsigned long>(height),   0, 0, 0, 0,
                                   0, 0, 0, static_cast<unsigned long>(width - 1)};
  XChangeProperty(x, panel, XInternAtom(x, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 12);
  XChangeProperty(x, panel, XInternAtom(x, "_NET_WM_STRUT", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(strut), 4);
  XSizeHints place{};  // where it is, as a panel says
  place.flags = USPosition | PPosition | USSize | PSize;
  place.x = 0;
  place.y = screen - height;
  place.width = width;
  place.height = height;
  XSetWMNormalHints(x, panel, &place);
  // Mapped only after its properties are set, since the manager looks at type and struts when it
  // first handles the window.
  XMapWindow(x, panel);
  XSync(x, False);
  impl_->log("a panel of " + std::to_string(height) + " pixels along the foot");
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (workArea().bottom != screen - height) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "the manager's work area did not leave the panel out";
    Breathe();
  }
}

void GuiTest::managerSwitch() {
  Display* x = impl_->x;
  const KeyCode alt = XKeysymToKeycode(x, XK_Alt_L), tab = XKeysymToKeycode(x, XK_Tab);
  // These keys are meant for the manager, so it is enough that the program has an active window;
  // the X focus need not be on it.
  beforeKeys("alt+Tab to the window manager", false);
  XTestFakeKeyEvent(x, alt, True, CurrentTime);
  XTestFakeKeyEvent(x, tab, True, CurrentTime);
  XTestFakeKeyEvent(x, tab, False, CurrentTime);
  // Sent to the server without an input mark, because the manager takes these keys and not the
  // program.
  XSync(x, False);
  // The manager takes the keyboard, then shows its switcher: Alt's release is its.
  const auto named = Property32(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW);
  const ::Window checkWindow = named.empty() ? 0 : named[0];
  auto switcherShows = [&] {
    zt::IgnoredXErrors quiet(x);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    bool shows = false;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &n)) {
      for (unsigned int i = 0; i < n && !shows; ++i) {
        XClassHint cls{};
        XWindowAttributes a{};
        if (XGetClassHint(x, children[i], &cls)) {
          // openbox's popup; xfwm4's list of windows (its own class, not the
          // window that names the manager).
          const std::string name = cls.res_name ? cls.res_name : "";
          const bool popup = name == "OPENBOX_FOCUS_CYCLE_POPUP" || (name == "xfwm4" && children[i] != checkWindow) ||
                             name == "xfwm4-tabwin";
          // The window must be on the screen too: a manager may create its switcher long before it
          // shows it.
          shows = popup && XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable;
          if (cls.res_name) XFree(cls.res_name);
          if (cls.res_class) XFree(cls.res_class);
        }
      }
      if (children) XFree(children);
    }
    return shows;
  };
  const auto until = std::chrono::steady_clock::now() + deadline;
  while (!switcherShows() && std::chrono::steady_clock::now() < until) Breathe();
  // Released even when no switcher was seen in time, or Alt would stay down for all input that
  // follows.
  XTestFakeKeyEvent(x, alt, False, CurrentTime);
  XSync(x, False);
}

// The manager gives x, y, width and height, and the first four items are those of the first
// desktop. They become left, top, right and bottom. Without a manager the whole screen counts as
// the work area.
Rect GuiTest::workArea() {
  Display* x = impl_->x;
  const auto area = Property32(x, DefaultRootWindow(x), XInternAtom(x, "_NET_WORKAREA", False), XA_CARDINAL);
  if (area.size() >= 4)
    return Rect{static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[0] + area[2]),
                static_cast<int>(area[1] + area[3])};
  return Rect{0, 0, DisplayWidth(x, DefaultScreen(x)), DisplayHeight(x, DefaultScreen(x))};
}

std::string GuiTest::xTitle(const Window& w) {
  const ::Window xwin = XWindowOfHandle(impl_->x, impl_->hwndAtom, DefaultRootWindow(impl_->x), w.hwnd);
  char* name = nullptr;
  std::string title;
  if (xwin && XFetchName(impl_->x, xwin, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

// The size is that of the window without the manager's frame. Its place is translated to the root,
// as the attributes give it relative to the frame.
std::optional<Rect> GuiTest::xGeometry(const Window& w) {
  const ::Window xwin = XWindowOfHandle(impl_->x, impl_->hwndAtom, DefaultRootWindow(impl_->x), w.hwnd);
  XWindowAttributes a{};
  if (!xwin || !XGetWindowAttributes(impl_->x, xwin, &a)) return std::nullopt;
  int rx = 0, ry = 0;
  ::Window child = 0;
  XTranslateCoordinates(impl_->x, xwin, DefaultRootWindow(impl_->x), 0, 0, &rx, &ry, &child);
  return Rect{rx, ry, rx + a.width, ry + a.height};
}

// ---- artifacts ----

bool GuiTest::settle() {
  const Tree now = tree();
  const unsigned long long target = now.changes;
  bool shown = false;
  if (lookOnChange) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!shown && running() && std::chrono::steady_clock::now() < until) {
      const std::optional<unsigned long long> count = waitDisplay("shown", target);
      if (!count) break;  // no answer: the looks below say why
      shown = *count >= target;
    }
  }
  // Also the way taken when the program did not answer above: waitUntil then adds the failure with
  // a picture.
  if (!shown)
    shown = waitUntil([&](const Tree& t) { return t.shown >= target; }, "the display to show the last changes");
  // What the program put on its windows shows once a compositing manager has painted it.
  if (impl_->compositor && !impl_->compositor->painted(deadline)) {
    impl_->log("the compositing manager did not paint the last changes");
    return false;
  }
  return shown;
}

// Asks the wait socket about one of the two counts. Whichever it was, the shown count comes back.
// An answer that cannot be read gives nothing, after a short pause that keeps the caller's loop
// from running hot.
std::optional<unsigned long long> GuiTest::waitDisplay(const char* kind, unsigned long long count) {
  const std::string answer =
      zt::ReadUnixSocket(impl_->socket + ".wait", std::string(kind) + " " + std::to_string(count) + " 20\n");
  unsigned long long changes = 0, shown = 0;
  if (std::sscanf(answer.c_str(), "display changes=%llu shown=%llu", &changes, &shown) != 2) {
    Breathe();
    return std::nullopt;
  }
  return shown;
}

std::string GuiTest::shot(const std::string& step) {
  if (running()) settle();
  return picture(step);
}

// The screen as it is, not waiting for the program (which may not answer).
std::string GuiTest::picture(const std::string& step) {
  char number[16];
  // The number goes up with each picture of the test, from 01, so the files sort in the order of
  // the steps.
  std::snprintf(number, sizeof number, "%02d-", ++impl_->shots);
  const std::string path = impl_->artifacts + "/" + number + Sanitized(step) + ".png";
  const int width = DisplayWidth(impl_->x, DefaultScreen(impl_->x)),
            height = DisplayHeight(impl_->x, DefaultScreen(impl_->x));
  const zgdi::Image picture = zt::XWindowPixels(impl_->x, DefaultRootWindow(impl_->x), width, height);
  if (picture.pixels.empty()) return std::string();
  WriteScreenshot(picture, path);
  return path;
}

// Runs a shell command against the test's X server and returns what it wrote to its standard
// output. Its exit status is dropped, so a command that fails shows only by its output.
std::string GuiTest::runOnDisplay(const std::string& command) {
  const std::string line = "export DISPLAY='" + impl_->server->name() + "'; " + command;
  std::string out;
  if (FILE* pipe = popen(line.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Returns the whole screen, not the area cut out; the area only says which windows must be in
// place before the picture is taken.
zgdi::Image GuiTest::screenOver(const Rect& area) {
  if (running()) {
    settle();
    // Under a window manager a new top-level window shows only once the
    // manager has mapped it, and one it moved only once the program knows:
    // until then the area shows what lies below.
    if (impl_->x && impl_->manager > 0) {
      // Right and bottom lie outside a rectangle, so two that only touch along an edge do not
      // count as overlapping.
      const auto over = [&](const Rect& r) {
        return r.left < area.right && area.left < r.right && r.top < area.bottom && area.top < r.bottom;
      };
      constexpr std::uint32_t kMinimized = 0x20000000;  // WS_MINIMIZE: the manager keeps it unmapped
      waitUntil(
          [&](const Tree& t) {
            for (const Window& w : t.windows)
              if (w.visible && w.topLevel() && !(w.style & kMinimized) && over(w.rect) && !onScreen(t, w.hwnd))
                return false;
            return true;
          },
          "the window manager to show the windows over the area read");
      // The wait may have brought new windows onto the screen, and what they draw has to be shown
      // before the pixels are read.
      settle();
    }
  }
  const int width = DisplayWidth(impl_->x, DefaultScreen(impl_->x)),
            height = DisplayHeight(impl_->x, DefaultScreen(impl_->x));
  return zt::XWindowPixels(impl_->x, DefaultRootWindow(impl_->x), width, height);
}

// Gives the area's colours as four bytes per pixel, row by row, for comparing two moments for
// equality. The parts of the area beyond the screen are left out, so the length tells how much of
// it was visible.
std::string GuiTest::pixelsIn(const Rect& area) {
  const zgdi::Image picture = screenOver(area);
  std::string colours;
  for (int y = std::max(0, area.top); y < std::min(area.bottom, picture.height); ++y)
    for (int x = std::max(0, area.left); x < std::min(area.right, picture.width); ++x) {
      const std::uint32_t c = picture.colorAt(x, y);
      colours.append(reinterpret_cast<const char*>(&c), sizeof c);
    }
  return colours;
}

// Finds the smallest rectangle around everything in the area that is not white or nearly so. Right
// and bottom lie one past the last such pixel, and an area without any gives all zeros.
Rect GuiTest::inkIn(const Rect& area) {
  const zgdi::Image picture = screenOver(area);
  Rect ink{0, 0, 0, 0};
  bool any = false;
  for (int y = std::max(0, area.top); y < std::min(area.bottom, picture.height); ++y)
    for (int x = std::max(0, area.left); x < std::min(area.right, picture.width); ++x) {
      const std::uint32_t c = picture.colorAt(x, y);
      // The three colour parts are added up: 0xC9C9C9 gives 603 and is skipped as background,
      // while 0xC8C8C8 gives exactly 600 and counts as ink.
      if ((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) > 600) continue;  // white or nearly
      // The first pixel found sets the rectangle, since growing it from the zeros would pull its
      // corner to the screen's origin.
      if (!any) ink = Rect{x, y, x + 1, y + 1};
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
      any = true;
    }
  return ink;
}

}  // namespace gui
