// The system's hit test and the delivery of pointer events.
#include "mouse_route.h"

#include <atomic>
#include <cstdlib>
#include <utility>
#include <vector>

#include "nonclient.h"
#include "ui/zui.h"
#include "ui_internal.h"
#include "win/clock.h"

namespace zui::detail {

namespace {

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

LPARAM PointParam(POINT p) {
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(p.x)), static_cast<WORD>(static_cast<short>(p.y)));
}

HWND Search(HWND hwnd, POINT screen, bool top, LRESULT* hit) {
  std::vector<HWND> children;
  bool own = false, disabledTop = false;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWnd(hwnd);
    if (!w || w->life != Life::Alive || !(w->style & WS_VISIBLE)) return HWND();
    if (!top && (w->style & WS_DISABLED)) return HWND();
    if ((w->exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) return HWND();
    const RECT wr = ScreenRect(*w);
    if (!Contains(wr, screen)) return HWND();
    disabledTop = top && (w->style & WS_DISABLED);
    RECT client = ClientInWindow(*w);
    OffsetRect(&client, wr.left, wr.top);
    if (!disabledTop && !(w->style & WS_MINIMIZE) && Contains(client, screen)) children = w->children;
    own = w->thread == GetCurrentThreadId();
  }
  if (disabledTop) {
    *hit = HTERROR;
    return hwnd;
  }
  for (HWND c : children)
    if (HWND found = Search(c, screen, false, hit)) return found;
  const LRESULT h = own ? SendMessageA(hwnd, WM_NCHITTEST, 0, PointParam(screen)) : HTCLIENT;
  if (h == HTTRANSPARENT) return HWND();
  *hit = h;
  return hwnd;
}

// The last press, for double clicks.
struct LastPress {
  UINT msg = 0;
  DWORD time = 0;
  POINT at{0, 0};
  HWND hwnd;
};
thread_local LastPress t_lastPress;
// The window that asked for WM_MOUSELEAVE.
thread_local HWND t_leaveTracked;

void LeaveTracked() {
  const HWND h = std::exchange(t_leaveTracked, HWND());
  if (h && IsWindow(h)) PostMessageA(h, WM_MOUSELEAVE, 0, 0);
}

bool IsPress(UINT msg) { return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN; }
bool IsRelease(UINT msg) { return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP; }

// The window a held button went down on, and that button's press.
struct Held {
  HWND hwnd;
  UINT msg = 0;
};
thread_local Held t_pressed;

// The pointer as the last event routed on this thread left it: a change of
// the windows under it at rest makes a move for the window now there, as
// the system's would.
struct Resting {
  HWND top;
  POINT screen{0, 0};
  WPARAM keys = 0;
  HWND target;
  LRESULT hit = HTNOWHERE;
  int moves = 0;  // moves in a row at this point: the ones made are capped
};
thread_local Resting t_resting;
thread_local bool t_windowsChanged = false;
constexpr int kMovesAtRest = 3;

// The top-level window the display last saw the pointer in (0: none of
// them); kNoDisplay until a display tells.
constexpr std::uint32_t kNoDisplay = ~0u;
std::atomic<std::uint32_t> g_pointerIn{kNoDisplay};

int ButtonKey(UINT msg) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return VK_MBUTTON;
    default:
      return 0;
  }
}

bool ClassTakesDoubleClicks(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  return w && w->cls && (w->cls->style & CS_DBLCLKS);
}

