// Input state: activation, focus, capture, caret, scroll bars, keyboard
// state and cursors.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <sstream>

#include "gdi/raster.h"
#include "ui/display.h"
#include "ui/iconloader.h"
#include "ui/rect.h"
#include "caret.h"
#include "nonclient.h"
#include "screen.h"
#include "ui_internal.h"
#include "win/text.h"

using namespace zui::detail;

namespace {

std::atomic<std::uint32_t> g_foreground{0};

bool OwnThread(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  return w && w->thread == GetCurrentThreadId();
}

}  // namespace

// ---- activation and focus ----

HWND SetActiveWindow(HWND hwnd) {
  auto q = CurrentQueue();
  if (hwnd) {
    if (!IsWindow(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return HWND();
    }
    hwnd = RootOf(hwnd);
    if (!OwnThread(hwnd)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return HWND();
    }
  }
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    old = q->active;
  }
  if (old == hwnd) return old;
  if (HasHooks(WH_CBT)) {
    CBTACTIVATESTRUCT info{FALSE, old};
    if (CallHooks(WH_CBT, HCBT_ACTIVATE, static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)),
                  reinterpret_cast<LPARAM>(&info)))
      return HWND();
  }
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                 static_cast<LPARAM>(static_cast<std::uint32_t>(hwnd)));
  }
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    q->active = hwnd;
    if (hwnd) {
      g_foreground = static_cast<std::uint32_t>(hwnd);
      // The root of the owner chain keeps it: a dialog over a dialog is
      // the main window's last active popup.
      auto root = GetWnd(hwnd);
      while (root && root->owner)
        if (auto o = GetWnd(root->owner))
          root = o;
        else
          break;
      if (root) root->lastActivePopup = hwnd;
    } else if (g_foreground == static_cast<std::uint32_t>(old)) {
      g_foreground = 0;
    }
  }
  if (hwnd) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, IsIconic(hwnd) ? 1 : 0),
                 static_cast<LPARAM>(static_cast<std::uint32_t>(old)));
  } else {
    HWND focus;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      focus = q->focus;
    }
    if (focus) SetFocus(HWND());
  }
  return old;
}

namespace {

// One of this thread's windows (active, focus, capture), null when it is
// gone.
HWND QueueWindow(HWND Queue::*which) {
  auto q = CurrentQueue();
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  HWND h = (*q).*which;
  return GetWnd(h) ? h : HWND();
}

}  // namespace

HWND GetActiveWindow() { return QueueWindow(&Queue::active); }

HWND GetForegroundWindow() {
  HWND h(g_foreground.load());
  return IsWindow(h) ? h : HWND();
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  HWND root = RootOf(hwnd);
  if (OwnThread(root)) {
    SetActiveWindow(root);
  } else {
    DWORD t = GetWindowThreadProcessId(root, nullptr);
    PostTask(t, [root] { SetActiveWindow(root); });
  }
  g_foreground = static_cast<std::uint32_t>(root);
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  auto q = CurrentQueue();
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    old = q->focus;
    if (hwnd) {
      auto w = GetWndOrError(hwnd);
      if (!w) return HWND();
      if (w->thread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return HWND();
      }
    }
  }
  if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_SETFOCUS, static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)),
                                    static_cast<LPARAM>(static_cast<std::uint32_t>(old))))
    return HWND();
  if (hwnd) {
    HWND root = RootOf(hwnd);
    if (root && GetActiveWindow() != root) SetActiveWindow(root);
    if (!IsWindow(hwnd)) return HWND();
  }
  HWND current;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    current = q->focus;
  }
  if (current == hwnd) return old;
  if (current && IsWindow(current))
    SendMessageA(current, WM_KILLFOCUS, static_cast<WPARAM>(static_cast<std::uint32_t>(hwnd)), 0);
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    q->focus = hwnd && GetWnd(hwnd) ? hwnd : HWND();
  }
  if (hwnd && IsWindow(hwnd))
    SendMessageA(hwnd, WM_SETFOCUS, static_cast<WPARAM>(static_cast<std::uint32_t>(current)), 0);
  return old;
}

