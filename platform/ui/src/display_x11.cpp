// The X11 display: a thread that mirrors the UI thread's top-level windows
// into X windows and turns X input into window messages.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "mouse_route.h"
#include "ui/display.h"
#include "ui/inspect.h"
#include "ui/snapshot.h"
#include "ui/winuser.h"
#include "screen.h"
#include "ui_internal.h"
#include "ui/zui.h"
#include "win/clock.h"
#include "win/kernel.h"
#include "win/text.h"

// Xlib's macros that collide with the window system's names.
#undef None
#undef Status
#undef Bool

namespace zui {
namespace {

// How long the clipboard's holder has to answer a read: a busy program or
// machine answers late, a hung one never.
constexpr auto kClipboardAnswerTime = std::chrono::seconds(5);

struct Shown {
  HWND hwnd;
  Window xwin = 0;
  int width = 0, height = 0;
  int x = 0, y = 0;  // on the screen, as last agreed with the X server
  std::string title;
  bool titled = false;
  unsigned long configured = 0;  // the serial of the last geometry asked of the server
  zgdi::Image image;
  // Never managed by a window manager (a menu, a drop-down, a tool tip): an
  // override-redirect window; the others carry the hints a manager reads.
  bool popup = false;
  Window transientFor = 0;
  // The state (kNormal, kMaximized, kMinimized) the window manager was last
  // told or told us; asked: ours was sent and its echo is still to come.
  int wmState = 0;
  bool wmStateAsked = false;
  // The window's state when the manager's was passed on to it (-1: none
  // pending): until it leaves that state the manager is not told it again.
  int layerWas = -1;
  // Kept above the windows that are not (a topmost window): as the manager was told.
  bool above = false;
  bool managerMoved = false;  // the manager changed its geometry: to follow
  // The picture on the server, the window's background: the server shows it
  // at once where the window is mapped or uncovered.
  Pixmap picture = 0;
  int pictureWidth = 0, pictureHeight = 0;
};

struct DisplayState {
  Display* dpy = nullptr;
  DWORD uiThread = 0;
  std::thread thread;
  std::atomic<bool> stop{false};
  Atom wmDelete = 0;
  Atom inputMark = 0;  // a peer's mark behind the input it sent (sent to the root)
  Atom wmProtocols = 0;
  Atom hwndAtom = 0;  // _ZELT_HWND: the window each X window shows
  Atom netWmName = 0;
  // What a window manager reads and says (EWMH, ICCCM, Motif).
  Atom netWmState = 0, netMaxVert = 0, netMaxHorz = 0, netHidden = 0, netAbove = 0;
  Atom netSkipTaskbar = 0, netSkipPager = 0;
  Atom netWmType = 0, netTypeNormal = 0, netTypeDialog = 0, netTypeUtility = 0;
  Atom netWmPid = 0, netWmIcon = 0, netWorkArea = 0, netWmCheck = 0, netActive = 0, motifHints = 0;
  Atom clientLeader = 0;
  bool managed = false;  // a window manager runs on the screen
  // The unmapped window that leads the program's windows as one group: a
  // manager gives the focus to a new window of the group that has it (a
  // dialog shown as a box of the program goes).
  Window leader = 0;
  std::map<std::uint32_t, Shown> shown;  // by HWND; display thread only
  std::mutex mutex;                      // guards xwinOf
  std::map<std::uint32_t, unsigned long> xwinOf;
  std::map<std::uint32_t, int> cursorOf;                     // guarded by mutex: the shape given to each X window
  std::vector<std::pair<std::uint32_t, int>> cursorsWanted;  // guarded by mutex: shapes still to give, by HWND
  std::map<int, Cursor> cursors;                             // display thread: font cursors made
  // The window that is to hold the pointer (a menu being tracked; 0: none),
  // guarded by mutex, and the one whose X window holds it now (display thread).
  std::uint32_t holdWanted = 0;
  std::uint32_t held = 0;
  // The X clipboard for text: requests from other threads, under mutex.
  // Text we offer goes on CLIPBOARD and PRIMARY; text is read from CLIPBOARD.
  Window selWin = 0;
  Atom clipboard = 0, utf8 = 0, targets = 0, textAtom = 0;
  bool offerWanted = false;
  std::string offered;  // UTF-8, ours while we own a selection
  bool owner = false, ownerPrimary = false;
  // The lock keys' states come from the server's keyboard indicators.
  int xkbEvent = -1;
  Atom capsLock = 0, numLock = 0, scrollLock = 0;
  HANDLE ended;  // set when the display thread is done
  // Reads of the X clipboard go over a connection of their own, on the
  // asking thread: it waits for the server and the clipboard's holder
  // only, never for the display thread nor with its own messages handled.
  std::mutex readMutex;
  Display* reader = nullptr;
  Window readWin = 0;
  Atom readProperty = 0;
};

DisplayState*& State() {
  static DisplayState* s = nullptr;
  return s;
}

// What changed on the screen and what the display has shown: counters
// that outlive any one display, so that a late note never touches a
// display that is gone.  The wake-up is an eventfd kept for the process.
std::atomic<unsigned long long> g_changes{1};
std::atomic<unsigned long long> g_shown{0};
std::atomic<bool> g_wakePending{false};

int WakeFd() {
  static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return fd;
}

void Wake() {
  if (!g_wakePending.exchange(true)) {
    const std::uint64_t one = 1;
    if (write(WakeFd(), &one, sizeof one) < 0) {
    }
  }
}

// The window system's and the drawing layer's note of a change.
void NoteChange() {
  g_changes.fetch_add(1);
  Wake();
}

// What the UI thread shows now: its visible top-level windows, painted.
// kHalfway: maximised one way only, as a manager's change goes by.
constexpr int kNormal = 0, kMaximized = 1, kMinimized = 2, kHalfway = 3;

struct Frame {
  HWND hwnd;
  std::string title;
  zgdi::Image image;
  DWORD style = 0, exStyle = 0;
  HWND owner;  // the top-level window that owns it
  int state = kNormal;
  // The icon a new window shows (an empty image: none), ARGB.
  zgdi::Image icon;
};

// Windows a desktop never manages: popups without a caption (menus,
// drop-down lists, tool tips, drag images).
bool IsPopup(DWORD style) { return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION; }

// The icon of a window (its own, its class's, else its owner's) as ARGB
// pixels; on the UI thread.
zgdi::Image IconOf(HWND h) {
  for (int hops = 0; h && hops < 8; ++hops) {
    HICON icon(static_cast<std::uint32_t>(SendMessageA(h, WM_GETICON, ICON_BIG, 0)));
    if (!icon) icon = HICON(static_cast<std::uint32_t>(GetClassLongPtrA(h, GCLP_HICON)));
    zgdi::Image color, mask;
    if (icon && zgdi::IconImages(icon, &color, &mask) && color.width > 0 && color.height > 0) {
      for (int y = 0; y < color.height; ++y)
        for (int x = 0; x < color.width; ++x) {
          std::uint32_t& p = color.pixels[static_cast<std::size_t>(y) * color.width + x];
          const bool clear = x < mask.width && y < mask.height && (mask.at(x, y) & 0xFFFFFF) == 0xFFFFFF;
          p = clear ? 0 : (p & 0xFFFFFF) | 0xFF000000u;
        }
      return color;
    }
    HWND owner = GetWindow(h, GW_OWNER);
    h = owner ? GetAncestor(owner, GA_ROOT) : HWND();
  }
  return zgdi::Image();
}

// Paints and composes the UI thread's visible top-level windows; *seen: the
// changes these pictures hold.
std::vector<Frame> Collect(DisplayState& s, bool invalidateNew, unsigned long long* seen) {
  std::vector<Frame> frames;
  std::vector<std::uint32_t> known;
  for (const auto& [h, shown] : s.shown) known.push_back(h);
  CallOnThread(
      s.uiThread,
      [&] {
        struct Ctx {
          std::vector<HWND> tops;
        } ctx;
        EnumThreadWindows(
            s.uiThread,
            [](HWND h, LPARAM p) -> BOOL {
              if (IsWindowVisible(h)) reinterpret_cast<Ctx*>(p)->tops.push_back(h);
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&ctx));
        for (HWND h : ctx.tops) {
          bool isNew = std::find(known.begin(), known.end(), static_cast<std::uint32_t>(h)) == known.end();
          if (isNew && invalidateNew) RedrawWindow(h, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
          UpdateWindow(h);
          Frame f;
          f.hwnd = h;
          char title[512] = {};
          GetWindowTextA(h, title, sizeof title);
          f.title = title;
          f.style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
          f.exStyle = static_cast<DWORD>(GetWindowLongA(h, GWL_EXSTYLE));
          if (HWND owner = GetWindow(h, GW_OWNER)) f.owner = GetAncestor(owner, GA_ROOT);
          f.state = (f.style & WS_MINIMIZE) ? kMinimized : (f.style & WS_MAXIMIZE) ? kMaximized : kNormal;
          if (isNew && !IsPopup(f.style)) f.icon = IconOf(h);
          if (ComposeWindow(h, &f.image)) frames.push_back(std::move(f));
        }
        *seen = g_changes.load();
      },
      2000);
  return frames;
}

void FreePicture(DisplayState& s, Shown& w) {
  if (w.picture) XFreePixmap(s.dpy, w.picture);
  w.picture = 0;
  w.pictureWidth = w.pictureHeight = 0;
}

// Puts rows [top, bottom) of the window's picture on its X window, by way of
// its background pixmap.
void Put(DisplayState& s, Shown& w, int top = 0, int bottom = -1) {
  if (!w.xwin || w.image.width <= 0 || w.image.height <= 0) return;
  if (bottom < 0 || bottom > w.image.height) bottom = w.image.height;
  if (top >= bottom) return;
  int screen = DefaultScreen(s.dpy);
  XImage* img =
      XCreateImage(s.dpy, DefaultVisual(s.dpy, screen), 24, ZPixmap, 0, reinterpret_cast<char*>(w.image.pixels.data()),
                   static_cast<unsigned>(w.image.width), static_cast<unsigned>(w.image.height), 32, w.image.width * 4);
  if (!img) return;
  const bool fresh = !w.picture || w.pictureWidth != w.image.width || w.pictureHeight != w.image.height;
  if (fresh) {
    FreePicture(s, w);
    w.picture =
        XCreatePixmap(s.dpy, w.xwin, static_cast<unsigned>(w.image.width), static_cast<unsigned>(w.image.height),
                      static_cast<unsigned>(DefaultDepth(s.dpy, screen)));
    w.pictureWidth = w.image.width;
    w.pictureHeight = w.image.height;
    top = 0;
    bottom = w.image.height;
  }
  XPutImage(s.dpy, w.picture, DefaultGC(s.dpy, screen), img, 0, top, 0, top, static_cast<unsigned>(w.image.width),
            static_cast<unsigned>(bottom - top));
  img->data = nullptr;  // the pixels belong to the image record
  XDestroyImage(img);
  if (fresh) XSetWindowBackgroundPixmap(s.dpy, w.xwin, w.picture);
  XCopyArea(s.dpy, w.picture, w.xwin, DefaultGC(s.dpy, screen), 0, top, static_cast<unsigned>(w.image.width),
            static_cast<unsigned>(bottom - top), 0, top);
}

// The rows [*top, *bottom) where two pictures of one size differ.
bool ChangedRows(const zgdi::Image& a, const zgdi::Image& b, int* top, int* bottom) {
  if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) {
    *top = 0;
    *bottom = a.height;
    return true;
  }
  const std::size_t row = static_cast<std::size_t>(a.width);
  auto same = [&](int y) {
    return std::equal(a.pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                      a.pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                      b.pixels.begin() + static_cast<std::ptrdiff_t>(y * row));
  };
  int first = 0, last = a.height;
  while (first < last && same(first)) ++first;
  if (first == last) return false;
  while (last > first && same(last - 1)) --last;
  *top = first;
  *bottom = last;
  return true;
}

void SetTitle(DisplayState& s, Window xwin, const std::string& text) {
  const std::string utf8 = zw::FromWide(zw::ToWide(text), 65001);
  Xutf8SetWMProperties(s.dpy, xwin, utf8.c_str(), nullptr, nullptr, 0, nullptr, nullptr, nullptr);
  XChangeProperty(s.dpy, xwin, s.netWmName, s.utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
}

// The size hints of a managed window: where the program puts it and how
// big, as the user's choice too (a manager then places it there), and a
// window without a sizing frame keeps its size.
void SetSizeHints(DisplayState& s, const Shown& w, DWORD style) {
  XSizeHints hints{};
  hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity;
  hints.x = w.x;
  hints.y = w.y;
  hints.width = w.width;
  hints.height = w.height;
  hints.win_gravity = NorthWestGravity;
  if (!(style & WS_THICKFRAME)) {
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = hints.max_width = w.width;
    hints.min_height = hints.max_height = w.height;
  }
  XSetWMNormalHints(s.dpy, w.xwin, &hints);
}

// What a window manager reads of a new managed window: its kind, its
// program, its icon, and that the window draws its own caption and frame.
void SetManagerHints(DisplayState& s, const Shown& w, const Frame& f) {
  SetSizeHints(s, w, f.style);
  XWMHints wm{};
  wm.flags = InputHint | StateHint | WindowGroupHint;
  wm.input = True;
  wm.initial_state = f.state == kMinimized ? IconicState : NormalState;
  wm.window_group = s.leader;
  XSetWMHints(s.dpy, w.xwin, &wm);
  XChangeProperty(s.dpy, w.xwin, s.clientLeader, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&s.leader), 1);
  std::vector<Atom> states;
  if (f.state == kMaximized) states = {s.netMaxVert, s.netMaxHorz};
  if (w.above) states.push_back(s.netAbove);
  // A tool window (a floating bar) belongs to its frame: no entry of its
  // own in a taskbar's or the manager's window list, nor in a pager.
  if (f.exStyle & WS_EX_TOOLWINDOW) {
    states.push_back(s.netSkipTaskbar);
    states.push_back(s.netSkipPager);
  }
  if (!states.empty())
    XChangeProperty(s.dpy, w.xwin, s.netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
  std::string name = program_invocation_short_name;
  std::string cls = name;
  if (!cls.empty()) cls[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cls[0])));
  XClassHint hint{name.data(), cls.data()};
  XSetClassHint(s.dpy, w.xwin, &hint);
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(s.dpy, w.xwin, s.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  const Atom type = (f.exStyle & WS_EX_TOOLWINDOW) ? s.netTypeUtility
                    : (f.style & WS_POPUP)         ? s.netTypeDialog
                                                   : s.netTypeNormal;
  XChangeProperty(s.dpy, w.xwin, s.netWmType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&type), 1);
  // flags: decorations given; decorations: none.
  const unsigned long motif[5] = {2, 0, 0, 0, 0};
  XChangeProperty(s.dpy, w.xwin, s.motifHints, s.motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(motif), 5);
  if (f.icon.width > 0 && f.icon.height > 0) {
    std::vector<unsigned long> icon;  // width, height, then ARGB rows (longs, as Xlib's 32-bit format has them)
    icon.reserve(2 + f.icon.pixels.size());
    icon.push_back(static_cast<unsigned long>(f.icon.width));
    icon.push_back(static_cast<unsigned long>(f.icon.height));
    for (std::uint32_t p : f.icon.pixels) icon.push_back(p);
    XChangeProperty(s.dpy, w.xwin, s.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
  }
}

// The root's client message that adds or removes one or two states of a
// mapped window (_NET_WM_STATE).
void SendWmState(DisplayState& s, Window xwin, bool add, Atom first, Atom second) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xwin;
  e.xclient.message_type = s.netWmState;
  e.xclient.format = 32;
  e.xclient.data.l[0] = add ? 1 : 0;
  e.xclient.data.l[1] = static_cast<long>(first);
  e.xclient.data.l[2] = static_cast<long>(second);
  e.xclient.data.l[3] = 1;  // from an application
  XSendEvent(s.dpy, DefaultRootWindow(s.dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Asks the window manager (as the root's client messages do) for a state
// of a window: maximised, minimised, or neither.
void AskWmState(DisplayState& s, Shown& w, int state) {
  const int was = w.wmState;
  w.wmState = state;
  w.wmStateAsked = true;
  if (state == kMinimized) {
    XIconifyWindow(s.dpy, w.xwin, DefaultScreen(s.dpy));
    return;
  }
  if (was == kMinimized) XMapWindow(s.dpy, w.xwin);  // an iconic window mapped comes back
  SendWmState(s, w.xwin, state == kMaximized, s.netMaxVert, s.netMaxHorz);
}

// Asks the window manager to keep a mapped window above the others or no
// longer (a window made topmost or not after it was shown).
void AskAbove(DisplayState& s, Shown& w, bool above) {
  w.above = above;
  SendWmState(s, w.xwin, above, s.netAbove, 0);
}

// Whether a window manager runs: the root names a window that names itself.
bool ManagerRuns(DisplayState& s) {
  auto checkOf = [&](Window w) -> Window {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(s.dpy, w, s.netWmCheck, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && count == 1)
      found = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return found;
  };
  // The named window may be gone (a manager that ended): its property is not read then.
  const Window check = checkOf(DefaultRootWindow(s.dpy));
  if (!check) return false;
  XErrorHandler old = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const bool runs = checkOf(check) == check;
  XSync(s.dpy, False);
  XSetErrorHandler(old);
  return runs;
}

void ForgetXWindow(DisplayState& s, std::uint32_t key, Shown& w) {
  XDestroyWindow(s.dpy, w.xwin);
  if (s.held == key) s.held = 0;  // the server let the grab go with it
  FreePicture(s, w);
  w.xwin = 0;
  std::lock_guard<std::mutex> lk(s.mutex);
  s.xwinOf.erase(key);
  s.cursorOf.erase(key);  // a later X window of it starts with none given
}

void Sync(DisplayState& s) {
  unsigned long long seen = 0;
  std::vector<Frame> frames = Collect(s, true, &seen);
  if (!seen) return;  // the UI thread did not answer: later
  std::vector<std::pair<std::uint32_t, Window>> made;
  std::map<std::uint32_t, bool> alive;
  for (Frame& f : frames) {
    std::uint32_t key = static_cast<std::uint32_t>(f.hwnd);
    alive[key] = true;
    Shown& w = s.shown[key];
    w.hwnd = f.hwnd;
    // A window that became a popup or stopped being one gets a new X window.
    if (w.xwin && w.popup != IsPopup(f.style)) ForgetXWindow(s, key, w);
    if (!w.xwin) {
      RECT r;
      GetWindowRect(f.hwnd, &r);
      int screen = DefaultScreen(s.dpy);
      w.popup = IsPopup(f.style);
      XSetWindowAttributes a{};
      a.background_pixel = WhitePixel(s.dpy, screen);
      a.border_pixel = BlackPixel(s.dpy, screen);
      a.override_redirect = w.popup ? True : False;
      w.xwin = XCreateWindow(s.dpy, RootWindow(s.dpy, screen), r.left, r.top, static_cast<unsigned>(f.image.width),
                             static_cast<unsigned>(f.image.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWBackPixel | CWBorderPixel | CWOverrideRedirect, &a);
      // No exposure events: what shows again comes from the background picture.
      XSelectInput(s.dpy, w.xwin,
                   KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                       EnterWindowMask | LeaveWindowMask | StructureNotifyMask | FocusChangeMask | PropertyChangeMask);
      XSetWMProtocols(s.dpy, w.xwin, &s.wmDelete, 1);
      const unsigned long handle = key;
      XChangeProperty(s.dpy, w.xwin, s.hwndAtom, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&handle), 1);
      w.width = f.image.width;
      w.height = f.image.height;
      w.x = r.left;
      w.y = r.top;
      w.transientFor = 0;
      w.wmState = f.state;
      w.wmStateAsked = false;
      w.layerWas = -1;
      w.above = (f.exStyle & WS_EX_TOPMOST) != 0;
      if (!w.popup) SetManagerHints(s, w, f);
      made.emplace_back(key, w.xwin);
    }
    // Minimised, maximised or restored by the program: the manager is told
    // first, so that what it keeps to restore is the window's rectangle before.
    // (Not while the window has yet to take the state the manager gave it.)
    if (w.layerWas >= 0 && f.state != w.layerWas) w.layerWas = -1;
    const bool taking = w.layerWas >= 0;
    if (s.managed && !w.popup && f.state != w.wmState && !taking) AskWmState(s, w, f.state);
    if (const bool above = (f.exStyle & WS_EX_TOPMOST) != 0; above != w.above) {
      if (s.managed && !w.popup)
        AskAbove(s, w, above);
      else
        w.above = above;
    }
    // A window the program moved or sized does so on the screen.
    RECT now;
    const bool moved = GetWindowRect(f.hwnd, &now) && (now.left != w.x || now.top != w.y);
    const bool sized = f.image.width != w.width || f.image.height != w.height;
    // A minimised window the manager hides keeps its X window's place for its return.
    // One the manager maximised has the geometry the manager gives it.
    const bool hidden = s.managed && !w.popup && f.state == kMinimized;
    const bool held = s.managed && !w.popup && f.state == kMaximized && w.wmState == kMaximized && !w.wmStateAsked;
    if ((moved || sized) && !hidden && !held && !taking) {
      if (moved) {
        w.x = now.left;
        w.y = now.top;
      }
      w.width = f.image.width;
      w.height = f.image.height;
      // A window of a fixed size says its new one first (a manager holds it to the old).
      if (sized && !w.popup && !(f.style & WS_THICKFRAME)) SetSizeHints(s, w, f.style);
      // Configure events the server made before this request echo older states.
      w.configured = NextRequest(s.dpy);
      XMoveResizeWindow(s.dpy, w.xwin, w.x, w.y, static_cast<unsigned>(w.width), static_cast<unsigned>(w.height));
    }
    if (f.title != w.title || !w.titled) {
      w.title = f.title;
      w.titled = true;
      SetTitle(s, w.xwin, w.title);
    }
    int top = 0, bottom = 0;
    if (ChangedRows(f.image, w.image, &top, &bottom)) {
      w.image = std::move(f.image);
      Put(s, w, top, bottom);
    }
  }
  // Owned windows stay above their owners (dialogs, message boxes, floating bars).
  for (const Frame& f : frames) {
    Shown& w = s.shown[static_cast<std::uint32_t>(f.hwnd)];
    if (w.popup) continue;
    const auto owner = f.owner ? s.shown.find(static_cast<std::uint32_t>(f.owner)) : s.shown.end();
    const Window want = owner != s.shown.end() ? owner->second.xwin : 0;
    if (want == w.transientFor) continue;
    w.transientFor = want;
    if (want)
      XSetTransientForHint(s.dpy, w.xwin, want);
    else
      XDeleteProperty(s.dpy, w.xwin, XA_WM_TRANSIENT_FOR);
  }
  // Mapped once its picture is its background: never shown blank.
  for (const auto& [key, xwin] : made) XMapWindow(s.dpy, xwin);
  for (auto it = s.shown.begin(); it != s.shown.end();) {
    if (alive.count(it->first)) {
      ++it;
      continue;
    }
    ForgetXWindow(s, it->first, it->second);
    it = s.shown.erase(it);
  }
  // X windows made in one go lie as the program stacks the windows (the
  // frames come top first): a modal dialog shown at start-up over its owner.
  // New popups alone (a menu, a tip) raise only the popups: the windows a
  // manager keeps are not restacked, which a manager may answer by focusing
  // the one raised (the frame's, while a floating window's menu is open).
  bool madeManaged = false;
  for (const auto& [key, xwin] : made) madeManaged |= !s.shown[key].popup;
  if (!made.empty())
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
      const Shown& w = s.shown[static_cast<std::uint32_t>(it->hwnd)];
      if (madeManaged || w.popup) XRaiseWindow(s.dpy, w.xwin);
    }
  // Once the server has taken it all, the changes count as shown and the
  // new X windows are there for others to use.
  XSync(s.dpy, False);
  g_shown.store(seen);
  std::lock_guard<std::mutex> lk(s.mutex);
  for (const auto& [key, xwin] : made) s.xwinOf[key] = xwin;
}

Shown* ShownOf(DisplayState& s, Window xwin) {
  for (auto& [h, w] : s.shown)
    if (w.xwin == xwin) return &w;
  return nullptr;
}

// The virtual-key code of an X key symbol (0: none).
int VirtualKey(KeySym sym) {
  if (sym >= XK_a && sym <= XK_z) return static_cast<int>('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return static_cast<int>('A' + (sym - XK_A));
  if (sym >= XK_0 && sym <= XK_9) return static_cast<int>('0' + (sym - XK_0));
  if (sym >= XK_F1 && sym <= XK_F24) return static_cast<int>(VK_F1 + (sym - XK_F1));
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<int>(VK_NUMPAD0 + (sym - XK_KP_0));
  switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
      return VK_RETURN;
    case XK_Escape:
      return VK_ESCAPE;
    case XK_BackSpace:
      return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab:
      return VK_TAB;
    case XK_space:
      return VK_SPACE;
    case XK_Left:
      return VK_LEFT;
    case XK_Right:
      return VK_RIGHT;
    case XK_Up:
      return VK_UP;
    case XK_Down:
      return VK_DOWN;
    case XK_Home:
      return VK_HOME;
    case XK_End:
      return VK_END;
    case XK_Prior:
      return VK_PRIOR;
    case XK_Next:
      return VK_NEXT;
    case XK_Insert:
      return VK_INSERT;
    case XK_Delete:
      return VK_DELETE;
    case XK_Menu:
      return VK_APPS;
    case XK_Shift_L:
    case XK_Shift_R:
      return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
      return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return VK_MENU;
    case XK_Caps_Lock:
      return VK_CAPITAL;
    case XK_Num_Lock:
      return VK_NUMLOCK;
    case XK_Scroll_Lock:
      return VK_SCROLL;
    case XK_semicolon:
    case XK_colon:
      return VK_OEM_1;
    case XK_equal:
    case XK_plus:
      return VK_OEM_PLUS;
    case XK_comma:
    case XK_less:
      return VK_OEM_COMMA;
    case XK_minus:
    case XK_underscore:
      return VK_OEM_MINUS;
    case XK_period:
    case XK_greater:
      return VK_OEM_PERIOD;
    case XK_slash:
    case XK_question:
      return VK_OEM_2;
    case XK_grave:
    case XK_asciitilde:
      return VK_OEM_3;
    case XK_bracketleft:
    case XK_braceleft:
      return VK_OEM_4;
    case XK_backslash:
    case XK_bar:
      return VK_OEM_5;
    case XK_bracketright:
    case XK_braceright:
      return VK_OEM_6;
    case XK_apostrophe:
    case XK_quotedbl:
      return VK_OEM_7;
    default:
      return 0;
  }
}

// What a key types by the X server's layout (the active code page's
// bytes), for printable characters typed without Ctrl or Alt.
std::string TypedText(XKeyEvent& e) {
  if (e.state & (ControlMask | Mod1Mask)) return std::string();
  char latin[16];
  KeySym sym = 0;
  XLookupString(&e, latin, sizeof latin, &sym, nullptr);
  unsigned long code = 0;
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF))
    code = sym;  // Latin-1 key symbols are their characters
  else if ((sym & 0xFF000000ul) == 0x01000000ul)
    code = sym & 0x00FFFFFFul;  // Unicode key symbols
  if (code < 0x20 || code == 0x7F || code > 0x10FFFF) return std::string();
  std::u16string wide;
  if (code >= 0x10000) {
    code -= 0x10000;
    wide += static_cast<char16_t>(0xD800 + (code >> 10));
    wide += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
  } else {
    wide += static_cast<char16_t>(code);
  }
  return zw::FromWide(wide);
}

// The toggle states of Caps Lock, Num Lock and Scroll Lock as the server's
// indicators show them; a change wakes the UI thread's idle work (the
// status bar's indicators follow it there).
void SyncLocks(DisplayState& s) {
  if (s.xkbEvent < 0) return;
  bool changed = false;
  const struct {
    Atom name;
    int vk;
  } locks[] = {{s.capsLock, VK_CAPITAL}, {s.numLock, VK_NUMLOCK}, {s.scrollLock, VK_SCROLL}};
  for (const auto& lock : locks) {
    int on = 0;  // an X Bool
    if (!XkbGetNamedIndicator(s.dpy, lock.name, nullptr, &on, nullptr, nullptr)) continue;
    const bool was = (GetKeyState(lock.vk) & 1) != 0;
    if (was == (on != 0)) continue;
    SetKeyToggled(lock.vk, on != 0);
    changed = true;
  }
  if (changed) PostThreadMessageA(s.uiThread, WM_NULL, 0, 0);
}

void OnKey(DisplayState& s, XKeyEvent& e, bool down) {
  SyncLocks(s);
  KeySym sym = XLookupKeysym(&e, 0);
  int vk = VirtualKey(sym);
  const std::string typed = down ? TypedText(e) : std::string();
  if (!vk && !typed.empty()) vk = VK_OEM_8;  // a key the US layout lacks
  if (!vk) return;
  // Alt makes keys system keys; so does F10 without Ctrl (it opens the menu bar).
  bool alt = (e.state & Mod1Mask) != 0 || (vk == VK_MENU && down);
  bool sys = (alt && vk != VK_CONTROL) || (vk == VK_F10 && !(e.state & ControlMask));
  UINT msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  LPARAM lParam = 1 | (static_cast<LPARAM>(e.keycode & 0xFF) << 16) | (alt ? (1 << 29) : 0) |
                  (down ? 0 : (static_cast<LPARAM>(3) << 30));
  // The key goes to the focus of the moment the UI thread takes it, behind
  // the input queued before it (a Return that ends a dialog moves the focus
  // for the keys typed after it); also when the thread is too busy to say
  // whether it has a focus. Without a focus or an active window, to the
  // window the key came to.
  bool focused = false;
  HWND shown;
  const bool asked = CallOnThread(
      s.uiThread,
      [&] {
        focused = GetFocus() || GetActiveWindow();
        if (!focused) {
          if (Shown* w = ShownOf(s, e.window)) shown = w->hwnd;
        }
      },
      2000);
  // The key state changes as the UI thread takes the message.
  if (!asked || focused)
    PostKeyInputToFocus(s.uiThread, msg, static_cast<WPARAM>(vk), lParam, typed);
  else if (shown)
    PostKeyInput(shown, msg, static_cast<WPARAM>(vk), lParam, typed);
}

WPARAM MouseKeys(unsigned int state) {
  WPARAM k = 0;
  if (state & Button1Mask) k |= MK_LBUTTON;
  if (state & Button2Mask) k |= MK_MBUTTON;
  if (state & Button3Mask) k |= MK_RBUTTON;
  if (state & ShiftMask) k |= MK_SHIFT;
  if (state & ControlMask) k |= MK_CONTROL;
  return k;
}

// The X font cursor for a cursor the program set, or for a frame part.
int ShapeOf(ULONG_PTR id, LRESULT hit) {
  switch (id) {
    case 32513:
      return XC_xterm;
    case 32514:
    case 32650:
      return XC_watch;
    case 32515:
      return XC_crosshair;
    case 32516:
      return XC_center_ptr;
    case 32642:
    case 32643:
      return XC_sizing;
    case 32644:
      return XC_sb_h_double_arrow;
    case 32645:
      return XC_sb_v_double_arrow;
    case 32646:
      return XC_fleur;
    case 32648:
      return XC_X_cursor;
    case 32649:
      return XC_hand2;
    case 32651:
      return XC_question_arrow;
    case 32512:
      return XC_left_ptr;
    default:
      break;
  }
  switch (hit) {
    case HTLEFT:
    case HTRIGHT:
      return XC_sb_h_double_arrow;
    case HTTOP:
    case HTBOTTOM:
      return XC_sb_v_double_arrow;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return XC_sizing;
    default:
      return XC_left_ptr;
  }
}

// Any thread: the shape the window's X window is to show; the display
// thread gives it (ShowWantedCursors).
void WantCursorShape(DisplayState& s, HWND top, int shape) {
  {
    std::lock_guard<std::mutex> lk(s.mutex);
    int& known = s.cursorOf[static_cast<std::uint32_t>(top)];
    if (known == shape + 1) return;
    known = shape + 1;
    s.cursorsWanted.emplace_back(static_cast<std::uint32_t>(top), shape);
  }
  Wake();
}

// The shapes wanted, on the X windows that still show their windows.
void ShowWantedCursors(DisplayState& s) {
  std::vector<std::pair<std::uint32_t, int>> wanted;
  {
    std::lock_guard<std::mutex> lk(s.mutex);
    wanted.swap(s.cursorsWanted);
  }
  if (wanted.empty()) return;
  for (const auto& [top, shape] : wanted) {
    const auto shown = s.shown.find(top);
    if (shown == s.shown.end() || !shown->second.xwin) continue;
    Cursor& c = s.cursors[shape];
    if (!c) c = XCreateFontCursor(s.dpy, static_cast<unsigned int>(shape));
    XDefineCursor(s.dpy, shown->second.xwin, c);
  }
  XFlush(s.dpy);
}

// The pointer held for the window that wants it, as the system's menus
// hold it: the X server reports every press, release and move to the
// program, those elsewhere on the screen (the root, another client's
// window, a manager's frame) as the holding X window's, and passes none to
// what lies there.  Once that X window is shown (a grab needs it viewable);
// a grab refused (another client holds the pointer) is asked again at the
// next pass.
void HoldPointerAsWanted(DisplayState& s) {
  std::uint32_t wanted;
  {
    std::lock_guard<std::mutex> lk(s.mutex);
    wanted = s.holdWanted;
  }
  if (wanted == s.held) return;
  if (!wanted) {
    XUngrabPointer(s.dpy, CurrentTime);
    XFlush(s.dpy);
    s.held = 0;
    return;
  }
  const auto shown = s.shown.find(wanted);
  if (shown == s.shown.end() || !shown->second.xwin) return;
  const unsigned int events =
      ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
  if (XGrabPointer(s.dpy, shown->second.xwin, True, events, GrabModeAsync, GrabModeAsync, 0L, 0L, CurrentTime) ==
      GrabSuccess)
    s.held = wanted;
}

// The pointer at (x, y) on the screen (the server's root coordinates: the
// window may have moved since the X window last did), queued for the UI
// thread, which routes it once it has taken the input before it: a click
// queued behind a press that takes the capture reaches the window under it
// once that capture has gone.  An event of an X window already given up
// (a menu that closed while the pointer moved over it) goes to the window
// that lies there now.
void OnMouse(DisplayState& s, Window xwin, int x, int y, unsigned int state, UINT msg, short wheel, Time time) {
  Shown* w = ShownOf(s, xwin);
  detail::QueuePointer(s.uiThread, detail::PointerEvent{w ? w->hwnd : HWND(), POINT{x, y}, msg, MouseKeys(state), wheel,
                                                        static_cast<DWORD>(time)});
}

// On the UI thread, a move routed: the window under the pointer set the
// cursor; an unhandled one shows the arrow (or the sizing arrows on a
// frame's edge).
void OnPointerRouted(const detail::PointerEvent& e, const detail::PointerOutcome& o) {
  DisplayState* s = State();
  if (!s || e.msg != WM_MOUSEMOVE || !o.askedCursor) return;
  WantCursorShape(*s, e.top, ShapeOf(o.cursorSet ? StandardCursorId(GetCursor()) : 0, o.hit));
}

void OnButton(DisplayState& s, XButtonEvent& e, bool down) {
  if (e.button == 4 || e.button == 5) {
    if (down)
      OnMouse(s, e.window, e.x_root, e.y_root, e.state, WM_MOUSEWHEEL, e.button == 4 ? WHEEL_DELTA : -WHEEL_DELTA,
              e.time);
    return;
  }
  if (e.button > 3) return;
  UINT base = e.button == 1 ? WM_LBUTTONDOWN : e.button == 3 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  // The button's own bit as the state after the event.
  unsigned int state = e.state;
  unsigned int bit = e.button == 1 ? Button1Mask : e.button == 2 ? Button2Mask : Button3Mask;
  state = down ? (state | bit) : (state & ~bit);
  OnMouse(s, e.window, e.x_root, e.y_root, state, down ? base : base + 1, 0, e.time);
}

// The state the window manager gives a window (_NET_WM_STATE).
int WmStateOf(DisplayState& s, Window xwin) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool vert = false, horz = false, hidden = false;
  if (XGetWindowProperty(s.dpy, xwin, s.netWmState, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      vert |= atoms[i] == s.netMaxVert;
      horz |= atoms[i] == s.netMaxHorz;
      hidden |= atoms[i] == s.netHidden;
    }
  }
  if (data) XFree(data);
  return hidden ? kMinimized : vert && horz ? kMaximized : vert || horz ? kHalfway : kNormal;
}

// The manager minimised, maximised or restored a window (a taskbar, its
// own binding): the window is told as by its system menu.  True when so.
bool OnWmState(DisplayState& s, Shown& w) {
  if (!s.managed || w.popup) return false;
  const int state = WmStateOf(s, w.xwin);
  if (state == kHalfway) return true;  // its geometry too is on the way
  if (state == w.wmState) {
    w.wmStateAsked = false;  // what we asked for, or nothing new
    return false;
  }
  if (w.wmStateAsked) return false;  // from before the manager took our request
  w.layerWas = w.wmState;
  w.wmState = state;
  const WPARAM command = state == kMinimized ? SC_MINIMIZE : state == kMaximized ? SC_MAXIMIZE : SC_RESTORE;
  PostMessageA(w.hwnd, WM_SYSCOMMAND, command, 0);
  return true;
}

// The manager gave a window the focus: it becomes the active window (a
// disabled owner of a modal box: the box, which the manager then focuses),
// and the modifiers are as they are now (a manager's Alt+Tab keeps the
// Alt key's release).
void OnFocusIn(DisplayState& s, XFocusChangeEvent& e) {
  Shown* w = ShownOf(s, e.window);
  if (!w) return;
  HWND h = w->hwnd;
  const bool managed = s.managed;
  if (managed) {
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (XQueryPointer(s.dpy, DefaultRootWindow(s.dpy), &root, &child, &rootX, &rootY, &x, &y, &mask)) {
      if (!(mask & Mod1Mask)) SetKeyState(VK_MENU, false);
      if (!(mask & ControlMask)) SetKeyState(VK_CONTROL, false);
      if (!(mask & ShiftMask)) SetKeyState(VK_SHIFT, false);
    }
  }
  HWND focus;
  CallOnThread(
      s.uiThread,
      [&] {
        if (managed && !IsWindowEnabled(h)) {
          HWND popup = GetLastActivePopup(GetAncestor(h, GA_ROOTOWNER));
          if (!popup || popup == h || !IsWindowEnabled(popup)) return;
          h = popup;
          focus = popup;
        }
        SetActiveWindow(h);
      },
      2000);
  if (!focus) return;
  for (auto& [key, shown] : s.shown) {
    if (shown.hwnd != focus || shown.popup) continue;
    XEvent m{};
    m.xclient.type = ClientMessage;
    m.xclient.window = shown.xwin;
    m.xclient.message_type = s.netActive;
    m.xclient.format = 32;
    m.xclient.data.l[0] = 1;  // from an application
    m.xclient.data.l[1] = CurrentTime;
    m.xclient.data.l[2] = static_cast<long>(e.window);
    XSendEvent(s.dpy, DefaultRootWindow(s.dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &m);
    XFlush(s.dpy);
  }
}

void UseXScreen(Display* dpy);

// A property of the root changed: the work area (a panel came or went) or
// the window manager.
void OnRootProperty(DisplayState& s, XPropertyEvent& e) {
  if (e.atom == s.netWmCheck) {
    s.managed = ManagerRuns(s);
    detail::SetScreenManaged(s.managed);
  } else if (e.atom == s.netWorkArea) {
    UseXScreen(s.dpy);
    CallOnThread(
        s.uiThread, [] { detail::FitTopLevelWindows(); }, 2000);
    NoteChange();
  }
}

// A window manager (or another client) moved or sized the X window: the
// window follows.  Events made before our last request only echo it.
// The window follows its X window's place (when known) and size.
void FollowGeometry(DisplayState& s, Shown* w, int rx, int ry, int width, int height) {
  HWND h = w->hwnd;
  if (rx != w->x || ry != w->y) {
    w->x = rx;
    w->y = ry;
    CallOnThread(
        s.uiThread, [&] { SetWindowPos(h, HWND(), rx, ry, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }, 2000);
  }
  if (width == w->width && height == w->height) return;
  int cx = width, cy = height;
  CallOnThread(
      s.uiThread,
      [&] {
        SetWindowPos(h, HWND(), 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RedrawWindow(h, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      },
      2000);
}

void OnConfigure(DisplayState& s, XConfigureEvent& e) {
  Shown* w = ShownOf(s, e.window);
  if (!w || e.serial < w->configured) return;
  // A manager changes a window's state after its geometry: what it did is
  // taken once its events of the moment are in (FollowManager).
  if (s.managed && !w->popup) {
    w->managerMoved = true;
    return;
  }
  FollowGeometry(s, w, e.x, e.y, e.width, e.height);
}

// The windows the manager moved or sized: maximised, minimised or
// restored, each takes the state and its own rectangle for it; otherwise
// it follows its X window.
void FollowManager(DisplayState& s) {
  for (auto& [key, w] : s.shown) {
    if (!w.managerMoved) continue;
    w.managerMoved = false;
    // (A window yet to take the state the manager gave it takes its rectangle with it.)
    if (!w.xwin || OnWmState(s, w) || w.layerWas >= 0) continue;
    Window root = 0, child = 0;
    int x = 0, y = 0, rx = 0, ry = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(s.dpy, w.xwin, &root, &x, &y, &width, &height, &border, &depth)) continue;
    XTranslateCoordinates(s.dpy, w.xwin, root, 0, 0, &rx, &ry, &child);
    FollowGeometry(s, &w, rx, ry, static_cast<int>(width), static_cast<int>(height));
  }
}

// ---- the X clipboard ----

// Requests of other threads, taken up on the display thread.
void ClipboardWork(DisplayState& s) {
  std::lock_guard<std::mutex> lk(s.mutex);
  if (s.offerWanted) {
    s.offerWanted = false;
    XSetSelectionOwner(s.dpy, s.clipboard, s.selWin, CurrentTime);
    s.owner = XGetSelectionOwner(s.dpy, s.clipboard) == s.selWin;
    XSetSelectionOwner(s.dpy, XA_PRIMARY, s.selWin, CurrentTime);
    s.ownerPrimary = XGetSelectionOwner(s.dpy, XA_PRIMARY) == s.selWin;
  }
  XFlush(s.dpy);
}

void OnSelectionRequest(DisplayState& s, XSelectionRequestEvent& r) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = r.display;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = 0L;
  std::string text;
  bool owner;
  {
    std::lock_guard<std::mutex> lk(s.mutex);
    text = s.offered;
    owner = (r.selection == s.clipboard && s.owner) || (r.selection == XA_PRIMARY && s.ownerPrimary);
  }
  const Atom property = r.property != 0L ? r.property : r.target;
  if (owner) {
    if (r.target == s.targets) {
      Atom offered[] = {s.targets, s.utf8, XA_STRING, s.textAtom};
      XChangeProperty(s.dpy, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), 4);
      reply.property = property;
    } else if (r.target == s.utf8 || r.target == XA_STRING || r.target == s.textAtom) {
      // STRING is Latin-1; the others carry UTF-8.
      std::string bytes = r.target == XA_STRING ? zw::FromWide(zw::ToWide(text, 65001), 1252) : text;
      XChangeProperty(s.dpy, r.requestor, property, r.target == XA_STRING ? XA_STRING : s.utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
      reply.property = property;
    }
  }
  XSendEvent(s.dpy, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(s.dpy);
}

void Handle(DisplayState& s, XEvent& e) {
  switch (e.type) {
    case SelectionRequest:
      OnSelectionRequest(s, e.xselectionrequest);
      break;
    case SelectionClear: {
      std::lock_guard<std::mutex> lk(s.mutex);
      if (e.xselectionclear.selection == s.clipboard) s.owner = false;
      if (e.xselectionclear.selection == XA_PRIMARY) s.ownerPrimary = false;
      break;
    }
    case KeyPress:
      OnKey(s, e.xkey, true);
      break;
    case KeyRelease:
      OnKey(s, e.xkey, false);
      break;
    case ButtonPress:
    case ButtonRelease:
      // GetCursorPos: where the pointer is on the screen.
      SetCursorPos(e.xbutton.x_root, e.xbutton.y_root);
      OnButton(s, e.xbutton, e.type == ButtonPress);
      break;
    case EnterNotify:
      // A grab's enter does not bring the pointer there either.
      if (e.xcrossing.mode != NotifyGrab)
        if (Shown* w = ShownOf(s, e.xcrossing.window)) detail::NotePointerOver(w->hwnd);
      break;
    case LeaveNotify:
      // A grab's leave keeps the pointer where it is.
      if (e.xcrossing.mode == NotifyNormal)
        if (Shown* w = ShownOf(s, e.xcrossing.window)) detail::NotePointerOut(w->hwnd);
      break;
    case MotionNotify:
      if (Shown* w = ShownOf(s, e.xmotion.window)) detail::NotePointerOver(w->hwnd);
      SetCursorPos(e.xmotion.x_root, e.xmotion.y_root);
      OnMouse(s, e.xmotion.window, e.xmotion.x_root, e.xmotion.y_root, e.xmotion.state, WM_MOUSEMOVE, 0,
              e.xmotion.time);
      break;
    case ConfigureNotify:
      OnConfigure(s, e.xconfigure);
      break;
    case PropertyNotify:
      if (e.xproperty.window == DefaultRootWindow(s.dpy)) {
        OnRootProperty(s, e.xproperty);
      } else if (e.xproperty.atom == s.netWmState) {
        if (Shown* w = ShownOf(s, e.xproperty.window)) OnWmState(s, *w);
      }
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(&e.xmapping);
      break;
    case FocusIn:
      OnFocusIn(s, e.xfocus);
      break;
    case FocusOut:
      // A manager's key grab (its Alt+F4, Alt+Tab) took a key: the Alt let go after it opens no menu.
      if (e.xfocus.mode == NotifyGrab)
        if (Shown* w = ShownOf(s, e.xfocus.window)) PostMessageA(w->hwnd, WM_CANCELMODE, 0, 0);
      break;
    case ClientMessage:
      if (e.xclient.message_type == s.inputMark) {
        // Behind the input events before it: the UI thread reaches the
        // mark once it has taken them.
        PostInputMark(s.uiThread, static_cast<unsigned long>(e.xclient.data.l[0]));
      } else if (static_cast<Atom>(e.xclient.data.l[0]) == s.wmDelete) {
        // A disabled window (the owner of a modal dialog) is not closed, as its close button would not be.
        if (Shown* w = ShownOf(s, e.xclient.window); w && IsWindowEnabled(w->hwnd))
          PostMessageA(w->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      break;
    default:
      if (s.xkbEvent >= 0 && e.type == s.xkbEvent) SyncLocks(s);
      break;
  }
}

// Drains the wake-up; later notes wake the thread again.
// Drains the wake-up, then lets later notes wake the thread again: what a
// note asked for before this is done by the work that follows it.
void TakeWake() {
  std::uint64_t count;
  while (read(WakeFd(), &count, sizeof count) > 0) {
  }
  g_wakePending.store(false);
}

void Loop(DisplayState* s);

void Run(DisplayState* s) {
  Loop(s);
  SetEvent(s->ended);
}

void Loop(DisplayState* s) {
  using Clock = std::chrono::steady_clock;
  // Bursts of changes are shown together, at most every few milliseconds.
  constexpr auto kGap = std::chrono::milliseconds(15);
  const int fd = ConnectionNumber(s->dpy);
  Clock::time_point lastSync{};
  while (!s->stop) {
    TakeWake();
    while (!s->stop && XPending(s->dpy)) {
      XEvent e;
      XNextEvent(s->dpy, &e);
      if (e.type == MotionNotify) {
        // Only the latest of the moves that follow each other counts; a
        // move after a press or a release stays behind it.
        XEvent next;
        while (XEventsQueued(s->dpy, QueuedAfterReading) > 0) {
          XPeekEvent(s->dpy, &next);
          if (next.type != MotionNotify || next.xmotion.window != e.xmotion.window) break;
          XNextEvent(s->dpy, &e);
        }
      }
      Handle(*s, e);
    }
    // What the manager did, once the events it sent with it are in.
    bool followed = false;
    for (const auto& [key, w] : s->shown) followed |= w.managerMoved;
    if (followed && !s->stop) {
      XSync(s->dpy, False);
      while (!s->stop && XPending(s->dpy)) {
        XEvent e;
        XNextEvent(s->dpy, &e);
        Handle(*s, e);
      }
      FollowManager(*s);
    }
    ShowWantedCursors(*s);
    ClipboardWork(*s);
    const bool dirty = g_changes.load() != g_shown.load();
    if (!s->stop && dirty && Clock::now() - lastSync >= kGap && HasQueue(s->uiThread)) {
      lastSync = Clock::now();
      Sync(*s);
    }
    HoldPointerAsWanted(*s);
    if (s->stop) break;
    // Blocks on the X connection and the wake-up; a time-out only while
    // something waits its turn (a change to show, a clipboard read).
    int timeout = -1;
    if (g_changes.load() != g_shown.load()) {
      const auto due = lastSync + kGap - Clock::now();
      timeout = static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(due).count()));
      if (!HasQueue(s->uiThread)) timeout = std::max(timeout, 50);
    }
    if (!XPending(s->dpy)) {
      pollfd p[2] = {{fd, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
      poll(p, 2, timeout);
    }
  }
}

// The X screen and its work area (_NET_WORKAREA when a window manager sets it).
void UseXScreen(Display* dpy) {
  const int screen = DefaultScreen(dpy);
  const int width = DisplayWidth(dpy, screen), height = DisplayHeight(dpy, screen);
  RECT work{0, 0, width, height};
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, RootWindow(dpy, screen), XInternAtom(dpy, "_NET_WORKAREA", False), 0, 4, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count >= 4) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    work = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
                static_cast<LONG>(v[1] + v[3])};
  }
  if (data) XFree(data);
  detail::SetScreen(width, height, work);
}

}  // namespace

void SyncModifierKeys(const char* displayName) {
  Display* dpy = XOpenDisplay(displayName);
  if (!dpy) return;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  if (XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &rootX, &rootY, &x, &y, &mask)) {
    SetKeyState(VK_SHIFT, (mask & ShiftMask) != 0);
    SetKeyState(VK_CONTROL, (mask & ControlMask) != 0);
    SetKeyState(VK_MENU, (mask & Mod1Mask) != 0);
  }
  XCloseDisplay(dpy);
}

namespace {

// The display went away (its server ended, the connection broke): nothing
// can be shown or asked any more.  Xlib's own handler would end the
// process from the display thread with exit(), running the static
// destructors there while the UI thread still runs; the program ends at
// once instead, saying why.
int DisplayLost(Display*) {
  std::fputs("the display connection was lost; the program ends\n", stderr);
  std::fflush(nullptr);
  _exit(1);
}

}  // namespace

bool StartDisplay(DWORD uiThread, const char* displayName, std::string* error) {
  if (State()) return true;
  XInitThreads();
  XSetIOErrorHandler(&DisplayLost);
  Display* dpy = XOpenDisplay(displayName);
  if (!dpy) {
    if (error) *error = std::string("cannot open the display ") + (displayName ? displayName : "$DISPLAY");
    return false;
  }
  zgdi::SetRasterEnabled(true);
  auto* s = new DisplayState;
  s->dpy = dpy;
  s->uiThread = uiThread;
  s->wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  s->inputMark = XInternAtom(dpy, "_ZELT_INPUT_MARK", False);
  s->wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  s->hwndAtom = XInternAtom(dpy, "_ZELT_HWND", False);
  s->netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
  s->netWmState = XInternAtom(dpy, "_NET_WM_STATE", False);
  s->netMaxVert = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  s->netMaxHorz = XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  s->netHidden = XInternAtom(dpy, "_NET_WM_STATE_HIDDEN", False);
  s->netAbove = XInternAtom(dpy, "_NET_WM_STATE_ABOVE", False);
  s->netSkipTaskbar = XInternAtom(dpy, "_NET_WM_STATE_SKIP_TASKBAR", False);
  s->netSkipPager = XInternAtom(dpy, "_NET_WM_STATE_SKIP_PAGER", False);
  s->netWmType = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
  s->netTypeNormal = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_NORMAL", False);
  s->netTypeDialog = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  s->netTypeUtility = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_UTILITY", False);
  s->netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
  s->netWmIcon = XInternAtom(dpy, "_NET_WM_ICON", False);
  s->netWorkArea = XInternAtom(dpy, "_NET_WORKAREA", False);
  s->netWmCheck = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  s->netActive = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
  s->motifHints = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
  s->clientLeader = XInternAtom(dpy, "WM_CLIENT_LEADER", False);
  // The root's properties say when the work area or the manager changes.
  XSelectInput(dpy, DefaultRootWindow(dpy), PropertyChangeMask);
  s->managed = ManagerRuns(*s);
  detail::SetScreenManaged(s->managed);
  s->clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  s->utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  s->targets = XInternAtom(dpy, "TARGETS", False);
  s->textAtom = XInternAtom(dpy, "TEXT", False);
  int xkbOpcode = 0, xkbError = 0, xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
  if (XkbQueryExtension(dpy, &xkbOpcode, &s->xkbEvent, &xkbError, &xkbMajor, &xkbMinor)) {
    XkbSelectEvents(dpy, XkbUseCoreKbd, XkbIndicatorStateNotifyMask, XkbIndicatorStateNotifyMask);
    s->capsLock = XInternAtom(dpy, "Caps Lock", False);
    s->numLock = XInternAtom(dpy, "Num Lock", False);
    s->scrollLock = XInternAtom(dpy, "Scroll Lock", False);
    SyncLocks(*s);
  } else {
    s->xkbEvent = -1;
  }
  s->selWin = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  s->leader = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XChangeProperty(dpy, s->leader, s->clientLeader, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&s->leader), 1);
  XFlush(dpy);
  s->reader = XOpenDisplay(displayName);
  if (s->reader) {
    s->readWin = XCreateSimpleWindow(s->reader, DefaultRootWindow(s->reader), 0, 0, 1, 1, 0, 0, 0);
    s->readProperty = XInternAtom(s->reader, "ZELT_CLIPBOARD", False);
  }
  s->ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  State() = s;
  // The windows live on the X screen now: the ones outside its work area come inside.
  UseXScreen(dpy);
  CallOnThread(
      uiThread, [] { detail::FitTopLevelWindows(); }, 2000);
  g_changes.fetch_add(1);
  detail::SetScreenChangeHook(&NoteChange);
  detail::SetPointerRoutedHook(&OnPointerRouted);
  zgdi::SetSurfaceChangeHook(&NoteChange);
  s->thread = std::thread(&Run, s);
  // ZELT_INSPECT=<socket path>: the window tree for programs that drive this one.
  if (const char* inspect = std::getenv("ZELT_INSPECT"); inspect && *inspect) {
    std::string why;
    if (!StartInspection(uiThread, inspect, &why)) std::fprintf(stderr, "%s\n", why.c_str());
  }
  return true;
}