// A press that repeats the last one soon and near enough on the same window.
bool RepeatsLastPress(const PointerEvent& e, HWND target) {
  const LastPress& l = t_lastPress;
  return l.msg == e.msg && l.hwnd == target && e.time - l.time <= GetDoubleClickTime() &&
         std::abs(e.screen.x - l.at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
         std::abs(e.screen.y - l.at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

}  // namespace

HWND WindowAtPoint(HWND top, POINT screen, LRESULT* hit) {
  LRESULT code = HTNOWHERE;
  HWND h = Search(top, screen, true, &code);
  if (hit) *hit = code;
  return h;
}

namespace {

// The window of the calling thread's other top-level windows, topmost
// first, that takes the point.
HWND ThreadWindowAtPoint(HWND gone, POINT screen, LRESULT* hit) {
  std::vector<HWND> tops;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (auto d = GetWnd(DesktopHwnd()))
      for (HWND h : d->children)
        if (auto w = GetWnd(h); w && h != gone && w->thread == GetCurrentThreadId()) tops.push_back(h);
  }
  for (HWND top : tops)
    if (HWND h = WindowAtPoint(top, screen, hit)) return h;
  return HWND();
}

}  // namespace

void NoteWindowsUnderPointer() { t_windowsChanged = true; }

void NotePointerOver(HWND top) { g_pointerIn = static_cast<std::uint32_t>(top); }

void NotePointerOut(HWND top) {
  std::uint32_t was = static_cast<std::uint32_t>(top);
  g_pointerIn.compare_exchange_strong(was, 0);
}

bool MoveUnderRestingPointer(DWORD thread) {
  if (!std::exchange(t_windowsChanged, false)) return false;
  const Resting r = t_resting;
  if (!r.top || r.moves >= kMovesAtRest || (r.keys & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) return false;
  if (t_pressed.hwnd || GetCapture() || !IsWindow(r.top)) return false;
  const std::uint32_t in = g_pointerIn;
  if (in != kNoDisplay && in != static_cast<std::uint32_t>(r.top)) return false;
  LRESULT hit = HTNOWHERE;
  if (WindowAtPoint(r.top, r.screen, &hit) == r.target && hit == r.hit) return false;
  // Input the device queued meanwhile looks there itself: a move made up
  // here at the older place could fall between its press and release.
  return QueuePointer(thread, PointerEvent{r.top, r.screen, WM_MOUSEMOVE, r.keys, 0, GetTickCount()}, true);
}

PointerOutcome DeliverPointer(const PointerEvent& e) {
  const PointerOutcome out = RoutePointer(e);
  if (out.message.hwnd && IsWindow(out.message.hwnd))
    PostMessageA(out.message.hwnd, out.message.message, out.message.wParam, out.message.lParam);
  return out;
}

namespace {
std::atomic<PointerRoutedHook> g_routed{nullptr};
}  // namespace

void SetPointerRoutedHook(PointerRoutedHook hook) { g_routed = hook; }

PointerOutcome RouteQueuedPointer(const MSG& queued) {
  const PointerEvent e{
      HWND(static_cast<std::uint32_t>(queued.lParam)), queued.pt,  queued.message, queued.wParam & 0xFFFF,
      static_cast<short>(HIWORD(queued.wParam)),       queued.time};
  const PointerOutcome out = RoutePointer(e);
  if (const PointerRoutedHook hook = g_routed) hook(e, out);
  return out;
}

PointerOutcome RoutePointer(const PointerEvent& e) {
  PointerOutcome out;
  SetCursorPos(e.screen.x, e.screen.y);
  if (const int vk = ButtonKey(e.msg)) SetKeyState(vk, IsPress(e.msg));
  HWND capture = GetCapture();
  HWND target = capture;
  LRESULT hit = HTCLIENT;
  if (!target) target = WindowAtPoint(e.top, e.screen, &hit);
  // The display told of a window that went or hid since (a menu closed
  // under the pointer): the event goes to what lies there now.
  if (!target && !IsWindowVisible(e.top)) target = ThreadWindowAtPoint(e.top, e.screen, &hit);
  // A held button keeps the pointer for the window it went down on, as the
  // X server's grab does, until that window takes the capture itself: the
  // moves and the release elsewhere (or before the press was handled) reach it.
  if (t_pressed.hwnd && !IsWindow(t_pressed.hwnd)) t_pressed = Held{};
  if (!capture && t_pressed.hwnd && target != t_pressed.hwnd) {
    target = capture = t_pressed.hwnd;
    hit = HTCLIENT;
  }
  if (IsRelease(e.msg) && e.msg == t_pressed.msg + 1) t_pressed = Held{};
  if (t_leaveTracked && !capture && (t_leaveTracked != target || hit != HTCLIENT)) LeaveTracked();
  {
    const bool same = e.msg == WM_MOUSEMOVE && t_resting.moves > 0 && t_resting.top == e.top &&
                      t_resting.screen.x == e.screen.x && t_resting.screen.y == e.screen.y;
    t_resting = Resting{e.top, e.screen, e.keys, target, hit, same ? t_resting.moves + 1 : 1};
  }
  if (!target) return out;
  out.target = target;
  out.hit = hit;
  const bool press = IsPress(e.msg);
  if (!capture && (e.msg == WM_MOUSEMOVE || press)) {
    out.askedCursor = true;
    out.cursorSet = SendMessageA(target, WM_SETCURSOR, static_cast<WPARAM>(static_cast<std::uint32_t>(target)),
                                 MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(e.msg))) != 0;
    if (!out.cursorSet) SetCursor(LoadCursorA(HINSTANCE(), IDC_ARROW));
  }
  if (hit == HTERROR || !IsWindow(target)) {
    out.target = HWND();
    return out;
  }
  const bool client = capture || hit == HTCLIENT || hit == HTNOWHERE;
  UINT msg = e.msg;
  bool eat = false;
  if (press) {
    if (!capture && !t_pressed.hwnd) t_pressed = Held{target, e.msg};
    if (RepeatsLastPress(e, target)) {
      t_lastPress = LastPress{};
      if (!client || ClassTakesDoubleClicks(target)) msg += 2;  // WM_?BUTTONDBLCLK
    } else {
      t_lastPress = LastPress{e.msg, e.time, e.screen, target};
    }
    if (!capture && target != GetActiveWindow()) {
      const HWND root = GetAncestor(target, GA_ROOT);
      const LRESULT how = SendMessageA(target, WM_MOUSEACTIVATE, static_cast<WPARAM>(static_cast<std::uint32_t>(root)),
                                       MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(e.msg)));
      if ((how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT || how == 0) && root && IsWindow(root) &&
          GetActiveWindow() != root)
        SetActiveWindow(root);
      eat = how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT;
    }
    if (!IsWindow(target)) {
      out.target = HWND();
      return out;
    }
  }
  if (eat) return out;
  const DWORD time = GetTickCount();
  if (msg == WM_MOUSEWHEEL) {
    const WPARAM wParam = (e.keys & 0xFFFF) | (static_cast<WPARAM>(static_cast<WORD>(e.wheel)) << 16);
    out.message = MSG{target, WM_MOUSEWHEEL, wParam, PointParam(e.screen), time, e.screen};
    return out;
  }
  if (!client) {
    out.message = MSG{
        target, msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), PointParam(e.screen), time, e.screen};
    return out;
  }
  POINT pt = e.screen;
  ScreenToClient(target, &pt);
  out.message = MSG{target, msg, e.keys, PointParam(pt), time, e.screen};
  return out;
}

}  // namespace zui::detail

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
  using zui::detail::t_leaveTracked;
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (track->dwFlags & TME_QUERY) {
    const bool on = t_leaveTracked && IsWindow(t_leaveTracked);
    track->dwFlags = on ? TME_LEAVE : 0;
    track->hwndTrack = on ? t_leaveTracked : HWND();
    return TRUE;
  }
  if (!IsWindow(track->hwndTrack)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!(track->dwFlags & TME_LEAVE)) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    if (t_leaveTracked == track->hwndTrack) t_leaveTracked = HWND();
  } else {
    t_leaveTracked = track->hwndTrack;
  }
  return TRUE;
}

namespace zui {

HWND SimulatePointer(HWND top, POINT screen, UINT msg, WPARAM keys, DWORD time, short wheel) {
  return detail::DeliverPointer(detail::PointerEvent{top, screen, msg, keys, wheel, time}).target;
}

bool QueuePointer(HWND top, POINT screen, UINT msg, WPARAM keys, DWORD time, short wheel) {
  detail::CurrentQueue();
  return detail::QueuePointer(GetCurrentThreadId(), detail::PointerEvent{top, screen, msg, keys, wheel, time});
}

}  // namespace zui