HWND GetFocus() { return QueueWindow(&Queue::focus); }

// ---- capture ----

namespace {

// Gives this thread's capture to hwnd (null: to none); the window that had
// it hears WM_CAPTURECHANGED.  The window that had it.
HWND ChangeCapture(const std::shared_ptr<Queue>& q, HWND hwnd) {
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    old = q->capture;
    q->capture = hwnd;
  }
  if (old && old != hwnd && IsWindow(old))
    SendMessageA(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(static_cast<std::uint32_t>(hwnd)));
  return old;
}

}  // namespace

HWND SetCapture(HWND hwnd) {
  auto q = CurrentQueue();
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return HWND();
  }
  return ChangeCapture(q, hwnd);
}

BOOL DragDetect(HWND hwnd, POINT pt) {
  const int cx = std::max(1, GetSystemMetrics(SM_CXDRAG) / 2);
  const int cy = std::max(1, GetSystemMetrics(SM_CYDRAG) / 2);
  const HWND before = GetCapture();
  SetCapture(hwnd);
  BOOL dragged = FALSE;
  for (;;) {
    MSG msg{};
    if (PeekMessageA(&msg, HWND(), WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE)) break;
    if (PeekMessageA(&msg, HWND(), WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
      POINT at{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
      ClientToScreen(msg.hwnd, &at);
      if (at.x < pt.x - cx || at.x > pt.x + cx || at.y < pt.y - cy || at.y > pt.y + cy) {
        dragged = TRUE;
        break;
      }
      continue;
    }
    if (!zui::DisplayRunning()) break;
    WaitMessage();
  }
  if (GetCapture() == hwnd) before ? (void)SetCapture(before) : (void)ReleaseCapture();
  return dragged;
}

BOOL ReleaseCapture() {
  ChangeCapture(CurrentQueue(), HWND());
  return TRUE;
}

HWND GetCapture() { return QueueWindow(&Queue::capture); }

// ---- caret ----

namespace {
std::atomic<UINT> g_blink{530};
}

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  auto q = CurrentQueue();
  bool was;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    if (!w) return FALSE;
    if (w->thread != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    was = q->caret.owner && q->caret.hideLevel == 0;
    if (q->caret.owner && q->caret.owner != hwnd) KillSystemTimer(q->caret.owner, kCaretBlinkTimer);
    q->caret = Caret{hwnd, bitmap, width ? width : 1, height ? height : 16, POINT{0, 0}, 1};
  }
  CaretChanged(was);
  return TRUE;
}

BOOL DestroyCaret() {
  auto q = CurrentQueue();
  HWND owner;
  bool was;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (!q->caret.owner) return FALSE;
    owner = q->caret.owner;
    was = q->caret.hideLevel == 0;
    q->caret = Caret{};
  }
  KillSystemTimer(owner, kCaretBlinkTimer);
  CaretChanged(was);
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  auto q = CurrentQueue();
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    Caret& c = q->caret;
    if (!c.owner || (hwnd && hwnd != c.owner) || c.hideLevel == 0) return FALSE;
    --c.hideLevel;
  }
  CaretChanged(false);
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  auto q = CurrentQueue();
  bool was;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    Caret& c = q->caret;
    if (!c.owner || (hwnd && hwnd != c.owner)) return FALSE;
    was = c.hideLevel == 0;
    ++c.hideLevel;
  }
  CaretChanged(was);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  auto q = CurrentQueue();
  bool shown;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (!q->caret.owner) return FALSE;
    if (q->caret.pos.x == x && q->caret.pos.y == y) return TRUE;
    q->caret.pos = POINT{x, y};
    shown = q->caret.hideLevel == 0;
  }
  // Moved, it shows at once and blinks anew.
  if (shown) CaretChanged(true);
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
  auto q = CurrentQueue();
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  if (!point || !q->caret.owner) return FALSE;
  *point = q->caret.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return g_blink.load(); }