void StopDisplay() {
  DisplayState* s = State();
  if (!s) return;
  StopInspection();
  detail::SetScreenChangeHook(nullptr);
  detail::SetPointerRoutedHook(nullptr);
  zgdi::SetSurfaceChangeHook(nullptr);
  s->stop = true;
  Wake();
  // The display thread may be waiting for this one (a picture, an input's target).
  detail::WaitHandlingSent(s->ended);
  if (s->thread.joinable()) s->thread.join();
  CloseHandle(s->ended);
  detail::ResetScreen();
  for (auto& [h, w] : s->shown) {
    XDestroyWindow(s->dpy, w.xwin);
    FreePicture(*s, w);
  }
  XDestroyWindow(s->dpy, s->selWin);
  XDestroyWindow(s->dpy, s->leader);
  XCloseDisplay(s->dpy);
  {
    std::lock_guard<std::mutex> lk(s->readMutex);
    if (s->reader) XCloseDisplay(s->reader);
    s->reader = nullptr;
  }
  State() = nullptr;
  delete s;
}

bool DisplayRunning() { return State() != nullptr; }

bool DisplayProgress(unsigned long long* changes, unsigned long long* shown) {
  if (!State()) return false;
  *shown = g_shown.load();
  *changes = g_changes.load();
  return true;
}