BOOL SetCaretBlinkTime(UINT ms) {
  g_blink = ms;
  return TRUE;
}

// ---- scroll bars ----

namespace {

ScrollState* Bar(Wnd& w, int bar) {
  switch (bar) {
    case SB_HORZ:
      return &w.hs;
    case SB_VERT:
      return &w.vs;
    case SB_CTL:
      return w.cls && zw::EqualNoCase(w.cls->name, "ScrollBar") ? &w.ctl : nullptr;
    default:
      return nullptr;
  }
}

// The scroll bar `bar` of window w, with the UI lock held; null, with the
// error set, for no window or no such bar.
ScrollState* BarOrError(const std::shared_ptr<Wnd>& w, int bar) {
  if (!w) return nullptr;
  ScrollState* s = Bar(*w, bar);
  if (!s) SetLastError(ERROR_INVALID_PARAMETER);
  return s;
}

DWORD BarStyle(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

void Clamp(ScrollState& s) {
  if (s.max < s.min) s.max = s.min;
  UINT range = static_cast<UINT>(static_cast<std::int64_t>(s.max) - s.min + 1);
  if (s.page > range) s.page = range;
  int top = s.max - std::max<int>(static_cast<int>(s.page) - 1, 0);
  if (s.pos > top) s.pos = top;
  if (s.pos < s.min) s.pos = s.min;
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL) {
  if (!info || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - sizeof(int))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  ScrollState* s = BarOrError(w, bar);
  if (!s) return 0;
  if (info->fMask & SIF_RANGE) {
    s->min = info->nMin;
    s->max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s->page = info->nPage;
  if (info->fMask & SIF_POS) s->pos = info->nPos;
  s->set = true;
  Clamp(*s);
  if (bar != SB_CTL && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
    // An empty range hides a standard scroll bar (or disables it).
    bool empty = s->max <= s->min || s->page > static_cast<UINT>(s->max - s->min);
    if (empty && !(info->fMask & SIF_DISABLENOSCROLL))
      w->style &= ~BarStyle(bar);
    else if (!empty)
      w->style |= BarStyle(bar);
    s->disabled = empty && (info->fMask & SIF_DISABLENOSCROLL) ? ESB_DISABLE_BOTH : ESB_ENABLE_BOTH;
    if (empty && (info->fMask & SIF_DISABLENOSCROLL)) w->style |= BarStyle(bar);
  }
  return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return FALSE;
  ScrollState* s = Bar(*w, bar);
  if (!s || (bar != SB_CTL && !s->set && !(w->style & BarStyle(bar)))) {
    SetLastError(ERROR_NO_SCROLLBARS);
    return FALSE;
  }
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->track;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  int old;
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    auto w = GetWndOrError(hwnd);
    ScrollState* s = BarOrError(w, bar);
    if (!s) return 0;
    old = s->pos;
  }
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (static_cast<std::int64_t>(maxPos) - minPos > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  BOOL ok = GetScrollInfo(hwnd, bar, &si);
  if (minPos) *minPos = ok ? si.nMin : 0;
  if (maxPos) *maxPos = ok ? si.nMax : 0;
  return ok;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return FALSE;
  DWORD bits = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : bar == SB_CTL ? WS_VISIBLE : BarStyle(bar);
  if (show)
    w->style |= bits;
  else
    w->style &= ~bits;
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWndOrError(hwnd);
  if (!w) return FALSE;
  bool any = false;
  for (int b : {SB_HORZ, SB_VERT, SB_CTL}) {
    if (!(static_cast<int>(bar) == b || (bar == SB_BOTH && b != SB_CTL))) continue;
    if (ScrollState* s = Bar(*w, b)) {
      if (s->disabled != arrows) any = true;
      s->disabled = arrows;
    }
  }
  return any ? TRUE : FALSE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN, LPRECT updateRect,
                   UINT flags) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  RECT client;
  GetClientRect(hwnd, &client);
  if (!zgdi::RasterEnabled() || !zgdi::HasWindowSurface(hwnd)) {
    // Without pixels the whole client area is drawn again.
    if (updateRect) *updateRect = client;
    if (flags & SW_INVALIDATE) InvalidateRect(hwnd, nullptr, (flags & SW_ERASE) ? TRUE : FALSE);
    return SIMPLEREGION;
  }
  // The pixels move; what they uncover inside the scroll and clip rectangles is to be drawn.
  RECT area = client;
  if (scroll) IntersectRect(&area, &area, scroll);
  if (clip) IntersectRect(&area, &area, clip);
  // The surface holds the frame too: client coordinates start at the client corner.
  POINT corner{0, 0};
  {
    std::lock_guard<std::recursive_mutex> lk(UiMutex());
    if (auto w = GetWnd(hwnd)) {
      const RECT inWindow = ClientInWindow(*w);
      corner = POINT{inWindow.left, inWindow.top};
    }
  }
  RECT scrollIn = client, clipIn = client, moved{};
  if (clip) IntersectRect(&clipIn, &clipIn, clip);
  OffsetRect(&scrollIn, corner.x, corner.y);
  if (scroll) {
    scrollIn = *scroll;
    IntersectRect(&scrollIn, &scrollIn, &client);
    OffsetRect(&scrollIn, corner.x, corner.y);
  }
  OffsetRect(&clipIn, corner.x, corner.y);
  zgdi::ScrollWindowPixels(hwnd, scrollIn, clipIn, dx, dy, &moved);
  OffsetRect(&moved, -corner.x, -corner.y);
  IntersectRect(&moved, &moved, &area);
  std::vector<RECT> uncovered;
  if (IsRectEmpty(&moved)) {
    if (!IsRectEmpty(&area)) uncovered.push_back(area);
  } else {
    const RECT bands[] = {{area.left, area.top, area.right, moved.top},
                          {area.left, moved.bottom, area.right, area.bottom},
                          {area.left, moved.top, moved.left, moved.bottom},
                          {moved.right, moved.top, area.right, moved.bottom}};
    for (const RECT& b : bands)
      if (!IsRectEmpty(&b)) uncovered.push_back(b);
  }
  RECT bounds{};
  for (const RECT& b : uncovered) {
    if (IsRectEmpty(&bounds)) {
      bounds = b;
      continue;
    }
    bounds = RECT{std::min(bounds.left, b.left), std::min(bounds.top, b.top), std::max(bounds.right, b.right),
                  std::max(bounds.bottom, b.bottom)};
  }
  if (updateRect) *updateRect = bounds;
  if (flags & SW_INVALIDATE)
    for (const RECT& b : uncovered) InvalidateRect(hwnd, &b, (flags & SW_ERASE) ? TRUE : FALSE);
  return uncovered.empty() ? NULLREGION : uncovered.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, HRGN(), nullptr, SW_INVALIDATE | SW_ERASE) ? TRUE : FALSE;
}

// ---- keyboard state ----

namespace {

using KeyTable = std::array<std::atomic<BYTE>, 256>;

// As of the last key message taken from the queue (GetKeyState), and as
// the keyboard is now (GetAsyncKeyState).
KeyTable& Keys() {
  static auto* k = new KeyTable();
  return *k;
}
KeyTable& AsyncKeys() {
  static auto* k = new KeyTable();
  return *k;
}

BYTE KeyByte(const KeyTable& keys, int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE b = keys[static_cast<std::size_t>(vk)].load();
  auto pair = [&](int l, int r) {
    b |=
        static_cast<BYTE>((keys[static_cast<std::size_t>(l)].load() | keys[static_cast<std::size_t>(r)].load()) & 0x80);
  };
  if (vk == VK_SHIFT) pair(VK_LSHIFT, VK_RSHIFT);
  if (vk == VK_CONTROL) pair(VK_LCONTROL, VK_RCONTROL);
  if (vk == VK_MENU) pair(VK_LMENU, VK_RMENU);
  return b;
}
BYTE KeyByte(int vk) { return KeyByte(Keys(), vk); }

void SetDown(KeyTable& keys, int vk, bool down) {
  if (vk < 0 || vk > 255) return;
  auto& k = keys[static_cast<std::size_t>(vk)];
  k = static_cast<BYTE>(down ? (k.load() | 0x80) : (k.load() & ~0x80));
}

}  // namespace

namespace zui::detail {
void SetSyncKeyState(int vk, bool down) { SetDown(Keys(), vk, down); }
void SetAsyncKeyState(int vk, bool down) { SetDown(AsyncKeys(), vk, down); }
}  // namespace zui::detail

SHORT GetKeyState(int vk) {
  BYTE b = KeyByte(vk);
  return static_cast<SHORT>(((b & 0x80) ? 0xFF80 : 0) | (b & 1));
}

SHORT GetAsyncKeyState(int vk) { return static_cast<SHORT>((KeyByte(AsyncKeys(), vk) & 0x80) ? 0x8000 : 0); }

BOOL GetKeyboardState(PBYTE state) {
  if (!state) return FALSE;
  for (int i = 0; i < 256; ++i) state[i] = KeyByte(i);
  return TRUE;
}

BOOL SetKeyboardState(PBYTE state) {
  if (!state) return FALSE;
  for (int i = 0; i < 256; ++i) Keys()[static_cast<std::size_t>(i)] = state[i];
  return TRUE;
}

UINT MapVirtualKeyA(UINT code, UINT mapType) {
  switch (mapType) {
    case MAPVK_VK_TO_CHAR:
      if (code >= 'A' && code <= 'Z') return code;
      if (code >= '0' && code <= '9') return code;
      if (code == VK_SPACE) return ' ';
      return 0;
    case MAPVK_VK_TO_VSC:
    case MAPVK_VSC_TO_VK:
      return code;
    default:
      return 0;
  }
}

SHORT VkKeyScanA(CHAR ch) {
  unsigned char c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<SHORT>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<SHORT>(0x100 | c);
  if (c >= '0' && c <= '9') return static_cast<SHORT>(c);
  if (c == ' ') return VK_SPACE;
  return -1;
}

// ---- cursors and icons ----

namespace {

struct CursorObject : zw::HandleObject {
  ULONG_PTR id;
};

std::mutex& CursorMutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::uint32_t Standard(ULONG_PTR id, bool icon) {
  static auto* tokens = new std::map<std::pair<bool, ULONG_PTR>, std::uint32_t>;
  std::lock_guard<std::mutex> lk(CursorMutex());
  auto& t = (*tokens)[{icon, id}];
  if (!t) {
    auto o = std::make_shared<CursorObject>();
    o->id = id;
    t = zw::HandleTable::instance().add(o, zw::Kind::Other);
  }
  return t;
}

bool IsStandardCursor(ULONG_PTR id) { return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651); }
bool IsStandardIcon(ULONG_PTR id) { return id >= 32512 && id <= 32518; }

std::atomic<std::uint32_t> g_cursor{0};
std::atomic<int> g_cursorCount{0};
POINT g_cursorPos{0, 0};
std::atomic<unsigned> g_beeps{0};

// A standard cursor or icon by its number (no instance), or the one the
// installed loader finds in a module; ERROR_RESOURCE_NAME_NOT_FOUND for none.
template <class H, class GetLoader>
H LoadPicture(HINSTANCE instance, LPCSTR name, bool icon, GetLoader getLoader) {
  const auto id = reinterpret_cast<ULONG_PTR>(name);
  if (!instance && IS_INTRESOURCE(name) && (icon ? IsStandardIcon(id) : IsStandardCursor(id)))
    return H(Standard(id, icon));
  if (instance && name) {
    if (auto loader = getLoader())
      if (H h = loader(instance, name)) return h;
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return H();
}

}  // namespace

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  return LoadPicture<HCURSOR>(instance, name, false, &zui::GetCursorLoader);
}

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int, int, UINT) {
  if (type == 1) return HANDLE(static_cast<std::uint32_t>(LoadIconA(instance, name)));
  if (type == 2) return HANDLE(static_cast<std::uint32_t>(LoadCursorA(instance, name)));
  SetLastError(ERROR_INVALID_PARAMETER);
  return HANDLE();
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
  return LoadPicture<HICON>(instance, name, true, &zui::GetIconLoader);
}

namespace zui {
ULONG_PTR StandardCursorId(HCURSOR cursor) {
  auto o = zw::HandleTable::instance().getAs<CursorObject>(static_cast<std::uint32_t>(cursor), zw::Kind::Other);
  return o && IsStandardCursor(o->id) ? o->id : 0;
}
ULONG_PTR StandardIconId(HICON icon) {
  auto o = zw::HandleTable::instance().getAs<CursorObject>(static_cast<std::uint32_t>(icon), zw::Kind::Other);
  return o && IsStandardIcon(o->id) ? o->id : 0;
}
}  // namespace zui

HCURSOR SetCursor(HCURSOR cursor) { return HCURSOR(g_cursor.exchange(static_cast<std::uint32_t>(cursor))); }
HCURSOR GetCursor() { return HCURSOR(g_cursor.load()); }
int ShowCursor(BOOL show) { return show ? ++g_cursorCount : --g_cursorCount; }

POINT zui::detail::CursorNow() {
  std::lock_guard<std::mutex> lk(CursorMutex());
  return g_cursorPos;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = CursorNow();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> lk(CursorMutex());
  g_cursorPos = POINT{x, y};
  return TRUE;
}

BOOL DestroyCursor(HCURSOR) { return TRUE; }
BOOL DestroyIcon(HICON) { return TRUE; }
DWORD GetDoubleClickTime() { return 500; }