bool DisplayOfferClipboardText(const std::string& text) {
  DisplayState* s = State();
  if (!s) return false;
  std::lock_guard<std::mutex> lk(s->mutex);
  s->offered = zw::FromWide(zw::ToWide(text), 65001);
  s->offerWanted = true;
  Wake();
  return true;
}

namespace {

// The window that holds the X clipboard when another client does (0 when
// none does, or when it is ours or is about to be: an offer not yet made).
Window ForeignHolder(DisplayState& s) {
  {
    std::lock_guard<std::mutex> lk(s.mutex);
    if (s.offerWanted) return 0;
  }
  std::lock_guard<std::mutex> lk(s.readMutex);
  if (!s.reader) return 0;
  const Window holder = XGetSelectionOwner(s.reader, s.clipboard);
  return holder == s.selWin ? 0 : holder;
}

}  // namespace

bool DisplayClipboardForeign() {
  DisplayState* s = State();
  return s && ForeignHolder(*s) != 0;
}

bool DisplayClipboardText(std::string* text) {
  DisplayState* s = State();
  if (!s || !text || ForeignHolder(*s) == 0) return false;
  std::lock_guard<std::mutex> lk(s->readMutex);
  Display* dpy = s->reader;
  if (!dpy) return false;
  // An answer to an earlier read that came too late is no answer to this one.
  XEvent e;
  while (XCheckTypedWindowEvent(dpy, s->readWin, SelectionNotify, &e)) {
  }
  XDeleteProperty(dpy, s->readWin, s->readProperty);
  XConvertSelection(dpy, s->clipboard, s->utf8, s->readProperty, s->readWin, CurrentTime);
  XFlush(dpy);
  const auto until = std::chrono::steady_clock::now() + kClipboardAnswerTime;
  while (!XCheckTypedWindowEvent(dpy, s->readWin, SelectionNotify, &e)) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;  // the holder did not answer
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, static_cast<int>(left));
  }
  if (e.xselection.property == 0L) return false;
  Atom type = 0L;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string got;
  if (XGetWindowProperty(dpy, s->readWin, e.xselection.property, 0, 1 << 24, True, AnyPropertyType, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 8)
    got.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  if (format != 8) return false;
  *text = zw::FromWide(zw::ToWide(got, 65001));
  return true;
}