BOOL MessageBeep(UINT) {
  ++g_beeps;
  return TRUE;
}

// ---- zui services ----

namespace zui {

void SetKeyState(int vk, bool down) {
  SetDown(Keys(), vk, down);
  SetDown(AsyncKeys(), vk, down);
}

void SetKeyToggled(int vk, bool toggled) {
  if (vk < 0 || vk > 255) return;
  for (KeyTable* keys : {&Keys(), &AsyncKeys()}) {
    auto& k = (*keys)[static_cast<std::size_t>(vk)];
    k = static_cast<BYTE>(toggled ? (k.load() | 1) : (k.load() & ~1));
  }
}

void ResetKeyState() {
  for (auto& k : Keys()) k = 0;
  for (auto& k : AsyncKeys()) k = 0;
}

CaretState GetCaretState() {
  auto q = CurrentQueue();
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  const Caret& c = q->caret;
  CaretState s;
  s.owner = c.owner;
  s.width = c.width;
  s.height = c.height;
  s.pos = c.pos;
  s.hideLevel = c.hideLevel;
  return s;
}

bool NeedsPaint(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lk(UiMutex());
  auto w = GetWnd(hwnd);
  return w && w->needsPaint;
}

unsigned BeepCount() { return g_beeps.load(); }

std::string DumpWindows(HWND root) {
  std::ostringstream out;
  std::function<void(HWND, int)> walk = [&](HWND h, int depth) {
    std::vector<HWND> kids;
    {
      std::lock_guard<std::recursive_mutex> lk(UiMutex());
      auto w = GetWnd(h);
      if (!w) return;
      RECT r = w->rect;
      out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << '"' << w->cls->name << "\" \"" << w->text
          << "\" id=" << w->id << " style=0x" << std::hex << w->style << std::dec << " (" << r.left << ',' << r.top
          << ")-(" << r.right << ',' << r.bottom << ")\n";
      kids = w->children;
    }
    for (HWND k : kids) walk(k, depth + 1);
  };
  walk(root ? root : DesktopHwnd(), 0);
  return out.str();
}

}  // namespace zui