int DisplayCursorShapeOf(HWND hwnd) {
  DisplayState* s = State();
  if (!s) return -1;
  std::lock_guard<std::mutex> lk(s->mutex);
  auto it = s->cursorOf.find(static_cast<std::uint32_t>(hwnd));
  return it == s->cursorOf.end() ? -1 : it->second - 1;
}

void DisplayShowCursor(HWND hwnd, HCURSOR cursor) {
  DisplayState* s = State();
  if (!s) return;
  const HWND top = GetAncestor(hwnd, GA_ROOT);
  WantCursorShape(*s, top ? top : hwnd, ShapeOf(StandardCursorId(cursor), HTCLIENT));
}

void DisplayHoldPointer(HWND hwnd) {
  DisplayState* s = State();
  if (!s) return;
  {
    std::lock_guard<std::mutex> lk(s->mutex);
    s->holdWanted = static_cast<std::uint32_t>(hwnd);
  }
  Wake();
}

unsigned long DisplayWindowOf(HWND hwnd) {
  DisplayState* s = State();
  if (!s) return 0;
  std::lock_guard<std::mutex> lk(s->mutex);
  auto it = s->xwinOf.find(static_cast<std::uint32_t>(hwnd));
  return it == s->xwinOf.end() ? 0 : it->second;
}

}  // namespace zui
